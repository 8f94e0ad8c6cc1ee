// The metrics part of TwFont.
#include "windows/font.h"

#include <algorithm>

TwFont::~TwFont() = default;

void TwFont::SetMetrics(std::int32_t newAscent, std::int32_t newDescent,
                        std::int32_t newLineHeight) noexcept {
    ascent = newAscent;
    descent = newDescent;
    lineHeight = std::max(newLineHeight, newAscent + newDescent);
}
