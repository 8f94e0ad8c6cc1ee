// InitIntParameterRecord.
#include "plugins/modulators/parameter_records.h"

#include <algorithm>
#include <utility>

void InitIntParameterRecord(TwParameterDescription& record, const TwString& name,
                            const TwString& key, const TwString& help, int minimum, int maximum,
                            int defaultValue, const TwString& format,
                            TwParameterDescription::Formatter formatter) {
    // std::clamp needs its lower bound not to exceed the upper one, so the swap comes first.
    // Bounds 10 and 2 with default 12 become 2 to 10 with default 10.
    if (minimum > maximum) {
        std::swap(minimum, maximum);
    }
    record.SetInteger(name, key, help, minimum, maximum, std::clamp(defaultValue, minimum, maximum),
                      format, formatter);
}
