// Writing an item tree as XML text: the declaration and the indented and compact layouts.
#include "xml/xml_item.h"

#include "foundation/core/exception.h"
#include "foundation/encoding/codec_writer.h"
#include "xml/detail/xml_errors.h"
#include "xml/xml_char_table.h"

#include <algorithm>

// The indented layout stops indenting deeper elements further at this many tabs.
constexpr int MaxIndentTabs = 32;
// A text line of the indented layout holds at least this many characters and is cut at the next
// blank after them.
constexpr int TextLineMinimum = 60;
// Elements down to this depth are followed by a line break in the compact layout.
constexpr int CompactBreakDepth = 1;

struct TwXMLWriterOutput {
    TwCodecWriter& writer;
    const TwXMLCharTable& table;
};

static TwString Tabs(int count) {
    TwString tabs;
    tabs.AppendRepeated(u'\t', count);
    return tabs;
}

// "<name" followed by ' name="value"' for every attribute in list order; names are not escaped.
static TwString StartTag(const TwString& name, const TwAttributeList& attributes,
                         const TwXMLCharTable& table) {
    TwString tag("<");
    tag.Append(name);
    for (const TwAttribute* attribute : attributes) {
        tag.AppendLiteral(" ");
        tag.Append(attribute->name);
        tag.AppendLiteral("=\"");
        tag.Append(table.Encode(attribute->value));
        tag.AppendLiteral("\"");
    }
    return tag;
}

static TwString EndTag(const TwString& name) {
    TwString tag("</");
    tag.Append(name);
    tag.AppendLiteral(">");
    return tag;
}

static void CheckName(const TwString& name) {
    if (name.IsEmpty()) {
        TwThrowTranslated("XML entity cannot have empty name.");
    }
}

void TwXMLItem::Save(TwStream& stream, bool compact, const TwString& encoding) const {
    if (CountLevels() > TwXMLMaxNesting) {
        TwThrowXMLNestingTooDeep();
    }
    TwCodecWriter writer(stream, encoding);
    TwString declaration("<?xml version=\"1.0\" encoding=\"");
    declaration.Append(encoding);
    declaration.AppendLiteral("\"?>");
    writer.WriteLine(declaration);
    TwXMLCharTable table = TwXMLCharTable::Standard();
    table.BuildCache();
    TwXMLWriterOutput output{writer, table};
    if (compact) {
        WriteCompact(output, 0);
    } else {
        WriteIndented(output, 0);
    }
    writer.Flush();
}

void TwXMLItem::WriteIndented(TwXMLWriterOutput& output, int level) const {
    CheckName(name);
    TwCodecWriter& writer = output.writer;
    const TwString indent = Tabs(level);
    TwString tag = indent;
    tag.Append(StartTag(name, attributes, output.table));
    writer.Write(tag);
    if (subItems.IsEmpty() && text.IsEmpty()) {
        writer.WriteLine("/>");
        return;
    }
    writer.WriteLine(">");
    const TwString encoded = text.IsEmpty() ? TwString() : output.table.Encode(text);
    const int length = encoded.GetLength();
    if (length > 0) {
        const TwString textIndent = Tabs(level + 1);
        int start = 0;
        while (start < length) {
            writer.Write(textIndent);
            const int blank = encoded.IndexOf(u' ', start + TextLineMinimum);
            if (blank < 0) {
                writer.WriteLine(encoded.Substring(start, length - start));
                break;
            }
            writer.WriteLine(encoded.Substring(start, blank - start));
            start = blank + 1;
        }
    }
    const int childLevel = std::min(level + 1, MaxIndentTabs);
    for (const TwXMLItem* item : subItems) {
        item->WriteIndented(output, childLevel);
    }
    TwString end = indent;
    end.Append(EndTag(name));
    writer.WriteLine(end);
}

void TwXMLItem::WriteCompact(TwXMLWriterOutput& output, int level) const {
    CheckName(name);
    TwCodecWriter& writer = output.writer;
    writer.Write(StartTag(name, attributes, output.table));
    if (subItems.IsEmpty() && text.IsEmpty()) {
        writer.Write("/>");
        if (level <= CompactBreakDepth) {
            writer.WriteLine(TwString());
        }
        return;
    }
    writer.Write(">");
    if (!text.IsEmpty()) {
        writer.Write(output.table.Encode(text));
    }
    for (const TwXMLItem* item : subItems) {
        item->WriteCompact(output, level + 1);
    }
    writer.Write(EndTag(name));
    if (level <= CompactBreakDepth) {
        writer.WriteLine(TwString());
    }
}
