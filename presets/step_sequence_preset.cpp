// The step-sequence preset record.
#include "presets/step_sequence_preset.h"

#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <cmath>

namespace {

// Writes a step sequence into attributes of one XML element and reads it back through the same
// generated names, so storing and loading must keep sharing this function. Index 0 gives "Item0"
// and 31 gives "Item31". Both directions walk all 32 slots whatever the count, so the caller's
// array must hold that many floats.
TwString ItemName(int index) {
    return TwString("Item").Concat(Int64ToString(index));
}

} // namespace

void TwStoreStepSequencePreset(TwXMLItem& preset, int count, const float* values) {
    preset.SetAttributeInt("Count", count);
    for (int i = 0; i < TwStepSequenceValueCount; ++i) {
        preset.SetAttributeFloat(ItemName(i), values[i]);
    }
}

bool TwLoadStepSequencePreset(const TwXMLItem& preset, int& count, float* values) {
    // Without this attribute the caller's count stays as it was, so it must be set before the
    // call.
    if (const TwAttribute* stored = preset.FindAttribute("Count"); stored != nullptr) {
        const std::int64_t value = ParseInteger(stored->value, 10);
        count = static_cast<int>(value < TwStepSequenceMinimalCount   ? TwStepSequenceMinimalCount
                                 : value > TwStepSequenceMaximalCount ? TwStepSequenceMaximalCount
                                                                      : value);
    }
    for (int i = 0; i < TwStepSequenceValueCount; ++i) {
        const TwString name = ItemName(i);
        const TwAttribute* source = nullptr;
        if (const TwXMLItem* item = preset.FindSubItem(name); item != nullptr) {
            source = item->FindAttribute("value");
        }
        if (source == nullptr) {
            source = preset.FindAttribute(name);
        }
        double value = 0;
        // The bound lies just under the largest float, about 3.4028e38, so the narrowing cast
        // below cannot overflow.
        const bool readable = source != nullptr && ParseFiniteDouble(source->value, value) > 0 &&
                              std::isfinite(value) && std::fabs(value) <= 3.4e38;
        values[i] = readable ? static_cast<float>(value) : 0.0f;
    }
    return true;
}
