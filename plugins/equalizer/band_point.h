// BandPoint: the settings of one equalizer band, their ranges and the Q mapping.
#pragma once

#include <cstdint>

// One band. All fields are public: the settings, the automation and the editor read and write
// them directly (under the effect's processing lock while the equalizer processes). Clamp()
// brings every field back into its range; values from states, presets or the clipboard go
// through it.
struct BandPoint {
    // Field ranges.
    static constexpr double MinimumX = 1.3010299956639813; // log10(20 Hz)
    static constexpr double MaximumX = 4.301029995663981;  // log10(20000 Hz)
    static constexpr double MinimumGain = -24.0;           // dB
    static constexpr double MaximumGain = 24.0;
    static constexpr int MaximumOrder = 9; // pass bands cascade order + 1 sections
    static constexpr int HarmonicCount = 10;
    static constexpr int MaximumHarmonicsCount = 10;
    static constexpr double MinimumHarmonicsDepth = -1.0;
    static constexpr double MaximumHarmonicsDepth = 1.0;
    static constexpr double MinimumSemitones = 1.0;
    static constexpr double MaximumSemitones = 48.0;
    // The Q range the normalised width spans: q = 0 is Q 20, q = 1 is Q 0.05.
    static constexpr double MaximumQ = 20.0;
    static constexpr double MinimumQ = 0.05;
    // 1 / 19.95.
    static constexpr double InverseQSpan = 0.050125313283208024;
    // Q = 1/sqrt(2).
    static constexpr double DefaultRealQ = 0.7071067811865476;
    static constexpr int DefaultType = 0;
    static constexpr int DefaultHarmonicsMaxCount = 10;
    static constexpr double DefaultHarmonicsSemitones = 12.0;

    double x = MinimumX;  // log10 of the frequency in Hz
    double y = 0.0;       // gain in dB
    bool enabled = false; // a new band is off until InitBands or a load switches it on
    double q = NormalizedFromQ(DefaultRealQ);
    std::int32_t type = DefaultType;
    std::int32_t order = 0;
    bool left = true;
    bool right = true;
    double harmonicsDepth = 0.0; // gain factor from one harmonic to the next
    std::int32_t harmonicsMaxCount = DefaultHarmonicsMaxCount;
    double harmonicsSemitones = DefaultHarmonicsSemitones; // interval between harmonics
    bool harmonics[HarmonicCount] = {true, true, true, true, true,
                                     true, true, true, true, true}; // enable of copy 1 to 10

    // Q = 20 - 19.95 q^(1/4); q is held within 0..1 first (NaN counts as the default).
    static double QFromNormalized(double normalized) noexcept;
    // q = ((Q - 20) / 19.95)^4 with Q held within 0.05..20 first, so the result lies in 0..1: a Q
    // above 20 gives q 0 (not the mirrored width the bare fourth power would give), a Q below
    // 0.05 (or 0, a missing value) gives q 1. NaN gives the default q.
    static double NormalizedFromQ(double realQ) noexcept;

    // Frequency in Hz, 10^x.
    double GetFrequency() const noexcept;
    // The filter Q of the band's width.
    double GetRealQ() const noexcept { return QFromNormalized(q); }

    // The defaults of a new band (every field above; `enabled` off, x at MinimumX).
    void SetDefaults() noexcept;
    // Holds every field within its range: x, y, q, order 0..9, type 0..8, harmonicsDepth,
    // harmonicsMaxCount 0..10, harmonicsSemitones. A NaN field takes its default; infinities
    // clamp like numbers.
    void Clamp() noexcept;

    // Clamps v into [low, high]; NaN gives fallback.
    static double ClampField(double v, double low, double high, double fallback) noexcept;
};
