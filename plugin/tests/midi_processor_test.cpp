// Tests of the MIDI processor: decoding, note and pedal bookkeeping, fan-out and output events.
#include "plugin/midi_processor.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

enum class Kind {
    Note,
    AllNotesOff,
    MonoMode,
    Aftertouch,
    Program,
    Volume,
    Pan,
    PitchBend,
    Controller,
};

// One recorded call. number: note, controller or program; value: velocity, pressure, volume,
// pan, bend or controller value.
struct Call {
    // The defaults let an expected call name only the fields that matter to it. Offset and time
    // come last because most expectations leave them out.
    Kind kind;
    int channel = 0;
    int number = 0;
    double value = 0.0;
    bool on = false;
    int offset = 0;
    double time = 0.0;
};

Call NoteCall(int channel, int note, double velocity, bool on) {
    return {Kind::Note, channel, note, velocity, on};
}

// Records every call in a fixed array (so that recording allocates nothing), then runs the
// base operation as a derived plug-in does.
class Recorder : public TwMIDIProcessor {
public:
    static constexpr int Capacity = 64;

    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override {
        // The call is recorded before the base operation runs, so calls that the base makes in
        // turn appear after it. A volume controller, for example, shows up as a Controller call
        // followed by the Volume call it causes.
        Record({Kind::Note, channel, note, velocity, on, offset, time});
        TwMIDIProcessor::ProcessNote(offset, time, channel, note, velocity, on);
    }
    void ProcessAllNotesOff(int offset, double time) override {
        Record({Kind::AllNotesOff, 0, 0, 0.0, false, offset, time});
        TwMIDIProcessor::ProcessAllNotesOff(offset, time);
    }
    void ProcessMonoMode(int offset, double time, int channel) override {
        Record({Kind::MonoMode, channel, 0, 0.0, false, offset, time});
        TwMIDIProcessor::ProcessMonoMode(offset, time, channel);
    }
    void ProcessAftertouch(int offset, double time, int channel, int note,
                           double pressure) override {
        Record({Kind::Aftertouch, channel, note, pressure, false, offset, time});
        TwMIDIProcessor::ProcessAftertouch(offset, time, channel, note, pressure);
    }
    void ProcessProgramChange(int offset, double time, int channel, int program) override {
        Record({Kind::Program, channel, program, 0.0, false, offset, time});
        TwMIDIProcessor::ProcessProgramChange(offset, time, channel, program);
    }
    void ProcessVolume(int offset, double time, int channel, double value) override {
        Record({Kind::Volume, channel, 0, value, false, offset, time});
        TwMIDIProcessor::ProcessVolume(offset, time, channel, value);
    }
    void ProcessPan(int offset, double time, int channel, double value) override {
        Record({Kind::Pan, channel, 0, value, false, offset, time});
        TwMIDIProcessor::ProcessPan(offset, time, channel, value);
    }
    void ProcessPitchBend(int offset, double time, int channel, double bend) override {
        Record({Kind::PitchBend, channel, 0, bend, false, offset, time});
        TwMIDIProcessor::ProcessPitchBend(offset, time, channel, bend);
    }
    bool ProcessMIDIController(int offset, double time, int channel, int controller,
                               double value) override {
        Record({Kind::Controller, channel, controller, value, false, offset, time});
        return TwMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
    }
    // Unlike the other overrides this one does not run the base operation; it keeps the four bytes
    // of the last generated message and its offset for comparison.
    void GenerateMIDIEvent(int offset, const std::uint8_t* bytes) override {
        generatedOffset = offset;
        std::copy(bytes, bytes + 4, generated.begin());
    }

    int Count() const { return count; }
    const Call& operator[](int index) const { return calls[index]; }
    void Clear() { count = 0; }
    // The recorded calls of one kind.
    std::vector<Call> Of(Kind kind) const {
        std::vector<Call> found;
        for (int i = 0; i < count; ++i) {
            if (calls[i].kind == kind) {
                found.push_back(calls[i]);
            }
        }
        return found;
    }

    std::array<std::uint8_t, 4> generated{};
    int generatedOffset = -1;

private:
    void Record(const Call& call) {
        if (count < Capacity) {
            calls[count] = call;
        }
        ++count;
    }

    std::array<Call, Capacity> calls{};
    int count = 0;
};

void ExpectCall(const Call& actual, const Call& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.channel, expected.channel);
    EXPECT_EQ(actual.number, expected.number);
    // Values such as 99.0 / 127 come out of floating-point arithmetic, so they are compared with a
    // small tolerance. Offset and time are not compared here; tests that depend on them check them
    // separately.
    EXPECT_NEAR(actual.value, expected.value, 1e-12);
    EXPECT_EQ(actual.on, expected.on);
}

bool Send(TwMIDIProcessor& processor, std::uint8_t status, std::uint8_t data1,
          std::uint8_t data2 = 0, int offset = 0) {
    // ProcessMIDIEvent takes a pointer without a size, so the helper passes the full four-byte
    // form even for messages that use fewer bytes.
    const std::uint8_t bytes[4] = {status, data1, data2, 0};
    return processor.ProcessMIDIEvent(offset, bytes);
}

// --- decoder table ---

struct DecodeCase {
    const char* name;
    std::array<std::uint8_t, 3> bytes;
    // The answer and the recorded calls are independent: a controller the processor has no use for
    // is still passed to ProcessMIDIController, giving one call, while the event is answered as
    // not handled.
    bool handled;
    std::vector<Call> calls;
};

class TwMIDIProcessorDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TwMIDIProcessorDecodeTest, DecodesOneMessage) {
    const DecodeCase& testCase = GetParam();
    Recorder processor;
    // With offset 0 the event time is the song position itself, so the time check below needs no
    // tempo or sample rate. The value 3.5 differs from a zero default.
    processor.SetSongPosition(3.5);
    const std::uint8_t bytes[4] = {testCase.bytes[0], testCase.bytes[1], testCase.bytes[2], 0};
    EXPECT_EQ(processor.ProcessMIDIEvent(0, bytes), testCase.handled);
    // This has to be an ASSERT: the loop below indexes the expected calls by the recorded count,
    // which would run past them if the two differed.
    ASSERT_EQ(processor.Count(), static_cast<int>(testCase.calls.size()));
    for (int i = 0; i < processor.Count(); ++i) {
        SCOPED_TRACE(i);
        ExpectCall(processor[i], testCase.calls[i]);
        EXPECT_EQ(processor[i].offset, 0);
        EXPECT_DOUBLE_EQ(processor[i].time, 3.5);
    }
}

// The low four bits of the status byte give the channel, so 0x93 is channel 3. Note velocity is (v
// - 1) / 127: 127 gives 126 / 127, 1 gives 0 and stays a note-on, while 0 turns the message into a
// note-off. Pressure and controllers use v / 127, and pan stretches that to -1 to 1. Pitch bend
// joins two seven-bit halves, low half first: 0x00, 0x40 is 8192, and 2 * 8192 / 16383 - 1 is
// about 0.00006, so the centre is not exactly 0.
const DecodeCase DecodeCases[] = {
    {"NoteOnFullVelocity", {0x90, 60, 127}, true, {NoteCall(0, 60, 126.0 / 127, true)}},
    {"NoteOnVelocityOneIsSoftest", {0x93, 64, 1}, true, {NoteCall(3, 64, 0.0, true)}},
    {"NoteOnVelocityZeroIsNoteOff", {0x95, 60, 0}, true, {NoteCall(5, 60, 0.0, false)}},
    {"NoteOffKeepsItsVelocity", {0x8F, 127, 64}, true, {NoteCall(15, 127, 63.0 / 127, false)}},
    {"NoteDataBitsMasked",
     {0x90, 0x80 | 60, 0x80 | 100},
     true,
     {NoteCall(0, 60, 99.0 / 127, true)}},
    {"KeyPressure", {0xA2, 60, 127}, true, {{Kind::Aftertouch, 2, 60, 1.0}}},
    {"ChannelPressure", {0xD1, 64, 0}, true, {{Kind::Aftertouch, 1, -1, 64.0 / 127}}},
    {"VolumeController",
     {0xB0, 7, 127},
     true,
     {{Kind::Controller, 0, 7, 1.0}, {Kind::Volume, 0, 0, 1.0}}},
    {"PanControllerZeroIsLeft",
     {0xB6, 10, 0},
     true,
     {{Kind::Controller, 6, 10, 0.0}, {Kind::Pan, 6, 0, -1.0}}},
    {"PanControllerTopIsRight",
     {0xB6, 10, 127},
     true,
     {{Kind::Controller, 6, 10, 1.0}, {Kind::Pan, 6, 0, 1.0}}},
    {"UnhandledController", {0xB0, 1, 64}, false, {{Kind::Controller, 0, 1, 64.0 / 127}}},
    {"ControllerNumberMasked", {0xB0, 0x80 | 1, 0}, false, {{Kind::Controller, 0, 1, 0.0}}},
    {"ProgramChangeIsLeftToTheCaller", {0xC4, 5, 0}, false, {{Kind::Program, 4, 5, 0.0}}},
    {"PitchBendCentre",
     {0xE0, 0x00, 0x40},
     true,
     {{Kind::PitchBend, 0, 0, 2.0 * 8192 / 16383 - 1}}},
    {"PitchBendTop", {0xEE, 0x7F, 0x7F}, true, {{Kind::PitchBend, 14, 0, 1.0}}},
    {"PitchBendBottom", {0xE0, 0x00, 0x00}, true, {{Kind::PitchBend, 0, 0, -1.0}}},
    {"RunningStatusDataIgnored", {0x3C, 0x40, 0x00}, false, {}},
    {"SystemExclusiveIgnored", {0xF0, 0x7E, 0x7F}, false, {}},
    {"RealTimeClockIgnored", {0xF8, 0x00, 0x00}, false, {}},
};

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits, as googletest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Messages, TwMIDIProcessorDecodeTest, ::testing::ValuesIn(DecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- offsets, times and stored values ---

TEST(TwMIDIProcessorTest, OffsetIsReducedByOneSampleAndGivesTheTimeInBeats) {
    struct OffsetCase {
        int offset;
        int handledAt;
    };
    // Only positive offsets are reduced: 10 becomes 9 and 1 becomes 0, while 0 and -4 stay as they
    // are.
    const OffsetCase cases[] = {{0, 0}, {1, 0}, {10, 9}, {-4, -4}};
    for (const OffsetCase& testCase : cases) {
        SCOPED_TRACE(testCase.offset);
        Recorder processor;
        processor.SetTempo(120.0);
        processor.SetEventSampleRate(48000);
        processor.SetSongPosition(8.0);
        ASSERT_TRUE(Send(processor, 0x90, 60, 100, testCase.offset));
        ASSERT_EQ(processor.Count(), 1);
        EXPECT_EQ(processor[0].offset, testCase.handledAt);
        // 120 beats per minute at 48 kHz: one beat every 24000 samples.
        EXPECT_DOUBLE_EQ(processor[0].time, 8.0 + testCase.handledAt / 24000.0);
    }
}

TEST(TwMIDIProcessorTest, ZeroSampleRateGivesTheBlockPosition) {
    Recorder processor;
    processor.SetEventSampleRate(0);
    processor.SetSongPosition(2.0);
    // The offset of 100 would move the time at any usable sample rate. With rate 0 there is no
    // length of a sample to divide by, so the event takes the song position of the block.
    ASSERT_TRUE(Send(processor, 0xD0, 10, 0, 100));
    ASSERT_EQ(processor.Count(), 1);
    EXPECT_DOUBLE_EQ(processor[0].time, 2.0);
}

TEST(TwMIDIProcessorTest, KeepsTheLastVolumePanAndBend) {
    TwMIDIProcessor processor;
    EXPECT_DOUBLE_EQ(processor.GetVolume(), 0.5);
    EXPECT_DOUBLE_EQ(processor.GetPan(), 0.0);
    EXPECT_DOUBLE_EQ(processor.GetPitchBend(), 0.0);
    EXPECT_DOUBLE_EQ(processor.GetTempo(), 120.0);
    EXPECT_EQ(processor.GetEventSampleRate(), 44100);
    EXPECT_DOUBLE_EQ(processor.GetLoopStart(), -1.0);
    // The messages arrive on channel 3, but the getters take no channel: the processor keeps one
    // volume, one pan and one bend, and the last message on whichever channel sets them.
    Send(processor, 0xB3, 7, 0);
    Send(processor, 0xB3, 10, 127);
    Send(processor, 0xE3, 0, 0);
    EXPECT_DOUBLE_EQ(processor.GetVolume(), 0.0);
    EXPECT_DOUBLE_EQ(processor.GetPan(), 1.0);
    EXPECT_DOUBLE_EQ(processor.GetPitchBend(), -1.0);
}

// --- notes, pedal, all notes off ---

TEST(TwMIDIProcessorTest, PedalHoldsANoteUntilItGoesUp) {
    Recorder processor;
    EXPECT_TRUE(Send(processor, 0xB0, 64, 127));
    EXPECT_TRUE(processor.IsSustainDown());
    Send(processor, 0x90, 60, 100);
    Send(processor, 0x80, 60, 50);
    // Just the note-on has been passed on. The note-off is counted as postponed and the note stays
    // held, so both counts stand at 1 until the pedal goes up.
    EXPECT_EQ(processor.Of(Kind::Note).size(), 1u);
    EXPECT_EQ(processor.GetNoteHoldCount(0, 60), 1);
    EXPECT_EQ(processor.GetPostponedNoteOffCount(0, 60), 1);

    processor.Clear();
    EXPECT_TRUE(Send(processor, 0xB0, 64, 0));
    EXPECT_FALSE(processor.IsSustainDown());
    const std::vector<Call> notes = processor.Of(Kind::Note);
    ASSERT_EQ(notes.size(), 1u);
    // The note-off sent at pedal up has velocity 0; the velocity 50 of the original note-off
    // message is not kept, since only a count is stored.
    ExpectCall(notes[0], NoteCall(0, 60, 0.0, false));
    EXPECT_EQ(processor.GetNoteHoldCount(0, 60), 0);
    EXPECT_EQ(processor.GetPostponedNoteOffCount(0, 60), 0);
}

TEST(TwMIDIProcessorTest, PedalUpReleasesNotesOfEveryChannel) {
    // One pedal flag serves all channels, so notes it held on another channel must end too.
    Recorder processor;
    Send(processor, 0xB0, 64, 127);
    Send(processor, 0x92, 48, 100);
    Send(processor, 0x82, 48, 0);
    processor.Clear();
    // The pedal goes up on channel 0 while the postponed note-off belongs to channel 2. The
    // release has to search the whole table and report the note on its own channel.
    Send(processor, 0xB0, 64, 0);
    const std::vector<Call> notes = processor.Of(Kind::Note);
    ASSERT_EQ(notes.size(), 1u);
    ExpectCall(notes[0], NoteCall(2, 48, 0.0, false));
    EXPECT_EQ(processor.GetNoteHoldCount(2, 48), 0);
}

TEST(TwMIDIProcessorTest, RetriggeredKeyUnderThePedalEndsEachTime) {
    Recorder processor;
    Send(processor, 0xB0, 64, 127);
    for (int i = 0; i < 2; ++i) {
        Send(processor, 0x90, 60, 100);
        Send(processor, 0x80, 60, 0);
    }
    processor.Clear();
    Send(processor, 0xB0, 64, 0);
    // Two strokes of the same key leave a hold count of 2 and two postponed note-offs. Sending a
    // single note-off per key would leave the count at 1 and the note sounding.
    EXPECT_EQ(processor.Of(Kind::Note).size(), 2u);
    EXPECT_EQ(processor.GetNoteHoldCount(0, 60), 0);
}

TEST(TwMIDIProcessorTest, StrayNoteOffNeverCutsALaterNote) {
    Recorder processor;
    // Without the pedal: the stray note-off passes but leaves no negative count behind, so all
    // notes off still ends the next note.
    Send(processor, 0x80, 60, 0);
    // A count of -1 here would be raised to just 0 by the next note-on, and all notes off would
    // then find nothing to end.
    EXPECT_EQ(processor.GetNoteHoldCount(0, 60), 0);
    Send(processor, 0x90, 60, 100);
    processor.Clear();
    processor.ProcessAllNotesOff(0, 0.0);
    EXPECT_EQ(processor.Of(Kind::Note).size(), 1u);

    // With the pedal: a stray note-off is not postponed, so releasing the pedal does not end a
    // key played after it and still held down.
    Send(processor, 0xB0, 64, 127);
    Send(processor, 0x80, 62, 0);
    Send(processor, 0x90, 62, 100);
    processor.Clear();
    Send(processor, 0xB0, 64, 0);
    EXPECT_TRUE(processor.Of(Kind::Note).empty());
    // Had the stray note-off been postponed, the pedal release would have ended the key pressed
    // after it. The note stays held once, as its own note-off has not come yet.
    EXPECT_EQ(processor.GetNoteHoldCount(0, 62), 1);
}

TEST(TwMIDIProcessorTest, AllNotesOffEndsEveryHeldCount) {
    Recorder processor;
    Send(processor, 0x90, 60, 100);
    // The second note-on without a note-off between them raises the hold count of note 60 to 2, so
    // two note-offs are owed for it.
    Send(processor, 0x90, 60, 90);
    Send(processor, 0xB0, 64, 127);
    Send(processor, 0x9F, 10, 90);
    Send(processor, 0x8F, 10, 90);
    processor.Clear();
    // Controller 123 arrives on channel 5, where no note is held, and still ends the notes of
    // channels 0 and 15.
    EXPECT_TRUE(Send(processor, 0xB5, 123, 0));
    const std::vector<Call> notes = processor.Of(Kind::Note);
    // Two note-offs are for note 60 on channel 0 and one is for note 10 on channel 15, whose own
    // note-off was waiting for the pedal. The expected order goes up by channel.
    ASSERT_EQ(notes.size(), 3u);
    ExpectCall(notes[0], NoteCall(0, 60, 0.0, false));
    ExpectCall(notes[1], NoteCall(0, 60, 0.0, false));
    ExpectCall(notes[2], NoteCall(15, 10, 0.0, false));
    EXPECT_EQ(processor.GetNoteHoldCount(0, 60), 0);
    EXPECT_EQ(processor.GetPostponedNoteOffCount(15, 10), 0);
    // Nothing is left for the pedal to release.
    processor.Clear();
    Send(processor, 0xB0, 64, 0);
    EXPECT_TRUE(processor.Of(Kind::Note).empty());
}

TEST(TwMIDIProcessorTest, MonoModeForwardsAndEndsHeldNotes) {
    Recorder parent;
    Recorder child;
    ASSERT_TRUE(parent.AddChild(&child));
    Send(parent, 0x90, 60, 100);
    parent.Clear();
    child.Clear();
    EXPECT_TRUE(Send(parent, 0xB0, 126, 1));
    // The parent passes controller 126 on to the child, which decodes it and calls its own
    // ProcessMonoMode; the parent then runs its ProcessMonoMode, which reaches the child again.
    EXPECT_EQ(child.Of(Kind::MonoMode).size(), 2u); // its controller handling, then the parent's
    const std::vector<Call> notes = parent.Of(Kind::Note);
    ASSERT_EQ(notes.size(), 1u);
    ExpectCall(notes[0], NoteCall(0, 60, 0.0, false));
}

TEST(TwMIDIProcessorTest, NoteBookkeepingRejectsRowsOutsideTheTable) {
    struct RowCase {
        int channel;
        int note;
        bool accepted;
    };
    // The table has channels 0 to 16 and notes 0 to 127. Channel 16 is accepted although the four
    // channel bits of a status byte reach no further than 15, so it is open to direct callers
    // only.
    const RowCase cases[] = {{0, 0, true},    {16, 127, true}, {17, 60, false},
                             {-1, 60, false}, {0, 128, false}, {0, -1, false}};
    for (const RowCase& testCase : cases) {
        // Packs both numbers into the trace: channel 17 with note 60 shows as 17060.
        SCOPED_TRACE(testCase.channel * 1000 + testCase.note);
        Recorder processor;
        EXPECT_EQ(processor.ProcessNotePerform(0, 0.0, testCase.channel, testCase.note, 0.5, true),
                  testCase.accepted);
        // A rejected note must not reach ProcessNote at all; the answer of false alone would not
        // show that.
        EXPECT_EQ(processor.Count(), testCase.accepted ? 1 : 0);
    }
}

// --- children ---

TEST(TwMIDIProcessorTest, ChildrenReceiveTheChannelsOfTheirMask) {
    Recorder parent;
    Recorder onlyChannelThree;
    Recorder everyChannel;
    // Bit n of the mask lets channel n through, so this child takes status 0x93 (channel 3) and
    // misses 0x94 (channel 4). The other child keeps its default mask, which passes all the
    // channels used here.
    onlyChannelThree.SetChannelMask(1u << 3);
    ASSERT_TRUE(parent.AddChild(&onlyChannelThree));
    ASSERT_TRUE(parent.AddChild(&everyChannel));

    Send(parent, 0x93, 60, 100);
    Send(parent, 0x94, 60, 100);
    Send(parent, 0xE4, 0, 0x40);
    // Channel numbers beyond 31 wrap onto the mask.
    parent.ProcessNote(0, 0.0, 35, 61, 0.5, true);
    // The two notes are the one on channel 3 and the one on channel 35, because 35 modulo 32 is 3.
    EXPECT_EQ(onlyChannelThree.Of(Kind::Note).size(), 2u);
    EXPECT_TRUE(onlyChannelThree.Of(Kind::PitchBend).empty());
    EXPECT_EQ(everyChannel.Of(Kind::Note).size(), 3u);
    EXPECT_EQ(everyChannel.Of(Kind::PitchBend).size(), 1u);

    // All notes off reaches every child, whatever its mask.
    onlyChannelThree.Clear();
    parent.ProcessAllNotesOff(0, 0.0);
    EXPECT_EQ(onlyChannelThree.Of(Kind::AllNotesOff).size(), 1u);
}

// Notes the parent's stored volume at the moment it is told the new volume.
class VolumeWitness : public TwMIDIProcessor {
public:
    explicit VolumeWitness(const TwMIDIProcessor& parent) : parent(parent) {}
    void ProcessVolume(int offset, double time, int channel, double value) override {
        // The parent is read before the base operation runs, so the entry shows what a child sees
        // while the parent is still telling it the new volume.
        parentVolumes.push_back(parent.GetVolume());
        TwMIDIProcessor::ProcessVolume(offset, time, channel, value);
    }
    std::vector<double> parentVolumes;

private:
    const TwMIDIProcessor& parent;
};

TEST(TwMIDIProcessorTest, VolumeIsStoredBeforeTheChildrenAreTold) {
    TwMIDIProcessor parent;
    VolumeWitness child(parent);
    ASSERT_TRUE(parent.AddChild(&child));
    parent.ProcessVolume(0, 0.0, 0, 0.25);
    ASSERT_EQ(child.parentVolumes.size(), 1u);
    // A parent that told its children first would show its initial volume of 0.5 here.
    EXPECT_DOUBLE_EQ(child.parentVolumes[0], 0.25);
    EXPECT_DOUBLE_EQ(child.GetVolume(), 0.25);
}

TEST(TwMIDIProcessorTest, ProgramChangeReachesChildrenAndWaitsForPickUp) {
    Recorder parent;
    Recorder child;
    ASSERT_TRUE(parent.AddChild(&child));
    int channel = -1;
    int program = -1;
    EXPECT_FALSE(parent.TakePendingProgramChange(channel, program));

    // A program change is forwarded to the child and remembered, yet answered as not handled,
    // which leaves the actual switch to whoever picks it up through TakePendingProgramChange.
    EXPECT_FALSE(Send(parent, 0xC2, 9));
    EXPECT_FALSE(Send(parent, 0xC7, 12));
    ASSERT_EQ(child.Of(Kind::Program).size(), 2u);
    ExpectCall(child.Of(Kind::Program)[1], {Kind::Program, 7, 12, 0.0});

    // The latest program change wins; taking it clears the slot.
    ASSERT_TRUE(parent.TakePendingProgramChange(channel, program));
    // Channel and program are taken together from the second message, 0xC7 with 12; there is one
    // slot, not one per channel, so the change for channel 2 is gone.
    EXPECT_EQ(channel, 7);
    EXPECT_EQ(program, 12);
    EXPECT_FALSE(parent.TakePendingProgramChange(channel, program));
}

TEST(TwMIDIProcessorTest, ChildListRefusesLoopsAndDuplicates) {
    TwMIDIProcessor parent;
    TwMIDIProcessor child;
    TwMIDIProcessor grandchild;
    EXPECT_FALSE(parent.AddChild(nullptr));
    EXPECT_FALSE(parent.AddChild(&parent));
    ASSERT_TRUE(parent.AddChild(&child));
    ASSERT_TRUE(child.AddChild(&grandchild));
    EXPECT_FALSE(parent.AddChild(&child));
    // The grandchild is already reached through the child; adding it directly as well would give
    // it each forwarded event twice. The next line would close a circle, and forwarding an event
    // around it would not end.
    EXPECT_FALSE(parent.AddChild(&grandchild));
    EXPECT_FALSE(grandchild.AddChild(&parent));
    // The refused calls have left the list as it was, with one direct child.
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetChild(0), &child);
    EXPECT_EQ(parent.GetChild(1), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);

    EXPECT_TRUE(parent.RemoveChild(&child));
    // Removing a processor that is no longer in the list answers false and changes nothing.
    EXPECT_FALSE(parent.RemoveChild(&child));
    EXPECT_EQ(parent.GetChildCount(), 0);
}

// --- sized event data ---

TEST(TwMIDIProcessorTest, SizedDataNeedsTheWholeMessage) {
    struct DataCase {
        std::vector<std::uint8_t> bytes;
        bool handled;
        int calls;
    };
    // The status byte decides the length needed: 0x90 takes two data bytes, 0xD0 and 0xC0 take
    // one. The complete program change is delivered but answered as not handled, hence false with
    // one call, whereas an incomplete message gives no call.
    const DataCase cases[] = {
        {{0x90, 60, 100}, true, 1},
        {{0x90, 60}, false, 0},
        {{0xD0, 0x40}, true, 1},
        {{0xC0, 3}, false, 1},
        {{0xD0}, false, 0},
        {{0xF0, 0x7E, 0x00, 0xF7}, false, 0},
        {{0x40, 0x40, 0x40}, false, 0},
    };
    for (const DataCase& testCase : cases) {
        SCOPED_TRACE(testCase.bytes.size());
        Recorder processor;
        // The vector holds exactly the given bytes: reading past them is caught by the sanitizer.
        std::vector<std::uint8_t> exact(testCase.bytes);
        EXPECT_EQ(processor.ProcessMIDIEventData(0, exact.data(), static_cast<int>(exact.size())),
                  testCase.handled);
        EXPECT_EQ(processor.Count(), testCase.calls);
    }
    Recorder processor;
    EXPECT_FALSE(processor.ProcessMIDIEventData(0, nullptr, 3));
    EXPECT_FALSE(processor.ProcessMIDIEvent(0, nullptr));
    const std::uint8_t noteOn[3] = {0x90, 60, 100};
    // The bytes are a valid note-on, so only the size of 0 can stop it from being read.
    EXPECT_FALSE(processor.ProcessMIDIEventData(0, noteOn, 0));
    EXPECT_EQ(processor.Count(), 0);
}

// --- output ---

TEST(TwMIDIProcessorTest, GenerateNoteBuildsOneWellFormedMessage) {
    struct GenerateCase {
        int channel;
        int note;
        double velocity;
        bool on;
        std::array<std::uint8_t, 4> bytes;
    };
    // Out-of-range channel and note wrap: 17 & 15 gives status 0x91 and 200 & 127 gives note 72.
    // Velocity is limited instead: 2.0 gives 127, -0.5 and NaN give 0, and 0.5 * 127 = 63.5 is cut
    // to 63. The scale differs from decoding, where 127 reads back as 126 / 127, and a generated
    // note-on with velocity 0 would be decoded as a note-off.
    const GenerateCase cases[] = {
        {3, 60, 1.0, true, {0x93, 60, 127, 1}},
        {0, 64, 0.5, false, {0x80, 64, 63, 1}},
        {17, 200, 2.0, true, {0x91, 72, 127, 1}},
        {0, 60, -0.5, true, {0x90, 60, 0, 1}},
        {0, 60, std::numeric_limits<double>::quiet_NaN(), true, {0x90, 60, 0, 1}},
    };
    for (const GenerateCase& testCase : cases) {
        SCOPED_TRACE(testCase.note);
        Recorder processor;
        processor.GenerateNote(17, testCase.channel, testCase.note, testCase.velocity, testCase.on);
        // The offset goes out unchanged, without the one-sample reduction applied to incoming
        // events.
        EXPECT_EQ(processor.generatedOffset, 17);
        EXPECT_EQ(processor.generated, testCase.bytes);
    }
}

// --- failures ---

std::vector<TwString> Reports;

void RecordReport(const TwString& text) {
    Reports.push_back(text);
}

// Throws from the operations a decoded event reaches.
class ThrowingChild : public TwMIDIProcessor {
public:
    explicit ThrowingChild(bool frameworkException) : frameworkException(frameworkException) {}
    void ProcessNote(int, double, int, int, double, bool) override { Fail(); }
    void ProcessPitchBend(int, double, int, double) override { Fail(); }
    void ProcessAllNotesOff(int, double) override { Fail(); }
    bool ProcessMIDIController(int, double, int, int, double) override {
        Fail();
        // Control does not get here, because Fail leaves by an exception for either value of the
        // flag; the statement satisfies the return type.
        return true;
    }

private:
    void Fail() const {
        if (frameworkException) {
            TwThrow("Child failed.");
        }
        throw std::runtime_error("child failed");
    }
    bool frameworkException;
};

class TwMIDIProcessorFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is shared by the whole file, so it is emptied before each test. The observer is
        // global too and is restored in TearDown, which runs even when an ASSERT ends the test
        // early.
        Reports.clear();
        previousObserver = SetReportExceptionObserver(&RecordReport);
    }
    void TearDown() override { SetReportExceptionObserver(previousObserver); }

private:
    TwReportExceptionObserver previousObserver = nullptr;
};

TEST_F(TwMIDIProcessorFailureTest, ExceptionsAreCaughtAndTheEventIsNotHandled) {
    struct FailureCase {
        std::array<std::uint8_t, 3> bytes;
        const char* report;
    };
    // The reported name shows which level caught the exception: notes and controllers are caught
    // in their own operations, while pitch bend has no handler there and is caught in
    // ProcessMIDIEvent. In each case the parent throws nothing to its caller and answers false.
    const FailureCase cases[] = {
        {{0x90, 60, 100}, "SYSTEM EXCEPTION! TwMIDIProcessor::ProcessNotePerform"},
        {{0xB0, 7, 100}, "SYSTEM EXCEPTION! TwMIDIProcessor::ProcessMIDIController"},
        {{0xE0, 0, 0x40}, "SYSTEM EXCEPTION! TwMIDIProcessor::ProcessMIDIEvent"},
    };
    for (const FailureCase& testCase : cases) {
        SCOPED_TRACE(testCase.report);
        for (const bool frameworkException : {true, false}) {
            Reports.clear();
            TwMIDIProcessor parent;
            ThrowingChild child(frameworkException);
            ASSERT_TRUE(parent.AddChild(&child));
            const std::uint8_t bytes[4] = {testCase.bytes[0], testCase.bytes[1], testCase.bytes[2],
                                           0};
            EXPECT_FALSE(parent.ProcessMIDIEvent(0, bytes));
            if (frameworkException) {
                // An exception raised through TwThrow is caught in the same way but gives no
                // report to the observer; just other exceptions do.
                EXPECT_TRUE(Reports.empty());
            } else {
                // Exactly one report means that the inner handler did not pass the exception on to
                // ProcessMIDIEvent, which would have reported it a second time.
                ASSERT_EQ(Reports.size(), 1u);
                EXPECT_EQ(Reports[0], TwString(testCase.report));
            }
        }
    }
}

TEST_F(TwMIDIProcessorFailureTest, AllNotesOffCatchesAFailingChild) {
    TwMIDIProcessor parent;
    ThrowingChild child(false);
    ASSERT_TRUE(parent.AddChild(&child));
    // The call has no result to check, so the test relies on the exception not escaping and on the
    // single report.
    parent.ProcessAllNotesOff(0, 0.0);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], TwString("SYSTEM EXCEPTION! TwMIDIProcessor::ProcessAllNotesOff"));
}

// --- real time ---

TEST(TwMIDIProcessorTest, ABlockOfEventsAllocatesNothing) {
    TwMIDIProcessor parent;
    TwMIDIProcessor child;
    TwMIDIProcessor grandchild;
    ASSERT_TRUE(parent.AddChild(&child));
    ASSERT_TRUE(child.AddChild(&grandchild));
    // The sequence brings the notes back to their starting state: note 60 is postponed by the
    // pedal and released by the later pedal up, and note 62 is ended by controller 123. Repeated
    // rounds therefore do not pile up hold counts. It also covers an unused controller (20) and an
    // ignored clock byte (0xF8).
    const std::uint8_t events[][3] = {
        {0x90, 60, 100}, {0xB0, 64, 127}, {0x80, 60, 0},  {0x91, 62, 90}, {0xA1, 62, 30},
        {0xD1, 50, 0},   {0xE1, 0, 0x40}, {0xB1, 7, 100}, {0xB1, 10, 20}, {0xC1, 3, 0},
        {0xB0, 64, 0},   {0xB1, 123, 0},  {0xB2, 126, 1}, {0xB3, 20, 5},  {0xF8, 0, 0},
    };
    // Counting starts after the children are added, since building the child lists may allocate.
    // Plain processors and stack arrays keep the test's own work out of the count.
    const TwHeapAllocationCounter counter;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < static_cast<int>(std::size(events)); ++i) {
            const std::uint8_t bytes[4] = {events[i][0], events[i][1], events[i][2], 0};
            parent.ProcessMIDIEvent(i, bytes);
        }
    }
    parent.GenerateNote(0, 0, 60, 0.5, true);
    EXPECT_EQ(counter.Allocations(), 0);
}

} // namespace
