// Value formatters that several effects' parameter records share: percent, milliseconds and the
// squared-volume (root amplitude) scale.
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
