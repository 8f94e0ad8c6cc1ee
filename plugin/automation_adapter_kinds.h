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
// min + (max - min) * x truncated toward zero (values within 1e-7 below an integer count as
// that integer, so that a value read back as normalised writes the same integer).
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

// The base of the kinds over a record no effect owns (multiparameters): a change tells no
// effect; it asks for an editor update when not quiet and someone listens to the change event,
// and calls every change callback with {null, this adapter}, quiet or not.
class ParameterBaseCustom : public ParameterMainBase {
public:
    // record: borrowed, kept alive by the caller.
    explicit ParameterBaseCustom(TwParameterDescription* record = nullptr) noexcept
        : record(record) {}
    ~ParameterBaseCustom() override;

    void SetRecord(TwParameterDescription* value) noexcept { record = value; }
    TwParameterDescription* GetRecord() const noexcept { return record; }
    void SetNames(const TwString& nameText, const TwString& sectionText, const TwString& groupText);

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
    void AfterWrite(bool quiet);
    // GUI side: posts the change event.
    void RefreshRecordControl();

    TwParameterDescription* record = nullptr;
    TwEvent<TwOnNotifyParams> changeEvent;
    TwCallback<TwOnNotifyParams> changeCallback;
    TwEventProcessor* eventProcessor = nullptr;
    std::intptr_t userValue = 0;
    int userKind = 0;
    std::unique_ptr<TwObject> userObject;
};

// ---------------------------------------------------------------------------------------------
// Kinds. Base is ParameterBase or ParameterBaseCustom; it provides GetRecord, AfterWrite and
// RefreshRecordControl. A NaN written is ignored; other values are clamped into 0..1.

template <typename Base>
class ParameterFloatT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr || !TwSanitizeNormalized(x)) {
            return;
        }
        const double value = TwFloatFromNormalized(*target, x);
        if (target->HasFlag(TwParameterSmoothing)) {
            target->floating.smoothedValue = value;
        } else {
            target->floating.value = value;
        }
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwFloatToNormalized(*source, source->floating.value) : 0.0;
    }
    double GetDefaultValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwFloatToNormalized(*source, source->floating.defaultValue)
                                 : 0.0;
    }
    TwString GetValueName(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwFloatValueText(*source, source->floating.value) : TwString();
    }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        if (source == nullptr || !TwSanitizeNormalized(x)) {
            return TwString();
        }
        return TwFloatValueText(*source, TwFloatFromNormalized(*source, x));
    }
    double ParseValueName(int sub, const TwString& text) override {
        const TwParameterDescription* source = this->GetRecord();
        if (source == nullptr) {
            return 0.0;
        }
        const double value = TwParseFloatText(*source, text);
        return std::isnan(value) ? GetValue(sub) : TwFloatToNormalized(*source, value);
    }
    bool IsSmoothed(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterSmoothed);
    }
    void SetSmoothing(int sub, bool on) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr) {
            return;
        }
        target->floating.smoothedValue = target->floating.value;
        target->flags =
            on ? (target->flags | TwParameterSmoothing) : (target->flags & ~TwParameterSmoothing);
    }
    int GetType(int sub) override {
        (void)sub;
        return TwParameterTypeFloat;
    }
    void UpdateControl() override { this->RefreshRecordControl(); }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }
};

template <typename Base>
class ParameterIntT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr || !TwSanitizeNormalized(x)) {
            return;
        }
        const std::int32_t value = TwIntegerFromNormalized(*target, x);
        if (target->HasFlag(TwParameterSmoothing)) {
            target->integer.smoothedValue = value;
        } else {
            target->integer.value = value;
        }
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwIntegerToNormalized(*source, source->integer.value) : 0.0;
    }
    double GetDefaultValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwIntegerToNormalized(*source, source->integer.defaultValue)
                                 : 0.0;
    }
    TwString GetValueName(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwIntegerValueText(*source, source->integer.value) : TwString();
    }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        if (source == nullptr || !TwSanitizeNormalized(x)) {
            return TwString();
        }
        return TwIntegerValueText(*source, TwIntegerFromNormalized(*source, x));
    }
    double ParseValueName(int sub, const TwString& text) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwIntegerToNormalized(*source, TwParseIntegerText(*source, text))
                                 : 0.0;
    }
    bool IsSmoothed(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterSmoothed);
    }
    void SetSmoothing(int sub, bool on) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr) {
            return;
        }
        target->integer.smoothedValue = target->integer.value;
        target->flags =
            on ? (target->flags | TwParameterSmoothing) : (target->flags & ~TwParameterSmoothing);
    }
    int GetType(int sub) override {
        (void)sub;
        return TwParameterTypeInteger;
    }
    void UpdateControl() override { this->RefreshRecordControl(); }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }
};

template <typename Base>
class ParameterEnumT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr || !TwSanitizeNormalized(x)) {
            return;
        }
        target->enumeration.valueIndex = TwEnumerationFromNormalized(*target, x);
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr
                   ? TwEnumerationToNormalized(*source, source->enumeration.valueIndex)
                   : 0.0;
    }
    double GetDefaultValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr
                   ? TwEnumerationToNormalized(*source, source->enumeration.defaultIndex)
                   : 0.0;
    }
    TwString GetValueName(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? TwEnumerationValueText(*source, source->enumeration.valueIndex)
                                 : TwString();
    }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        if (source == nullptr || !TwSanitizeNormalized(x)) {
            return TwString();
        }
        return TwEnumerationValueText(*source, TwEnumerationFromNormalized(*source, x));
    }
    double ParseValueName(int sub, const TwString& text) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr
                   ? TwEnumerationToNormalized(*source, TwParseEnumerationText(*source, text))
                   : 0.0;
    }
    int GetType(int sub) override {
        (void)sub;
        return TwParameterTypeEnumeration;
    }
    void UpdateControl() override { this->RefreshRecordControl(); }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }
};

template <typename Base>
class ParameterBoolT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        TwParameterDescription* target = this->GetRecord();
        if (target == nullptr || !TwSanitizeNormalized(x)) {
            return;
        }
        target->switchValues.value = x >= 0.5 ? 1 : 0;
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->switchValues.value != 0 ? 1.0 : 0.0;
    }
    TwString GetValueName(int sub) override { return TwSwitchValueText(GetValue(sub) >= 0.5); }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        if (!TwSanitizeNormalized(x)) {
            return TwString();
        }
        return TwSwitchValueText(x >= 0.5);
    }
    int GetType(int sub) override {
        (void)sub;
        return TwParameterTypeSwitch;
    }
    void UpdateControl() override { this->RefreshRecordControl(); }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }
};

// A group's on/off switch: the byte lives outside the record, the effect reads it.
template <typename Base>
class ParameterGroupT : public Base {
public:
    using Base::Base;

    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        std::uint8_t* onOff = GetOnOff();
        if (onOff == nullptr || !TwSanitizeNormalized(x)) {
            return;
        }
        *onOff = x >= 0.5 ? 1 : 0;
        this->AfterWrite(quiet);
    }
    double GetValue(int sub) override {
        (void)sub;
        const std::uint8_t* onOff = GetOnOff();
        return onOff != nullptr && *onOff != 0 ? 1.0 : 0.0;
    }
    TwString GetValueName(int sub) override { return TwSwitchValueText(GetValue(sub) >= 0.5); }
    TwString GetValueNameFrom01(int sub, double x) override {
        (void)sub;
        if (!TwSanitizeNormalized(x)) {
            return TwString();
        }
        return TwSwitchValueText(x >= 0.5);
    }
    int GetType(int sub) override {
        (void)sub;
        return TwParameterTypeSwitch;
    }
    // The group's panel lays itself out again.
    void UpdateControl() override {
        const TwParameterDescription* source = this->GetRecord();
        if (source != nullptr) {
            if (TwParameterControlLink* panel = TwFindControlLink(source->control)) {
                panel->RelayoutParameterGroup();
            }
        }
    }
    bool CanRandomize() override {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr && source->HasFlag(TwParameterRandomizable);
    }

private:
    std::uint8_t* GetOnOff() const noexcept {
        const TwParameterDescription* source = this->GetRecord();
        return source != nullptr ? source->group.onOff : nullptr;
    }
};
