// TwPeakMeter::LoudnessMeterITU1770: one bar for the K-weighted loudness of all shown channels
// over a momentary (0.4 s), short-term (3 s) or integrated (since the last reset, no gating)
// window, with the mode menu.
#pragma once

#include "dsp/biquad.h"
#include "dsp/filter.h"
#include "graphs/meters/peak_meter.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The analyzer feeds it through ProcessBlock (and ProcessPeak for frames the host skips) and
// calls RefreshMeter; all three run on the audio thread without allocation: blocks are filtered
// in pieces of a fixed scratch buffer. The window buffers are allocated by ApplySampleRate only.
class TwPeakMeter::LoudnessMeterITU1770 final : public TwPeakMeter::Item {
public:
    enum Mode : int { Momentary = 0, ShortTerm = 1, Integrated = 2 };
    // Menu values of the three modes: FirstModeEntry + mode.
    static constexpr int FirstModeEntry = 100;
    static constexpr double ScaleMinimum = -36.0;
    static constexpr double ScaleMaximum = 18.0;
    static constexpr double ColourThreshold = 0.9;
    // Samples filtered per piece of a block.
    static constexpr int ScratchLength = 1024;

    // A moving sum of squares over the last `length` samples.
    struct Window {
        std::vector<float> squares;
        int position = 0;
        double sum = 0.0;
        double inverseLength = 1.0;

        // Zeroed buffer of `length` squares (at least 1).
        void Resize(int length);
        void Clear() noexcept;
        // Takes n squares; a full pass recomputes the sum from the buffer, so that rounding of
        // the running sum never accumulates.
        void Take(const float* filtered, int n) noexcept;
        void TakeZeros(int n) noexcept;
        double MeanSquare() const noexcept { return sum * inverseLength; }

    private:
        void Resum() noexcept;
    };

    LoudnessMeterITU1770(TwControl* parent, const TwString& name);

    // ---- the item's operations ----

    // Clears the maxima and restarts the integrated reading (from the audio thread's next use).
    void ResetMaximum() override;
    std::vector<TwMeterMenuEntry> GetMenuEntries() override;
    // Values 100 to 102 choose the mode.
    void ChooseMenuEntry(int value) override;
    // Window lengths 0.4 fs and 3 fs (at least 1), cleared accumulators, released filter
    // states, then the K-weighting designed for fs.
    void ApplySampleRate(double rate) override;
    void Reset() override;
    // "silence" below -100, else the loudness raised by 23 with one decimal.
    TwString FormatValue(double value) override;
    // Skipped frames: the filter states released, n zeros into the windows, counted as silence.
    void ProcessPeak(int bar, double peak, int frames) noexcept override;
    void ProcessBlock(int bar, const float* samples, int frames) noexcept override;
    // Mean squares of the mode summed over the channels (channels from index 3 weighted 1.41)
    // into maximum 0 and the bar.
    void RefreshMeter() noexcept override;

    // ---- state ----

    int GetMode() const noexcept { return mode.load(std::memory_order_relaxed); }
    void SetMode(int value) noexcept;
    // The summed weighted mean square of the current mode (audio thread, or with no block
    // running).
    double ComputeMeanSquare() const noexcept;
    // BS.1770 loudness of a summed mean square raised by 23: 10 log10(max(S, 1e-20)) + 22.309.
    static double LoudnessOf(double meanSquare) noexcept;
    const TwAudioFilters::Filter<double>& GetStage(int index) const noexcept {
        return kWeighting[index];
    }
    const Window& GetMomentaryWindow(int channel) const noexcept { return momentary[channel]; }
    const Window& GetShortTermWindow(int channel) const noexcept { return shortTerm[channel]; }
    std::int64_t GetIntegratedCount(int channel) const noexcept { return integratedCount[channel]; }
    const TwBarMeter::Range2Colors& GetLoudnessRange() const noexcept { return loudnessRange; }

private:
    static constexpr int StageCount = 2;

    void DesignKWeighting(double rate) noexcept;
    // The audio side's view of a restart the GUI asked for.
    void CatchUpIntegration(int channel) noexcept;

    TwAudioFilters::Filter<double> kWeighting[StageCount];
    TwBiquadState filterState[MaximumBars][StageCount];
    Window momentary[MaximumBars];
    Window shortTerm[MaximumBars];
    double integratedSum[MaximumBars] = {};
    // Samples since the restart: 64 bits, so hours at the highest rates never overflow.
    std::int64_t integratedCount[MaximumBars] = {};
    // Incremented by ResetMaximum; each channel restarts its integration when it sees a new one.
    std::atomic<std::uint32_t> integrationGeneration{0};
    std::uint32_t seenGeneration[MaximumBars] = {};
    std::atomic<int> mode{ShortTerm};
    float scratch[ScratchLength] = {};
    TwBarMeter::Range2Colors loudnessRange;
};
