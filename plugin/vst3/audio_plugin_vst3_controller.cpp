// The edit-controller side of the VST 3 adapter: parameters, MIDI mapping and the view.
// stub until the controller lands
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

Vst::tresult TwAudioPluginVST3Adapter::setComponentState(Vst::IBStream* state) {
    (void)state;
    return Vst::kNotImplemented;
}

Vst::tresult TwAudioPluginVST3Adapter::getParamStringByValue(Vst::ParamID id,
                                                             Vst::ParamValue valueNormalized,
                                                             Vst::String128 string) {
    return TwVst3EditControllerEx1::getParamStringByValue(id, valueNormalized, string);
}

Vst::tresult TwAudioPluginVST3Adapter::getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                                             Vst::ParamValue& valueNormalized) {
    return TwVst3EditControllerEx1::getParamValueByString(id, string, valueNormalized);
}

Vst::ParamValue TwAudioPluginVST3Adapter::getParamNormalized(Vst::ParamID id) {
    return TwVst3EditControllerEx1::getParamNormalized(id);
}

Vst::tresult TwAudioPluginVST3Adapter::setParamNormalized(Vst::ParamID id, Vst::ParamValue value) {
    return TwVst3EditControllerEx1::setParamNormalized(id, value);
}

Vst::tresult TwAudioPluginVST3Adapter::setComponentHandler(Vst::IComponentHandler* handler) {
    hostComponentHandler = handler;
    return Vst::kResultOk;
}

Vst::IPlugView* TwAudioPluginVST3Adapter::createView(Vst::FIDString name) {
    (void)name;
    return nullptr;
}

Vst::tresult TwAudioPluginVST3Adapter::getMidiControllerAssignment(Vst::int32 busIndex,
                                                                   Vst::int16 channel,
                                                                   Vst::CtrlNumber number,
                                                                   Vst::ParamID& id) {
    (void)busIndex;
    (void)channel;
    if (number < 0 || number >= ControllerParameterCount) {
        return Vst::kResultFalse;
    }
    id = ControllerParameterBase + static_cast<Vst::ParamID>(number);
    return Vst::kResultOk;
}

Vst::IPlugView* TwAudioPluginVST3Adapter::GetViewInterface() const noexcept {
    return nullptr;
}

void TwAudioPluginVST3Adapter::AddParameters() {}

Vst::tresult TwAudioPluginVST3Adapter::ApplyControllerParameter(Vst::ParamID id,
                                                                Vst::ParamValue value) {
    (void)id;
    (void)value;
    return Vst::kResultOk;
}
