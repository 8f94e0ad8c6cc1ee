// TwValuePitch: a pitch number shown with its sign and two decimals.
#pragma once

#include "xml/values/value_number.h"

// Shown and parsed through the pattern "{0;+.02}" (1 shows +1.00). Layout type "pitch": 1 over
// 0.25 to 4.
class TwValuePitch : public TwValueNumber<double, double, 0, 0> {
public:
    // inc 0.1 and maxinc 1 (single-precision numbers); when d = (maximum - minimum) x 0.01 is
    // below that inc, inc = d and maxinc = 10 x d.
    TwValuePitch(const TwValueStorage<double>& storage, double minimum, double maximum);
};
