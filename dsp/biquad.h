// The signal library's one-section biquad IIR states and the per-section bindings that run them.
#pragma once

// One second-order section over a direct-form-I delay line (x[n-1], x[n-2], y[n-1], y[n-2]):
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]   (taps divided by a0)
// Tap is the precision of the taps and of the delay line, Sample that of the audio. The three
// instances are float taps over float audio, double throughout, and double taps over float audio.
// A new state has zero taps (it outputs silence) and a zero delay line; SetTaps replaces the taps
// and keeps the delay line, so a coefficient change does not click.
//
// Audio thread: every operation is noexcept and allocates nothing.
template <typename Tap, typename Sample>
class TwBiquad {
public:
    using TapType = Tap;

    TwBiquad() noexcept = default;

    // Loads the six taps (b0, b1, b2, a0, a1, a2), divided by a0. An a0 of zero or any
    // non-finite tap loads the pass-through section (b0 = 1) instead, so the state stays finite.
    void SetTaps(const Tap (&taps)[6]) noexcept;
    // Zeroes the delay line; the taps stay.
    void ClearDelayLine() noexcept;
    // Replaces the delay line (x1, x2, y1, y2), as a kernel that ran the section elsewhere left it.
    void SetDelayLine(const Tap (&values)[4]) noexcept;

    // Filters n samples from src into dst (dst may equal src; n <= 0 does nothing) and adds
    // `offset` to every output sample afterwards in the audio precision (the denormal guard).
    // When the delay line is no longer finite at the end of the block (NaN or infinite input,
    // overflow), it is zeroed and the non-finite outputs of the block become 0; the result is
    // then false, otherwise true.
    bool Process(const Sample* src, Sample* dst, int n, Sample offset = 0) noexcept;

    // The normalised taps b0, b1, b2, a1, a2 and the delay line x1, x2, y1, y2.
    const Tap* GetTaps() const noexcept { return coefficients; }
    const Tap* GetDelayLine() const noexcept { return delayLine; }

private:
    Tap coefficients[5] = {0, 0, 0, 0, 0};
    Tap delayLine[4] = {0, 0, 0, 0};
};

extern template class TwBiquad<float, float>;
extern template class TwBiquad<double, double>;
extern template class TwBiquad<double, float>;

// The binding of one filter section on one channel (one per section and channel): a biquad state
// for each of the three precisions, each with the version of the section's coefficients it was
// loaded from (-1: none). A state that is not "created" is built afresh, with a zero delay line,
// on its next use. Single-precision cascades use `single`, double cascades `doubleTaps`.
// The states live inside the binding, so creating one never allocates on the audio thread.
struct TwBiquadState {
    template <typename Tap, typename Sample>
    struct Slot {
        int version = -1;
        bool created = false;
        TwBiquad<Tap, Sample> biquad;
    };

    Slot<float, float> single;
    Slot<double, double> full;
    Slot<double, float> doubleTaps;

    // Gives back every created state: its delay line is zeroed and the next use builds it anew.
    // The versions stay as they are.
    void Release() noexcept;
};

// Releases the states of an array of bindings (each one with TwBiquadState::Release).
void ReleaseBiquadStates(TwBiquadState* bindings, int count) noexcept;
