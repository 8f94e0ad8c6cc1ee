// The string chooser: the single list while no entry has a group, the groups of the tree and
// their strings, and how its modal window ends, on the off-screen window system.
#include "controls/core/top_window.h"
#include "layout/dialogs/string_list_with_tree.h"

#include "controls/basic/button.h"
#include "controls/containers/splitter.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the row texts in list order as UTF-8, so that one vector comparison checks the number
// of rows, their order and their wording at once. An empty list gives an empty vector.
std::vector<std::string> Texts(const TwStringListBox& list) {
    std::vector<std::string> texts;
    for (std::int32_t index = 0; index < list.GetItemCount(); ++index) {
        texts.push_back(Utf8(list.GetItem(index)->GetText()));
    }
    return texts;
}

class TwStringListBoxWithTreeTest : public testing::Test {
protected:
    // Made before each test body and destroyed after it, so the choosers, which are locals of the
    // bodies, are gone before the off-screen window system is.
    OffscreenGui gui{"TwStringListBoxWithTreeTest"};
};

TEST_F(TwStringListBoxWithTreeTest, GroupsAppearInTheTreeWithTheirStringsInOrder) {
    TwStringListBoxWithTreeWindow chooser("chooser", "Select parameter", "Global");
    // An empty group path means the string belongs to no group. While that holds for every string,
    // the single list is the client control and the splitter stays hidden.
    chooser.Add(TwString(), "|", "Volume", 10);
    chooser.Add(TwString(), "|", "Pan", 11);
    chooser.ShowNonModal();
    EXPECT_TRUE(chooser.GetSingleList()->GetFlags().IsVisible());
    EXPECT_FALSE(chooser.GetSplitter()->GetFlags().IsVisible());
    EXPECT_EQ(chooser.GetClientControl(), chooser.GetSingleList());
    EXPECT_EQ(Texts(*chooser.GetSingleList()), (std::vector<std::string>{"Volume", "Pan"}));
    // The selected value is the number given to Add, not the row index: row 1 is "Pan", which was
    // added with 11.
    chooser.GetSingleList()->SetCurrentItem(1, false);
    EXPECT_EQ(chooser.GetSelectedValue(), 11);

    // The first string with a group changes the layout of a window that is already shown. The
    // separator "|" cuts the path into nested nodes, here "Filter" below "Band 1".
    chooser.Add("Band 1|Filter", "|", "Frequency", 20);
    chooser.Add("Band 1|Filter", "|", "Gain", 21);
    chooser.Add("Band 1", "|", "Enabled", 22);
    chooser.Add("band 1|filter", "|", "Q", 23); // paths match ignoring case
    EXPECT_FALSE(chooser.GetSingleList()->GetFlags().IsVisible());
    EXPECT_TRUE(chooser.GetSplitter()->GetFlags().IsVisible());
    EXPECT_EQ(chooser.GetClientControl(), chooser.GetSplitter());

    // The root carries the third constructor argument as its text and keeps the strings that were
    // added without a group, so "Volume" and "Pan" stay reachable after the switch to the tree.
    TwTreeControlItem* root = chooser.GetTree()->GetRootItem();
    EXPECT_EQ(Utf8(root->GetText()), "Global");
    // One child, although four grouped strings were added: the paths share their nodes, and the
    // lower-case spelling adds none. The first spelling, "Band 1", remains the text.
    ASSERT_EQ(root->GetChildCount(), 1);
    TwTreeControlItem* band = root->GetChild(0);
    EXPECT_EQ(Utf8(band->GetText()), "Band 1");
    ASSERT_EQ(band->GetChildCount(), 1);
    TwTreeControlItem* filter = band->GetChild(0);
    EXPECT_EQ(Utf8(filter->GetText()), "Filter");
    EXPECT_EQ(Texts(*chooser.GetList()), (std::vector<std::string>{"Volume", "Pan"}))
        << "the root is selected";

    // The pending events run before the list is read, so whatever the selection has posted is
    // handled by then. "Q" comes third because strings keep the order of their Add calls within a
    // group.
    chooser.GetTree()->SetSelectedItem(filter, true);
    gui.windows->ExecutePendingEvents();
    EXPECT_EQ(Texts(*chooser.GetList()), (std::vector<std::string>{"Frequency", "Gain", "Q"}));
    chooser.GetList()->SetCurrentItem(2, false);
    EXPECT_EQ(chooser.GetVisibleList(), chooser.GetList());
    EXPECT_EQ(chooser.GetSelectedValue(), 23);

    // The current row is still 2 from the "Filter" group, but "Band 1" holds a single string of
    // its own. Row 2 is brought back to row 0, whose value is 22; the strings of the nested
    // "Filter" are not listed here.
    chooser.GetTree()->SetSelectedItem(band, true);
    gui.windows->ExecutePendingEvents();
    EXPECT_EQ(Texts(*chooser.GetList()), (std::vector<std::string>{"Enabled"}));
    EXPECT_EQ(chooser.GetSelectedValue(), 22) << "the current row is clamped into the group";
}

TEST_F(TwStringListBoxWithTreeTest, WindowEndsWithOneOnlyWhenAnItemIsChosen) {
    using Driver = ModalWindowDriver<TwStringListBoxWithTreeWindow>;
    using Window = TwStringListBoxWithTreeWindow;
    // One way to end the window: the steps run while it is open, result is what ShowModal returns
    // (1 for a choice, 2 for cancel), and value is what GetSelectedValue gives afterwards.
    struct Case {
        const char* name;
        bool grouped;
        int entries;
        std::vector<Driver::Step> steps;
        std::int32_t result;
        std::int32_t value;
    };
    // What the visible list posts on Enter over its current row.
    const auto activateVisibleList = [](Window& open) {
        // The list is looked up when the step runs, not when the table is built, so the same step
        // serves both the single list and the list beside the tree.
        TwStringListBox* list = open.GetVisibleList();
        list->ActivateEvent.Post(open.GetWindows(), TwOnNotifyParams{nullptr, list});
    };
    const auto doubleClickOnVisibleList = [](Window& open) {
        open.GetVisibleList()->GetLeftDoubleClickEvent().Post(open.GetWindows(), TwOnClickParams{});
    };
    // A modal result of 0 means that the window has not been ended yet.
    const auto stillOpen = [](Window& open) {
        EXPECT_EQ(open.GetWindowState().GetModalResult(), 0);
    };
    // The values count up from 100, so a case with entries expects 100, its first row, and the
    // case without entries expects 0. That case needs its closing click on cancel, since nothing
    // before it may end the window and ShowModal would not return.
    const Case cases[] = {
        {"activation on an item of the single list", false, 2, {activateVisibleList}, 1, 100},
        {"double click on the grouped list", true, 2, {doubleClickOnVisibleList}, 1, 100},
        {"activation without items leaves it open",
         false,
         0,
         {activateVisibleList, doubleClickOnVisibleList, stillOpen,
          [](Window& open) { open.GetCancelButton()->Click(0, 0); }},
         2,
         0},
        {"okbutton", true, 1, {[](Window& open) { open.GetOkButton()->Click(0, 0); }}, 1, 100},
        {"cancelbutton",
         false,
         1,
         {[](Window& open) { open.GetCancelButton()->Click(0, 0); }},
         2,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so neither a modal result nor a current row carries over
        // from the case before.
        Window chooser("chooser", "Select parameter", "Global");
        const TwString group = c.grouped ? TwString("Band") : TwString();
        for (int entry = 0; entry < c.entries; ++entry) {
            chooser.Add(group, "|", "Entry", 100 + entry);
        }
        // Every string of a grouped case lies in "Band" and none at the root, so the group has to
        // be selected for the visible list to have a row to choose.
        if (c.grouped) {
            chooser.GetTree()->SetSelectedItem(chooser.GetTree()->GetRootItem()->GetChild(0),
                                               false);
        }
        // The steps must be queued and the driver started before ShowModal, which returns only
        // once the window has ended.
        Driver driver(*gui.windows);
        for (const Driver::Step& step : c.steps) {
            driver.Then(step);
        }
        driver.Start();
        EXPECT_EQ(chooser.ShowModal(nullptr), c.result);
        EXPECT_FALSE(driver.TimedOutOnce());
        // Cancelling does not clear the selection: the last case returns 2 and still reports 100.
        // A caller has to look at the modal result before using the value.
        EXPECT_EQ(chooser.GetSelectedValue(), c.value);
    }
}

} // namespace
