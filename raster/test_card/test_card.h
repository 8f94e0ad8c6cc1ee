// The rasterizer's test card: every primitive under Alphablend, Copy and Add on one bitmap.
#pragma once

#include <cstdint>

class TwBitmap;

inline constexpr std::int32_t TwTestCardWidth = 480;
inline constexpr std::int32_t TwTestCardHeight = 560;

// Creates the card at its size and draws it: three columns (Alphablend, Copy, Add) of cells over
// a grey checkerboard, one primitive per row. The same on every machine, bit for bit.
void TwDrawTestCard(TwBitmap& card);

// FNV-1a (64 bits) of the card's pixels, four bytes each in memory order.
std::uint64_t TwHashPixels(const TwBitmap& bitmap);
