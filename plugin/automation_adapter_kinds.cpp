/*
 * Turns a host's normalised 0..1 values into record units and back, makes and reads value texts,
 * and supplies the shared halves of the record adapters. A write starts in
 * ParameterRecordT::SetValue, which converts x here, stores the result in the record and then
 * calls the base's AfterWrite. ParameterBase passes the change on to the effect and asks for an
 * editor refresh, while ParameterBaseCustom runs its callbacks at once. The refresh comes back
 * later on the GUI thread through UpdateControl, which ends in RefreshRecordControl for the kinds
 * that have no refresh of their own.
 */
#include "plugin/automation_adapter_kinds.h"

#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin.h"
#include "plugin/plugin_host.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Clamp01(double x) noexcept {
    // std::clamp hands NaN through, because every comparison with it is false, and the integer
    // conversions below would then cast NaN to int32, which is undefined.
    if (std::isnan(x)) {
        return 0.0;
    }
    return std::clamp(x, 0.0, 1.0);
}

// (value - min) / (max - min) clamped into 0..1; 0 for an empty or non-finite range.
double RangeFraction(double value, double min, double max) noexcept {
    // A reversed range works too, since both differences change sign: min 10, max 0, value 4 gives
    // -6 / -10 = 0.6.
    const double range = max - min;
    // Written as a negated test so that a NaN range also lands here, along with max == min.
    if (!(std::fabs(range) > 0.0) || !std::isfinite(range)) {
        return 0.0;
    }
    return Clamp01((value - min) / range);
}

// Values this close below an integer are taken as the integer when truncating a normalised
// value, so that x = (v - min) / (max - min) always writes v back: 1e-7 of a step for the
// double's rounding, plus four times the rounding of a single-precision x (2^-24 of the range)
// for hosts that send k / steps as a float.
constexpr double IntegerTolerance = 1e-7;
constexpr double SinglePrecisionTolerance = 4.0 / 16777216.0;

// The formatter's text for a copy of the record that holds a value (set writes it into the copy).
template <typename SetValue>
TwString FormatterText(const TwParameterDescription& record, SetValue set) {
    // The value goes into a copy, so asking for the text of another value leaves the live record
    // untouched.
    TwParameterDescription copy(record);
    set(copy);
    TwString text;
    record.formatter(text, copy, TwString());
    return text;
}

// A copy of the record after the formatter parsed a text into it.
TwParameterDescription FormatterParse(const TwParameterDescription& record, const TwString& text) {
    // The result is whatever field the formatter sets in the copy; if it sets none, the caller
    // reads back the record's current value.
    TwParameterDescription copy(record);
    TwString ignored;
    record.formatter(ignored, copy, text);
    return copy;
}

TwString JoinWithSpace(const TwString& first, const TwString& second) {
    TwString text = first;
    text.AppendLiteral(" ");
    text.Append(second);
    return text;
}

} // namespace

// 0 and 1 map to themselves under each curve, so bending x never moves the ends of a range.
double TwApplyParameterCurve(std::int32_t curve, double x) noexcept {
    switch (curve) {
    case TwParameterCurveSquare:
        return x * x;
    case TwParameterCurveFourthPower:
        return (x * x) * (x * x);
    default:
        return x;
    }
}

// Expects x >= 0, as a square root of a negative number is NaN; TwFloatToNormalized passes a
// fraction already clamped by RangeFraction.
double TwInverseParameterCurve(std::int32_t curve, double x) noexcept {
    switch (curve) {
    case TwParameterCurveSquare:
        return std::sqrt(x);
    case TwParameterCurveFourthPower:
        return std::sqrt(std::sqrt(x));
    default:
        return x;
    }
}

// The curve bends x before scaling: min 20, max 20020, square curve and x = 0.5 give 20 + 0.25 *
// 20000 = 5020. TwFloatToNormalized undoes it in reverse order: 5000 / 20000 = 0.25, whose root is
// 0.5.
double TwFloatFromNormalized(const TwParameterDescription& record, double x) noexcept {
    const auto& values = record.floating;
    return values.min + TwApplyParameterCurve(record.curve, Clamp01(x)) * (values.max - values.min);
}

double TwFloatToNormalized(const TwParameterDescription& record, double value) noexcept {
    const auto& values = record.floating;
    return TwInverseParameterCurve(record.curve, RangeFraction(value, values.min, values.max));
}

std::int32_t TwIntegerFromNormalized(const TwParameterDescription& record, double x) noexcept {
    const auto& values = record.integer;
    // Subtracted as doubles, because max - min can overflow int32 when the limits lie far apart.
    const double range = static_cast<double>(values.max) - static_cast<double>(values.min);
    const double value = static_cast<double>(values.min) + range * Clamp01(x);
    const double tolerance = IntegerTolerance + std::fabs(range) * SinglePrecisionTolerance;
    // The tolerance points away from zero, as truncation goes toward zero: 2.99999999 becomes 3
    // and -2.99999999 becomes -3, while 3.9 still gives 3.
    const double truncated = std::trunc(value + (value >= 0.0 ? tolerance : -tolerance));
    // The limits are sorted because min may exceed max and std::clamp needs low <= high. Clamping
    // must come before the cast: over a very wide range the tolerance can carry the top value past
    // max and out of int32.
    const double low = std::min(values.min, values.max);
    const double high = std::max(values.min, values.max);
    return static_cast<std::int32_t>(std::clamp(truncated, low, high));
}

double TwIntegerToNormalized(const TwParameterDescription& record, double value) noexcept {
    const auto& values = record.integer;
    return RangeFraction(value, values.min, values.max);
}

std::int32_t TwEnumerationFromNormalized(const TwParameterDescription& record, double x) noexcept {
    const std::int32_t count = record.enumeration.count;
    if (count <= 1) {
        return 0;
    }
    // Rounding t half up gives each item an equal share of 0..1. With 4 items, x = 1/3 gives t =
    // 0.833 and index 1; x = 0 gives t = -0.5, which rounds to 0; x = 1 gives t = 3.5, which
    // rounds to 4 and is clamped to 3.
    const double t = count * Clamp01(x) - 0.5;
    double index = std::floor(t);
    if (t - index >= 0.5) {
        index += 1.0;
    }
    return static_cast<std::int32_t>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

double TwEnumerationToNormalized(const TwParameterDescription& record, double index) noexcept {
    const std::int32_t count = record.enumeration.count;
    if (count <= 1) {
        return 0.0;
    }
    return Clamp01(index / (count - 1));
}

TwString TwFloatValueText(const TwParameterDescription& record, double value) {
    if (record.formatter != nullptr) {
        return FormatterText(record, [value](TwParameterDescription& copy) {
            // Both fields are set so that the formatter meets the same number whichever of them it
            // reads.
            copy.floating.value = value;
            copy.floating.smoothedValue = value;
        });
    }
    if (!record.format.IsEmpty()) {
        return TwFormat(record.format).InsertDouble(value).GetString();
    }
    return DoubleToString(value, 6);
}

TwString TwIntegerValueText(const TwParameterDescription& record, std::int32_t value) {
    if (record.formatter != nullptr) {
        return FormatterText(record, [value](TwParameterDescription& copy) {
            copy.integer.value = value;
            copy.integer.smoothedValue = value;
        });
    }
    if (!record.format.IsEmpty()) {
        return TwFormat(record.format).InsertInt64(value).GetString();
    }
    return Int64ToString(value);
}

TwString TwEnumerationValueText(const TwParameterDescription& record, std::int32_t index) {
    if (record.formatter != nullptr) {
        return FormatterText(
            record, [index](TwParameterDescription& copy) { copy.enumeration.valueIndex = index; });
    }
    const auto& values = record.enumeration;
    // The index may come straight from the record, so it is checked here before it reaches the
    // item table.
    if (values.itemNames == nullptr || index < 0 || index >= values.count) {
        return TwString();
    }
    return TwString(values.itemNames[index]);
}

TwString TwSwitchValueText(bool on) {
    return TwString(on ? "On" : "Off");
}

// The result is not limited to min..max; ParseValueName normalises it, which clamps, and answers
// the current value for NaN.
double TwParseFloatText(const TwParameterDescription& record, const TwString& text) {
    if (record.formatter != nullptr) {
        return FormatterParse(record, text).floating.value;
    }
    return StringToDouble(text);
}

double TwParseIntegerText(const TwParameterDescription& record, const TwString& text) {
    if (record.formatter != nullptr) {
        return FormatterParse(record, text).integer.value;
    }
    return static_cast<double>(ParseInteger(text, 10));
}

double TwParseEnumerationText(const TwParameterDescription& record, const TwString& text) {
    if (record.formatter != nullptr) {
        return FormatterParse(record, text).enumeration.valueIndex;
    }
    const auto& values = record.enumeration;
    if (values.itemNames != nullptr) {
        for (int index = 0; index < values.count; ++index) {
            if (TwString::Compare(text, TwString(values.itemNames[index])) == 0) {
                return index;
            }
        }
    }
    // An unknown text therefore cannot be told from the first item.
    return 0.0;
}

// --- ParameterMainBase ---

TwString ParameterMainBase::GetName(int sub) {
    (void)sub;
    if (group.IsEmpty()) {
        return name;
    }
    return (TwFormat("{0} ({1})") << name << group).GetString();
}

TwString ParameterMainBase::GetNameWithoutSection(int sub) {
    (void)sub;
    return name;
}

TwString ParameterMainBase::GetSection(int sub) {
    (void)sub;
    return TwJoinWithDash(recordSection, group);
}

// Uses the record's section alone, since GetName already carries the group: section "Osc", name
// "Tune" and group "A" give "Osc Tune (A)", whereas GetSection gives "Osc - A".
TwString ParameterMainBase::GetID(int sub) {
    if (recordSection.IsEmpty()) {
        return GetName(sub);
    }
    return JoinWithSpace(recordSection, GetName(sub));
}

// --- ParameterBase ---

void ParameterBase::Initialize(TwAudioPlugin* plugin, TwPluginHost* effectHost,
                               TwAudioEffectPlugin* effectPlugin,
                               TwPluginDescription* parameterTable, TwObject** slot,
                               TwParameterDescription* parameterRecord, int index,
                               const TwString& groupName) {
    // These pointers are kept without ownership and used on later writes and refreshes, so what
    // they point to must outlive the adapter's use.
    owner = plugin;
    host = effectHost;
    effect = effectPlugin;
    table = parameterTable;
    // Keeping the slot's address rather than the control lets later calls notice an editor that
    // opens or closes after this binding.
    editorSlot = slot;
    record = parameterRecord;
    recordIndex = index;
    if (record != nullptr) {
        name = record->name;
        recordSection = record->section;
        category = record->category;
    }
    group = groupName;
}

// Called once the new value is in the record, so an effect handling the message can already read
// it there.
void ParameterBase::AfterWrite(bool quiet) {
    if (quiet) {
        return;
    }
    TwHostMessage message(recordIndex);
    if (host != nullptr) {
        host->SendMessage(TwPluginParameterChanged, message);
    } else if (effect != nullptr) {
        effect->Dispatch(TwPluginParameterChanged, message);
    }
    if (table != nullptr && record != nullptr && record->HasFlag(TwParameterNeedsUpdate)) {
        // An atomic OR keeps flag bits that another thread raises at the same moment.
        table->flags.fetch_or(TwPluginDescription::FlagUpdatePending);
    }
    // Only an existing editor shows the value; without one there is nothing to refresh, and the
    // audio thread queues nothing.
    if ((editorSlot != nullptr && *editorSlot != nullptr) || IsEditorListening()) {
        RequestEditorUpdate();
    }
}

void ParameterBase::RefreshRecordControl() {
    if (TwParameterControlLink* editor = TwFindControlLink(editorSlot)) {
        editor->RefreshParameterControl(recordIndex);
    }
}

// --- ParameterBaseCustom ---

ParameterBaseCustom::~ParameterBaseCustom() {
    // Runs while the members are still whole; they are destroyed only after this body.
    DisconnectEvents();
}

// Stands in for the naming that ParameterBase::Initialize takes from a record; SetRecord alone
// leaves these texts as they were.
void ParameterBaseCustom::SetNames(const TwString& nameText, const TwString& sectionText,
                                   const TwString& groupText) {
    name = nameText;
    recordSection = sectionText;
    group = groupText;
}

void ParameterBaseCustom::AfterWrite(bool quiet) {
    // The update request leads to the posted change event, so it is skipped when nobody has
    // subscribed to that event.
    if (!quiet && HasChangeHandlers()) {
        RequestEditorUpdate();
    }
    // Runs on the thread that called SetValue, so a callback must suit that thread, and a quiet
    // write reaches it too.
    CallChangeCallbacks(this);
}

// --- TwCustomAdapterChange ---

void TwCustomAdapterChange::SetUserValue(std::intptr_t value) noexcept {
    // Drops an object set earlier, so that userValue never stays behind as a pointer to it.
    userObject.reset();
    userValue = value;
    userKind = 1;
}

void TwCustomAdapterChange::SetUserObject(std::unique_ptr<TwObject> object) noexcept {
    userObject = std::move(object);
    // Read from userObject because the move has emptied the parameter. The word is only an alias:
    // it is valid until the next SetUserValue or SetUserObject. A null object gives 0, still with
    // kind 2.
    userValue = reinterpret_cast<std::intptr_t>(userObject.get());
    userKind = 2;
}

void TwCustomAdapterChange::CallChangeCallbacks(TwObject* adapter) {
    TwOnNotifyParams params;
    params.sender = adapter;
    changeCallback.Call(params);
}

void TwCustomAdapterChange::PostChangeEvent(TwObject* adapter) {
    // The parameters name the adapter but carry no value, so a handler that runs later reads
    // whatever the adapter holds by then.
    TwOnNotifyParams params;
    params.sender = adapter;
    changeEvent.Post(eventProcessor, params);
}
