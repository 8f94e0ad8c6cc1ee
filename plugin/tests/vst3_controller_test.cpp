// Tests of the VST 3 adapter's controller side: the parameter list, value texts, controller-side
// value changes and their echo suppression, the MIDI mapping and view creation.
#include "plugin/editor_hosting.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"
#include "platform/vst3/string128.h"
#include "plugin/automation_adapter.h"
#include "plugin/vst3/vst3_editor.h"
#include "testing/hosts/vst3_host_objects.h"

#include "testing/open_audio_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One parameter value with a name, a type, a default and texts of its own ("<name>=<value>").
class FixtureParameter : public TwAudioPlugin::AutomationAdapter {
public:
    FixtureParameter(std::string name, int type, double defaultValue)
        : name(std::move(name)), type(type), defaultValue(defaultValue) {}

    void SetValue(int, double x, bool) override { value = x; }
    double GetValue(int) override { return value; }
    TwString GetName(int) override { return TwString::FromChars(name.c_str()); }
    int GetType(int) override { return type; }
    double GetDefaultValue(int) override { return defaultValue; }
    TwString GetValueNameFrom01(int, double x) override {
        if (longTexts) {
            return TwString::FromChars(std::string(200, 'v').c_str());
        }
        const std::string text = name + "=" + std::to_string(std::lround(x * 100));
        return TwString::FromChars(text.c_str());
    }
    // Reads every text as 0.25.
    double ParseValueName(int, const TwString&) override { return 0.25; }

    std::string name;
    int type;
    double defaultValue;
    double value = 0.0;
    bool longTexts = false;
};

// A plug-in with twelve parameters: a switch (type 4) at 2, a 200-character name at 5, an
// unnamed one at 6 and defaults outside 0..1 at 7 and 8. Records editor refreshes and the MIDI
// calls the controller side makes.
class ControllerPlugin : public TwOpenAudioPlugin {
public:
    static constexpr int Count = 12;

    ControllerPlugin() {
        inputChannelNames.Add("In L");
        inputChannelNames.Add("In R");
        outputChannelNames.Add("Out L");
        outputChannelNames.Add("Out R");
        for (int i = 0; i < Count; ++i) {
            std::string name = "P" + std::to_string(i);
            int type = 1;
            double defaultValue = 0.05 * i;
            if (i == 2) {
                type = 4;
            } else if (i == 5) {
                name = std::string(200, 'n');
            } else if (i == 6) {
                name.clear();
            } else if (i == 7) {
                defaultValue = 2.5;
            } else if (i == 8) {
                defaultValue = std::numeric_limits<double>::quiet_NaN();
            }
            values[i] = new FixtureParameter(name, type, defaultValue);
            AddAutomationAdapter(values[i]);
        }
        UpdateAutomationAdapters();
    }

    void RefreshEditor() override {
        ++refreshes;
        Fail();
    }
    // With `failing` set, these throw as a plug-in's own overrides may.
    TwString GetParameterValueNameFrom01(int index, double value) override {
        Fail();
        return TwAudioPlugin::GetParameterValueNameFrom01(index, value);
    }
    double ParseParameterValueName(int index, const TwString& text) override {
        Fail();
        return TwAudioPlugin::ParseParameterValueName(index, text);
    }
    double GetParameter(int index) override {
        Fail();
        return TwAudioPlugin::GetParameter(index);
    }
    void SetParameter(int index, double value, int flags) override {
        Fail();
        TwAudioPlugin::SetParameter(index, value, flags);
    }
    void Fail() const {
        if (failing) {
            throw std::runtime_error("plug-in failure");
        }
    }
    bool ProcessMIDIController(int offset, double time, int channel, int controller,
                               double value) override {
        controllers.push_back({offset, time, channel, controller, value});
        return false;
    }
    void ProcessPitchBend(int offset, double time, int channel, double bend) override {
        controllers.push_back({offset, time, channel, -1, bend});
    }

    struct MidiCall {
        int offset;
        double time;
        int channel;
        int controller; // -1: pitch bend
        double value;
    };
    FixtureParameter* values[Count] = {};
    int refreshes = 0;
    bool failing = false;
    std::vector<MidiCall> controllers;
};

std::u16string Title(const Vst::ParameterInfo& info) {
    return TwVst3ToUtf16(info.title, Vst::kString128Size);
}

class TwVst3ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<ControllerPlugin>();
        plugin = made.get();
        adapter = new TwAudioPluginVST3Adapter(std::move(made), TwBusSlotCount);
        controller = adapter;
        ASSERT_EQ(controller->initialize(nullptr), Vst::kResultOk);
    }
    void TearDown() override {
        controller->terminate();
        controller->release();
    }

    ControllerPlugin* plugin = nullptr;
    TwAudioPluginVST3Adapter* adapter = nullptr;
    Vst::IEditController* controller = nullptr;
};

} // namespace

TEST_F(TwVst3ControllerTest, ListsPluginParametersBypassAndControllers) {
    ASSERT_EQ(controller->getParameterCount(), 12 + 1 + 130);
    std::vector<Vst::ParamID> ids;
    for (int i = 0; i < controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), Vst::kResultOk);
        ids.push_back(info.id);
    }
    std::vector<Vst::ParamID> expected;
    for (Vst::ParamID id = 0; id < 12; ++id) {
        expected.push_back(id);
    }
    expected.push_back(32767);
    for (Vst::ParamID id = 10000; id <= 10129; ++id) {
        expected.push_back(id);
    }
    EXPECT_EQ(ids, expected);

    struct Row {
        int index;
        std::u16string title;
        Vst::int32 stepCount;
        double defaultValue;
        Vst::int32 flags;
        Vst::UnitID unitId;
    };
    // The plug-in's parameters have no section: the root unit; the controllers have their own.
    const Row rows[] = {
        {0, u"P0", 0, 0.0, Vst::ParameterInfo::kCanAutomate, 0},
        {2, u"P2", 1, 0.1, Vst::ParameterInfo::kCanAutomate, 0}, // switch
        {3, u"P3", 0, 0.15, Vst::ParameterInfo::kCanAutomate, 0},
        {5, std::u16string(127, u'n'), 0, 0.25, Vst::ParameterInfo::kCanAutomate, 0},
        {6, u"Parameter 7", 0, 0.3, Vst::ParameterInfo::kCanAutomate, 0}, // unnamed
        {7, u"P7", 0, 1.0, Vst::ParameterInfo::kCanAutomate, 0},          // default 2.5
        {8, u"P8", 0, 0.0, Vst::ParameterInfo::kCanAutomate, 0},          // default NaN
        {12, u"Bypass", 1, 0.0, 0x10001, 0},
        {13, u"Controller 1", 0, 0.0, Vst::ParameterInfo::kIsHidden, 1},
        {142, u"Controller 130", 0, 0.0, Vst::ParameterInfo::kIsHidden, 1},
    };
    for (const Row& row : rows) {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(row.index, info), Vst::kResultOk);
        EXPECT_EQ(Title(info), row.title) << row.index;
        EXPECT_EQ(info.stepCount, row.stepCount) << row.index;
        EXPECT_NEAR(info.defaultNormalizedValue, row.defaultValue, 1e-6) << row.index;
        EXPECT_EQ(info.flags, row.flags) << row.index;
        EXPECT_EQ(info.unitId, row.unitId) << row.index;
        EXPECT_EQ(info.units[0], 0) << row.index;
    }
}

// What a host's validator checks of every parameter.
TEST_F(TwVst3ControllerTest, EveryParameterInfoIsValid) {
    // One root unit (id 0, no parent); every other unit has a name and hangs below it.
    Vst::IUnitInfo* unitInfo = nullptr;
    ASSERT_EQ(controller->queryInterface(Vst::IUnitInfo::iid, reinterpret_cast<void**>(&unitInfo)),
              Vst::kResultOk);
    std::set<Vst::UnitID> unitIds;
    for (Vst::int32 u = 0; u < unitInfo->getUnitCount(); ++u) {
        Vst::UnitInfo unit{};
        ASSERT_EQ(unitInfo->getUnitInfo(u, unit), Vst::kResultOk);
        EXPECT_TRUE(unitIds.insert(unit.id).second) << unit.id;
        EXPECT_NE(unit.name[0], 0) << unit.id;
        EXPECT_EQ(unit.parentUnitId,
                  unit.id == Vst::kRootUnitId ? Vst::kNoParentUnitId : Vst::kRootUnitId);
    }
    unitInfo->release();
    EXPECT_TRUE(unitIds.count(Vst::kRootUnitId));
    std::set<Vst::ParamID> ids;
    int bypassCount = 0;
    for (int i = 0; i < controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), Vst::kResultOk) << i;
        EXPECT_GE(static_cast<Vst::int32>(info.id), 0) << i;
        EXPECT_TRUE(ids.insert(info.id).second) << "duplicate id " << info.id;
        EXPECT_GE(info.stepCount, 0) << i;
        EXPECT_FALSE(Title(info).empty()) << i;
        EXPECT_LT(Title(info).size(), 128u) << i;
        EXPECT_GE(info.defaultNormalizedValue, 0.0) << i;
        EXPECT_LE(info.defaultNormalizedValue, 1.0) << i;
        EXPECT_TRUE(unitIds.count(info.unitId)) << i;
        EXPECT_FALSE((info.flags & Vst::ParameterInfo::kCanAutomate) &&
                     (info.flags & Vst::ParameterInfo::kIsReadOnly))
            << i;
        if (info.flags & Vst::ParameterInfo::kIsBypass) {
            ++bypassCount;
            EXPECT_EQ(
                info.flags & ~(Vst::ParameterInfo::kIsBypass | Vst::ParameterInfo::kCanAutomate), 0)
                << i;
        }
    }
    EXPECT_EQ(bypassCount, 1);
}

TEST_F(TwVst3ControllerTest, ValueTextsComeFromThePluginAndAreCut) {
    Vst::String128 text;
    ASSERT_EQ(controller->getParamStringByValue(3, 0.42, text), Vst::kResultOk);
    EXPECT_EQ(TwVst3ToUtf16(text, 128), u"P3=42");

    plugin->values[4]->longTexts = true;
    std::fill(std::begin(text), std::end(text), u'#');
    ASSERT_EQ(controller->getParamStringByValue(4, 0.5, text), Vst::kResultOk);
    EXPECT_EQ(TwVst3ToUtf16(text, 128), std::u16string(127, u'v'));
    EXPECT_EQ(text[127], 0);

    // Bypass has no text in the plug-in: the switch's own.
    ASSERT_EQ(controller->getParamStringByValue(32767, 1.0, text), Vst::kResultOk);
    EXPECT_EQ(TwVst3ToUtf16(text, 128), u"On");
    EXPECT_EQ(controller->getParamStringByValue(12, 0.5, text), Vst::kResultFalse); // unknown id
    EXPECT_EQ(controller->getParamStringByValue(3, 0.5, nullptr), Vst::kInvalidArgument);

    // A typed text is the value that shows it: the plug-in's own reading where it shows the
    // text, else the value among the parameter's texts; a text it cannot read keeps the value.
    plugin->values[3]->value = 0.7;
    Vst::ParamValue value = -1.0;
    Vst::TChar half[] = u"half";
    ASSERT_EQ(controller->getParamValueByString(3, half, value), Vst::kResultOk);
    EXPECT_EQ(value, 0.7);
    Vst::TChar shown[] = u"P3=60";
    ASSERT_EQ(controller->getParamValueByString(3, shown, value), Vst::kResultOk);
    EXPECT_EQ(std::lround(value * 100), 60); // shows "P3=60"
    Vst::TChar own[] = u"P3=25";
    ASSERT_EQ(controller->getParamValueByString(3, own, value), Vst::kResultOk);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(controller->getParamValueByString(3, nullptr, value), Vst::kResultFalse);
}

// Bypass reads its own texts and numbers held within 0..1; the hidden controller parameters read
// numbers alike. A text that is no whole number (or, for Bypass, no "On" or "Off") is refused.
TEST_F(TwVst3ControllerTest, TypedBypassAndControllerValuesAreReadAndClamped) {
    struct Case {
        Vst::ParamID id;
        const char16_t* text;
        Vst::tresult answer;
        double value;
    };
    const Case cases[] = {
        {32767, u"On", Vst::kResultOk, 1.0},     {32767, u"Off", Vst::kResultOk, 0.0},
        {32767, u" on ", Vst::kResultOk, 1.0},   {32767, u"OFF", Vst::kResultOk, 0.0},
        {32767, u"1000", Vst::kResultOk, 1.0},   {32767, u"1e29", Vst::kResultOk, 1.0},
        {32767, u"-3", Vst::kResultOk, 0.0},     {32767, u"0.25", Vst::kResultOk, 0.25},
        {32767, u"1.2.3", Vst::kResultFalse, 0}, {32767, u"nan", Vst::kResultFalse, 0},
        {32767, u"", Vst::kResultFalse, 0},      {32767, u"Onward", Vst::kResultFalse, 0},
        {10005, u"0.5", Vst::kResultOk, 0.5},    {10005, u"1e29", Vst::kResultOk, 1.0},
        {10129, u"-1", Vst::kResultOk, 0.0},     {10000, u"On", Vst::kResultFalse, 0},
        {10000, u"inf", Vst::kResultFalse, 0},
    };
    for (const Case& entry : cases) {
        std::u16string text(entry.text);
        Vst::ParamValue value = -1.0;
        EXPECT_EQ(controller->getParamValueByString(entry.id, text.data(), value), entry.answer)
            << entry.id << " " << std::string(text.begin(), text.end());
        if (entry.answer == Vst::kResultOk) {
            EXPECT_EQ(value, entry.value)
                << entry.id << " " << std::string(text.begin(), text.end());
        }
    }
}

TEST_F(TwVst3ControllerTest, NormalisedValuesFollowThePluginBypassAndNotTheControllers) {
    plugin->SetParameter(4, 0.625, 0);
    EXPECT_EQ(controller->getParamNormalized(4), 0.625);

    EXPECT_EQ(controller->getParamNormalized(32767), 0.0);
    plugin->bypass = true;
    EXPECT_EQ(controller->getParamNormalized(32767), 1.0);

    EXPECT_EQ(controller->setParamNormalized(10005, 0.7), Vst::kResultTrue);
    EXPECT_EQ(controller->getParamNormalized(10005), 0.0);
}

TEST_F(TwVst3ControllerTest, ControllerSideChangesReachThePlugin) {
    EXPECT_EQ(controller->setParamNormalized(1, 0.375), Vst::kResultTrue);
    EXPECT_EQ(plugin->values[1]->value, 0.375);

    // Bypass: above 0.5 is on; every change redraws the editor.
    EXPECT_EQ(controller->setParamNormalized(32767, 0.75), Vst::kResultTrue);
    EXPECT_TRUE(plugin->bypass);
    EXPECT_EQ(controller->setParamNormalized(32767, 0.5), Vst::kResultTrue);
    EXPECT_FALSE(plugin->bypass);
    EXPECT_EQ(plugin->refreshes, 2);

    // MIDI controller parameters are the processor's: this side only keeps the host's value.
    EXPECT_EQ(controller->setParamNormalized(10007, 0.25), Vst::kResultTrue);
    EXPECT_EQ(controller->setParamNormalized(10128, 1.0), Vst::kResultTrue);
    EXPECT_EQ(controller->setParamNormalized(10129, 0.75), Vst::kResultTrue);
    EXPECT_TRUE(plugin->controllers.empty());

    // Ids nobody registered are refused and reach nothing.
    EXPECT_EQ(controller->setParamNormalized(12, 0.5), Vst::kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(10130, 0.5), Vst::kResultFalse);
    EXPECT_TRUE(plugin->controllers.empty());
}

TEST_F(TwVst3ControllerTest, HostEchoFromInsidePerformEditIsDropped) {
    // The host calls back into the controller from inside performEdit, as some hosts do.
    auto* handler = new TwVst3TestComponentHandler;
    ASSERT_EQ(controller->setComponentHandler(handler), Vst::kResultOk);
    std::vector<Vst::tresult> echoAnswers;
    handler->onPerform = [&](Vst::ParamID id, Vst::ParamValue) {
        echoAnswers.push_back(controller->setParamNormalized(id, 0.9));
    };

    plugin->SetParameter(3, 0.25, 0); // the editor's change
    plugin->SendAutomation(3, 0.25);
    const auto performs = handler->Performs();
    ASSERT_EQ(performs.size(), 1u);
    EXPECT_EQ(performs[0].id, 3u);
    EXPECT_EQ(performs[0].value, 0.25);
    // The host gets the answer of the parameter object, the plug-in keeps the editor's value.
    EXPECT_EQ(echoAnswers, (std::vector<Vst::tresult>{Vst::kResultTrue}));
    EXPECT_EQ(plugin->values[3]->value, 0.25);
    EXPECT_FALSE(adapter->IsSendingAutomation());

    // Outside the callback the same call applies.
    handler->onPerform = nullptr;
    EXPECT_EQ(controller->setParamNormalized(3, 0.9), Vst::kResultTrue);
    EXPECT_EQ(plugin->values[3]->value, 0.9);

    EXPECT_EQ(controller->setComponentHandler(nullptr), Vst::kResultOk);
    handler->release();
    plugin->SendAutomation(3, 0.5); // no handler: nothing is sent, nothing breaks
    EXPECT_EQ(adapter->GetHostComponentHandler(), nullptr);
}

TEST_F(TwVst3ControllerTest, MidiControllersMapToTheirParameters) {
    Vst::IMidiMapping* mapping = adapter;
    struct Case {
        Vst::int32 bus;
        Vst::int16 channel;
        Vst::CtrlNumber number;
        Vst::tresult answer;
        Vst::ParamID id;
    };
    const Case cases[] = {
        {0, 0, 7, Vst::kResultOk, 10007},
        {0, 15, 7, Vst::kResultOk, 10007},
        {1, 3, 0, Vst::kResultOk, 10000},
        {0, 0, Vst::kAfterTouch, Vst::kResultOk, 10128},
        {0, 0, Vst::kPitchBend, Vst::kResultOk, 10129},
        {0, 0, Vst::kCtrlProgramChange, Vst::kResultFalse, 0},
        {0, 0, Vst::kCtrlQuarterFrame, Vst::kResultFalse, 0},
        {0, 0, -1, Vst::kResultFalse, 0},
    };
    for (const Case& c : cases) {
        Vst::ParamID id = 0;
        EXPECT_EQ(mapping->getMidiControllerAssignment(c.bus, c.channel, c.number, id), c.answer)
            << c.number;
        EXPECT_EQ(id, c.id) << c.number;
        if (c.answer == Vst::kResultOk) {
            Vst::ParameterInfo info{};
            bool found = false;
            for (int i = 0; i < controller->getParameterCount(); ++i) {
                controller->getParameterInfo(i, info);
                found = found || info.id == id;
            }
            EXPECT_TRUE(found) << id;
        }
    }
}

TEST_F(TwVst3ControllerTest, OnlyTheEditorViewIsMadeAndTheLastOneIsRemembered) {
    EXPECT_EQ(controller->createView("Editor"), nullptr);
    EXPECT_EQ(controller->createView(""), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    EXPECT_EQ(adapter->GetView(), nullptr);
    // Without a window system no view is offered at all.
    EXPECT_EQ(controller->createView("editor"), nullptr);

    TwEditorWindowSystemAccess access;
    access.createWindowSystem = []() -> TwEventProcessor* { return nullptr; };
    TwSetEditorWindowSystemAccess(access);
    Vst::IPlugView* first = controller->createView("editor");
    TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(adapter->GetView(), first);
    TwSetEditorWindowSystemAccess(access);
    Vst::IPlugView* second = controller->createView("editor");
    TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(adapter->GetView(), second);
    first->release();
    EXPECT_EQ(adapter->GetView(), second);
    second->release();
    EXPECT_EQ(adapter->GetView(), nullptr);

    EXPECT_EQ(controller->setComponentState(nullptr), Vst::kNotImplemented);
}

int reportedFailures = 0;
void CountFailure(const TwString&) {
    ++reportedFailures;
}

// The host calls these entries directly: a failure of the plug-in behind them is reported and
// answered with the neutral value, never passed on into the host.
TEST_F(TwVst3ControllerTest, PluginFailuresStayInsideTheEntries) {
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&CountFailure);
    reportedFailures = 0;
    plugin->failing = true;

    Vst::String128 text;
    std::fill(std::begin(text), std::end(text), u'#');
    EXPECT_EQ(controller->getParamStringByValue(3, 0.5, text), Vst::kResultFalse);
    EXPECT_EQ(text[0], 0);
    Vst::TChar half[] = u"half";
    Vst::ParamValue value = -1.0;
    EXPECT_EQ(controller->getParamValueByString(3, half, value), Vst::kResultFalse);
    EXPECT_EQ(controller->getParamNormalized(3), 0.0);
    // The parameter object took the value: the host gets its answer.
    EXPECT_EQ(controller->setParamNormalized(3, 0.5), Vst::kResultTrue);
    EXPECT_EQ(controller->setParamNormalized(32767, 1.0), Vst::kResultTrue);
    EXPECT_TRUE(plugin->bypass);
    EXPECT_EQ(reportedFailures, 5);

    plugin->failing = false;
    SetReportExceptionObserver(previous);
}

// The host validator's bypass round trip, through the controller's side of the state.
TEST_F(TwVst3ControllerTest, BypassSetOnTheControllerSurvivesTheControllerState) {
    ASSERT_EQ(controller->setParamNormalized(32767, 1.0), Vst::kResultTrue);
    ASSERT_EQ(controller->getParamNormalized(32767), 1.0);
    auto* preset = new TwVst3TestStream;
    ASSERT_EQ(controller->getState(preset), Vst::kResultOk);
    ASSERT_FALSE(preset->Bytes().empty());
    controller->setParamNormalized(32767, 0.0);
    ASSERT_EQ(controller->getParamNormalized(32767), 0.0);

    preset->Rewind();
    EXPECT_EQ(controller->setComponentState(preset), Vst::kNotImplemented);
    EXPECT_EQ(controller->setState(preset), Vst::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(32767), 1.0);
    preset->release();
}

TEST_F(TwVst3ControllerTest, TerminateAndInitializeRebuildTheListOnce) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(controller->terminate(), Vst::kResultOk);
        EXPECT_EQ(controller->getParameterCount(), 0);
        ASSERT_EQ(controller->initialize(nullptr), Vst::kResultOk);
        ASSERT_EQ(controller->getParameterCount(), 143) << round;
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(142, info), Vst::kResultOk);
        EXPECT_EQ(info.id, 10129u);
    }
}

// A host may show the list's defaults until it hears otherwise: values elsewhere are announced
// at the host's next GUI-thread call once the handler is there, and so are values the plug-in
// changed by itself off the GUI thread; each request goes out once.
TEST_F(TwVst3ControllerTest, ValueChangesReachTheHostAtItsNextGuiCall) {
    auto* handler = new TwVst3TestComponentHandler;
    ASSERT_EQ(controller->setComponentHandler(handler), Vst::kResultOk);
    EXPECT_TRUE(handler->restarts.empty()) << "nothing from inside setComponentHandler";
    controller->getParamNormalized(0);
    EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged})
        << "P1 .. P11 start at 0, away from their defaults";
    controller->getParamNormalized(0);
    EXPECT_EQ(handler->restarts.size(), 1u);

    handler->Clear();
    adapter->ParameterValuesChanged();
    Vst::String128 text;
    controller->getParamStringByValue(1, 0.5, text);
    EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged});

    // Without a handler the request waits for one.
    handler->Clear();
    controller->setComponentHandler(nullptr);
    adapter->ParameterValuesChanged();
    controller->getParamNormalized(0);
    controller->setComponentHandler(handler);
    controller->getParamNormalized(0);
    EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged});
    controller->setComponentHandler(nullptr);
    handler->release();
}

// Where every value is at its default the host is not asked to read them.
TEST_F(TwVst3ControllerTest, ValuesAtTheirDefaultsAskForNoRestart) {
    for (int i = 0; i < ControllerPlugin::Count; ++i) {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), Vst::kResultOk);
        plugin->values[i]->value = info.defaultNormalizedValue;
    }
    auto* handler = new TwVst3TestComponentHandler;
    controller->setComponentHandler(handler);
    controller->getParamNormalized(0);
    EXPECT_TRUE(handler->restarts.empty());
    controller->setComponentHandler(nullptr);
    handler->release();
}
