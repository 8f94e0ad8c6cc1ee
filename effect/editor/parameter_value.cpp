// The automatic parameter editor's value and controls.
#include "effect/editor/parameter_value.h"

#include "controls/value/switcher.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/string/conversion.h"
#include "layout/dialog_parts.h"
#include "plugin/automation_adapter.h"
#include "plugin/parameter_description.h"
#include "xml/values/content.h"

#include <algorithm>
#include <cmath>

TwPluginParameterValue::TwPluginParameterValue(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                               int index)
    : plugin(plugin), index(index) {
    int sub = 0;
    if (TwAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, sub)) {
        stepCount = std::max(adapter->GetStepCount(sub), 0);
    }
}

bool TwPluginParameterValue::Reset() {
    return SetPosition(plugin.GetParameterDefaultValue(index));
}

TwString TwPluginParameterValue::FormatText() const {
    return plugin.GetParameterValueName(index);
}

TwContentRef TwPluginParameterValue::GetContentAt(double position) const {
    return TwContentRef::FromText(plugin.GetParameterValueNameFrom01(index, position),
                                  ContentLayout);
}

bool TwPluginParameterValue::ParseText(const TwString& text) {
    const double parsed = plugin.ParseParameterValueName(index, text);
    return std::isfinite(parsed) && SetPosition(parsed);
}

bool TwPluginParameterValue::Increment(int count, int level) {
    (void)level;
    return Step(count);
}

bool TwPluginParameterValue::Step(int count) {
    const int steps = stepCount > 0 ? stepCount : ContinuousSteps;
    return SetPosition(GetPosition() + static_cast<double>(count) / steps);
}

double TwPluginParameterValue::GetPosition() const {
    return std::clamp(plugin.GetParameter(index), 0.0, 1.0);
}

bool TwPluginParameterValue::SetPosition(double position) {
    if (!std::isfinite(position)) {
        return false;
    }
    double limited = std::clamp(position, 0.0, 1.0);
    if (stepCount > 0) {
        limited = std::round(limited * stepCount) / stepCount;
    }
    constexpr double Unchanged = 1e-9;
    if (std::fabs(limited - GetPosition()) <= Unchanged) {
        return false;
    }
    plugin.SetParameter(index, limited, 0);
    plugin.SendAutomation(index, limited);
    return true;
}

int TwPluginParameterValue::GetItemCount() const {
    return stepCount > 0 ? stepCount + 1 : 0;
}

TwString TwParameterRangeHelp(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index) {
    TwString help = plugin.GetParameterName(index);
    help += TwString(": ");
    help += plugin.GetParameterValueNameFrom01(index, 0.0);
    help += TwString(" to ");
    help += plugin.GetParameterValueNameFrom01(index, 1.0);
    return help;
}

TwControl* TwAddParameterControl(TwControl& panel, TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                 int index) {
    int sub = 0;
    if (plugin.IsMultiParameterAdapter(plugin.FindAutomationAdapter(index, sub))) {
        return nullptr;
    }
    const int type = plugin.GetParameterType(index);
    constexpr int LeftText = 24;
    TwString name(TwString("Parameter"));
    name += Int32ToString(index);
    const TwContentRef label = TwContentRef::FromText(plugin.GetParameterName(index), LeftText);
    TwControl* control = nullptr;
    switch (type) {
    case TwParameterTypeFloat:
    case TwParameterTypeInteger:
    case TwParameterTypeNone:
        control = AddValueControl(panel, true, label, name,
                                  new TwPluginParameterValue(plugin, index), true);
        break;
    case TwParameterTypeEnumeration:
    case TwParameterTypeSwitch:
        control = new TwSwitcher(&panel, name, new TwPluginParameterValue(plugin, index), true);
        AddWithLabel(panel, label, control);
        break;
    default:
        return nullptr;
    }
    control->SetHelp(TwParameterRangeHelp(plugin, index));
    return control;
}
