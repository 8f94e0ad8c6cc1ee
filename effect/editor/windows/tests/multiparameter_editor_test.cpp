// Tests of the multiparameter editor window: edits through its controls reach the plug-in's
// stored state, the target panel's enabling rules, adding and deleting targets, choosing a
// target through the parameter selector, and Cancel against OK.
#include "effect/editor/windows/multiparameter_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/core/caption_button.h"
#include "controls/lists/list_box.h"
#include "controls/text/edit.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/editor/windows/tests/golden_window.h"
#include "effect/tests/test_effect.h"
#include "graphs/envelope/envelope_editor.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;
using Editor = Adapter::MultiParameterEditor;
using MultiParameter = Adapter::TwMultiParameter;

// The fixture's tests edit index 1, which leaves index 0 free as a different source for the copy
// and paste test.
constexpr int Edited = 1; // the multiparameter the tests edit

// Each test gets its own GUI and adapter. The tests build editors as locals or open them through a
// call that returns once they are closed, so an editor is gone before the members it works on are
// destroyed.
class TwMultiParameterEditorTest : public ::testing::Test {
public:
    // Lists the targets' names in target order and keeps duplicates, so a comparison checks order
    // and count as well as content. It and Id() are public because the check lambdas call them
    // through a reference to the fixture class, where C++ would refuse protected members.
    std::vector<std::string> Identifiers(const MultiParameter& multi) {
        std::vector<std::string> names;
        for (int i = 0; i < multi.GetTargetCount(); ++i) {
            names.push_back(Utf8(multi.GetTargetAt(i).ParameterName));
        }
        return names;
    }
    // Expected identifiers come from the fixture's adapter even when the checked multiparameter
    // belongs to another one; this relies on TwTestAdapter naming its parameters alike in each
    // instance.
    std::string Id(int parameter) { return Utf8(adapter.GetParameterID(parameter)); }

protected:
    // A fatal failure here makes GoogleTest skip the test body, so Live() may dereference its
    // pointer without a check of its own.
    void SetUp() override {
        ASSERT_TRUE(adapter.Create());
        ASSERT_NE(adapter.GetMultiParameter(Edited), nullptr);
    }
    // Looks the multiparameter up on each call, so tests read the adapter's current state and not
    // a reference kept from before an edit.
    MultiParameter& Live() { return *adapter.GetMultiParameter(Edited); }
    void RunPosted() { gui.windows->ExecutePendingEvents(); }

    // Members are built from top to bottom and destroyed in reverse: the folder and the GUI exist
    // before the adapter and outlive it.
    TwTestDataFolder folder;
    OffscreenGui gui{"TwMultiParameterEditorTest"};
    TwTestAdapter adapter;
};

// Each case makes a round trip: edit through an editor on one adapter, close the editor, store to
// XML, load into a second adapter and check there. A change that stayed in the controls or in the
// first adapter would fail.
TEST_F(TwMultiParameterEditorTest, EditsInTheWindowComeBackFromTheStoredState) {
    // The edit sees only the editor and the check only the loaded multiparameter, so a case cannot
    // pass by looking at the object it edited.
    struct Case {
        const char* name;
        std::function<void(Editor&)> edit;
        std::function<void(TwMultiParameterEditorTest&, MultiParameter&)> check;
    };
    const Case cases[] = {
        {"first target bound",
         [](Editor& editor) { editor.SetSelectedParameter(TwTestEffect::GainIndex); },
         [](TwMultiParameterEditorTest& test, MultiParameter& loaded) {
             EXPECT_EQ(test.Identifiers(loaded),
                       std::vector<std::string>{test.Id(TwTestEffect::GainIndex)});
             // The index is checked besides the identifier, since loading must bring back both and
             // they must agree.
             EXPECT_EQ(loaded.First().parameter, TwTestEffect::GainIndex);
         }},
        {"second target inverted over an interval",
         [](Editor& editor) {
             editor.SetSelectedParameter(TwTestEffect::GainIndex);
             // Inserting also selects the new target, so the mode, maximum and inversion set below
             // belong to target 1 and not to the first one.
             editor.InsertTarget(TwTestEffect::StepsIndex);
             // The interval is chosen before the maximum is typed, because the panel enables the
             // maximum box only in that mode.
             editor.GetRangeModeSwitcher()->GetValue()->SetItemIndex(Adapter::RangeInterval);
             editor.RefreshTargets();
             editor.GetMaxValueControl()->GetValue()->SetDisplayText(TwString("1000"));
             // The toggle's notification is posted, so the inversion reaches the target only when
             // RunPosted() runs after this lambda.
             editor.GetInvertBox()->Toggle(0, 0);
         },
         [](TwMultiParameterEditorTest& test, MultiParameter& loaded) {
             // This has to be fatal: with fewer than two targets, the access to target 1 below
             // would be out of range.
             ASSERT_EQ(test.Identifiers(loaded),
                       (std::vector<std::string>{test.Id(TwTestEffect::GainIndex),
                                                 test.Id(TwTestEffect::StepsIndex)}));
             const auto& second = loaded.GetTargetAt(1);
             EXPECT_EQ(second.parameter, TwTestEffect::StepsIndex);
             EXPECT_TRUE(second.Invert);
             // The first target must stay as it was, which shows that the edit went to the
             // selected target alone.
             EXPECT_FALSE(loaded.First().Invert);
             EXPECT_EQ(second.FullRange, Adapter::RangeInterval);
             EXPECT_DOUBLE_EQ(second.MaxValue.floating.value, 1.0) << "typed beyond: clamped";
         }},
        {"first of two deleted",
         [](Editor& editor) {
             editor.SetSelectedParameter(TwTestEffect::GainIndex);
             editor.InsertTarget(TwTestEffect::DryWetIndex);
             // After the insertion target 1 is selected. Going back to 0 makes DeleteTarget()
             // remove Gain, so DryWet moves up to be the only target.
             editor.SelectTarget(0);
             editor.DeleteTarget();
         },
         [](TwMultiParameterEditorTest& test, MultiParameter& loaded) {
             EXPECT_EQ(test.Identifiers(loaded),
                       std::vector<std::string>{test.Id(TwTestEffect::DryWetIndex)});
         }},
        {"texts, mode and a disabled target",
         [](Editor& editor) {
             editor.GetNameEdit()->SetText(TwString("Drive"));
             editor.GetGroupEdit()->SetText(TwString("Tone"));
             // Setting the text of an edit is not enough in these tests: TakeTexts() carries both
             // texts over to the multiparameter.
             editor.TakeTexts();
             editor.GetModeSwitcher()->GetValue()->SetItemIndex(Adapter::MultiParameterSwitch);
             editor.SetSelectedParameter(TwTestEffect::StepsIndex);
             // A set check mark in the list means a disabled target: the check below expects
             // ParameterEnabled to be false.
             editor.GetList()->SetItemCheck(0, 0, true);
         },
         [](TwMultiParameterEditorTest&, MultiParameter& loaded) {
             EXPECT_EQ(loaded.Name, TwString("Drive"));
             EXPECT_EQ(loaded.Group, TwString("Tone"));
             EXPECT_EQ(loaded.Mode, Adapter::MultiParameterSwitch);
             EXPECT_EQ(loaded.First().parameter, TwTestEffect::StepsIndex);
             EXPECT_FALSE(loaded.First().ParameterEnabled);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh adapter for each case keeps the edits of one case out of the next. The fixture's
        // own adapter only supplies expected identifiers here.
        TwTestAdapter source;
        ASSERT_TRUE(source.Create());
        {
            // The inner block keeps the editor alive while its posted notifications are delivered
            // and destroys it before the state is stored.
            Editor editor(Edited, *source.GetMultiParameter(Edited), source);
            c.edit(editor);
            RunPosted(); // the posted check-box and list notifications
        }
        TwXMLItem state("settings");
        // The flag gives the direction: true writes the adapter into the item, false further down
        // reads it back through the same Store() method.
        TwStoreContext storing(true, &state);
        source.Store(storing);

        // The second adapter starts from its defaults, so any edited value found in it must have
        // come through the XML item.
        TwTestAdapter loaded;
        ASSERT_TRUE(loaded.Create());
        TwStoreContext loading(false, &state);
        loaded.Store(loading);
        // A fatal assertion inside the check leaves only that lambda; the loop goes on with the
        // next case.
        c.check(*this, *loaded.GetMultiParameter(Edited));
    }
}

// The table cases write the range fields straight into the target and then select it, so they test
// how the panel reads a target. The steps after the table go the other way, from the controls to
// the target.
TEST_F(TwMultiParameterEditorTest, TargetPanelEnablesWhatTheTargetUses) {
    Editor editor(Edited, Live(), adapter);
    editor.SetSelectedParameter(TwTestEffect::GainIndex);
    editor.InsertTarget(TwTestEffect::StepsIndex);
    const auto enabled = [](TwControl* control) { return control->GetFlags().IsEnabled(); };
    struct Case {
        const char* name;
        int selected;
        bool useFirstRange;
        int rangeMode;
        bool useFirstBox, value, maxValue, depth;
    };
    // The rows follow four rules. The "use first range" box is enabled for any target but the
    // first. The value is enabled for the first target, or for one with its own range. The maximum
    // needs an enabled value and interval mode; the depth needs an enabled value and another mode.
    // The last row is an interval, yet borrows the first target's range, so value, maximum and
    // depth are all off.
    const Case cases[] = {
        {"first target", 0, true, Adapter::RangeUpAndDown, false, true, false, true},
        {"first target, interval", 0, false, Adapter::RangeInterval, false, true, true, false},
        {"second, own range", 1, false, Adapter::RangeFull, true, true, false, true},
        {"second, own interval", 1, false, Adapter::RangeInterval, true, true, true, false},
        {"second, first's range", 1, true, Adapter::RangeInterval, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adapter::TwParameterToEdit& target = Live().GetTargetAt(c.selected);
        // The editor is not told of these two writes. SelectTarget() below must therefore refill
        // the panel even when the index stays the same, as from the first row to the second.
        target.UseFirstRange = c.useFirstRange;
        target.FullRange = c.rangeMode;
        editor.SelectTarget(c.selected);
        EXPECT_EQ(enabled(editor.GetUseFirstRangeBox()), c.useFirstBox);
        EXPECT_EQ(enabled(editor.GetValueControl()), c.value);
        // The range mode has no column of its own, because it must be enabled exactly when the
        // value is.
        EXPECT_EQ(enabled(editor.GetRangeModeSwitcher()), c.value);
        EXPECT_EQ(enabled(editor.GetMaxValueControl()), c.maxValue);
        EXPECT_EQ(enabled(editor.GetDepthControl()), c.depth);
        EXPECT_EQ(Utf8(editor.GetParameterButton()->GetContent()->text),
                  Utf8(target.ParameterName));
    }
    // The shape's caption button switches the selected target's shape on.
    TwCaptionButton* shapeEnabled = nullptr;
    for (TwCaptionButton* button : editor.GetShapeEditor()->GetCaptionButtons()) {
        if (button->name == TwString("ShapeEnabled")) {
            shapeEnabled = button;
        }
    }
    ASSERT_NE(shapeEnabled, nullptr);
    // Target 1 is still selected from the last row and its shape is off, so the shape editor
    // starts disabled while its caption button can still switch it on.
    EXPECT_FALSE(editor.GetShapeEditor()->GetFlags().IsEnabled());
    *shapeEnabled->toggle = 1;
    // Firing the event runs its handlers without a mouse click, which is why the line above sets
    // the toggle state by hand first.
    shapeEnabled->clickEvent.Fire(TwOnItemParams<TwCaptionButton*>{});
    EXPECT_TRUE(Live().GetTargetAt(1).ShapeEnabled);
    EXPECT_FALSE(Live().First().ShapeEnabled);
    EXPECT_TRUE(editor.GetShapeEditor()->GetFlags().IsEnabled());

    // Unchecking "UseFirstRange" on the second target gives it its own range again.
    editor.GetUseFirstRangeBox()->Toggle(0, 0);
    // The last row left UseFirstRange set on target 1, so the toggle clears it, but only once the
    // posted notification has run.
    RunPosted();
    EXPECT_FALSE(Live().GetTargetAt(1).UseFirstRange);
    EXPECT_TRUE(enabled(editor.GetValueControl()));
    EXPECT_TRUE(enabled(editor.GetMaxValueControl())) << "the mode is still Interval";
}

// Insertion goes behind the selected target, not to the end. Gain, Steps and DryWet are built up
// in turn; with target 0 selected again, Shape lands at index 1 and pushes Steps and DryWet to 2
// and 3.
TEST_F(TwMultiParameterEditorTest, AddInsertsAfterTheSelectionAndTheLastTargetStays) {
    Editor editor(Edited, Live(), adapter);
    EXPECT_EQ(Utf8(Live().First().ParameterName), Id(0))
        << "an empty identifier shows the plug-in's identifier of its parameter";
    editor.SetSelectedParameter(TwTestEffect::GainIndex);
    editor.InsertTarget(TwTestEffect::StepsIndex);
    editor.InsertTarget(TwTestEffect::DryWetIndex);
    editor.SelectTarget(0);
    editor.InsertTarget(TwTestEffect::ShapeIndex);
    EXPECT_EQ(editor.GetSelectedTarget(), 1);
    EXPECT_EQ(
        Identifiers(Live()),
        (std::vector<std::string>{Id(TwTestEffect::GainIndex), Id(TwTestEffect::ShapeIndex),
                                  Id(TwTestEffect::StepsIndex), Id(TwTestEffect::DryWetIndex)}));
    // The list control must follow the model in both row count and current row.
    EXPECT_EQ(editor.GetList()->GetItemCount(), 4);
    EXPECT_EQ(editor.GetList()->GetCurrentIndex(), 1);

    // Three deletions take four targets down to one. No target is selected in between, so each
    // deletion has to leave a valid selection for the next.
    while (Live().GetTargetCount() > 1) {
        editor.DeleteTarget();
    }
    bool informed = false;
    // DeleteTarget() does not return while the message box is open, so the step that closes it
    // must be set up and started before the call.
    ModalWindowDriver<TwMessageDialogWindow> box(*gui.windows);
    box.Then([&informed](TwMessageDialogWindow& open) {
        informed = true;
        open.EndModal(1);
    });
    box.Start();
    editor.DeleteTarget();
    EXPECT_TRUE(informed) << "the refusal is shown";
    EXPECT_FALSE(box.TimedOutOnce());
    // The refused deletion leaves the target in place: a multiparameter keeps at least one.
    EXPECT_EQ(Live().GetTargetCount(), 1);
}

// The cases share one editor and build on each other, so their order matters: Gain stays, Steps
// replaces it, a cancelled add changes nothing, and the last add gives Steps twice. The same
// parameter may thus be bound by two targets.
TEST_F(TwMultiParameterEditorTest, TargetsAreChosenThroughTheParameterSelector) {
    Editor editor(Edited, Live(), adapter);
    editor.SetSelectedParameter(TwTestEffect::GainIndex);
    struct Case {
        const char* name;
        bool add;
        bool confirm;
        std::vector<int> targets;
    };
    const Case cases[] = {
        {"cancelled choice keeps the target", false, false, {TwTestEffect::GainIndex}},
        {"chosen parameter", false, true, {TwTestEffect::StepsIndex}},
        {"cancelled add adds nothing", true, false, {TwTestEffect::StepsIndex}},
        {"added target", true, true, {TwTestEffect::StepsIndex, TwTestEffect::StepsIndex}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWindowDriver<TwStringListBoxWithTreeWindow> chooser(*gui.windows);
        chooser.Then([&c](TwStringListBoxWithTreeWindow& open) {
            // Steps is selected in the cancelled cases too, so Cancel has to discard a real choice
            // and not merely an untouched window.
            open.SelectValue(TwTestEffect::StepsIndex);
            (c.confirm ? open.GetOkButton() : open.GetCancelButton())->Click(0, 0);
        });
        // The driver starts first because adding and choosing both run the selector as a modal
        // window and return only after a button has closed it.
        chooser.Start();
        if (c.add) {
            editor.AddTarget();
        } else {
            editor.ChooseParameter();
        }
        EXPECT_FALSE(chooser.TimedOutOnce());
        std::vector<int> bound;
        for (int i = 0; i < Live().GetTargetCount(); ++i) {
            bound.push_back(Live().GetTargetAt(i).parameter);
        }
        EXPECT_EQ(bound, c.targets);
    }
}

// The source editor lives in its own block and is gone before the paste, so the clipboard alone
// has to carry the name, the mode and the targets.
TEST_F(TwMultiParameterEditorTest, CopyThenPasteIntoAnotherMultiParameterReproducesIt) {
    {
        Editor source(0, *adapter.GetMultiParameter(0), adapter);
        source.GetNameEdit()->SetText(TwString("Copied"));
        // The text must be taken over before the copy, or the copied name would be the old one.
        source.TakeTexts();
        source.GetModeSwitcher()->GetValue()->SetItemIndex(Adapter::MultiParameterSwitch);
        source.SetSelectedParameter(TwTestEffect::GainIndex);
        source.InsertTarget(TwTestEffect::StepsIndex);
        source.CopyToClipboard();
    }
    Editor target(Edited, Live(), adapter);
    target.PasteFromClipboard();
    EXPECT_EQ(Live().Name, TwString("Copied"));
    EXPECT_EQ(target.GetNameEdit()->GetText(), TwString("Copied")) << "the edits show the paste";
    EXPECT_EQ(Live().Mode, Adapter::MultiParameterSwitch);
    EXPECT_EQ(Identifiers(Live()), (std::vector<std::string>{Id(TwTestEffect::GainIndex),
                                                             Id(TwTestEffect::StepsIndex)}));
    // Two rows, not three: the paste replaces the target that was there instead of adding to it.
    EXPECT_EQ(target.GetList()->GetItemCount(), 2);
}

// Both passes use the same multiparameter, and Cancel must come first: it has to restore the name,
// the mode and the single target that the second pass starts from. OK changes them for good.
TEST_F(TwMultiParameterEditorTest, CancelRestoresTheMultiParameterAndOkKeepsIt) {
    Live().Name = "Before";
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Ok");
        ModalWindowDriver<Editor> driver(*gui.windows);
        // The first step only edits and the second only presses the button, so the changes are
        // complete before the window is told to close.
        driver.Then([this](Editor& open) {
            // The adapter refers to the editor while it is open; after the call the reference must
            // be null again.
            EXPECT_EQ(adapter.GetEditorReferences().multiParameterEditor, &open);
            open.GetNameEdit()->SetText(TwString("After"));
            open.TakeTexts();
            open.GetModeSwitcher()->GetValue()->SetItemIndex(Adapter::MultiParameterTrigger);
            open.SetSelectedParameter(TwTestEffect::GainIndex);
            open.InsertTarget(TwTestEffect::StepsIndex);
        });
        driver.Then([cancel](Editor& open) {
            (cancel ? open.GetButtons().cancelButton : open.GetButtons().okButton)->Click(0, 0);
        });
        driver.Start();
        // This call blocks until the window closes, and both driver steps run inside it.
        const int result = OpenMultiParameterEditor(adapter, Edited, nullptr);
        RunPosted();
        EXPECT_FALSE(driver.TimedOutOnce());
        // The answer is 1 for OK and 2 for Cancel.
        EXPECT_EQ(result, cancel ? 2 : 1);
        EXPECT_EQ(adapter.GetEditorReferences().multiParameterEditor, nullptr);
        EXPECT_EQ(Live().Name, TwString(cancel ? "Before" : "After"));
        EXPECT_EQ(Live().Mode,
                  cancel ? Adapter::MultiParameterNormal : Adapter::MultiParameterTrigger);
        EXPECT_EQ(Live().GetTargetCount(), cancel ? 1 : 2);
        if (!cancel) {
            EXPECT_EQ(Live().First().parameter, TwTestEffect::GainIndex);
        }
    }
}

// For each bound parameter, the box that the style reserves for the value must be wider than the
// widest text the tracker can show.
TEST(TwMultiParameterEditorLayout, ValueBoxesHoldTheBoundParameterWidestText) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    Editor editor(0, *adapter.GetMultiParameter(0), adapter);
    editor.ShowWindow();
    // Rebinding to a parameter with longer texts widens the boxes again.
    for (const int parameter : {TwTestEffect::GainIndex, TwTestEffect::DryWetIndex}) {
        editor.SetSelectedParameter(parameter);
        editor.UpdateLayout();
        // The four controls are cast to their common base to share one list, then cast back to a
        // tracker, which fails the test if one is of another kind.
        for (TwControl* control : {static_cast<TwControl*>(editor.GetValueControl()),
                                   static_cast<TwControl*>(editor.GetMaxValueControl()),
                                   static_cast<TwControl*>(editor.GetDepthControl()),
                                   static_cast<TwControl*>(editor.GetSwitchTimeTracker())}) {
            auto* tracker = dynamic_cast<TwTracker*>(control);
            ASSERT_NE(tracker, nullptr);
            TwRect box = TwEmptyRect;
            tracker->GetStyle()->GetValueButtonRect(box, *tracker);
            const std::int32_t text = tracker->MeasureWidestValueText();
            // Without this check, a measurement of zero would let the width comparison pass for
            // almost any box.
            EXPECT_GT(text, 0);
            // The right edge belongs to the box, hence the added one: edges 10 and 59 make 50
            // pixels. The comparison is strict, so a text of exactly 50 would fail.
            EXPECT_GT(box.right - box.left + 1, text)
                << Utf8(tracker->GetName()) << " bound to parameter " << parameter;
        }
    }
}

TEST(TwMultiParameterEditorGolden, MultiParameterEditor) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    MultiParameter& multi = *adapter.GetMultiParameter(0);
    // The name is set before the editor is built, so the window starts out with it.
    multi.Name = "Drive";
    Editor editor(0, multi, adapter);
    editor.SetSelectedParameter(TwTestEffect::GainIndex);
    // The picture shows two targets with the second one selected, as inserting selects the new
    // target.
    editor.InsertTarget(TwTestEffect::DryWetIndex);
    ExpectGoldenWindow(editor, "multiparameter_editor_100");
}

} // namespace
