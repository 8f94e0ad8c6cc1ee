// The constant records of the eighteen deliverables.
#include "effect/adapter/deliverables.h"

#include "plugin/library_entry.h"

#include <cstdint>
#include <cstring>

namespace {

using Build = TwEffectAdapterBuild;

// What a deliverable carries beyond its build's defaults, combined with |.
enum Extra : unsigned {
    None = 0,
    Generator = 1u << 0,
    RandomButton = 1u << 1,
    StoresSinc = 1u << 2,
    OlderSyncNames = 1u << 3,
    NoRestartMessage = 1u << 4,
    // At least two channels, and two meters.
    StereoMinimum = 1u << 5,
};

// The name, VST 2 unique ID and bus slot count come from the deliverable's host identity row, so
// the two tables cannot disagree.
consteval TwDeliverableInfo Make(TwDeliverable deliverable, const char* name,
                                 const char* interfaceFunction, int width, int height, Build build,
                                 bool upsampling, bool programSlots, unsigned extras = None) {
    const TwHostAdapterIdentity identity = TwDeliverableIdentity(name);
    const std::uint32_t id = identity.uniqueId;
    const bool stereo = (extras & StereoMinimum) != 0;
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
                           (extras & Generator) != 0,
                           stereo ? 2 : 1,
                           stereo ? 2 : 8,
                           (extras & StoresSinc) != 0,
                           (extras & RandomButton) != 0,
                           (extras & NoRestartMessage) == 0,
                           (extras & OlderSyncNames) != 0};
    return info;
}

} // namespace

const TwDeliverableInfo TwDeliverables[TwDeliverableCount] = {
    Make(TwDeliverable::Equalizer, "TwEqualizer", "TwEqualizerAudioEffectPluginInterface", 500, 480,
         Build::Full, true, true),
    Make(TwDeliverable::Analyzer, "TwAnalyzer", "TwAnalyzerAudioEffectPluginInterface", 700, 560,
         Build::WithoutMultiParameters, false, true, NoRestartMessage),
    Make(TwDeliverable::Oscillator, "TwOscillator", "TwOscillatorAudioEffectPluginInterface", 500,
         100, Build::Full, true, true, Generator | RandomButton),
    Make(TwDeliverable::NoiseGenerator, "TwNoiseGenerator",
         "TwNoiseGeneratorAudioEffectPluginInterface", 500, 100, Build::Full, true, true,
         Generator),
    Make(TwDeliverable::Flanger, "TwFlanger", "TwFlangerAudioEffectPluginInterface", 500, 100,
         Build::Full, true, true, RandomButton | StoresSinc | OlderSyncNames),
    Make(TwDeliverable::Compressor, "TwCompressor", "TwCompressorAudioEffectPluginInterface", 500,
         500, Build::Full, true, true),
    Make(TwDeliverable::Vibrato, "TwVibrato", "TwVibratoAudioEffectPluginInterface", 500, 100,
         Build::Full, true, true, RandomButton | StoresSinc | OlderSyncNames),
    Make(TwDeliverable::Phaser, "TwPhaser", "TwPhaserAudioEffectPluginInterface", 500, 100,
         Build::Full, true, true, RandomButton | OlderSyncNames),
    Make(TwDeliverable::FreqShifter, "TwFreqShifter",
         "TwFrequencyShifterAudioEffectPluginInterface", 500, 100, Build::Full, false, true,
         RandomButton),
    Make(TwDeliverable::RingModulator, "TwRingModulator",
         "TwRingModulatorAudioEffectPluginInterface", 550, 100, Build::Full, true, true,
         RandomButton),
    Make(TwDeliverable::Tremolo, "TwTremolo", "TwTremoloAudioEffectPluginInterface", 500, 100,
         Build::Full, false, true, RandomButton | OlderSyncNames),
    Make(TwDeliverable::Autopan, "TwAutopan", "TwAutopanAudioEffectPluginInterface", 500, 100,
         Build::Full, false, true, RandomButton | OlderSyncNames),
    Make(TwDeliverable::StereoExpander, "TwStereoExpander",
         "TwStereoExpanderAudioEffectPluginInterface", 550, 100, Build::Full, true, true,
         RandomButton | NoRestartMessage | StereoMinimum),
    Make(TwDeliverable::AutoPitch, "TwAutoPitch", "TwAutoPitchAudioEffectPluginInterface", 410, 100,
         Build::WithoutMultiParameters, false, true),
    Make(TwDeliverable::Utility, "TwUtility", "TwUtilityAudioEffectPluginInterface", 520, 100,
         Build::WithoutMultiParameters, false, true),
    Make(TwDeliverable::Limiter, "TwLimiter", "TwLimiterAudioEffectPluginInterface", 500, 0,
         Build::WithoutMultiParameters, true, true, RandomButton),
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
