// Check boxes and their groups: states, input, layout room for the mark, XML and stored state.
#include "controls/basic/check_box.h"

#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "windows/text_layout.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <mutex>

namespace {

std::int32_t ReadInteger(const TwString& text) {
    return static_cast<std::int32_t>(ParseInteger(text, 10));
}

} // namespace

TwCheckBox::TwCheckBox(TwControl* parent, const TwString& name, const TwContentRef& content,
                       const TwStateRef<std::int32_t>& state)
    : TwControlContent(parent, name, content) {
    // A bound cell wins over a given value. The clamp that follows writes through the pointer, so
    // an out-of-range number in the caller's own cell is corrected there as well.
    if (state.cell != nullptr) {
        stateCell = state.cell;
    } else if (state.given) {
        ownState = state.value;
    }
    *stateCell = std::clamp(*stateCell, Off, Grayed);
    stateChanged = 1;
    // Taken after the clamp, so it is a valid state. LoadState falls back to it, and the XML
    // attribute "default" can replace it.
    defaultState = *stateCell;
    SetControlTypeValue(TwControlType::CheckBox);
    GetFlags().SetHighlightOnHover(true);
    SetLayoutRatio({GetLayoutRatio().x, 0});
    SetDefaultSize();
    SetMinimalSize({0, 0});
    UpdateLayout();
}

TwCheckBox::~TwCheckBox() {
    // The group holds plain pointers to its boxes, so a box has to take itself out before it goes
    // away.
    if (group != nullptr) {
        group->Remove(this);
    }
}

// The owner of a bound cell can write any number to it later, so the value is clamped on each
// read. The cell itself is left alone.
std::int32_t TwCheckBox::GetDrawnCheckState() const noexcept {
    return std::clamp(*stateCell, Off, Grayed);
}

void TwCheckBox::SetCheckRef(const TwStateRef<std::int32_t>& state) {
    TwAssertGuiThread(*this);
    if (state.cell != nullptr || state.given) {
        stateChanged = 1;
    }
    const bool changed = TwApplyStateRef(state, stateCell, ownState);
    if (changed) {
        Invalidate();
        // Any change to a grouped box makes it the selected one, even a change to Off: Select then
        // sets it to On and all the others to Off.
        if (group != nullptr) {
            group->Select(this);
        }
    }
}

void TwCheckBox::Toggle(std::int32_t, std::int32_t) {
    TwAssertGuiThread(*this);
    std::int32_t next = 0;
    if (IsThreeState()) {
        // Cycles 0, 1, 2 and back to 0.
        next = (*stateCell + 1) % 3;
    } else {
        // Every state other than Off goes to Off, including a Grayed one left from three-state
        // use.
        next = *stateCell == Off ? On : Off;
    }
    SetCheckRef(TwStateRef<std::int32_t>::Value(next));
    // Covers the case where SetCheckRef saw no change and so did not reach the group. Clicking the
    // selected box of a two-state group turns it Off for a moment, and Select turns it On again,
    // so a click cannot empty the group.
    if (group != nullptr && group->GetSelected() != this) {
        group->Select(this);
    }
    // Only Toggle calls this; SetCheckRef does not, so code that sets the state through it gets no
    // notification from here.
    PostNotify();
}

// Writes the state without calling the group back. Going through SetCheckRef instead would enter
// Select again from inside its own loop.
bool TwCheckBox::SetStateFromGroup(std::int32_t state) {
    if (*stateCell == state) {
        return false;
    }
    *stateCell = state;
    stateChanged = 1;
    Invalidate();
    return true;
}

TwBitmap* TwCheckBox::GetStateImage(std::int32_t state, std::uint8_t& alpha) {
    // The state is used as an array index below, so it is checked first. On a throw alpha keeps
    // its old value.
    if (state < Off || state > Grayed) {
        TwThrow("Invalid checkbox state to get image to.");
    }
    alpha = imageAlphas[state];
    return images[state];
}

void TwCheckBox::SetStateImage(std::int32_t state, TwBitmap* image, std::uint8_t alpha) {
    TwAssertGuiThread(*this);
    if (state < Off || state > Grayed) {
        TwThrow("Invalid checkbox state to get image to.");
    }
    images[state] = image;
    imageAlphas[state] = alpha;
    Invalidate();
}

void TwCheckBox::SetThreeState(bool on) {
    if (on) {
        SetClassFlags(GetClassFlags() | (ThreeStateFlag));
    } else {
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~ThreeStateFlag)));
    }
    UpdateLayout();
}

void TwCheckBox::GetContentSize(std::int32_t& x, std::int32_t& y) {
    TwControlContent::GetContentSize(x, y);
    // Must add the same width that AdjustLayoutAreas takes away on the left, or the content would
    // get less room than it asked for. Without a style neither of them changes anything.
    if (TwStyle* current = GetStyle()) {
        x += current->GetSize(TwStyleSizeCheckBoxIconSize);
    }
}

void TwCheckBox::AdjustLayoutAreas() {
    if (TwStyle* current = GetStyle()) {
        const std::int32_t room = current->GetSize(TwStyleSizeCheckBoxIconSize);
        SetClientRect({GetClientRect().left + (room), GetClientRect().top, GetClientRect().right,
                       GetClientRect().bottom});
        SetLayoutArea({GetLayoutArea().left + (room), GetLayoutArea().top, GetLayoutArea().right,
                       GetLayoutArea().bottom});
    }
}

std::int32_t TwCheckBox::OnEvent(const TwSystemEvent& event) {
    if (event.type == TwSystemEvent::LeftButtonDown) {
        // The box toggles on the press, while a TwButton clicks on the release. A press outside
        // the content is still reported as handled.
        if (HitTestContent(event.x, event.y)) {
            Toggle(event.x, event.y);
        }
        return 1;
    }
    if (event.type == TwSystemEvent::KeyDown && event.key == TwVirtualKey::Return) {
        Toggle(event.x, event.y);
        return 1;
    }
    // The key press has already toggled the box, so its release is only consumed.
    if (event.type == TwSystemEvent::KeyUp && event.key == TwVirtualKey::Return) {
        return 1;
    }
    return TwControl::OnEvent(event);
}

std::int32_t TwCheckBox::HitTest(std::int32_t, std::int32_t, TwCursor*&) {
    return TwStdCursor::Link;
}

void TwCheckBox::LoadFromXml(TwXMLItem& element) {
    TwControlContent::LoadFromXml(element);
    if (const TwAttribute* attribute = element.FindAttribute("threestate")) {
        SetThreeState(ReadInteger(attribute->value) != 0);
    }
    // Sets the fallback for LoadState and leaves the current state as it is. For this attribute
    // and "check", any non-zero number means On, so neither can give Grayed.
    if (const TwAttribute* attribute = element.FindAttribute("default")) {
        defaultState = ReadInteger(attribute->value) != 0 ? On : Off;
    }
    if (const TwAttribute* attribute = element.FindAttribute("check")) {
        SetCheckRef(TwStateRef<std::int32_t>::Value(ReadInteger(attribute->value) != 0 ? On : Off));
    }
}

bool TwCheckBox::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttributeInt("check", *stateCell);
    return true;
}

void TwCheckBox::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // A missing attribute returns the box to its default state, whereas TwButton::LoadState keeps
    // the current one.
    const TwString fallback = Int64ToString(defaultState);
    // A damaged file may carry any number; the box keeps states it can draw.
    *stateCell = std::clamp(ReadInteger(element.GetAttribute("check", fallback)), Off, Grayed);
    stateChanged = 1;
}

// ---- group ----

void TwCheckBoxGroup::Add(TwCheckBox* box) {
    if (box == nullptr) {
        return;
    }
    // A box belongs to one group at a time, so it leaves the old one first and that group forgets
    // it as its selection.
    if (box->group != nullptr && box->group != this) {
        box->group->Remove(box);
    }
    boxes.push_back(box);
    box->group = this;
    // The first box that is On when added becomes the selection. Adding A and then B, both On,
    // leaves A selected and turns B Off, also in a cell bound to B.
    if (selected != nullptr) {
        *box->stateCell = TwCheckBox::Off;
        box->stateChanged = 1;
    } else if (*box->stateCell == TwCheckBox::On) {
        selected = box;
    }
}

void TwCheckBoxGroup::Select(TwCheckBox* box) {
    // With a null box no member matches, so all are turned Off and the group ends up without a
    // selection.
    for (TwCheckBox* member : boxes) {
        member->SetStateFromGroup(member == box ? TwCheckBox::On : TwCheckBox::Off);
    }
    selected = box;
}

void TwCheckBoxGroup::Remove(TwCheckBox* box) noexcept {
    std::erase(boxes, box);
    // No other box is selected in its place, and the removed box keeps its state.
    if (selected == box) {
        selected = nullptr;
    }
    if (box != nullptr && box->group == this) {
        box->group = nullptr;
    }
}

void TwCheckBoxGroup::Clear() noexcept {
    // The boxes may live on, and a box's destructor calls the group it points to, so these
    // pointers are reset before the list is emptied.
    for (TwCheckBox* box : boxes) {
        box->group = nullptr;
    }
    boxes.clear();
    selected = nullptr;
}

// ---- check box with info ----

TwCheckBoxWithInfo::TwCheckBoxWithInfo(TwControl* parent, const TwString& name,
                                       const TwString& title, const TwString& info,
                                       const TwStateRef<std::int32_t>& state)
    : TwCheckBox(parent, name, TwContentRef::FromText("", TwTextAlignMiddleLine), state) {
    // No table or icon cell is needed here, as AdjustLayoutAreas already keeps the room for the
    // mark to the left of the text.
    TwString markup = "<b>";
    markup += title;
    markup += "</b><p>";
    markup += info;
    TwContentRef made = TwContentRef::FromText("", TwTextAlignMiddleLine);
    made.MakeUnique().SetSTMLText(markup);
    made.MakeUnique().alignment = 1; // "left,center"
    SetContent(made);
}
