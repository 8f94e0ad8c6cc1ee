// Smoke checks every effect deliverable passes through the dlopen test hosts: both entries load
// with the deliverable's name and ID, silence stays silent, noise and non-finite input stay
// bounded at 8 to 384 kHz in blocks of 1 to 8192 frames through both interfaces without
// allocating, and the state goes VST 2.4 -> VST 3 -> VST 2.4. Header-only, for test programs (it
// uses GoogleTest).
#pragma once

#include "testing/allocation_counter.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// One deliverable: its files, identity, and a parameter the state round trip moves.
struct TwEffectSmokeCase {
    const char* name;
    const char* vst2File;
    const char* vst3File;
    std::uint32_t uniqueId;
    int parameterCount;
    int roundTripParameter;
    float roundTripValue; // normalised, away from the parameter's default
    // Largest output magnitude allowed on noise within +-1 (the effect's gains at defaults).
    float outputBound = 4.0f;
    // A generator sounds on silent input: the silence check is skipped.
    bool generator = false;
};

namespace tw_effect_smoke {

inline float NextNoise(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

// Opens the VST 2.4 entry; false (with a failure) when it cannot.
inline bool OpenVst2(TwVst2TestHost& host, const TwEffectSmokeCase& effect) {
    if (!host.Load(effect.vst2File) || !host.HasEntry() || host.Create() == nullptr) {
        ADD_FAILURE() << effect.name << ": " << host.GetError();
        return false;
    }
    return true;
}

inline bool OpenVst3(TwVst3TestHost& host, const TwEffectSmokeCase& effect, double rate,
                     int block) {
    if (!host.Load(effect.vst3File) || !host.HasEntries() || !host.OpenFactory() ||
        !host.CreateInstance() || !host.Start(rate, block)) {
        ADD_FAILURE() << effect.name << ": " << host.GetError();
        return false;
    }
    return true;
}

inline void CheckIdentity(const TwEffectSmokeCase& effect) {
    TwVst2TestHost vst2;
    if (OpenVst2(vst2, effect)) {
        EXPECT_EQ(static_cast<std::uint32_t>(vst2.GetEffect()->uniqueID), effect.uniqueId);
        EXPECT_EQ(vst2.GetEffectName(), effect.name);
        EXPECT_GE(vst2.NumParams(), effect.parameterCount);
    }
    TwVst3TestHost vst3;
    if (OpenVst3(vst3, effect, 48000.0, 512)) {
        const auto audioClass = vst3.FindAudioModuleClass();
        ASSERT_GE(audioClass, 0);
        EXPECT_EQ(std::string(vst3.ClassInfo(audioClass).name), effect.name);
        EXPECT_GE(vst3.ParameterCount(), effect.parameterCount);
    }
}

// Silence, then noise with a non-finite burst, at each rate and block size; after the burst the
// output must be finite again and bounded, and no block may allocate.
inline void CheckProcessing(const TwEffectSmokeCase& effect) {
    TwVst2TestHost host;
    if (!OpenVst2(host, effect)) {
        return;
    }
    constexpr int MaximumBlock = 8192;
    unsigned noise = 1;
    for (float rate : {8000.0f, 44100.0f, 96000.0f, 384000.0f}) {
        SCOPED_TRACE(rate);
        host.Start(rate, MaximumBlock);
        host.ReserveFrames(MaximumBlock);
        host.FillInputs(0.0f);
        host.ProcessReplacing(MaximumBlock); // the first block may set up lazily
        for (int c = 0; c < host.OutputCount() && !effect.generator; ++c) {
            for (int i = 0; i < MaximumBlock; ++i) {
                ASSERT_EQ(host.Output(c)[i], 0.0f) << "silence in gives silence out";
            }
        }
        for (int frames : {1, 7, 64, 256, 1000, 4096, MaximumBlock}) {
            SCOPED_TRACE(frames);
            for (int round = 0; round < 3; ++round) {
                for (int c = 0; c < host.InputCount(); ++c) {
                    float* in = host.Input(c);
                    for (int i = 0; i < frames; ++i) {
                        in[i] = NextNoise(noise);
                    }
                    if (round == 0) {
                        in[frames / 2] = std::numeric_limits<float>::quiet_NaN();
                        in[frames - 1] = std::numeric_limits<float>::infinity();
                    }
                }
                TwHeapAllocationCounter counter;
                host.ProcessReplacing(frames);
                EXPECT_EQ(counter.Allocations(), 0);
                if (round == 0) {
                    continue; // the burst itself may pass through
                }
                for (int c = 0; c < host.OutputCount(); ++c) {
                    for (int i = 0; i < frames; ++i) {
                        const float v = host.Output(c)[i];
                        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= effect.outputBound)
                            << "channel " << c << " frame " << i << " value " << v;
                    }
                }
            }
        }
        host.Suspend();
    }
}

// The VST 3 side: blocks without buffers, of 0 frames and of every size at the extreme rates,
// each allocation-free and finite.
inline void CheckVst3Processing(const TwEffectSmokeCase& effect) {
    constexpr int MaximumBlock = 8192;
    unsigned noise = 7;
    for (double rate : {8000.0, 384000.0}) {
        SCOPED_TRACE(rate);
        TwVst3TestHost host;
        if (!OpenVst3(host, effect, rate, MaximumBlock)) {
            return;
        }
        EXPECT_EQ(host.ProcessWithoutBuffers(0), Vst::kResultOk);
        EXPECT_EQ(host.Process(0), Vst::kResultOk);
        host.Process(MaximumBlock); // the first block may set up lazily
        for (int frames : {1, 33, 512, MaximumBlock}) {
            for (int c = 0; c < host.InputChannels(0); ++c) {
                for (int i = 0; i < frames; ++i) {
                    host.Input(0, c)[i] = NextNoise(noise);
                }
            }
            TwHeapAllocationCounter counter;
            EXPECT_EQ(host.Process(frames), Vst::kResultOk);
            EXPECT_EQ(counter.Allocations(), 0) << frames;
            for (int c = 0; c < host.OutputChannels(0); ++c) {
                for (int i = 0; i < frames; ++i) {
                    const float v = host.Output(0, c)[i];
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= effect.outputBound) << v;
                }
            }
        }
    }
}

inline void CheckStateRoundTrip(const TwEffectSmokeCase& effect) {
    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
    if (!OpenVst2(vst2, effect) || !OpenVst3(vst3, effect, 48000.0, 512)) {
        return;
    }
    vst2.Start(48000.0f, 512);
    const int index = effect.roundTripParameter;
    const float initial = vst2.GetParameter(index);
    vst2.SetParameter(index, effect.roundTripValue);
    const float moved = vst2.GetParameter(index);
    ASSERT_NE(moved, initial);
    const std::vector<char> chunk = vst2.GetChunk();
    ASSERT_FALSE(chunk.empty());
    ASSERT_EQ(vst3.SetComponentState(chunk), Vst::kResultOk);
    const std::vector<char> back = vst3.GetComponentState();
    ASSERT_FALSE(back.empty());
    vst2.SetParameter(index, initial);
    ASSERT_NE(vst2.SetChunk(back), 0);
    EXPECT_NEAR(vst2.GetParameter(index), moved, 1e-6);
}

} // namespace tw_effect_smoke

// Runs every check on the case; the caller is a TEST or TEST_P body.
inline void TwRunEffectSmokeChecks(const TwEffectSmokeCase& effect) {
    TwUseTemporaryTestHome();
    SCOPED_TRACE(effect.name);
    tw_effect_smoke::CheckIdentity(effect);
    tw_effect_smoke::CheckProcessing(effect);
    tw_effect_smoke::CheckVst3Processing(effect);
    tw_effect_smoke::CheckStateRoundTrip(effect);
}
