// The MIDI decoder, the note and pedal bookkeeping and the fan-out to child processors.
#include "plugin/midi_processor.h"

#include "foundation/core/report.h"

#include <algorithm>
#include <cmath>

namespace {

// Status nibbles of the channel messages.
constexpr std::uint8_t NoteOff = 0x80;
constexpr std::uint8_t NoteOn = 0x90;
constexpr std::uint8_t PolyphonicPressure = 0xA0;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t ProgramChange = 0xC0;
constexpr std::uint8_t ChannelPressure = 0xD0;
constexpr std::uint8_t PitchBend = 0xE0;
// Besides closing the list of status nibbles, this is the exclusive upper bound of the statuses
// that GetMessageLength accepts.
constexpr std::uint8_t SystemMessage = 0xF0;

// Controllers the processor handles itself.
constexpr int ControllerVolume = 7;
constexpr int ControllerPan = 10;
constexpr int ControllerSustain = 64;
constexpr int ControllerAllNotesOff = 123;
constexpr int ControllerMonoMode = 126;

// Clearing the top bit keeps a decoded note within 0..127, so it is always a valid column of the
// note tables.
constexpr std::uint8_t DataMask = 0x7F;
constexpr double DataRange = 127.0;
// Largest 14-bit pitch-bend value: bend = v * 2 / 16383 - 1 maps 0..16383 onto -1..1.
constexpr double PitchBendRange = 16383.0;

constexpr double SecondsPerMinute = 60.0;

// PerformNote indexes both note tables without a check of its own, so this test has to come first.
// Row 16 passes, row 17 does not.
bool IsNoteRow(int channel, int note) noexcept {
    return channel >= 0 && channel < TwMIDIChannelRows && note >= 0 && note < TwMIDINoteCount;
}

} // namespace

// The children are not owned, so destroying a processor leaves them alive.
TwMIDIProcessor::~TwMIDIProcessor() = default;

// The mask has 32 bits, and the channel is reduced to 0..31 first so that the shift stays defined
// for every int. Channel 16 tests bit 16, and channel -1 tests bit 31.
bool TwMIDIProcessor::Listens(const TwMIDIProcessor& child, int channel) noexcept {
    const unsigned bit = static_cast<unsigned>(channel) & 31u;
    return ((child.channelMask >> bit) & 1u) != 0;
}

// --- forwarding operations ---

void TwMIDIProcessor::ProcessNote(int offset, double time, int channel, int note, double velocity,
                                  bool on) {
    // This version only forwards and changes no counts. The held and postponed counts belong to
    // ProcessNotePerform, so a note that reaches a child through here is not counted in the
    // child's tables by this code.
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessNote(offset, time, channel, note, velocity, on);
        }
    }
}

void TwMIDIProcessor::ProcessAllNotesOff(int offset, double time) {
    TwGuardEntry("TwMIDIProcessor::ProcessAllNotesOff", [&] { PerformAllNotesOff(offset, time); });
}

void TwMIDIProcessor::PerformAllNotesOff(int offset, double time) {
    // No channel is involved here, so the children's masks are not consulted.
    for (TwMIDIProcessor* child : children) {
        child->ProcessAllNotesOff(offset, time);
    }
    for (int channel = 0; channel < TwMIDIChannelRows; ++channel) {
        for (int note = 0; note < TwMIDINoteCount; ++note) {
            // A postponed note is still included in the held count, so the loop below ends it as
            // well. If the postponed count stayed, the next pedal release would send a second
            // note-off for the same note.
            sustainedNotes[channel][note] = 0;
            while (heldNotes[channel][note] > 0) {
                // The count drops before the call, so an exception from ProcessNote cannot leave
                // this note-on counted as held.
                --heldNotes[channel][note];
                ProcessNote(offset, time, channel, note, 0.0, false);
            }
        }
    }
}

void TwMIDIProcessor::ProcessMonoMode(int offset, double time, int channel) {
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessMonoMode(offset, time, channel);
        }
    }
    // The channel stops mattering here: the call ends the notes of every row and also reaches
    // children that do not listen to this channel.
    ProcessAllNotesOff(offset, time);
}

void TwMIDIProcessor::ProcessAftertouch(int offset, double time, int channel, int note,
                                        double pressure) {
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessAftertouch(offset, time, channel, note, pressure);
        }
    }
}

void TwMIDIProcessor::ProcessProgramChange(int offset, double time, int channel, int program) {
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessProgramChange(offset, time, channel, program);
        }
    }
    // Channel and program share one atomic value, so a reader can never pair the channel of one
    // change with the program of another. Channel 3 with program 5 gives 3 * 256 + 5 = 773. The
    // masks keep the result non-negative, so it cannot equal the -1 that means none.
    const std::int32_t packed =
        static_cast<std::int32_t>(((channel & 0xFF) << 8) | (program & DataMask));
    // The release store pairs with the exchange in TakePendingProgramChange. An earlier change
    // that was not yet taken is overwritten.
    pendingProgramChange.store(packed, std::memory_order_release);
}

void TwMIDIProcessor::ProcessVolume(int offset, double time, int channel, double value) {
    volume = value;
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessVolume(offset, time, channel, value);
        }
    }
}

void TwMIDIProcessor::ProcessPan(int offset, double time, int channel, double value) {
    pan = value;
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessPan(offset, time, channel, value);
        }
    }
}

void TwMIDIProcessor::ProcessPitchBend(int offset, double time, int channel, double bend) {
    pitchBend = bend;
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            child->ProcessPitchBend(offset, time, channel, bend);
        }
    }
}

// --- controllers and the sustain pedal ---

bool TwMIDIProcessor::ProcessMIDIController(int offset, double time, int channel, int controller,
                                            double value) {
    return TwGuardEntry(
        "TwMIDIProcessor::ProcessMIDIController",
        [&] { return PerformController(offset, time, channel, controller, value); }, false);
}

bool TwMIDIProcessor::PerformController(int offset, double time, int channel, int controller,
                                        double value) {
    // The children get the raw controller before this processor acts on it. For volume and pan,
    // ProcessVolume and ProcessPan below then forward the converted value too, so a listening
    // child sets the same value twice.
    for (TwMIDIProcessor* child : children) {
        if (Listens(*child, channel)) {
            (void)child->ProcessMIDIController(offset, time, channel, controller, value);
        }
    }
    switch (controller) {
    case ControllerVolume:
        ProcessVolume(offset, time, channel, value);
        return true;
    case ControllerPan:
        // Maps 0..1 onto -1..1: data byte 0 gives -1 and 127 gives 1.
        ProcessPan(offset, time, channel, 2.0 * value - 1.0);
        return true;
    case ControllerSustain:
        // With decoded data bytes the threshold lies between 63 (63/127, about 0.496, pedal up)
        // and 64 (about 0.504, pedal down). The flag is stored before the release below, so a
        // note-off arriving through ProcessNotePerform during the release is no longer postponed.
        sustain = value >= 0.5;
        if (!sustain) {
            ReleaseSustainedNotes(offset, time);
        }
        return true;
    case ControllerAllNotesOff:
        ProcessAllNotesOff(offset, time);
        return true;
    case ControllerMonoMode:
        ProcessMonoMode(offset, time, channel);
        return true;
    default:
        return false;
    }
}

// The pedal is one flag for all channels, so its release ends the postponed notes of every row,
// not only those of the channel the pedal event came on.
void TwMIDIProcessor::ReleaseSustainedNotes(int offset, double time) {
    for (int channel = 0; channel < TwMIDIChannelRows; ++channel) {
        for (int note = 0; note < TwMIDINoteCount; ++note) {
            // One ProcessNote call goes out per postponed note-off, so a key struck three times
            // under the pedal gets three ends.
            while (sustainedNotes[channel][note] > 0) {
                --sustainedNotes[channel][note];
                // Postponing left the held count alone, so it is lowered only now. The test keeps
                // it from going below 0.
                if (heldNotes[channel][note] > 0) {
                    --heldNotes[channel][note];
                }
                ProcessNote(offset, time, channel, note, 0.0, false);
            }
        }
    }
}

// --- note bookkeeping ---

bool TwMIDIProcessor::ProcessNotePerform(int offset, double time, int channel, int note,
                                         double velocity, bool on) noexcept {
    // This stands outside the guard because it cannot throw, and it rejects bad rows before any
    // table is touched.
    if (!IsNoteRow(channel, note)) {
        return false;
    }
    return TwGuardEntry(
        "TwMIDIProcessor::ProcessNotePerform",
        [&] {
            PerformNote(offset, time, channel, note, velocity, on);
            return true;
        },
        false);
}

void TwMIDIProcessor::PerformNote(int offset, double time, int channel, int note, double velocity,
                                  bool on) {
    std::int32_t& held = heldNotes[channel][note];
    std::int32_t& sustained = sustainedNotes[channel][note];
    if (on) {
        // The count stops at its maximum, because going past it would be signed overflow. The note
        // itself is still passed on.
        if (held < INT32_MAX) {
            ++held;
        }
        ProcessNote(offset, time, channel, note, velocity, true);
        return;
    }
    // Only a sounding note whose end is not yet postponed waits for the pedal; a note-off with
    // no such note passes through, so that a stray note-off cannot cut a later note.
    if (sustain && sustained < held) {
        // The held count stays as it is, which marks the note as still sounding. Example: on, off,
        // on, off of one key with the pedal down leaves held 2 and postponed 2, and pedal up then
        // sends two note-offs and brings both to 0.
        ++sustained;
        return;
    }
    if (held > 0) {
        --held;
    }
    ProcessNote(offset, time, channel, note, velocity, false);
}

// --- decoding ---

double TwMIDIProcessor::GetEventTime(int offset) const noexcept {
    // Avoids dividing by zero or by a negative rate.
    if (sampleRate <= 0) {
        return position;
    }
    // The tempo is a double, so the product is not computed in int. At 120 beats per minute and
    // 44100 Hz, offset 22050 gives 22050 * 120 / (44100 * 60) = 1 beat after the block start.
    return offset * tempo / (static_cast<double>(sampleRate) * SecondsPerMinute) + position;
}

int TwMIDIProcessor::GetMessageLength(std::uint8_t status) noexcept {
    if (status < NoteOff || status >= SystemMessage) {
        return 0;
    }
    // The channel nibble is dropped, so 0xC5 is treated as 0xC0 and gives 2, while 0x93 gives 3.
    const std::uint8_t kind = status & 0xF0;
    return kind == ProgramChange || kind == ChannelPressure ? 2 : 3;
}

bool TwMIDIProcessor::ProcessMIDIEvent(int offset, const std::uint8_t* bytes) {
    return TwGuardEntry(
        "TwMIDIProcessor::ProcessMIDIEvent", [&] { return DecodeMIDIEvent(offset, bytes); }, false);
}

bool TwMIDIProcessor::DecodeMIDIEvent(int offset, const std::uint8_t* bytes) {
    if (bytes == nullptr) {
        return false;
    }
    if (offset > 0) {
        --offset;
    }
    // The time is computed from the offset after its reduction, so the offset and time handed on
    // describe the same sample.
    const double time = GetEventTime(offset);
    const std::uint8_t status = bytes[0];
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case NoteOff:
    case NoteOn: {
        const int note = bytes[1] & DataMask;
        const int velocityByte = bytes[2] & DataMask;
        // Velocity 1 is the softest note and maps to 0, 127 to 126/127.
        const double velocity = velocityByte > 0 ? (velocityByte - 1) / DataRange : 0.0;
        // A note-on status with velocity byte 0 counts as a note-off, as MIDI defines it.
        const bool on = (status & 0xF0) == NoteOn && velocityByte != 0;
        return ProcessNotePerform(offset, time, channel, note, velocity, on);
    }
    case PolyphonicPressure:
        ProcessAftertouch(offset, time, channel, bytes[1] & DataMask,
                          (bytes[2] & DataMask) / DataRange);
        return true;
    case ControlChange:
        return ProcessMIDIController(offset, time, channel, bytes[1] & DataMask,
                                     (bytes[2] & DataMask) / DataRange);
    case ProgramChange:
        // Only bytes[1] is read here and for channel pressure, so a two-byte message is enough for
        // both.
        ProcessProgramChange(offset, time, channel, bytes[1] & DataMask);
        return false;
    case ChannelPressure:
        ProcessAftertouch(offset, time, channel, -1, (bytes[1] & DataMask) / DataRange);
        return true;
    case PitchBend: {
        // The second data byte holds the upper seven bits. Bytes 0x00 and 0x40 give 64 * 128 =
        // 8192, which becomes about 0.00006 and not exactly 0, because the range has no whole
        // middle value.
        const int value = (bytes[2] & DataMask) * 128 + (bytes[1] & DataMask);
        ProcessPitchBend(offset, time, channel, value * 2.0 / PitchBendRange - 1.0);
        return true;
    }
    default:
        // Running-status data bytes and system messages.
        return false;
    }
}

bool TwMIDIProcessor::ProcessMIDIEventData(int offset, const std::uint8_t* bytes,
                                           int size) noexcept {
    if (bytes == nullptr || size <= 0) {
        return false;
    }
    const int length = GetMessageLength(bytes[0]);
    // Bytes beyond the message's own length are accepted but ignored, so one call decodes at most
    // one message.
    if (length == 0 || size < length) {
        return false;
    }
    // The longest accepted message is three bytes, so the copy always fits and the rest stays
    // zero.
    std::uint8_t message[4] = {};
    std::copy(bytes, bytes + length, message);
    // ProcessMIDIEvent is virtual and an override may throw. The guard here stops that from
    // leaving this noexcept function, which would end the process.
    return TwGuardEntry(
        "TwMIDIProcessor::ProcessMIDIEvent", [&] { return ProcessMIDIEvent(offset, message); },
        false);
}

// --- output ---

void TwMIDIProcessor::GenerateNote(int offset, int channel, int note, double velocity, bool on) {
    // NaN fails both comparisons and becomes 0.
    const double limited = velocity >= 0.0 ? std::min(velocity, 1.0) : 0.0;
    // The conversion truncates: velocity 0.5 gives 63.5 and is sent as 63. Channel 16 wraps to
    // channel 0 through the mask.
    const std::uint8_t event[4] = {
        static_cast<std::uint8_t>((on ? NoteOn : NoteOff) | (channel & 0x0F)),
        static_cast<std::uint8_t>(note & DataMask),
        static_cast<std::uint8_t>(static_cast<int>(limited * DataRange)),
        1,
    };
    GenerateMIDIEvent(offset, event);
}

void TwMIDIProcessor::GenerateMIDIEvent(int /*offset*/, const std::uint8_t* /*bytes*/) {}

// --- program change hand-over ---

bool TwMIDIProcessor::TakePendingProgramChange(int& channel, int& program) noexcept {
    // Reading and clearing are one atomic step, so a change recorded at the same moment is either
    // returned now or kept for the next call, and two callers cannot take the same one.
    const std::int32_t packed =
        pendingProgramChange.exchange(NoPendingProgram, std::memory_order_acq_rel);
    if (packed == NoPendingProgram) {
        return false;
    }
    // Undoes the packing: 773 >> 8 is channel 3, and the low seven bits give program 5.
    channel = packed >> 8;
    program = packed & DataMask;
    return true;
}

// --- set-up ---

bool TwMIDIProcessor::HasDescendant(const TwMIDIProcessor* processor) const noexcept {
    // Searches the whole tree below this processor, depth first. The recursion ends because
    // AddChild refuses links that would form a loop.
    for (const TwMIDIProcessor* child : children) {
        if (child == processor || child->HasDescendant(processor)) {
            return true;
        }
    }
    return false;
}

bool TwMIDIProcessor::AddChild(TwMIDIProcessor* child) {
    // The null test must stay first, since the last test calls through child.
    if (child == nullptr || child == this || HasDescendant(child) || child->HasDescendant(this)) {
        return false;
    }
    children.Append(child);
    return true;
}

bool TwMIDIProcessor::RemoveChild(TwMIDIProcessor* child) noexcept {
    // Compares pointers, so it finds direct children only and not deeper descendants.
    const int index = children.FindIf([child](TwMIDIProcessor* item) { return item == child; });
    if (index < 0) {
        return false;
    }
    // Shrinking the array never fails: a list that cannot shrink keeps its larger array.
    TwGuardEntry("TwMIDIProcessor::RemoveChild", [&] { children.RemoveAt(index); });
    return true;
}

TwMIDIProcessor* TwMIDIProcessor::GetChild(int index) const noexcept {
    if (index < 0 || index >= children.Count()) {
        return nullptr;
    }
    return children[index];
}
