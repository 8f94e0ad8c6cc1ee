// TwAnalyzerSettings: the analyzer settings the engine reads, and how they become an FFT length,
// pipeline settings and a smoothing width.
#pragma once

#include "dsp/analyzer_enums.h"
#include "dsp/signal_window.h"
#include "dsp/spectral_analyzer.h"

// A plain record of the settings that reach the engine. The full settings of the advanced
// analyzer (appearance, prefilter, comparison, sonogram colours) and their stored form build on
// this and live with the advanced analyzer.
struct TwAnalyzerSettings {
    bool enabled = true;
    bool superResolution = false;           // forces 2048-point FFTs
    int fftSize = TwAnalyzerFFT4096;        // TwSpectralAnalyzerFFTSize
    int overlap = 4;                        // frames per FFT length
    int windowType = TwSignalWindowHann;    // TwSignalWindowType
    int channelMode = TwAnalyzerChannelMix; // TwSpectralAnalyzerChannelMode
    double averageLength = 0.1;             // seconds
    double slope = 3.0;                     // dB per octave
    double gain = 0.0;                      // dB
    double deharmonize = 0.0;               // 0 .. 1
    double smoothness = 0.01;               // 0 .. 0.2 of the display bins
    bool maximizedSmoothing = false;
    bool normalize = true;
    int resolutiondB = -60; // floor of the level axis
    bool kindEnabled[TwSpectralAnalyzer::KindCount] = {true, false, false, false};
    bool sonogramEnabled = false;
};

// 2048 with super-resolution, else 1024 * 2^fftSize (fftSize held within 0 .. 4).
int GetAnalyzerFFTLength(const TwAnalyzerSettings& settings) noexcept;

// {averageLength, 1 - 1 / overlap, superResolution, log magnitudes, kind mask}: the mask is the
// enabled kinds when enabled, else empty; the sonogram adds kind 0. An overlap below 1 counts as 1.
TwSpectralAnalyzer::PipelineSettings
MakePipelineSettings(const TwAnalyzerSettings& settings) noexcept;

// Width of the smoothing kernel for a smoothness s: n = round-half-up(s * 1024), used when
// n > 2 (at most 1024), else 1 (no smoothing).
double GetSmoothingWidth(double smoothness) noexcept;
