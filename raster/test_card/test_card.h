// The rasterizer's test card: every primitive under Alphablend, Copy and Add on one bitmap.
#pragma once

#include <cstdint>

class TwBitmap;

inline constexpr std::int32_t TwTestCardWidth = 480;
inline constexpr std::int32_t TwTestCardHeight = 600;

// Creates the card at its size and draws it: three columns (Alphablend, Copy, Add) of cells over
// a grey checkerboard, one primitive per row, then a row of DejaVu text (the system's DejaVu Sans
// through FreeType). The same on every machine with the same FreeType and DejaVu, bit for bit.
void TwDrawTestCard(TwBitmap& card);

// FNV-1a (64 bits) of the card's pixels, four bytes each in memory order.
std::uint64_t TwHashPixels(const TwBitmap& bitmap);
