// TwStoreContext: indexed float values and the cached attribute of the context's item.
#include "xml/store_context.h"

#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

void TwStoreContext::StoreIndexedValues(float* values, const TwString& baseName, int firstIndex) {
    for (int i = 0; i < IndexedValueCount; ++i) {
        const TwString valueName = baseName.Concat(Int64ToString(firstIndex + i));
        if (storing) {
            item->SetAttributeFloat(valueName, values[i]);
            continue;
        }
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
