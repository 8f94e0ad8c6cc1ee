// Tests of the MIDI controller assignments and note controllers: driving parameters, learning,
// the "Dry/wet" assignment, the stored form and the allocation-free event path.
#include "effect/adapter/midi_controller.h"

#include "effect/adapter/midi_controller_storage.h"
#include "effect/adapter/multi_parameter.h"
#include "effect/tests/test_effect.h"
#include "foundation/string/conversion.h"
#include "plugin/automation_adapter.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include "testing/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using Assignment = Adapter::TwParameterInfo;
using NoteController = Adapter::TwNoteController;

// Plain values 0..1, one per name; counts the non-quiet writes.
class PlainParameter : public TwAudioPlugin::AutomationAdapter {
public:
    explicit PlainParameter(std::vector<std::string> names)
        : AutomationAdapter(static_cast<int>(names.size())), names(std::move(names)),
          values(this->names.size(), 0.0) {}
    void SetValue(int sub, double x, bool quiet) override {
        values[sub] = x;
        if (!quiet) {
            ++notifications;
        }
    }
    double GetValue(int sub) override { return values[sub]; }
    TwString GetName(int sub) override { return TwString(names[sub].c_str()).Substring(0, 1000); }
    // Texts in whole percent.
    TwString GetValueNameFrom01(int, double x) override {
        return Int64ToString(std::llround(x * 100.0));
    }
    double ParseValueName(int, const TwString& text) override {
        long long percent = 0;
        return TwParseStoredInteger(text, percent) ? percent / 100.0 : 0.0;
    }

    std::vector<std::string> names;
    std::vector<double> values;
    int notifications = 0;
};

// A plug-in with the parameters "Gain" (0), "Frequency" (1) and "Dry/wet" (2).
class ControlledPlugin : public TwAudioPlugin {
public:
    ControlledPlugin() {
        parameters = new PlainParameter({"Gain", "Frequency", "Dry/wet"});
        AddAutomationAdapter(parameters);
        UpdateAutomationAdapters();
    }
    double Value(int index) const { return parameters->values[static_cast<std::size_t>(index)]; }

    PlainParameter* parameters; // owned by the plug-in
};

Assignment MakeAssignment(TwAudioPlugin& plugin, int parameter) {
    Assignment assignment;
    assignment.plugin = &plugin;
    assignment.enabled = true;
    assignment.parameter = parameter;
    assignment.name = plugin.GetParameterID(parameter);
    return assignment;
}

TEST(TwMIDIControllerTest, NewRecordsHaveTheStatedDefaults) {
    const Assignment assignment;
    EXPECT_FALSE(assignment.enabled);
    EXPECT_EQ(assignment.maxValue, 1.0);
    EXPECT_EQ(assignment.range, 1.0);
    EXPECT_EQ(assignment.rangeMode, Adapter::RangeUpOnly);
    EXPECT_EQ(assignment.controller, 1);
    EXPECT_EQ(assignment.channel, 0);
    const NoteController note;
    EXPECT_TRUE(note.logarithmic);
    EXPECT_FALSE(note.enabled);
}

struct ChannelCase {
    const char* name;
    int assignedChannel;
    int eventChannel; // 1..16
    int eventController;
    bool reacts;
};

class TwMIDIControllerChannelTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(TwMIDIControllerChannelTest, AssignmentReactsOnlyToItsChannelAndController) {
    const ChannelCase& testCase = GetParam();
    ControlledPlugin plugin;
    Assignment assignment = MakeAssignment(plugin, 1);
    assignment.channel = testCase.assignedChannel;
    assignment.controller = 7;
    const int applied = TwApplyControllerEvent(&assignment, 1, testCase.eventChannel,
                                               testCase.eventController, 0.5);
    EXPECT_EQ(applied, testCase.reacts ? 1 : 0);
    EXPECT_DOUBLE_EQ(plugin.Value(1), testCase.reacts ? 0.5 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Channels, TwMIDIControllerChannelTest,
                         ::testing::Values(ChannelCase{"AnyChannelOn1", 0, 1, 7, true},
                                           ChannelCase{"AnyChannelOn16", 0, 16, 7, true},
                                           ChannelCase{"Channel5On5", 5, 5, 7, true},
                                           ChannelCase{"Channel5On4", 5, 4, 7, false},
                                           ChannelCase{"OtherController", 0, 1, 8, false}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) {
                             return std::string(info.param.name);
                         });

struct MappingCase {
    const char* name;
    int rangeMode;
    double value;
    double maxValue;
    double range;
    bool invert;
    double controllerValue;
    double expected;
};

class TwMIDIControllerMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TwMIDIControllerMappingTest, ControllerValueMapsThroughTheRange) {
    const MappingCase& testCase = GetParam();
    ControlledPlugin plugin;
    Assignment assignment = MakeAssignment(plugin, 0);
    assignment.rangeMode = testCase.rangeMode;
    assignment.value = testCase.value;
    assignment.maxValue = testCase.maxValue;
    assignment.range = testCase.range;
    assignment.invert = testCase.invert;
    TwApplyControllerEvent(&assignment, 1, 3, assignment.controller, testCase.controllerValue);
    EXPECT_NEAR(plugin.Value(0), testCase.expected, 1e-12);
    EXPECT_EQ(plugin.parameters->notifications, 1) << "a controller change is not quiet";
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, TwMIDIControllerMappingTest,
    ::testing::Values(
        MappingCase{"DefaultHalf", Adapter::RangeUpOnly, 0, 1, 1, false, 0.5, 0.5},
        MappingCase{"DefaultFull", Adapter::RangeUpOnly, 0, 1, 1, false, 1.0, 1.0},
        MappingCase{"UpOnlyTop", Adapter::RangeUpOnly, 0.2, 1, 0.5, false, 1.0, 0.7},
        MappingCase{"UpOnlyBottom", Adapter::RangeUpOnly, 0.2, 1, 0.5, false, 0.0, 0.2},
        MappingCase{"IntervalInverted", Adapter::RangeInterval, 0.2, 0.8, 1, true, 0.0, 0.8}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST(TwMIDIControllerTest, PressureAndPitchBendAreControllerNumbers128And129) {
    ControlledPlugin plugin;
    Assignment assignments[2] = {MakeAssignment(plugin, 0), MakeAssignment(plugin, 1)};
    assignments[0].controller = Assignment::PressureController;
    assignments[1].controller = Assignment::PitchBendController;
    // A pitch bend b arrives as the controller value (b + 1) / 2.
    EXPECT_EQ(TwApplyControllerEvent(assignments, 2, 1, Assignment::PitchBendController, 0.75), 1);
    EXPECT_DOUBLE_EQ(plugin.Value(1), 0.75);
    EXPECT_DOUBLE_EQ(plugin.Value(0), 0.0);
}

TEST(TwMIDIControllerTest, DisabledAssignmentIsNeverApplied) {
    ControlledPlugin plugin;
    Assignment assignment = MakeAssignment(plugin, 0);
    assignment.enabled = false;
    EXPECT_EQ(TwApplyControllerEvent(&assignment, 1, 1, assignment.controller, 1.0), 0);
    EXPECT_EQ(plugin.parameters->notifications, 0);
}

TEST(TwMIDIControllerTest, NoteControllersGiveTheFrequencyAxisValues) {
    NoteController logarithmic;
    EXPECT_NEAR(logarithmic.NoteValue(60, 0.0),
                (std::log10(523.2511306011972) - std::log10(20.0)) / 3.0, 1e-12);
    EXPECT_NEAR(logarithmic.NoteValue(60, 0.0), 0.4725, 1e-4);
    NoteController linear;
    linear.logarithmic = false;
    EXPECT_NEAR(linear.NoteValue(60, 0.0), 0.02519, 1e-5);
    EXPECT_NEAR(linear.NoteValue(69, 0.0), 0.04304, 1e-5);
    // A full bend is one semitone: note 68 bent up sounds as note 69.
    EXPECT_NEAR(linear.NoteValue(68, 1.0), linear.NoteValue(69, 0.0), 1e-12);
}

TEST(TwMIDIControllerTest, NoteControllersOfTheChannelSetTheirParameters) {
    ControlledPlugin plugin;
    NoteController notes[2];
    for (NoteController& note : notes) {
        note.plugin = &plugin;
        note.enabled = true;
    }
    notes[0].parameter = 1;
    notes[1].parameter = 0;
    notes[1].channel = 2;
    EXPECT_EQ(TwApplyNoteControllers(notes, 2, 1, 60, 0.0), 1);
    EXPECT_NEAR(plugin.Value(1), 0.4725, 1e-4);
    EXPECT_EQ(plugin.Value(0), 0.0);
    EXPECT_EQ(TwApplyNoteControllers(notes, 2, 2, 60, 0.0), 2);
    EXPECT_NEAR(plugin.Value(0), 0.4725, 1e-4);
}

TEST(TwMIDIControllerTest, LearningGivesTheFlaggedRowsTheReceivedController) {
    Assignment assignments[3];
    const bool learning[3] = {false, true, true};
    EXPECT_EQ(TwLearnControllerEvent(assignments, learning, 3, 5, 74), 2);
    EXPECT_EQ(assignments[0].controller, 1);
    EXPECT_EQ(assignments[1].channel, 5);
    EXPECT_EQ(assignments[1].controller, 74);
    EXPECT_EQ(assignments[2].controller, 74);
    // An impossible event teaches nothing.
    EXPECT_EQ(TwLearnControllerEvent(assignments, learning, 3, 17, 3), 0);
    EXPECT_EQ(assignments[1].channel, 5);
}

TEST(TwMIDIControllerTest, RangeTextsAreTheParameterTextsClamped) {
    ControlledPlugin plugin;
    const Assignment assignment = MakeAssignment(plugin, 1);
    EXPECT_EQ(assignment.GetValueText(0.25), TwString("25"));
    EXPECT_DOUBLE_EQ(assignment.ParseValueText("40"), 0.4);
    EXPECT_EQ(assignment.ParseValueText("150"), 1.0);
    EXPECT_EQ(assignment.ParseValueText("-3"), 0.0);
    EXPECT_EQ(Assignment().ParseValueText("40"), 0.0) << "no plug-in";
}

// ---- stored form ----

// A new record's end of range is 1, and a stored record without "MaxValue" reads 0, so the 1 is
// written: omitting it would turn every reloaded interval assignment into 0..0.
TEST(TwMIDIControllerStorageTest, DefaultAssignmentWritesNameRangeModeAndItsEndOfRange) {
    ControlledPlugin plugin;
    Assignment assignment;
    assignment.plugin = &plugin;
    assignment.name = "Gain";
    TwXMLItem item("Controller0");
    TwStoreContext context(true, &item);
    assignment.Store(context);
    ASSERT_EQ(item.GetAttributeCount(), 3);
    EXPECT_EQ(item.GetAttribute("ParameterName"), TwString("Gain"));
    EXPECT_EQ(item.GetAttribute("FullRange"), TwString("2"));
    EXPECT_EQ(item.GetAttribute("MaxValue"), TwString("1.000000000000"));

    Assignment loaded;
    loaded.maxValue = 0.5;
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    EXPECT_EQ(loaded.maxValue, 1.0);
}

TEST(TwMIDIControllerStorageTest, AssignmentRoundTripsAndResolvesItsParameter) {
    ControlledPlugin plugin;
    Assignment stored = MakeAssignment(plugin, 2);
    stored.value = 0.25;
    stored.maxValue = 0.75;
    stored.range = 0.5;
    stored.rangeMode = Adapter::RangeInterval;
    stored.invert = true;
    stored.channel = 16;
    stored.controller = Assignment::PitchBendController;
    TwXMLItem item("Controller0");
    TwStoreContext storing(true, &item);
    stored.Store(storing);

    Assignment loaded;
    loaded.plugin = &plugin;
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.parameter, 2);
    EXPECT_EQ(loaded.name, TwString("Dry/wet"));
    EXPECT_DOUBLE_EQ(loaded.value, 0.25);
    EXPECT_DOUBLE_EQ(loaded.maxValue, 0.75);
    EXPECT_DOUBLE_EQ(loaded.range, 0.5);
    EXPECT_EQ(loaded.rangeMode, Adapter::RangeInterval);
    EXPECT_TRUE(loaded.invert);
    EXPECT_EQ(loaded.channel, 16);
    EXPECT_EQ(loaded.controller, Assignment::PitchBendController);
}

TEST(TwMIDIControllerStorageTest, AbsentKeysReadTheirStoredDefaults) {
    ControlledPlugin plugin;
    Assignment loaded = MakeAssignment(plugin, 1);
    loaded.channel = 4;
    loaded.invert = true;
    TwXMLItem item("Controller0");
    item.SetAttribute("ParameterName", "Frequency");
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.maxValue, 0.0) << "a stored assignment without MaxValue has 0";
    EXPECT_EQ(loaded.range, 1.0);
    EXPECT_EQ(loaded.rangeMode, Adapter::RangeUpOnly);
    EXPECT_EQ(loaded.channel, 0);
    EXPECT_EQ(loaded.controller, 1);
    EXPECT_FALSE(loaded.invert);
    EXPECT_EQ(loaded.parameter, 1);
}

TEST(TwMIDIControllerStorageTest, DamagedTextsKeepTheCurrentValues) {
    ControlledPlugin plugin;
    Assignment loaded = MakeAssignment(plugin, 1);
    loaded.value = 0.3;
    loaded.maxValue = 0.6;
    loaded.range = 0.4;
    loaded.channel = 3;
    loaded.controller = 11;
    loaded.rangeMode = Adapter::RangeDownOnly;
    TwXMLItem item("Controller0");
    item.SetAttribute("Enabled", "yes");
    item.SetAttribute("ParameterName", "Frequency");
    item.SetAttribute("Value", "nan");
    item.SetAttribute("MaxValue", "1.5");
    item.SetAttribute("Range", "0.2x");
    item.SetAttribute("Channel", "17");
    item.SetAttribute("Controller", "-1");
    item.SetAttribute("FullRange", "9");
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.value, 0.3);
    EXPECT_EQ(loaded.maxValue, 0.6);
    EXPECT_EQ(loaded.range, 0.4);
    EXPECT_EQ(loaded.channel, 3);
    EXPECT_EQ(loaded.controller, 11);
    EXPECT_EQ(loaded.rangeMode, Adapter::RangeDownOnly);
}

TEST(TwMIDIControllerStorageTest, NoteControllerStoresLogarithmicOnlyWhenOff) {
    ControlledPlugin plugin;
    NoteController stored;
    stored.plugin = &plugin;
    stored.name = "Frequency";
    TwXMLItem item("NoteController0");
    TwStoreContext storing(true, &item);
    stored.Store(storing);
    EXPECT_EQ(item.GetAttributeCount(), 1) << "only ParameterName";

    stored.logarithmic = false;
    stored.enabled = true;
    stored.channel = 9;
    stored.Store(storing);
    EXPECT_EQ(item.GetAttribute("Logarithmic"), TwString("0"));

    NoteController loaded;
    loaded.plugin = &plugin;
    TwStoreContext loading(false, &item);
    loaded.Store(loading);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_FALSE(loaded.logarithmic);
    EXPECT_EQ(loaded.channel, 9);
    EXPECT_EQ(loaded.parameter, 1);
}

TEST(TwMIDIControllerStorageTest, StrictNumberParsing) {
    double number = 7.0;
    EXPECT_TRUE(TwParseStoredDouble(" 0.500000000000 ", number));
    EXPECT_EQ(number, 0.5);
    for (const char* text : {"", "inf", "-nan", "1e", "0,5", "1 2"}) {
        EXPECT_FALSE(TwParseStoredDouble(TwString(text), number)) << text;
    }
    long long integer = 0;
    EXPECT_TRUE(TwParseStoredInteger("-12", integer));
    EXPECT_EQ(integer, -12);
    EXPECT_FALSE(TwParseStoredInteger("12.5", integer));
    EXPECT_FALSE(TwParseStoredInteger("99999999999999999999", integer));
}

// ---- the adapter's assignments ----

TEST(TwMIDIControllerAdapterTest, CreationBindsControllerZeroToDryWet) {
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    ASSERT_TRUE(adapter.controllerAssignments);
    const Assignment& assignment = adapter.controllerAssignments[0];
    EXPECT_TRUE(assignment.enabled);
    EXPECT_EQ(assignment.name, TwString("Dry/wet"));
    EXPECT_EQ(adapter.GetParameterID(assignment.parameter), TwString("Dry/wet"));
    EXPECT_EQ(assignment.rangeMode, Adapter::RangeUpOnly);
    EXPECT_EQ(assignment.controller, 1);
    EXPECT_FALSE(adapter.controllerAssignments[1].enabled);

    // Controller 1 now moves "Dry/wet" on any channel.
    adapter.ProcessMIDIController(0, 0.0, 9, 1, 0.25);
    EXPECT_NEAR(adapter.GetParameter(assignment.parameter), 0.25, 1e-9);

    // An assignment 0 already in use is left alone.
    adapter.controllerAssignments[0].parameter = 0;
    adapter.controllerAssignments[0].name = adapter.GetParameterID(0);
    adapter.AssignDryWetController();
    EXPECT_EQ(adapter.controllerAssignments[0].parameter, 0);
}

TEST(TwMIDIControllerAdapterTest, OlderBuildHasNoControllers) {
    TwTestDataFolder folder;
    TwTestAdapter adapter(TwMakeAdapterFeatures(TwEffectAdapterBuild::Older));
    ASSERT_TRUE(adapter.Create());
    EXPECT_FALSE(adapter.controllerAssignments);
    TwXMLItem state("settings");
    TwStoreContext storing(true, &state);
    adapter.StoreControllers(storing);
    EXPECT_EQ(state.GetSubItemCount(), 0);
}

TEST(TwMIDIControllerAdapterTest, ControllersStoreEveryRecordAndLoadAbsentOnesAsDefaults) {
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    adapter.noteControllers[2].enabled = true;
    adapter.noteControllers[2].channel = 4;
    TwXMLItem state("settings");
    TwStoreContext storing(true, &state);
    adapter.StoreControllers(storing);
    const TwXMLItem* controllers = state.FindSubItem("Controllers");
    const TwXMLItem* notes = state.FindSubItem("NoteControllers");
    ASSERT_NE(controllers, nullptr);
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(controllers->GetSubItemCount(), Adapter::ControllerAssignmentCount);
    EXPECT_EQ(controllers->GetSubItem(15)->GetName(), TwString("Controller15"));
    EXPECT_EQ(controllers->GetSubItem(0)->GetAttribute("Enabled"), TwString("1"));
    ASSERT_EQ(notes->GetSubItemCount(), Adapter::NoteControllerCount);
    EXPECT_EQ(notes->GetSubItem(2)->GetAttribute("Channel"), TwString("4"));

    // Into a second plug-in; then a state without the elements gives every record its defaults.
    TwTestAdapter other;
    ASSERT_TRUE(other.Create());
    other.controllerAssignments[0].enabled = false;
    TwStoreContext loading(false, &state);
    other.StoreControllers(loading);
    EXPECT_TRUE(other.controllerAssignments[0].enabled);
    EXPECT_TRUE(other.noteControllers[2].enabled);
    EXPECT_EQ(other.noteControllers[2].channel, 4);
    TwXMLItem bare("settings");
    TwStoreContext loadingBare(false, &bare);
    other.StoreControllers(loadingBare);
    EXPECT_FALSE(other.controllerAssignments[0].enabled);
    EXPECT_EQ(other.controllerAssignments[0].maxValue, 0.0);
    EXPECT_FALSE(other.noteControllers[2].enabled);
}

TEST(TwMIDIControllerAdapterTest, NamedMultiParametersGetControllersFrom21) {
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    ASSERT_NE(adapter.GetMultiParameter(3), nullptr);
    adapter.GetMultiParameter(1)->Name = "Tone";
    adapter.GetMultiParameter(3)->Name = "Space";
    adapter.AssignMultiParameterControllers();
    const Assignment* records = adapter.controllerAssignments.get();
    EXPECT_TRUE(records[0].enabled);
    EXPECT_EQ(records[0].rangeMode, Adapter::RangeInterval);
    EXPECT_EQ(records[0].parameter, adapter.FindParameterByID("MultiParameter 1"));
    EXPECT_EQ(records[1].parameter, adapter.FindParameterByID("MultiParameter 2"));
    EXPECT_EQ(records[1].controller, 21);
    EXPECT_EQ(records[2].parameter, adapter.FindParameterByID("MultiParameter 4"));
    EXPECT_EQ(records[2].controller, 22);
    EXPECT_EQ(records[2].maxValue, 1.0);
    EXPECT_FALSE(records[3].enabled);
}

TEST(TwMIDIControllerAdapterTest, TakingOverTheEditorCopyKeepsThePlugIn) {
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    Assignment assignments[Adapter::ControllerAssignmentCount];
    NoteController notes[Adapter::NoteControllerCount];
    assignments[5].enabled = true;
    assignments[5].controller = 74;
    notes[1].enabled = true;
    TwTakeOverControllers(adapter, assignments, notes);
    EXPECT_FALSE(adapter.controllerAssignments[0].enabled);
    EXPECT_EQ(adapter.controllerAssignments[5].controller, 74);
    EXPECT_EQ(adapter.controllerAssignments[5].plugin, static_cast<TwAudioPlugin*>(&adapter));
    EXPECT_TRUE(adapter.noteControllers[1].enabled);
    EXPECT_EQ(adapter.noteControllers[1].plugin, static_cast<TwAudioPlugin*>(&adapter));
}

// ---- audio thread ----

TEST(TwMIDIControllerTest, ControllerAndNoteEventsAllocateNothing) {
    ControlledPlugin plugin;
    Assignment assignments[Adapter::ControllerAssignmentCount];
    for (int index = 0; index < Adapter::ControllerAssignmentCount; ++index) {
        assignments[index] = MakeAssignment(plugin, index % 3);
        assignments[index].controller = index;
    }
    NoteController notes[Adapter::NoteControllerCount];
    for (NoteController& note : notes) {
        note.plugin = &plugin;
        note.enabled = true;
    }
    const TwHeapAllocationCounter counter;
    for (int event = 0; event < 1000; ++event) {
        TwApplyControllerEvent(assignments, Adapter::ControllerAssignmentCount, 1 + event % 16,
                               event % 16, (event % 128) / 127.0);
        TwApplyNoteControllers(notes, Adapter::NoteControllerCount, 1, event % 128, 0.0);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(TwMIDIControllerTest, AdapterControllerPathAllocatesNothing) {
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    adapter.noteControllers[0].enabled = true;
    adapter.noteControllers[0].parameter = adapter.controllerAssignments[0].parameter;
    const TwHeapAllocationCounter counter;
    for (int event = 0; event < 1000; ++event) {
        adapter.ProcessMIDIController(0, 0.0, event % 16, 1, (event % 128) / 127.0);
        adapter.ProcessNote(0, 0.0, 0, 60 + event % 12, 0.8, true);
        adapter.ProcessPitchBend(0, 0.0, 0, 0.5);
        adapter.ProcessNote(0, 0.0, 0, 60 + event % 12, 0.0, false);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

} // namespace
