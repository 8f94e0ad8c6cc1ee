// Offline renders of the frequency shifter through its effect adapter: the shifted sine and its
// suppressed sideband (by FFT), both processing paths, the synchronised delay, the prefilters
// and the per-channel width.
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/modulation/tests/effect_render.h"

#include "dsp/fft.h"
#include "dsp/sample_biquad.h"
#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Render = TwEffectRender<TwFrequencyShifterAudioEffectPlugin>;
using Effect = TwFrequencyShifterAudioEffectPlugin;

// Drives the frequency shifter offline and checks the result against expected levels, a second run
// or a scalar model. ShiftValue turns hertz into the Shift control's value, and Spectrum with
// Peak, or a single-tone measurement, reads the level of a sideband. Some tests set controls by
// name through the render helper; others write values straight into the effect's records and then
// call the recompute themselves, which has to happen before designs, increments or audio are read.
// Comparisons of two runs start from new or restarted instances, because phase, filter memory and
// the delay line carry over between blocks.
double ShiftValue(double hertz) {
    // Inverse of a cubic law with 10000 Hz at full travel: 100 Hz becomes cbrt(0.01), about 0.215,
    // and -100 Hz the same value with a minus sign.
    return std::copysign(std::cbrt(std::fabs(hertz) / 10000.0), hertz);
}

// Magnitudes of a Hann-windowed FFT of `count` samples from `from`, per bin.
std::vector<double> Spectrum(const std::vector<float>& samples, int from, int count) {
    TwFFT fft;
    fft.SetSize(count);
    std::vector<float> data(count);
    for (int i = 0; i < count; ++i) {
        // The window falls to zero at the edges, so a tone that lies between two bins leaks little
        // into the bins of the other sideband.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / count);
        data[i] = static_cast<float>(w * samples[from + i]);
    }
    // The transform works in place and leaves packed pairs: bin k has its two parts at 2k and 2k +
    // 1, while data[0] alone is the constant term.
    fft.Forward(data.data());
    std::vector<double> magnitude(count / 2);
    magnitude[0] = std::fabs(data[0]);
    for (int k = 1; k < count / 2; ++k) {
        magnitude[k] = std::hypot(data[2 * k], data[2 * k + 1]);
    }
    return magnitude;
}

// The largest magnitude within `spread` bins of a frequency.
double Peak(const std::vector<double>& spectrum, double frequency, double rate, int count,
            int spread = 3) {
    // 1100 Hz at 44.1 kHz with 16384 samples falls on 408.7, so bins 406 to 412 are searched. The
    // caller keeps the centre and its spread inside the spectrum, as the loop does not clip them.
    const int centre = static_cast<int>(std::lround(frequency * count / rate));
    double peak = 0.0;
    for (int k = centre - spread; k <= centre + spread; ++k) {
        peak = std::max(peak, spectrum[k]);
    }
    return peak;
}

TEST(TwFrequencyShifterTest, ShiftsASineAndSuppressesTheOtherSideband) {
    // The Hilbert pair's sections are placed for 44.1 kHz.
    constexpr double Rate = 44100.0;
    constexpr int Size = 16384;
    // Clean has to reject the other sideband by 40 dB, the other characters by 15 dB; both
    // directions of shift appear.
    const struct {
        int character;
        double shift;
        double suppression; // dB at least
    } cases[] = {{Effect::Clean, 100.0, 40.0},
                 {Effect::Clean, -100.0, 40.0},
                 {Effect::Soft, 100.0, 15.0},
                 {Effect::Rough, 100.0, 15.0},
                 {Effect::Ugly, -100.0, 15.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << " " << c.shift);
        // A new instance for each case, so no phase or filter memory of the previous character
        // reaches the measurement.
        Render render(TwDeliverableRow("TwFreqShifter"),
                      &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, Rate);
        ASSERT_TRUE(render.IsReady());
        render.Set("Character", c.character);
        render.Set("Shift", ShiftValue(c.shift));
        // The first 8192 samples, about 186 ms, only let the filters settle; Spectrum starts after
        // them.
        const TwTestAudio out = render.Render({TwTestSine(8192 + Size, 1000.0, Rate)}, 512);
        const std::vector<double> spectrum = Spectrum(out[0], 8192, Size);
        // The sign of the shift picks the sideband: for -100 Hz the wanted tone is at 900 Hz and
        // the unwanted one at 1100 Hz.
        const double wanted = Peak(spectrum, 1000.0 + c.shift, Rate, Size);
        const double unwanted = Peak(spectrum, 1000.0 - c.shift, Rate, Size);
        // A factor of 100 is 40 dB: what is left of the unshifted 1000 Hz tone must lie at least
        // that far below the result.
        EXPECT_GT(wanted, 100.0 * Peak(spectrum, 1000.0, Rate, Size)) << "the input is gone";
        EXPECT_GT(20.0 * std::log10(wanted / unwanted), c.suppression);
        // A sine of amplitude 0.5 through a Hann window: 0.5 x Size / 4 at its bin.
        EXPECT_NEAR(wanted, 0.5 * Size / 4.0, 0.5 * Size / 4.0 * 0.2);
    }
}

// The image left by a shift of +100 Hz on a 1036 Hz sine, in dB below the shifted tone, over
// the steady stretch after a quarter second.
double ImageSuppression(int character, double rate, double* wantedAmplitude = nullptr) {
    // 1036, 1136 and 936 Hz make 259, 284 and 234 whole cycles in a quarter second, so over the
    // measured stretch none of the three tones leaks into the measurement of another.
    constexpr double Input = 1036.0;
    constexpr double Shift = 100.0;
    Render render(TwDeliverableRow("TwFreqShifter"),
                  &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, rate);
    // A fatal assertion returns without a value, which does not compile in a function returning
    // double; hence the non-fatal form.
    EXPECT_TRUE(render.IsReady());
    render.Set("Character", character);
    render.Set("Shift", ShiftValue(Shift));
    const int settle = static_cast<int>(rate / 4);
    // The quarter second is counted in samples of the current rate (11025 at 44.1 kHz, 48000 at
    // 192 kHz), so the cycle counts stay whole at each tested rate.
    const int count = static_cast<int>(rate / 4);
    const TwTestAudio out = render.Render({TwTestSine(settle + count, Input, rate)}, 512);
    const double wanted = TwTestToneAmplitude(out[0], settle, count, Input + Shift, rate);
    const double image = TwTestToneAmplitude(out[0], settle, count, Input - Shift, rate);
    if (wantedAmplitude != nullptr) {
        *wantedAmplitude = wanted;
    }
    return 20.0 * std::log10(wanted / image);
}

// Each character is compared with its own result at 44.1 kHz rather than with a fixed figure, so a
// design that does not follow the sample rate shows up as a drift of more than 1 dB.
TEST(TwFrequencyShifterTest, EveryCharacterSuppressesTheImageAtEveryRateAsAt44100) {
    for (int character = Effect::Clean; character < Effect::CharacterCount; ++character) {
        const double reference = ImageSuppression(character, 44100.0);
        // Only Clean also has an absolute floor here; without one, a poor reference would be
        // matched by equally poor results at the other rates.
        if (character == Effect::Clean) {
            EXPECT_GT(reference, 40.0);
        }
        for (double rate : {48000.0, 96000.0, 192000.0}) {
            SCOPED_TRACE(testing::Message() << character << " at " << rate);
            double wanted = 0.0;
            const double suppression = ImageSuppression(character, rate, &wanted);
            EXPECT_NEAR(suppression, reference, 1.0);
            // The sine goes in at amplitude 0.5, so the shifted tone must come out at unity gain
            // within a tenth.
            EXPECT_NEAR(wanted, 0.5, 0.05);
        }
    }
}

// Two instances with the same settings and input, one of them switched to the sample path, have to
// agree with and without feedback.
TEST(TwFrequencyShifterTest, SamplePathEqualsBlockPath) {
    for (double feedback : {0.0, 0.6}) {
        SCOPED_TRACE(feedback);
        Render block(TwDeliverableRow("TwFreqShifter"),
                     &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, 48000.0);
        Render sample(TwDeliverableRow("TwFreqShifter"),
                      &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, 48000.0);
        sample.GetEffect().UseSamplePath(true);
        for (Render* render : {&block, &sample}) {
            render->Set("Shift", ShiftValue(-350.0));
            render->Set("Width", -0.5);
            render->Set("FeedBack", feedback);
            // 0.02 s is 960 samples at 48 kHz, longer than the 300-frame blocks, and the 9000
            // frames leave room for nine trips round the loop.
            render->Set("FeedBackDelay", 0.02);
            render->Restart();
        }
        // Different tones in the two channels, so that mixed-up channels could not pass as equal.
        const TwTestAudio input = {TwTestSine(9000, 440.0, 48000.0),
                                   TwTestSine(9000, 3000.0, 48000.0)};
        const TwTestAudio a = block.Render(input, 300);
        const TwTestAudio b = sample.Render(input, 300);
        // Exact equality of the floats: even a change in the order of the arithmetic in one path
        // can fail this.
        EXPECT_EQ(a, b);
    }
}

// The section kernels against plain scalar sections (TwSampleBiquad) running the same designs:
// both channels, both prefilter kinds, one block, on each kernel.
TEST(TwFrequencyShifterTest, SectionKernelsMatchScalarSections) {
    constexpr int Frames = Effect::MaximumBlock;
    constexpr int Channels = 2;
    for (TwSectionCascadeKernel kernel :
         {TwSectionCascadeKernel::SSE2, TwSectionCascadeKernel::FMA}) {
        SCOPED_TRACE(static_cast<int>(kernel));
        // Built anew for each kernel, because the scalar model below starts with empty filters and
        // phase 0 and can only follow an effect that does too.
        Effect effect;
        effect.SetChannelsAndSampleRate(Channels, 48000.0);
        effect.SetSectionKernel(kernel);
        effect.GetParameter(Effect::ShiftIndex).floating.value = ShiftValue(350.0);
        // The left channel shifts by +350 Hz and the right by -0.5 x 350 = -175 Hz, which gives
        // one low-pass and one high-pass prefilter.
        effect.GetParameter(Effect::WidthIndex).floating.value = -0.5;
        // The values were written past any setter, so the recompute is called by hand before the
        // designs and increments are read.
        effect.OnParametersChanged();
        // The model below runs its prefilter passes without a condition, so both channels must
        // really be using theirs.
        ASSERT_TRUE(effect.IsPrefilterNeeded(0));
        ASSERT_TRUE(effect.IsPrefilterNeeded(1));

        std::vector<float> left = TwTestSine(Frames, 440.0, 48000.0);
        std::vector<float> right = TwTestSine(Frames, 13000.0, 48000.0);
        // Process writes over the same buffers it reads, so the model needs its own copy of the
        // input.
        const std::vector<float> inputs[Channels] = {left, right};
        float* pointers[TwMaxChannelSlots] = {left.data(), right.data()};
        effect.Process(nullptr, TwAudioBlock(pointers, pointers, Frames, {1, 1, Channels, 8}));

        const TwSignalGenerator::Reader carrier(effect.GetShape());
        const float* outputs[Channels] = {left.data(), right.data()};
        for (int c = 0; c < Channels; ++c) {
            // The passes are one design run several times in series, each with its own memory.
            TwSampleBiquad prefilter[Effect::PrefilterPasses];
            for (TwSampleBiquad& pass : prefilter) {
                pass.Load(effect.GetPrefilter(c));
            }
            TwSampleBiquad hilbert[Effect::SectionCount];
            for (int s = 0; s < Effect::SectionCount; ++s) {
                hilbert[s].Load(effect.GetHilbertSection(s));
            }
            // The phase counts carrier cycles and is not wrapped here. The right channel advances
            // by 1 - 175 / 48000 a frame, so the reader soon gets values well above 1.
            double phase = 0.0;
            for (int i = 0; i < Frames; ++i) {
                double x = inputs[c][i];
                for (TwSampleBiquad& pass : prefilter) {
                    x = pass.Tick(x);
                }
                double e = x;
                double o = x;
                // Two parallel chains start from the same prefiltered sample: sections 0, 2, 4, 6
                // feed e and 1, 3, 5, 7 feed o. Their outputs differ in phase, which is what lets
                // one sideband cancel.
                for (int k = 0; k < 4; ++k) {
                    e = hilbert[2 * k].Tick(e);
                    o = hilbert[2 * k + 1].Tick(o);
                }
                // The second carrier is read a quarter cycle ahead of the first. Swapping e and o,
                // or the sign of that quarter, would select the other sideband.
                const double y =
                    carrier.GetValue(phase) * o + carrier.GetValue(phase + 0.25) * e + 1e-15;
                phase += effect.GetIncrement(c);
                // A tolerance instead of equality, since fused and separate multiply-adds round
                // differently. The assertion stops at the first bad frame, as later ones inherit
                // the error through the filter memory.
                ASSERT_NEAR(outputs[c][i], y, 1e-6) << "channel " << c << " frame " << i;
            }
        }
    }
}

// Channels run two side by side: three channels (a pair, then a lone channel) give each channel
// the samples it gets when it is the only channel with buffers. Width 0.05 shifts by 300, 15 and
// 0.75 Hz: a pair with one channel prefiltered and one not; width -1 prefilters every channel.
void ExpectChannelsAlone(double shift, double width) {
    constexpr int Channels = 3;
    constexpr int Frames = 700;
    // The rate goes in before the recompute, which needs it to turn hertz into phase steps and
    // 0.005 s into 240 samples.
    const auto configure = [](Effect& effect, double shift, double width) {
        effect.SetChannelsAndSampleRate(Channels, 48000.0);
        effect.GetParameter(Effect::ShiftIndex).floating.value = ShiftValue(shift);
        effect.GetParameter(Effect::WidthIndex).floating.value = width;
        effect.GetParameter(Effect::FeedbackIndex).floating.value = 0.7;
        effect.GetParameter(Effect::DelayIndex).floating.value = 0.005;
        effect.OnParametersChanged();
    };
    Effect together;
    configure(together, shift, width);
    ASSERT_TRUE(together.IsPrefilterNeeded(0));
    // Confirms that the positive width really gives the mixed pair, one channel prefiltered and
    // its neighbour not.
    ASSERT_EQ(together.IsPrefilterNeeded(1), width < 0.0);
    std::vector<float> samples[Channels];
    float* pointers[TwMaxChannelSlots] = {};
    for (int c = 0; c < Channels; ++c) {
        samples[c] = TwTestSine(Frames, 500.0 * (c + 1), 48000.0);
        pointers[c] = samples[c].data();
    }
    // Taken before the first Process call, which overwrites samples in place; the lone runs start
    // from these copies.
    const std::vector<float> inputs[Channels] = {samples[0], samples[1], samples[2]};
    // Blocks longer than the 240-sample delay: chunks as well.
    for (int start = 0; start < Frames; start += 350) {
        float* block[TwMaxChannelSlots] = {pointers[0] + start, pointers[1] + start,
                                           pointers[2] + start};
        together.Process(nullptr, TwAudioBlock(block, block, 350, {1, 1, Channels, 8}));
    }
    for (int c = 0; c < Channels; ++c) {
        SCOPED_TRACE(c);
        // A fresh instance for each channel, so its phase, filters and delay line start as empty
        // as they did in the joint run.
        Effect alone;
        configure(alone, shift, width);
        std::vector<float> mono = inputs[c];
        for (int start = 0; start < Frames; start += 350) {
            // The channel count stays 3 and only slot c gets a buffer, so the channel keeps its
            // index and with it the shift that Width gives that index.
            float* block[TwMaxChannelSlots] = {};
            block[c] = mono.data() + start;
            alone.Process(nullptr, TwAudioBlock(block, block, 350, {1, 1, Channels, 8}));
        }
        EXPECT_EQ(mono, samples[c]);
    }
}

TEST(TwFrequencyShifterTest, ChannelsSideBySideEqualChannelsAlone) {
    for (double width : {0.05, -1.0}) {
        SCOPED_TRACE(width);
        ExpectChannelsAlone(300.0, width);
    }
}

TEST(TwFrequencyShifterTest, FeedbackShorterThanTheBlockGivesTheSameEchoesAsShortBlocks) {
    // A 24-sample delay: blocks of 512 run in chunks of 24 frames, blocks of 16 whole.
    Render large(TwDeliverableRow("TwFreqShifter"),
                 &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, 48000.0);
    Render small(TwDeliverableRow("TwFreqShifter"),
                 &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, 48000.0);
    for (Render* render : {&large, &small}) {
        render->Set("Shift", ShiftValue(200.0));
        // With 0.99 feedback an echo loses little on each trip, so differences between the two
        // block sizes have many passes in which to build up.
        render->Set("FeedBack", 0.99);
        render->Set("FeedBackDelay", 0.0005);
        render->Restart();
    }
    // Guards the premise: with a delay of 512 or more, the large blocks would no longer be split
    // and the comparison would prove nothing.
    ASSERT_EQ(large.GetEffect().GetDelayLength(0), 24);
    const std::vector<float> impulse = TwTestImpulse(4096);
    const TwTestAudio a = large.Render({impulse}, 512);
    const TwTestAudio b = small.Render({impulse}, 16);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_NEAR(a[0][i], b[0][i], 1e-6) << i;
    }
    // The echoes go on well after the first pass through the delay, and stay bounded.
    for (float sample : a[0]) {
        ASSERT_LT(std::fabs(sample), 8.0f);
    }
    // Sample 2000 lies 83 passes into the loop. The feedback alone would leave 0.99^83, about
    // 0.43, of the level there, so a near-silent tail means the loop was cut.
    double late = 0.0;
    for (int i = 2000; i < 4096; ++i) {
        late += std::fabs(a[0][i]);
    }
    EXPECT_GT(late, 0.01);
}

// One effect runs through all the rows in order, since the rows without a tempo check that the
// length set by an earlier row survives.
TEST(TwFrequencyShifterTest, SynchronisedDelayIsBoundedAndKeepsItsLengthWithoutTempo) {
    constexpr double Rate = 48000.0;
    Render render(TwDeliverableRow("TwFreqShifter"),
                  &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, Rate);
    ASSERT_TRUE(render.IsReady());
    Effect& effect = render.GetEffect();
    render.Set("sync", 1.0);
    EXPECT_FALSE(effect.GetParameter(Effect::DelayIndex).HasFlag(TwParameterEnabled));
    std::vector<float> samples(256);
    // Both channels share one buffer, as only the delay lengths and allocations are checked here,
    // not the samples.
    float* pointers[TwMaxChannelSlots] = {samples.data(), samples.data()};
    const TwAudioBlock block(pointers, pointers, 256, {1, 1, 2, 8});
    // The last row halves 375 to 187.5 and expects the fraction dropped. The second and third rows
    // depend on the first having set 12000.
    const struct {
        double tempo;
        int length; // index into the length list
        int expected;
    } cases[] = {
        {120.0, 9, 12000}, // "1 / 4" at 120 bpm: half of fs x 240 / (120 x 4)
        {0.0, 9, 12000},   // no tempo: the length stays
        {-1.0, 9, 12000},  // likewise
        {1.0, 0, 48000},   // "128" at 1 bpm: held at the Delay's one second
        {240.0, 14, 187},  // "1 / 128" at 240 bpm: half of 375 samples
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempo << " " << c.length);
        render.Set("synclength__", c.length);
        TwHostSyncInfo info;
        info.tempo = c.tempo;
        // Counting starts after the control has been set, so only allocations made around Process
        // itself are caught.
        const TwHeapAllocationCounter counter;
        effect.Process(&info, block);
        EXPECT_EQ(counter.Allocations(), 0);
        EXPECT_EQ(effect.GetDelayLength(0), c.expected);
        EXPECT_EQ(effect.GetDelayLength(1), c.expected);
    }
}

TEST(TwFrequencyShifterTest, PrefiltersStayInsideTheBand) {
    // An upward shift needs a low-pass, or the top of the band would fold at half the rate; a
    // downward one needs a high-pass, or the bottom would fold through zero. At 8 kHz a 10000 Hz
    // shift puts the plain edge at 4000 - 10000 = -6000 Hz, so the design must hold its corner
    // inside the band.
    const struct {
        double rate;
        double shift;
        bool needed;
        int type;
    } cases[] = {{48000.0, 20.0, false, 0},
                 {48000.0, -20.0, false, 0},
                 {48000.0, 1000.0, true, TwAudioFilters::LowPass},
                 {48000.0, -1000.0, true, TwAudioFilters::HighPass},
                 {8000.0, 10000.0, true, TwAudioFilters::LowPass},
                 {8000.0, -10000.0, true, TwAudioFilters::HighPass},
                 {384000.0, 10000.0, true, TwAudioFilters::LowPass}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.shift);
        Render render(TwDeliverableRow("TwFreqShifter"),
                      &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, c.rate);
        ASSERT_TRUE(render.IsReady());
        render.Set("Shift", ShiftValue(c.shift));
        Effect& effect = render.GetEffect();
        EXPECT_EQ(effect.IsPrefilterNeeded(0), c.needed);
        // Without a prefilter in use there is no design to judge, so the row ends here.
        if (!c.needed) {
            continue;
        }
        const TwAudioFilters::Filter<double>& section = effect.GetPrefilter(0);
        EXPECT_EQ(section.type, c.type);
        // A stable section: finite and no gain anywhere in the band.
        for (double f = 10.0; f < c.rate / 2; f *= 1.5) {
            const double magnitude = section.GetMagnitude(f);
            ASSERT_TRUE(std::isfinite(magnitude)) << f;
            ASSERT_LT(magnitude, 1.1) << f;
        }
        const TwTestAudio out = render.Render({TwTestSine(4096, 300.0, c.rate)}, 256);
        for (float sample : out[0]) {
            ASSERT_TRUE(std::isfinite(sample));
            ASSERT_LT(std::fabs(sample), 2.0f);
        }
    }
}

// Width multiplies the shift of the second channel while the first keeps the full 480 Hz, or 480 /
// 48000 = 0.01 cycles a sample.
TEST(TwFrequencyShifterTest, WidthScalesTheShiftPerChannel) {
    constexpr double Rate = 48000.0;
    Render render(TwDeliverableRow("TwFreqShifter"),
                  &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, Rate);
    ASSERT_TRUE(render.IsReady());
    render.Set("Shift", ShiftValue(480.0));
    render.Set("Width", -1.0);
    EXPECT_NEAR(render.GetEffect().GetIncrement(0), 0.01, 1e-12);
    // A downward shift runs the phase forward by 1 - |d| / fs.
    EXPECT_NEAR(render.GetEffect().GetIncrement(1), 0.99, 1e-12);
    // Half the width gives 240 Hz, that is 240 / 48000 = 0.005, again as an upward step.
    render.Set("Width", 0.5);
    EXPECT_NEAR(render.GetEffect().GetIncrement(1), 0.005, 1e-12);
}

} // namespace
