// The built TwUtility library through both test hosts: the shared smoke checks and a loaded
// state that acts from its first sample.
#include "plugins/utility/utility_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Plugin = TwUtilityAudioEffectPlugin;

TEST(TwUtilityHostTest, PassesTheEffectSmokeChecks) {
    // Gain (host index 1: the Basic group has no host parameter) at -12 dB for the state round
    // trip; the defaults pass noise unchanged.
    TwRunEffectSmokeChecks({"TwUtility", TW_UTILITY_VST2_FILE, TW_UTILITY_VST3_FILE,
                            0x516A3136u /* "Qj16" */, 20, 1, 0.25f, 1.0f});
}

} // namespace

namespace {

// The factory preset "Minus 6 dB" as a host hands it over (plain XML is read as well).
const std::string MinusSixDecibels =
    R"(<?xml version="1.0" encoding="utf-8"?><settings parameterGain="-6.000000"/>)";
constexpr double Input = 0.5;
constexpr int Block = 512;
// Host index of Gain (the Basic group has no host parameter) and its normalised 0 dB.
constexpr int GainParameter = 1;
constexpr double ZeroDecibels = 0.5;

// One block: every sample at the loaded gain from the first on.
void ExpectLoadedGain(const float* output) {
    const double expected = Input * std::pow(10.0, -6.0 / 20.0);
    for (int i = 0; i < Block; ++i) {
        ASSERT_NEAR(output[i], expected, 1e-6) << "frame " << i;
    }
}

// Host automation still glides: the block after a change starts at the old gain and ends near
// the new one.
void ExpectGlideToUnity(const float* output) {
    EXPECT_NEAR(output[0], Input * std::pow(10.0, -6.0 / 20.0), 1e-3);
    EXPECT_NEAR(output[Block - 1], Input, 0.01);
    EXPECT_LT(output[Block / 2], Input - 0.02);
}

TEST(TwUtilityHostTest, LoadedStateActsFromTheFirstSample) {
    TwUseTemporaryTestHome();
    const std::vector<char> state(MinusSixDecibels.begin(), MinusSixDecibels.end());
    {
        TwVst3TestHost host;
        ASSERT_TRUE(host.Load(TW_UTILITY_VST3_FILE) && host.CreateInstance() &&
                    host.Start(44100.0, Block))
            << host.GetError();
        host.FillInputs(static_cast<float>(Input));
        ASSERT_EQ(host.Process(Block), Vst::kResultOk);
        ASSERT_EQ(host.SetComponentState(state), Vst::kResultOk);
        host.FillInputs(static_cast<float>(Input));
        ASSERT_EQ(host.Process(Block), Vst::kResultOk);
        ExpectLoadedGain(host.Output(0, 0));
        host.InputChanges().AddPoint(GainParameter, 0, ZeroDecibels);
        host.FillInputs(static_cast<float>(Input));
        ASSERT_EQ(host.Process(Block), Vst::kResultOk);
        ExpectGlideToUnity(host.Output(0, 0));
    }
    TwVst2TestHost host;
    ASSERT_TRUE(host.Load(TW_UTILITY_VST2_FILE) && host.Create() != nullptr) << host.GetError();
    host.Start(44100.0f, Block);
    host.FillInputs(static_cast<float>(Input));
    host.ProcessReplacing(Block);
    host.SetChunk(state);
    host.FillInputs(static_cast<float>(Input));
    host.ProcessReplacing(Block);
    ExpectLoadedGain(host.Output(0));
    host.SetParameter(GainParameter, static_cast<float>(ZeroDecibels));
    host.FillInputs(static_cast<float>(Input));
    host.ProcessReplacing(Block);
    ExpectGlideToUnity(host.Output(0));
}

} // namespace
