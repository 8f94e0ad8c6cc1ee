// Tests of the maker's plug-in class and the instance creation of the deliverables.
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"

#include "effect/adapter/deliverable_library.h"

#include "effect/adapter/state_document.h"
#include "effect/tests/test_effect.h"
#include "foundation/string/conversion.h"
#include "streams/memory_stream.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The item as compact XML text, to compare whole states.
std::string ItemText(const TwXMLItem& item) {
    // A slot item has no element name of its own: write a named copy.
    TwXMLItem named;
    // The name is set after Assign, so it does not matter what name the copy arrives with. Every
    // text gets the same element name, and two slots then differ only by their content.
    named.Assign(item);
    named.name = TwString("slot");
    TwMemoryStream stream;
    named.Save(stream, true, "utf-8");
    const std::int64_t size = stream.GetSize();
    std::string text(static_cast<std::size_t>(size), '\0');
    // The read has to begin at the first byte written, not where Save left the position. The
    // buffer already has the length that GetSize gave.
    stream.Seek(0, 0);
    stream.Read(text.data(), static_cast<std::int32_t>(size));
    return text;
}

// Goes through the deliverables' own creation function and gives ownership to the caller. A null
// from that function passes through dynamic_cast as null, so tests must check the result before
// they use it.
std::unique_ptr<TwTarvelworkAudioEffectPlugin> Create(const TwDeliverableInfo& deliverable) {
    TwAudioPlugin* made = TwCreateDeliverablePluginInstance(deliverable, &TwTestEffectInterface);
    return std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
        dynamic_cast<TwTarvelworkAudioEffectPlugin*>(made));
}

// The first argument of TwStoreContext sets the direction: true writes the plug-in's state into
// the item, false reads it back from the item. The context works on the raw pointer, so the item
// must outlive it.
std::unique_ptr<TwXMLItem> StoreState(TwTarvelworkAudioEffectPlugin& plugin) {
    auto item = std::make_unique<TwXMLItem>(TwString("settings"));
    TwStoreContext context(true, item.get());
    plugin.Store(context);
    return item;
}

// ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. A
// failed load ends the helper and marks the test as failed, but the calling test still runs its
// next line.
void LoadState(TwTarvelworkAudioEffectPlugin& plugin, const std::string& xml) {
    ASSERT_TRUE(TwLoadStateDocument(plugin, xml.data(), static_cast<std::int64_t>(xml.size())));
}

// Answers 0 to every code, including the one that asks for a new effect, where the answer is
// otherwise the effect's address. Creation through it therefore ends without an effect.
std::intptr_t RefusingInterface(void*, int, TwHostMessage*) {
    return 0;
}

class TwTarvelworkPluginTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this member is constructed before
    // SetUp and destroyed after TearDown, once per test.
    TwTestDataFolder folder;
};

TEST_F(TwTarvelworkPluginTest, CreationUsesTheDeliverableRecord) {
    for (const TwDeliverableInfo* row :
         {&TwDeliverableRow("TwEqualizer"), &TwDeliverableRow("TwLimiter"),
          &TwDeliverableRow("TwAnalyzer"), &TwDeliverableRow("TwTuner")}) {
        const TwDeliverableInfo& info = *row;
        auto plugin = Create(info);
        ASSERT_NE(plugin, nullptr) << info.name;
        EXPECT_EQ(plugin->GetName(), TwString(info.name));
        EXPECT_EQ(plugin->GetVendor(), TwString("Tarvelwork"));
        EXPECT_EQ(plugin->GetEditorSize().width, info.editorWidth);
        EXPECT_EQ(plugin->GetEditorSize().height, info.editorHeight) << info.name;
        EXPECT_EQ(plugin->GetDefaultEditorMode(), TwEditorModeKnobs);
        EXPECT_FALSE(plugin->WantsHostTime());
        EXPECT_EQ(plugin->GetUpsamplingFactor(), 1);
        // The selector exists exactly when the row has upsampling. Callers must expect null for
        // the other rows, although GetUpsamplingFactor still answers 1 there.
        EXPECT_EQ(plugin->GetUpsamplingSelector() != nullptr, info.upsampling);
        EXPECT_EQ(plugin->GetFeatures().build, info.build);
        EXPECT_NE(plugin->GetEffect(), nullptr);
    }
}

TEST_F(TwTarvelworkPluginTest, LimiterEditorHeightIsZero) {
    auto plugin = Create(TwDeliverableRow("TwLimiter"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetEditorSize().width, 500);
    // The zero from the row is passed on as it is; no default height takes its place.
    EXPECT_EQ(plugin->GetEditorSize().height, 0);
}

TEST_F(TwTarvelworkPluginTest, FailedEffectCreationGivesNoInstance) {
    // The counter is shared by the whole test program, so the check compares with the count at the
    // start instead of with zero.
    const int before = TwTestEffect::LiveCount();
    EXPECT_EQ(TwCreateDeliverablePluginInstance(TwDeliverables[0], &RefusingInterface), nullptr);
    EXPECT_EQ(TwCreateDeliverablePluginInstance(TwDeliverables[0], nullptr), nullptr);
    EXPECT_EQ(TwTestEffect::LiveCount(), before);
}

TEST_F(TwTarvelworkPluginTest, AllEightSlotsStartEqual) {
    auto plugin = Create(TwDeliverableRow("TwEqualizer"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 0);
    EXPECT_EQ(plugin->GetRequestedProgramSlot(), 0);
    // No slot has been left yet, and -1 lies outside the valid indices 0 to 7.
    EXPECT_EQ(plugin->GetPreviousProgramSlot(), -1);
    const std::string first = ItemText(plugin->GetProgramSlot(0));
    // Eight empty slots would also compare equal, so the first one must be shown to hold the test
    // effect's "gain" parameter.
    EXPECT_NE(first.find("parametergain"), std::string::npos) << first;
    for (int slot = 1; slot < TwAudioEffectPluginToAudioPluginAdapter::ProgramSlotCount; ++slot) {
        EXPECT_EQ(ItemText(plugin->GetProgramSlot(slot)), first) << slot;
    }
}

TEST_F(TwTarvelworkPluginTest, StoredAdditionsFollowTheBuild) {
    // Upsampling and slots are separate additions: the second case has slots without upsampling,
    // the third has neither. The comparisons below use these flags, so they check absence as well
    // as presence.
    struct Case {
        const TwDeliverableInfo* deliverable;
        bool upsampling;
        bool slots;
    };
    for (const Case& c : {Case{&TwDeliverableRow("TwEqualizer"), true, true},
                          Case{&TwDeliverableRow("TwAnalyzer"), false, true},
                          Case{&TwDeliverableRow("TwTuner"), false, false}}) {
        auto plugin = Create(*c.deliverable);
        ASSERT_NE(plugin, nullptr);
        auto item = StoreState(*plugin);
        const char* name = c.deliverable->name;
        EXPECT_EQ(item->FindAttribute("upsampling") != nullptr, c.upsampling) << name;
        EXPECT_EQ(item->FindAttribute("hqupsampling") != nullptr, c.upsampling) << name;
        EXPECT_EQ(item->FindAttribute("PresetIndex") != nullptr, c.slots) << name;
        // The current slot's state is the document itself: its sub-element is not written.
        EXPECT_EQ(item->FindSubItem("Preset0"), nullptr) << name;
        // A new instance is on slot 0, so slots 1 to 7 are the ones that can appear as
        // sub-elements.
        for (int slot = 1; slot < 8; ++slot) {
            EXPECT_EQ(item->FindSubItem(ConcatLiteral("Preset", Int64ToString(slot))) != nullptr,
                      c.slots)
                << name << " " << slot;
        }
        if (c.upsampling) {
            // The two values mean different things: the first is the factor 1, the second a switch
            // that is on.
            EXPECT_EQ(item->GetAttribute("upsampling"), TwString("1"));
            EXPECT_EQ(item->GetAttribute("hqupsampling"), TwString("1"));
        }
    }
}

TEST_F(TwTarvelworkPluginTest, LoadingUpsamplingAndSlots) {
    auto plugin = Create(TwDeliverableRow("TwEqualizer"));
    ASSERT_NE(plugin, nullptr);
    auto stored = StoreState(*plugin);
    EXPECT_EQ(stored->GetAttribute("PresetIndex"), TwString("0"));

    // The new index decides which sub-element is skipped, not the one before the load. The plug-in
    // moves from slot 0 to slot 3, so Preset0 is taken and Preset3 is passed over although the
    // document has it.
    LoadState(*plugin, "<settings upsampling=\"4\" hqupsampling=\"0\" PresetIndex=\"3\">"
                       "<Preset0 Marker=\"zero\"/><Preset3 Marker=\"three\"/>"
                       "<Preset5 Marker=\"five\"/></settings>");
    EXPECT_EQ(plugin->GetUpsamplingSelector()->GetValue(), 4);
    EXPECT_EQ(plugin->GetUpsamplingFactor(), 4);
    EXPECT_FALSE(plugin->IsHighQualityResampling());
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 3);
    EXPECT_EQ(plugin->GetRequestedProgramSlot(), 3);
    EXPECT_EQ(plugin->GetProgramSlot(0).GetAttribute("Marker"), TwString("zero"));
    EXPECT_EQ(plugin->GetProgramSlot(5).GetAttribute("Marker"), TwString("five"));
    // The current slot takes no sub-element: its state is the loaded document.
    EXPECT_EQ(plugin->GetProgramSlot(3).FindAttribute("Marker"), nullptr);

    // Out-of-range and foreign values keep what is there; a missing "hqupsampling" means on.
    LoadState(*plugin, "<settings upsampling=\"17\" PresetIndex=\"8\"/>");
    // Both numbers are one past their range: 17 follows the selector's maximum of 16, and 8
    // follows the last slot, 7. The factor 4 and slot 3 of the first load stay.
    EXPECT_EQ(plugin->GetUpsamplingFactor(), 4);
    EXPECT_TRUE(plugin->IsHighQualityResampling());
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 3);
    LoadState(*plugin, "<settings upsampling=\"0x2\" hqupsampling=\"yes\" PresetIndex=\"-1\"/>");
    // The text "0x2" is not read as 2, and -1 is just below the first slot, so the earlier values
    // stay again.
    EXPECT_EQ(plugin->GetUpsamplingFactor(), 4);
    EXPECT_TRUE(plugin->IsHighQualityResampling());
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 3);

    // A stored document loads back into another instance with the same additions.
    auto again = StoreState(*plugin);
    // Slot 3 is now the current one and is left out, while slot 0, left out of a new instance's
    // document, is written.
    EXPECT_EQ(again->FindSubItem("Preset3"), nullptr);
    EXPECT_NE(again->FindSubItem("Preset0"), nullptr);
    auto other = Create(TwDeliverableRow("TwEqualizer"));
    ASSERT_NE(other, nullptr);
    TwStoreContext load(false, again.get());
    other->Store(load);
    // The other instance began on slot 0 with factor 1, so 3 and 4 can only come from the stored
    // item.
    EXPECT_EQ(other->GetCurrentProgramSlot(), 3);
    EXPECT_EQ(other->GetUpsamplingFactor(), 4);
    EXPECT_EQ(other->GetProgramSlot(5).GetAttribute("Marker"), TwString("five"));
}

TEST_F(TwTarvelworkPluginTest, ProgramChangeNineSelectsSlotOne) {
    auto plugin = Create(TwDeliverableRow("TwEqualizer"));
    ASSERT_NE(plugin, nullptr);
    // 0xC0 is a program change on the first MIDI channel, and 9 is the program number. It lies
    // beyond the eight slots and wraps around: 9 - 8 = 1.
    const std::uint8_t programChange[3] = {0xC0, 9, 0};
    plugin->ProcessMIDIEvent(0, programChange);
    // Recorded only on the audio thread; the GUI side switches.
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 0);
    plugin->ProcessUpdate();
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 1);
}

TEST_F(TwTarvelworkPluginTest, TunerDropsProgramChanges) {
    auto plugin = Create(TwDeliverableRow("TwTuner"));
    ASSERT_NE(plugin, nullptr);
    // Program 2 would be a valid slot in a build with slots, so staying on slot 0 shows that the
    // event itself was dropped.
    const std::uint8_t programChange[3] = {0xC0, 2, 0};
    plugin->ProcessMIDIEvent(0, programChange);
    plugin->ProcessUpdate();
    EXPECT_EQ(plugin->GetCurrentProgramSlot(), 0);
    int channel = 0;
    int program = 0;
    EXPECT_FALSE(plugin->TakePendingProgramChange(channel, program));
}

// ---- style configuration ----

std::string& StyleFolder() {
    static std::string folder;
    return folder;
}

class TwTarvelworkStyleTest : public TwTarvelworkPluginTest {
protected:
    void SetUp() override {
        StyleFolder() = folder.GetPath();
        TwAudioPluginModuleAccess access;
        // The lambda captures nothing and reaches the path through the static string, so it does
        // not depend on the fixture object. The path is set before the access is installed.
        access.getDataFolder = [] { return TwString(StyleFolder().c_str()); };
        TwSetAudioPluginModuleAccess(access);
    }
    // The module access is shared by the whole program. Putting back an empty one keeps later
    // tests from reading this test's folder.
    void TearDown() override { TwSetAudioPluginModuleAccess(TwAudioPluginModuleAccess()); }

    void WriteStyleFile(const std::string& contents) {
        // The temporary stream closes at the end of the statement, so the contents are on file
        // before the next load. Opening it also empties an earlier file, which lets a loop write
        // one content after another.
        std::ofstream(folder.GetPath() + "/Style.cfg") << contents;
    }
    static void ExpectDefaults(const TwXMLItem& item) {
        EXPECT_EQ(item.name, TwString("Style"));
        EXPECT_EQ(item.GetAttribute("Style"), TwString("Default (light)"));
        EXPECT_EQ(item.GetAttribute("maincolor0"), TwString("F9A002B6"));
        EXPECT_EQ(item.GetAttribute("maincolor1"), TwString("F9A002FF"));
        EXPECT_EQ(item.GetAttribute("maincolor2"), TwString("E7DE81DC"));
        EXPECT_EQ(item.GetAttribute("maincolor3"), TwString("2CE312FF"));
    }
};

TEST_F(TwTarvelworkStyleTest, MissingOrBrokenFileGivesTheDefaultColours) {
    TwTarvelworkAudioEffectPlugin plugin(TwDeliverables[0]);
    plugin.LoadStyleConfiguration();
    ExpectDefaults(plugin.styleConfiguration);
    // The contents are a document cut off inside an attribute, an empty file and plain text. In
    // the first, maincolor0 has already begun, and its "0000" must not reach the configuration.
    for (const char* contents : {"<Style maincolor0=\"0000", "", "not xml at all <"}) {
        WriteStyleFile(contents);
        plugin.LoadStyleConfiguration();
        ExpectDefaults(plugin.styleConfiguration);
    }
}

TEST_F(TwTarvelworkStyleTest, StoredFileIsReadAndHandedToTheStyle) {
    WriteStyleFile("<Style Style=\"Dark\" maincolor0=\"11223344\"/>");
    // Static storage lets the hook's lambda use the variable without a capture. The value outlives
    // one run of the test, so it is cleared before the hook is set.
    static TwString seen;
    seen = TwString();
    TwSetConfigureStyleHook([](const TwXMLItem& item) { seen = item.GetAttribute("maincolor0"); });
    TwTarvelworkAudioEffectPlugin plugin(TwDeliverables[0]);
    // No window system in the tests: the answer is false, the style was configured all the same.
    EXPECT_FALSE(plugin.InitializeTwWindows());
    // The hook is shared state too and is removed before the test ends, so no later style
    // configuration calls it.
    TwSetConfigureStyleHook(nullptr);
    EXPECT_EQ(seen, TwString("11223344"));
    EXPECT_EQ(plugin.styleConfiguration.GetAttribute("Style"), TwString("Dark"));
}

// ---- owned windows ----

struct CountedWindow : TwObject {
    // The window keeps a reference to the counter, so the counter must outlive every window that
    // counts into it.
    explicit CountedWindow(int& counter) : deleted(counter) {}
    ~CountedWindow() override { ++deleted; }
    int& deleted;
};

TEST_F(TwTarvelworkPluginTest, OnlyOwnedShellWindowsAreDeleted) {
    int deleted = 0;
    CountedWindow borrowed(deleted);
    {
        // The inner scope ends the plug-in while the borrowed window is still alive, so the count
        // read afterwards holds only what the plug-in deleted.
        TwTarvelworkAudioEffectPlugin plugin(TwDeliverables[0]);
        plugin.settingsWindow.window = new CountedWindow(deleted);
        // This window lives on the stack, and deleting it would be undefined behaviour. The
        // cleared owned flag keeps the plug-in from doing so; the other two windows keep the
        // flag's initial value.
        plugin.abcdEditor.window = &borrowed;
        plugin.abcdEditor.owned = false;
        plugin.shellWindow.window = new CountedWindow(deleted);
    }
    // The two are the settings window and the shell window. The borrowed one raises the counter to
    // 3 only when the test function ends.
    EXPECT_EQ(deleted, 2);
}

TEST_F(TwTarvelworkPluginTest, UpsamplingSelectorChangeAppliesTheFactor) {
    auto plugin = Create(TwDeliverableRow("TwCompressor"));
    ASSERT_NE(plugin, nullptr);
    TwTarvelworkAudioEffectPlugin::UpsamplingSelector& selector = *plugin->GetUpsamplingSelector();
    EXPECT_EQ(selector.min, 1);
    EXPECT_EQ(selector.max, 16);
    EXPECT_EQ(selector.FormatText(), TwString("1x"));
    selector.SetValue(2);
    // The handler gets empty parameters, so the factor 2 can only come from the selector. The
    // value must therefore be set before the call.
    plugin->specialEventTarget.OnUpsamplingChange(TwOnNotifyParams());
    EXPECT_EQ(plugin->GetUpsamplingFactor(), 2);
    EXPECT_EQ(plugin->GetUpsamplingSelector()->FormatText(), TwString("2x"));
}

} // namespace

// This test program stands in for a deliverable library: its one deliverable line, around an
// effect class of its own.
class TwDeliverableLineEffect : public TwTestEffect {};

// The first argument names the row and the second the effect class, whose name also forms the
// interface function TwDeliverableLineEffectInterface used below.
TW_DEFINE_DELIVERABLE(TwPhaser, TwDeliverableLineEffect)

TEST(TwDeliverableLineTest, DefinesTheInterfaceFactoryAndEntryOfItsRow) {
    TwTestDataFolder folder;
    const TwDeliverableEntry& entry = TwGetDeliverableEntry();
    const TwDeliverableInfo& row = TwDeliverableRow("TwPhaser");
    EXPECT_STREQ(entry.identity.name, "TwPhaser");
    EXPECT_EQ(entry.identity.uniqueId, row.uniqueId);
    EXPECT_EQ(entry.identity.busSlotCount, row.busSlotCount);
    EXPECT_STREQ(entry.identity.subCategories, "Fx|Modulation");
    EXPECT_EQ(entry.identity.vst2Category, 1);
    EXPECT_EQ(entry.resourceBlock, nullptr);
    EXPECT_EQ(entry.resourceBlockSize, 0);

    ASSERT_NE(entry.createModule, nullptr);
    std::unique_ptr<TwModule> module = entry.createModule();
    auto* deliverableModule = dynamic_cast<Module*>(module.get());
    ASSERT_NE(deliverableModule, nullptr);
    EXPECT_EQ(deliverableModule->GetDocumentationSet(), TwDocumentationSet::MultiparameterAndMIDI);

    // The interface function is the effect class's own: code 7 with a null effect makes one.
    std::unique_ptr<TwPlugin> made(reinterpret_cast<TwPlugin*>(
        TwDeliverableLineEffectInterface(nullptr, TwPluginGetObject, nullptr)));
    // A plain TwTestEffect would give null here. That is why the deliverable line has a derived
    // class, even though the class adds nothing.
    EXPECT_NE(dynamic_cast<TwDeliverableLineEffect*>(made.get()), nullptr);

    ASSERT_NE(entry.createPlugin, nullptr);
    std::unique_ptr<TwAudioPlugin> plugin(entry.createPlugin());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetName(), TwString("TwPhaser"));
    EXPECT_EQ(plugin->GetEditorSize().width, 500);
    EXPECT_EQ(plugin->GetEditorSize().height, 100);
    auto* tarvelwork = dynamic_cast<TwTarvelworkAudioEffectPlugin*>(plugin.get());
    ASSERT_NE(tarvelwork, nullptr);
    // The addresses are compared, not the contents: the plug-in refers to the row itself, so the
    // row must live as long as the plug-in.
    EXPECT_EQ(&tarvelwork->GetDeliverable(), &row);
    EXPECT_NE(dynamic_cast<TwDeliverableLineEffect*>(tarvelwork->GetEffect()), nullptr);
}
