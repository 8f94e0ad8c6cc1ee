// Value formatters that several effects' parameter records share: percent, milliseconds, the
// squared-volume (root amplitude) scale, decibels, frequencies and degrees, and the frequency
// texts the modulators and the effects show.
#pragma once

#include "plugin/parameter_description.h"

// Each follows TwParameterDescription::Formatter: with an empty input it writes the text of the
// record's float value; otherwise it parses the input into the float value and leaves the output
// empty. A typed NaN or infinity keeps the value.

// x x 100 through FormatPercent; a typed number n sets n / 100.
void FormatPercentValue(TwString& output, TwParameterDescription& record, const TwString& input);
// Seconds written as milliseconds (FormatMilliseconds); a typed number of milliseconds m sets
// m / 1000.
void FormatMillisecondsValue(TwString& output, TwParameterDescription& record,
                             const TwString& input);
// A record holding the square root of a linear gain: the text is FormatDecibels of value^2; a
// typed d dB sets sqrt(10^(d / 20)).
void FormatSquaredVolumeValue(TwString& output, TwParameterDescription& record,
                              const TwString& input);
// A plain linear factor g in decibels (FormatDecibels); a typed d dB sets 10^(d / 20).
void FormatDecibelsValue(TwString& output, TwParameterDescription& record, const TwString& input);
// A frequency in Hz: FormatFrequencyText(value, " "); a typed number n > 0 sets n, anything else
// keeps the value.
void FormatFrequencyValue(TwString& output, TwParameterDescription& record, const TwString& input);
// log10 of a frequency: FormatLogFrequencyText(value, " "); a typed number n > 0 sets log10(n).
void FormatLogFrequencyValue(TwString& output, TwParameterDescription& record,
                             const TwString& input);
// A fraction of a full turn through FormatDegrees; a typed number of degrees d sets d / 360.
void FormatDegreesValue(TwString& output, TwParameterDescription& record, const TwString& input);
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
