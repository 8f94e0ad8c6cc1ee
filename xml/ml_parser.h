// TwMLParser: the markup parser that reports elements and texts of a tokenized text.
#pragma once

#include "foundation/core/object.h"
#include "xml/xml_item.h"

class TwTextTokenizer;

// A small forgiving markup parser, not a validating XML parser. It recognises start and end tags
// with attributes, self-closing tags, text (entities decoded with the standard table), comments,
// CDATA sections (not decoded), declarations and processing instructions. A processing
// instruction with an "encoding" attribute switches the codec of the tokenizer's source for the
// lines read after it. Receivers derive and override OnElement (and OnText).
class TwMLParser : public TwObject {
public:
    // A start tag (closing false) or an end tag (closing true). The receiver may take the
    // attributes out of the list; what it leaves there is deleted. True stops the parse.
    virtual bool OnElement(const TwString& name, TwAttributeList* attributes, bool closing) = 0;
    // Character data. True stops the parse. The base ignores the text.
    virtual bool OnText(const TwString& text);

    // Parses the tokenizer's input until its end or until a receiver stops it. True when the
    // input held any markup construct (or a receiver stopped the parse), false otherwise.
    // Markup errors throw "Invalid file contents. " followed by the specific text (code 256).
    bool Parse(TwTextTokenizer& tokenizer);

private:
    enum class TagEnd { Continue, Stop };
    TagEnd ReadStartTag(TwTextTokenizer& tokenizer, const TwString& name, TwAttributeList& pending);
    void ReadDeclaration(TwTextTokenizer& tokenizer);
};
