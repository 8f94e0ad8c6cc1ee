// The wave shaper: parameters, shape handling, settings, processing and the interface function.
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include "effect/adapter/parameter_formatters.h"
#include "foundation/sync/lock.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double MaximumGainDb = 24.0;
constexpr double DecibelsPerDecade = 20.0;
// Gain values closer than this count as unchanged.
constexpr double Unchanged = 1e-50;
// The largest argument handed to the computer (its segments end at 1.7e308).
constexpr double LargestArgument = 1e300;
// The last integer field of Dry/wet and Mode.
constexpr int DryWetLastField = 3;
constexpr int ModeLastField = 1;

const char* const ModeNames[] = {"Linear", "Squared", "Cubic", "Logarithmic"};

double DecibelsToFactor(double decibels) noexcept {
    return std::pow(10.0, decibels / DecibelsPerDecade);
}

// Start and per-sample step of a gain factor over n samples: from the previous dB value to the
// current one when it moved, else the steady factor.
void GainRamp(double current, double& previous, double steady, int n, double& start,
              double& step) noexcept {
    if (std::fabs(current - previous) < Unchanged) {
        start = steady;
        step = 0.0;
        return;
    }
    start = DecibelsToFactor(previous);
    step = (DecibelsToFactor(current) - start) / n;
    previous = current;
}

} // namespace

TwWaveShaperAudioEffectPlugin::TwWaveShaperAudioEffectPlugin() {
    DescribeParameters();
    dryWetRamp.target = dryWetRamp.position = parameters[DryWetIndex].floating.value;
    ApplyShape(TwEnvelope());
}

TwWaveShaperAudioEffectPlugin::~TwWaveShaperAudioEffectPlugin() = default;

void TwWaveShaperAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[DryWetIndex].SetFloat("Dry/wet", "Depth",
                            "<name>Dry/wet</name> defines ratio between dry and wet signals.", 0.0,
                            1.0, 0.5, TwString(), &FormatPercentValue);
    p[DryWetIndex].flags &= ~TwParameterNeedsUpdate;
    p[DryWetIndex].move2 = DryWetLastField;
    p[GainIndex].SetFloat("Input gain", "gain",
                          "<name>Input gain</name> defines the gain applied before shaping.",
                          -MaximumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    p[OutputGainIndex].SetFloat("Output gain", "outputgain",
                                "<name>Output gain</name> defines the gain applied after shaping.",
                                -MaximumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    p[GainIndex].flags &= ~TwParameterRandomizable;
    p[OutputGainIndex].flags &= ~TwParameterRandomizable;
    p[ModeIndex].SetEnumeration(
        "Mode", "shapingmode",
        "<name>Mode</name> defines the way the waveshaping graph is understood. There is no "
        "comparison in sound, however first modes have lower CPU consumption than the latter. "
        "Also the units on the waveshaping graph are correct for squared mode only.",
        ModeNames, ModeCount, Squared);
    p[ModeIndex].columns = 1;
    p[ModeIndex].move2 = ModeLastField;

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
}

// ---- host and GUI threads (the recompute also on the audio thread) ----

void TwWaveShaperAudioEffectPlugin::OnParametersChanged() {
    if (GetExactSampleRate() <= 0.0) {
        return;
    }
    inputFactor = DecibelsToFactor(parameters[GainIndex].FloatInEffect());
    outputFactor = DecibelsToFactor(parameters[OutputGainIndex].FloatInEffect());
}

TwEnvelope TwWaveShaperAudioEffectPlugin::GetShape() const {
    // An editor reads the shape outside the processing lock, beside the blocks.
    TwLocker locker(const_cast<TwWaveShaperAudioEffectPlugin*>(this)->GetLock());
    return envelope;
}

void TwWaveShaperAudioEffectPlugin::SetShape(const TwEnvelope& shape) {
    TwEnvelope copy = GetShape();
    copy.Assign(shape);
    ApplyShape(std::move(copy));
}

void TwWaveShaperAudioEffectPlugin::ApplyShape(TwEnvelope shape) {
    shape.Normalize();
    if (shape.GetPointCount() < 2) {
        // The identity: (minimum x, 0) to (maximum x, 1).
        shape.Clear();
        shape.AddEndPoints(0.0, 1.0);
    }
    // Built here, where allocation is allowed; the audio path only sees the finished one.
    TwEnvelopeComputer built(shape);
    // SetShape comes from an editor outside the processing lock: the swap waits for a block.
    TwLocker locker(GetLock());
    envelope = std::move(shape);
    computer = std::move(built);
}

int TwWaveShaperAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    item.RemoveSubItems("graph");
    TwEnvelope shape = GetShape();
    TwStoreContext context(true, item.AddSubItem("graph"));
    shape.StoreSettings(context);
    return 0;
}

int TwWaveShaperAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    TwEnvelope shape = GetShape();
    shape.Clear();
    if (TwXMLItem* graph = item.FindSubItem("graph")) {
        TwStoreContext context(false, graph);
        shape.StoreSettings(context);
    }
    try {
        ApplyShape(std::move(shape));
    } catch (const TwException&) {
        // A point of an unknown type: the identity instead.
        ApplyShape(TwEnvelope());
    }
    return TwPlugin::LoadSettings(item);
}

int TwWaveShaperAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    return TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
}

// ---- audio thread ----

double TwWaveShaperAudioEffectPlugin::Evaluate(double x) noexcept {
    // NaN reads as 0 and an overflow as the largest argument: the computer's cursor only
    // understands ordered, finite positions.
    x = x >= 0.0 ? std::min(x, LargestArgument) : 0.0;
    computer.Rewind(x);
    return computer.Seek(x);
}

double TwWaveShaperAudioEffectPlugin::Shape(int mode, double a) noexcept {
    double y = 0.0;
    switch (mode) {
    case Linear:
        y = Evaluate(a);
        break;
    case Squared: {
        const double e = Evaluate(std::sqrt(a));
        y = e * e;
        break;
    }
    case Cubic: {
        const double e = Evaluate(std::cbrt(a));
        y = e * e * e;
        break;
    }
    default:
        y = std::log2(1.0 + Evaluate(std::exp2(a) - 1.0));
        break;
    }
    return std::isfinite(y) ? y : 0.0;
}

void TwWaveShaperAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    const int mode = std::clamp(parameters[ModeIndex].enumeration.valueIndex, 0, ModeCount - 1);
    double wet = 0.0;
    double wetStep = 0.0;
    dryWetRamp.target = parameters[DryWetIndex].FloatInEffect();
    dryWetRamp.Advance(frames, wet, wetStep);
    // The linear factors ramp from the previous block's dB value to the current one.
    double gainIn = 0.0;
    double gainInStep = 0.0;
    double gainOut = 0.0;
    double gainOutStep = 0.0;
    GainRamp(parameters[GainIndex].FloatInEffect(), previousGain, inputFactor, frames, gainIn,
             gainInStep);
    GainRamp(parameters[OutputGainIndex].FloatInEffect(), previousOutputGain, outputFactor, frames,
             gainOut, gainOutStep);
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* in = block.GetInputSlot(c);
        float* out = block.GetOutputSlot(c);
        if (in == nullptr || out == nullptr) {
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            const double v = in[i] * (gainIn + gainInStep * i);
            // Odd symmetry: the curve shapes the magnitude and the sign is restored.
            const double shaped = Shape(mode, std::fabs(v));
            const double y = v < 0.0 ? -shaped : shaped;
            const double w = wet + wetStep * i;
            const double g = gainOut + gainOutStep * i;
            out[i] = static_cast<float>(y * w * g + v * (1.0 - w) * g);
        }
    }
}
