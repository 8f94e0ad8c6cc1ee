// TwMIDIProcessor: decodes raw MIDI events into note, controller and pitch-bend calls with a time
// in beats, keeps the note and controller state, and fans every call out to child processors.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/core/object.h"

#include <atomic>
#include <cstdint>

class TwMIDIProcessor;

// Note rows kept per processor: channels 0..15 and one spare row (16). The decoder only reaches
// rows 0..15; row 16 is open to callers of ProcessNotePerform that number a seventeenth channel.
inline constexpr int TwMIDIChannelRows = 17;
inline constexpr int TwMIDINoteCount = 128;

// The values the last volume, pan and pitch-bend calls left, and the child processors.
class TwMIDIProcessorBase : public TwObject {
public:
    double GetVolume() const noexcept { return volume; }
    double GetPan() const noexcept { return pan; }
    double GetPitchBend() const noexcept { return pitchBend; }
    std::uint32_t GetChannelMask() const noexcept { return channelMask; }
    // Set-up, while no MIDI is processed: the channels this processor takes as a child.
    void SetChannelMask(std::uint32_t mask) noexcept { channelMask = mask; }

protected:
    double volume = 0.5;    // last channel volume (controller 7), 0..1
    double pan = 0.0;       // last pan (controller 10), -1..1
    double pitchBend = 0.0; // last pitch bend, -1..1
    // Bit c set: as a child, this processor receives the calls of channel c (channel mod 32).
    std::uint32_t channelMask = 0xFFFFFFFFu;
    // Processors that receive the calls; not owned. Changed only while no MIDI is processed.
    TwList<TwMIDIProcessor*> children;
};

// Host time and the note bookkeeping. The plug-in's host transport fills the time fields before
// each block (TwAudioPlugin::SetHostTransport); the blocks carry their own song position.
struct TwMIDIState {
    double tempo = 120.0;  // beats (quarter notes) per minute
    double position = 0.0; // song position of the block start, in quarter notes
    double barStart = 0.0; // position of the current bar, in quarter notes
    std::int32_t timeSignatureNumerator = 4;
    std::int32_t timeSignatureDenominator = 4;
    std::int32_t sampleRate = 44100;
    double loopStart = -1.0; // host loop start in quarter notes; -1 = no loop
    double loopEnd = -1.0;   // host loop end in quarter notes; -1 = no loop
    bool sustain = false;    // sustain pedal down (one flag for all channels)
    // Per channel row and note: note-offs postponed by the pedal.
    std::int32_t sustainedNotes[TwMIDIChannelRows][TwMIDINoteCount] = {};
    // Per channel row and note: note-ons not yet ended. Never below 0.
    std::int32_t heldNotes[TwMIDIChannelRows][TwMIDINoteCount] = {};
};

// The MIDI processor. Offsets are sample offsets of an event inside the current block; times are
// positions in beats. Channels are 0..15 as decoded; values are normalised as each operation says.
//
// Audio thread: every operation below except the set-up group runs inside the host's block (or on
// the thread that delivers the host's MIDI). They take no lock, allocate nothing and do no I/O.
// An override that does more (file I/O, the GUI) must defer it; a program change is recorded for
// the GUI side to pick up with TakePendingProgramChange.
class TwMIDIProcessor : public TwMIDIProcessorBase, protected TwMIDIState {
public:
    TwMIDIProcessor() noexcept = default;
    TwMIDIProcessor(const TwMIDIProcessor&) = delete;
    TwMIDIProcessor& operator=(const TwMIDIProcessor&) = delete;
    ~TwMIDIProcessor() override;

    // --- audio thread: no locks, no allocation, no exceptions escape the guarded entries ---

    // A note starts (on) or ends. velocity 0..1. Forwarded to the children listening to channel.
    virtual void ProcessNote(int offset, double time, int channel, int note, double velocity,
                             bool on);
    // Forwards to every child, then ends every held note of every row with ProcessNote(..., 0,
    // false) once per held count and clears the postponed note-offs. Catches everything.
    virtual void ProcessAllNotesOff(int offset, double time);
    // Forwards to the children listening to channel, then runs this processor's
    // ProcessAllNotesOff.
    virtual void ProcessMonoMode(int offset, double time, int channel);
    // Key pressure (note 0..127) or channel pressure (note -1); pressure 0..1. Forwarded.
    virtual void ProcessAftertouch(int offset, double time, int channel, int note, double pressure);
    // program 0..127. Forwarded to the children, then recorded as the pending program change
    // (the latest one wins) for TakePendingProgramChange.
    virtual void ProcessProgramChange(int offset, double time, int channel, int program);
    // Store the value in this processor's field first, then forward.
    virtual void ProcessVolume(int offset, double time, int channel, double value);
    virtual void ProcessPan(int offset, double time, int channel, double value);
    virtual void ProcessPitchBend(int offset, double time, int channel, double bend);
    // value 0..1. Forwards to the children (their answers are not used), then handles
    // 7 volume, 10 pan (2 value - 1), 64 sustain pedal (down at value >= 0.5; going up releases
    // the postponed note-offs of every row), 123 all notes off and 126 mono mode, returning true
    // for those. Any other controller, and any exception (caught here), returns false.
    virtual bool ProcessMIDIController(int offset, double time, int channel, int controller,
                                       double value);
    // Decodes one channel message of at least as many bytes as its status asks for (notes,
    // pressure, controllers, pitch bend: 3; program change, channel pressure: 2). An offset
    // above 0 is reduced by one sample; time = offset * tempo / (sample rate * 60) + position.
    // Returns whether the event was handled: false for a program change (so that the caller may
    // act on it), an unhandled controller, running-status data, system messages, a null pointer
    // and any exception (caught here).
    virtual bool ProcessMIDIEvent(int offset, const std::uint8_t* bytes);
    // Builds {0x90 | channel when on, else 0x80 | channel; note; velocity * 127 truncated; 1}
    // and passes it to GenerateMIDIEvent. Channel and note are masked to their bit widths and
    // the velocity is limited to 0..1, so that the bytes stay one well-formed message.
    virtual void GenerateNote(int offset, int channel, int note, double velocity, bool on);
    // Sends a 4-byte event to the host; does nothing here (the plug-in overrides it).
    virtual void GenerateMIDIEvent(int offset, const std::uint8_t* bytes);

    // The note bookkeeping of a decoded note: a note-on counts the note held and calls
    // ProcessNote; a note-off while the pedal is down and the key has a sounding note whose end
    // is not yet postponed is postponed; any other note-off lowers the held count (not below 0)
    // and calls ProcessNote with the velocity. Channel outside 0..16 or note outside 0..127:
    // nothing happens and false is returned. Catches everything; false after an exception.
    bool ProcessNotePerform(int offset, double time, int channel, int note, double velocity,
                            bool on) noexcept;

    // ProcessMIDIEvent for event data of a known size (VST 3 data events): a message shorter
    // than its status needs is not handled (false); the bytes are copied, so nothing beyond
    // `size` is read.
    bool ProcessMIDIEventData(int offset, const std::uint8_t* bytes, int size) noexcept;

    // Bytes of the channel message that starts with `status`: 3, or 2 for program change and
    // channel pressure; 0 for data bytes (below 0x80) and system messages (0xF0 and above).
    static int GetMessageLength(std::uint8_t status) noexcept;

    // Position in beats of a sample offset of the current block:
    // offset * tempo / (sample rate * 60) + position; the position itself while the sample rate
    // is not positive.
    double GetEventTime(int offset) const noexcept;

    // --- the host time and note state (read on the audio thread, or while no MIDI runs) ---

    double GetTempo() const noexcept { return tempo; }
    // Song position of the current host block's start, in quarter notes.
    double GetSongPosition() const noexcept { return position; }
    double GetBarStart() const noexcept { return barStart; }
    int GetTimeSignatureNumerator() const noexcept { return timeSignatureNumerator; }
    int GetTimeSignatureDenominator() const noexcept { return timeSignatureDenominator; }
    // The rate event offsets count (host samples).
    int GetEventSampleRate() const noexcept { return sampleRate; }
    // The host loop in quarter notes; -1 for both without one.
    double GetLoopStart() const noexcept { return loopStart; }
    double GetLoopEnd() const noexcept { return loopEnd; }
    bool IsSustainDown() const noexcept { return sustain; }
    // Note-ons still sounding, and note-offs the pedal postponed, of a row (0 .. 16) and note;
    // 0 outside the table.
    int GetNoteHoldCount(int row, int note) const noexcept {
        return InNoteTable(row, note) ? heldNotes[row][note] : 0;
    }
    int GetPostponedNoteOffCount(int row, int note) const noexcept {
        return InNoteTable(row, note) ? sustainedNotes[row][note] : 0;
    }
    // A processor used on its own (without a plug-in's host transport) is given its time here.
    void SetTempo(double beatsPerMinute) noexcept { tempo = beatsPerMinute; }
    void SetSongPosition(double quarterNotes) noexcept { position = quarterNotes; }
    void SetEventSampleRate(int rate) noexcept { sampleRate = rate; }

    // --- any thread: the program change hand-over ---

    // Takes the latest program change recorded since the last call: true with its channel and
    // program, or false (arguments untouched) when there is none. Lock-free; meant for the GUI
    // or update thread, which then does the work a program change needs.
    bool TakePendingProgramChange(int& channel, int& program) noexcept;
    // Whether a program change is recorded and not yet taken. Lock-free.
    bool HasPendingProgramChange() const noexcept {
        return pendingProgramChange.load(std::memory_order_acquire) != NoPendingProgram;
    }

    // --- set-up: while no MIDI is processed (or under the plug-in's processing lock) ---

    // Adds a child processor (not owned). Returns false and changes nothing for null, this
    // processor, one already among this processor's descendants (it would receive every call
    // twice), or one that has this processor among its own descendants (the calls would loop).
    // Throws "Out of memory." when the list cannot grow.
    bool AddChild(TwMIDIProcessor* child);
    // Removes the child when present; returns whether it was.
    bool RemoveChild(TwMIDIProcessor* child) noexcept;
    int GetChildCount() const noexcept { return children.Count(); }
    // The child at index, null for a bad index.
    TwMIDIProcessor* GetChild(int index) const noexcept;

private:
    // The unguarded bodies of the guarded entries.
    void PerformNote(int offset, double time, int channel, int note, double velocity, bool on);
    void PerformAllNotesOff(int offset, double time);
    bool PerformController(int offset, double time, int channel, int controller, double value);
    bool DecodeMIDIEvent(int offset, const std::uint8_t* bytes);
    // Ends every postponed note-off of every row (the pedal went up).
    void ReleaseSustainedNotes(int offset, double time);
    // True when the child's channel mask has the bit of channel (mod 32).
    static bool Listens(const TwMIDIProcessor& child, int channel) noexcept;
    bool HasDescendant(const TwMIDIProcessor* processor) const noexcept;
    static constexpr bool InNoteTable(int row, int note) noexcept {
        return row >= 0 && row < TwMIDIChannelRows && note >= 0 && note < TwMIDINoteCount;
    }

    // -1 when none, else channel << 8 | program. Written on the audio thread, taken elsewhere.
    std::atomic<std::int32_t> pendingProgramChange{NoPendingProgram};
    static constexpr std::int32_t NoPendingProgram = -1;
};
