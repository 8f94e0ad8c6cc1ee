// TwSignalWindow: a table of analysis-window weights with its sum and sum of squares.
#pragma once

#include <vector>

// Window shapes; the numbers are stored in settings.
enum TwSignalWindowType : int {
    TwSignalWindowRectangular = 0,
    TwSignalWindowHamming = 1,
    TwSignalWindowHann = 2,
    TwSignalWindowBlackman = 3,
    TwSignalWindowCosine = 4,
    TwSignalWindowLanczos = 5,
    TwSignalWindowBartlett = 6,
    TwSignalWindowGauss = 7,
    TwSignalWindowKaiser = 8,
};

inline constexpr int TwSignalWindowTypeCount = 9;

// Display name of a window type ("Rectangular" ... "Kaiser"); the empty text for other numbers.
const char* TwSignalWindowTypeName(int type) noexcept;

// Built by its owner when the size or type changes (allocates); read by the audio thread.
class TwSignalWindow {
public:
    TwSignalWindow() = default;

    // Fills N weights of the type (M = N - 1, i = 0 .. N - 1):
    //   0 Rectangular 1; 1 Hamming 0.53836 - 0.46164 cos(2 pi i / M); 2 Hann 0.5 - 0.5 cos(2 pi i /
    //   M); 3 Blackman 0.42 - 0.5 cos(2 pi i / M) + 0.08 cos(4 pi i / M); 4 Cosine sin(pi i / M);
    //   5 Lanczos sin(x) / x with x = 2 i / M - 1 (1 near x = 0); 6 Bartlett 2 i / M up to M / 2,
    //   then 2 - 2 i / M; 7 Gauss exp(-0.5 ((i - c) / (0.4 c))^2), c = M / 2; 8 Kaiser
    //   I0(beta sqrt(1 - 4 (i - h)^2 / N^2)) / I0(beta), h = N / 2, beta from the attenuation.
    // A single weight (N = 1, M = 0) is 1 for every type. With complement set, the first h = N / 2
    // weights become w[i] = 1 - w[h + i]. Then the sum and the sum of squares are updated.
    // N of 0 or below empties the table (sums 0). An unknown type throws TwException
    // "Unknown signal window type." after the table was resized; the sums keep their old values.
    void Build(int size, int type, bool complement = false);

    // Side-lobe attenuation in dB of the Kaiser window (read by the next Build): beta is 0 below
    // 20 dB, else 0.1102 (attenuation - 8.7).
    void SetAttenuation(double decibels) noexcept { attenuation = decibels; }
    double GetAttenuation() const noexcept { return attenuation; }

    const float* GetValues() const noexcept { return values.data(); }
    float GetValue(int index) const noexcept { return values[static_cast<std::size_t>(index)]; }
    int GetSize() const noexcept { return size; }
    int GetType() const noexcept { return type; }
    float GetSum() const noexcept { return sum; }
    float GetSumOfSquares() const noexcept { return sumOfSquares; }

    // Multiplies n samples by the first n weights (n limited to the size). Audio thread.
    void Apply(float* data, int n) const noexcept;

private:
    std::vector<float> values;
    int type = TwSignalWindowRectangular;
    int size = 0;
    float sum = 0.0f;
    float sumOfSquares = 0.0f;
    double attenuation = 0.0;
};
