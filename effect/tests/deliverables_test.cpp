// Tests of the deliverables' constant records.
#include "effect/adapter/deliverables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using Build = TwEffectAdapterBuild;

// One expected row: what the product tables give for each deliverable.
struct Expected {
    const char* name;
    const char* interfaceFunction;
    int width;
    int height;
    const char* id;
    int slots;
    Build build;
    bool upsampling;
    bool programSlots;
};

constexpr Expected ExpectedRows[] = {
    {"TwEqualizer", "TwEqualizerAudioEffectPluginInterface", 500, 480, "Qj02", 8, Build::Full, true,
     true},
    {"TwAnalyzer", "TwAnalyzerAudioEffectPluginInterface", 700, 560, "Qj03", 2,
     Build::WithoutMultiParameters, false, true},
    {"TwOscillator", "TwOscillatorAudioEffectPluginInterface", 500, 100, "Qj04", 8, Build::Full,
     true, true},
    {"TwNoiseGenerator", "TwNoiseGeneratorAudioEffectPluginInterface", 500, 100, "Qj05", 8,
     Build::Full, true, true},
    {"TwFlanger", "TwFlangerAudioEffectPluginInterface", 500, 100, "Qj06", 8, Build::Full, true,
     true},
    {"TwCompressor", "TwCompressorAudioEffectPluginInterface", 500, 500, "Qj07", 8, Build::Full,
     true, true},
    {"TwVibrato", "TwVibratoAudioEffectPluginInterface", 500, 100, "Qj08", 8, Build::Full, true,
     true},
    {"TwPhaser", "TwPhaserAudioEffectPluginInterface", 500, 100, "Qj09", 8, Build::Full, true,
     true},
    {"TwFreqShifter", "TwFrequencyShifterAudioEffectPluginInterface", 500, 100, "Qj10", 8,
     Build::Full, false, true},
    {"TwRingModulator", "TwRingModulatorAudioEffectPluginInterface", 550, 100, "Qj11", 8,
     Build::Full, true, true},
    {"TwTremolo", "TwTremoloAudioEffectPluginInterface", 500, 100, "Qj12", 8, Build::Full, false,
     true},
    {"TwAutopan", "TwAutopanAudioEffectPluginInterface", 500, 100, "Qj13", 8, Build::Full, false,
     true},
    {"TwStereoExpander", "TwStereoExpanderAudioEffectPluginInterface", 550, 100, "Qj14", 2,
     Build::Full, true, true},
    {"TwAutoPitch", "TwAutoPitchAudioEffectPluginInterface", 410, 100, "Qj15", 8,
     Build::WithoutMultiParameters, false, true},
    {"TwUtility", "TwUtilityAudioEffectPluginInterface", 520, 100, "Qj16", 8,
     Build::WithoutMultiParameters, false, true},
    {"TwLimiter", "TwLimiterAudioEffectPluginInterface", 500, 0, "Qj17", 8,
     Build::WithoutMultiParameters, true, true},
    {"TwWaveShaper", "TwWaveShaperAudioEffectPluginInterface", 480, 420, "Qj18", 8,
     Build::WithoutMultiParameters, true, true},
    {"TwTuner", "TwTunerAudioEffectPluginInterface", 410, 100, "Qj19", 8, Build::Older, false,
     false},
};
static_assert(sizeof(ExpectedRows) / sizeof(ExpectedRows[0]) == TwDeliverableCount);

class TwDeliverablesTest : public ::testing::TestWithParam<int> {};

TEST_P(TwDeliverablesTest, RecordHoldsTheProductValues) {
    const Expected& row = ExpectedRows[GetParam()];
    const TwDeliverableInfo& info = TwDeliverables[GetParam()];
    EXPECT_EQ(static_cast<int>(info.deliverable), GetParam());
    EXPECT_STREQ(info.name, row.name);
    EXPECT_STREQ(info.interfaceFunctionName, row.interfaceFunction);
    EXPECT_EQ(info.editorWidth, row.width);
    EXPECT_EQ(info.editorHeight, row.height);
    EXPECT_STREQ(info.uniqueIdText, row.id);
    EXPECT_EQ(info.busSlotCount, row.slots);
    EXPECT_EQ(info.build, row.build);
    EXPECT_EQ(info.upsampling, row.upsampling);
    EXPECT_EQ(info.programSlots, row.programSlots);
    // The numeric ID is the text's four characters, first character in the top byte.
    const std::uint32_t id = (std::uint32_t(row.id[0]) << 24) | (std::uint32_t(row.id[1]) << 16) |
                             (std::uint32_t(row.id[2]) << 8) | std::uint32_t(row.id[3]);
    EXPECT_EQ(info.uniqueId, id);
    const TwClassIdWords classId = TwGetDeliverableClassIdWords(info);
    EXPECT_EQ(classId.words[0], 0x54617276u); // "Tarv"
    EXPECT_EQ(classId.words[1], 0x656C776Fu); // "elwo"
    EXPECT_EQ(classId.words[2], id);
    EXPECT_EQ(classId.words[3], id);
    EXPECT_EQ(TwFindDeliverable(row.name), &info);
    EXPECT_EQ(&TwGetDeliverableInfo(info.deliverable), &info);
}

INSTANTIATE_TEST_SUITE_P(AllDeliverables, TwDeliverablesTest,
                         ::testing::Range(0, TwDeliverableCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(ExpectedRows[param.param].name);
                         });

TEST(TwDeliverablesTableTest, NamesAndIdsAreUnique) {
    std::set<std::string> names;
    std::set<std::string> functions;
    std::set<std::uint32_t> ids;
    for (const TwDeliverableInfo& info : TwDeliverables) {
        names.insert(info.name);
        functions.insert(info.interfaceFunctionName);
        ids.insert(info.uniqueId);
    }
    EXPECT_EQ(names.size(), std::size_t(TwDeliverableCount));
    EXPECT_EQ(functions.size(), std::size_t(TwDeliverableCount));
    EXPECT_EQ(ids.size(), std::size_t(TwDeliverableCount));
}

TEST(TwDeliverablesTableTest, LookupsOfUnknownValues) {
    EXPECT_EQ(TwFindDeliverable(nullptr), nullptr);
    EXPECT_EQ(TwFindDeliverable("TwFrequencyShifter"), nullptr);
    EXPECT_EQ(TwFindDeliverable("tweqUALIZER"), nullptr);
    EXPECT_EQ(&TwGetDeliverableInfo(TwDeliverable::Count), &TwDeliverables[0]);
    EXPECT_EQ(&TwGetDeliverableInfo(static_cast<TwDeliverable>(-1)), &TwDeliverables[0]);
}

// The deliverable-specific behaviours reach the adapter's features, on top of the build.
TEST(TwDeliverablesTableTest, FeaturesFollowTheBuildAndTheDeliverable) {
    std::set<std::string> random;
    std::set<std::string> sinc;
    std::set<std::string> olderSyncNames;
    std::set<std::string> noRestartMessage;
    std::set<std::string> generators;
    for (const TwDeliverableInfo& info : TwDeliverables) {
        const TwEffectAdapterFeatures features = TwMakeDeliverableFeatures(info);
        const TwEffectAdapterFeatures base = TwMakeAdapterFeatures(info.build);
        EXPECT_EQ(features.build, info.build) << info.name;
        EXPECT_EQ(features.multiParameters, base.multiParameters) << info.name;
        EXPECT_EQ(features.midiHandling, base.midiHandling) << info.name;
        const bool stereo = std::strcmp(info.name, "TwStereoExpander") == 0;
        EXPECT_EQ(features.minimumChannelCount, stereo ? 2 : 1) << info.name;
        EXPECT_EQ(features.meterChannelCount, stereo ? 2 : 8) << info.name;
        if (features.randomButton) {
            random.insert(info.name);
        }
        if (features.storesSinc) {
            sinc.insert(info.name);
        }
        if (!features.surroundRestartMessage) {
            noRestartMessage.insert(info.name);
        }
        if (info.olderSyncLengthNames) {
            olderSyncNames.insert(info.name);
        }
        if (info.generator) {
            generators.insert(info.name);
        }
    }
    EXPECT_EQ(random, (std::set<std::string>{"TwOscillator", "TwFlanger", "TwVibrato", "TwPhaser",
                                             "TwFreqShifter", "TwRingModulator", "TwTremolo",
                                             "TwAutopan", "TwStereoExpander", "TwLimiter"}));
    EXPECT_EQ(sinc, (std::set<std::string>{"TwFlanger", "TwVibrato"}));
    EXPECT_EQ(olderSyncNames, (std::set<std::string>{"TwFlanger", "TwVibrato", "TwPhaser",
                                                     "TwTremolo", "TwAutopan"}));
    EXPECT_EQ(noRestartMessage, (std::set<std::string>{"TwAnalyzer", "TwStereoExpander"}));
    EXPECT_EQ(generators, (std::set<std::string>{"TwOscillator", "TwNoiseGenerator"}));
}

} // namespace
