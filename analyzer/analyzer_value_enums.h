// The analyzer's three stored enumerations (channel mode, FFT size, window type) as TwValueEnum
// instances: their names and the fallbacks of unknown names.
#pragma once

#include "dsp/analyzer_enums.h"
#include "dsp/signal_window.h"
#include "xml/values/value_enum.h"

// "Left", "Right", "Mix", "Left and right"; an unknown or empty name gives 2 ("Mix").
template <>
struct TwEnumTraits<TwSpectralAnalyzerChannelMode> {
    static constexpr int Count = TwSpectralAnalyzerChannelModeCount;
    static TwString GetName(int value);
    static int ParseName(const TwString& text);
};

// "1024" .. "16384"; an unknown or empty name gives 2 ("4096").
template <>
struct TwEnumTraits<TwSpectralAnalyzerFFTSize> {
    static constexpr int Count = TwSpectralAnalyzerFFTSizeCount;
    static TwString GetName(int value);
    static int ParseName(const TwString& text);
};

// "Rectangular" .. "Kaiser"; an unknown or empty name gives 0 ("Rectangular"). As a value the
// type maps to v / 8 and back with trunc(x * 8 + 0.5).
template <>
struct TwEnumTraits<TwSignalWindowType> {
    static constexpr int Count = TwSignalWindowTypeCount;
    static TwString GetName(int value);
    static int ParseName(const TwString& text);
};

using TwValueSpectralAnalyzerChannelMode = TwValueEnum<TwSpectralAnalyzerChannelMode>;
using TwValueSpectralAnalyzerFFTSize = TwValueEnum<TwSpectralAnalyzerFFTSize>;
using TwValueSignalWindowType = TwValueEnum<TwSignalWindowType>;
