// Tests of the effect adapter's processing: preparation, the sub-block limit, meters and the
// gain-reduction reset, host synchronisation, deferred effect updates, random settings, the
// deferred program change and the absence of allocation on the audio path.
#include "effect/tests/test_effect.h"
#include "testing/test_data_folder.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/multi_parameter.h"

#include "plugin/editor_hosting.h"
#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"
#include "testing/editor_root_double.h"
#include "testing/stereo_buffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// ---- meter doubles ----

struct FakeMeter : TwAdapterPeakMeter {
    // The meter doubles store the last value and count the calls, so a test can tell a missing
    // call from a repeated one.
    void SetChannelCount(int channels) override { channelCount = channels; }
    void SetSampleRate(double rate, TwAdapterMeterGroup* group) override {
        sampleRate = rate;
        // Counted separately because a repeated call with the same rate would not show in the
        // stored value.
        ++sampleRateCalls;
        (void)group;
    }
    void Reset() override { ++resets; }
    void FeedPeak(int channel, double peak, int frames) noexcept override {
        (void)frames;
        // The arrays hold eight channels. An index outside them is dropped without being counted.
        if (channel >= 0 && channel < 8) {
            peaks[channel] = peak;
            ++fed[channel];
        }
    }
    void FeedSignal(int channel, const float* samples, int frames) noexcept override {
        if (channel >= 0 && channel < 8 && frames > 0) {
            // Keeps the first sample with its sign, not a peak over the block. An empty block is
            // ignored, so samples[0] is not read when there are no frames.
            peaks[channel] = samples[0];
            ++fed[channel];
        }
    }
    void FeedGainReduction(int channel, double factor, int frames) noexcept override {
        (void)frames;
        if (channel >= 0 && channel < 8) {
            // The factor is a linear gain: 1.0 means no reduction and 0.25 about 12 dB of it.
            peaks[channel] = factor;
            ++fed[channel];
        }
    }
    void EndBlock() noexcept override { ++endedBlocks; }

    // Starts at -1, which no real channel count equals, so a call that never came is visible.
    int channelCount = -1;
    double sampleRate = 0.0;
    int sampleRateCalls = 0;
    int resets = 0;
    double peaks[8] = {};
    int fed[8] = {};
    int endedBlocks = 0;
};

struct FakeInvalidator : TwAdapterMeterInvalidator {
    // Stands for the question whether a meters panel is shown. Tests clear the flag to check that
    // blocks then leave the meters alone.
    bool IsWatching() const noexcept override { return watching; }
    void InvalidateAll() noexcept override { ++invalidations; }
    bool watching = true;
    int invalidations = 0;
};

// The test's input: value on the left, -2 x value on the right.
TwStereoBuffers Signal(int frames, float value = 0.25f) {
    // The default gives 0.25 on the left and -0.5 on the right. Different sizes reveal swapped
    // channels, and the negative side shows whether a peak is taken as a magnitude.
    return TwStereoBuffers(frames, value, -2.0f * value);
}

// Holds a prepared adapter whose effect accepts at most 64 frames per call. Meters are not
// attached at first, so tests that need them call AttachMeters after the first preparation and
// their counters start at zero.
class TwAdapterProcessingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TwTestEffect::NextOptions() = TwTestEffect::Options();
        // Must be set before Create, which builds the effect from these options.
        TwTestEffect::NextOptions().maximumBlockLength = 64;
        ASSERT_TRUE(adapter.Create());
        adapter.SetSampleRate(48000);
        adapter.SetMaximumBlockSize(512);
        adapter.InitProcessing();
    }
    // The options outlive the fixture, so the limit of 64 must not carry over into later tests.
    void TearDown() override { TwTestEffect::NextOptions() = TwTestEffect::Options(); }

    // The group holds plain pointers to the fixture's doubles and does not own them.
    void AttachMeters() {
        adapter.meterGroup.meters[TwAdapterMeterGroup::InputMeter] = &input;
        adapter.meterGroup.meters[TwAdapterMeterGroup::OutputMeter] = &output;
        adapter.meterGroup.meters[TwAdapterMeterGroup::GainReductionMeter] = &reduction;
        adapter.meterGroup.invalidator = &invalidator;
    }
    // The doubles are declared after the adapter and so are destroyed before it. Clearing the
    // pointers keeps the adapter from holding dead meters while it is torn down.
    void DetachMeters() {
        for (auto& meter : adapter.meterGroup.meters) {
            meter = nullptr;
        }
        adapter.meterGroup.invalidator = nullptr;
    }

    TwTestDataFolder folder;
    TwTestAdapter adapter;
    FakeMeter input, output, reduction;
    FakeInvalidator invalidator;
};

// ---- preparation ----

TEST_F(TwAdapterProcessingTest, InitProcessingPreparesTheEffectAndResetsRuntimeState) {
    TwTestEffect& effect = *adapter.GetTestEffect();
    struct Case {
        int mode;
        bool midSide;
    };
    // Only the modes that work on mid or side signals set the flag. Plain left, left/right and the
    // negative left/right mode leave it off.
    const Case cases[] = {{TwChannelModeLeftRight, false}, {TwChannelModeLeft, false},
                          {TwChannelModeMid, true},        {TwChannelModeSide, true},
                          {TwChannelModeMidSide, true},    {TwChannelModeLeftRightNegative, false}};
    for (const Case& c : cases) {
        adapter.SetChannelMode(c.mode);
        // A leftover count that preparation must clear.
        adapter.heldNotes = 3;
        const int changedBefore = effect.parametersChangedCalls;
        const int refreshBefore = effect.refreshEditorCalls;
        adapter.InitProcessing();
        EXPECT_EQ(adapter.hostData.midSide, c.midSide) << "mode " << c.mode;
        EXPECT_EQ(adapter.heldNotes, 0);
        EXPECT_EQ(effect.channelCount, adapter.GetOutputChannelsProcessed());
        EXPECT_DOUBLE_EQ(effect.sampleRate, 48000.0);
        // The parameters may be announced more than once during a preparation, so this asks only
        // for an increase, while the editor refresh below must happen exactly once.
        EXPECT_GT(effect.parametersChangedCalls, changedBefore);
        EXPECT_EQ(effect.refreshEditorCalls, refreshBefore + 1);
        EXPECT_FALSE(adapter.IsBusy());
    }
}

TEST_F(TwAdapterProcessingTest, LatencyAndTailComeFromTheEffect) {
    adapter.GetTestEffect()->latency = 17;
    adapter.GetTestEffect()->tail = 99;
    EXPECT_EQ(adapter.GetLatency(), 17);
    EXPECT_EQ(adapter.GetTailSize(), 99);
}

// ---- sub-block limit ----

TEST_F(TwAdapterProcessingTest, SubBlockLimitIsTheEffectsOwnWithoutGlidingMultiParameter) {
    adapter.ReadEffectLimits();
    EXPECT_EQ(adapter.effectMaximumBlockLength, 64);
    TwStereoBuffers buffers = Signal(512);
    // A limit of 8 would apply if a multi-parameter were gliding. Because none is, the expected
    // sub-block limit remains the effect's 64.
    adapter.MaxLFOBlockSize = 8;
    adapter.PreProcessBlock(
        TwAudioBlock(buffers.inputs, buffers.outputs, 512, adapter.GetBlockLayout()), true);
    EXPECT_FALSE(adapter.perSampleMultiParameterActive);
    EXPECT_EQ(adapter.subBlockLimit, 64);
    EXPECT_EQ(adapter.automationProtectionLength, 8);

    // A whole block reaches the effect in pieces no longer than its limit.
    TwTestEffect& effect = *adapter.GetTestEffect();
    // Restarts the count so that it covers just the ProcessAudio call below: 512 frames in pieces
    // of 64 make 8 calls.
    effect.processCalls = 0;
    adapter.ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, 512, adapter.GetBlockLayout()), true);
    EXPECT_EQ(effect.processCalls, 8);
}

TEST_F(TwAdapterProcessingTest, SwitchMultiParameterStartsGlidingAndLimitsTheSameBlock) {
    auto* multi = adapter.GetMultiParameter(0);
    ASSERT_NE(multi, nullptr);
    // At 1 kHz one frame is a thousandth of the one-second switch time, which makes the glide easy
    // to calculate.
    adapter.SetSampleRate(1000);
    adapter.InitProcessing();
    EXPECT_DOUBLE_EQ(multi->sampleRate, 1000.0);
    multi->Mode = TwAudioEffectPluginToAudioPluginAdapter::MultiParameterSwitch;
    multi->SetValue(0.4);
    // Brings the switch state in line with the value 0.4, so the first block finds nothing to
    // glide to.
    multi->ResetSwitch();
    TwStereoBuffers buffers = Signal(256);
    adapter.PreProcessBlock(
        TwAudioBlock(buffers.inputs, buffers.outputs, 256, adapter.GetBlockLayout()), true);
    EXPECT_FALSE(multi->IsMoving()) << "value and state agree";
    EXPECT_EQ(adapter.subBlockLimit, 64);

    // 0.5 already counts as on and 0.4 as off, so this small step flips the switch and starts the
    // glide.
    multi->SetValue(0.5);
    adapter.PreProcessBlock(
        TwAudioBlock(buffers.inputs, buffers.outputs, 256, adapter.GetBlockLayout()), true);
    EXPECT_TRUE(multi->IsMoving());
    EXPECT_TRUE(multi->IsSwitchedOn()) << "the glide heads up";
    EXPECT_TRUE(adapter.perSampleMultiParameterActive);
    // The shorter limit applies to the very block in which the glide starts. If it came a block
    // later, the first part of the glide would run in steps of up to 64 frames.
    EXPECT_EQ(adapter.subBlockLimit, adapter.MaxLFOBlockSize);

    // The sub-blocks advance the glide by their frame counts (switch time 1 s at 1 kHz).
    const double before = multi->switchPosition;
    // Calls the sub-block step directly with 100 frames, which at 1000 frames per second moves the
    // position by 0.1.
    adapter.Process(TwAudioBlock(buffers.inputs, buffers.outputs, 100, adapter.GetBlockLayout()));
    EXPECT_NEAR(multi->switchPosition - before, 0.1, 1e-9);
}

// ---- meters ----

TEST_F(TwAdapterProcessingTest, MeterChannelWindowFollowsTheChannelCount) {
    AttachMeters();
    // With ten channels and eight bars the last possible first channel is 10 - 8 = 2, so 5 is
    // pulled back to 2.
    adapter.meterGroup.firstShownChannel = 5;
    adapter.SetMeterChannelCount(10);
    EXPECT_EQ(adapter.meterGroup.totalChannels, 10);
    EXPECT_EQ(adapter.meterGroup.firstShownChannel, 2);
    EXPECT_EQ(adapter.meterGroup.shownChannels, 8);
    adapter.SetMeterChannelCount(2);
    // Two channels fit entirely, so the window returns to the first channel and the bar count
    // shrinks to 2.
    EXPECT_EQ(adapter.meterGroup.firstShownChannel, 0);
    EXPECT_EQ(adapter.meterGroup.shownChannels, 2);
    EXPECT_EQ(input.channelCount, 2);
    EXPECT_GT(invalidator.invalidations, 0);

    adapter.SetMeterSampleRate(44100.0);
    EXPECT_EQ(input.sampleRateCalls, 1);
    // Sends the same rate again. The group compares it with the one it stored and leaves the
    // meters alone.
    adapter.SetMeterSampleRate(44100.0);
    EXPECT_EQ(input.sampleRateCalls, 1) << "an unchanged rate does not reach the meters";
    DetachMeters();
}

// The stereo expander's group shows two bars at most, whatever the channel count.
TEST(TwAdapterMeterGroupTest, TwoBarGroupShowsAWindowOfTwoChannels) {
    TwAdapterMeterGroup group(2);
    EXPECT_EQ(group.maximumBars, 2);
    // Three channels on two bars: two are shown and one is left outside the window.
    group.SetChannelCount(3);
    EXPECT_EQ(group.shownChannels, 2);
    EXPECT_TRUE(group.ChooseFirstChannel(1));
    // A refused choice returns false and keeps the earlier one, as the check for 1 after both
    // refusals shows.
    EXPECT_FALSE(group.ChooseFirstChannel(3)) << "beyond the channels";
    EXPECT_FALSE(group.ChooseFirstChannel(-1));
    EXPECT_EQ(group.firstShownChannel, 1);
    // Setting the same count again must not throw away the user's chosen channel while it is still
    // in range.
    group.SetChannelCount(3);
    EXPECT_EQ(group.firstShownChannel, 1) << "3 - 2 leaves room for a first channel of 1";
    group.SetChannelCount(2);
    EXPECT_EQ(group.firstShownChannel, 0);
    // The requested number of bars is held between 1 and MaximumShownChannels, so 0 becomes 1 and
    // 99 becomes the maximum.
    EXPECT_EQ(TwAdapterMeterGroup(0).maximumBars, 1);
    EXPECT_EQ(TwAdapterMeterGroup(99).maximumBars, TwAdapterMeterGroup::MaximumShownChannels);
}

TEST_F(TwAdapterProcessingTest, InitProcessingResetsTheMetersToTheEffectChannels) {
    AttachMeters();
    // SetUp has already stored 48000 in the group, and an unchanged rate is not passed on.
    // Clearing it makes the next preparation hand the rate to the newly attached meters.
    adapter.meterGroup.sampleRate = 0.0;
    adapter.InitProcessing();
    EXPECT_EQ(input.channelCount, adapter.GetOutputChannelsProcessed());
    EXPECT_DOUBLE_EQ(input.sampleRate, 48000.0);
    // Exactly one reset, because the meters were attached after the preparation in SetUp.
    EXPECT_EQ(input.resets, 1);
    EXPECT_EQ(reduction.resets, 1);
    DetachMeters();
}

TEST_F(TwAdapterProcessingTest, BlocksFeedTheShownMetersAndResetGainReduction) {
    AttachMeters();
    adapter.SetMeterChannelCount(2);
    TwStereoBuffers buffers = Signal(128, 0.25f);
    // Set although the effect is not marked as reporting, to show that the factor is put back to
    // 1.0 even when the reduction meter is not fed.
    adapter.hostData.gainReduction[0] = 0.5;
    adapter.ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, 128, adapter.GetBlockLayout()), true);
    // The 128 frames exceed the effect's limit of 64, yet the meter is fed once: feeding goes by
    // whole blocks, not by sub-blocks.
    EXPECT_EQ(input.fed[0], 1);
    EXPECT_EQ(input.fed[1], 1);
    EXPECT_FLOAT_EQ(static_cast<float>(input.peaks[0]), 0.25f);
    // The right input is -0.5 and reads 0.5, so the input peak is a magnitude.
    EXPECT_FLOAT_EQ(static_cast<float>(input.peaks[1]), 0.5f);
    EXPECT_EQ(output.fed[0], 1);
    EXPECT_EQ(output.endedBlocks, 1);
    EXPECT_EQ(reduction.fed[0], 0) << "the effect does not report gain reduction";
    EXPECT_DOUBLE_EQ(adapter.hostData.gainReduction[0], 1.0);

    adapter.effectReportsGainReduction = true;
    adapter.hostData.gainReduction[1] = 0.25;
    adapter.ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, 128, adapter.GetBlockLayout()), true);
    EXPECT_EQ(reduction.fed[1], 1);
    EXPECT_DOUBLE_EQ(reduction.peaks[1], 0.25);
    // Back to 1.0 once fed. Otherwise the reduction of this block could still be shown for the
    // next one.
    EXPECT_DOUBLE_EQ(adapter.hostData.gainReduction[1], 1.0);

    // Without shown meters nothing is fed and the factors stay as the effect left them.
    invalidator.watching = false;
    adapter.hostData.gainReduction[0] = 0.5;
    adapter.ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, 128, adapter.GetBlockLayout()), true);
    // Still the 2 from the two earlier blocks.
    EXPECT_EQ(input.fed[0], 2);
    EXPECT_DOUBLE_EQ(adapter.hostData.gainReduction[0], 0.5);
    DetachMeters();
}

// ---- per-sub-block call ----

TEST_F(TwAdapterProcessingTest, HostSyncInfoFollowsTheTransport) {
    // The values differ from one another and are unusual as defaults, so a field that was mixed up
    // or not copied would show.
    adapter.SetTempo(133.0);
    adapter.SetSongPosition(8.5);
    adapter.barStart = 8.0;
    adapter.timeSignatureNumerator = 3;
    adapter.timeSignatureDenominator = 8;
    adapter.transport.playing = true;
    adapter.GetHostSyncInfo();
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.tempo, 133.0);
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.position, 8.5);
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.barStart, 8.0);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureNumerator, 3);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureDenominator, 8);
    // When the transport stops, the tempo stays valid, while position, bar start and time
    // signature are all reported as -1.
    adapter.transport.playing = false;
    adapter.GetHostSyncInfo();
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.tempo, 133.0);
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.position, -1.0);
    EXPECT_DOUBLE_EQ(adapter.hostSyncInfo.barStart, -1.0);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureNumerator, -1);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureDenominator, -1);
}

TEST_F(TwAdapterProcessingTest, PendingEffectUpdateRunsOnceBeforeTheEffectProcesses) {
    TwTestEffect& effect = *adapter.GetTestEffect();
    TwPluginDescription& description = effect.GetDescription();
    TwStereoBuffers buffers = Signal(32);
    const int before = effect.parametersChangedCalls;
    adapter.Process(TwAudioBlock(buffers.inputs, buffers.outputs, 32, adapter.GetBlockLayout()));
    EXPECT_EQ(effect.parametersChangedCalls, before);
    // Sets the bit atomically and leaves the other flags as they are, the way a request made
    // between blocks would arrive.
    description.flags.fetch_or(TwPluginDescription::FlagUpdatePending);
    adapter.Process(TwAudioBlock(buffers.inputs, buffers.outputs, 32, adapter.GetBlockLayout()));
    // The second call finds the flag already cleared, so the count rises by one over both calls.
    adapter.Process(TwAudioBlock(buffers.inputs, buffers.outputs, 32, adapter.GetBlockLayout()));
    EXPECT_EQ(effect.parametersChangedCalls, before + 1);
    EXPECT_EQ(description.flags.load() & TwPluginDescription::FlagUpdatePending, 0u);
    // Three calls of 32 frames, each within the limit of 64 and so passed on whole.
    EXPECT_EQ(effect.processCalls, 3);
}

// ---- GUI side ----

TEST_F(TwAdapterProcessingTest, ProcessUpdateWithoutEditorDoesNotCallTheEffect) {
    adapter.ProcessUpdate();
    EXPECT_EQ(adapter.GetTestEffect()->processUpdateCalls, 0);
}

// An editor root that records the threads its layouts run on.
class ThreadRecordingRoot : public TwEditorRootDouble {
public:
    // Keeps a reference, not a copy, so the list must outlive the root.
    explicit ThreadRecordingRoot(std::vector<std::thread::id>& threads) : threads(threads) {}
    void Layout() override { threads.push_back(std::this_thread::get_id()); }
    std::vector<std::thread::id>& threads;
};

// Builds its editor around the recording root, so the test can see on which thread a layout runs.
class EditorTestAdapter : public TwTestAdapter {
public:
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override {
        return new TwEditor(parent, style, this, std::make_unique<ThreadRecordingRoot>(layouts));
    }
    // Destroyed before the base adapter, because it belongs to the derived class. The test
    // therefore destroys the editor, whose root refers to this list, before the adapter goes out
    // of scope.
    std::vector<std::thread::id> layouts;
};

// Lives at namespace scope, so the lambda in the test can return its address without capturing
// anything.
TwEventProcessor windowsOfTheLayoutTest;

// A host may prepare processing on its own thread: the editor's tree is laid out again by the
// next GUI-side update, never from that thread.
TEST_F(TwAdapterProcessingTest, MeterRelayoutAfterAHostThreadsPreparationWaitsForTheGuiUpdate) {
    // The window system access is shared by the whole program. The previous one is kept here and
    // put back at the end of the test.
    const TwEditorWindowSystemAccess previous = TwGetEditorWindowSystemAccess();
    TwEditorWindowSystemAccess access;
    access.createWindowSystem = []() -> TwEventProcessor* { return &windowsOfTheLayoutTest; };
    TwSetEditorWindowSystemAccess(access);
    EditorTestAdapter withEditor;
    ASSERT_TRUE(withEditor.Create());
    ASSERT_TRUE(withEditor.CreateEditor());
    withEditor.meterGroup.meters[TwAdapterMeterGroup::InputMeter] = &input;
    withEditor.meterGroup.invalidator = &invalidator;
    // Creating the editor may already have laid it out. Only layouts after this point matter.
    withEditor.layouts.clear();

    std::thread host([&] { withEditor.InitProcessing(); });
    // Joining first makes the plain list and the meter counters readable here without a lock.
    host.join();
    EXPECT_TRUE(withEditor.layouts.empty()) << "no layout on the host's thread";
    EXPECT_EQ(input.resets, 1) << "the meters were prepared";

    // The preparation left a request behind, and this call carries it out on the calling thread,
    // which plays the GUI thread here.
    withEditor.ProcessUpdate();
    ASSERT_EQ(withEditor.layouts.size(), 1u);
    EXPECT_EQ(withEditor.layouts[0], std::this_thread::get_id());
    // A second update finds no request left, so the layout is not repeated.
    withEditor.ProcessUpdate();
    EXPECT_EQ(withEditor.layouts.size(), 1u) << "one preparation, one layout";

    withEditor.meterGroup.meters[TwAdapterMeterGroup::InputMeter] = nullptr;
    withEditor.meterGroup.invalidator = nullptr;
    withEditor.DestroyEditor();
    TwSetEditorWindowSystemAccess(previous);
}

TEST_F(TwAdapterProcessingTest, ProgramChangeIsOnlyRecordedOnTheAudioThreadAndTakenByTheUpdate) {
    // Status 0xC0 is a program change on the first MIDI channel, and the next byte is the program
    // number. The third byte is unused, as the message has two bytes.
    const std::uint8_t programChange[3] = {0xC0, 11, 0};
    const int slotBefore = adapter.requestedProgramSlot;
    adapter.ProcessMIDIEvent(0, programChange);
    // The audio side has stored the request, but the slot must not change until the update runs.
    EXPECT_EQ(adapter.requestedProgramSlot, slotBefore);
    adapter.ProcessUpdate();
    EXPECT_EQ(adapter.requestedProgramSlot, 3) << "program 11 selects slot D";
    int channel = 0;
    int program = 0;
    // ProcessUpdate has already consumed the request, so there is nothing left to take and one
    // message cannot switch the program twice.
    EXPECT_FALSE(adapter.TakePendingProgramChange(channel, program));
}

TEST_F(TwAdapterProcessingTest, RandomSettingsReprepareAndTakeNewValuesWithoutGliding) {
    // A set seed makes the random settings the same in each run.
    TwSeedRandom(12345);
    // Cleared first, so that finding it set afterwards proves that GenerateRandomSettings did it.
    // The next block then takes the new values at once instead of gliding from the old ones.
    adapter.smoothingFirstBlock = false;
    const int refreshBefore = adapter.GetTestEffect()->refreshEditorCalls;
    adapter.GenerateRandomSettings(1.0);
    EXPECT_TRUE(adapter.smoothingFirstBlock);
    EXPECT_FALSE(adapter.IsBusy());
    EXPECT_EQ(adapter.GetTestEffect()->refreshEditorCalls, refreshBefore + 1);
}

// Runs preparation and random settings on one thread while another processes blocks. A block that
// meets a preparation may come out silent, but no output may be infinite, not a number or very
// large.
TEST_F(TwAdapterProcessingTest, BlocksBesideRepreparationAreProcessedOrSilent) {
    // Atomic, because the preparing thread writes it while the block loop reads it.
    std::atomic<bool> done{false};
    std::thread preparer([&] {
        for (int i = 0; i < 40; ++i) {
            // Takes turns between the two ways to prepare, 20 rounds of each.
            if (i % 2 == 0) {
                adapter.InitProcessing();
            } else {
                adapter.GenerateRandomSettings(0.1);
            }
        }
        done = true;
    });
    TwStereoBuffers buffers = Signal(64, 0.5f);
    // Collects the result over the samples so that a failure is reported once and not for each
    // sample.
    bool bounded = true;
    for (int block = 0; block < 2000 && !done; ++block) {
        adapter.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 64, adapter.GetBlockLayout()), true);
        for (float sample : buffers.outLeft) {
            // The limit of 100 is far above the input of 0.5. It leaves room for random gain but
            // catches uninitialised or runaway output.
            bounded = bounded && std::isfinite(sample) && std::fabs(sample) < 100.0f;
        }
    }
    // The thread uses the fixture's adapter, so it must end before the busy state is checked and
    // the fixture is destroyed.
    TwJoin(preparer);
    EXPECT_TRUE(bounded);
    EXPECT_FALSE(adapter.IsBusy());
}

// ---- allocation ----

TEST_F(TwAdapterProcessingTest, AudioPathWithMIDIAndMetersAllocatesNothing) {
    AttachMeters();
    // These switches turn on optional work, gain-reduction metering and host synchronisation, so
    // that the count covers it too.
    adapter.effectReportsGainReduction = true;
    adapter.hostSyncWanted = true;
    adapter.transport.playing = true;
    TwStereoBuffers buffers = Signal(256);
    // One message of each kind: note-on, controller, channel pressure, pitch bend, note-off and
    // program change. The two-byte messages are padded with 0.
    const std::uint8_t events[][3] = {{0x90, 60, 100}, {0xB0, 1, 64}, {0xD0, 30, 0},
                                      {0xE0, 0, 80},   {0x80, 60, 0}, {0xC0, 2, 0}};
    adapter.ProcessAudio(
        TwAudioBlock(buffers.inputs, buffers.outputs, 256, adapter.GetBlockLayout()),
        true); // first block warms up
    std::int64_t allocations = 0;
    for (int block = 0; block < 200; ++block) {
        // A fresh counter for each round covers the MIDI event, the pending update and the block.
        // Its own result is added up, so the test's checks stay outside the count.
        const TwHeapAllocationCounter counter;
        // The first argument stays between 0 and 255, in keeping with the block of 256 frames. The
        // six events take turns, so each occurs at least 33 times in 200 rounds.
        adapter.ProcessMIDIEvent(block % 256, events[block % 6]);
        // Requests an effect update in each round, so the deferred update is measured as well and
        // not just the plain path.
        adapter.GetTestEffect()->GetDescription().flags.fetch_or(
            TwPluginDescription::FlagUpdatePending);
        adapter.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 256, adapter.GetBlockLayout()),
            block % 2 == 0);
        allocations += counter.Allocations();
    }
    EXPECT_EQ(allocations, 0);
    DetachMeters();

    // The counter itself sees an allocation.
    const TwHeapAllocationCounter probeCounter;
    std::vector<float> probe(static_cast<std::size_t>(buffers.inLeft.size()));
    EXPECT_GE(probeCounter.Allocations(), 1);
    EXPECT_EQ(probe.size(), buffers.inLeft.size());
}

} // namespace
