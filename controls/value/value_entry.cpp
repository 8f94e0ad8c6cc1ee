// The value-entry prompt: opening it with the value's text and taking the accepted text back.
#include "controls/value/value_entry.h"

#include "controls/basic/control_value.h"
#include "foundation/core/report.h"
#include "xml/values/value.h"

#include <atomic>

namespace {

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
    control.Refresh();
    if (changed) {
        control.PostNotify();
    }
    return changed;
}
