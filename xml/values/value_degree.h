// TwValueDegreesFrom01: a fraction of a full turn shown in degrees.
#pragma once

#include "xml/values/value_number.h"

// 1 = 360 degrees, shown through FormatDegrees; a typed number is read in degrees.
class TwValueDegreesFrom01 : public TwValueNumber<double, double, 0, 0> {
public:
    TwValueDegreesFrom01(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // The number / 360; a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};
