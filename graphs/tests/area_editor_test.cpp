// The area editor: adding and deleting areas through the list's caption buttons, choosing one in
// the list, binding the properties to it, the limits of the row and height values, and the
// global settings applied to the graph.
#include "graphs/area_editor.h"

#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/editors/color_buttons.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/text/edit.h"
#include "controls/value/tracker.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Deriving from TwEventTarget lets the fixture register OnNotify as a handler; the count grows by
// one for each notification received and is not reset.
struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// Each test starts with an empty graph and an editor working directly on it, so a test can change
// one and check the other. The graph is declared before the editor because members are built in
// declaration order and the editor's constructor is given the graph.
class TwAreaEditorTest : public TwControlTest {
protected:
    TwAreaEditorTest() { editor.GetNotifyEvent().AddHandler(&changes, &NotifyCounter::OnNotify); }
    bool PropertiesEnabled() const { return editor.GetProperties()->GetFlags().IsEnabled(); }

    TwAreasGraph graph;
    TwAreasGraphEditor editor{nullptr, TwString("AreaEditor"), graph};
    NotifyCounter changes;
};

// The selection runs from 0 to the length of the default name, so text typed next replaces that
// name instead of extending it.
TEST_F(TwAreaEditorTest, AddSelectsTheNewAreaWithItsNameSelected) {
    EXPECT_FALSE(PropertiesEnabled());
    editor.AddArea();
    ASSERT_EQ(graph.items.size(), 1U);
    EXPECT_EQ(editor.GetSelectedIndex(), 0);
    EXPECT_TRUE(PropertiesEnabled());
    TwEdit* name = editor.GetNameEdit();
    EXPECT_EQ(name->GetText(), TwString("Undefined"));
    EXPECT_EQ(name->GetSelectionAnchor(), 0);
    EXPECT_EQ(name->GetSelectionEnd(), TwString("Undefined").GetLength());
    // This compares addresses, not numbers: the tracker has to be bound to the area's own value
    // object, so that an edit lands in the area without a copy back.
    EXPECT_EQ(editor.GetMinTracker()->GetValue(), &graph.items[0]->minimum);
    EXPECT_EQ(editor.GetMaxTracker()->GetValue(), &graph.items[0]->maximum);
    // The change notice may still be queued, so the queue is run before counting. At least one is
    // required; the exact number is left open.
    RunPostedEvents();
    EXPECT_GE(changes.count, 1);
}

// The later deletes have no SelectArea before them, so deleting area 0 of two must leave the
// remaining area selected. Otherwise the next call would find nothing to delete.
TEST_F(TwAreaEditorTest, DeleteDoesNothingWhenEmptyAndDisablesAfterTheLast) {
    editor.DeleteArea();
    EXPECT_TRUE(graph.items.empty());
    editor.AddArea();
    editor.AddArea();
    editor.SelectArea(0);
    editor.DeleteArea();
    ASSERT_EQ(graph.items.size(), 1U);
    EXPECT_TRUE(PropertiesEnabled());
    editor.DeleteArea();
    EXPECT_TRUE(graph.items.empty());
    EXPECT_FALSE(PropertiesEnabled());
    // After the last area is gone, this tracker must hold null and not a pointer into the removed
    // area.
    EXPECT_EQ(editor.GetMinTracker()->GetValue(), nullptr);
    EXPECT_TRUE(editor.GetNameEdit()->GetText().IsEmpty());
}

// The list's rows follow the areas: its buttons add and delete, its choice selects.
TEST_F(TwAreaEditorTest, ListButtonsAddAndDeleteAndTheListChooses) {
    TwStringListBox& list = *editor.GetList();
    EXPECT_EQ(list.GetName(), TwString("ListBox"));
    // Firing the button's event directly exercises the handler behind it without a window or mouse
    // input.
    auto click = [](TwCaptionButton* button) {
        TwOnItemParams<TwCaptionButton*> params;
        params.item = button;
        button->clickEvent.Fire(params);
    };
    EXPECT_EQ(editor.GetAddButton()->name, TwString("Add"));
    EXPECT_FALSE(editor.GetDeleteButton()->help.IsEmpty());
    click(editor.GetDeleteButton());
    EXPECT_EQ(list.GetItemCount(), 0) << "deleting from an empty list does nothing";
    click(editor.GetAddButton());
    editor.GetNameEdit()->SetText(TwString("Bass"));
    // RunPostedEvents is not called before the row text is checked, so the rename must reach both
    // the area and its row without the test running the queue.
    editor.GetNameEdit()->Notify();
    click(editor.GetAddButton());
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItem(0)->GetText(), TwString("Bass")) << "a renamed area renames its row";
    EXPECT_EQ(list.GetItem(1)->GetText(), TwString("Undefined"));
    EXPECT_EQ(list.GetCurrentIndex(), 1) << "the new area is chosen";

    // The second area is current at this point. Choosing row 0 in the list must move the editor's
    // selection too, and that is checked only once the queue has run.
    list.SetCurrentItem(0, true);
    RunPostedEvents();
    EXPECT_EQ(editor.GetSelectedIndex(), 0);
    EXPECT_EQ(editor.GetNameEdit()->GetText(), TwString("Bass"));

    click(editor.GetDeleteButton());
    ASSERT_EQ(graph.items.size(), 1U);
    // Two areas existed and the first was chosen, so finding "Undefined" here shows that deletion
    // goes by the selection and not by the last area added.
    EXPECT_EQ(graph.items[0]->name, TwString("Undefined")) << "the chosen area went";
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItem(0)->GetText(), TwString("Undefined"));
    click(editor.GetDeleteButton());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(PropertiesEnabled());
}

TEST_F(TwAreaEditorTest, ColorButtonEditsTheSelectedAreasColour) {
    editor.AddArea();
    editor.AddArea();
    TwColorSelectButton& colour = *editor.GetColorButton();
    const TwColor violet{200, 0, 120, 180};
    // The second AddArea left index 1 selected, so only items[1] may take the colour. The check on
    // items[0] catches a write to the wrong area.
    colour.SetColorRef(TwStateRef<TwColor>::Value(violet));
    EXPECT_EQ(graph.items[1]->color.ToValue(), violet.ToValue());
    EXPECT_NE(graph.items[0]->color.ToValue(), violet.ToValue());
    editor.SelectArea(0);
    // Binding works in the other direction as well: selecting an area loads its colour into the
    // button.
    EXPECT_EQ(colour.GetColor().ToValue(), graph.items[0]->color.ToValue());
    editor.DeleteArea();
    editor.DeleteArea();
    colour.SetColorRef(TwStateRef<TwColor>::Value(TwColor{1, 2, 3, 4}));
    EXPECT_TRUE(graph.items.empty()) << "without an area the button keeps its own colour";
}

TEST_F(TwAreaEditorTest, PresetsHoldTheAreasAndTheRowSettings) {
    editor.AddArea();
    // The name and flag are written straight to the graph, past the controls. The name edit can
    // therefore show "Bass" at the end only if loading the preset refreshes it.
    graph.items[0]->name = TwString("Bass");
    graph.fromTop = true;
    TwXMLItem preset;
    ASSERT_TRUE(editor.StorePreset(preset, 0, nullptr, true)); // replacing: no name prompt
    // The area is removed and the flag turned back before loading, so the checks below can pass
    // only on what the preset holds.
    editor.DeleteArea();
    graph.fromTop = false;
    ASSERT_TRUE(editor.GetPresetManager().LoadPresetData(preset, &editor));
    ASSERT_EQ(graph.items.size(), 1U);
    EXPECT_EQ(graph.items[0]->name, TwString("Bass"));
    EXPECT_TRUE(graph.fromTop);
    ASSERT_EQ(editor.GetList()->GetItemCount(), 1);
    EXPECT_EQ(editor.GetNameEdit()->GetText(), TwString("Bass")) << "the first area is shown";
    EXPECT_TRUE(PropertiesEnabled());
}

// The settings stack from the top in their panels; the list lies left of the properties.
TEST_F(TwAreaEditorTest, PanelsStackTheirControlsFromTheTop) {
    editor.SetSizeValue({600, 500});
    MakeWindow(editor);
    // The rectangles are read after the window exists and the layout has run. Y grows downwards,
    // so a top greater than another control's bottom means it lies below, and the strict
    // comparison rules out overlap.
    editor.UpdateLayout();
    const TwRect rowHeight = editor.GetGlobals()->GetChildren()[0]->GetWindowRect();
    const TwRect opacity = editor.GetGlobals()->GetChildren()[1]->GetWindowRect();
    EXPECT_GT(opacity.top, rowHeight.bottom) << "Opacity below Row height";
    const TwRect name = editor.GetNameEdit()->GetWindowRect();
    const TwRect height = editor.GetHeightTracker()->GetWindowRect();
    EXPECT_GT(height.top, name.bottom) << "Height below Name";
    const TwRect list = editor.GetList()->GetWindowRect();
    const TwRect properties = editor.GetProperties()->GetWindowRect();
    EXPECT_LT(list.right, properties.left);
    EXPECT_GT(list.top, editor.GetGlobals()->GetWindowRect().bottom);
}

// Values outside the range are clamped, not refused: row 40 becomes MaximalRow, row -3 becomes 0
// and height 0 becomes 1. Rows count from 0, while an area is always at least one row high.
TEST_F(TwAreaEditorTest, RowAndHeightStayInTheirBounds) {
    editor.AddArea();
    // This reference is read only up to the DeleteArea call below, which takes the item out of the
    // graph.
    TwAreasGraph::Item& area = *graph.items[0];
    editor.GetRowTracker()->GetValue()->ParseText(TwString("40"));
    EXPECT_EQ(area.row, TwAreasGraphEditor::MaximalRow);
    editor.GetHeightTracker()->GetValue()->ParseText(TwString("0"));
    EXPECT_EQ(area.height, 1);
    editor.GetRowTracker()->GetValue()->ParseText(TwString("-3"));
    EXPECT_EQ(area.row, 0);
    // Without an area the trackers work on the editor's own values.
    editor.DeleteArea();
    // The tracker's value is dereferenced here, so it must not be null even with no area selected,
    // and parsing into it must not add an area.
    editor.GetRowTracker()->GetValue()->ParseText(TwString("5"));
    EXPECT_TRUE(graph.items.empty());
}

TEST_F(TwAreaEditorTest, NameAndGlobalsApplyToTheGraph) {
    editor.AddArea();
    editor.GetNameEdit()->SetText(TwString("Bass"));
    editor.GetNameEdit()->PostNotify();
    editor.GetMaximizeRows()->PostNotify();
    // The flag is cleared after the notification is posted but before the queue runs. The handler
    // must therefore copy the check box's state into the graph at delivery; a copy made at posting
    // time would be overwritten here and the last check would fail.
    graph.maximizeRows = false;
    RunPostedEvents();
    EXPECT_EQ(graph.items[0]->name, TwString("Bass"));
    // The cell follows the graph's setting at construction: on.
    EXPECT_TRUE(graph.maximizeRows);
}

} // namespace
