// The generator build of the effect adapter: the modulators' hooks, their preparation, notes,
// learning, rebinding, stored form, automation and captions, and the creation of a generator
// plug-in.
#include "plugins/modulators/generator_audio_effect_plugin.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "plugin/plugin.h"
#include "plugin/special_parameter.h"
#include "plugins/modulators/editor_contents.h"
#include "plugins/modulators/modulator_panel.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <new>

namespace {

// Length of the pointer table that PrepareModulation hands to both modulators: eight main slots
// and eight side chain slots, indexed 0 to 15.
constexpr int InputSlots = 16;

} // namespace

// Both modulators exist from construction on, since the hooks below dereference them without a
// null check.
TwGeneratorAudioEffectPlugin::TwGeneratorAudioEffectPlugin(const TwDeliverableInfo& deliverable)
    : TwTarvelworkAudioEffectPlugin(deliverable) {
    for (auto& modulator : modulators) {
        modulator = std::make_unique<TwLFO>(this);
    }
}

TwGeneratorAudioEffectPlugin::~TwGeneratorAudioEffectPlugin() {
    // The modulators go before the adapter part: no deferred rebuild of their "Shape" or
    // "Envelope" may run on them any more.
    StopDeferredWork();
}

// ---- audio thread ----

bool TwGeneratorAudioEffectPlugin::IsModulationActive() const noexcept {
    for (const auto& modulator : modulators) {
        if (modulator->IsActive()) {
            return true;
        }
    }
    return false;
}

void TwGeneratorAudioEffectPlugin::PrepareModulation(const TwAudioBlock& block) noexcept {
    const TwHostSyncInfo& info = GetProcessSyncInfo();
    const TwLFO::SyncInput sync{info.tempo, info.position};
    // Main input slots 0 .. 7, side chain 8 .. 15.
    const float* inputs[InputSlots] = {};
    // A block without inputs skips the loop, so the modulators then see sixteen null pointers.
    for (int slot = 0; slot < InputSlots && block.HasInputs(); ++slot) {
        inputs[slot] = block.GetInputSlot(slot);
    }
    // A plug-in that processes no input channels reports 0 here; the modulators are still given a
    // count of 1.
    const int channels = std::max(GetInputChannelsProcessed(), 1);
    for (auto& modulator : modulators) {
        modulator->Process(sync, inputs, block.GetFrames(), channels);
    }
}

void TwGeneratorAudioEffectPlugin::ProcessNote(int offset, double time, int channel, int note,
                                               double velocity, bool on) {
    TwAudioEffectPluginToAudioPluginAdapter::ProcessNote(offset, time, channel, note, velocity, on);
    for (auto& modulator : modulators) {
        // The adapter counts MIDI channels from 0 and the modulators from 1, so channel 0 arrives
        // as 1 and 15 as 16. Offset and time are not handed on.
        modulator->ProcessNote(channel + 1, note, velocity, on);
    }
}

// Tries both modulators even if the first one fails. A failed attempt only raises the pending
// flag, so the calling thread, which may be the audio thread, goes on at once and RunDeferredWork
// repeats the attempt.
void TwGeneratorAudioEffectPlugin::TakeModulatorSwitches() noexcept {
    for (auto& modulator : modulators) {
        if (!modulator->TakeEnabled(false)) {
            modulatorSwitchPending.store(true, std::memory_order_release);
        }
    }
}

// ---- deferred-work thread ----

void TwGeneratorAudioEffectPlugin::RunDeferredWork() {
    TwAudioEffectPluginToAudioPluginAdapter::RunDeferredWork();
    // The flag is cleared before the retry, not after it: if a modulator still cannot take its
    // switch, TakeModulatorSwitches raises the flag again and the next deferred run picks it up.
    // Clearing afterwards would lose that request.
    if (modulatorSwitchPending.exchange(false, std::memory_order_acq_rel)) {
        TakeModulatorSwitches();
    }
}

// ---- host and GUI threads ----

void TwGeneratorAudioEffectPlugin::InitProcessing() {
    // The common preparation comes first, so that GetSampleRate below is read after it has run.
    // The modulators then change their rate under the processing lock, apart from any running
    // block.
    TwAudioEffectPluginToAudioPluginAdapter::InitProcessing();
    TwGuardEntry("TwGeneratorAudioEffectPlugin::InitProcessing", [&] {
        TwLocker locker(ProcessingLock());
        for (auto& modulator : modulators) {
            modulator->SetSampleRate(GetSampleRate());
        }
    });
}

void TwGeneratorAudioEffectPlugin::SendAutomation(int index, double value) {
    TwAudioEffectPluginToAudioPluginAdapter::SendAutomation(index, value);
    TwGuardEntry("TwGeneratorAudioEffectPlugin::SendAutomation", [&] {
        for (auto& modulator : modulators) {
            // Both modulators are told of the change whether or not they are learning; what to do
            // with it is decided inside TwLFO.
            modulator->LearnParameter(index, value);
        }
    });
}

void TwGeneratorAudioEffectPlugin::OnParameterSetChanged() {
    TwAudioEffectPluginToAudioPluginAdapter::OnParameterSetChanged();
    TwGuardEntry("TwGeneratorAudioEffectPlugin::OnParameterSetChanged", [&] {
        for (auto& modulator : modulators) {
            modulator->RebindParameters();
        }
    });
}

// One path serves both directions, with context.storing choosing between them. The lock spans both
// modulators, so a block that takes the same lock cannot run between the loading of the first and
// the second.
void TwGeneratorAudioEffectPlugin::StoreSettings(TwStoreContext& context) {
    TwAudioEffectPluginToAudioPluginAdapter::StoreSettings(context);
    TwGuardEntry("TwGeneratorAudioEffectPlugin::StoreSettings", [&] {
        if (context.item == nullptr) {
            return;
        }
        TwLocker locker(ProcessingLock());
        TwXMLItem& lfos = *context.item->GetOrAddSubItem("LFOs");
        for (int index = 0; index < ModulatorCount; ++index) {
            TwString name("LFO");
            // Stored names count from 0 while captions and sections count from 1: modulator 0 is
            // stored as "LFO0" but shown as "Modulator 1".
            name += TwString(index == 0 ? "0" : "1");
            TwXMLItem& modulatorItem = *lfos.GetOrAddSubItem(name);
            TwStoreContext modulatorContext(context.storing, &modulatorItem);
            modulators[index]->Store(modulatorContext);
            StoreEnvelopeReserved(*modulators[index], modulatorItem, context.storing);
            // After a load the modulator gets the adapter's current sample rate again, still under
            // the lock.
            if (!context.storing) {
                modulators[index]->SetSampleRate(GetSampleRate());
            }
        }
        // The captions change at once; the panel's switches and an open modulator editor follow at
        // the next ProcessUpdate, which sees the stale mark.
        if (!context.storing) {
            UpdateModulatorCaptions();
            MarkModulatorDisplayStale();
        }
    });
}

void TwGeneratorAudioEffectPlugin::StoreEnvelopeReserved(TwLFO& modulator, TwXMLItem& item,
                                                         bool storing) {
    // The envelope adapter keeps the reserved value itself; the host sees it as a parameter, so
    // the state carries it. Written only when it differs from the adapter's first value, so that
    // documents without it read as before.
    for (int i = 0; i < GetAutomationAdapterCount(); ++i) {
        // The adapter list covers the whole plug-in, so the right envelope adapter is told apart
        // by the address of the ADSR object it drives. If none matches, nothing is stored or
        // loaded.
        auto* envelope = dynamic_cast<ParameterADSRCustom*>(GetAutomationAdapter(i));
        if (envelope == nullptr || envelope->GetObject() != &modulator.envelope.adsr) {
            continue;
        }
        TwXMLItem& stored = *item.GetOrAddSubItem("MIDIEnvelope");
        if (storing) {
            if (envelope->GetReservedValue() != EnvelopeReservedDefault) {
                stored.SetAttributeExactDouble(EnvelopeReservedAttribute,
                                               envelope->GetReservedValue());
            }
            return;
        }
        // Loading starts from the default and lets the attribute replace it. A stored 0.7 comes
        // back as 0.7, while a missing or unparsable attribute gives 0.5. The value is set in each
        // of these cases, so one from earlier settings does not survive the load.
        double value = EnvelopeReservedDefault;
        if (const TwAttribute* attribute = stored.FindAttribute(EnvelopeReservedAttribute)) {
            if (ParseFiniteDouble(attribute->value, value) == 0) {
                value = EnvelopeReservedDefault;
            }
        }
        envelope->SetValue(ParameterADSRCustom::ReservedSub, value, true);
        return;
    }
}

void TwGeneratorAudioEffectPlugin::ProcessUpdate() {
    TwAudioEffectPluginToAudioPluginAdapter::ProcessUpdate();
    TwGuardEntry("TwGeneratorAudioEffectPlugin::ProcessUpdate", [&] {
        // Several marks between two updates lead to one refresh. The flag is taken before the
        // display is read, so a mark that arrives during the refresh causes another one at the
        // next update.
        if (modulatorDisplayStale.exchange(false, std::memory_order_acq_rel)) {
            UpdateModulatorCaptions();
            if (modulatorPanel) {
                modulatorPanel->RefreshSwitches();
            }
            RefreshEditor();
            // This pointer is not owned here. Whoever deletes the modulator editor has to reset it
            // with SetOpenModulatorEditor(nullptr) first, or this refresh would reach a deleted
            // control.
            if (openModulatorEditor != nullptr) {
                openModulatorEditor->Refresh();
                openModulatorEditor->Invalidate();
            }
        }
    });
}

// The base call must come first because it builds the container searched for below. Without a
// container the panel stays null, which the methods using it here check for.
void TwGeneratorAudioEffectPlugin::CreateEditorContents() {
    TwTarvelworkAudioEffectPlugin::CreateEditorContents();
    TwGuardEntry("TwGeneratorAudioEffectPlugin::CreateEditorContents", [&] {
        if (TwControl* user = TwFindUserControls(*this)) {
            modulatorPanel = std::make_unique<TwModulatorPanel>(*this, *user);
        }
    });
}

// Decides by elimination: a parameter without an adapter is shown, a special parameter's main
// adapter is hidden, and so is anything in the section "LFO 1" or "LFO 2".
bool TwGeneratorAudioEffectPlugin::ShowsInParameterPanel(int index) {
    int sub = 0;
    const AutomationAdapter* adapter = FindAutomationAdapter(index, sub);
    if (adapter == nullptr) {
        return true;
    }
    if (dynamic_cast<const ParameterSpecialMainBase*>(adapter) != nullptr) {
        return false;
    }
    const TwString shown = GetParameterSection(index);
    for (int modulator = 0; modulator < ModulatorCount; ++modulator) {
        TwString section("LFO ");
        section.Append(Int64ToString(modulator + 1));
        // Either the section reported for the parameter or the adapter's own base section is
        // enough to hide it. The comparison is exact, so an effect's own section with one of these
        // two names would be hidden as well.
        if (shown == section || adapter->GetBaseSection() == section) {
            return false;
        }
    }
    return true;
}

void TwGeneratorAudioEffectPlugin::DestroyEditorContents() {
    // The panel was built on a control in the shell's container, so it goes before the base call
    // takes the contents down. The shape cells are emptied before that, so that they do not keep
    // pointing at editors that are gone.
    if (modulatorPanel) {
        for (int index = 0; index < ModulatorCount; ++index) {
            *GetModulatorShapeEditorSlot(index) = nullptr;
        }
        modulatorPanel.reset();
    }
    TwTarvelworkAudioEffectPlugin::DestroyEditorContents();
}

void TwGeneratorAudioEffectPlugin::CreateBuildAutomation() {
    CreateModulatorAutomation(*this, automationEvents);
}

void TwGeneratorAudioEffectPlugin::StartModulatorLearning(int index, bool replace) {
    TwGuardEntry("TwGeneratorAudioEffectPlugin::StartModulatorLearning", [&] {
        {
            // The audio thread reads the learning flag under the processing lock.
            TwLocker locker(ProcessingLock());
            GetModulator(index).StartLearning(replace);
        }
        // Called after the lock's scope has ended, so the audio thread does not wait for the
        // captions to be redrawn.
        UpdateModulatorCaptions();
    });
}

void TwGeneratorAudioEffectPlugin::EndModulatorLearning(int index) {
    TwGuardEntry("TwGeneratorAudioEffectPlugin::EndModulatorLearning", [&] {
        {
            TwLocker locker(ProcessingLock());
            GetModulator(index).EndLearning();
        }
        // Learning is off by now, so the caption goes from "REC" back to, for instance, "Modulator
        // 1".
        UpdateModulatorCaptions();
    });
}

TwString TwGeneratorAudioEffectPlugin::GetModulatorCaption(int index, bool& highlighted) {
    highlighted = GetModulator(index).learning;
    if (highlighted) {
        return TwString("REC");
    }
    TwString caption("Modulator ");
    // An index other than 1 counts as 0, as in GetModulator: index 1 gives "Modulator 2", the rest
    // "Modulator 1".
    caption.Append(Int64ToString((index == 1 ? 1 : 0) + 1));
    return caption;
}

void TwGeneratorAudioEffectPlugin::UpdateModulatorCaptions() {
    if (modulatorPanel) {
        for (int index = 0; index < ModulatorCount; ++index) {
            bool highlighted = false;
            const TwString caption = GetModulatorCaption(index, highlighted);
            modulatorPanel->SetCaption(index, caption, highlighted);
        }
    }
    // The shell takes the captions separately from the panel, and either can be absent without the
    // other.
    TwAdapterEditorShell* shell = GetEditorReferences().shell;
    if (shell == nullptr) {
        return;
    }
    for (int index = 0; index < ModulatorCount; ++index) {
        bool highlighted = false;
        const TwString caption = GetModulatorCaption(index, highlighted);
        shell->SetModulatorCaption(index, caption, highlighted);
    }
}

TwGeneratorAudioEffectPlugin*
TwCreateGeneratorPluginInstance(const TwDeliverableInfo& deliverable,
                                TwPluginInterfaceFunction function) noexcept {
    // The cast relies on the initialiser returning the object built here, or null. With the
    // nothrow form, a failed allocation of the plug-in object reaches the initialiser as an empty
    // pointer instead of an exception.
    return static_cast<TwGeneratorAudioEffectPlugin*>(
        TwInitializeDeliverablePlugin(std::unique_ptr<TwTarvelworkAudioEffectPlugin>(new (
                                          std::nothrow) TwGeneratorAudioEffectPlugin(deliverable)),
                                      deliverable, function));
}
