// Paragraph line layout: the run iterator, the line cursor, measuring and drawing.
#include "controls/stml/paragraph.h"

#include "windows/drawer.h"
#include "windows/font.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char16_t LineFeed = 0x0A;
constexpr char16_t Tab = 0x09;
constexpr char16_t Space = 0x20;
// Wide enough that a line ends only at a line feed or the end of its text.
constexpr std::int32_t UnboundedBox = 2147483646;

// This is narrower than the break test in MeasureLine, which accepts any code up to a space. Only
// the characters accepted here are counted as blanks and receive extra width in justified lines.
bool IsBlank(char32_t code) {
    return code == Space || code == Tab;
}

// A place in the paragraph: a run and a unit offset in its text.
struct Position {
    std::size_t run = 0;
    std::int32_t offset = 0;
};

// One item at a position: a character of a text run or an object run.
struct Item {
    // Both pointers refer into the paragraph and own nothing, so an item must not outlive a change
    // to the runs.
    const TwSTMLRun* run = nullptr;
    TwSTMLObject* object = nullptr;
    char32_t code = 0;
    // Units of the run's text the item takes (2 for a surrogate pair); an object its whole run.
    std::int32_t units = 1;
};

// The run iterator: walks the items of a paragraph, resolving each run's font and colour once.
class TwSTMLRunIterator {
public:
    TwSTMLRunIterator(const TwSTMLContext& context, const TwSTMLParagraph& paragraph)
        : context(context), paragraph(paragraph) {}

    // Moves past runs whose text is used up; false at the end of the paragraph.
    bool Settle() {
        // The loop also steps over runs with empty text. An object run counts as length 1, so a
        // single Advance by its one unit uses it up.
        while (position.run < paragraph.runs.size()) {
            const TwSTMLRun& run = paragraph.runs[position.run];
            const std::int32_t length = run.object != nullptr ? 1 : run.text.GetLength();
            if (position.offset < length) {
                Select(run);
                return true;
            }
            ++position.run;
            position.offset = 0;
        }
        return false;
    }

    // The item at the position; Settle must have answered true.
    Item Current() const {
        const TwSTMLRun& run = paragraph.runs[position.run];
        Item item;
        item.run = &run;
        if (run.object != nullptr) {
            item.object = run.object.get();
            // The space is only a placeholder: callers must test the object before the code, or an
            // object would be taken for a blank and a break opportunity.
            item.code = Space;
            return item;
        }
        const char16_t unit = run.text.GetAt(position.offset);
        item.code = unit;
        // A high surrogate is joined with the low one after it: 0xD83D and 0xDE00 give 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, taking two units. An unpaired surrogate stays a character of
        // its own with one unit, so the walk still advances.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char16_t low = run.text.GetAt(position.offset + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                item.code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                            (static_cast<char32_t>(low) - 0xDC00);
                item.units = 2;
            }
        }
        return item;
    }

    void Advance(const Item& item) { position.offset += item.units; }

    // The width of a character item in the current font: advance plus extra spacing; control
    // characters other than tab take none.
    std::int32_t CharacterAdvance(char32_t code) const {
        // A character without a font has no width but remains an item, so it is still counted and
        // stepped over.
        if (font == nullptr || (code < Space && code != Tab)) {
            return 0;
        }
        return font->GetGlyph(code).advanceX + font->GetExtraSpacing();
    }

    // Callers assign this directly to go back to an earlier place; Settle must then be called
    // again before Current, so that the font and colour match the run.
    Position position;
    // Null until a text run with a font is selected. An object run leaves the font and colour of
    // the text before it in place.
    TwFont* font = nullptr;
    TwColor colour{};
    bool inverse = false;
    const TwSTMLContext& context;

private:
    void Select(const TwSTMLRun& run) {
        // The check compares run indices, so it also holds after the position has been moved back:
        // another run is resolved again, the same run is not.
        if (selectedRun == position.run) {
            return;
        }
        selectedRun = position.run;
        inverse = run.inverse;
        if (run.object == nullptr) {
            font = context.RunFont(run.fontIndex);
            colour = context.RunColour(run.colourIndex);
        }
    }

    const TwSTMLParagraph& paragraph;
    // The largest index matches no run, so the first Settle resolves the run it lands on.
    std::size_t selectedRun = std::numeric_limits<std::size_t>::max();
};

// One measured line.
struct Line {
    Position start;
    Position next;
    // Items taken from the text, against those to be drawn. When "ab cd" breaks at the space, the
    // line consumes 3 items and draws 2.
    std::int32_t consumed = 0;
    std::int32_t drawn = 0;
    std::int64_t width = 0;
    std::int32_t height = 0;
    std::int32_t baseline = 0;
    // Spaces and tabs counted in the width; a blank at which the line was broken is not among
    // them.
    std::int32_t blanks = 0;
    bool hardBreak = false;
    bool endOfText = false;
};

// The line cursor: breaks a paragraph into lines over a box width.
class TwSTMLLayoutCursor {
public:
    TwSTMLLayoutCursor(const TwSTMLContext& context, const TwSTMLParagraph& paragraph,
                       std::int32_t boxWidth)
        : iterator(context, paragraph), context(context), boxWidth(boxWidth),
          singleLine((paragraph.flags & TwSTMLParagraph::SingleLine) != 0) {}

    // Measures the line that starts at the iterator's position and leaves the iterator after it.
    Line MeasureLine() {
        Line line;
        line.start = iterator.position;
        std::int32_t fontHeight = 0;
        bool hasFont = false;
        // The state at the latest break opportunity, to which the line falls back when a later
        // item does not fit.
        struct Snapshot {
            Position after;
            std::int32_t items = 0;
            std::int64_t width = 0;
            std::int32_t height = 0;
            std::int32_t fontHeight = 0;
            std::int32_t baseline = 0;
            std::int32_t blanks = 0;
            bool hasFont = false;
        };
        bool haveBreak = false;
        Snapshot remembered;
        bool overflow = false;
        bool lastBlank = false;
        for (;;) {
            // The end of the paragraph also ends the line. If nothing was consumed by then,
            // callers take the line as the sign that no text is left.
            if (!iterator.Settle()) {
                line.endOfText = true;
                break;
            }
            const Item item = iterator.Current();
            if (item.object != nullptr) {
                std::int32_t objectWidth = 0;
                std::int32_t objectHeight = 0;
                item.object->NaturalSize(context, objectWidth, objectHeight);
                // An object that does not fit ends the line without being consumed. Objects do not
                // record a break opportunity, so the line may fall back to a blank before an
                // object that did fit.
                if (!singleLine && line.width + objectWidth > boxWidth) {
                    overflow = true;
                    break;
                }
                line.width += objectWidth;
                // An object raises the line height but not the baseline, which comes from the
                // fonts unless the line has none.
                line.height = std::max(line.height, objectHeight);
                ++line.consumed;
                lastBlank = false;
                iterator.Advance(item);
                continue;
            }
            // The new metrics are held in locals until the character is known to fit; otherwise
            // the first character of the next line, in a larger font, would make this line taller.
            std::int32_t height = line.height;
            std::int32_t baseline = line.baseline;
            std::int32_t newFontHeight = fontHeight;
            if (iterator.font != nullptr) {
                height = std::max(height, iterator.font->GetLineHeight());
                newFontHeight = std::max(newFontHeight, iterator.font->GetLineHeight());
                baseline = std::max(baseline, iterator.font->GetAscent());
            }
            if (item.code <= Space) {
                // A line feed is taken without a width test, so it cannot wrap onto a line of its
                // own. Its font still counts towards the height, which gives an empty line between
                // two line feeds its height.
                if (item.code == LineFeed) {
                    iterator.Advance(item);
                    ++line.consumed;
                    line.height = height;
                    line.baseline = baseline;
                    fontHeight = newFontHeight;
                    hasFont = hasFont || iterator.font != nullptr;
                    line.hardBreak = true;
                    lastBlank = false;
                    break;
                }
                // The break is recorded before the width test, so a blank that itself overflows
                // can still end the line. With characters 10 wide and a box of 20, "ab cd" fills
                // the box with "ab", and the space is swallowed by the break instead of starting
                // the next line. The item count includes the blank, while the width stops before
                // it.
                haveBreak = true;
                remembered.items = line.consumed + 1;
                remembered.width = line.width;
                remembered.height = height;
                remembered.fontHeight = newFontHeight;
                remembered.baseline = baseline;
                remembered.blanks = line.blanks;
                remembered.hasFont = hasFont || iterator.font != nullptr;
                remembered.after = iterator.position;
                remembered.after.offset += item.units;
            }
            const std::int32_t advance = iterator.CharacterAdvance(item.code);
            // The overflowing character stays unconsumed and starts the next line. Without a
            // remembered break the line is cut inside the word: characters 10 wide in a box of 35
            // give three to a line.
            if (!singleLine && line.width + advance > boxWidth) {
                overflow = true;
                break;
            }
            line.width += advance;
            line.height = height;
            line.baseline = baseline;
            fontHeight = newFontHeight;
            hasFont = hasFont || iterator.font != nullptr;
            ++line.consumed;
            lastBlank = IsBlank(item.code);
            if (lastBlank) {
                ++line.blanks;
            }
            iterator.Advance(item);
        }
        line.drawn = line.consumed;
        // Everything after the break is given back: the counts and metrics return to the snapshot
        // and the iterator moves to just after the blank, so the partial word is measured again on
        // the next line.
        if (overflow && haveBreak) {
            line.consumed = remembered.items;
            line.drawn = remembered.items - 1;
            line.width = remembered.width;
            line.height = remembered.height;
            line.baseline = remembered.baseline;
            line.blanks = remembered.blanks;
            fontHeight = remembered.fontHeight;
            hasFont = remembered.hasFont;
            iterator.position = remembered.after;
        }
        // A single line does not wrap, so no break removes its trailing blank; the last one is
        // left undrawn here. Its advance stays in the width used for alignment.
        if (singleLine && lastBlank && !line.hardBreak && line.drawn > 0) {
            --line.drawn;
        }
        // A line of objects alone has no ascent to take a baseline from, so its bottom row serves.
        if (!hasFont) {
            line.baseline = line.height - 1;
        }
        // Kept because Draw moves the iterator back to the start to paint the line and needs this
        // place to carry on from.
        line.next = iterator.position;
        return line;
    }

    TwSTMLRunIterator iterator;
    const TwSTMLContext& context;
    std::int32_t boxWidth;
    bool singleLine;
};

// The lines of a paragraph in a box width: their count, total height and widest line.
struct Extent {
    std::int64_t height = 0;
    std::int64_t widest = 0;
};

Extent MeasureLines(const TwSTMLContext& context, const TwSTMLParagraph& paragraph,
                    std::int32_t boxWidth) {
    TwSTMLLayoutCursor cursor(context, paragraph, boxWidth);
    Extent extent;
    for (;;) {
        const Line line = cursor.MeasureLine();
        // An empty line leaves the iterator where it was, so going on would loop forever. This
        // also means that text ending in a line feed gets no extra line: "a" and a line feed
        // measure as one line.
        if (line.consumed == 0) {
            break;
        }
        extent.height += line.height;
        extent.widest = std::max(extent.widest, line.width);
        // The last line is added before this test, so its height and width count too.
        if (line.endOfText || cursor.singleLine) {
            break;
        }
    }
    return extent;
}

} // namespace

// The object is held by a unique pointer, so a copied run needs its own clone; the remaining
// members are copied as they are.
TwSTMLRun::TwSTMLRun(const TwSTMLRun& other)
    : object(other.object != nullptr ? other.object->CloneObject() : nullptr), text(other.text),
      fontIndex(other.fontIndex), colourIndex(other.colourIndex), inverse(other.inverse) {}

TwSTMLParagraph::~TwSTMLParagraph() = default;

std::unique_ptr<TwSTMLItem> TwSTMLParagraph::Clone() const {
    return std::make_unique<TwSTMLParagraph>(*this);
}

TwSTMLRun& TwSTMLParagraph::NewRun() {
    // A last run whose text is still empty is handed out again with the settings it already has,
    // so repeated calls do not pile up empty runs.
    if (runs.empty() || !runs.back().text.IsEmpty()) {
        runs.emplace_back();
    }
    return runs.back();
}

std::int32_t TwSTMLParagraph::EmptyHeight(const TwSTMLContext& context) const {
    // The first run's font decides, or index -1 when there are no runs; without any font the
    // height is 0.
    TwFont* font = context.FontAsStored(runs.empty() ? -1 : runs.front().fontIndex);
    return font != nullptr ? font->GetLineHeight() : 0;
}

std::int32_t TwSTMLParagraph::Layout(const TwSTMLContext& context, std::int32_t width,
                                     std::int32_t) {
    const Extent extent = MeasureLines(context, *this, TwSTMLClamp(std::int64_t{width}));
    // The line heights are summed in 64 bits and narrowed only here. A sum of zero, as for a
    // paragraph without text, falls back to the height of one line, so an empty paragraph still
    // takes up space.
    layoutHeight = extent.height > 0 ? TwSTMLClamp(extent.height) : EmptyHeight(context);
    return layoutHeight;
}

std::int32_t TwSTMLParagraph::HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                             std::int32_t& usedWidth) {
    // This breaks lines exactly as Layout does but leaves layoutHeight untouched, so a caller can
    // try several widths without disturbing the stored layout. The used width is that of the
    // widest line, not the width offered.
    const Extent extent = MeasureLines(context, *this, width);
    usedWidth = TwSTMLClamp(extent.widest);
    return extent.height > 0 ? TwSTMLClamp(extent.height) : EmptyHeight(context);
}

std::int32_t TwSTMLParagraph::MinimalWidth(const TwSTMLContext& context) {
    // A single line cannot wrap, so it needs its full width up to the first line feed or the end.
    if ((flags & SingleLine) != 0) {
        return TwSTMLClamp(MeasureLines(context, *this, UnboundedBox).widest);
    }
    TwSTMLRunIterator iterator(context, *this);
    // Tracks the widest stretch without a break opportunity; in a narrower box MeasureLine would
    // have to cut it apart. With characters 10 wide, "ab cde" gives 30. An object adds to the word
    // it touches because no break is allowed next to it, and blanks reset the word without adding
    // their own width.
    std::int64_t word = 0;
    std::int64_t widest = 0;
    while (iterator.Settle()) {
        const Item item = iterator.Current();
        if (item.object != nullptr) {
            std::int32_t objectWidth = 0;
            std::int32_t objectHeight = 0;
            item.object->NaturalSize(context, objectWidth, objectHeight);
            word += objectWidth;
        } else if (item.code <= Space) {
            word = 0;
        } else {
            word += iterator.CharacterAdvance(item.code);
        }
        widest = std::max(widest, word);
        iterator.Advance(item);
    }
    return TwSTMLClamp(widest);
}

std::int32_t TwSTMLParagraph::LineHeight(const TwSTMLContext& context) {
    std::int32_t tallest = 0;
    // The starting value must differ from any index in use; -1 would not do, since it is a valid
    // index for the context.
    std::int32_t lastIndex = std::numeric_limits<std::int32_t>::min();
    for (const TwSTMLRun& run : runs) {
        // Only neighbouring runs with the same font are skipped; a font that returns later is
        // looked up again, which costs time but does not change the maximum.
        if (run.fontIndex == lastIndex) {
            continue;
        }
        lastIndex = run.fontIndex;
        if (TwFont* font = context.FontAsStored(run.fontIndex)) {
            tallest = std::max(tallest, font->GetLineHeight());
        }
    }
    return tallest > 0 ? tallest : EmptyHeight(context);
}

bool TwSTMLParagraph::IsMultiLine() const {
    return (flags & SingleLine) == 0;
}

void TwSTMLParagraph::Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, bool inverted) {
    TwColor inverseVideo = context.StyleColour(0);
    if (inverted) {
        inverseVideo = TwSTMLColours::Negate(inverseVideo);
    }
    constexpr std::int32_t NoBorder = 0;
    constexpr std::int32_t OpaqueBorder = 255;
    // The background has to come before the text. The state it returns, rather than the inverted
    // argument, decides how the glyphs and objects below are drawn.
    const bool state = DrawBackground(context, x1, y1, x2, y2, inverted, NoBorder, OpaqueBorder);
    const std::int64_t boxWidth = std::int64_t{x2} - x1 + 1;
    // The same cursor is used as for measuring, so the lines break where Layout put them as long
    // as the box has the same width.
    TwSTMLLayoutCursor cursor(context, *this, TwSTMLClamp(boxWidth));
    // This is a reference to the cursor's own iterator: painting a line moves the place where the
    // next MeasureLine starts, so it must be set back afterwards.
    TwSTMLRunIterator& iterator = cursor.iterator;
    TwDrawer& drawer = context.GetDrawer();
    const std::uint8_t alignment = flags & AlignmentMask;
    std::int64_t lineY = y1;
    for (bool first = true;; first = false) {
        // The first line is drawn even if it starts below the box. A later line is left out once
        // it starts past y2, but one that starts inside is drawn whole.
        if (!first && lineY > y2) {
            return;
        }
        const Line line = cursor.MeasureLine();
        if (line.consumed == 0) {
            return;
        }
        std::int64_t x = x1;
        std::int64_t perItem = 0;
        std::int64_t remainder = 0;
        switch (alignment) {
        case AlignCenter:
            x += (boxWidth - line.width + 1) >> 1;
            break;
        case AlignRight:
            x += boxWidth - line.width;
            break;
        case AlignJustify:
            // Lines ended by a line feed or by the end of the text keep their natural spacing;
            // only wrapped lines are stretched.
            if (!line.hardBreak && !line.endOfText && !cursor.singleLine) {
                const std::int64_t extra = boxWidth - line.width;
                // One item would make the divisor below zero, so all the extra width goes to the
                // remainder instead.
                if (line.consumed < 2) {
                    remainder = extra;
                } else {
                    // Spreads the extra width evenly over the items and keeps what does not divide
                    // for the blanks. An extra of 23 over 6 consumed items gives 4 per item and a
                    // remainder of 3.
                    perItem = extra / (line.consumed - 1);
                    remainder = extra - (line.consumed - 1) * perItem;
                }
            }
            break;
        default:
            break;
        }
        std::int32_t blanksLeft = line.blanks;
        // MeasureLine left the iterator after the line, so it goes back to the start and the same
        // items are walked a second time.
        iterator.position = line.start;
        // The count stops at drawn, which leaves out the blank at a break. Settle runs for each
        // item so that the font, colour and inverse flag follow a change of run.
        for (std::int32_t index = 0; index < line.drawn && iterator.Settle(); ++index) {
            const Item item = iterator.Current();
            iterator.Advance(item);
            std::int64_t advance = 0;
            if (item.object != nullptr) {
                std::int32_t objectWidth = 0;
                std::int32_t objectHeight = 0;
                item.object->NaturalSize(context, objectWidth, objectHeight);
                advance = objectWidth;
            } else {
                // These characters count as items but paint nothing and leave x unchanged, without
                // even the per-item spacing.
                if (item.code < Space && item.code != Tab) {
                    continue;
                }
                advance = iterator.CharacterAdvance(item.code);
                if (IsBlank(item.code) && blanksLeft > 0) {
                    // Dividing by the blanks still to come uses up the remainder exactly: 3 pixels
                    // over two blanks are given out as 1, then 2. In lines that are not justified
                    // the remainder is 0.
                    const std::int64_t share = remainder / blanksLeft;
                    remainder -= share;
                    advance += share;
                    --blanksLeft;
                }
            }
            const std::int64_t lineBottom = lineY + line.height - 1;
            // Painted before the item so that it lies behind it, over the full line height. An
            // item without width is skipped, since its right end would lie before its left.
            if (iterator.inverse && advance > 0) {
                drawer.FillRectangle(TwSTMLClamp(x), TwSTMLClamp(lineY),
                                     TwSTMLClamp(x + advance - 1), TwSTMLClamp(lineBottom),
                                     inverseVideo, TwColorOp::Alphablend);
            }
            if (item.object != nullptr) {
                // The object's box is its natural width by the height of the whole line, so its
                // vertical alignment takes effect within the line.
                item.object->Draw(context, TwSTMLClamp(x), TwSTMLClamp(lineY),
                                  TwSTMLClamp(x + advance - 1), TwSTMLClamp(lineBottom), state);
            } else if (iterator.font != nullptr) {
                const TwGlyph& glyph = iterator.font->GetGlyph(item.code);
                if (glyph.mask != nullptr && !glyph.mask->IsEmpty()) {
                    // Offsetting by the line's baseline minus this font's ascent puts all fonts on
                    // one baseline: with a baseline of 12, a font of ascent 12 starts at the top
                    // of the line and one of ascent 8 starts 4 pixels lower.
                    const std::int64_t gx = x + glyph.left;
                    const std::int64_t gy =
                        lineY + line.baseline - iterator.font->GetAscent() + glyph.top;
                    const std::int64_t gr = gx + glyph.mask->GetWidth() - 1;
                    const std::int64_t gb = gy + glyph.mask->GetHeight() - 1;
                    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
                    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
                    // A glyph that does not fit in 32-bit coordinates is left out rather than
                    // clamped, because clamping would make the rectangle differ in size from the
                    // mask.
                    if (gx >= low && gy >= low && gr <= high && gb <= high) {
                        // The brightness is inverted when exactly one of the two flags is set; an
                        // inverse run inside an inverted paragraph gets its plain colour back.
                        const TwColor colour =
                            iterator.inverse != state
                                ? TwSTMLColours::InvertBrightness(iterator.colour)
                                : iterator.colour;
                        drawer.BlendBlt(
                            {static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy),
                             static_cast<std::int32_t>(gr), static_cast<std::int32_t>(gb)},
                            *glyph.mask, 0, 0, colour, TwColorOp::Alphablend);
                    }
                }
            }
            x += advance + perItem;
        }
        // Skips what was consumed but not drawn, such as the blank at a break; without this the
        // next line would begin with it.
        iterator.position = line.next;
        lineY += line.height;
        if (line.endOfText || cursor.singleLine) {
            return;
        }
    }
}
