// Tests of the vector section cascade against the scalar run of the same sections: every filter
// type over a sweep of settings, identity sections skipped without a click, the versioned loading,
// block partitions, the non-finite guard and allocation-free processing, on each kernel this
// processor can run.
#include "dsp/section_cascade_simd.h"

#include "dsp/tests/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace TwAudioFilters;

namespace {

constexpr double Rate = 48000;
// More than the kernel gathers at once (24), so that longer cascades run in batches.
constexpr int MaxSections = 48;
// The vector run keeps double precision between the sections where the scalar run rounds to
// float: they agree within this, relative to full scale or to the block's peak above it.
constexpr double Tolerance = 1e-6;

// One filter section as the tests write it down. Design passes the fields on in this order, with
// the sample rate inserted before q.
struct SectionSetting {
    int type;
    double gainDb;
    double frequency;
    double q;
};

using Signal = std::vector<float>;

// The seed fixes the sequence, so a failing case can be repeated exactly. Different seeds give the
// two channels different signals.
Signal Noise(int n, unsigned seed, float amplitude = 1.0f) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    Signal values(static_cast<size_t>(n));
    for (float& value : values) {
        value = distribution(generator);
    }
    return values;
}

// An impulse and then silence: the delay lines decay towards the denormal range.
Signal ImpulseThenSilence(int n) {
    // Needs n of at least 1, since the impulse goes into the first sample.
    Signal values(static_cast<size_t>(n), 0.0f);
    values[0] = 1.0f;
    return values;
}

// Turns settings into sections in the same order, one for one. Callers keep the returned vector
// across blocks where they change a section later, because the bindings follow each section by its
// version.
std::vector<Filter<double>> Design(const std::vector<SectionSetting>& settings) {
    std::vector<Filter<double>> sections(settings.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        sections[i].SetParameters(settings[i].type, settings[i].gainDb, settings[i].frequency, Rate,
                                  settings[i].q);
    }
    return sections;
}

// Finds the largest difference and allows Tolerance times the peak of the expected signal, with
// the peak taken as at least 1. A resonance that reaches 16 is allowed 1.6e-5, while a quiet block
// is still held to 1e-6 absolute. Reporting only the worst sample keeps a failure to one message.
void ExpectClose(const Signal& actual, const Signal& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size());
    double peak = 1.0;
    for (float value : expected) {
        peak = std::max(peak, double(std::fabs(value)));
    }
    double worst = 0.0;
    size_t where = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const double difference = std::fabs(double(actual[i]) - double(expected[i]));
        if (difference > worst) {
            worst = difference;
            where = i;
        }
    }
    EXPECT_LE(worst, Tolerance * peak) << what << ": sample " << where << " is " << actual[where]
                                       << ", the scalar run gives " << expected[where];
}

// Two channels through the vector kernel and each through the scalar run, in the same blocks.
struct PairRun {
    // A new run starts with unloaded bindings, so the tests build one for each case and no delay
    // line carries over from another setting.
    explicit PairRun(TwSectionCascadeKernel kernelToRun) : kernel(kernelToRun) {}

    TwSectionCascadeKernel kernel;
    // The bindings live as long as the run, so the delay lines carry on from block to block. Each
    // channel and each of the two runs has its own set; sharing one would mix their histories.
    TwBiquadState vectorBindings[2][MaxSections];
    TwBiquadState scalarBindings[2][MaxSections];

    // One block of both channels through both runs.
    void Block(const std::vector<Filter<double>>& sections, const float* left, const float* right,
               float* vectorOut[2], float* scalarOut[2], int n) {
        const int count = static_cast<int>(sections.size());
        // The vector kernel takes both channels in one call, while the scalar run takes them one
        // after the other. Sections and block length are the same, so only the arithmetic differs.
        TwRunSectionCascadePair(sections.data(), count, vectorBindings[0], left, vectorOut[0],
                                vectorBindings[1], right, vectorOut[1], n, kernel);
        TwRunFilterSections(sections.data(), count, scalarBindings[0], left, scalarOut[0], n);
        TwRunFilterSections(sections.data(), count, scalarBindings[1], right, scalarOut[1], n);
    }

    // Whole signals in blocks of `block` samples, compared channel by channel.
    void Compare(const std::vector<Filter<double>>& sections, const Signal& left,
                 const Signal& right, int block, const std::string& what) {
        // The left signal sets the length for all buffers, so the right one must be at least as
        // long.
        const int n = static_cast<int>(left.size());
        Signal vector[2] = {Signal(left.size()), Signal(left.size())};
        Signal scalar[2] = {Signal(left.size()), Signal(left.size())};
        for (int at = 0; at < n; at += block) {
            // The last block takes what is left: 4096 samples in blocks of 700 end with one of
            // 596.
            const int length = std::min(block, n - at);
            float* vectorOut[2] = {vector[0].data() + at, vector[1].data() + at};
            float* scalarOut[2] = {scalar[0].data() + at, scalar[1].data() + at};
            Block(sections, left.data() + at, right.data() + at, vectorOut, scalarOut, length);
        }
        ExpectClose(vector[0], scalar[0], what + " (left)");
        ExpectClose(vector[1], scalar[1], what + " (right)");
    }
};

// SSE2 is listed without a check. FMA joins only when TwGetSectionCascadeKernel picks it for this
// processor, because executing its instructions on one without them would stop the program.
std::vector<TwSectionCascadeKernel> AvailableKernels() {
    std::vector<TwSectionCascadeKernel> kernels = {TwSectionCascadeKernel::SSE2};
    if (TwGetSectionCascadeKernel() == TwSectionCascadeKernel::FMA) {
        kernels.push_back(TwSectionCascadeKernel::FMA);
    }
    return kernels;
}

class TwSectionCascadeSimdTest : public testing::TestWithParam<TwSectionCascadeKernel> {
protected:
    TwSectionCascadeKernel Kernel() const { return GetParam(); }
};

TEST_P(TwSectionCascadeSimdTest, EveryTypeOverASweepMatchesTheScalarRun) {
    // Down to the design's floor of 1e-5 of the rate and above half the rate (held at 0.499).
    const double frequencies[] = {0.3, 20.0, 1000.0, 15000.0, 30000.0};
    // From very broad to a sharp resonance, whose poles lie close to the unit circle and magnify
    // differences in rounding.
    const double qs[] = {0.05, 0.7071, 20.0};
    const double gains[] = {-24.0, 0.0, 6.0, 24.0};
    const Signal noise = Noise(4096, 1);
    // A quarter of the level and another seed make the channels clearly different, so swapped or
    // mixed lanes would not pass.
    const Signal other = Noise(4096, 2, 0.25f);
    const Signal impulse = ImpulseThenSilence(1 << 14);
    // With samples around 1e-30 even a modest decay brings a float under its normal range, which
    // ends near 1.2e-38.
    const Signal tiny = Noise(1 << 14, 3, 1e-30f);
    // Counting from Peak to FirstOrderAllPass relies on the type values being consecutive. A type
    // added outside that range would not be swept.
    for (int type = Peak; type <= FirstOrderAllPass; ++type) {
        for (double frequency : frequencies) {
            for (double q : qs) {
                for (double gain : gains) {
                    const auto sections = Design({{type, gain, frequency, q}});
                    const std::string what =
                        "type " + std::to_string(type) + " at " + std::to_string(frequency) +
                        " Hz, Q " + std::to_string(q) + ", " + std::to_string(gain) + " dB";
                    PairRun(Kernel()).Compare(sections, noise, other, 512, what);
                    // A very low corner or a high Q keeps the filter ringing for long, so the
                    // decay is worth following there. The condition selects 7 of the 15 pairs of
                    // frequency and Q, which keeps the longer runs in bounds.
                    if (frequency < 1.0 || q > 1.0) {
                        PairRun(Kernel()).Compare(sections, impulse, tiny, 4096,
                                                  what + ", decaying");
                    }
                }
            }
        }
    }
}

TEST_P(TwSectionCascadeSimdTest, RandomCascadesMatchTheScalarRunInUnevenBlocks) {
    // One generator with a fixed seed feeds all trials. Adding or moving a draw changes every
    // setting that follows.
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> typeOf(Peak, Notch);
    // Up to 48 sections against the 24 gathered at once, so some trials need one batch and others
    // two.
    std::uniform_int_distribution<int> countOf(1, MaxSections);
    // Drawing the logarithm gives each octave the same weight; a plain draw up to 20 kHz would
    // seldom land in the bass.
    std::uniform_real_distribution<double> logFrequency(std::log10(20.0), std::log10(20000.0));
    std::uniform_real_distribution<double> gainOf(-24.0, 24.0);
    std::uniform_real_distribution<double> qOf(0.05, 20.0);
    std::uniform_int_distribution<int> blockOf(1, 700);
    const Signal left = Noise(6000, 4, 0.5f);
    const Signal right = Noise(6000, 5, 0.5f);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<SectionSetting> settings(static_cast<size_t>(countOf(generator)));
        for (SectionSetting& setting : settings) {
            // Every fourth section is flat, as bands at 0 dB are.
            const bool flat = generator() % 4 == 0;
            // The values in braces are evaluated from left to right, so the order of the draws is
            // fixed. A flat section draws no type and no gain but still draws its frequency and Q.
            setting = {flat ? Peak : typeOf(generator), flat ? 0.0 : gainOf(generator),
                       std::pow(10.0, logFrequency(generator)), qOf(generator)};
        }
        // The block length is drawn once per trial, from 1 to 700, so the 6000 samples usually end
        // with a shorter block.
        PairRun(Kernel()).Compare(Design(settings), left, right, blockOf(generator),
                                  "trial " + std::to_string(trial));
    }
}

TEST_P(TwSectionCascadeSimdTest, BlockPartitionsAndOneChannelGiveTheSameBits) {
    const auto sections = Design({{Peak, 6, 100, 2},
                                  {LowShelf, 0, 80, 0.7},
                                  {HighShelf, -4, 6000, 0.7},
                                  {LowPass, 0, 12000, 0.7},
                                  {Notch, 0, 3000, 5}});
    const int count = static_cast<int>(sections.size());
    const Signal left = Noise(3000, 8), right = Noise(3000, 9);
    Signal wholeLeft(left.size()), wholeRight(left.size());
    TwBiquadState whole[2][MaxSections];
    // The reference: both channels in a single call of 3000 samples.
    TwRunSectionCascadePair(sections.data(), count, whole[0], left.data(), wholeLeft.data(),
                            whole[1], right.data(), wholeRight.data(), 3000, Kernel());

    // Blocks of 0, 1 and odd lengths, in place.
    Signal splitLeft = left, splitRight = right;
    TwBiquadState split[2][MaxSections];
    // The lengths add up to 3000. A zero comes first, before the bindings have loaded anything,
    // and another comes in mid-stream; neither may disturb the delay lines.
    const int lengths[] = {0, 1, 1, 2, 3, 0, 255, 256, 257, 1, 1000, 1224};
    int at = 0;
    for (int length : lengths) {
        // Input and output are the same memory here, so a kernel that wrote a sample before
        // reading it would fail the comparison below.
        TwRunSectionCascadePair(sections.data(), count, split[0], splitLeft.data() + at,
                                splitLeft.data() + at, split[1], splitRight.data() + at,
                                splitRight.data() + at, length, Kernel());
        at += length;
    }
    // Guards the list itself: if someone edits the lengths, the comparison must still cover the
    // whole signal.
    ASSERT_EQ(at, 3000);
    // Bits are compared, not a tolerance, so whatever a block hands to the next must pass through
    // the bindings without loss.
    EXPECT_EQ(splitLeft, wholeLeft);
    EXPECT_EQ(splitRight, wholeRight);

    // One channel alone gives the bits it gets beside another.
    Signal mono(left.size());
    TwBiquadState single[MaxSections];
    // The right channel is run alone, so it also changes its place in the pair. Neither that nor
    // the missing neighbour may alter the result.
    TwRunSectionCascade(sections.data(), count, single, right.data(), mono.data(), 3000, Kernel());
    EXPECT_EQ(mono, wholeRight);
}

TEST_P(TwSectionCascadeSimdTest, FlatSectionsAreSkippedAndResumeWithoutAClick) {
    // A 0 dB peak and shelves leave the signal as it is, so an all-flat cascade copies it.
    auto sections = Design({{LowShelf, 0, 50, 0.7}, {Peak, 0, 1000, 3}, {HighShelf, 0, 9000, 0.7}});
    const Signal in = Noise(1024, 10);
    Signal out(in.size());
    TwBiquadState bindings[MaxSections];
    TwRunSectionCascade(sections.data(), 3, bindings, in.data(), out.data(), 1024, Kernel());
    // The copy must be exact. Filtering with 0 dB coefficients could leave rounding differences.
    EXPECT_EQ(out, in);

    // The bands then move off 0 dB: the skipped sections kept their delay lines in step with the
    // signal, as the scalar run that filtered all along did.
    PairRun run(Kernel());
    const Signal left = Noise(2048, 11), right = Noise(2048, 12);
    Signal vector[2] = {Signal(2048), Signal(2048)}, scalar[2] = {Signal(2048), Signal(2048)};
    float* vectorOut[2] = {vector[0].data(), vector[1].data()};
    float* scalarOut[2] = {scalar[0].data(), scalar[1].data()};
    run.Block(sections, left.data(), right.data(), vectorOut, scalarOut, 1024);
    // The new design takes effect between two blocks, at sample 1024. Only the first two bands
    // move; the high shelf stays flat, so skipped and running sections are mixed.
    sections[0].SetParameters(LowShelf, 9, 50, Rate, 0.7);
    sections[1].SetParameters(Peak, -9, 1000, Rate, 3);
    float* vectorRest[2] = {vector[0].data() + 1024, vector[1].data() + 1024};
    float* scalarRest[2] = {scalar[0].data() + 1024, scalar[1].data() + 1024};
    run.Block(sections, left.data() + 1024, right.data() + 1024, vectorRest, scalarRest, 1024);
    // The comparison spans both halves. A skipped section that resumed from an empty or stale
    // delay line would stand out right after sample 1024.
    ExpectClose(vector[0], scalar[0], "left");
    ExpectClose(vector[1], scalar[1], "right");

    // What a band adds (H - 1, as auto-listen plays it) is no identity even at 0 dB.
    auto difference = Design({{Peak, 0, 1000, 3}});
    // Subtracting 1 from H = N / D gives (N - D) / D. The leading term of D is 1, and the other
    // two are stored negated, hence one subtraction and two additions. At 0 dB N equals D, so all
    // three b values come out at about 0.
    difference[0].b0 -= 1.0;
    difference[0].b1 += difference[0].minusA1;
    difference[0].b2 += difference[0].minusA2;
    // The coefficients were changed without SetParameters, so the version has to be moved by hand;
    // a binding recognises new coefficients by it.
    ++difference[0].version;
    TwBiquadState fresh[MaxSections];
    TwRunSectionCascade(difference.data(), 1, fresh, in.data(), out.data(), 1024, Kernel());
    for (size_t i = 0; i < out.size(); ++i) {
        // The output must be silence. A kernel that took 0 dB for an identity would copy the noise
        // instead.
        ASSERT_NEAR(out[i], 0.0f, 1e-6f) << i;
    }
}

TEST_P(TwSectionCascadeSimdTest, ChangedSectionsReloadAndKeepTheirDelayLines) {
    auto sections = Design({{Peak, 6, 200, 1}, {LowPass, 0, 5000, 0.7}});
    PairRun run(Kernel());
    const Signal left = Noise(1536, 13), right = Noise(1536, 14);
    Signal vector[2] = {Signal(1536), Signal(1536)}, scalar[2] = {Signal(1536), Signal(1536)};
    for (int block = 0; block < 3; ++block) {
        const int at = block * 512;
        float* vectorOut[2] = {vector[0].data() + at, vector[1].data() + at};
        float* scalarOut[2] = {scalar[0].data() + at, scalar[1].data() + at};
        run.Block(sections, left.data() + at, right.data() + at, vectorOut, scalarOut, 512);
        // A new design between blocks; then a reset of one channel's bindings.
        sections[0].SetParameters(Peak, -6 + 3 * block, 300, Rate, 2);
        // Only the right channel is released, and in both runs alike, so the left one shows that
        // its delay lines survive both the redesign and its neighbour's reset.
        if (block == 1) {
            ReleaseBiquadStates(run.vectorBindings[1], 2);
            ReleaseBiquadStates(run.scalarBindings[1], 2);
        }
    }
    ExpectClose(vector[0], scalar[0], "left");
    ExpectClose(vector[1], scalar[1], "right");
    // The loop redesigns the section once more after the last block, at 0 dB, and that design is
    // never run. The binding therefore still holds the version before it, one lower.
    EXPECT_EQ(run.vectorBindings[0][0].doubleTaps.version, sections[0].version - 1);
    // The low-pass did not change and the left channel was not released, so its binding must still
    // be in use.
    EXPECT_TRUE(run.vectorBindings[0][1].doubleTaps.created);
}

TEST_P(TwSectionCascadeSimdTest, NonFiniteBlocksLeaveZerosAndRestartTheirChannelOnly) {
    const auto sections =
        Design({{Peak, 12, 300, 4}, {HighShelf, 6, 4000, 0.7}, {Notch, 0, 50, 2}});
    const Signal clean = Noise(512, 15), right = Noise(512, 16);
    // A bad sample and its position. The three cases put it in the middle, at the very start and
    // at the very end of the block.
    struct Poison {
        const char* name;
        float value;
        int at;
    };
    // 3e38 is still a finite float, but the largest is about 3.4e38, so the 12 dB peak, a gain of
    // about 4, can push it out of range inside the cascade.
    const Poison poisons[] = {{"NaN", std::numeric_limits<float>::quiet_NaN(), 100},
                              {"infinity", std::numeric_limits<float>::infinity(), 0},
                              {"overflow", 3e38f, 511}};
    for (const Poison& poison : poisons) {
        SCOPED_TRACE(poison.name);
        Signal left = clean;
        left[static_cast<size_t>(poison.at)] = poison.value;
        // A new run for each case, so that one poison cannot hide behind the restart caused by the
        // one before.
        PairRun run(Kernel());
        Signal vector[2] = {Signal(512), Signal(512)}, scalar[2] = {Signal(512), Signal(512)};
        float* vectorOut[2] = {vector[0].data(), vector[1].data()};
        float* scalarOut[2] = {scalar[0].data(), scalar[1].data()};
        run.Block(sections, left.data(), right.data(), vectorOut, scalarOut, 512);
        // ExpectClose is not enough here: the rule is that no non-finite value leaves the kernel,
        // wherever the bad sample sits.
        for (float value : vector[0]) {
            ASSERT_TRUE(std::isfinite(value));
        }
        // Before the bad sample both runs agree; the other channel is untouched by it.
        ExpectClose(Signal(vector[0].begin(), vector[0].begin() + poison.at),
                    Signal(scalar[0].begin(), scalar[0].begin() + poison.at), "before");
        // Both channels share the vector registers, so this shows that the guard acts on one lane
        // and leaves the other's output alone.
        ExpectClose(vector[1], scalar[1], "other channel");
        for (int i = 0; i < 3; ++i) {
            // The delay lines must be zero as well. A NaN or infinity left there would feed back
            // into the following blocks.
            const double* line = run.vectorBindings[0][i].doubleTaps.biquad.GetDelayLine();
            EXPECT_TRUE(line[0] == 0 && line[1] == 0 && line[2] == 0 && line[3] == 0) << i;
        }

        // The next block of the poisoned channel runs as from fresh bindings.
        run.Block(sections, clean.data(), right.data(), vectorOut, scalarOut, 512);
        Signal fresh(512);
        TwBiquadState freshBindings[MaxSections];
        TwRunSectionCascade(sections.data(), 3, freshBindings, clean.data(), fresh.data(), 512,
                            Kernel());
        // An exact match with unused bindings rules out any trace of the bad block.
        EXPECT_EQ(vector[0], fresh);
        ExpectClose(vector[1], scalar[1], "other channel, next block");
    }
}

TEST_P(TwSectionCascadeSimdTest, EmptyCascadesCopyAndProcessingDoesNotAllocate) {
    const Signal left = Noise(300, 17), right = Noise(300, 18);
    // The fives mark samples that were not written, so the empty block can be told from a copy or
    // a clear.
    Signal outLeft(300, 5.0f), outRight(300, 5.0f);
    TwBiquadState bindings[2][MaxSections];
    const auto sections = Design({{Peak, 6, 100, 2}, {LowPass, 0, 9000, 0.7}, {Peak, 0, 1e3, 1}});

    // Copied before the scope opens, because the copy itself allocates.
    const Signal untouched = outLeft;
    TwAllocationScope scope;
    // A block of zero samples with real sections must write nothing, not even zeros.
    TwRunSectionCascadePair(sections.data(), 3, bindings[0], left.data(), outLeft.data(),
                            bindings[1], right.data(), outRight.data(), 0, Kernel());
    EXPECT_EQ(outLeft, untouched);
    // With no sections each channel is copied to its own output, replacing the fives.
    TwRunSectionCascadePair(sections.data(), 0, bindings[0], left.data(), outLeft.data(),
                            bindings[1], right.data(), outRight.data(), 300, Kernel());
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
    TwRunSectionCascadePair(sections.data(), 3, bindings[0], left.data(), outLeft.data(),
                            bindings[1], right.data(), outRight.data(), 300, Kernel());
    // The single-channel entry is counted as well. It reuses the left bindings, already loaded by
    // the pair run above.
    TwRunSectionCascade(sections.data(), 3, bindings[0], left.data(), outLeft.data(), 300,
                        Kernel());
    EXPECT_EQ(scope.Allocations(), 0);
}

// Each test runs once per kernel in the list; on a processor without FMA only the SSE2 set exists.
INSTANTIATE_TEST_SUITE_P(Kernels, TwSectionCascadeSimdTest, testing::ValuesIn(AvailableKernels()),
                         [](const testing::TestParamInfo<TwSectionCascadeKernel>& info) {
                             // The kernel's name becomes part of the test name, so a failure shows
                             // at once which one is at fault. Google Test needs these suffixes to
                             // be unique and made of letters, digits or underscores.
                             return info.param == TwSectionCascadeKernel::FMA ? "FMA" : "SSE2";
                         });

} // namespace
