// The limiter effect: its parameters, recompute, processing, settings and interface function.
#include "plugins/limiter/limiter_audio_effect_plugin.h"

#include "dsp/vector.h"
#include "effect/adapter/effect_channels.h"
#include "effect/adapter/older_settings.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/core/report.h"
#include "plugin/plugin_host.h"
#include "plugins/limiter/limiter_editor.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the twelve parameters into a saturation curve and gains, and runs audio blocks through
// them. OnParametersChanged derives the curve, its on/off state and the input gain; Process reads
// these and takes the other amounts fresh from the records for each block. A block passes through
// Saturate, then GenerateHarmonics, then the output gain stage, rewritten in the output buffers at
// each step. The Dry/wet ramp moves once per block, and its value before that move also scales the
// harmonics. The editor gets its data through a published curve and an atomic level.
constexpr double Epsilon = 1e-50;
constexpr double DecibelsPerDecade = 20.0;

// Generic panel columns (knob layout) of Gain and of the Harmonics group; the parameter
// adaptor's category of the harmonics records.
constexpr int GainColumns = 2;
constexpr int HarmonicsColumns = 3;
constexpr int HarmonicsCategory = 6;

// The position in this list is the mode number handed to the curve, so the order matters, and the
// last entry has to stay at DisabledMode.
const char* const ModeNames[] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4",
                                 "Clip 1", "Clip 2", "Clip 3", "Disabled"};
constexpr int ModeCount = 8;

double DbToGain(double decibels) {
    // Amplitude decibels: 20 dB gives 10, -6 dB about 0.5, and the 24 dB limit about 15.8.
    return std::pow(10.0, decibels / DecibelsPerDecade);
}

} // namespace

// The records have to be described before the first recompute reads them. The editor object is
// made once here and lives as long as the effect, so the calls that use it need no null test.
TwLimiterAudioEffectPlugin::TwLimiterAudioEffectPlugin()
    : outputStage(0), editorContents(std::make_unique<TwLimiterEditor>(*this)) {
    DescribeParameters();
    OnParametersChanged();
}

// Defined here, where the editor's type is complete; the header only declares that class, and the
// unique_ptr needs the full type to delete it.
TwLimiterAudioEffectPlugin::~TwLimiterAudioEffectPlugin() = default;

void TwLimiterAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription& gain = parameters[GainIndex];
    gain.SetFloat("Gain", "gain",
                  "<name>Gain</name> defines gain applied on the signal before the limiting.",
                  MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    gain.flags &= ~TwParameterRandomizable;
    gain.columns2 = GainColumns;

    TwParameterDescription& output = parameters[OutputGainIndex];
    output.SetFloat("Output gain", "OutputGain",
                    "<name>Output gain</name> defines gain applied on the output signal.",
                    MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    // Process reads this value from its record in each block, so nothing derived from it has to be
    // recomputed. Dry/wet and Even harmonics drop the same flag; Gain and Threshold keep it
    // because OnParametersChanged turns them into stored values.
    output.flags &= ~(TwParameterNeedsUpdate | TwParameterRandomizable);

    TwParameterDescription& depth = parameters[DryWetIndex];
    depth.SetFloat("Dry/wet", "depth",
                   "<name>Dry/wet</name> defines ratio between dry and wet signals.", 0.0, 1.0, 1.0,
                   TwString(), &FormatPercentValue);
    depth.flags = (depth.flags | TwParameterEmphasised) & ~TwParameterNeedsUpdate;

    // The record holds the square root of the linear threshold: the default 0.8 means 0.64, about
    // -3.9 dB. The tiny minimum keeps the squared value above zero.
    TwParameterDescription& threshold = parameters[ThresholdIndex];
    threshold.SetFloat("Threshold", "threshold",
                       "<name>Threshold</name> defines the level where the limiting shape starts "
                       "to bend.",
                       1e-40, 1.0, 0.8, TwString(), &FormatSquaredVolumeValue);
    threshold.flags |= TwParameterEmphasised | TwParameterSmoothed;

    TwParameterDescription& even = parameters[EvenHarmonicsIndex];
    even.SetFloat("Even harmonics", "evenharmonics",
                  "<name>Even harmonics</name> adds even harmonics built from the limiting "
                  "error.",
                  0.0, 5.0, 0.5, TwString(), &FormatPercentValue);
    even.flags &= ~TwParameterNeedsUpdate;

    parameters[ModeIndex].SetEnumeration(
        "Mode", "mode",
        "<name>Mode</name> defines limiting shape. In disabled mode the whole saturation unit is "
        "disabled leaving only the harmonics processor.",
        ModeNames, ModeCount, 0);

    // The group's switch is bound to the address of harmonicsEnabled, which Process tests directly
    // for each block.
    TwParameterDescription& harmonics = parameters[HarmonicsIndex];
    harmonics.SetGroup("Harmonics", "Harmonics",
                       "<name>Harmonics panel</name> provides generator of additional harmonics. "
                       "This processing is applied after the saturation.",
                       &harmonicsEnabled);
    harmonics.category = HarmonicsCategory;
    harmonics.columns2 = HarmonicsColumns;

    TwParameterDescription& harmonicsGain = parameters[HarmonicsGainIndex];
    harmonicsGain.SetFloat("Gain", "HGain",
                           "<name>Gain</name> defines gain applied on the signal before the "
                           "harmonics generator.",
                           MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    harmonicsGain.flags &= ~TwParameterRandomizable;
    harmonicsGain.category = HarmonicsCategory;

    static const char* const HarmonicNames[] = {"2nd", "3rd", "4th", "5th"};
    static const char* const HarmonicKeys[] = {"H2", "H3", "H4", "H5"};
    static const char* const HarmonicHelps[] = {
        "<name>2nd</name> controls amount of 2nd harmonic typical for tubes.",
        "<name>3rd</name> controls amount of 3rd harmonic typical for transistors.",
        "<name>4th</name> controls amount of 4th harmonic typical for tubes.",
        "<name>5th</name> controls amount of 5th harmonic typical for transistors."};
    // Relies on the four harmonic records being consecutive from SecondIndex. Process reads them
    // in the same order into weights 1 to 4.
    for (int k = 0; k < 4; ++k) {
        TwParameterDescription& record = parameters[SecondIndex + k];
        record.SetFloat(HarmonicNames[k], HarmonicKeys[k], HarmonicHelps[k], -1.0, 1.0, 0.0,
                        TwString(), &FormatPercentValue);
        record.category = HarmonicsCategory;
    }

    // The description points at this object's own array, so the records must stay in place as long
    // as the description is used.
    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
}

// ---- host and GUI threads ----

void TwLimiterAudioEffectPlugin::OnParameterChanged(int index) {
    if (index == ModeIndex) {
        UpdateModeEnabling();
    }
}

// Threshold and Even harmonics only act through the curve, so both are enabled for modes 0 to 6
// and disabled for 7.
void TwLimiterAudioEffectPlugin::UpdateModeEnabling() {
    const bool enabled = parameters[ModeIndex].enumeration.valueIndex < DisabledMode;
    bool changed = false;
    for (int index : {ThresholdIndex, EvenHarmonicsIndex}) {
        TwParameterDescription& record = parameters[index];
        if (record.HasFlag(TwParameterEnabled) != enabled) {
            // The exclusive-or flips the bit, which gives the right state only because the line
            // above has found it to differ.
            record.flags ^= TwParameterEnabled;
            changed = true;
        }
    }
    // The host is told once for both records, and not at all when the flags already fit the mode.
    if (changed) {
        SendHostMessage(TwHostNotifyAllParametersChanged);
    }
}

void TwLimiterAudioEffectPlugin::OnParametersChanged() {
    // The curve needs no rate: an editor opened before processing starts shows the real one.
    const int mode = parameters[ModeIndex].enumeration.valueIndex;
    // Squared on the way to the curve: a value of 0.5 sets the linear threshold to 0.25.
    const double root = parameters[ThresholdIndex].FloatInEffect();
    saturationActive = mode < DisabledMode;
    curve.SetupSoftSaturationCurve(mode, root * root);
    // The editor takes no lock, so it gets the mode and threshold as one published pair instead of
    // reading the curve while it is being rebuilt.
    publishedCurve.Publish({mode, root * root});
    // Until a rate is known the input gain keeps its previous value, at first 1.0; the curve above
    // is already up to date.
    if (GetSampleRate() <= 0) {
        return;
    }
    inputGain = DbToGain(parameters[GainIndex].FloatInEffect());
}

void TwLimiterAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    // A null parent reaches the base class but builds nothing.
    if (parent != nullptr) {
        editorContents->Build(*parent);
    }
}

void TwLimiterAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    editorContents->Forget();
}

void TwLimiterAudioEffectPlugin::ProcessUpdate() {
    TwGuardEntry("TwLimiterAudioEffectPlugin::ProcessUpdate", [&] {
        if (IsEditorOpen()) {
            editorContents->Refresh();
        }
    });
}

int TwLimiterAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    // Marks the Gain as stored in full, so that loading these settings does not double it.
    item.SetAttributeInt("halfgain", 0);
    return 0;
}

int TwLimiterAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    const bool halfGain = TwIsOlderFormFlag(item, "halfgain");
    TwPlugin::LoadSettings(item);
    bool changed = false;
    if (halfGain) {
        // A Gain stored at half scale is doubled within the range: 6 dB becomes 12 dB, while 18 dB
        // stops at 24 dB.
        changed = TwDoubleHalfGain(parameters[GainIndex]);
    }
    // Gain has changed since the base class loaded it, so the linear input gain has to be derived
    // again.
    if (changed) {
        OnParametersChanged();
        CopyParameterValues();
    }
    // Runs for each load, old form or new, because the loaded mode may differ from the one the
    // flags were set for.
    UpdateModeEnabling();
    return 0;
}

int TwLimiterAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    // The ramps start at the values (a loaded state among them), as a new instance's do.
    dryWet.target = dryWet.position = parameters[DryWetIndex].FloatInEffect();
    // With target and position equal, the next block starts at the value itself instead of gliding
    // from the one before the change.
    evenHarmonics.target = evenHarmonics.position = parameters[EvenHarmonicsIndex].FloatInEffect();
    outputGain.target = outputGain.position = parameters[OutputGainIndex].FloatInEffect();
    return 0;
}

// With the saturation off the graph is the straight line, as Process then passes the samples on
// without the curve.
double TwLimiterAudioEffectPlugin::GetCurveGraphValue(double u) const noexcept {
    return saturationActive ? curve.Evaluate(u) : u;
}

// ---- audio thread: no allocation, no lock but the processing lock, nothing thrown ----

void TwLimiterAudioEffectPlugin::Saturate(const float* const* inputs, float* const* outputs,
                                          int channels, int frames) noexcept {
    double wet0 = 1.0;
    double wetStep = 0.0;
    // Advanced once, before the channel loop, so that each channel sees the same ramp; advancing
    // inside the loop would give later channels a later stretch of it.
    const bool wetMoves = dryWet.Advance(frames, wet0, wetStep);
    double even0 = 0.0;
    double evenStep = 0.0;
    evenHarmonics.target = parameters[EvenHarmonicsIndex].FloatInEffect();
    const bool evenMoves = evenHarmonics.Advance(frames, even0, evenStep);
    const double gain = inputGain;
    const bool steady = !wetMoves && !evenMoves;

    for (int c = 0; c < channels; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        // The common case: with both ramps at rest and no even term, the mix factors are constant
        // and the per-sample interpolation can be left out.
        if (steady && even0 <= EvenHarmonicsFloor) {
            // y wet + v (1 - wet), without the even-harmonics term.
            const double dry = 1.0 - wet0;
            for (int i = 0; i < frames; ++i) {
                const double v = in[i] * gain;
                out[i] = static_cast<float>(curve.Evaluate(v) * wet0 + v * dry);
            }
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            // Computed from i rather than summed up, so rounding does not accumulate and each
            // channel begins again at wet0.
            const double wet = wet0 + i * wetStep;
            const double e = even0 + i * evenStep;
            const double v = in[i] * gain;
            const double y = curve.Evaluate(v);
            // Zero below the threshold, where the curve is linear, so the even term only acts on
            // limited samples. Its square has the same sign for both half-waves, which makes the
            // added part even. With v = 1.2, y = 0.8 and e = 0.5 the error is -0.4 and the wet
            // signal becomes 0.8 + 0.16 x 0.5 = 0.88.
            const double error = y - v;
            out[i] = static_cast<float>((y + error * error * e) * wet + v * (1.0 - wet));
        }
    }
    // The mix and the even-harmonics term may leave full scale: held within it again.
    if (std::fabs(wet0 - 1.0) >= Epsilon || even0 > EvenHarmonicsFloor) {
        // An example of leaving full scale: v = 3 limited to y = 1 and mixed half and half gives
        // 2, which is held at 1.
        for (int c = 0; c < channels; ++c) {
            ClampVector(outputs[c], frames, -1.0f, 1.0f);
        }
    }
}

void TwLimiterAudioEffectPlugin::GenerateHarmonics(float* samples, int n, double gain,
                                                   const double (&weights)[5]) noexcept {
    // Searches from the top for the highest weight in use: {1, 0, 0.3, 0, 0} gives order 3, so the
    // terms of the 4th and 5th are not computed at all.
    int order = 1;
    for (int k = 4; k >= 1; --k) {
        if (weights[k] != 0.0) {
            order = k + 1;
            break;
        }
    }
    if (order == 1) {
        // No harmonic is wanted, so the polynomial shrinks to a single multiplication of the
        // samples.
        const double factor = gain * weights[0];
        if (std::fabs(factor) >= Epsilon) {
            VectorMultiplyScalar(samples, n, static_cast<float>(factor));
        }
        return;
    }
    const double w1 = weights[0];
    const double w2 = weights[1];
    const double w3 = weights[2];
    const double w4 = weights[3];
    const double w5 = weights[4];
    for (int i = 0; i < n; ++i) {
        const double x = gain * samples[i];
        const double x2 = x * x;
        // The 2nd needs no test of its own, as its weight may be 0 here without harm. For x = 0.5
        // this line gives 0.5 w1 + 0.5 w2.
        double y = w1 * x + w2 * 2.0 * x2;
        if (order >= 3) {
            y += w3 * (4.0 * x2 - 3.0) * x;
        }
        if (order >= 4) {
            y += w4 * (8.0 * x2 - 8.0) * x2;
        }
        // The terms are nested in powers of x2 to save multiplications. For x = 0.5 the factor of
        // w3 is -1, that of w4 is -1.5, and that of w5 is (4 - 20) x 0.25 + 5 = 1, times x = 0.5.
        if (order >= 5) {
            y += w5 * ((16.0 * x2 - 20.0) * x2 + 5.0) * x;
        }
        samples[i] = static_cast<float>(y);
    }
}

void TwLimiterAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    const int channels = TwGatherEffectChannels(block, GetChannelCount(), inputs, outputs);
    // Without a usable channel the block ends here, and neither the ramps nor the shown level
    // move.
    if (channels == 0) {
        return;
    }

    // The level line reads the input before the block is processed over it in place.
    const bool editorOpen = IsEditorOpen();
    const float inputPeak = editorOpen ? TwLargestMagnitude(inputs, channels, frames) : 0.0f;

    dryWet.target = parameters[DryWetIndex].FloatInEffect();
    // Kept before the ramp is advanced, because the harmonics below need the Dry/wet value at the
    // block's start and position has moved on by then.
    const double wetAtStart = dryWet.position;
    if (saturationActive) {
        Saturate(inputs, outputs, channels, frames);
    } else {
        // The ramp is advanced even with the curve off, so Dry/wet keeps following its control for
        // the harmonics and does not start from a stale value when a curve is chosen again. The
        // start and step themselves are not used.
        double start = 0.0;
        double step = 0.0;
        dryWet.Advance(frames, start, step);
        for (int c = 0; c < channels; ++c) {
            // When host buffers are shared the samples are already in place, and copying a range
            // onto itself is not allowed for std::copy.
            if (outputs[c] != inputs[c]) {
                std::copy(inputs[c], inputs[c] + frames, outputs[c]);
            }
        }
    }

    if (harmonicsEnabled != 0) {
        // The ramp started at the previous block's end: that is the Dry/wet at the block start.
        const double wet0 =
            std::fabs(dryWet.target - wetAtStart) < Epsilon ? dryWet.target : wetAtStart;
        // The fundamental keeps weight 1 and only the added harmonics follow Dry/wet: a 2nd of 0.4
        // at half wet gives 0.2. Fully dry, all four are 0 and only the harmonics gain remains.
        double weights[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
            weights[k + 1] = parameters[SecondIndex + k].FloatInEffect() * wet0;
        }
        const double gain = DbToGain(parameters[HarmonicsGainIndex].FloatInEffect());
        for (int c = 0; c < channels; ++c) {
            GenerateHarmonics(outputs[c], frames, gain, weights);
        }
    }

    if (editorOpen) {
        // A steady peak of 0.5 with an input gain of 2 is shown as 0.8 after one block, 0.96 after
        // two and 0.992 after three.
        const double level = LevelAttack * inputPeak * inputGain + LevelKeep * inputLevel;
        // The level feeds back into itself, so one infinite or undefined value would stay for
        // good; it restarts from 0 instead.
        inputLevel = std::isfinite(level) ? level : 0.0;
        // Relaxed order is enough, as the level is a single value and no other data is read on the
        // strength of it.
        shownLevel.store(inputLevel, std::memory_order_relaxed);
    }

    // Comes last, so it scales the dry part and the harmonics too. It runs after the clamp in
    // Saturate, so a positive gain can lift samples beyond full scale.
    outputGain.target = parameters[OutputGainIndex].FloatInEffect();
    outputStage.SetChannelCount(channels);
    outputStage.Process(outputGain, TwGainScale::Decibels, outputs, frames, 1.0);
}
