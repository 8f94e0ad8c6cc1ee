// Offline renders of the flanger through its effect adapter: the delays of its modes, the comb
// notches, the specialised loops against the general loop, and the older settings.
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/modulation/tests/effect_render.h"

#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// At this rate the times used by the impulse tests are whole sample counts, 0.001 s being 48 and
// 0.0025 s being 120, so a delayed copy can be compared index by index.
constexpr double Rate = 48000.0;

using Render = TwEffectRender<TwFlangerAudioEffectPlugin>;
using TwAudioFilters::Filter;

// The flanger alone: no jet, saturation or feedback, the smallest range (r = 1) and a slow LFO
// whose shape barely moves during a short render.
void SetPlain(Render& render) {
    // Rate is stored as log10 of its value in Hz. Delay, Depth, Mode and the band limits keep what
    // they had. Range2 is overwritten here, so a test that needs another range must set it after
    // this call, and then call Restart so that the range starts at its target instead of slewing
    // there.
    render.Set("Rate", std::log10(0.01));
    render.Set("Range2", 0.0);
    render.Set("Feedback", 0.0);
    render.Set("TremoloDepth", 0.0);
    render.Set("Saturation", 0.0);
}

// The wet path's band limits applied to an impulse: the response the delayed copy must carry.
std::vector<double> BandLimitedImpulse(Render& render, int frames) {
    // The cut-offs are read from the effect itself, records 8 (maximum) and 7 (minimum), both
    // stored as log10 of Hz. The reference therefore follows whatever limits a test has set, but
    // it depends on the order of ParameterIndex.
    Filter<double> low;
    Filter<double> high;
    TwFlangerAudioEffectPlugin& effect = render.GetEffect();
    low.SetParameters(TwAudioFilters::LowPass, 0.0,
                      std::pow(10.0, effect.GetParameter(8).floating.value), Rate, 0.7);
    high.SetParameters(TwAudioFilters::HighPass, 0.0,
                       std::pow(10.0, effect.GetParameter(7).floating.value), Rate, 0.7);
    TwSampleBiquad lowPass;
    TwSampleBiquad highPass;
    lowPass.Load(low);
    highPass.Load(high);
    std::vector<double> response(frames);
    for (int i = 0; i < frames; ++i) {
        // Each filter keeps its history between ticks, so one 1.0 followed by zeros yields the
        // cascade's impulse response, starting at index 0 with no delay of its own.
        response[i] = highPass.Tick(lowPass.Tick(i == 0 ? 1.0 : 0.0));
    }
    return response;
}

TEST(TwFlangerTest, ImpulseResponseIsDryPlusTheBandLimitedDelayedCopy) {
    // Delay P = max(1, trunc(Delay x rate)), range r = max(1, Range x rate); the copy lies
    // P + 3 + r (1 - T) samples late.
    struct Case {
        double delaySeconds;
        double rangeSeconds;
        int pre;
        double range;
    } cases[] = {{0.0, 0.0, 1, 1.0},
                 {0.001, 0.0, 48, 1.0},
                 {0.0, 0.001, 1, 48.0},
                 {0.0025, 0.0005, 120, 24.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delaySeconds);
        SCOPED_TRACE(c.rangeSeconds);
        Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        SetPlain(render);
        render.Set("Delay", c.delaySeconds);
        render.Set("Range2", c.rangeSeconds);
        render.Restart();
        // Exact equality holds because Restart puts the range on its target; a range still slewing
        // would also put the copy at another delay than the one computed below.
        EXPECT_DOUBLE_EQ(render.GetEffect().GetRange(), c.range);
        const double shapeAtZero = render.GetEffect().GetShape().GetValue(0.0);
        // With a shape of 0 at phase 0 the four cases give 1 + 3 + 1 = 5, 48 + 3 + 1 = 52, 1 + 3 +
        // 48 = 52 and 120 + 3 + 24 = 147 samples.
        const double delay = c.pre + 3 + c.range * (1.0 - shapeAtZero);
        // A fractional delay would be interpolated and spread the copy over neighbouring samples,
        // so the comparison with a copy shifted by whole samples would no longer apply.
        ASSERT_NEAR(delay, std::round(delay), 1e-9) << "the shape starts at a whole delay";
        const int copyAt = static_cast<int>(std::round(delay));

        // Leaves 400 samples of the filters' decay to compare after the copy arrives.
        const int frames = copyAt + 400;
        const TwTestAudio out = render.Render({TwTestImpulse(frames)}, 64);
        const std::vector<double> copy = BandLimitedImpulse(render, frames);
        EXPECT_NEAR(out[0][0], 1.0, 1e-6);
        for (int i = 1; i < frames; ++i) {
            const double expected = i >= copyAt ? copy[i - copyAt] : 0.0;
            // The slow LFO still moves the read by a few thousandths of a sample.
            ASSERT_NEAR(out[0][i], expected, 5e-3) << "sample " << i;
        }
    }
}

TEST(TwFlangerTest, ModesDelayTheDrySignal) {
    // Depth 0 leaves the dry signal alone: delayed by 0, trunc(r / 2) + 1 and trunc(r) + 1.
    const struct {
        int mode;
        int dryDelay;
    } cases[] = {{0, 0}, {1, 48 / 2 + 1}, {2, 48 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        SetPlain(render);
        // Must follow SetPlain, which sets this range to 0. With r = 1 the tape modes would delay
        // by 1 and 2 samples instead of 25 and 49.
        render.Set("Range2", 0.001);
        render.Set("Depth", 0.0);
        render.Set("Mode", c.mode);
        render.Restart();
        // In blocks of 32 samples the 25-sample delay ends inside the first block and the
        // 49-sample one in the second, so the dry line is also checked across a block boundary.
        const TwTestAudio out = render.Render({TwTestImpulse(256)}, 32);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(out[0][i], i == c.dryDelay ? 1.0 : 0.0, 1e-6) << "sample " << i;
        }
    }
}

TEST(TwFlangerTest, DepthTwoLeavesTheFlangedSignalAloneAndMinusOneInvertsIt) {
    for (double depth : {2.0, -1.0}) {
        SCOPED_TRACE(depth);
        Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                      Rate);
        ASSERT_TRUE(render.IsReady());
        SetPlain(render);
        render.Set("Depth", depth);
        render.Restart();
        const TwTestAudio out = render.Render({TwTestImpulse(512)}, 128);
        const std::vector<double> copy = BandLimitedImpulse(render, 512);
        // Sample 0 precedes any flanged output, so it shows the dry gain alone: 0 at depth 2,
        // still 1 at depth -1.
        EXPECT_NEAR(out[0][0], depth > 0 ? 0.0 : 1.0, 1e-6);
        const double sign = depth > 0 ? 1.0 : -1.0;
        // The smallest delay and range put the copy at 1 + 3 + 1 = 5 samples, for a shape of 0 at
        // phase 0.
        for (int i = 5; i < 512; ++i) {
            ASSERT_NEAR(out[0][i], sign * copy[i - 5], 2e-3) << "sample " << i;
        }
    }
}

TEST(TwFlangerTest, CombNotchesSitAtOddMultiplesOfHalfTheDelayFrequency) {
    // A copy 52 samples late: notches at (k + 1/2) x 48000 / 52 Hz, peaks at k x 48000 / 52 Hz.
    const double notch = 0.5 * Rate / 52.0;
    // The first notch is at about 461.5 Hz, the first peak at 923.1 Hz and the next notch at
    // 1384.6 Hz.
    const double peak = Rate / 52.0;
    // Every frequency gets a new effect, so neither filter history nor LFO phase carries over from
    // the previous measurement.
    auto level = [&](double frequency) {
        Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                      Rate);
        SetPlain(render);
        render.Set("Delay", 0.001);
        // Moves the high-pass well below the first notch; its phase shift there would otherwise
        // move the notch away from the frequency computed from the delay alone.
        render.Set("MinFreq", std::log10(20.0));
        render.Restart();
        const TwTestAudio out = render.Render({TwTestSine(9600, frequency, Rate)}, 256);
        // Measures the second half of the 9600 samples, after the lines have filled and the
        // filters have settled. The scaling makes dry and copy read near 2 when in phase and near
        // 0 when they cancel.
        return TwTestToneAmplitude(out[0], 4800, 4800, frequency, Rate) / 0.5;
    };
    EXPECT_LT(level(notch), 0.1);
    EXPECT_GT(level(peak), 1.8);
    // The bound is looser than at the first notch because the same error in the delay is three
    // times the phase error at three times the frequency.
    EXPECT_LT(level(3.0 * notch), 0.15);
}

TEST(TwFlangerTest, SpecialisedLoopsEqualTheGeneralLoop) {
    // Random settings changed between blocks of random lengths cover every condition: tape
    // modes, saturation, moving range, depth ramps, jet, the sinc read. Each channel gets its
    // own noise; three channels run as a pair and a single one, and some rounds work in place.
    // The pairs' SSE2 form runs beside the form the processor chooses.
    std::mt19937 random(1234);
    // The fixed seed makes a failure repeatable. Adding, removing or reordering a draw changes
    // every setting and sample that follows it.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The channel count repeats every 3 rounds, in-place work and sinc together every 4, so
        // the 12 rounds meet each combination of the three exactly once. Fewer rounds would drop
        // some.
        const int channels = round % 3 == 2 ? 3 : 2;
        const bool inPlace = round % 4 >= 2;
        Render special(TwDeliverableRow("TwFlanger"),
                       &TwPluginInterface<TwFlangerAudioEffectPlugin>, Rate, channels);
        Render general(TwDeliverableRow("TwFlanger"),
                       &TwPluginInterface<TwFlangerAudioEffectPlugin>, Rate, channels);
        Render baseline(TwDeliverableRow("TwFlanger"),
                        &TwPluginInterface<TwFlangerAudioEffectPlugin>, Rate, channels);
        ASSERT_TRUE(special.IsReady() && general.IsReady() && baseline.IsReady());
        general.GetEffect().UseGeneralLoop(true);
        baseline.GetEffect().UseBaselineInstructions();
        const bool sinc = round % 2 == 1;
        for (Render* render : {&special, &general, &baseline}) {
            // All three effects need the same switch before InitProcessing; a different read
            // kernel in one of them would break the comparison for reasons unrelated to its loop.
            render->GetPlugin().GetEffectHostData().sinc = sinc;
            render->GetPlugin().InitProcessing();
        }
        for (int block = 0; block < 24; ++block) {
            // Values are drawn for all nine settings, but just the picked ones are applied; the
            // others keep what earlier blocks set. The fixed values 1.0 and 0.0 get a share of the
            // draws because a continuous draw would hardly ever hit them, and stages such as jet
            // or saturation would then almost never be off.
            struct Setting {
                const char* key;
                double value;
            } settings[] = {
                {"Mode", std::floor(unit(random) * 3.0)},
                {"Depth", unit(random) < 0.3 ? 1.0 : 4.0 * unit(random) - 2.0},
                {"Range2", 0.01 * unit(random)},
                {"Feedback", unit(random) < 0.3 ? 0.0 : 1.8 * unit(random) - 0.9},
                {"TremoloDepth", unit(random) < 0.5 ? 0.0 : 2.0 * unit(random) - 1.0},
                {"TremoloPhase", unit(random)},
                {"Saturation", unit(random) < 0.5 ? 0.0 : unit(random)},
                {"phasediff", 2.0 * unit(random) - 1.0},
                {"Rate", std::log10(0.01) + unit(random) * 3.3},
            };
            const int count = 1 + static_cast<int>(unit(random) * 5);
            for (int s = 0; s < count; ++s) {
                // The 9 must match the length of settings. The remainder keeps the index in range
                // should a draw round up to 1.0. Picks may repeat, which sets the same value
                // again.
                const Setting& setting = settings[static_cast<int>(unit(random) * 9) % 9];
                for (Render* render : {&special, &general, &baseline}) {
                    render->Set(setting.key, setting.value);
                }
            }
            // Lengths run from 1 to 255, odd ones included. The effects live on through the 24
            // blocks, so ramps, lines and LFO phase carry over from one length to the next.
            const int frames = 1 + static_cast<int>(unit(random) * 255);
            TwTestAudio input(channels, std::vector<float>(frames));
            for (std::vector<float>& channel : input) {
                for (float& sample : channel) {
                    sample = static_cast<float>(unit(random) - 0.5);
                }
            }
            const TwTestAudio a = special.Render(input, frames, inPlace);
            const TwTestAudio b = general.Render(input, frames, inPlace);
            const TwTestAudio sse2 = baseline.Render(input, frames, inPlace);
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < frames; ++i) {
                    // Compared without tolerance, since the loops promise identical samples; a NaN
                    // would fail too, as it never equals itself. The general loop is the reference
                    // in both checks, so the failing line tells whether the chosen form or the
                    // SSE2 form differs.
                    ASSERT_EQ(a[c][i], b[c][i]) << "block " << block << " channel " << c;
                    ASSERT_EQ(sse2[c][i], b[c][i]) << "block " << block << " channel " << c;
                }
            }
        }
    }
}

TEST(TwFlangerTest, RangeSlewsByAtMostOneHundredthOfASamplePerSample) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  44100.0);
    ASSERT_TRUE(render.IsReady());
    render.Set("Range2", 0.001);
    render.Restart();
    EXPECT_DOUBLE_EQ(render.GetEffect().GetRange(), 44.1);
    // No Restart follows, so the target jumps at once while the range in use stays at 44.1 until
    // blocks are processed.
    render.Set("Range2", 0.01);
    EXPECT_DOUBLE_EQ(render.GetEffect().GetRangeTarget(), 441.0);
    // 396.9 samples of range at 0.01 per sample: just under 0.9 s.
    render.Render({TwTestConstant(39600, 0.0f)}, 512);
    // After 39600 samples the range has moved by at most 396, to 440.1, so reaching 441 here would
    // mean a faster slew.
    EXPECT_LT(render.GetEffect().GetRange(), 441.0);
    render.Render({TwTestConstant(200, 0.0f)}, 200);
    // The missing 0.9 takes 90 of these 200 samples. Equality also shows that the slew stops at
    // the target; running on for the whole block would end near 442.1.
    EXPECT_DOUBLE_EQ(render.GetEffect().GetRange(), 441.0);
}

TEST(TwFlangerTest, LatencyIsEighteenWithSincWhateverTheMode) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    EXPECT_EQ(render.GetEffect().GetLatency(), 0);
    render.GetPlugin().GetEffectHostData().sinc = true;
    render.GetPlugin().InitProcessing();
    for (int mode : {0, 1, 2}) {
        render.Set("Mode", mode);
        // The tape modes' dry delay is part of the effect and must not be reported as latency, or
        // the host would compensate for it.
        EXPECT_EQ(render.GetEffect().GetLatency(), 18);
    }
    EXPECT_EQ(render.GetEffect().GetTailSize(), -1);
}

TEST(TwFlangerTest, OlderRangeAttributeIsScaled) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    TwXMLItem item(TwString("settings"));
    item.SetAttribute("parameterRange", "0.02");
    render.GetEffect().LoadSettings(item);
    // Record 2 is the range. The older value is multiplied by 0.04: 0.02 becomes 0.0008.
    EXPECT_DOUBLE_EQ(render.GetEffect().GetParameter(2).floating.value, 0.0008);
    // The target is already 38.4 samples with no call in between, so loading settings must also
    // run the recompute.
    EXPECT_DOUBLE_EQ(render.GetEffect().GetRangeTarget(), 0.0008 * Rate);
}

} // namespace
