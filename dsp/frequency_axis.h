// TwFrequencyAxis: a logarithmic frequency axis of up to 1024 display points and its mapping to
// the fractional bins of a real FFT.
#pragma once

#include <vector>

// Points are bin centres spaced evenly in log frequency:
//   F[i] = 10^(log10 low + (i + 0.5) * (log10 high - log10 low) / count), i = 0 .. count - 1.
// The mapping gives each point its fractional FFT bin (fftSize / rate) * min(F[i], (rate - 2) / 2),
// so no point lies closer than one hertz below the Nyquist frequency.
//
// Both parts are cached: the layout is recomputed only when low or high moves by 1e-50 or more or
// the count changes, the bin positions only when the transform size, the rate (by 1e-50 or more)
// or the layout changed. A new axis has no points, transform size 1 and rate 0, so the first real
// request always computes.
//
// Layout and mapping allocate (the bin list) and belong on the thread that configures the owner;
// reading the arrays allocates nothing.
class TwFrequencyAxis {
public:
    static constexpr int MaxPoints = 1024;

    TwFrequencyAxis() noexcept = default;

    // Lays out count points (held within 0 .. MaxPoints) from low to high. Returns true when the
    // layout changed. Frequencies must be positive.
    bool SetFrequencies(double low, double high, int count);

    // Takes count points of another axis from its point first on (held within that axis), so a
    // section of an axis shows exactly the frequencies of the whole. Returns true when the layout
    // changed.
    bool SetFrequencies(const TwFrequencyAxis& source, int first, int count);

    // Computes the fractional bins for an FFT of fftSize points at rate. A size below 2 or a rate
    // that is not positive computes nothing (the positions keep their values).
    void SetBinMapping(int fftSize, double rate);

    // SetFrequencies, then SetBinMapping; the bin list grows to fftSize / 2 entries.
    void Set(int fftSize, double rate, double low, double high, int count);
    // The same over a section of another axis.
    void SetSection(const TwFrequencyAxis& source, int first, int count, int fftSize, double rate);

    int GetCount() const noexcept { return count; }
    double GetLowFrequency() const noexcept { return lowFrequency; }
    double GetHighFrequency() const noexcept { return highFrequency; }
    double GetPointsPerDecade() const noexcept { return pointsPerDecade; }
    int GetFFTSize() const noexcept { return fftSize; }
    double GetSampleRate() const noexcept { return sampleRate; }
    // Centre frequencies in Hz (GetCount() of them).
    const float* GetFrequencies() const noexcept { return frequencies; }
    // Fractional FFT bin of each point (GetCount() of them).
    const float* GetBinPositions() const noexcept { return binPositions; }

private:
    void GrowBinList(int fftSize);

    float frequencies[MaxPoints] = {};
    int count = 0;
    double lowFrequency = 0.0;
    double highFrequency = 0.0;
    double logLow = 0.0;
    double logHigh = 0.0;
    double pointsPerDecade = 0.0;
    std::vector<int> binList; // scratch of fftSize / 2 entries
    float binPositions[MaxPoints] = {};
    int fftSize = 1;
    double sampleRate = 0.0;
    bool positionsStale = true; // the layout changed since the positions were computed
};
