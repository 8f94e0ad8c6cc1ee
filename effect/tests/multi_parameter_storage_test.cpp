// Tests of the multiparameters' stored form: defaults, round trips, older states, damaged input
// and the clipboard copy and paste through an in-memory clipboard.
#include "effect/adapter/multi_parameter_storage.h"

#include "effect/adapter/midi_controller.h"

#include "effect/tests/test_effect.h"
#include "foundation/core/exception.h"
#include "plugin/automation_adapter.h"
#include "streams/clipboard.h"
#include "testing/memory_clipboard.h"
#include "testing/string_text.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using MultiParameter = Adapter::TwMultiParameter;

// Plain values 0..1, one per name.
class PlainParameter : public TwAudioPlugin::AutomationAdapter {
public:
    // The base class is built first, so it reads names.size() before the move empties the
    // argument. The values then take their count from this->names, because the argument no longer
    // holds anything by that time.
    explicit PlainParameter(std::vector<std::string> names)
        : AutomationAdapter(static_cast<int>(names.size())), names(std::move(names)),
          values(this->names.size(), 0.0) {}
    // Stores x as given, with no clamping to 0..1. An index outside the name list is not checked,
    // so callers must keep sub below the count passed to the base class.
    void SetValue(int sub, double x, bool) override { values[sub] = x; }
    double GetValue(int sub) override { return values[sub]; }
    TwString GetName(int sub) override { return TwString(names[sub].c_str()).Substring(0, 1000); }

    // Must stay declared before values: members are initialised in declaration order, and values
    // is sized from this one.
    std::vector<std::string> names;
    std::vector<double> values;
};

// One adapter supplies all four parameters, so their order in the list fixes the indexes the tests
// expect: Gain 0, Frequency 1, Depth 2, Rate 3. Reordering the names breaks the checks that a
// stored name resolves to a given index.
class TargetPlugin : public TwAudioPlugin {
public:
    TargetPlugin() {
        AddAutomationAdapter(new PlainParameter({"Gain", "Frequency", "Depth", "Rate"}));
        UpdateAutomationAdapters();
    }
};

// The item's name, attributes (sorted) and sub-items, as one line per item.
std::string Dump(const TwXMLItem& item, int level = 0) {
    std::string text(static_cast<std::size_t>(level) * 2, ' ');
    text += Utf8(item.GetName());
    for (int index = 0; index < item.GetAttributeCount(); ++index) {
        const TwAttribute& attribute = item.GetAttributeAt(index);
        text += " " + Utf8(attribute.name) + "=" + Utf8(attribute.value);
    }
    text += "\n";
    // Sub-items are written in their stored order, so two dumps differ when the same targets come
    // in another order.
    for (const TwXMLItem* sub : item.GetSubItems()) {
        text += Dump(*sub, level + 1);
    }
    return text;
}

// The element name is fixed, whatever index the multiparameter has. That lets the tests compare
// the text of multiparameters with different indexes directly.
std::string Stored(MultiParameter& multi) {
    TwXMLItem item("MultiParameter0");
    TwStoreContext context(true, &item);
    multi.Store(context);
    return Dump(item);
}

// Reading and writing share the Store method; the false in the context selects reading.
void Load(MultiParameter& multi, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    multi.Store(context);
}

// A multiparameter far from its defaults with three targets.
void Configure(MultiParameter& multi, TwAudioPlugin& plugin) {
    // Expects a fresh multiparameter with its single first target: the two AppendTarget calls then
    // make three, which the tests count on. The numbers are chosen away from the defaults, for
    // example a switch time of 2.0 instead of 1.0, so that a field lost in storage shows.
    multi.Name = "Sweep";
    multi.Group = "Filter";
    multi.Info = "moves the filter";
    multi.EnabledRecord.switchValues.value = 1;
    multi.Mode = Adapter::MultiParameterSwitch;
    multi.ValueMode = Adapter::MultiParameterValueByFirstParameter;
    multi.SwitchTimeRecord.floating.value = 2.0;
    // 0.8 also decides where the switch rests after loading: the round trip below expects position
    // 1.0 for it.
    multi.ValueRecord.floating.value = 0.8;
    multi.ValueRecord.floating.defaultValue = 0.3;
    multi.First().SetParameter(1, plugin);
    multi.First().Value.floating.value = 0.25;
    multi.First().FullRange = Adapter::RangeInterval;
    Adapter::TwParameterToEdit* second = multi.AppendTarget();
    second->SetParameter(2, plugin);
    second->Invert = true;
    second->UseFirstRange = true;
    // An enabled target is stored without this attribute, so only a disabled one exercises its
    // written form.
    second->ParameterEnabled = false;
    Adapter::TwParameterToEdit* third = multi.AppendTarget();
    third->SetParameter(3, plugin);
    third->Range.floating.value = 0.4;
    // 1.0 is what a missing MaxValue attribute reads as, while a new target starts at 0.5. Loading
    // must therefore replace the 0.5 of the appended entry even if the attribute is left out.
    third->MaxValue.floating.value = 1.0;
    third->ShapeEnabled = true;
}

TEST(TwMultiParameterStorageTest, DefaultMultiParameterWritesModesValueAndOneTarget) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    TwXMLItem item("MultiParameter0");
    TwStoreContext context(true, &item);
    multi.Store(context);
    EXPECT_EQ(item.GetAttribute("Mode"), TwString("Normal"));
    EXPECT_EQ(item.GetAttribute("ValueMode"), TwString("Percents"));
    EXPECT_EQ(item.GetAttribute("Value"), TwString("0.500000000000"));
    // The exact count proves that the remaining fields, such as the name and the switch time, are
    // left out while they hold their defaults. The dump shows the surplus attribute on failure.
    EXPECT_EQ(item.GetAttributeCount(), 3) << Dump(item);
    ASSERT_EQ(item.GetSubItemCount(), 1);
    const TwXMLItem& target = *item.GetSubItem(0);
    EXPECT_EQ(target.GetName(), TwString("Parameter"));
    // A new target's MaxValue is 0.5 and a stored one without it reads 1: it is written.
    EXPECT_EQ(target.GetAttribute("MaxValue"), TwString("0.500000000000"));
    EXPECT_EQ(target.GetAttribute("FullRange"), TwString("0"));
    // A missing attribute stands for an enabled target.
    EXPECT_EQ(target.FindAttribute("ParameterEnabled"), nullptr);
    EXPECT_NE(target.FindSubItem("Shape"), nullptr);
}

TEST(TwMultiParameterStorageTest, StoredListLoadsAsTheSameListWhateverWasThere) {
    TargetPlugin plugin;
    MultiParameter source(&plugin, nullptr, 0);
    Configure(source, plugin);
    TwXMLItem item("MultiParameter0");
    TwStoreContext storing(true, &item);
    source.Store(storing);

    // The stored list has three targets. Starting from one, loading has to add two; starting from
    // five, it has to remove two and leave nothing of the old entries behind.
    for (int before : {1, 5}) {
        MultiParameter loaded(&plugin, nullptr, 1);
        for (int extra = 1; extra < before; ++extra) {
            loaded.AppendTarget()->SetParameter(0, plugin);
        }
        // Pretends that a glide is under way, so that the check below can tell a cleared flag from
        // one that was never set.
        loaded.switching = true;
        Load(loaded, item);
        ASSERT_EQ(loaded.GetTargetCount(), 3) << before;
        const Adapter::TwParameterToEdit* first = loaded.GetTarget(0);
        const Adapter::TwParameterToEdit* second = loaded.GetTarget(1);
        const Adapter::TwParameterToEdit* third = loaded.GetTarget(2);
        // GetTarget returns a pointer, so the test stops here on null instead of dereferencing it
        // below.
        ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
        EXPECT_EQ(first->parameter, 1);
        EXPECT_EQ(second->parameter, 2);
        EXPECT_EQ(third->parameter, 3);
        EXPECT_FALSE(second->ParameterEnabled);
        EXPECT_TRUE(second->Invert);
        EXPECT_EQ(first->FullRange, Adapter::RangeInterval);
        EXPECT_DOUBLE_EQ(loaded.GetValue(), 0.8);
        EXPECT_EQ(loaded.Mode, Adapter::MultiParameterSwitch);
        // After loading no glide runs and the switch rests at the end the value points to.
        EXPECT_FALSE(loaded.switching);
        EXPECT_EQ(loaded.switchPosition, 1.0);
        // Comparing the whole text also covers the fields not checked one by one above, such as
        // the group, the info text and the third target's shape.
        EXPECT_EQ(Stored(loaded), Stored(source)) << "store, load, store gives the same element";
    }
}

// Configure moves the fields off their defaults first, so each check shows a real reset. The value
// is the exception: without a Value attribute the current one stays.
TEST(TwMultiParameterStorageTest, EmptyElementResetsToDefaultsAndKeepsTheValue) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    Configure(multi, plugin);
    // 0.3 is neither the default 0.5 nor the 0.8 from Configure, so finding it after the load
    // proves that it was kept.
    multi.ValueRecord.floating.value = 0.3;
    TwXMLItem empty("MultiParameter0");
    Load(multi, empty);
    EXPECT_TRUE(multi.Name.IsEmpty());
    EXPECT_EQ(multi.EnabledRecord.switchValues.value, 0);
    EXPECT_EQ(multi.Mode, Adapter::MultiParameterNormal);
    EXPECT_EQ(multi.ValueMode, Adapter::MultiParameterValuePercents);
    EXPECT_EQ(multi.GetSwitchTime(), 1.0);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.3);
    // The resting position follows the kept value: 0.3 gives 0.0, where 0.8 gave 1.0 in the round
    // trip.
    EXPECT_EQ(multi.switchPosition, 0.0);
    ASSERT_EQ(multi.GetTargetCount(), 1);
    EXPECT_EQ(multi.First().parameter, 0);
}

// With no Parameter sub-item, the target's attributes are read from the multiparameter's own
// element and fill the first target.
TEST(TwMultiParameterStorageTest, OlderStatesCarryTheTargetOnTheElement) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    // The number in the element name differs from the multiparameter's index 0; loading uses the
    // item it is handed and does not depend on the two agreeing.
    TwXMLItem item("MultiParameter2");
    item.SetAttribute("Mode", "Trigger");
    item.SetAttribute("ParameterName", "Depth");
    item.SetAttribute("Range", "0.250000000000");
    // The range mode is stored as a number: 3 reads as RangeDownOnly, and 4 in the clipboard text
    // further down as RangeInterval.
    item.SetAttribute("FullRange", "3");
    Load(multi, item);
    EXPECT_EQ(multi.Mode, Adapter::MultiParameterTrigger);
    ASSERT_EQ(multi.GetTargetCount(), 1);
    EXPECT_EQ(multi.First().parameter, 2);
    EXPECT_EQ(multi.First().ParameterName, TwString("Depth"));
    EXPECT_DOUBLE_EQ(multi.First().Range.floating.value, 0.25);
    EXPECT_EQ(multi.First().MaxValue.floating.value, 1.0) << "absent MaxValue reads 1";
    EXPECT_EQ(multi.First().FullRange, Adapter::RangeDownOnly);
}

struct EnabledCase {
    const char* text;
    bool enabled;
};

// The 7 and -2 rows would fail if the reader compared the text or the number with 1 instead of
// testing for non-zero.
TEST(TwMultiParameterStorageTest, TargetEnabledReadsAnyNonZeroIntegerAsTrue) {
    TargetPlugin plugin;
    for (const EnabledCase& testCase : {EnabledCase{"0", false}, EnabledCase{"1", true},
                                        EnabledCase{"7", true}, EnabledCase{"-2", true}}) {
        // A fresh multiparameter for each row, so that the flag read in one row cannot pass for
        // the result of the next.
        MultiParameter multi(&plugin, nullptr, 0);
        TwXMLItem item("MultiParameter0");
        item.AddSubItem("Parameter")->SetAttribute("ParameterEnabled", testCase.text);
        Load(multi, item);
        EXPECT_EQ(multi.First().ParameterEnabled, testCase.enabled) << testCase.text;
    }
}

TEST(TwMultiParameterStorageTest, DamagedNumbersAndUnknownNamesKeepOrDefault) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    // Both numbers differ from their defaults of 0.5 and 1.0, which makes a kept value
    // distinguishable from a reset one.
    multi.ValueRecord.floating.value = 0.7;
    multi.SwitchTimeRecord.floating.value = 3.0;
    TwXMLItem item("MultiParameter0");
    item.SetAttribute("Mode", "Sideways");
    item.SetAttribute("ValueMode", "");
    item.SetAttribute("Value", "nan");
    // A negative time is refused and the current 3.0 stays. That differs from a missing
    // SwitchTime, which resets the time to 1.0 as the empty element shows.
    item.SetAttribute("SwitchTime", "-4");
    TwXMLItem* target = item.AddSubItem("Parameter");
    target->SetAttribute("ParameterName", "Rate");
    // 1e400 is beyond the range of a double, so the number cannot be represented and the entry
    // keeps its 0.5.
    target->SetAttribute("Value", "1e400");
    // No range mode has the number 12; such a target falls back to RangeUpAndDown.
    target->SetAttribute("FullRange", "12");
    Load(multi, item);
    EXPECT_EQ(multi.Mode, Adapter::MultiParameterNormal);
    EXPECT_EQ(multi.ValueMode, Adapter::MultiParameterValuePercents);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.7);
    EXPECT_DOUBLE_EQ(multi.GetSwitchTime(), 3.0);
    // The valid name is still resolved, to index 3, although other attributes of the same element
    // are damaged.
    EXPECT_EQ(multi.First().parameter, 3);
    EXPECT_DOUBLE_EQ(multi.First().Value.floating.value, 0.5) << "a new entry's value stays";
    EXPECT_EQ(multi.First().FullRange, Adapter::RangeUpAndDown);
}

TEST(TwMultiParameterStorageTest, TargetWithoutShapeKeepsItsShape) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    multi.First().ShapeEnabled = true;
    TwXMLItem shaped("MultiParameter0");
    TwStoreContext storing(true, &shaped);
    multi.Store(storing);
    // Taken before the load as the reference for the comparison at the end; the shape is compared
    // as text, with its sub-items.
    const std::string shapeBefore = Dump(*shaped.GetSubItem(0)->FindSubItem("Shape"));

    TwXMLItem item("MultiParameter0");
    item.SetAttribute("ParameterName", "Gain");
    // Would turn the shape off if it were read. It counts only together with a Shape element,
    // which this item lacks.
    item.SetAttribute("ShapeEnabled", "0");
    Load(multi, item);
    EXPECT_TRUE(multi.First().ShapeEnabled) << "no Shape element: ShapeEnabled is not read";
    TwXMLItem again("MultiParameter0");
    TwStoreContext storingAgain(true, &again);
    multi.Store(storingAgain);
    EXPECT_EQ(Dump(*again.GetSubItem(0)->FindSubItem("Shape")), shapeBefore);
}

// ---- clipboard ----

constexpr std::uint32_t MultiParameterFormat = 0xC0DE;

TEST(TwMultiParameterStorageTest, CopyAndPasteReproduceTheMultiParameter) {
    TargetPlugin plugin;
    MultiParameter source(&plugin, nullptr, 0);
    Configure(source, plugin);
    MemoryClipboard clipboard;
    TwCopyMultiParameterToClipboard(clipboard, MultiParameterFormat, source);
    // at() throws when the copy stored nothing under this format, so a missing entry fails the
    // test here.
    const std::string& bytes = clipboard.contents.at(MultiParameterFormat);
    EXPECT_EQ(bytes.find("<?xml"), 0u);
    EXPECT_NE(bytes.find("utf-8"), std::string::npos);
    // The space after the name matters: it rules out a numbered element such as MultiParameter0,
    // because the clipboard form carries no index.
    EXPECT_NE(bytes.find("<MultiParameter "), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n') << "no terminating zero";

    // Pasting must cope with zero bytes after the document: none, one and sixteen. The count
    // constructor is needed because a string built from the literal "\0" would be empty.
    for (const std::string& filler : {std::string(), std::string(1, '\0'), std::string(16, '\0')}) {
        clipboard.filler = filler;
        // Index 3 differs from the source's 0, so the paste must not depend on the index. A new
        // object each time keeps an earlier paste from hiding a failure.
        MultiParameter pasted(&plugin, nullptr, 3);
        TwPasteMultiParameterFromClipboard(clipboard, MultiParameterFormat, pasted);
        EXPECT_EQ(pasted.Name, TwString("Sweep"));
        EXPECT_EQ(pasted.Group, TwString("Filter"));
        EXPECT_EQ(Stored(pasted), Stored(source)) << filler.size() << " filler bytes";
    }
}

// A copy as the multiparameter editor puts it on the clipboard, the targets without shapes.
constexpr const char* GoldenCopy = R"(<?xml version="1.0" encoding="utf-8"?>
<MultiParameter DefaultValue="0.200000000000" Enabled="1" Group="Filter" Mode="Switch" Name="Sweep" SwitchTime="0.250000000000" Value="0.750000000000" ValueMode="By first parameter">
  <Parameter FullRange="4" MaxValue="0.900000000000" ParameterName="Frequency" Value="0.100000000000"/>
  <Parameter FullRange="1" Invert="1" ParameterEnabled="0" ParameterName="Rate" Range="0.500000000000" UseFirstRange="1"/>
</MultiParameter>
)";

// Pins the format to a fixed text. A round trip alone would still pass if writing and reading
// changed together, while copies in the existing form could no longer be pasted.
TEST(TwMultiParameterStorageTest, GoldenCopyPastes) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 2);
    MemoryClipboard clipboard;
    clipboard.contents[MultiParameterFormat] = GoldenCopy;
    TwPasteMultiParameterFromClipboard(clipboard, MultiParameterFormat, multi);
    EXPECT_EQ(multi.Name, TwString("Sweep"));
    EXPECT_EQ(multi.Group, TwString("Filter"));
    EXPECT_EQ(multi.EnabledRecord.switchValues.value, 1);
    EXPECT_EQ(multi.Mode, Adapter::MultiParameterSwitch);
    EXPECT_EQ(multi.ValueMode, Adapter::MultiParameterValueByFirstParameter);
    EXPECT_DOUBLE_EQ(multi.GetSwitchTime(), 0.25);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(multi.ValueRecord.floating.defaultValue, 0.2);
    EXPECT_EQ(multi.switchPosition, 1.0);
    ASSERT_EQ(multi.GetTargetCount(), 2);
    const Adapter::TwParameterToEdit& first = *multi.GetTarget(0);
    EXPECT_EQ(first.parameter, 1);
    EXPECT_EQ(first.FullRange, Adapter::RangeInterval);
    EXPECT_DOUBLE_EQ(first.Value.floating.value, 0.1);
    EXPECT_DOUBLE_EQ(first.MaxValue.floating.value, 0.9);
    // The golden text gives no Range for the first target, so 1.0 is the value for a missing
    // attribute.
    EXPECT_EQ(first.Range.floating.value, 1.0);
    const Adapter::TwParameterToEdit& second = *multi.GetTarget(1);
    EXPECT_EQ(second.parameter, 3);
    EXPECT_FALSE(second.ParameterEnabled);
    EXPECT_TRUE(second.Invert);
    EXPECT_TRUE(second.UseFirstRange);
    EXPECT_DOUBLE_EQ(second.Range.floating.value, 0.5);
    // A missing MaxValue reads as 1.0, but a missing Value, checked next, leaves the 0.5 of a new
    // entry. The two fields do not share one rule.
    EXPECT_EQ(second.MaxValue.floating.value, 1.0);
    EXPECT_DOUBLE_EQ(second.Value.floating.value, 0.5);
}

// A paste either succeeds or changes nothing. The document has to be read completely before the
// first field is assigned, or the text broken off below would leave a half-filled multiparameter.
TEST(TwMultiParameterStorageTest, FailedPasteLeavesTheMultiParameterUnchanged) {
    TargetPlugin plugin;
    MultiParameter multi(&plugin, nullptr, 0);
    Configure(multi, plugin);
    const std::string before = Stored(multi);
    MemoryClipboard clipboard;
    // The clipboard is still empty here, so this covers the missing format; the second attempt
    // covers a document that ends inside an attribute.
    EXPECT_THROW(TwPasteMultiParameterFromClipboard(clipboard, MultiParameterFormat, multi),
                 TwException);
    clipboard.contents[MultiParameterFormat] = "<MultiParameter Name=\"broken";
    EXPECT_THROW(TwPasteMultiParameterFromClipboard(clipboard, MultiParameterFormat, multi),
                 TwException);
    EXPECT_EQ(Stored(multi), before);
    // Without a registered format the process clipboard is not reached.
    EXPECT_THROW(TwCopyMultiParameterToClipboard(multi), TwException);
}

// ---- the adapter's element ----

TEST(TwMultiParameterStorageTest, AdapterStoresFourElementsAndLoadsAStateWithoutThem) {
    // Declared before the adapter, so it exists when the adapter is created and is destroyed after
    // it.
    TwTestDataFolder folder;
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    ASSERT_NE(adapter.GetMultiParameter(3), nullptr);
    adapter.GetMultiParameter(1)->Name = "Second";
    TwXMLItem state("settings");
    TwStoreContext storing(true, &state);
    adapter.StoreMultiParameters(storing);
    const TwXMLItem* element = state.FindSubItem("MultiParameters");
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->GetSubItemCount(), 4);
    EXPECT_EQ(element->GetSubItem(3)->GetName(), TwString("MultiParameter3"));
    EXPECT_EQ(element->GetSubItem(1)->GetAttribute("Name"), TwString("Second"));

    // Changed after storing, and not the default 0.5. The load from a state without the
    // MultiParameters element clears the name but must leave this 0.9, just as an empty element
    // does.
    adapter.GetMultiParameter(1)->ValueRecord.floating.value = 0.9;
    TwXMLItem bare("settings");
    TwStoreContext loading(false, &bare);
    adapter.StoreMultiParameters(loading);
    EXPECT_TRUE(adapter.GetMultiParameter(1)->Name.IsEmpty());
    EXPECT_DOUBLE_EQ(adapter.GetMultiParameter(1)->GetValue(), 0.9);
}

} // namespace

namespace {

TEST(TwMultiParameterStorageTest, WholeStateCarriesControllersAndMultiParameters) {
    TwTestDataFolder folder;
    TwTestAdapter source;
    ASSERT_TRUE(source.Create());
    // The target numbers now refer to the test effect's parameters, so the names in the stored
    // state are those of the effect.
    Configure(*source.GetMultiParameter(2), source);
    source.controllerAssignments[7].enabled = true;
    source.controllerAssignments[7].controller = 74;
    // Only the parameter's ID is set on the source. The check for parameter 1 on the loaded
    // adapter therefore shows that loading looks the index up from the stored name.
    source.controllerAssignments[7].name = source.GetParameterID(1);
    source.noteControllers[3].enabled = true;
    source.noteControllers[3].logarithmic = false;
    TwXMLItem state("settings");
    TwStoreContext storing(true, &state);
    source.Store(storing);

    // A second adapter starts from its defaults, so whatever matches the source afterwards came
    // through the state.
    TwTestAdapter loaded;
    ASSERT_TRUE(loaded.Create());
    TwStoreContext loading(false, &state);
    loaded.Store(loading);
    EXPECT_EQ(loaded.GetMultiParameter(2)->Name, TwString("Sweep"));
    EXPECT_EQ(loaded.GetMultiParameter(2)->GetTargetCount(), 3);
    EXPECT_TRUE(loaded.controllerAssignments[7].enabled);
    EXPECT_EQ(loaded.controllerAssignments[7].controller, 74);
    EXPECT_EQ(loaded.controllerAssignments[7].parameter, 1);
    EXPECT_TRUE(loaded.noteControllers[3].enabled);
    EXPECT_FALSE(loaded.noteControllers[3].logarithmic);

    TwXMLItem again("settings");
    TwStoreContext storingAgain(true, &again);
    loaded.Store(storingAgain);
    // Compares the complete state, so a field that is lost or altered in loading fails here even
    // without a check of its own.
    EXPECT_EQ(Dump(again), Dump(state));
}

} // namespace
