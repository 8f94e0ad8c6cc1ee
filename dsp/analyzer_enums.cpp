// Names of the spectrum analyzer's enumerations.
#include "dsp/analyzer_enums.h"

#include <algorithm>
#include <cmath>

namespace {

// Translates the analyzer's channel modes and FFT sizes between names and indices, and normalized
// positions into indices. An index is a place in these tables, so reordering the names changes
// what an index means. The getters return null outside the table, while the finders fall back to
// an index that is valid in both.
constexpr const char* ChannelModeNames[TwSpectralAnalyzerChannelModeCount] = {
    "Left", "Right", "Mix", "Left and right"};
constexpr const char* FFTSizeNames[TwSpectralAnalyzerFFTSizeCount] = {"1024", "2048", "4096",
                                                                      "8192", "16384"};
// What an empty or unknown name gives in both enumerations.
constexpr int UnknownNameIndex = 2;

// An unknown name gives "Mix" or "4096", which the caller cannot tell from a real match.
int FindName(const char* const* names, int count, const TwString& name) noexcept {
    for (int i = 0; i < count; ++i)
        if (name == TwString(names[i]))
            return i;
    return UnknownNameIndex;
}

} // namespace

const char* GetSpectralAnalyzerChannelModeName(int mode) noexcept {
    return mode >= 0 && mode < TwSpectralAnalyzerChannelModeCount ? ChannelModeNames[mode]
                                                                  : nullptr;
}

int FindSpectralAnalyzerChannelMode(const TwString& name) noexcept {
    return FindName(ChannelModeNames, TwSpectralAnalyzerChannelModeCount, name);
}

const char* GetSpectralAnalyzerFFTSizeName(int size) noexcept {
    return size >= 0 && size < TwSpectralAnalyzerFFTSizeCount ? FFTSizeNames[size] : nullptr;
}

int FindSpectralAnalyzerFFTSize(const TwString& name) noexcept {
    return FindName(FFTSizeNames, TwSpectralAnalyzerFFTSizeCount, name);
}

int EnumIndexFromNormalized(double x, int count) noexcept {
    if (count < 1 || !std::isfinite(x))
        return 0;
    // Halves round up: with 5 entries, 0.375 gives 1.5 + 0.5 and so index 2. Clamping precedes the
    // cast because converting an out-of-range double to int is undefined.
    const double index = std::trunc(x * (count - 1) + 0.5);
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}
