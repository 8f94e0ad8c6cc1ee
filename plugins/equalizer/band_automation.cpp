/*
 * Translates between the band settings of the equalizer and the host's normalised values in 0..1,
 * and formats, parses and reports those values. A sub-index is split into a band (sub / 7) and a
 * kind (sub % 7); incoming values pass through FieldFromNormalized into the band, outgoing ones
 * through NormalizedOf. sentValues holds what was last sent or refreshed, so a send can skip what
 * has not moved. Bands and cache are compared under the equalizer's update lock. Some methods call
 * GetValue while holding that lock and GetValue takes it again, so it has to be re-entrant.
 */
#include "plugins/equalizer/band_automation.h"

#include "dsp/filter.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "plugin/parameter_description.h"
#include "plugins/equalizer/equalizer_base.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

// Parsing typed texts (results held within 0..1 where noted):
//   Enable     decimal integer, non-zero gives 1
//   Frequency  hertz -> (log10 f - L) / (H - L), held
//   Gain       (dB + 24) / 48, held
//   Q          the real Q -> BandPoint::NormalizedFromQ (Q held within 0.05..20)
//   Type       0
//   Harmonics  (percent / 100 + 1) / 2, held
//   Semitones  (semitones - 1) / 47, held

namespace {

// NormalizedOf divides by these spans and FieldFromNormalized multiplies by them: 3 decades, 48 dB
// and 47 semitones. Both directions must share them, or a value read back would differ from the
// one set.
constexpr double FrequencySpan = BandPoint::MaximumX - BandPoint::MinimumX;
constexpr double GainSpan = BandPoint::MaximumGain - BandPoint::MinimumGain;
constexpr double SemitoneSpan = BandPoint::MaximumSemitones - BandPoint::MinimumSemitones;
constexpr double ChangeTolerance = 1e-50;

// Indexed by Kind, so the order must follow the enum. GetID builds on these texts too: changing
// one changes the parameter's ID.
const char* const KindNames[TwEqualizerBandAutomation::KindsPerBand] = {
    "Enable ", "Frequency ", "Gain ", "Q ", "Type ", "Harmonics ", "Harmonics semitones ",
};

double Clamp01(double v) noexcept {
    // NaN is caught first because std::clamp would hand it back unchanged.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// The type a normalised value selects: the nearest integer to 8 v, halves up.
int TypeFromNormalized(double v) noexcept {
    // Type 3 is published as 3 / 8 = 0.375 and comes back as floor(3.0 + 0.5) = 3; 0.3, between
    // two types, gives floor(2.4 + 0.5) = 2.
    return ClampBandType(static_cast<int>(std::floor(v * (BandTypeCount - 1) + 0.5)));
}

// The text of one kind for a band field value (order: the band's cascade order).
TwString KindText(int kind, double fieldValue, int order) {
    // fieldValue is in the band's own units, not normalised: frequency arrives as log10 of hertz
    // and Q as the stored width, so both are converted here.
    switch (kind) {
    case TwEqualizerBandAutomation::KindEnable:
        return fieldValue >= 0.5 ? TwString("On") : TwString("Off");
    case TwEqualizerBandAutomation::KindFrequency:
        return FormatFrequency(std::pow(10.0, fieldValue));
    case TwEqualizerBandAutomation::KindGain:
        return TwFormat("{+0.2} dB").Insert(fieldValue).GetString();
    case TwEqualizerBandAutomation::KindQ:
        return DoubleToString(BandPoint::QFromNormalized(fieldValue), 6);
    case TwEqualizerBandAutomation::KindType:
        return FormatFilterTypeWithSlope(static_cast<int>(fieldValue), order, order + 1,
                                         TwString(" "));
    case TwEqualizerBandAutomation::KindHarmonicsDepth:
        return FormatPercent(fieldValue);
    case TwEqualizerBandAutomation::KindHarmonicsSemitones:
        return TwFormat("{0.02}").Insert(fieldValue).GetString();
    default:
        return TwString();
    }
}

// The band field value a normalised v sets.
double FieldFromNormalized(int kind, double v) noexcept {
    switch (kind) {
    case TwEqualizerBandAutomation::KindEnable:
        return v >= 0.5 ? 1.0 : 0.0;
    case TwEqualizerBandAutomation::KindFrequency:
        // Linear in the logarithm: v = 0.5 gives 1.30103 + 3 * 0.5 = 2.80103, about 632 Hz.
        return BandPoint::MinimumX + FrequencySpan * v;
    case TwEqualizerBandAutomation::KindGain:
        return GainSpan * v + BandPoint::MinimumGain;
    case TwEqualizerBandAutomation::KindQ:
        return v;
    case TwEqualizerBandAutomation::KindType:
        return TypeFromNormalized(v);
    case TwEqualizerBandAutomation::KindHarmonicsDepth:
        return 2.0 * v - 1.0;
    case TwEqualizerBandAutomation::KindHarmonicsSemitones:
        return SemitoneSpan * v + BandPoint::MinimumSemitones;
    default:
        return 0.0;
    }
}

// The normalised value of one kind of a band.
[[gnu::always_inline]] inline double NormalizedOf(const BandPoint& band, int kind) noexcept {
    // Band fields are public and can be written without SetValue, so the quotients are held in
    // 0..1 here and a NaN field reads as 0.
    switch (kind) {
    case TwEqualizerBandAutomation::KindEnable:
        return band.enabled ? 1.0 : 0.0;
    case TwEqualizerBandAutomation::KindFrequency:
        return Clamp01((band.x - BandPoint::MinimumX) / FrequencySpan);
    case TwEqualizerBandAutomation::KindGain:
        return Clamp01((band.y - BandPoint::MinimumGain) / GainSpan);
    case TwEqualizerBandAutomation::KindQ:
        return Clamp01(band.q);
    case TwEqualizerBandAutomation::KindType:
        return Clamp01(static_cast<double>(band.type) / (BandTypeCount - 1));
    case TwEqualizerBandAutomation::KindHarmonicsDepth:
        return Clamp01((band.harmonicsDepth + 1.0) / 2.0);
    default:
        return Clamp01((band.harmonicsSemitones - BandPoint::MinimumSemitones) / SemitoneSpan);
    }
}

} // namespace

TwEqualizerBandAutomation::TwEqualizerBandAutomation(TwEqualizerBase& owner)
    : AutomationAdapter(ParameterCount), equalizer(owner) {
    // -1 lies outside the range GetValue returns, so the first comparison of a parameter finds a
    // difference. The owner passed in here is the equalizer; the one tested in
    // SendChangedBandParameters is the inherited member.
    std::fill(std::begin(sentValues), std::end(sentValues), -1.0);
}

TwEqualizerBandAutomation::~TwEqualizerBandAutomation() = default;

namespace {

bool ValidSub(int sub) noexcept {
    // Negative indices must be refused before the split: -3 / 7 is 0 and would pass as band 0,
    // while -3 % 7 is -3 and would index before the start of KindNames.
    return sub >= 0 && sub < TwEqualizerBandAutomation::ParameterCount;
}

} // namespace

void TwEqualizerBandAutomation::SetValue(int sub, double x, bool quiet) {
    // x must leave this check within 0..1, as FieldFromNormalized does not clamp: 1.5 would set a
    // gain of 48 dB.
    if (!ValidSub(sub) || !TwSanitizeNormalized(x) ||
        sub / KindsPerBand >= equalizer.GetBandCount()) {
        return;
    }
    // The band changes under the lock the filter rebuild reads it under.
    TwLocker locker(equalizer.GetUpdateLock());
    // Sub 17, for example, is band index 2 and kind 3, the Q of the third band.
    BandPoint& band = equalizer.GetBand(sub / KindsPerBand);
    const int kind = sub % KindsPerBand;
    const double field = FieldFromNormalized(kind, x);
    switch (kind) {
    case KindEnable:
        band.enabled = field != 0.0;
        break;
    case KindFrequency:
        band.x = field;
        break;
    case KindGain:
        band.y = field;
        break;
    case KindQ:
        band.q = field;
        break;
    case KindType:
        band.type = static_cast<int>(field);
        break;
    case KindHarmonicsDepth:
        band.harmonicsDepth = field;
        break;
    default:
        band.harmonicsSemitones = field;
        break;
    }
    // A quiet call changes the field alone, so a caller setting many values finishes with one
    // Update, as Randomize does. sentValues is not touched either way: a value that differs from
    // it still counts as moved in a later send.
    if (!quiet) {
        equalizer.Update();
        RequestEditorUpdate();
    }
}

double TwEqualizerBandAutomation::GetValue(int sub) {
    if (!ValidSub(sub) || sub / KindsPerBand >= equalizer.GetBandCount()) {
        return 0.0;
    }
    // Host and editor threads read while another thread's SetValue writes under this lock.
    TwLocker locker(equalizer.GetUpdateLock());
    const BandPoint& band = equalizer.GetBand(sub / KindsPerBand);
    return NormalizedOf(band, sub % KindsPerBand);
}

void TwEqualizerBandAutomation::GetValues(int first, int count, double* values) {
    // One lock and one band look-up per band: the smoothing scan reads every band's values
    // each block.
    TwLocker locker(equalizer.GetUpdateLock());
    const int bandCount = equalizer.GetBandCount();
    int i = 0;
    // The inner loop runs to the end of the band or of the request. With first 5 and count 4 it
    // writes kinds 5 and 6 of band 0, then kinds 0 and 1 of band 1. Indices without a band give 0,
    // so the whole output is filled.
    while (i < count) {
        const int sub = first + i;
        const int bandIndex = sub / KindsPerBand;
        if (!ValidSub(sub) || bandIndex >= bandCount) {
            values[i++] = 0.0;
            continue;
        }
        const BandPoint& band = equalizer.GetBand(bandIndex);
        for (int kind = sub % KindsPerBand; kind < KindsPerBand && i < count; ++kind) {
            values[i++] = NormalizedOf(band, kind);
        }
    }
}

double TwEqualizerBandAutomation::GetDefaultValue(int sub) {
    if (!ValidSub(sub)) {
        return 0.0;
    }
    return NormalizedOf(TwEqualizerBase::DefaultBand(sub / KindsPerBand), sub % KindsPerBand);
}

int TwEqualizerBandAutomation::GetType(int sub) {
    if (!ValidSub(sub)) {
        return TwParameterTypeFloat;
    }
    switch (sub % KindsPerBand) {
    case KindEnable:
        return TwParameterTypeSwitch;
    case KindType:
        return TwParameterTypeEnumeration;
    default:
        return TwParameterTypeFloat;
    }
}

int TwEqualizerBandAutomation::GetStepCount(int sub) {
    if (!ValidSub(sub)) {
        return 0;
    }
    switch (sub % KindsPerBand) {
    case KindEnable:
        return 1;
    case KindType:
        return BandTypeCount - 1;
    default:
        return 0;
    }
}

TwString TwEqualizerBandAutomation::GetUnitsName(int sub) {
    if (!ValidSub(sub)) {
        return TwString();
    }
    switch (sub % KindsPerBand) {
    case KindFrequency:
        return TwString("Hz");
    case KindGain:
        return TwString("dB");
    case KindHarmonicsDepth:
        return TwString("%");
    default:
        return TwString();
    }
}

TwString TwEqualizerBandAutomation::GetName(int sub) {
    if (!ValidSub(sub)) {
        return TwString();
    }
    TwString name(KindNames[sub % KindsPerBand]);
    name.Append(Int32ToString(sub / KindsPerBand + 1));
    return name;
}

TwString TwEqualizerBandAutomation::GetSection(int sub) {
    TwString bandText("Equalizer band ");
    // An index out of range is answered with the text of band 1.
    bandText.Append(Int32ToString((ValidSub(sub) ? sub / KindsPerBand : 0) + 1));
    if (section.IsEmpty()) {
        return bandText;
    }
    TwString text(section);
    text.AppendLiteral(" - ");
    text.Append(bandText);
    return text;
}

TwString TwEqualizerBandAutomation::GetID(int sub) {
    if (section.IsEmpty()) {
        return GetName(sub);
    }
    TwString text(section);
    text.AppendLiteral(" ");
    text.Append(GetName(sub));
    return text;
}

TwString TwEqualizerBandAutomation::GetValueName(int sub) {
    if (!ValidSub(sub) || sub / KindsPerBand >= equalizer.GetBandCount()) {
        return TwString();
    }
    const int kind = sub % KindsPerBand;
    double field = 0.0;
    int order = 0;
    {
        // The field and order are copied under the lock and formatted after its release, so string
        // work does not hold up a SetValue on another thread.
        TwLocker locker(equalizer.GetUpdateLock());
        const BandPoint& band = equalizer.GetBand(sub / KindsPerBand);
        order = std::clamp(band.order, 0, BandPoint::MaximumOrder);
        switch (kind) {
        case KindEnable:
            field = band.enabled ? 1.0 : 0.0;
            break;
        case KindFrequency:
            field = band.x;
            break;
        case KindGain:
            field = band.y;
            break;
        case KindQ:
            field = band.q;
            break;
        case KindType:
            field = ClampBandType(band.type);
            break;
        case KindHarmonicsDepth:
            field = band.harmonicsDepth;
            break;
        default:
            field = band.harmonicsSemitones;
            break;
        }
    }
    return KindText(kind, field, order);
}

TwString TwEqualizerBandAutomation::GetValueNameFrom01(int sub, double x) {
    if (!ValidSub(sub) || !TwSanitizeNormalized(x)) {
        return TwString();
    }
    const int kind = sub % KindsPerBand;
    // A bare normalised value carries no cascade order, so a Type text is formed with order 0,
    // whatever the band's own order is.
    return KindText(kind, FieldFromNormalized(kind, x), 0);
}

double TwEqualizerBandAutomation::ParseValueName(int sub, const TwString& text) {
    if (!ValidSub(sub)) {
        return 0.0;
    }
    switch (sub % KindsPerBand) {
    case KindEnable:
        return ParseInteger(text) != 0 ? 1.0 : 0.0;
    case KindFrequency: {
        const double hertz = StringToDouble(text);
        // The negated test also catches NaN, along with zero and negative numbers, whose log10 is
        // not finite. 200 Hz passes and gives (2.30103 - 1.30103) / 3, about 0.333.
        if (!(hertz > 0.0)) {
            return 0.0;
        }
        return Clamp01((std::log10(hertz) - BandPoint::MinimumX) / FrequencySpan);
    }
    case KindGain:
        return Clamp01((StringToDouble(text) - BandPoint::MinimumGain) / GainSpan);
    case KindQ:
        return BandPoint::NormalizedFromQ(StringToDouble(text));
    case KindType:
        return 0.0;
    case KindHarmonicsDepth:
        return Clamp01((StringToDouble(text) * 0.01 + 1.0) / 2.0);
    default:
        return Clamp01((StringToDouble(text) - BandPoint::MinimumSemitones) / SemitoneSpan);
    }
}

bool TwEqualizerBandAutomation::IsSmoothed(int sub) {
    if (!ValidSub(sub)) {
        return false;
    }
    const int kind = sub % KindsPerBand;
    // These two kinds select states, and a ramp would step through those in between: from type 1
    // (0.125) to type 5 (0.625) it would pass types 2, 3 and 4.
    return kind != KindEnable && kind != KindType;
}

void TwEqualizerBandAutomation::Randomize(double amount) {
    // The order matters: the fields are written first, Update then rebuilds once for the whole
    // set, and the send comes last so that it compares final values with the cache.
    AutomationAdapter::Randomize(amount);
    equalizer.Update();
    RequestEditorUpdate();
    // The host records the new band values as it records editor changes.
    SendAllChangedBandParameters();
}

void TwEqualizerBandAutomation::SendChangedBandParameters(int band, int firstKind, int lastKind) {
    // While unbound the cache stays as it is, so a change made then can still be found by a call
    // after binding, unless RefreshCache ran in between.
    if (owner == nullptr || lastKind < firstKind || band < 0 || band >= BandCount) {
        return;
    }
    // Holding the kinds within 0..6 also bounds count to the seven entries of the arrays below.
    firstKind = std::max(firstKind, 0);
    lastKind = std::min(lastKind, KindsPerBand - 1);
    // The values and the cache are compared under the update lock (a recompute refreshes the
    // cache on another thread); the host hears of the moved ones after it is released.
    int moved[KindsPerBand];
    double values[KindsPerBand];
    int count = 0;
    {
        TwLocker locker(equalizer.GetUpdateLock());
        for (int kind = firstKind; kind <= lastKind; ++kind) {
            const int sub = band * KindsPerBand + kind;
            const double value = GetValue(sub);
            if (!(std::fabs(value - sentValues[sub]) < ChangeTolerance)) {
                // Cached before sending, so another thread that compares once the lock is free
                // does not send the same change again.
                sentValues[sub] = value;
                moved[count] = sub;
                values[count] = value;
                ++count;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        // Sends the copies taken under the lock, since the live band may have changed by now. The
        // gain of band index 3 goes out as firstParameter + 23.
        owner->SendAutomation(firstParameter + moved[i], values[i]);
    }
}

void TwEqualizerBandAutomation::SendAllChangedBandParameters() {
    for (int band = 0; band < BandCount; ++band) {
        SendChangedBandParameters(band, 0, KindsPerBand - 1);
    }
}

void TwEqualizerBandAutomation::RefreshCache() {
    // Held over the whole loop, so the 42 values come from one state of the bands.
    TwLocker locker(equalizer.GetUpdateLock());
    for (int sub = 0; sub < ParameterCount; ++sub) {
        sentValues[sub] = GetValue(sub);
    }
}

double TwEqualizerBandAutomation::GetCachedValue(int sub) const noexcept {
    return ValidSub(sub) ? sentValues[sub] : -1.0;
}
