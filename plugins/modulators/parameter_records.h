// The record builders of the generator build: integer settings of the modulators.
#pragma once

#include "plugin/parameter_description.h"

// Fills an integer record (type integer): display name, key, help text, bounds, format pattern
// and value formatter (may be null); its default and its current value are both the default,
// held within the bounds (bounds given in reverse order are swapped). Flags stay as they are.
void InitIntParameterRecord(TwParameterDescription& record, const TwString& name,
                            const TwString& key, const TwString& help, int minimum, int maximum,
                            int defaultValue, const TwString& format,
                            TwParameterDescription::Formatter formatter);
