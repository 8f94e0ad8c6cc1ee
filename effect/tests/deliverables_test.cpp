// Tests of the deliverable table.
#include "effect/adapter/deliverables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using Build = TwEffectAdapterBuild;

using Docs = TwDocumentationSet;

// One expected row: what the product tables give for each deliverable. Hosts have stored the
// name, the ID and the categories.
struct Expected {
    const char* name;
    int width;
    int height;
    const char* id;
    int slots;
    const char* subCategories;
    int vst2Category;
    Build build;
    Docs documentation;
    bool upsampling;
    bool programSlots;
};

constexpr Expected ExpectedRows[] = {
    {"TwEqualizer", 500, 480, "Qj02", 8, "Fx|EQ", 1, Build::Full, Docs::Equalizer, true, true},
    {"TwAnalyzer", 700, 560, "Qj03", 2, "Fx|Analyzer", 3, Build::WithoutMultiParameters, Docs::MIDI,
     false, true},
    {"TwOscillator", 500, 100, "Qj04", 8, "Fx|Generator", 11, Build::Full, Docs::MIDI, true, true},
    {"TwNoiseGenerator", 500, 100, "Qj05", 8, "Fx|Generator", 11, Build::Full, Docs::MIDI, true,
     true},
    {"TwFlanger", 500, 100, "Qj06", 8, "Fx|Modulation", 1, Build::Full, Docs::MultiparameterAndMIDI,
     true, true},
    {"TwCompressor", 500, 500, "Qj07", 8, "Fx|Dynamics", 1, Build::Full,
     Docs::MultiparameterAndMIDI, true, true},
    {"TwVibrato", 500, 100, "Qj08", 8, "Fx|Modulation", 1, Build::Full, Docs::MultiparameterAndMIDI,
     true, true},
    {"TwPhaser", 500, 100, "Qj09", 8, "Fx|Modulation", 1, Build::Full, Docs::MultiparameterAndMIDI,
     true, true},
    {"TwFreqShifter", 500, 100, "Qj10", 8, "Fx|Modulation", 1, Build::Full,
     Docs::MultiparameterAndMIDI, false, true},
    {"TwRingModulator", 550, 100, "Qj11", 8, "Fx|Modulation", 1, Build::Full,
     Docs::MultiparameterAndMIDI, true, true},
    {"TwTremolo", 500, 100, "Qj12", 8, "Fx|Modulation", 1, Build::Full, Docs::MultiparameterAndMIDI,
     false, true},
    {"TwAutopan", 500, 100, "Qj13", 8, "Fx|Modulation", 1, Build::Full, Docs::MultiparameterAndMIDI,
     false, true},
    {"TwStereoExpander", 550, 100, "Qj14", 2, "Fx|Spatial", 5, Build::Full,
     Docs::MultiparameterAndMIDI, true, true},
    {"TwAutoPitch", 410, 100, "Qj15", 8, "Fx|Pitch Shift", 1, Build::WithoutMultiParameters,
     Docs::MIDI, false, true},
    {"TwUtility", 520, 100, "Qj16", 8, "Fx|Tools", 1, Build::WithoutMultiParameters, Docs::MIDI,
     false, true},
    {"TwLimiter", 500, 0, "Qj17", 8, "Fx|Dynamics", 1, Build::WithoutMultiParameters, Docs::MIDI,
     true, true},
    {"TwWaveShaper", 480, 420, "Qj18", 8, "Fx|Distortion", 1, Build::WithoutMultiParameters,
     Docs::MIDI, true, true},
    {"TwTuner", 410, 100, "Qj19", 8, "Fx|Analyzer", 3, Build::Older, Docs::MIDI, false, false},
};
static_assert(sizeof(ExpectedRows) / sizeof(ExpectedRows[0]) == TwDeliverableCount);
// A library finds its row by name while it compiles.
static_assert(TwDeliverableRow("TwFreqShifter").uniqueId == TwFourCharConstant("Qj10"));
static_assert(&TwDeliverableRow("TwTuner") == &TwDeliverables[TwDeliverableCount - 1]);

class TwDeliverablesTest : public ::testing::TestWithParam<int> {};

TEST_P(TwDeliverablesTest, RecordHoldsTheProductValues) {
    const Expected& row = ExpectedRows[GetParam()];
    const TwDeliverableInfo& info = TwDeliverables[GetParam()];
    EXPECT_STREQ(info.name, row.name);
    EXPECT_EQ(info.editorWidth, row.width);
    EXPECT_EQ(info.editorHeight, row.height);
    EXPECT_STREQ(info.uniqueIdText, row.id);
    EXPECT_EQ(info.busSlotCount, row.slots);
    EXPECT_STREQ(info.subCategories, row.subCategories);
    EXPECT_EQ(info.vst2Category, row.vst2Category);
    EXPECT_EQ(info.build, row.build);
    EXPECT_EQ(info.documentation, row.documentation);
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
    // The host adapters announce the same row.
    const TwHostAdapterIdentity identity = TwGetHostIdentity(info);
    EXPECT_STREQ(identity.name, row.name);
    EXPECT_EQ(identity.uniqueId, id);
    EXPECT_EQ(identity.busSlotCount, row.slots);
    EXPECT_STREQ(identity.subCategories, row.subCategories);
    EXPECT_EQ(identity.vst2Category, row.vst2Category);
}

INSTANTIATE_TEST_SUITE_P(AllDeliverables, TwDeliverablesTest,
                         ::testing::Range(0, TwDeliverableCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(ExpectedRows[param.param].name);
                         });

TEST(TwDeliverablesTableTest, NamesAndIdsAreUnique) {
    std::set<std::string> names;
    std::set<std::uint32_t> ids;
    for (const TwDeliverableInfo& info : TwDeliverables) {
        names.insert(info.name);
        ids.insert(info.uniqueId);
    }
    EXPECT_EQ(names.size(), std::size_t(TwDeliverableCount));
    EXPECT_EQ(ids.size(), std::size_t(TwDeliverableCount));
}

TEST(TwDeliverablesTableTest, LookupsOfUnknownValues) {
    EXPECT_EQ(TwFindDeliverable(nullptr), nullptr);
    EXPECT_EQ(TwFindDeliverable("TwFrequencyShifter"), nullptr);
    EXPECT_EQ(TwFindDeliverable("tweqUALIZER"), nullptr);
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
