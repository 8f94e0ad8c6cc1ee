// The document: construction and copies, the image table, and the entry points that build a
// drawing context and lay the document out.
#include "controls/stml/document.h"

#include "controls/basic/content_style.h"
#include "controls/stml/paragraph.h"
#include "foundation/core/exception.h"
#include "xml/xml_char_table.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t Unbounded = 2147483647;

// Only -1 is replaced; every other index passes through unchanged.
std::int32_t EntryFont(std::int32_t fontIndex) {
    return fontIndex == -1 ? 0 : fontIndex;
}

// The slot of a key: its four bytes folded together, modulo the table size.
int ImageSlot(std::int32_t key) {
    // Unsigned, so that the shifts of a negative key bring in zeros. The mask works as a modulo
    // because the table size is a power of two. Key 258 (0x102) folds to 0x103 and gives slot 3.
    const auto bits = static_cast<std::uint32_t>(key);
    return static_cast<int>((bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24)) &
                            (TwSTML::ImageTableSize - 1));
}

} // namespace

TwSTML::TwSTML() = default;

TwSTML::TwSTML(const TwString& source, bool singleLine) : singleLineDefault(singleLine) {
    // An owned copy: a literal-form text may borrow a buffer that the caller frees.
    this->source.Append(source);
    // SetText can throw after it has appended some items, so the fallback clears them first;
    // otherwise the start of the document would show twice. Only the parser's exception type is
    // handled, and others leave the constructor.
    try {
        SetText(source);
    } catch (const TwException&) {
        // What the parser rejected reads as text: one paragraph of the source with its blanks
        // joined and its entities decoded.
        children.clear();
        std::u16string joined;
        bool blank = false;
        for (int i = 0; i < source.GetLength(); ++i) {
            const char16_t unit = source.GetAt(i);
            // Control characters count as blanks too. A blank is only noted here and written
            // before the next visible unit, so leading and trailing ones vanish: two spaces, "a",
            // a tab, a space, "b" and a space become "a b".
            if (unit <= u' ') {
                blank = !joined.empty();
                continue;
            }
            if (blank) {
                joined.push_back(u' ');
                blank = false;
            }
            joined.push_back(unit);
        }
        // Decoding comes after the joining, so a blank written as an entity is not joined with its
        // neighbours. The joined text holds no null unit, since those counted as blanks, and
        // c_str() therefore passes all of it.
        const TwString text = TwXMLCharTable::Standard().Decode(TwString(joined.c_str()));
        auto paragraph = std::make_unique<TwSTMLParagraph>();
        constexpr std::uint8_t Justify = TwSTMLParagraph::AlignJustify;
        // The parser did not build this paragraph, so the single-line setting has to be applied by
        // hand.
        paragraph->flags = singleLine ? Justify | TwSTMLParagraph::SingleLine : Justify;
        paragraph->runs.emplace_back();
        paragraph->runs.back().text = text;
        children.push_back(std::move(paragraph));
    }
}

// The table is copied with its bitmap pointers, not the bitmaps: the caller must keep a registered
// bitmap alive for the copies as well.
TwSTML::TwSTML(const TwSTML& other)
    : TwSTMLContainer(other), images(other.images), singleLineDefault(other.singleLineDefault),
      source(other.source) {}

TwSTML::~TwSTML() = default;

std::unique_ptr<TwSTMLItem> TwSTML::Clone() const {
    return std::make_unique<TwSTML>(*this);
}

// --- Image table ---

bool TwSTML::StoreImage(const ImageEntry& entry) noexcept {
    // Linear probing from the key's slot, wrapping at the end, until a free one turns up. Key -1
    // marks a free slot and so cannot serve as an image key. A repeated key is not replaced: it
    // takes a later slot.
    const int start = ImageSlot(entry.key);
    for (int probe = 0; probe < ImageTableSize; ++probe) {
        ImageEntry& slot = images[static_cast<std::size_t>((start + probe) % ImageTableSize)];
        if (slot.key == -1) {
            slot = entry;
            return true;
        }
    }
    return false;
}

bool TwSTML::RegisterImage(std::int32_t key, TwBitmap* bitmap) noexcept {
    return StoreImage({key, RegisteredBitmap, bitmap, 0});
}

bool TwSTML::RegisterImage(std::int32_t key, std::int32_t kind, std::int32_t index) noexcept {
    return StoreImage({key, kind, nullptr, index});
}

// Probes in the same order as StoreImage, which is why the first registration of a repeated key
// wins. Free slots do not end the search, so an unknown key costs a pass over the whole table.
TwBitmap* TwSTML::FindImage(std::int32_t key, TwDrawer& drawer) const {
    const int start = ImageSlot(key);
    for (int probe = 0; probe < ImageTableSize; ++probe) {
        const ImageEntry& slot = images[static_cast<std::size_t>((start + probe) % ImageTableSize)];
        if (slot.key != key) {
            continue;
        }
        switch (slot.kind) {
        case StdIconImage:
            return TwContentStyle(drawer).GetIcon(slot.index);
        case StdBitmapImage:
            return TwContentStyle(drawer).GetStdBitmap(slot.index);
        // Also reached by a kind outside the enumeration; an entry registered by index has no
        // bitmap, so that gives null.
        default:
            return slot.bitmap;
        }
    }
    return nullptr;
}

// --- Entry points ---

void TwSTML::DrawDocument(TwDrawer& drawer, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, bool inverted, std::int32_t fontIndex,
                          TwColor colour) const {
    const TwContentStyle style(drawer);
    const TwColor drawn = colour.alpha != 0 ? colour : style.GetColor(0);
    const TwSTMLContext context(*this, drawer, EntryFont(fontIndex), drawn);
    TwSTML& document = Scratch();
    // Both corners belong to the rectangle, hence the 1: from 10 to 19 is 10 wide. The 64-bit sums
    // cannot overflow before the clamp. Layout must come before Draw, with the same context,
    // because it leaves the heights and cell widths in the items.
    document.TwSTMLContainer::Layout(context, TwSTMLClamp(std::int64_t{x2} - x1 + 1),
                                     TwSTMLClamp(std::int64_t{y2} - y1 + 1));
    document.TwSTMLContainer::Draw(context, x1, y1, x2, y2, inverted);
}

std::int32_t TwSTML::MeasureHeight(TwDrawer& drawer, std::int32_t width, std::int32_t* usedWidth,
                                   std::int32_t fontIndex) const {
    // Nothing is painted by the measuring entry points, so they pass a default colour instead of
    // asking the style for one.
    const TwSTMLContext context(*this, drawer, EntryFont(fontIndex), TwColor{});
    std::int32_t used = 0;
    const std::int32_t height = Scratch().TwSTMLContainer::HeightForWidth(context, width, used);
    if (usedWidth != nullptr) {
        *usedWidth = used;
    }
    return height;
}

std::int32_t TwSTML::GetMinimalWidth(TwDrawer& drawer, std::int32_t fontIndex) const {
    const TwSTMLContext context(*this, drawer, EntryFont(fontIndex), TwColor{});
    return Scratch().TwSTMLContainer::MinimalWidth(context);
}

std::int32_t TwSTML::GetSingleLineHeight(TwDrawer& drawer, std::int32_t fontIndex) const {
    const TwSTMLContext context(*this, drawer, EntryFont(fontIndex), TwColor{});
    return Scratch().TwSTMLContainer::LineHeight(context);
}

// A binary search over widths, which relies on the height not growing as the width grows. Each
// step lays the whole document out again, so this costs far more than a single measurement.
std::int32_t TwSTML::GetWidthForHeight(TwDrawer& drawer, std::int32_t height,
                                       std::int32_t fontIndex) const {
    const TwSTMLContext context(*this, drawer, EntryFont(fontIndex), TwColor{});
    TwSTML& document = Scratch();
    std::int32_t low = document.TwSTMLContainer::MinimalWidth(context);
    std::int32_t high = 0;
    // The height is of no interest here. With no practical limit on the width, the width used is
    // the natural one, and it becomes the upper bound.
    document.TwSTMLContainer::HeightForWidth(context, Unbounded, high);
    // With bounds 40 and 100 the first try is 70: too tall lifts low to 70, a fit drops high to
    // 70. The middle lies strictly between the bounds, so the gap shrinks each time. If no tried
    // width fits, high never moves and the natural width is returned. The 64-bit arithmetic keeps
    // the sum and the difference from overflowing.
    while (std::int64_t{high} - low > 1) {
        const auto middle = static_cast<std::int32_t>((std::int64_t{low} + high) / 2);
        std::int32_t used = 0;
        if (document.TwSTMLContainer::HeightForWidth(context, middle, used) > height) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return high;
}

// --- Content interface ---

std::int32_t TwSTML::NaturalHeight(TwDrawer& drawer, std::int32_t fontId) const noexcept {
    // An exception leaving a noexcept function would end the program, so this and the other
    // content operations catch everything and answer with zero.
    try {
        return GetSingleLineHeight(drawer, fontId);
    } catch (...) {
        return 0;
    }
}

std::int32_t TwSTML::WidthForHeight(TwDrawer& drawer, std::int32_t fontId,
                                    std::int32_t height) const noexcept {
    try {
        // The interface passes the font before the height, the entry point takes them the other
        // way round. Both are 32-bit integers, so the compiler would not notice a swap.
        return GetWidthForHeight(drawer, height, fontId);
    } catch (...) {
        return 0;
    }
}

std::int32_t TwSTML::HeightForWidth(TwDrawer& drawer, std::int32_t fontId, std::int32_t width,
                                    std::int32_t* usedWidth) const noexcept {
    try {
        return MeasureHeight(drawer, width, usedWidth, fontId);
    } catch (...) {
        // MeasureHeight writes the used width only after the layout succeeded, so on failure it
        // must be set here or the caller would read its old value.
        if (usedWidth != nullptr) {
            *usedWidth = 0;
        }
        return 0;
    }
}

std::int32_t TwSTML::MinimalWidth(TwDrawer& drawer, std::int32_t fontId) const noexcept {
    try {
        return GetMinimalWidth(drawer, fontId);
    } catch (...) {
        return 0;
    }
}

bool TwSTML::IsWrappable() const noexcept {
    return TwSTMLContainer::IsMultiLine();
}

void TwSTML::Draw(TwDrawer& drawer, const TwRect& rect, std::int32_t fontId,
                  TwColor colour) const noexcept {
    try {
        // The rectangle's right and bottom are passed on as inclusive edges, and content drawn
        // this way is never inverted.
        DrawDocument(drawer, rect.left, rect.top, rect.right, rect.bottom, false, fontId, colour);
    } catch (...) {
        // A paint that fails leaves what was drawn so far.
    }
}

// A single pass that never looks at what it has written, so the ampersands it adds are not escaped
// again. One already in the text is, even if it begins an entity. Quotes are left alone: the
// result suits text between tags, not an attribute value.
TwString TwSTMLEscape(const TwString& text) {
    TwString escaped;
    // Enough for a text with nothing to escape; entities make the result longer, as "R&D" goes
    // from 3 units to 7.
    escaped.Reserve(text.GetLength() + 1);
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t unit = text.GetAt(i);
        switch (unit) {
        case u'&':
            escaped.AppendLiteral("&amp;");
            break;
        case u'<':
            escaped.AppendLiteral("&lt;");
            break;
        case u'>':
            escaped.AppendLiteral("&gt;");
            break;
        default:
            // Units are copied one at a time, so both halves of a surrogate pair pass through in
            // order.
            escaped.AppendChars(&unit, 1);
            break;
        }
    }
    return escaped;
}
