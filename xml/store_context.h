// TwStoreContext: the direction and the item of one store-or-load pass over a stored object.
#pragma once

#include "foundation/string/string.h"

class TwXMLItem;

// One routine per stored object serves both directions by testing the storing flag: true, the
// routine writes into the item; false, it reads from it. The item is borrowed.
class TwStoreContext {
public:
    // Number of values StoreIndexedValues exchanges.
    static constexpr int IndexedValueCount = 32;

    TwStoreContext() = default;
    TwStoreContext(bool storing, TwXMLItem* item) : storing(storing), item(item) {}

    // Stores or loads IndexedValueCount floats under the names baseName + decimal number, the
    // numbers counting from firstIndex. Storing writes each as a float attribute (6 decimals).
    // Loading takes the "value" attribute of a sub-item of that name (required), else the
    // item's attribute of that name; a missing or non-numeric text gives 0 ("nan" and "inf"
    // are not numbers).
    void StoreIndexedValues(float* values, const TwString& baseName, int firstIndex);
    // GetCachedAttribute of the item.
    TwString GetCachedAttribute() const;

    bool storing = false;
    TwXMLItem* item = nullptr;
};

// Floats of a table exchanged by StoreOrLoadFloatTable.
inline constexpr int TwFloatTableSize = 1024;

// Exchanges TwFloatTableSize floats with the text of the context's item: storing writes their
// 4,096 bytes (little-endian IEEE single precision, in order) as upper-case hexadecimal text;
// loading reads them back, and a text that does not hold exactly 4,096 bytes sets every value
// to 0.
void StoreOrLoadFloatTable(float* table, TwStoreContext& context);
