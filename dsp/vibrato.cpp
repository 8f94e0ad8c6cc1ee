// TwAudioFilters::Vibrato: sizing by depth and the cubic and windowed-sinc reads.
#include "dsp/vibrato.h"

#include "dsp/delay_sinc_kernel.h"

#include <cmath>

namespace TwAudioFilters {

namespace {

// Longest line SetDelay makes: 2^24 samples (about 350 s at 48 kHz) keeps the length and the
// storage's growth far from int overflow whatever depth is asked for.
constexpr double MaximumLength = 16777216.0;

// h at entry + fraction of kSincKernel, by linear interpolation.
inline double KernelAt(int entry, double fraction) noexcept {
    const double left = kSincKernel[entry];
    return left + fraction * (kSincKernel[entry + 1] - left);
}

} // namespace

template <typename Sample>
void Vibrato<Sample>::SetDelay(double newDepth, bool newLongKernel) {
    if (std::isnan(newDepth)) {
        newDepth = 0;
    }
    const int newMargin = newLongKernel ? LongMargin : CubicMargin;
    double wanted = 2.0 * newDepth + newMargin;
    if (wanted > MaximumLength) {
        wanted = MaximumLength;
    }
    int n = wanted < 1.0 ? 0 : static_cast<int>(wanted);
    halfLength = 0.5 * n;
    if (n < 1) {
        n = 1;
    }
    if (n != this->GetLength()) {
        this->Normalize();
        this->Resize(n);
    }
    margin = newMargin;
    longKernel = newLongKernel;
    depth = newDepth;
}

template <typename Sample>
void Vibrato<Sample>::GetReadPosition(double offset, int length, int& index,
                                      double& fraction) const noexcept {
    double position = (margin / 2) + 2.0 * depth + offset;
    if (!(position >= 0.0 && position < length)) {
        position -= std::floor(position / length) * length;
        if (!(position >= 0.0 && position < length)) {
            position = 0.0; // not a number, or rounded up to the length itself
        }
    }
    index = static_cast<int>(position);
    fraction = position - index;
}

template <typename Sample>
Sample Vibrato<Sample>::ReadCubic(double offset) const noexcept {
    const int length = this->GetLength();
    if (length == 0) {
        return Sample(0);
    }
    const Sample* items = this->GetStorage().Items();
    if (length == 1) {
        return items[0];
    }
    int index = 0;
    double f = 0;
    GetReadPosition(offset, length, index, f);
    int entry = index + this->GetRotation();
    if (entry >= length) {
        entry -= length;
    }
    // entry is in [0, length), so one correction brings entry - 1 .. entry + 2 into the line.
    const auto tap = [items, entry, length](int distance) {
        int at = entry + distance;
        if (at < 0) {
            at += length;
        } else if (at >= length) {
            at -= length;
        }
        return static_cast<double>(items[at]);
    };
    const double previous = tap(-1);
    const double current = tap(0);
    const double next = tap(1);
    const double afterNext = tap(2);
    const auto c1 = static_cast<Sample>(0.5 * (next - previous));
    const auto c2 = static_cast<Sample>(previous + 2.0 * next - 0.5 * (5.0 * current + afterNext));
    const auto c3 = static_cast<Sample>(0.5 * (afterNext + 3.0 * (current - next) - previous));
    return static_cast<Sample>(current + f * (c1 + f * (c2 + f * static_cast<double>(c3))));
}

template <typename Sample>
Sample Vibrato<Sample>::ReadLong(double offset) const noexcept {
    const int length = this->GetLength();
    if (length == 0) {
        return Sample(0);
    }
    int index = 0;
    double f = 0;
    GetReadPosition(offset, length, index, f);
    const Sample* items = this->GetStorage().Items();

    // Entry of the first tap, logical index - 18, in [0, length).
    int first = (index - LongHalfTaps + this->GetRotation()) % length;
    if (first < 0) {
        first += length;
    }
    const Sample* taps = items + first;
    Sample gathered[LongTaps];
    if (first + LongTaps > length) {
        for (int k = 0; k < LongTaps; ++k) {
            gathered[k] = items[(first + k) % length];
        }
        taps = gathered;
    }

    // Tap 18 + k sits at kernel time |k - f|. Before the centre (k = -j) that is j + f: entry
    // 128 j + g0 with fraction g1, where 128 f = g0 + g1. After it (k = j) it is j - f: entry
    // 128 j - g0 with fraction 0 when g1 = 0, else entry 128 j - g0 - 1 with fraction 1 - g1.
    const double scaled = kSincKernelStepsPerSample * f;
    const int g0 = static_cast<int>(scaled);
    const double g1 = scaled - g0;
    const int afterShift = g1 == 0.0 ? g0 : g0 + 1;
    const double afterFraction = g1 == 0.0 ? 0.0 : 1.0 - g1;
    const Sample* centre = taps + LongHalfTaps;
    double sum = static_cast<double>(centre[0]) * KernelAt(g0, g1);
    for (int j = 1; j <= LongHalfTaps; ++j) {
        const int step = j * kSincKernelStepsPerSample;
        sum += static_cast<double>(centre[-j]) * KernelAt(step + g0, g1);
        sum += static_cast<double>(centre[j]) * KernelAt(step - afterShift, afterFraction);
    }
    return static_cast<Sample>(sum);
}

template class Vibrato<float>;

} // namespace TwAudioFilters
