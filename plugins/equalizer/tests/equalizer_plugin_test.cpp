// Tests of the equalizer effect inside the effect adapter, in process: its parameter table and
// texts, the "Bands" special parameter, processing of sines for every channel count the runtime
// gives, recompute rules, the tail, the interface function and an allocation-free audio path.
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "presets/configuration.h"
#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int BlockSize = 512;
// The frequency of band 4 at its initial position.
constexpr double BandFourFrequency = 1035.9;
// Both counts come from the classes themselves, so the indices used below move along when a
// parameter is added.
constexpr int EffectParameterCount = TwEqualizerAudioEffectPlugin::ParameterCount;
constexpr int BandParameterCount = TwEqualizerBandAutomation::ParameterCount;

double GainToNormalized(double db) {
    return (db + 24.0) / 48.0;
}

// Channel buffers in the runtime's layout (channel c of the one bus in slot c).
struct Buffers {
    // Slots beyond the given channels stay null. The pointer tables point into the vectors, so
    // these must not be resized later, and a copy of the struct would still point at the samples
    // of its source. The channel count must not exceed TwMaxChannelSlots.
    Buffers(int channels, int frames) : in(channels), out(channels) {
        for (int c = 0; c < channels; ++c) {
            in[c].assign(static_cast<size_t>(frames), 0.0f);
            out[c].assign(static_cast<size_t>(frames), 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    float* inputs[TwMaxChannelSlots] = {};
    float* outputs[TwMaxChannelSlots] = {};
};

class TwEqualizerPluginTest : public ::testing::Test {
protected:
    void SetUp() override { Create(); }

    // Builds the plug-in as the deliverable does and finds the equalizer inside it. Tests call it
    // again for another instance, which destroys the one held before. When it fails during SetUp,
    // googletest does not run the test body.
    void Create() {
        plugin.reset();
        TwAudioPlugin* made = TwCreateDeliverablePluginInstance(
            TwDeliverableRow("TwEqualizer"), &TwPluginInterface<TwEqualizerAudioEffectPlugin>);
        plugin.reset(dynamic_cast<TwTarvelworkAudioEffectPlugin*>(made));
        ASSERT_NE(plugin, nullptr);
        // A borrowed pointer to the effect that the plug-in holds. It becomes invalid with the
        // plug-in, so it is fetched anew on every Create.
        effect = dynamic_cast<TwEqualizerAudioEffectPlugin*>(plugin->GetEffect());
        ASSERT_NE(effect, nullptr);
    }

    // The rate, the channel counts and the block size have to be known before InitProcessing,
    // which comes last. Without this call the effect has no sample rate and computes no filter
    // sections.
    void Prepare(int channels, int rate = SampleRate) {
        plugin->SetSampleRate(rate);
        plugin->SetChannelCounts(channels, channels);
        plugin->SetMaximumBlockSize(BlockSize);
        plugin->InitProcessing();
    }

    // The host index of a parameter by its name without section; -1 when none has it.
    int FindParameter(const char* name) {
        // Searches linearly and builds a string for each parameter, so code that counts
        // allocations looks up its indices beforehand.
        for (int i = 0; i < plugin->GetParameterCount(); ++i) {
            if (Utf8(plugin->GetParameterNameWithoutSection(i)) == name) {
                return i;
            }
        }
        return -1;
    }

    void SetParameter(const char* name, double normalized) {
        const int index = FindParameter(name);
        // An unknown name records a failure and returns from this helper, so that -1 never reaches
        // the plug-in as an index.
        ASSERT_GE(index, 0) << name;
        plugin->SetParameter(index, normalized, 0);
    }

    // Runs a sine of the frequency through `channels` channels for half a second and answers,
    // per channel, the output level over the input level in dB, measured over the last tenth.
    std::vector<double> MeasureSineGain(int channels, double frequency, int rate = SampleRate) {
        Buffers buffers(channels, BlockSize);
        const int total = rate / 2;
        // At 48 kHz this is 24000 - 4800 = 19200. The earlier frames let the filters settle.
        const int measureFrom = total - rate / 10;
        std::vector<double> inEnergy(channels, 0.0), outEnergy(channels, 0.0);
        int at = 0;
        while (at < total) {
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < BlockSize; ++i) {
                    const double phase = 2.0 * std::numbers::pi * frequency * (at + i) / rate;
                    // Each channel is shifted by c radians, so no two of them carry the same
                    // samples, although all have the same frequency and level.
                    buffers.in[c][i] = static_cast<float>(0.1 * std::sin(phase + c));
                }
            }
            plugin->ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()),
                true);
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < BlockSize; ++i) {
                    // The window is tested per frame, so it can open inside a block. At 48 kHz it
                    // opens at frame 256 of the block that starts at 18944 and covers 4864 frames
                    // up to 24064.
                    if (at + i >= measureFrom) {
                        inEnergy[c] += buffers.in[c][i] * buffers.in[c][i];
                        outEnergy[c] += buffers.out[c][i] * buffers.out[c][i];
                    }
                }
            }
            at += BlockSize;
        }
        std::vector<double> gains(channels);
        for (int c = 0; c < channels; ++c) {
            gains[c] = 10.0 * std::log10(outEnergy[c] / inEnergy[c]);
        }
        return gains;
    }

    // Members are destroyed in reverse order, so the plug-in below goes before the folder does.
    TwTestDataFolder folder;
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin;
    TwEqualizerAudioEffectPlugin* effect = nullptr;
};

// ---- parameters ----

TEST_F(TwEqualizerPluginTest, FactoryMakesTheNamedPluginAroundTheEqualizer) {
    EXPECT_EQ(Utf8(plugin->GetName()), "TwEqualizer");
    EXPECT_EQ(Utf8(plugin->GetVendor()), "Tarvelwork");
    EXPECT_EQ(Utf8(plugin->GetPresetManager().name), "TwEqualizer");
    EXPECT_EQ(plugin->GetEditorSize().width, 500);
    EXPECT_EQ(plugin->GetEditorSize().height, 480);
    // The addresses are compared: the plug-in has to refer to the table row itself and not to an
    // equal copy.
    EXPECT_EQ(&plugin->GetDeliverable(), &TwDeliverableRow("TwEqualizer"));
}

TEST_F(TwEqualizerPluginTest, ParameterTableHasTheThreeEffectParameters) {
    struct Row {
        const char* key;
        const char* name;
        double minimum, maximum, defaultValue;
        bool recomputes, randomized, emphasised;
        const char* helpStart;
    };
    // The recomputes column matters for processing: dry/wet and saturation need an update when
    // they change, while the output gain does not.
    // ChannelSetUpComputesTheFiltersAndDryWetRecomputesButGainDoesNot checks the first and the
    // last of these in action.
    const Row rows[EffectParameterCount] = {
        {"depth", "Dry/wet", 0, 1, 1, true, true, true,
         "<name>Dry/wet</name> defines ratio between dry and wet signals."},
        {"gain", "Gain", -24, 24, 0, false, false, false,
         "<name>Gain</name> defines output gain applied after the equalization."},
        {"SoftSaturation", "Soft saturation", 0, 1, 0, true, true, false,
         "<name>Soft saturation</name> defines amount of saturation simulating analog "
         "equalizers."},
    };
    for (int i = 0; i < EffectParameterCount; ++i) {
        const Row& row = rows[i];
        const TwParameterDescription& record = effect->GetParameter(i);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(record.type, TwParameterTypeFloat);
        EXPECT_EQ(Utf8(record.key), row.key);
        EXPECT_EQ(Utf8(record.name), row.name);
        EXPECT_EQ(Utf8(plugin->GetParameterName(i)), row.name);
        EXPECT_EQ(record.floating.min, row.minimum);
        EXPECT_EQ(record.floating.max, row.maximum);
        EXPECT_EQ(record.floating.defaultValue, row.defaultValue);
        // The current value is compared with the default as well, because a fresh instance has to
        // start at its defaults.
        EXPECT_EQ(record.floating.value, row.defaultValue);
        EXPECT_TRUE(record.HasFlag(TwParameterAutomatable));
        EXPECT_EQ(record.HasFlag(TwParameterNeedsUpdate), row.recomputes);
        EXPECT_EQ(record.HasFlag(TwParameterRandomizable), row.randomized);
        EXPECT_EQ(record.HasFlag(TwParameterEmphasised), row.emphasised);
        EXPECT_EQ(Utf8(record.help).rfind(row.helpStart, 0), 0u) << Utf8(record.help);
    }
}

TEST_F(TwEqualizerPluginTest, ParameterTextsAndParsing) {
    struct Case {
        int index;
        double normalized;
        const char* text;
    };
    // The percent texts carry two decimals for small values and one for larger ones: 0.005 gives
    // "0.50%" and 0.5 gives "50.0%". The gain always has two here, with a plus sign for positive
    // values and none for zero.
    const Case texts[] = {
        {0, 1.0, "100.0%"},     {0, 0.5, "50.0%"},     {0, 0.005, "0.50%"}, {0, 0.0, "0.00%"},
        {1, 0.75, "+12.00 dB"}, {1, 0.0, "-24.00 dB"}, {1, 0.5, "0.00 dB"}, {2, 0.25, "25.0%"},
    };
    for (const Case& c : texts) {
        EXPECT_EQ(Utf8(plugin->GetParameterValueNameFrom01(c.index, c.normalized)), c.text)
            << c.index << " " << c.normalized;
    }
    struct Parse {
        int index;
        const char* text;
        double normalized;
    };
    // The unit may be given or left out. Percent values are divided by 100, so "12.5" gives 0.125,
    // and a gain of "6" gives (6 + 24) / 48 = 0.625.
    const Parse parses[] = {{0, "25", 0.25},
                            {0, "100%", 1.0},
                            {2, "12.5", 0.125},
                            {1, "6", GainToNormalized(6.0)},
                            {1, "-24", 0.0}};
    for (const Parse& p : parses) {
        EXPECT_NEAR(plugin->ParseParameterValueName(p.index, TwString(p.text)), p.normalized, 1e-12)
            << p.index << " " << p.text;
    }
}

TEST_F(TwEqualizerPluginTest, BandsSpecialParameterAnnouncesFortyTwoBandParameters) {
    const TwPluginDescription& description = effect->GetDescription();
    EXPECT_EQ(description.GetSpecialCount(), 1);
    const TwSpecialParameterDescription* bands = description.GetSpecial(0);
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(bands->kind, TwSpecialCustom);
    EXPECT_EQ(Utf8(bands->name), "Bands");
    // The cast selects the base-class pointer, whose address can differ from that of the derived
    // adapter, so that the comparison is between pointers of the same kind.
    EXPECT_EQ(bands->object, static_cast<TwAudioPlugin::AutomationAdapter*>(
                                 &effect->GetProcessor().GetAutomationAdapter()));
    EXPECT_NE(description.flags.load() & TwEqualizerAudioEffectPlugin::TableFlag, 0u);

    // The band parameters follow the effect's own; the adapter's multiparameters come after.
    ASSERT_GE(plugin->GetParameterCount(), EffectParameterCount + BandParameterCount);
    const char* kinds[] = {"Enable ",    "Frequency ",          "Gain ", "Q ", "Type ",
                           "Harmonics ", "Harmonics semitones "};
    for (int p = 0; p < BandParameterCount; ++p) {
        const int index = EffectParameterCount + p;
        // For p = 11 this gives band 11 / 7 + 1 = 2 and kind 11 % 7 = 4, hence the short name
        // "Type 2" and the full name "Equalizer band 2 Type 2".
        const std::string band = std::to_string(p / 7 + 1);
        EXPECT_EQ(Utf8(plugin->GetParameterNameWithoutSection(index)), kinds[p % 7] + band);
        EXPECT_EQ(Utf8(plugin->GetParameterName(index)),
                  "Equalizer band " + band + " " + kinds[p % 7] + band);
    }
    // The band adapter stays the effect's: the plug-in never deletes it.
    EXPECT_FALSE(effect->GetProcessor().GetAutomationAdapter().IsOwned());
}

// ---- processing ----

TEST_F(TwEqualizerPluginTest, DefaultStatePassesAudioUnchanged) {
    Prepare(2);
    Buffers buffers(2, BlockSize);
    for (int block = 0; block < 8; ++block) {
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < BlockSize; ++i) {
                // The phase runs on across blocks, and channel 1 has twice the frequency of
                // channel 0, so a mix-up of the channels would show.
                buffers.in[c][i] =
                    static_cast<float>(0.5 * std::sin(0.01 * (block * BlockSize + i) * (c + 1)));
            }
        }
        plugin->ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()),
            true);
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < BlockSize; ++i) {
                // Compares sample by sample, which is stricter than a level: a delay or a phase
                // shift would fail as well. Band 4 is enabled by default, so the audio does pass
                // through one section, at 0 dB.
                ASSERT_NEAR(buffers.out[c][i], buffers.in[c][i], 1e-6) << c << " " << i;
            }
        }
    }
}

TEST_F(TwEqualizerPluginTest, BandGainOutputGainAndDryWetShapeASine) {
    Prepare(2);
    SetParameter("Enable 4", 1.0);
    SetParameter("Gain 4", GainToNormalized(12.0));
    // The sine sits at the band's centre, where the full gain applies; away from it a peak filter
    // would give less.
    for (double gain : MeasureSineGain(2, BandFourFrequency)) {
        EXPECT_NEAR(gain, 12.0, 0.1);
    }
    // The output gain adds its decibels after the bands.
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::GainIndex, GainToNormalized(-6.0), 0);
    for (double gain : MeasureSineGain(2, BandFourFrequency)) {
        EXPECT_NEAR(gain, 6.0, 0.1);
    }
    // Dry/wet 0 removes the band sections.
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::GainIndex, GainToNormalized(0.0), 0);
    // Band 4 keeps its +12 dB setting here. The output gain has been put back to 0 dB, so a flat
    // result can be due to dry/wet alone.
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::DryWetIndex, 0.0, 0);
    // The count is read before another block runs, so the parameter change itself has to rebuild
    // the sections.
    EXPECT_EQ(effect->GetProcessor().GetActiveSectionCount(), 0);
    for (double gain : MeasureSineGain(2, BandFourFrequency)) {
        EXPECT_NEAR(gain, 0.0, 0.01);
    }
}

TEST_F(TwEqualizerPluginTest, EveryChannelTheRuntimeGivesIsProcessed) {
    // Stereo, then the eight channels of a bus that the surround setting gives.
    for (const bool surround : {false, true}) {
        SCOPED_TRACE(surround ? "surround" : "stereo");
        // The setting is stored before the instance is made again, and the channel mode is chosen
        // before Prepare passes on the channel counts.
        StoreSurroundSetting(surround);
        Create();
        if (surround) {
            plugin->SetChannelMode(TwChannelModeSurround);
        }
        const int channels = surround ? TwBusSlotCount : 2;
        Prepare(channels);
        EXPECT_EQ(effect->GetChannelCount(), channels);
        // Each pass has a new instance with a flat band 4, so the boost has to be set again. The
        // band is enabled by default.
        SetParameter("Gain 4", GainToNormalized(12.0));
        const std::vector<double> gains = MeasureSineGain(channels, BandFourFrequency);
        for (int c = 0; c < channels; ++c) {
            EXPECT_NEAR(gains[c], 12.0, 0.1) << "channel " << c;
        }
    }
}

TEST_F(TwEqualizerPluginTest, ChannelSetUpComputesTheFiltersAndDryWetRecomputesButGainDoesNot) {
    TwEqualizerProcessorPlugin& processor = effect->GetProcessor();
    // Before the first set-up there is no rate and nothing is computed.
    EXPECT_EQ(effect->GetSampleRate(), 0);
    EXPECT_EQ(processor.GetActiveSectionCount(), 0);
    Prepare(2);
    EXPECT_EQ(effect->GetSampleRate(), SampleRate);
    EXPECT_EQ(processor.GetSampleRate(), SampleRate);
    EXPECT_EQ(processor.GetActiveSectionCount(), 1); // band 4, no harmonics
    EXPECT_EQ(effect->GetTailSize(), 2048);

    // Clearing the flag first makes the checks below speak about the changes made after this
    // point, and not about the set-up.
    processor.ClearShapeChanged();
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::GainIndex, GainToNormalized(3.0), 0);
    EXPECT_FALSE(processor.IsShapeChanged());
    // The flag was still clear after the gain change, so the dry/wet change alone must be what
    // sets it. The value 0.25 then appears unchanged as the scale of the band gains.
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::DryWetIndex, 0.25, 0);
    EXPECT_TRUE(processor.IsShapeChanged());
    EXPECT_DOUBLE_EQ(processor.GetBandGainScale(), 0.25);

    // A rate that is no usable number leaves the effect without a rate: nothing is recomputed.
    for (double rate : {std::nan(""), -48000.0, 0.0, 1e300}) {
        effect->SetChannelsAndSampleRate(2, rate);
        EXPECT_EQ(effect->GetSampleRate(), 0) << rate;
        processor.ClearShapeChanged();
        // Invokes the recompute by hand. With no rate it has to leave the shape flag clear.
        effect->OnParametersChanged();
        EXPECT_FALSE(processor.IsShapeChanged()) << rate;
    }
}

TEST_F(TwEqualizerPluginTest, TailIsReadBesideSectionRebuilds) {
    Prepare(2);
    // A host thread asks the plug-in for the tail while band changes rebuild the sections.
    std::atomic<bool> expected{true};
    std::thread host([&] {
        for (int i = 0; i < 2000; ++i) {
            const int tail = plugin->GetTailSize();
            // The tail is 1024 frames for each active section plus 1024 more: band 4 alone gives
            // 2048, and band 2 beside it gives 3072. A third value would mean that the reader saw
            // a rebuild half done.
            if (tail != 2048 && tail != 3072) {
                expected = false;
            }
        }
    });
    // The last pass has i = 199, which is odd, so band 2 ends disabled and the tail is back at
    // 2048.
    for (int i = 0; i < 200; ++i) {
        SetParameter("Enable 2", i % 2 == 0 ? 1.0 : 0.0);
    }
    // The thread uses the plug-in and the flag by reference, so it has to be finished before
    // either goes away and before the flag is judged.
    TwJoin(host);
    EXPECT_TRUE(expected);
    EXPECT_EQ(effect->GetTailSize(), 2048);
}

TEST_F(TwEqualizerPluginTest, AudioPathAllocatesNothing) {
    Prepare(2);
    // The look-ups compare strings and may allocate, so they are done before the counting starts.
    const int gainFour = FindParameter("Gain 4");
    const int frequencyFour = FindParameter("Frequency 4");
    ASSERT_GE(gainFour, 0);
    Buffers buffers(2, BlockSize);
    // Anything that is set up once, on the first block, is allocated here and stays out of the
    // count.
    plugin->ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()),
        true); // warms up
    std::int64_t allocations = 0;
    for (int block = 0; block < 100; ++block) {
        // Host automation arrives on the audio thread too. Smoothed band values ramp inside the
        // block and rebuild the sections there.
        const TwHeapAllocationCounter counter;
        // Runs through 0 to 0.9 in steps of 0.1, which is -24 to +19.2 dB, so the gain changes
        // with every block.
        plugin->SetParameter(gainFour, (block % 10) / 10.0, 0);
        // Runs from 0.3 to 0.6 with a period of seven blocks against the ten of the gain, so the
        // pair of values repeats only after 70 blocks.
        plugin->SetParameter(frequencyFour, 0.3 + (block % 7) / 20.0, 0);
        plugin->SetParameter(TwEqualizerAudioEffectPlugin::SoftSaturationIndex, 0.5, 0);
        plugin->ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()),
            block % 2 == 0);
        // The counter is read while it is still in scope. It begins anew for each block, hence the
        // running sum.
        allocations += counter.Allocations();
    }
    EXPECT_EQ(allocations, 0);
}

TEST_F(TwEqualizerPluginTest, AnalyzedBlocksAllocateNothingAndAnalyseOffTheAudioThread) {
    TwSpectralAnalyzerAdvanced& analyzer = effect->GetAnalyzer();
    // Both switches are set before Prepare, which applies the analyzer settings and starts the
    // feed.
    analyzer.enabled = true;
    analyzer.enableWhenHidden = true;
    Prepare(2); // starts the feed: the analyzer runs hidden
    Buffers buffers(2, BlockSize);
    for (int i = 0; i < BlockSize; ++i) {
        buffers.in[0][i] = buffers.in[1][i] = static_cast<float>(0.5 * std::sin(0.1 * i));
    }
    TwAnalyzerAnalysisFeed& feed = effect->GetAnalysisFeed();
    std::int64_t allocations = 0;
    // The feed is drained once per block. Without that the loop could outrun the worker, and the
    // expectation of no dropped frames would depend on the speed of the machine.
    for (int block = 0; block < 100; ++block) {
        {
            const TwHeapAllocationCounter counter;
            plugin->ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()),
                true);
            // The skipped-frame path belongs to the audio thread too, so its allocations count as
            // well. The counter's scope ends before the drain, which is no part of that path.
            effect->Advance(16);
            allocations += counter.Allocations();
        }
        // A host runs in real time; this loop catches up with the worker instead.
        feed.Drain();
    }
    EXPECT_EQ(allocations, 0);
    // Everything pushed reached the analysis.
    EXPECT_EQ(feed.GetPendingFrames(), 0);
    EXPECT_EQ(feed.GetDroppedFrames(), 0u);
}

TEST_F(TwEqualizerPluginTest, AnalyzerIsFedOnlyWhileShownOrEnabledWhenHidden) {
    TwSpectralAnalyzerAdvanced& analyzer = effect->GetAnalyzer();
    EXPECT_FALSE(analyzer.enabled); // embedded, the analyzer starts off
    analyzer.enabled = true;
    Prepare(2); // applies the analyzer settings for the rate
    ASSERT_TRUE(analyzer.IsAppliedEnabled());
    const TwSpectralAnalyzer::ChannelPipeline& pipeline = analyzer.GetLeftPipeline();
    // The analysis runs on the feed's worker, which an editor's opening starts.
    TwAnalyzerAnalysisFeed& feed = effect->GetAnalysisFeed();
    feed.Start();
    Buffers buffers(2, BlockSize);
    // The analyzer is enabled, but the editor is hidden and enableWhenHidden is still off, so the
    // next block must not reach the feed.
    plugin->SetEditorVisible(false);
    plugin->ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()), true);
    // Drained before the check, so that an empty level means that nothing was pushed and not that
    // the worker was late.
    feed.Drain();
    EXPECT_EQ(pipeline.GetLevelFill(0), 0);

    // Set without another Prepare: the next block already has to follow it.
    analyzer.enableWhenHidden = true;
    plugin->ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()), true);
    feed.Drain();
    const int fed = pipeline.GetLevelFill(0);
    EXPECT_GT(fed, 0);
    // The host skipping frames moves the analysis on by as much silence.
    effect->Advance(64);
    feed.Drain();
    // The fill has to grow by exactly the 64 skipped frames, which keeps the analysis in step with
    // the host's timeline.
    EXPECT_EQ(pipeline.GetLevelFill(0), fed + 64);
}

TEST_F(TwEqualizerPluginTest, StateThatSwitchesTheAnalyzerOffStopsItsFeed) {
    TwSpectralAnalyzerAdvanced& analyzer = effect->GetAnalyzer();
    analyzer.enabled = true;
    analyzer.enableWhenHidden = true;
    Prepare(2);
    ASSERT_TRUE(analyzer.IsAppliedEnabled());
    TwXMLItem state;
    TwStoreContext store(true, &state);
    plugin->Store(store);
    // The state is edited between storing and loading, so the stored tree differs from the running
    // instance in this one attribute.
    state.FindSubItem(TwString("Analyzer"))->SetAttributeInt(TwString("Enabled"), 0);

    TwStoreContext load(false, &state);
    plugin->Store(load);
    // The first flag is the setting, the second is what the analyzer works with. Loading has to
    // change both, with no Prepare in between.
    EXPECT_FALSE(analyzer.enabled);
    EXPECT_FALSE(analyzer.IsAppliedEnabled());
    Buffers buffers(2, BlockSize);
    plugin->ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, BlockSize, plugin->GetBlockLayout()), true);
    effect->GetAnalysisFeed().Drain();
    // enableWhenHidden is still on, so the empty level is due to the analyzer being off and not to
    // the hidden editor.
    EXPECT_EQ(analyzer.GetLeftPipeline().GetLevelFill(0), 0);
}

// ---- state ----

TEST_F(TwEqualizerPluginTest, StateCarriesBandsParametersAndAnalyzerIntoAnotherInstance) {
    Prepare(2);
    SetParameter("Gain 4", GainToNormalized(12.0));
    SetParameter("Enable 2", 1.0);
    // Normalized 0.5 over the type steps 0 to 8 is index 4, the value expected after loading.
    SetParameter("Type 2", 0.5); // High-pass
    plugin->SetParameter(TwEqualizerAudioEffectPlugin::GainIndex, GainToNormalized(-3.0), 0);
    effect->GetAnalyzer().pre = true;
    TwXMLItem state;
    TwStoreContext store(true, &state);
    plugin->Store(store);
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("halfgain"))), "0");
    EXPECT_NE(state.FindSubItem(TwString("Graph")), nullptr);
    EXPECT_NE(state.FindSubItem(TwString("Areas")), nullptr);
    EXPECT_NE(state.FindSubItem(TwString("Analyzer")), nullptr);

    // Moving the first plug-in out keeps it alive while Create makes the second. The two exist
    // side by side, and the stored tree is what links them.
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> first = std::move(plugin);
    Create();
    // The second instance is prepared before the load, so it has a rate and the load can rebuild
    // its sections.
    Prepare(2);
    TwStoreContext load(false, &state);
    plugin->Store(load);
    const TwEqualizerProcessorPlugin& processor = effect->GetProcessor();
    // GetBand counts from 0, so index 3 is band 4 and index 1 is band 2. The y of a band holds its
    // gain in dB.
    EXPECT_NEAR(processor.GetBand(3).y, 12.0, 1e-9);
    EXPECT_TRUE(processor.GetBand(1).enabled);
    EXPECT_EQ(processor.GetBand(1).type, 4);
    EXPECT_NEAR(effect->GetParameter(TwEqualizerAudioEffectPlugin::GainIndex).floating.value, -3.0,
                1e-9);
    EXPECT_TRUE(effect->GetAnalyzer().pre);
    // The host sees the loaded band values, and the sections follow them.
    EXPECT_NEAR(plugin->GetParameter(FindParameter("Gain 4")), GainToNormalized(12.0), 1e-9);
    EXPECT_EQ(processor.GetActiveSectionCount(), 2); // band 2 (order 0) and band 4 ...
    // ... which still raise band 4's sine by 12 dB before the -3 dB output gain.
    for (double gain : MeasureSineGain(2, BandFourFrequency)) {
        // 12 - 3 = 9. The tolerance is wider than in the other gain tests and leaves room for what
        // the high-pass of band 2 does at this frequency.
        EXPECT_NEAR(gain, 9.0, 0.2);
    }
}

TEST_F(TwEqualizerPluginTest, StateLoadsBesideRunningBlocksKeepTheOutputFinite) {
    Prepare(2);
    // The first state holds +18 dB, normalized 0.875, and the second -18 dB, normalized 0.125,
    // with another filter type. Both keep the strong harmonics, so swapping them changes the
    // sections as well as their gains.
    SetParameter("Gain 4", GainToNormalized(18.0));
    SetParameter("Harmonics 4", 0.9);
    TwXMLItem boosted;
    TwStoreContext store(true, &boosted);
    plugin->Store(store);
    SetParameter("Gain 4", GainToNormalized(-18.0));
    SetParameter("Type 4", 0.25); // a high shelf
    TwXMLItem cut;
    TwStoreContext storeCut(true, &cut);
    plugin->Store(storeCut);

    std::atomic<bool> finite{true};
    std::thread audio([&] {
        // The blocks have 128 frames, below the maximum of 512 given in Prepare, so there are more
        // block boundaries at which a load can fall.
        Buffers buffers(2, 128);
        for (int block = 0; block < 400; ++block) {
            for (int c = 0; c < 2; ++c) {
                for (int i = 0; i < 128; ++i) {
                    buffers.in[c][i] = static_cast<float>(0.5 * std::sin(0.07 * (block * 128 + i)));
                }
            }
            plugin->ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, 128, plugin->GetBlockLayout()), true);
            for (int c = 0; c < 2; ++c) {
                for (float sample : buffers.out[c]) {
                    // A NaN inside a recursive filter feeds back into itself, so one bad moment
                    // during a swap would normally remain visible in later samples.
                    if (!std::isfinite(sample)) {
                        finite = false;
                    }
                }
            }
        }
    });
    // Alternates between the two states while the audio thread runs, beginning with the boosted
    // one and ending with the cut one.
    for (int load = 0; load < 20; ++load) {
        TwStoreContext context(false, load % 2 == 0 ? &boosted : &cut);
        plugin->Store(context);
    }
    // The thread writes to the local flag and uses the plug-in, so it has to end before the result
    // is read.
    TwJoin(audio);
    EXPECT_TRUE(finite);
}

TEST_F(TwEqualizerPluginTest, AnalyzerReconfiguredByStateLoadsBesideRunningBlocks) {
    TwSpectralAnalyzerAdvanced& analyzer = effect->GetAnalyzer();
    analyzer.enabled = true;
    analyzer.enableWhenHidden = true;
    Prepare(2);
    // Two states whose analyzers differ in FFT length, channel mode and the signal they see.
    TwXMLItem states[2];
    const char* sizes[2] = {"1024", "16384"};
    const char* modes[2] = {"Mix", "Left and right"};
    // Both states start from the same stored settings and are then overwritten. The first gets
    // 1024, Mix and zeros, the second 16384, Left and right and ones. The analyzer stays enabled
    // in both.
    for (int i = 0; i < 2; ++i) {
        TwStoreContext store(true, &states[i]);
        plugin->Store(store);
        TwXMLItem* stored = states[i].FindSubItem(TwString("Analyzer"));
        stored->SetAttribute(TwString("FFTSize"), TwString(sizes[i]));
        stored->SetAttribute(TwString("AnalyzerChannelMode"), TwString(modes[i]));
        stored->SetAttributeInt(TwString("Pre"), i);
        stored->SetAttributeInt(TwString("SuperResolution"), i);
    }

    std::thread audio([&] {
        Buffers buffers(2, 128);
        for (int block = 0; block < 300; ++block) {
            for (int c = 0; c < 2; ++c) {
                for (int i = 0; i < 128; ++i) {
                    buffers.in[c][i] = static_cast<float>(0.5 * std::sin(0.05 * (block * 128 + i)));
                }
            }
            plugin->ProcessAudio(
                TwAudioBlock(buffers.inputs, buffers.outputs, 128, plugin->GetBlockLayout()), true);
            // The runtime holds the effect's lock around Advance, as around Process.
            TwLocker locker(&effect->GetLock());
            // Called with the lock held until the end of the loop body. The block before it is
            // processed without the test holding that lock.
            effect->Advance(32);
        }
    });
    // The last pass has load = 11, so states[1] is loaded last. That is why the expected channel
    // mode below is left and right.
    for (int load = 0; load < 12; ++load) {
        TwStoreContext context(false, &states[load % 2]);
        plugin->Store(context);
    }
    TwJoin(audio);
    EXPECT_TRUE(analyzer.IsAppliedEnabled());
    EXPECT_EQ(analyzer.GetWorkingChannelMode(), TwAnalyzerChannelLeftAndRight);
}

// ---- the interface function ----

TEST(TwEqualizerInterfaceTest, CodeSevenCreatesOrAnswersTheEffect) {
    // What the library's exported interface function forwards to.
    const TwPluginInterfaceFunction TwEqualizerAudioEffectPluginInterface =
        &TwPluginInterface<TwEqualizerAudioEffectPlugin>;
    // Code 7 without an object makes a new effect and returns its address as an integer. With an
    // existing object, as further below, it returns that same address and makes nothing.
    const std::intptr_t created = TwEqualizerAudioEffectPluginInterface(nullptr, 7, nullptr);
    ASSERT_NE(created, 0);
    // The integer is first turned back into the base pointer, and dynamic_cast then finds the
    // effect. Casting the integer straight to the effect type would skip any offset between the
    // two.
    auto* plugin = reinterpret_cast<TwPlugin*>(created);
    EXPECT_NE(dynamic_cast<TwEqualizerAudioEffectPlugin*>(plugin), nullptr);
    EXPECT_EQ(TwEqualizerAudioEffectPluginInterface(plugin, 7, nullptr), created);
    // Other codes go to the effect's dispatch: the description, then the deletion.
    EXPECT_EQ(TwEqualizerAudioEffectPluginInterface(plugin, 2, nullptr),
              reinterpret_cast<std::intptr_t>(&plugin->GetDescription()));
    // Without an object, a code other than 7 has nothing to act on, and the answer is -1.
    EXPECT_EQ(TwEqualizerAudioEffectPluginInterface(nullptr, 2, nullptr), -1);
    // This has to be the last use: code 1 deletes the effect that code 7 created, and no smart
    // pointer owns it. The pointer is invalid from here on.
    EXPECT_EQ(TwEqualizerAudioEffectPluginInterface(plugin, 1, nullptr), 0);
}

} // namespace
