// TwColorOp: how a drawn colour combines with the pixel already in a bitmap.
#pragma once

#include <cstdint>

// Any int32 value may be passed; values outside 1 to 16 draw nothing.
enum class TwColorOp : std::int32_t {
    None = 0,
    Alphablend = 1,
    Modulate = 2,
    Copy = 3,
    Overlay = 4,
    Color = 5,
    Invert = 6,
    Add = 7,
    Subtract = 8,
    Lighten = 9,
    Darken = 10,
    Difference = 11,
    IncContrast = 12,
    DecContrast = 13,
    LightenByContrast = 14,
    DarkenByContrast = 15,
    AddAndOverflow = 16,
};
