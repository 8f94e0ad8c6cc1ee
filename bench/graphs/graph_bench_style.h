// The colours of the graph benchmarks' blank style (0xAARRGGBB, in TwStdColor order).
#pragma once

#include "controls/core/style.h"

#include <cstdint>

inline constexpr std::uint32_t TwBenchGraphColours[TwStdColor::Count] = {
    0xFF101010, 0xFFC0C8D0, 0xFF3070C0, 0xFFE0E4E8, 0xFF202428, 0xFFC03030, 0xFF30C030, 0xFF3030C0};
