// The modulator editor, headless: the modulator buttons open it modally and leave no pointer
// behind, every click on a modulator's switch toggles it, the entry commands keep the list and the
// locks' promises, the controls that follow settings are enabled as the settings say, and copy and
// paste carry a whole modulator.
#include "plugins/modulators/modulator_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/containers/tab_set.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/grid_layout.h"
#include "controls/tests/synthetic_events.h"
#include "controls/value/switcher.h"
#include "effect/adapter/deliverables.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/envelope/adsr_editor.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/modal_window_driver.h"
#include "plugin/library_exports.h"
#include "plugin/plugin.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/lfo_clipboard.h"
#include "plugins/modulators/modulator_panel.h"
#include "streams/memory_stream.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "windows/windows.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Three float parameters for the modulators to drive.
class ThreeParameterEffect : public TwAudioEffectPlugin {
public:
    ThreeParameterEffect() {
        parameters[0].SetFloat("Level", "Level", "", 0.0, 1.0, 0.5);
        parameters[1].SetFloat("Tone", "Tone", "", 0.0, 1.0, 0.25);
        parameters[2].SetFloat("Mix", "Mix", "", 0.0, 1.0, 0.75);
        GetDescription().records = parameters;
        GetDescription().recordCount = 3;
    }
    void Process(TwHostSyncInfo*, const TwAudioBlock&) override {}
    TwParameterDescription parameters[3];
};

std::intptr_t EffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<ThreeParameterEffect>(effect, code, message);
}

using EditorDriver = ModalWindowDriver<TwModulatorEditor>;

// The item's UTF-8 XML text.
std::string XmlText(const TwXMLItem& item) {
    TwMemoryStream stream;
    item.Save(stream, true, TwString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

class TwModulatorEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TwUseTemporaryTestHome();
        plugin.reset(
            TwCreateGeneratorPluginInstance(TwDeliverableRow("TwOscillator"), &EffectInterface));
        ASSERT_NE(plugin, nullptr);
        plugin->SetSampleRate(48000);
        plugin->InitProcessing();
        level = plugin->FindParameterByID(TwString("Level"));
        tone = plugin->FindParameterByID(TwString("Tone"));
        mix = plugin->FindParameterByID(TwString("Mix"));
        ASSERT_GE(level, 0);
        ASSERT_GE(tone, 0);
        ASSERT_GE(mix, 0);
        previousChooser = TwModulatorEditor::SetParameterChooser(
            [this](TwGeneratorAudioEffectPlugin&, int, TwControl*) { return nextChoice; });
    }
    void TearDown() override {
        TwModulatorEditor::SetParameterChooser(previousChooser);
        if (plugin) {
            plugin->DestroyEditor();
        }
    }
    TwWindowSystemOffscreen& System() {
        return static_cast<TwWindowSystemOffscreen&>(gui.GetWindows().GetWindowSystem());
    }
    static bool Enabled(TwModulatorEditor& editor, const char* name) {
        TwControl* control = editor.FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->GetFlags().IsEnabled();
    }
    static std::vector<std::string> Targets(TwLFO& modulator) {
        std::vector<std::string> names;
        for (int index = 0; index < modulator.GetTargetCount(); ++index) {
            names.push_back(Utf8(modulator.GetTargetAt(index).ParameterName));
        }
        return names;
    }

    TwHeadlessEditorGui gui;
    std::unique_ptr<TwGeneratorAudioEffectPlugin> plugin;
    int level = -1;
    int tone = -1;
    int mix = -1;
    int nextChoice = -1;
    TwModulatorEditor::ParameterChooser previousChooser;
};

TEST_F(TwModulatorEditorTest, TheButtonRunsTheEditorModallyAndClearsItsPointersAfterwards) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*plugin), nullptr);
    TwModulatorPanel* panel = plugin->GetModulatorPanel();
    ASSERT_NE(panel, nullptr);
    bool seen = false;
    EditorDriver driver(gui.GetWindows());
    driver
        .Then([&](TwModulatorEditor& editor) {
            seen = true;
            EXPECT_EQ(editor.GetNumber(), 1);
            EXPECT_EQ(Utf8(editor.GetCaption()), "Modulator 2");
            EXPECT_EQ(plugin->GetOpenModulatorEditor(), &editor);
            EXPECT_EQ(*plugin->GetModulatorShapeEditorSlot(1),
                      static_cast<TwObject*>(editor.GetSignalEditor()));
            EXPECT_EQ(*plugin->GetModulatorEnvelopeEditorSlot(1),
                      static_cast<TwObject*>(editor.GetADSREditor()));
            EXPECT_EQ(*plugin->GetModulatorShapeEditorSlot(0), nullptr);
            // At 100 % it leaves room for the host on a 1920 px screen and fits one 1080 px
            // high.
            EXPECT_LE(editor.GetEffectiveSize().x, 1400);
            EXPECT_LE(editor.GetEffectiveSize().y, 1080);
        })
        .Then([](TwModulatorEditor& editor) { editor.EndModal(1); })
        .Start();
    panel->Click(1);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(plugin->GetOpenModulatorEditor(), nullptr);
    EXPECT_EQ(*plugin->GetModulatorShapeEditorSlot(1), nullptr);
    EXPECT_EQ(*plugin->GetModulatorEnvelopeEditorSlot(1), nullptr);
    // An automation refresh after the editor closed finds no editor to touch.
    plugin->MarkModulatorDisplayStale();
    plugin->ProcessUpdate();

    // While the modulator learns, its button reads "REC"; a click ends learning and opens
    // nothing.
    panel->ChooseLearning(1, 0);
    EXPECT_TRUE(plugin->GetModulator(1).learning);
    EXPECT_EQ(Utf8(panel->GetButton(1)->GetContent().GetText()), "REC");
    panel->Click(1);
    EXPECT_FALSE(plugin->GetModulator(1).learning);
    EXPECT_EQ(Utf8(panel->GetButton(1)->GetContent().GetText()), "Modulator 2");
    EXPECT_EQ(plugin->GetOpenModulatorEditor(), nullptr);
}

// A user clicks a modulator's switch twice, the second click some time after the first: each
// click toggles the modulator. A second press inside the double-click time reaches the window
// as a double click (as does any press a sender stamps with no time), which the switch does
// not take, so it must still arrive as a press.
TEST_F(TwModulatorEditorTest, EveryClickOnAModulatorSwitchTogglesTheModulator) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*plugin), nullptr);
    TwModulatorPanel* panel = plugin->GetModulatorPanel();
    ASSERT_NE(panel, nullptr);
    TwCheckBox* box = panel->GetSwitch(0);
    ASSERT_NE(box, nullptr);
    const int enabled = plugin->FindParameterByID(TwString("LFO 1 Enabled"));
    ASSERT_GE(enabled, 0);
    TwLFO& modulator = plugin->GetModulator(0);
    using E = TwSystemEvent;
    struct Case {
        int spacingMs;
        int secondPress; // what the window system reports for the second press
    };
    const Case cases[] = {{300, E::LeftDoubleClick},
                          {600, E::LeftButtonDown},
                          {600, E::LeftDoubleClick},
                          {1200, E::LeftButtonDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacingMs << " ms, second press " << c.secondPress);
        const TwPoint size = box->GetEffectiveSize();
        const TwPoint at{box->GetWindowOrigin().x + size.x / 2,
                         box->GetWindowOrigin().y + size.y / 2};
        const auto handle = box->GetRoot()->GetNativeWindow()->GetNativeHandle();
        const auto click = [&](int press) {
            System().SendInput(handle, TwSyntheticEvents::Mouse(press, at.x, at.y, E::LeftButton));
            System().SendInput(handle, TwSyntheticEvents::Mouse(E::LeftButtonUp, at.x, at.y));
            System().ProcessEvents();
            gui.GetWindows().ExecutePendingEvents();
        };
        const bool before = modulator.IsActive();
        click(E::LeftButtonDown);
        EXPECT_NE(modulator.IsActive(), before) << "first click";
        EXPECT_EQ(plugin->GetParameter(enabled) > 0.5, modulator.IsActive());
        click(c.secondPress);
        EXPECT_EQ(modulator.IsActive(), before) << "second click";
        EXPECT_EQ(plugin->GetParameter(enabled) > 0.5, modulator.IsActive());
        EXPECT_EQ(box->GetCheckState() != 0, modulator.IsActive());
    }
}

// The switch shows what the host wrote into "Enabled" (and what a load brought) once the GUI side
// updates, so that the next click switches the modulator the other way.
TEST_F(TwModulatorEditorTest, TheSwitchFollowsTheEnabledParameter) {
    ASSERT_NE(TwHeadlessEditorGui::Open(*plugin), nullptr);
    TwCheckBox* box = plugin->GetModulatorPanel()->GetSwitch(1);
    ASSERT_NE(box, nullptr);
    const int enabled = plugin->FindParameterByID(TwString("LFO 2 Enabled"));
    ASSERT_GE(enabled, 0);
    plugin->SetParameter(enabled, 1.0, 0);
    plugin->ProcessUpdate();
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::On);

    TwXMLItem item("Settings");
    TwStoreContext store(true, &item);
    plugin->SetParameter(enabled, 0.0, 0);
    plugin->StoreSettings(store);
    plugin->SetParameter(enabled, 1.0, 0);
    plugin->ProcessUpdate();
    TwStoreContext load(false, &item);
    plugin->StoreSettings(load);
    plugin->ProcessUpdate();
    EXPECT_EQ(box->GetCheckState(), TwCheckBox::Off);
    EXPECT_FALSE(plugin->GetModulator(1).IsActive());
}

TEST_F(TwModulatorEditorTest, AddInsertsAfterTheSelectionAndDeleteKeepsTheFirstObject) {
    TwLFO& modulator = plugin->GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    TwLFOParameter* first = &modulator.FirstEntry();
    TwModulatorEditor editor(*plugin, 0);
    EXPECT_EQ(editor.GetEntryList()->GetItemCount(), 1);

    // A cancelled choice changes nothing.
    nextChoice = -1;
    editor.AddEntry();
    EXPECT_EQ(modulator.GetTargetCount(), 1);

    nextChoice = mix;
    editor.AddEntry();
    nextChoice = tone;
    editor.SelectEntry(0);
    editor.AddEntry();
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Level", "Tone", "Mix"}));
    EXPECT_EQ(editor.GetSelectedEntry(), 1);
    EXPECT_EQ(editor.GetEntryList()->GetItemCount(), 3);
    EXPECT_EQ(editor.GetEntryList()->GetCurrentIndex(), 1);
    EXPECT_EQ(modulator.GetTargetAt(1).valueBackup, TwLFOParameter::NoBackup);

    // The first entry deleted: its object stays and takes the second's settings.
    modulator.GetTargetAt(1).Value.floating.value = 0.125;
    editor.SelectEntry(0);
    editor.DeleteEntry();
    EXPECT_EQ(&modulator.FirstEntry(), first);
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Tone", "Mix"}));
    EXPECT_DOUBLE_EQ(first->Value.floating.value, 0.125);
    editor.SelectEntry(1);
    editor.DeleteEntry();
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Tone"}));
    EXPECT_EQ(editor.GetSelectedEntry(), 0);

    // The "Parameter" button binds the selected entry to another target.
    nextChoice = mix;
    editor.ChooseParameter();
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Mix"}));
    EXPECT_EQ(modulator.FirstEntry().parameter, mix);
    EXPECT_EQ(modulator.enabled.switchValues.value, 0) << "Enabled comes back as it was";
}

// The parameter selector opens on the selected entry's target ("Parameter"), so that confirming
// it keeps the target; for a new entry ("add") it opens with nothing asked for.
TEST_F(TwModulatorEditorTest, TheParameterSelectorOpensOnTheCurrentTarget) {
    TwModulatorEditor::SetParameterChooser(nullptr);
    TwLFO& modulator = plugin->GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    modulator.BindEntry(modulator.InsertEntry(1), mix);
    TwModulatorEditor editor(*plugin, 0);
    editor.SelectEntry(1);
    using SelectorDriver = ModalWindowDriver<TwStringListBoxWithTreeWindow>;
    std::string shown = "(not opened)";
    const auto current = [&](TwStringListBoxWithTreeWindow& selector) {
        const TwStringListBoxItem* item = selector.GetVisibleList()->GetCurrentItem();
        shown = item != nullptr ? Utf8(item->GetText()) : "(none)";
    };
    {
        SelectorDriver driver(gui.GetWindows());
        driver.Then(current)
            .Then([](TwStringListBoxWithTreeWindow& selector) { selector.EndModal(1); })
            .Start();
        editor.ChooseParameter();
        EXPECT_FALSE(driver.TimedOutOnce());
    }
    EXPECT_EQ(shown, "Mix");
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Level", "Mix"}));
    {
        SelectorDriver driver(gui.GetWindows());
        driver.Then(current)
            .Then([](TwStringListBoxWithTreeWindow& selector) { selector.EndModal(2); })
            .Start();
        editor.AddEntry();
        EXPECT_FALSE(driver.TimedOutOnce());
    }
    EXPECT_NE(shown, "(not opened)");
    EXPECT_EQ(modulator.GetTargetCount(), 2);
}

// An entry command pauses the modulator while it works; giving a deleted target back its value
// when that target is a modulator's Enabled switches the other modulator, not the paused one.
TEST_F(TwModulatorEditorTest, AnEntryCommandLeavesTheRunningModulatorOn) {
    TwLFO& modulator = plugin->GetModulator(0);
    const int otherEnabled = plugin->FindParameterByID(TwString("LFO 2 Enabled"));
    ASSERT_GE(otherEnabled, 0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    modulator.BindEntry(modulator.InsertEntry(1), otherEnabled);
    TwLFO& other = plugin->GetModulator(1);
    other.BindEntry(other.FirstEntry(), tone);
    plugin->SetParameter(level, 0.7, 0);
    modulator.Switch(true);
    plugin->SetParameter(level, 0.2, 0);        // as the modulator moved it
    plugin->SetParameter(otherEnabled, 1.0, 0); // the same
    TwModulatorEditor editor(*plugin, 0);
    editor.SelectEntry(1);
    editor.DeleteEntry();
    EXPECT_FALSE(other.IsActive()) << "the deleted target has its value back";
    EXPECT_TRUE(modulator.IsActive());
    EXPECT_FALSE(modulator.IsEnabledChangePending());
    EXPECT_NEAR(plugin->GetParameter(level), 0.2, 1e-9) << "the kept target was given back";
    EXPECT_DOUBLE_EQ(modulator.FirstEntry().valueBackup, 0.7);
}

TEST_F(TwModulatorEditorTest, DeletingTheLastEntryShowsTheMessageAndKeepsIt) {
    TwLFO& modulator = plugin->GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), tone);
    TwModulatorEditor editor(*plugin, 0);
    MessageBoxDriver boxes(gui.GetWindows());
    bool shown = false;
    boxes
        .Then([&](TwMessageDialogWindow& box) {
            shown = true;
            box.EndModal(1);
        })
        .Start();
    editor.DeleteEntry();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(boxes.TimedOutOnce());
    EXPECT_EQ(Targets(modulator), (std::vector<std::string>{"Tone"}));
}

TEST_F(TwModulatorEditorTest, EntryControlsFollowTheRangeSettings) {
    TwLFO& modulator = plugin->GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    modulator.FirstEntry().FullRange = TwAudioEffectPluginToAudioPluginAdapter::RangeInterval;
    TwLFOParameter& second = modulator.InsertEntry(1);
    modulator.BindEntry(second, tone);
    second.UseFirstRange = true;
    TwModulatorEditor editor(*plugin, 0);

    struct Case {
        int entry;
        bool useFirstRange, rangeMode, value, maxValue, depth;
    };
    const Case cases[] = {
        // Interval on entry 0: the maximum counts, the depth does not.
        {0, false, true, true, true, false},
        // Entry 1 takes the first's range: its own range controls are off.
        {1, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        editor.SelectEntry(c.entry);
        EXPECT_EQ(Enabled(editor, "UseFirstRange"), c.useFirstRange) << c.entry;
        EXPECT_EQ(Enabled(editor, "RangeMode"), c.rangeMode) << c.entry;
        EXPECT_EQ(Enabled(editor, "Value"), c.value) << c.entry;
        EXPECT_EQ(Enabled(editor, "MaxValue"), c.maxValue) << c.entry;
        EXPECT_EQ(Enabled(editor, "Depth"), c.depth) << c.entry;
    }
}

TEST_F(TwModulatorEditorTest, SettingsControlsFollowSyncAndTriggerSource) {
    TwLFO& modulator = plugin->GetModulator(1);
    TwModulatorEditor editor(*plugin, 1);
    struct Case {
        bool synchronized;
        int source;
        bool frequency, thresholds;
    };
    const Case cases[] = {
        {false, TwLFOEnvelopeMIDI, true, false},
        {true, TwLFOEnvelopeAudio, false, true},
        {false, TwLFOEnvelopeAudio, true, true},
    };
    for (const Case& c : cases) {
        modulator.hostSync.GetSyncOnOff() = c.synchronized ? 1 : 0;
        modulator.envelope.triggerSource = c.source;
        editor.Refresh();
        EXPECT_EQ(Enabled(editor, "Frequency"), c.frequency);
        EXPECT_EQ(Enabled(editor, "High-speed"), c.frequency);
        EXPECT_EQ(Enabled(editor, "Threshold On"), c.thresholds);
        EXPECT_EQ(Enabled(editor, "Threshold Off"), c.thresholds);
        EXPECT_TRUE(Enabled(editor, "RMSLength"));
    }
    // The tabs choose the mode.
    EXPECT_EQ(editor.GetModeTabs()->GetCount(), TwLFOModeCount);
    editor.GetModeTabs()->SetSelectedRef(TwStateRef<std::int32_t>::Value(TwLFOModeRandom), true);
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_EQ(modulator.mode, TwLFOModeRandom);
}

TEST_F(TwModulatorEditorTest, CopyAndPasteCarryEverySettingAndEntry) {
    TwLFO& source = plugin->GetModulator(0);
    source.BindEntry(source.FirstEntry(), mix);
    source.BindEntry(source.InsertEntry(1), tone);
    source.FirstEntry().Invert = true;
    source.mode = TwLFOModeEnvelope;
    source.frequency.floating.value = 0.4;
    source.follower.maximize = true;
    source.midiResetEnabled = true;
    {
        TwModulatorEditor editor(*plugin, 0);
        editor.Copy();
    }
    TwLFO& target = plugin->GetModulator(1);
    {
        TwModulatorEditor editor(*plugin, 1);
        editor.Paste();
        EXPECT_EQ(editor.GetEntryList()->GetItemCount(), 2);
        EXPECT_EQ(editor.GetModeTabs()->GetSelected(), TwLFOModeEnvelope);
    }
    TwXMLItem stored("A");
    TwStoreContext storeSource(true, &stored);
    source.Store(storeSource);
    TwXMLItem pasted("A");
    TwStoreContext storeTarget(true, &pasted);
    target.Store(storeTarget);
    EXPECT_EQ(XmlText(stored), XmlText(pasted));
    EXPECT_EQ(Targets(target), (std::vector<std::string>{"Mix", "Tone"}));

    // A root element of another name loads all the same; without data the paste changes
    // nothing.
    TwXMLItem other("Other");
    TwStoreContext storeOther(true, &other);
    source.frequency.floating.value = 0.8;
    source.Store(storeOther);
    const std::string text = XmlText(other);
    ASSERT_TRUE(System().SetClipboardData(TwString(TwModulatorClipboardFormatName), text));
    TwModulatorEditor editor(*plugin, 1);
    editor.Paste();
    EXPECT_DOUBLE_EQ(target.frequency.floating.value, 0.8);
    ASSERT_TRUE(System().SetClipboardData(TwString("text/plain"), "x"));
    EXPECT_THROW(editor.Paste(), TwException);
    EXPECT_DOUBLE_EQ(target.frequency.floating.value, 0.8);
}

// The shape editors take the forms that fit the editor's column: the signal generator's narrow
// form (one tracker per row in three columns) and the ADSR editor's four-column form.
TEST_F(TwModulatorEditorTest, TheShapeEditorsTakeTheNarrowAndTheFourColumnForms) {
    TwModulatorEditor editor(*plugin, 0);
    const auto columns = [](TwControl* holder) {
        EXPECT_NE(holder, nullptr);
        if (holder == nullptr || holder->GetLayouts().empty()) {
            return 0;
        }
        auto* grid = dynamic_cast<TwLayoutGrid*>(holder->GetLayouts().back());
        return grid != nullptr ? grid->GetColumnCount() : 0;
    };
    EXPECT_EQ(columns(editor.GetSignalEditor()->GetTrackerGrid()), 3);
    EXPECT_EQ(columns(editor.GetADSREditor()->GetTrackerGrid()), 4);
}

// A click on an entry's check box switches that target alone; the list runs OnListCheck.
TEST_F(TwModulatorEditorTest, AClickOnAnEntrysCheckBoxSwitchesThatTargetOnAndOff) {
    TwLFO& modulator = plugin->GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    modulator.BindEntry(modulator.InsertEntry(1), tone);
    TwModulatorEditor editor(*plugin, 0);
    editor.ShowWindow();
    editor.UpdateLayout();
    TwStringListBox& list = *editor.GetEntryList();
    const TwRect box = list.GetCheckBoxRect(1);
    ASSERT_FALSE(TwIsEmptyRect(box));
    const TwPoint origin = list.GetWindowOrigin();
    const int x = origin.x + (box.left + box.right) / 2;
    const int y = origin.y + (box.top + box.bottom) / 2;
    const auto click = [&] {
        const TwNativeWindow::Handle window = editor.GetNativeWindow()->GetNativeHandle();
        System().SendInput(window, TwSyntheticEvents::Mouse(TwSystemEvent::LeftButtonDown, x, y));
        System().SendInput(window, TwSyntheticEvents::Mouse(TwSystemEvent::LeftButtonUp, x, y));
        System().ProcessEvents();
        gui.GetWindows().ExecutePendingEvents();
    };
    ASSERT_TRUE(modulator.GetTargetAt(1).ParameterEnabled);
    click();
    EXPECT_FALSE(modulator.GetTargetAt(1).ParameterEnabled);
    EXPECT_TRUE(modulator.GetTargetAt(0).ParameterEnabled);
    EXPECT_EQ(list.GetItem(1)->GetCheck(), 0);
    click();
    EXPECT_TRUE(modulator.GetTargetAt(1).ParameterEnabled);
}

// The window system's clipboard answers only after looking whether another thread could take
// the plug-in's processing lock and the modulators' lock at that moment: a transfer that waits
// for another client must not hold the audio thread.
class LockProbingSystem final : public TwWindowSystemOffscreen {
public:
    explicit LockProbingSystem(TwLock& processing) : processing(processing) {}
    bool SetClipboardData(const TwString& format, const std::string& bytes) override {
        Probe();
        return TwWindowSystemOffscreen::SetClipboardData(format, bytes);
    }
    bool GetClipboardData(const TwString& format, std::string& bytes) override {
        Probe();
        return TwWindowSystemOffscreen::GetClipboardData(format, bytes);
    }
    int transfers = 0;
    int transfersUnderALock = 0;

private:
    static bool FreeForAnotherThread(TwLock& lock) {
        int result = 1;
        std::thread([&] {
            result = lock.Lock(0); // a try: never waits
            if (result == 0) {
                lock.Unlock();
            }
        }).join();
        return result == 0;
    }
    void Probe() {
        ++transfers;
        if (!FreeForAnotherThread(processing) || !FreeForAnotherThread(ModulatorLock())) {
            ++transfersUnderALock;
        }
    }
    TwLock& processing;
};

TEST_F(TwModulatorEditorTest, CopyAndPasteUseTheClipboardOutsideTheLocks) {
    TwModulatorEditor editor(*plugin, 0);
    auto owned = std::make_unique<LockProbingSystem>(plugin->ProcessingLock());
    LockProbingSystem& probing = *owned;
    TwWindows clipboardWindows(nullptr, std::move(owned));
    TwWindows* previous = TwGetWindows();
    TwSetWindows(&clipboardWindows); // only the clipboard goes through these windows
    plugin->GetModulator(0).frequency.floating.value = 0.3;
    editor.Copy();
    plugin->GetModulator(0).frequency.floating.value = 0.9;
    editor.Paste();
    TwSetWindows(previous);
    EXPECT_EQ(probing.transfers, 2);
    EXPECT_EQ(probing.transfersUnderALock, 0);
    EXPECT_DOUBLE_EQ(plugin->GetModulator(0).frequency.floating.value, 0.3);
}

} // namespace
