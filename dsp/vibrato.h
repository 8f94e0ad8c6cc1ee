// TwAudioFilters::Vibrato: a delay line with a modulation depth, read between samples by a 4-point
// cubic or a 37-point windowed-sinc interpolation.
#pragma once

#include "dsp/delay.h"

namespace TwAudioFilters {

// The line holds truncate(2 depth + margin) samples (at least 1). A read at offset o interpolates
// the sample at logical position p = margin / 2 + 2 depth + o (integer division of the margin:
// 2 or 19), so offsets from -2 depth to 0 sweep the read from the newest end of the line towards
// its oldest end while every tap stays inside the line. Positions outside the line wrap modulo its
// length, as indices do.
//
// Audio thread: the reads never allocate; SetDelay allocates only when the line grows beyond the
// longest length it has had (the effect calls it when the depth or the kernel choice changes).
template <typename Sample>
class Vibrato : public Delay<Sample> {
public:
    // Margins of the two reads: the cubic read needs 4 samples, the long read 37.
    static constexpr int CubicMargin = 5;
    static constexpr int LongMargin = 39;
    // Taps of the long read: 18 on either side of the centre sample.
    static constexpr int LongTaps = 37;
    static constexpr int LongHalfTaps = 18;

    // margin = 39 when longKernel, else 5; n = truncate(2 depth + margin), half length = n / 2,
    // n raised to 1 when smaller; a line of another length is resized to n (Delay::Resize, which
    // stretches the stored audio); then the flag and the depth are stored. A depth that is not a
    // number counts as 0.
    void SetDelay(double newDepth, bool longKernel);

    // Cubic read: with i = truncate(p), f = p - i and y-1, y0, y1, y2 the samples at i - 1 .. i + 2
    // (wrapping at both ends), y0 + f (c1 + f (c2 + f c3)) with c1 = (y1 - y-1) / 2,
    // c2 = y-1 + 2 y1 - (5 y0 + y2) / 2, c3 = (y2 + 3 (y0 - y1) - y-1) / 2, the coefficients
    // rounded to Sample. At f = 0 the result is exactly y0. An empty line reads 0.
    Sample ReadCubic(double offset) const noexcept;

    // Long read: sum over k = -18 .. 18 of the sample at i + k times h(|k - f|), h read from
    // kSincKernel with linear interpolation between entries truncate(128 t) and the next; summed
    // in double precision. The kernel is a low-pass (cut-off 0.83 of Nyquist), so even at f = 0
    // the result is a weighted sum of the neighbours, not the sample itself. An empty line reads 0.
    Sample ReadLong(double offset) const noexcept;

    double GetDepth() const noexcept { return depth; }
    double GetHalfLength() const noexcept { return halfLength; }
    int GetMargin() const noexcept { return margin; }
    bool IsLongKernel() const noexcept { return longKernel; }

private:
    // The logical read position reduced into [0, length) (length > 0), split into its integer
    // part and fraction.
    void GetReadPosition(double offset, int length, int& index, double& fraction) const noexcept;

    double depth = 0;
    double halfLength = 0;
    int margin = CubicMargin;
    bool longKernel = false;
};

extern template class Vibrato<float>;

} // namespace TwAudioFilters
