// Parsing markup into a document: tags, attributes, runs, paragraphs, rows, objects and tag
// sets, within the bounds that keep untrusted markup small.
#include "controls/stml/document.h"

#include "controls/core/identifier_table.h"
#include "controls/stml/objects.h"
#include "controls/stml/paragraph.h"
#include "controls/stml/table.h"
#include "controls/stml/tag_sets.h"
#include "foundation/string/conversion.h"
#include "xml/ml_parser.h"
#include "xml/text_tokenizer.h"
#include "xml/values/name_table_gui.h"

#include <vector>

namespace {

// Bounds on what one parse may build. Deeper style nesting is read as the innermost style;
// deeper tables, further rows and cells are passed over with their text; a replay deeper than
// the bound, or past the replay budget, replays nothing.
constexpr std::size_t MaxStyleDepth = 256;
// Compared with the number of rows open at once, so list items, which are rows too, use up the
// same depth.
constexpr std::size_t MaxTableDepth = 8;
// Counts the rows opened over the whole parse, nested or not; closing a row gives nothing back.
constexpr int MaxRows = 4096;
constexpr std::size_t MaxCellsPerRow = 256;
constexpr int MaxReplayDepth = 16;
// The depth bound alone would not limit the work, because sets that name each other multiply: ten
// tags per set over a few levels already make thousands. This budget is shared by the whole parse.
constexpr int MaxReplayedTags = 65536;

// The value of the attribute, the last given when repeated (the sorted list keeps it first).
const TwAttribute* FindAttribute(const TwAttributeList& attributes, const char* name) {
    // Returns a pointer into the caller's list, or null when the attribute is absent; callers then
    // leave the field at its present value.
    const TwString key(name);
    for (const TwAttribute* attribute : attributes) {
        if (TwString::Compare(attribute->name, key) == 0) {
            return attribute;
        }
    }
    return nullptr;
}

// Numbers beyond 32 bits stop at the limit instead of wrapping to the other sign.
std::int32_t Integer(const TwString& text, int base = 10) {
    return TwSTMLClamp(ParseInteger(text, base));
}

// Paddings, borders, spacings and line sizes: 16 bits, a negative value reads as 0.
std::int16_t Extent16(const TwString& text) {
    // The cut to 16 bits comes before the sign test: 40000 turns into -25536 and reads as 0, while
    // 65546 reads as 10.
    const auto value = static_cast<std::int16_t>(ParseInteger(text));
    return value < 0 ? std::int16_t{0} : value;
}

// Hexadecimal without any prefix needed, and only the low 8 bits are kept: "80" is 128, "1ff" is
// 255.
std::uint8_t Hex8(const TwString& text) {
    constexpr int Hexadecimal = 16;
    return static_cast<std::uint8_t>(ParseInteger(text, Hexadecimal));
}

// Six hexadecimal digits red, green, blue, or eight with alpha last; alpha 255 when absent.
TwColor HexColour(const TwString& text) {
    constexpr int Hexadecimal = 16;
    constexpr int DigitsWithAlpha = 8;
    int digits = 0;
    // The digit count has to come from the parser because leading zeros vanish in the value:
    // "00FF0080" must be read as green 255 with alpha 128, not as a six-digit colour.
    const auto value = static_cast<std::uint32_t>(ParseInteger(text, Hexadecimal, &digits));
    TwColor colour{};
    if (digits >= DigitsWithAlpha) {
        colour.red = static_cast<std::uint8_t>(value >> 24);
        colour.green = static_cast<std::uint8_t>(value >> 16);
        colour.blue = static_cast<std::uint8_t>(value >> 8);
        colour.alpha = static_cast<std::uint8_t>(value);
    } else {
        // "FF8000" gives red 255, green 128, blue 0. Shorter texts fill from the blue end, so
        // "FFF" is red 0, green 15, blue 255.
        colour.red = static_cast<std::uint8_t>(value >> 16);
        colour.green = static_cast<std::uint8_t>(value >> 8);
        colour.blue = static_cast<std::uint8_t>(value);
        colour.alpha = 255;
    }
    return colour;
}

// Empty: pixels 0. A first character that is not a digit: a style metric by name (the value
// stays). Otherwise the leading integer, a percentage when "%" appears anywhere.
void ReadSize(const TwString& text, TwSTMLSize& size) {
    if (text.IsEmpty()) {
        size = TwSTMLSize{};
        return;
    }
    const char16_t first = text.GetAt(0);
    // Anything but a digit in front selects the metric branch, a minus sign or a blank included,
    // so no negative pixel size is read here.
    if (first < u'0' || first > u'9') {
        size.kind = TwSTMLSize::Metric;
        size.metricIndex = TwStyleSizeIdentifiers().Parse(text.ToLower());
        return;
    }
    // "50%" yields the value 50 with kind Percent, "50" the same value as pixels. The metric index
    // keeps its old content, which is harmless because only kind Metric uses it.
    size.value = Integer(text);
    size.kind = text.IndexOf(u'%') >= 0 ? TwSTMLSize::Percent : TwSTMLSize::Pixels;
}

// An attribute that is missing leaves its field alone, so the defaults of the item hold.
void ReadItemAttributes(const TwAttributeList& attributes, TwSTMLItem& item) {
    if (const TwAttribute* a = FindAttribute(attributes, "invert")) {
        item.invert = Integer(a->value) != 0;
    }
    if (const TwAttribute* a = FindAttribute(attributes, "fillalpha")) {
        item.fillAlpha = Hex8(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "fill")) {
        item.fill = HexColour(a->value);
    }
}

void ReadObjectAttributes(const TwAttributeList& attributes, TwSTMLObject& object) {
    if (const TwAttribute* a = FindAttribute(attributes, "width")) {
        ReadSize(a->value, object.width);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "height")) {
        ReadSize(a->value, object.height);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "align")) {
        object.alignment = TwHorizontalObjectLayout::ParseName(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "valign")) {
        object.verticalAlignment = TwVerticalObjectLayout::ParseName(a->value);
    }
}

// The image's source: of "id", "number", "icon" and "bitmap" the last one given wins. Without
// the order of the markup at hand (the list is sorted by name) the last in that name order
// wins, which is the same for every text that gives one source.
void ReadImageSource(const TwAttributeList& attributes, TwSTMLImage& image) {
    // In name order the sources come as bitmap, icon, id, number, and each overwrites the one
    // before: with both "icon" and "id" given, the id is used.
    for (const TwAttribute* attribute : attributes) {
        const TwString& name = attribute->name;
        if (TwString::Compare(name, TwString("id")) == 0) {
            std::uint32_t key = 0;
            constexpr int PackedCharacters = 4;
            // Packs up to four characters, the first in the lowest byte: "AB" becomes 65 + 66 *
            // 256 = 16961. As "number" selects the same kind of source, number 16961 names the
            // same image.
            for (int i = 0; i < PackedCharacters && i < attribute->value.GetLength(); ++i) {
                key |= static_cast<std::uint32_t>(attribute->value.GetAt(i) & 0xFF) << (8 * i);
            }
            image.sourceKind = TwSTMLImage::Registered;
            image.sourceValue = static_cast<std::int32_t>(key);
        } else if (TwString::Compare(name, TwString("number")) == 0) {
            image.sourceKind = TwSTMLImage::Registered;
            image.sourceValue = Integer(attribute->value);
        } else if (TwString::Compare(name, TwString("icon")) == 0) {
            image.sourceKind = TwSTMLImage::StdIcon;
            image.sourceValue = TwStdIcon::ParseName(attribute->value);
        } else if (TwString::Compare(name, TwString("bitmap")) == 0) {
            image.sourceKind = TwSTMLImage::StdBitmap;
            image.sourceValue = TwStdBitmap::ParseName(attribute->value);
        }
    }
}

// The fill and border colours of a rectangle or an indicator.
template <class Box>
void ReadBoxColours(const TwAttributeList& attributes, Box& box) {
    if (const TwAttribute* a = FindAttribute(attributes, "color")) {
        box.fillColour = HexColour(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "bordercolor")) {
        box.borderColour = HexColour(a->value);
    }
}

} // namespace

// The parse state of one SetText, and the parser's callbacks.
class TwSTML::Parser : public TwMLParser {
public:
    explicit Parser(TwSTML& document) : document(document), container(&document) {}

    // A tag without attributes may come with a null list; the shared empty list lets the handlers
    // take a reference and skip null tests.
    bool OnElement(const TwString& name, TwAttributeList* attributes, bool closing) override {
        static const TwAttributeList none;
        OnTag(name, attributes != nullptr ? *attributes : none, closing);
        return false;
    }

    bool OnText(const TwString& text) override;

private:
    // The handler of a tag name: false passes the tag on to the tag sets of that name. The value
    // is the table's (the font, colour or alignment the tag stands for).
    using TagHandler = bool (Parser::*)(const TwAttributeList& attributes, bool closing,
                                        std::int32_t value);
    // One row of the dispatch table; OnTag compares the name and passes the value through to the
    // handler.
    struct Tag {
        const char* name;
        TagHandler handler;
        std::int32_t value;
    };
    static const Tag Tags[];

    void OnTag(const TwString& name, const TwAttributeList& attributes, bool closing);
    void OnTagSet(const TwAttributeList& attributes, bool closing);
    void Record(const TwString& name, const TwAttributeList& attributes, bool closing);
    void Replay(const TwString& name, bool closing);

    bool OnFont(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnColour(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnInverse(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnAlignment(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnParagraph(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnRow(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnCell(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnImage(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnLine(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnRectangle(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnIndicator(const TwAttributeList& attributes, bool closing, std::int32_t value);
    bool OnListItem(const TwAttributeList& attributes, bool closing, std::int32_t value);

    void ChangeStyle(std::vector<std::int32_t>& stack, std::size_t& overflow, bool closing,
                     std::int32_t value);

    void PushStyle(std::vector<std::int32_t>& stack, std::size_t& overflow, std::int32_t value);
    void PopStyle(std::vector<std::int32_t>& stack, std::size_t& overflow);
    void StartRun();
    void StartParagraph();
    void EndParagraph() { paragraph = nullptr; }
    void ReadParagraph(const TwAttributeList& attributes);
    bool CanOpenRow() const;
    TwSTMLTableRow& OpenRow();
    // The opening tag of a row or a list item: the row it opens; null when the tag closes a row,
    // stands where no container takes a row, or passes the bounds (counted as refused).
    TwSTMLTableRow* BeginRow(bool closing);
    void CloseRow();

    TwSTML& document;
    // The bottom entry -1 stands for the context's default and is never popped, so back() is valid
    // at any time. The colour stack works the same way.
    std::vector<std::int32_t> fonts{-1};
    std::vector<std::int32_t> colours{-1};
    std::size_t fontOverflow = 0;
    std::size_t colourOverflow = 0;
    int inverseCounter = 0;
    // Where new paragraphs and objects are appended. Null means that content has no place at the
    // moment, as between a row's tag and its first cell, and is dropped. The pointer is borrowed:
    // the document's tree owns the containers.
    TwSTMLContainer* container;
    // The paragraph that takes further text, or null when the next text has to start one.
    TwSTMLParagraph* paragraph = nullptr;
    // The open rows, outermost first. The pointers are borrowed and stay valid while the child
    // lists grow, since those lists hold unique_ptr and the rows themselves do not move.
    std::vector<TwSTMLTableRow*> rows;
    // Rows passed over by the bounds whose closing tags are still to come.
    int refusedRows = 0;
    int rowCount = 0;
    // Applies to each paragraph started from here on, across cells and rows, until another
    // alignment tag changes it.
    std::uint8_t alignment = TwSTMLParagraph::AlignJustify;
    std::vector<std::unique_ptr<TwSTMLDefinition>> tagSets;
    // The set that is taking tags, owned by tagSets, or null when tags act at once.
    TwSTMLDefinition* recording = nullptr;
    int replayDepth = 0;
    int replayedTags = 0;
};

// The parser lives only for this call, so open styles, the current alignment and recorded tag sets
// do not carry over to the next text; what stays is the tree built in the document.
void TwSTML::SetText(const TwString& markup) {
    Parser parser(*this);
    TwTextTokenizer tokenizer(markup);
    parser.Parse(tokenizer);
}

bool TwSTML::Parser::OnText(const TwString& text) {
    // Text between cells or inside a refused row or cell ends here.
    if (container == nullptr) {
        return false;
    }
    if (paragraph == nullptr) {
        StartParagraph();
    }
    TwSTMLRun& last = paragraph->runs.back();
    // Blanks are removed only at the very start of a paragraph. A text of nothing but blanks
    // leaves the run empty, so the next piece is trimmed as well; once there is text or an object,
    // blanks are kept as word gaps.
    if (paragraph->runs.size() == 1 && last.text.IsEmpty() && last.object == nullptr) {
        TwString trimmed = text;
        trimmed.TrimLeft();
        last.text.Append(trimmed);
    } else {
        last.text.Append(text);
    }
    return false;
}

// The stack's limit includes its base entry, so 255 styles nest for real. Further ones are only
// counted, which lets their closing tags be matched without touching the stack.
void TwSTML::Parser::PushStyle(std::vector<std::int32_t>& stack, std::size_t& overflow,
                               std::int32_t value) {
    if (stack.size() < MaxStyleDepth) {
        stack.push_back(value);
    } else {
        ++overflow;
    }
}

void TwSTML::Parser::PopStyle(std::vector<std::int32_t>& stack, std::size_t& overflow) {
    // The counted styles are the innermost, so they must be closed first: after two pushes past
    // the limit, two closing tags lower the count and the third pops the stack.
    if (overflow > 0) {
        --overflow;
    } else if (stack.size() > 1) {
        stack.pop_back();
    }
}

// Requires a container, because it may have to start a paragraph; callers test for null first. The
// run takes the styles in force now, and later style tags start another run instead of changing
// this one.
void TwSTML::Parser::StartRun() {
    if (paragraph == nullptr) {
        StartParagraph();
    }
    TwSTMLRun& run = paragraph->NewRun();
    run.fontIndex = fonts.back();
    run.colourIndex = colours.back();
    run.inverse = inverseCounter > 0;
}

void TwSTML::Parser::StartParagraph() {
    auto created = std::make_unique<TwSTMLParagraph>();
    created->flags =
        document.singleLineDefault ? alignment | TwSTMLParagraph::SingleLine : alignment;
    // Set before StartRun is called below. StartRun starts a paragraph when this is null, and the
    // two would otherwise call each other without end.
    paragraph = created.get();
    container->children.push_back(std::move(created));
    // Gives the run list a first entry, on which the back() calls in OnText rely.
    paragraph->runs.emplace_back();
    StartRun();
}

// Works on the current paragraph, so it has to follow StartParagraph directly.
void TwSTML::Parser::ReadParagraph(const TwAttributeList& attributes) {
    if (const TwAttribute* a = FindAttribute(attributes, "singleline")) {
        if (Integer(a->value) != 0) {
            paragraph->flags |= TwSTMLParagraph::SingleLine;
        } else {
            // An explicit 0 clears the flag the document's default may have set; leaving the
            // attribute out keeps that default.
            paragraph->flags &= static_cast<std::uint8_t>(~TwSTMLParagraph::SingleLine);
        }
    }
    ReadItemAttributes(attributes, *paragraph);
}

bool TwSTML::Parser::CanOpenRow() const {
    return rows.size() < MaxTableDepth && rowCount < MaxRows;
}

TwSTMLTableRow& TwSTML::Parser::OpenRow() {
    auto created = std::make_unique<TwSTMLTableRow>();
    // The reference is taken before the move and stays valid after it, since only the owning
    // pointer moves, not the row.
    TwSTMLTableRow& row = *created;
    container->children.push_back(std::move(created));
    // The container is left as it was; the caller must redirect it, to null for a plain row or to
    // the text cell for a list item.
    rows.push_back(&row);
    ++rowCount;
    return row;
}

void TwSTML::Parser::CloseRow() {
    // A refused row was never put on the row stack, so popping here would close an accepted row
    // around it.
    if (refusedRows > 0) {
        if (--refusedRows == 0) {
            container = rows.empty()                 ? static_cast<TwSTMLContainer*>(&document)
                        : rows.back()->cells.empty() ? nullptr
                                                     : rows.back()->cells.back().get();
        }
    } else if (!rows.empty()) {
        // Popped before the container is worked out, so that back() means the surrounding row. A
        // table nested in a cell thus returns to that cell, and the outermost row returns to the
        // document.
        rows.pop_back();
        container = rows.empty()                 ? static_cast<TwSTMLContainer*>(&document)
                    : rows.back()->cells.empty() ? nullptr
                                                 : rows.back()->cells.back().get();
    }
    // Without this, text after the row would still be appended to the last paragraph inside it.
    EndParagraph();
}

// The number is a font index, a colour index or an alignment, depending on the handler; handlers
// that have no use for it get 0. "normal" pushes font 0 as a style of its own and does not undo
// the fonts around it.
const TwSTML::Parser::Tag TwSTML::Parser::Tags[] = {
    {"b", &Parser::OnFont, 1},
    {"i", &Parser::OnFont, 2},
    {"s", &Parser::OnFont, 3},
    {"l1", &Parser::OnFont, 4},
    {"l2", &Parser::OnFont, 5},
    {"l3", &Parser::OnFont, 6},
    {"l4", &Parser::OnFont, 7},
    {"normal", &Parser::OnFont, 0},
    {"cd", &Parser::OnColour, 0},
    {"cred", &Parser::OnColour, 5},
    {"cgreen", &Parser::OnColour, 6},
    {"cblue", &Parser::OnColour, 7},
    {"clight", &Parser::OnColour, 3},
    {"cdark", &Parser::OnColour, 4},
    {"ci", &Parser::OnInverse, 0},
    {"left", &Parser::OnAlignment, TwSTMLParagraph::AlignLeft},
    {"center", &Parser::OnAlignment, TwSTMLParagraph::AlignCenter},
    {"right", &Parser::OnAlignment, TwSTMLParagraph::AlignRight},
    {"justify", &Parser::OnAlignment, TwSTMLParagraph::AlignJustify},
    {"p", &Parser::OnParagraph, 0},
    {"tr", &Parser::OnRow, 0},
    {"td", &Parser::OnCell, 0},
    {"img", &Parser::OnImage, 0},
    {"hline", &Parser::OnLine, 0},
    {"rectangle", &Parser::OnRectangle, 0},
    {"indicator", &Parser::OnIndicator, 0},
    {"li", &Parser::OnListItem, 0},
};

void TwSTML::Parser::OnTag(const TwString& name, const TwAttributeList& attributes, bool closing) {
    // Tested ahead of recording: the closing "tagset" has to end the recording, and would be
    // swallowed as one more recorded tag if the order were turned round.
    if (TwString::Compare(name, TwString("tagset")) == 0) {
        OnTagSet(attributes, closing);
        return;
    }
    // While a set is being recorded, tags have no effect on the document; they act when the set's
    // name is used as a tag.
    if (recording != nullptr) {
        Record(name, attributes, closing);
        return;
    }
    for (const Tag& tag : Tags) {
        if (TwString::Compare(name, TwString(tag.name)) == 0) {
            // A handler that returns true ends the matter, so a tag set named "b" is never
            // replayed. One that returns false, as for a closing "img", lets sets of that name
            // run, just as an unknown name does.
            if ((this->*tag.handler)(attributes, closing, tag.value)) {
                return;
            }
            break;
        }
    }
    Replay(name, closing);
}

// An opening tag during a recording ends the earlier set and starts a new one; sets do not nest.
void TwSTML::Parser::OnTagSet(const TwAttributeList& attributes, bool closing) {
    if (closing) {
        recording = nullptr;
        return;
    }
    auto definition = std::make_unique<TwSTMLDefinition>();
    if (const TwAttribute* a = FindAttribute(attributes, "name")) {
        definition->name = a->value;
    }
    // The definition sits on the heap, so this pointer survives the move and any later growth of
    // the list.
    recording = definition.get();
    tagSets.push_back(std::move(definition));
}

void TwSTML::Parser::Record(const TwString& name, const TwAttributeList& attributes, bool closing) {
    TwSTMLRecordedTag recorded;
    recorded.name = name;
    recorded.closing = closing;
    recorded.attributes.reserve(static_cast<std::size_t>(attributes.Count()));
    // Attributes are copied by value, because the set outlives this call and is read again at each
    // replay.
    for (const TwAttribute* attribute : attributes) {
        recorded.attributes.push_back(*attribute);
    }
    recording->tags.push_back(std::move(recorded));
}

void TwSTML::Parser::ChangeStyle(std::vector<std::int32_t>& stack, std::size_t& overflow,
                                 bool closing, std::int32_t value) {
    if (closing) {
        PopStyle(stack, overflow);
    } else {
        PushStyle(stack, overflow, value);
    }
    // The stack changes even where nothing can be placed, so a font opened between two cells
    // applies to the text of the next one. The run is started only with a container; outside a
    // paragraph it also opens one.
    if (container != nullptr) {
        StartRun();
    }
}

// A closing tag removes the innermost font whatever its name: in b, i, closing b, it is the italic
// entry that goes. Fonts and colours have separate stacks and may overlap freely.
bool TwSTML::Parser::OnFont(const TwAttributeList&, bool closing, std::int32_t value) {
    ChangeStyle(fonts, fontOverflow, closing, value);
    return true;
}

bool TwSTML::Parser::OnColour(const TwAttributeList&, bool closing, std::int32_t value) {
    ChangeStyle(colours, colourOverflow, closing, value);
    return true;
}

// Inverse text is counted, not stacked, as it has no value to restore: after two opening tags the
// text stays inverse until the second closing one.
bool TwSTML::Parser::OnInverse(const TwAttributeList&, bool closing, std::int32_t) {
    inverseCounter += closing ? -1 : 1;
    if (container != nullptr) {
        StartRun();
    }
    return true;
}

bool TwSTML::Parser::OnAlignment(const TwAttributeList& attributes, bool closing,
                                 std::int32_t value) {
    // Closing ends the paragraph but leaves the alignment in force, so following text starts a new
    // paragraph aligned the same way.
    if (closing) {
        EndParagraph();
        return true;
    }
    // Remembered even without a container, so an alignment tag between cells shapes the paragraphs
    // of the next cell.
    alignment = static_cast<std::uint8_t>(value);
    if (container != nullptr) {
        StartParagraph();
        ReadParagraph(attributes);
    }
    return true;
}

// An opening tag always starts afresh, so the closing one is optional: p, text, p, text gives two
// paragraphs.
bool TwSTML::Parser::OnParagraph(const TwAttributeList& attributes, bool closing, std::int32_t) {
    if (closing) {
        EndParagraph();
    } else if (container != nullptr) {
        StartParagraph();
        ReadParagraph(attributes);
    }
    return true;
}

TwSTMLTableRow* TwSTML::Parser::BeginRow(bool closing) {
    // Handled before the container test, because a row is normally closed right after its last
    // cell, when the container is null.
    if (closing) {
        CloseRow();
        return nullptr;
    }
    if (container == nullptr) {
        return nullptr;
    }
    if (!CanOpenRow()) {
        ++refusedRows;
        // With no container, the text and objects of the refused row are dropped by the same tests
        // that drop content between cells.
        container = nullptr;
        EndParagraph();
        return nullptr;
    }
    return &OpenRow();
}

bool TwSTML::Parser::OnRow(const TwAttributeList& attributes, bool closing, std::int32_t) {
    TwSTMLTableRow* opened = BeginRow(closing);
    if (opened == nullptr) {
        return true;
    }
    TwSTMLTableRow& row = *opened;
    if (const TwAttribute* a = FindAttribute(attributes, "height")) {
        ReadSize(a->value, row.height);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "padding")) {
        row.padding = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "cellspaces")) {
        row.cellSpacing = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "border")) {
        row.border = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "borderalpha")) {
        row.borderAlpha = Hex8(a->value);
    }
    // Only a cell may take content, so whatever stands between the row's tag and its first cell is
    // passed over.
    container = nullptr;
    EndParagraph();
    return true;
}

bool TwSTML::Parser::OnCell(const TwAttributeList& attributes, bool closing, std::int32_t) {
    // Inside a refused row the innermost entry of the row stack is an outer row, and a cell
    // accepted here would be attached to that one.
    if (rows.empty() || refusedRows > 0) {
        return true;
    }
    TwSTMLTableRow& row = *rows.back();
    if (closing) {
        if (!row.cells.empty()) {
            container = nullptr;
            EndParagraph();
        }
        return true;
    }
    // A new cell ends the paragraph of the previous one, so the cell's closing tag may be left
    // out.
    EndParagraph();
    if (row.cells.size() >= MaxCellsPerRow) {
        // Past the limit the content must go nowhere; otherwise it would end up in the last
        // accepted cell.
        container = nullptr;
        return true;
    }
    auto cell = std::make_unique<TwSTMLTableCell>();
    if (const TwAttribute* a = FindAttribute(attributes, "width")) {
        ReadSize(a->value, cell->width);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "valign")) {
        cell->verticalAlignment = TwVerticalObjectLayout::ParseName(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "padding")) {
        cell->padding = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "autosize")) {
        cell->autosize = Integer(a->value) != 0;
    }
    if (const TwAttribute* a = FindAttribute(attributes, "border")) {
        cell->border = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "borderalpha")) {
        cell->borderAlpha = Hex8(a->value);
    }
    ReadItemAttributes(attributes, *cell);
    // Taken before the move below, after which the local pointer is null.
    container = cell.get();
    row.cells.push_back(std::move(cell));
    return true;
}

// Images flow with the text: they sit in a run of the paragraph, unlike lines, rectangles and
// indicators, which become children of the container.
bool TwSTML::Parser::OnImage(const TwAttributeList& attributes, bool closing, std::int32_t) {
    if (closing || container == nullptr) {
        return false;
    }
    auto image = std::make_unique<TwSTMLImage>();
    ReadObjectAttributes(attributes, *image);
    ReadImageSource(attributes, *image);
    // Gives the image a run with the current styles and makes sure that a paragraph exists.
    StartRun();
    TwSTMLRun& run = paragraph->runs.back();
    // The object occupies one character of the text. It also makes the run non-empty, so blanks
    // after a leading image are not trimmed away.
    run.text = TwString(" ");
    run.object = std::move(image);
    // Following text needs a run of its own, or OnText would append it to the image's run.
    StartRun();
    return true;
}

bool TwSTML::Parser::OnLine(const TwAttributeList& attributes, bool closing, std::int32_t) {
    if (closing || container == nullptr) {
        return false;
    }
    auto line = std::make_unique<TwSTMLLine>();
    ReadObjectAttributes(attributes, *line);
    if (const TwAttribute* a = FindAttribute(attributes, "size")) {
        line->size = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "color")) {
        line->colourIndex = TwStdColor::ParseName(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "alpha")) {
        // Read as decimal, unlike the hexadecimal "fillalpha" and "borderalpha", and cut to 8
        // bits.
        line->alpha = static_cast<std::uint8_t>(ParseInteger(a->value));
    }
    if (const TwAttribute* a = FindAttribute(attributes, "hspace")) {
        line->horizontalSpace = Extent16(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "vspace")) {
        line->verticalSpace = Extent16(a->value);
    }
    container->children.push_back(std::move(line));
    // The line stands between paragraphs as a block. If the paragraph stayed open, later text
    // would be added above the line.
    EndParagraph();
    return true;
}

bool TwSTML::Parser::OnRectangle(const TwAttributeList& attributes, bool closing, std::int32_t) {
    if (closing || container == nullptr) {
        return false;
    }
    auto rectangle = std::make_unique<TwSTMLRectangle>();
    ReadBoxColours(attributes, *rectangle);
    ReadObjectAttributes(attributes, *rectangle);
    // The current paragraph is not ended, so text that follows still joins the one opened before
    // the rectangle.
    container->children.push_back(std::move(rectangle));
    return true;
}

bool TwSTML::Parser::OnIndicator(const TwAttributeList& attributes, bool closing, std::int32_t) {
    if (closing || container == nullptr) {
        return false;
    }
    auto indicator = std::make_unique<TwSTMLIndicator>();
    ReadBoxColours(attributes, *indicator);
    // Values not given keep the indicator's own defaults, so a tag may set just the value.
    if (const TwAttribute* a = FindAttribute(attributes, "value")) {
        indicator->value = StringToDouble(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "min")) {
        indicator->minimum = StringToDouble(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "max")) {
        indicator->maximum = StringToDouble(a->value);
    }
    if (const TwAttribute* a = FindAttribute(attributes, "middle")) {
        indicator->middle = StringToDouble(a->value);
    }
    ReadObjectAttributes(attributes, *indicator);
    container->children.push_back(std::move(indicator));
    return true;
}

// A list item is a row of two cells, the bullet and the text. It therefore counts against the row
// bounds, and its closing tag goes through CloseRow like that of a plain row.
bool TwSTML::Parser::OnListItem(const TwAttributeList& attributes, bool closing, std::int32_t) {
    TwSTMLTableRow* opened = BeginRow(closing);
    if (opened == nullptr) {
        return true;
    }
    TwSTMLTableRow& row = *opened;
    auto bulletCell = std::make_unique<TwSTMLTableCell>();
    bulletCell->autosize = true;
    bulletCell->verticalAlignment = 1;
    auto bullet = std::make_unique<TwSTMLImage>();
    bullet->sourceKind = TwSTMLImage::StdIcon;
    std::int32_t size = 2;
    if (const TwAttribute* a = FindAttribute(attributes, "size")) {
        size = Integer(a->value);
    }
    // Without a size the second bullet is used; anything other than 1 or 2, such as 0 or 9, gives
    // the third.
    bullet->sourceValue = size == 1   ? TwStdIcon::Bullet1
                          : size == 2 ? TwStdIcon::Bullet2
                                      : TwStdIcon::Bullet3;
    bulletCell->children.push_back(std::move(bullet));
    row.cells.push_back(std::move(bulletCell));
    row.cells.push_back(std::make_unique<TwSTMLTableCell>());
    // Content goes straight into the second cell, so no cell tag is needed, unlike after a plain
    // row's tag.
    container = row.cells.back().get();
    EndParagraph();
    return true;
}

void TwSTML::Parser::Replay(const TwString& name, bool closing) {
    // Stops a set that contains its own name, directly or through another set: the nesting ends at
    // 16 levels.
    if (replayDepth >= MaxReplayDepth) {
        return;
    }
    ++replayDepth;
    // Sets recorded while replaying are appended behind; the index walk stays valid.
    for (std::size_t set = 0; set < tagSets.size(); ++set) {
        if (TwString::Compare(tagSets[set]->name, name) != 0) {
            continue;
        }
        const std::size_t count = tagSets[set]->tags.size();
        for (std::size_t step = 0; step < count && replayedTags < MaxReplayedTags; ++step) {
            // Closing walks backwards so that styles come off innermost first: a set of "b" and
            // "cred" opens in that order and closes "cred", then "b".
            const std::size_t index = closing ? count - 1 - step : step;
            // Copied: a replayed "tagset" may record into this very set.
            const TwSTMLRecordedTag tag = tagSets[set]->tags[index];
            if (closing && tag.closing) {
                continue;
            }
            ++replayedTags;
            // The list is rebuilt for each replayed tag, since the handlers expect the same list
            // type the parser delivers.
            TwAttributeList list;
            for (const TwAttribute& attribute : tag.attributes) {
                list.Append(std::make_unique<TwAttribute>(attribute));
            }
            OnTag(tag.name, list, closing);
        }
    }
    // The depth drops back here, whereas the count of replayed tags is kept until the parse ends.
    --replayDepth;
}
