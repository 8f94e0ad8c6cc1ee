// The textured style's operations for the parts only a control knows: tracker positions and
// value buttons, scroll-bar cursors, list and menu items, check marks, tree expanders and lines,
// tabs, menu-bar items and splitter bars.
#include "styles/textured/textured_style.h"

#include "controls/containers/scroll_bar.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/value/tracker.h"
#include "windows/drawer.h"

#include <algorithm>

namespace {

// Item flags of list and menu items.
constexpr std::int32_t ItemEnabled = 4;
constexpr std::int32_t ItemSelected = 8;

// The state the drawer carries for its control; a drawer without a control draws enabled.
std::uint8_t DrawerState(TwDrawer& drawer) noexcept {
    if (auto* styled = dynamic_cast<TwDrawerUsingStyle*>(&drawer)) {
        return styled->GetDrawState();
    }
    return TwDrawStateEnabled;
}

} // namespace

// Three sources feed the rectangles: a rotator takes its whole surface, a tracker with a value
// button takes that button, and everything else, including a tracker without a button, takes the
// base style's answer. Only after that are the content offsets of the control type applied, so
// they count for all three.
void TwTexturedStyle::ComputeClientRects(TwControl& control, TwRect& clientRect,
                                         TwRect& layoutArea) {
    bool computed = false;
    if (control.GetControlType() == TwControlType::Rotator) {
        const TwPoint size = control.GetEffectiveSize();
        clientRect = TwRect{0, 0, size.x - 1, size.y - 1};
        layoutArea = clientRect;
        computed = true;
    } else if (control.GetControlType() == TwControlType::Tracker) {
        // The value text sits in the value button when the bar reserves one.
        GetValueButtonRect(clientRect, control);
        layoutArea = clientRect;
        // GetValueButtonRect reports "no button" as an empty rectangle, which sends the tracker on
        // to the base computation below.
        computed = !clientRect.IsEmpty();
    }
    if (!computed) {
        TwBaseStyle::ComputeClientRects(control, clientRect, layoutArea);
    }
    const auto index = static_cast<std::size_t>(control.GetControlType());
    // The cast turns a negative type into a huge index, so this one comparison covers both ends. A
    // type outside the table keeps its rectangles unshifted.
    if (index >= borderTable.size()) {
        return;
    }
    const BorderEntry& entry = borderTable[index];
    // Opposite edges get the same offset, so each rectangle moves but keeps its size. The offsets
    // were already scaled in BuildBorderTable and must not be scaled again here.
    for (TwRect* rect : {&clientRect, &layoutArea}) {
        rect->left += entry.contentOffsetX;
        rect->right += entry.contentOffsetX;
        rect->top += entry.contentOffsetY;
        rect->bottom += entry.contentOffsetY;
    }
}

// Returns the button width in pixels, or -1 when no button is to be shown. Callers test for >= 0,
// and they must pass the full control width, since the decision compares the button with the whole
// bar.
std::int32_t TwTexturedStyle::GetReservedValueButtonWidth(TwControl& control, std::int32_t width) {
    if (elements->tracker.enableValueButton == 0) {
        return -1;
    }
    auto* tracker = dynamic_cast<TwTracker*>(&control);
    if (tracker == nullptr || !tracker->HasValueButton()) {
        return -1;
    }
    // Narrower than 1.3 button widths, the bar keeps its whole width.
    constexpr double MinimalBarToButton = 1.3;
    // A tracker that asked for room for its texts gets it, with the button's borders on both
    // sides.
    const TwStateImageSet& set = elements->tracker.valueButton;
    std::int32_t button = GetMinimalSetSize(set).width;
    if (const std::int32_t text = tracker->GetValueTextWidth(); text > 0) {
        // The image size is the lower limit and the text can only widen it. With a text of 40 and
        // a scaled border of 3 the button needs 40 + 6 + 2 = 48.
        button = std::max(button, text + 2 * ScaleX(set.borderX) + 2);
    }
    // For a button of 48 the limit is 62.4: a control 62 wide gets -1 and one 63 wide gets 48.
    return width >= MinimalBarToButton * button ? button : -1;
}

// Turns a mouse x into a fraction of the bar without its borders and value button. For a width of
// 200, a button of 48 and a border of 4 the span is 151 - 8 = 143, so x = 4 gives 0.0 and x = 147
// gives 1.0. The result is not clamped: an x before the first border gives a negative number.
double TwTexturedStyle::TrackerPositionToValue(TwControl& control, std::int32_t x) {
    const std::int32_t b = ScaleX(elements->tracker.borderSize);
    std::int32_t width = control.GetEffectiveSize().x;
    if (const std::int32_t button = GetReservedValueButtonWidth(control, width); button >= 0) {
        // The extra pixel is the gap between bar and button: at width 200 and button 48 the bar
        // covers 0 to 150 and the button starts at 152.
        width -= button + 1;
    }
    const std::int32_t span = width - 2 * b;
    // A bar exactly as wide as its two borders has no room to move in; without this test the
    // division would yield infinity or NaN.
    if (span == 0) {
        return 0.0;
    }
    return static_cast<double>(x - b) / static_cast<double>(span);
}

// Places the button at the right end over the full height. Right and bottom are inclusive: at
// width 200 and button 48 it runs from 152 to 199.
TwRect& TwTexturedStyle::GetValueButtonRect(TwRect& rect, TwControl& control) {
    const TwPoint size = control.GetEffectiveSize();
    if (const std::int32_t button = GetReservedValueButtonWidth(control, size.x); button >= 0) {
        rect = TwRect{std::max(0, size.x - button), 0, size.x - 1, size.y - 1};
    } else {
        // With inclusive edges a right of -1 lies before a left of 0, which makes the rectangle
        // empty. ComputeClientRects relies on that.
        rect = TwRect{0, 0, -1, -1};
    }
    return rect;
}

// Any type other than the horizontal bar gets the vertical element, so callers should pass scroll
// bars only.
const TwScrollBarElement& TwTexturedStyle::ScrollBarElementOf(const TwControl& control) const {
    return control.GetControlType() == TwControlType::HScrollBar ? elements->horizontalScrollBar
                                                                 : elements->verticalScrollBar;
}

// Mouse handling and cursor choice both take their lengths from here, so that a point counts as
// arrow or thumb alike in both.
void TwTexturedStyle::GetScrollBarLengths(const TwControl& control, std::int32_t& arrowLength,
                                          std::int32_t& minimalThumb) {
    // Both are lengths along the bar: scaled by the factor of its axis.
    const TwScrollBarElement& element = ScrollBarElementOf(control);
    if (control.GetControlType() == TwControlType::HScrollBar) {
        arrowLength = ScaleX(element.arrowSize);
        minimalThumb = ScaleX(element.locatorLength);
    } else {
        arrowLength = ScaleY(element.arrowSize);
        minimalThumb = ScaleY(element.locatorLength);
    }
}

// The style only supplies the lengths; the bar itself does the tracking. A control that is not a
// scroll bar gives 0.
std::int32_t TwTexturedStyle::ScrollBarMouse(TwControl& control, const TwSystemEvent& event) {
    auto* bar = dynamic_cast<TwScrollBar*>(&control);
    if (bar == nullptr) {
        return 0;
    }
    std::int32_t arrowLength = 0;
    std::int32_t minimalThumb = 0;
    GetScrollBarLengths(control, arrowLength, minimalThumb);
    return bar->TrackMouse(event, arrowLength, minimalThumb);
}

// Must use the same lengths as ScrollBarMouse, or the cursor would announce a different part than
// a click would hit.
TwStdCursor::Value TwTexturedStyle::ScrollBarCursor(TwControl& control, std::int32_t x,
                                                    std::int32_t y) {
    auto* bar = dynamic_cast<TwScrollBar*>(&control);
    if (bar == nullptr) {
        return TwStdCursor::Arrow;
    }
    std::int32_t arrowLength = 0;
    std::int32_t minimalThumb = 0;
    GetScrollBarLengths(control, arrowLength, minimalThumb);
    return bar->TrackCursor(x, y, arrowLength, minimalThumb);
}

// The icon is stretched to fill the rectangle, whatever its own size. The drawer's state changes
// only its opacity, through the state factor.
void TwTexturedStyle::DrawCheckMark(TwControl&, TwDrawer& drawer, TwCheckBoxState::Value state,
                                    const TwRect& rect) {
    const TwControlCheckBoxElement& element = elements->controlCheckBox;
    const TwBitmap& icon = element.GetIcon(state);
    // The source rectangle below has inclusive edges, so an icon without pixels would give it a
    // right or bottom of -1.
    if (icon.GetWidth() < 1 || icon.GetHeight() < 1) {
        return;
    }
    drawer.StretchBlt(rect, icon, TwRect{0, 0, icon.GetWidth() - 1, icon.GetHeight() - 1},
                      element.GetScaledAlpha(GetStateFactor(DrawerState(drawer))),
                      TwColorOp::Alphablend);
}

// Draws only the highlight behind an item, so one that is neither selected nor current gets
// nothing. The selector comes second and therefore lies over the selection when both apply.
void TwTexturedStyle::DrawListItem(TwControl& control, TwDrawer& drawer, const TwRect& rect,
                                   std::int32_t itemFlags, bool current) {
    const TwSelectionElement& pair =
        control.GetControlType() == TwControlType::Menu ? elements->menuSelection : elements->list;
    std::uint8_t state = DrawerState(drawer);
    if ((itemFlags & ItemEnabled) == 0) {
        // The bit is only ever cleared: an enabled item in a disabled control still looks
        // disabled.
        state = static_cast<std::uint8_t>(state & ~TwDrawStateEnabled);
    }
    if ((itemFlags & ItemSelected) != 0) {
        DrawStateImageSet(pair.selectedItem, drawer, rect, state);
    }
    if (current) {
        DrawStateImageSet(pair.selector, drawer, rect, state);
    }
}

// Draws a minus for an expanded node and a plus for a collapsed one: the horizontal stroke is
// common to both, the vertical one is added only when collapsed.
void TwTexturedStyle::DrawTreeExpander(TwControl&, TwDrawer& drawer, const TwRect& rect,
                                       std::int32_t, std::int32_t, bool expanded) {
    const float factor = GetStateFactor(DrawerState(drawer));
    // Works on a copy, so the pack's colours stay as read. Clamping comes before the cast because
    // converting an out-of-range float to an 8-bit integer is undefined.
    const auto scaled = [&](TwColor colour) {
        colour.alpha = static_cast<std::uint8_t>(std::clamp(colour.alpha * factor, 0.0f, 255.0f));
        return colour;
    };
    const TwColor line = scaled(elements->tree.lineColor);
    const TwColor fill = scaled(elements->tree.fillColor);
    const TwPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The circle stays two pixels inside half the width: a rectangle from 0 to 15 is 16 wide and
    // gives 8 - 2 = 6.
    const std::int32_t radius = (rect.right - rect.left + 1) / 2 - 2;
    const std::int32_t offset = elements->tree.parentCrossOffset;
    // The disc must come first, since the outline and the strokes are drawn over it.
    drawer.FillCircle(centre, radius, fill, TwColorOp::Alphablend);
    drawer.Circle(centre, radius, line, TwColorOp::Alphablend);
    drawer.MoveTo(TwPoint{rect.left + offset, centre.y});
    drawer.LineTo(TwPoint{rect.right - offset - 1, centre.y}, line, TwColorOp::Alphablend);
    if (!expanded) {
        drawer.MoveTo(TwPoint{centre.x, rect.top + offset});
        drawer.LineTo(TwPoint{centre.x, rect.bottom - offset - 1}, line, TwColorOp::Alphablend);
    }
}

// Fades the line by the same state factor as DrawTreeExpander, so that lines and expanders keep
// matching in every state.
void TwTexturedStyle::DrawTreeLine(TwControl&, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                                   std::int32_t x2, std::int32_t y2) {
    TwColor line = elements->tree.lineColor;
    line.alpha = static_cast<std::uint8_t>(
        std::clamp(line.alpha * GetStateFactor(DrawerState(drawer)), 0.0f, 255.0f));
    drawer.MoveTo(TwPoint{x1, y1});
    drawer.LineTo(TwPoint{x2, y2}, line, TwColorOp::Alphablend);
}

void TwTexturedStyle::DrawTab(TwControl&, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2, bool selected) {
    const TwTabSetElement& element = elements->tabSet;
    DrawStateImageSet(selected ? element.selectedItem : element.item, drawer,
                      TwRect{x1, y1, x2, y2}, DrawerState(drawer));
}

void TwTexturedStyle::DrawMenuBarItem(TwControl&, TwDrawer& drawer, std::int32_t x1,
                                      std::int32_t y1, std::int32_t x2, std::int32_t y2, bool open,
                                      bool enabled) {
    // As with list items, the item can only take the enabled bit away; a disabled menu bar keeps
    // all its items disabled.
    std::uint8_t state = DrawerState(drawer);
    if (!enabled) {
        state = static_cast<std::uint8_t>(state & ~TwDrawStateEnabled);
    }
    const TwTabSetElement& element = elements->menuBar;
    DrawStateImageSet(open ? element.selectedItem : element.item, drawer, TwRect{x1, y1, x2, y2},
                      state);
}

void TwTexturedStyle::DrawSplitter(TwControl&, TwDrawer& drawer, std::int32_t x1, std::int32_t y1,
                                   std::int32_t x2, std::int32_t y2, std::int32_t orientation,
                                   bool pressed) {
    std::uint8_t state = DrawerState(drawer);
    // Here the argument decides alone: the pressed bit is set or cleared whatever the drawer
    // carried, while its other bits pass through.
    state = static_cast<std::uint8_t>(pressed ? state | TwDrawStatePressed
                                              : state & ~TwDrawStatePressed);
    // Orientation 2: a vertical bar.
    const TwStateImageSet& set =
        orientation == 2 ? elements->splitter.verticalImage : elements->splitter.horizontalImage;
    DrawStateImageSet(set, drawer, TwRect{x1, y1, x2, y2}, state);
}
