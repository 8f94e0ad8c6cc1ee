// The built TwCompressor library through both test hosts: the shared smoke checks, and a loud
// sine compressed alike through both interfaces.
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "testing/hosts/effect_smoke_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;

// Ratio 1 .. 20 on the square curve: a normalised 0.7 is 1 + 0.49 x 19 = 10.31 : 1.
constexpr float RatioNormalised = 0.7f;

TEST(TwCompressorHostTest, PassesTheEffectSmokeChecks) {
    TwRunEffectSmokeChecks({"TwCompressor", TW_COMPRESSOR_VST2_FILE, TW_COMPRESSOR_VST3_FILE,
                            0x516A3037u /* "Qj07" */, Plugin::ParameterCount, Plugin::RatioIndex,
                            RatioNormalised});
}

// The output peak of the last quarter second of a 0 dBFS sine at 1 kHz.
template <typename Fill, typename Process, typename Read>
float SinePeak(Fill fill, Process process, Read read) {
    constexpr int Block = 480;
    float peak = 0.0f;
    for (int block = 0; block < 100; ++block) {
        fill(block * Block, Block);
        process(Block);
        if (block >= 75) {
            const float* out = read();
            for (int i = 0; i < Block; ++i) {
                peak = std::max(peak, std::fabs(out[i]));
            }
        }
    }
    return peak;
}

float SineSample(int frame) {
    return static_cast<float>(std::sin(2.0 * 3.141592653589793 * 1000.0 * frame / 48000.0));
}

TEST(TwCompressorHostTest, BothInterfacesCompressALoudSineAlike) {
    TwUseTemporaryTestHome();
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(TW_COMPRESSOR_VST2_FILE) && vst2.Create() != nullptr);
    vst2.Start(48000.0f, 480);
    vst2.SetParameter(Plugin::RatioIndex, RatioNormalised);
    const float vst2Peak = SinePeak(
        [&](int at, int n) {
            for (int c = 0; c < vst2.InputCount(); ++c) {
                for (int i = 0; i < n; ++i) {
                    vst2.Input(c)[i] = SineSample(at + i);
                }
            }
        },
        [&](int n) { vst2.ProcessReplacing(n); }, [&] { return vst2.Output(0); });

    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(TW_COMPRESSOR_VST3_FILE) && vst3.OpenFactory() && vst3.CreateInstance() &&
                vst3.Start(48000.0, 480));
    vst3.InputChanges().AddPoint(vst3.ParameterInfo(Plugin::RatioIndex).id, 0, RatioNormalised);
    const float vst3Peak = SinePeak(
        [&](int at, int n) {
            for (int c = 0; c < vst3.InputChannels(0); ++c) {
                for (int i = 0; i < n; ++i) {
                    vst3.Input(0, c)[i] = SineSample(at + i);
                }
            }
        },
        [&](int n) { vst3.Process(n); }, [&] { return vst3.Output(0, 0); });

    // -12 dB threshold at about 10:1: a 0 dBFS sine comes out far below full scale.
    EXPECT_LT(vst2Peak, 0.5f);
    EXPECT_GT(vst2Peak, 0.2f);
    EXPECT_NEAR(vst3Peak, vst2Peak, 0.01f);
}

} // namespace
