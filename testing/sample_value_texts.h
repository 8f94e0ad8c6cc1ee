// Texts of three kinds of parameter, as the value-text search meets them: a frequency on a log
// scale, a pan position and a list of names. Shared by its tests and its fuzz target.
#pragma once

#include "foundation/string/string.h"

#include <cmath>
#include <cstdio>

// The value formatted by a printf pattern.
inline TwString TwSampleText(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return TwString::FromChars(buffer);
}

// 20 Hz .. 20 kHz on a log scale, shown as "440 Hz" below 10 kHz and "12.5 kHz" above.
inline TwString TwSampleFrequencyText(double x) {
    const double hertz = 20.0 * std::pow(1000.0, x);
    return hertz < 9999.5 ? TwSampleText("%.0f Hz", hertz)
                          : TwSampleText("%.1f kHz", hertz / 1000.0);
}

// -1 .. 1 shown as "35% left", "center", "35% right".
inline TwString TwSamplePanText(double x) {
    const long percent = std::lround((2.0 * x - 1.0) * 100.0);
    if (percent == 0) {
        return TwString("center");
    }
    return TwSampleText(percent < 0 ? "%.0f%% left" : "%.0f%% right", std::fabs(double(percent)));
}

// Four names on the steps 0, 1/3, 2/3 and 1.
inline TwString TwSampleListText(double x) {
    static const char* const Items[] = {"Peak", "Low-shelf", "High-shelf", "Notch"};
    const long step = std::lround(x * 3);
    return TwString(Items[step < 0 ? 0 : step > 3 ? 3 : step]);
}
