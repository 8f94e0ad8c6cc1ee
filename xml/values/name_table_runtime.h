// The names of the enumerations of the plug-in runtime, the modulators and the analyzer, and of
// the thread priorities, for the TwValueEnum values that present them.
#pragma once

#include "foundation/string/string.h"
#include "foundation/thread/thread.h"
#include "xml/values/name_table.h"

// The enumerations named here belong to their own subsystems (the thread class, the plug-in
// runtime's adapter, the modulators, the analyzer); these classes hold only their names. Each has
//   Count           the number of constants;
//   GetName(v)      the name of constant v, referring to the literal without copying it; the
//                   empty string for a constant outside 0 to Count - 1;
//   ParseName(t)    the constant named by t (ASCII case and diacritics ignored); 0 for the empty
//                   text and for a text that names no constant.
// An owner presents its enumeration E as a TwValueEnum<E> by specialising TwEnumTraits<E> as a
// class derived from these names (replacing ParseName where its fallback differs).

// TwThread::Priority: a thread's scheduling priority.
class TwThreadPriorityNames {
public:
    static constexpr int Count = 7;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwAudioEffectPluginToAudioPluginAdapter::RangeMode: how a multiparameter moves a parameter.
class TwRangeModeNames {
public:
    static constexpr int Count = 5;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameterMode: the mode of a multiparameter.
class TwMultiParameterModeNames {
public:
    static constexpr int Count = 3;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameterValueMode: how a multiparameter shows
// its value.
class TwMultiParameterValueModeNames {
public:
    static constexpr int Count = 2;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwAudioEffectPluginToAudioPluginAdapter::TwLFOFollowerMode: a modulator's follower mode.
class TwLFOFollowerModeNames {
public:
    static constexpr int Count = 3;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwAudioEffectPluginToAudioPluginAdapter::TwLFOEnvelopeMode: a modulator's envelope mode.
class TwLFOEnvelopeModeNames {
public:
    static constexpr int Count = 2;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwSpectralAnalyzerChannelMode: the channels the analyzer looks at.
class TwSpectralAnalyzerChannelModeNames {
public:
    static constexpr int Count = 4;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwSpectralAnalyzerFFTSize: the analyzer's FFT size.
class TwSpectralAnalyzerFFTSizeNames {
public:
    static constexpr int Count = 5;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

// TwSignalWindowType: the analysis window function.
class TwSignalWindowTypeNames {
public:
    static constexpr int Count = 9;
    static TwString GetName(int value) noexcept;
    static int ParseName(const TwString& text);
};

template <>
struct TwEnumTraits<TwThread::Priority> : TwThreadPriorityNames {};
