// Attribute helpers of the adapter's stored records: flags, numbers written only when they differ
// from their defaults, and loading that keeps the current value of a damaged text.
#pragma once

#include "foundation/string/conversion.h"
#include "foundation/string/string.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

// A flag is present as 1 when set and removed when clear.
void TwStoreFlag(TwXMLItem& item, const char* name, bool value);
// Writes the number (12 decimals / decimal) when it differs from the default by the tolerance
// or more (integers: when it differs), else removes the attribute.
void TwStoreDoubleUnlessDefault(TwXMLItem& item, const char* name, double value,
                                double defaultValue, double tolerance);
void TwStoreIntUnlessDefault(TwXMLItem& item, const char* name, int value, int defaultValue);

// Loading: an absent attribute gives the default; a present one gives its number when it is a
// finite decimal number inside [lowest, highest]; any other text keeps the current value. The
// answer is false only for a damaged text.
bool TwLoadDouble(const TwXMLItem& item, const char* name, double& value, double defaultValue,
                  double lowest, double highest);
bool TwLoadInt(const TwXMLItem& item, const char* name, int& value, int defaultValue, int lowest,
               int highest);
// A flag: absent gives the default, a decimal integer is true when not 0.
bool TwLoadFlag(const TwXMLItem& item, const char* name, bool& value, bool defaultValue);

// Strict, locale-independent parsing of a whole attribute text (blanks around it allowed):
// "nan", "inf" and trailing garbage are refused.
[[nodiscard]] bool TwParseStoredDouble(const TwString& text, double& value);
[[nodiscard]] bool TwParseStoredInteger(const TwString& text, long long& value);

// A fixed array of records stored as sub-items name + index (0, 1, ...) of the parent: storing
// appends them, loading takes each by name and adds an empty one when it is missing, so that
// the record loads its defaults. Each record has Store(TwStoreContext&).
template <typename Record>
void TwStoreFixedArray(bool storing, TwXMLItem& parent, const char* name, Record* records,
                       int count) {
    const TwString baseName(name);
    for (int index = 0; index < count; ++index) {
        TwString itemName = baseName;
        itemName.Append(Int64ToString(index));
        TwXMLItem* const item =
            storing ? parent.AddSubItem(itemName) : parent.GetOrAddSubItem(itemName);
        TwStoreContext context(storing, item);
        records[index].Store(context);
    }
}
