// Names of the analyzer's stored enumerations.
#include "analyzer/analyzer_value_enums.h"

// An unnamed value gives an empty text, so the string is never built from a null pointer.
TwString TwEnumTraits<TwSpectralAnalyzerChannelMode>::GetName(int value) {
    const char* name = GetSpectralAnalyzerChannelModeName(value);
    return name != nullptr ? TwString(name) : TwString();
}

int TwEnumTraits<TwSpectralAnalyzerChannelMode>::ParseName(const TwString& text) {
    return FindSpectralAnalyzerChannelMode(text);
}

TwString TwEnumTraits<TwSpectralAnalyzerFFTSize>::GetName(int value) {
    const char* name = GetSpectralAnalyzerFFTSizeName(value);
    return name != nullptr ? TwString(name) : TwString();
}

int TwEnumTraits<TwSpectralAnalyzerFFTSize>::ParseName(const TwString& text) {
    return FindSpectralAnalyzerFFTSize(text);
}

TwString TwEnumTraits<TwSignalWindowType>::GetName(int value) {
    return TwString(TwSignalWindowTypeName(value));
}

// Compares with the same names GetName returns, so a stored name reads back as its own number.
int TwEnumTraits<TwSignalWindowType>::ParseName(const TwString& text) {
    for (int type = 0; type < Count; ++type) {
        if (text == TwString(TwSignalWindowTypeName(type)))
            return type;
    }
    // Only a name that is present but unknown ends here; for a missing attribute, Store loads the
    // Hann window without parsing.
    return TwSignalWindowRectangular;
}
