// End-to-end tests of the built TwEqualizer library through the VST 2.4 and VST 3 test hosts:
// the parameters as a host sees them, a band boost of a sine, and the state passed between the
// two interfaces.
#include <gtest/gtest.h>

#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Both rates of the work below follow from these two: half a second is 24000 frames, which 512
// does not divide, so loops that count in blocks run 47 of them and end at frame 24064.
constexpr double SampleRate = 48000.0;
constexpr int BlockSize = 512;
// Band 4 at its initial frequency, and a sine there.
constexpr double SineFrequency = 1036.0;
// At 0.1 the sine stays below full scale even after the boost: +12 dB is a factor of about 3.98,
// which gives a peak near 0.4.
constexpr float SineAmplitude = 0.1f;
// The effect's own parameters come first, then the 42 band parameters.
constexpr int EffectParameterCount = 3;
// Six bands with seven kinds each. The index arithmetic here relies on the parameters of one band
// being adjacent and on the bands following in order.
constexpr int BandParameterCount = 42;

// Host index of a band parameter (kind 0 Enable .. 6 Harmonics semitones of band 1 to 6).
int BandParameter(int band, int kind) {
    // Bands count from 1 and kinds from 0. Band 4's gain is 3 + 3 * 7 + 2 = 26, and the last band
    // parameter, kind 6 of band 6, is 3 + 35 + 6 = 44.
    return EffectParameterCount + (band - 1) * 7 + kind;
}
constexpr int KindEnable = 0;
constexpr int KindGain = 2;

// Maps the gain range of -24 to +24 dB linearly onto 0 to 1: -24 gives 0, 0 gives 0.5 and +12
// gives 36 / 48 = 0.75. Values outside the range are not clamped.
double GainToNormalized(double db) {
    return (db + 24.0) / 48.0;
}

// Cuts each UTF-16 unit down to one char, which keeps ASCII intact and nothing beyond it. The text
// must end with a zero unit, because the loop has no other limit.
std::string Narrow(const Vst::TChar* text) {
    std::string result;
    for (; *text != 0; ++text) {
        result.push_back(static_cast<char>(*text));
    }
    return result;
}

// Sums the energy of inputs and outputs over the last tenth of half a second of sine; `process`
// runs one block after the inputs were filled.
struct SineMeter {
    // The sums are never reset, so a second Measure on the same object would mix in the energy of
    // the first. The callers below therefore make a new meter for each measurement.
    double inEnergy = 0.0;
    double outEnergy = 0.0;

    // The three callables keep the meter independent of the plug-in interface: fill copies the
    // sine into the host's inputs, process runs the block, and read returns one channel of
    // BlockSize output samples. The sine starts again at phase zero on each call, while the effect
    // keeps whatever state it had.
    template <typename Fill, typename Process, typename Read>
    double Measure(Fill fill, Process process, Read read) {
        const int total = static_cast<int>(SampleRate) / 2;
        // 24000 - 4800 = 19200. The frames before this point give the filters and any ramping
        // parameters time to settle, so that the ratio describes the steady state.
        const int measureFrom = total - static_cast<int>(SampleRate) / 10;
        std::vector<float> sine(BlockSize);
        for (int at = 0; at < total; at += BlockSize) {
            for (int i = 0; i < BlockSize; ++i) {
                sine[i] = static_cast<float>(
                    SineAmplitude *
                    std::sin(2.0 * std::numbers::pi * SineFrequency * (at + i) / SampleRate));
            }
            fill(sine.data());
            process();
            // Whole blocks are counted, by their first frame. 19200 lies inside the block that
            // starts at 18944, so the first measured block starts at 19456 and nine blocks, 4608
            // frames, enter the sums.
            if (at >= measureFrom) {
                const float* out = read();
                for (int i = 0; i < BlockSize; ++i) {
                    inEnergy += sine[i] * sine[i];
                    outEnergy += out[i] * out[i];
                }
            }
        }
        // The sums hold squares, hence the factor 10 and not 20. A boost of 12 dB shows as an
        // energy ratio of about 15.85. Input and output cover the same frames, so a window that is
        // no whole number of periods affects both sums.
        return 10.0 * std::log10(outEnergy / inEnergy);
    }
};

class TwEqualizerHostTest : public ::testing::Test {
protected:
    // googletest runs this before the test body, so the temporary home is in place before OpenVst2
    // or OpenVst3 loads a library.
    void SetUp() override { TwUseTemporaryTestHome(); }

    // Returns true with the effect created and started at 48 kHz. A failed load or creation is
    // recorded as a test failure here, and a caller's later skip does not hide it, since
    // googletest reports a test with both as failed.
    bool OpenVst2() {
        if (!vst2.Load(TW_EQUALIZER_VST2_FILE)) {
            ADD_FAILURE() << vst2.GetError();
            return false;
        }
        // A library without the entry yields false with no failure recorded. That leaves the
        // verdict to the caller: the tests of what a host sees fail on it, the others skip.
        if (!vst2.HasEntry()) {
            return false;
        }
        if (vst2.Create() == nullptr) {
            ADD_FAILURE() << "no effect record: " << vst2.GetError();
            return false;
        }
        vst2.Start(static_cast<float>(SampleRate), BlockSize);
        return true;
    }

    bool OpenVst3() {
        if (!vst3.Load(TW_EQUALIZER_VST3_FILE)) {
            ADD_FAILURE() << vst3.GetError();
            return false;
        }
        if (!vst3.HasEntries()) {
            return false;
        }
        // The factory has to be open before an instance can come from it; the short circuit keeps
        // CreateInstance from running after a failed OpenFactory.
        if (!vst3.OpenFactory() || !vst3.CreateInstance()) {
            ADD_FAILURE() << vst3.GetError();
            return false;
        }
        if (!vst3.Start(SampleRate, BlockSize)) {
            ADD_FAILURE() << "the VST 3 instance did not start";
            return false;
        }
        return true;
    }

    // The parameter ID of a host index in the VST 3 list.
    Vst::ParamID Vst3Id(int index) { return vst3.ParameterInfo(index).id; }

    // Every input channel receives the same sine, but the measurement reads output channel 0
    // alone.
    double Vst2SineGain() {
        SineMeter meter;
        return meter.Measure(
            [&](const float* sine) {
                for (int c = 0; c < vst2.InputCount(); ++c) {
                    std::copy(sine, sine + BlockSize, vst2.Input(c));
                }
            },
            [&] { vst2.ProcessReplacing(BlockSize); }, [&] { return vst2.Output(0); });
    }

    double Vst3SineGain() {
        SineMeter meter;
        return meter.Measure(
            [&](const float* sine) {
                for (int c = 0; c < vst3.InputChannels(0); ++c) {
                    std::copy(sine, sine + BlockSize, vst3.Input(0, c));
                }
            },
            [&] { vst3.Process(BlockSize); }, [&] { return vst3.Output(0, 0); });
    }

    // The values are set directly and need no block to carry them, so a chunk can be fetched right
    // after this call. The state test relies on that.
    void BoostBandFourVst2() {
        // A fresh instance already has band 4 enabled at 0 dB, so the gain is what changes the
        // sound. Setting the switch as well makes the helper independent of that default.
        vst2.SetParameter(BandParameter(4, KindEnable), 1.0f);
        vst2.SetParameter(BandParameter(4, KindGain), static_cast<float>(GainToNormalized(12.0)));
    }

    void BoostBandFourVst3() {
        // VST 3 delivers parameter changes together with a block, so these points are queued and
        // reach the processor with the next Process, at sample offset 0. They are addressed by
        // parameter ID and not by list index.
        TwVst3TestParameterChanges& changes = vst3.InputChanges();
        changes.AddPoint(Vst3Id(BandParameter(4, KindEnable)), 0, 1.0);
        changes.AddPoint(Vst3Id(BandParameter(4, KindGain)), 0, GainToNormalized(12.0));
    }

    TwVst2TestHost vst2;
    TwVst3TestHost vst3;
};

TEST_F(TwEqualizerHostTest, HostsSeeTheEffectAndBandParameters) {
    const char* kinds[] = {"Enable ",    "Frequency ",          "Gain ", "Q ", "Type ",
                           "Harmonics ", "Harmonics semitones "};
    // If the VST 3 side cannot be opened, the test records a failure and still goes on to the VST
    // 2.4 half. A failed ASSERT inside the branch, however, ends the whole test.
    if (OpenVst3()) {
        const Vst::int32 audioClass = vst3.FindAudioModuleClass();
        ASSERT_GE(audioClass, 0);
        EXPECT_EQ(std::string(vst3.ClassInfo(audioClass).name), "TwEqualizer");
        // The count is a lower bound, as further parameters may follow the band parameters. It is
        // an ASSERT because the loop below uses these indices.
        ASSERT_GE(vst3.ParameterCount(), EffectParameterCount + BandParameterCount);
        EXPECT_EQ(Narrow(vst3.ParameterInfo(0).title), "Dry/wet");
        EXPECT_EQ(Narrow(vst3.ParameterInfo(1).title), "Gain");
        EXPECT_EQ(Narrow(vst3.ParameterInfo(2).title), "Soft saturation");
        for (int p = 0; p < BandParameterCount; ++p) {
            // Integer division gives the band and the remainder the kind. For p = 23 that is band
            // 23 / 7 + 1 = 4 and kind 23 % 7 = 2, so the expected title is "Gain 4".
            const std::string band = std::to_string(p / 7 + 1);
            const std::string title = Narrow(vst3.ParameterInfo(EffectParameterCount + p).title);
            EXPECT_EQ(title, kinds[p % 7] + band);
        }
        // 0.75 * 48 - 24 = 12, so this checks the same mapping that GainToNormalized inverts.
        EXPECT_EQ(Narrow(vst3.ParameterText(Vst3Id(BandParameter(4, KindGain)), 0.75).c_str()),
                  "+12.00 dB");
    } else {
        ADD_FAILURE() << "no VST 3 entry";
    }
    if (OpenVst2()) {
        EXPECT_EQ(static_cast<std::uint32_t>(vst2.GetEffect()->uniqueID), 0x516A3032u); // "Qj02"
        EXPECT_EQ(vst2.GetEffectName(), "TwEqualizer");
        EXPECT_EQ(vst2.GetEffect()->numInputs, 2);
        EXPECT_EQ(vst2.GetEffect()->numOutputs, 2);
        ASSERT_GE(vst2.NumParams(), EffectParameterCount + BandParameterCount);
        // VST 2.4 names live in buffers of eight characters: the start of the parameter's
        // identifier, for a band parameter its name.
        EXPECT_EQ(vst2.GetParameterName(0), std::string("Dry/wet"));
        EXPECT_EQ(vst2.GetParameterName(BandParameter(1, KindEnable)), "Enable 1");
        EXPECT_EQ(vst2.GetParameterName(BandParameter(4, KindGain)), "Gain 4");
        vst2.SetParameter(BandParameter(4, KindGain), 0.75f);
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test. The full text "+12.00 dB" has nine characters, more than the eight of a VST
        // 2.4 buffer.
        EXPECT_EQ(vst2.GetParameterDisplay(BandParameter(4, KindGain)).rfind("+12", 0), 0u);
        EXPECT_EQ(vst2.TextOverruns(), 0);
    } else {
        ADD_FAILURE() << "no VST 2.4 entry";
    }
}

TEST_F(TwEqualizerHostTest, BandFourAtPlusTwelveRaisesItsSineThroughVst2) {
    if (!OpenVst2()) {
        GTEST_SKIP() << "no VST 2.4 entry";
    }
    // The flat measurement comes first, because it shows that the 12 dB found afterwards come from
    // the boost and not from the effect's basic level.
    EXPECT_NEAR(Vst2SineGain(), 0.0, 0.01); // the default state passes the sine unchanged
    BoostBandFourVst2();
    EXPECT_NEAR(Vst2SineGain(), 12.0, 0.1);
}

TEST_F(TwEqualizerHostTest, BandFourAtPlusTwelveRaisesItsSineThroughVst3) {
    if (!OpenVst3()) {
        GTEST_SKIP() << "no VST 3 entry";
    }
    // This has to run before the boost is queued, since the first Process after that would already
    // carry it.
    EXPECT_NEAR(Vst3SineGain(), 0.0, 0.01);
    // One section (band 4 alone) and a section's worth more: the tail a host waits for.
    EXPECT_EQ(vst3.Processor()->getTailSamples(), 2048u);
    BoostBandFourVst3();
    EXPECT_NEAR(Vst3SineGain(), 12.0, 0.1);
}

TEST_F(TwEqualizerHostTest, BandsAboveNyquistStayBoundedAtLowHostRates) {
    // OpenVst2 would start the effect at 48 kHz. This test needs its own Start for each rate, so
    // it loads and creates the effect itself.
    if (!vst2.Load(TW_EQUALIZER_VST2_FILE) || !vst2.HasEntry() || vst2.Create() == nullptr) {
        GTEST_SKIP() << "no VST 2.4 entry";
    }
    constexpr int KindFrequency = 1;
    // The Nyquist frequencies are 11025, 5512.5 and 4000 Hz, all well below the band's 20 kHz. One
    // effect instance goes through the three rates in turn.
    for (float rate : {22050.0f, 11025.0f, 8000.0f}) {
        SCOPED_TRACE(rate);
        vst2.Start(rate, BlockSize);
        // Band 6, a high shelf, at 20 kHz and +24 dB: far above these rates' Nyquist frequency.
        vst2.SetParameter(BandParameter(6, KindEnable), 1.0f);
        vst2.SetParameter(BandParameter(6, KindFrequency), 1.0f);
        vst2.SetParameter(BandParameter(6, KindGain), 1.0f);
        // The generator starts from the same value for each rate, so a failure can be repeated
        // exactly.
        unsigned noise = 1;
        float peak = 0.0f;
        bool finite = true;
        for (int block = 0; block < 100; ++block) {
            for (int c = 0; c < vst2.InputCount(); ++c) {
                float* in = vst2.Input(c);
                for (int i = 0; i < BlockSize; ++i) {
                    // Unsigned arithmetic wraps modulo 2^32, which is well defined and is what
                    // keeps this generator going. It runs on across channels and blocks, so the
                    // two inputs do not carry the same noise.
                    noise = noise * 1664525u + 1013904223u;
                    // The shift leaves 24 bits, which a float holds exactly. Division by 2^24
                    // gives 0 up to just below 1, and the subtraction centres it to -0.5 up to
                    // just below 0.5.
                    in[i] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
                }
            }
            vst2.ProcessReplacing(BlockSize);
            for (int c = 0; c < vst2.OutputCount(); ++c) {
                for (int i = 0; i < BlockSize; ++i) {
                    // The flag stays false once a sample is not finite. It is needed beside the
                    // peak, because a NaN compares false inside std::max and would leave the peak
                    // as it was.
                    finite = finite && std::isfinite(vst2.Output(c)[i]);
                    peak = std::max(peak, std::fabs(vst2.Output(c)[i]));
                }
            }
        }
        EXPECT_TRUE(finite);
        // +24 dB is a factor of about 16 on a signal within +-0.5.
        EXPECT_LT(peak, 16.0f);
        // The effect is suspended before the next pass starts it again at another rate.
        vst2.Suspend();
    }
}

TEST_F(TwEqualizerHostTest, StateRoundTripsBetweenTheInterfaces) {
    if (!OpenVst2() || !OpenVst3()) {
        GTEST_SKIP() << "both entries are needed";
    }
    // VST 2.4 -> VST 3: the boosted band comes along.
    BoostBandFourVst2();
    const std::vector<char> chunk = vst2.GetChunk();
    ASSERT_FALSE(chunk.empty());
    // The VST 3 instance has processed no block and has no queued parameter points, so the boost
    // measured next can come from the chunk alone.
    ASSERT_EQ(vst3.SetComponentState(chunk), Vst::kResultOk);
    EXPECT_NEAR(Vst3SineGain(), 12.0, 0.1);

    // VST 3 -> VST 2.4: a flat band 4 again, then the boost restored from the VST 3 state.
    const std::vector<char> boosted = vst3.GetComponentState();
    ASSERT_FALSE(boosted.empty());
    // Normalized 0.5 is 0 dB. Without this step the effect would still hold its own boost, and the
    // final measurement would pass even if SetChunk did nothing.
    vst2.SetParameter(BandParameter(4, KindGain), static_cast<float>(GainToNormalized(0.0)));
    EXPECT_NEAR(Vst2SineGain(), 0.0, 0.01);
    ASSERT_NE(vst2.SetChunk(boosted), 0);
    EXPECT_NEAR(Vst2SineGain(), 12.0, 0.1);
    // The sound proves that the filters follow the state; this proves that the parameter a host
    // reads back follows it too.
    EXPECT_NEAR(vst2.GetParameter(BandParameter(4, KindGain)), GainToNormalized(12.0), 1e-6);
}

// After a resume the effect plays as a fresh instance would: nothing of the blocks before it
// rings on. The fresh instance gets the same boost and one block of silence, the played one
// noise before the host suspends and resumes it.
class TwEqualizerResumeTest : public TwEqualizerHostTest {
protected:
    static constexpr int PlayedBlocks = 8;
    static constexpr float NoiseAmplitude = 0.5f;
    static constexpr double Tolerance = 1e-6;

    // The same noise for a given seed.
    static void FillNoise(float* samples, int frames, unsigned seed) {
        for (int i = 0; i < frames; ++i) {
            // The seed is a by-value parameter, so the caller's value is untouched and two calls
            // with equal seeds write identical samples.
            seed = seed * 1664525u + 1013904223u;
            // Dividing 24 bits by 2^23 gives 0 up to just below 2. After the subtraction and the
            // scaling the samples lie from -0.5 up to just below 0.5.
            samples[i] = NoiseAmplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
    }

    // Returns the largest absolute difference over one block. Both pointers must give BlockSize
    // samples. The subtraction is done in double, so it adds no float rounding of its own.
    static double Difference(const float* played, const float* fresh) {
        double largest = 0.0;
        for (int i = 0; i < BlockSize; ++i) {
            largest = std::max(largest, std::fabs(double(played[i]) - double(fresh[i])));
        }
        return largest;
    }
};

TEST_F(TwEqualizerResumeTest, Vst2ResumeStartsAsAFreshInstance) {
    if (!OpenVst2()) {
        GTEST_SKIP() << "no VST 2.4 entry";
    }
    TwVst2TestHost fresh;
    ASSERT_TRUE(fresh.Load(TW_EQUALIZER_VST2_FILE)) << fresh.GetError();
    ASSERT_NE(fresh.Create(), nullptr);
    fresh.Start(static_cast<float>(SampleRate), BlockSize);
    // Both instances get the same values, so that the blocks played before the resume are the one
    // thing in which they differ.
    for (TwVst2TestHost* host : {&vst2, &fresh}) {
        host->SetParameter(BandParameter(4, KindEnable), 1.0f);
        host->SetParameter(BandParameter(4, KindGain), static_cast<float>(GainToNormalized(12.0)));
    }
    // Silence leaves the fresh filters with nothing to ring on, while the block still lets the
    // instance take in the new band values before the compared noise arrives.
    fresh.FillInputs(0.0f);
    fresh.ProcessReplacing(BlockSize);
    for (int block = 0; block < PlayedBlocks; ++block) {
        for (int c = 0; c < vst2.InputCount(); ++c) {
            // The seeds run from 100 to 150 for two channels and eight blocks without a repeat,
            // and they stay clear of the 7 and 8 used for the compared block.
            FillNoise(vst2.Input(c), BlockSize, 100u + block * 7u + c);
        }
        vst2.ProcessReplacing(BlockSize);
    }
    vst2.Suspend();
    vst2.Resume();
    for (TwVst2TestHost* host : {&vst2, &fresh}) {
        for (int c = 0; c < host->InputCount(); ++c) {
            // The seed depends on the channel but not on the host, so both instances receive
            // identical input and a difference in the output must come from their inner state.
            FillNoise(host->Input(c), BlockSize, 7u + c);
        }
        host->ProcessReplacing(BlockSize);
    }
    for (int c = 0; c < vst2.OutputCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_LT(Difference(vst2.Output(c), fresh.Output(c)), Tolerance);
    }
}

TEST_F(TwEqualizerResumeTest, Vst3ActivationStartsAsAFreshInstance) {
    if (!OpenVst3()) {
        GTEST_SKIP() << "no VST 3 entry";
    }
    TwVst3TestHost fresh;
    ASSERT_TRUE(fresh.Load(TW_EQUALIZER_VST3_FILE)) << fresh.GetError();
    ASSERT_TRUE(fresh.OpenFactory() && fresh.CreateInstance()) << fresh.GetError();
    ASSERT_TRUE(fresh.Start(SampleRate, BlockSize));
    for (TwVst3TestHost* host : {&vst3, &fresh}) {
        TwVst3TestParameterChanges& changes = host->InputChanges();
        // Each host looks up the ID in its own parameter list. The points wait in that host's
        // queue until its next Process.
        changes.AddPoint(host->ParameterInfo(BandParameter(4, KindEnable)).id, 0, 1.0);
        changes.AddPoint(host->ParameterInfo(BandParameter(4, KindGain)).id, 0,
                         GainToNormalized(12.0));
    }
    fresh.FillInputs(0.0f);
    // This block does two jobs: it carries the queued boost to the fresh processor and it feeds
    // the filters silence. The played instance gets its boost with the first noise block.
    ASSERT_EQ(fresh.Process(BlockSize), Vst::kResultOk);
    for (int block = 0; block < PlayedBlocks; ++block) {
        for (int c = 0; c < vst3.InputChannels(0); ++c) {
            FillNoise(vst3.Input(0, c), BlockSize, 100u + block * 7u + c);
        }
        ASSERT_EQ(vst3.Process(BlockSize), Vst::kResultOk);
    }
    // As a host's locate does (setProcessing answers as the interface's default does).
    (void)vst3.SetProcessing(false);
    // The order follows the VST 3 protocol: processing stops before deactivation and starts again
    // after activation. Parameters are not sent again, so the boost has to survive the cycle while
    // the filter memory must not.
    ASSERT_EQ(vst3.SetActive(false), Vst::kResultOk);
    ASSERT_EQ(vst3.SetActive(true), Vst::kResultOk);
    (void)vst3.SetProcessing(true);
    for (TwVst3TestHost* host : {&vst3, &fresh}) {
        for (int c = 0; c < host->InputChannels(0); ++c) {
            FillNoise(host->Input(0, c), BlockSize, 7u + c);
        }
        ASSERT_EQ(host->Process(BlockSize), Vst::kResultOk);
    }
    for (int c = 0; c < vst3.OutputChannels(0); ++c) {
        SCOPED_TRACE(c);
        EXPECT_LT(Difference(vst3.Output(0, c), fresh.Output(0, c)), Tolerance);
    }
}

} // namespace

// What a host lists before any state is loaded: defaults of a fresh equalizer, steps of lists and
// switches, unit texts, titles, sections as units, the category and the tail.
TEST_F(TwEqualizerHostTest, HostsSeeDefaultsStepsUnitsAndCategories) {
    constexpr int KindFrequency = 1;
    constexpr int KindType = 4;
    constexpr int KindSemitones = 6;
    if (OpenVst3()) {
        const Vst::ParameterInfo enable1 = vst3.ParameterInfo(BandParameter(1, KindEnable));
        const Vst::ParameterInfo enable4 = vst3.ParameterInfo(BandParameter(4, KindEnable));
        // In VST 3 a step count of 1 means two states, so this marks the parameter as a switch. A
        // count of 8 means nine values, 0 to 8.
        EXPECT_EQ(enable1.stepCount, 1);
        EXPECT_DOUBLE_EQ(enable1.defaultNormalizedValue, 0.0);
        EXPECT_DOUBLE_EQ(enable4.defaultNormalizedValue, 1.0);
        const Vst::ParameterInfo type1 = vst3.ParameterInfo(BandParameter(1, KindType));
        EXPECT_EQ(type1.stepCount, 8);
        EXPECT_NE(type1.flags & Vst::ParameterInfo::kIsList, 0);
        // The default of every band parameter is the value the fresh instance holds.
        for (int p = 0; p < BandParameterCount; ++p) {
            const Vst::ParameterInfo info = vst3.ParameterInfo(EffectParameterCount + p);
            EXPECT_NEAR(info.defaultNormalizedValue, vst3.Controller()->getParamNormalized(info.id),
                        1e-9)
                << Narrow(info.title);
        }
        EXPECT_NEAR(vst3.ParameterInfo(BandParameter(2, KindSemitones)).defaultNormalizedValue,
                    11.0 / 47.0, 1e-9);
        EXPECT_EQ(Narrow(vst3.ParameterInfo(BandParameter(2, KindGain)).units), "dB");
        EXPECT_EQ(Narrow(vst3.ParameterInfo(BandParameter(2, KindFrequency)).units), "Hz");
        std::vector<std::string> titles;
        for (Vst::int32 i = 0; i < vst3.ParameterCount(); ++i) {
            titles.push_back(Narrow(vst3.ParameterInfo(i).title));
        }
        // Sorting brings equal titles next to each other, so adjacent_find returns the end exactly
        // when no title occurs twice.
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end());

        // The bands are units below the root; band 3's parameters sit in one of them.
        TwVst3Ptr<Vst::IUnitInfo> units = vst3.QueryController<Vst::IUnitInfo>();
        ASSERT_TRUE(units);
        const Vst::int32 unitId = vst3.ParameterInfo(BandParameter(3, KindGain)).unitId;
        EXPECT_GT(unitId, Vst::kRootUnitId);
        EXPECT_EQ(vst3.ParameterInfo(BandParameter(3, KindType)).unitId, unitId);
        bool found = false;
        for (Vst::int32 u = 0; u < units->getUnitCount(); ++u) {
            Vst::UnitInfo unit{};
            ASSERT_EQ(units->getUnitInfo(u, unit), Vst::kResultOk);
            // Units are listed by index but referred to by ID, so the band's unit has to be
            // searched for.
            if (unit.id == unitId) {
                found = true;
                EXPECT_EQ(unit.parentUnitId, Vst::kRootUnitId);
                EXPECT_NE(Narrow(unit.name).find("band 3"), std::string::npos);
            }
        }
        EXPECT_TRUE(found);

        Vst::IPluginFactory2* factory2 = vst3.Factory2();
        ASSERT_NE(factory2, nullptr);
        Vst::PClassInfo2 info{};
        // This is an EXPECT and not an ASSERT, so that a failure does not leave the test before
        // the release below gives back the factory reference.
        EXPECT_EQ(factory2->getClassInfo2(vst3.FindAudioModuleClass(), &info), Vst::kResultOk);
        factory2->release();
        EXPECT_EQ(std::string(info.subCategories), "Fx|EQ");
        EXPECT_EQ(std::string(info.version), TW_PROJECT_VERSION);
        EXPECT_EQ(std::string(info.sdkVersion).rfind("VST 3.", 0), 0u);

        // A damaged state is refused and changes nothing.
        const std::vector<char> good = vst3.GetComponentState();
        std::vector<char> damaged(good.begin(), good.begin() + good.size() / 2);
        EXPECT_EQ(vst3.SetComponentState(damaged), Vst::kResultFalse);
        EXPECT_EQ(vst3.SetComponentState({'x', 'y', 'z'}), Vst::kResultFalse);
        EXPECT_EQ(vst3.SetComponentState(good), Vst::kResultOk);
    } else {
        ADD_FAILURE() << "no VST 3 entry";
    }
    // Read here because the VST 2.4 half compares its own tail with it. Without a VST 3 processor
    // the value falls back to 0.
    const Vst::uint32 vst3Tail =
        vst3.Processor() != nullptr ? vst3.Processor()->getTailSamples() : 0;
    if (OpenVst2()) {
        VstParameterProperties properties{};
        ASSERT_TRUE(vst2.GetParameterProperties(BandParameter(5, KindFrequency), properties));
        EXPECT_STREQ(properties.label, "Frequency 5");
        EXPECT_EQ(properties.flags & kVstParameterIsSwitch, 0);
        ASSERT_TRUE(vst2.GetParameterProperties(BandParameter(5, KindSemitones), properties));
        EXPECT_STREQ(properties.label, "Harmonics semitones 5");
        // Seven letters and the terminator fill the eight bytes of the short label.
        EXPECT_STREQ(properties.shortLabel, "Harmoni");
        ASSERT_TRUE(vst2.GetParameterProperties(BandParameter(5, KindEnable), properties));
        EXPECT_NE(properties.flags & kVstParameterIsSwitch, 0);
        ASSERT_TRUE(vst2.GetParameterProperties(BandParameter(5, KindType), properties));
        EXPECT_NE(properties.flags & kVstParameterUsesIntStep, 0);
        EXPECT_EQ(properties.maxInteger, 8);
        // The parameter count is one past the last valid index and has to be refused.
        EXPECT_FALSE(vst2.GetParameterProperties(vst2.NumParams(), properties));
        EXPECT_EQ(vst2.GetParameterName(BandParameter(5, KindFrequency)), "Frequency 5");
        EXPECT_EQ(vst2.Dispatch(effGetPlugCategory), kPlugCategEffect);
        // The same tail as VST 3 (there 0 is "none"; here 1 is).
        const VstIntPtr tail = vst2.Dispatch(effGetTailSize);
        EXPECT_EQ(tail, vst3Tail == 0 ? 1 : static_cast<VstIntPtr>(vst3Tail));
        EXPECT_EQ(vst2.TextOverruns(), 0);
    } else {
        ADD_FAILURE() << "no VST 2.4 entry";
    }
}
