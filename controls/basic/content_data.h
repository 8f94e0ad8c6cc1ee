// Measuring and drawing of control content (TwContentData, declared with its handle in
// xml/values/content.h), and AlignRect.
#pragma once

#include "controls/core/identifier_table.h"
#include "windows/geometry.h"
#include "xml/values/content.h"

#include <cstdint>

// Places a size in the inclusive rectangle by TwAlignment bits. A left (top) bit keeps the whole
// extent of the rectangle in that direction; a right (bottom) bit puts the size against the right
// (bottom) edge; neither centres it, the odd pixel going right (down).
TwRect AlignRect(std::uint8_t alignment, std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom, std::int32_t width, std::int32_t height) noexcept;

// a * (b + 1) / 256, rounded down: how two alpha values combine.
constexpr std::uint8_t CombineAlpha(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::uint8_t>((a & 0xFF) * ((b & 0xFF) + 1) / 256);
}
