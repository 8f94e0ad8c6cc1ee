// TwValuePan: a pan position shown as a percentage to the left or right.
#pragma once

#include "xml/values/value_number.h"

// -1 full left, 0 centre, 1 full right, shown through FormatPan; a typed number is read in
// percent and only its sign chooses the side ("-50" gives -0.5; a trailing word is ignored).
// Layout type "panorama": 0 over -1 to 1.
class TwValuePan : public TwValueNumber<double, double, 0, 0> {
public:
    // inc 0.01 and maxinc 0.1 (single-precision numbers); when d = (maximum - minimum) x 0.01 is
    // below that inc, inc = d and maxinc = 10 x d.
    TwValuePan(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // The number x 0.01; a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    // The pan text of the position's number rounded to single precision.
    TwContentRef GetContentAt(double position) const override;
};
