// The edit-controller side of the VST 3 adapter: the parameter list, value texts, controller-side
// value changes, the MIDI mapping and the view.
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"
#include "platform/vst3/string128.h"
#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "plugin/parameter_description.h"
#include "plugin/vst3/vst3_editor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The unit of the MIDI controller parameters; the sections of the plug-in's parameters follow.
constexpr Vst::UnitID ControllerUnitId = 1;
constexpr Vst::UnitID FirstSectionUnitId = 2;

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

// The unit text a value text ends in ("+0.00 dB", "1.04 kHz", "50 %"), for parameters whose
// adapter names none; empty when the text ends in no unit a host knows.
std::u16string UnitOfValueText(const std::u16string& text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && text[start - 1] != u' ' &&
           !(text[start - 1] >= u'0' && text[start - 1] <= u'9')) {
        --start;
    }
    const std::u16string tail = text.substr(start, end - start);
    for (const char16_t* unit : {u"dB", u"Hz", u"%", u"ms"}) {
        if (tail == unit) {
            return tail;
        }
    }
    return tail == u"kHz" ? std::u16string(u"Hz") : std::u16string();
}

// What the host is told about one of the plug-in's parameters.
struct PluginParameterInfo {
    std::u16string title;
    std::u16string shortTitle;
    std::u16string units;
    std::u16string section;
    int stepCount = 0;
    bool isList = false; // an enumeration: the host may offer its items as a list
    double defaultValue = 0.0;
};

PluginParameterInfo ReadPluginParameter(TwAudioPlugin& plugin, int index) {
    PluginParameterInfo info;
    info.shortTitle = TwVst3ToUtf16(plugin.GetParameterNameWithoutSection(index));
    info.title = info.shortTitle;
    info.section = TwVst3ToUtf16(plugin.GetParameterSection(index));
    info.defaultValue = NormalisedDefault(plugin.GetParameterDefaultValue(index));
    int sub = 0;
    TwAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, sub);
    if (adapter != nullptr) {
        info.stepCount = std::max(adapter->GetStepCount(sub), 0);
        info.isList = adapter->GetType(sub) == TwParameterTypeEnumeration && info.stepCount > 0;
        info.units = TwVst3ToUtf16(adapter->GetUnitsName(sub));
        if (info.units.empty()) {
            info.units =
                UnitOfValueText(TwVst3ToUtf16(adapter->GetValueNameFrom01(sub, info.defaultValue)));
        }
    }
    return info;
}

// Titles a host can tell apart: a name that several parameters share is replaced by their IDs
// (section and name), and one still shared, or empty, by the parameter's number.
void MakeTitlesUnique(TwAudioPlugin& plugin, std::vector<PluginParameterInfo>& infos) {
    std::map<std::u16string, int> uses;
    for (const PluginParameterInfo& info : infos) {
        ++uses[info.title];
    }
    for (std::size_t index = 0; index < infos.size(); ++index) {
        if (uses[infos[index].title] > 1) {
            infos[index].title = TwVst3ToUtf16(plugin.GetParameterID(static_cast<int>(index)));
        }
    }
    std::set<std::u16string> taken;
    for (std::size_t index = 0; index < infos.size(); ++index) {
        std::u16string& title = infos[index].title;
        if (title.empty() || !taken.insert(title).second) {
            title = NumberedTitle(title.empty() ? u"Parameter " : title + u" ",
                                  static_cast<int>(index) + 1);
            taken.insert(title);
        }
    }
}

// A text without the blanks around it.
std::u16string Trimmed(const std::u16string& text) {
    const auto blank = [](char16_t unit) { return unit == u' ' || unit == u'\t'; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && blank(text[start])) {
        ++start;
    }
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.substr(start, end - start);
}

// The value a host typed for Bypass (switch: "On" and "Off" in any case too) or a controller: a
// number that is the whole text, held within 0..1. False for anything else.
bool ParseTypedValue(const std::u16string& typed, bool isSwitch, double& value) {
    const std::u16string text = Trimmed(typed);
    std::string ascii;
    for (const char16_t unit : text) {
        if (unit >= 0x80) {
            return false;
        }
        ascii.push_back(static_cast<char>(unit));
    }
    if (isSwitch) {
        std::string folded = ascii;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (folded == "on" || folded == "off") {
            value = folded == "on" ? 1.0 : 0.0;
            return true;
        }
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    if (first != last && *first == '+') {
        ++first;
    }
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (first == last || error != std::errc() || end != last || !std::isfinite(parsed)) {
        return false;
    }
    value = std::clamp(parsed, 0.0, 1.0);
    return true;
}

Vst::UnitInfo MakeUnit(Vst::UnitID id, const std::u16string& name) {
    Vst::UnitInfo unit{};
    unit.id = id;
    unit.parentUnitId = id == Vst::kRootUnitId ? Vst::kNoParentUnitId : Vst::kRootUnitId;
    TwVst3CopyString(unit.name, Vst::kString128Size, name);
    unit.programListId = Vst::kNoProgramListId;
    return unit;
}

} // namespace

void TwAudioPluginVST3Adapter::AddParameters() {
    const int count = plugin->GetParameterCount();
    std::vector<PluginParameterInfo> infos;
    infos.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        infos.push_back(ReadPluginParameter(*plugin, index));
    }
    MakeTitlesUnique(*plugin, infos);

    // One unit per section, in the order the sections first appear.
    addUnit(MakeUnit(Vst::kRootUnitId, u"Root"));
    addUnit(MakeUnit(ControllerUnitId, u"MIDI controllers"));
    std::map<std::u16string, Vst::UnitID> sectionUnits;
    for (int index = 0; index < count; ++index) {
        const PluginParameterInfo& info = infos[static_cast<std::size_t>(index)];
        Vst::UnitID unitId = Vst::kRootUnitId;
        if (!info.section.empty()) {
            auto [place, added] = sectionUnits.try_emplace(
                info.section, FirstSectionUnitId + static_cast<Vst::UnitID>(sectionUnits.size()));
            if (added) {
                addUnit(MakeUnit(place->second, info.section));
            }
            unitId = place->second;
        }
        const Vst::int32 flags =
            Vst::ParameterInfo::kCanAutomate | (info.isList ? Vst::ParameterInfo::kIsList : 0);
        parameters.addParameter(info.title, info.units, info.stepCount, info.defaultValue, flags,
                                static_cast<Vst::ParamID>(index), unitId, info.shortTitle);
    }
    parameters.addParameter(u"Bypass", u"", 1, 0.0,
                            Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass,
                            BypassParameterId);
    // Stand-ins through which a host maps MIDI controllers: hidden, so its parameter list shows
    // only the plug-in's own parameters and Bypass.
    for (int k = 0; k < ControllerParameterCount; ++k) {
        parameters.addParameter(
            NumberedTitle(u"Controller ", k + 1), u"", 0, 0.0, Vst::ParameterInfo::kIsHidden,
            ControllerParameterBase + static_cast<Vst::ParamID>(k), ControllerUnitId);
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
    TellHostOfValueChanges();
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
        const std::u16string text = TwVst3ToUtf16(string, Vst::kString128Size);
        return ParseTypedValue(text, id == BypassParameterId, valueNormalized) ? Vst::kResultOk
                                                                               : Vst::kResultFalse;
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
    TellHostOfValueChanges();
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
    // Hosts may show the defaults of the parameter list until they hear otherwise: where the
    // plug-in starts elsewhere (a shape, an envelope time) they are told to read the values.
    if (handler != nullptr && TwGuardEntry(
                                  "TwAudioPluginVST3Adapter::setComponentHandler",
                                  [this] { return ValuesDifferFromDefaults(); }, false)) {
        valuesChanged.store(true, std::memory_order_release);
    }
    return Vst::kResultOk;
}

bool TwAudioPluginVST3Adapter::ValuesDifferFromDefaults() {
    const int count = plugin->GetParameterCount();
    for (int index = 0; index < count; ++index) {
        const TwVst3Parameter* parameter =
            parameters.getParameter(static_cast<Vst::ParamID>(index));
        if (parameter != nullptr &&
            plugin->GetParameter(index) != parameter->getInfo().defaultNormalizedValue) {
            return true;
        }
    }
    return false;
}

void TwAudioPluginVST3Adapter::TellHostOfValueChanges() noexcept {
    if (hostComponentHandler != nullptr &&
        valuesChanged.exchange(false, std::memory_order_acq_rel)) {
        hostComponentHandler->restartComponent(Vst::kParamValuesChanged);
    }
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
