// Tests of the MIDI controller editor: the rows as they open, MIDI learn through the adapter's
// MIDI path, the typed range values, Cancel, the closed editor's silence, and its golden picture.
#include "effect/editor/windows/controller_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/core/caption_button.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/adapter/adapter_midi.h"
#include "effect/editor/windows/tests/golden_window.h"
#include "effect/editor/windows/tests/shell_test_adapter.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "presets/preset_files.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/string_text.h"
#include "xml/store_context.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Entry = TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo;

// Searches depth first and tests a child before that child's own children, so the first match in
// this order wins when names repeat. The root itself is not tested. Without a match the result is
// null, which dynamic_cast passes on as null, so callers check after the cast.
TwControl* Descendant(TwControl& root, const char* name) {
    for (TwControl* child : root.GetChildren()) {
        if (child->GetName() == TwString(name)) {
            return child;
        }
        if (TwControl* found = Descendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Gives each test a created adapter and an offscreen window system that receives the MIDI
// notifications. The entries pointer leads to the adapter's own assignments: a write through it
// changes what the editor and the MIDI path read, and a read shows what the editor has stored.
class TwControllerEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so the tests can use
        // entries without checking it.
        ASSERT_TRUE(adapter.Create());
        entries = adapter.GetControllerAssignments();
        ASSERT_NE(entries, nullptr);
        // The editor shell hands MIDI notifications to the GUI thread through its windows.
        previousProcessor = TwGetMIDINotificationProcessor();
        // The queue gets its room before the processor is installed, so no notification can arrive
        // ahead of it.
        gui.windows->ReserveQueue(16);
        TwSetMIDINotificationProcessor(gui.windows.get());
    }
    // The processor is global and points into this fixture's gui. Putting the previous one back
    // keeps later tests from posting to a destroyed window system.
    void TearDown() override { TwSetMIDINotificationProcessor(previousProcessor); }
    // MIDI calls on the adapter post their notifications to the window system. A test has to run
    // them here before it looks at what the editor made of them.
    void RunPosted() { gui.windows->ExecutePendingEvents(); }

    // Declared before the adapter, so it is created first and destroyed last.
    OffscreenGui gui{"TwControllerEditorTest"};
    TwTestAdapter adapter;
    Entry* entries = nullptr;
    TwEventProcessor* previousProcessor = nullptr;
};

TEST_F(TwControllerEditorTest, RowsShowTheEntriesAndTheSourceNames) {
    // Emptied before the editor is constructed, because construction is what fills a missing
    // identifier in. The entry itself changes, not just the button's text.
    entries[4].name = TwString();
    entries[4].parameter = 0;
    TwControllerEditor editor(adapter);
    EXPECT_EQ(entries[4].name, adapter.GetParameterID(0)) << "an empty ID becomes parameter 0's";
    EXPECT_EQ(editor.GetParameterButton(4)->GetContent()->text, adapter.GetParameterID(0));

    const TwStringList& names = editor.GetSourceNames();
    // 128 controller numbers, 0 to 127, plus two further sources at 128 and 129. A controller
    // without a known name, such as 3, is listed by its number alone.
    ASSERT_EQ(names.Count(), 130);
    EXPECT_EQ(names[0], TwString("0 - Bank select"));
    EXPECT_EQ(names[3], TwString("3"));
    EXPECT_EQ(names[7], TwString("7 - Main volume"));
    EXPECT_EQ(names[127], TwString("127 - Poly on"));
    EXPECT_EQ(names[128], TwString("Aftertouch"));
    EXPECT_EQ(names[129], TwString("Pitch-bend"));
}

TEST_F(TwControllerEditorTest, LearnBindsTheMovedControllerWhichThenDrivesTheParameter) {
    TwControllerEditor editor(adapter);
    // Two rows learn at the same time, and the one message below is expected to bind both.
    editor.GetLearnButton(2)->SetSwitched(true);
    editor.GetLearnButton(5)->SetSwitched(true);
    // Controller 7 moved on MIDI channel 3 (0-based 2), through the adapter's MIDI path.
    adapter.ProcessMIDIController(0, 0.0, 2, 7, 0.25);
    RunPosted();
    for (const int row : {2, 5}) {
        // Entries count channels from 1 while the MIDI call counts from 0, so channel index 2 is
        // stored as 3.
        EXPECT_EQ(entries[row].channel, 3) << row;
        EXPECT_EQ(entries[row].controller, 7) << row;
        EXPECT_EQ(editor.GetSourceSwitcher(row)->GetValue()->GetText(),
                  TwString("7 - Main volume"));
        EXPECT_EQ(editor.GetChannelSwitcher(row)->GetValue()->GetText(), TwString("3"));
    }
    EXPECT_NE(entries[3].controller, 7) << "rows not learning stay";

    // Channel pressure while learning: source 128.
    adapter.ProcessAftertouch(0, 0.0, 2, 0, 0.5);
    RunPosted();
    // The pressure source replaces the controller 7 learned a moment ago, so a learning row keeps
    // listening after its first match.
    EXPECT_EQ(entries[2].controller, Entry::PressureController);
    // Learning has to end before the next controller message, which should drive the parameter and
    // not bind the rows again.
    editor.GetLearnButton(5)->SetSwitched(false);
    editor.GetLearnButton(2)->SetSwitched(false);

    // Row 2 enabled on the gain: the learned controller moves it.
    entries[2].controller = 7;
    // Controller 7 is written back by hand because the pressure message left 128 in the row.
    // Channel 3 is still there from learning, so the message on channel index 2 further down
    // matches.
    editor.SetRowParameter(2, TwTestEffect::GainIndex);
    editor.GetEnableBox(2)->Toggle(0, 0);
    RunPosted();
    ASSERT_TRUE(entries[2].enabled);
    adapter.ProcessMIDIController(0, 0.0, 2, 7, 0.5);
    // The expected value comes from the row's own mapping of 0.5, so the check holds whatever
    // value and range the row opened with.
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::GainIndex), entries[2].MapControllerValue(0.5),
                1e-6);
}

TEST_F(TwControllerEditorTest, EditedRowsAreStoredWithThePluginState) {
    {
        // The editor lives in an inner block and is destroyed before anything is stored, which
        // proves that the edits reached the adapter and were not held by the window.
        TwControllerEditor editor(adapter);
        editor.SetRowParameter(9, TwTestEffect::StepsIndex);
        editor.GetEnableBox(9)->Toggle(0, 0);
        editor.SetNoteRowParameter(2, TwTestEffect::GainIndex);
        editor.GetNoteEnableBox(2)->Toggle(0, 0);
        RunPosted();
    }
    TwXMLItem stored;
    // The same StoreControllers call works both ways: true writes into the item, false reads from
    // it.
    TwStoreContext storing(true, &stored);
    adapter.StoreControllers(storing);

    TwTestAdapter reloaded;
    ASSERT_TRUE(reloaded.Create());
    TwStoreContext loading(false, &stored);
    reloaded.StoreControllers(loading);
    const Entry& row = reloaded.GetControllerAssignments()[9];
    EXPECT_TRUE(row.enabled);
    EXPECT_EQ(row.parameter, TwTestEffect::StepsIndex);
    // The identifier is checked beside the index, since a row carries both and the name is what
    // finds the parameter again after a rebuild.
    EXPECT_EQ(row.name, adapter.GetParameterID(TwTestEffect::StepsIndex));
    const auto& note = reloaded.GetNoteControllers()[2];
    EXPECT_TRUE(note.enabled);
    EXPECT_EQ(note.parameter, TwTestEffect::GainIndex);
}

// The controller presets: the bar in the window's caption; previous and next load the stored
// assignments into the entries and the rows.
TEST_F(TwControllerEditorTest, PresetBarLoadsControllerPresets) {
    TwControllerEditor editor(adapter);
    TwPresetManagerT<TwControllerEditor>& manager = editor.GetPresetManager();
    // The name is the plug-in's own with "Controllers" added, which keeps the two managers' names
    // apart.
    EXPECT_EQ(manager.name, adapter.GetPresetManager().name.Concat("Controllers"));
    const std::vector<TwCaptionButton*>& buttons = editor.GetCaptionButtons();
    // Button 0 opens the presets, 1 steps back and 2 steps forward, as the clicks below rely on.
    ASSERT_EQ(buttons.size(), 3U);
    EXPECT_EQ(buttons[0]->name, TwString("presetbutton"));

    TwXMLItem document("presets");
    for (const int parameter : {TwTestEffect::GainIndex, TwTestEffect::StepsIndex}) {
        // The row is changed before StorePreset takes its snapshot, so preset 0 holds the gain and
        // preset 1 the steps parameter.
        editor.SetRowParameter(0, parameter);
        TwXMLItem* preset = document.AddSubItem("preset");
        preset->SetAttribute("name", adapter.GetParameterID(parameter));
        ASSERT_TRUE(manager.GetAccess().StorePreset(*preset, 0, nullptr, true));
    }
    SavePresetsFile(document, manager.GetPresetsFilePath());
    // Moves the row off the steps parameter it was left on, so the first click has something
    // visible to change.
    editor.SetRowParameter(0, 0);

    // Fires the button's event directly, without mouse input or layout.
    const auto click = [](TwCaptionButton* button) {
        TwOnItemParams<TwCaptionButton*> params;
        params.item = button;
        button->clickEvent.Fire(params);
    };
    // Starting from preset 0, next loads preset 1 with the steps parameter and previous returns to
    // preset 0 with the gain.
    manager.currentPresetIndex = 0;
    click(buttons[2]);
    EXPECT_EQ(entries[0].parameter, TwTestEffect::StepsIndex);
    EXPECT_EQ(editor.GetParameterButton(0)->GetContent()->text,
              adapter.GetParameterID(TwTestEffect::StepsIndex));
    click(buttons[1]);
    EXPECT_EQ(entries[0].parameter, TwTestEffect::GainIndex);
    EXPECT_EQ(editor.GetParameterButton(0)->GetContent()->text,
              adapter.GetParameterID(TwTestEffect::GainIndex));
    // Runs whatever the clicks posted while the editor still exists.
    RunPosted();
}

TEST_F(TwControllerEditorTest, TypedRangeValuesAreClampedIntoTheParameter) {
    TwControllerEditor editor(adapter);
    editor.SetRowParameter(3, TwTestEffect::GainIndex);
    // Controls in a row are named by their kind and the row number, so "Value3" belongs to row 3.
    auto* value = dynamic_cast<TwControlValue*>(Descendant(editor, "Value3"));
    auto* maximum = dynamic_cast<TwControlValue*>(Descendant(editor, "MaxValue3"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(maximum, nullptr);
    // The gain ends at 24 dB, so 1000 lands on the normalised upper end 1.0. In the same way -1000
    // lies below -24 dB and lands on 0.0.
    value->GetValue()->SetDisplayText(TwString("1000"));
    EXPECT_EQ(entries[3].value, 1.0);
    maximum->GetValue()->SetDisplayText(TwString("-1000"));
    EXPECT_EQ(entries[3].maxValue, 0.0);
    // The maximum now lies below the value, yet the value box still shows its own end of the
    // range: the two limits are clamped to the parameter, not to each other.
    EXPECT_EQ(value->GetValue()->GetDisplayText(), adapter.GetParameterValueNameFrom01(0, 1.0));
}

TEST_F(TwControllerEditorTest, DepthResetsToTheFullRange) {
    // Set to something other than the full range before the editor opens, so that Reset has a
    // change to make.
    entries[2].range = 0.25;
    TwControllerEditor editor(adapter);
    auto* depth = dynamic_cast<TwControlValue*>(Descendant(editor, "Depth2"));
    ASSERT_NE(depth, nullptr);
    depth->GetValue()->Reset();
    EXPECT_EQ(entries[2].range, 1.0);
}

TEST_F(TwControllerEditorTest, CancelRestoresEveryEntryAndAClosedEditorHearsNothing) {
    // A copy, not a reference, because the editor writes into the live entry while it is open.
    const Entry before = entries[6];
    const bool noteBefore = adapter.GetNoteControllers()[1].enabled;
    // The modal call blocks until the window closes, so the steps are queued beforehand and run
    // one after the other inside it.
    ModalWindowDriver<TwControllerEditor> driver(*gui.windows);
    driver
        .Then([](TwControllerEditor& editor) {
            // Makes three kinds of change for Cancel to undo: a row that learns, a row with a new
            // parameter and a note row with its enable box flipped.
            editor.GetLearnButton(6)->SetSwitched(true);
            editor.SetRowParameter(6, TwTestEffect::StepsIndex);
            editor.GetNoteEnableBox(1)->Toggle(0, 0);
        })
        .Then([this](TwControllerEditor&) { adapter.ProcessMIDIController(0, 0.0, 9, 74, 1.0); })
        .Then([](TwControllerEditor& editor) { editor.GetButtons().cancelButton->Click(0, 0); });
    driver.Start();
    // Cancel ends the modal run with 2.
    EXPECT_EQ(OpenControllerEditor(adapter, nullptr), 2);
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(entries[6].channel, before.channel);
    EXPECT_EQ(entries[6].controller, before.controller);
    EXPECT_EQ(entries[6].parameter, before.parameter);
    EXPECT_EQ(entries[6].name, before.name);
    EXPECT_EQ(adapter.GetNoteControllers()[1].enabled, noteBefore);
    EXPECT_TRUE(gui.windows->GetTopWindows().empty());

    // The editor is gone: a later controller binds nothing.
    adapter.ProcessMIDIController(0, 0.0, 9, 74, 1.0);
    // Delivers anything the late controller posted; without this a binding still waiting in the
    // queue would go unnoticed.
    RunPosted();
    EXPECT_EQ(entries[6].controller, before.controller);
}

TEST(TwControllerEditorValueBoxes, HoldTheLongestTextOfTheirParameter) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    TwControllerEditor editor(adapter);
    // The rectangle's edges are both inside it, hence the added 1: left 10 and right 49 make 40
    // pixels.
    const auto buttonWidth = [](TwTracker& tracker) {
        TwRect rect;
        tracker.GetStyle()->GetValueButtonRect(rect, tracker);
        return rect.right - rect.left + 1;
    };
    // Row 1 addresses "Gain" (-24 to 24 dB), then "Steps" (0 to 10); both boxes follow.
    editor.SetRowParameter(1, TwTestEffect::GainIndex);
    // The same row is moved from one parameter to the other, so widths kept from the first would
    // show up in the second pass.
    for (const int parameter : {int(TwTestEffect::GainIndex), int(TwTestEffect::StepsIndex)}) {
        editor.SetRowParameter(1, parameter);
        editor.ShowWindow();
        editor.UpdateLayout();
        const TwPoint minimal = editor.GetMinimalSize();
        // At the minimal size the boxes have the least room, so text that fits here is the case
        // worth testing.
        editor.Resize(minimal.x, minimal.y);
        for (TwTracker* tracker : {editor.GetValueTracker(1), editor.GetMaxValueTracker(1)}) {
            ASSERT_NE(tracker, nullptr);
            // The text at the normalised position 0.0, for the gain its -24 dB end, is measured
            // with the tracker's own drawer.
            const TwContentRef lowest = tracker->GetValue()->GetContentAt(0.0);
            TwDrawScope scope(*tracker);
            std::int32_t width = 0;
            std::int32_t height = 0;
            lowest->Measure(lowest, *scope.GetDrawer(), width, height);
            EXPECT_GE(tracker->MeasureWidestValueText(), width) << parameter;
            // Strictly wider, because the button needs some room around the text and not just the
            // text's width.
            EXPECT_GT(buttonWidth(*tracker), width) << Utf8(lowest->text) << " fits";
        }
    }
}

TEST(TwControllerEditorGolden, ControllerEditor) {
    // Comes before the gui and the adapter, so it is in place when they are created and outlives
    // them both.
    TemporaryHome home;
    // Builds its own gui because the picture depends on the style and the scale, here the demo
    // style at 100.
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    TwControllerEditor editor(adapter);
    ExpectGoldenWindow(editor, "controller_editor_100");
}

TEST_F(TwControllerEditorTest, ParameterButtonsBindThroughTheSelectorAndTheBindingLasts) {
    using Chooser = TwStringListBoxWithTreeWindow;
    struct Case {
        const char* name;
        int row;
        bool note;
        bool confirm;
    };
    const Case cases[] = {
        {"controller row chosen", 5, false, true},
        {"controller row cancelled", 6, false, false},
        {"note row chosen", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwControllerEditor editor(adapter);
        // Read after the editor is constructed, since opening it can already alter an entry, and
        // before the chooser runs.
        const int before =
            c.note ? adapter.GetNoteControllers()[c.row].parameter : entries[c.row].parameter;
        ModalWindowDriver<Chooser> chooser(*gui.windows);
        chooser.Then([&c](Chooser& open) {
            open.SelectValue(TwTestEffect::StepsIndex);
            (c.confirm ? open.GetOkButton() : open.GetCancelButton())->Click(0, 0);
        });
        // Started before ChooseParameter, which blocks until the chooser closes; the queued step
        // selects the entry and presses the case's button meanwhile.
        chooser.Start();
        editor.ChooseParameter(c.row, c.note);
        EXPECT_FALSE(chooser.TimedOutOnce());
        const int expected = c.confirm ? TwTestEffect::StepsIndex : before;
        // Takes the plug-in as an argument so the same lookup serves this adapter and the one
        // loaded from the stored state.
        const auto bound = [&c](TwAudioEffectPluginToAudioPluginAdapter& plugin) {
            return c.note ? plugin.GetNoteControllers()[c.row].parameter
                          : plugin.GetControllerAssignments()[c.row].parameter;
        };
        EXPECT_EQ(bound(adapter), expected);
        // A cancelled choice has no new binding to follow, so the case ends once the old index is
        // confirmed.
        if (!c.confirm) {
            continue;
        }
        TwButton* button =
            c.note ? editor.GetNoteParameterButton(c.row) : editor.GetParameterButton(c.row);
        EXPECT_EQ(button->GetContent()->text, adapter.GetParameterID(TwTestEffect::StepsIndex));
        if (!c.note) {
            // The bound row drives the parameter from its controller.
            Entry& entry = entries[c.row];
            entry.enabled = true;
            // No one-based channel has the number 0, and the row still answers the message on
            // channel index 3 below.
            entry.channel = 0;
            entry.controller = 64;
            entry.value = 0.2;
            entry.range = 0.4;
            entry.rangeMode = TwAudioEffectPluginToAudioPluginAdapter::RangeUpAndDown;
            adapter.ProcessMIDIController(0, 0.0, 3, 64, 1.0);
            // The controller's top gives the value 0.2 plus half the range of 0.4, which is 0.4.
            // The tolerance of 0.05 is half the distance between whole values of the 0 to 10
            // parameter.
            EXPECT_NEAR(adapter.GetParameter(TwTestEffect::StepsIndex), 0.4, 0.05);
        }
        // A stale index is found again from the identifier when the parameters are rebuilt,
        // and the stored state brings the binding back.
        (c.note ? adapter.GetNoteControllers()[c.row].parameter : entries[c.row].parameter) = 0;
        // The index was just overwritten with 0 while the identifier stayed, so a correct index
        // afterwards can come from nothing but the identifier.
        adapter.RecreateParameters();
        EXPECT_EQ(bound(adapter), TwTestEffect::StepsIndex);
        TwXMLItem state("settings");
        TwStoreContext storing(true, &state);
        // Stores the adapter's whole state this time, which shows that the controller and note
        // rows are part of it.
        adapter.Store(storing);
        TwTestAdapter loaded;
        ASSERT_TRUE(loaded.Create());
        TwStoreContext loading(false, &state);
        loaded.Store(loading);
        EXPECT_EQ(bound(loaded), TwTestEffect::StepsIndex);
        // Empties the queue while this case's editor is alive, so nothing carries over to the next
        // one.
        RunPosted();
    }
}

} // namespace
