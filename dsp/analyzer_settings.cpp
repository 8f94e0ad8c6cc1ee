// How the analyzer settings become the engine's configuration.
#include "dsp/analyzer_settings.h"

#include <algorithm>
#include <cmath>

// Turns the user's settings into engine values, replacing out-of-range numbers with usable ones
// instead of reporting them.
int GetAnalyzerFFTLength(const TwAnalyzerSettings& settings) noexcept {
    if (settings.superResolution)
        return 2048;
    return 1024 << std::clamp(settings.fftSize, 0, TwSpectralAnalyzerFFTSizeCount - 1);
}

TwSpectralAnalyzer::PipelineSettings
MakePipelineSettings(const TwAnalyzerSettings& settings) noexcept {
    TwSpectralAnalyzer::PipelineSettings result;
    result.averagingTime = settings.averageLength;
    // Overlap 4 gives 0.75; the lower limit of 1 prevents a division by zero.
    result.overlapFraction = 1.0 - 1.0 / std::max(settings.overlap, 1);
    result.superResolution = settings.superResolution;
    result.logMagnitudes = true;
    for (int kind = 0; kind < TwSpectralAnalyzer::KindCount; ++kind)
        result.kindMask[kind] = settings.enabled && settings.kindEnabled[kind];
    // Set after the loop, so the sonogram gets its averages even when the analyzer is disabled.
    if (settings.sonogramEnabled)
        result.kindMask[TwAnalyzerKindAverage] = true;
    return result;
}

double GetSmoothingWidth(double smoothness) noexcept {
    constexpr int DisplayBins = TwSpectralAnalyzer::DisplayBinCount;
    if (!std::isfinite(smoothness))
        return 1.0;
    // Smoothness 0.01 gives floor(10.74) = 10 bins; results up to 2 become 1.
    const double bins = std::floor(smoothness * DisplayBins + 0.5);
    return bins > 2.0 ? std::min(bins, static_cast<double>(DisplayBins)) : 1.0;
}
