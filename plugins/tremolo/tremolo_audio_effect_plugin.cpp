// The tremolo effect: parameters, recompute, the gain loop and the interface function.
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"

#include "dsp/parameter_ramp.h"
#include "effect/adapter/parameter_formatters.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double InitialShapePosition = -1.0;
// Only the presence of this attribute matters: StoreSettings writes "1", and LoadOlderSettings
// never reads the value. Under another name, states already stored would load with inversion
// switched on.
const char* const NoInvertMarker = "noinvert";

} // namespace

TwTremoloAudioEffectPlugin::TwTremoloAudioEffectPlugin() {
    TwParameterDescription* p = parameters;
    p[DepthIndex].SetFloat("Depth", "depth",
                           "<name>Depth</name> defines how powerful the effect is, thus this is "
                           "the ratio between dry and wet signals.",
                           0.0, 1.0, 0.4, TwString(), &FormatPercentValue);
    // Process reads the depth and the invert switch itself in each block, and the recompute uses
    // neither, so changing them needs no update.
    p[DepthIndex].flags &= ~TwParameterNeedsUpdate;
    // The limits are given in Hz, while the recompute raises ten to the stored value: 4 Hz is held
    // as about 0.602.
    DescribeRate(p[RateIndex], "rate",
                 "<name>Rate</name> defines speed of the tremolo low frequency oscillator.", 0.01,
                 20.0, 4.0);
    DescribePhaseDifference(p[PhaseDifferenceIndex], 0.0);
    p[InvertIndex].SetSwitch("Invert tremolo phase", "invert",
                             "<name>Invert tremolo phase</name> inverts the resulting shape.",
                             false);
    p[InvertIndex].flags &= ~TwParameterNeedsUpdate;
    // The sync records fill the table from SyncIndex to its end, so a new parameter of the effect
    // itself belongs before SyncIndex.
    DescribeSyncRecords(&p[SyncIndex], TwAudioPluginHostSync::RecordCount);
    PublishTable(parameters, ParameterCount);

    TwSignalGenerator& shape = GetShape();
    shape.shapePosition = InitialShapePosition;
    shape.Update();
    // Starts the ramp at the default depth, so that the first block does not glide up from 0.
    depthPosition = p[DepthIndex].floating.value;
}

TwTremoloAudioEffectPlugin::~TwTremoloAudioEffectPlugin() = default;

int TwTremoloAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwLFOEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    // Jumps to the current depth, so the first block after a restart does not ramp from the depth
    // used before it.
    depthPosition = parameters[DepthIndex].FloatInEffect();
    return 0;
}

void TwTremoloAudioEffectPlugin::OnParametersChanged() {
    // The rate is a divisor below.
    if (GetSampleRate() <= 0) {
        return;
    }
    // Cycles per sample: 4 Hz at 48000 Hz gives about 0.0000833, a cycle of 12000 samples.
    SetLFOIncrement(std::pow(10.0, parameters[RateIndex].FloatInEffect()) / GetSampleRate());
    // Each channel a phase difference further on, kept non-negative.
    const double difference = parameters[PhaseDifferenceIndex].FloatInEffect();
    // A difference of -0.25 gives 0, 0.75, 0.5, 0.25, 0 and so on. Positive differences are not
    // wrapped: 0.5 gives 0, 0.5, 1.0, and Process treats 1.0 and 0 as separate offsets.
    offsets[0] = 0.0;
    for (int i = 1; i < TwModulationMaxChannels; ++i) {
        offsets[i] = offsets[i - 1] + difference;
        if (offsets[i] < 0.0) {
            offsets[i] += 1.0;
        }
    }
    UpdateSync(&parameters[RateIndex]);
}

int TwTremoloAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwLFOEffectPlugin::StoreSettings(item);
    item.SetAttribute(TwString(NoInvertMarker), TwString("1"));
    return 0;
}

void TwTremoloAudioEffectPlugin::LoadOlderSettings(TwXMLItem& item) {
    if (!item.HasAttribute(TwString(NoInvertMarker))) {
        parameters[InvertIndex].switchValues.value = 1;
    }
}

void TwTremoloAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    // Runs ahead of the early return, so even a block without buffers gets this call; the LFO
    // phase and the depth ramp stand still in such a block.
    TakeShapeEdit();
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0 || GetSampleRate() <= 0) {
        return;
    }
    ApplyHostSync(sync);
    double start = 0.0;
    double step = 0.0;
    // Called once per block because it moves depthPosition on; each group of channels then replays
    // the same ramp from start.
    TwParameterRamp::Advance(parameters[DepthIndex].FloatInEffect(), depthPosition, frames, start,
                             step);
    const bool invert = parameters[InvertIndex].switchValues.value != 0;
    const double increment = GetLFOIncrement();
    const TwSignalGenerator::Reader shape(GetShape());
    // gain = 1 + d (J - 1) = (1 - d) + d J, or 1 - d J inverted: base + slope J, both moving
    // with the depth ramp.
    const double slopeSign = invert ? -1.0 : 1.0;
    const double baseSign = invert ? 0.0 : -1.0;
    // Channels with the same phase offset share one gain curve: the shape is read once per
    // sample for all of them, in chunks, and each channel is scaled by the chunk's gains.
    constexpr int Chunk = 256;
    double gains[Chunk];
    const int channels = GetChannelCount();
    // Marks the channels already written by an earlier group.
    bool done[TwModulationMaxChannels] = {};
    for (int first = 0; first < channels; ++first) {
        if (done[first]) {
            continue;
        }
        // Each group starts from the same LFO phase and depth. Both run on through the chunks, so
        // chunk borders leave no step in the gain.
        double phase = offsets[first] + GetLFOPhase();
        double depth = start;
        for (int at = 0; at < frames; at += Chunk) {
            // The last chunk takes the rest: 600 frames run as 256, 256 and 88.
            const int n = std::min(Chunk, frames - at);
            for (int i = 0; i < n; ++i) {
                // Moves the shape from -1..1 to 0..1.
                const double j = (shape.GetValue(phase) + 1.0) * 0.5;
                phase += increment;
                // With depth 0.4 and j 0.25 the plain gain is 1 - 0.4 + 0.1 = 0.7 and the inverted
                // one 1 - 0.1 = 0.9.
                gains[i] = 1.0 + baseSign * depth + slopeSign * depth * j;
                depth += step;
            }
            for (int c = first; c < channels; ++c) {
                if (offsets[c] != offsets[first]) {
                    continue;
                }
                const float* input = block.GetInputSlot(c);
                float* output = block.GetOutputSlot(c);
                // A missing buffer skips this channel only; the others of the group still get
                // their gains.
                if (input == nullptr || output == nullptr) {
                    continue;
                }
                for (int i = 0; i < n; ++i) {
                    // Reads and writes the same index, so input and output may be one buffer.
                    output[at + i] = static_cast<float>(input[at + i] * gains[i]);
                }
            }
        }
        // Without these marks a later pass would scale the same channels again, which applies the
        // gain twice when input and output share a buffer.
        for (int c = first; c < channels; ++c) {
            done[c] = done[c] || offsets[c] == offsets[first];
        }
    }
    // Comes after the last group, because each group reads the phase of the block's start.
    AdvanceLFO(frames);
}
