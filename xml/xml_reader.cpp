// Reading XML text into an item tree: the tree-building receiver and TwXMLItem::Load.
#include "xml/xml_item.h"

#include "foundation/core/exception.h"
#include "foundation/encoding/codec_reader.h"
#include "xml/detail/xml_errors.h"
#include "xml/detail/xml_parser.h"
#include "xml/text_tokenizer.h"

// Bytes the reader takes from the stream at a time.
constexpr int ReadBufferSize = 1024;

bool TwXMLParser::OnElement(const TwString& name, TwAttributeList* attributes, bool closing) {
    if (closing) {
        if (current == nullptr || TwString::Compare(current->name, name) != 0) {
            TwThrowInvalidXMLContents("Invalid closing element name.");
        }
        --level;
        // The root may itself be a sub-item of a larger tree: its end, not a missing parent,
        // ends the document.
        if (current == &root) {
            current = nullptr;
            return true;
        }
        current = current->GetParent();
        return false;
    }
    if (current != nullptr) {
        if (level >= TwXMLMaxNesting) {
            TwThrowXMLNestingTooDeep();
        }
        current = current->AddSubItem(name);
    } else {
        current = &root;
        root.name = name;
    }
    ++level;
    if (attributes != nullptr) {
        current->AdoptAttributes(*attributes);
    }
    return false;
}

bool TwXMLParser::OnText(const TwString& text) {
    const TwString trimmed = text.Trimmed();
    if (trimmed.IsEmpty()) {
        return false;
    }
    if (current == nullptr) {
        TwThrowTranslated("Text outside of any element.");
    }
    if (!current->text.IsEmpty()) {
        current->text.AppendLiteral(" ");
    }
    current->text.Append(trimmed);
    return false;
}

bool TwXMLItem::Load(TwStream& stream) {
    ClearContent();
    TwXMLParser parser(*this);
    TwCodecReader reader(stream, "utf-8", ReadBufferSize);
    TwTextTokenizer tokenizer(&reader);
    if (!parser.Parse(tokenizer)) {
        return false;
    }
    if (name.IsEmpty()) {
        TwThrowTranslated("The XML does not contain any elements.");
    }
    return true;
}
