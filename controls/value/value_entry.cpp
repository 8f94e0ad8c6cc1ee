// The value-entry prompt: opening it with the value's text and taking the accepted text back.
#include "controls/value/value_entry.h"

#include "controls/basic/control_value.h"
#include "foundation/core/report.h"
#include "xml/values/value.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Carries text between a value control and an installable prompt, and lists a value's items as
// menu entries. TwEditValue passes the current text to the prompt, whose accepted text returns
// through TwAcceptValueEntry; TwChooseValueMenuEntry takes an index from the list
// TwGetValueMenuEntries builds. The prompt pointer is shared by all controls and is atomic.
std::atomic<TwValueEntryPrompt> installedPrompt{nullptr};

TwValue* ChosenValue(TwControlValue& control, bool second) {
    if (control.GetValue() == nullptr) {
        return nullptr;
    }
    return second ? control.GetSecondValue() : control.GetValue();
}

} // namespace

TwValueEntryPrompt TwSetValueEntryPrompt(TwValueEntryPrompt prompt) noexcept {
    return installedPrompt.exchange(prompt, std::memory_order_acq_rel);
}

void TwEditValue(TwControlValue& control, bool second) {
    // Loaded once, so the null test and the call use the same pointer even if another prompt is
    // installed in between.
    const TwValueEntryPrompt prompt = installedPrompt.load(std::memory_order_acquire);
    TwValue* value = ChosenValue(control, second);
    if (prompt == nullptr || value == nullptr) {
        return;
    }
    TwString text;
    TwAssertGuiThread(control);
    text = value->GetDisplayText();
    const TwString title =
        TranslateText(TwString(second ? "Enter new maximum value" : "Enter new value"));
    prompt(control, second, title, text);
}

bool TwAcceptValueEntry(TwControlValue& control, bool second, const TwString& text) {
    TwValue* value = ChosenValue(control, second);
    if (value == nullptr) {
        return false;
    }
    bool changed = false;
    TwAssertGuiThread(control);
    changed = value->SetDisplayText(text);
    // The refresh runs even when the text changed nothing; the notification needs a change.
    control.Refresh();
    if (changed) {
        control.PostNotify();
    }
    return changed;
}

namespace {

// The item nearest to the value's position.
std::int32_t CurrentItem(const TwValue& value) {
    const int count = value.GetItemCount();
    // Avoids a factor of -1 for an empty list. With 5 items, position 0.4 gives 1.6, which rounds
    // to item 2.
    if (count <= 1) {
        return 0;
    }
    return static_cast<std::int32_t>(std::lround(value.GetPosition() * (count - 1)));
}

} // namespace

std::vector<TwValueMenuEntry> TwGetValueMenuEntries(TwControlValue& control) {
    std::vector<TwValueMenuEntry> entries;
    const TwValue* value = control.GetValue();
    if (value == nullptr) {
        return entries;
    }
    const int count = value->GetItemCount();
    const std::int32_t current = CurrentItem(*value);
    // A negative count cast to size_t would be huge and make reserve throw.
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        entries.push_back({value->GetItemContent(index), index == current});
    }
    return entries;
}

void TwChooseValueMenuEntry(TwControlValue& control, std::int32_t index) {
    TwValue* value = control.GetValue();
    if (value == nullptr || index < 0 || index >= value->GetItemCount()) {
        return;
    }
    TwAssertGuiThread(control);
    // Choosing the item that is already current still refreshes and notifies.
    value->SetItemIndex(index);
    control.Refresh();
    control.PostNotify();
    control.UpdateLayout();
}
