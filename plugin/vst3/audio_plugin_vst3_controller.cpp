// The edit-controller side of the VST 3 adapter: the parameter list, value texts, controller-side
// value changes, the MIDI mapping and the view.
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"
#include "platform/vst3/string128.h"
#include "plugin/editor_hosting.h"
#include "plugin/vst3/vst3_editor.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Parameter type of a switch: the host shows it with two steps.
constexpr int SwitchParameterType = 4;

// A normalised default the host accepts: NaN becomes 0, the rest is clamped into 0..1.
double NormalisedDefault(double value) noexcept {
    if (!(value >= 0.0)) {
        return 0.0;
    }
    return value > 1.0 ? 1.0 : value;
}

// prefix followed by number in decimal ("Controller 7").
std::u16string NumberedTitle(std::u16string prefix, int number) {
    for (char digit : std::to_string(number)) {
        prefix.push_back(static_cast<char16_t>(digit));
    }
    return prefix;
}

// The title of the plug-in's parameter index (the parameter list cuts it to 127 units); one
// without a name is called by its number ("Parameter 3"): the host needs a title for every
// parameter.
std::u16string PluginParameterTitle(TwAudioPlugin& plugin, int index) {
    std::u16string title = TwVst3ToUtf16(plugin.GetParameterNameWithoutSection(index));
    return title.empty() ? NumberedTitle(u"Parameter ", index + 1) : title;
}

} // namespace

void TwAudioPluginVST3Adapter::AddParameters() {
    const int count = plugin->GetParameterCount();
    for (int index = 0; index < count; ++index) {
        const int stepCount = plugin->GetParameterType(index) == SwitchParameterType ? 1 : 0;
        const float defaultValue = static_cast<float>(plugin->GetParameterDefaultValue(index));
        parameters.addParameter(PluginParameterTitle(*plugin, index), u"", stepCount,
                                NormalisedDefault(defaultValue), Vst::ParameterInfo::kCanAutomate,
                                static_cast<Vst::ParamID>(index));
    }
    parameters.addParameter(u"Bypass", u"", 1, 0.0,
                            Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass,
                            BypassParameterId);
    for (int k = 0; k < ControllerParameterCount; ++k) {
        parameters.addParameter(NumberedTitle(u"Controller ", k + 1), u"", 0, 0.0,
                                Vst::ParameterInfo::kNoFlags,
                                ControllerParameterBase + static_cast<Vst::ParamID>(k));
    }
}

Vst::tresult TwAudioPluginVST3Adapter::setComponentState(Vst::IBStream* state) {
    (void)state;
    return Vst::kNotImplemented;
}

Vst::tresult TwAudioPluginVST3Adapter::getParamStringByValue(Vst::ParamID id,
                                                             Vst::ParamValue valueNormalized,
                                                             Vst::String128 string) {
    if (string == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (parameters.getParameter(id) == nullptr) {
        string[0] = 0;
        return Vst::kResultFalse;
    }
    if (id > LastPluginParameterId) {
        // Bypass and the controllers have no text in the plug-in: "On" / "Off" and the number.
        return TwVst3EditControllerEx1::getParamStringByValue(id, valueNormalized, string);
    }
    string[0] = 0;
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::getParamStringByValue",
        [&] {
            const TwString text =
                plugin->GetParameterValueNameFrom01(static_cast<int>(id), valueNormalized);
            TwVst3CopyString(string, Vst::kString128Size, text);
            return Vst::kResultOk;
        },
        Vst::kResultFalse);
}

Vst::tresult TwAudioPluginVST3Adapter::getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                                             Vst::ParamValue& valueNormalized) {
    if (string == nullptr || parameters.getParameter(id) == nullptr) {
        return Vst::kResultFalse;
    }
    if (id > LastPluginParameterId) {
        return TwVst3EditControllerEx1::getParamValueByString(id, string, valueNormalized);
    }
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::getParamValueByString",
        [&] {
            const std::u16string text = TwVst3ToUtf16(string, Vst::kString128Size);
            valueNormalized = plugin->ParseParameterValueName(
                static_cast<int>(id),
                TwString::FromUnits(text.data(), static_cast<int>(text.size())));
            return Vst::kResultOk;
        },
        Vst::kResultFalse);
}

Vst::ParamValue TwAudioPluginVST3Adapter::getParamNormalized(Vst::ParamID id) {
    if (id == BypassParameterId) {
        return plugin->IsBypassed() ? 1.0 : 0.0;
    }
    if (id >= ControllerParameterBase) {
        return 0.0;
    }
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::getParamNormalized",
        [&] { return plugin->GetParameter(static_cast<int>(id)); }, 0.0);
}

Vst::tresult TwAudioPluginVST3Adapter::setParamNormalized(Vst::ParamID id, Vst::ParamValue value) {
    const Vst::tresult answer = TwVst3EditControllerEx1::setParamNormalized(id, value);
    if (answer == Vst::kResultTrue && !std::isnan(value)) {
        TwGuardEntry("TwAudioPluginVST3Adapter::setParamNormalized",
                     [&] { ApplyControllerParameter(id, value); });
    }
    return answer;
}

Vst::tresult TwAudioPluginVST3Adapter::ApplyControllerParameter(Vst::ParamID id,
                                                                Vst::ParamValue value) {
    if (id == BypassParameterId) {
        plugin->SetBypass(value > 0.5);
        plugin->RefreshEditor();
        return Vst::kResultOk;
    }
    if (id <= LastPluginParameterId) {
        // The host echoes a value the editor is sending it: the plug-in holds it already.
        if (sendingAutomation.load()) {
            return Vst::kResultFalse;
        }
        plugin->SetParameter(static_cast<int>(id), value, 0);
        return Vst::kResultOk;
    }
    // MIDI controllers reach the plug-in through the processor's parameter queues, where the host
    // delivers every mapped controller. Hosts call this side only to keep the controller in step;
    // running the MIDI processor here as well would apply each controller twice, on the GUI
    // thread, while the audio thread uses the same note and controller state.
    return Vst::kResultOk;
}

Vst::tresult TwAudioPluginVST3Adapter::setComponentHandler(Vst::IComponentHandler* handler) {
    hostComponentHandler = handler;
    return Vst::kResultOk;
}

Vst::IPlugView* TwAudioPluginVST3Adapter::createView(Vst::FIDString name) {
    if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0) {
        return nullptr;
    }
    // No view where no editor window can be made: the host shows its own parameter editor.
    if (TwGetEditorWindowSystemAccess().createWindowSystem == nullptr) {
        return nullptr;
    }
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::createView",
        [this]() -> Vst::IPlugView* {
            view = new TwEditor(this);
            return view;
        },
        static_cast<Vst::IPlugView*>(nullptr));
}

Vst::IPlugView* TwAudioPluginVST3Adapter::GetViewInterface() const noexcept {
    return view;
}

Vst::tresult TwAudioPluginVST3Adapter::getMidiControllerAssignment(Vst::int32 busIndex,
                                                                   Vst::int16 channel,
                                                                   Vst::CtrlNumber number,
                                                                   Vst::ParamID& id) {
    (void)busIndex;
    (void)channel;
    // 130 and above (program change, poly pressure, quarter frame) have no parameter.
    if (number < 0 || number >= ControllerParameterCount) {
        return Vst::kResultFalse;
    }
    id = ControllerParameterBase + static_cast<Vst::ParamID>(number);
    return Vst::kResultOk;
}
