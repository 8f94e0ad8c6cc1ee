// The gain values: TwValueVolume (a linear gain factor shown in decibels) and TwValueGain (a
// gain held in decibels).
#pragma once

#include "xml/values/value_number.h"

// A linear gain factor (1 = 0 dB) shown through FormatDecibels; a typed number is read in
// decibels (-6 gives 10^-0.3). Positions are linear in the factor. Layout type "volume": 1 over
// 0 to 1.
class TwValueVolume : public TwValueNumber<double, double, 0, 0> {
public:
    // inc 0.0004 and maxinc 0.1 (single-precision numbers); when d = (maximum - minimum) x 0.01
    // is below that inc, inc = d and maxinc = 10 x d.
    TwValueVolume(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // 10^(number x 0.05); a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};

// A gain in decibels, shown and parsed through the pattern "{+0.2} dB" (3 shows +3.00 dB).
class TwValueGain : public TwValueNumber<double, double, 0, 0> {
public:
    TwValueGain(const TwValueStorage<double>& storage, double minimum, double maximum);
};
