// The auto-pan effect: parameters, recompute, the panning loop and the interface function.
#include "plugins/autopan/autopan_audio_effect_plugin.h"

#include "dsp/parameter_ramp.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// The law's 0 point: at 6 dB the fully panned signal keeps the sum of both sides (c = 1).
constexpr double LawReferenceDb = 6.0;
constexpr double DecibelToAmplitude = 0.05; // 10^(dB / 20)
// Added to each input sample in the loop, so that silence does not lead to slow denormal
// arithmetic. It is far too small to be heard.
constexpr double DenormalGuard = 1e-15;

// Does nothing when either buffer is null, or when both are the same, since the samples are then
// already in place.
void CopyChannel(const float* input, float* output, int frames) {
    if (input != nullptr && output != nullptr && input != output) {
        std::copy(input, input + frames, output);
    }
}

} // namespace

TwAutopanAudioEffectPlugin::TwAutopanAudioEffectPlugin() {
    TwParameterDescription* p = parameters;
    p[DepthIndex].SetFloat("Depth", "depth",
                           "<name>Depth</name> determines how powerful the effect is, thus this "
                           "is the ratio between dry and wet signals.",
                           0.0, 1.0, 0.4, TwString(), &FormatPercentValue);
    // Process reads the depth itself on each block and ramps towards it, so a change needs no
    // recompute. The pan law below drops the flag for the same reason.
    p[DepthIndex].flags &= ~TwParameterNeedsUpdate;
    DescribeRate(p[RateIndex], "rate",
                 "<name>Rate</name> determines speed of the autopan low frequency oscillator.",
                 0.01, 20.0, 4.0);
    p[PanLawIndex].SetFloat(
        "Pan law", "panlaw2",
        "<name>Pan law</name> defines how the panner compensates loss of gain when the signal is "
        "panned. 0dB means no compensation. 6dB means 0dB in center and 6dB in extreme left or "
        "extreme right.",
        -12.0, 12.0, LawReferenceDb, TwString("{+0.2} dB"));
    p[PanLawIndex].flags = (p[PanLawIndex].flags | TwParameterSmoothed) & ~TwParameterNeedsUpdate;
    DescribeSyncRecords(&p[SyncIndex], TwAudioPluginHostSync::RecordCount);
    PublishTable(parameters, ParameterCount);
    // Older settings carry the shape position as "Shape".
    SetShapeItemNames("shape", "Shape");
    SetSignalEditorNames("SignalEditor",
                         "<name>Signal editor</name> defines low frequency oscillator shape.");
    // The depth ramp starts from the default rather than from 0, so the first block does not fade
    // the effect in.
    depthPosition = p[DepthIndex].floating.value;
}

TwAutopanAudioEffectPlugin::~TwAutopanAudioEffectPlugin() = default;

int TwAutopanAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    // Moves the ramp's start to the depth now in effect; otherwise the first block after a new
    // set-up would glide from an old position.
    depthPosition = parameters[DepthIndex].FloatInEffect();
    return 0;
}

void TwAutopanAudioEffectPlugin::OnParametersChanged() {
    // The rate is the divisor below, so nothing is computed until a valid one is set.
    if (GetSampleRate() < 1) {
        return;
    }
    // The rate parameter holds a base-ten logarithm of hertz, and the increment is in cycles per
    // frame: 4 Hz at 48 kHz gives about 0.0000833.
    SetLFOIncrement(std::pow(10.0, parameters[RateIndex].FloatInEffect()) / GetSampleRate());
    UpdateSync(&parameters[RateIndex]);
}

void TwAutopanAudioEffectPlugin::LoadOlderSettings(TwXMLItem& item) {
    const TwAttribute* older = item.FindAttribute(TwString("parameterpanlaw"));
    if (older == nullptr) {
        return;
    }
    double number = 0.0;
    ParseFiniteDouble(older->value, number);
    TwParameterDescription& law = parameters[PanLawIndex];
    // The older attribute had its zero 6 dB lower on today's scale: a stored 0 becomes 6, and a
    // stored 10 becomes 16, which is held to the maximum of 12.
    law.floating.value = std::clamp(number + LawReferenceDb, law.floating.min, law.floating.max);
}

void TwAutopanAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    // Comes before the early return, so a shape edit is taken even when the block is empty.
    TakeShapeEdit();
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() <= 0) {
        return;
    }
    // Must come before the phase and increment are copied to locals: a later change would be
    // missed by the loop, and a phase set in between would be overwritten at the end.
    ApplyHostSync(sync);
    const int channels = GetChannelCount();
    // One channel (a mono bus) is panned as the left side of a stereo bus that carries it on
    // both sides; the right side is not written.
    const bool stereo = channels >= 2;
    const float* left = block.GetInputSlot(0);
    const float* right = stereo ? block.GetInputSlot(1) : left;
    float* outLeft = block.GetOutputSlot(0);
    float* outRight = stereo ? block.GetOutputSlot(1) : nullptr;
    if (channels < 1 || left == nullptr || right == nullptr || outLeft == nullptr ||
        (stereo && outRight == nullptr)) {
        // Without a usable pair the channels pass through unpanned, and neither the LFO phase nor
        // the depth ramp moves on.
        for (int c = 0; c < channels; ++c) {
            CopyChannel(block.GetInputSlot(c), block.GetOutputSlot(c), frames);
        }
        return;
    }
    // The factor at full panning: 6 dB gives 10^0 = 1, 0 dB about 0.5 and 12 dB about 2.
    const double law = std::pow(10.0, (parameters[PanLawIndex].FloatInEffect() - LawReferenceDb) *
                                          DecibelToAmplitude);
    double depth = 0.0;
    double step = 0.0;
    // Spreads a depth change over the block in equal steps, since a jump in gain would click.
    TwParameterRamp::Advance(parameters[DepthIndex].FloatInEffect(), depthPosition, frames, depth,
                             step);
    const double increment = GetLFOIncrement();
    double phase = GetLFOPhase();
    const TwSignalGenerator::Reader shape(GetShape());
    for (int i = 0; i < frames; ++i) {
        const double l = left[i] + DenormalGuard;
        const double r = right[i] + DenormalGuard;
        // The sign of e picks the side and its size tells how far to pan; at 0 both channels pass
        // unchanged.
        const double e = shape.GetValue(phase) * depth;
        depth += step;
        phase += increment;
        const double amount = std::fabs(e);
        // 1 in the centre, the law's factor at the extremes.
        const double t = law * amount + (1.0 - amount);
        // Both sides are read before either is written: the buffers may be shared.
        double newLeft = 0.0;
        double newRight = 0.0;
        // Panning left folds the right channel into the left instead of just turning it down. With
        // e = -0.5 and a law of 1, t is 1, the left becomes l + 0.5 r and the right 0.5 r, so the
        // sum stays l + r. The other branch mirrors this.
        if (e < 0.0) {
            newLeft = t * (l + amount * r);
            newRight = t * (1.0 - amount) * r;
        } else {
            newLeft = t * (1.0 - e) * l;
            newRight = t * (r + e * l);
        }
        outLeft[i] = static_cast<float>(newLeft);
        if (outRight != nullptr) {
            outRight[i] = static_cast<float>(newRight);
        }
    }
    // Panning uses the first two channels only; further ones are copied as they are.
    for (int c = 2; c < channels; ++c) {
        CopyChannel(block.GetInputSlot(c), block.GetOutputSlot(c), frames);
    }
    // The loop lets the phase run past 1, and only the stored value is wrapped into 0 to 1: 1.25
    // becomes 0.25. The next block continues from there without a jump.
    SetLFOPhase(phase - std::floor(phase));
}
