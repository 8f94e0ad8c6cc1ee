// TwXMLParser: the receiver of the markup parser that builds a TwXMLItem tree.
#pragma once

#include "xml/ml_parser.h"

// Builds the tree below a root item from the parser's reports: the first start tag names the
// root itself, later ones add sub-items to the innermost open element; the root's end tag stops
// the parse. Elements nested deeper than TwXMLMaxNesting are refused.
class TwXMLParser : public TwMLParser {
public:
    explicit TwXMLParser(TwXMLItem& root) noexcept : root(root) {}

    bool OnElement(const TwString& name, TwAttributeList* attributes, bool closing) override;
    // Trims the text and appends it to the open element's text, one blank between pieces.
    bool OnText(const TwString& text) override;

private:
    TwXMLItem& root;
    // The innermost open element, null before the first start tag.
    TwXMLItem* current = nullptr;
    // Open elements, the root included.
    int level = 0;
};
