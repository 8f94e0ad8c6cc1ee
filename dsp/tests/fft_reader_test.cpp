// Tests of the FFT reader: framing, overlap, windowing and the spectrum handed to the handler.
#include "dsp/fft_reader.h"

#include "dsp/tests/allocation_counter.h"
#include "foundation/core/exception.h"
#include "testing/noise.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps every spectrum it is handed.
class RecordingReader : public TwAudioFFTReader {
public:
    std::vector<std::vector<float>> frames;

protected:
    void ProcessFrame(int frameSize, float* spectrum) noexcept override {
        // Copies the values out of the buffer it is handed. The override is noexcept, so a failed
        // allocation here would end the program instead of failing one test.
        frames.emplace_back(spectrum, spectrum + frameSize);
    }
};

// Counts frames without allocating.
class CountingReader : public TwAudioFFTReader {
public:
    // Counting in an int leaves any allocation measured during AddSamples to the reader itself.
    int frames = 0;

protected:
    void ProcessFrame(int, float*) noexcept override { ++frames; }
};

// Perm-packed DFT of the Hann-windowed frame in double precision.
std::vector<double> ReferenceSpectrum(const float* frame, int n) {
    std::vector<double> windowed(static_cast<std::size_t>(n));
    // The divisor n - 1 makes the window symmetric: the first and last samples are both weighted
    // zero. Dividing by n would give slightly different spectra.
    for (int i = 0; i < n; ++i)
        windowed[i] = frame[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1)));
    std::vector<double> packed(static_cast<std::size_t>(n));
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i) {
            const double angle = -2.0 * std::numbers::pi * k * i / n;
            re += windowed[i] * std::cos(angle);
            im += windowed[i] * std::sin(angle);
        }
        // For real input the bins 0 and n / 2 have no imaginary part, so their real parts share
        // slots 0 and 1. With n = 64 bin 3 goes to slots 6 and 7.
        if (k == 0)
            packed[0] = re;
        else if (k == n / 2)
            packed[1] = re;
        else {
            packed[2 * k] = re;
            packed[2 * k + 1] = im;
        }
    }
    return packed;
}

TEST(TwAudioFFTReaderTest, FramesAtEachHopWithTheWindowedSpectrum) {
    RecordingReader reader;
    reader.SetSize(64);
    reader.SetOverlap(0.75);
    // 0.75 of 64 samples stay after each frame, so the hop is 16.
    EXPECT_EQ(reader.GetKeptSamples(), 48);
    // 117 samples: frames complete at 64, 80, 96 and 112, and five samples are left over.
    const auto signal = Noise(64 + 3 * 16 + 5, 7);
    reader.AddSamples(signal.data(), static_cast<int>(signal.size()));
    ASSERT_EQ(reader.frames.size(), 4u);
    EXPECT_EQ(reader.GetFill(), 48 + 5);
    for (std::size_t f = 0; f < reader.frames.size(); ++f) {
        // Frame f starts 16 f samples into the signal, the hop left by the overlap.
        const auto expected = ReferenceSpectrum(signal.data() + 16 * f, 64);
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR(reader.frames[f][i], expected[i], 2e-5) << f << " " << i;
    }
}

TEST(TwAudioFFTReaderTest, SplitBlocksEqualOneBlock) {
    const auto signal = Noise(5000, 11);
    RecordingReader whole;
    whole.SetSize(256);
    whole.SetOverlap(0.5);
    whole.AddSamples(signal.data(), static_cast<int>(signal.size()));
    RecordingReader split;
    split.SetSize(256);
    split.SetOverlap(0.5);
    // Calls of 97 fit neither the frame of 256 nor the hop of 128, so frame ends fall at changing
    // places within a call; the last call has 53 samples.
    for (std::size_t done = 0; done < signal.size(); done += 97)
        split.AddSamples(signal.data() + done,
                         static_cast<int>(std::min<std::size_t>(97, signal.size() - done)));
    EXPECT_EQ(split.frames, whole.frames);
    // (5000 - 256) / 128 rounds down to 37 hops after the first frame, 38 frames in all.
    EXPECT_EQ(whole.frames.size(), static_cast<std::size_t>((5000 - 256) / 128 + 1));
}

TEST(TwAudioFFTReaderTest, SizesAndOverlapLimits) {
    CountingReader reader;
    EXPECT_EQ(reader.GetSize(), 4096);
    // 3000 is no power of two, while 65536 is one but beyond the range; either way the size set
    // before stays in force.
    EXPECT_THROW(reader.SetSize(3000), TwException);
    EXPECT_THROW(reader.SetSize(65536), TwException);
    EXPECT_THROW(reader.SetSize(0), TwException);
    EXPECT_EQ(reader.GetSize(), 4096);
    // An overlap of 1 would never move on: it keeps all but one sample.
    reader.SetSize(8);
    reader.SetOverlap(1.0);
    EXPECT_EQ(reader.GetKeptSamples(), 7);
    reader.SetOverlap(std::nan(""));
    // A NaN overlap counts as none, so the frames that follow stand end to end.
    EXPECT_EQ(reader.GetKeptSamples(), 0);
    const auto signal = Noise(20, 3);
    {
        TwAllocationScope scope;
        reader.AddSamples(signal.data(), 16);
        EXPECT_EQ(scope.Allocations(), 0);
    }
    // With nothing kept, 16 samples make two frames of 8 and leave the reader empty.
    EXPECT_EQ(reader.frames, 2);
    // A smaller frame keeps at most its own size.
    reader.AddSamples(signal.data(), 7);
    // Seven samples are waiting, one short of a frame of 8. The smaller size may not leave more of
    // them than the new frame can hold.
    reader.SetSize(4);
    EXPECT_LE(reader.GetFill(), 4);
}

} // namespace
