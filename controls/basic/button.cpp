// Push, toggle, group and repeating buttons: input, switching, drawing, XML and stored state.
#include "controls/basic/button.h"

#include "controls/basic/content_style.h"
#include "controls/basic/rich_text.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Bits of the draw state returned by GetDrawState, not of classFlags, where the value 4 means
// HasSwitchedContentFlag.
constexpr std::uint8_t PressedBit = 8;
constexpr std::uint8_t HighlightedBit = 4;

// Alpha a combined with b as a * (b + 1) / 256.
std::uint8_t CombineAlpha(std::int32_t a, std::int32_t b) {
    // With b = 255 the result is a itself, and with b = 0 it is 0, as a / 256 truncates for a up
    // to 255. For example, 128 and 230 give 128 * 231 / 256 = 115.
    return static_cast<std::uint8_t>(a * (b + 1) / 256);
}

std::int32_t ReadInteger(const TwString& text) {
    return static_cast<std::int32_t>(ParseInteger(text, 10));
}

// One row per standard kind. The constructor uses the kind as the index, so the rows must keep the
// order of TwButton::StandardKind.
struct StandardButton {
    const char* text;
    std::int32_t icon;
    std::int32_t modalValue;
};

// Close differs from Cancel in its text only, so a modal run ends with the same value for both.
// Process carries NoResult, and a click on it leaves the modal run going.
constexpr StandardButton StandardButtons[] = {
    {"Ok", TwStdIcon::Ok, TwModalValue::Ok},
    {"Cancel", TwStdIcon::Cancel, TwModalValue::Cancel},
    {"Close", TwStdIcon::Cancel, TwModalValue::Cancel},
    {"Yes", TwStdIcon::Ok, TwModalValue::Yes},
    {"No", TwStdIcon::Cancel, TwModalValue::No},
    {"Process", TwStdIcon::Process, TwModalValue::NoResult},
};

} // namespace

TwButton::TwButton(TwControl* parent, const TwString& name, const TwContentRef& content)
    : TwControlContent(parent, name, content),
      switchedContent(TwContentRef::FromText("", TwTextAlignMiddle)) {
    SetControlTypeValue(TwControlType::Button);
    GetFlags().SetHighlightOnHover(true);
    // The parameter hides the member of the same name, hence this->. During construction the
    // virtual call reaches TwButton's own ContentChanged, not an override in a derived class.
    ContentChanged(&this->content);
}

TwButton::TwButton(TwControl* parent, const TwString& name, int standardKind)
    : TwButton(parent, name, TwContentRef::FromText("", TwTextAlignMiddle)) {
    // Must come before the table is indexed. The delegated constructor has already finished, so a
    // throw here still runs the destructor, whose LeaveGroup finds no ring to unlink from.
    if (standardKind < OkKind || standardKind > ProcessKind) {
        TwThrow("Invalid standard button kind.");
    }
    const StandardButton& row = StandardButtons[standardKind];
    SetContent(TwContentRef::FromTextWithIcon(TranslateText(row.text, TwString()), row.icon,
                                              TwContentImageLeft));
    modalValue = row.modalValue;
}

TwButton::~TwButton() {
    LeaveGroup();
}

void TwButton::SetFlag(std::uint8_t flag, bool on) noexcept {
    if (on) {
        SetClassFlags(GetClassFlags() | (flag));
    } else {
        // ~ promotes the flag to int, and the cast brings the mask back to eight bits.
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~flag)));
    }
}

// ---- group ----

void TwButton::JoinGroup(std::int32_t* cell, TwButton* member) {
    TwAssertGuiThread(*this);
    // A button can be in one ring only, so it leaves the old one before its links are overwritten.
    LeaveGroup();
    groupCell = cell;
    if (member != nullptr && member != this) {
        // A member without a ring first becomes a ring of one by pointing to itself. The new
        // button is then inserted right behind it: with M alone, M points to this button and this
        // button back to M.
        if (member->nextInGroup == nullptr) {
            member->nextInGroup = member;
        }
        nextInGroup = member->nextInGroup;
        member->nextInGroup = this;
    } else {
        nextInGroup = this;
    }
    Invalidate();
}

// Unlinks the button from its ring so that the other members never reach a deleted button.
void TwButton::LeaveGroup() noexcept {
    if (nextInGroup != nullptr && nextInGroup != this) {
        TwButton* before = nextInGroup;
        // The ring is singly linked, so the predecessor is found by walking round from the next
        // button. The other two conditions end the walk at a broken link or after a full round.
        while (before->nextInGroup != this && before->nextInGroup != nullptr &&
               before->nextInGroup != nextInGroup) {
            before = before->nextInGroup;
        }
        if (before->nextInGroup == this) {
            // If the next button is also the predecessor, the ring had two members. The one left
            // over gets a null link instead of a link to itself; JoinGroup closes it again when
            // another button joins. Its group cell stays set.
            before->nextInGroup = nextInGroup == before ? nullptr : nextInGroup;
        }
    }
    nextInGroup = nullptr;
    groupCell = nullptr;
}

// ---- state ----

bool TwButton::IsSwitched() {
    // The group cell takes precedence, and ownState or a bound state cell is not consulted for a
    // grouped button.
    if (groupCell != nullptr) {
        return *groupCell == switchedValue;
    }
    return *stateCell != 0;
}

void TwButton::SetSwitched(bool on) {
    TwAssertGuiThread(*this);
    if (groupCell != nullptr) {
        // Suppose the cell holds 2 and this button's value is 3. Members with value 2 are
        // invalidated, then the cell becomes 3. The old value is needed to find the button that
        // loses the selection, so the cell is written after the loop.
        if (*groupCell != switchedValue) {
            for (TwButton* other = nextInGroup; other != nullptr && other != this;
                 other = other->nextInGroup) {
                if (other->switchedValue == *groupCell) {
                    other->Invalidate();
                }
            }
            *groupCell = switchedValue;
            // Reached when this button is already the selected one. Without UnswitchableFlag
            // nothing changes, so the group keeps its selection.
            Invalidate();
        } else if (HasFlag(UnswitchableFlag)) {
            *groupCell = unswitchedValue;
            Invalidate();
        }
        return;
    }
    if (on != (*stateCell != 0)) {
        *stateCell = on ? 1 : 0;
        // Set on a real change only; asking for the state the button already has neither marks nor
        // repaints it.
        stateChanged = 1;
        Invalidate();
    }
}

void TwButton::SetSwitchedRef(const TwStateRef<std::uint8_t>& state) {
    TwAssertGuiThread(*this);
    // Any reference that carries a cell or a value marks the state as changed, even if
    // TwApplyStateRef then returns false. The repaint depends on that result alone.
    if (state.cell != nullptr || state.given) {
        stateChanged = 1;
    }
    if (TwApplyStateRef(state, stateCell, ownState)) {
        Invalidate();
    }
}

// In a group this can switch the button on or off without the cell being touched, because
// IsSwitched compares the two; hence the repaint.
void TwButton::SetSwitchedValue(std::int32_t value) {
    TwAssertGuiThread(*this);
    switchedValue = value;
    Invalidate();
}

// SetSwitched writes this value to the group cell on deselection. It should differ from every
// member's switched value, or deselecting one button would select another.
void TwButton::SetUnswitchedValue(std::int32_t value) {
    TwAssertGuiThread(*this);
    unswitchedValue = value;
    Invalidate();
}

void TwButton::SetSwitchedContent(const TwContentRef& newContent) {
    TwAssertGuiThread(*this);
    {
        // GetContent takes the same lock, so it cannot see the flag set before the new content is
        // stored and centred. The repaint is requested after the lock is released.
        const std::lock_guard<TwLock> contentGuard(contentLock);
        switchedContent = newContent;
        ContentChanged(&switchedContent);
        SetFlag(HasSwitchedContentFlag, true);
    }
    Invalidate();
}

void TwButton::ClearSwitchedContent() {
    TwAssertGuiThread(*this);
    // Drops the flag only. The stored content stays in place but is not returned until
    // SetSwitchedContent sets the flag again.
    SetFlag(HasSwitchedContentFlag, false);
    Invalidate();
}

void TwButton::ContentChanged(TwContentRef* handle) {
    if (handle != nullptr) {
        // MakeUnique comes first so that the alignment is not changed for other handles sharing
        // the same content.
        handle->MakeUnique().alignment = 0; // "center,center"
    }
}

TwContentRef TwButton::GetContent() {
    const std::lock_guard<TwLock> contentGuard(contentLock);
    if (HasFlag(HasSwitchedContentFlag) && *stateCell != 0) {
        return switchedContent;
    }
    return content;
}

// ---- clicks ----

void TwButton::Click(std::int32_t x, std::int32_t y) {
    // A grouped button needs SwitchableFlag too, or a click would not select it. The state changes
    // before anything is posted, so receivers find the new state. PostNotify also runs when
    // SetSwitched left a selected group member as it was.
    if (HasFlag(SwitchableFlag)) {
        SetSwitched(!IsSwitched());
        PostNotify();
    }
    clickEvent.Post(GetWindows(), {nullptr, reinterpret_cast<std::intptr_t>(this), x, y});
    if (modalValue != TwModalValue::NoResult && GetRoot() != nullptr) {
        GetRoot()->EndModal(modalValue);
    }
}

// An empty hook, as a plain button acts on the release. TwRepeaterButton overrides it to click on
// the press.
void TwButton::OnPressed(std::int32_t, std::int32_t) {}

// Moving the pointer off the content before releasing the mouse button cancels the click.
void TwButton::ClickIfInside(std::int32_t x, std::int32_t y) {
    if (HitTestContent(x, y)) {
        Click(x, y);
    }
}

void TwButton::OnKeyPressed(std::int32_t, std::int32_t) {}

// A key release has no meaningful pointer position, so unlike ClickIfInside this clicks without a
// hit test.
void TwButton::PerformClick(std::int32_t x, std::int32_t y) {
    Click(x, y);
}

// ---- input ----

std::int32_t TwButton::OnEvent(const TwSystemEvent& event) {
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown: {
        // The flag has to be set before the hook runs, because TwRepeaterButton::Start looks at
        // both pressed flags.
        SetFlag(MousePressedFlag, true);
        Invalidate();
        OnPressed(event.x, event.y);
        return 1;
    }
    case TwSystemEvent::LeftButtonUp: {
        SetFlag(MousePressedFlag, false);
        Invalidate();
        ClickIfInside(event.x, event.y);
        return 1;
    }
    case TwSystemEvent::KeyDown:
        if (event.key == TwVirtualKey::Return) {
            SetFlag(KeyPressedFlag, true);
            Invalidate();
            OnKeyPressed(event.x, event.y);
            return 1;
        }
        break;
    case TwSystemEvent::KeyUp:
        if (event.key == TwVirtualKey::Return) {
            if (HasFlag(KeyPressedFlag)) {
                SetFlag(KeyPressedFlag, false);
                Invalidate();
            }
            PerformClick(event.x, event.y);
            return 1;
        }
        break;
    default:
        break;
    }
    return TwControl::OnEvent(event);
}

// Gives Enter the same press and release handling as OnEvent, for events that arrive by this
// route. Mouse events are left to TwControl.
std::int32_t TwButton::OnUnhandledEvent(const TwSystemEvent& event) {
    if (event.key == TwVirtualKey::Return && event.type == TwSystemEvent::KeyDown) {
        SetFlag(KeyPressedFlag, true);
        Invalidate();
        OnKeyPressed(event.x, event.y);
        return 1;
    }
    if (event.key == TwVirtualKey::Return && event.type == TwSystemEvent::KeyUp) {
        SetFlag(KeyPressedFlag, false);
        Invalidate();
        PerformClick(event.x, event.y);
        return 1;
    }
    return TwControl::OnUnhandledEvent(event);
}

std::int32_t TwButton::HitTest(std::int32_t, std::int32_t, TwCursor*&) {
    return TwStdCursor::Link;
}

// ---- drawing ----

std::uint8_t TwButton::GetDrawState() {
    // The pressed bit is decided here alone: whatever the base class put there is overwritten. A
    // switched-on button therefore looks the same as one being held down.
    std::uint8_t state = TwControl::GetDrawState();
    if (IsSwitched() || HasFlag(MousePressedFlag) || HasFlag(KeyPressedFlag)) {
        state |= PressedBit;
    } else {
        state &= static_cast<std::uint8_t>(~PressedBit);
    }
    return state;
}

void TwButton::DrawDecoration(TwDrawer& drawer) {
    // The overlay below is only for buttons without a background; the others are drawn entirely by
    // the base class.
    if (GetControlType() != TwControlType::NoBackground) {
        TwControlContent::DrawDecoration(drawer);
        return;
    }
    if (HasFlag(NoOverlayFlag)) {
        return;
    }
    const std::uint8_t state = GetDrawState();
    const bool pressed = (state & PressedBit) != 0;
    // Written with both true and false, so the inversion goes away on the first draw after the
    // release.
    GetFlags().SetInvertColors(pressed);
    const TwContentStyle style(drawer);
    TwColor colour = style.GetColor(overlayColorId);
    const std::int32_t alpha = colour.alpha;
    // The factors are the alphas reached with an opaque colour: 255 gives (255 * 230 + 230) / 256
    // = 230 when pressed, 30 when highlighted and 10 for the faint overlay. The pressed state also
    // inverts the colour and wins over highlighting.
    if (pressed) {
        colour.red = static_cast<std::uint8_t>(255 - colour.red);
        colour.green = static_cast<std::uint8_t>(255 - colour.green);
        colour.blue = static_cast<std::uint8_t>(255 - colour.blue);
        colour.alpha = static_cast<std::uint8_t>((alpha * 230 + 230) / 256);
    } else if ((state & HighlightedBit) != 0) {
        colour.alpha = static_cast<std::uint8_t>((alpha * 30 + 30) / 256);
    } else if (HasFlag(FaintOverlayFlag)) {
        colour.alpha = static_cast<std::uint8_t>((alpha * 10 + 10) / 256);
    } else {
        return;
    }
    // Scales the overlay by the style's state alpha as well; a state alpha of 255 leaves 230 at
    // 230.
    colour.alpha = CombineAlpha(style.GetStateAlpha(), colour.alpha);
    const TwPoint extent = GetEffectiveSize();
    drawer.FillRectangle(0, 0, extent.x - 1, extent.y - 1, colour, TwColorOp::Alphablend);
}

// ---- XML and stored state ----

void TwButton::LoadFromXml(TwXMLItem& element) {
    TwControlContent::LoadFromXml(element);
    // Applies a setter only if the attribute exists, so a missing one keeps the current setting.
    // The calls below run in their written order, whatever the order of the attributes in the
    // element.
    const auto present = [&](const char* name, auto&& apply) {
        if (const TwAttribute* attribute = element.FindAttribute(name)) {
            apply(attribute->value);
        }
    };
    present("switchable",
            [&](const TwString& text) { SetFlag(SwitchableFlag, ReadInteger(text) != 0); });
    present("unswitchable",
            [&](const TwString& text) { SetFlag(UnswitchableFlag, ReadInteger(text) != 0); });
    present("switched", [&](const TwString& text) { SetSwitched(ReadInteger(text) != 0); });
    present("switchedvalue", [&](const TwString& text) { SetSwitchedValue(ReadInteger(text)); });
    present("unswitchedvalue",
            [&](const TwString& text) { SetUnswitchedValue(ReadInteger(text)); });
    present("modalvalue",
            [&](const TwString& text) { modalValue = TwModalValue::ParseName(text); });
    present("showbackground",
            [&](const TwString& text) { SetButtonBackground(ReadInteger(text) != 0); });
    // Makes the button its window's default button (Enter anywhere clicks it).
    present("defaultbutton", [&](const TwString& text) {
        if (ReadInteger(text) != 0) {
            MakeDefault();
        }
    });
}

bool TwButton::SaveState(TwXMLItem& element) {
    const bool stored = TwControl::SaveState(element);
    // A plain push button has no state of its own to store, so it passes on what the base class
    // reported.
    if (groupCell != nullptr || HasFlag(SwitchableFlag)) {
        element.SetAttributeInt("switched", IsSwitched() ? 1 : 0);
        return true;
    }
    return stored;
}

void TwButton::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    if (groupCell != nullptr) {
        // In a group SetSwitched ignores its argument, and a call with false could select the
        // button. Hence it is called only for the member stored as switched on.
        if (ReadInteger(element.GetAttribute("switched", "0")) != 0) {
            SetSwitched(true);
        }
    } else if (HasFlag(SwitchableFlag)) {
        // The current state serves as the fallback, so an element without the attribute changes
        // nothing.
        const TwString current = IsSwitched() ? "1" : "0";
        SetSwitched(ReadInteger(element.GetAttribute("switched", current)) != 0);
    }
}

// ---- repeater ----

TwRepeaterButton::TwRepeaterButton(TwControl* parent, const TwString& name,
                                   const TwContentRef& content)
    : TwButton(parent, name, content) {}

bool TwRepeaterButton::BothPressed() const noexcept {
    return HasFlag(MousePressedFlag) && HasFlag(KeyPressedFlag);
}

void TwRepeaterButton::Start() {
    // The event handlers set their flag before calling here, so both flags being set means a
    // second input joined while the first was held.
    if (BothPressed()) {
        return; // the other input already repeats
    }
    const TwPoint point = GetCursorPos();
    // The first click comes at once, without waiting for the timer; the longer first delay
    // separates a single press from holding.
    Click(point.x, point.y);
    currentInterval = FirstDelay;
    SetTimer(currentInterval);
}

void TwRepeaterButton::Stop() {
    if (!BothPressed()) {
        KillTimer();
    }
}

// The intervals run 200, 180, 162, 145, 130 and so on to 43, then stay at 40, since 43 * 9 / 10 =
// 38 is below the minimum. Start sets the interval back to 200 for the next press.
void TwRepeaterButton::OnTimer() {
    const TwPoint point = GetCursorPos();
    Click(point.x, point.y);
    // Each interval is 0.9 of the last (truncated), at least MinimalInterval.
    currentInterval = std::max(MinimalInterval, currentInterval * 9 / 10);
    SetTimer(currentInterval);
}

void TwRepeaterButton::OnPressed(std::int32_t, std::int32_t) {
    Start();
}

void TwRepeaterButton::OnKeyPressed(std::int32_t, std::int32_t) {
    Start();
}

// Replaces the base version, which would add a click on release. There is no hit test, so
// releasing outside the button ends the repetition too.
void TwRepeaterButton::ClickIfInside(std::int32_t, std::int32_t) {
    Stop();
}

void TwRepeaterButton::PerformClick(std::int32_t, std::int32_t) {
    Stop();
}

// ---- button with info ----

TwButtonWithInfo::TwButtonWithInfo(TwControl* parent, const TwString& name, const TwString& title,
                                   const TwString& info, std::int32_t icon)
    : TwButton(parent, name, TwContentRef::FromText("", TwTextAlignMiddleLine)) {
    TwString image;
    // With a negative icon the image text stays empty, but the first table cell is still written
    // with its fixed width.
    if (icon >= 0) {
        image = "<img icon=";
        image += TwStdIcon::GetName(icon);
        image += " align=center valign=center>";
    }
    TwString markup = "<tr padding=0 cellspaces=0 height=100%><td valign=center "
                      "width=MaxStdIconSizeX padding=3>";
    markup += image;
    markup += "</td><td valign=center autosize=1><p><b>";
    markup += title;
    markup += "</b><p>";
    markup += info;
    markup += "</td></tr>";
    // A document of its own, without the one-line default of the caption contents, so that a
    // long explanation wraps.
    TwContentRef made;
    made.MakeUnique().SetSTML(std::make_shared<TwSTML>(markup));
    // The alignment is set after the content is in place, because TwButton::ContentChanged resets
    // any handle it is given to centred.
    SetContentUnlocked(made);
    const std::lock_guard<TwLock> guard(contentLock);
    content.MakeUnique().alignment = 1; // "left,center"
}
