// The fraction values shown as percent (TwValuePercents, TwValueStepPercents) and the number
// kept on a grid of fixed steps (TwValueStepDouble).
#pragma once

#include "xml/values/value_number.h"

// A fraction (1 = 100 %) shown through FormatPercent; a typed number is read in percent ("50%"
// and "50" give 0.5). Stored as the plain fraction. Layout type "percents": 0 over 0 to 1.
class TwValuePercents : public TwValueNumber<double, double, 0, 0> {
public:
    TwValuePercents(const TwValueStorage<double>& storage, double minimum, double maximum);

    TwString FormatText() const override;
    // The leading number x 0.01; a typed NaN or infinity changes nothing.
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};

// A number kept on a grid of multiples of `step`: every operation that validates (stepping,
// positions, parsing, Reset, Load) rounds the number to the nearest multiple (halves up), then
// clamps it into the range, so it lands on the grid unless an end of the range cuts it. Shown
// and parsed as a TwValueNumber. Layout type "stepdouble": the default constructor.
//
// A step of 0 (or one that is not finite, or whose inverse is not) is no grid: Validate then
// only clamps, where the grid arithmetic would turn every number into NaN.
class TwValueStepDouble : public TwValueNumber<double, double, 0, 0> {
public:
    // Own storage holding 0, range 0 to 100 (inc 0.1, maxinc 1), step 0.01.
    TwValueStepDouble();
    // inc = step, maxinc = the larger of step and 10 x step; then, when d = (maximum - minimum)
    // x 0.01 is below the step, inc = d and maxinc = 10 x d.
    TwValueStepDouble(const TwValueStorage<double>& storage, double step, double minimum,
                      double maximum);

    // TwValueNumber's, then "step" (atof) when present; inc and maxinc stay as they are.
    void LoadAttributes(TwXMLItem& item) override;
    // The grid, which sets `defined`, then the range.
    void Validate() override;

    // Sets the step and its inverse.
    void SetStep(double newStep) noexcept;

    // The grid spacing and its inverse.
    double step;
    double stepInverse;
};

// A fraction on a grid, shown and typed as TwValuePercents.
class TwValueStepPercents : public TwValueStepDouble {
public:
    TwValueStepPercents(const TwValueStorage<double>& storage, double step, double minimum,
                        double maximum);

    TwString FormatText() const override;
    bool ParseText(const TwString& text) override;
    TwContentRef GetContentAt(double position) const override;
};
