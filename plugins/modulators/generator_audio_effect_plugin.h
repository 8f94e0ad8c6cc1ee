// TwGeneratorAudioEffectPlugin, the build of the effect adapter that the generator plug-ins
// carry: the common adapter plus two modulators (LFO 1 and LFO 2) that move the plug-in's
// parameters while audio runs, with the hooks that run them.
#pragma once

#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugins/modulators/lfo.h"
#include "plugins/modulators/lfo_automation.h"
#include "xml/xml_item.h"

#include <atomic>
#include <memory>

class TwControl;
class TwModulatorPanel;

class TwGeneratorAudioEffectPlugin : public TwTarvelworkAudioEffectPlugin {
public:
    static constexpr int ModulatorCount = 2;

    explicit TwGeneratorAudioEffectPlugin(const TwDeliverableInfo& deliverable);
    ~TwGeneratorAudioEffectPlugin() override;

    TwLFO& GetModulator(int index) noexcept { return *modulators[index == 1 ? 1 : 0]; }
    // The cells an open modulator editor fills with its shape and ADSR editors, so that
    // automation of "Shape" and "Envelope" refreshes them; null while none is open.
    TwObject** GetModulatorShapeEditorSlot(int index) noexcept {
        return &shapeEditors[index == 1 ? 1 : 0];
    }
    TwObject** GetModulatorEnvelopeEditorSlot(int index) noexcept {
        return &envelopeEditors[index == 1 ? 1 : 0];
    }

    // ---- adapter hooks ----
    // audio thread: a modulator is enabled and not learning.
    bool IsModulationActive() const noexcept override;
    // audio thread, every sub-block: each active modulator computes and writes its value.
    void PrepareModulation(const TwAudioBlock& block) noexcept override;
    // The modulators follow the host's tempo whatever the effect asks.
    bool AlwaysWantsHostSync() const noexcept override { return true; }

    // ---- adapter operations with the modulators added ----
    // The common preparation, then both modulators get the sample rate (their phases go on).
    void InitProcessing() override;
    // The shell's contents, then the effect's own in the shell's "UserControls" container.
    void CreateEditorContents() override;
    // The effect forgets its editor controls before the shell deletes them.
    void DestroyEditorContents() override;
    TwModulatorPanel* GetModulatorPanel() const noexcept { return modulatorPanel.get(); }
    // The modulator editor while it is open (GUI thread; null: none): the GUI-side update
    // refreshes it after automation changed a modulator setting.
    TwControl* GetOpenModulatorEditor() const noexcept { return openModulatorEditor; }
    void SetOpenModulatorEditor(TwControl* editor) noexcept { openModulatorEditor = editor; }
    // The modulators' parameters (their editor shows them) and the effect's special parameters
    // (its editor contents show them) stay out of the automatic panel.
    bool ShowsInParameterPanel(int index) override;
    // The common note handling, then both modulators see the note (channel 1 .. 16).
    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override;
    // The common automation report, then both modulators learn the change.
    void SendAutomation(int index, double value) override;
    // The common rebinding, then both modulators find their targets again.
    void OnParameterSetChanged() override;
    // The common settings, then the sub-item "LFOs" with "LFO0" and "LFO1" (a missing one loads
    // the modulator's stored defaults, switched off); loading refreshes the modulator captions.
    void StoreSettings(TwStoreContext& context) override;
    // The common GUI-side update, then, when a modulator setting changed since, the modulator
    // captions, switches and the editor.
    void ProcessUpdate() override;
    // The common deferred work, then the changes of the modulators' Enabled that their writes
    // could not take (TakeModulatorSwitches).
    void RunDeferredWork() override;
    // After a write of a modulator's Enabled, on the writing thread (the audio thread included):
    // each modulator takes a change of its Enabled (TwLFO::TakeEnabled) without waiting; one that
    // finds the entries held elsewhere is left to the deferred work.
    void TakeModulatorSwitches() noexcept;

    // ---- modulator automation (creation step) ----
    // Appends both modulators' automation adapters behind the effect's own.
    void CreateBuildAutomation() override;
    // Any thread, no lock: the modulator display is refreshed by the next GUI-side update.
    void MarkModulatorDisplayStale() noexcept {
        modulatorDisplayStale.store(true, std::memory_order_release);
    }

    // ---- randomisation (generator_randomization.cpp; GUI thread) ----
    // With amount 1 (within 1e-50) each modulator is re-rolled from the module's random
    // generator: on or off, shape, rate, and when on one randomisable target with a random
    // range and sync. Other amounts leave the modulators alone. Under the adapter's locks.
    void RandomizeBuildSettings(double amount) override;
    // The editor's Random button: without shift, saves the settings for undo and randomises
    // them (slightly, amount 0.1, with ctrl; the modulators are re-rolled only without it);
    // with shift, restores the settings saved before the last randomisation, once.
    void OnRandomButton(bool control, bool shift);
    bool IsRandomUndoAvailable() const noexcept { return randomUndoAvailable; }

    // ---- smart learn and the modulator buttons' captions (GUI thread) ----
    // Open and close a modulator's learning period (under the processing lock, then
    // ModulatorLock); both refresh the captions.
    void StartModulatorLearning(int index, bool replace);
    void EndModulatorLearning(int index);
    // "Modulator " and the modulator's number, or "REC" (highlighted) while it learns.
    TwString GetModulatorCaption(int index, bool& highlighted);
    // Hands both captions to the open editor's modulator buttons; nothing without an editor.
    void UpdateModulatorCaptions();

private:
    // The reserved value of the modulator's envelope adapter: its first value and the attribute
    // of the modulator's "MIDIEnvelope" element that carries any other value.
    static constexpr double EnvelopeReservedDefault = 0.5;
    static constexpr const char* EnvelopeReservedAttribute = "Reserved";
    // Under the processing lock: stores or loads the reserved value of the modulator's envelope.
    void StoreEnvelopeReserved(TwLFO& modulator, TwXMLItem& item, bool storing);

    std::unique_ptr<TwLFO> modulators[ModulatorCount];
    // The open editor's modulator buttons and editors (GUI thread); null without an editor.
    std::unique_ptr<TwModulatorPanel> modulatorPanel;
    TwModulatorAutomationEvents automationEvents{*this};
    TwControl* openModulatorEditor = nullptr;
    TwObject* shapeEditors[ModulatorCount] = {};
    TwObject* envelopeEditors[ModulatorCount] = {};
    std::atomic<bool> modulatorDisplayStale{false};
    // A modulator's Enabled changed and waits to be taken by the deferred work.
    std::atomic<bool> modulatorSwitchPending{false};
    // The settings before the last randomisation by the Random button (GUI thread).
    TwXMLItem randomUndo;
    bool randomUndoAvailable = false;
};

// As TwCreateDeliverablePluginInstance, with the generator build of the adapter.
TwGeneratorAudioEffectPlugin*
TwCreateGeneratorPluginInstance(const TwDeliverableInfo& deliverable,
                                TwPluginInterfaceFunction function) noexcept;
