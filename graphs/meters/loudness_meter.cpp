// The loudness meter: K-weighting, the moving windows, the integrated reading and the mode menu.
#include "graphs/meters/loudness_meter.h"

#include "foundation/core/report.h"
#include "foundation/format/format.h"

#include <algorithm>
#include <cmath>

namespace {

// Stage 1, the head's high shelf: 1501.5 Hz, Q 0.7072 (alpha = sin w0 / 1.4144), +4 dB
// (A = 10^(4/40)). Stage 2, the high pass: 38.05 Hz, Q 0.5; its b taps are raised by
// 10^0.00216 so that its pass-band gain is that of the standard's taps [1, -2, 1].
constexpr double ShelfAngularFrequency = 9434.20273873015; // 2 pi 1501.5
constexpr double ShelfFrequency = 1501.5;
constexpr double ShelfTwoQ = 1.4144;
constexpr double ShelfGainDb = 4.0;
constexpr double HighPassAngularFrequency = 239.07520093818323; // 2 pi 38.05
constexpr double HighPassFrequency = 38.05;
constexpr double HighPassGainExponent = 0.00216;

constexpr double MomentarySeconds = 0.4;
constexpr double ShortTermSeconds = 3.0;
// Surround channels (index 3 and above) count 1.41 times.
constexpr int FirstSurroundChannel = 3;
constexpr double SurroundWeight = 1.41;
constexpr double MeanSquareFloor = 1e-20;
// -0.691 + 10 log10(S), raised by 23.
constexpr double LoudnessOffset = 22.309;
constexpr double SilenceBelow = -100.0;

// Whole samples in a window: 0.4 s at 48000 Hz gives 19200, 3 s gives 144000. The result stays
// within 1 and the largest int. The negated comparison also sends a NaN length to 1, and the upper
// test keeps the cast from overflowing.
int WindowLength(double seconds, double rate) noexcept {
    const double length = seconds * rate;
    if (!(length >= 1.0)) {
        return 1;
    }
    return length >= 2147483647.0 ? 2147483647 : static_cast<int>(length);
}

} // namespace

// ---- windows ----

void TwPeakMeter::LoudnessMeterITU1770::Window::Resize(int length) {
    // At least one cell is kept, so the division for inverseLength has a nonzero divisor. The
    // history is lost on every resize, even to the same length.
    squares.assign(static_cast<std::size_t>(std::max(length, 1)), 0.0f);
    position = 0;
    sum = 0.0;
    inverseLength = 1.0 / static_cast<double>(squares.size());
}

void TwPeakMeter::LoudnessMeterITU1770::Window::Clear() noexcept {
    std::fill(squares.begin(), squares.end(), 0.0f);
    position = 0;
    sum = 0.0;
}

// Take and TakeZeros update the sum by adding and subtracting, which gathers rounding error.
// Adding up the cells afresh once per pass through the ring keeps that error from growing without
// limit.
void TwPeakMeter::LoudnessMeterITU1770::Window::Resum() noexcept {
    double exact = 0.0;
    for (float square : squares) {
        exact += static_cast<double>(square);
    }
    sum = exact;
}

// Pushes n filtered samples into a ring of squares. position names the oldest cell, which is the
// next one replaced, and sum follows the ring's contents.
void TwPeakMeter::LoudnessMeterITU1770::Window::Take(const float* filtered, int n) noexcept {
    const int length = static_cast<int>(squares.size());
    if (length == 0 || n <= 0) {
        return;
    }
    if (n >= length) {
        // The block covers the whole window, so only its last samples count. They are stored
        // oldest first, which makes 0 the right position afterwards.
        const float* last = filtered + (n - length);
        for (int i = 0; i < length; ++i) {
            squares[static_cast<std::size_t>(i)] = last[i] * last[i];
        }
        position = 0;
        Resum();
        return;
    }
    for (int i = 0; i < n; ++i) {
        float& cell = squares[static_cast<std::size_t>(position)];
        // The old square must leave the sum before its cell is overwritten, as it is kept nowhere
        // else.
        sum -= static_cast<double>(cell);
        cell = filtered[i] * filtered[i];
        sum += static_cast<double>(cell);
        if (++position == length) {
            position = 0;
            Resum();
        }
    }
}

// Same ring step as Take for n samples of silence, without needing a buffer of zeros.
void TwPeakMeter::LoudnessMeterITU1770::Window::TakeZeros(int n) noexcept {
    const int length = static_cast<int>(squares.size());
    if (length == 0 || n <= 0) {
        return;
    }
    // Silence at least as long as the window replaces every square, so the result is that of an
    // empty history.
    if (n >= length) {
        Clear();
        return;
    }
    for (int i = 0; i < n; ++i) {
        float& cell = squares[static_cast<std::size_t>(position)];
        sum -= static_cast<double>(cell);
        cell = 0.0f;
        if (++position == length) {
            position = 0;
            Resum();
        }
    }
}

// ---- the meter ----

TwPeakMeter::LoudnessMeterITU1770::LoudnessMeterITU1770(TwControl* parent, const TwString& name)
    : Item(parent, name) {
    // One bar serves all channels, since the reading is a single weighted sum over them. The
    // contents are created first because the next line fetches the bar.
    CreateContents(name, 1);
    GetBar(0)->AddRange(&loudnessRange);
    loudnessRange.threshold = ColourThreshold;
}

void TwPeakMeter::LoudnessMeterITU1770::SetMode(int value) noexcept {
    // A number outside the modes is dropped and the current mode stays.
    if (value >= Momentary && value <= Integrated) {
        mode.store(value, std::memory_order_relaxed);
    }
}

// The sums are not touched here. Raising the generation asks each channel to drop its own
// integration at its next block, through CatchUpIntegration, so this call does not write sums that
// a block may be adding to.
void TwPeakMeter::LoudnessMeterITU1770::ResetMaximum() {
    Item::ResetMaximum();
    integrationGeneration.fetch_add(1, std::memory_order_release);
}

std::vector<TwMeterMenuEntry> TwPeakMeter::LoudnessMeterITU1770::GetMenuEntries() {
    struct Choice {
        const char* caption;
        const char* help;
    };
    // The order must follow the mode numbers: the index serves both as the check mark test and,
    // offset by FirstModeEntry, as the entry value that ChooseMenuEntry turns back into a mode.
    static constexpr Choice Choices[] = {
        {"Momentary loudness", "Uses 0.4 seconds integration window"},
        {"Short-term loudness", "Uses 3 seconds integration window"},
        {"Integrated loudness", "Infinite integration, doesn't employ gating"},
    };
    std::vector<TwMeterMenuEntry> entries;
    const int current = GetMode();
    for (int k = 0; k < static_cast<int>(std::size(Choices)); ++k) {
        TwMeterMenuEntry entry;
        entry.caption = TranslateText(Choices[k].caption, TwString());
        entry.help = TranslateText(Choices[k].help, TwString());
        entry.value = FirstModeEntry + k;
        entry.checked = k == current;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Values that belong to other entries fall outside the modes after the subtraction and are ignored
// by SetMode.
void TwPeakMeter::LoudnessMeterITU1770::ChooseMenuEntry(int value) {
    SetMode(value - FirstModeEntry);
}

// Fills the two sections that all channels share; only the filter states are kept per channel.
// Cosine and alpha are set by hand before ComputeFilterCoefficients is called, and the rate must
// be nonzero because both angular frequencies are divided by it.
void TwPeakMeter::LoudnessMeterITU1770::DesignKWeighting(double rate) noexcept {
    using namespace TwAudioFilters;
    Filter<double>& shelf = kWeighting[0];
    const double shelfW0 = ShelfAngularFrequency / rate;
    shelf.type = HighShelf;
    shelf.gain = ShelfGainDb;
    shelf.frequency = ShelfFrequency;
    shelf.sampleRate = rate;
    shelf.q = ShelfTwoQ / 2.0;
    shelf.cosine = std::cos(shelfW0);
    shelf.alpha = std::sin(shelfW0) / ShelfTwoQ;
    Filter<double>& highPass = kWeighting[1];
    const double highPassW0 = HighPassAngularFrequency / rate;
    highPass.type = HighPass;
    highPass.gain = 0.0;
    highPass.frequency = HighPassFrequency;
    highPass.sampleRate = rate;
    highPass.q = 0.5;
    highPass.cosine = std::cos(highPassW0);
    // With Q 0.5 the divisor 2Q is 1, so alpha is the plain sine.
    highPass.alpha = std::sin(highPassW0);
    try {
        shelf.ComputeFilterCoefficients(std::pow(10.0, ShelfGainDb / 40.0));
        highPass.ComputeFilterCoefficients(1.0);
    } catch (...) {
        // Both types are biquad types: the designs never throw.
    }
    // This has to follow the design, which sets the taps being scaled. The factor is about 1.005
    // and touches the b taps alone, so the gain changes but the poles do not.
    const double raise = std::pow(10.0, HighPassGainExponent);
    highPass.b0 *= raise;
    highPass.b1 *= raise;
    highPass.b2 *= raise;
}

// The windows are measured in samples and the taps depend on the rate, so both are rebuilt. Sums
// and filter states from the old rate are dropped, as they would mix with samples of another
// spacing.
void TwPeakMeter::LoudnessMeterITU1770::ApplySampleRate(double rate) {
    for (int c = 0; c < channelCount; ++c) {
        momentary[c].Resize(WindowLength(MomentarySeconds, rate));
        shortTerm[c].Resize(WindowLength(ShortTermSeconds, rate));
        integratedSum[c] = 0.0;
        integratedCount[c] = 0;
        ReleaseBiquadStates(filterState[c], StageCount);
    }
    DesignKWeighting(rate);
}

// Clears the history but keeps window lengths and filter taps, so metering can go on at the same
// rate.
void TwPeakMeter::LoudnessMeterITU1770::Reset() {
    for (int c = 0; c < channelCount; ++c) {
        momentary[c].Clear();
        shortTerm[c].Clear();
        integratedSum[c] = 0.0;
        integratedCount[c] = 0;
        ReleaseBiquadStates(filterState[c], StageCount);
    }
    ClearMaxima();
}

// Both block methods call this before adding anything, so a reset takes effect ahead of the new
// block's samples. The acquire load pairs with the release in ResetMaximum.
void TwPeakMeter::LoudnessMeterITU1770::CatchUpIntegration(int channel) noexcept {
    const std::uint32_t generation = integrationGeneration.load(std::memory_order_acquire);
    if (seenGeneration[channel] != generation) {
        seenGeneration[channel] = generation;
        integratedSum[channel] = 0.0;
        integratedCount[channel] = 0;
    }
}

// Filters one channel's block in pieces that fit the scratch buffer. The filter state carries over
// from piece to piece and block to block, so the splitting does not change the result. The two
// windows and the integration run whatever mode is shown, so a mode switch finds its history
// ready.
void TwPeakMeter::LoudnessMeterITU1770::ProcessBlock(int bar, const float* samples,
                                                     int frames) noexcept {
    if (bar < 0 || bar >= MaximumBars || samples == nullptr || frames <= 0) {
        return;
    }
    CatchUpIntegration(bar);
    double blockSum = 0.0;
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, ScratchLength);
        TwRunFilterSections(kWeighting, StageCount, filterState[bar], samples + done, scratch, n);
        momentary[bar].Take(scratch, n);
        shortTerm[bar].Take(scratch, n);
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(scratch[i]);
            blockSum += s * s;
        }
        done += n;
    }
    // Sum and count grow together once the whole block is filtered, keeping their quotient a mean
    // over the same samples.
    integratedSum[bar] += blockSum;
    integratedCount[bar] += frames;
}

// Treats the block as silence and ignores the peak value. The filter states are released, so no
// ringing from earlier sound is carried on. The frames still count, which lowers the integrated
// mean: a sum of 10 over 1000 frames reads 0.01, and 0.005 after 1000 more.
void TwPeakMeter::LoudnessMeterITU1770::ProcessPeak(int bar, double, int frames) noexcept {
    if (bar < 0 || bar >= MaximumBars || frames <= 0) {
        return;
    }
    CatchUpIntegration(bar);
    ReleaseBiquadStates(filterState[bar], StageCount);
    momentary[bar].TakeZeros(frames);
    shortTerm[bar].TakeZeros(frames);
    integratedCount[bar] += frames;
}

// Adds the channels' mean squares for the current mode. An integrated channel with no frames yet,
// or one that has not caught up with the latest reset, counts as 0, so an old sum does not
// reappear after a reset.
double TwPeakMeter::LoudnessMeterITU1770::ComputeMeanSquare() const noexcept {
    const int current = GetMode();
    const std::uint32_t generation = integrationGeneration.load(std::memory_order_acquire);
    double total = 0.0;
    for (int c = 0; c < channelCount; ++c) {
        double z = 0.0;
        if (current == Momentary) {
            z = momentary[c].MeanSquare();
        } else if (current == ShortTerm) {
            z = shortTerm[c].MeanSquare();
        } else if (integratedCount[c] > 0 && seenGeneration[c] == generation) {
            z = integratedSum[c] / static_cast<double>(integratedCount[c]);
        }
        // A mean square of 0.01 counts as 0.01 in channels 0 to 2 and as 0.0141 from channel 3 on.
        total += c >= FirstSurroundChannel ? z * SurroundWeight : z;
    }
    return total;
}

// A mean square of 0.01 gives -20 + 22.309 = 2.309. The floor keeps the logarithm finite: zero
// input gives -200 + 22.309 = -177.691.
double TwPeakMeter::LoudnessMeterITU1770::LoudnessOf(double meanSquare) noexcept {
    // NaN fails the comparison and reads as the floor.
    const double s = meanSquare > MeanSquareFloor ? meanSquare : MeanSquareFloor;
    return 10.0 * std::log10(s) + LoudnessOffset;
}

void TwPeakMeter::LoudnessMeterITU1770::RefreshMeter() noexcept {
    const double total = ComputeMeanSquare();
    // The maximum is kept as a mean square, not as loudness; FormatValue does the conversion when
    // text is needed.
    SetMaximum(0, total);
    const double loudness = LoudnessOf(total);
    const double position = (loudness - ScaleMinimum) / (ScaleMaximum - ScaleMinimum);
    // The range works on the bar's 0 to 1 scale, so loudness beyond either end of the scale is
    // held at that end.
    loudnessRange.SetEndValue(std::clamp(position, 0.0, 1.0));
    Item::RefreshMeter();
}

// Expects a mean square, as handed to SetMaximum. 0.02 gives 5.319 and is shown with one decimal,
// while the floor's -177.691 lies below -100 and reads "silence".
TwString TwPeakMeter::LoudnessMeterITU1770::FormatValue(double value) {
    const double loudness = LoudnessOf(value);
    if (loudness < SilenceBelow) {
        return TwString("silence");
    }
    return TwFormat("{0;.1}").InsertDouble(loudness).GetString();
}

TwPeakMeter::LoudnessMeterITU1770* TwPeakMeter::CreateLoudnessMeter(TwControl* parent, int index,
                                                                    const TwString& name) {
    auto* meter = new LoudnessMeterITU1770(parent, name); // owned by the parent
    Register(meter, index);
    return meter;
}
