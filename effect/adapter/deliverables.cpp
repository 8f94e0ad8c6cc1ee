// The constant records of the eighteen deliverables.
#include "effect/adapter/deliverables.h"

#include <cstring>

namespace {

using Build = TwEffectAdapterBuild;

constexpr int WideSlots = 8;   // buses of 8 channel slots
constexpr int StereoSlots = 2; // the analyzer and the stereo expander

constexpr TwDeliverableInfo Make(TwDeliverable deliverable, const char* name,
                                 const char* interfaceFunction, int width, int height,
                                 const char (&id)[5], int slots, Build build, bool upsampling,
                                 bool programSlots) {
    TwDeliverableInfo info{deliverable,
                           name,
                           interfaceFunction,
                           width,
                           height,
                           {id[0], id[1], id[2], id[3], 0},
                           TwFourCharConstant(id),
                           slots,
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

constexpr TwDeliverableInfo WithGenerator(TwDeliverableInfo info) {
    info.generator = true;
    return info;
}
constexpr TwDeliverableInfo WithRandom(TwDeliverableInfo info) {
    info.randomButton = true;
    return info;
}
constexpr TwDeliverableInfo WithSinc(TwDeliverableInfo info) {
    info.storesSinc = true;
    return info;
}
constexpr TwDeliverableInfo WithOlderSyncNames(TwDeliverableInfo info) {
    info.olderSyncLengthNames = true;
    return info;
}
constexpr TwDeliverableInfo WithoutRestartMessage(TwDeliverableInfo info) {
    info.surroundRestartMessage = false;
    return info;
}
constexpr TwDeliverableInfo WithStereoMinimum(TwDeliverableInfo info) {
    info.minimumChannelCount = 2;
    info.meterChannelCount = 2;
    return info;
}

} // namespace

const TwDeliverableInfo TwDeliverables[TwDeliverableCount] = {
    Make(TwDeliverable::Equalizer, "TwEqualizer", "TwEqualizerAudioEffectPluginInterface", 500, 480,
         "Qj02", WideSlots, Build::Full, true, true),
    WithoutRestartMessage(Make(TwDeliverable::Analyzer, "TwAnalyzer",
                               "TwAnalyzerAudioEffectPluginInterface", 700, 560, "Qj03",
                               StereoSlots, Build::WithoutMultiParameters, false, true)),
    WithRandom(WithGenerator(Make(TwDeliverable::Oscillator, "TwOscillator",
                                  "TwOscillatorAudioEffectPluginInterface", 500, 100, "Qj04",
                                  WideSlots, Build::Full, true, true))),
    WithGenerator(Make(TwDeliverable::NoiseGenerator, "TwNoiseGenerator",
                       "TwNoiseGeneratorAudioEffectPluginInterface", 500, 100, "Qj05", WideSlots,
                       Build::Full, true, true)),
    WithOlderSyncNames(WithSinc(
        WithRandom(Make(TwDeliverable::Flanger, "TwFlanger", "TwFlangerAudioEffectPluginInterface",
                        500, 100, "Qj06", WideSlots, Build::Full, true, true)))),
    Make(TwDeliverable::Compressor, "TwCompressor", "TwCompressorAudioEffectPluginInterface", 500,
         500, "Qj07", WideSlots, Build::Full, true, true),
    WithOlderSyncNames(WithSinc(
        WithRandom(Make(TwDeliverable::Vibrato, "TwVibrato", "TwVibratoAudioEffectPluginInterface",
                        500, 100, "Qj08", WideSlots, Build::Full, true, true)))),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Phaser, "TwPhaser", "TwPhaserAudioEffectPluginInterface",
                        500, 100, "Qj09", WideSlots, Build::Full, true, true))),
    WithRandom(Make(TwDeliverable::FreqShifter, "TwFreqShifter",
                    "TwFrequencyShifterAudioEffectPluginInterface", 500, 100, "Qj10", WideSlots,
                    Build::Full, false, true)),
    WithRandom(Make(TwDeliverable::RingModulator, "TwRingModulator",
                    "TwRingModulatorAudioEffectPluginInterface", 550, 100, "Qj11", WideSlots,
                    Build::Full, true, true)),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Tremolo, "TwTremolo", "TwTremoloAudioEffectPluginInterface",
                        500, 100, "Qj12", WideSlots, Build::Full, false, true))),
    WithOlderSyncNames(
        WithRandom(Make(TwDeliverable::Autopan, "TwAutopan", "TwAutopanAudioEffectPluginInterface",
                        500, 100, "Qj13", WideSlots, Build::Full, false, true))),
    WithStereoMinimum(
        WithoutRestartMessage(WithRandom(Make(TwDeliverable::StereoExpander, "TwStereoExpander",
                                              "TwStereoExpanderAudioEffectPluginInterface", 550,
                                              100, "Qj14", StereoSlots, Build::Full, true, true)))),
    Make(TwDeliverable::AutoPitch, "TwAutoPitch", "TwAutoPitchAudioEffectPluginInterface", 410, 100,
         "Qj15", WideSlots, Build::WithoutMultiParameters, false, true),
    Make(TwDeliverable::Utility, "TwUtility", "TwUtilityAudioEffectPluginInterface", 520, 100,
         "Qj16", WideSlots, Build::WithoutMultiParameters, false, true),
    WithRandom(Make(TwDeliverable::Limiter, "TwLimiter", "TwLimiterAudioEffectPluginInterface", 500,
                    0, "Qj17", WideSlots, Build::WithoutMultiParameters, true, true)),
    Make(TwDeliverable::WaveShaper, "TwWaveShaper", "TwWaveShaperAudioEffectPluginInterface", 480,
         420, "Qj18", WideSlots, Build::WithoutMultiParameters, true, true),
    Make(TwDeliverable::Tuner, "TwTuner", "TwTunerAudioEffectPluginInterface", 410, 100, "Qj19",
         WideSlots, Build::Older, false, false),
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
