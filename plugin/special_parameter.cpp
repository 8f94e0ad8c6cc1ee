/*
 * Maps the host's normalised values to the fields of a signal generator or an ADSR and back, and
 * to and from text. A write finds its field through the kind's Field, converts with Value and
 * stores under the change lock. Off the audio thread it then calls Update and AfterChange at once;
 * on the audio thread it only raises rebuildPending, and RunPendingRebuild does both later.
 * Randomize writes the fields directly in record units, then rebuilds and reports in the same way.
 * The template bodies are visible only here, so the explicit instantiations supply them to other
 * files.
 */
#include "plugin/special_parameter.h"

#include "envelopes/signal_generator_value.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin.h"
#include "plugin/plugin_host.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

namespace {

// The shape position runs 0 to 15.
constexpr double ShapeScale = TwSignalGenerator::ShapeCount - 1;
// ADSR times: v = 10 x^4 seconds.
constexpr double LongestTime = 10.0;
constexpr double MillisecondsPerSecond = 1000.0;
constexpr double PercentPerUnit = 100.0;

constexpr int ADSRTimeSubs = 5;   // subs 0 to 4: delay, attack, hold, decay, release
constexpr int ADSRShapeFirst = 7; // subs 7 to 9: attack, decay and release shape

// NaN needs its own case: its comparisons are false, so std::clamp would hand it back unchanged.
double Clamp01(double x) noexcept {
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}

// A parse result that is no number keeps nothing: NaN stays NaN for the caller to refuse.
double ClampParsed(double x) noexcept {
    return std::isnan(x) ? x : std::clamp(x, 0.0, 1.0);
}

TwString NameWithSuffix(const TwString& name, const char* suffix) {
    TwString text = name;
    text.AppendLiteral(suffix);
    return text;
}

double Square(double x) noexcept {
    return x * x;
}

} // namespace

// --- conversions ---

const char* const TwSignalGeneratorValues::Suffixes[ValueCount] = {
    "", " custom morph", " step sequencer", " smoothness"};
// Indexed by sub, so the order must match the cases of Field and the sub ranges of the
// conversions.
const char* const TwADSRValues::Suffixes[ValueCount] = {
    " delay",     " attack",       " hold",        " decay",         " release", " sustain",
    " smoothing", " attack shape", " decay shape", " release shape", " reserved"};

double TwSignalGeneratorValues::Value(int sub, double x) noexcept {
    x = Clamp01(x);
    return sub == 0 ? ShapeScale * x : x;
}

// Undoes Value: shape position 3 gives 3 / 15 = 0.2. A field outside its range is held to 0 to 1.
double TwSignalGeneratorValues::Normalized(int sub, double value) noexcept {
    return Clamp01(sub == 0 ? value / ShapeScale : value);
}

TwString TwSignalGeneratorValues::Text(int sub, double value) {
    if (sub == 0) {
        return TwSignalGenerator::GetShapeText(value);
    }
    if (sub > 0 && sub < ValueCount) {
        return FormatPercent(value);
    }
    return TwString();
}

// The sub is not checked here; ParseValueName refuses one out of range before calling.
double TwSignalGeneratorValues::Parse(int sub, const TwString& text) {
    if (double position = 0.0; sub == 0 && TwParseSignalGeneratorShapeText(text, position)) {
        return ClampParsed(position / ShapeScale);
    }
    // Text that is no shape name or blend is read as a number: for sub 0 a position, so 7.5 gives
    // 0.5, for the others a percentage, so 50 gives 0.5.
    const double number = StringToDouble(text);
    if (sub == 0) {
        return ClampParsed(number / ShapeScale);
    }
    return ClampParsed(number / PercentPerUnit);
}

double TwADSRValues::Value(int sub, double x) noexcept {
    x = Clamp01(x);
    if (sub >= 0 && sub < ADSRTimeSubs) {
        // The fourth power gives short times most of the travel: x = 0.5 is 10 * 0.0625 = 0.625
        // seconds.
        return LongestTime * Square(Square(x));
    }
    if (sub >= ADSRShapeFirst && sub < ReservedSub) {
        return 2.0 * x - 1.0;
    }
    return x;
}

double TwADSRValues::Normalized(int sub, double value) noexcept {
    if (sub >= 0 && sub < ADSRTimeSubs) {
        // Two square roots make the fourth root that undoes Value: 0.625 / 10 = 0.0625, then 0.25,
        // then 0.5. The maximum with 0 keeps a negative time from turning into NaN.
        return Clamp01(std::sqrt(std::sqrt(std::max(0.0, value / LongestTime))));
    }
    if (sub >= ADSRShapeFirst && sub < ReservedSub) {
        return Clamp01((value + 1.0) / 2.0);
    }
    return Clamp01(value);
}

TwString TwADSRValues::Text(int sub, double value) {
    if (sub < 0 || sub >= ValueCount) {
        return TwString();
    }
    if (sub < ADSRTimeSubs) {
        return FormatMilliseconds(value);
    }
    if (sub == ReservedSub) {
        return DoubleToString(value, 6);
    }
    return FormatPercent(value);
}

double TwADSRValues::Parse(int sub, const TwString& text) {
    const double number = StringToDouble(text);
    // A sub out of range gives 0 whatever the text says; for a valid sub the NaN is passed on, so
    // that ParseValueName can keep the current value.
    if (std::isnan(number) || sub < 0 || sub >= ValueCount) {
        return sub < 0 || sub >= ValueCount ? 0.0 : number;
    }
    if (sub < ADSRTimeSubs) {
        // The text is milliseconds.
        const double seconds = number / MillisecondsPerSecond;
        // The text 625 is 0.625 seconds and gives 0.5; a negative time gives 0.
        return ClampParsed(std::sqrt(std::sqrt(std::max(0.0, seconds / LongestTime))));
    }
    if (sub >= ADSRShapeFirst && sub < ReservedSub) {
        // A shape reads as -100 to 100 percent, so -50 gives (-0.5 + 1) / 2 = 0.25.
        return ClampParsed((number / PercentPerUnit + 1.0) / 2.0);
    }
    if (sub == ReservedSub) {
        return ClampParsed(number);
    }
    return ClampParsed(number / PercentPerUnit);
}

// Returns a pointer into the caller's object, valid only as long as that object. ReservedSub falls
// to the default and gives null, which is why ParameterADSRT handles it before the shared code.
double* TwADSRValues::Field(TwADSR& adsr, int sub) noexcept {
    switch (sub) {
    case 0:
        return &adsr.delay;
    case 1:
        return &adsr.attack;
    case 2:
        return &adsr.hold;
    case 3:
        return &adsr.decay;
    case 4:
        return &adsr.release;
    case 5:
        return &adsr.sustain;
    case 6:
        return &adsr.smoothing;
    case 7:
        return &adsr.attackShape;
    case 8:
        return &adsr.decayShape;
    case 9:
        return &adsr.releaseShape;
    default:
        return nullptr;
    }
}

double* TwSignalGeneratorValues::Field(TwSignalGenerator& generator, int sub) noexcept {
    switch (sub) {
    case 0:
        return &generator.shapePosition;
    case 1:
        return &generator.envelopeDepth;
    case 2:
        return &generator.stepDepth;
    case 3:
        return &generator.smoothness;
    default:
        return nullptr;
    }
}

// --- middle classes ---

template <typename Object>
TwSynchronizer* ParameterSpecialBase<Object>::GetChangeLock() const noexcept {
    return effect != nullptr ? &effect->GetLock() : nullptr;
}

template <typename Object>
void ParameterSpecialBase<Object>::AfterChange(bool quiet) {
    (void)quiet;
    TwHostMessage message(-1);
    // The message takes one route only: through the host when there is one, otherwise straight to
    // the effect.
    if (host != nullptr) {
        host->SendMessage(TwPluginParameterChanged, message);
    } else if (effect != nullptr) {
        effect->Dispatch(TwPluginParameterChanged, message);
    }
    if (TwFindControlLink(editorSlot) != nullptr || IsEditorListening()) {
        RequestEditorUpdate();
    }
}

template <typename Object>
TwSynchronizer* ParameterSpecialBaseCustom<Object>::GetChangeLock() const noexcept {
    return owner != nullptr ? &owner->ProcessingLock() : nullptr;
}

template class ParameterSpecialBase<TwSignalGenerator>;
template class ParameterSpecialBase<TwADSR>;
template class ParameterSpecialBaseCustom<TwSignalGenerator>;
template class ParameterSpecialBaseCustom<TwADSR>;

// --- object kinds ---

template <typename Base, typename Kind>
void ParameterObjectT<Base, Kind>::SetValue(int sub, double x, bool quiet) {
    // Without an object, or with a value TwSanitizeNormalized refuses, nothing is written and
    // nobody is told.
    if (this->object == nullptr || !TwSanitizeNormalized(x)) {
        return;
    }
    double* field = Kind::Field(*this->object, sub);
    if (field == nullptr) {
        return;
    }
    if (this->IsOwnersAudioThread()) {
        // audio thread: no rebuild, no message, no allocation here.
        TwLocker locker(this->GetChangeLock());
        *field = Kind::Value(sub, x);
        // Set after the field is written and before the work is requested. The release pairs with
        // the exchange in RunPendingRebuild, so the thread that takes the flag also sees the new
        // field. Several writes before that share one rebuild.
        this->rebuildPending.store(true, std::memory_order_release);
        // The owner is not null here, as IsOwnersAudioThread is false without one.
        this->GetOwner()->RequestDeferredWork();
        return;
    }
    {
        TwLocker locker(this->GetChangeLock());
        *field = Kind::Value(sub, x);
        // Rebuilt under the same lock as the write, so no other write through this lock can change
        // a field halfway through.
        this->object->Update();
    }
    // Called after the locker's scope has ended, so this write does not hold its lock while the
    // change is reported.
    this->AfterChange(quiet);
}

template <typename Base, typename Kind>
void ParameterObjectT<Base, Kind>::RunPendingRebuild() {
    // The flag is taken before the rebuild: a write that arrives during Update raises it again and
    // gets its own rebuild, where clearing it afterwards would lose that write.
    if (!this->rebuildPending.exchange(false, std::memory_order_acq_rel) ||
        this->object == nullptr) {
        return;
    }
    {
        TwLocker locker(this->GetChangeLock());
        this->object->Update();
    }
    // The audio-thread write does not store its quiet flag, so the deferred change is reported as
    // not quiet.
    this->AfterChange(false);
}

template <typename Base, typename Kind>
double ParameterObjectT<Base, Kind>::GetValue(int sub) {
    if (this->object == nullptr) {
        return 0.0;
    }
    const double* field = Kind::Field(*this->object, sub);
    return field != nullptr ? Kind::Normalized(sub, *field) : 0.0;
}

template <typename Base, typename Kind>
TwString ParameterObjectT<Base, Kind>::GetName(int sub) {
    if (sub < 0 || sub >= ValueCount) {
        return TwString();
    }
    return NameWithSuffix(this->name, Kind::Suffixes[sub]);
}

template <typename Base, typename Kind>
TwString ParameterObjectT<Base, Kind>::GetValueName(int sub) {
    if (this->object == nullptr) {
        return TwString();
    }
    const double* field = Kind::Field(*this->object, sub);
    return field != nullptr ? Kind::Text(sub, *field) : TwString();
}

template <typename Base, typename Kind>
TwString ParameterObjectT<Base, Kind>::GetValueNameFrom01(int sub, double x) {
    // Needs no object: the text is worked out from x alone, so a value can be shown without being
    // set.
    if (sub < 0 || sub >= ValueCount || !TwSanitizeNormalized(x)) {
        return TwString();
    }
    return Kind::Text(sub, Kind::Value(sub, x));
}

template <typename Base, typename Kind>
double ParameterObjectT<Base, Kind>::ParseValueName(int sub, const TwString& text) {
    if (sub < 0 || sub >= ValueCount) {
        return 0.0;
    }
    const double x = Kind::Parse(sub, text);
    // Unreadable text gives the current value back, so it changes nothing. GetValue is virtual, so
    // ReservedSub gets the adapter's own stored value.
    return std::isnan(x) ? GetValue(sub) : x;
}

template <typename Base, typename Kind>
void ParameterObjectT<Base, Kind>::ConnectEvents() {
    TwParameterControlLink* editor = TwFindControlLink(this->editorSlot);
    if (editor == nullptr) {
        return;
    }
    if (TwEvent<TwOnNotifyParams>* changed = editor->GetParameterChangeEvent()) {
        // Removing this adapter first keeps repeated calls from adding a second handler, which
        // would send every value twice per change.
        changed->RemoveTarget(this);
        changed->AddHandler(this, &ParameterObjectT::OnEditorChanged);
    }
}

template <typename Base, typename Kind>
void ParameterObjectT<Base, Kind>::UpdateControl() {
    // The base decides what this means: the described form refreshes the editor directly, the
    // custom form posts its change event.
    this->RefreshObjectControl();
}

template <typename Base, typename Kind>
void ParameterObjectT<Base, Kind>::OnEditorChanged(const TwOnNotifyParams& params) {
    (void)params;
    this->SendAllAutomation();
}

template class ParameterObjectT<ParameterSpecialBase<TwSignalGenerator>, TwSignalGeneratorValues>;
template class ParameterObjectT<ParameterSpecialBaseCustom<TwSignalGenerator>,
                                TwSignalGeneratorValues>;
template class ParameterObjectT<ParameterSpecialBase<TwADSR>, TwADSRValues>;
template class ParameterObjectT<ParameterSpecialBaseCustom<TwADSR>, TwADSRValues>;

// --- signal generator ---

template <typename Base>
bool ParameterSignalGeneratorT<Base>::IsSmoothed(int sub) {
    return sub >= 0 && sub < TwSignalGeneratorValues::ValueCount;
}

template <typename Base>
void ParameterSignalGeneratorT<Base>::Randomize(double amount) {
    // There is no audio-thread branch as in SetValue: Update runs at once and allocates, so this
    // belongs on another thread. Smoothness is left as it is.
    TwGuardEntry("TwAudioPlugin::AutomationAdapter::Randomize", [&] {
        TwSignalGenerator* generator = this->object;
        if (generator == nullptr) {
            return;
        }
        {
            TwLocker locker(this->GetChangeLock());
            // Moves the normalised position around its present place. With amount 0.2, a draw of
            // 0.75 and position 7.5, the shift is 0.1, 0.5 becomes 0.6 and the new position is 9.
            const double shape = std::clamp(2.0 * amount * (TwAutomationRandom() - 0.5) +
                                                generator->shapePosition / ShapeScale,
                                            0.0, 1.0);
            generator->shapePosition = ShapeScale * shape;
            // The result is dropped, but the call takes its place in the order of draws; without
            // it the depths below would get different ones.
            TwAutomationRandom();
            // Replaced outright, whatever the amount.
            generator->envelopeDepth = TwAutomationRandom();
            const double r = TwAutomationRandom();
            if (amount < 1.0) {
                // A partial amount nudges the present depth: amount 0.5 and r = 1 add 0.125.
                generator->stepDepth += 2.0 * amount * (r - 0.5) * 0.25;
            } else {
                // The high power keeps most results near 0: r = 0.9 gives about 0.12, r = 0.5
                // about 0.000001.
                generator->stepDepth = std::pow(r, 20.0);
            }
            // Kept inside the range every value of the adapter maps to.
            generator->stepDepth = std::clamp(generator->stepDepth, 0.0, 1.0);
            generator->Update();
        }
        this->AfterChange(false);
    });
}

template class ParameterSignalGeneratorT<ParameterSpecialBase<TwSignalGenerator>>;
template class ParameterSignalGeneratorT<ParameterSpecialBaseCustom<TwSignalGenerator>>;

// --- ADSR ---

template <typename Base>
void ParameterADSRT<Base>::SetValue(int sub, double x, bool quiet) {
    if (sub != ReservedSub) {
        ParameterObjectT<Base, TwADSRValues>::SetValue(sub, x, quiet);
    } else if (TwSanitizeNormalized(x)) {
        // Takes no lock, rebuilds nothing and sends no message, because the object does not hold
        // this value.
        reserved = x;
    }
}

template <typename Base>
double ParameterADSRT<Base>::GetValue(int sub) {
    // The shared code would answer 0 for ReservedSub, since Field has no place for it.
    return sub == ReservedSub ? reserved : ParameterObjectT<Base, TwADSRValues>::GetValue(sub);
}

template <typename Base>
TwString ParameterADSRT<Base>::GetValueName(int sub) {
    return sub == ReservedSub ? TwADSRValues::Text(sub, reserved)
                              : ParameterObjectT<Base, TwADSRValues>::GetValueName(sub);
}

template <typename Base>
void ParameterADSRT<Base>::Randomize(double amount) {
    (void)amount; // the envelope is always drawn afresh
    TwGuardEntry("TwAudioPlugin::AutomationAdapter::Randomize", [&] {
        TwADSR* adsr = this->object;
        if (adsr == nullptr) {
            return;
        }
        {
            TwLocker locker(this->GetChangeLock());
            // Written in seconds, past Value. Squaring favours short times: a draw of 0.5 gives an
            // attack of 0.025 seconds. The delay keeps its value.
            adsr->attack = Square(TwAutomationRandom()) * 0.1;
            adsr->hold = Square(TwAutomationRandom()) * 0.01;
            adsr->decay = Square(TwAutomationRandom()) * 0.1;
            adsr->release = Square(TwAutomationRandom()) * 10.0;
            adsr->sustain = TwAutomationRandom();
            adsr->smoothing = Square(TwAutomationRandom());
            for (double* shape : {&adsr->attackShape, &adsr->decayShape, &adsr->releaseShape}) {
                const double r = TwAutomationRandom();
                // The sign comes from the lowest bit of a separate draw, as r gives only the size:
                // r = 0.5 with an odd draw makes the shape -0.25.
                const bool negative = (TwRandomDraw() & 1) != 0;
                *shape = (negative ? -1.0 : 1.0) * Square(r);
            }
            adsr->Update();
        }
        this->AfterChange(false);
    });
}

template class ParameterADSRT<ParameterSpecialBase<TwADSR>>;
template class ParameterADSRT<ParameterSpecialBaseCustom<TwADSR>>;
