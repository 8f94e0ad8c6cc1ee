// The adapter's side of the multiparameters: building the four with their automation adapters,
// feeding learning from parameter changes and rebinding targets after a parameter rebuild.
#include "effect/adapter/multi_parameter.h"

#include "foundation/string/conversion.h"
#include "plugin/automation_adapter_kinds.h"

#include <memory>

using TwAdapter = TwAudioEffectPluginToAudioPluginAdapter;
using TwParameterToEdit = TwAdapter::TwParameterToEdit;
using TwMultiParameter = TwAdapter::TwMultiParameter;

namespace {

// The category of the automation adapters over the first target's range and the switch time.
constexpr int RangeAdapterCategory = 3;

void DeleteMultiParameter(TwMultiParameter* multi) {
    delete multi;
}

using TwCustomFloatAdapter = ParameterFloatT<ParameterBaseCustom>;

// Ownership goes to the plug-in through release(), so the returned pointer is only for the caller
// to keep and must not be deleted. The adapter receives the record's address, not a copy, which
// means the record has to stay at its place for as long as the adapter is used.
TwCustomFloatAdapter* MakeCustomAdapter(TwAudioPlugin& plugin, TwParameterDescription& record,
                                        int multiIndex) {
    auto adapter = std::make_unique<TwCustomFloatAdapter>(&record);
    adapter->SetNames(record.name, record.section, TwString());
    adapter->SetCategory(record.category);
    adapter->SetOwner(&plugin);
    adapter->SetUserValue(multiIndex);
    TwCustomFloatAdapter* made = adapter.get();
    plugin.AddAutomationAdapter(adapter.release());
    return made;
}

} // namespace

void TwAdapter::BuildMultiParameters() {
    MultiParameterLock();
    if (!features.multiParameters) {
        return;
    }
    for (int k = 0; k < MultiParameterCount; ++k) {
        // An existing object is kept when this runs again: its targets and values stay, and only
        // its names, flags, adapters and sample rate are set anew.
        if (multiParameters[k] == nullptr) {
            multiParameters[k] = TwHostedPtr<TwMultiParameter>(new TwMultiParameter(this, this, k),
                                                               &DeleteMultiParameter);
        }
        TwMultiParameter& multi = *multiParameters[k];
        TwString name = TwString("MultiParameter ");
        // Names count from 1 while k counts from 0, so k = 0 gives "MultiParameter 1".
        name.Append(Int64ToString(k + 1));
        // Must be set before MakeCustomAdapter, which takes the adapter's name from the record.
        multi.ValueRecord.name = name;
        multi.ValueRecord.flags &= ~TwParameterRandomizable;
        TwCustomFloatAdapter* main = MakeCustomAdapter(*this, multi.ValueRecord, k);
        main->GetChangeCallback().AddHandler(&multi, &TwMultiParameter::OnValueChanged);
        multi.mainAdapter = main;

        TwParameterToEdit& first = multi.First();
        // These adapters point into the first target's records. That is why the target container
        // copies into its first entry instead of replacing the object.
        TwParameterDescription* rangeRecords[4] = {&first.Value, &first.MaxValue, &first.Range,
                                                   &multi.SwitchTimeRecord};
        for (int r = 0; r < 4; ++r) {
            TwCustomFloatAdapter* adapter = MakeCustomAdapter(*this, *rangeRecords[r], k);
            adapter->SetPrefix(name);
            // Overrides the category that MakeCustomAdapter took from the record.
            adapter->SetCategory(RangeAdapterCategory);
            multi.rangeAdapters[r] = adapter;
        }
        multi.SetSampleRate(processingSampleRate);
    }
    UpdateAutomationAdapters();
}

// Slots are empty until BuildMultiParameters has filled them, so before that the answer is false.
bool TwAdapter::IsMultiParameterAdapter(const AutomationAdapter* adapter) const noexcept {
    for (const auto& multi : multiParameters) {
        if (adapter != nullptr && multi != nullptr && multi->OwnsAdapter(adapter)) {
            return true;
        }
    }
    return false;
}

// Passes a changed plug-in parameter to the multiparameters that are learning. The ownership check
// runs over all of them first: if multiparameter 1 learns while the user moves multiparameter 2,
// the change ends here and 2 does not become a target of 1.
void TwAdapter::RecordMultiParameterValue(int index, double value) {
    if (!features.multiParameters) {
        return;
    }
    int sub = 0;
    const AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
    // A multiparameter's own values are never learned as targets.
    for (auto& multi : multiParameters) {
        if (multi != nullptr && multi->OwnsAdapter(adapter)) {
            return;
        }
    }
    // Several multiparameters can learn at once; each of them gets the same change.
    for (auto& multi : multiParameters) {
        if (multi != nullptr && multi->IsLearning()) {
            multi->LearnParameterChange(index, value);
        }
    }
}

void TwAdapter::RebindMultiParameterTargets() {
    for (auto& multi : multiParameters) {
        if (multi != nullptr) {
            multi->DropUnresolvedTargets();
        }
    }
}
