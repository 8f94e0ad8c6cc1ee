// Value controls: keeping the content in step with the bound values, stepping, resetting and
// storing them.
#include "controls/basic/control_value.h"

#include "controls/lists/menu_presenters.h"
#include "controls/value/value_entry.h"
#include "windows/text_layout.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

// Ties one or two values to the displayed content. Loading, stepping, resetting and direct setting
// change the values and then go through Refresh, which rebuilds the content from them; user edits
// pass through Changed, which also posts the notification. Ownership of each value is a bit in the
// class flags, so a pointer and its bit must change together. The process-wide maker held here
// turns XML elements into values, and while it is null, loading makes none.
std::atomic<TwControlValue::ValueMaker> valueMaker{nullptr};

} // namespace

TwControlValue::ValueMaker TwControlValue::SetValueMaker(ValueMaker maker) noexcept {
    // The exchange hands back the previous maker in the same atomic step, and its release pairs
    // with the acquire load in LoadFromXml.
    return valueMaker.exchange(maker, std::memory_order_acq_rel);
}

TwControlValue::TwControlValue(TwControl* parent, const TwString& name, TwValue* value,
                               bool ownsValue, TwValue* second, bool ownsSecond)
    : TwControlContent(parent, name), mainValue(value), secondValue(second) {
    content.MakeUnique();
    if (ownsValue) {
        SetClassFlags(GetClassFlags() | (OwnsMainValueFlag));
    }
    if (ownsSecond) {
        SetClassFlags(GetClassFlags() | (OwnsSecondValueFlag));
    }
    SetClassFlags(GetClassFlags() | (ValueMenuFlag));
    if (mainValue != nullptr) {
        // During construction the virtual call reaches this class's Refresh, not a subclass
        // override.
        Refresh();
    }
}

TwControlValue::~TwControlValue() {
    DropOwnedValues();
    if (ownsValueEntryDialog) {
        delete std::exchange(valueEntryDialog, nullptr);
    }
}

void TwControlValue::SetValueEntryDialog(std::unique_ptr<TwControl> dialog) {
    TwAssertGuiThread(*this);
    if (ownsValueEntryDialog) {
        // The pointer is cleared before the delete runs, so the dialog's destructor cannot find
        // itself through GetValueEntryDialog.
        delete std::exchange(valueEntryDialog, nullptr);
    }
    valueEntryDialog = dialog.release();
    ownsValueEntryDialog = true;
}

void TwControlValue::SetValue(TwValue* value, bool owned) {
    TwAssertGuiThread(*this);
    // Passing the current value again does not delete it; only its ownership bit is set anew from
    // `owned`.
    if ((GetClassFlags() & OwnsMainValueFlag) != 0 && mainValue != value) {
        delete mainValue;
    }
    mainValue = value;
    const std::uint8_t others = GetClassFlags() & static_cast<std::uint8_t>(~OwnsMainValueFlag);
    SetClassFlags(owned && value != nullptr ? (others | OwnsMainValueFlag) : others);
    Refresh();
}

void TwControlValue::DropOwnedValues() noexcept {
    if ((GetClassFlags() & OwnsMainValueFlag) != 0) {
        delete mainValue;
        mainValue = nullptr;
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~OwnsMainValueFlag)));
    }
    if ((GetClassFlags() & OwnsSecondValueFlag) != 0) {
        delete secondValue;
        secondValue = nullptr;
        SetClassFlags(GetClassFlags() & (static_cast<std::uint8_t>(~OwnsSecondValueFlag)));
    }
}

void TwControlValue::LoadFromXml(TwXMLItem& element) {
    TwControlContent::LoadFromXml(element);
    // Owned values go first, since the assignments below overwrite the pointers without deleting.
    // A value that is not owned stays bound unless a new one is made for its place.
    DropOwnedValues();
    if (const ValueMaker maker = valueMaker.load(std::memory_order_acquire)) {
        if (TwXMLItem* valueElement = element.FindSubItem(TwString("value"))) {
            if (std::unique_ptr<TwValue> made = maker(*valueElement)) {
                mainValue = made.release();
                SetClassFlags(GetClassFlags() | (OwnsMainValueFlag));
            }
        }
        if (TwXMLItem* maxElement = element.FindSubItem(TwString("maxvalue"))) {
            if (std::unique_ptr<TwValue> made = maker(*maxElement)) {
                secondValue = made.release();
                SetClassFlags(GetClassFlags() | (OwnsSecondValueFlag));
            }
        }
    }
    Refresh();
}

void TwControlValue::UpdateClipRect() {
    TwControlContent::UpdateClipRect();
    Refresh();
}

void TwControlValue::RefreshTree(TwControl& root) {
    // Children are visited even when their parent is no value control.
    if (auto* value = dynamic_cast<TwControlValue*>(&root)) {
        value->Refresh();
    }
    for (TwControl* child : root.GetChildren()) {
        RefreshTree(*child);
    }
}

void TwControlValue::Refresh() {
    {
        TwAssertGuiThread(*this);
        const std::lock_guard<TwLock> guard(contentLock);
        if (mainValue == nullptr) {
            content = TwContentRef::FromText(TwString(), TwTextAlignMiddleLine);
        } else {
            if (secondValue != nullptr) {
                const double lower = mainValue->GetPosition();
                const double upper = secondValue->GetPosition();
                // Swapping the positions keeps the interval ordered: main at 0.8 and second at 0.3
                // become 0.3 and 0.8. A main value stepped past the second one is put right here
                // too.
                if (upper < lower) {
                    mainValue->SetPosition(upper);
                    secondValue->SetPosition(lower);
                }
                TwString text = mainValue->GetDisplayText();
                text.Append(TwString(" .. "));
                text.Append(secondValue->GetDisplayText());
                content.MakeUnique().SetText(text);
            } else {
                content = mainValue->GetContent();
            }
            // The handle may share the value's own content, so it is made unique before the flags
            // change.
            content.MakeUnique().textLayoutFlags = TwTextAlignCentredLine;
        }
    }
    Invalidate();
}

bool TwControlValue::HasValueMenu() const {
    return mainValue != nullptr && secondValue == nullptr && mainValue->GetItemCount() > 0;
}

void TwControlValue::ShowValueMenu() {
    TwAssertGuiThread(*this);
    if (HasValueMenu() && (GetClassFlags() & ValueMenuFlag) != 0) {
        TwShowValueMenu(*this);
    }
}

void TwControlValue::OnValueMenuChoice(std::int32_t index) {
    TwChooseValueMenuEntry(*this, index);
}

void TwControlValue::Changed() {
    // Refresh comes before the notification, so that listeners find an interval already in order
    // and the content up to date.
    Refresh();
    PostNotify();
}

void TwControlValue::StepValue(std::int32_t steps, bool second) {
    if (mainValue == nullptr || steps == 0) {
        return;
    }
    TwValue* chosen = second ? secondValue : mainValue;
    if (chosen == nullptr) {
        return;
    }
    bool changed = false;
    TwAssertGuiThread(*this);
    // Step reports whether it changed the value; when it did not, neither a refresh nor a
    // notification follows.
    changed = chosen->Step(steps);
    if (changed) {
        Changed();
    }
}

void TwControlValue::ResetValue() {
    if (mainValue == nullptr) {
        return;
    }
    bool changed = false;
    TwAssertGuiThread(*this);
    changed = mainValue->Reset();
    if (secondValue != nullptr) {
        // Reset stands left of the ||, so the second value is reset even when the first one
        // already changed.
        changed = secondValue->Reset() || changed;
    }
    if (changed) {
        Changed();
    }
}

void TwControlValue::SetNormalizedValue(double x, bool second) {
    if (mainValue == nullptr) {
        return;
    }
    TwValue* chosen = second ? secondValue : mainValue;
    if (chosen == nullptr) {
        return;
    }
    bool changed = false;
    TwAssertGuiThread(*this);
    // A NaN passes the limits and the value refuses it.
    changed = chosen->SetPosition(std::clamp(x, 0.0, 1.0));
    if (changed) {
        Changed();
    }
}

bool TwControlValue::SaveState(TwXMLItem& element) {
    bool stored = TwControlContent::SaveState(element);
    if (mainValue != nullptr) {
        // Store comes first in the expression; with the operands swapped, a base class that stored
        // something would keep the value from being written.
        stored = mainValue->Store(element) || stored;
    }
    if (secondValue != nullptr) {
        stored = secondValue->Store(*element.GetOrAddSubItem(TwString("MaxValue"))) || stored;
    }
    return stored;
}

void TwControlValue::LoadState(TwXMLItem& element) {
    TwControlContent::LoadState(element);
    if (mainValue != nullptr) {
        mainValue->Load(element);
    }
    if (secondValue != nullptr) {
        if (TwXMLItem* upper = element.FindSubItem(TwString("MaxValue"))) {
            secondValue->Load(*upper);
        } else {
            // No stored upper end: its default, as for a missing attribute.
            TwXMLItem empty(TwString("MaxValue"));
            secondValue->Load(empty);
        }
    }
    Refresh();
    TwOnNotifyParams params;
    params.sender = this;
    // The callbacks run last, when both values are loaded and the content has been rebuilt from
    // them.
    GetClosedCallback().Call(params);
}
