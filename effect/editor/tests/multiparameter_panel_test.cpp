// Tests of the editor's multiparameter controls: the row of buttons (captions, learning, slider
// or switch by mode, the slider driving the targets, the switch and trigger), and the knob panel
// of the simple page (visible multiparameters, groups, rows).
#include "effect/editor/multiparameter_panel.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/text/edit.h"
#include "controls/value/rotator.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/adapter/multi_parameter.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "effect/editor/windows/multiparameter_editor.h"
#include "effect/editor/windows/shell_menus.h"
#include "effect/tests/test_effect.h"
#include "layout/tests/modal_window_driver.h"
#include "testing/allocation_counter.h"
#include "testing/stereo_buffers.h"
#include "testing/string_text.h"
#include "testing/test_data_folder.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using MultiParameter = Adapter::TwMultiParameter;

std::string CaptionOf(TwButton& button) {
    const TwContentRef content = button.GetContent();
    return Utf8(content.GetText());
}

// Opens the real editor shell over the off-screen window system and hands each test the shell's
// multiparameter panel. The tests call the panel's methods directly instead of sending mouse
// input, and they read results from its controls or from the adapter's parameters.
class TwMultiParameterPanelTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, because they return from the function, so
    // creation is checked with EXPECT.
    TwMultiParameterPanelTest() { EXPECT_TRUE(adapter.Create()); }
    // The body runs before any member is destroyed, so the editor closes while the window system
    // in gui is still installed.
    ~TwMultiParameterPanelTest() override { adapter.DestroyEditor(); }

    // Keeps the shell in root, so a test can fetch the panel again after a rebuild. A test that
    // sets names, groups or modes for the first display does so before this call.
    TwMultiParameterPanel& OpenPanel() {
        root = TwHeadlessEditorGui::Open(adapter);
        EXPECT_NE(root, nullptr);
        EXPECT_NE(root->GetMultiParameterPanel(), nullptr);
        return *root->GetMultiParameterPanel();
    }
    MultiParameter& Multi(int index) { return *adapter.GetMultiParameter(index); }
    void RunPosted() { gui.GetWindows().ExecutePendingEvents(); }

    // Members are destroyed in reverse order: the adapter goes first, then the GUI it was shown
    // in, then the folder. Keep the adapter declared after gui.
    TwTestDataFolder folder;
    TwHeadlessEditorGui gui;
    TwTestAdapter adapter;
    // Not owned, and null until OpenPanel. Destroying the editor leaves it stale until the next
    // OpenPanel sets it again.
    TwEffectEditorRoot* root = nullptr;
};

// A caption has three sources: "REC" while learning, else the name, else the one-based number, so
// index 2 without a name reads "Multiparameter 3".
TEST_F(TwMultiParameterPanelTest, ButtonsShowNameNumberOrRecording) {
    Multi(0).Name = "Drive";
    TwMultiParameterPanel& panel = OpenPanel();
    // Index 3 is checked first, so the row is known to reach four buttons before the lower ones
    // are dereferenced.
    ASSERT_NE(panel.GetButton(3), nullptr);
    EXPECT_EQ(CaptionOf(*panel.GetButton(0)), "Drive");
    EXPECT_EQ(CaptionOf(*panel.GetButton(2)), "Multiparameter 3") << "unnamed: one-based number";
    EXPECT_TRUE(panel.GetButton(0)->GetFlags().IsInParentHelp());
    EXPECT_FALSE(panel.GetButton(1)->GetFlags().IsInParentHelp()) << "the help describes one";

    // Learning starts on the multiparameter itself, not through the panel, so FollowChanges is
    // called to bring the caption up to date.
    Multi(0).StartLearning(false);
    panel.FollowChanges();
    EXPECT_EQ(CaptionOf(*panel.GetButton(0)), "REC");
    // A click while recording ends the recording; no editor opens (none is driven: one that
    // opened would keep the test waiting for its run).
    panel.ClickButton(0);
    EXPECT_FALSE(Multi(0).IsLearning());
    EXPECT_EQ(adapter.GetEditorReferences().multiParameterEditor, nullptr);
    EXPECT_EQ(CaptionOf(*panel.GetButton(0)), "Drive");
}

// Both cases start with the gain bound and then move only the step parameter. "Learn" ends with
// gain and steps, "Clear & Learn" with steps alone.
TEST_F(TwMultiParameterPanelTest, LearnMenuChoiceRecordsMovedParametersUntilTheClick) {
    TwMultiParameterPanel& panel = OpenPanel();
    struct Case {
        const char* name;
        int choice; // the learn menu's item: 0 "Learn", 1 "Clear & Learn"
        std::vector<int> targets;
    };
    const Case cases[] = {
        {"learn keeps the bound target", 0, {TwTestEffect::GainIndex, TwTestEffect::StepsIndex}},
        {"clear and learn keeps only what moved", 1, {TwTestEffect::StepsIndex}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiParameter& multi = Multi(3);
        // Both cases use index 3 of the same adapter, so a fresh multiparameter is assigned to
        // drop the targets and range the previous case learned.
        multi.Assign(MultiParameter(&adapter, nullptr, 3));
        multi.First().SetParameter(TwTestEffect::GainIndex, adapter);
        TwStartMultiParameterLearning(adapter, 3, c.choice);
        EXPECT_EQ(CaptionOf(*panel.GetButton(3)), "REC");
        // The user's moves reach the host and the recording multiparameter.
        adapter.SendAutomation(TwTestEffect::StepsIndex, 0.2);
        // Two different values are needed to record a range: the learned target must span 0.2 to
        // 0.8. A single move could not show that both ends are kept.
        adapter.SendAutomation(TwTestEffect::StepsIndex, 0.8);
        panel.ClickButton(3);
        EXPECT_FALSE(multi.IsLearning());
        EXPECT_EQ(CaptionOf(*panel.GetButton(3)), "Multiparameter 4");
        std::vector<int> bound;
        for (int i = 0; i < multi.GetTargetCount(); ++i) {
            bound.push_back(multi.GetTargetAt(i).parameter);
        }
        EXPECT_EQ(bound, c.targets);
        // The learned target is the last one in both cases: index 1 after the kept gain, index 0
        // after a clear. Its ends are the normalized values that were sent, not step counts, so
        // 0.2 stays 0.2 although the parameter counts from 0 to 10.
        const Adapter::TwParameterToEdit& learned = multi.GetTargetAt(multi.GetTargetCount() - 1);
        EXPECT_EQ(learned.FullRange, Adapter::RangeInterval);
        EXPECT_NEAR(learned.Value.floating.value, 0.2, 1e-9);
        EXPECT_NEAR(learned.MaxValue.floating.value, 0.8, 1e-9);
    }
}

TEST_F(TwMultiParameterPanelTest, ClickOpensTheEditorWhoseChangesTheRowShows) {
    TwMultiParameterPanel& panel = OpenPanel();
    // The click does not return until the modal editor closes, so the steps that fill it in and
    // press OK must be queued and started beforehand.
    ModalWindowDriver<Adapter::MultiParameterEditor> driver(gui.GetWindows());
    driver.Then([](Adapter::MultiParameterEditor& open) {
        open.GetNameEdit()->SetText(TwString("Sweep"));
        open.TakeTexts();
        open.GetModeSwitcher()->GetValue()->SetItemIndex(Adapter::MultiParameterSwitch);
        open.GetButtons().okButton->Click(0, 0);
    });
    driver.Start();
    panel.ClickButton(1);
    EXPECT_FALSE(driver.TimedOutOnce());
    // The row is read straight after the click returns, with no FollowChanges in between, so the
    // click itself has to refresh the captions and the slider or switch.
    EXPECT_EQ(CaptionOf(*panel.GetButton(1)), "Sweep");
    EXPECT_FALSE(panel.GetTracker(1)->GetFlags().IsVisible()) << "Switch: the switch shows";
    EXPECT_TRUE(panel.GetSwitch(1)->GetFlags().IsVisible());
    // Only index 1 changed its mode, so its neighbour must keep its slider.
    EXPECT_TRUE(panel.GetTracker(0)->GetFlags().IsVisible());
}

// The panel is replaced while its own ClickButton is still waiting on the modal editor. Code that
// runs after the wait must therefore reach the new row and not rely on the old one.
TEST_F(TwMultiParameterPanelTest, EditorRebuiltWhileTheMultiParameterEditorRuns) {
    // The reference is deliberately not kept, since the rebuild below would leave it pointing at
    // the old panel.
    OpenPanel().GetButton(2);
    ModalWindowDriver<Adapter::MultiParameterEditor> driver(gui.GetWindows());
    driver.Then([this](Adapter::MultiParameterEditor& open) {
        open.GetNameEdit()->SetText(TwString("Late"));
        open.TakeTexts();
        adapter.RebuildEditor(); // the row the click came from goes
    });
    // OK is pressed in a separate step, so the modal editor has to go on running after the rebuild
    // before it closes.
    driver.Then(
        [](Adapter::MultiParameterEditor& open) { open.GetButtons().okButton->Click(0, 0); });
    driver.Start();
    root->GetMultiParameterPanel()->ClickButton(2);
    EXPECT_FALSE(driver.TimedOutOnce());
    TwMultiParameterPanel* rebuilt = root->GetMultiParameterPanel();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(CaptionOf(*rebuilt->GetButton(2)), "Late") << "the new row shows the edit";
}

// Covers the slider first, then the switch and the trigger, all on one target whose interval is
// the full range from 0 to 1. A position of 0.25 therefore gives the parameter exactly 0.25.
TEST_F(TwMultiParameterPanelTest, SliderAndSwitchDriveTheTargets) {
    TwMultiParameterPanel& panel = OpenPanel();
    MultiParameter& multi = Multi(0);
    Adapter::TwParameterToEdit& target = multi.First();
    target.SetParameter(TwTestEffect::DryWetIndex, adapter);
    target.Value.floating.value = 0.0;
    target.MaxValue.floating.value = 1.0;
    target.FullRange = Adapter::RangeInterval;

    // The slider: percent text, the target follows.
    panel.GetTracker(0)->SetNormalizedValue(0.25, false);
    // Carries the slider's position to the targets; the test calls it by hand after moving the
    // tracker.
    panel.ApplyValue(0);
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::DryWetIndex), 0.25, 1e-9);
    EXPECT_EQ(Utf8(panel.GetTracker(0)->GetValue()->GetDisplayText()), Utf8(multi.GetValueText()));
    // Nothing refreshes the panel after this change, so the tracker must ask for its text when it
    // is read and not keep a copy.
    multi.ValueMode = Adapter::MultiParameterValueByFirstParameter;
    EXPECT_EQ(Utf8(panel.GetTracker(0)->GetValue()->GetDisplayText()),
              Utf8(adapter.GetParameterValueName(TwTestEffect::DryWetIndex)))
        << "by first parameter: the target's own text";

    struct Case {
        const char* name;
        int mode;
        bool litAfterPress;
    };
    const Case cases[] = {
        {"switch stays lit while heading up", Adapter::MultiParameterSwitch, true},
        {"trigger never stays lit", Adapter::MultiParameterTrigger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multi.Mode = c.mode;
        // The switch case ends at the top, so the position and the glide are reset; otherwise the
        // trigger case would not start from the bottom.
        multi.ResetSwitch();
        multi.switchPosition = 0.0;
        panel.UpdateMultiParameterButtons();
        panel.PressSwitch(0);
        EXPECT_TRUE(multi.IsMoving()) << "a glide up starts";
        EXPECT_EQ(panel.GetSwitch(0)->IsSwitched(), c.litAfterPress);
        // The glide reaches the top (and a trigger comes back) over the switch time.
        multi.SetSampleRate(1000.0);
        // The result is in samples: at 1000 samples a second, a switch time of 0.1 s gives 100.
        // One such stretch covers a full glide, up or down.
        const int travel = static_cast<int>(multi.GetSwitchTime() * 1000.0);
        multi.AdvanceSwitch(travel);
        EXPECT_NEAR(adapter.GetParameter(TwTestEffect::DryWetIndex), 1.0, 1e-9);
        // The second stretch gives the trigger time to come back down, while the switch has
        // nowhere left to go and stays lit.
        multi.AdvanceSwitch(travel);
        panel.FollowChanges();
        EXPECT_EQ(panel.GetSwitch(0)->IsSwitched(), c.litAfterPress);
    }
    RunPosted();
}

// Checks that audio blocks do not touch the heap while a trigger glides over two targets and a
// host move is pending on another multiparameter. Setup and button presses may allocate; only the
// blocks are measured.
TEST_F(TwMultiParameterPanelTest, EditedMultiParametersGlideOnTheAudioPathWithoutAllocating) {
    adapter.SetSampleRate(48000);
    adapter.SetMaximumBlockSize(512);
    adapter.InitProcessing();
    TwMultiParameterPanel& panel = OpenPanel();
    {
        // Two targets, one shaped, set up through the editor window.
        Adapter::MultiParameterEditor editor(0, Multi(0), adapter);
        editor.SetSelectedParameter(TwTestEffect::GainIndex);
        editor.InsertTarget(TwTestEffect::DryWetIndex);
        Multi(0).GetTargetAt(1).ShapeEnabled = true;
        editor.GetModeSwitcher()->GetValue()->SetItemIndex(Adapter::MultiParameterTrigger);
    }
    Multi(1).First().SetParameter(TwTestEffect::StepsIndex, adapter);
    // At 48000 Hz, 0.01 s is 480 samples, so up and back takes 960, or just under four blocks of
    // 256. Presses come 20 blocks apart, and the last one, at block 180, has 20 blocks to finish
    // before the final check.
    Multi(0).SwitchTimeRecord.floating.value = 0.01;
    TwStereoBuffers buffers(256, 0.25f, -0.5f);
    const auto block = [&](bool replacing) {
        adapter.ProcessAudio(
            TwAudioBlock(buffers.inputs, buffers.outputs, 256, adapter.GetBlockLayout()),
            replacing);
    };
    panel.PressSwitch(0);
    block(true); // first use of every path
    std::int64_t allocations = 0;
    for (int index = 0; index < 200; ++index) {
        if (index % 20 == 0) {
            panel.PressSwitch(0); // a new trigger from the GUI between blocks
            // The index is a multiple of 20 here, so the value alternates between 0.0 and 0.5 and
            // each pending move is a real change.
            Multi(1).SetValue((index % 40) / 40.0);
            Multi(1).applyPending.store(true); // a host move the next block applies
        }
        // Created after the press and the value change, so their allocations are not counted, only
        // those of the one block below.
        const TwHeapAllocationCounter counter;
        block(index % 2 == 0);
        allocations += counter.Allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(Multi(0).IsMoving()) << "the last trigger went up and came back";
    RunPosted();
}

// The simple page's knob panel over a stand-in for the layout's "Editors" panel.
class TwMultiParameterKnobPanelTest : public TwMultiParameterPanelTest {
protected:
    struct Built {
        std::vector<std::string> groups;            // captions of the group panels, in order
        // Rows of all groups go into one flat list in display order; which group a row came from
        // is not recorded.
        std::vector<std::vector<std::string>> rows; // names of each row's controls
        bool imageShown = false;
    };

    // Opens the editor and builds the knob panel into fresh controls parented to its window.
    // Names, groups and modes must be set before the call, and the editor destroyed before
    // building again.
    Built Build(TwBitmap* background = nullptr) {
        TwMultiParameterPanel& panel = OpenPanel();
        TwWindow& window = *root->GetWindow();
        auto* editors = new TwContainer(&window, TwString("Editors"));
        auto* imageBackground = new TwColorBox(&window, TwString("ImageBg"));
        auto* image = new TwStatic(&window, TwString("Image"));
        panel.BuildMultiParameterPanel(*editors, imageBackground, image, nullptr, background);
        Built built;
        built.imageShown = imageBackground->GetFlags().IsVisible();
        CollectRows(*editors, built);
        return built;
    }
    // A group panel holds its caption and rows; a row holds one control per multiparameter,
    // named after it.
    static bool IsGroup(TwControl& control) {
        // Only direct children are checked, so a row is not taken for a group because of something
        // deeper inside it.
        for (TwControl* child : control.GetChildren()) {
            if (child->GetName() == TwString("CaptionPanel")) {
                return true;
            }
        }
        return false;
    }
    static void CollectRows(TwControl& parent, Built& built) {
        for (TwControl* child : parent.GetChildren()) {
            const TwString name = child->GetName();
            // Captions and spacers must be skipped before the group test, or they would be
            // collected as rows of their own.
            if (name == TwString("spacer") || name == TwString("CaptionPanel")) {
                continue;
            }
            if (IsGroup(*child)) {
                built.groups.push_back(Utf8(name));
                CollectRows(*child, built);
                continue;
            }
            // A row without controls is still recorded, as an empty list. That is how "none
            // visible" expects one empty row and not zero rows.
            std::vector<std::string> row;
            for (TwControl* cell : child->GetChildren()) {
                row.push_back(Utf8(cell->GetName()));
            }
            built.rows.push_back(row);
        }
    }
};

TEST_F(TwMultiParameterKnobPanelTest, VisibleMultiParametersInRowsAndGroups) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> groups;
        Built expected;
    };
    using Rows = std::vector<std::vector<std::string>>;
    // Each case needs one name and one group for every multiparameter, because the loop below
    // indexes both lists up to MultiParameterCount. In the grouped case, A comes before B although
    // B was met first, and B keeps First before Third.
    const Case cases[] = {
        {"four ungrouped: two rows of two",
         {"A", "B", "C", "D"},
         {"", "", "", ""},
         {{}, Rows{{"A", "B"}, {"C", "D"}}, false}},
        {"three ungrouped: two and one",
         {"A", "B", "C", ""},
         {"", "", "", ""},
         {{}, Rows{{"A", "B"}, {"C"}}, false}},
        {"unnamed and hidden get nothing",
         {"", "*Hidden", "C", "D"},
         {"", "", "", ""},
         {{}, Rows{{"C", "D"}}, false}},
        {"groups sorted, equal groups keep their order",
         {"First", "Second", "Third", ""},
         {"B", "A", "B", ""},
         {{"A", "B"}, Rows{{"Second"}, {"First", "Third"}}, false}},
        {"none visible: the untitled first row",
         {"", "", "", ""},
         {"", "", "", ""},
         {{}, Rows{{}}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty entries are written too, since the adapter lives through all cases and would
        // otherwise keep names and groups from the one before.
        for (int index = 0; index < Adapter::MultiParameterCount; ++index) {
            Multi(index).Name = TwString::FromChars(c.names[index].c_str());
            Multi(index).Group = TwString::FromChars(c.groups[index].c_str());
        }
        const Built built = Build();
        EXPECT_EQ(built.groups, c.expected.groups);
        EXPECT_EQ(built.rows, c.expected.rows);
        EXPECT_FALSE(built.imageShown) << "no background image";
        adapter.DestroyEditor();
    }
}

// The mode picks the control: a slider gets a knob and no button, while a switch or a trigger gets
// a button.
TEST_F(TwMultiParameterKnobPanelTest, KnobsForSlidersButtonsForSwitches) {
    Multi(0).Name = "Level";
    Multi(1).Name = "Kick";
    Multi(1).Mode = Adapter::MultiParameterSwitch;
    Multi(1).switching = false;
    // Exactly halfway counts as on when no glide is running, so this sits right on the edge of the
    // rule.
    Multi(1).switchPosition = 0.5;
    Multi(2).Name = "Hit";
    Multi(2).Mode = Adapter::MultiParameterTrigger;
    // The bitmap's size does not matter here. Passing one at all is what makes the image
    // background visible, unlike the cases above that pass none.
    TwBitmap background(TwSize{4, 4}, false);
    const Built built = Build(&background);
    EXPECT_TRUE(built.imageShown);
    TwMultiParameterPanel& panel = *root->GetMultiParameterPanel();
    EXPECT_NE(panel.GetKnob(0), nullptr);
    EXPECT_EQ(panel.GetKnobButton(0), nullptr);
    ASSERT_NE(panel.GetKnobButton(1), nullptr);
    EXPECT_TRUE(panel.GetKnobButton(1)->IsSwitched()) << "position 0.5, not switching: on";
    ASSERT_NE(panel.GetKnobButton(2), nullptr);
    EXPECT_FALSE(panel.GetKnobButton(2)->IsSwitched());

    // The knob drives the multiparameter like the row's slider.
    Multi(0).First().SetParameter(TwTestEffect::DryWetIndex, adapter);
    Multi(0).First().FullRange = Adapter::RangeInterval;
    Multi(0).First().Value.floating.value = 0.0;
    Multi(0).First().MaxValue.floating.value = 1.0;
    panel.GetKnob(0)->SetNormalizedValue(0.75, false);
    panel.ApplyValue(0);
    EXPECT_NEAR(adapter.GetParameter(TwTestEffect::DryWetIndex), 0.75, 1e-9);
}

} // namespace
