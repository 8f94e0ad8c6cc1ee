// The loudness meter: K-weighting against the standard's response, loudness of steady sines,
// the windows and skipped frames, channel weights, the integrated reading over long runs, the
// mode menu and the allocation-free audio side.
#include "graphs/meters/loudness_meter.h"

#include "controls/basic/rich_text.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_item.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/control_test_fixture.h"
#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Meter = TwPeakMeter::LoudnessMeterITU1770;

// The standard's K-weighting taps at 48 kHz (b0, b1, b2, a1, a2): the pre-filter's shelf and the
// RLB high pass.
struct Taps {
    // The leading denominator coefficient is taken as 1 and not stored; MagnitudeAt adds it.
    double b0, b1, b2, a1, a2;
};
constexpr Taps ShelfAt48k{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                          0.73248077421585};
// The numerator 1 - 2z + z^2 equals (1 - z)^2, which is zero at zero frequency, so a constant
// offset adds nothing to the loudness.
constexpr Taps HighPassAt48k{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

// Evaluates the filter's transfer function on the unit circle; omega is in radians per sample, and
// z1 stands for a delay of one sample.
double MagnitudeAt(const Taps& taps, double omega) {
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((taps.b0 + taps.b1 * z1 + taps.b2 * z2) / (1.0 + taps.a1 * z1 + taps.a2 * z2));
}

// The reference response in dB at f: at 48 kHz the published taps; at other rates their analog
// prototype, i.e. the 48 kHz taps at the frequency the bilinear transform maps f to.
double ReferenceDb(double frequency, double rate) {
    // Away from 48 kHz the frequency is warped. At 10 kHz the formula gives 2 * atan(0.654), about
    // 1.16 radians, where the plain conversion would give 1.31.
    const double omega = rate == 48000.0 ? 2.0 * std::numbers::pi * frequency / 48000.0
                                         : 2.0 * std::atan(std::numbers::pi * frequency / 48000.0);
    // The two stages run one after the other, so their magnitudes multiply before the conversion
    // to decibels.
    return 20.0 * std::log10(MagnitudeAt(ShelfAt48k, omega) * MagnitudeAt(HighPassAt48k, omega));
}

class TwLoudnessMeterTest : public TwControlTest {
protected:
    TwLoudnessMeterTest() {
        window.SetSizeValue({200, 300});
        MakeWindow(window);
    }

    // The group gets its channel count and rate before the meter is created. The meter takes slot
    // 1, so a test that needs a second one deletes the first before it calls this again.
    Meter& MakeMeter(int channels, double rate) {
        group.SetChannelCount(channels);
        group.SetSampleRate(rate);
        return *meterSet.CreateLoudnessMeter(&window, 1, "LU");
    }

    // `seconds` of a sine of amplitude `level` dBFS at `frequency` on the given bars, in blocks
    // of `block` frames.
    static void FeedSine(Meter& meter, std::vector<int> bars, double rate, double levelDb,
                         double seconds, double frequency = 1000.0, int block = 480) {
        // Decibels to peak amplitude: -20 dB gives 0.1.
        const double amplitude = std::pow(10.0, levelDb / 20.0);
        const auto total = static_cast<long>(seconds * rate);
        std::vector<float> samples(static_cast<std::size_t>(block));
        for (long done = 0; done < total; done += block) {
            // The last block may be short: 38400 frames in blocks of 4096 make nine full blocks
            // and one of 1536.
            const int n = static_cast<int>(std::min<long>(block, total - done));
            for (int i = 0; i < n; ++i) {
                // The phase comes from the absolute frame number done + i, so the sine runs on
                // across block borders without a jump that would add energy at other frequencies.
                samples[static_cast<std::size_t>(i)] =
                    static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                            static_cast<double>(done + i) / rate));
            }
            // The listed bars get the same samples and the same number of frames, so their windows
            // advance together.
            for (int bar : bars) {
                meter.ProcessBlock(bar, samples.data(), n);
            }
        }
        // The shown range and text are brought up to date once, after the whole feed.
        meter.RefreshMeter();
    }

    // The meter's reading as BS.1770 loudness in LUFS.
    static double Lufs(Meter& meter) { return Meter::LoudnessOf(meter.ComputeMeanSquare()) - 23.0; }

    TwTestControl window{nullptr, "W"};
    // The group is declared before the meter set that refers to it, so it is destroyed after it.
    TwAdapterMeterGroup group;
    TwPeakMeter meterSet{group};
};

TEST_F(TwLoudnessMeterTest, KWeightingMatchesTheStandardWithinATenthOfADecibel) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        group.SetSampleRate(rate);
        Meter& meter = *meterSet.CreateLoudnessMeter(&window, 1, "LU");
        for (double frequency : {100.0, 1000.0, 10000.0}) {
            const double ours = 20.0 * std::log10(meter.GetStage(0).GetMagnitude(frequency) *
                                                  meter.GetStage(1).GetMagnitude(frequency));
            EXPECT_NEAR(ours, ReferenceDb(frequency, rate), 0.1)
                << frequency << " Hz at " << rate << " Hz";
        }
        // Frees slot 1 before the next rate creates its meter there.
        delete &meter;
    }
}

// EBU Tech 3341 cases without gating: steady 1 kHz sines on both channels.
TEST_F(TwLoudnessMeterTest, SteadySinesReadTheirLevelInEveryMode) {
    struct Case {
        double rate;
        double levelDb;
    };
    for (const Case& c : {Case{48000.0, -23.0}, Case{48000.0, -33.0}, Case{44100.0, -23.0}}) {
        Meter& meter = MakeMeter(2, c.rate);
        // A sine's mean square is 3 dB below its squared peak, and two equal channels add those 3
        // dB again, so the reading equals the peak level. Three seconds fill the longest sliding
        // window completely.
        FeedSine(meter, {0, 1}, c.rate, c.levelDb, 3.0);
        // The mode changes after the feed, so this also requires that the meter keeps all three
        // measurements running whichever mode is chosen.
        for (int mode : {Meter::Momentary, Meter::ShortTerm, Meter::Integrated}) {
            meter.SetMode(mode);
            meter.RefreshMeter();
            EXPECT_NEAR(Lufs(meter), c.levelDb, 0.1)
                << "mode " << mode << ", " << c.levelDb << " dBFS at " << c.rate;
        }
        if (c.levelDb == -23.0) {
            EXPECT_EQ(meter.GetValueBox()->GetShownText(), TwString("0.0")) << "shown as L + 23";
        }
        delete &meter;
    }
}

TEST_F(TwLoudnessMeterTest, FullScaleSineFillsTheBarAndSurroundChannelsCountMore) {
    Meter& meter = MakeMeter(4, 48000.0);
    FeedSine(meter, {0}, 48000.0, 0.0, 3.0);
    EXPECT_EQ(meter.GetLoudnessRange().GetEndValue(), 1.0) << "L about 19.3: above the scale";
    const double one = meter.ComputeMeanSquare();
    // Three more seconds replace the whole short-term window, the default mode, so nothing of the
    // first feed remains. Bar 0 counts 1 and bar 3 counts 1.41, together 2.41 times the single
    // channel.
    FeedSine(meter, {0, 3}, 48000.0, 0.0, 3.0);
    EXPECT_NEAR(meter.ComputeMeanSquare(), one * 2.41, one * 1e-3) << "channel 4 counts 1.41";
}

TEST_F(TwLoudnessMeterTest, WindowsAndSkippedFrames) {
    Meter& meter = MakeMeter(1, 44100.0);
    // 0.4 s * 44100 = 17640 frames, and 3 s * 44100 = 132300.
    EXPECT_EQ(meter.GetMomentaryWindow(0).squares.size(), 17640u);
    EXPECT_EQ(meter.GetShortTermWindow(0).squares.size(), 132300u);
    delete &meter;

    Meter& fed = MakeMeter(1, 48000.0);
    FeedSine(fed, {0}, 48000.0, -20.0, 3.0);
    const double shortTerm = fed.GetShortTermWindow(0).MeanSquare();
    const std::int64_t counted = fed.GetIntegratedCount(0);
    // 48000 skipped frames exceed the 19200 of the momentary window, which they overwrite
    // entirely, but cover a third of the short-term one. They count as silence in the integrated
    // reading too.
    fed.ProcessPeak(0, 0.0, 48000); // the host skipped one second
    EXPECT_EQ(fed.GetMomentaryWindow(0).sum, 0.0) << "the momentary window is all zeros";
    EXPECT_NEAR(fed.GetShortTermWindow(0).MeanSquare(), shortTerm * 2.0 / 3.0, shortTerm * 0.01)
        << "one of three seconds is zeros";
    EXPECT_EQ(fed.GetIntegratedCount(0), counted + 48000);
}

TEST_F(TwLoudnessMeterTest, WindowSumsDoNotDriftOverManyPasses) {
    // At 100 Hz the momentary window is 40 samples: a million samples wrap it 25,000 times.
    Meter& meter = MakeMeter(1, 100.0);
    // The fixed seed makes each run feed the same noise.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // 97 is not a multiple of 40, so the window wraps at a different place from block to block.
    std::vector<float> block(97);
    for (int i = 0; i < 10000; ++i) {
        for (float& sample : block) {
            // Loud and quiet blocks alternate, their squares differing by a factor of 1e8. A
            // running sum that only adds and subtracts would keep rounding residue of the loud
            // blocks. The last block, i = 9999, is quiet and longer than the window, so such
            // residue would stand out.
            sample = noise(random) * (i % 2 == 0 ? 1.0f : 1e-4f);
        }
        meter.ProcessBlock(0, block.data(), static_cast<int>(block.size()));
    }
    // The reference is summed afresh from the stored squares, so it carries no history.
    double exact = 0.0;
    for (float square : meter.GetMomentaryWindow(0).squares) {
        exact += static_cast<double>(square);
    }
    EXPECT_NEAR(meter.GetMomentaryWindow(0).sum, exact, exact * 1e-12);
    // Exactly one window length of silence replaces every stored square.
    meter.ProcessPeak(0, 0.0, 40);
    EXPECT_EQ(meter.GetMomentaryWindow(0).sum, 0.0) << "silence reads exactly 0";
}

TEST_F(TwLoudnessMeterTest, IntegratedReadingCountsBeyondThirtyTwoBits) {
    // Hours at 384 kHz: more frames than an int holds.
    Meter& meter = MakeMeter(1, 384000.0);
    meter.SetMode(Meter::Integrated);
    FeedSine(meter, {0}, 384000.0, 0.0, 0.1, 1000.0, 4096);
    const double sine = meter.ComputeMeanSquare();
    // One call takes its frame count as an int, so three calls of INT_MAX are used to pass 32
    // bits: the total is 6,442,489,341 frames.
    for (int i = 0; i < 3; ++i) {
        meter.ProcessPeak(0, 0.0, INT_MAX);
    }
    const std::int64_t expected = 38400 + 3 * static_cast<std::int64_t>(INT_MAX);
    EXPECT_EQ(meter.GetIntegratedCount(0), expected);
    // The silence adds frames but no energy, so the mean shrinks by 38400 / 6,442,489,341, about
    // 6e-6.
    EXPECT_NEAR(meter.ComputeMeanSquare(), sine * 38400.0 / static_cast<double>(expected),
                sine * 1e-9);

    meter.ResetMaximum();
    EXPECT_EQ(meter.ComputeMeanSquare(), 0.0) << "a click restarts the integrated reading";
    FeedSine(meter, {0}, 384000.0, 0.0, 0.1, 1000.0, 4096);
    EXPECT_NEAR(meter.ComputeMeanSquare(), sine, sine * 1e-6);
    // The count starts again from zero instead of continuing from the billions before the reset.
    EXPECT_EQ(meter.GetIntegratedCount(0), 38400);
}

TEST_F(TwLoudnessMeterTest, ModeMenuAndTexts) {
    Meter& meter = MakeMeter(2, 48000.0);
    std::vector<TwMeterMenuEntry> entries = meter.GetMenuEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].caption, TwString("Momentary loudness"));
    EXPECT_EQ(entries[2].help, TwString("Infinite integration, doesn't employ gating"));
    EXPECT_TRUE(entries[1].checked) << "short-term by default";
    // A choice is made by the entry's value, not by its index in the list.
    meter.ChooseMenuEntry(entries[0].value);
    EXPECT_EQ(meter.GetMode(), Meter::Momentary);
    meter.ChooseMenuEntry(107);
    EXPECT_EQ(meter.GetMode(), Meter::Momentary) << "no such mode";

    // Zero has no logarithm, so it needs a text of its own.
    EXPECT_EQ(meter.FormatValue(0.0), TwString("silence"));
    meter.RefreshMeter();
    EXPECT_EQ(meter.GetLoudnessRange().GetEndValue(), 0.0) << "silence: empty bar";
    // 10 * log10 of this mean square is -22.309; the -0.691 offset of BS.1770 and the shift of 23
    // bring it to 0.
    EXPECT_EQ(meter.FormatValue(std::pow(10.0, -2.2309)), TwString("0.0"));
}

// The value box's context menu shows each mode with its help text under the caption, the
// current one checked.
TEST_F(TwLoudnessMeterTest, ModeMenuShowsTheHelpTexts) {
    Meter& meter = MakeMeter(2, 48000.0);
    // The call that opens the channel menu on a peak meter opens the mode menu here, even though
    // two channels need no channel choice.
    meter.ShowChannelMenu({3, 4});
    TwMenu* menu = TwGetKeptMenu(meter, TwMeterMenuTag);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 3);
    // The expected sources come from the same markup helper, so the test checks captions, help
    // texts and check marks, not the markup's form. The middle entry is on because short-term is
    // the default.
    const TwString expected[3] = {
        TwMenuTwoLineCaptionMarkup(TwString("Momentary loudness"),
                                   TwString("Uses 0.4 seconds integration window"),
                                   TwStdIcon::CheckBoxOff),
        TwMenuTwoLineCaptionMarkup(TwString("Short-term loudness"),
                                   TwString("Uses 3 seconds integration window"),
                                   TwStdIcon::CheckBoxOn),
        TwMenuTwoLineCaptionMarkup(TwString("Integrated loudness"),
                                   TwString("Infinite integration, doesn't employ gating"),
                                   TwStdIcon::CheckBoxOff),
    };
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<TwSTML>& caption = menu->GetItem(i)->content->richText;
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_EQ(caption->GetSource(), expected[i]) << i;
        EXPECT_EQ(menu->GetItem(i)->value, Meter::FirstModeEntry + i) << i;
    }
}

TEST_F(TwLoudnessMeterTest, NonFiniteInputIsDroppedAndTheAudioSideAllocatesNothing) {
    Meter& meter = MakeMeter(2, 48000.0);
    std::vector<float> samples(4096, 0.5f);
    // The filters feed their output back, so a single NaN that got in would stay in their state
    // for good. Channel 1 receives 37 samples per call and never reaches these two; channel 0
    // does.
    samples[100] = std::numeric_limits<float>::quiet_NaN();
    samples[200] = std::numeric_limits<float>::infinity();
    // Created after the meter and the samples, so that their allocations are not counted.
    const TwHeapAllocationCounter counter;
    for (int i = 0; i < 20; ++i) {
        meter.ProcessBlock(0, samples.data(), static_cast<int>(samples.size()));
        meter.ProcessBlock(1, samples.data(), 37);
        meter.ProcessPeak(1, 0.0, 512);
        // The refresh runs inside the counted stretch as well, so it must not allocate either.
        meter.RefreshMeter();
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_TRUE(std::isfinite(meter.ComputeMeanSquare()));
    EXPECT_TRUE(std::isfinite(meter.GetLoudnessRange().GetEndValue()));
}

} // namespace
