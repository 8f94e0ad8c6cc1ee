// The built TwAnalyzer library through both test hosts: the shared smoke checks, and noise passed
// through to the bit in blocks of several lengths.
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Plugin = TwAnalyzerAudioEffectPlugin;

// The last table index is not the host index: the record at table index 1 is host index 0. The
// value 0.5 is normalised, so on the range of 0 to 5 s it makes the 2.5 s named below.
TEST(TwAnalyzerHostTest, PassesTheEffectSmokeChecks) {
    // "Average length" (host index 0: the group has no host parameter) at 2.5 s.
    TwRunEffectSmokeChecks({"TwAnalyzer", TW_ANALYZER_VST2_FILE, TW_ANALYZER_VST3_FILE,
                            0x516A3033u /* "Qj03" */, Plugin::ParameterCount, 0, 0.5f, 1.0f});
}

// Every bit of the input comes out, subnormals and signed zeros included.
float PatternSample(unsigned& state, int i) {
    // The state steps before the special cases are chosen, and unsigned arithmetic wraps, so a
    // given seed yields the same samples on every run.
    state = state * 1664525u + 1013904223u;
    // Index 0 takes this branch, so the one-frame block is a lone negative zero. Adding positive
    // zero to it anywhere on the way would clear the sign bit.
    if (i % 97 == 0) {
        return -0.0f;
    }
    // 1e-40 lies below the smallest normal float, about 1.2e-38, so arithmetic that flushes
    // subnormals would lose it while a plain copy keeps it.
    if (i % 89 == 0) {
        return 1e-40f;
    }
    // The shift leaves 24 bits, which a float holds exactly; 8388608 gives 0.0, and the range is
    // -1 up to just below 1.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

TEST(TwAnalyzerHostTest, PassesAudioBitExactlyThroughBothInterfaces) {
    TwUseTemporaryTestHome();
    constexpr int MaximumBlock = 4096;
    {
        TwVst2TestHost host;
        ASSERT_TRUE(host.Load(TW_ANALYZER_VST2_FILE) && host.Create() != nullptr)
            << host.GetError();
        host.Start(48000.0f, MaximumBlock);
        host.ReserveFrames(MaximumBlock);
        unsigned state = 7;
        for (int frames : {1, 255, 256, 4096}) {
            for (int c = 0; c < host.InputCount(); ++c) {
                for (int i = 0; i < frames; ++i) {
                    host.Input(c)[i] = PatternSample(state, i);
                }
            }
            host.ProcessReplacing(frames);
            for (int c = 0; c < host.OutputCount(); ++c) {
                // The comparison is by bytes because float equality takes -0.0 and 0.0 for the
                // same value.
                EXPECT_EQ(std::memcmp(host.Input(c), host.Output(c),
                                      static_cast<std::size_t>(frames) * sizeof(float)),
                          0)
                    << "VST 2.4, channel " << c << ", " << frames << " frames";
            }
        }
    }
    TwVst3TestHost host;
    ASSERT_TRUE(host.Load(TW_ANALYZER_VST3_FILE) && host.OpenFactory() && host.CreateInstance() &&
                host.Start(48000.0, MaximumBlock))
        << host.GetError();
    unsigned state = 11;
    for (int frames : {1, 255, 256, 4096}) {
        for (int c = 0; c < host.InputChannels(0); ++c) {
            for (int i = 0; i < frames; ++i) {
                host.Input(0, c)[i] = PatternSample(state, i);
            }
        }
        ASSERT_EQ(host.Process(frames), 0);
        // With no output channels the loop below would compare nothing and still pass.
        ASSERT_GT(host.OutputChannels(0), 0);
        for (int c = 0; c < host.OutputChannels(0); ++c) {
            EXPECT_EQ(std::memcmp(host.Input(0, c), host.Output(0, c),
                                  static_cast<std::size_t>(frames) * sizeof(float)),
                      0)
                << "VST 3, channel " << c << ", " << frames << " frames";
        }
    }
}

} // namespace
