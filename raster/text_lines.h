// Drawing laid-out text glyph by glyph through the blended transfer, one instance per step.
#pragma once

#include "raster/transfers.h"
#include "windows/bitmap.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <cstdint>
#include <limits>

namespace TwBitmapOps {

// Draws the lines the cursor describes, from its current line on: every glyph mask through the
// blended transfer at pen x + glyph left and the line's baseline; justified lines take the
// justification step after every glyph and the remainder in shares over their spaces. A further
// line is drawn only while its top is not below the cursor's bottom.
template <typename Step>
void DrawTextLines(TwBitmap& target, TextLayoutCursor cursor, const Step& step) noexcept {
    TextLayoutCursor::Source& source = *cursor.source;
    TwFont& font = *source.font;
    while (cursor.lineIndex < cursor.lineCount) {
        // Pen arithmetic in 64 bits: a text may be placed anywhere in the 32-bit range.
        std::int64_t penX = cursor.penX;
        std::int64_t penY = cursor.penY;
        while (source.HasMore() && cursor.drawCount > 0) {
            --cursor.drawCount;
            const char32_t code = source.Read();
            if (code < 0x20 && code != 0x09) {
                continue;
            }
            const TwGlyph& glyph = font.GetGlyph(code);
            const std::int64_t gx = penX + glyph.left;
            const std::int64_t gy =
                penY + cursor.lineAscent - font.GetAscent() + static_cast<std::int64_t>(glyph.top);
            std::int64_t advance = std::int64_t{glyph.advanceX} + font.GetExtraSpacing();
            if ((code == 0x20 || code == 0x09) && cursor.spaceCount > 0) {
                const std::int32_t share = cursor.justificationRemainder / cursor.spaceCount;
                cursor.justificationRemainder -= share;
                advance += share;
                --cursor.spaceCount;
            }
            penY += glyph.advanceY;
            penX += cursor.justificationStep + advance;
            if (glyph.mask != nullptr && !glyph.mask->IsEmpty()) {
                const std::int64_t gr = gx + glyph.mask->GetWidth() - 1;
                const std::int64_t gb = gy + glyph.mask->GetHeight() - 1;
                constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
                constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
                if (gx >= low && gy >= low && gr <= high && gb <= high) {
                    BlendBlt(target,
                             TwRect{static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy),
                                    static_cast<std::int32_t>(gr), static_cast<std::int32_t>(gb)},
                             *glyph.mask, 0, 0, step);
                }
            }
        }
        if (cursor.nextLineTop > cursor.bottom) {
            return;
        }
        source.position = cursor.nextLineStart;
        cursor.MeasureLine();
        if (cursor.characterCount > 0) {
            cursor.PlaceLine();
        }
        ++cursor.lineIndex;
    }
}

} // namespace TwBitmapOps
