// The rotator: press, drag, wheel and key handling on its value, and its cursors.
#include "controls/value/rotator.h"

#include "controls/basic/builtin_help.h"
#include "controls/value/value_entry.h"
#include "controls/value/value_input.h"
#include "windows/windows.h"
#include "xml/values/value.h"

// Turns mouse, wheel and key events into changes of the bound value. A left press either belongs
// to value entry or starts a drag, which records the pointer position and the value's position;
// moves then work from that anchor, and Escape or Back puts the saved position back. Whether a
// drag is running and whether value entry is allowed are bits in the class flags. Event handling
// and the cursor choice share IsEntryClick, so the cursor shows where a click opens the prompt.
TwRotator::TwRotator(TwControl* parent, const TwString& name, TwValue* value, bool ownsValue)
    : TwControlValue(parent, name, value, ownsValue) {
    SetControlTypeValue(TwControlType::Rotator);
    SetLayoutRatio({0, 0});
    SetClassFlags(GetClassFlags() | (ValueEntryFlag));
    SetDefaultSize();
}

void TwRotator::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    WriteKnobHelp(element, HasValueEntry());
}

bool TwRotator::HasBuiltInHelp() {
    return true;
}

void TwRotator::SetValueEntry(bool on) noexcept {
    if (on) {
        SetClassFlags(GetClassFlags() | (ValueEntryFlag));
    } else {
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~ValueEntryFlag)));
    }
}

void TwRotator::SetDragging(bool on) noexcept {
    if (on) {
        SetClassFlags(GetClassFlags() | (DraggingFlag));
    } else {
        // The complement is an int and is cut back to eight bits: 0x20 gives the mask 0xDF, so
        // flags 0x30 become 0x10 and value entry stays on.
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~DraggingFlag)));
    }
}

// Subclasses with a value text override this; here value entry needs Shift.
bool TwRotator::InValueTextArea(std::int32_t, std::int32_t) {
    return false;
}

bool TwRotator::IsEntryClick(std::int32_t x, std::int32_t y, bool shift) {
    return HasValueEntry() && (shift || InValueTextArea(x, y));
}

std::int32_t TwRotator::OnEvent(const TwSystemEvent& event) {
    using namespace TwValueKeys;
    using namespace TwVirtualKey;
    // The event's position is made relative to the control's origin, which is what IsEntryClick
    // and the drag anchor work with.
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    const bool shift = (event.modifiers & TwSystemEvent::Shift) != 0;

    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick:
        // An entry click is consumed without starting a drag; the prompt waits for the button's
        // release.
        if (IsEntryClick(x, y, shift)) {
            return 1;
        }
        SetDragging(true);
        anchor = {x, y};
        if (TwValue* value = GetValue()) {
            // Kept for Escape and Back, which can undo the drag up to this position.
            savedValue = value->GetPosition();
        }
        return 1;
    case TwSystemEvent::RightButtonDown:
        ResetValue();
        return 1;
    case TwSystemEvent::LeftButtonUp:
        // A release without a left press recorded in the flags is consumed but has no effect.
        if (GetFlags().IsLeftDown()) {
            SetDragging(false);
            if (IsEntryClick(x, y, shift)) {
                TwEditValue(*this, false);
            }
        }
        return 1;
    case TwSystemEvent::MouseMove:
        if (!IsDragging()) {
            return TwControl::OnEvent(event);
        }
        {
            const bool fine =
                (event.modifiers & TwSystemEvent::Control) != 0 || GetFlags().IsMiddleDown();
            TwDragVertically(*this, anchor, x, y, fine ? 1 : 4, false);
        }
        return 1;
    case TwSystemEvent::Wheel:
        // The delta is divided into whole notches: a delta of two WheelSteps moves the value by 2,
        // and a negative delta moves it down.
        StepValue(event.wheelDelta / TwSystemEvent::WheelStep, false);
        return 1;
    case TwSystemEvent::KeyDown:
        switch (event.key) {
        case Escape:
        case Back:
            // Outside a drag there is nothing to restore, so the key passes to the base class.
            if (!IsDragging()) {
                return TwControl::OnEvent(event);
            }
            if (TwValue* value = GetValue()) {
                value->SetPosition(savedValue);
                Refresh();
                PostNotify();
            }
            return 1;
        case End:
            SetNormalizedValue(1.0, false);
            return 1;
        case Home:
            SetNormalizedValue(0.0, false);
            return 1;
        case Left:
        case Down:
            StepValue(-1, false);
            return 1;
        case Up:
        case Right:
            StepValue(1, false);
            return 1;
        default:
            return TwControl::OnEvent(event);
        }
    case TwSystemEvent::KeyUp:
        // Releases are consumed under the same drag condition as the restore keys' presses, so the
        // base class does not get a release whose press was handled here.
        if (IsStepKey(event.key) || (IsRestoreKey(event.key) && IsDragging())) {
            return 1;
        }
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwRotator::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    TwWindows* windows = GetWindows();
    // A hit test carries no event, so Shift comes from the current input state; without a windows
    // object it counts as not held.
    const bool shift = windows != nullptr &&
                       (windows->GetWindowSystem().GetInputState() & TwSystemEvent::Shift) != 0;
    // Tested before the drag state, so the link cursor wins over the drag cursor.
    if (IsEntryClick(x, y, shift)) {
        return TwStdCursor::Link;
    }
    return IsDragging() ? TwStdCursor::Hollow : TwStdCursor::ArrowUpDown;
}
