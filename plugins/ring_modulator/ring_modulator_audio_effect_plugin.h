// TwRingModulatorAudioEffectPlugin, the effect of the TwRingModulator deliverable, and its
// exported effect interface function.
#pragma once

#include "envelopes/signal_generator.h"
#include "foundation/event/event.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/modulation/lfo_effect_plugin.h"

#include <cstdint>

class TwCaptionButton;

// The signal multiplied by two audio-rate oscillators with editable shapes: one after the other,
// or ("Modulate oscillators" with both enabled) by their sum. Each oscillator has its own depth
// (dry/wet), frequency and per-channel phase step.
//
// Threads: Process, Advance and the recompute run on the audio thread under the processing lock;
// nothing allocates there. Loading and the shapes' rebuilds run under the same lock. The editor
// (GUI thread) takes no processing lock: its edits are handed to the next block, which runs the
// recompute, and the shapes' editor slots hold fixed links whose controls only it changes.
class TwRingModulatorAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    static constexpr int OscillatorCount = 2;
    // Record indices: "modulate", then per oscillator group, enable, depth, frequency, phase.
    static constexpr int ModulateIndex = 0;
    static constexpr int RecordsPerOscillator = 5;
    static constexpr int GroupOffset = 0;
    static constexpr int EnableOffset = 1;
    static constexpr int DepthOffset = 2;
    static constexpr int FrequencyOffset = 3;
    static constexpr int PhaseOffset = 4;
    static constexpr int ParameterCount = 1 + OscillatorCount * RecordsPerOscillator;

    static constexpr int RecordIndex(int oscillator, int offset) noexcept {
        return 1 + oscillator * RecordsPerOscillator + offset;
    }

    TwRingModulatorAudioEffectPlugin();
    ~TwRingModulatorAudioEffectPlugin() override;

    // Increments; the depth, frequency and phase records are enabled with their oscillator.
    void OnParametersChanged() override;
    // The parameters, then "Shape0" and "Shape1" with the generators.
    int StoreSettings(TwXMLItem& item) override;
    // Under the processing lock: each generator from its sub-item (older settings: the shape
    // position from the attribute of that name), then the parameters.
    int LoadSettings(TwXMLItem& item) override;
    // GUI thread, per oscillator: a signal editor "signaleditor0" / "1" on its shape,
    // captioned with the oscillator and carrying an "Enable" caption button on its Enable
    // record, stacked at the top of the container `parent` (null builds nothing).
    void CreateEditorContents(TwControl* parent) override;
    // GUI thread: forgets both editors.
    void OnEditorClosed(TwControl* parent) override;
    // GUI thread, a shape editor's change handler: host message 1; the recompute runs in the
    // next block.
    void OnShapeEdited(const TwOnNotifyParams& params);
    // GUI thread: an Enable caption button toggled its record: the host hears of that
    // parameter and of message 1; the recompute runs in the next block.
    void OnEnableClicked(const TwOnItemParams<TwCaptionButton*>& params);
    // The open editor of the oscillator (null while closed). GUI thread.
    TwObject* GetShapeEditor(int oscillator) const noexcept {
        return oscillators[oscillator].editor.GetTarget();
    }

    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: input copied to the output, then modulated there.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }
    // audio thread: both phases move on.
    void Advance(int frames) override;

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    TwSignalGenerator& GetShape(int oscillator) noexcept { return oscillators[oscillator].shape; }
    double GetPhase(int oscillator) const noexcept { return oscillators[oscillator].phase; }

private:
    struct Oscillator {
        TwSignalGenerator shape;
        double phase = 0.0;     // cycles
        double increment = 0.0; // cycles per sample
        double depthPosition = 1.0;
        TwEditorLink editor;                     // in the shape's editor slot
        TwCaptionButton* enableButton = nullptr; // its caption's Enable button (GUI thread)
    };

    bool IsEnabled(int oscillator) const noexcept {
        return parameters[RecordIndex(oscillator, EnableOffset)].switchValues.value != 0;
    }
    double Value(int oscillator, int offset) const noexcept {
        return parameters[RecordIndex(oscillator, offset)].FloatInEffect();
    }

    TwParameterDescription parameters[ParameterCount];
    TwSpecialParameterDescription shapeRecords[OscillatorCount];
    Oscillator oscillators[OscillatorCount];
    TwEditorRequest recomputeRequest; // raised by the editor, taken by the next block
};
