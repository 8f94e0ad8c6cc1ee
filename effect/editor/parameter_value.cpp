// The automatic parameter editor's value and controls.
#include "effect/editor/parameter_value.h"

#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/value/knob.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "controls/value/value_text_width.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugin/plugin_description.h"
#include "plugin/special_parameter.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"

#include <algorithm>
#include <cmath>

namespace {

// Plain and largest accelerated step of a float's value, as fractions of max - min.
constexpr double PlainStepFraction = 0.0005;
constexpr double LargestStepFraction = 0.005;
// The same for a reversed range (max below min).
constexpr double ReversedPlainStepFraction = 0.01;
constexpr double ReversedLargestStepFactor = 10.0;
// Step of a curved record: thousandths of the position.
constexpr double CurvedPositionStep = 0.001;
// Beyond this acceleration level the step is the largest one anyway.
constexpr int MaxAccelerationLevel = 30;
constexpr double FourthRoot = 0.25;

// The effect's record of the flat parameter index; null for a parameter without one.
const TwParameterDescription* RecordOf(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index) {
    int sub = 0;
    const auto* described =
        dynamic_cast<const ParameterBase*>(plugin.FindAutomationAdapter(index, sub));
    return described != nullptr ? described->GetRecord() : nullptr;
}

} // namespace

TwPluginParameterValue::TwPluginParameterValue(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                               int index)
    : plugin(plugin), index(index) {
    int sub = 0;
    if (TwAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, sub)) {
        stepCount = std::max(adapter->GetStepCount(sub), 0);
    }
    // step = (max - min) * 0.0005, largest step = max(step, (max - min) * 0.005); a reversed
    // range gets (max - min) * 0.01 and ten times that. Kept relative to max - min.
    plainStep = PlainStepFraction;
    largestStep = LargestStepFraction;
    const TwParameterDescription* record = RecordOf(plugin, index);
    if (record != nullptr && record->type == TwParameterTypeFloat) {
        curve = record->curve;
        if (record->floating.max < record->floating.min) {
            reversed = true;
            plainStep = ReversedPlainStepFraction;
            largestStep = ReversedPlainStepFraction * ReversedLargestStepFactor;
        }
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
    if (stepCount > 0) {
        return Step(count);
    }
    // min(step * 2^level, largest step) along the value. Divided by max - min, a reversed
    // range's negative steps turn the minimum into the larger fraction.
    const double accelerated = plainStep * std::ldexp(1.0, std::min(level, MaxAccelerationLevel));
    const double fraction =
        reversed ? std::max(accelerated, largestStep) : std::min(accelerated, largestStep);
    return MoveAlongValue(count * fraction);
}

bool TwPluginParameterValue::Step(int count) {
    if (stepCount > 0) {
        return SetPosition(GetPosition() + static_cast<double>(count) / stepCount);
    }
    if (curve != TwParameterCurveLinear) {
        return SetPosition(GetPosition() + count * CurvedPositionStep);
    }
    return MoveAlongValue(count * plainStep);
}

bool TwPluginParameterValue::MoveAlongValue(double fraction) {
    const double position = GetPosition();
    double along = position;
    if (curve == TwParameterCurveSquare) {
        along = position * position;
    } else if (curve == TwParameterCurveFourthPower) {
        along = position * position * position * position;
    }
    along = std::clamp(along + fraction, 0.0, 1.0);
    if (curve == TwParameterCurveSquare) {
        return SetPosition(std::sqrt(along));
    }
    if (curve == TwParameterCurveFourthPower) {
        return SetPosition(std::pow(along, FourthRoot));
    }
    return SetPosition(along);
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

namespace {

// A switcher as wide as its widest item, so that no choice is cut off.
class ParameterSwitcher : public TwSwitcher {
public:
    using TwSwitcher::TwSwitcher;

    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        TwSwitcher::GetContentSize(x, y);
        TwValue* value = GetValue();
        if (value == nullptr) {
            return;
        }
        const TwDrawScope scope(*this);
        TwDrawer* drawer = scope.GetDrawer();
        if (drawer == nullptr) {
            return;
        }
        const auto width = [&](const TwContentRef& content) {
            std::int32_t w = 0;
            std::int32_t h = 0;
            content->Measure(content, *drawer, w, h);
            return w;
        };
        // The widest item, whatever the current one: the editor's size does not follow the
        // values. A long list is sampled evenly (it opens its menu).
        const std::int32_t current = width(value->GetContent());
        std::int32_t widest = 0;
        constexpr int MeasuredItems = 64;
        const int count = value->GetItemCount();
        const int measured = std::min(count, MeasuredItems);
        for (int sample = 0; sample < measured; ++sample) {
            const int item = measured < count && measured > 1
                                 ? static_cast<int>(static_cast<long long>(sample) * (count - 1) /
                                                    (measured - 1))
                                 : sample;
            widest = std::max(widest, width(value->GetItemContent(item)));
        }
        // The text ends where the arrow buttons begin, a gap before the content's width.
        constexpr int ButtonGap = 4;
        x += widest - current + ScaleX(ButtonGap);
    }
};

// A tracker with room for its bar beside a value button that holds its widest text: the bar
// shows the button only when it keeps some width of its own.
class ParameterTracker : public TwTracker {
public:
    using TwTracker::TwTracker;

    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        TwTracker::GetContentSize(x, y);
        // Not the current text's width: the editor's size does not follow the values.
        constexpr int BarWidth = 90;
        constexpr int ButtonBorders = 12;
        x = GetValueTextWidth() + ScaleX(BarWidth + ButtonBorders);
    }
};

// The widest of the value's sampled texts and its default's; not the current value's, so that
// the editor's size does not follow the values it opens with.
std::int32_t WidestSampledOrDefaultText(TwControlValue& control, int steps,
                                        double defaultPosition) {
    std::int32_t widest = TwMeasureWidestValueText(control, steps, false);
    const TwDrawScope scope(control);
    if (TwDrawer* drawer = scope.GetDrawer(); drawer != nullptr && control.GetValue() != nullptr) {
        const TwContentRef content = control.GetValue()->GetContentAt(defaultPosition);
        std::int32_t x = 0;
        std::int32_t y = 0;
        content->Measure(content, *drawer, x, y);
        widest = std::max(widest, x);
    }
    return widest;
}

// A knob as wide as its label and its sampled and default texts, whatever its current text.
class ParameterKnob : public TwKnob {
public:
    ParameterKnob(TwControl* parent, const TwString& name, TwValue* value, double defaultPosition)
        : TwKnob(parent, name, value, true), defaultPosition(defaultPosition) {}

    void GetContentSize(std::int32_t& x, std::int32_t& y) override {
        TwKnob::GetContentSize(x, y);
        x = WidestSampledOrDefaultText(*this, MeasuredSteps, defaultPosition);
        const TwDrawScope scope(*this);
        if (TwDrawer* drawer = scope.GetDrawer()) {
            // The label is drawn in the bold font in place of the normal one.
            const std::int32_t savedFont = GetFont();
            if (savedFont == TwStdFont::Normal) {
                SetFontValue(TwStdFont::Bold);
            }
            const TwContentRef label = GetLabel();
            std::int32_t labelWidth = 0;
            std::int32_t labelHeight = 0;
            label->Measure(label, *drawer, labelWidth, labelHeight);
            SetFontValue(savedFont);
            x = std::max(x, labelWidth);
        }
    }

private:
    double defaultPosition;
};

// A switch as a check box captioned with the parameter's name: a click sets the parameter and
// passes it to the host; Follow shows the parameter's value again.
class ParameterCheckBox : public TwCheckBox {
public:
    ParameterCheckBox(TwControl* parent, const TwString& name, const TwContentRef& caption,
                      TwAudioEffectPluginToAudioPluginAdapter& plugin, int index)
        : TwCheckBox(parent, name, caption), plugin(plugin), index(index) {
        Follow();
        GetNotifyEvent().AddHandler(this, &ParameterCheckBox::OnToggled);
    }

    void Follow() { SetCheckRef(TwStateRef<std::int32_t>::Value(IsOn() ? On : Off)); }

private:
    bool IsOn() const { return plugin.GetParameter(index) >= 0.5; }
    void OnToggled(const TwOnNotifyParams&) {
        TwGuardEntry("ParameterCheckBox::OnToggled", [&] {
            const double value = GetCheckState() == On ? 1.0 : 0.0;
            if (IsOn() != (value != 0.0)) {
                plugin.SetParameter(index, value, 0);
                plugin.SendAutomation(index, value);
            }
        });
    }

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    int index = 0;
};

// What a special parameter's record names as its object for the adapter: the signal generator
// or ADSR a described adapter drives, else the adapter itself (a custom record names it).
const void* SpecialObject(const TwAudioPlugin::AutomationAdapter* adapter) {
    if (const auto* generator =
            dynamic_cast<const ParameterSpecialBase<TwSignalGenerator>*>(adapter)) {
        return generator->GetObject();
    }
    if (const auto* adsr = dynamic_cast<const ParameterSpecialBase<TwADSR>*>(adapter)) {
        return adsr->GetObject();
    }
    return adapter;
}

// Whether the effect's description keeps the adapter's parameters out of the panel: the record
// of a parameter hidden from the editor, or a special parameter (a signal generator, an ADSR or
// a custom one) whose record names the cell of the effect's own editor control for it.
bool IsLeftToEffect(TwAudioEffectPluginToAudioPluginAdapter& plugin,
                    const TwAudioPlugin::AutomationAdapter* adapter) {
    if (adapter == nullptr) {
        return false;
    }
    const TwParameterDescription* record = nullptr;
    if (const auto* described = dynamic_cast<const ParameterBase*>(adapter)) {
        record = described->GetRecord();
    } else if (const auto* custom = dynamic_cast<const ParameterBaseCustom*>(adapter)) {
        record = custom->GetRecord();
    }
    if (record != nullptr) {
        return record->HasFlag(TwParameterHidden);
    }
    const TwAudioEffectPlugin* effect = plugin.GetEffect();
    if (effect == nullptr) {
        return false;
    }
    const void* object = SpecialObject(adapter);
    const TwPluginDescription& description = effect->GetDescription();
    for (int special = 0; special < description.GetSpecialCount(); ++special) {
        const TwSpecialParameterDescription* found = description.GetSpecial(special);
        if (found != nullptr && found->editorSlot != nullptr && found->object == object) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// A label of the parameter, in the emphasised font when its record asks for it.
TwStatic* AddLabel(TwControl& parent, const TwString& name, const TwContentRef& label,
                   const TwParameterDescription* record) {
    auto* text = new TwStatic(&parent, name, label);
    if (record != nullptr && record->HasFlag(TwParameterEmphasised)) {
        text->SetFont(TwStdFont::Bold);
    }
    return text;
}

} // namespace

TwString TwParameterRangeHelp(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index) {
    const TwParameterDescription* record = RecordOf(plugin, index);
    if (record == nullptr) {
        // A parameter without a record of the effect's (a special one) names its range.
        TwString help = plugin.GetParameterName(index);
        help += TwString(": ");
        help += plugin.GetParameterValueNameFrom01(index, 0.0);
        help += TwString(" to ");
        help += plugin.GetParameterValueNameFrom01(index, 1.0);
        return help;
    }
    if (record->help.IsEmpty()) {
        return record->help;
    }
    TwFormat range(TwString("<p><range>Range: {0} to {1}, default {2}</range>"));
    switch (record->type) {
    case TwParameterTypeFloat:
        range.Insert(TwFloatValueText(*record, record->floating.min))
            .Insert(TwFloatValueText(*record, record->floating.max))
            .Insert(TwFloatValueText(*record, record->floating.defaultValue));
        break;
    case TwParameterTypeInteger:
        range.Insert(TwIntegerValueText(*record, record->integer.min))
            .Insert(TwIntegerValueText(*record, record->integer.max))
            .Insert(TwIntegerValueText(*record, record->integer.defaultValue));
        break;
    default:
        return record->help;
    }
    TwString help = record->help;
    help += range.GetString();
    return help;
}

bool TwIsPanelParameter(TwAudioEffectPluginToAudioPluginAdapter& plugin, int index) {
    int sub = 0;
    const TwAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, sub);
    if (plugin.IsMultiParameterAdapter(adapter) || IsLeftToEffect(plugin, adapter)) {
        return false;
    }
    switch (plugin.GetParameterType(index)) {
    case TwParameterTypeNone:
    case TwParameterTypeFloat:
    case TwParameterTypeInteger:
    case TwParameterTypeEnumeration:
    case TwParameterTypeSwitch:
        return plugin.ShowsInParameterPanel(index);
    default:
        return false;
    }
}

TwControl* TwAddParameterControl(TwControl& panel, TwAudioEffectPluginToAudioPluginAdapter& plugin,
                                 int index, bool knobs) {
    if (!TwIsPanelParameter(plugin, index)) {
        return nullptr;
    }
    const int type = plugin.GetParameterType(index);
    TwString name(TwString("Parameter"));
    name += Int32ToString(index);
    // The panel's caption names the section.
    const TwContentRef label =
        TwContentRef::FromText(plugin.GetParameterNameWithoutSection(index), TwTextAlignMiddleLine);
    TwLayout* grid = panel.GetLayouts().empty() ? nullptr : panel.GetLayouts().back();
    if (grid == nullptr) {
        return nullptr;
    }
    const bool choice = type == TwParameterTypeEnumeration;
    TwString labelName(name);
    labelName += TwString("Label");
    TwControl* control = nullptr;
    TwControl* cell = nullptr;
    if (type == TwParameterTypeSwitch) {
        // A check box needs no label: in the tracker layout it takes the control's cell.
        if (!knobs) {
            grid->AddControl(new TwStatic(
                &panel, labelName, TwContentRef::FromText(TwString(), TwTextAlignMiddleLine)));
        }
        control = new ParameterCheckBox(&panel, name, label, plugin, index);
        grid->AddControl(control);
        cell = control;
    } else if (!knobs) {
        // The tracker layout: each parameter a row of two grid cells, its label and its control.
        TwStatic* text = AddLabel(panel, labelName, label, RecordOf(plugin, index));
        text->SetLayoutRatio(TwPoint{0, text->GetLayoutRatio().y});
        grid->AddControl(text);
        if (choice) {
            control = new ParameterSwitcher(&panel, name, new TwPluginParameterValue(plugin, index),
                                            true);
        } else {
            auto* tracker =
                new ParameterTracker(&panel, name, new TwPluginParameterValue(plugin, index), true);
            tracker->SetValueTextWidth(WidestSampledOrDefaultText(
                *tracker, TwTracker::MeasuredSteps, plugin.GetParameterDefaultValue(index)));
            control = tracker;
        }
        grid->AddControl(control);
        cell = control;
    } else if (choice) {
        // One grid cell per parameter: a knob carries its label, a choice sits beside its label.
        TwString cellName(name);
        cellName += TwString("Cell");
        auto* box = new TwContainer(&panel, cellName);
        auto* row = new TwLayoutHorizontal(box);
        TwStatic* text = AddLabel(*box, labelName, label, RecordOf(plugin, index));
        control = new ParameterSwitcher(box, name, new TwPluginParameterValue(plugin, index), true);
        row->AddControl(text);
        row->AddControl(control);
        grid->AddControl(box);
        cell = box;
    } else {
        auto* knob = new ParameterKnob(&panel, name, new TwPluginParameterValue(plugin, index),
                                       plugin.GetParameterDefaultValue(index));
        knob->SetLabel(label);
        grid->AddControl(knob);
        control = knob;
        cell = knob;
    }
    // Each grid column as wide as its widest cell: stretching columns would all take the width
    // of the widest, and a choice box the width of its column. A tracker fills its column.
    if (dynamic_cast<TwTracker*>(cell) == nullptr) {
        cell->SetLayoutRatio(TwPoint{0, cell->GetLayoutRatio().y});
    }
    control->SetHelp(TwParameterRangeHelp(plugin, index));
    return control;
}

void TwFollowParameterControl(TwControl& control) {
    if (auto* box = dynamic_cast<ParameterCheckBox*>(&control)) {
        box->Follow();
    }
}
