// Tests of the adapter builds' feature sets, of what each build changes in a created adapter, and
// of the block-size selector.
#include "effect/adapter/feature_build.h"

#include "effect/tests/test_effect.h"
#include "presets/configuration.h"
#include "testing/test_data_folder.h"

#include <gtest/gtest.h>

namespace {

struct BuildCase {
    TwEffectAdapterBuild build;
    bool multiParameters;
    bool meters;
    bool activePresets;
    bool midiHandling;
    bool dryWetAssignment;
    bool surroundNaming;
    bool postBlockStep;
};

class TwFeatureBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(TwFeatureBuildTest, BuildChoosesItsFeatures) {
    const BuildCase& expected = GetParam();
    const TwEffectAdapterFeatures features = TwMakeAdapterFeatures(expected.build);
    EXPECT_EQ(features.build, expected.build);
    EXPECT_EQ(features.multiParameters, expected.multiParameters);
    EXPECT_EQ(features.meters, expected.meters);
    EXPECT_EQ(features.activePresets, expected.activePresets);
    EXPECT_EQ(features.midiHandling, expected.midiHandling);
    EXPECT_EQ(features.dryWetAssignment, expected.dryWetAssignment);
    EXPECT_EQ(features.surroundNaming, expected.surroundNaming);
    EXPECT_EQ(features.postBlockStep, expected.postBlockStep);
    // Deliverable-specific settings start at the common values in every build.
    EXPECT_EQ(features.minimumChannelCount, 1);
    EXPECT_EQ(features.meterChannelCount, 8);
    EXPECT_FALSE(features.storesSinc);
}

INSTANTIATE_TEST_SUITE_P(Builds, TwFeatureBuildTest,
                         ::testing::Values(BuildCase{TwEffectAdapterBuild::Full, true, true, true,
                                                     true, true, true, true},
                                           BuildCase{TwEffectAdapterBuild::WithoutMultiParameters,
                                                     false, false, false, true, true, false, false},
                                           BuildCase{TwEffectAdapterBuild::Older, false, false,
                                                     false, false, false, true, false}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                             switch (info.param.build) {
                             case TwEffectAdapterBuild::Full:
                                 return std::string("Full");
                             case TwEffectAdapterBuild::WithoutMultiParameters:
                                 return std::string("WithoutMultiParameters");
                             case TwEffectAdapterBuild::Older:
                                 return std::string("Older");
                             }
                             return std::string("Unknown");
                         });

TEST(TwFeatureBuildSelectorTest, UnknownBuildGivesTheFullBuild) {
    const TwEffectAdapterFeatures features =
        TwMakeAdapterFeatures(static_cast<TwEffectAdapterBuild>(17));
    EXPECT_EQ(features.build, TwEffectAdapterBuild::Full);
    EXPECT_TRUE(features.multiParameters);
}

TEST(TwFeatureBuildSelectorTest, BlockSizeSelectorEntries) {
    const int expected[] = {2048, 256, 32, 8, 1};
    for (int i = 0; i < TwBlockSizeSelectorEntryCount; ++i) {
        EXPECT_EQ(TwBlockSizeForSelectorIndex(i), expected[i]);
        EXPECT_EQ(TwSelectorIndexForBlockSize(expected[i]), i);
    }
    // Nothing selected keeps the construction value.
    EXPECT_EQ(TwBlockSizeForSelectorIndex(-1), 32);
    EXPECT_EQ(TwBlockSizeForSelectorIndex(5), 32);
    // A size outside the list shows the nearest entry; a tie shows the larger.
    EXPECT_EQ(TwSelectorIndexForBlockSize(300), 1);
    EXPECT_EQ(TwSelectorIndexForBlockSize(20), 2);
    EXPECT_EQ(TwSelectorIndexForBlockSize(0), 4);
    EXPECT_EQ(TwSelectorIndexForBlockSize(-5), 4);
    EXPECT_EQ(TwSelectorIndexForBlockSize(2147483647), 0);
    EXPECT_EQ(TwSelectorIndexForBlockSize(-2147483647 - 1), 4);
}

// What the builds change in a created adapter.
class TwFeatureBuildAdapterTest : public ::testing::Test {
protected:
    void SetUp() override { TwTestEffect::NextOptions() = TwTestEffect::Options(); }
    TwTestDataFolder folder;
};

TEST_F(TwFeatureBuildAdapterTest, BuildWithoutMultiParametersNamesStereoChannelsEvenWithSurround) {
    StoreSurroundSetting(true);
    TwTestEffect::NextOptions().channelCount = 2;
    TwTestAdapter adapter(TwMakeAdapterFeatures(TwEffectAdapterBuild::WithoutMultiParameters));
    ASSERT_TRUE(adapter.Create());
    ASSERT_EQ(adapter.inputChannelNames.Count(), 4);
    EXPECT_TRUE(adapter.inputChannelNames[2] == TwString("Sidechain L"));
    EXPECT_EQ(adapter.channelsPerBus, 2);
    for (int i = 0; i < TwAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i) {
        EXPECT_EQ(adapter.GetMultiParameter(i), nullptr);
    }
    // MIDI handling stays in this build.
    EXPECT_TRUE(adapter.receivesMIDI);
    EXPECT_NE(adapter.controllerAssignments, nullptr);
}

TEST_F(TwFeatureBuildAdapterTest, OlderBuildHasNoMIDIHandlingButNamesSurroundChannels) {
    StoreSurroundSetting(true);
    TwTestAdapter adapter(TwMakeAdapterFeatures(TwEffectAdapterBuild::Older));
    EXPECT_FALSE(adapter.receivesMIDI);
    EXPECT_EQ(adapter.controllerAssignments, nullptr);
    EXPECT_EQ(adapter.noteControllers, nullptr);
    ASSERT_TRUE(adapter.Create());
    EXPECT_EQ(adapter.inputChannelNames.Count(), 8);
    EXPECT_EQ(adapter.channelsPerBus, 8);
    EXPECT_NE(adapter.GetEffect(), nullptr);
}

TEST_F(TwFeatureBuildAdapterTest, StereoExpanderCountsAtLeastTwoChannelsAndMetersTwo) {
    TwEffectAdapterFeatures features = TwMakeAdapterFeatures(TwEffectAdapterBuild::Full);
    features.minimumChannelCount = 2;
    features.meterChannelCount = 2;
    TwTestAdapter adapter(features);
    EXPECT_EQ(adapter.meterGroup.shownChannels, 2);
    EXPECT_EQ(adapter.meterGroup.totalChannels, 2);
    ASSERT_TRUE(adapter.Create());
    adapter.SetChannelMode(TwChannelModeLeft);
    EXPECT_GE(adapter.GetInputChannelsProcessed(), 2);
    EXPECT_GE(adapter.GetOutputChannelsProcessed(), 2);
    EXPECT_GE(adapter.GetInputChannelsToPrepare(), 2);
    EXPECT_GE(adapter.GetOutputChannelsToPrepare(), 2);
}

} // namespace
