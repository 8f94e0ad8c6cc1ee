// The value type through which editor controls show and edit a band's width as a filter Q.
#pragma once

#include "xml/values/value_number.h"

struct BandPoint;

// A double in 0..1 (the band's normalised width q, or an own number without a band) shown as the
// real Q, 20 - 19.95 q^(1/4), with two decimals; a typed Q sets q = ((Q - 20) / 19.95)^4 with the
// Q held within 0.05..20 (BandPoint::NormalizedFromQ). Default: Q = 1/sqrt(2).
class TwEqualizerQValue : public TwValueNumber<double, double, 0, 0> {
public:
    // Own number holding the default.
    TwEqualizerQValue();
    // Bound to band.q; the band must outlive the value.
    explicit TwEqualizerQValue(BandPoint& band);
    ~TwEqualizerQValue() override;

    // "{0;.2}" of the real Q.
    TwString FormatText() const override;
    // The text's number as a real Q; a text without a number, NaN or infinity changes nothing
    // and answers false. Sets `defined`; true when q changed.
    bool ParseText(const TwString& text) override;
};
