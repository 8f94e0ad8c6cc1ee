// The overlap-add processor and the peak shifter: delay and unity gain, peaks and regions, one
// semitone up, dropped peaks, formant scaling, the phase restart after silence and the envelope.
#include "plugins/auto_pitch/pitch_fft_peak.h"
#include "plugins/auto_pitch/tests/pitch_test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Size = 1024;

// Dry gain, then the peaks moved by ratio at the wet gain, every frame.
class ShiftingProcessor : public TwPitchFFTPeak<4096> {
public:
    ShiftingProcessor(double ratio, double wet, double dry, double keep = 0.0)
        : ratio(ratio), wet(wet), dry(dry), keep(keep) {
        SetOverlap(4);
        SetSynthesisWindow(true);
        SetFrameSize(Size);
        Init(4, Rate, Size);
    }
    TwPitchShiftPhases phases;

protected:
    void ProcessSpectrum(int frameSize, float* spectrum) noexcept override {
        AnalysePeaks(frameSize, spectrum);
        for (int i = 1; i < frameSize; ++i) {
            spectrum[i] = static_cast<float>(spectrum[i] * dry);
        }
        ShiftPeaks(ratio, wet, keep, 1.0, phases, spectrum);
    }

private:
    double ratio, wet, dry, keep;
};

std::vector<float> Stream(TwAudioFFTProcessor& processor, std::vector<float> samples, int block) {
    for (std::size_t start = 0; start < samples.size(); start += block) {
        const int n = static_cast<int>(std::min<std::size_t>(block, samples.size() - start));
        processor.Process(samples.data() + start, samples.data() + start, n);
    }
    return samples;
}

TEST(TwPitchShifterTest, RatioOneDryOnlyDelaysByTheFrameSize) {
    const std::vector<float> input = TestSine(1000.0, Rate, 8 * Size);
    for (int block : {1, 100, 1024, 8192}) {
        auto processor = std::make_unique<ShiftingProcessor>(1.0, 0.0, 1.0);
        const std::vector<float> output = Stream(*processor, input, block);
        for (int i = 0; i < Size; ++i) {
            ASSERT_EQ(output[i], 0.0f) << "latency " << i;
        }
        // Past the first frames' ramp-in the sum of the windows is flat.
        for (int i = 3 * Size; i < 8 * Size; ++i) {
            ASSERT_NEAR(output[i], input[i - Size], 0.01) << block << " " << i;
        }
    }
}

TEST(TwPitchShifterTest, AnyBlockSplitGivesTheSameSamples) {
    // Two tones moved up a fifth, dry and wet: the queues wrap at every block size.
    std::vector<float> input = TestSine(700.0, Rate, 6 * Size);
    const std::vector<float> second = TestSine(2300.0, Rate, 6 * Size, 0.2);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] += second[i];
    }
    auto whole = std::make_unique<ShiftingProcessor>(1.5, 1.0, 0.5);
    const std::vector<float> expected = Stream(*whole, input, 6 * Size);
    for (int block : {1, 37, 256, 1000}) {
        auto split = std::make_unique<ShiftingProcessor>(1.5, 1.0, 0.5);
        EXPECT_EQ(Stream(*split, input, block), expected) << block;
    }
}

TEST(TwPitchShifterTest, MovesASineOneSemitoneUpWithinACent) {
    const double from = 440.0;
    const double ratio = std::exp2(1.0 / 12);
    auto processor = std::make_unique<ShiftingProcessor>(ratio, 1.0, 0.0);
    const std::vector<float> output = Stream(*processor, TestSine(from, Rate, 2 * Rate), 256);
    const double measured = TestZeroCrossingFrequency(output, Rate, Rate / 2);
    EXPECT_NEAR(TestCents(measured, from * ratio), 0.0, 1.0) << measured;
    // The magnitude stays that of the input at full wet.
    const float peak = *std::max_element(output.begin() + Rate, output.end());
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST(TwPitchShifterTest, FindsOnePeakForASineAndSplitsRegionsAtTheMinimum) {
    auto processor = std::make_unique<ShiftingProcessor>(1.0, 0.0, 1.0);
    // 1500 Hz = bin 32 at 48 kHz and N 1024, plus a weaker tone at bin 64.
    std::vector<float> tone = TestSine(1500.0, Rate, 4 * Size);
    const std::vector<float> second = TestSine(3000.0, Rate, 4 * Size, 0.1);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] += second[i];
    }
    Stream(*processor, tone, 4 * Size);
    ASSERT_GE(processor->GetPeakCount(), 2);
    bool found32 = false;
    bool found64 = false;
    for (int p = 0; p < processor->GetPeakCount(); ++p) {
        found32 = found32 || processor->GetPeak(p) == 32;
        found64 = found64 || processor->GetPeak(p) == 64;
        EXPECT_LT(processor->GetRegionBoundary(p), processor->GetRegionBoundary(p + 1));
    }
    EXPECT_TRUE(found32 && found64);
    EXPECT_EQ(processor->GetRegionBoundary(0), 1);
    EXPECT_EQ(processor->GetRegionBoundary(processor->GetPeakCount()), Size / 2);
}

TEST(TwPitchShifterTest, PeaksMovedPastTheTopAreDropped) {
    // A tone near the top moved an octave up has nowhere to go: only the dry part (none) is left.
    auto processor = std::make_unique<ShiftingProcessor>(2.0, 1.0, 0.0);
    const std::vector<float> output = Stream(*processor, TestSine(18000.0, Rate, 6 * Size), 512);
    for (int i = 2 * Size; i < 6 * Size; ++i) {
        ASSERT_NEAR(output[i], 0.0f, 1e-4f) << i;
    }
}

TEST(TwPitchShifterTest, SilenceThenSoundRestartsThePhases) {
    auto processor = std::make_unique<ShiftingProcessor>(1.0, 1.0, 0.0);
    std::fill(std::begin(processor->phases.values), std::end(processor->phases.values), 1.0);
    Stream(*processor, std::vector<float>(2 * Size, 0.0f), 256);
    EXPECT_TRUE(processor->phases.silent);
    Stream(*processor, TestSine(1500.0, Rate, Size / 4 + 1), Size);
    EXPECT_FALSE(processor->phases.silent);
    // Bin 0 is never synthesised: it shows the restart at 0.
    EXPECT_EQ(processor->phases.values[0], 0.0);
}

TEST(TwPitchShifterTest, KeptFormantsScaleMovedBinsByTheEnvelopeRatio) {
    auto plain = std::make_unique<ShiftingProcessor>(2.0, 1.0, 0.0, 0.0);
    auto kept = std::make_unique<ShiftingProcessor>(2.0, 1.0, 0.0, 1.0);
    const std::vector<float> input = TestSine(1500.0, Rate, 4 * Size);
    Stream(*plain, input, 4 * Size);
    Stream(*kept, input, 4 * Size);
    const int to = 64; // bin 32 moved an octave up
    const double expected = std::min(4.0, double(kept->GetEnvelope(to)) / kept->GetEnvelope(32));
    ASSERT_GT(plain->GetSynthesizedMagnitude(to), 0.0);
    EXPECT_NEAR(kept->GetSynthesizedMagnitude(to) / plain->GetSynthesizedMagnitude(to), expected,
                1e-3);
    EXPECT_LT(expected, 1.0); // the envelope of one tone falls away from it
}

TEST(TwPitchShifterTest, EnvelopeEqualsTheThreeOnePolePassPairs) {
    auto processor = std::make_unique<ShiftingProcessor>(1.0, 0.0, 1.0);
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> input(3 * Size);
    for (float& x : input) {
        x = noise(generator);
    }
    Stream(*processor, input, Size);
    // The recursions one step at a time, as the envelope is defined.
    const int half = Size / 2;
    std::vector<float> expected(half);
    for (int k = 0; k < half; ++k) {
        expected[k] = processor->GetMagnitude(k);
    }
    for (const double a : {0.7, 0.5, 0.3}) {
        double y = 0.0;
        for (int k = half - 1; k >= 0; --k) {
            y = (1.0 - a) * expected[k] + a * y + 1e-15;
            expected[k] = static_cast<float>(y);
        }
        y = 0.0;
        for (int k = 0; k < half; ++k) {
            y = a * expected[k] + a * y + 1e-15;
            expected[k] = static_cast<float>(y);
        }
    }
    for (int k = 0; k < half; ++k) {
        ASSERT_NEAR(processor->GetEnvelope(k), expected[k], 1e-6 * expected[k]) << k;
    }
}

} // namespace
