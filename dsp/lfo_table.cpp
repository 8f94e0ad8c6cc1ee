// TwLFOTable: the interpolated wave-table read.
#include "dsp/lfo_table.h"

#include <cmath>
#include <cstdint>

float TwLFOTable::Read(double phase) const noexcept {
    // Positions below 2^53 convert to an integer exactly; others (and negative ones) are
    // reduced into one cycle first, which the modulo would do to them anyway.
    constexpr double ExactIntegerLimit = 9007199254740992.0;
    double position = phase * scale;
    if (!(position >= 0.0 && position < ExactIntegerLimit)) {
        position = std::fmod(position, static_cast<double>(PointCount));
        if (position < 0.0) {
            position += PointCount;
        }
        if (!(position >= 0.0 && position < PointCount)) {
            position = 0.0;
        }
    }
    const auto whole = static_cast<std::int64_t>(position);
    const double f = position - static_cast<double>(whole);
    const int j = static_cast<int>(whole & (PointCount - 1));
    return static_cast<float>(points[j] * (1.0 - f) + points[j + 1] * f);
}
