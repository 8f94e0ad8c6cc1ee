// FormatDryWetDepth: the value text of a dry/wet record whose range 0 .. 2 runs from dry only
// through both at full level to wet only.
#pragma once

#include "plugin/parameter_description.h"

// TwParameterDescription::Formatter: "{0.01}% wet, {1.01}% dry" with wet = min(v, 1) 100 and
// dry = min(1, 2 - v) 100 for the value v; a typed number n sets n / 100 (NaN and infinities
// keep the value).
void FormatDryWetDepth(TwString& output, TwParameterDescription& record, const TwString& input);
