// TwAudioFilters::Vibrato: sizing by depth and the cubic and windowed-sinc reads.
#include "dsp/vibrato.h"

#include "dsp/delay_sinc_kernel.h"
#include "dsp/detail/cubic_read.h"

#include <algorithm>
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
    detail::SplitReadPosition((margin / 2) + 2.0 * depth + offset, length, index, fraction);
}

template <typename Sample>
Sample Vibrato<Sample>::ReadCubic(double offset) const noexcept {
    const int length = this->GetLength();
    int index = 0;
    double f = 0;
    if (length > 1) {
        GetReadPosition(offset, length, index, f);
    }
    return detail::ReadCubic(this->GetStorage().Items(), length, this->GetRotation(), index, f);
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
    // index and the rotation lie in [0, length), so for lines of at least 18 samples one
    // correction suffices.
    int first = index - LongHalfTaps + this->GetRotation();
    if (length < LongHalfTaps) {
        first %= length;
    } else if (first >= length) {
        first -= length;
    }
    if (first < 0) {
        first += length;
    }
    const Sample* taps = items + first;
    Sample gathered[LongTaps];
    if (first + LongTaps > length) {
        if (length >= LongTaps) {
            // The window wraps once: the end of the array, then its start.
            const int tail = length - first;
            std::copy_n(items + first, tail, gathered);
            std::copy_n(items, LongTaps - tail, gathered + tail);
        } else {
            for (int k = 0; k < LongTaps; ++k) {
                gathered[k] = items[(first + k) % length];
            }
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
    static_assert(LongHalfTaps % 2 == 0, "the taps on either side are summed in pairs");
    const Sample* centre = taps + LongHalfTaps;
    // Four partial sums (taps before and after the centre, odd and even distances) keep the
    // additions from forming one long dependency chain.
    double beforeOdd = static_cast<double>(centre[0]) * KernelAt(g0, g1);
    double beforeEven = 0;
    double afterOdd = 0;
    double afterEven = 0;
    for (int j = 1; j < LongHalfTaps; j += 2) {
        const int odd = j * kSincKernelStepsPerSample;
        const int even = odd + kSincKernelStepsPerSample;
        beforeOdd += static_cast<double>(centre[-j]) * KernelAt(odd + g0, g1);
        beforeEven += static_cast<double>(centre[-j - 1]) * KernelAt(even + g0, g1);
        afterOdd += static_cast<double>(centre[j]) * KernelAt(odd - afterShift, afterFraction);
        afterEven +=
            static_cast<double>(centre[j + 1]) * KernelAt(even - afterShift, afterFraction);
    }
    const double sum = (beforeOdd + beforeEven) + (afterOdd + afterEven);
    return static_cast<Sample>(sum);
}

template class Vibrato<float>;

} // namespace TwAudioFilters
