// The base behaviour of storables: one attribute per object.
#include "xml/values/storable.h"

#include "xml/xml_item.h"

TwStorable::~TwStorable() = default;

bool TwStorable::Store(TwXMLItem& item) {
    item.SetAttribute(name, GetText());
    return true;
}

void TwStorable::Load(TwXMLItem& item) {
    if (item.HasAttribute(name)) {
        SetText(item.GetCachedAttribute());
    } else {
        Reset();
    }
}
