// The tracker: press, drag, wheel and key handling on its values, and its cursors.
#include "controls/value/tracker.h"

#include "controls/basic/builtin_help.h"
#include "controls/value/value_entry.h"
#include "controls/value/value_input.h"
#include "controls/value/value_text_width.h"
#include "windows/windows.h"
#include "xml/values/value.h"

#include <algorithm>

namespace {

// Turns mouse, wheel and key events into changes of one or two bound values. A press starts a
// direct or a fine drag, recorded as a bit of classFlags; moves act on that bit, and the release
// clears it or opens the value-entry prompt. Alt selects the second value for the wheel, the keys
// and the fine drag, whereas a direct drag selects it by the right button. Pixel positions are
// translated by the style, so direct dragging needs one.
bool ShiftHeldNow() {
    TwWindows* windows = TwControl::GetWindows();
    return windows != nullptr &&
           (windows->GetWindowSystem().GetInputState() & TwSystemEvent::Shift) != 0;
}

} // namespace

TwTracker::TwTracker(TwControl* parent, const TwString& name, TwValue* value, bool ownsValue,
                     TwValue* second, bool ownsSecond)
    : TwControlValue(parent, name, value, ownsValue, second, ownsSecond) {
    SetControlTypeValue(TwControlType::Tracker);
    GetFlags().SetHighlightOnHover(true);
    SetLayoutRatio({GetLayoutRatio().x, 0});
    SetClassFlags(GetClassFlags() | (ValueEntryFlag | ValueButtonFlag));
    SetDefaultSize();
}

void TwTracker::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    WriteTrackerHelp(element, GetSecondValue() != nullptr, HasValueEntry());
}

bool TwTracker::HasBuiltInHelp() {
    return true;
}

std::uint8_t TwTracker::GetStretchFlags() {
    return 1;
}

std::int32_t TwTracker::MeasureWidestValueText(int steps, bool current) {
    return TwMeasureWidestValueText(*this, steps, current);
}

void TwTracker::SetFlag(std::uint8_t flag, bool on) noexcept {
    if (on) {
        SetClassFlags(GetClassFlags() | (flag));
    } else {
        // The complement is computed as int; the cast keeps its low eight bits. For 0x40 the mask
        // is 0xBF, which leaves the other flags as they were.
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~flag)));
    }
}

bool TwTracker::InValueButton(std::int32_t x, std::int32_t y) {
    TwStyle* current = GetStyle();
    if (current == nullptr) {
        return false;
    }
    TwRect rect = TwEmptyRect;
    current->GetValueButtonRect(rect, *this);
    // All four edges belong to the button: left 0 and right 19 make 20 columns, and x = 19 is
    // still inside. A rectangle whose right lies below its left holds no point.
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

void TwTracker::StartFineDrag(std::int32_t x, std::int32_t y) {
    SetFlag(FineDragFlag, true);
    // The anchor is the point from which TwDragVertically measures and to which it returns the
    // pointer, so it must be set before the first move.
    anchor = {x, y};
}

void TwTracker::SetFromPosition(std::int32_t x, bool second) {
    if (TwStyle* current = GetStyle()) {
        SetNormalizedValue(current->TrackerPositionToValue(*this, x), second);
    }
}

void TwTracker::RestoreSavedValue(bool second) {
    TwValue* value = second ? GetSecondValue() : GetValue();
    // The second value counts only beside a main value, so both are tested.
    if (GetValue() == nullptr || value == nullptr) {
        return;
    }
    // The position is written straight into the value, so the refresh and the notification have to
    // follow here. The drag bits stay set until the button is released.
    value->SetPosition(savedValue);
    Refresh();
    PostNotify();
}

std::int32_t TwTracker::OnLeftRelease(const TwSystemEvent& event, bool inside, bool second) {
    SetFlag(FineDragFlag, false);
    // A finished direct drag comes before the prompt: letting go over the value button after
    // dragging along the bar just ends the drag. The right button shares this method when a second
    // value is bound.
    if (IsDirectDragging()) {
        SetFlag(DirectDragFlag, false);
    } else if (HasValueEntry() && ((event.modifiers & TwSystemEvent::Shift) != 0 || inside)) {
        TwEditValue(*this, second);
    }
    return 1;
}

std::int32_t TwTracker::OnKeyDown(const TwSystemEvent& event, bool second) {
    using namespace TwValueKeys;
    using namespace TwVirtualKey;
    switch (event.key) {
    case Escape:
    case Back:
        // Outside a drag there is nothing to restore, so the key goes on to TwControl.
        if (!IsFineDragging() && !IsDirectDragging()) {
            return TwControl::OnEvent(event);
        }
        RestoreSavedValue(second);
        return 1;
    case End:
        SetNormalizedValue(1.0, second);
        return 1;
    case Home:
        SetNormalizedValue(0.0, second);
        return 1;
    case Left:
    case Down:
        StepValue(-1, second);
        return 1;
    case Up:
    case Right:
        StepValue(1, second);
        return 1;
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwTracker::OnEvent(const TwSystemEvent& event) {
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    const bool inside = InValueButton(x, y);
    const bool hasSecond = GetSecondValue() != nullptr;
    // Alt without a second value is ignored, and the action falls back to the main value.
    const bool second = hasSecond && (event.modifiers & TwSystemEvent::Alt) != 0;
    const bool ctrl = (event.modifiers & TwSystemEvent::Control) != 0;
    // With value entry switched off this is false even inside the value button, so a left press
    // there drags like one anywhere else on the bar.
    const bool entryClick =
        HasValueEntry() && ((event.modifiers & TwSystemEvent::Shift) != 0 || inside);

    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick:
        // The position must be saved before SetFromPosition below moves the value to the pointer,
        // or Escape would have nothing earlier to return to.
        if (TwValue* saved = second ? GetSecondValue() : GetValue()) {
            savedValue = saved->GetPosition();
        }
        // Ctrl is tested before entryClick, so Ctrl with a press in the value button starts a fine
        // drag. A plain entry click changes nothing yet; the prompt waits for the release.
        if (ctrl) {
            StartFineDrag(x, y);
        } else if (!entryClick) {
            SetFlag(DirectDragFlag, true);
            SetFromPosition(x, false);
        }
        return 1;
    case TwSystemEvent::RightButtonDown:
        if (ctrl) {
            StartFineDrag(x, y);
        } else if (entryClick) {
            // The release opens the prompt.
        } else if (hasSecond) {
            SetFlag(DirectDragFlag, true);
            SetFromPosition(x, true);
        } else {
            // The right button selects the default value.
            ResetValue();
        }
        return 1;
    case TwSystemEvent::MiddleButtonDown:
        StartFineDrag(x, y);
        return 1;
    case TwSystemEvent::LeftButtonUp:
        // A release whose press this control did not record is consumed without opening the
        // prompt.
        if (!GetFlags().IsLeftDown()) {
            return 1;
        }
        return OnLeftRelease(event, inside, false);
    case TwSystemEvent::RightButtonUp:
        if (!GetFlags().IsRightDown()) {
            return TwControl::OnEvent(event);
        }
        // The bit is cleared here as well because, without a second value, the path ends in
        // TwControl and does not reach OnLeftRelease.
        SetFlag(FineDragFlag, false);
        if (!hasSecond) {
            return TwControl::OnEvent(event);
        }
        return OnLeftRelease(event, inside, true);
    case TwSystemEvent::MiddleButtonUp:
        SetFlag(FineDragFlag, false);
        return 1;
    case TwSystemEvent::MouseMove:
        if (IsFineDragging()) {
            // Factor 1 gives one increment per pixel: with the anchor at y = 100 and the pointer
            // at 97, the value steps by 3.
            TwDragVertically(*this, anchor, x, y, 1, second);
            return 1;
        }
        if (IsDirectDragging()) {
            // The button held during the move chooses the value. With neither button reported, the
            // move goes to TwControl although the drag bit is set.
            if ((event.modifiers & TwSystemEvent::LeftButton) != 0) {
                SetFromPosition(x, false);
                return 1;
            }
            if ((event.modifiers & TwSystemEvent::RightButton) != 0 && hasSecond) {
                SetFromPosition(x, true);
                return 1;
            }
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::Wheel:
        // One notch counts as four steps. Dividing first keeps whole notches: two notches down
        // give -8, half a notch gives 0 instead of 2.
        StepValue(4 * (event.wheelDelta / TwSystemEvent::WheelStep), second);
        return 1;
    case TwSystemEvent::KeyDown:
        return OnKeyDown(event, second);
    case TwSystemEvent::KeyUp:
        if (TwValueKeys::IsStepKey(event.key) ||
            (TwValueKeys::IsRestoreKey(event.key) && IsFineDragging())) {
            return 1;
        }
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwTracker::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    // A hit test carries no event, so Shift is read from the window system. This test precedes the
    // drag cursors, so holding Shift shows the link cursor even during a drag.
    if (HasValueEntry() && (ShiftHeldNow() || InValueButton(x, y))) {
        return TwStdCursor::Link;
    }
    if (IsFineDragging()) {
        return TwStdCursor::Hollow;
    }
    if (IsDirectDragging()) {
        return TwStdCursor::Arrow;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}
