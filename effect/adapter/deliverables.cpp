// The constant records of the eighteen deliverables.
#include "effect/adapter/deliverables.h"

#include "plugin/library_entry.h"

#include <cstdint>
#include <cstring>

namespace {

using Build = TwEffectAdapterBuild;

// The name, VST 2 unique ID and bus slot count come from the deliverable's host identity row, so
// the two tables cannot disagree.
consteval TwDeliverableInfo Make(TwDeliverable deliverable, const char* name,
                                 const char* interfaceFunction, int width, int height, Build build,
                                 bool upsampling, bool programSlots) {
    const TwHostAdapterIdentity identity = TwDeliverableIdentity(name);
    const std::uint32_t id = identity.uniqueId;
    TwDeliverableInfo info{deliverable,
                           identity.name,
                           interfaceFunction,
                           width,
                           height,
                           {static_cast<char>(id >> 24), static_cast<char>((id >> 16) & 0xFF),
                            static_cast<char>((id >> 8) & 0xFF), static_cast<char>(id & 0xFF), 0},
                           id,
                           identity.busSlotCount,
                           build,
                           upsampling,
                           programSlots,
                           false,
                           1,
                           8,
                           false,
                           false,
                           true,
                           false};
    return info;
}

consteval TwDeliverableInfo WithGenerator(TwDeliverableInfo info) {
    info.generator = true;
    return info;
}
consteval TwDeliverableInfo WithRandom(TwDeliverableInfo info) {
    info.randomButton = true;
    return info;
}
consteval TwDeliverableInfo WithSinc(TwDeliverableInfo info) {
    info.storesSinc = true;
    return info;
}
consteval TwDeliverableInfo WithOlderSyncNames(TwDeliverableInfo info) {
    info.olderSyncLengthNames = true;
    return info;
}
consteval TwDeliverableInfo WithoutRestartMessage(TwDeliverableInfo info) {
    info.surroundRestartMessage = false;
    return info;
}
consteval TwDeliverableInfo WithStereoMinimum(TwDeliverableInfo info) {
    info.minimumChannelCount = 2;
    info.meterChannelCount = 2;
    return info;
}

} // namespace

const TwDeliverableInfo TwDeliverables[TwDeliverableCount] = {
    Make(TwDeliverable::Equalizer, "TwEqualizer", "TwEqualizerAudioEffectPluginInterface", 500, 480,
         Build::Full, true, true),
    WithoutRestartMessage(Make(TwDeliverable::Analyzer, "TwAnalyzer",
                               "TwAnalyzerAudioEffectPluginInterface", 700, 560,
                               Build::WithoutMultiParameters, false, true)),
    WithRandom(WithGenerator(Make(TwDeliverable::Oscillator, "TwOscillator",
                                  "TwOscillatorAudioEffectPluginInterface", 500, 100, Build::Full,
                                  true, true))),
    WithGenerator(Make(TwDeliverable::NoiseGenerator, "TwNoiseGenerator",
                       "TwNoiseGeneratorAudioEffectPluginInterface", 500, 100, Build::Full, true,
                       true)),
    WithOlderSyncNames(WithSinc(
        WithRandom(Make(TwDeliverable::Flanger, "TwFlanger", "TwFlangerAudioEffectPluginInterface",
                        500, 100, Build::Full, true, true)))),
    Make(TwDeliverable::Compressor, "TwCompressor", "TwCompressorAudioEffectPluginInterface", 500,
         500, Build::Full, true, true),
    WithOlderSyncNames(WithSinc(
        WithRandom(Make(TwDeliverable::Vibrato, "TwVibrato", "TwVibratoAudioEffectPluginInterface",
                        500, 100, Build::Full, true, true)))),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Phaser, "TwPhaser", "TwPhaserAudioEffectPluginInterface",
                        500, 100, Build::Full, true, true))),
    WithRandom(Make(TwDeliverable::FreqShifter, "TwFreqShifter",
                    "TwFrequencyShifterAudioEffectPluginInterface", 500, 100, Build::Full, false,
                    true)),
    WithRandom(Make(TwDeliverable::RingModulator, "TwRingModulator",
                    "TwRingModulatorAudioEffectPluginInterface", 550, 100, Build::Full, true,
                    true)),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Tremolo, "TwTremolo", "TwTremoloAudioEffectPluginInterface",
                        500, 100, Build::Full, false, true))),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Autopan, "TwAutopan", "TwAutopanAudioEffectPluginInterface",
                        500, 100, Build::Full, false, true))),
    WithStereoMinimum(WithoutRestartMessage(WithRandom(
        Make(TwDeliverable::StereoExpander, "TwStereoExpander",
             "TwStereoExpanderAudioEffectPluginInterface", 550, 100, Build::Full, true, true)))),
    Make(TwDeliverable::AutoPitch, "TwAutoPitch", "TwAutoPitchAudioEffectPluginInterface", 410, 100,
         Build::WithoutMultiParameters, false, true),
    Make(TwDeliverable::Utility, "TwUtility", "TwUtilityAudioEffectPluginInterface", 520, 100,
         Build::WithoutMultiParameters, false, true),
    WithRandom(Make(TwDeliverable::Limiter, "TwLimiter", "TwLimiterAudioEffectPluginInterface", 500,
                    0, Build::WithoutMultiParameters, true, true)),
    Make(TwDeliverable::WaveShaper, "TwWaveShaper", "TwWaveShaperAudioEffectPluginInterface", 480,
         420, Build::WithoutMultiParameters, true, true),
    Make(TwDeliverable::Tuner, "TwTuner", "TwTunerAudioEffectPluginInterface", 410, 100,
         Build::Older, false, false),
};

const TwDeliverableInfo& TwGetDeliverableInfo(TwDeliverable deliverable) noexcept {
    const int index = static_cast<int>(deliverable);
    return index >= 0 && index < TwDeliverableCount ? TwDeliverables[index] : TwDeliverables[0];
}

const TwDeliverableInfo* TwFindDeliverable(const char* name) noexcept {
    if (name == nullptr) {
        return nullptr;
    }
    for (const TwDeliverableInfo& info : TwDeliverables) {
        if (std::strcmp(info.name, name) == 0) {
            return &info;
        }
    }
    return nullptr;
}

TwEffectAdapterFeatures TwMakeDeliverableFeatures(const TwDeliverableInfo& info) noexcept {
    TwEffectAdapterFeatures features = TwMakeAdapterFeatures(info.build);
    features.minimumChannelCount = info.minimumChannelCount;
    features.meterChannelCount = info.meterChannelCount;
    features.storesSinc = info.storesSinc;
    features.randomButton = info.randomButton;
    features.surroundRestartMessage = info.surroundRestartMessage;
    return features;
}

TwClassIdWords TwGetDeliverableClassIdWords(const TwDeliverableInfo& info) noexcept {
    return TwClassIdWords{{TwClassIdMakerWord1, TwClassIdMakerWord2, info.uniqueId, info.uniqueId}};
}
