// The physical values that layout elements declare by type name.
#pragma once

#include "xml/values/value.h"

#include <memory>

// The value of a layout type name, with the number and range the layout loader gives it before
// LoadAttributes: "percents" 0 over 0 to 1, "stepdouble" the default TwValueStepDouble,
// "frequency" and "frequencylinear" 1000 over 20 to 20000, "frequencylog" 2 over log10(20) to
// log10(20000), "volume" 1 over 0 to 1, "panorama" 0 over -1 to 1, "pitch" 1 over 0.25 to 4,
// "timems" 1 over 0 to 1; each over its own storage. Names compare by TwString::Compare; null
// for a name that is none of these.
std::unique_ptr<TwValue> TwCreateLayoutValuePhysical(const TwString& typeName);
