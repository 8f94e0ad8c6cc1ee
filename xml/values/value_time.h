// TwValueTimeMS: a time in seconds shown in milliseconds.
#pragma once

#include "xml/values/value_number.h"

// Shown through FormatMilliseconds; a typed number is read in milliseconds ("20 ms" gives
// 0.02). Layout type "timems": 1 over 0 to 1.
class TwValueTimeMS : public TwValueNumber<double, double, 0, 0> {
public:
    // inc 0.001 and maxinc 0.01 (single-precision numbers), whatever the range.
    TwValueTimeMS(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // The number x 0.001; a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};
