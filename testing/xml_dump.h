// Test helper: a compact one-line dump of an XML tree, for comparing whole trees.
#pragma once

#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <string>

// name, then ' key="value"' per attribute, then ': text' when there is one, then the sub-items
// in parentheses: a(b k="1": x, c).
inline std::string Dump(const TwXMLItem& item) {
    std::string out = Utf8(item.name);
    for (const TwAttribute* attribute : item.GetAttributes()) {
        out += " " + Utf8(attribute->name) + "=\"" + Utf8(attribute->value) + "\"";
    }
    if (!item.text.IsEmpty()) {
        out += ": " + Utf8(item.text);
    }
    if (item.GetSubItemCount() > 0) {
        out += "(";
        for (int i = 0; i < item.GetSubItemCount(); ++i) {
            out += (i > 0 ? ", " : "") + Dump(*item.GetSubItem(i));
        }
        out += ")";
    }
    return out;
}
