// The auto-tune state: scale snapping and the ramped, depth-filtered correction.
#include "dsp/auto_tune.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this ratio of time constant to step length the filter weight is taken as 0.
constexpr double Epsilon = 1e-50;
// Notes beyond this are no notes (keeps the rounding inside an int).
constexpr double HighestNote = 1e6;
const char* const NoteNames[TwAutoTune::NotesPerOctave] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};
} // namespace

TwAutoTune::TwAutoTune() noexcept {
    // The flags are set before the object can be shared, so relaxed stores suffice.
    for (std::atomic<bool>& flag : scale) {
        flag.store(true, std::memory_order_relaxed);
    }
    Update();
}

void TwAutoTune::SetSpeedAndDepth(double newSpeed, double newDepth) noexcept {
    speed = newSpeed;
    depth = newDepth;
}

// Must follow a change of speed, depth or rate to take effect. At speed 0.5 and 44100 Hz the ramp
// takes about 2757 frames; at speed 1 it is complete after one.
void TwAutoTune::Update() noexcept {
    const double slow = std::pow(1.0 - speed, 4);
    rampStep = 1.0 / (sampleRate * slow + 1.0);
    timeConstant = sampleRate * std::pow(1.0 - depth, 4);
}

void TwAutoTune::Reset() noexcept {
    currentNote = NoNote;
    inputNote = NoNote;
    outputNote = NoNote;
    ramp = 0.0;
    deviation = 0.0;
}

bool TwAutoTune::GetScaleNote(int pitchClass) const noexcept {
    return pitchClass >= 0 && pitchClass < NotesPerOctave &&
           scale[pitchClass].load(std::memory_order_relaxed);
}

void TwAutoTune::SetScaleNote(int pitchClass, bool on) noexcept {
    if (pitchClass >= 0 && pitchClass < NotesPerOctave) {
        scale[pitchClass].store(on, std::memory_order_relaxed);
    }
}

int TwAutoTune::Snap(double x) const noexcept {
    if (!std::isfinite(x) || x > HighestNote) {
        return NoNote;
    }
    int k = static_cast<int>(std::floor(x + 0.5));
    if (k < 0) {
        return NoNote;
    }
    if (GetScaleNote(k % NotesPerOctave)) {
        return k;
    }
    // k + 1, k - 1, k + 2, k - 2 ... (or the mirror when x lies below k).
    int direction = x > k ? 1 : -1;
    // The growing, alternating stride visits offsets 1, -1, 2, -2 up to 6, which covers the other
    // eleven pitch classes once each. With C# off, 61.2 tries 62 first and 60.8 tries 60.
    for (int i = 1; i < NotesPerOctave; ++i) {
        k += direction * i;
        // Near note 0, k can drop to -6; adding 12 keeps the remainder a valid index.
        if (GetScaleNote((k + NotesPerOctave) % NotesPerOctave)) {
            return k < 0 ? NoNote : k;
        }
        direction = -direction;
    }
    return NoNote;
}

void TwAutoTune::Step(double x, int n) noexcept {
    inputNote = x;
    const int k = Snap(x);
    if (k == NoNote) {
        currentNote = NoNote;
        outputNote = x;
        return;
    }
    if (k != currentNote) {
        ramp = 0.0;
        deviation = 0.0;
        currentNote = k;
    }
    // Depth 1 makes the time constant 0; the weight 0 then avoids dividing by it, and the
    // deviation follows at once.
    const double w = n > 0 && timeConstant / n >= Epsilon ? std::exp(-n / timeConstant) : 0.0;
    deviation = (1.0 - w) * (x - k) + w * deviation;
    // The ramp is used before it rises, so the first step on a new note leaves the pitch
    // uncorrected.
    outputNote = x - ramp * deviation;
    ramp = std::min(1.0, ramp + n * rampStep);
}

void TwAutoTune::ProcessFrequency(double hertz, int n) noexcept {
    Step(hertz > 0.0 ? NoteFromFrequency(hertz) : double(NoNote), n);
}

// Without a note this still returns a frequency, about 15.4 Hz for -1, so check the note first.
double TwAutoTune::GetFrequency() const noexcept {
    return FrequencyFromNote(outputNote);
}

double TwAutoTune::NoteFromFrequency(double hertz) noexcept {
    return NotesPerOctave * std::log2(hertz / ReferenceFrequency) + ReferenceNote;
}

double TwAutoTune::FrequencyFromNote(double note) noexcept {
    return ReferenceFrequency * std::exp2((note - ReferenceNote) / NotesPerOctave);
}

const char* TwAutoTune::GetNoteName(int note) noexcept {
    // The second remainder handles negatives: -1 becomes 11, "B".
    return NoteNames[((note % NotesPerOctave) + NotesPerOctave) % NotesPerOctave];
}
