// The areas graph: row layout (maximize, invert, from the top), band colours, and the stored
// form with its defaults.
#include "graphs/areas_graph.h"

#include "foundation/core/exception.h"
#include "graphs/tests/graph_test_fixture.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The graph is drawn into a recording drawer, whose fills, frames and texts the tests then
// inspect. Maximizing starts switched off, so rows take the graph's fixed rowHeight unless a test
// turns it on.
class TwAreasGraphTest : public TwGraphEditorTest {
protected:
    TwAreasGraphTest() {
        editor->AddGraph(&graph, false);
        graph.maximizeRows = false;
    }
    // The reference is kept while further areas are added, so growing the list must not move
    // existing items.
    TwAreasGraph::Item& Add(std::int32_t row, std::int32_t height) {
        TwAreasGraph::Item& item = graph.AddArea();
        item.row = row;
        item.height = height;
        return item;
    }
    void DrawGraph() {
        // Without clearing, a second draw in the same test would append to the first one's fills
        // and index 0 would still show the old layout.
        drawer.Clear();
        graph.Draw(*editor, drawer);
    }
    const TwRect& Area() const { return editor->GetGraphArea(); }

    TwAreasGraph graph;
};

TEST_F(TwAreasGraphTest, MaximizedRowsShareTheAreaHeight) {
    Add(0, 1);
    Add(2, 1);
    graph.maximizeRows = true;
    DrawGraph();
    ASSERT_EQ(drawer.fills.size(), 2U);
    // The areas occupy rows 0 and 2, so the height is shared by three rows and the empty row 1
    // keeps its place.
    const double pitch = (Area().bottom - Area().top) / 3.0;
    const TwRect& low = drawer.fills[0].rect;
    const TwRect& high = drawer.fills[1].rect;
    EXPECT_EQ(low.bottom, Area().bottom);
    EXPECT_EQ(low.top, Area().bottom - static_cast<int>(std::floor(pitch + 0.5)));
    // Each edge is rounded from its own multiple of the pitch, not summed from rounded rows. With
    // a height of 100 the pitch is 33.33, so this edge lies 67 above the bottom, not 66, and the
    // top row ends exactly at 100.
    EXPECT_EQ(high.bottom, Area().bottom - static_cast<int>(std::floor(2 * pitch + 0.5)));
    EXPECT_EQ(high.top, Area().top);
}

TEST_F(TwAreasGraphTest, RowsInvertAndGrowFromTheTop) {
    TwAreasGraph::Item& two = Add(0, 2);
    TwAreasGraph::Item& one = Add(3, 1);
    graph.invertRows = true;
    DrawGraph();
    // Draw computes usedRow. Four rows are in use, and inverting gives rows minus row minus
    // height: 4 - 0 - 2 = 2 for the tall area and 4 - 3 - 1 = 0 for the other.
    EXPECT_EQ(two.usedRow, 2);
    EXPECT_EQ(one.usedRow, 0);
    graph.invertRows = false;
    graph.fromTop = true;
    DrawGraph();
    ASSERT_EQ(drawer.fills.size(), 2U);
    EXPECT_EQ(drawer.fills[0].rect.top, Area().top);
    // From the top, row 0 begins at the upper edge and its two rows extend downwards, 40 units at
    // the default rowHeight of 20.
    EXPECT_EQ(drawer.fills[0].rect.bottom, Area().top + 2 * graph.rowHeight);
}

TEST_F(TwAreasGraphTest, NothingDrawnWhileEveryAreaIsDisabled) {
    Add(0, 1).enabled = 0;
    Add(1, 1).enabled = 0;
    // Both modes are drawn because they get the row height differently: from the fixed rowHeight,
    // or by dividing the graph area among the rows.
    for (bool maximize : {false, true}) {
        graph.maximizeRows = maximize;
        DrawGraph();
        EXPECT_TRUE(drawer.fills.empty());
        EXPECT_TRUE(drawer.texts.empty());
    }
}

TEST_F(TwAreasGraphTest, BandSpansItsFrequenciesWithTheOpacity) {
    TwAreasGraph::Item& item = Add(0, 1);
    // The limits are base-ten logarithms, here of 20 and 20000, and a band between them must fill
    // the full width.
    item.minimumLog = 1.3010299956639813;
    item.maximumLog = 4.301029995663981;
    DrawGraph();
    ASSERT_EQ(drawer.fills.size(), 1U);
    EXPECT_EQ(drawer.fills[0].rect.left, Area().left);
    EXPECT_EQ(drawer.fills[0].rect.right, Area().right);
    // Opacity 0.5: A = 127; the item's alpha 100 gives 127 * 101 / 256.
    EXPECT_EQ(drawer.fills[0].colour.alpha, 127 * 101 / 256);
    // The frame uses the opacity alone, while the fill is also scaled by the item's alpha and
    // comes to 50 in integer arithmetic.
    EXPECT_EQ(drawer.frames[0].colour.alpha, 127);
    ASSERT_EQ(drawer.texts.size(), 1U);
    EXPECT_EQ(drawer.texts[0].text, TwString("Undefined"));
}

TEST(TwAreaColorTest, LineColourFlipsTheValue) {
    struct Case {
        std::uint8_t grey;
        std::uint8_t line;
    };
    // Dark greys gain 180 and light ones lose 180, limited to 0..255: 40 gives 220, 100 stops at
    // 255, 150 stops at 0 and 200 gives 20. The switch lies somewhere between 100 and 150.
    const Case cases[] = {{40, 220}, {75, 255}, {100, 255}, {150, 0}, {200, 20}, {255, 75}};
    for (const Case& c : cases) {
        const TwColor line = AreaLineColor(TwColor{c.grey, c.grey, c.grey, 255}, 9);
        EXPECT_EQ(line.red, c.line) << int(c.grey);
        // The line's alpha comes from the second argument; the colour's own 255 is ignored.
        EXPECT_EQ(line.alpha, 9);
    }
    // The text holds blue, green, red, then alpha, two hex digits each: 0x12 is the blue here and
    // 0x56 the red.
    EXPECT_EQ(AreaColorToText(TwColor{0x56, 0x34, 0x12, 0x78}), TwString("12345678"));
    EXPECT_EQ(AreaColorFromText(TwString("12345678")), (TwColor{0x56, 0x34, 0x12, 0x78}));
    // Six digits carry no alpha, so the colour becomes opaque.
    EXPECT_EQ(AreaColorFromText(TwString("00FF00")), (TwColor{0, 255, 0, 255}));
}

TEST(TwAreasGraphStorageTest, RoundTripAndDefaults) {
    TwAreasGraph graph;
    TwAreasGraph::Item& item = graph.AddArea();
    item.name = TwString("Low");
    item.minimumLog = 1.5;
    item.maximumLog = 2.5;
    item.color = TwColor{1, 2, 3, 4};
    item.row = 2;
    item.height = 3;
    item.enabled = 2;
    graph.AddArea();
    graph.rowHeight = 30;
    graph.invertRows = true;
    graph.maximizeRows = false;
    graph.opacity = 0.25;
    TwXMLItem stored("Areas");
    // One function serves both directions: true writes the graph into the item, false reads it
    // back. Passing the wrong flag would overwrite the side meant as the source.
    AreasGraphLoadSettings(graph, stored, true);
    EXPECT_FALSE(stored.HasAttribute("FromTop"));
    EXPECT_FALSE(stored.HasAttribute("MaximizeRows"));

    TwAreasGraph loaded;
    AreasGraphLoadSettings(loaded, stored, false);
    ASSERT_EQ(loaded.items.size(), 2U);
    const TwAreasGraph::Item& back = *loaded.items[0];
    EXPECT_EQ(back.name, TwString("Low"));
    EXPECT_DOUBLE_EQ(back.minimumLog, 1.5);
    EXPECT_DOUBLE_EQ(back.maximumLog, 2.5);
    EXPECT_EQ(back.color, (TwColor{1, 2, 3, 4}));
    EXPECT_EQ(back.row, 2);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.enabled, 2);
    EXPECT_EQ(loaded.rowHeight, 30);
    EXPECT_TRUE(loaded.invertRows);
    EXPECT_FALSE(loaded.fromTop);
    // A new graph starts with this flag on, so false shows that loading sets it even though the
    // attribute is absent.
    EXPECT_FALSE(loaded.maximizeRows);
    EXPECT_DOUBLE_EQ(loaded.opacity, 0.25);

    // Defaults are left out when storing and taken when absent.
    TwAreasGraph plain;
    TwXMLItem empty("Areas");
    AreasGraphLoadSettings(plain, empty, true);
    EXPECT_FALSE(empty.HasAttribute("RowHeight"));
    EXPECT_FALSE(empty.HasAttribute("Alpha"));
    // This flag is written whenever it is on, although on is also the constructed state, because
    // an absent attribute loads as off. The bare item below shows that.
    EXPECT_TRUE(empty.HasAttribute("MaximizeRows"));
    TwXMLItem bare("Areas");
    TwXMLItem* sub = bare.AddSubItem("Item");
    sub->SetAttribute("Name", TwString("Bare"));
    AreasGraphLoadSettings(plain, bare, false);
    ASSERT_EQ(plain.items.size(), 1U);
    EXPECT_EQ(plain.items[0]->enabled, 1);
    EXPECT_EQ(plain.items[0]->row, 0);
    EXPECT_EQ(plain.items[0]->height, 1);
    EXPECT_EQ(plain.rowHeight, 20);
    EXPECT_DOUBLE_EQ(plain.opacity, 0.5);
    EXPECT_FALSE(plain.maximizeRows);
}

// Valid indices run from 0 to size - 1, so 0 fails on an empty list and 1 fails with one area. The
// failed call leaves the list intact, as the removal after it succeeds.
TEST(TwAreasGraphStorageTest, RemovingOutsideTheListThrows) {
    TwAreasGraph graph;
    EXPECT_THROW(graph.RemoveArea(0), TwException);
    graph.AddArea();
    EXPECT_THROW(graph.RemoveArea(1), TwException);
    graph.RemoveArea(0);
    EXPECT_TRUE(graph.items.empty());
}

} // namespace
