// The texts of physical quantities: percent, decibels, frequencies, pan positions, milliseconds,
// degrees and note names, and the pitch reference the note names are computed from.
#pragma once

#include "foundation/string/string.h"

// The frequency of C5 (MIDI note 60) in Hz, 440 x 2^(1/4), so that A4 is 440 Hz.
inline constexpr double NoteFrequencyReference = 523.2511306011972;

// Every text function takes a double and returns a new string; none depends on the C locale and
// none throws other than for allocation. "Rounded" means r(v) = floor(v) + 1 when
// v - floor(v) >= 0.5, else floor(v): halves go up, also for negative numbers (-2.5 gives -2).
// Numbers too large for a 64-bit integer are written with all their digits; a NaN or an
// infinity shows as "nan" or "inf" where a number stands, unless a function says otherwise.

// A fraction x as percent: x x 100 through "{0.2}%" when |x| < 0.01, else "{0.1}%".
TwString FormatPercent(double fraction);
// A linear gain g in decibels: "silence" when |g| < 1e-50; otherwise d = 20 log10(g) through
// "{0;.2} dB" when |d| < 10, else "{0;.1} dB" (no plus sign).
TwString FormatDecibels(double gain);
// FormatDecibels without the unit ("{0;.2}", "{0;.1}"); "silence" below 1e-50 as well.
TwString FormatDecibelNumber(double gain);
// A frequency f in Hz, by a = |f|: below 0.00001 "0 Hz"; below 1 "{0;.4} Hz"; below 10
// "{0;.2} Hz"; below 100 "{0;.1} Hz"; below 10000 "{0} Hz" with f rounded to an integer;
// otherwise "{0;.1} kHz" with f x 0.001.
TwString FormatFrequency(double frequency);
// FormatFrequency(10^y).
TwString FormatLogFrequency(double logFrequency);
// A pan position p (-1 full left, 1 full right): "center" when |p| < 1e-50; otherwise
// "{0}% left" with trunc(p x -100) for p < 0, else "{0}% right" with trunc(p x 100). A NaN
// position shows "center".
TwString FormatPan(double pan);
// A time s in seconds as milliseconds m = 1000 s with " ms": "0 ms" when |s| < 1e-50; 3
// decimals when |s| < 0.0001, 2 below 0.001, 1 below 0.01, and m rounded to an integer above.
TwString FormatMilliseconds(double seconds);
// A fraction x of a full turn: "0" DEG " (0%)" when |x| < 1e-50, otherwise x x 360 rounded to
// an integer, DEG and " ({2.1}%)" with x x 100, where DEG is the degree sign U+00B0: 0.25 gives
// 90 DEG (25.0%), written without the blanks around DEG.
TwString FormatDegrees(double fraction);
// The nearest note of a frequency f in Hz with its octave: n = 12 log2(f / C5) + 60 rounded to
// k; the note name of k mod 12 ("C", "C#", ... "B") and the octave floor(k / 12) in decimal:
// A4 for 440 Hz, C4 for 261.63 Hz, C-1 for 8.18 Hz. The empty text when k is below -1200, and
// for frequencies of 0 or below, NaN and infinities.
TwString FormatNoteName(double frequency);
// The note as FormatNoteName with the cents from it: "{0}{1} ({2+} cents)" with the name, the
// octave and c = (n - k) x 100 rounded (-50 to 50, "+" before positive numbers): 445 Hz gives
// A4 (+20 cents). The empty text where FormatNoteName gives it.
TwString FormatNoteWithCents(double frequency);

// r(v) as above, for the physical values and their texts.
double RoundHalfUp(double value) noexcept;

// A number typed by the user, read with the atof rules (leading number, a text without one
// gives 0, whatever follows is ignored; independent of the C locale). False, leaving `number`
// alone, for a typed NaN or infinity (or a number beyond the double range): the physical values
// refuse those and keep their state.
bool ParseTypedNumber(const TwString& text, double& number);
