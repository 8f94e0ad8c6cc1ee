// Tests of the parameter table builder: adapters per record and special record, groups, numbering,
// dynamic tables, failures, the index map, the search by first parameter and the text helpers.
#include "plugin/parameter_table.h"

#include "foundation/core/exception.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/plugin.h"
#include "plugin/plugin_host.h"
#include "plugin/special_parameter.h"
#include "plugin/tests/recording_plugin.h"

#include "testing/open_audio_plugin.h"
#include "testing/recording_host_adapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Turns tables of parameter records and special records into automation adapters and checks the
// result from the host's, the effect's and the editor's side. TableFixture owns the tables and
// lends them to the effect's description; Build then creates the adapters, so a test has to edit
// records or specials before calling it. A host write travels from a flat parameter number through
// an adapter into the record, and the effect then logs the record's index in changed. The
// remaining tests cover the lookup structures, the text helpers and the binding of callbacks to a
// host.
class TableEffect : public TwAudioEffectPlugin {
public:
    // Receives the record's index, not the flat parameter number; changes to a special record
    // arrive as -1.
    void OnParameterChanged(int index) override { changed.push_back(index); }
    // Stores raw pointers into the caller's vectors. Both vectors must stay alive and must not
    // grow afterwards, since a reallocation would leave the description pointing at freed memory.
    void Use(std::vector<TwParameterDescription>& records,
             std::vector<TwSpecialParameterDescription>& specials) {
        GetDescription().records = records.data();
        GetDescription().recordCount = static_cast<int>(records.size());
        GetDescription().specials = specials.data();
        GetDescription().specialCount = static_cast<int>(specials.size());
    }
    std::vector<int> changed;
};

TwParameterDescription Float(const char* name) {
    TwParameterDescription record;
    record.SetFloat(name, name, "", 0.0, 1.0, 0.5);
    return record;
}

// Sets only name and type. A new record is automatable by default, so the flag has to be cleared
// for types such as the button, which the builder rejects when it is set.
TwParameterDescription Typed(const char* name, int type, bool automatable) {
    TwParameterDescription record;
    record.name = name;
    record.type = type;
    if (!automatable) {
        record.flags &= ~TwParameterAutomatable;
    }
    return record;
}

const char* const Items[] = {"One", "Two", "Three"};

// Eight records and three special records. Records 0, 2, 3, 6 and 7 each give one adapter with one
// value, the generator gives one with 4 values and the envelope one with 11: 7 adapters and 20
// values. Tests refer to these positions by number, so inserting a record shifts their
// expectations.
struct TableFixture {
    TableFixture() {
        records.push_back(Float("Gain"));                                   // 0
        // Keeps the automatable flag, yet a group produces no adapter; it only lends its name to
        // the records that follow.
        records.push_back(Typed("Modulation", TwParameterTypeGroup, true)); // 1: not automatable
        records.push_back(Float("Depth"));                                  // 2
        TwParameterDescription steps;
        steps.SetInteger("Steps", "steps", "", 0, 10, 3);
        records.push_back(steps);                                        // 3
        records.push_back(Typed("Note", TwParameterTypeText, false));    // 4
        records.push_back(Typed("Reset", TwParameterTypeButton, false)); // 5
        TwParameterDescription mode;
        mode.SetEnumeration("Mode", "mode", "", Items, 3, 0);
        // The record that ends the group is already outside it: Depth and Steps get the suffix,
        // Mode does not.
        mode.flags |= TwParameterEndsGroup;
        records.push_back(mode); // 6
        TwParameterDescription active;
        active.SetSwitch("Active", "active", "", true);
        records.push_back(active); // 7

        TwSpecialParameterDescription generator;
        generator.kind = TwSpecialSignalGenerator;
        generator.name = "LFO";
        generator.section = "Mod";
        generator.object = &signalGenerator;
        generator.category = 4;
        specials.push_back(generator);
        TwSpecialParameterDescription unknown;
        // A kind that yields no adapter, placed between two that do, to show that it is skipped
        // without leaving a gap in the numbering.
        unknown.kind = 2;
        specials.push_back(unknown);
        TwSpecialParameterDescription envelope;
        envelope.kind = TwSpecialADSR;
        envelope.name = "Env";
        envelope.object = &adsr;
        specials.push_back(envelope);
        effect.Use(records, specials);
    }

    // The editor is passed as the address of the pointer, so a test can set it after the build and
    // the plug-in will notice.
    void Build() { plugin.CreateParameters(nullptr, &effect, indexMap, &editor, TwString()); }

    TwSignalGenerator signalGenerator;
    TwADSR adsr;
    std::vector<TwParameterDescription> records;
    std::vector<TwSpecialParameterDescription> specials;
    TableEffect effect;
    TwObject* editor = nullptr;
    TwParameterIndexMap indexMap;
    // Declared last and therefore destroyed first, while the records, special objects and effect
    // its adapters refer to still exist.
    TwOpenAudioPlugin plugin;
};

TEST(TwParameterTableTest, AdaptersFollowTheTableAndAreNumberedFlat) {
    TableFixture f;
    f.Build();
    ASSERT_EQ(f.plugin.GetAutomationAdapterCount(), 7);
    // Each first number is the previous one plus the previous value count: five single values fill
    // 0 to 4, the generator takes 5 to 8, and the envelope starts at 5 + 4 = 9 and ends at 19.
    const int expectedFirst[] = {0, 1, 2, 3, 4, 5, 9};
    const int expectedCount[] = {1, 1, 1, 1, 1, 4, 11};
    for (int i = 0; i < 7; ++i) {
        TwAudioPlugin::AutomationAdapter* adapter = f.plugin.GetAutomationAdapter(i);
        EXPECT_EQ(adapter->GetFirstParameter(), expectedFirst[i]) << i;
        EXPECT_EQ(adapter->GetValueCount(), expectedCount[i]) << i;
        EXPECT_FALSE(adapter->IsTemporary());
    }
    EXPECT_EQ(f.plugin.totalValueCount, 20);
    EXPECT_EQ(f.plugin.GetParameterCount(), 20);

    // The group's name goes to the records after it until a record ends the group.
    EXPECT_EQ(f.plugin.GetAutomationAdapter(1)->GetName(0), TwString("Depth (Modulation)"));
    EXPECT_EQ(f.plugin.GetAutomationAdapter(2)->GetName(0), TwString("Steps (Modulation)"));
    EXPECT_EQ(f.plugin.GetAutomationAdapter(3)->GetName(0), TwString("Mode"));
    EXPECT_EQ(f.plugin.GetParameterType(4), 4);
    // Flat number 6 is the generator's second value, 6 - 5 = 1. Its name is made of the section,
    // the special's name and the value's own name; the envelope has no section, so its names start
    // with "Env".
    EXPECT_EQ(f.plugin.GetParameterName(6), TwString("Mod LFO custom morph"));
    EXPECT_EQ(f.plugin.GetParameterID(6), TwString("Mod LFO custom morph"));
    EXPECT_EQ(f.plugin.GetAutomationAdapter(5)->GetCategory(), 4);
    EXPECT_EQ(f.plugin.GetParameterName(19), TwString("Env reserved"));

    // The index map finds the adapter of each automatable record.
    EXPECT_EQ(f.indexMap.GetTotalCount(), 5);
    // The key is the record's index, which runs ahead of the adapter's position once records are
    // skipped: record 2 is adapter 1 and record 7 is adapter 4. The group and the text record have
    // no entry, and neither do the specials.
    EXPECT_EQ(f.indexMap.Find(2), f.plugin.GetAutomationAdapter(1));
    EXPECT_EQ(f.indexMap.Find(7), f.plugin.GetAutomationAdapter(4));
    EXPECT_EQ(f.indexMap.Find(1), nullptr);
    EXPECT_EQ(f.indexMap.Find(4), nullptr);
    EXPECT_EQ(f.indexMap.Find(-1), nullptr);
}

TEST(TwParameterTableTest, PluginParameterWritesReachTheRecordAndTheEffect) {
    TableFixture f;
    f.Build();
    // Flat number 2 belongs to record 3, whose range is 0 to 10, so the normalized 0.5 is stored
    // as 5. The effect is told 3, the record's index.
    f.plugin.SetParameter(2, 0.5, 0);
    EXPECT_EQ(f.records[3].integer.value, 5);
    EXPECT_EQ(f.effect.changed, std::vector<int>{3});
    // A quiet write still changes the record, to 10, but does not call the effect.
    f.plugin.SetParameter(2, 1.0, TwParameterQuiet);
    EXPECT_EQ(f.records[3].integer.value, 10);
    EXPECT_EQ(f.effect.changed.size(), 1u);
    EXPECT_DOUBLE_EQ(f.plugin.GetParameter(2), 1.0);
    // Flat number 5 is the generator's first value; a normalized 1.0 becomes 15.0 in the object
    // itself.
    f.plugin.SetParameter(5, 1.0, 0);
    EXPECT_DOUBLE_EQ(f.signalGenerator.shapePosition, 15.0);
    EXPECT_EQ(f.effect.changed.back(), -1);
}

TEST(TwParameterTableTest, ParameterWritesAllocateNothing) {
    TableFixture f;
    // Set before the build so that the adapter for Gain takes part in the smoothing calls further
    // down.
    f.records[0].flags |= TwParameterSmoothed;
    f.Build();
    // Makes room for the test's own log, which would otherwise allocate while growing. The inner
    // loop makes 200 * 5 * 2 = 2000 writes, and the calls after it add only a few per round.
    f.effect.changed.reserve(4096);
    TwAudioPlugin::AutomationAdapter* smoothed = f.plugin.GetAutomationAdapter(0);
    // Counting has to start after the build and the reserve, as both may allocate.
    const TwHeapAllocationCounter counter;
    for (int round = 0; round < 200; ++round) {
        // Runs from 0.0 to 1.0 in steps of 0.1. The second write uses 1.0 - x, which differs from
        // x except at 0.5, so both changed and unchanged values are tried.
        const double x = (round % 11) / 10.0;
        for (int index = 0; index < 5; ++index) {
            f.plugin.SetParameter(index, x, round % 2);
            f.plugin.SetParameterIfChanged(index, 1.0 - x, 0);
            (void)f.plugin.GetParameter(index);
        }
        f.plugin.SetParameter(0, std::nan(""), 0);
        smoothed->SetSmoothing(0, true);
        smoothed->SetValue(0, x, true);
        smoothed->SetSmoothing(0, false);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // Guards against an empty pass: the writes must really have reached the effect.
    EXPECT_FALSE(f.effect.changed.empty());
}

TEST(TwParameterTableTest, EditorUpdatesAreQueuedOnlyWhileAnEditorExists) {
    TableFixture f;
    f.Build();
    f.plugin.SetParameter(0, 0.2, 0);
    EXPECT_EQ(f.plugin.GetQueuedEditorUpdateCount(), 0);
    TwObject editor;
    // The plug-in holds the address of this pointer, so the editor counts as present from here on
    // without a rebuild.
    f.editor = &editor;
    f.plugin.SetParameter(0, 0.3, TwParameterQuiet);
    EXPECT_EQ(f.plugin.GetQueuedEditorUpdateCount(), 0);
    // Two writes to the same parameter leave a single queued update, not two.
    f.plugin.SetParameter(0, 0.4, 0);
    f.plugin.SetParameter(0, 0.5, 0);
    EXPECT_EQ(f.plugin.GetQueuedEditorUpdateCount(), 1);
}

// An object editor offering its change event.
class ObjectEditor : public TwObject, public TwParameterControlLink {
public:
    TwEvent<TwOnNotifyParams>* GetParameterChangeEvent() override { return &changed; }
    TwEvent<TwOnNotifyParams> changed;
};

TEST(TwParameterTableTest, ObjectEditorChangesSendEveryValueOfTheSpecial) {
    TableFixture f;
    ObjectEditor editor;
    // The special record takes the address of a pointer to the editor, so this local has to stay
    // alive as long as the adapter may look through it.
    TwObject* editorSlot = &editor;
    f.specials[2].editorSlot = &editorSlot;
    f.Build();
    TwRecordingHostAdapter host;
    f.plugin.SetHostAdapter(&host);
    TwAudioPlugin::AutomationAdapter* envelope = f.plugin.GetAutomationAdapter(6);
    envelope->ConnectEvents();
    // Written straight into the object, so no adapter hears of it until the event fires.
    f.adsr.sustain = 0.25; // changed in the editor
    // The event doesn't say which value changed, so the adapter sends its whole range, 9 to 19.
    // Sustain is the sixth value: 9 + 5 = 14.
    editor.changed.Fire(TwOnNotifyParams{});
    ASSERT_EQ(host.automations.size(), 11u);
    EXPECT_EQ(host.automations[0].index, 9);
    EXPECT_EQ(host.automations[5].index, 14);
    EXPECT_DOUBLE_EQ(host.automations[5].value, 0.25);
    EXPECT_EQ(host.automations[10].index, 19);
    // The host adapter is declared after the fixture and is destroyed before it, so the plug-in
    // must let go of it here.
    f.plugin.SetHostAdapter(nullptr);
}

TEST(TwParameterTableTest, ButtonMarkedAutomatableFailsAndKeepsEarlierAdapters) {
    TableFixture f;
    // Record 5 is the button. Records 0, 2 and 3 have their adapters by the time it is reached,
    // hence the 3 that remain after the exception.
    f.records[5].flags |= TwParameterAutomatable;
    try {
        f.Build();
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("Invalid plugin parameter type."));
    }
    EXPECT_EQ(f.plugin.GetAutomationAdapterCount(), 3);

    TableFixture unknown;
    // An unknown type in the very first record fails before any adapter exists, so the count stays
    // 0.
    unknown.records[0].type = 8;
    EXPECT_THROW(unknown.Build(), TwException);
    EXPECT_EQ(unknown.plugin.GetAutomationAdapterCount(), 0);
}

TEST(TwParameterTableTest, DynamicTablesMakeTemporaryAdapters) {
    TableFixture f;
    // With the dynamic flag the builder reads recordList and leaves the fixture's eight records
    // and its specials alone, which is why only two adapters appear.
    f.effect.GetDescription().flags.fetch_or(TwPluginDescription::FlagDynamicParameters |
                                             TwPluginDescription::FlagHostTimeInfo);
    auto first = std::make_unique<TwParameterDescription>(Float("A"));
    first->section = "Band 1";
    f.effect.GetDescription().recordList.Append(first.release());
    f.effect.GetDescription().recordList.Append(new TwParameterDescription(Float("B")));
    f.Build();
    EXPECT_TRUE(f.plugin.wantsHostTime);
    ASSERT_EQ(f.plugin.GetAutomationAdapterCount(), 2);
    EXPECT_TRUE(f.plugin.GetAutomationAdapter(0)->IsTemporary());
    EXPECT_EQ(f.plugin.GetAutomationAdapter(1)->GetFirstParameter(), 1);
    EXPECT_EQ(f.plugin.totalValueCount, 2);
    // Temporary adapters are numbered and counted in totalValueCount, but the host is offered no
    // parameters for them.
    EXPECT_EQ(f.plugin.GetParameterCount(), 0);
    EXPECT_EQ(f.plugin.GetAutomationAdapter(0)->GetID(0), TwString("Band 1 A"));
}

TEST(TwParameterTableTest, CustomSpecialIsBorrowed) {
    // Lives outside the inner scope so that it outlasts the plug-in that borrows it.
    ParameterFloatT<ParameterBaseCustom> own;
    TwParameterDescription record = Float("Own");
    own.SetRecord(&record);
    own.SetNames("Own", "", "");
    {
        TableFixture f;
        f.specials[1].kind = TwSpecialCustom;
        // The cast selects the adapter base before the address is stored, so the address read back
        // is that of the base.
        f.specials[1].object = static_cast<TwAudioPlugin::AutomationAdapter*>(&own);
        f.specials[1].section = "Extra";
        f.Build();
        ASSERT_EQ(f.plugin.GetAutomationAdapterCount(), 8);
        // The custom adapter takes its place in table order, between generator and envelope. It
        // gets number 9, after 5 single values and the generator's 4.
        EXPECT_EQ(f.plugin.GetAutomationAdapter(6), &own);
        EXPECT_FALSE(own.IsOwned());
        EXPECT_EQ(own.GetOwner(), &f.plugin);
        EXPECT_EQ(own.GetBaseSection(), TwString("Extra"));
        EXPECT_EQ(own.GetFirstParameter(), 9);
    } // the plug-in goes first and must not delete the effect's adapter
    // Touches the adapter after the plug-in is gone; had the plug-in deleted it, this would use
    // freed memory.
    EXPECT_EQ(own.GetValueCount(), 1);
}

TEST(TwParameterTableTest, SearchByFirstParameter) {
    std::vector<std::unique_ptr<TwAudioPlugin::AutomationAdapter>> owned;
    std::vector<TwAudioPlugin::AutomationAdapter*> adapters;
    // The gaps between these numbers stand for adapters with several values: the one at 1 covers 1
    // to 4 and the one at 5 covers 5 to 15.
    for (int first : {0, 1, 5, 16}) {
        owned.push_back(std::make_unique<TwAudioPlugin::AutomationAdapter>());
        owned.back()->SetFirstParameter(first);
        adapters.push_back(owned.back().get());
    }
    struct Case {
        int number;
        bool preferUpper;
        int position;
    };
    // Without preferUpper the result is the last adapter starting at or before the number; with
    // it, the first one starting at or after it. For 3 that gives position 1 (starts at 1) or
    // position 2 (starts at 5). When no adapter lies on the wanted side, as for 20 upwards or -1
    // downwards, the answer is -1.
    const Case cases[] = {{0, false, 0},  {5, true, 2},   {3, false, 1},   {3, true, 2},
                          {20, false, 3}, {20, true, -1}, {-1, false, -1}, {-1, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TwFindAdapterByFirstParameter(adapters.data(), 4, c.number, c.preferUpper),
                  c.position)
            << c.number << " " << c.preferUpper;
    }
    EXPECT_EQ(TwFindAdapterByFirstParameter(adapters.data(), 0, 0, false), -1);
    // A null array gives -1 even with a count of 4.
    EXPECT_EQ(TwFindAdapterByFirstParameter(nullptr, 4, 0, false), -1);
}

TEST(TwParameterTableTest, IndexMapListsStaySorted) {
    TwList<TwParameterIndexEntry> list;
    EXPECT_EQ(TwInsertSortedIndexEntry(list, {16, nullptr}), 0);
    EXPECT_EQ(TwInsertSortedIndexEntry(list, {0, nullptr}), 0);
    EXPECT_EQ(TwInsertSortedIndexEntry(list, {24, nullptr}), 2);
    // A duplicate is kept and goes in front of its equal: 0, 16, 24 becomes 0, 16, 16, 24, which
    // puts 24 at position 3.
    EXPECT_EQ(TwInsertSortedIndexEntry(list, {16, nullptr}), 1);
    EXPECT_EQ(list.Items()[3].recordIndex, 24);

    TwParameterIndexMap map;
    TwAudioPlugin::AutomationAdapter a;
    TwAudioPlugin::AutomationAdapter b;
    // Records 9 and 1 share list 1, so Find has to compare the stored index and not just take the
    // list's first entry.
    map.Insert(9, &a);
    map.Insert(1, &b);
    EXPECT_EQ(map.GetList(1).Count(), 2);
    EXPECT_EQ(map.Find(9), &a);
    EXPECT_EQ(map.Find(1), &b);
    map.Clear();
    EXPECT_EQ(map.GetTotalCount(), 0);
    EXPECT_EQ(map.Find(9), nullptr);
}

TEST(TwParameterTableTest, TextHelpers) {
    EXPECT_EQ(TwJoinWithDash("Low", "Band"), TwString("Low - Band"));
    EXPECT_EQ(TwJoinWithDash("", "Band"), TwString("Band"));
    EXPECT_EQ(TwJoinWithDash("Low", ""), TwString("Low"));

    char16_t buffer[8];
    // The size includes the terminator: 8 units hold 7 characters, and "Parameter" is cut to
    // "Paramet".
    EXPECT_EQ(TwCopyTextToUnits(buffer, 8, "Parameter"), 7);
    EXPECT_EQ(TwString(buffer), TwString("Paramet"));
    EXPECT_EQ(TwCopyTextToUnits(buffer, 8, "Parameter", 3), 3);
    EXPECT_EQ(TwString(buffer), TwString("Par"));
    // A null text counts as empty: it returns 0 and still writes a terminator, so old buffer
    // content is not left readable. The cast picks the overload.
    EXPECT_EQ(TwCopyTextToUnits(buffer, 8, static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(TwCopyTextToUnits(buffer, 0, "x"), 0);
    char16_t wide[256];
    EXPECT_EQ(TwCopyTextToUnits(wide, 256, TwString::FromChars("Gain")), 4);
    EXPECT_EQ(TwString(wide), TwString("Gain"));

    TwList<TwString> names;
    TwResizeStringList(names, 3);
    names.At(2) = TwString::FromChars("kept?");
    TwResizeStringList(names, 1);
    EXPECT_EQ(names.Count(), 1);
}

// Counts each notification in its own slot and keeps the bound descriptions as borrowed pointers,
// in order of arrival.
class CountingTarget final : public TwParameterNotificationTarget {
public:
    void OnDropTemporaryParameters() override { ++calls[0]; }
    void OnParameterSetChanged() override { ++calls[1]; }
    void OnReconnectParameters() override { ++calls[2]; }
    void OnEffectBlockLengthChanged() override { ++calls[3]; }
    void OnEditorDescriptionBound(TwParameterEditorDescription& description) override {
        bound.push_back(&description);
    }
    int calls[4] = {};
    std::vector<TwParameterEditorDescription*> bound;
};

// The table's editor description gets the id the callbacks are bound with and reaches the
// target; a table without one, or no table, binds nothing.
TEST(TwParameterTableTest, EditorDescriptionIsBoundWithTheCallbacksId) {
    TwAudioEffectPluginHost host;
    CountingTarget target;
    TwAttachParameterCallbacks(host, target, 5); // no table yet
    TwPluginDescription table;
    host.SetDescription(&table);
    TwAttachParameterCallbacks(host, target, 6); // a table without a description
    EXPECT_TRUE(target.bound.empty());

    TwParameterEditorDescription description;
    EXPECT_EQ(description.id, -1);
    table.editorDescription = &description;
    // Without an id the description is still handed to the target, but its own id stays -1. The
    // call with 3 then sets it, which makes two bindings in total.
    TwAttachParameterCallbacks(host, target);
    EXPECT_EQ(description.id, -1);
    TwAttachParameterCallbacks(host, target, 3);
    EXPECT_EQ(description.id, 3);
    ASSERT_EQ(target.bound.size(), 2u);
    EXPECT_EQ(target.bound[1], &description);
    // The table is destroyed before the host, so the host must drop its pointer first.
    host.SetDescription(nullptr);
}

TEST(TwParameterTableTest, ParameterCallbacksReachTheOwnerUnderKeyZero) {
    TwAudioEffectPluginHost host;
    CountingTarget target;
    TwAttachParameterCallbacks(host, target);
    // The counts of 1 below prove this repeat adds no second registration; otherwise each message
    // would be counted twice.
    TwAttachParameterCallbacks(host, target); // registered once
    EXPECT_EQ(host.FindOwner(TwPluginHost::AdapterOwnerKey), &target);
    for (int code = TwHostNotifyDropTemporaryAdapters; code <= TwHostNotifyAdapter; ++code) {
        TwHostMessage message;
        EXPECT_EQ(host.OnPluginMessage(code, message), 0);
    }
    TwHostMessage message;
    // Sent once more after the loop, so only the last slot reaches 2.
    host.OnPluginMessage(TwHostNotifyAdapter, message);
    EXPECT_EQ(target.calls[0], 1);
    EXPECT_EQ(target.calls[1], 1);
    EXPECT_EQ(target.calls[2], 1);
    EXPECT_EQ(target.calls[3], 2);
}

} // namespace
