// Value formatters that several effects' parameter records share: percent, milliseconds,
// frequency and log-frequency, degrees, decibels, the squared-volume (root amplitude) scale and
// the flanger's dry/wet depth; and the frequency texts the modulators and the effects show.
#pragma once

#include "foundation/string/string.h"
#include "plugin/parameter_description.h"

// Each is a TwParameterDescription::Formatter of a float record: with an empty input it writes
// the text of the record's float value; with a typed text it stores the parsed value (a typed
// NaN or infinity keeps the value) and leaves the output empty. None keeps the record's address.

// x as percent (FormatPercent); a typed number is percent (number x 0.01).
void FormatPercentValue(TwString& output, TwParameterDescription& record, const TwString& input);
// Seconds as milliseconds (FormatMilliseconds); a typed number is milliseconds.
void FormatMillisecondsValue(TwString& output, TwParameterDescription& record,
                             const TwString& input);
// log10 of a frequency in Hz as the frequency (FormatLogFrequency); a typed number is hertz (0
// or below keeps the value: it has no logarithm).
void FormatLogFrequencyValue(TwString& output, TwParameterDescription& record,
                             const TwString& input);
// A fraction of a cycle in degrees (FormatDegrees); a typed number is degrees (number / 360).
void FormatDegreesValue(TwString& output, TwParameterDescription& record, const TwString& input);
// A root-amplitude value v shown as 20 log10(v^2) dB (FormatDecibels of v^2); a typed number is
// decibels, stored as sqrt(10^(dB / 20)).
void FormatSquaredVolumeValue(TwString& output, TwParameterDescription& record,
                              const TwString& input);
// The flanger's Depth d (-2 .. 2): "{0.01}% wet, {1.01}% dry" with wet = clamp(d, -1, 1) x 100
// and dry = min(1, 2 - |d|) x 100; a typed number is percent (number x 0.01).
void FormatDryWetDepth(TwString& output, TwParameterDescription& record, const TwString& input);
// A plain linear factor g in decibels (FormatDecibels); a typed number is decibels, stored as
// 10^(dB / 20).
void FormatDecibelsValue(TwString& output, TwParameterDescription& record, const TwString& input);
// A frequency in Hz (FormatFrequencyText with " "); a typed number is hertz (0 or below keeps
// the value).
void FormatFrequencyValue(TwString& output, TwParameterDescription& record, const TwString& input);
// A log10 frequency whose lowest value log10(20) means "no override": within 1e-6 of it the
// text is "Disabled" (translated); otherwise, and for every typed text, FormatLogFrequencyValue.
void FormatFrequencyOrDisabledValue(TwString& output, TwParameterDescription& record,
                                    const TwString& input);

// A frequency f in Hz with `separator` between the number and the unit, by a = |f|: below
// 0.00001 "0"; below 1 four decimals; below 10 two; below 100 one; below 10000 f rounded half up
// to an integer, each with "Hz"; otherwise f / 1000 with one decimal and "kHz". The sign stays:
// FormatFrequencyText(440, " ") is "440 Hz", FormatFrequencyText(0.1, " ") "0.1000 Hz".
TwString FormatFrequencyText(double frequency, const TwString& separator);
// FormatFrequencyText(10^logFrequency, separator).
TwString FormatLogFrequencyText(double logFrequency, const TwString& separator);
