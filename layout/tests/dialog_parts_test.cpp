// The standard dialog parts and the XML tags of the basic controls.
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/tests/control_test_peer.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "layout/dialog_parts.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "layout/xml_control_loader.h"
#include "streams/memory_stream.h"
#include "testing/expect_failure.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks the helpers that add standard parts to a dialog, and the XML tags of the basic controls.
// The helpers work on the window's list of layouts: the button row goes to the front, labelled
// controls share a two-column grid, and a knob demands a grid that is already there. Controls are
// found by position and then cast, so the order of layouts and children is part of what is tested.
TEST(TwDialogPartsTest, OkCancelRowGoesInFrontOfAnExistingGrid) {
    LayoutTestWindow test;
    auto* grid = new TwLayoutGrid(&test.window, 2, 0);
    AddOkCancelButtons(test.window, false);
    ASSERT_EQ(test.window.GetLayouts().size(), 2u);
    // The row was added second but stands first, ahead of the grid.
    auto* row = dynamic_cast<TwLayoutBottom*>(test.window.GetLayouts()[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(test.window.GetLayouts()[1], grid);
    ASSERT_EQ(row->GetControls().size(), 2u);
    auto* ok = dynamic_cast<TwButton*>(row->GetControls()[0]);
    auto* cancel = dynamic_cast<TwButton*>(row->GetControls()[1]);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetName(), TwString("buttonok"));
    EXPECT_EQ(cancel->GetName(), TwString("buttoncancel"));
    // The plain numbers fix the results a dialog reports: 1 for Ok and 2 for Cancel.
    EXPECT_EQ(ok->GetModalValue(), 1);
    EXPECT_EQ(cancel->GetModalValue(), 2);
    EXPECT_NE(ok->GetClassFlags() & TwControl::DefaultControlFlag, 0);

    LayoutTestWindow plain;
    // The second argument turns the default button off, so false above leaves Ok as the default.
    AddOkCancelButtons(plain.window, true);
    auto* plainOk = plain.window.GetLayouts()[0]->GetControls()[0];
    EXPECT_EQ(plainOk->GetClassFlags() & TwControl::DefaultControlFlag, 0) << "no-default switch";
}

TEST(TwDialogPartsTest, LabelledControlsFillOneTwoColumnGrid) {
    LayoutTestWindow test;
    TwControl* gain = test.AddChild("Gain", {20, 10});
    TwControl* pan = test.AddChild("Pan", {20, 10});
    TwControl* gainLabel = AddWithLabel(test.window, TwContentRef::FromText("Gain", 8), gain);
    TwControl* panLabel = AddWithLabel(test.window, TwContentRef::FromText("Pan", 8), pan);
    // The first call had to create the grid, and the second found it and used it again.
    ASSERT_EQ(test.window.GetLayouts().size(), 1u);
    auto* grid = dynamic_cast<TwLayoutGrid*>(test.window.GetLayouts()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    // The grid fills row by row, so each label must come directly before its control.
    EXPECT_EQ(grid->GetControls(), (std::vector<TwControl*>{gainLabel, gain, panLabel, pan}));
    // The label's name is the control's name with "Label" appended.
    EXPECT_EQ(gainLabel->GetName(), TwString("GainLabel"));
    EXPECT_EQ(TwControlTestPeer::GetLabelControl(*gain), gainLabel);
    // Only the control stretches across the grid; the label keeps its own size.
    EXPECT_EQ(gain->GetLayoutRatio().x, 100);
    EXPECT_EQ(gainLabel->GetLayoutRatio(), (TwPoint{0, 0}));
    EXPECT_NE(dynamic_cast<TwStatic*>(gainLabel), nullptr);
}

// Makes an integer value in the range 0 to 100. The tests pass the raw pointer straight to
// AddValueControl and never delete it themselves.
TwValue* NewValue(int number) {
    return new TwValueNumber<int, int, 1, 0>(TwValueStorage<int>(number), 0, 100);
}

// A knob fills the two cells of a label and a tracker, so the next control starts a new row;
// a tracker gets its label in front of it.
TEST(TwDialogPartsTest, ValueControlsAreAKnobOverTwoCellsOrALabelledTracker) {
    LayoutTestWindow test;
    auto* grid = new TwLayoutGrid(&test.window, 2, 0);
    // The second argument chooses the kind: true makes a knob and false a tracker.
    TwControl* gain = AddValueControl(test.window, true, TwContentRef::FromText("Gain", 8), "Gain",
                                      NewValue(42), true);
    TwControl* pan = AddValueControl(test.window, false, TwContentRef::FromText("Pan", 8), "Pan",
                                     NewValue(7), true);

    auto* knob = dynamic_cast<TwKnob*>(gain);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetLabel().GetText(), TwString("Gain"));
    EXPECT_EQ(knob->GetContent().GetText(), TwString("42"));
    // The knob carries its label itself and spans both columns, which uses up row 0. The tracker's
    // label therefore goes to column 0 of row 1 and the tracker to column 1.
    EXPECT_EQ(TwLayoutGrid::GetColumnSpan(*knob), 2);
    auto* tracker = dynamic_cast<TwTracker*>(pan);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetSecondValue(), nullptr);
    EXPECT_EQ(grid->GetCell(0, 0), knob);
    ASSERT_NE(grid->GetCell(0, 1), nullptr) << "the tracker's label starts the next row";
    EXPECT_EQ(grid->GetCell(0, 1)->GetName(), TwString("PanLabel"));
    EXPECT_EQ(grid->GetCell(1, 1), tracker);
    EXPECT_EQ(TwControlTestPeer::GetLabelControl(*tracker), grid->GetCell(0, 1));
}

TEST(TwDialogPartsTest, KnobWithoutAGridFailsAndTheValueIsNotLeaked) {
    // Runs once with no layout at all and once with a layout that is not a grid; both must fail in
    // the same way.
    for (const bool withOtherLayout : {false, true}) {
        LayoutTestWindow test;
        if (withOtherLayout) {
            // The pointer need not be kept, since the constructor enters the layout in the window.
            new TwLayoutTop(&test.window);
        }
        const std::size_t before = test.window.GetChildren().size();
        ExpectFailure(
            [&] {
                AddValueControl(test.window, true, TwContentRef::FromText("Gain", 8), "Gain",
                                NewValue(1), true);
            },
            "A knob needs a grid layout.", 0);
        // The failed call must leave no half-made control among the window's children.
        EXPECT_EQ(test.window.GetChildren().size(), before);
    }
}

TEST(TwDialogPartsTest, FormTagsMakeTheBasicControls) {
    TwControl::TwXmlLoader::Instance(); // hooks the loader into LoadFromXml
    LayoutTestWindow test;
    const auto element = Parse(R"(<form>
  <button id="apply" text="Apply" modalvalue="ok"/>
  <repeaterbutton id="more" text="+"/>
  <checkbox id="bypass" text="Bypass" check="1"/>
  <static id="title" text="Title"/>
  <panel id="group"/>
  <panelgradient id="banner"/>
  <colorbox id="swatch"/>
  <progressbar id="busy" mmin="0" mmax="10" value="5"/>
</form>)");
    test.window.LoadFromXml(*element);
    // Checked with ASSERT because the lookups below index the list without a range check.
    ASSERT_EQ(test.window.GetChildren().size(), 8u);
    // Children stand in the order of their elements, so the index is the line within the form.
    const auto at = [&](int index) { return test.window.GetChildren()[index]; };
    auto* apply = dynamic_cast<TwButton*>(at(0));
    ASSERT_NE(apply, nullptr);
    // The word "ok" is translated to the same number 1 that the standard Ok button has.
    EXPECT_EQ(apply->GetModalValue(), 1);
    EXPECT_NE(dynamic_cast<TwRepeaterButton*>(at(1)), nullptr);
    auto* bypass = dynamic_cast<TwCheckBox*>(at(2));
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->GetCheckState(), TwCheckBox::On);
    EXPECT_NE(dynamic_cast<TwStatic*>(at(3)), nullptr);
    EXPECT_NE(dynamic_cast<TwPanel*>(at(4)), nullptr);
    EXPECT_NE(dynamic_cast<TwPanelGradient*>(at(5)), nullptr);
    EXPECT_NE(dynamic_cast<TwColorBox*>(at(6)), nullptr);
    auto* busy = dynamic_cast<TwProgressBar*>(at(7));
    ASSERT_NE(busy, nullptr);
    // The value 5 lies halfway between 0 and 10, hence 50 percent.
    EXPECT_EQ(busy->GetPercentage(), 50);
}

} // namespace
