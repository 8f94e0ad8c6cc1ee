// The switcher: its arrow buttons, wheel and keys, and the value menu's triggers.
#include "controls/value/switcher.h"

#include "controls/basic/builtin_help.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "xml/values/value.h"

// Steps a bound value from two arrow buttons, the wheel and the Up and Down keys, and offers the
// value's menu on a click or Enter. Button clicks and keys meet in StepBy, while the wheel steps
// the value directly; both paths refresh and notify only when the value reports a change.
// OffersValueMenu decides together for click, Enter and cursor, so the link cursor shows exactly
// while the menu can open.
TwSwitcher::TwSwitcher(TwControl* parent, const TwString& name, TwValue* value, bool ownsValue)
    : TwControlValue(parent, name, value, ownsValue) {
    upButton =
        new TwRepeaterButton(this, TwString("Up"), TwContentRef::FromIcon(TwStdIcon::Right, 0));
    downButton =
        new TwRepeaterButton(this, TwString("Down"), TwContentRef::FromIcon(TwStdIcon::Left, 0));
    // Each button gets a right-side layout of its own, and the list order sets the places:
    // upButton takes the right edge first, downButton the space left of it.
    for (TwRepeaterButton* button : {upButton, downButton}) {
        button->SetControlTypeValue(TwControlType::NoBackground);
        button->GetFlags().SetUseParentHelp(true);
        (new TwLayoutRight(this))->AddControl(button);
    }
    upButton->clickEvent.AddHandler(this, &TwSwitcher::OnUp);
    downButton->clickEvent.AddHandler(this, &TwSwitcher::OnDown);
    SetControlTypeValue(TwControlType::Switcher);
    GetFlags().SetTabStop(true);
    SetLayoutRatio({GetLayoutRatio().x, 0});
    SetDefaultSize();
}

void TwSwitcher::WriteHelpInfo(TwXMLItem& element) {
    TwControlValue::WriteHelpInfo(element);
    WriteSwitcherHelp(element);
}

bool TwSwitcher::HasBuiltInHelp() {
    return true;
}

std::uint8_t TwSwitcher::GetStretchFlags() {
    return 1;
}

void TwSwitcher::StepBy(std::int32_t count) {
    TwValue* value = GetValue();
    // The null test must come first, since a switcher may have no main value; the buttons and keys
    // then do nothing.
    if (value != nullptr && value->Increment(count, 0)) {
        Refresh();
        PostNotify();
    }
}

void TwSwitcher::OnUp(const TwOnClickParams&) {
    StepBy(1);
}

void TwSwitcher::SetReadOnly(bool on) {
    // The operators work on int, hence the cast back. Only bit 0x10 changes: 0x13 becomes 0x03
    // when switched off.
    SetClassFlags(static_cast<std::uint8_t>(on ? GetClassFlags() | ReadOnlyFlag
                                               : GetClassFlags() & ~ReadOnlyFlag));
}

void TwSwitcher::OnDown(const TwOnClickParams&) {
    StepBy(-1);
}

std::int32_t TwSwitcher::OnEvent(const TwSystemEvent& event) {
    switch (event.type) {
    case TwSystemEvent::LeftButtonUp:
        // Event coordinates become client coordinates by subtracting the window origin. A release
        // outside the client area opens nothing and goes on to the base class.
        if (OffersValueMenu() && TwRectContains(GetClientRect(), event.x - GetWindowOrigin().x,
                                                event.y - GetWindowOrigin().y)) {
            ShowValueMenu();
            return 1;
        }
        break;
    case TwSystemEvent::Wheel: {
        TwValue* value = GetValue();
        // The integer division drops parts of a notch and keeps no remainder: one and a half
        // notches step by 1, half a notch by 0.
        if (value != nullptr && value->Step(event.wheelDelta / TwSystemEvent::WheelStep)) {
            Refresh();
            PostNotify();
        }
        return 1;
    }
    case TwSystemEvent::KeyDown:
        if (event.key == TwVirtualKey::Up || event.key == TwVirtualKey::Down) {
            StepBy(event.key == TwVirtualKey::Up ? 1 : -1);
            return 1;
        }
        if (event.key == TwVirtualKey::Return && OffersValueMenu()) {
            ShowValueMenu();
            return 1;
        }
        break;
    case TwSystemEvent::KeyUp:
        // Consumes the releases of the keys that KeyDown handles, so the base class does not see a
        // release without its press.
        if (event.key == TwVirtualKey::Up || event.key == TwVirtualKey::Down ||
            (event.key == TwVirtualKey::Return && OffersValueMenu())) {
            return 1;
        }
        break;
    default:
        break;
    }
    return TwControlValue::OnEvent(event);
}

std::int32_t TwSwitcher::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    if (OffersValueMenu()) {
        return TwStdCursor::Link;
    }
    return TwControlValue::HitTest(x, y, cursorOverride);
}
