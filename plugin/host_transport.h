// TwHostTimeReport: what a host adapter read from its host's time information, handed to
// TwAudioPlugin::SetHostTransport, which keeps the rules both adapters share (bar start snap,
// locate detection, loop validity).
#pragma once

// A jump of the song position by more than this many quarter notes while playing is a locate,
// not playback: the playing flag follows only from the next block on.
inline constexpr double TwPositionJumpQuarterNotes = 2.0;
// A loop whose end lies no further than this past its start is no loop.
inline constexpr double TwLoopTolerance = 1e-20;

// One report per host block (or, with blockStart false, between blocks for event times). A field
// is taken only when its `has` flag is set; positions are in quarter notes.
struct TwHostTimeReport {
    // false: only position, tempo, time signature and bar start are taken (no transport state,
    // no refresh flags, no loop).
    bool blockStart = true;
    bool hasPosition = false;
    double position = 0.0;
    bool hasTempo = false;
    double tempo = 0.0;
    bool hasTimeSignature = false;
    int timeSignatureNumerator = 0;
    // Also the grid of the bar start snap, whether or not hasTimeSignature is set.
    int timeSignatureDenominator = 0;
    bool hasBarStart = false;
    double barStart = 0.0;
    // The host reports a loop (cycle) at all; it counts only when it is longer than the tolerance.
    bool loopActive = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    bool playing = false;
};
