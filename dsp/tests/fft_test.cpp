// Tests of the real FFT pair: the Perm layout against a slow DFT, round trips, scaling, sizes.
#include "dsp/fft.h"

#include "dsp/tests/allocation_counter.h"
#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"
#include "testing/noise.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The Perm packing of the DFT X[k] = sum x[j] exp(-2 pi i k j / N), computed in double.
std::vector<double> SlowPermSpectrum(const float* x, int n) {
    std::vector<double> perm(static_cast<std::size_t>(n));
    auto bin = [&](int k, double& re, double& im) {
        re = 0.0;
        im = 0.0;
        // The sum is taken term by term for each bin, so a spectrum costs n * n / 2 steps: about
        // 8.4 million at 4096, the largest size it is asked for here.
        for (int j = 0; j < n; ++j) {
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) * j / n;
            re += x[j] * std::cos(angle);
            im += x[j] * std::sin(angle);
        }
    };
    double re = 0.0;
    double im = 0.0;
    bin(0, re, im);
    perm.at(0) = re;
    // A single sample has only bin 0. Going on would write the second slot of a one-element
    // vector.
    if (n == 1) {
        return perm;
    }
    // Bin n / 2 is real, as is bin 0, so its real part takes the slot where the imaginary part of
    // bin 0 would stand. For n = 2 these two values are the whole spectrum and the loop below does
    // not run.
    bin(n / 2, re, im);
    perm[1] = re;
    for (int k = 1; k < n / 2; ++k) {
        bin(k, re, im);
        perm[static_cast<std::size_t>(2 * k)] = re;
        perm[static_cast<std::size_t>(2 * k + 1)] = im;
    }
    return perm;
}

// The parameter is the transform size, a power of two.
class TwFFTSizeTest : public ::testing::TestWithParam<int> {};

// Forward gives the Perm spectrum of the slow DFT, on aligned and unaligned data, allocating
// nothing; Transform brings the samples back.
TEST_P(TwFFTSizeTest, ForwardMatchesTheSlowDFTAndTransformInverts) {
    const int n = GetParam();
    TwFFT fft;
    fft.SetSize(n);
    EXPECT_EQ(fft.GetSize(), n);
    EXPECT_EQ(1 << fft.GetOrder(), n);
    EXPECT_FLOAT_EQ(fft.GetInverseSize(), 1.0f / static_cast<float>(n));

    const std::vector<float> input = Noise(n, 5u + static_cast<unsigned>(n));
    const std::vector<double> expected = SlowPermSpectrum(input.data(), n);
    // Rounding error grows with the size, and the bound grows with it: 1e-5 for one sample, about
    // 8.3e-3 for 4096. The factor 2 inside the logarithm keeps the bound above zero at n = 1,
    // where log2(n) would be 0.
    const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(2.0 * n);
    // Offsets in floats: 1 and 3 move the data 4 and 12 bytes from the start of the vector, off
    // the alignment that vector instructions prefer.
    for (int offset : {0, 1, 3}) {
        SCOPED_TRACE(offset);
        std::vector<float> storage(static_cast<std::size_t>(n + 4));
        float* data = storage.data() + offset;
        std::copy(input.begin(), input.end(), data);
        // Opened after the storage exists, so that the count covers both transforms and not the
        // setup.
        TwAllocationScope allocations;
        fft.Forward(data);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(data[i], expected[static_cast<std::size_t>(i)], tolerance) << "index " << i;
        }
        // Works in place on the spectrum that Forward has just left, so the check below measures a
        // full round trip. With the default settings the result is already divided by n.
        fft.Transform(data);
        EXPECT_EQ(allocations.Allocations(), 0);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(data[i], input[static_cast<std::size_t>(i)], 1e-5) << "index " << i;
        }
    }
}

// Sizes 1 and 2 are the edge cases of the packing, with no complex pairs at all.
INSTANTIATE_TEST_SUITE_P(Sizes, TwFFTSizeTest, ::testing::Values(1, 2, 4, 8, 16, 512, 4096));

// The Perm spectrum and the normalised inverse exactly as a plain FFTW pair with TwFFT's planner
// flags gives them, repacked and scaled in separate passes.
struct PlainFFTW {
    // A real transform of n samples has n / 2 + 1 complex bins, one pair more than the packed form
    // needs. Both plans are bound to these buffers, so samples and spectra have to be copied in
    // and out. The initialisers depend on the order in which the members are declared: size, then
    // buffers, then plans.
    explicit PlainFFTW(int n)
        : n(n), real(fftwf_alloc_real(static_cast<std::size_t>(n))),
          spectrum(fftwf_alloc_complex(static_cast<std::size_t>(n) / 2 + 1)),
          forward(fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE | FFTW_DESTROY_INPUT)),
          inverse(fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT)) {}
    // The struct owns the buffers and the plans made on them. The plans go first, while the
    // buffers they refer to still exist.
    ~PlainFFTW() {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(real);
        fftwf_free(spectrum);
    }
    std::vector<float> Forward(const std::vector<float>& samples) {
        // Refilled before each run, because a plan with FFTW_DESTROY_INPUT may leave anything in
        // its input.
        std::copy(samples.begin(), samples.end(), real);
        fftwf_execute(forward);
        std::vector<float> perm(static_cast<std::size_t>(n));
        perm[0] = spectrum[0][0];
        perm[1] = spectrum[n / 2][0];
        for (int k = 1; k < n / 2; ++k) {
            perm[static_cast<std::size_t>(2 * k)] = spectrum[k][0];
            perm[static_cast<std::size_t>(2 * k + 1)] = spectrum[k][1];
        }
        return perm;
    }
    std::vector<float> Inverse(const std::vector<float>& perm) {
        // Each of the n / 2 + 1 bins is written again before the inverse runs, since an earlier
        // run may have overwritten the buffer. The imaginary parts of the first and last bin have
        // no slot in the packing and are zero for a real signal.
        spectrum[0][0] = perm[0];
        spectrum[0][1] = 0.0f;
        spectrum[n / 2][0] = perm[1];
        spectrum[n / 2][1] = 0.0f;
        for (int k = 1; k < n / 2; ++k) {
            spectrum[k][0] = perm[static_cast<std::size_t>(2 * k)];
            spectrum[k][1] = perm[static_cast<std::size_t>(2 * k + 1)];
        }
        fftwf_execute(inverse);
        std::vector<float> samples(real, real + n);
        for (float& v : samples) {
            // FFTW's inverse is unscaled and returns n times the samples. For a power of two 1 / n
            // is exact in float, so this step adds no rounding of its own at ordinary signal
            // levels.
            v *= 1.0f / static_cast<float>(n);
        }
        return samples;
    }

    // Declared first because the buffer sizes and plans are computed from it during construction.
    int n;
    float* real;
    fftwf_complex* spectrum;
    fftwf_plan forward;
    fftwf_plan inverse;
};

// Both directions equal the plain pair to the bit, on aligned and unaligned data, for every size
// from 1024 to 16384 and for a second object of the same size (which shares the plans).
TEST(TwFFTTest, BothDirectionsEqualAPlainPlanToTheBit) {
    for (int n = 1024; n <= 16384; n *= 2) {
        SCOPED_TRACE(n);
        PlainFFTW plain(n);
        const std::vector<float> input = Noise(n, static_cast<unsigned>(n));
        const std::vector<float> spectrum = plain.Forward(input);
        // Made from the reference spectrum, so that the inverse is compared on its own input and
        // not on whatever Forward returned.
        const std::vector<float> samples = plain.Inverse(spectrum);
        // The first object is destroyed before the second is made, so the second also shows that
        // planning the same size again gives the same bits.
        for (int instance = 0; instance < 2; ++instance) {
            TwFFT fft;
            fft.SetSize(n);
            // Shifts of 0, 4 and 16 bytes. Bits may differ if unaligned data takes another code
            // path, which is what this would catch.
            for (int offset : {0, 1, 4}) {
                SCOPED_TRACE(offset);
                std::vector<float> storage(static_cast<std::size_t>(n + 4));
                float* data = storage.data() + offset;
                std::copy(input.begin(), input.end(), data);
                fft.Forward(data);
                // std::equal compares with ==, so any difference in rounding fails, though a zero
                // may differ in sign.
                ASSERT_TRUE(std::equal(spectrum.begin(), spectrum.end(), data)) << "forward";
                std::copy(spectrum.begin(), spectrum.end(), data);
                fft.Transform(data);
                ASSERT_TRUE(std::equal(samples.begin(), samples.end(), data)) << "inverse";
            }
        }
    }
}

TEST(TwFFTTest, ConstantOneHasOnlyADCValue) {
    TwFFT fft;
    fft.SetSize(8);
    std::vector<float> data(8, 1.0f);
    fft.Forward(data.data());
    // Bin 0 is the plain sum of the samples: eight ones give 8, since Forward does not scale.
    EXPECT_FLOAT_EQ(data[0], 8.0f);
    for (int i = 1; i < 8; ++i) {
        EXPECT_NEAR(data[static_cast<std::size_t>(i)], 0.0f, 1e-6f) << i;
    }
    fft.Transform(data.data());
    for (float v : data) {
        EXPECT_FLOAT_EQ(v, 1.0f);
    }
}

TEST(TwFFTTest, NyquistAndSingleBinPlacement) {
    constexpr int N = 16;
    TwFFT fft;
    fft.SetSize(N);
    // x[j] = (-1)^j puts N at the Nyquist slot; cos(2 pi 3 j / N) puts N / 2 at Re X[3].
    std::vector<float> data(N);
    for (int j = 0; j < N; ++j) {
        data[j] = (j % 2 == 0 ? 1.0f : -1.0f) +
                  static_cast<float>(std::cos(2.0 * std::numbers::pi * 3.0 * j / N));
    }
    fft.Forward(data.data());
    EXPECT_NEAR(data[0], 0.0f, 1e-5f);
    EXPECT_NEAR(data[1], static_cast<float>(N), 1e-5f);
    // Bin 3 sits in slots 6 and 7. A cosine of amplitude 1 splits evenly between bin 3 and its
    // mirror, 8 each for N = 16, and has no imaginary part.
    EXPECT_NEAR(data[6], N / 2.0f, 1e-5f);
    EXPECT_NEAR(data[7], 0.0f, 1e-5f);
}

TEST(TwFFTTest, TransformScalesByGainAndOptionalNormalisation) {
    constexpr int N = 64;
    const std::vector<float> input = Noise(N, 9u);
    // The factor is that of a whole round trip: the gain alone when normalised, the gain times N
    // when not, so a gain of 0.5 at 64 samples gives 32.
    struct Case {
        bool normalise;
        float gain;
        float expectedFactor;
    };
    for (const Case& c : {Case{true, 1.0f, 1.0f}, Case{true, 2.0f, 2.0f},
                          Case{false, 1.0f, static_cast<float>(N)}, Case{false, 0.5f, N * 0.5f}}) {
        TwFFT fft;
        // Both settings are made before there is a plan, so SetSize must keep them.
        fft.SetNormalise(c.normalise);
        fft.SetGain(c.gain);
        fft.SetSize(N);
        std::vector<float> data = input;
        fft.Forward(data.data());
        fft.Transform(data.data());
        for (int i = 0; i < N; ++i) {
            // The bound is scaled with the factor so that it stays a relative one.
            ASSERT_NEAR(data[i], input[i] * c.expectedFactor, 1e-5f * c.expectedFactor);
        }
    }
}

TEST(TwFFTTest, SizeChangesAndInvalidSizes) {
    TwFFT fft;
    EXPECT_EQ(fft.GetSize(), 0);
    EXPECT_TRUE(fft.GetNormalise());
    EXPECT_EQ(fft.GetGain(), 1.0f);
    // Without a size the factor is 1, not the result of a division by zero.
    EXPECT_EQ(fft.GetInverseSize(), 1.0f);
    float untouched[2] = {3.0f, 4.0f};
    fft.Forward(untouched); // no plan yet: nothing happens
    fft.Transform(untouched);
    EXPECT_EQ(untouched[0], 3.0f);

    fft.SetSize(256);
    {
        TwAllocationScope sameSize;
        fft.SetSize(256); // keeps the plans
        EXPECT_EQ(sameSize.Allocations(), 0);
    }
    // Numbers that are no power of two, and a negative one. Each must be refused without losing
    // the plans for 256.
    for (int bad : {3, 6, -8, 1000}) {
        EXPECT_THROW(fft.SetSize(bad), TwException) << bad;
        EXPECT_EQ(fft.GetSize(), 256); // the current plans stay
    }
    fft.SetSize(32);
    EXPECT_EQ(fft.GetOrder(), 5);
    // Zero is a valid size here: it takes the object back to having no plans, where the transforms
    // do nothing.
    fft.SetSize(0);
    EXPECT_EQ(fft.GetSize(), 0);
    EXPECT_EQ(fft.GetInverseSize(), 1.0f);
}

TEST(TwFFTTest, MovingHandsOverThePlans) {
    TwFFT source;
    source.SetGain(2.0f);
    source.SetSize(16);
    std::vector<TwFFT> owners;
    owners.push_back(std::move(source));
    // Growing the vector may move the first element once more, so its plans and gain have to
    // survive repeated moves.
    owners.emplace_back();
    // Reads the moved-from object on purpose: it must be back to having no size, not merely
    // destructible.
    EXPECT_EQ(source.GetSize(), 0);
    EXPECT_EQ(owners[0].GetSize(), 16);
    EXPECT_EQ(owners[0].GetGain(), 2.0f);
    std::vector<float> data(16, 1.0f);
    owners[0].Forward(data.data());
    owners[0].Transform(data.data());
    // The ones come back doubled, since the gain moved along with the plans.
    EXPECT_FLOAT_EQ(data[5], 2.0f);
    source.Forward(data.data()); // no plans: untouched
    EXPECT_FLOAT_EQ(data[5], 2.0f);
}

// Plans are made from several threads at once (the planner lock keeps FFTW consistent); every
// transform is still right.
TEST(TwFFTTest, ConcurrentPlanningGivesCorrectTransforms) {
    constexpr int ThreadCount = 4;
    constexpr int RoundsPerThread = 8;
    std::vector<int> failures(ThreadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < RoundsPerThread; ++round) {
                // Sizes run from 16 to 512 and are shifted by one step per thread, so that threads
                // plan different sizes at the same time and meet the same sizes in later rounds.
                // Thread 1 in round 5 has (1 + 5) % 6 = 0, hence 16.
                const int n = 1 << (4 + (t + round) % 6);
                TwFFT fft;
                fft.SetSize(n);
                std::vector<float> input = Noise(n, static_cast<unsigned>(t * 100 + round));
                std::vector<float> data = input;
                fft.Forward(data.data());
                fft.Transform(data.data());
                for (int i = 0; i < n; ++i) {
                    // One bad sample condemns the round, so the count is of failed rounds. Each
                    // thread writes only its own element, which needs no lock.
                    if (std::fabs(data[i] - input[i]) > 1e-5f) {
                        ++failures[t];
                        break;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The joins must come before the counts are read; they make the threads' writes visible
        // here.
        TwJoin(thread);
    }
    for (int t = 0; t < ThreadCount; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}

} // namespace
