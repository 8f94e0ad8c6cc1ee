// Tests of the VST 3 adapter's audio block: parameter queues, host time, MIDI in and out, buses
// without buffers, and that a prepared block allocates nothing.
#include "plugin/tests/vst3_adapter_fakes.h"

#include "testing/bounded_wait.h"
#include "testing/open_audio_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using Adapter = TwAudioPluginVST3Adapter;

// Stereo buffers for one input and one output bus.
struct StereoBlock {
    // Inputs start at 1.0 and outputs at 7.0, so processed, silent and untouched output can be
    // told apart: the test plug-in turns 1.0 into 2.0 and silence into about 0, while 7.0 means
    // that nothing was written.
    explicit StereoBlock(int frames)
        : left(static_cast<std::size_t>(frames), 1.0f), right(left),
          outLeft(static_cast<std::size_t>(frames), 7.0f), outRight(outLeft) {
        inputPointers[0] = left.data();
        inputPointers[1] = right.data();
        outputPointers[0] = outLeft.data();
        outputPointers[1] = outRight.data();
        input.numChannels = 2;
        input.silenceFlags = 0;
        // The bus records point at arrays inside this object. A copied block would still refer to
        // the original's arrays, so blocks are built in place and passed by reference.
        input.channelBuffers32 = inputPointers;
        output.numChannels = 2;
        // Bits 0 and 1 mark both output channels as silent in advance, so that a test can see the
        // adapter clear them.
        output.silenceFlags = 3;
        output.channelBuffers32 = outputPointers;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
    }

    // The order matters: `right` is copied from `left` and `outRight` from `outLeft`, and members
    // are initialised in the order of declaration.
    std::vector<float> left, right, outLeft, outRight;
    float* inputPointers[2];
    float* outputPointers[2];
    Vst::AudioBusBuffers input{};
    Vst::AudioBusBuffers output{};
    Vst::ProcessData data{};
};

// An initialised, set-up and active adapter.
struct ActiveAdapter : TwVst3AdapterHolder {
    // Follows the order VST 3 prescribes: initialize, setupProcessing, then setActive. The
    // announced maximum of 8192 frames is the upper limit for blocks in the tests that use this
    // type. Failures are reported with EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow.
    explicit ActiveAdapter(double rate = 48000.0, bool midi = true)
        : TwVst3AdapterHolder(MakePlugin(midi)) {
        EXPECT_EQ(Component()->initialize(nullptr), Vst::kResultOk);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 8192, rate};
        EXPECT_EQ(Processor()->setupProcessing(setup), Vst::kResultOk);
        EXPECT_EQ(Component()->setActive(true), Vst::kResultOk);
    }
    // The MIDI flags are set before the adapter receives the plug-in, so they already hold when it
    // is constructed and initialised.
    static std::unique_ptr<TwVst3TestPlugin> MakePlugin(bool midi) {
        auto plugin = std::make_unique<TwVst3TestPlugin>();
        plugin->receivesMIDI = midi;
        plugin->sendsMIDI = midi;
        return plugin;
    }
};

// Queue 0 has three points, 0.2, 0.5 and 0.9, and the parameter ends at 0.9. The points between
// have no lasting effect.
TEST(TwVst3AdapterProcessTest, TheLastPointOfEachQueueHoldsForTheBlock) {
    ActiveAdapter holder;
    StereoBlock block(64);
    TwVst3TestParameterChanges changes;
    changes.Add(0, {0.2, 0.5, 0.9});
    changes.Add(1, {0.3});
    block.data.inputParameterChanges = &changes;
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    EXPECT_DOUBLE_EQ(holder.plugin->GetParameter(0), 0.9);
    EXPECT_DOUBLE_EQ(holder.plugin->GetParameter(1), 0.3);
}

// A flush call (no samples, no buffers) still delivers its parameter changes: a host that
// sends values only this way while stopped must not lose them.
TEST(TwVst3AdapterProcessTest, AFlushCallAppliesParameterChangesOnly) {
    ActiveAdapter holder;
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample32;
    TwVst3TestParameterChanges changes;
    changes.Add(0, {0.7});
    changes.Add(Adapter::BypassParameterId, {1.0});
    data.inputParameterChanges = &changes;
    // The note shares the call with the parameter changes but must not reach the plug-in, which
    // the noteCount of 0 below confirms.
    TwVst3TestEventList events;
    events.AddNoteOn(0, 0, 60, 1.0f);
    data.inputEvents = &events;
    // Announces one bus while `outputs` is null, so the adapter has to look at the pointer and not
    // only at the count.
    data.numOutputs = 1; // but no buffers
    EXPECT_EQ(holder.Processor()->process(data), Vst::kResultOk);
    EXPECT_DOUBLE_EQ(holder.plugin->GetParameter(0), 0.7);
    EXPECT_TRUE(holder.plugin->bypass.load());
    EXPECT_EQ(holder.plugin->noteCount, 0);
    EXPECT_EQ(holder.plugin->processCalls, 0);

    // Every pointer is null and every count is 0, which must still succeed.
    Vst::ProcessData empty{};
    EXPECT_EQ(holder.Processor()->process(empty), Vst::kResultOk);
}

TEST(TwVst3AdapterProcessTest, ParameterIdsRouteToTheirTargets) {
    struct RouteCase {
        Vst::ParamID id;
        double value;
        bool bypass;
        double pitchBend;
        double volume;
    };
    // Bypass switches on only above one half: 0.5 stays off and 0.51 turns it on. Pitch bend maps
    // 0..1 to -1..1, so 0.75 gives 2 x 0.75 - 1 = 0.5. Controller 7 is channel volume and passes
    // its value on unchanged. The last two rows reach no target and leave the starting values,
    // volume 0.5 included.
    const RouteCase cases[] = {
        {Adapter::BypassParameterId, 0.5, false, 0.0, 0.5},
        {Adapter::BypassParameterId, 0.51, true, 0.0, 0.5},
        {Adapter::PitchBendParameterId, 0.75, false, 0.5, 0.5},
        {Adapter::ControllerParameterBase + 7, 0.25, false, 0.0, 0.25},
        {Adapter::ControllerParameterBase + 130, 1.0, false, 0.0, 0.5}, // no such controller
        {20000, 1.0, false, 0.0, 0.5},
    };
    for (const RouteCase& test : cases) {
        SCOPED_TRACE(test.id);
        ActiveAdapter holder;
        // Start from the other state, so that a bypass change shows.
        holder.plugin->bypass.store(test.id == Adapter::BypassParameterId && !test.bypass);
        // Called directly, without a block or a queue, so a failure here concerns the routing and
        // not the reading of queues.
        holder.adapter->ApplyParameterChange(test.id, test.value);
        EXPECT_EQ(holder.plugin->bypass.load(), test.bypass);
        EXPECT_DOUBLE_EQ(holder.plugin->GetPitchBend(), test.pitchBend);
        EXPECT_DOUBLE_EQ(holder.plugin->GetVolume(), test.volume);
    }
}

TEST(TwVst3AdapterProcessTest, BusesWithoutBuffersUseSilenceAndScratch) {
    ActiveAdapter holder;
    StereoBlock block(256);
    block.input.channelBuffers32 = nullptr; // given, but without buffers
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    // A missing input buffer does not skip the block; the plug-in runs once on silence.
    EXPECT_EQ(holder.plugin->processCalls, 1);
    // Silence in (the plug-in may add a tiny anti-denormal offset), not the 1.0 of the buffers.
    for (float sample : block.outLeft) {
        ASSERT_NEAR(sample, 0.0f, 1e-9f);
    }
    // The block started with flags 3. They are cleared even though the output is practically
    // silent, so the host does not rely on a stale mark.
    EXPECT_EQ(block.output.silenceFlags, 0u);

    // The output without buffers is processed into the scratch buffer and dropped.
    StereoBlock second(256);
    // The input keeps its buffers this time, so only the output side needs a substitute. The count
    // of 2 shows that the plug-in still ran and could keep its state up to date.
    second.output.channelBuffers32 = nullptr;
    EXPECT_EQ(holder.Processor()->process(second.data), Vst::kResultOk);
    EXPECT_EQ(holder.plugin->processCalls, 2);

    // Real buffers are processed (the test plug-in doubles its input).
    StereoBlock third(32);
    EXPECT_EQ(holder.Processor()->process(third.data), Vst::kResultOk);
    EXPECT_FLOAT_EQ(third.outRight[31], 2.0f);

    // No buses at all: nothing to process.
    StereoBlock none(32);
    // The buses are removed by count alone; the pointers to them stay set. The plug-in is not
    // called, so processCalls remains at 3.
    none.data.numInputs = 0;
    none.data.numOutputs = 0;
    EXPECT_EQ(holder.Processor()->process(none.data), Vst::kResultOk);
    EXPECT_EQ(holder.plugin->processCalls, 3);
}

TEST(TwVst3AdapterProcessTest, SilenceIsClearedForEachBlockThatReadsIt) {
    // Writes into the inputs it is handed, as an effect working in place may.
    struct InputWritingPlugin : TwVst3TestPlugin {
        // The base class runs first, so the output is made from the input as it was delivered.
        // Only then are the inputs overwritten with 5.0, which would stay in a shared silence
        // buffer for the next block to read.
        int Process(const TwAudioBlock& block) override {
            const int result = TwVst3TestPlugin::Process(block);
            for (int c = 0; c < 2; ++c) {
                // A slot can be null when the block has no such input channel.
                if (float* input = block.GetInputSlot(c)) {
                    std::fill_n(input, block.GetFrames(), 5.0f);
                }
            }
            return result;
        }
    };
    TwVst3AdapterHolder holder(std::make_unique<InputWritingPlugin>());
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 44100.0};
    ASSERT_EQ(holder.Processor()->setupProcessing(setup), Vst::kResultOk);
    ASSERT_EQ(holder.Component()->setActive(true), Vst::kResultOk);
    // The first silent block leaves 5.0 behind. The third reads silence again after a block with
    // real buffers, and the fourth directly after another silent one. Without clearing, these two
    // would put out 2 x 5.0 = 10.0 instead of 0.
    for (bool withBuffers : {false, true, false, false}) {
        SCOPED_TRACE(withBuffers);
        // A new block each time, because the plug-in also overwrites real input buffers and the
        // next round needs its 1.0 back.
        StereoBlock block(64);
        if (!withBuffers) {
            block.input.channelBuffers32 = nullptr;
        }
        EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
        // The test plug-in doubles its input: silence, or the 1.0 of the buffers.
        EXPECT_NEAR(block.outLeft[0], withBuffers ? 2.0f : 0.0f, 1e-9f);
        EXPECT_NEAR(block.outRight[63], withBuffers ? 2.0f : 0.0f, 1e-9f);
    }
}

// A host that breaks its announced maximum block length gets its block processed; the short
// silence and scratch buffers are not used beyond their ends.
TEST(TwVst3AdapterProcessTest, ABlockLongerThanAnnouncedIsStillSafe) {
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    // Announces 64 frames, while the blocks below have 4096, which is 64 times as many.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, 44100.0};
    ASSERT_EQ(holder.Processor()->setupProcessing(setup), Vst::kResultOk);
    ASSERT_EQ(holder.Component()->setActive(true), Vst::kResultOk);
    StereoBlock block(4096);
    block.input.channelBuffers32 = nullptr;
    // With both sides missing, silence and scratch would each be needed at a length they were not
    // prepared for.
    block.output.channelBuffers32 = nullptr;
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    StereoBlock withOutput(4096);
    // Here only the silence buffer is too short; the output has real memory for all 4096 frames.
    withOutput.input.channelBuffers32 = nullptr;
    EXPECT_EQ(holder.Processor()->process(withOutput.data), Vst::kResultOk);
}

// Bus b's channels sit at b x 8 in the plug-in's arrays, also where a deliverable announces
// fewer slots per bus; the slot count only limits the channels taken from a host bus.
TEST(TwVst3AdapterProcessTest, SidechainChannelsReachThePluginsSecondBus) {
    for (int slots : {TwBusSlotCount, 2}) {
        SCOPED_TRACE(slots);
        // Four inputs at two per bus make a main bus and a sidechain; the two outputs make a
        // single bus.
        TwVst3AdapterHolder holder(std::make_unique<TwVst3TestPlugin>(4, 2, 2), slots);
        ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 44100.0};
        ASSERT_EQ(holder.Processor()->setupProcessing(setup), Vst::kResultOk);
        StereoBlock block(64);
        StereoBlock sidechain(64);
        // Copies the two bus records side by side, as the host interface expects an array. The
        // copies still point at the channel arrays of `block` and `sidechain`, so both must live
        // until process returns.
        Vst::AudioBusBuffers inputs[2] = {block.input, sidechain.input};
        block.data.inputs = inputs;
        block.data.numInputs = 2;
        EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
        EXPECT_EQ(holder.plugin->blockInputs[0], block.left.data());
        EXPECT_EQ(holder.plugin->blockInputs[1], block.right.data());
        // Compared by address: the host's buffers are passed through without a copy. With eight
        // slots per bus the sidechain sits at 8 and 9, not directly behind the main bus at 2 and
        // 3.
        EXPECT_EQ(holder.plugin->blockInputs[TwBusSlotCount], sidechain.left.data());
        EXPECT_EQ(holder.plugin->blockInputs[TwBusSlotCount + 1], sidechain.right.data());
    }
}

TEST(TwVst3AdapterProcessTest, InputEventsCarryTheirTimeInBeats) {
    ActiveAdapter holder(48000.0);
    holder.plugin->wantsHostTime = true;
    StereoBlock block(512);
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kProjectTimeMusicValid;
    context.tempo = 120.0;
    context.projectTimeMusic = 1.0;
    block.data.processContext = &context;
    TwVst3TestEventList events;
    events.AddNoteOn(480, 2, 64, 0.5f);
    Vst::Event off;
    // Event holds a union, so the whole record is zeroed before the member that matches the type
    // is filled in. This also gives bus index and flags defined values.
    std::memset(&off, 0, sizeof off);
    off.type = Vst::Event::kNoteOffEvent;
    off.sampleOffset = 10;
    off.noteOff = {2, 64, 0.25f, -1, 0.0f};
    events.addEvent(off);
    // A controller as raw MIDI bytes: channel volume to full.
    const std::uint8_t volume[3] = {0xB0, 7, 127};
    Vst::Event data;
    std::memset(&data, 0, sizeof data);
    data.type = Vst::Event::kDataEvent;
    // Only the address of the bytes is stored, so `volume` has to outlive the process call.
    data.data = {3, 0, volume};
    events.addEvent(data);
    block.data.inputEvents = &events;

    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    // Two notes from three events: the data event acts as a controller and is not reported as a
    // note. The notes arrive in list order, so the one at sample 480 comes before the one at
    // sample 10.
    ASSERT_EQ(holder.plugin->noteCount, 2);
    const TwVst3TestPlugin::Note& on = holder.plugin->notes[0];
    EXPECT_EQ(on.offset, 480);
    EXPECT_NEAR(on.time, 1.02, 1e-12); // 480 samples at 120 bpm and 48 kHz: 0.02 beats
    EXPECT_EQ(on.channel, 2);
    EXPECT_EQ(on.note, 64);
    EXPECT_DOUBLE_EQ(on.velocity, 0.5);
    EXPECT_TRUE(on.on);
    EXPECT_FALSE(holder.plugin->notes[1].on);
    EXPECT_DOUBLE_EQ(holder.plugin->notes[1].velocity, 0.25);
    EXPECT_DOUBLE_EQ(holder.plugin->GetVolume(), 1.0);

    // Without host time the events carry time 0.
    holder.plugin->wantsHostTime = false;
    // Restarts the recording at notes[0]. The process context stays attached, so the time of 0
    // comes from wantsHostTime alone.
    holder.plugin->noteCount = 0;
    TwVst3TestEventList more;
    more.AddNoteOn(480, 0, 60, 1.0f);
    block.data.inputEvents = &more;
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    ASSERT_EQ(holder.plugin->noteCount, 1);
    EXPECT_EQ(holder.plugin->notes[0].time, 0.0);
}

TEST(TwVst3AdapterProcessTest, ProcessContextSetsTheTransport) {
    ActiveAdapter holder;
    TwOpenAudioPlugin& plugin = *holder.plugin;
    plugin.wantsHostTime = true;
    StereoBlock block(64);
    Vst::ProcessContext context{};
    block.data.processContext = &context;
    // Runs one block at the given position. The change flags are cleared beforehand, so whatever
    // is set afterwards comes from this block. `playing` is kept, because it is the previous state
    // against which a start or stop is detected.
    auto run = [&](Vst::uint32 state, double position) {
        context.state = state | Vst::ProcessContext::kProjectTimeMusicValid;
        context.projectTimeMusic = position;
        plugin.transport = TwTransportFlags{plugin.transport.playing, false, false, false, false};
        EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    };
    const Vst::uint32 playing = Vst::ProcessContext::kPlaying;

    run(playing, 0.5);
    EXPECT_TRUE(plugin.transport.playing);
    EXPECT_TRUE(plugin.transport.transportChanged);
    EXPECT_TRUE(plugin.transport.refreshTempo);
    EXPECT_TRUE(plugin.transport.refreshPosition);
    // Half a beat is far more than 64 samples cover (about 0.003 beats at 120 bpm and 48 kHz), yet
    // it does not count as a jump. The step of 9 beats in the next run does.
    run(playing, 1.0);
    EXPECT_FALSE(plugin.transport.transportChanged);
    EXPECT_FALSE(plugin.transport.positionJumped);
    run(playing, 10.0); // a locate while playing
    EXPECT_TRUE(plugin.transport.positionJumped);
    EXPECT_DOUBLE_EQ(plugin.GetSongPosition(), 10.0);
    // The position stays at 10.0, so the reported change comes only from the missing playing flag.
    run(0, 10.0);
    EXPECT_FALSE(plugin.transport.playing);
    EXPECT_TRUE(plugin.transport.transportChanged);

    // These fields count only together with their state flags, which the run below adds. A
    // position or tempo without its flag is to be ignored, as VST 3 defines it.
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 8.0;
    context.barPositionMusic = 3.3;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.tempo = 90.0;
    run(Vst::ProcessContext::kCycleActive | Vst::ProcessContext::kBarPositionValid |
            Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kTempoValid,
        10.0);
    EXPECT_DOUBLE_EQ(plugin.GetLoopStart(), 4.0);
    EXPECT_DOUBLE_EQ(plugin.GetLoopEnd(), 8.0);
    EXPECT_DOUBLE_EQ(plugin.GetBarStart(), 3.5); // eighths: round(2 x 3.3) / 2
    EXPECT_EQ(plugin.GetTimeSignatureNumerator(), 6);
    EXPECT_EQ(plugin.GetTimeSignatureDenominator(), 8);
    EXPECT_DOUBLE_EQ(plugin.GetTempo(), 90.0);
    // The context still holds 4.0 and 8.0; only the flag is gone. Both loop ends then become -1,
    // which marks that there is no loop.
    run(0, 10.0); // cycle no longer active
    EXPECT_DOUBLE_EQ(plugin.GetLoopStart(), -1.0);
    EXPECT_DOUBLE_EQ(plugin.GetLoopEnd(), -1.0);
}

// One row shape serves all event types, so the meaning of the last three fields depends on `type`.
struct OutputEventCase {
    std::uint8_t bytes[4];
    Vst::uint16 type;
    int channel;
    int first;     // pitch or controller number
    double second; // velocity / pressure (0..1) or the controller value (raw)
    int third;     // value2 of a controller event
};

TEST(TwVst3AdapterProcessTest, GeneratedMIDIBecomesTheMatchingEvent) {
    // The low half of the status byte is the channel, so 0x93 is a note on for channel 3. Notes
    // and pressure are scaled by 1 / 127, while controller events keep raw values. Pitch bend is
    // not joined into one number: its low byte 0x11 goes to value and its high byte 0x40 to
    // value2.
    const OutputEventCase cases[] = {
        {{0x90, 60, 100, 0}, Vst::Event::kNoteOnEvent, 0, 60, 100 / 127.0, 0},
        {{0x80, 60, 0, 0}, Vst::Event::kNoteOffEvent, 0, 60, 0.0, 0},
        {{0x93, 61, 0, 0}, Vst::Event::kNoteOffEvent, 3, 61, 0.0, 0}, // velocity 0 ends it
        {{0xA1, 60, 10, 0}, Vst::Event::kPolyPressureEvent, 1, 60, 10 / 127.0, 0},
        {{0xB0, 7, 100, 0}, Vst::Event::kLegacyMIDICCOutEvent, 0, 7, 100, 0},
        {{0xC5, 12, 0, 0}, Vst::Event::kLegacyMIDICCOutEvent, 5, Vst::kCtrlProgramChange, 12, 0},
        {{0xD2, 90, 0, 0}, Vst::Event::kLegacyMIDICCOutEvent, 2, Vst::kAfterTouch, 90, 0},
        {{0xEF, 0x11, 0x40, 0}, Vst::Event::kLegacyMIDICCOutEvent, 15, Vst::kPitchBend, 0x11, 0x40},
    };
    ActiveAdapter holder;
    for (const OutputEventCase& test : cases) {
        // All cases use offset 5, which has to come back as the sampleOffset of each event.
        holder.adapter->GenerateMIDIEvent(5, test.bytes);
    }
    // Data bytes and system messages make no event.
    const std::uint8_t none[][4] = {{0x40, 1, 2, 0}, {0xF8, 0, 0, 0}, {0xF0, 1, 2, 3}};
    // 0x40 lacks the status bit, 0xF8 is a real-time message and 0xF0 starts a system exclusive
    // one. None of them may take a place in the queue.
    for (const auto& bytes : none) {
        holder.adapter->GenerateMIDIEvent(0, bytes);
    }
    // A null message is ignored and leaves the queue as it was.
    holder.adapter->GenerateMIDIEvent(0, nullptr);
    EXPECT_EQ(holder.adapter->GetQueuedEventCount(), static_cast<int>(std::size(cases)));

    StereoBlock block(64);
    TwVst3TestEventList out;
    block.data.outputEvents = &out;
    // Generated events wait in the adapter until a block runs. process then hands them to the
    // output list in the order they were generated and empties the queue.
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    EXPECT_EQ(holder.adapter->GetQueuedEventCount(), 0);
    // An ASSERT, because the loop below indexes the list by case and must not run past its end.
    ASSERT_EQ(out.Events().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const OutputEventCase& test = cases[i];
        const Vst::Event& event = out.Events()[i];
        EXPECT_EQ(event.type, test.type);
        EXPECT_EQ(event.busIndex, 0);
        EXPECT_EQ(event.sampleOffset, 5);
        EXPECT_EQ(event.flags, 0);
        // The event data is a union, so only the member that belongs to the type may be read.
        switch (event.type) {
        case Vst::Event::kNoteOnEvent:
            EXPECT_EQ(event.noteOn.channel, test.channel);
            EXPECT_EQ(event.noteOn.pitch, test.first);
            EXPECT_FLOAT_EQ(event.noteOn.velocity, static_cast<float>(test.second));
            // -1 is the VST 3 value for a note without an ID.
            EXPECT_EQ(event.noteOn.noteId, -1);
            EXPECT_EQ(event.noteOn.length, 0);
            break;
        case Vst::Event::kNoteOffEvent:
            EXPECT_EQ(event.noteOff.channel, test.channel);
            EXPECT_EQ(event.noteOff.pitch, test.first);
            EXPECT_FLOAT_EQ(event.noteOff.velocity, static_cast<float>(test.second));
            EXPECT_EQ(event.noteOff.noteId, -1);
            break;
        case Vst::Event::kPolyPressureEvent:
            EXPECT_EQ(event.polyPressure.channel, test.channel);
            EXPECT_EQ(event.polyPressure.pitch, test.first);
            EXPECT_FLOAT_EQ(event.polyPressure.pressure, static_cast<float>(test.second));
            break;
        // Controllers, program change, channel pressure and pitch bend all leave as the same event
        // type and differ only in controlNumber.
        default:
            EXPECT_EQ(event.midiCCOut.channel, test.channel);
            EXPECT_EQ(event.midiCCOut.controlNumber, test.first);
            EXPECT_EQ(event.midiCCOut.value, static_cast<int>(test.second));
            EXPECT_EQ(event.midiCCOut.value2, test.third);
            break;
        }
    }
}

TEST(TwVst3AdapterProcessTest, TheOutputQueueHasAFixedCapacity) {
    ActiveAdapter holder;
    const std::uint8_t note[4] = {0x90, 60, 100, 0};
    // Ten more than fit. The surplus is dropped without growing the queue, which keeps generating
    // events free of allocation.
    for (int i = 0; i < Adapter::OutputEventCapacity + 10; ++i) {
        holder.adapter->GenerateMIDIEvent(0, note);
    }
    EXPECT_EQ(holder.adapter->GetQueuedEventCount(), Adapter::OutputEventCapacity);
    // A block without an output list drops what it cannot deliver.
    StereoBlock block(16);
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    // The queue is emptied even though nothing was delivered; otherwise old notes would sound in a
    // later block that does have a list.
    EXPECT_EQ(holder.adapter->GetQueuedEventCount(), 0);
}

TEST(TwVst3AdapterProcessTest, PreparedBlocksAllocateNothing) {
    ActiveAdapter holder;
    holder.plugin->wantsHostTime = true;
    // As long as the maximum ActiveAdapter announces, so every size below fits both these buffers
    // and the prepared ones.
    StereoBlock block(8192);
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kProjectTimeMusicValid;
    context.tempo = 120.0;
    block.data.processContext = &context;
    TwVst3TestParameterChanges changes;
    TwVst3TestEventList input;
    TwVst3TestEventList output;
    block.data.inputParameterChanges = &changes;
    block.data.inputEvents = &input;
    block.data.outputEvents = &output;
    const std::uint8_t note[4] = {0x90, 64, 80, 0};
    const std::uint8_t controller[4] = {0xB0, 1, 64, 0};
    // Goes from a single frame to the full maximum, with an empty block just before the last full
    // one to show that it disturbs nothing.
    const int sizes[] = {1, 7, 64, 333, 1024, 4096, 8192, 0, 8192};
    // One block outside the count, so that lazily prepared state exists.
    EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    // The lists are filled before counting starts, because the test's own containers may allocate.
    changes.Add(0, {0.1, 0.4});
    changes.Add(Adapter::BypassParameterId, {0.0});
    changes.Add(Adapter::PitchBendParameterId, {0.6});
    input.AddNoteOn(0, 0, 60, 0.8f);

    // Only what happens from here on is counted, so the set-up above stays out of the result.
    const TwHeapAllocationCounter counter;
    bool withInputBuffers = true;
    for (int frames : sizes) {
        block.data.numSamples = frames;
        // Every other block reads the silence buffer for an input bus without buffers.
        block.input.channelBuffers32 = withInputBuffers ? block.inputPointers : nullptr;
        // With nine sizes, the silence buffer serves the blocks of 7, 333, 4096 and 0 frames; the
        // other five read real input.
        withInputBuffers = !withInputBuffers;
        context.projectTimeMusic += 0.25;
        output.Clear();
        holder.adapter->GenerateMIDIEvent(0, note);
        // Placed on the last sample of the block, for example offset 63 of 64. Blocks of 0 or 1
        // frames use offset 0, so it never becomes negative.
        holder.adapter->GenerateMIDIEvent(frames > 1 ? frames - 1 : 0, controller);
        EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // Shows that generated events really reached the host list, so the count of zero covers their
    // delivery too.
    EXPECT_FALSE(output.Events().empty());
}

// The host's GUI thread sends editor automation while its audio thread delivers parameter
// queues: the echo filter is read on the audio thread while the GUI thread sets it.
TEST(TwVst3AdapterThreadTest, EditorAutomationBesideRunningBlocks) {
    ActiveAdapter holder;
    TwVst3TestComponentHandler handler;
    ASSERT_EQ(holder.Controller()->setComponentHandler(&handler), Vst::kResultOk);
    constexpr int Rounds = 500;
    std::thread gui([&] {
        for (int i = 0; i < Rounds; ++i) {
            // The GUI thread uses parameter 1 and the audio thread parameter 0, so the two share
            // the adapter's automation state but not a parameter value.
            holder.adapter->SendAutomation(1, (i % 100) / 100.0);
        }
    });
    StereoBlock block(32);
    TwVst3TestParameterChanges changes;
    block.data.inputParameterChanges = &changes;
    for (int i = 0; i < Rounds; ++i) {
        changes.Clear();
        changes.Add(0, {(i % 10) / 10.0});
        EXPECT_EQ(holder.Processor()->process(block.data), Vst::kResultOk);
    }
    // The join has to come before the checks: `handler` is filled by the GUI thread and may only
    // be read here once that thread has ended.
    TwJoin(gui);
    // Each SendAutomation makes three calls to the handler, beginEdit, performEdit and endEdit, so
    // 500 rounds give 1500 entries.
    EXPECT_EQ(handler.edits.size(), 3u * Rounds);
    EXPECT_FALSE(holder.adapter->IsSendingAutomation());
    // `handler` is declared after `holder` and is therefore destroyed first. Detaching it keeps
    // the adapter from holding a pointer to a dead object during its own release.
    holder.Controller()->setComponentHandler(nullptr);
}

} // namespace
