// The automation adapter kinds made for described parameters (float, integer, enumeration,
// switch, group), their record and custom bases, and the conversions between a host's normalised
// value and a record's value.
#pragma once

#include "foundation/event/callback.h"
#include "foundation/event/event.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin_description.h"

#include <cmath>
#include <cstdint>
#include <memory>

class TwAudioEffectPlugin;
class TwPluginHost;

// ---------------------------------------------------------------------------------------------
// Conversions (no allocation, any thread). Normalised inputs are clamped into 0..1 first;
// normalised results lie in 0..1. A record whose range is empty (max == min) normalises to 0;
// an enumeration with fewer than two items to 0.

// x for curve 0, x^2 for curve 1, x^4 for curve 2, x for any other curve.
double TwApplyParameterCurve(std::int32_t curve, double x) noexcept;
// The inverse: square root for curve 1, fourth root for curve 2, x otherwise.
double TwInverseParameterCurve(std::int32_t curve, double x) noexcept;

double TwFloatFromNormalized(const TwParameterDescription& record, double x) noexcept;
double TwFloatToNormalized(const TwParameterDescription& record, double value) noexcept;
// min + (max - min) * x truncated toward zero (values within 1e-7 below an integer, and within
// the rounding of a single-precision x, count as that integer, so that a value read back as
// normalised, or a host's step k / (max - min) as a float, writes the same integer).
std::int32_t TwIntegerFromNormalized(const TwParameterDescription& record, double x) noexcept;
double TwIntegerToNormalized(const TwParameterDescription& record, double value) noexcept;
// t = count * x - 0.5; floor(t) + 1 when its fraction is >= 0.5, else floor(t); clamped to
// 0..count-1. i / (count - 1) gives back i.
std::int32_t TwEnumerationFromNormalized(const TwParameterDescription& record, double x) noexcept;
double TwEnumerationToNormalized(const TwParameterDescription& record, double index) noexcept;

// Value texts of a value that need not be the record's current one: the formatter's text for a
// copy of the record holding the value; else the format pattern with the value inserted; else
// six decimals (floats), the decimal digits (integers), the item name (enumerations; empty
// outside the items).
TwString TwFloatValueText(const TwParameterDescription& record, double value);
TwString TwIntegerValueText(const TwParameterDescription& record, std::int32_t value);
TwString TwEnumerationValueText(const TwParameterDescription& record, std::int32_t index);
// "On" / "Off".
TwString TwSwitchValueText(bool on);

// The value a typed text stands for, in record units: the formatter's parse into a copy of the
// record; else StringToDouble (floats), a base-10 integer (integers), the index of the first
// item whose name equals the whole text (enumerations; 0 when none).
double TwParseFloatText(const TwParameterDescription& record, const TwString& text);
double TwParseIntegerText(const TwParameterDescription& record, const TwString& text);
double TwParseEnumerationText(const TwParameterDescription& record, const TwString& text);

// ---------------------------------------------------------------------------------------------
// Bases

// Names of an adapter made from a record: name, the record's section and the group in force when
// it was built. GetName is "{0} ({1})" with name and group when the group is not empty;
// GetSection joins the record's section and the group with " - ".
class ParameterMainBase : public TwAudioPlugin::AutomationAdapter {
public:
    ParameterMainBase() noexcept = default;

    TwString GetName(int sub) override;
    TwString GetNameWithoutSection(int sub) override;
    TwString GetSection(int sub) override;
    TwString GetID(int sub) override;

    const TwString& GetRecordName() const noexcept { return name; }
    const TwString& GetRecordSection() const noexcept { return recordSection; }
    const TwString& GetGroup() const noexcept { return group; }

protected:
    TwString name;
    TwString recordSection;
    TwString group;
};

// The base of the kinds over an effect's own record. A change that is not quiet tells the effect
// (parameter-changed message with the record index), marks the table's update-pending flag when
// the record asks for it and, while the automatic editor exists, queues an editor update.
class ParameterBase : public ParameterMainBase {
public:
    ParameterBase() noexcept = default;

    // Binds the adapter; the name, section and category come from the record, the group is the
    // one in force. The table is the one whose update-pending flag a change may set (may be
    // null); editorSlot is the address of the plug-in's automatic-editor control pointer (may be
    // null).
    // The message goes through the host when there is one, else straight to the effect.
    void Initialize(TwAudioPlugin* plugin, TwPluginHost* host, TwAudioEffectPlugin* effect,
                    TwPluginDescription* table, TwObject** editorSlot,
                    TwParameterDescription* record, int recordIndex, const TwString& group);

    TwParameterDescription* GetRecord() const noexcept { return record; }
    TwAudioEffectPlugin* GetEffect() const noexcept { return effect; }
    int GetRecordIndex() const noexcept { return recordIndex; }
    TwObject** GetEditorSlot() const noexcept { return editorSlot; }

protected:
    // After a write: notifies unless quiet.
    void AfterWrite(bool quiet);
    // GUI thread: the automatic editor refreshes the control of the record.
    void RefreshRecordControl();

    TwPluginHost* host = nullptr;
    TwAudioEffectPlugin* effect = nullptr;
    TwPluginDescription* table = nullptr;
    TwParameterDescription* record = nullptr;
    TwObject** editorSlot = nullptr;
    std::int32_t recordIndex = 0;
};

// What the custom forms share (adapters over a record or object no effect owns): a change event
// posted to the GUI side, change callbacks called at once after every write, both with {null,
// the adapter}, and the user-data word of the callbacks.
class TwCustomAdapterChange {
public:
    TwCustomAdapterChange() = default;
    TwCustomAdapterChange(const TwCustomAdapterChange&) = delete;
    TwCustomAdapterChange& operator=(const TwCustomAdapterChange&) = delete;

    // Posted to the GUI thread by UpdateControl.
    TwEvent<TwOnNotifyParams>& GetChangeEvent() noexcept { return changeEvent; }
    // Called at once after every write.
    TwCallback<TwOnNotifyParams>& GetChangeCallback() noexcept { return changeCallback; }
    // The processor UpdateControl posts to: the module's window system once it exists; null
    // (the default) posts nothing.
    void SetEventProcessor(TwEventProcessor* processor) noexcept { eventProcessor = processor; }

    // The user-data word of the change callbacks: a plain number (kind 1) or an owned object
    // (kind 2), which is deleted when replaced or with the adapter.
    void SetUserValue(std::intptr_t value) noexcept;
    void SetUserObject(std::unique_ptr<TwObject> object) noexcept;
    std::intptr_t GetUserValue() const noexcept { return userValue; }
    int GetUserKind() const noexcept { return userKind; }

protected:
    ~TwCustomAdapterChange() = default;

    bool HasChangeHandlers() const { return changeEvent.GetHandlerCount() > 0; }
    // Calls the change callbacks with {null, adapter}.
    void CallChangeCallbacks(TwObject* adapter);
    // GUI side: posts the change event with {null, adapter}.
    void PostChangeEvent(TwObject* adapter);

private:
    TwEvent<TwOnNotifyParams> changeEvent;
    TwCallback<TwOnNotifyParams> changeCallback;
    TwEventProcessor* eventProcessor = nullptr;
    std::intptr_t userValue = 0;
    int userKind = 0;
    std::unique_ptr<TwObject> userObject;
};

// The base of the kinds over a record no effect owns (multiparameters): a change tells no
// effect; it asks for an editor update when not quiet and someone listens to the change event,
// and calls every change callback, quiet or not.
class ParameterBaseCustom : public ParameterMainBase, public TwCustomAdapterChange {
public:
    // record: borrowed, kept alive by the caller.
    explicit ParameterBaseCustom(TwParameterDescription* record = nullptr) noexcept
        : record(record) {}
    ~ParameterBaseCustom() override;

    void SetRecord(TwParameterDescription* value) noexcept { record = value; }
    TwParameterDescription* GetRecord() const noexcept { return record; }
    void SetNames(const TwString& nameText, const TwString& sectionText, const TwString& groupText);

protected:
    void AfterWrite(bool quiet);
    // GUI side: posts the change event.
    void RefreshRecordControl() { PostChangeEvent(this); }

    TwParameterDescription* record = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Kinds. Base is ParameterBase or ParameterBaseCustom; it provides GetRecord, AfterWrite and
// RefreshRecordControl. Kind says where the value lives in the record and how it converts (the
// value kinds below). An adapter without a record answers 0 and empty texts and ignores writes;
// a NaN written is ignored; other values are clamped into 0..1.
//
// A value kind provides:
//   Value, Type                  the record's value type and the GetType answer
//   Writable(record)             false when the value has nowhere to go (the write is ignored)
//   FromNormalized(record, x)    the value a normalised x stands for
//   ToNormalized(record, value)  the normalised form of a value
//   Current(record)              the value now
//   Store(record, value)         writes the value
//   Text(record, value)          the value's text
// and where the kind has them (else the adapter's neutral answers stand):
//   Default(record)              the default value
//   Steps(record)                the step count a host offers (continuous: none)
//   Parse(record, text)          the value a text stands for, NaN when none
//   StartSmoothing(record)       the smoothed value starts from the value
//   RefreshControl(record)       what UpdateControl does instead of refreshing the record's control
template <typename Base, typename Kind>
class ParameterRecordT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr || !Kind::Writable(*target) || !TwSanitizeNormalized(x)) {
            return;
        }
        Kind::Store(*target, Kind::FromNormalized(*target, x));
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? Kind::ToNormalized(*source, Kind::Current(*source)) : 0.0;
    }
    double GetDefaultValue(int sub) override {
        if constexpr (requires(const TwParameterDescription& record) { Kind::Default(record); }) {
            const TwParameterDescription* source = this->GetRecord();
            return source != nullptr ? Kind::ToNormalized(*source, Kind::Default(*source)) : 0.0;
        } else {
            return Base::GetDefaultValue(sub);
        }
    }
    TwString GetValueName(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? Kind::Text(*source, Kind::Current(*source)) : TwString();
    }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        if (source == nullptr || !TwSanitizeNormalized(x)) {
            return TwString();
        }
        return Kind::Text(*source, Kind::FromNormalized(*source, x));
    }
    double ParseValueName(int sub, const TwString& text) override {
        if constexpr (requires(const TwParameterDescription& record) {
                          Kind::Parse(record, text);
                      }) {
            const TwParameterDescription* source = this->GetRecord();
            if (source == nullptr) {
                return 0.0;
            }
            const double value = Kind::Parse(*source, text);
            return std::isnan(value) ? GetValue(sub) : Kind::ToNormalized(*source, value);
        } else {
            return Base::ParseValueName(sub, text);
        }
    }
    bool IsSmoothed(int sub) override {
        if constexpr (requires(TwParameterDescription & record) { Kind::StartSmoothing(record); }) {
            const TwParameterDescription* source = this->GetRecord();
            return source != nullptr && source->HasFlag(TwParameterSmoothed);
        } else {
            return Base::IsSmoothed(sub);
        }
    }
    void SetSmoothing(int sub, bool on) override {
        if constexpr (requires(TwParameterDescription & record) { Kind::StartSmoothing(record); }) {
            TwParameterDescription* target = this->GetRecord();
            if (target == nullptr) {
                return;
            }
            Kind::StartSmoothing(*target);
            target->flags = on ? (target->flags | TwParameterSmoothing)
                               : (target->flags & ~TwParameterSmoothing);
        } else {
            Base::SetSmoothing(sub, on);
        }
    }
    int GetType(int sub) override {
        (void)sub;
        return Kind::Type;
    }
    int GetStepCount(int sub) override {
        if constexpr (requires(const TwParameterDescription& record) { Kind::Steps(record); }) {
            const TwParameterDescription* source = this->GetRecord();
            return source != nullptr ? Kind::Steps(*source) : 0;
        } else {
            return Base::GetStepCount(sub);
        }
    }
    void UpdateControl() override {
        if constexpr (requires(const TwParameterDescription& record) {
                          Kind::RefreshControl(record);
                      }) {
            if (const TwParameterDescription* source = this->GetRecord()) {
                Kind::RefreshControl(*source);
            }
        } else {
            this->RefreshRecordControl();
        }
    }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }
};

// A number of the record's value block Values (floating or integer): the smoothed value takes
// the write while smoothing is in effect.
template <auto Values>
struct TwSmoothedRecordKind {
    static bool Writable(const TwParameterDescription&) noexcept { return true; }
    static auto Current(const TwParameterDescription& record) noexcept {
        return (record.*Values).value;
    }
    static auto Default(const TwParameterDescription& record) noexcept {
        return (record.*Values).defaultValue;
    }
    template <typename Value>
    static void Store(TwParameterDescription& record, Value value) noexcept {
        auto& values = record.*Values;
        (record.HasFlag(TwParameterSmoothing) ? values.smoothedValue : values.value) = value;
    }
    static void StartSmoothing(TwParameterDescription& record) noexcept {
        auto& values = record.*Values;
        values.smoothedValue = values.value;
    }
};

struct TwFloatRecordKind : TwSmoothedRecordKind<&TwParameterDescription::floating> {
    using Value = double;
    static constexpr int Type = TwParameterTypeFloat;
    static Value FromNormalized(const TwParameterDescription& record, double x) noexcept {
        return TwFloatFromNormalized(record, x);
    }
    static double ToNormalized(const TwParameterDescription& record, double value) noexcept {
        return TwFloatToNormalized(record, value);
    }
    static TwString Text(const TwParameterDescription& record, Value value) {
        return TwFloatValueText(record, value);
    }
    static double Parse(const TwParameterDescription& record, const TwString& text) {
        return TwParseFloatText(record, text);
    }
};

struct TwIntegerRecordKind : TwSmoothedRecordKind<&TwParameterDescription::integer> {
    using Value = std::int32_t;
    static constexpr int Type = TwParameterTypeInteger;
    static Value FromNormalized(const TwParameterDescription& record, double x) noexcept {
        return TwIntegerFromNormalized(record, x);
    }
    static double ToNormalized(const TwParameterDescription& record, double value) noexcept {
        return TwIntegerToNormalized(record, value);
    }
    static TwString Text(const TwParameterDescription& record, Value value) {
        return TwIntegerValueText(record, value);
    }
    static double Parse(const TwParameterDescription& record, const TwString& text) {
        return TwParseIntegerText(record, text);
    }
    static int Steps(const TwParameterDescription& record) noexcept {
        const std::int64_t span =
            static_cast<std::int64_t>(record.integer.max) - record.integer.min;
        return span > 0 && span < INT32_MAX ? static_cast<int>(span) : 0;
    }
};

// An enumeration: the item index.
struct TwEnumerationRecordKind {
    using Value = std::int32_t;
    static constexpr int Type = TwParameterTypeEnumeration;
    static bool Writable(const TwParameterDescription&) noexcept { return true; }
    static Value FromNormalized(const TwParameterDescription& record, double x) noexcept {
        return TwEnumerationFromNormalized(record, x);
    }
    static double ToNormalized(const TwParameterDescription& record, double index) noexcept {
        return TwEnumerationToNormalized(record, index);
    }
    static Value Current(const TwParameterDescription& record) noexcept {
        return record.enumeration.valueIndex;
    }
    static Value Default(const TwParameterDescription& record) noexcept {
        return record.enumeration.defaultIndex;
    }
    static void Store(TwParameterDescription& record, Value index) noexcept {
        record.enumeration.valueIndex = index;
    }
    static TwString Text(const TwParameterDescription& record, Value index) {
        return TwEnumerationValueText(record, index);
    }
    static double Parse(const TwParameterDescription& record, const TwString& text) {
        return TwParseEnumerationText(record, text);
    }
    static int Steps(const TwParameterDescription& record) noexcept {
        return record.enumeration.count > 1 ? record.enumeration.count - 1 : 0;
    }
};

// On and off at the half threshold, read as "On" / "Off".
struct TwSwitchKindBase {
    using Value = bool;
    static constexpr int Type = TwParameterTypeSwitch;
    static Value FromNormalized(const TwParameterDescription&, double x) noexcept {
        return x >= 0.5;
    }
    static double ToNormalized(const TwParameterDescription&, Value on) noexcept {
        return on ? 1.0 : 0.0;
    }
    static TwString Text(const TwParameterDescription&, Value on) { return TwSwitchValueText(on); }
};

// A switch: the record's switch value.
struct TwSwitchRecordKind : TwSwitchKindBase {
    static bool Writable(const TwParameterDescription&) noexcept { return true; }
    static Value Current(const TwParameterDescription& record) noexcept {
        return record.switchValues.value != 0;
    }
    static Value Default(const TwParameterDescription& record) noexcept {
        return record.switchValues.defaultValue != 0;
    }
    static void Store(TwParameterDescription& record, Value on) noexcept {
        record.switchValues.value = on ? 1 : 0;
    }
};

// A group's on/off switch: the byte lives outside the record, the effect reads it; an update
// lays the group's panel out again.
struct TwGroupRecordKind : TwSwitchKindBase {
    static bool Writable(const TwParameterDescription& record) noexcept {
        return record.group.onOff != nullptr;
    }
    static Value Current(const TwParameterDescription& record) noexcept {
        return record.group.onOff != nullptr && *record.group.onOff != 0;
    }
    static Value Default(const TwParameterDescription& record) noexcept {
        return record.group.onOffDefault != 0;
    }
    static void Store(TwParameterDescription& record, Value on) noexcept {
        *record.group.onOff = on ? 1 : 0;
    }
    static void RefreshControl(const TwParameterDescription& record) {
        if (TwParameterControlLink* panel = TwFindControlLink(record.control)) {
            panel->RelayoutParameterGroup();
        }
    }
};

template <typename Base>
using ParameterFloatT = ParameterRecordT<Base, TwFloatRecordKind>;
template <typename Base>
using ParameterIntT = ParameterRecordT<Base, TwIntegerRecordKind>;
template <typename Base>
using ParameterEnumT = ParameterRecordT<Base, TwEnumerationRecordKind>;
template <typename Base>
using ParameterBoolT = ParameterRecordT<Base, TwSwitchRecordKind>;
template <typename Base>
using ParameterGroupT = ParameterRecordT<Base, TwGroupRecordKind>;
