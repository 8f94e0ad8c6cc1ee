// Helpers of the effects' conversions of settings written by older versions, whose flags are
// attributes that the older versions did not write.
#pragma once

#include "foundation/string/conversion.h"
#include "plugin/parameter_description.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

// True when the item lacks the flag (an older state) or holds it with a value other than 0.
inline bool TwIsOlderFormFlag(TwXMLItem& item, const char* name) {
    return !item.HasAttribute(name) || ParseInteger(item.GetCachedAttribute()) != 0;
}

// The "halfgain" conversion: older states kept a gain in dB at half scale. A non-zero value
// (1e-50 or more from 0) is doubled and held within the record's range; answers whether it
// changed.
inline bool TwDoubleHalfGain(TwParameterDescription& gain) noexcept {
    double& value = gain.floating.value;
    if (!(std::fabs(value) >= 1e-50)) {
        return false;
    }
    value = std::clamp(value * 2.0, gain.floating.min, gain.floating.max);
    return true;
}
