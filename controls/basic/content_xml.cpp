// The content attributes of control and item elements, and rich text made from markup.
#include "xml/values/content.h"

#include "controls/basic/rich_text.h"
#include "controls/core/identifier_table.h"
#include "foundation/string/conversion.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <memory>

// Fills a content record from the attributes of an XML element, or with a rich text object made
// from markup. The kind of content is settled first, because setting markup resets the record;
// font, alignment, borders and gap are then written on top. Absent attributes leave their fields
// alone.
void TwContentData::SetSTMLText(const TwString& markup) {
    // Read before Reset, so the rich text gets the caller's setting whatever Reset leaves in the
    // flags.
    const bool singleLine = (textLayoutFlags & TwTextAlignSingleLine) != 0;
    Reset();
    kindFlags |= TwContentHasRichText;
    richText = std::make_shared<TwSTML>(markup, singleLine);
}

void TwContentData::LoadFromXml(TwXMLItem& element) {
    // Markup excludes the plain attributes: text, icon and bitmap are not looked at when it is
    // present.
    if (const TwAttribute* stml = element.FindAttribute(TwString("stml"))) {
        SetSTMLText(stml->value);
    } else {
        if (const TwAttribute* attribute = element.FindAttribute(TwString("text"))) {
            SetText(attribute->value);
        }
        if (const TwAttribute* icon = element.FindAttribute(TwString("icon"))) {
            // An icon goes before a bitmap when both are given.
            SetIcon(TwStdIcon::ParseName(icon->value));
        } else if (const TwAttribute* picture = element.FindAttribute(TwString("bitmap"))) {
            SetStdBitmap(TwStdBitmap::ParseName(picture->value));
        }
    }
    if (const TwAttribute* font = element.FindAttribute(TwString("font"))) {
        fontId = TwStdFont::ParseName(font->value);
    }
    if (const TwAttribute* placement = element.FindAttribute(TwString("alignment"))) {
        alignment = TwParseAlignment(placement->value);
    }
    const TwAttribute* x = element.FindAttribute(TwString("borderx"));
    const TwAttribute* y = element.FindAttribute(TwString("bordery"));
    if (x != nullptr || y != nullptr) {
        // One border given alone keeps the other at its current value.
        SetBorder(x != nullptr ? static_cast<std::int16_t>(ParseInteger(x->value)) : borderX,
                  y != nullptr ? static_cast<std::int16_t>(ParseInteger(y->value)) : borderY);
    }
    if (const TwAttribute* gap = element.FindAttribute(TwString("spacebetweentextandbitmap"))) {
        minimalSpacing = static_cast<std::int32_t>(ParseInteger(gap->value));
    }
}
