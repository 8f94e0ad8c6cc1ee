// TwMLParser: tags, attributes, texts, comments, CDATA sections and declarations.
#include "xml/ml_parser.h"

#include "foundation/encoding/codec_reader.h"
#include "foundation/encoding/encoding.h"
#include "xml/detail/xml_errors.h"
#include "xml/text_tokenizer.h"
#include "xml/xml_char_table.h"

#include <memory>

// Turns tokenized markup into callbacks on a derived class. Parse alternates between the text in
// front of a '<' and the construct behind it, passing start tags to ReadStartTag and '!'
// constructs to ReadDeclaration. One attribute list lives in Parse and is lent to ReadStartTag,
// which fills it, offers it to OnElement and empties it before the parse goes on. When OnElement
// returns true, the parse ends there. The OnText given here drops the text and lets the parse
// continue.
bool TwMLParser::OnText(const TwString&) {
    return false;
}

bool TwMLParser::Parse(TwTextTokenizer& tokenizer) {
    // '?' is not among the delimiters, so it stays part of tokens: an XML declaration yields the
    // name "?xml" and, just before its '>', a token that is only "?". ReadStartTag tests for both.
    tokenizer.SetClasses(nullptr, "<>\"/!=");
    const TwXMLCharTable entities = TwXMLCharTable::Standard();
    TwAttributeList pending;
    int constructs = 0;
    for (;;) {
        const TwString text = entities.Decode(tokenizer.ReadUntil(u'<'));
        if (!text.IsEmpty() && OnText(text)) {
            break;
        }
        if (tokenizer.IsAtEnd()) {
            break;
        }
        const char16_t delimiter = tokenizer.NextDelimiter();
        if (delimiter == 0) {
            const TwString name = tokenizer.ReadToken();
            if (name.IsEmpty()) {
                TwThrowInvalidXMLContents("No element name found.");
            }
            ++constructs;
            if (ReadStartTag(tokenizer, name, pending) == TagEnd::Stop) {
                return true;
            }
        } else if (delimiter == u'/') {
            const TwString name = tokenizer.ReadToken();
            if (tokenizer.NextDelimiter() != u'>') {
                TwThrowInvalidXMLContents("Invalid closing element syntax.");
            }
            // The list is empty here, because ReadStartTag clears it before returning Continue; an
            // end tag thus reports no attributes.
            if (OnElement(name, &pending, true)) {
                return true;
            }
            pending.Clear();
            ++constructs;
        } else if (delimiter == u'!') {
            ReadDeclaration(tokenizer);
            ++constructs;
        } else {
            // A stray '<', '>', '"' or '=' is passed over.
            ++constructs;
        }
    }
    return constructs != 0;
}

void TwMLParser::ReadDeclaration(TwTextTokenizer& tokenizer) {
    const char16_t kind = tokenizer.ReadNonSpace();
    if (kind == u'-') {
        tokenizer.ReadUntilSequence("-->");
    } else if (kind == u'[') {
        // For "<![CDATA[ x ]]>" word becomes "CDATA" and content " x ", reported as "x" after
        // trimming. A section with another word is still read to its "]]>", so that its content is
        // not taken for markup.
        const TwString word = tokenizer.ReadUntil(u'[');
        TwString content = tokenizer.ReadUntilSequence("]]>");
        if (TwString::Compare(word, "CDATA") == 0) {
            content.Trim();
            if (!content.IsEmpty()) {
                OnText(content);
            }
        }
    } else {
        tokenizer.ReadDelimited(u'>', true);
    }
}

TwMLParser::TagEnd TwMLParser::ReadStartTag(TwTextTokenizer& tokenizer, const TwString& name,
                                            TwAttributeList& pending) {
    const TwXMLCharTable entities = TwXMLCharTable::Standard();
    bool selfClosing = false;
    for (;;) {
        const char16_t delimiter = tokenizer.NextDelimiter();
        if (delimiter == u'/') {
            if (tokenizer.NextDelimiter() != u'>') {
                TwThrowInvalidXMLContents("Invalid element finishing sequence.");
            }
            // A self-closing tag is reported twice, first as a start here and then as an end
            // below. The list is not emptied in between, so the end call sees whatever attributes
            // the start call left.
            if (OnElement(name, &pending, false)) {
                return TagEnd::Stop;
            }
            selfClosing = true;
            break;
        }
        if (delimiter == u'>') {
            break;
        }
        if (delimiter != 0) {
            TwThrowInvalidXMLContents("Special character found where attribute expected.");
        }
        const TwString attributeName = tokenizer.ReadToken();
        if (attributeName.GetLength() == 1 && attributeName.GetAt(0) == u'?') {
            if (tokenizer.NextDelimiter() != u'>') {
                TwThrowInvalidXMLContents("Invalid special element sequence.");
            }
            selfClosing = true;
            break;
        }
        // Each attribute needs a value: in "<a checked>" the '>' stands where '=' is expected,
        // which throws.
        if (tokenizer.NextDelimiter() != u'=') {
            TwThrowInvalidXMLContents("Invalid character found where attribute expected.");
        }
        TwString value = tokenizer.NextDelimiter() == u'"' ? tokenizer.ReadDelimited(u'"', false)
                                                           : tokenizer.ReadToken();
        TwInsertAttributeSorted(
            pending, std::make_unique<TwAttribute>(attributeName, entities.Decode(value)));
    }
    // Parse has refused an empty name, so there is a first character to look at.
    if (name.GetAt(0) == u'?') {
        // A processing instruction reports nothing; its "encoding" selects the codec.
        TwCodecReader* source = tokenizer.GetSource();
        if (source != nullptr) {
            for (const TwAttribute* attribute : pending) {
                if (TwString::Compare(attribute->name, "encoding") == 0) {
                    source->SetCodec(TwEncoding::GetCodec(attribute->value));
                    break;
                }
            }
        }
    } else if (OnElement(name, &pending, selfClosing)) {
        return TagEnd::Stop;
    }
    pending.Clear();
    return TagEnd::Continue;
}
