/*
 * Supplies the default behaviour of an automation adapter, which presents a group of parameter
 * values to its plug-in under consecutive flat numbers. The defaults describe an unnamed,
 * unsmoothed float parameter that stores nothing, so a derived adapter overrides just what it
 * needs. Several defaults build on others, so one override can change more than one answer. Calls
 * to the owner use firstParameter plus the local position and therefore need current numbering.
 */
#include "plugin/automation_adapter.h"
#include "plugin/parameter_change_route.h"

#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <algorithm>
#include <cmath>

// A control that does not implement the link interface gives null, just like a null control, so
// callers have one case to test.
TwParameterControlLink* TwFindControlLink(TwObject* control) noexcept {
    return control != nullptr ? dynamic_cast<TwParameterControlLink*>(control) : nullptr;
}

TwParameterControlLink* TwFindControlLink(TwObject* const* slot) noexcept {
    return slot != nullptr ? TwFindControlLink(*slot) : nullptr;
}

bool TwSanitizeNormalized(double& x) noexcept {
    // NaN is tested first because std::clamp would let it through: its comparisons are all false.
    // Infinities do end up at 0 or 1.
    if (std::isnan(x)) {
        return false;
    }
    x = std::clamp(x, 0.0, 1.0);
    return true;
}

double TwAutomationRandom() noexcept {
    return static_cast<double>(TwRandomDraw()) / TwRandomMaximum;
}

TwAudioPlugin::AutomationAdapter::~AutomationAdapter() {
    DisconnectEvents();
}

void TwAudioPlugin::AutomationAdapter::SetValue(int sub, double x, bool quiet) {
    (void)sub;
    (void)x;
    (void)quiet;
}

void TwAudioPlugin::AutomationAdapter::SetValueIfChanged(int sub, double x, bool quiet) {
    // The threshold only filters exact repeats; a NaN never compares as unchanged and reaches
    // SetValue, which ignores it.
    if (!(std::fabs(x - GetValue(sub)) < 1e-50)) {
        SetValue(sub, x, quiet);
    }
}

double TwAudioPlugin::AutomationAdapter::GetValue(int sub) {
    (void)sub;
    return 0.0;
}

void TwAudioPlugin::AutomationAdapter::GetValues(int first, int count, double* values) {
    // Reads through GetValue, so an adapter that overrides only that also works with the
    // block-wise reading in InterpolationPrepare.
    for (int i = 0; i < count; ++i) {
        values[i] = GetValue(first + i);
    }
}

TwString TwAudioPlugin::AutomationAdapter::GetName(int sub) {
    (void)sub;
    return TwString();
}

TwString TwAudioPlugin::AutomationAdapter::GetNameWithoutSection(int sub) {
    return GetName(sub);
}

TwString TwAudioPlugin::AutomationAdapter::GetSection(int sub) {
    (void)sub;
    return section;
}

TwString TwAudioPlugin::AutomationAdapter::GetID(int sub) {
    // Section and name are joined without the prefix, which GetParameterID puts in front.
    TwString sectionText = GetSection(sub);
    if (sectionText.IsEmpty()) {
        return GetName(sub);
    }
    sectionText.AppendLiteral(" ");
    sectionText.Append(GetName(sub));
    return sectionText;
}

TwString TwAudioPlugin::AutomationAdapter::GetValueName(int sub) {
    (void)sub;
    return TwString();
}

TwString TwAudioPlugin::AutomationAdapter::GetValueNameFrom01(int sub, double x) {
    (void)sub;
    (void)x;
    return TwString();
}

double TwAudioPlugin::AutomationAdapter::ParseValueName(int sub, const TwString& text) {
    (void)sub;
    return StringToDouble(text);
}

TwString TwAudioPlugin::AutomationAdapter::GetUnitsName(int sub) {
    (void)sub;
    return TwString();
}

bool TwAudioPlugin::AutomationAdapter::IsSmoothed(int sub) {
    (void)sub;
    return false;
}

void TwAudioPlugin::AutomationAdapter::SetSmoothing(int sub, bool on) {
    (void)sub;
    (void)on;
}

int TwAudioPlugin::AutomationAdapter::GetType(int sub) {
    (void)sub;
    return TwParameterTypeFloat;
}

double TwAudioPlugin::AutomationAdapter::GetDefaultValue(int sub) {
    (void)sub;
    return 0.5;
}

int TwAudioPlugin::AutomationAdapter::GetStepCount(int sub) {
    // A switch has one step between its two states; 0 stands for a continuous value.
    return GetType(sub) == TwParameterTypeSwitch ? 1 : 0;
}

void TwAudioPlugin::AutomationAdapter::ConnectEvents() {}

void TwAudioPlugin::AutomationAdapter::UpdateControl() {}

TwObject* TwAudioPlugin::AutomationAdapter::GetObjectEditor() {
    return nullptr;
}

bool TwAudioPlugin::AutomationAdapter::CanRandomize() {
    return true;
}

void TwAudioPlugin::AutomationAdapter::Randomize(double amount) {
    TwGuardEntry("TwAudioPlugin::AutomationAdapter::Randomize", [&] {
        if (!CanRandomize()) {
            return;
        }
        for (int sub = 0; sub < valueCount; ++sub) {
            const double r = TwAutomationRandom();
            double value = r;
            // Below 1.0 the amount limits the distance from the present value: with value 0.5,
            // amount 0.2 and r 0.75 the result is 0.6. From 1.0 upwards the random number replaces
            // the value.
            if (amount < 1.0) {
                value = std::clamp(GetValue(sub) + (r - 0.5) * 2.0 * amount, 0.0, 1.0);
            }
            SetValue(sub, value, true);
        }
    });
}

void TwAudioPlugin::AutomationAdapter::SendAllAutomation() {
    if (owner == nullptr) {
        return;
    }
    try {
        for (int sub = 0; sub < valueCount; ++sub) {
            const int index = firstParameter + sub;
            // The value is read back through the owner by flat index. A TwException ends the loop
            // quietly, and the remaining values are not sent.
            owner->SendAutomation(index, owner->GetParameter(index));
        }
    } catch (const TwException&) {
    }
}

bool TwAudioPlugin::AutomationAdapter::IsEditorListening() const noexcept {
    return owner != nullptr && owner->GetChangeRoute().IsListening();
}

void TwAudioPlugin::AutomationAdapter::RequestEditorUpdate() {
    // An adapter without an owner has no editor to notify, so the request is dropped.
    if (owner != nullptr) {
        owner->NeedUpdateEditor(this);
    }
}
