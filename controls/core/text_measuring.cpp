// Text measuring through TextLayoutCursor::Start with chosen right and bottom edges.
#include "controls/core/text_measuring.h"

#include "windows/font.h"
#include "windows/text_layout.h"

#include <algorithm>
#include <string>

namespace {

constexpr char32_t LastBreakCode = 32;
// Edges that leave the layout unbounded: far right and far below.
constexpr std::int32_t UnboundedEdge = 2147483646;
constexpr std::int32_t UnboundedSingleLineEdge = 2147483645;

struct Layout {
    std::int32_t height = 0;
    std::int32_t usedWidth = 0;
};

Layout LayOut(const TwTextMeasure& measure, const std::u32string& code, std::int32_t right,
              std::int32_t bottom, std::int32_t flags) {
    TextLayoutCursor::Source source;
    source.text = code.data();
    source.length = static_cast<std::int32_t>(code.size());
    source.font = &measure.font;
    TextLayoutCursor cursor;
    cursor.Start(0, 0, right, bottom, &source, flags);
    return {cursor.totalHeight, cursor.widestLine};
}

// The layout itself never wraps a text with the bit set, whatever the other bits.
bool IsSingleLine(std::int32_t flags) {
    return (flags & TwMeasureSingleLine) != 0;
}

} // namespace

std::int32_t LongestWordWidth(const TwTextMeasure& measure) {
    const std::u32string code = TextLayoutCursor::DecodeText(measure.text);
    std::int32_t widest = 0;
    std::int32_t word = 0;
    for (char32_t character : code) {
        if (character <= LastBreakCode) {
            word = 0;
            continue;
        }
        word += measure.font.GetGlyph(character).advanceX + measure.font.GetExtraSpacing();
        widest = std::max(widest, word);
    }
    return widest;
}

std::int32_t MeasureTextHeight(const TwTextMeasure& measure, std::int32_t width,
                               std::int32_t* usedWidth, std::int32_t flags) {
    const std::u32string code = TextLayoutCursor::DecodeText(measure.text);
    const Layout layout = LayOut(measure, code, width - 1, UnboundedEdge, flags);
    if (usedWidth != nullptr) {
        *usedWidth = layout.usedWidth;
    }
    return layout.height;
}

std::int32_t MeasureTextWidth(const TwTextMeasure& measure, std::int32_t flags) {
    if (!IsSingleLine(flags)) {
        return LongestWordWidth(measure);
    }
    const std::u32string code = TextLayoutCursor::DecodeText(measure.text);
    return LayOut(measure, code, UnboundedSingleLineEdge, UnboundedSingleLineEdge, flags).usedWidth;
}

std::int32_t FitTextWidthToHeight(const TwTextMeasure& measure, std::int32_t height,
                                  std::int32_t flags) {
    const std::u32string code = TextLayoutCursor::DecodeText(measure.text);
    if (IsSingleLine(flags)) {
        return LayOut(measure, code, UnboundedSingleLineEdge, UnboundedSingleLineEdge, flags)
            .usedWidth;
    }
    // Halve the interval between the widest word and the unwrapped width.
    std::int32_t low = LongestWordWidth(measure);
    std::int32_t high = LayOut(measure, code, UnboundedEdge - 1, UnboundedEdge, flags).usedWidth;
    while (high - low > 1) {
        const std::int32_t middle =
            static_cast<std::int32_t>((static_cast<std::int64_t>(high) + low) / 2);
        const Layout layout = LayOut(measure, code, middle - 1, UnboundedEdge, flags);
        if (layout.height <= height) {
            if (layout.usedWidth >= high) {
                // No narrower layout exists between the two ends.
                break;
            }
            high = layout.usedWidth;
        } else {
            low = middle;
        }
    }
    return high;
}
