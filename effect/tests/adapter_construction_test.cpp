// Tests of the effect adapter's construction, creation step, channel naming, name tables,
// forwarding overrides and destruction.
#include "effect/adapter/audio_effect_plugin_adapter.h"

#include "effect/tests/test_effect.h"
#include "plugin/automation_adapter.h"
#include "presets/configuration.h"
#include "presets/preset_window.h"
#include "testing/recording_host_adapter.h"
#include "testing/string_text.h"
#include "testing/test_data_folder.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Adapter = TwTestAdapter;

// These tests bring an effect adapter into one state after another, from freshly constructed to
// created, failed or cleared, and read its members directly. The effect's options are static, so
// SetUp resets them before each test of this fixture; a test changes them before Create, which
// builds the effect from them. Recording doubles stand in for the host and the editor, and a test
// that attaches one detaches it before the double is destroyed. Further tests cover channel
// naming, the name tables and sorting without creating an effect. The last test uses an effect
// whose parameter table grows at run time.
class TwAdapterConstructionTest : public ::testing::Test {
protected:
    void SetUp() override { TwTestEffect::NextOptions() = TwTestEffect::Options(); }
    TwTestDataFolder folder;
};

TEST_F(TwAdapterConstructionTest, FreshAdapterStartsWithItsDocumentedValues) {
    Adapter adapter;
    // A tempo or time signature of -1 cannot be a real one, so a reader can tell that no value has
    // been filled in.
    EXPECT_EQ(adapter.hostSyncInfo.tempo, -1.0);
    EXPECT_EQ(adapter.hostSyncInfo.position, -1.0);
    EXPECT_EQ(adapter.hostSyncInfo.barStart, -1.0);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureNumerator, -1);
    EXPECT_EQ(adapter.hostSyncInfo.timeSignatureDenominator, -1);
    EXPECT_EQ(adapter.MaxLFOBlockSize, 32);
    EXPECT_EQ(adapter.meterGroup.shownChannels, 8);
    EXPECT_EQ(adapter.meterGroup.totalChannels, 8);
    EXPECT_EQ(adapter.meterGroup.firstShownChannel, 0);
    EXPECT_EQ(adapter.meterGroup.sampleRate, 0.0);
    EXPECT_FALSE(adapter.meterGroup.IsActive());
    EXPECT_EQ(adapter.hostData.stateVersion, 393216);
    // The shared block points at the adapter's own field, so a change of editorMode shows there
    // without copying. The pointer is good only as long as the adapter exists.
    EXPECT_EQ(adapter.hostData.editorMode, &adapter.editorMode);
    EXPECT_TRUE(adapter.hostData.editorVisible);
    for (double factor : adapter.hostData.gainReduction) {
        // The entries are factors, so 1.0 means no reduction.
        EXPECT_EQ(factor, 1.0);
    }
    EXPECT_TRUE(adapter.receivesMIDI);
    EXPECT_NE(adapter.controllerAssignments, nullptr);
    EXPECT_NE(adapter.noteControllers, nullptr);
    EXPECT_EQ(adapter.GetEffect(), nullptr);
    EXPECT_EQ(adapter.heldNotes, 0);
    // Without an effect the forwarding operations answer their neutral values.
    EXPECT_EQ(adapter.GetLatency(), 0);
    EXPECT_EQ(adapter.GetTailSize(), -1);
    // These two calls give no result to compare. The check is that they return although there is
    // no effect to forward to.
    adapter.OnParameterValuesChanged();
    adapter.RecreateParameters();
}

TEST_F(TwAdapterConstructionTest, RampsResetToTheirTargets) {
    TwEffectHostData data;
    // The active ramp stands at position 5 with value 0.25 and target 0.75, so the reset ends it
    // and jumps to 0.75. The inactive one keeps 0.5 although its target is 0.9. Both positions go
    // back to 0.
    data.ramps[0] = {true, 5, 10, 0.25, 0.75};
    data.ramps[1] = {false, 3, 10, 0.5, 0.9};
    data.ResetRamps();
    EXPECT_FALSE(data.ramps[0].active);
    EXPECT_EQ(data.ramps[0].value, 0.75);
    EXPECT_EQ(data.ramps[0].position, 0);
    // A finished ramp keeps its value.
    EXPECT_EQ(data.ramps[1].value, 0.5);
    EXPECT_EQ(data.ramps[1].position, 0);
    data.gainReduction[3] = 0.2;
    data.ResetGainReduction();
    EXPECT_EQ(data.gainReduction[3], 1.0);
}

// One channel layout and the names expected for it, listed bus after bus. The label becomes part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct NamingCase {
    const char* label;
    bool surround;
    int busCount;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    int channelsPerBus;
};

// A surround bus has eight channels, numbered from 0: "In " gives "In 0" to "In 7".
std::vector<std::string> Numbered(const std::string& prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// The first list is taken by value, so the caller's list stays as it is and calls can be nested.
// Two nested calls give the 24 input names of three surround buses.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TwAdapterChannelNamingTest : public ::testing::TestWithParam<NamingCase> {
protected:
    TwTestDataFolder folder;
};

TEST_P(TwAdapterChannelNamingTest, NamesChannels) {
    const NamingCase& expected = GetParam();
    // The setting is stored before the adapter exists, so it is in place whether the constructor
    // or NameChannels reads it.
    StoreSurroundSetting(expected.surround);
    Adapter adapter;
    adapter.NameChannels(expected.busCount);
    EXPECT_EQ(Utf8List(adapter.inputChannelNames), expected.inputs);
    EXPECT_EQ(Utf8List(adapter.outputChannelNames), expected.outputs);
    EXPECT_EQ(adapter.channelsPerBus, expected.channelsPerBus);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TwAdapterChannelNamingTest,
    ::testing::Values(
        NamingCase{"StereoOneBus", false, 1, {"In L", "In R"}, {"Out L", "Out R"}, 2},
        NamingCase{"StereoNoBus", false, 0, {"In L", "In R"}, {"Out L", "Out R"}, 2},
        NamingCase{"StereoSidechain",
                   false,
                   2,
                   {"In L", "In R", "Sidechain L", "Sidechain R"},
                   {"Out L", "Out R"},
                   2},
        NamingCase{
            "StereoThreeBuses",
            false,
            3,
            {"In L", "In R", "Sidechain L 1", "Sidechain R 1", "Sidechain L 2", "Sidechain R 2"},
            {"Out L", "Out R"},
            2},
        NamingCase{"SurroundSidechain", true, 2, Join(Numbered("In "), Numbered("Sidechain ")),
                   Numbered("Out "), 8},
        NamingCase{"SurroundThreeBuses", true, 3,
                   Join(Join(Numbered("In "), Numbered("Sidechain 1 ")), Numbered("Sidechain 2 ")),
                   Numbered("Out "), 8}),
    [](const ::testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.label); });

TEST(TwAdapterNamesTest, ValueEnumerationNames) {
    EXPECT_EQ(Adapter::ParseRangeModeName("Interval"), 4);
    EXPECT_EQ(Adapter::ParseRangeModeName("Up only"), 2);
    // An unknown or empty name reads as 0, which is also the index of a real name, so the caller
    // cannot tell the two apart from the result.
    EXPECT_EQ(Adapter::ParseRangeModeName("Sideways"), 0);
    EXPECT_EQ(Adapter::ParseMultiParameterModeName(""), 0);
    EXPECT_EQ(Adapter::ParseMultiParameterModeName("Trigger"), 2);
    EXPECT_EQ(Adapter::ParseMultiParameterValueModeName("By first parameter"), 1);
    EXPECT_EQ(Utf8(Adapter::GetRangeModeName(0)), "Up and down");
    EXPECT_EQ(Utf8(Adapter::GetRangeModeName(3)), "Down only");
    EXPECT_EQ(Utf8(Adapter::GetMultiParameterModeName(1)), "Switch");
    EXPECT_EQ(Utf8(Adapter::GetMultiParameterValueModeName(0)), "Percents");
    // Every name reads back as its own index.
    for (int i = 0; i < Adapter::RangeModeCount; ++i) {
        // The round trip also shows that the names differ from each other, since two equal names
        // would both read back as the same index.
        EXPECT_EQ(Adapter::ParseRangeModeName(Adapter::GetRangeModeName(i)), i);
    }
}

TEST(TwAdapterNamesTest, OnlyStoredChannelModeNamesReadBack) {
    // "Mid" is what the menu calls mode 3, but the stored name of that mode is "Mono". Reading a
    // menu name back therefore gives 0, the answer for an unknown name, so text meant to be read
    // back must use the stored names.
    EXPECT_EQ(Adapter::LookupChannelModeName("Mid"), 0);
    EXPECT_EQ(Adapter::LookupChannelModeName("Side"), 0);
    EXPECT_EQ(Adapter::LookupChannelModeName(""), 0);
    EXPECT_EQ(Adapter::LookupChannelModeName("Mono"), 3);
    EXPECT_EQ(Adapter::LookupChannelModeName("Stereo"), 4);
    EXPECT_EQ(Adapter::LookupChannelModeName("Mono + Stereo"), 5);
    EXPECT_EQ(Adapter::LookupChannelModeName("Left + Right (neg)"), 6);
    EXPECT_EQ(Adapter::LookupChannelModeName("Surround"), 7);
    EXPECT_EQ(Adapter::LookupChannelModeName("Left"), 1);
}

TEST(TwAdapterNamesTest, ChannelModeHelpTextUsesTheMenuName) {
    // The heading comes from the menu's names, hence "Mid" for the mode that LookupChannelModeName
    // knows as "Mono".
    EXPECT_EQ(Utf8(Adapter::GetChannelModeHelpText(3)), "<p><b>Mid</b><p>Processes mono content.");
    EXPECT_EQ(Utf8(Adapter::GetChannelModeHelpText(7)),
              "<p><b>Surround</b><p>Surround processing of up to 8 channels.");
    // An unknown mode reads as mode 0 instead of indexing past the table.
    EXPECT_EQ(Utf8(Adapter::GetChannelModeHelpText(9)),
              "<p><b>Left + Right</b><p>Default setting for stereo (or mono) processing.");
}

TEST_F(TwAdapterConstructionTest, CreationBuildsEffectChannelsAndParameters) {
    TwTestEffect::NextOptions().extraFlags = TwPluginDescription::FlagAdapterSetting;
    TwTestEffect::NextOptions().maximumBlockLength = 64;
    // The count of live effects is static, so the test compares against its value at the start.
    // The inner block destroys the adapter before the last check, which shows that the effect goes
    // with it.
    const int liveBefore = TwTestEffect::LiveCount();
    {
        TwTestAdapter adapter;
        ASSERT_TRUE(adapter.Create());
        ASSERT_NE(adapter.GetTestEffect(), nullptr);
        EXPECT_EQ(TwTestEffect::LiveCount(), liveBefore + 1);
        EXPECT_EQ(Utf8(adapter.name), "TwTestEffect");
        EXPECT_EQ(Utf8(adapter.vendor), "Tarvelwork");
        EXPECT_EQ(Utf8(adapter.GetProductName()), "Tarvelwork TwTestEffect");
        EXPECT_EQ(Utf8List(adapter.inputChannelNames), (std::vector<std::string>{"In L", "In R"}));
        EXPECT_TRUE(adapter.effectReportsGainReduction);
        EXPECT_FALSE(adapter.hostSyncWanted);
        EXPECT_EQ(adapter.effectMaximumBlockLength, 64);
        EXPECT_TRUE(adapter.creationDone);
        // One adapter per automatable record, reachable by record index.
        for (int i = 0; i < TwTestEffect::RecordCount; ++i) {
            EXPECT_NE(adapter.automationAdapterTable.Find(i), nullptr) << i;
        }
        // This is a lower bound, because the total may hold parameters that are not records of the
        // effect.
        EXPECT_GE(adapter.GetParameterCount(), TwTestEffect::RecordCount);
        // A second creation step does nothing.
        EXPECT_TRUE(adapter.Create());
        EXPECT_EQ(TwTestEffect::LiveCount(), liveBefore + 1);
    }
    EXPECT_EQ(TwTestEffect::LiveCount(), liveBefore);
}

// A plug-in interface that can be called but answers 0 to every request, including the one to
// create the effect.
std::intptr_t NoEffectInterface(void* effect, int code, TwHostMessage* message) {
    (void)effect;
    (void)code;
    (void)message;
    return 0;
}

// Creation can fail because there is no interface function to call or because the function
// delivers no effect. Both must leave the adapter as it was before: no host object, no automation
// adapters and no channel names. Each pass also destroys such an adapter, so destruction has to
// work without an effect.
TEST_F(TwAdapterConstructionTest, FailedCreationLeavesThePlugInWithoutEffect) {
    for (TwPluginInterfaceFunction function :
         {TwPluginInterfaceFunction(nullptr), TwPluginInterfaceFunction(&NoEffectInterface)}) {
        Adapter adapter;
        EXPECT_FALSE(adapter.Initialize("X", "Tarvelwork", function, TwEditorSize()));
        EXPECT_EQ(adapter.GetEffect(), nullptr);
        EXPECT_EQ(adapter.GetPluginHost(), nullptr);
        EXPECT_EQ(adapter.GetAutomationAdapterCount(), 0);
        EXPECT_EQ(adapter.inputChannelNames.Count(), 0);
        EXPECT_FALSE(adapter.creationDone);
    }
}

TEST_F(TwAdapterConstructionTest, ExchangeAddressComesFromTheFamilyConfiguration) {
    // Exchange switched on, service host named: the exchange page on that host. Either missing
    // keeps the exchange off.
    struct Case {
        bool exchangeOn;
        const char* host;
        const char* address;
    };
    const Case cases[] = {
        {true, "presets.example.org", "https://presets.example.org/twonlinepresetexchange.php"},
        {true, "", ""},
        {false, "presets.example.org", ""},
    };
    for (const Case& c : cases) {
        TwXMLItem configuration;
        LoadPluginConfiguration(configuration);
        // Each case writes both the flag and the host name, because the saved configuration lasts
        // from one pass to the next. In the third case the host is named, so the empty address is
        // due to the flag alone. The adapter is created after saving so that it finds the new
        // values.
        WriteConfigurationFlag(configuration, TwString(TwOnlinePresetExchangeKey), c.exchangeOn);
        configuration.SetAttribute(TwString("ServiceHost"), TwString(c.host));
        SavePluginConfiguration(configuration);
        Adapter adapter;
        ASSERT_TRUE(adapter.Create());
        EXPECT_EQ(Utf8(adapter.GetPresetManager().exchangeAddress), c.address)
            << c.exchangeOn << " " << c.host;
    }
}

TEST_F(TwAdapterConstructionTest, ForwardsLatencyTailAndParameterChanges) {
    TwTestEffect::NextOptions().latency = 12;
    TwTestEffect::NextOptions().tail = 480;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    EXPECT_EQ(adapter.GetLatency(), 12);
    EXPECT_EQ(adapter.GetTailSize(), 480);
    // Creation may already have told the effect about its parameters, so only the increase by one
    // is checked.
    const int before = adapter.GetTestEffect()->parametersChangedCalls;
    adapter.OnParameterValuesChanged();
    EXPECT_EQ(adapter.GetTestEffect()->parametersChangedCalls, before + 1);
}

TEST_F(TwAdapterConstructionTest, InputBusesLimitedToWhatTheEffectDeclares) {
    TwTestEffect::NextOptions().channelCount = 3;
    TwTestEffect::NextOptions().largestInputBuses = 2;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    // Names are still made for the three stereo buses, 3 x 2 = 6, while the number of input buses
    // is cut to the 2 that the effect declares.
    EXPECT_EQ(adapter.inputChannelNames.Count(), 6);
    EXPECT_EQ(adapter.GetInputBusCount(), 2);
}

// The flag is kept twice, in the adapter and in the block shared with the effect, and the setter
// has to change both.
TEST_F(TwAdapterConstructionTest, EditorVisibleReachesTheSharedBlock) {
    Adapter adapter;
    adapter.SetEditorVisible(false);
    EXPECT_FALSE(adapter.hostData.editorVisible);
    EXPECT_FALSE(adapter.editorVisible);
    adapter.SetEditorVisible(true);
    EXPECT_TRUE(adapter.hostData.editorVisible);
}

TEST_F(TwAdapterConstructionTest, SendAutomationReachesTheHostAdapter) {
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    TwRecordingHostAdapter host;
    adapter.SetHostAdapter(&host);
    adapter.SendAutomation(2, 0.25);
    ASSERT_EQ(host.automations.size(), 1u);
    EXPECT_EQ(host.automations[0].index, 2);
    EXPECT_EQ(host.automations[0].value, 0.25);
    // The host double is declared after the adapter and so destroyed before it. Detaching it keeps
    // the adapter from holding a pointer to a destroyed object.
    adapter.SetHostAdapter(nullptr);
}

// Answers the naming step at once, as if the user had typed "Named" and confirmed.
bool NamingPrompt(const TwString& /*prompt*/, TwString& text, TwControl* /*owner*/) {
    text = TwString("Named");
    return true;
}

// Answers as if the user had cancelled, leaving the text as it was.
bool CancellingPrompt(const TwString& /*prompt*/, TwString& /*text*/, TwControl* /*owner*/) {
    return false;
}

// A new preset is stored once the naming step named it; a replaced one keeps its name unasked.
TEST_F(TwAdapterConstructionTest, PresetSaveNeedsAConfirmedNameAndLoadTellsTheHost) {
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    // The prompt is shared by the whole program, so the previous one is kept and put back below.
    // The checks in between use EXPECT, which carries on after a failure, so the restoring line is
    // still reached.
    const TwPresetTextPrompt previous = TwSetPresetTextPrompt(&CancellingPrompt);
    TwXMLItem preset("preset");
    EXPECT_FALSE(adapter.SavePresetSettings(preset, 0, nullptr, false));
    EXPECT_EQ(preset.GetAttributeCount(), 0);
    // The last argument asks for replacement. The cancelling prompt is still installed, so success
    // here shows that no name was asked for.
    EXPECT_TRUE(adapter.SavePresetSettings(preset, 0, nullptr, true));
    EXPECT_GT(preset.GetAttributeCount() + preset.GetSubItemCount(), 0);
    TwSetPresetTextPrompt(&NamingPrompt);
    TwXMLItem named("preset");
    EXPECT_TRUE(adapter.SavePresetSettings(named, 0, nullptr, false));
    EXPECT_EQ(Utf8(named.GetAttribute("name")), "Named");
    TwSetPresetTextPrompt(previous);

    TwRecordingHostAdapter host;
    adapter.SetHostAdapter(&host);
    // Loading tells the host each parameter's value, so the host double holds as many entries as
    // the adapter has parameters.
    EXPECT_TRUE(adapter.LoadPresetSettings(preset));
    EXPECT_EQ(static_cast<int>(host.automations.size()), adapter.GetParameterCount());
    adapter.SetHostAdapter(nullptr);
}

// An adapter the plug-in does not own, counting its deletion.
class BorrowedParameter : public TwAudioPlugin::AutomationAdapter {
public:
    // SetOwned(false) is what keeps the plug-in from deleting this object when it clears its list.
    // The flag behind the pointer must outlive the object, because the destructor writes to it.
    explicit BorrowedParameter(bool* deleted) : AutomationAdapter(1), deleted(deleted) {
        SetOwned(false);
    }
    ~BorrowedParameter() override { *deleted = true; }
    void SetValue(int sub, double x, bool quiet) override {
        (void)sub;
        (void)quiet;
        value = x;
    }
    double GetValue(int sub) override {
        (void)sub;
        return value;
    }
    bool* deleted;
    double value = 0.0;
};

TEST_F(TwAdapterConstructionTest, ClearingRemovesEveryAdapterButDeletesOnlyOwnedOnes) {
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    bool deleted = false;
    // The object lives on the stack, so deleting it from the adapter's list would be an error. It
    // is also destroyed before the adapter, which is why it must be out of the list by then.
    BorrowedParameter borrowed(&deleted);
    adapter.AddAutomationAdapter(&borrowed);
    adapter.UpdateAutomationAdapters();
    adapter.ClearAutomationAdapters();
    EXPECT_EQ(adapter.GetAutomationAdapterCount(), 0);
    EXPECT_EQ(adapter.GetParameterCount(), 0);
    // The lookup table must be emptied along with the list, or it would still lead to adapters
    // that were deleted.
    EXPECT_EQ(adapter.automationAdapterTable.Find(0), nullptr);
    // This has to be read before the end of the test, where the object's own destructor sets the
    // flag.
    EXPECT_FALSE(deleted);
}

// An editor double that records the adapter's requests.
class RecordingEditorShell : public TwAdapterEditorShell {
public:
    void InvalidateRoot() override { ++invalidations; }
    void Relayout() override { ++relayouts; }
    // Returning true says that the text was filled in. The adapter compares it with the caption of
    // the current mode to decide whether to change it.
    bool GetChannelModeCaption(TwString& text) override {
        text = caption;
        return true;
    }
    void SetChannelModeCaption(const TwString& text) override { caption = text; }
    int invalidations = 0;
    int relayouts = 0;
    TwString caption = "L+R";
};

TEST_F(TwAdapterConstructionTest, ChannelModeCaptionFollowsTheModeOnlyWhenItDiffers) {
    Adapter adapter;
    RecordingEditorShell shell;
    adapter.editorReferences.shell = &shell;
    adapter.UpdateChannelModeCaption();
    // The double starts with "L+R", the caption of the adapter's initial mode, so nothing is set
    // and no new layout is asked for.
    EXPECT_EQ(shell.relayouts, 0);
    adapter.SetChannelMode(TwChannelModeMidSide);
    adapter.UpdateChannelModeCaption();
    EXPECT_EQ(Utf8(shell.caption), "M+S");
    EXPECT_EQ(shell.relayouts, 1);
    // Without an editor control nothing is repainted.
    adapter.RefreshEditor();
    // The shell is attached here, so it is the missing editor control that stops the repaint.
    EXPECT_EQ(shell.invalidations, 0);
    adapter.DestroyEditorContents();
    // The shell is destroyed before the adapter at the end of the test, so its pointer must be
    // gone by then.
    EXPECT_EQ(adapter.editorReferences.shell, nullptr);
}

} // namespace

namespace {

struct NamedRecord {
    TwString name;
    int key;
};

TEST(TwAdapterSortTest, SortsByNameAndByOrderStably) {
    // Sorted by name the keys run 1, 0, 3, 3, 2. Sorting that by key gives Attack 0, Attack 1,
    // Zoom 2, Gain 3, Mix 3. Mix stands before Gain in this array, so Gain coming first at the end
    // can only be left from the name sort.
    NamedRecord records[] = {{"Mix", 3}, {"Attack", 1}, {"Gain", 3}, {"Attack", 0}, {"Zoom", 2}};
    TwList<NamedRecord*> list;
    for (NamedRecord& record : records) {
        list.Append(&record);
    }
    Adapter::SortByName(list);
    const char* names[] = {"Attack", "Attack", "Gain", "Mix", "Zoom"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(list[i]->name == TwString(names[i])) << i;
    }
    // Equal names keep their order.
    EXPECT_EQ(list[0]->key, 1);
    Adapter::SortByOrder(list);
    const int keys[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]->key, keys[i]) << i;
    }
    // Equal keys keep the name order of the previous sort.
    EXPECT_TRUE(list[3]->name == TwString("Gain"));
    TwList<NamedRecord*> empty;
    Adapter::SortByName(empty);
    EXPECT_EQ(empty.Count(), 0);
}

} // namespace

namespace {

// The test effect with a dynamic parameter table: its records come as the description's pointer
// lists, and AddRecord grows the table and tells the runtime.
class DynamicTestEffect : public TwTestEffect {
public:
    // Each record of the fixed table is copied into the description's list. The flag is added to
    // those already set, and this happens in the constructor, before the adapter can read the
    // description.
    DynamicTestEffect() {
        TwPluginDescription& description = GetDescription();
        for (int i = 0; i < RecordCount; ++i) {
            description.recordList.Append(new TwParameterDescription(records[i]));
        }
        description.flags.fetch_or(TwPluginDescription::FlagDynamicParameters);
    }
    void AddRecord(const char* recordName, const char* key) {
        auto* record = new TwParameterDescription();
        record->SetFloat(recordName, key, "", 0.0, 1.0, 0.5);
        GetDescription().recordList.Append(record);
        // The notice must follow the append, because the adapter rebuilds its table during this
        // call and would otherwise miss the new record.
        SendHostMessage(TwHostNotifyParameterSetChanged);
    }
};

// Creates and serves a DynamicTestEffect instead of the plain test effect. The casts in the test
// below rely on the adapter being initialized with this function.
std::intptr_t DynamicTestEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<DynamicTestEffect>(effect, code, message);
}

TEST_F(TwAdapterConstructionTest, DynamicTableRebuildsWhenTheEffectChangesItsParameters) {
    Adapter adapter;
    ASSERT_TRUE(
        adapter.Initialize("Dynamic", "Tarvelwork", &DynamicTestEffectInterface, TwEditorSize()));
    EXPECT_TRUE(adapter.dynamicParameterTable);
    // A dynamic table's adapters are temporary: counted in the total, not shown to the host.
    const int before = adapter.totalValueCount;
    ASSERT_NE(adapter.automationAdapterTable.Find(TwTestEffect::RecordCount - 1), nullptr);
    // Records are numbered from 0, so the index RecordCount is free until AddRecord fills it.
    EXPECT_EQ(adapter.automationAdapterTable.Find(TwTestEffect::RecordCount), nullptr);

    static_cast<DynamicTestEffect*>(adapter.GetEffect())->AddRecord("Extra", "extra");
    EXPECT_EQ(adapter.totalValueCount, before + 1);
    EXPECT_NE(adapter.automationAdapterTable.Find(TwTestEffect::RecordCount), nullptr);

    // Dropping the temporary adapters leaves no adapter of the table behind, in the list or the
    // map.
    static_cast<DynamicTestEffect*>(adapter.GetEffect())
        ->SendHostMessage(TwHostNotifyDropTemporaryAdapters);
    EXPECT_EQ(adapter.automationAdapterTable.Find(0), nullptr);
    // The total was before + 1 after the extra record, and RecordCount + 1 temporary adapters are
    // dropped, which leaves before - RecordCount. What remains are the values that do not come
    // from the effect's table.
    EXPECT_EQ(adapter.totalValueCount, before - TwTestEffect::RecordCount);
}

} // namespace
