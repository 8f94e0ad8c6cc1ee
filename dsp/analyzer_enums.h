// The spectrum analyzer's enumerations: channel mode and FFT size, with their names.
#pragma once

#include "foundation/string/string.h"

// Which channels the analyzer looks at.
enum TwSpectralAnalyzerChannelMode : int {
    TwAnalyzerChannelLeft = 0,
    TwAnalyzerChannelRight = 1,
    TwAnalyzerChannelMix = 2,
    TwAnalyzerChannelLeftAndRight = 3,
};
inline constexpr int TwSpectralAnalyzerChannelModeCount = 4;

// FFT length 1024 * 2^value.
enum TwSpectralAnalyzerFFTSize : int {
    TwAnalyzerFFT1024 = 0,
    TwAnalyzerFFT2048 = 1,
    TwAnalyzerFFT4096 = 2,
    TwAnalyzerFFT8192 = 3,
    TwAnalyzerFFT16384 = 4,
};
inline constexpr int TwSpectralAnalyzerFFTSizeCount = 5;

// "Left", "Right", "Mix", "Left and right"; null outside 0 .. 3.
const char* GetSpectralAnalyzerChannelModeName(int mode) noexcept;
// The mode of an exactly matching name; an empty or unknown name gives 2 ("Mix").
int FindSpectralAnalyzerChannelMode(const TwString& name) noexcept;

// "1024" ... "16384"; null outside 0 .. 4.
const char* GetSpectralAnalyzerFFTSizeName(int size) noexcept;
// The size of an exactly matching name; an empty or unknown name gives 2 ("4096").
int FindSpectralAnalyzerFFTSize(const TwString& name) noexcept;

// Index of a normalised value x in [0, 1] over count entries: truncate(x (count - 1) + 0.5),
// held within 0 .. count - 1.
int EnumIndexFromNormalized(double x, int count) noexcept;
