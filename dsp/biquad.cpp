// The one-section biquad IIR states and their bindings.
#include "dsp/biquad.h"

#include "dsp/filter_guard.h"

#include <cmath>

template <typename Tap, typename Sample>
void TwBiquad<Tap, Sample>::SetTaps(const Tap (&taps)[6]) noexcept {
    const Tap a0 = taps[3];
    bool finite = a0 != 0 && std::isfinite(a0);
    Tap normalised[5] = {taps[0] / a0, taps[1] / a0, taps[2] / a0, taps[4] / a0, taps[5] / a0};
    // Testing the quotients also catches finite taps that overflow in the division: in float, 1e30
    // / 1e-10 is infinite.
    for (Tap value : normalised) {
        finite = finite && std::isfinite(value);
    }
    if (!finite) {
        normalised[0] = 1;
        normalised[1] = normalised[2] = normalised[3] = normalised[4] = 0;
    }
    // a0 is not stored: taps {2, 4, 2, 4, -2, 1} are kept as 0.5, 1, 0.5, -0.5, 0.25.
    for (int i = 0; i < 5; ++i) {
        coefficients[i] = normalised[i];
    }
}

template <typename Tap, typename Sample>
void TwBiquad<Tap, Sample>::ClearDelayLine() noexcept {
    for (Tap& value : delayLine) {
        value = 0;
    }
}

template <typename Tap, typename Sample>
void TwBiquad<Tap, Sample>::SetDelayLine(const Tap (&values)[4]) noexcept {
    for (int i = 0; i < 4; ++i) {
        delayLine[i] = values[i];
    }
}

template <typename Tap, typename Sample>
bool TwBiquad<Tap, Sample>::Process(const Sample* src, Sample* dst, int n, Sample offset) noexcept {
    if (n <= 0) {
        return true;
    }
    const Tap b0 = coefficients[0];
    const Tap b1 = coefficients[1];
    const Tap b2 = coefficients[2];
    const Tap a1 = coefficients[3];
    const Tap a2 = coefficients[4];
    Tap x1 = delayLine[0];
    Tap x2 = delayLine[1];
    Tap y1 = delayLine[2];
    Tap y2 = delayLine[3];
    for (int i = 0; i < n; ++i) {
        // The input is read before dst[i] is written, and older inputs come from x1 and x2, so
        // filtering in place works.
        const Tap x = static_cast<Tap>(src[i]);
        // The feedback of y[n-1] comes last: one multiply and one add on the recursive path.
        const Tap y = (b0 * x + b1 * x1 + b2 * x2 - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // y1 took y before the offset is added, so the offset never enters this section's
        // feedback.
        dst[i] = static_cast<Sample>(y) + offset;
    }
    if (std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2)) {
        delayLine[0] = x1;
        delayLine[1] = x2;
        delayLine[2] = y1;
        delayLine[3] = y2;
        return true;
    }
    // A NaN left in y1 or y2 would feed back into the next block; the taps stay, so filtering
    // restarts from a zero history.
    ClearDelayLine();
    TwScrubNonFinite(dst, n);
    return false;
}

// The template bodies are visible only in this source, so another precision pair needs an
// instantiation here and its extern declaration in the header.
template class TwBiquad<float, float>;
template class TwBiquad<double, double>;
template class TwBiquad<double, float>;

void TwBiquadState::Release() noexcept {
    // The loaded taps survive as well, since ClearDelayLine touches only the delay line.
    single.created = false;
    single.biquad.ClearDelayLine();
    full.created = false;
    full.biquad.ClearDelayLine();
    doubleTaps.created = false;
    doubleTaps.biquad.ClearDelayLine();
}

void ReleaseBiquadStates(TwBiquadState* bindings, int count) noexcept {
    // With a count of zero or less the bindings pointer is not read.
    for (int i = 0; i < count; ++i) {
        bindings[i].Release();
    }
}
