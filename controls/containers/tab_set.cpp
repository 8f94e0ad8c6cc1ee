// The tab set: tab geometry in both modes, scrolling, selection cells, drawing, input, XML and
// stored state.
#include "controls/containers/tab_set.h"

#include "controls/basic/button.h"
#include "controls/basic/content_data.h"
#include "controls/basic/item_strip_input.h"
#include "controls/core/control_state.h"
#include "controls/core/style.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>

namespace {

// Shortcut kind of the handlers that run before the focused control's own handling.
constexpr std::uint8_t ShortcutsBefore = 1;

} // namespace

// The scroll buttons have to exist before the fit mode is set, because SetFitAllButtons can run
// Refresh, which shows, hides and enables both of them. The left button is held by a left layout
// and the right one by a right layout.
TwTabSet::TwTabSet(TwControl* parent, const TwString& name, bool fitAll) : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::TabSet);
    GetFlags().SetHighlightOnHover(true);
    SetLayoutRatio({GetLayoutRatio().x, 0});
    SetDefaultSize();
    downButton =
        new TwRepeaterButton(this, TwString("Down"), TwContentRef::FromIcon(TwStdIcon::Left, 0));
    upButton =
        new TwRepeaterButton(this, TwString("Up"), TwContentRef::FromIcon(TwStdIcon::Right, 0));
    for (TwRepeaterButton* button : {downButton, upButton}) {
        button->GetFlags().SetUseParentHelp(true);
        button->GetFlags().SetTabStop(false);
    }
    downButton->clickEvent.AddHandler(this, &TwTabSet::OnScrollLeftClick);
    upButton->clickEvent.AddHandler(this, &TwTabSet::OnScrollRightClick);
    (new TwLayoutLeft(this))->AddControl(downButton);
    (new TwLayoutRight(this))->AddControl(upButton);
    SetFitAllButtons(fitAll);
}

TwTabSet::~TwTabSet() {
    // Runs ahead of the destruction of the remaining members and of the base class, so the tabs go
    // while the control is otherwise still whole.
    tabs.clear();
}

// Reads the style anew on each call, so a changed style takes effect without any cached sizes to
// renew. Without a style the struct's own defaults stay.
TwTabSet::Metrics TwTabSet::GetMetrics() {
    Metrics metrics;
    if (TwStyle* current = GetStyle()) {
        metrics.left = current->GetSize(TwStyleSizeTabSetLeftSize);
        metrics.right = current->GetSize(TwStyleSizeTabSetRightSize);
        metrics.overlap = current->GetSize(TwStyleSizeTabSetOverlapSize);
    }
    return metrics;
}

// Gives 0 when no drawer can be had; the height the content reports is dropped.
std::int32_t TwTabSet::MeasureWidth(const TwContentRef& content) {
    const TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return 0;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    content->Measure(content, *drawer, width, height);
    return width;
}

// A width of 0 asks for the content's measured width; any other value is taken as it is. The entry
// goes in before Refresh, which already counts it.
void TwTabSet::AddItem(const TwContentRef& content, TwControl* page, std::int32_t width) {
    TwAssertGuiThread(*this);
    tabs.push_back({page, content, width != 0 ? width : MeasureWidth(content)});
    // The first tab is refreshed even before the root is realized, so its page gets its visibility
    // at once. Tabs added later, before realization, wait for the next Refresh.
    if (tabs.size() == 1 || GetRoot()->GetFlags().IsRealized()) {
        Refresh();
    }
}

// The empty case is handled apart because std::clamp needs its lower bound to be no greater than
// the upper one, and with no tabs the upper one would be -1. The result is written through the
// cell, so whatever else uses that cell sees the corrected index.
void TwTabSet::LimitSelection() {
    *cell = tabs.empty() ? 0 : std::clamp(*cell, 0, GetCount() - 1);
}

// If applying the reference reports nothing to do, the call ends with no refresh, no layout and no
// notification. Otherwise the index is limited first, since the cell may hold one that fits no
// tab.
void TwTabSet::SetSelectedRef(const TwStateRef<std::int32_t>& selection, bool notify) {
    TwAssertGuiThread(*this);
    if (!TwApplyStateRef(selection, cell, ownCell)) {
        return;
    }
    LimitSelection();
    changed = true;
    {
        // The guard's block closes before the root's layout call, so pages are hidden and shown
        // while it is in force and one pass follows for the final state.
        const LayoutSuspendGuard suspended(*this);
        Refresh();
    }
    GetRoot()->UpdateLayout();
    if (notify) {
        PostNotify();
    }
}

void TwTabSet::SetFitAllButtons(bool on) {
    if (fitAllButtons == on) {
        return;
    }
    fitAllButtons = on;
    // Offsets are used only in scrolling mode; clearing the old one lets a later return to that
    // mode begin at the first tab, from where Refresh scrolls to the selected one.
    if (on) {
        offset = 0;
    }
    if (GetRoot()->GetFlags().IsRealized()) {
        Refresh();
        Invalidate();
    }
}

// An index of -1 means that nothing was chosen. The notification is posted here rather than
// through SetSelectedRef, which would leave it out when it returns early; a menu choice is
// therefore announced even if the selection stays the same.
void TwTabSet::OnListMenuChoice(std::int32_t index) {
    if (index == -1) {
        return;
    }
    SetSelectedRef(TwStateRef<std::int32_t>::Value(index), false);
    PostNotify();
}

// The single source of tab positions: hit testing, scrolling, button states and drawing all go
// through it. Without tabs it gives the whole client area, and for an index outside the list the
// empty rectangle. Edges are inclusive, and sums are kept in 64 bits until the end.
TwRect TwTabSet::GetTabRect(std::int32_t index) {
    const TwRect client = GetClientRect();
    const std::int32_t n = GetCount();
    if (n == 0) {
        return client;
    }
    if (index < 0 || index >= n) {
        return TwEmptyRect;
    }
    const Metrics m = GetMetrics();
    const std::int32_t d = m.Advance();
    const std::int64_t i = index;
    TwRect rect{0, client.top, 0, client.bottom};
    if (!fitAllButtons) {
        // Scrolling mode: tabs stand one after another at their own widths, moved left by the
        // offset. The result may lie wholly or partly outside the client area.
        std::int64_t left = client.left - std::int64_t{offset};
        for (std::int32_t k = 0; k < index; ++k) {
            left += tabs[static_cast<std::size_t>(k)].width + d;
        }
        rect.left = static_cast<std::int32_t>(left);
        rect.right = static_cast<std::int32_t>(left + tabs[static_cast<std::size_t>(index)].width +
                                               m.left + m.right - 1);
    } else if (equalWidths) {
        // Equal widths: g is the room left for contents after margins and steps. Multiplying
        // before dividing spreads the remainder over the tabs. For a client of 0 to 99, 3 tabs, d
        // = 10 and margins of 6 and 6, g is 67 and the tabs cover 0 to 34, 32 to 66 and 64 to 99,
        // so the last one ends on the client's edge.
        const std::int64_t g =
            std::int64_t{client.right} - client.left - std::int64_t{d} * (n - 1) - m.left - m.right;
        rect.left = static_cast<std::int32_t>(client.left + i * d + (i * g) / n);
        rect.right =
            static_cast<std::int32_t>(client.left + i * d + ((i + 1) * g) / n + m.left + m.right);
    } else {
        // Own widths plus a share of the spare room, which is negative when the tabs are too wide,
        // so they shrink.
        std::int64_t spare = std::int64_t{client.right} - client.left + 1 - n;
        for (const Tab& tab : tabs) {
            spare -= tab.width + d;
        }
        std::int64_t left = client.left + i * d;
        for (std::int32_t k = 0; k < index; ++k) {
            // Dividing what is left by the tabs still to come loses no pixel: a spare of 10 over 3
            // tabs is handed out as 3, 3 and 4. The last expression for the right edge repeats
            // this division for the tab asked for, so its size agrees with where the next tab
            // starts.
            const std::int64_t share = spare / (n - k);
            spare -= share;
            left += tabs[static_cast<std::size_t>(k)].width + share;
        }
        rect.left = static_cast<std::int32_t>(left);
        rect.right = static_cast<std::int32_t>(left + tabs[static_cast<std::size_t>(index)].width +
                                               spare / (n - index) + m.left + m.right);
    }
    return rect;
}

// Where neighbouring tabs overlap, the lower index wins. Gives -1 when no tab holds the point, and
// so also when there are no tabs.
std::int32_t TwTabSet::GetTabAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        if (TwRectContains(GetTabRect(i), x, y)) {
            return i;
        }
    }
    return -1;
}

// Corrects the offset in two steps, then redraws and renews the buttons only if it really changed.
// An index outside the list skips the second step but still gets the first.
void TwTabSet::ScrollToTab(std::int32_t index) {
    if (fitAllButtons) {
        return;
    }
    const std::int32_t before = offset;
    if (GetCount() <= 1) {
        offset = 0;
    } else {
        const TwRect client = GetClientRect();
        const TwRect last = GetTabRect(GetCount() - 1);
        // Closes empty space behind the last tab, as it appears after the control has grown. When
        // all tabs fit, this makes the offset negative for a moment; the max with 0 below brings
        // it back.
        if (last.right < client.right) {
            offset -= client.right - last.right;
        }
        // Asked for only after the first correction, because GetTabRect depends on the offset.
        const TwRect tab = GetTabRect(index);
        if (index >= 0 && index < GetCount() &&
            (tab.left < client.left || tab.right > client.right)) {
            const bool narrower = tab.right - tab.left < client.right - client.left;
            // A tab cut at the right end only moves left until its right edge meets the
            // client's; any other moves its left edge to the client's left edge.
            if (narrower && tab.left >= client.left) {
                // For a client of 0 to 99 and a tab at 80 to 129 the offset grows by 30, which
                // puts the tab at 50 to 99.
                offset += tab.right - client.right;
            } else {
                // A tab starting at -20 lowers the offset by 20. A tab as wide as the client or
                // wider also comes here, so its beginning is what gets shown.
                offset += tab.left - client.left;
            }
        }
        offset = std::max(offset, 0);
    }
    if (offset != before) {
        Invalidate();
        UpdateScrollButtons();
    }
}

// In fit mode and without tabs there is nothing to scroll, so both buttons are hidden. Otherwise
// both are shown and only enabled or disabled.
void TwTabSet::UpdateScrollButtons() {
    if (fitAllButtons || tabs.empty()) {
        downButton->SetVisible(false);
        upButton->SetVisible(false);
        return;
    }
    const TwRect client = GetClientRect();
    const Metrics m = GetMetrics();
    // The test point lies inside the client by the right margin, so a tab of which no more than
    // that margin still shows counts as scrolled out, and the button can bring it back.
    const std::int32_t first = GetTabAt(client.left + m.right, client.top);
    downButton->SetEnabled(first > 0);
    downButton->SetVisible(true);
    // The same on the other side: a tab showing no more than its left margin is not yet taken as
    // reached. A result of -1 means no tab is at that point, and the button is disabled.
    const std::int32_t last = GetTabAt(client.right - m.left, client.bottom);
    upButton->SetEnabled(last >= 0 && last < GetCount() - 1);
    upButton->SetVisible(true);
}

// Aims at the tab before the one at the client's left edge, and at tab 0 if that is already the
// first.
void TwTabSet::ScrollLeft() {
    if (offset > 0) {
        const TwRect client = GetClientRect();
        ScrollToTab(std::max(0, GetTabAt(client.left, client.top) - 1));
    }
}

void TwTabSet::ScrollRight() {
    const TwRect client = GetClientRect();
    // The inner max keeps the clamp's bounds in order when there are no tabs.
    ScrollToTab(
        std::clamp(GetTabAt(client.right, client.bottom) + 1, 0, std::max(0, GetCount() - 1)));
}

void TwTabSet::OnScrollLeftClick(const TwOnClickParams&) {
    ScrollLeft();
}

void TwTabSet::OnScrollRightClick(const TwOnClickParams&) {
    ScrollRight();
}

// Brings page visibility, offset and buttons in line with the selection. Hiding comes before
// showing, so a page used by several tabs stays visible when one of them is selected.
void TwTabSet::Refresh() {
    TwAssertGuiThread(*this);
    const std::int32_t selected = GetSelected();
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        TwControl* page = tabs[static_cast<std::size_t>(i)].page;
        if (page != nullptr && i != selected) {
            page->SetVisible(false);
        }
    }
    if (selected >= 0 && selected < GetCount()) {
        if (TwControl* page = tabs[static_cast<std::size_t>(selected)].page) {
            page->SetVisible(true);
        }
    }
    ScrollToTab(selected);
    // ScrollToTab renews the buttons only when the offset moves, but added tabs or a new mode can
    // change them too, so this call is made in either case.
    UpdateScrollButtons();
    Invalidate();
}

void TwTabSet::UpdateClipRect() {
    // The base pass comes first, since the scrolling done by Refresh measures against the client
    // rectangle.
    TwControl::UpdateClipRect();
    Refresh();
    UpdateScrollButtons();
}

// The bits are those TwSplitter uses, 1 for horizontal and 2 for vertical: both in scrolling mode,
// neither in fit mode.
std::uint8_t TwTabSet::GetStretchFlags() {
    return fitAllButtons ? 0 : 3;
}

// Measures the contents afresh and does not use the stored tab widths, so a width given to AddItem
// has no influence here. Without a drawer or tabs both results are 0.
void TwTabSet::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = y = 0;
    const TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr || tabs.empty()) {
        return;
    }
    const Metrics m = GetMetrics();
    std::int64_t widest = 0;
    std::int64_t sum = 0;
    std::int32_t tallest = 0;
    for (const Tab& tab : tabs) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        tab.content->Measure(tab.content, *drawer, width, height);
        widest = std::max<std::int64_t>(widest, width);
        sum += width;
        tallest = std::max(tallest, height);
    }
    const std::int64_t n = GetCount();
    // Scrolling needs room for just the widest tab, fit mode for all of them. With contents of 20,
    // 30 and 40, margins of 6 and 6 and an overlap of 4, scrolling gives 52, equal widths 3 * 52 -
    // 8 = 148, and own widths 36 + 90 - 8 = 118.
    std::int64_t width = widest + m.left + m.right;
    if (fitAllButtons) {
        width = equalWidths ? n * (widest + m.left + m.right) - m.overlap * (n - 1)
                            : n * (m.left + m.right) + sum - m.overlap * (n - 1);
    }
    x = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, INT_MAX));
    y = tallest;
}

// The last parameter, the draw state DrawContents works out for the tab, has no name because this
// implementation does not use it.
void TwTabSet::DrawTabContent(TwDrawer& drawer, std::int32_t index, const TwRect& inner,
                              std::uint8_t) {
    const TwContentRef& content = tabs[static_cast<std::size_t>(index)].content;
    content->Draw(content, drawer, inner);
}

void TwTabSet::DrawContents(TwDrawer& drawer) {
    TwStyle* current = GetStyle();
    if (tabs.empty() || current == nullptr) {
        return;
    }
    const TwRect client = GetClientRect();
    const Metrics m = GetMetrics();
    const std::int32_t selected = GetSelected();
    const bool styled = GetControlType() == TwControlType::TabSet;
    TwRect saved;
    drawer.GetClipRect(saved);
    const std::uint8_t baseState = GetDrawState();
    const auto drawTab = [&](std::int32_t i) {
        const TwRect tab = GetTabRect(i);
        // Limits the tab to the client area sideways but to the full control height, and then to
        // the clip that was set on entry. Tabs scrolled out of view end at the test below without
        // touching the drawer.
        const TwRect visible{std::max(tab.left, client.left), 0, std::min(tab.right, client.right),
                             GetSizeValue().y - 1};
        const TwRect clip = TwIntersectRect(visible, saved);
        if (clip.right < clip.left || clip.bottom < clip.top) {
            return;
        }
        drawer.SetClipRect(clip);
        const bool isSelected = i == selected;
        bool inverted = false;
        if (styled) {
            current->DrawTab(*this, drawer, tab.left, 0, tab.right, GetSizeValue().y - 1,
                             isSelected);
        } else {
            TwColor shape;
            current->GetColor(shape, TwStdColor::Shape, this, baseState);
            TwColor faint = shape;
            // Scales the alpha to about 30/256 of its value, so 255 becomes 30 and 127 becomes 15.
            // The sum is done as int, and the result fits a byte.
            faint.alpha = static_cast<std::uint8_t>(((shape.alpha + 1) * 30) / 256);
            drawer.FillRectangle(clip.left, clip.top, clip.right, clip.bottom, faint,
                                 TwColorOp::Alphablend);
            if (isSelected) {
                shape.alpha = 255;
                drawer.FillRectangle(tab.left, 0, tab.right, GetSizeValue().y - 1, shape,
                                     TwColorOp::Alphablend);
                inverted = true;
            }
        }
        // The control's own highlight is removed for all tabs and given back to the hovered one,
        // so a pointer over the strip does not light up each tab.
        std::uint8_t state = static_cast<std::uint8_t>(baseState & ~TwDrawStateHighlighted);
        if (i == hovered) {
            state |= TwDrawStateHighlighted;
        }
        if (inverted) {
            // The flag is toggled, not set, so a control that already inverts its colours is drawn
            // right too. The second toggle after the content must stay paired with this one, or
            // the inversion would leak into whatever is drawn next.
            GetFlags().SetInvertColors(!GetFlags().IsInvertColors());
        }
        DrawTabContent(drawer, i, {tab.left + m.left, tab.top, tab.right - m.right, tab.bottom},
                       state);
        if (inverted) {
            GetFlags().SetInvertColors(!GetFlags().IsInvertColors());
        }
    };
    // The selected tab is drawn after all others because neighbours can overlap, and it has to lie
    // on top.
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        if (i != selected) {
            drawTab(i);
        }
    }
    if (selected >= 0 && selected < GetCount()) {
        drawTab(selected);
    }
    // Each drawn tab left its own clip in the drawer, so the one found on entry is put back.
    drawer.SetClipRect(saved);
}

void TwTabSet::SetHovered(std::int32_t index) {
    if (hovered != index) {
        hovered = index;
        Invalidate();
    }
}

// Gives the selected tab's page first use of its shortcuts, before the focused control handles the
// key. Without a valid selection the base class decides; a tab without a page lets the event pass.
std::int32_t TwTabSet::PreviewEvent(TwControl* child, const TwSystemEvent& event) {
    const std::int32_t selected = GetSelected();
    if (selected < 0 || selected >= GetCount()) {
        return TwControl::PreviewEvent(child, event);
    }
    TwControl* page = tabs[static_cast<std::size_t>(selected)].page;
    if (page == nullptr) {
        return 0;
    }
    TwOnKeyboardShortcut& shortcuts = page->GetKeyboardShortcuts();
    if (event.type == TwSystemEvent::KeyDown) {
        const TwShortcutKeyEvent key{event.key, event.modifiers, event.x, event.y};
        return shortcuts.PostShortcut(GetWindows(), page, key, ShortcutsBefore) ? 1 : 0;
    }
    if (event.type == TwSystemEvent::KeyUp) {
        const auto modifiers =
            static_cast<std::uint8_t>(event.modifiers & ~TwShortcutIgnoredModifiers);
        // Posts nothing. It claims the release of a key that belongs to a shortcut, so the focused
        // control does not get a release on its own.
        return shortcuts.HasShortcut(event.key, modifiers) ? 1 : 0;
    }
    return 0;
}

std::int32_t TwTabSet::OnEvent(const TwSystemEvent& event) {
    const auto tabAt = [this](std::int32_t x, std::int32_t y) { return GetTabAt(x, y); };
    const auto setHovered = [this](std::int32_t index) { SetHovered(index); };
    // The shared strip handler sees each event first and reaches the tabs only through the two
    // callbacks; the switch below gets what it did not handle.
    if (TwHandleItemStripEvent(*this, event, tabAt, setHovered)) {
        return 1;
    }
    switch (event.type) {
    case TwSystemEvent::MouseLeave:
        SetHovered(-1);
        return TwControl::OnEvent(event);
    case TwSystemEvent::RightButtonDown:
        return 1;
    case TwSystemEvent::RightButtonUp:
        // Both right button events are consumed in either mode, but the menu opens only in
        // scrolling mode, where tabs can be out of sight.
        if (!fitAllButtons) {
            ShowTabMenu();
        }
        return 1;
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwTabSet::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    if (GetTabAt(x, y) >= 0) {
        return TwStdCursor::Link;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

void TwTabSet::ShowTabMenu() {
    TwShowKeptMenu(
        *this, TwTabMenuTag,
        [this](TwMenu& menu) {
            for (std::size_t index = 0; index < tabs.size(); ++index) {
                // Each item carries its tab's index as its id, so the menu's answer can go to
                // OnListMenuChoice without a lookup.
                menu.AddItem(new TwMenuItem(tabs[index].content, static_cast<std::int32_t>(index)));
            }
            menu.SetCurrentItem(GetSelected(), false);
        },
        [this](std::int32_t index) { OnListMenuChoice(index); });
}

// Tabs are appended to those already there and have no page. A missing "size" reads as 0, which
// makes AddItem measure the content; sub-items with another name are skipped.
void TwTabSet::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    SetFitAllButtons(TwReadStateFlag(element, TwString("fitallbuttons"), fitAllButtons));
    const TwXMLItem* items = element.FindSubItem(TwString("items"));
    if (items == nullptr) {
        return;
    }
    for (TwXMLItem* item : items->GetSubItems()) {
        if (TwString::Compare(item->name, TwString("item")) != 0) {
            continue;
        }
        TwContentRef content;
        content.MakeUnique().LoadFromXml(*item);
        AddItem(content, nullptr, TwReadStateInt(*item, TwString("size"), 0, 0, INT_MAX));
    }
}

bool TwTabSet::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttributeInt(TwString("selected"), GetSelected());
    return true;
}

void TwTabSet::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // Read over the full integer range and then limited to the tabs that exist, so an index saved
    // with more tabs selects the last one: 7 with 3 tabs becomes 2. The tabs must therefore be
    // added before the state is loaded. Restoring sends no notification.
    std::int32_t selected =
        TwReadStateInt(element, TwString("selected"), GetSelected(), INT_MIN, INT_MAX);
    selected = tabs.empty() ? 0 : std::clamp(selected, 0, GetCount() - 1);
    SetSelectedRef(TwStateRef<std::int32_t>::Value(selected), false);
}

void TwTabSet::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute(TwString("controlname"), TranslateText(TwString("Tab-set")));
    element.SetAttribute(
        TwString("control"),
        TranslateText(TwString("Tab-set is typically used whereever there is too much to edit, "
                               "but not enough space to fit. It can be also used to switch "
                               "between possible alternatives.")));
    const char* const items[] = {
        "<control>Left mouse button</control> selects a tab.",
        "<control>Right mouse button</control> shows a menu containing all of the tabs. This can "
        "be useful when there are too many of them and cannot fit in the control.",
        "<control>Left and right arrows</control> select neighboring tab.",
        "Click on one of the buttons on the border to scroll in the control and show currently "
        "invisible tabs.",
    };
    for (const char* item : items) {
        element.AddSubItem(TwString("controlitem"))->text = TranslateText(TwString(item));
    }
}
