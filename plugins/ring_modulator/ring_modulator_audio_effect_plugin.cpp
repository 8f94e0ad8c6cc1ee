// The ring modulator: parameters, the two oscillators' loops, settings and the interface
// function.
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"

#include "controls/core/caption_button.h"
#include "controls/layouts/side_layout.h"
#include "dsp/parameter_ramp.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/sync/lock.h"
#include "plugin/host_message.h"
#include "plugin/plugin_host.h"
#include "plugins/modulation/shape_editor.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Multiplies the input by one or two phase-driven shapes and blends the product with the dry
// signal by depth. The constructor fills the record table that the other methods reach through
// RecordIndex, and OnParametersChanged turns the frequency records into the per-sample increments
// that the audio loops add up. Process copies input to output and then rewrites the output in
// place, either once with both shapes summed or once per enabled oscillator. Process and Advance
// share the phases, so the oscillators run on from block to block. Editor handlers only raise
// recomputeRequest, and the next Process or Advance takes it before using any increment.
constexpr double DenormalGuard = 1e-15;
const char* const ShapeItems[] = {"Shape0", "Shape1"};

// Drops the whole cycles and keeps the sign: 2.75 gives 0.75 and -0.25 stays -0.25. An infinite or
// NaN phase yields NaN in the subtraction and restarts at 0, so one bad increment cannot stick in
// the running phase.
double Fraction(double phase) noexcept {
    const double wrapped = phase - std::trunc(phase);
    return std::isfinite(wrapped) ? wrapped : 0.0;
}

} // namespace

TwRingModulatorAudioEffectPlugin::TwRingModulatorAudioEffectPlugin() {
    parameters[ModulateIndex].SetSwitch(
        "Modulate oscillators", "modulate",
        "When <name>Modulate checkbox</name> is enabled, source signal is modulated by signal "
        "compounding from all enabled oscillators. Otherwise each oscillator modifies the signal "
        "separately.",
        false);
    for (int n = 0; n < OscillatorCount; ++n) {
        // Display names count from 1 but the ids below count from 0: "Oscillator 1" owns enable0,
        // depth0, frequency0 and phase0.
        const TwString name = TwFormat("Oscillator {0}").Insert(n + 1).GetString();
        TwParameterDescription& group = parameters[RecordIndex(n, GroupOffset)];
        group.SetGroup(name, TwString(),
                       TwFormat("<name>{0} panel</name> provides parameters of an oscillator "
                                "used by ring modulator.")
                           .Insert(name)
                           .GetString(),
                       nullptr);
        if (n == 1) {
            group.flags |= TwParameterGroupInMain;
        }
        parameters[RecordIndex(n, EnableOffset)].SetSwitch(
            "Enable", TwFormat("enable{0}").Insert(n).GetString(),
            "<name>Enable checkbox</name> enables or disables the oscillator.", n == 0);
        TwParameterDescription& depth = parameters[RecordIndex(n, DepthOffset)];
        depth.SetFloat("Depth", TwFormat("depth{0}").Insert(n).GetString(),
                       "<name>Depth</name> defines how powerful the oscillator is, thus this is "
                       "the ratio between dry and wet signals.",
                       0.0, 1.0, 1.0, TwString(), &FormatPercentValue);
        // Process reads the depth in every block and ramps it, and nothing in OnParametersChanged
        // is derived from it, so a depth change needs no recompute. Frequency keeps the flag
        // because its increment is cached.
        depth.flags &= ~TwParameterNeedsUpdate;
        // The record holds log10 of the frequency in hertz: the range is 2 to 4 and the default 3,
        // which is 1000 Hz. Whoever sets or reads it must convert.
        parameters[RecordIndex(n, FrequencyOffset)].SetFloat(
            "Frequency", TwFormat("frequency{0}").Insert(n).GetString(),
            "<name>Frequency</name> defines speed of the tremolo low frequency oscilltor.",
            std::log10(100.0), std::log10(10000.0), std::log10(1000.0), TwString(),
            &FormatLogFrequencyValue);
        TwParameterDescription& phase = parameters[RecordIndex(n, PhaseOffset)];
        phase.SetFloat("Phase", TwFormat("phase{0}").Insert(n).GetString(),
                       "<name>Phase</name> defines phase difference between channels, so this is "
                       "quite a cool way to accomplish some kind of stereo expansion.",
                       0.0, 1.0, 0.1, TwString(), &FormatDegreesValue);
        phase.flags = (phase.flags | TwParameterSmoothed) & ~TwParameterNeedsUpdate;
        // The second oscillator starts off: its values have no use until it is enabled.
        if (n != 0) {
            for (int offset : {DepthOffset, FrequencyOffset, PhaseOffset}) {
                parameters[RecordIndex(n, offset)].flags &= ~TwParameterEnabled;
            }
        }

        TwSpecialParameterDescription& special = shapeRecords[n];
        special.kind = TwSpecialSignalGenerator;
        special.name = TwFormat("Oscillator {0} shape").Insert(n + 1).GetString();
        // The record points into this object's own oscillators array, as the description below
        // points to the member tables, so these must stay at one address while the description is
        // in use.
        special.object = &oscillators[n].shape;
        special.editorSlot = oscillators[n].editor.GetSlot();
    }
    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
    description.specials = shapeRecords;
    description.specialCount = OscillatorCount;
}

TwRingModulatorAudioEffectPlugin::~TwRingModulatorAudioEffectPlugin() = default;

int TwRingModulatorAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    for (int n = 0; n < OscillatorCount; ++n) {
        // Puts the ramp at its target, so the first block after a start does not glide from the
        // initial 1.0 or from the depth of an earlier run.
        oscillators[n].depthPosition = Value(n, DepthOffset);
    }
    return 0;
}

void TwRingModulatorAudioEffectPlugin::OnParametersChanged() {
    const int sampleRate = GetSampleRate();
    // Without a rate yet the division below has no meaning; the old increments and flags stay.
    if (sampleRate < 1) {
        return;
    }
    bool changed = false;
    for (int n = 0; n < OscillatorCount; ++n) {
        // A record value of 3 at 48000 Hz gives 1000 / 48000 = 0.0208 cycles per sample, one cycle
        // in 48 samples.
        oscillators[n].increment = std::pow(10.0, Value(n, FrequencyOffset)) / sampleRate;
        const bool enabled = IsEnabled(n);
        for (int offset : {DepthOffset, FrequencyOffset, PhaseOffset}) {
            TwParameterDescription& record = parameters[RecordIndex(n, offset)];
            // The XOR flips the flag only where it differs from the oscillator's state, so the
            // host is notified once for a real change and not on every recompute.
            if (record.HasFlag(TwParameterEnabled) != enabled) {
                record.flags ^= TwParameterEnabled;
                changed = true;
            }
        }
    }
    if (changed) {
        SendHostMessage(TwHostNotifyAllParametersChanged);
    }
}

int TwRingModulatorAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    for (int n = 0; n < OscillatorCount; ++n) {
        TwStoreGeneratorSettings(oscillators[n].shape, item, ShapeItems[n]);
    }
    return 0;
}

int TwRingModulatorAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    for (int n = 0; n < OscillatorCount; ++n) {
        // The same name serves twice: as the sub-item to read and as the attribute that older
        // settings used.
        TwLoadGeneratorSettings(oscillators[n].shape, item, ShapeItems[n], ShapeItems[n]);
    }
    return TwPlugin::LoadSettings(item);
}

void TwRingModulatorAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    // Above the shell's parameter column, which fills the container: the stack's layout goes
    // first so that the column takes what is left.
    auto* stack = new TwLayoutTop(parent);
    parent->MoveLastLayoutFirst();
    for (int n = 0; n < OscillatorCount; ++n) {
        Oscillator& oscillator = oscillators[n];
        const TwString name = TwFormat("signaleditor{0}").Insert(n).GetString();
        TwSignalGeneratorEditor* editor =
            TwCreateShapeEditor(*parent, name, oscillator.shape, TwString(), this,
                                &TwRingModulatorAudioEffectPlugin::OnShapeEdited);
        editor->SetCaption(
            TwFormat(TranslateText(TwString("Oscillator {0} shape"))).Insert(n + 1).GetString(),
            TwCaptionType::Normal);
        editor->SetHelp(
            TwFormat(TranslateText(TwString(
                         "<name>Oscillator {0} shape</name> defines shape of an oscillator.")))
                .Insert(n + 1)
                .GetString());
        // The button is bound straight to the record's switch value, so the value has already
        // changed when OnEnableClicked runs.
        auto button = std::make_unique<TwCaptionButton>(
            TwString("Enable"), TwContentRef::FromIcon(TwStdIcon::Enable, 0), true,
            &parameters[RecordIndex(n, EnableOffset)].switchValues.value);
        button->help = TranslateText(
            TwString("<name><img icon=enable> button</name> enables or disables the oscillator."));
        button->clickEvent.AddHandler(this, &TwRingModulatorAudioEffectPlugin::OnEnableClicked);
        // Taken before the move below empties the unique_ptr. The editor owns the button; this
        // pointer only identifies it in OnEnableClicked.
        oscillator.enableButton = button.get();
        editor->AddCaptionButton(std::move(button));
        stack->AddControl(editor);
        oscillator.editor.SetTarget(editor);
    }
}

void TwRingModulatorAudioEffectPlugin::OnShapeEdited(const TwOnNotifyParams& params) {
    (void)params;
    // The editor swapped the rebuilt table in whole; a block reads the old or the new one.
    recomputeRequest.Raise();
    SendHostMessage(TwHostNotifyUnused);
}

void TwRingModulatorAudioEffectPlugin::OnEnableClicked(
    const TwOnItemParams<TwCaptionButton*>& params) {
    for (int n = 0; n < OscillatorCount; ++n) {
        // The null test matters because enableButton is itself null while the editor is closed,
        // and a null item would otherwise match it.
        if (params.item == nullptr || params.item != oscillators[n].enableButton) {
            continue;
        }
        recomputeRequest.Raise();
        TwHostMessage message(RecordIndex(n, EnableOffset));
        SendHostMessage(TwHostNotifyParameterChanged, message);
        SendHostMessage(TwHostNotifyUnused);
        return;
    }
}

void TwRingModulatorAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    for (Oscillator& oscillator : oscillators) {
        // Both pointers refer to controls of the closing editor, so they are cleared to keep
        // GetShapeEditor and OnEnableClicked from using them afterwards.
        oscillator.editor.SetTarget(nullptr);
        oscillator.enableButton = nullptr;
    }
}

void TwRingModulatorAudioEffectPlugin::Advance(int frames) {
    // Taken here too, so an edit made while the host only advances the effect still takes hold,
    // and the phases move by the new increment.
    if (recomputeRequest.Take()) {
        OnParametersChanged();
    }
    if (frames <= 0) {
        return;
    }
    for (Oscillator& oscillator : oscillators) {
        // Moves both oscillators, enabled or not. From phase 0, 512 frames at 1000 / 48000 cycles
        // each make 10.667 cycles, stored as 0.667.
        oscillator.phase = Fraction(oscillator.phase + frames * oscillator.increment);
    }
}

void TwRingModulatorAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    if (recomputeRequest.Take()) {
        OnParametersChanged();
    }
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    float* outputs[TwModulationMaxChannels] = {};
    int channels = 0;
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        // Channels lacking a slot are left out and the others packed together, so the phase steps
        // below count usable channels: if channel 0 is skipped, channel 1 gets the unshifted
        // phase.
        if (input == nullptr || output == nullptr) {
            continue;
        }
        // A host may process in place; then the samples are already where the loops expect them.
        if (input != output) {
            std::copy(input, input + frames, output);
        }
        outputs[channels++] = output;
    }
    double depth[OscillatorCount];
    double step[OscillatorCount];
    for (int n = 0; n < OscillatorCount; ++n) {
        // Runs for both oscillators before the mode is chosen, giving each a starting depth and a
        // step per frame.
        TwParameterRamp::Advance(Value(n, DepthOffset), oscillators[n].depthPosition, frames,
                                 depth[n], step[n]);
    }
    Oscillator& first = oscillators[0];
    Oscillator& second = oscillators[1];
    // With only one oscillator enabled the switch has no effect: control falls through to the
    // series loop, which then applies that one alone.
    if (parameters[ModulateIndex].switchValues.value != 0 && IsEnabled(0) && IsEnabled(1)) {
        // One modulator: the sum of both shapes at the mean depth.
        const TwSignalGenerator::Reader shape1(first.shape);
        const TwSignalGenerator::Reader shape2(second.shape);
        const double offset1 = Value(0, PhaseOffset);
        const double offset2 = Value(1, PhaseOffset);
        double b = (depth[0] + depth[1]) * 0.5;
        // Averaging the steps as well keeps b at the mean of the two ramps on every frame: depths
        // 1.0 and 0.5 start at 0.75.
        const double bStep = (step[0] + step[1]) * 0.5;
        for (int i = 0; i < frames; ++i) {
            // Local copies take the channel offsets, so the running phase moves by one increment
            // per frame whatever the channel count. With an offset of 0.25, channels 0, 1 and 2
            // read at a, a + 0.25 and a + 0.5.
            double a1 = first.phase;
            double a2 = second.phase;
            first.phase += first.increment;
            second.phase += second.increment;
            for (int c = 0; c < channels; ++c) {
                // Lifts digital silence to 1e-15, well above the denormal range of float, and is
                // lost in rounding at audible levels.
                const double m = outputs[c][i] + DenormalGuard;
                // The sum is not halved, so two shapes at 1 and full depth double the sample. With
                // m = 0.5, shapes 0.6 and -0.2 and b = 0.75 the result is 0.4 * 0.5 * 0.75 + 0.5 *
                // 0.25 = 0.275.
                outputs[c][i] = static_cast<float>(
                    (shape1.GetValue(a1) + shape2.GetValue(a2)) * m * b + m * (1.0 - b));
                a1 += offset1;
                a2 += offset2;
            }
            b += bStep;
        }
        // Wrapped once per block, not per frame; this keeps the phase small so it does not lose
        // precision over a long run.
        first.phase = Fraction(first.phase);
        second.phase = Fraction(second.phase);
        return;
    }
    // Each enabled oscillator in turn: the factors in series.
    for (int n = 0; n < OscillatorCount; ++n) {
        // A disabled oscillator leaves the samples untouched, without even the guard added, and
        // its phase stands still in this loop.
        if (!IsEnabled(n)) {
            continue;
        }
        Oscillator& oscillator = oscillators[n];
        const TwSignalGenerator::Reader shape(oscillator.shape);
        const double offset = Value(n, PhaseOffset);
        double b = depth[n];
        for (int i = 0; i < frames; ++i) {
            double a = oscillator.phase;
            oscillator.phase += oscillator.increment;
            for (int c = 0; c < channels; ++c) {
                const double m = outputs[c][i] + DenormalGuard;
                // The second pass reads what the first wrote, so at full depth the shapes
                // multiply: 0.5 and 0.4 leave 0.2 of the input. At depth 0 only the dry term
                // remains.
                outputs[c][i] = static_cast<float>(m * (1.0 - b) + shape.GetValue(a) * b * m);
                a += offset;
            }
            b += step[n];
        }
        oscillator.phase = Fraction(oscillator.phase);
    }
}
