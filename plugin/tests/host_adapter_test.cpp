// Tests of what the plug-in object tells its host adapter and of the adapters' rate and channel
// operations.
#include "plugin/tests/recording_plugin.h"

#include "testing/open_audio_plugin.h"
#include "testing/recording_host_adapter.h"

#include <gtest/gtest.h>

#include <string>

TEST(TwHostAdapterTest, InterfaceDefaultsDoNothing) {
    // Only these two members are supplied here, so the four calls through the base reference run
    // the interface's own bodies. The size request must come back false, meaning an adapter that
    // does not handle resizing counts as refusing it.
    struct MinimalAdapter final : TwAudioPluginAdapter {
        void SendAutomation(int, double) override {}
        void GenerateMIDIEvent(int, const std::uint8_t*) override {}
    } adapter;
    TwAudioPluginAdapter& base = adapter;
    base.SendBypassAutomation(true);
    base.UpdateLatency();
    const TwEditorSize size{300, 200};
    EXPECT_FALSE(base.ChangeEditorSize(&size));
}

TEST(TwHostAdapterTest, PluginPassesAutomationMIDIAndLatencyToItsAdapter) {
    TwRecordingPlugin plugin;
    // Without an adapter nothing is sent and nothing fails.
    plugin.SendAutomation(3, 0.5);
    plugin.GenerateNote(0, 0, 60, 1.0, true);
    plugin.UpdateLatency();

    TwRecordingHostAdapter adapter;
    plugin.SetHostAdapter(&adapter);
    plugin.SendAutomation(3, 0.25);
    // A fatal check, because the lines after it index element 0 and must not run on an empty
    // vector.
    ASSERT_EQ(adapter.automations.size(), 1u);
    EXPECT_EQ(adapter.automations[0].index, 3);
    EXPECT_DOUBLE_EQ(adapter.automations[0].value, 0.25);

    plugin.GenerateNote(17, 2, 64, 1.0, true);
    plugin.GenerateNote(20, 2, 64, 0.0, false);
    ASSERT_EQ(adapter.midiBytes.size(), 2u);
    EXPECT_EQ(adapter.midiOffsets[0], 17);
    // The status byte joins the message kind and the channel: note on 0x90 with channel 2 gives
    // 0x92, and note off 0x80 gives 0x82. Velocity 1.0 is scaled to 127, the top of the 7-bit MIDI
    // range.
    EXPECT_EQ(adapter.midiBytes[0], (std::vector<std::uint8_t>{0x92, 64, 127, 1}));
    EXPECT_EQ(adapter.midiBytes[1], (std::vector<std::uint8_t>{0x82, 64, 0, 1}));

    plugin.UpdateLatency();
    EXPECT_EQ(adapter.latencyUpdates, 1);
    // InitProcessing reports the latency too.
    plugin.InitProcessing();
    EXPECT_EQ(adapter.latencyUpdates, 2);
}

TEST(TwHostAdapterTest, SendAllParametersSendsEveryVisibleValue) {
    TwRecordingPlugin plugin;
    auto* visible = new TwTestParameter({"A", "B"});
    // One parameter object with two names takes two automation slots, so two sends are expected
    // although only one visible object is added. The temporary one adds none.
    visible->values = {0.25, 0.75};
    auto* hidden = new TwTestParameter({"Temporary"});
    plugin.AddAutomationAdapter(visible);
    plugin.AddTemporaryAutomationAdapter(hidden);
    // Runs after both adds and before the send, so that the send works from the updated list.
    plugin.UpdateAutomationAdapters();
    TwRecordingHostAdapter adapter;
    plugin.SetHostAdapter(&adapter);
    plugin.SendAllParameters();
    ASSERT_EQ(adapter.automations.size(), 2u);
    EXPECT_DOUBLE_EQ(adapter.automations[0].value, 0.25);
    EXPECT_DOUBLE_EQ(adapter.automations[1].value, 0.75);
}

TEST(TwHostAdapterTest, SampleRateSetsHostAndProcessingRates) {
    TwRecordingPlugin plugin;
    plugin.upsamplingFactor = 2;
    // The count is compared before and after, since setting the rate must not prepare processing
    // by itself. With factor 2, 48000 becomes a processing rate of 96000.
    const int calls = plugin.initProcessingCalls;
    plugin.SetSampleRate(48000);
    EXPECT_EQ(plugin.hostSampleRate, 48000);
    EXPECT_EQ(plugin.processingSampleRate, 96000);
    EXPECT_EQ(plugin.GetEventSampleRate(), 48000); // MIDI event times count host samples
    EXPECT_EQ(plugin.initProcessingCalls, calls);
    // A rate of zero is ignored and the earlier 48000 stays in force.
    plugin.SetSampleRate(0);
    EXPECT_EQ(plugin.hostSampleRate, 48000);
}

TEST(TwHostAdapterTest, ChannelCountsReinitialiseOnlyWhenTheirMaximumChanges) {
    TwRecordingPlugin plugin;
    plugin.SetChannelCounts(2, 2);
    plugin.SetChannelCounts(2, 2);
    EXPECT_EQ(plugin.initProcessingCalls, 1);
    // The larger count is still 2 and the output width is unchanged, so only the stored counts
    // move.
    plugin.SetChannelCounts(1, 2);
    EXPECT_EQ(plugin.initProcessingCalls, 1);
    EXPECT_EQ(plugin.processedInputChannels, 1);
    EXPECT_EQ(plugin.processedOutputChannels, 2);
    // The negative input count is stored as given, while the maximum rises from 2 to 8 and causes
    // the second initialisation.
    plugin.SetChannelCounts(-1, 8);
    EXPECT_EQ(plugin.initProcessingCalls, 2);
    EXPECT_EQ(plugin.processedInputChannels, -1);
    EXPECT_EQ(plugin.processingChannelCount, 8);
}

// The host's output width is what a block processes: a narrower width re-prepares processing
// even when the larger count stays, and the channels the host leaves out are not valid ones.
TEST(TwHostAdapterTest, HostOutputWidthNarrowsTheProcessedChannels) {
    TwRecordingPlugin plugin;
    EXPECT_EQ(plugin.GetOutputChannelsProcessed(), 2) << "before any host says";
    plugin.SetChannelCounts(2, 2);
    // Taken after the 2/2 call, so the first step is measured against that layout.
    const int calls = plugin.initProcessingCalls;
    struct Step {
        int inputs, outputs;
        bool reinitialises;
        int processed;
    };
    // Each step starts from the one before it. 2/1 keeps the maximum at 2 but narrows the output,
    // 1/1 lowers the maximum to 1, and 1/2 raises both again. 2/2 changes neither the maximum nor
    // the output width, so nothing is prepared anew.
    const Step steps[] = {{2, 1, true, 1}, {1, 1, true, 1}, {1, 2, true, 2}, {2, 2, false, 2}};
    int expectedCalls = calls;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.inputs) + " in, " + std::to_string(step.outputs) + " out");
        plugin.SetChannelCounts(step.inputs, step.outputs);
        expectedCalls += step.reinitialises ? 1 : 0;
        EXPECT_EQ(plugin.initProcessingCalls, expectedCalls);
        // The processed input count follows the output width, not the host's input count: 2 in and
        // 1 out processes one, and 1 in and 2 out processes two. The valid counts below keep the
        // host's own numbers.
        EXPECT_EQ(plugin.GetInputChannelsProcessed(), step.processed);
        EXPECT_EQ(plugin.GetOutputChannelsProcessed(), step.processed);
        EXPECT_EQ(plugin.GetOutputChannelsToPrepare(), step.processed);
        EXPECT_EQ(plugin.validInputChannels, step.inputs);
        EXPECT_EQ(plugin.validOutputChannels, step.outputs);
    }
}
