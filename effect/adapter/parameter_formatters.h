// Value formatters that several effects' parameter records share: percent, milliseconds,
// log-frequency, degrees, the squared-volume (root amplitude) scale and the flanger's dry/wet
// depth.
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
