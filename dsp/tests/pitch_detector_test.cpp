// Tests of the FFT pitch detector: detection, overtones, range, gate, hold and real-time use.
#include "dsp/pitch_detector.h"

#include "dsp/tests/allocation_counter.h"
#include "foundation/core/exception.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds synthetic tones to the pitch detector and reads back the pitch it settles on. Samples
// gather into frames of 4096 that advance by 2048, and a bin's frequency needs the phases of two
// successive frames, so the test tones last one full frame plus at least one hop. The detector
// keeps its pitch and its frame history between calls, so a tone that goes on must resume at the
// right sample index. The last test works one layer below and compares the stepwise spectrum
// analysis with the one-call form.
constexpr double Rate = 44100.0;
// The advance per frame at the default size and overlap, 4096 * (1 - 0.5). A signal of 4096 + k *
// Hop samples therefore completes k + 1 frames.
constexpr int Hop = 2048;

// Sum of harmonics of f0: amplitudes[h] for harmonic h + 1.
std::vector<float> Tone(double f0, std::vector<double> amplitudes, int count, int start = 0) {
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double value = 0.0;
        // The phase is taken from the absolute index start + i, so a call that starts where
        // another ended continues the wave without a jump.
        for (std::size_t h = 0; h < amplitudes.size(); ++h)
            value += amplitudes[h] * std::sin(2.0 * std::numbers::pi * f0 *
                                              static_cast<double>(h + 1) * (start + i) / Rate);
        samples[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
    return samples;
}

std::vector<float> Sine(double frequency, int count, int start = 0) {
    return Tone(frequency, {0.5}, count, start);
}

std::unique_ptr<TwPitchDetectorFFT> MakeDetector() {
    auto detector = std::make_unique<TwPitchDetectorFFT>();
    detector->SetSampleRate(Rate);
    return detector;
}

TEST(TwPitchDetectorFFTTest, DefaultsAndBins) {
    auto detector = MakeDetector();
    EXPECT_EQ(detector->GetSize(), 4096);
    EXPECT_DOUBLE_EQ(detector->GetOverlap(), 0.5);
    EXPECT_EQ(detector->GetKeptSamples(), 2048);
    EXPECT_EQ(detector->GetLowestBin(), 4);    // truncate(4096 * 50 / 44100)
    EXPECT_EQ(detector->GetHighestBin(), 185); // truncate(4096 * 2000 / 44100)
    EXPECT_EQ(detector->GetPitch(), 0.0);
    // Two different refusals: 8192 is a power of two but above the default 4096, while 1000 is
    // small enough but no power of two.
    EXPECT_THROW(detector->SetSize(8192), TwException);
    EXPECT_THROW(detector->SetSize(1000), TwException);
}

TEST(TwPitchDetectorFFTTest, SilenceLeavesNoPitch) {
    auto detector = MakeDetector();
    std::vector<float> silence(20000, 0.0f);
    detector->AddSamples(silence.data(), static_cast<int>(silence.size()));
    EXPECT_EQ(detector->GetPitch(), 0.0);
}

TEST(TwPitchDetectorFFTTest, Finds440HzAfterTheSecondFrame) {
    auto detector = MakeDetector();
    const auto signal = Sine(440.0, 4096 + Hop);
    detector->AddSamples(signal.data(), static_cast<int>(signal.size()));
    // The strongest bin, and its phase-vocoder frequency.
    int strongest = detector->GetLowestBin();
    // The highest bin is left out of the search, as the range is half open.
    for (int k = detector->GetLowestBin(); k < detector->GetHighestBin(); ++k)
        if (detector->GetMagnitude(k) > detector->GetMagnitude(strongest))
            strongest = k;
    // Bins are 44100 / 4096 = 10.77 Hz apart, so 440 Hz lies at 40.87, between these two.
    EXPECT_TRUE(strongest == 40 || strongest == 41) << strongest;
    // The bin's centre alone would miss this tolerance: bin 41 is centred on 441.4 Hz. The phase
    // change between the two frames supplies the rest.
    EXPECT_NEAR(detector->GetBinFrequency(strongest), 440.0, 0.1);
    EXPECT_NEAR(detector->GetPitch(), 440.0, 0.1);

    // It holds on as the tone goes on.
    const auto more = Sine(440.0, 10 * Hop, 4096 + Hop);
    detector->AddSamples(more.data(), static_cast<int>(more.size()));
    EXPECT_NEAR(detector->GetPitch(), 440.0, 0.1);
}

TEST(TwPitchDetectorFFTTest, FindsTonesAcrossTheRange) {
    for (double frequency : {82.41, 146.83, 261.63, 659.26, 1244.5, 1900.0}) {
        auto detector = MakeDetector();
        const auto signal = Sine(frequency, 4096 + 3 * Hop);
        detector->AddSamples(signal.data(), static_cast<int>(signal.size()));
        // The tolerance is relative: 0.16 Hz at 82.41 Hz and 3.8 Hz at 1900 Hz, both well under
        // one bin.
        EXPECT_NEAR(detector->GetPitch(), frequency, frequency * 0.002) << frequency;
    }
}

TEST(TwPitchDetectorFFTTest, StrongOvertonesGiveTheFundamental) {
    struct Case {
        double f0;
        std::vector<double> harmonics;
    };
    const Case cases[] = {
        {220.0, {0.2, 0.6, 0.3}},       // 2nd harmonic strongest
        {150.0, {0.15, 0.5, 0.4, 0.2}}, // weak fundamental under strong 2nd and 3rd
        {330.0, {0.5, 0.3, 0.2}},       // ordinary tone
    };
    for (const Case& c : cases) {
        auto detector = MakeDetector();
        const auto signal = Tone(c.f0, c.harmonics, 4096 + 3 * Hop);
        detector->AddSamples(signal.data(), static_cast<int>(signal.size()));
        // Within 0.3 percent, 0.66 Hz at 220 Hz, so an answer an octave up on the stronger second
        // harmonic fails.
        EXPECT_NEAR(detector->GetPitch(), c.f0, c.f0 * 0.003) << c.f0;
    }
}

TEST(TwPitchDetectorFFTTest, FramesOutsideTheRangeLeaveThePitch) {
    // One tone on each side of the default range of 50 to 2000 Hz.
    for (double outside : {30.0, 3000.0}) {
        auto detector = MakeDetector();
        const auto tone = Sine(440.0, 4096 + 2 * Hop);
        detector->AddSamples(tone.data(), static_cast<int>(tone.size()));
        ASSERT_NEAR(detector->GetPitch(), 440.0, 0.5);
        const auto other = Tone(outside, {0.8}, 8 * Hop, static_cast<int>(tone.size()));
        detector->AddSamples(other.data(), static_cast<int>(other.size()));
        // A rejected frame leaves the last pitch standing and does not return it to zero.
        EXPECT_NEAR(detector->GetPitch(), 440.0, 0.5) << outside;
    }
    // The pitch range narrows what is accepted.
    auto detector = MakeDetector();
    detector->SetPitchRange(500.0, 2000.0);
    const auto tone = Sine(440.0, 4096 + 4 * Hop);
    detector->AddSamples(tone.data(), static_cast<int>(tone.size()));
    // The detector is new, so zero means that no frame was ever accepted: 440 Hz lies below the
    // narrowed range.
    EXPECT_EQ(detector->GetPitch(), 0.0);
}

TEST(TwPitchDetectorFFTTest, LevelGate) {
    auto detector = MakeDetector();
    // A 0.5 sine gives a mean magnitude of a few units over 2048 bins.
    detector->SetLevelThreshold(1000.0);
    const auto tone = Sine(440.0, 4096 + 4 * Hop);
    detector->AddSamples(tone.data(), static_cast<int>(tone.size()));
    EXPECT_EQ(detector->GetPitch(), 0.0);
    detector->SetLevelThreshold(0.01);
    // The tone starts over from sample 0, which breaks the phase once. Its six hops are enough for
    // the final frames to lie wholly after the break.
    detector->AddSamples(tone.data(), static_cast<int>(tone.size()));
    EXPECT_NEAR(detector->GetPitch(), 440.0, 0.5);
}

// Frame index (counted in hops after the switch) at which the pitch first reads the new tone.
int FramesUntilSwitch(double holdSeconds) {
    auto detector = MakeDetector();
    detector->SetHoldTime(holdSeconds);
    const auto before = Sine(220.0, 4096 + 8 * Hop);
    detector->AddSamples(before.data(), static_cast<int>(before.size()));
    EXPECT_NEAR(detector->GetPitch(), 220.0, 0.5);
    // The new tone is generated from the index where the old one ended, and each block continues
    // the one before, so the only break is at the switch.
    const int start = static_cast<int>(before.size());
    for (int frame = 1; frame <= 12; ++frame) {
        const auto block = Sine(330.0, Hop, start + (frame - 1) * Hop);
        detector->AddSamples(block.data(), Hop);
        // A margin of 1 Hz keeps readings from frames that still mix both tones from counting as
        // the switch.
        if (std::fabs(detector->GetPitch() - 330.0) < 1.0)
            return frame;
    }
    // No switch within twelve hops. The test's check that the immediate count is above zero
    // catches this value.
    return -1;
}

TEST(TwPitchDetectorFFTTest, HoldDelaysAJumpByItsFrames) {
    auto detector = MakeDetector();
    const double threeFrames = 3.0 * Hop / Rate;
    detector->SetHoldTime(threeFrames);
    // Three hops last 3 * 2048 / 44100 = 0.139 s, and the time has to convert back to exactly
    // three frames.
    EXPECT_EQ(detector->GetHoldFrames(), 3);

    const int immediate = FramesUntilSwitch(0.0);
    ASSERT_GT(immediate, 0);
    // Measured against the run without hold, because the new tone needs some frames to fill the
    // window even then.
    EXPECT_EQ(FramesUntilSwitch(threeFrames), immediate + 3);
}

TEST(TwPitchDetectorFFTTest, SplitBlocksEqualOneBlock) {
    const auto signal = Tone(196.0, {0.4, 0.3, 0.1}, 4096 + 6 * Hop);
    auto whole = MakeDetector();
    whole->AddSamples(signal.data(), static_cast<int>(signal.size()));
    // Single samples, sizes that do not divide the hop (37 and 500), and a block that spans two
    // hops.
    for (int block : {1, 37, 500, 4096}) {
        auto split = MakeDetector();
        for (std::size_t done = 0; done < signal.size(); done += static_cast<std::size_t>(block)) {
            const int n = static_cast<int>(std::min<std::size_t>(block, signal.size() - done));
            split->AddSamples(signal.data() + done, n);
        }
        // Exact equality: frames must start at the same samples however the input is cut, so the
        // arithmetic is identical.
        EXPECT_EQ(split->GetPitch(), whole->GetPitch()) << block;
    }
}

TEST(TwPitchDetectorFFTTest, RateChangeResetsAndProcessingAllocatesNothing) {
    auto detector = MakeDetector();
    const auto tone = Sine(440.0, 4096 + 2 * Hop);
    {
        // The detector and the tone are built before the scope opens, so only the processing is
        // counted.
        TwAllocationScope scope;
        detector->AddSamples(tone.data(), static_cast<int>(tone.size()));
        EXPECT_EQ(scope.Allocations(), 0);
    }
    // Makes sure there is a pitch to lose; otherwise the zero after the rate change would prove
    // nothing.
    ASSERT_GT(detector->GetPitch(), 0.0);
    detector->SetSampleRate(48000.0);
    EXPECT_EQ(detector->GetPitch(), 0.0);
    EXPECT_EQ(detector->GetSampleRate(), 48000);
    EXPECT_EQ(detector->GetLowestBin(), 4); // truncate(4096 * 50 / 48000)
}

// The analysis in steps (polar values, frequencies of some bins, phases kept) gives those bins
// the bits of the whole analysis, frame after frame, a non-finite pair included.
TEST(TwPitchFFTBaseTest, StepwiseAnalysisMatchesTheWholeAnalysis) {
    constexpr int Size = 64;
    constexpr int Half = Size / 2;
    auto whole = std::make_unique<TwPitchFFTBase<4096>>();
    auto steps = std::make_unique<TwPitchFFTBase<4096>>();
    whole->Init(4, 48000, Size);
    steps->Init(4, 48000, Size);
    // The fixed seed gives the same spectra on each run.
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    // The bins need not be adjacent.
    const int listed[] = {1, 3, 4, 17, 31}; // an odd count: the last bin goes alone
    // Several frames are needed because each frequency depends on the phases kept from the frame
    // before. Frame 3 also checks that both forms recover alike from the NaN in frame 2.
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<float> spectrum(Size);
        for (float& x : spectrum)
            x = value(generator);
        // The spectrum holds two floats per bin, so this is the first value of bin 17's pair.
        if (frame == 2)
            spectrum[2 * 17] = std::numeric_limits<float>::quiet_NaN();
        whole->Analyse(Size, spectrum.data(), 0, Half);
        steps->AnalysePolar(Size, spectrum.data());
        steps->MeasureFrequencies(listed, 5);
        steps->MeasureFrequencies(20, 27); // an odd range
        // Must come after both measurements, which compare with the previous frame's phases;
        // keeping the new ones earlier would leave no phase change to measure.
        steps->KeepPhases(0, Half);
        for (int k : listed)
            EXPECT_EQ(steps->GetBinFrequency(k), whole->GetBinFrequency(k)) << frame << " " << k;
        for (int k = 20; k < 27; ++k)
            EXPECT_EQ(steps->GetBinFrequency(k), whole->GetBinFrequency(k)) << frame << " " << k;
        // Magnitudes are compared by their bits, as a NaN in bin 17 would fail an ordinary
        // comparison even when both sides agree.
        for (int k = 0; k < Half; ++k)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(steps->GetMagnitude(k)),
                      std::bit_cast<std::uint32_t>(whole->GetMagnitude(k)))
                << frame << " " << k;
        if (frame == 2) {
            // The centre of bin 17 is 17 * 48000 / 64 = 12750 Hz, a finite value in place of the
            // unusable phase.
            EXPECT_EQ(steps->GetBinFrequency(17), 17 * 48000.0 / Size) << "NaN: the bin's centre";
        }
    }
}

} // namespace
