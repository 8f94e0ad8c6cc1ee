// Tests of the list box: item operations, selection and checks, geometry and scrolling, mouse
// and keys, dragging, XML and stored state.
#include "controls/lists/list_box.h"

#include "controls/basic/rich_text.h"
#include "controls/containers/scroll_bar.h"
#include "controls/lists/wheel_rule.h"
#include "controls/tests/popup_test_fixture.h"
#include "foundation/core/exception.h"
#include "layout/xml_control_loader.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives list boxes through their public calls and through synthetic mouse and key events, then
// checks order, current row, selection, scrolling and posted events. The fixture's MakeList places
// a list of known size in a host window, so expected rows and pixels can be worked out by hand.
// Small subclasses supply item heights or record drawn rows, and Counter receives events.
// Notifications are posted, so a test runs the queue before it reads a count. The XML tests reuse
// the same fixture for loading elements and for saving and restoring state.
constexpr int ScrollBarWidth = 10;

// Cuts each character down to a char, which is enough for the plain ASCII texts used here.
std::string Narrow(const TwString& text) {
    std::string narrow;
    for (int index = 0; index < text.GetLength(); ++index) {
        narrow += static_cast<char>(text[index]);
    }
    return narrow;
}

// A list whose items are as high as the test says (variable heights).
class TwMeasuredListBox : public TwListBox {
public:
    using TwListBox::TwListBox;
    // Reads the vector without a range check, so a test has to fill in the heights before it adds
    // the items.
    std::int32_t MeasureItemHeight(std::int32_t index) override {
        return heights[static_cast<std::size_t>(index)];
    }
    std::vector<std::int32_t> heights;
};

// Counts the posts of an event.
class Counter : public TwEventTarget {
public:
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    // Keeps the items in the order the events arrive, so a test can check the sequence as well as
    // the number.
    void OnItem(const TwOnItemParams<TwListBoxItem*>& params) { items.push_back(params.item); }
    // Handlers are disconnected while the members they write to still exist. Counters are locals
    // and go before the fixture's host does.
    ~Counter() override { DisconnectEvents(); }
    int count = 0;
    std::vector<TwListBoxItem*> items;
};

// Records the rows it is asked to draw.
class TwRowRecordingListBox : public TwListBox {
public:
    using TwListBox::TwListBox;
    // The clip is noted before the base class draws, so it is the one the list set for this row.
    void DrawRow(TwDrawer& drawer, const TwRect& rect, std::int32_t index) override {
        TwRect clip;
        drawer.GetClipRect(clip);
        rows.push_back(index);
        clips.push_back(clip);
        TwListBox::DrawRow(drawer, rect, index);
    }
    std::vector<std::int32_t> rows;
    std::vector<TwRect> clips;
};

// Holds one host at a time. Each MakeList call replaces it, so a list reference from an earlier
// call must not be used after the next one.
class TwListBoxTest : public TwPopupTest {
protected:
    // A list box at the top left of a host window with `count` items named "0", "1", ...; the
    // client area is clientWidth x clientHeight (the scroll bar lies right of it).
    template <typename List = TwListBox>
    List& MakeList(int count, int itemHeight = 20, int clientWidth = 90, int clientHeight = 100) {
        // The default client area of 90 by 100 gives a list 100 wide, with its scroll bar of 10,
        // in a host of 120 by 120.
        host = MakeHost({clientWidth + ScrollBarWidth + 20, clientHeight + 20});
        auto* list = new List(host.get(), "List");
        list->GetScrollBar()->SetSizeValue({ScrollBarWidth, clientHeight});
        list->SetSizeValue({clientWidth + ScrollBarWidth, clientHeight});
        // The tests with measured heights pass 0 here, which leaves the height of each row to
        // MeasureItemHeight.
        list->SetItemSize(itemHeight);
        for (int index = 0; index < count; ++index) {
            list->AddItem(new TwListBoxItem(
                TwContentRef::FromText(TwString::FromChars(std::to_string(index).c_str()), 24)));
        }
        host->UpdateClipRects();
        return *list;
    }

    // The item texts in list order, joined.
    static std::string Order(TwListBox& list) {
        // Items are named by their first position, so with up to ten of them the joined string
        // shows where each has gone: "023" means item 1 was removed.
        std::string order;
        for (int index = 0; index < list.GetItemCount(); ++index) {
            order += Narrow(list.GetItem(index)->GetText());
        }
        return order;
    }

    // Sends a mouse event at control coordinates of the list.
    static void SendMouse(TwListBox& list, int type, int x, int y, std::uint8_t modifiers = 0) {
        // Events carry window coordinates, so the list's origin is added. The tests can then count
        // pixels from the list's own corner.
        list.OnEvent(
            Mouse(type, x + list.GetWindowOrigin().x, y + list.GetWindowOrigin().y, modifiers));
    }
    static void Click(TwListBox& list, int x, int y, std::uint8_t modifiers = 0) {
        SendMouse(list, TwSystemEvent::LeftButtonDown, x, y, modifiers);
        SendMouse(list, TwSystemEvent::LeftButtonUp, x, y, modifiers);
    }

    std::unique_ptr<TwControl> host;
};

// ---- items ----

TEST_F(TwListBoxTest, FindItemMatchesWholeTextsIgnoringCase) {
    TwListBox& list = MakeList(0);
    // Two items differ only in case, and the first of them wins. The empty item is there to show
    // that an empty text finds nothing, even with such an item in the list.
    for (const char* text : {"Alpha", "beta", "Beta", ""}) {
        list.AddItem(new TwListBoxItem(TwContentRef::FromText(text, 24)));
    }
    const struct {
        const char* text;
        int index;
    } cases[] = {{"alpha", 0}, {"BETA", 1}, {"Alph", -1}, {"", -1}, {"gamma", -1}};
    for (const auto& entry : cases) {
        EXPECT_EQ(list.FindItem(entry.text), entry.index) << entry.text;
    }
}

TEST_F(TwListBoxTest, InsertAndSortKeepTheCurrentRowOnItsItem) {
    // The current row is followed by item, not by index. In "before the current", a goes in at 1
    // and b at 0, which gives "b0a123"; item 2 moves from row 2 to row 4 and stays current.
    // Indexes out of range are clamped: 9 appends and -4 goes to the front. A sort that heeded
    // case would put B before a.
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> inserts; // index, text
        bool sort;
        std::string order;
        std::string current;
    } cases[] = {
        {"append", {{9, "x"}}, false, "0123x", "2"},
        {"before the current", {{1, "a"}, {0, "b"}}, false, "b0a123", "2"},
        {"after the current", {{3, "c"}}, false, "012c3", "2"},
        {"clamped to the front", {{-4, "z"}}, false, "z0123", "2"},
        {"sort by text, ignoring case", {{0, "B"}, {0, "a"}}, true, "0123aB", "2"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TwListBox& list = MakeList(4);
        list.SetCurrentItem(2, false);
        for (const auto& [index, text] : entry.inserts) {
            list.InsertItem(index, new TwListBoxItem(TwContentRef::FromText(text, 24)));
        }
        if (entry.sort) {
            list.SortItems();
        }
        EXPECT_EQ(Order(list), entry.order);
        EXPECT_EQ(Narrow(list.GetCurrentText()), entry.current);
    }
    // In an empty list the index 3 is clamped to 0, and the first item becomes current without
    // being selected by hand.
    TwListBox& empty = MakeList(0);
    empty.InsertItem(3, new TwListBoxItem(TwContentRef::FromText("only", 24)));
    EXPECT_EQ(empty.GetCurrentIndex(), 0);
    EXPECT_EQ(Order(empty), "only");
}

TEST_F(TwListBoxTest, RichTextItemsBuildTheirCaptionOnce) {
    struct CountingItem : TwSTMLListBoxItem<0> {
        std::shared_ptr<TwSTML> CreateCaption() const override {
            // The method is const, so the counter has to be mutable.
            ++made;
            return std::make_shared<TwSTML>(TwString("<b>Row</b>"), true);
        }
        mutable int made = 0;
    };
    TwListBoxT<CountingItem> list(nullptr, "Rich");
    list.AddItem(new CountingItem);
    // The two calls differ in their flag, yet the caption must be built once and shared by both
    // results.
    const TwContentRef first = list.GetItemContent(0, true);
    const TwContentRef second = list.GetItemContent(0, false);
    EXPECT_EQ(list.GetItem(0)->made, 1);
    EXPECT_TRUE(first.SharesDataWith(second));
    EXPECT_TRUE(first->Has(TwContentHasRichText));
}

TEST_F(TwListBoxTest, RemovingKeepsTheCurrentIndexUntilItPassesTheEnd) {
    TwListBox& list = MakeList(4);
    list.SetCurrentItem(3, false);
    // Three items are left and the current index 3 lies past the end, so it becomes 2. The current
    // row stays on its index here, while inserting moves it along with its item.
    list.RemoveItem(1);
    EXPECT_EQ(Order(list), "023");
    EXPECT_EQ(list.GetCurrentIndex(), 2); // clamped to count - 1 by the refresh
    list.RemoveItem(list.GetItem(0));
    EXPECT_EQ(Order(list), "23");
    list.RemoveItem(7); // outside: nothing
    EXPECT_EQ(list.GetItemCount(), 2);
    list.Clear();
    // Clearing drops the item list itself; the count and the current item still have to answer
    // without one.
    EXPECT_FALSE(list.HasItemList());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetCurrentItem(), nullptr);
    EXPECT_FALSE(list.GetScrollBar()->GetFlags().IsEnabled());
}

TEST_F(TwListBoxTest, RefreshSkipsForwardOverDisabledItems) {
    TwListBox& list = MakeList(4);
    list.SetOption(TwListBoxBase::SkipDisabledItems, true);
    list.GetItem(1)->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, false);
    list.GetItem(3)->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, false);
    // Row 1 is disabled, so the refresh moves on to row 2. It looks forward only: from row 3 it
    // does not go back to the enabled row 2.
    list.SetCurrentItem(1, false);
    list.Refresh();
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    list.SetCurrentItem(3, false);
    list.Refresh();
    EXPECT_EQ(list.GetCurrentIndex(), 3); // nothing enabled follows: count - 1
}

// ---- selection and checks ----

TEST_F(TwListBoxTest, SelectionNeedsMultiSelection) {
    TwListBox& list = MakeList(3);
    // Without multiple selection both calls must leave no mark, so the first selected index stays
    // -1.
    list.SetItemSelected(1, true, true);
    list.SelectAll(true, true);
    EXPECT_EQ(list.GetFirstSelectedIndex(), -1);

    list.SetOption(TwListBoxBase::MultiSelect, true);
    list.Refresh(); // no selection: the current item gets selected
    EXPECT_EQ(list.GetFirstSelectedIndex(), 0);
    // Connected after the refresh, so the selection made there is not part of the count.
    Counter counter;
    list.SelectEvent.AddHandler(&counter, &Counter::OnNotify);
    list.SetItemSelected(2, true, true);
    list.SetItemSelected(2, true, true); // unchanged: no event
    RunPostedEvents();
    EXPECT_EQ(counter.count, 1);
    list.SelectAll(false, false);
    EXPECT_EQ(list.GetFirstSelectedIndex(), -1);
}

TEST_F(TwListBoxTest, ToggleOnASelectedItemChecksAllSelectedEnabledItems) {
    TwListBox& list = MakeList(4);
    list.SetOption(TwListBoxBase::MultiSelect, true);
    list.SetOption(TwListBoxBase::ItemChecks, true);
    // Rows 0, 1 and 3 are selected and row 1 is disabled below, which leaves 0 and 3 to be changed
    // together.
    for (int index : {0, 1, 3}) {
        list.SetItemSelected(index, true, false);
    }
    list.GetItem(1)->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, false);
    Counter counter;
    list.CheckEvent.AddHandler(&counter, &Counter::OnItem);

    // Row 0 goes from off to on and takes row 3 with it. Row 1 is passed over and posts no event,
    // so there are exactly two, in row order.
    list.ToggleItemCheck(0, true);
    RunPostedEvents();
    EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);
    EXPECT_EQ(list.GetItem(1)->GetCheck(), 0); // disabled
    EXPECT_EQ(list.GetItem(3)->GetCheck(), 1);
    EXPECT_EQ(counter.items, (std::vector<TwListBoxItem*>{list.GetItem(0), list.GetItem(3)}));

    // The toggled row decides: 3 goes from 2 to off, and row 0, which was on, ends up off too.
    list.SetItemCheck(3, 2, false); // grayed toggles to off
    list.ToggleItemCheck(3, false);
    EXPECT_EQ(list.GetItem(0)->GetCheck(), 0);
    EXPECT_EQ(list.GetItem(3)->GetCheck(), 0);

    list.ToggleItemCheck(2, false); // not selected: alone
    EXPECT_EQ(list.GetItem(2)->GetCheck(), 1);
    list.ToggleItemCheck(1, false); // disabled and selected: through the selection, skipped
    EXPECT_EQ(list.GetItem(1)->GetCheck(), 0);
}

// ---- geometry ----

TEST_F(TwListBoxTest, CountsOfFixedAndVariableHeights) {
    TwListBox& fixed = MakeList(3, 20);
    // A fixed height counts the rows that have room, 100 / 20 = 5, even though there are just
    // three items. Measured heights can count only items that exist, hence 3 below.
    EXPECT_EQ(fixed.GetVisibleCount(), 5);
    EXPECT_EQ(fixed.GetFullyVisibleCount(), 5);
    EXPECT_FALSE(fixed.GetScrollBar()->GetFlags().IsEnabled());

    auto& measured = MakeList<TwMeasuredListBox>(0, 0);
    measured.heights = {20, 20, 20};
    for (int index = 0; index < 3; ++index) {
        measured.AddItem(new TwListBoxItem(TwContentRef::FromText("x", 24)));
    }
    EXPECT_EQ(measured.GetVisibleCount(), 3);
    EXPECT_EQ(measured.GetFullyVisibleCount(), 3);
    EXPECT_FALSE(measured.GetScrollBar()->GetFlags().IsEnabled());
}

TEST_F(TwListBoxTest, FixedHeightColumns) {
    TwListBox& list = MakeList(0, 20, 90, 70);
    list.SetColumnCountValue(3);
    for (int index = 0; index < 10; ++index) {
        list.AddItem(new TwListBoxItem(TwContentRef::FromText("x", 24)));
    }
    // A height of 70 holds three whole rows of 20 and part of a fourth. Three columns make that 9
    // items fully visible and 12 at least partly. The scroll range is 12 as well, because ten
    // items need four rows of three.
    EXPECT_EQ(list.GetRowsPerColumn(), 3);
    EXPECT_EQ(list.GetFullyVisibleCount(), 9);
    EXPECT_EQ(list.GetVisibleCount(), 12);
    EXPECT_EQ(list.GetScrollBar()->GetMaximum(), 12);
    EXPECT_EQ(list.GetColumnWidth(), 30);
    // The scroll bar takes a column of its own width along the whole right edge.
    const TwScrollBar& bar = *list.GetScrollBar();
    EXPECT_EQ(bar.GetWindowOrigin().x - list.GetWindowOrigin().x, 90);
    EXPECT_EQ(bar.GetSizeValue().y, 70);
    EXPECT_EQ(list.GetClientRect().right, 89);
    const TwRect client = list.GetClientRect();
    // Items run along the row first: 4 = 1 * 3 + 1, so row 1 and column 1. The column covers
    // pixels 30 to 59.
    const TwRect rect = list.GetItemRect(4); // row 1, column 1
    EXPECT_EQ(rect.left, client.left + 30);
    EXPECT_EQ(rect.top, client.top + 20);
    EXPECT_EQ(rect.right, client.left + 59);
    // 65 / 30 is column 2 and 45 / 20 is row 2, so the index is 2 * 3 + 2 = 8.
    EXPECT_EQ(list.IndexAt(client.left + 65, client.top + 45), 8);
}

TEST_F(TwListBoxTest, SetFirstVisibleKeepsTheViewFilled) {
    TwListBox& plain = MakeList(10, 20, 90, 80); // 4 fully visible rows
    EXPECT_EQ(plain.GetFullyVisibleCount(), 4);
    // Starting at 8 would leave two rows of the view empty, so the start is held back to 10 - 4 =
    // 6.
    plain.SetFirstVisible(8);
    EXPECT_EQ(plain.GetFirstVisible(), 6);
    EXPECT_TRUE(TwIsEmptyRect(plain.GetItemRect(5))); // above the first visible

    TwListBox& columns = MakeList(0, 20, 90, 60); // 3 rows of 3 columns
    columns.SetColumnCountValue(3);
    for (int index = 0; index < 30; ++index) {
        columns.AddItem(new TwListBoxItem(TwContentRef::FromText("x", 24)));
    }
    ASSERT_EQ(columns.GetFullyVisibleCount(), 9);
    // The first visible item has to begin a row, so 7 goes down to 6, a multiple of the three
    // columns.
    columns.SetFirstVisible(7);
    EXPECT_EQ(columns.GetFirstVisible(), 6);
}

TEST_F(TwListBoxTest, VariableHeightsFillBackwardsAtTheEnd) {
    auto& list = MakeList<TwMeasuredListBox>(0, 0, 90, 100);
    list.heights = {30, 30, 30, 30, 30, 30};
    for (int index = 0; index < 6; ++index) {
        list.AddItem(new TwListBoxItem(
            TwContentRef::FromText(TwString::FromChars(std::to_string(index).c_str()), 24)));
    }
    // Three rows take 90 of the 100 pixels, and the fourth shows only its top 10.
    EXPECT_EQ(list.GetFullyVisibleCount(), 3);
    EXPECT_EQ(list.GetVisibleCount(), 4);
    list.SetFirstVisible(5);
    // Three whole rows fit above the end: the view shows 3, 4, 5.
    EXPECT_EQ(list.GetFirstVisible(), 3);
    EXPECT_EQ(list.GetFullyVisibleCount(), 3);
}

TEST_F(TwListBoxTest, RefillAfterScrollingStartsAtTheFirstItem) {
    auto& list = MakeList(6, 0, 90, 40);
    list.SetFirstVisible(5);
    // Makes sure the list really was scrolled, as the check after the refill would prove nothing
    // otherwise.
    ASSERT_GT(list.GetFirstVisible(), 0);
    // A start row kept from before would lie past the single new item and leave the view blank.
    list.Clear();
    list.AddItem(new TwListBoxItem(TwContentRef::FromText(TwString("again"), 24)));
    EXPECT_EQ(list.GetFirstVisible(), 0) << "the view starts at the one item";
    EXPECT_EQ(list.GetVisibleCount(), 1);
}

TEST_F(TwListBoxTest, DrawingCostsWhatIsVisible) {
    auto& list = MakeList<TwRowRecordingListBox>(100000, 30);
    list.SetFirstVisible(5000);
    TwDrawer& drawer = Native(*host).GetWindowDrawer();
    const TwRect client = list.GetClientRect();
    // GetWindowDrawer resets the clip to the whole window, so the list's area is set after that
    // call.
    drawer.SetClipRect(client);
    list.DrawContents(drawer);
    // Three whole rows of 30 pixels and a partly visible fourth in 100 pixels.
    EXPECT_EQ(list.rows, (std::vector<std::int32_t>{5000, 5001, 5002, 5003}));
    // The fourth row would reach from 90 to 119, so its clip has to end with the client area,
    // which is 100 high.
    EXPECT_EQ(list.clips.back().bottom, client.bottom);

    list.rows.clear();
    // Pixels 35 to 40 lie in the second visible row, which covers 30 to 59. That is item 5001.
    drawer.SetClipRect({client.left, client.top + 35, client.right, client.top + 40});
    list.DrawContents(drawer);
    EXPECT_EQ(list.rows, std::vector<std::int32_t>{5001}); // only the row under the clip
    // Drawing sets a clip for each row, so the caller's own has to be put back at the end.
    TwRect restored;
    drawer.GetClipRect(restored);
    EXPECT_EQ(restored.top, client.top + 35);
}

// ---- mouse ----

TEST_F(TwListBoxTest, ClicksOnRowsAndBelowThem) {
    TwListBox& list = MakeList(3);
    Counter counter;
    list.SelectEvent.AddHandler(&counter, &Counter::OnNotify);
    // With rows of 20 pixels, 25 falls in row 1. The click at 95 is under all three rows and takes
    // the last one, which makes a second selection event.
    Click(list, 10, 25);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    Click(list, 10, 95); // below the last item
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    RunPostedEvents();
    EXPECT_EQ(counter.count, 2);

    // A partly visible bottom row: a fixed height selects it...
    TwListBox& fixed = MakeList(10, 30, 90, 100);
    // Rows are 30 high, so 95 falls in row 3, which starts at 90 and is cut off at the bottom.
    Click(fixed, 10, 95);
    EXPECT_EQ(fixed.GetCurrentIndex(), 3);
    // ...variable heights select the row after it, scrolled into view.
    auto& measured = MakeList<TwMeasuredListBox>(0, 0, 90, 100);
    measured.heights.assign(10, 30);
    for (int index = 0; index < 10; ++index) {
        measured.AddItem(new TwListBoxItem(TwContentRef::FromText("x", 24)));
    }
    Click(measured, 10, 95);
    EXPECT_EQ(measured.GetCurrentIndex(), 4);
    EXPECT_GT(measured.GetFirstVisible(), 0);
}

TEST_F(TwListBoxTest, ClicksOnRowsOfUnequalHeightsHitTheRowDrawnThere) {
    // Each case ends a column with a row that follows a taller or shorter one.
    const struct {
        const char* name;
        // In the first case 50 + 30 + 10 take 90 pixels and the next 40 no longer fit, so row 2
        // covers 80 to 89. A hit test using a neighbour's height would miss it.
        std::vector<std::int32_t> heights;
        int columns;
    } cases[] = {
        {"short row after tall ones", {50, 30, 10, 40, 40}, 1},
        {"small row fills the column", {60, 30, 20, 20, 20}, 2},
        {"tall row after a short one", {10, 60, 40, 10, 10, 10}, 2},
    };
    for (const auto& entry : cases) {
        auto& list = MakeList<TwMeasuredListBox>(0, 0, 90, 100);
        list.heights = entry.heights;
        list.SetColumnCountValue(entry.columns);
        for (std::size_t index = 0; index < entry.heights.size(); ++index) {
            list.AddItem(new TwListBoxItem(TwContentRef::FromText("x", 24)));
        }
        const TwRect client = list.GetClientRect();
        for (int index = 0; index < list.GetFullyVisibleCount(); ++index) {
            const TwRect row = list.GetItemRect(index);
            ASSERT_FALSE(TwIsEmptyRect(row)) << entry.name << " row " << index;
            ASSERT_LE(row.bottom, client.bottom) << entry.name << " row " << index;
            // Top and bottom are inclusive, so both edge pixels must hit the same row as the
            // middle.
            for (const int y : {row.top, (row.top + row.bottom) / 2, row.bottom}) {
                EXPECT_EQ(list.IndexAt(row.left + 5, y), index)
                    << entry.name << " row " << index << " y " << y - client.top;
            }
        }
        Click(list, list.GetItemRect(2).left + 5, list.GetItemRect(2).top + 1);
        EXPECT_EQ(list.GetCurrentIndex(), 2) << entry.name;
    }
}

TEST_F(TwListBoxTest, ShiftAndCtrlClicksInAMultiSelectionList) {
    // Rows of 10 pixels make the row number the tens digit of y: 25 is item 2 and 55 is item 5.
    TwListBox& list = MakeList(8, 10);
    list.SetOption(TwListBoxBase::MultiSelect, true);
    Click(list, 5, 25); // item 2
    // Shift selects from the anchor to the clicked row, here 2 to 5. The current row moves to 5
    // but the anchor stays at 2.
    Click(list, 5, 55, TwSystemEvent::Shift);
    EXPECT_EQ(list.GetCurrentIndex(), 5);
    EXPECT_EQ(list.GetAnchorIndex(), 2);
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(list.GetItem(index)->IsSelected(), index >= 2 && index <= 5) << index;
    }
    // Control flips only the clicked row and leaves the rest of the range selected. It also moves
    // the anchor, so a later shift click would start from 3.
    Click(list, 5, 35, TwSystemEvent::Control); // item 3
    EXPECT_FALSE(list.GetItem(3)->IsSelected());
    EXPECT_TRUE(list.GetItem(5)->IsSelected());
    EXPECT_EQ(list.GetAnchorIndex(), 3);
}

TEST_F(TwListBoxTest, CheckBoxClicksAndPointers) {
    TwListBox& list = MakeList(3);
    list.SetOption(TwListBoxBase::ItemChecks, true);
    list.GetItem(1)->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, false);
    for (int index : {0, 1}) {
        const TwRect box = list.GetCheckBoxRect(index);
        const int x = (box.left + box.right) / 2;
        const int y = (box.top + box.bottom) / 2;
        TwCursor* cursor = nullptr;
        // The pointer shows beforehand what the click will do: a link over a box that can be
        // changed, and the refusal sign over that of the disabled item.
        EXPECT_EQ(list.HitTest(x, y, cursor), index == 0 ? TwStdCursor::Link : TwStdCursor::No);
        Click(list, x, y);
    }
    EXPECT_EQ(list.GetItem(0)->GetCheck(), 1);
    EXPECT_EQ(list.GetItem(1)->GetCheck(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), 0); // a check-box click does not select
    Click(list, 60, 25);                  // the row of the disabled item selects it
    EXPECT_EQ(list.GetCurrentIndex(), 1);
}

TEST_F(TwListBoxTest, DraggingTheCurrentItemUp) {
    TwListBox& list = MakeList(5);
    list.SetOption(TwListBoxBase::ItemsMovable, true);
    Counter moves;
    Counter ends;
    list.MoveEvent.AddHandler(&moves, &Counter::OnNotify);
    list.MoveEndEvent.AddHandler(&ends, &Counter::OnNotify);
    // Row 4 is pressed and carried over rows 3, 2 and 1: "01243", "01423", "04123". The last move
    // stays on row 1 and so posts nothing, which leaves three move events. The end event comes
    // once, with the release.
    SendMouse(list, TwSystemEvent::LeftButtonDown, 10, 85); // item 4
    for (int y : {65, 45, 25, 25}) {
        SendMouse(list, TwSystemEvent::MouseMove, 10, y);
    }
    SendMouse(list, TwSystemEvent::LeftButtonUp, 10, 25);
    RunPostedEvents();
    EXPECT_EQ(Order(list), "04123");
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(moves.count, 3);
    EXPECT_EQ(ends.count, 1);
}

TEST_F(TwListBoxTest, DraggingSelectedItemsClosesThemUp) {
    TwListBox& list = MakeList(5);
    list.SetOption(TwListBoxBase::ItemsMovable, true);
    list.SetOption(TwListBoxBase::MultiSelect, true);
    // Items 1 and 3 are selected, with a gap between them and 3 as the current one.
    list.SetCurrentItem(3, false);
    list.SelectAll(false, false);
    list.SetItemSelected(1, true, false);
    list.SetItemSelected(3, true, false);
    SendMouse(list, TwSystemEvent::LeftButtonDown, 10, 65); // the current item keeps the rest
    SendMouse(list, TwSystemEvent::MouseMove, 10, 25);
    SendMouse(list, TwSystemEvent::LeftButtonUp, 10, 25);
    // Item 3 lands on row 1 under the pointer, and item 1 closes up directly above it. The
    // unselected items 0, 2 and 4 keep their order behind them.
    EXPECT_EQ(Order(list), "13024");

    // A press on another item first clears the selection: it moves alone.
    list.SetItemSelected(4, true, false);
    // Row 2 now holds item 0. The press drops the selection of item 4, so item 0 goes down alone
    // and "13024" becomes "13240".
    SendMouse(list, TwSystemEvent::LeftButtonDown, 10, 45); // item 2 ("0")
    SendMouse(list, TwSystemEvent::MouseMove, 10, 85);
    SendMouse(list, TwSystemEvent::LeftButtonUp, 10, 85);
    EXPECT_EQ(Order(list), "13240");
}

TEST_F(TwListBoxTest, WheelScrollsTheShownBarOrDoesNothing) {
    TwListBox& list = MakeList(20);
    // The bar is marked as shown by hand because the wheel handling depends on it.
    list.GetScrollBar()->GetFlags().SetShown(true);
    TwSystemEvent wheel = Mouse(TwSystemEvent::Wheel, 10, 10);
    wheel.wheelDelta = -TwSystemEvent::WheelStep;
    list.OnEvent(wheel);
    RunPostedEvents();
    EXPECT_EQ(list.GetCurrentIndex(), 0);

    // With this option set, the same wheel event changes neither the view nor the current row,
    // even though the bar is still shown.
    list.SetOption(TwListBoxBase::SelectOnMove, true);
    const int first = list.GetFirstVisible();
    list.OnEvent(wheel);
    RunPostedEvents();
    EXPECT_EQ(list.GetFirstVisible(), first);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

TEST_F(TwListBoxTest, TheInstallerWheelMovesTheCurrentItemPastTheBar) {
    // This switch is global and not part of the list. It is turned off right after the event,
    // before the checks, so that it cannot affect other tests.
    TwSetWheelMovesSelection(true);
    TwListBox& list = MakeList(20);
    list.GetScrollBar()->GetFlags().SetShown(true);
    TwSystemEvent wheel = Mouse(TwSystemEvent::Wheel, 10, 10);
    // Two steps with a negative delta go down, from row 0 to row 2.
    wheel.wheelDelta = -2 * TwSystemEvent::WheelStep;
    list.OnEvent(wheel);
    TwSetWheelMovesSelection(false);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(list.GetFirstVisible(), 0) << "row 2 is in view already";
}

// ---- keys ----

TEST_F(TwListBoxTest, NavigationKeys) {
    // Eight rows of 20 pixels in a height of 100 make a page of five. Page down from 0 gives 5 and
    // page up from 6 gives 1. From 4 it would give 9, past the last row 7, so the current row
    // stays where it is.
    const struct {
        int start;
        int key;
        int expected;
    } cases[] = {
        {0, TwVirtualKey::Down, 1},     {0, TwVirtualKey::Up, 0},
        {3, TwVirtualKey::Home, 0},     {0, TwVirtualKey::End, 7},
        {0, TwVirtualKey::PageDown, 5}, {4, TwVirtualKey::PageDown, 4}, // a page would leave
        {6, TwVirtualKey::PageUp, 1},   {7, TwVirtualKey::Down, 7},
        {2, TwVirtualKey::Left, 2},     {2, TwVirtualKey::Right, 2}, // one column
    };
    for (const auto& entry : cases) {
        TwListBox& list = MakeList(8);
        list.SetCurrentItem(entry.start, false);
        // The key counts as handled even where the current row cannot move, as with Up on row 0.
        EXPECT_EQ(list.OnEvent(Key(TwSystemEvent::KeyDown, entry.key)), 1);
        EXPECT_EQ(list.GetCurrentIndex(), entry.expected)
            << "from " << entry.start << " key " << entry.key;
    }
}

TEST_F(TwListBoxTest, EnterActivatesOnlyWithAHandler) {
    TwListBox& list = MakeList(3);
    // A result of 0 reports the key as not handled, so it is not used up by a list that has nobody
    // to activate.
    EXPECT_EQ(list.OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return)), 0);
    Counter counter;
    list.ActivateEvent.AddHandler(&counter, &Counter::OnNotify);
    EXPECT_EQ(list.OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return)), 1);
    RunPostedEvents();
    EXPECT_EQ(counter.count, 1);

    // With multiple selection Return also selects the current row, and Control with A selects the
    // remaining ones.
    list.SetOption(TwListBoxBase::MultiSelect, true);
    list.OnEvent(Key(TwSystemEvent::KeyDown, TwVirtualKey::Return));
    EXPECT_TRUE(list.GetItem(0)->IsSelected());
    list.OnEvent(Key(TwSystemEvent::KeyDown, 'A', TwSystemEvent::Control));
    EXPECT_TRUE(list.GetItem(2)->IsSelected());
}

// ---- XML and stored state ----

class TwListBoxXmlTest : public TwListBoxTest {
protected:
    // Called for its effect alone: the loader is set up before the first element is read, and the
    // returned instance is not needed.
    TwListBoxXmlTest() { (void)TwControl::TwXmlLoader::Instance(); }

    // Begins with no items, so what the list holds afterwards came from the element.
    TwListBox& Load(TwXMLItem& element) {
        TwListBox& list = MakeList(0);
        list.LoadFromXml(element);
        return list;
    }
};

TEST_F(TwListBoxXmlTest, ItemsAndTheirAttributes) {
    TwXMLItem element("listbox");
    // In an element this is an index, here that of the second item. Saved state uses the same
    // attribute for an item's text.
    element.SetAttribute("selected", "1");
    element.SetAttribute("itemchecks", "1");
    element.AddSubItem("item")->SetAttribute("text", "Plain");
    TwXMLItem* rich = element.AddSubItem("item");
    rich->SetAttribute("stml", "<b>Rich</b>");
    // Rich text wins over plain text when an item has both, and the plain text is not kept beside
    // it.
    rich->SetAttribute("text", "ignored");
    rich->SetAttribute("alignment", "left,top");
    TwXMLItem* states = element.AddSubItem("item");
    states->SetAttribute("text", "States");
    // 6 is binary 110, and its low two bits are 10, so the check state becomes 2.
    states->SetAttribute("check", "6"); // low two bits
    states->SetAttribute("hascheckbox", "0");
    states->SetAttribute("enabled", "0");
    element.AddSubItem("other"); // passed over

    TwListBox& list = Load(element);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_TRUE(list.HasOption(TwListBoxBase::ItemChecks));
    const TwListBoxItem& plain = *list.GetItem(0);
    EXPECT_EQ(plain.features, TwListBoxItemBaseWithFeatures::InitialFeatures);
    EXPECT_EQ(plain.content->textLayoutFlags, 24);
    EXPECT_EQ(plain.content->alignment, 1);
    EXPECT_EQ(plain.GetText(), TwString("Plain"));
    const TwListBoxItem& richItem = *list.GetItem(1);
    EXPECT_TRUE(richItem.content->Has(TwContentHasRichText));
    EXPECT_FALSE(richItem.content->Has(TwContentHasText));
    EXPECT_EQ(richItem.content->alignment, 5);
    const TwListBoxItem& stateItem = *list.GetItem(2);
    EXPECT_EQ(stateItem.GetCheck(), 2);
    EXPECT_FALSE(stateItem.HasCheckBoxBit());
    EXPECT_FALSE(stateItem.IsEnabled());
}

TEST_F(TwListBoxXmlTest, AnUnknownAlignmentThrows) {
    TwXMLItem element("listbox");
    // The vertical part alone is no known identifier; the alignments loaded elsewhere name both
    // directions. The error has to quote the text it refused.
    element.AddSubItem("item")->SetAttribute("alignment", "top");
    try {
        Load(element);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_NE(Narrow(exception.GetMessage()).find("(top)"), std::string::npos);
    }
}

TEST_F(TwListBoxXmlTest, StateRoundTripByItemText) {
    TwListBox& list = MakeList(4);
    list.SetOption(TwListBoxBase::ItemChecks, true);
    list.SetOption(TwListBoxBase::MultiSelect, true);
    // State is stored by item text, so an item without one could not be found again. Its check,
    // set below, has to be left out.
    list.GetItem(0)->content.SetText("");
    list.SetCurrentItem(2, false);
    list.SelectAll(false, false);
    list.SetItemSelected(3, true, false);
    list.SetItemCheck(1, 1, false);
    list.SetItemCheck(0, 1, false); // empty text: never written

    TwXMLItem state("state");
    EXPECT_TRUE(list.SaveState(state));
    EXPECT_EQ(state.GetAttribute("selected"), TwString("2"));
    // Row 1 is written for its check and row 3 for its selection. Row 2 has neither and appears
    // only as the current text, and row 0 has no text.
    ASSERT_EQ(state.GetSubItemCount(), 2);
    EXPECT_EQ(state.GetSubItem(0)->GetAttribute("id"), TwString("1"));
    EXPECT_EQ(state.GetSubItem(0)->GetAttribute("check"), TwString("1"));
    EXPECT_EQ(state.GetSubItem(1)->GetAttribute("selected"), TwString("1"));

    TwListBox& other = MakeList(4);
    other.SetOption(TwListBoxBase::ItemChecks, true);
    other.SetOption(TwListBoxBase::MultiSelect, true);
    // Loading replaces the checks instead of adding to them: this row is not in the state, so it
    // ends up unchecked.
    other.SetItemCheck(2, 1, false); // cleared by the load
    other.LoadState(state);
    EXPECT_EQ(other.GetCurrentIndex(), 2);
    EXPECT_EQ(other.GetItem(1)->GetCheck(), 1);
    EXPECT_EQ(other.GetItem(2)->GetCheck(), 0);
    EXPECT_TRUE(other.GetItem(3)->IsSelected());

    TwXMLItem unknown("state");
    // No item has this text, so the current row stays at 2 and is not reset.
    unknown.SetAttribute("selected", "missing");
    other.LoadState(unknown);
    EXPECT_EQ(other.GetCurrentIndex(), 2);
}

TEST_F(TwListBoxXmlTest, SingleSelectionSavesOnlyTheCurrentText) {
    TwListBox& list = MakeList(3);
    list.SetCurrentItem(1, false);
    TwXMLItem state("state");
    list.SaveState(state);
    EXPECT_EQ(state.GetAttribute("selected"), TwString("1"));
    // Without multiple selection or check boxes there is nothing to store per item, so no
    // sub-items are written.
    EXPECT_EQ(state.GetSubItemCount(), 0);
}

} // namespace
