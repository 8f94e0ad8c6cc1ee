/*
 * Lets controls edit a band's width as a filter Q, though the number stored is the normalised
 * width q. Text passes through BandPoint's conversions both ways, and a q held in a band is
 * changed in place.
 */
#include "plugins/equalizer/band_q_value.h"

#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "plugins/equalizer/band_point.h"

#include <cmath>

TwEqualizerQValue::TwEqualizerQValue()
    : TwValueNumber(TwValueStorage<double>(BandPoint::NormalizedFromQ(BandPoint::DefaultRealQ)),
                    0.0, 1.0) {
    defaultValue = BandPoint::NormalizedFromQ(BandPoint::DefaultRealQ);
}

TwEqualizerQValue::TwEqualizerQValue(BandPoint& band)
    : TwValueNumber(TwValueStorage<double>(&band.q), 0.0, 1.0) {
    defaultValue = BandPoint::NormalizedFromQ(BandPoint::DefaultRealQ);
}

TwEqualizerQValue::~TwEqualizerQValue() = default;

TwString TwEqualizerQValue::FormatText() const {
    return TwFormat("{0;.2}").Insert(BandPoint::QFromNormalized(GetValue())).GetString();
}

bool TwEqualizerQValue::ParseText(const TwString& text) {
    double realQ = 0.0;
    if (ParseFiniteDouble(text, realQ) == 0 || !std::isfinite(realQ)) {
        return false;
    }
    // AssignAndValidate gets the converted q with the value held before it; a typed 20 arrives as
    // 0.
    const double before = GetValue();
    return AssignAndValidate(BandPoint::NormalizedFromQ(realQ), before);
}
