// TwAutoTune: snaps a tracked pitch (as a note number) to the nearest note of a twelve-note scale
// and fades the correction in with a speed and a depth.
#pragma once

#include <atomic>

// Note numbers count semitones from note 60 = ReferenceFrequency (a "C"); a remainder of 0 by 12
// is a C. Scale flag i (0 = C .. 11 = B) allows the notes of that pitch class.
//
// Threads: Step, ProcessFrequency and the getters run on the audio thread (no allocation, no
// lock, nothing thrown). The scale flags are atomics: the host's automation and the editor flip
// them while the audio thread snaps. SetSpeedAndDepth, SetSampleRate and Update belong with the
// processing (or under the processing lock).
class TwAutoTune {
public:
    // 440 2^(3/12) Hz: note 60.
    static constexpr double ReferenceFrequency = 523.2511306011972;
    static constexpr int ReferenceNote = 60;
    static constexpr int NotesPerOctave = 12;
    // "No note" of the chosen, input and output notes.
    static constexpr int NoNote = -1;

    // Speed and depth 0.5, sample rate 44100, no note, all twelve flags set (chromatic).
    TwAutoTune() noexcept;

    // Stores both (no Update).
    void SetSpeedAndDepth(double speed, double depth) noexcept;
    double GetSpeed() const noexcept { return speed; }
    double GetDepth() const noexcept { return depth; }
    // Stores the rate (no Update).
    void SetSampleRate(double rate) noexcept { sampleRate = rate; }
    double GetSampleRate() const noexcept { return sampleRate; }

    // RampStep = 1 / (rate (1 - Speed)^4 + 1), TimeConstant = rate (1 - Depth)^4.
    void Update() noexcept;
    // Forgets the tracked pitch as a new instance has none: no chosen, input or output note,
    // ramp and deviation 0. Speed, depth, rate and the scale stay.
    void Reset() noexcept;

    // The scale note nearest to the note x, or NoNote: k = round(x) (halves up), none below 0 or
    // for a non-finite x; k itself when its flag is set, else alternately above and below
    // (first towards x) up to 11 steps away. No flag set gives NoNote.
    int Snap(double x) const noexcept;

    // One analysis step of n frames on the note x: InputNote = x; without a scale note
    // CurrentNote = NoNote and OutputNote = x. A new scale note restarts the ramp and the
    // deviation; the deviation follows x - note through a one-pole of TimeConstant, and
    // OutputNote = x - Ramp Deviation; then the ramp rises by n RampStep (at most 1).
    void Step(double x, int n) noexcept;
    // Step on the note of a frequency in Hz (a frequency that is not positive counts as no
    // note, -1).
    void ProcessFrequency(double hertz, int n) noexcept;
    // The frequency of OutputNote.
    double GetFrequency() const noexcept;

    int GetCurrentNote() const noexcept { return currentNote; }
    double GetInputNote() const noexcept { return inputNote; }
    double GetOutputNote() const noexcept { return outputNote; }

    bool GetScaleNote(int pitchClass) const noexcept;
    // Out-of-range pitch classes are ignored.
    void SetScaleNote(int pitchClass, bool on) noexcept;

    // The note number of a frequency: 12 log2(hertz / ReferenceFrequency) + 60.
    static double NoteFromFrequency(double hertz) noexcept;
    static double FrequencyFromNote(double note) noexcept;
    // "C", "C#", "D" .. "B" for the note's pitch class (taken in 0 .. 11, negatives too).
    static const char* GetNoteName(int note) noexcept;

private:
    double speed = 0.5;
    double depth = 0.5;
    double sampleRate = 44100.0;
    int currentNote = NoNote;
    double inputNote = NoNote;
    double outputNote = NoNote;
    double ramp = 0.0;
    double rampStep = 0.0;
    double deviation = 0.0;
    double timeConstant = 0.0;
    std::atomic<bool> scale[NotesPerOctave];
};
