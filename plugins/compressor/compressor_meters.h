// TwCompressorMeters: the compressor's fast and slow output level meters and the three bar-meter
// ranges an editor draws (gain reduction, fast level, slow level).
#pragma once

// Two values of a bar meter's range, on the root scale 0 .. 1.
struct TwBarMeterRange {
    double first = 0.0;
    double second = 0.0;
};

// Peak-hold meters with an exponential fall: value = max(peak^2, a^n value) + 1e-15 for a block
// of n frames. The audio thread accumulates the values (UpdateMeters) in its instance; the GUI
// side takes them into its own (TakeValues) and publishes them into the ranges (PublishMeters,
// PublishGainReduction). Nothing allocates or throws.
class TwCompressorMeters {
public:
    // Time constants in seconds.
    static constexpr double FastSeconds = 0.1;
    static constexpr double SlowSeconds = 2.5;
    // The time constant in samples before a sample rate is known.
    static constexpr double InitialSamples = 256.0;
    // The gain-reduction range's first value when there is no reduction to show.
    static constexpr double NoReduction = 1.000000001;
    // ... and when the effect is a plain gain (off the meter).
    static constexpr double OffMeter = 2.0;

    TwCompressorMeters() noexcept;

    // One-pole coefficient for a time constant of n samples: exp(-1 / n), 0 when |n| < 1e-50.
    static double Coefficient(double samples) noexcept;

    // The fast and slow coefficients for a sample rate.
    void SetSampleRate(double sampleRate) noexcept;
    // Both values to 0.
    void Clear() noexcept;
    // audio thread: a block of n frames whose largest output magnitude was peak. A value that is
    // not finite (non-finite audio) restarts from the block's peak, or 0.
    void UpdateMeters(double peak, int n) noexcept;
    // The levels into the ranges: level = sqrt(max(0, (sqrt(value) - 0.001) 1.001001...)), so
    // -60 dB maps to 0 and 0 dB to 1 on the root scale; fast into the fast range's second value
    // (first 0), slow into both values of the slow range.
    void PublishMeters() noexcept;
    // The gain-reduction range from the gain ratio r = g(level) / G0: NoReduction when
    // r >= 0.999, else sqrt(r); its second value is 1. Then PublishMeters.
    void PublishGainReduction(double ratio) noexcept;
    // The plain-gain look: gain reduction off the meter.
    void PublishGainOnly() noexcept { gainReduction.first = OffMeter; }
    // Silence while the effect is a plain gain: the fast and slow bars drop to 0.
    void ClearLevels() noexcept;

    // The GUI side's copy: the values the blocks published.
    void TakeValues(double fastValue, double slowValue) noexcept {
        fast.value = fastValue;
        slow.value = slowValue;
    }
    double GetFastValue() const noexcept { return fast.value; }
    double GetSlowValue() const noexcept { return slow.value; }
    const TwBarMeterRange& GetGainReductionRange() const noexcept { return gainReduction; }
    const TwBarMeterRange& GetFastRange() const noexcept { return fastRange; }
    const TwBarMeterRange& GetSlowRange() const noexcept { return slowRange; }

private:
    struct Meter {
        double value = 0.0;
        double coefficient = 0.0; // a
    };
    static double Level(double value) noexcept;

    Meter fast;
    Meter slow;
    TwBarMeterRange gainReduction{0.0, 1.0};
    TwBarMeterRange fastRange;
    TwBarMeterRange slowRange;
};
