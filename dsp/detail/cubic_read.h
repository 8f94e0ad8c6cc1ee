// The modulated line's cubic read between samples, shared by the line and its inline cursor so
// that both give the same bits.
#pragma once

#include <cmath>

namespace TwAudioFilters::detail {

// Reduces a logical read position into [0, length) (length > 0) modulo the length and splits it
// into its integer part and fraction. A position that is not a number, or that rounds up to the
// length itself, reads at 0.
[[gnu::always_inline]] inline void SplitReadPosition(double position, int length, int& index,
                                                     double& fraction) noexcept {
    if (!(position >= 0.0 && position < length)) {
        position -= std::floor(position / length) * length;
        if (!(position >= 0.0 && position < length)) {
            position = 0.0;
        }
    }
    index = static_cast<int>(position);
    fraction = position - index;
}

// The cubic read of a ring of `length` samples whose logical index 0 is storage entry
// `rotation`, at logical index `index` (in [0, length)) plus fraction f: with y-1 .. y2 the
// samples at index - 1 .. index + 2, wrapping at both ends, y0 + f (c1 + f (c2 + f c3)) with
// c1 = (y1 - y-1) / 2, c2 = y-1 + 2 y1 - (5 y0 + y2) / 2, c3 = (y2 + 3 (y0 - y1) - y-1) / 2, the
// coefficients rounded to Sample. An empty ring reads 0 and a ring of one sample that sample.
// Always inlined: in a sample loop a call spills every register.
template <typename Sample>
[[gnu::always_inline]] inline Sample ReadCubic(const Sample* items, int length, int rotation,
                                               int index, double f) noexcept {
    if (length <= 1) {
        return length == 0 ? Sample(0) : items[0];
    }
    int entry = index + rotation;
    if (entry >= length) {
        entry -= length;
    }
    double previous, current, next, afterNext;
    if (entry >= 1 && entry + 2 < length) {
        const Sample* taps = items + entry;
        previous = static_cast<double>(taps[-1]);
        current = static_cast<double>(taps[0]);
        next = static_cast<double>(taps[1]);
        afterNext = static_cast<double>(taps[2]);
    } else {
        // entry is in [0, length), so one correction brings entry - 1 .. entry + 2 into the ring.
        const auto tap = [items, entry, length](int distance) {
            int at = entry + distance;
            if (at < 0) {
                at += length;
            } else if (at >= length) {
                at -= length;
            }
            return static_cast<double>(items[at]);
        };
        previous = tap(-1);
        current = tap(0);
        next = tap(1);
        afterNext = tap(2);
    }
    const auto c1 = static_cast<Sample>(0.5 * (next - previous));
    const auto c2 = static_cast<Sample>(previous + 2.0 * next - 0.5 * (5.0 * current + afterNext));
    const auto c3 = static_cast<Sample>(0.5 * (afterNext + 3.0 * (current - next) - previous));
    return static_cast<Sample>(current + f * (c1 + f * (c2 + f * static_cast<double>(c3))));
}

} // namespace TwAudioFilters::detail
