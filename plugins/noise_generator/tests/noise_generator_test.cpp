// The noise generator driven directly: seeded sequences, the pink slope, the probability modes,
// the enabled state of "Probability" and the dry mix on a shared buffer.
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"

#include "dsp/fft.h"
#include "testing/held_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Noise = TwNoiseGeneratorAudioEffectPlugin;

constexpr double Rate = 48000.0;

struct Fixture {
    Noise noise;
    std::vector<float> samples;

    explicit Fixture(int mode = Noise::WhiteNoise, std::uint64_t seed = 12345u) {
        noise.SetChannelsAndSampleRate(1, Rate);
        noise.Seed(seed);
        Set(Noise::ModeIndex, mode);
        Set(Noise::WetIndex, 1.0);
    }
    void Set(int index, double value) {
        TwParameterDescription& record = noise.GetParameter(index);
        if (record.type == TwParameterTypeEnumeration) {
            record.enumeration.valueIndex = static_cast<int>(value);
        } else {
            record.floating.value = value;
        }
        noise.OnParametersChanged();
    }
    const std::vector<float>& Run(int frames, float input = 0.0f) {
        samples.assign(static_cast<std::size_t>(frames), input);
        float* slots[8] = {samples.data()};
        noise.Process(nullptr, TwAudioBlock(slots, slots, frames, TwAudioBlockLayout{1, 1, 1, 8}));
        return samples;
    }
};

TEST(TwNoiseGeneratorTest, SameSeedGivesTheSameSequence) {
    Fixture first(Noise::WhiteNoise, 99u);
    Fixture second(Noise::WhiteNoise, 99u);
    Fixture other(Noise::WhiteNoise, 100u);
    first.Run(1); // the wet ramp to 100 % ends here
    second.Run(1);
    other.Run(1);
    const std::vector<float> a = first.Run(1000);
    EXPECT_EQ(a, second.Run(1000));
    EXPECT_NE(a, other.Run(1000));
    // The generator steps as stated: s = s 214013 + 2531011, r = 2 u - 1.
    std::uint64_t state = 99u;
    Noise::NextUnit(state);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(a[i], static_cast<float>(2.0 * Noise::NextUnit(state) - 1.0)) << i;
    }
    EXPECT_NE(Noise::SeedFromTime(1000), Noise::SeedFromTime(1001));
    // A new channel layout resets the filters but does not restart the sequence.
    first.noise.SetChannelsAndSampleRate(1, Rate);
    EXPECT_NE(first.Run(1000), a);
}

TEST(TwNoiseGeneratorTest, EveryModeGivesTheSameSamplesInAnyBlockSplit) {
    // Odd splits leave remainders after the four-sample passes and draws unused in a batch.
    const int splits[] = {1, 3, 4, 5, 7, 250, 256, 257};
    for (int mode = 0; mode < Noise::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        Fixture whole(mode, 77u);
        Fixture split(mode, 77u);
        whole.Set(Noise::ProbabilityIndex, 0.5);
        split.Set(Noise::ProbabilityIndex, 0.5);
        whole.Run(1);
        split.Run(1);
        const int total = 1 + 3 + 4 + 5 + 7 + 250 + 256 + 257;
        const std::vector<float> expected = whole.Run(total);
        std::vector<float> pieces;
        for (int frames : splits) {
            const std::vector<float>& part = split.Run(frames);
            pieces.insert(pieces.end(), part.begin(), part.end());
        }
        EXPECT_EQ(pieces, expected);
    }
}

// Power in [low, high) Hz from Hann-windowed 4096-point spectra averaged over the signal.
double BandPower(const std::vector<float>& signal, double low, double high) {
    constexpr int Size = 4096;
    TwFFT fft;
    fft.SetSize(Size);
    std::vector<float> frame(Size);
    double power = 0.0;
    for (std::size_t start = 0; start + Size <= signal.size(); start += Size / 2) {
        for (int i = 0; i < Size; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / Size);
            frame[i] = static_cast<float>(signal[start + i] * window);
        }
        fft.Forward(frame.data());
        for (int k = 1; k < Size / 2; ++k) {
            const double f = k * Rate / Size;
            if (f >= low && f < high) {
                power += frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1];
            }
        }
    }
    return power;
}

TEST(TwNoiseGeneratorTest, PinkNoiseFallsThreeDecibelsPerOctave) {
    Fixture f(Noise::PinkNoise);
    f.Run(1);
    const std::vector<float> pink = f.Run(1 << 20);
    // Octave bands from 100 Hz up to 10 kHz (6.64 octaves; the last band ends at 6.4 kHz x 2).
    std::vector<double> levels;
    for (double low = 100.0; low * 2.0 <= 12800.0; low *= 2.0) {
        // Power per hertz, so that equal power per octave reads as a -3 dB step.
        levels.push_back(10.0 * std::log10(BandPower(pink, low, 2.0 * low) / low));
    }
    const int n = static_cast<int>(levels.size());
    double meanX = (n - 1) / 2.0;
    double meanY = 0.0;
    for (double level : levels) {
        meanY += level / n;
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (int i = 0; i < n; ++i) {
        covariance += (i - meanX) * (levels[i] - meanY);
        variance += (i - meanX) * (i - meanX);
    }
    const double slope = covariance / variance;
    EXPECT_NEAR(slope, -3.0, 1.0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(levels[i], meanY + slope * (i - meanX), 1.0) << "octave " << i;
    }
    // The -17 dB factor keeps the pink level well below full scale.
    double sum = 0.0;
    for (float v : pink) {
        sum += static_cast<double>(v) * v;
    }
    EXPECT_LT(std::sqrt(sum / static_cast<double>(pink.size())), 0.3);
}

TEST(TwNoiseGeneratorTest, ProbabilityDecidesClicksAndStairs) {
    {
        Fixture f(Noise::ClicksAndPops);
        f.Set(Noise::ProbabilityIndex, 0.0);
        f.Run(1);
        int quiet = 0;
        for (float v : f.Run(1000)) {
            quiet += v == 1e-15f ? 1 : 0;
        }
        EXPECT_GE(quiet, 999);
    }
    {
        // Probability 1: every sample is a further draw after the one that decided.
        Fixture f(Noise::ClicksAndPops, 7u);
        f.Set(Noise::ProbabilityIndex, 1.0);
        f.Run(1); // the wet ramp to 100 % ends here
        // Seeding beside a running block waits for nothing; the next block starts from it.
        EXPECT_TRUE(TwReturnsWhileLockHeld(f.noise.GetLock(), [&] { f.noise.Seed(7u); }));
        const std::vector<float> clicks = f.Run(100);
        std::uint64_t state = 7u;
        for (int i = 0; i < 100; ++i) {
            Noise::NextUnit(state);
            ASSERT_FLOAT_EQ(clicks[i], static_cast<float>(2.0 * Noise::NextUnit(state) - 1.0));
        }
    }
    {
        Fixture f(Noise::Stairs);
        f.Set(Noise::ProbabilityIndex, 0.0);
        for (float v : f.Run(500)) {
            ASSERT_EQ(v, 0.0f);
        }
        f.Set(Noise::ProbabilityIndex, 0.01);
        const std::vector<float> stairs = f.Run(5000);
        int changes = 0;
        for (std::size_t i = 1; i < stairs.size(); ++i) {
            changes += stairs[i] != stairs[i - 1] ? 1 : 0;
        }
        EXPECT_GT(changes, 20);
        EXPECT_LT(changes, 100);
    }
}

TEST(TwNoiseGeneratorTest, ProbabilityIsEnabledForClicksAndStairsOnly) {
    const bool expected[] = {false, false, true, true};
    Fixture f;
    for (int mode = 0; mode < Noise::ModeCount; ++mode) {
        f.Set(Noise::ModeIndex, mode);
        EXPECT_EQ(f.noise.GetParameter(Noise::ProbabilityIndex).HasFlag(TwParameterEnabled),
                  expected[mode])
            << mode;
    }
}

TEST(TwNoiseGeneratorTest, DryMixesTheInputOnASharedBuffer) {
    Fixture f(Noise::Stairs);
    f.Set(Noise::ProbabilityIndex, 0.0); // the noise stays 0
    f.Set(Noise::DryIndex, std::sqrt(0.5));
    f.Run(300, 1.0f); // the dry ramp ends here
    for (float v : f.Run(300, 1.0f)) {
        ASSERT_NEAR(v, 0.5f, 1e-6f);
    }
}

} // namespace
