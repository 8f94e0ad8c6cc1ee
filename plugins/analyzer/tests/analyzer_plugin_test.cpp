// The analyzer effect: its parameter table and value texts, the engine set-up from the
// parameters, the meters panel built headless and fed from the blocks (loudness of a steady sine,
// the channel window), the unbound feed after the editor closes, and the settings round trip.
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"

#include "controls/basic/control_value.h"
#include "controls/core/control_invalidator.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "foundation/sync/lock.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/analyzer/analyzer_settings_window.h"
#include "graphs/graph_editor.h"
#include "graphs/meters/loudness_meter.h"
#include "raster/drawer_to_bitmap.h"
#include "testing/bounded_wait.h"
#include "testing/hosts/test_home.h"
#include "testing/recording_host_adapter.h"
#include "testing/string_text.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using Plugin = TwAnalyzerAudioEffectPlugin;
// At this rate the 1 kHz test sine has 48 samples per period, so a block of 480 frames is 10 ms
// and ten whole periods.
constexpr double Rate = 48000.0;

// The record's formatter works in both directions. Here nothing is typed, and the shown text comes
// back through the first argument.
TwString Text(Plugin& effect, int index) {
    TwParameterDescription& record = effect.GetRecord(index);
    TwString text;
    record.formatter(text, record, TwString());
    return text;
}

// The formatter parses the typed text and writes the result into the record itself.
// OnParameterChanged is not called here, so a test that wants the engine to follow must call it.
void Type(Plugin& effect, int index, const char* typed) {
    TwParameterDescription& record = effect.GetRecord(index);
    TwString ignored;
    record.formatter(ignored, record, TwString(typed));
}

TEST(TwAnalyzerPluginTest, TableHoldsTheGroupAndTwoParameters) {
    Plugin effect;
    const TwPluginDescription& description = effect.GetDescription();
    ASSERT_EQ(description.recordCount, Plugin::RecordCount);
    EXPECT_NE(description.flags.load() & Plugin::TableFlag, 0u);
    const TwParameterDescription& group = effect.GetRecord(Plugin::GroupIndex);
    EXPECT_EQ(group.type, TwParameterTypeGroup);
    EXPECT_EQ(group.name, TwString("Basic settings"));
    EXPECT_EQ(group.columns, 1);
    EXPECT_EQ(group.columns2, 2);
    struct Expected {
        int index;
        const char* key;
        double max;
        double defaultValue;
    };
    // Maxima and defaults are in the stored units, seconds and a fraction, not in the milliseconds
    // and percent of the value texts.
    for (const Expected& e : {Expected{Plugin::AverageLengthIndex, "average", 5.0, 0.1},
                              Expected{Plugin::SmoothnessIndex, "smooth", 0.2, 0.01}}) {
        const TwParameterDescription& record = effect.GetRecord(e.index);
        EXPECT_EQ(record.type, TwParameterTypeFloat);
        EXPECT_EQ(record.key, TwString(e.key));
        EXPECT_EQ(record.floating.min, 0.0);
        EXPECT_EQ(record.floating.max, e.max);
        EXPECT_EQ(record.floating.value, e.defaultValue);
    }
}

TEST(TwAnalyzerPluginTest, TypedAndShownValueTexts) {
    Plugin effect;
    // Typed lengths are milliseconds and the record holds seconds, so 250 becomes 0.25. Smoothness
    // is typed in percent, so 5 becomes 0.05.
    Type(effect, Plugin::AverageLengthIndex, "250");
    EXPECT_DOUBLE_EQ(effect.GetAverageLength(), 0.25);
    Type(effect, Plugin::SmoothnessIndex, "5");
    EXPECT_DOUBLE_EQ(effect.GetSmoothness(), 0.05);
    EXPECT_EQ(Text(effect, Plugin::SmoothnessIndex), TwString("5.0%"));
    // Written straight into the record to reach the finer text: 0.05 shows with one decimal, 0.005
    // with two.
    effect.GetRecord(Plugin::SmoothnessIndex).floating.value = 0.005;
    EXPECT_EQ(Text(effect, Plugin::SmoothnessIndex), TwString("0.50%"));
}

TEST(TwAnalyzerPluginTest, ParametersReachTheEngineOnlyOnceARateIsKnown) {
    Plugin effect;
    TwSpectralAnalyzerAdvanced& analyzer = effect.GetAnalyzer();
    effect.GetRecord(Plugin::AverageLengthIndex).floating.value = 2.0;
    effect.OnParameterChanged(Plugin::AverageLengthIndex);
    // The 0.1 is the engine's own starting value; the 2.0 waits in the record until a rate
    // arrives.
    EXPECT_EQ(analyzer.averageLength, 0.1) << "no rate yet: the engine is untouched";
    EXPECT_EQ(analyzer.GetFFTSize(), 0);

    // The set-up picks up the waiting 2.0 and rebuilds the averaging, so both the setting and the
    // pipeline's averaging time show it.
    effect.SetChannelsAndSampleRate(2, Rate);
    EXPECT_EQ(analyzer.averageLength, 2.0);
    EXPECT_EQ(analyzer.GetAppliedRate(), Rate);
    EXPECT_DOUBLE_EQ(analyzer.GetLeftPipeline().GetAveragingTime(), 2.0);

    // Smoothness reapplies without restarting the averaging; the average length rebuilds it.
    effect.GetRecord(Plugin::SmoothnessIndex).floating.value = 0.1;
    // The new average length is put in the record before the smoothness is announced. If that
    // announcement rebuilt the averaging, the pipeline would already show 0.5 instead of 2.0.
    effect.GetRecord(Plugin::AverageLengthIndex).floating.value = 0.5;
    effect.OnParameterChanged(Plugin::SmoothnessIndex);
    EXPECT_EQ(analyzer.smoothness, 0.1);
    EXPECT_DOUBLE_EQ(analyzer.GetLeftPipeline().GetAveragingTime(), 2.0);
    // Same record value as before, but this index asks for the rebuild, so the pipeline now takes
    // the 0.5.
    effect.OnParameterChanged(Plugin::AverageLengthIndex);
    EXPECT_DOUBLE_EQ(analyzer.GetLeftPipeline().GetAveragingTime(), 0.5);
}

TEST(TwAnalyzerPluginTest, SettingsTravelWithTheParameters) {
    Plugin stored;
    stored.SetChannelsAndSampleRate(2, Rate);
    // These three values go into the record and the engine's fields without being applied; storing
    // must read them from there.
    stored.GetRecord(Plugin::AverageLengthIndex).floating.value = 1.5;
    stored.GetAnalyzer().fftSize = TwAnalyzerFFT16384;
    stored.GetAnalyzer().sonogramEnabled = true;
    TwXMLItem item("Settings");
    EXPECT_EQ(stored.StoreSettings(item), 0);

    Plugin loaded;
    // The rate has to be known before the load, since the engine is not set up without one and the
    // FFT size checked below would stay 0.
    loaded.SetChannelsAndSampleRate(2, Rate);
    EXPECT_EQ(loaded.LoadSettings(item), 0);
    EXPECT_EQ(loaded.GetAverageLength(), 1.5);
    // The field is the chosen setting, whereas GetFFTSize further down is the length the engine
    // really runs with.
    EXPECT_EQ(loaded.GetAnalyzer().fftSize, TwAnalyzerFFT16384);
    EXPECT_TRUE(loaded.GetAnalyzer().sonogramEnabled);
    EXPECT_EQ(loaded.GetAnalyzer().GetFFTSize(), 16384) << "applied after the load";
    EXPECT_DOUBLE_EQ(loaded.GetAnalyzer().GetLeftPipeline().GetAveragingTime(), 1.5);
}

// Blocks of the effect's channels over separate input and output buffers.
class Blocks {
public:
    Blocks(int channels, int frames)
        : in(static_cast<std::size_t>(channels), std::vector<float>(frames)),
          out(static_cast<std::size_t>(channels), std::vector<float>(frames)) {
        // The pointers aim into the inner vectors' storage, so those vectors must keep their
        // length for as long as blocks are made from them.
        for (int c = 0; c < channels; ++c) {
            inputs.push_back(in[c].data());
            outputs.push_back(out[c].data());
        }
    }
    // A block may be shorter than the buffers, as with 1000 frames over 4096, but never longer.
    // Input and output are separate buffers, so Process has to copy.
    TwAudioBlock Block(int frames) {
        const int channels = static_cast<int>(inputs.size());
        return TwAudioBlock(inputs.data(), outputs.data(), frames, {1, 1, channels, channels});
    }
    // A sine of `levelDb` dBFS at 1 kHz on every channel, continuing from `start`.
    void FillSine(double levelDb, long start) {
        // The level is that of the sine's peak, not its RMS: -6 dB gives an amplitude of about
        // 0.501 and -23 dB about 0.0708.
        const double amplitude = std::pow(10.0, levelDb / 20.0);
        for (auto& channel : in) {
            for (std::size_t i = 0; i < channel.size(); ++i) {
                // The phase counts from the running position, so successive blocks join without a
                // jump. A block of 256 frames ends a third of the way into a period, and
                // restarting at zero there would add clicks to the signal.
                channel[i] = static_cast<float>(
                    amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                         static_cast<double>(start + static_cast<long>(i)) / Rate));
            }
        }
    }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

TEST(TwAnalyzerPluginTest, WithoutEditorOrHiddenAnalysisBlocksOnlyCopyTheAudio) {
    Plugin effect;
    effect.SetChannelsAndSampleRate(2, Rate);
    Blocks blocks(2, 4096);
    blocks.FillSine(-6.0, 0);
    const auto& pipeline = effect.GetAnalyzer().GetLeftPipeline();
    effect.Process(nullptr, blocks.Block(4096));
    EXPECT_EQ(blocks.out, blocks.in);
    EXPECT_EQ(pipeline.GetLevelFill(0), 0) << "the engine was not fed";

    // The feed hands frames over later than Process returns, so a fill of zero proves that nothing
    // was pushed only once the ring has been drained.
    effect.GetAnalysisFeed().Drain();
    EXPECT_EQ(pipeline.GetLevelFill(0), 0) << "the engine was not fed";

    effect.GetAnalyzer().enableWhenHidden = true;
    // The audio and the editor state are as before; the one difference is the setting, so the fill
    // that now appears comes from it.
    effect.Process(nullptr, blocks.Block(1000));
    effect.GetAnalysisFeed().Drain();
    EXPECT_GT(pipeline.GetLevelFill(0), 0) << "hidden analysis feeds the engine";
}

class TwAnalyzerEditorTest : public TwControlTest {
protected:
    TwAnalyzerEditorTest() {
        parent.SetSizeValue({700, 560});
        MakeWindow(parent);
    }
    // The editor's contents go before the effect, as a host's editor close does.
    ~TwAnalyzerEditorTest() override { parent.DeleteChildren(); }

    // The TwAnalyzer deliverable (its plug-in object over a new effect) in a temporary home;
    // null when it cannot be made.
    static std::unique_ptr<TwTarvelworkAudioEffectPlugin> MakeDeliverable() {
        TwUseTemporaryTestHome();
        const TwDeliverableInfo* row = TwFindDeliverable("TwAnalyzer");
        // An unknown name gives null, and both tests that use this helper assert on the result
        // before touching it.
        if (row == nullptr) {
            return nullptr;
        }
        return std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
            dynamic_cast<TwTarvelworkAudioEffectPlugin*>(
                TwCreateDeliverablePluginInstance(*row, &TwPluginInterface<Plugin>)));
    }

    // Members go in reverse order, so the effect is destroyed before this control. That is why the
    // destructor deletes the children itself, while the effect they draw from still exists.
    TwTestControl parent{nullptr, "Editor"};
    Plugin effect;
};

TEST_F(TwAnalyzerEditorTest, MetersPanelHoldsScalesAndBothMeters) {
    // The channel count is set before the editor is built, and the peak meter must take its six
    // bars from it when it is bound.
    effect.SetChannelsAndSampleRate(6, Rate);
    effect.CreateEditorContents(&parent);
    TwControl* panel = effect.GetMetersPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), TwString("Meters"));
    EXPECT_EQ(panel->GetParent(), &parent);
    ASSERT_NE(effect.GetPeakMeter(), nullptr);
    ASSERT_NE(effect.GetLoudnessMeter(), nullptr);
    EXPECT_EQ(effect.GetPeakMeter()->GetName(), TwString("Peak"));
    EXPECT_EQ(effect.GetLoudnessMeter()->GetName(), TwString("LU"));
    EXPECT_EQ(effect.GetMeterGroup().meters[Plugin::PeakItem], effect.GetPeakMeter());
    EXPECT_EQ(effect.GetMeterGroup().meters[Plugin::LoudnessItem], effect.GetLoudnessMeter());
    EXPECT_EQ(effect.GetPeakMeter()->GetChannelCount(), 6) << "six channels, six bars";

    // Closing makes the effect forget its pointers to the controls. The block after it checks that
    // the audio path copes with having no meters.
    effect.OnEditorClosed(&parent);
    EXPECT_EQ(effect.GetMetersPanel(), nullptr);
    EXPECT_EQ(effect.GetMeterGroup().meters[Plugin::PeakItem], nullptr);
    EXPECT_EQ(effect.GetMeterGroup().invalidator, nullptr);
    Blocks blocks(6, 256);
    effect.Process(nullptr, blocks.Block(256)); // no meter to reach
}

// A sine's mean square is 3 dB below its peak level, so each channel gives -26 dB, and the two
// channels add up to -23 dB. At 1 kHz the weighting filter's gain cancels the formula's constant
// offset. A single channel would read 3 dB lower.
TEST_F(TwAnalyzerEditorTest, SineAtMinus23DbfsReadsMinus23Lufs) {
    effect.SetChannelsAndSampleRate(2, Rate);
    effect.CreateEditorContents(&parent);
    TwPeakMeter::LoudnessMeterITU1770* loudness = effect.GetLoudnessMeter();
    ASSERT_NE(loudness, nullptr);
    Blocks blocks(2, 480);
    // Three seconds in steps of 480 frames make 300 blocks.
    for (long at = 0; at < static_cast<long>(3 * Rate); at += 480) {
        blocks.FillSine(-23.0, at);
        effect.Process(nullptr, blocks.Block(480));
        // Draining after each block keeps the ring from filling. Dropped frames would leave gaps
        // in the sine and falsify the reading, hence the check for zero drops after the loop.
        effect.GetAnalysisFeed().Drain();
    }
    EXPECT_EQ(effect.GetAnalysisFeed().GetDroppedFrames(), 0u);
    // LoudnessOf answers relative to the -23 target, so the expected result is about 0, and taking
    // 23 away turns it into the absolute value. The value box shows the relative figure, 0.0.
    EXPECT_NEAR(TwPeakMeter::LoudnessMeterITU1770::LoudnessOf(loudness->ComputeMeanSquare()) - 23.0,
                -23.0, 0.05);
    EXPECT_EQ(loudness->GetValueBox()->GetShownText(), TwString("0.0"));
    EXPECT_GT(effect.GetPeakMeter()->GetMaximum(0), 0.0);
    effect.OnEditorClosed(&parent);
}

TEST_F(TwAnalyzerEditorTest, EachChannelFeedsItsOwnBarAndANewSetupResetsTheMeters) {
    // An effect sees at most one bus of eight channels: every channel is shown.
    effect.SetChannelsAndSampleRate(8, Rate);
    effect.CreateEditorContents(&parent);
    EXPECT_EQ(effect.GetMeterGroup().shownChannels, 8);
    Blocks blocks(8, 256);
    // Assigning the length the vector already has keeps its storage, so the input pointers stay
    // valid. The other six channels remain at zero.
    blocks.in[6].assign(256, 0.5f);
    blocks.in[7].assign(256, -0.25f);
    effect.Process(nullptr, blocks.Block(256));
    // Channel 5 is the silent neighbour: a shift by one channel would show up here. The bar of
    // channel 7 reads 0.25 because a peak is the magnitude of the sample.
    EXPECT_EQ(effect.GetPeakMeter()->GetBallistics(5).peak, 0.0);
    EXPECT_EQ(effect.GetPeakMeter()->GetBallistics(6).peak, 0.5);
    EXPECT_EQ(effect.GetPeakMeter()->GetBallistics(7).peak, 0.25);
    EXPECT_EQ(effect.GetPeakMeter()->GetMaximum(0), 0.5);
    // The peaks were metered inside Process and could be read at once; the loudness meter gets its
    // frames from the feed and needs the drain.
    effect.GetAnalysisFeed().Drain();
    EXPECT_GT(effect.GetLoudnessMeter()->ComputeMeanSquare(), 1e-6);

    // Channels and rate are unchanged, which shows that a repeated set-up resets the meters too.
    effect.SetChannelsAndSampleRate(8, Rate);
    EXPECT_EQ(effect.GetPeakMeter()->GetBallistics(6).peak, 0.0);
    EXPECT_LT(effect.GetLoudnessMeter()->ComputeMeanSquare(), 1e-20);
    effect.OnEditorClosed(&parent);
}

// Update ticks repaint only what new audio changed: idle ticks leave the graph and the meters
// alone; after blocks one tick repaints the graph (and the meters), the next idle one nothing.
TEST_F(TwAnalyzerEditorTest, UpdateTicksRepaintOnlyWhatNewAudioChanged) {
    effect.SetChannelsAndSampleRate(2, Rate);
    // Process pushes audio for analysis when the editor is shown or this is set, so the test does
    // not depend on whether a headless editor counts as shown.
    effect.GetAnalyzer().enableWhenHidden = true;
    effect.CreateEditorContents(&parent);
    // The graph needs its visible rectangle before repaint requests are judged; the assertion
    // below makes sure it is not empty.
    parent.UpdateClipRects();
    TwControl* graph = effect.GetAnalyzer().graphEditor.load();
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(TwIsEmptyRect(graph->GetVisibleRect()));
    TwControlInvalidator* meters = effect.GetMeters().GetInvalidator();
    ASSERT_NE(meters, nullptr);
    // The two repaints are observed differently: the graph by its own dirty mark, the meters by
    // the rectangle pending in their invalidator.
    auto graphDirty = [&] { return TwControlTestPeer::GetDirty(*graph) != 0; };
    // Stands in for a paint by clearing the dirty mark and rectangle; nothing is drawn.
    auto painted = [&] {
        TwControlTestPeer::SetDirty(*graph, 0);
        TwControlTestPeer::SetDirtyRect(*graph, TwEmptyRect);
    };
    // What the opening asked for is repainted first.
    TwSpinUntil([&] { return TwIsEmptyRect(meters->GetPendingRect()); });
    painted();
    for (int tick = 0; tick < 3; ++tick) {
        effect.ProcessUpdate();
        EXPECT_FALSE(graphDirty()) << "idle tick " << tick;
        EXPECT_TRUE(TwIsEmptyRect(meters->GetPendingRect())) << "idle tick " << tick;
    }

    Blocks blocks(2, 1024);
    blocks.FillSine(-12.0, 0);
    effect.Process(nullptr, blocks.Block(1024));
    // The analysis flag is raised when frames are consumed, not when they are pushed. Without the
    // drain the tick could come too early and find nothing to repaint.
    effect.GetAnalysisFeed().Drain();
    effect.ProcessUpdate();
    EXPECT_TRUE(graphDirty());
    painted();
    // The previous tick took the flags, so this one finds them clear although the analysis data is
    // still there.
    effect.ProcessUpdate();
    EXPECT_FALSE(graphDirty()) << "the same analysis is not repainted";
    effect.OnEditorClosed(&parent);
}

// Blocks on an audio thread and the feed's worker beside the editor opening and closing again
// and again: the meters are bound and unbound under the locks, so nothing meets a half-built or
// closed editor (the thread tests run this under ThreadSanitizer).
TEST_F(TwAnalyzerEditorTest, BlocksAndTheWorkerRunBesideEditorsOpeningAndClosing) {
    effect.SetChannelsAndSampleRate(2, Rate);
    effect.GetAnalyzer().enableWhenHidden = true;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        Blocks blocks(2, 256);
        long at = 0;
        while (!done.load()) {
            blocks.FillSine(-12.0, at);
            at += 256;
            // Process and Advance expect the caller to hold the processing lock, while opening and
            // closing the editor take it themselves. The sine is filled before the lock is taken,
            // so it does not hold up the other thread.
            TwLocker locker(effect.GetLock());
            effect.Process(nullptr, blocks.Block(256));
            // Silence goes through the feed as well, so skipped frames are mixed with real ones
            // while the meters come and go.
            effect.Advance(64);
        }
    });
    for (int round = 0; round < 20; ++round) {
        effect.CreateEditorContents(&parent);
        // Leaves the audio thread time to run blocks against the open editor before it is closed
        // again.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        effect.OnEditorClosed(&parent);
    }
    done.store(true);
    TwJoin(audio);
    effect.GetAnalysisFeed().Drain();
    EXPECT_EQ(effect.GetMetersPanel(), nullptr);
}

// The settings window's Averaging and Smoothness and the two parameters follow each other: a
// change in the window becomes the parameter's value and reaches the host, and a host's change
// shows in the window, so neither overwrites the other.
TEST_F(TwAnalyzerEditorTest, SettingsWindowAndParametersFollowEachOther) {
    // The host hears of an edit through the plug-in object that holds the effect. The fixture's
    // own effect has no such object, so this test makes a deliverable.
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin = MakeDeliverable();
    ASSERT_NE(plugin, nullptr);
    TwRecordingHostAdapter host;
    plugin->SetHostAdapter(&host);
    auto& owned = *static_cast<Plugin*>(plugin->GetEffect());
    owned.SetChannelsAndSampleRate(2, Rate);
    owned.CreateEditorContents(&parent);
    auto* graph = dynamic_cast<TwAnalyzerGraphEditor*>(owned.GetAnalyzer().graphEditor.load());
    ASSERT_NE(graph, nullptr);
    TwAnalyzerSettingsWindow window(*graph, true);
    auto* averaging = static_cast<TwControlValue*>(window.Find("Averaging"));
    auto* smoothness = static_cast<TwControlValue*>(window.Find("Smoothness"));
    ASSERT_NE(averaging, nullptr);
    ASSERT_NE(smoothness, nullptr);

    // Parsing changes the control's value alone; the window passes it on when Changed is called.
    // The 500 is in milliseconds and arrives as 0.5 s.
    ASSERT_TRUE(averaging->GetValue()->ParseText(TwString("500")));
    window.Changed(averaging);
    ASSERT_TRUE(smoothness->GetValue()->ParseText(TwString("5")));
    window.Changed(smoothness);
    EXPECT_DOUBLE_EQ(owned.GetAverageLength(), 0.5);
    EXPECT_DOUBLE_EQ(owned.GetSmoothness(), 0.05);
    // Two edits, two notifications: an edit echoed back through the parameter would add more. The
    // host's indices 0 and 1 are table records 1 and 2.
    ASSERT_EQ(host.automations.size(), 2u);
    EXPECT_EQ(host.automations[0].index, 0);
    // The host gets normalised values: 0.5 s of 5 s is 0.1, and a smoothness of 0.05 of 0.2 is
    // 0.25.
    EXPECT_NEAR(host.automations[0].value, 0.5 / 5.0, 1e-9);
    EXPECT_EQ(host.automations[1].index, 1);
    EXPECT_NEAR(host.automations[1].value, 0.05 / 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(owned.GetAnalyzer().GetLeftPipeline().GetAveragingTime(), 0.5)
        << "applied with a rebuild";
    // Changing the other parameter afterwards keeps the window's values.
    plugin->SetParameter(1, 0.25, 0);
    // Every parameter change hands both records to the engine. Had the window's edit reached the
    // engine but not the record, the record's old 0.1 would now have replaced the 0.5.
    EXPECT_DOUBLE_EQ(owned.GetAnalyzer().averageLength, 0.5);

    // The host's change shows in the window.
    const TwString shown = averaging->GetValue()->FormatText();
    // 0.1 of the 5 s range is the 0.5 s already set, so nothing moves; the 0.16 after it is 0.8 s
    // and must change the shown text.
    plugin->SetParameter(0, 0.1, 0);
    EXPECT_DOUBLE_EQ(owned.GetAnalyzer().averageLength, 0.5);
    plugin->SetParameter(0, 0.16, 0);
    EXPECT_DOUBLE_EQ(owned.GetAnalyzer().averageLength, 0.8);
    EXPECT_NE(averaging->GetValue()->FormatText(), shown);
    // This effect belongs to the local plug-in object and ends with the test, before the fixture's
    // destructor runs. The editor is therefore closed and its controls deleted here, while the
    // effect still exists.
    owned.OnEditorClosed(&parent);
    parent.DeleteChildren();
}

// The window's Averaging spans the parameter's range: a host's 3 s shows and stays 3 s, and a
// typed 4000 ms reaches the parameter.
TEST_F(TwAnalyzerEditorTest, SettingsWindowAveragingSpansTheParametersRange) {
    std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin = MakeDeliverable();
    ASSERT_NE(plugin, nullptr);
    auto& owned = *static_cast<Plugin*>(plugin->GetEffect());
    owned.SetChannelsAndSampleRate(2, Rate);
    owned.CreateEditorContents(&parent);
    auto* graph = dynamic_cast<TwAnalyzerGraphEditor*>(owned.GetAnalyzer().graphEditor.load());
    ASSERT_NE(graph, nullptr);
    plugin->SetParameter(0, 3.0 / 5.0, 0);
    ASSERT_DOUBLE_EQ(owned.GetAnalyzer().averageLength, 3.0);
    {
        // The inner scope ends the window before the graph editor it refers to is deleted below.
        TwAnalyzerSettingsWindow window(*graph, true);
        auto* averaging = static_cast<TwControlValue*>(window.Find("Averaging"));
        ASSERT_NE(averaging, nullptr);
        EXPECT_EQ(averaging->GetValue()->FormatText(), TwString("3000 ms"));
        // Opening the window must not write back a value cut to a narrower range.
        EXPECT_DOUBLE_EQ(owned.GetAnalyzer().averageLength, 3.0);
        ASSERT_TRUE(averaging->GetValue()->ParseText(TwString("4000")));
        window.Changed(averaging);
        EXPECT_DOUBLE_EQ(owned.GetAverageLength(), 4.0);
    }
    owned.OnEditorClosed(&parent);
    parent.DeleteChildren();
}

// State loads on a host thread switch the FFT length between 1024 and 16384, which reallocates
// the buffers the spectra are read from, while the GUI thread paints the graph with its curves,
// comparison and sonogram: the paint reads the analyzer only under its engine lock (the thread
// tests run this under ThreadSanitizer).
TEST_F(TwAnalyzerEditorTest, StateLoadsRunBesidePaints) {
    effect.SetChannelsAndSampleRate(2, Rate);
    effect.CreateEditorContents(&parent);
    parent.UpdateLayout();
    TwGraphEditor* graph = effect.GetAnalyzer().graphEditor.load();
    ASSERT_NE(graph, nullptr);
    TwSpectralAnalyzerAdvanced& analyzer = effect.GetAnalyzer();
    // The paint reads the data of a part that is switched on, so sonogram, comparison and the
    // maximum curve are enabled before the states are stored and travel with both.
    analyzer.sonogramEnabled = true;
    analyzer.comparisonEnable = true;
    analyzer.processors[TwAnalyzerKindMaximum].enabled = true;
    TwXMLItem states[2] = {TwXMLItem("Settings"), TwXMLItem("Settings")};
    // The two states differ in the FFT length alone, so each alternating load changes it.
    analyzer.fftSize = TwAnalyzerFFT1024;
    effect.StoreSettings(states[0]);
    analyzer.fftSize = TwAnalyzerFFT16384;
    effect.StoreSettings(states[1]);
    effect.LoadSettings(states[0]);
    Blocks blocks(2, 4096);
    blocks.FillSine(-6.0, 0);
    effect.Process(nullptr, blocks.Block(4096));
    effect.GetAnalysisFeed().Drain();

    TwBitmap bitmap(TwSize{700, 560}, false);
    TwDrawerToTwBitmap drawer(&bitmap);
    graph->DrawContents(drawer);
    std::atomic<bool> done{false};
    std::thread host([&] {
        // Odd rounds load the 16384 state and even ones the 1024 state. Round 40 is the last,
        // which is why the final size is 1024.
        for (int round = 1; round <= 40; ++round) {
            // The load runs under the processing lock, and its closing UpdateAnalyzer takes that
            // lock again on the same thread, so the lock has to allow nested locking.
            TwLocker locker(effect.GetLock());
            effect.LoadSettings(states[round % 2]);
        }
        done.store(true);
    });
    int paints = 0;
    while (!done.load()) {
        // The test takes no lock around the paint: the drawing code has to take the engine lock by
        // itself.
        graph->DrawContents(drawer);
        ++paints;
    }
    TwJoin(host);
    graph->DrawContents(drawer);
    // Shows that at least one paint began before the loads were reported finished; with none the
    // test would have proved nothing.
    EXPECT_GT(paints, 0);
    EXPECT_EQ(analyzer.GetFFTSize(), 1024);
    effect.OnEditorClosed(&parent);
}

} // namespace
