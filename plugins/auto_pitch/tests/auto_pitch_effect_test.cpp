// The auto-pitch effect: latency, correction to the scale note, the channel spread, dry/wet, the
// scale and its adapter, the settings, allocation-free blocks and the smoke checks of the built
// library through both test hosts.
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"
#include "plugins/auto_pitch/tests/pitch_test_signals.h"
#include "testing/allocation_counter.h"
#include "testing/hosts/effect_smoke_checks.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Plugin = TwAutoPitchAudioEffectPlugin;
constexpr int Rate = 48000;

// Owns one effect that is ready to process: the constructor sets channels and rate first, then
// reports the parameters as changed. It serves at most eight channels, the size of the pointer
// array in RunAll.
struct AutoPitchFixture {
    explicit AutoPitchFixture(int channels = 1, int rate = Rate)
        : effect(std::make_unique<Plugin>()), channels(channels), rate(rate) {
        effect->SetChannelsAndSampleRate(channels, rate);
        effect->OnParametersChanged();
    }
    // Writes the value in the parameter's own units, with no range check here, and then reports
    // the change as the constructor does.
    void Set(int index, double value) {
        effect->GetParameter(index).floating.value = value;
        effect->OnParametersChanged();
    }
    // In blocks of 256, the same samples on every channel; answers channel 0.
    std::vector<float> Run(const std::vector<float>& samples, int channel = 0) {
        // `channel` must be below the fixture's channel count, as the index is not checked. The
        // caller's samples stay untouched because RunAll works on copies.
        return RunAll(samples)[channel];
    }
    // In blocks of `block` frames, the same samples on every channel; answers every channel.
    std::vector<std::vector<float>> RunAll(const std::vector<float>& samples, int block = 256) {
        // Each channel gets its own copy. The same pointers go in as input and output, so after
        // the loop these buffers hold the processed signal.
        std::vector<std::vector<float>> buffers(channels, samples);
        float* pointers[8] = {};
        for (std::size_t start = 0; start < samples.size(); start += block) {
            // The last block may be shorter: 24000 samples in blocks of 256 give 93 full blocks
            // and one of 192.
            const int n =
                static_cast<int>(std::min(static_cast<std::size_t>(block), samples.size() - start));
            for (int c = 0; c < channels; ++c) {
                pointers[c] = buffers[c].data() + start;
            }
            effect->Process(nullptr, TwAudioBlock(pointers, pointers, n, {1, 1, channels, 8}));
        }
        return buffers;
    }

    std::unique_ptr<Plugin> effect;
    int channels;
    int rate;
};

TEST(TwAutoPitchTest, LatencyIsTheFrameSizeOfTheRate) {
    // The frame grows with the rate so that it lasts about 21 to 23 ms: 1024 / 48000 and 4096 /
    // 192000 are both 21.3 ms, 512 / 22050 is 23.2 ms.
    for (auto [rate, size] : {std::pair{44100, 1024},
                              {48000, 1024},
                              {88200, 2048},
                              {96000, 2048},
                              {192000, 4096},
                              {22050, 512}}) {
        AutoPitchFixture f(2, rate);
        EXPECT_EQ(f.effect->GetLatency(), size) << rate;
        // Unlike the latency, the reported tail is the same at each of these rates.
        EXPECT_EQ(f.effect->GetTailSize(), 4096);
    }
}

TEST(TwAutoPitchTest, ASharpSineComesOutAtTheScaleNote) {
    AutoPitchFixture f;
    f.Set(Plugin::DepthIndex, 1.0);
    f.Set(Plugin::SpeedIndex, 1.0);
    // 440 * 2^(30 / 1200) is about 447.7 Hz, so an uncorrected output would miss the one-cent
    // tolerance by far.
    const double sharp = 440.0 * std::exp2(30.0 / 1200); // A, 30 cents sharp
    const std::vector<float> output = f.Run(TestSine(sharp, Rate, 2 * Rate));
    // Only the second of the two seconds is measured, which leaves out the latency and the time
    // the correction needs to settle.
    const double measured = TestZeroCrossingFrequency(output, Rate, Rate);
    EXPECT_NEAR(TestCents(measured, 440.0), 0.0, 1.0) << measured;
    // Notes count semitones with C as 0 in each octave: 57 = 4 * 12 + 9, and 9 is A.
    EXPECT_EQ(f.effect->GetChosenNote(), 57);
    EXPECT_NEAR(f.effect->GetOutputNote(), 57.0, 1e-6);
}

TEST(TwAutoPitchTest, DryOnlyPassesTheInputDelayedByTheLatency) {
    AutoPitchFixture f;
    f.Set(Plugin::DryWetIndex, 0.0);
    f.Run(std::vector<float>(256, 0.0f)); // the ramp starts from the default
    const std::vector<float> input = TestSine(440.0, Rate, 6 * 1024);
    const std::vector<float> output = f.Run(input);
    // The comparison starts two frames after the latency, when the overlapping windows have built
    // up. The index i - 1024 is then at least 2048.
    for (int i = 3 * 1024; i < 6 * 1024; ++i) {
        ASSERT_NEAR(output[i], input[i - 1024], 0.01) << i;
    }
}

TEST(TwAutoPitchTest, BeforeAnyPitchTheWetPartIsSilent) {
    AutoPitchFixture f;
    // At this rate 4096 zeros span four frame sizes, so whole frames are processed and the check
    // covers more than the initial latency.
    const std::vector<float> output = f.Run(std::vector<float>(4096, 0.0f));
    for (float v : output) {
        ASSERT_EQ(v, 0.0f);
    }
    EXPECT_DOUBLE_EQ(f.effect->GetPitchRatio(), 1.0);
}

struct SpreadCase {
    int channels;
    double widthCents;
    // The offset of channel i among n is width * (i / (n - 1) - 0.5): for five channels and a
    // width of -40 the first gets +20 and the last -20. A single channel has no spread and stays
    // at 0.
    std::vector<double> cents; // per channel, relative to the detune
};

class TwAutoPitchSpreadTest : public testing::TestWithParam<SpreadCase> {};

TEST_P(TwAutoPitchSpreadTest, ChannelFactorsAreCentredForAnyCount) {
    const SpreadCase& c = GetParam();
    AutoPitchFixture f(c.channels);
    f.Set(Plugin::DetuneIndex, 10.0);
    f.Set(Plugin::WidthIndex, c.widthCents);
    for (int i = 0; i < c.channels; ++i) {
        // The factor is a frequency ratio, so its cents against 1.0 are detune plus offset. With
        // two channels and a width of 60, channel 0 gets 10 - 30 = -20 cents, a factor of about
        // 0.9885.
        EXPECT_NEAR(TestCents(f.effect->GetChannelPitchFactor(i), 1.0), 10.0 + c.cents[i], 1e-9)
            << c.channels << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, TwAutoPitchSpreadTest,
                         testing::Values(SpreadCase{1, 60.0, {0.0}},
                                         SpreadCase{2, 60.0, {-30.0, 30.0}},
                                         SpreadCase{3, 60.0, {-30.0, 0.0, 30.0}},
                                         SpreadCase{5, -40.0, {20.0, 10.0, 0.0, -10.0, -20.0}}));

TEST(TwAutoPitchTest, RootDMajorEnablesItsNotes) {
    Plugin effect;
    // The first argument is the scale type, the second the root counted from C. The major steps 0
    // 2 4 5 7 9 11 moved up by 2 wrap at twelve: 11 + 2 = 13 becomes 1, C#, which is why the list
    // below starts with it.
    effect.ApplyScale(1, 2);
    std::string notes;
    for (int i = 0; i < 12; ++i) {
        if (effect.GetScaleFlag(i)) {
            notes += std::string(TwAutoTune::GetNoteName(i)) + " ";
        }
    }
    EXPECT_EQ(notes, "C# D E F# G A B ");
    EXPECT_EQ(effect.GetScaleNote(), 2);
    // Resetting turns on all twelve notes, not only those of some default key.
    effect.ResetScale();
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(effect.GetScaleFlag(i));
    }
}

TEST(TwAutoPitchTest, ScaleAdapterShowsTwelveSwitches) {
    // No channel or rate set-up is done here, so the scale and its adapter have to work on a newly
    // constructed effect.
    Plugin effect;
    Plugin::AutomationAdapterType& adapter = effect.GetScaleAdapter();
    EXPECT_EQ(adapter.GetValueCount(), 12);
    EXPECT_EQ(Utf8(adapter.GetName(1)), "C#");
    EXPECT_EQ(Utf8(adapter.GetName(11)), "B");
    // Values between the ends snap to a switch state: 0.4 turns the note off and reads back as
    // exactly 0, while 0.6 is shown as "On" further down.
    adapter.SetValue(1, 0.4, false);
    EXPECT_FALSE(effect.GetScaleFlag(1));
    EXPECT_EQ(adapter.GetValue(1), 0.0);
    EXPECT_EQ(Utf8(adapter.GetValueName(1)), "Off");
    EXPECT_EQ(Utf8(adapter.GetValueNameFrom01(1, 0.6)), "On");
    // A typed number above 1 is held to the switch's on value.
    EXPECT_EQ(adapter.ParseValueName(1, TwString("2")), 1.0);
    EXPECT_EQ(adapter.ParseValueName(1, TwString("0")), 0.0);
}

TEST(TwAutoPitchTest, SettingsKeepScaleTypeAndRoot) {
    Plugin effect;
    // Type 2 is minor and root 9 is A. Character i of the stored string is the flag of note i
    // counted from C, not from the root.
    effect.ApplyScale(2, 9);
    TwXMLItem item;
    effect.StoreSettings(item);
    // Minor from A: A B C D E F G.
    EXPECT_EQ(Utf8(item.GetAttribute("Scale")), "101011010101");
    Plugin loaded;
    EXPECT_EQ(loaded.LoadSettings(item), 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(loaded.GetScaleFlag(i), effect.GetScaleFlag(i)) << i;
    }
    // Type and root need attributes of their own: A minor and C major enable the same seven notes,
    // so the flags alone could not tell them apart.
    EXPECT_EQ(loaded.GetScaleType(), 2);
    EXPECT_EQ(loaded.GetScaleNote(), 9);

    // A Scale of another length keeps the current scale; indices are held within their ranges.
    TwXMLItem odd;
    odd.SetAttribute("Scale", TwString("1010"));
    odd.SetAttribute("ScaleType", TwString("99"));
    odd.SetAttribute("ScaleNote", TwString("-5"));
    // Odd values are not an error: loading still answers 0. The type 99 is held to 3, the highest
    // index, and the root -5 to 0.
    EXPECT_EQ(loaded.LoadSettings(odd), 0);
    EXPECT_EQ(loaded.GetScaleFlag(1), effect.GetScaleFlag(1));
    EXPECT_EQ(loaded.GetScaleType(), 3);
    EXPECT_EQ(loaded.GetScaleNote(), 0);
}

// A host's resume (a new channel and rate set-up) forgets the pitch, the correction, the
// overlap buffers and the mix ramp: what follows equals a fresh instance's output, on the
// separate-channel and the mid/side path, with a first frame inside the first block or not.
TEST(TwAutoPitchTest, ResumeEqualsAFreshInstance) {
    // Parameters are written directly and reported once, after the channel and rate set-up, in the
    // same order as in the fixture's constructor.
    const auto configure = [](Plugin& effect, double width) {
        effect.GetParameter(Plugin::SpeedIndex).floating.value = 0.3;
        effect.GetParameter(Plugin::DryWetIndex).floating.value = 1.5;
        effect.GetParameter(Plugin::WidthIndex).floating.value = width;
        effect.SetChannelsAndSampleRate(2, Rate);
        effect.OnParametersChanged();
    };
    // A, 40 cents sharp, before and after the resume.
    const std::vector<float> input = TestSine(440.0 * std::exp2(40.0 / 1200), Rate, Rate / 2);
    for (double width : {0.0, 30.0}) {
        for (int block : {256, 2048}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", block " << block);
            AutoPitchFixture used(2);
            configure(*used.effect, width);
            used.RunAll(input, block);
            // The arguments equal those already in effect, so the reset must happen even when
            // neither the channel count nor the rate changes.
            used.effect->SetChannelsAndSampleRate(2, Rate);
            used.effect->OnParametersChanged();

            AutoPitchFixture fresh(2);
            // The fixture's constructor has already set its effect up once. Replacing it gives an
            // instance whose only set-up is the one in configure.
            fresh.effect = std::make_unique<Plugin>();
            configure(*fresh.effect, width);
            // Compared before any further audio, since a note left over from the first run could
            // be hidden once new frames are analysed.
            EXPECT_EQ(used.effect->GetChosenNote(), fresh.effect->GetChosenNote());
            EXPECT_EQ(used.effect->GetInputNote(), fresh.effect->GetInputNote());

            // The vectors are compared exactly, on both channels and without a tolerance, so even
            // a tiny remainder of the first run fails the test.
            EXPECT_EQ(used.RunAll(input, block), fresh.RunAll(input, block));
            EXPECT_EQ(used.effect->GetChosenNote(), fresh.effect->GetChosenNote());
            EXPECT_EQ(used.effect->GetOutputNote(), fresh.effect->GetOutputNote());
            EXPECT_EQ(used.effect->GetPitchRatio(), fresh.effect->GetPitchRatio());
        }
    }
}

TEST(TwAutoPitchTest, BlocksAllocateNothing) {
    for (int channels : {1, 2, 3}) {
        AutoPitchFixture f(channels);
        if (channels == 3) {
            f.Set(Plugin::WidthIndex, 20.0);
        }
        std::vector<std::vector<float>> buffers(channels, TestSine(440.0, Rate, 8192));
        float* pointers[8] = {};
        for (int c = 0; c < channels; ++c) {
            pointers[c] = buffers[c].data();
        }
        // The sizes grow from one frame to the whole buffer, which at 8192 holds eight frame sizes
        // in a single call. Each call starts at the same pointers and so reads what the previous
        // one wrote; only the allocations matter here.
        for (int frames : {1, 7, 256, 1000, 8192}) {
            // Created inside the loop, right before Process, so that the buffers set up above are
            // not counted.
            TwHeapAllocationCounter counter;
            f.effect->Process(nullptr,
                              TwAudioBlock(pointers, pointers, frames, {1, 1, channels, 8}));
            EXPECT_EQ(counter.Allocations(), 0) << channels << " " << frames;
        }
    }
}

TEST(TwAutoPitchHostTest, PassesTheEffectSmokeChecks) {
    TwRunEffectSmokeChecks({"TwAutoPitch", TW_AUTO_PITCH_VST2_FILE, TW_AUTO_PITCH_VST3_FILE,
                            0x516A3135u /* "Qj15" */, Plugin::ParameterCount - 2, 1, 0.9f, 4.0f});
}

// A host that asks for one input and one output channel gets the corrected sine, not silence.
TEST(TwAutoPitchHostTest, MonoBusesProcessTheSine) {
    TwUseTemporaryTestHome();
    TwVst3TestHost host;
    // The steps depend on each other, and && stops at the first that fails; the assertion then
    // ends the test before the processor is used.
    ASSERT_TRUE(host.Load(TW_AUTO_PITCH_VST3_FILE) && host.OpenFactory() && host.CreateInstance());
    Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
    // VST3 expects bus arrangements to be set while the component is inactive, hence before Start.
    ASSERT_EQ(host.Processor()->setBusArrangements(&mono, 1, &mono, 1), Vst::kResultTrue);
    constexpr int Block = 480;
    ASSERT_TRUE(host.Start(Rate, Block));
    // Confirms that the mono request took effect; otherwise the loop would fill just one channel
    // of a wider bus.
    ASSERT_EQ(host.InputChannels(0), 1);
    ASSERT_EQ(host.OutputChannels(0), 1);
    const std::vector<float> input = TestSine(440.0, Rate, Rate);
    std::vector<float> output;
    // 48000 / 480 is exactly 100 blocks, so no sample is left over.
    for (std::size_t start = 0; start + Block <= input.size(); start += Block) {
        std::copy_n(input.begin() + start, Block, host.Input(0, 0));
        ASSERT_EQ(host.Process(Block), Vst::kResultOk);
        output.insert(output.end(), host.Output(0, 0), host.Output(0, 0) + Block);
    }
    host.Stop();
    float peak = 0.0f;
    // The first half is skipped for latency and start-up. The input's amplitude is 0.5, so the
    // limit of 0.25 asks for at least half of it.
    for (std::size_t i = output.size() / 2; i < output.size(); ++i) {
        peak = std::max(peak, std::fabs(output[i]));
    }
    EXPECT_GT(peak, 0.25f);
    // The sine already lies on a scale note, so the correction has to leave its frequency where it
    // was.
    EXPECT_NEAR(TestZeroCrossingFrequency(output, Rate, Rate / 2), 440.0, 2.0);
}

} // namespace
