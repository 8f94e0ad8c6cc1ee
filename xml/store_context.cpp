// TwStoreContext: indexed float values and the cached attribute of the context's item.
#include "xml/store_context.h"

#include "foundation/string/conversion.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <bit>
#include <cstdint>

// Moves floats between memory and the item of a store-or-load pass, in the direction that
// context.storing selects. StoreIndexedValues uses one named decimal text per value, whereas
// StoreOrLoadFloatTable copies a whole table as raw bytes through a memory stream. Both need the
// item set and an array of full length from the caller.
static_assert(std::endian::native == std::endian::little,
              "float tables are stored in the host's byte order, which must be little-endian");

// Bytes of one stored float.
constexpr int FloatBytes = 4;

// With baseName "v" and firstIndex 10 the names run from v10 to v41.
void TwStoreContext::StoreIndexedValues(float* values, const TwString& baseName, int firstIndex) {
    for (int i = 0; i < IndexedValueCount; ++i) {
        // Counted in 64 bits: a first index near the top of the int range cannot overflow.
        const TwString valueName =
            baseName.Concat(Int64ToString(static_cast<std::int64_t>(firstIndex) + i));
        if (storing) {
            item->SetAttributeFloat(valueName, values[i]);
            continue;
        }
        // A sub-item wins over an attribute of the same name.
        const TwXMLItem* sub = item->FindSubItem(valueName);
        const TwString text =
            sub != nullptr ? sub->GetRequiredAttribute("value") : item->GetAttribute(valueName);
        double value = 0.0;
        ParseFiniteDouble(text, value);
        values[i] = static_cast<float>(value);
    }
}

TwString TwStoreContext::GetCachedAttribute() const {
    return item->GetCachedAttribute();
}

void StoreOrLoadFloatTable(float* table, TwStoreContext& context) {
    TwMemoryStream bytes;
    if (context.storing) {
        bytes.Write(table, TwFloatTableSize * FloatBytes);
        bytes.Seek(0, TwStream::FromStart);
        context.item->StoreDataAsText(bytes, false);
        return;
    }
    context.item->ReadTextAsData(bytes, false);
    // A text of the wrong length clears the whole table, so no mix of loaded and old values
    // remains.
    if (bytes.GetSize() != TwFloatTableSize * FloatBytes) {
        std::fill(table, table + TwFloatTableSize, 0.0f);
        return;
    }
    for (int i = 0; i < TwFloatTableSize; ++i) {
        if (bytes.Read(&table[i], FloatBytes) < FloatBytes) {
            ThrowStreamReadError();
        }
    }
}
