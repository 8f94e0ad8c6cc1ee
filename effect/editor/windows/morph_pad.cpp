// A-B-C-D morphing: capturing slots A to D, the blend sweep and the pad window.
#include "effect/editor/windows/morph_pad.h"
#include "controls/core/top_window.h"

#include "controls/basic/button.h"
#include "controls/basic/content_style.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "windows/drawer.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <cmath>

namespace {

// A name, an attribute or a sub-item is each enough on its own: an item with a name and no content
// still counts as holding a state.
bool HoldsState(const TwXMLItem& item) noexcept {
    return !item.GetName().IsEmpty() || item.GetAttributeCount() > 0 || item.GetSubItemCount() > 0;
}

// Storing and loading both go through StoreSettings, and the first argument of the context picks
// the direction. The item is cleared first so that entries of an earlier store cannot mix with the
// new ones.
void StoreInto(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& item) {
    item.ClearContent();
    TwStoreContext storing(true, &item);
    plugin.StoreSettings(storing);
}

void LoadFrom(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& item) {
    TwStoreContext loading(false, &item);
    plugin.StoreSettings(loading);
}

// Scales the alpha by factor / 256. Adding 1 lets a fully opaque colour reach the factor exactly:
// alpha 255 with factor 80 gives 256 * 80 >> 8 = 80, and alpha 127 gives 40.
TwColor WithAlpha(TwColor colour, int factor) {
    colour.alpha = static_cast<std::uint8_t>(((colour.alpha + 1) * factor) >> 8);
    return colour;
}

double Clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// Alignment of the corner letters: centred both ways.
constexpr std::int32_t LetterAlignment = 9;
constexpr std::int32_t MinimalPadSize = 300;

} // namespace

// Reads the corner values by loading each slot into the live plug-in and asking for its
// parameters, so the plug-in passes through every slot's state on the way. The live state
// therefore has to be stored first. The result is indexed by parameter, then by slot.
void TwMorphBlend::Capture(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& savedState) {
    StoreInto(plugin, savedState);
    // A negative count would turn into a huge size in the cast below.
    const int count = std::max(plugin.GetParameterCount(), 0);
    corners.assign(static_cast<std::size_t>(count), Corners{});
    for (int slot = 0; slot < TwAudioEffectPluginToAudioPluginAdapter::MorphSlotCount; ++slot) {
        TwXMLItem state;
        state.Assign(plugin.GetProgramSlot(slot));
        // A slot that never held a state morphs as the live state.
        LoadFrom(plugin, HoldsState(state) ? state : savedState);
        for (int i = 0; i < count; ++i) {
            corners[static_cast<std::size_t>(i)][static_cast<std::size_t>(slot)] =
                plugin.GetParameter(i);
        }
    }
    // Without this the plug-in would be left in the state of the last slot read.
    LoadFrom(plugin, savedState);
}

// Sets each parameter to its blend at (x, y) and returns how many were changed. The lock is held
// for the whole sweep, so code that takes the same lock cannot run between two parameters of one
// position. Before a Capture there are no corners, and nothing is set.
int TwMorphBlend::Apply(TwAudioEffectPluginToAudioPluginAdapter& plugin, double x, double y) {
    TwLocker locker(plugin.ProcessingLock());
    // The parameter count may differ from the one at Capture; the smaller of the two keeps both
    // indices in range.
    const int count = std::min(static_cast<int>(corners.size()), plugin.GetParameterCount());
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        const double value = Blend(corners[static_cast<std::size_t>(i)], x, y);
        // The comparison is with the plug-in's present value, not with the last blend, so a
        // parameter changed elsewhere in the meantime is set again.
        if (std::fabs(value - plugin.GetParameter(i)) > SkipDistance) {
            plugin.SetParameter(i, value, 1);
            // The adapter may have moved the value onto a step of an enumeration or switch.
            plugin.SendParameterToHost(i, plugin.GetParameter(i));
            ++changed;
        }
    }
    // Runs even when no parameter changed, and still under the lock.
    plugin.SkipNextSmoothing();
    return changed;
}

TwMorphPad::TwMorphPad(TwControl* owner, TwAudioEffectPluginToAudioPluginAdapter& plugin)
    : TwWindow(owner, TwString("ABCDEditor"), TranslateText(TwString("ABCD morphing")),
               AppWindowFlag),
      plugin(plugin), buttons(*this, true) {
    // The handle starts in the corner of the current slot, with y growing downwards: slot 0 top
    // left, 1 top right, 2 bottom left, 3 bottom right. DrawContents letters the corners in the
    // same order.
    switch (plugin.GetCurrentProgramSlot()) {
    case 0:
        x = 0, y = 0;
        break;
    case 1:
        x = 1, y = 0;
        break;
    case 2:
        x = 0, y = 1;
        break;
    case 3:
        x = 1, y = 1;
        break;
    default:
        break;
    }
    // Capture ends by loading the saved state back, so opening the pad applies no blend; the first
    // press off the handle or drag does.
    blend.Capture(plugin, savedState);
    SetMinClientSize({MinimalPadSize, MinimalPadSize});
}

TwMorphPad::~TwMorphPad() {
    // The window can go away in the middle of a drag, while it still holds the mouse.
    if (dragging) {
        ReleaseMouse();
    }
}

TwRect TwMorphPad::GetContentRect() const {
    TwRect content = GetClientRect();
    // The button row is laid out from the bottom; the pad ends above its highest button.
    for (const TwButton* button : {buttons.okButton, buttons.cancelButton}) {
        // A button without a height has no usable position yet and must not cut the pad. With a
        // client bottom of 300 and a button starting at 270, the content ends at 269.
        if (button != nullptr && button->GetSizeValue().y > 0) {
            content.bottom = std::min(content.bottom, button->GetWindowOrigin().y - 1);
        }
    }
    return content;
}

TwRect TwMorphPad::GetPadRect() const {
    const TwRect content = GetContentRect();
    return TwRect{content.left + PadInset, content.top + PadInset, content.right - PadInset,
                  content.bottom - PadInset};
}

// The handle's top left corner travels over the content size less 15: with content from 0 to 315
// and x = 0.5, left is 150. DrawContents, MoveTo and OnEvent use the same 15, so it has to change
// in all of them together.
TwRect TwMorphPad::GetHandleRect() const {
    const TwRect content = GetContentRect();
    const auto left =
        content.left + static_cast<std::int32_t>((content.right - content.left - 15) * x);
    const auto top =
        content.top + static_cast<std::int32_t>((content.bottom - content.top - 15) * y);
    return TwRect{left, top, left + HandleSize, top + HandleSize};
}

void TwMorphPad::ApplyMorph() {
    blend.Apply(plugin, x, y);
    // The owner shows the same plug-in, so its layout is refreshed after each step of the morph.
    if (TwControl* owner = GetWindowState().GetOwnerWindow()) {
        owner->UpdateLayout();
    }
}

void TwMorphPad::DrawContents(TwDrawer& drawer) {
    TwWindow::DrawContents(drawer);
    const TwContentStyle style(drawer);
    const TwRect r = GetContentRect();
    const TwColor blue = style.GetColor(TwStdColor::Blue);
    const TwColor faint = WithAlpha(blue, 80);
    const auto line = [&](TwPoint from, TwPoint to) {
        drawer.MoveTo(from);
        drawer.LineTo(to, faint, TwColorOp::Alphablend);
    };
    const std::int32_t midX = (r.left + r.right) / 2;
    const std::int32_t midY = (r.top + r.bottom) / 2;
    line({r.left, r.top}, {r.right, r.bottom});
    line({r.left, r.bottom}, {r.right, r.top});
    line({midX, r.top}, {midX, r.bottom});
    line({r.left, midY}, {r.right, midY});
    drawer.FillCircle({midX, midY}, 3, blue, TwColorOp::Alphablend);

    const TwRect cornerSquares[4] = {
        {r.left, r.top, r.left + HandleSize, r.top + HandleSize},
        {r.right - HandleSize, r.top, r.right, r.top + HandleSize},
        {r.left, r.bottom - HandleSize, r.left + HandleSize, r.bottom},
        {r.right - HandleSize, r.bottom - HandleSize, r.right, r.bottom}};
    const char* const letters[4] = {"A", "B", "C", "D"};
    TwFont* font = style.GetFont(0);
    for (int corner = 0; corner < 4; ++corner) {
        const TwRect& square = cornerSquares[corner];
        drawer.FillRectangle(square.left, square.top, square.right, square.bottom, blue,
                             TwColorOp::Alphablend);
        drawer.AlignedTextOut(font, square.left, square.top, square.right, square.bottom,
                              TwString(letters[corner]), LetterAlignment,
                              TwColor::FromValue(0xFF000000u), TwColorOp::Alphablend);
    }

    const TwColor shape = style.GetColor(TwStdColor::Shape);
    // This is the handle rectangle's top left corner moved in by PadInset; MoveTo inverts the same
    // formula. The handle is drawn last so that it stays visible over the lines and corner
    // squares.
    const TwPoint centre{r.left + PadInset + static_cast<std::int32_t>((r.right - r.left - 15) * x),
                         r.top + PadInset + static_cast<std::int32_t>((r.bottom - r.top - 15) * y)};
    drawer.FillCircle(centre, 8, WithAlpha(shape, 60), TwColorOp::Alphablend);
    drawer.Circle(centre, 8, shape, TwColorOp::Alphablend);
    drawer.FillCircle(centre, 2, shape, TwColorOp::Alphablend);
}

// Turns a mouse position into x and y, less the grab offset. With 300 pixels of travel, a point 75
// pixels past the start gives 0.25; points beyond the ends are clamped. With no room to travel the
// handle takes the middle, which also avoids a division by zero.
void TwMorphPad::MoveTo(std::int32_t mouseX, std::int32_t mouseY) {
    const TwRect r = GetContentRect();
    const double width = r.right - r.left - 15;
    const double height = r.bottom - r.top - 15;
    x = width > 0 ? Clamp01((mouseX - grab.x - (r.left + PadInset)) / width) : 0.5;
    y = height > 0 ? Clamp01((mouseY - grab.y - (r.top + PadInset)) / height) : 0.5;
}

std::int32_t TwMorphPad::OnEvent(const TwSystemEvent& event) {
    const TwRect r = GetContentRect();
    const std::int32_t width = r.right - r.left - 15;
    const std::int32_t height = r.bottom - r.top - 15;
    switch (event.type) {
    // A quick second press moves the handle as the first did.
    case TwSystemEvent::LeftDoubleClick:
    case TwSystemEvent::LeftButtonDown:
        if (event.x >= r.left && event.x <= r.right && event.y >= r.top && event.y <= r.bottom) {
            const TwRect handle = GetHandleRect();
            if (!(event.x >= handle.left && event.x <= handle.right && event.y >= handle.top &&
                  event.y <= handle.bottom)) {
                // A press off the handle brings its centre to the mouse, so an offset left from an
                // earlier drag must not count.
                grab = {0, 0};
                MoveTo(event.x, event.y);
                Invalidate();
                ApplyMorph();
            }
            // Keeps the distance from the handle's centre to the mouse, so that the handle does
            // not jump when the drag starts. A press 3 pixels right of the centre stores 3, which
            // MoveTo takes off again.
            grab = {event.x - (r.left + PadInset + static_cast<std::int32_t>(width * x)),
                    event.y - (r.top + PadInset + static_cast<std::int32_t>(height * y))};
            dragging = true;
            CaptureMouse();
            return 1;
        }
        break;
    case TwSystemEvent::MouseMove:
        if (dragging) {
            MoveTo(event.x, event.y);
            Invalidate();
            ApplyMorph();
            return 1;
        }
        break;
    case TwSystemEvent::LeftButtonUp:
        if (dragging) {
            ReleaseMouse();
        }
        // A release is consumed whether or not a drag was running, so the base window does not
        // receive it.
        dragging = false;
        return 1;
    default:
        break;
    }
    return TwWindow::OnEvent(event);
}

std::int32_t TwMorphPad::HitTest(std::int32_t hitX, std::int32_t hitY, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    // The drag cursor is kept even when the mouse has left the handle, as it does once the
    // position is clamped.
    if (dragging) {
        return TwStdCursor::Hollow;
    }
    const TwRect handle = GetHandleRect();
    if (hitX >= handle.left && hitX <= handle.right && hitY >= handle.top &&
        hitY <= handle.bottom) {
        return TwStdCursor::Move;
    }
    return TwWindow::HitTest(hitX, hitY, cursorOverride);
}

// Each drag step has already changed the plug-in by the time the window closes, and this function
// does not load the old state back. The caller gets the state from before the morph in keptState,
// for either result, and it must be taken before the pad is destroyed on return.
int RunMorphPad(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* owner,
                TwXMLItem& keptState) {
    TwMorphPad pad(owner, plugin);
    const int result = pad.ShowModal(owner);
    keptState.Assign(pad.GetSavedState());
    return result;
}
