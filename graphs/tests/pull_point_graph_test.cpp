// Pull-point hit testing: overlapping points, the reach of width and level handles, and the
// deferred selection notification.
#include "graphs/pull_point_graph.h"

#include "graphs/tests/graph_test_fixture.h"

#include <gtest/gtest.h>

namespace {

using Graph = TwPullPointGraph<TwPullPointList<TwPullPoint>>;

// Keeps the latest sender and value beside the count, so a test can tell one notification with the
// last value from several.
struct SelectionRecorder : TwEventTarget {
    void OnSelection(const TwOnItemParams<TwObject*>& params) {
        sender = params.item;
        value = static_cast<int>(params.value);
        ++count;
    }
    TwObject* sender = nullptr;
    int value = 0;
    int count = 0;
};

class TwPullPointGraphTest : public TwGraphEditorTest {
protected:
    TwPullPointGraphTest() {
        // The graph is attached and the clip rectangles are updated before a test asks for pixel
        // positions.
        editor->AddGraph(&graph, false);
        window.UpdateClipRects();
    }
    // Points are numbered in the order they are added, which is what the expected indices 0 and 1
    // refer to. Tests hold the returned reference while adding more points, so the list must go on
    // storing pointers and not the points themselves.
    TwPullPoint& AddPoint(double x, double y, std::int32_t type = 0, bool selected = false) {
        auto point = std::make_unique<TwPullPoint>();
        point->x = x;
        point->y = y;
        point->type = type;
        point->selected = selected ? 1 : 0;
        graph.points.push_back(std::move(point));
        return *graph.points.back();
    }

    Graph graph;
};

// A selected point wins over an unselected one, and the first wins if both are selected. With none
// selected the last one added wins.
TEST_F(TwPullPointGraphTest, OverlappingPointsPreferTheSelectedThenTheLast) {
    TwPullPoint& first = AddPoint(0.5, 0.5);
    TwPullPoint& second = AddPoint(0.5, 0.5);
    const Graph::Pixel p = graph.PixelOf(first);
    const int r = graph.radius;
    struct Case {
        bool firstSelected;
        bool secondSelected;
        int dx;
        int dy;
        int expected;
    };
    // The reach is a square and not a circle: the corner (r, -r) still hits, while r + 1 along one
    // axis misses.
    const Case cases[] = {
        {false, false, 0, 0, 1},       {true, false, 0, 0, 0},   {false, true, 0, 0, 1},
        {true, true, 0, 0, 0},         {false, false, r, -r, 1}, {false, false, r + 1, 0, -1},
        {false, false, 0, -r - 1, -1},
    };
    for (const Case& c : cases) {
        // Both flags are written for every case, because the two points are shared by the whole
        // table.
        first.selected = c.firstSelected ? 1 : 0;
        second.selected = c.secondSelected ? 1 : 0;
        EXPECT_EQ(graph.PointIndexAt(*editor, p.x + c.dx, p.y + c.dy), c.expected)
            << c.firstSelected << c.secondSelected << " " << c.dx << "," << c.dy;
    }
    first.selected = 1;
    EXPECT_EQ(graph.PointAt(*editor, p.x, p.y), &first);
    EXPECT_EQ(graph.PointAt(*editor, p.x + 100, p.y), nullptr);
}

TEST_F(TwPullPointGraphTest, WidthHandlesReachFiftyPixelsSideways) {
    TwPullPoint& plain = AddPoint(0.3, 0.5, 5, true); // LowPass6: no width
    // Both points lie on the same pixel. The plain one is selected throughout but its type has no
    // width handle, so a result of 1 also shows that index 0 was passed over.
    TwPullPoint& peak = AddPoint(0.3, 0.5, 0, false);
    const Graph::Pixel p = graph.PixelOf(peak);
    const int reach = graph.radius + Graph::HandleReach;
    EXPECT_EQ(graph.WidthHandleAt(p.x + reach, p.y, false), -1); // not selected
    peak.selected = 1;
    EXPECT_EQ(graph.WidthHandleAt(p.x + reach, p.y, true), 1);
    EXPECT_FALSE(graph.HasGraphFlag(Graph::LeftOfHandleFlag));
    // A handle is as high as the point itself: radius rows below still hit, and one row more
    // misses further down. The flag tells which side was hit.
    EXPECT_EQ(graph.WidthHandleAt(p.x - reach, p.y + graph.radius, true), 1);
    EXPECT_TRUE(graph.HasGraphFlag(Graph::LeftOfHandleFlag));
    EXPECT_EQ(graph.WidthHandleAt(p.x + reach + 1, p.y, false), -1);
    EXPECT_EQ(graph.WidthHandleAt(p.x, p.y + graph.radius + 1, false), -1);
    (void)plain;
}

TEST_F(TwPullPointGraphTest, LevelHandlesOnlyWhenEnabledAndOnTheirSide) {
    TwPullPoint& pass = AddPoint(0.6, 0.5, 3, true); // LowPass: no level
    TwPullPoint& shelf = AddPoint(0.6, 0.5, 1, true);
    const Graph::Pixel p = graph.PixelOf(shelf);
    const int reach = graph.radius + Graph::HandleReach;
    // Allowing the side above is not enough, since the level handles as a whole are still off and
    // the next call finds nothing.
    graph.SetGraphFlag(Graph::LevelAboveFlag, true);
    EXPECT_EQ(graph.LevelHandleAt(p.x, p.y - 20), -1); // level handles off
    graph.SetGraphFlag(Graph::LevelHandlesFlag, true);
    // Pixel rows grow downwards, so the handle above lies at p.y - reach. A hit above sets the
    // same flag that a width handle sets for its left side.
    EXPECT_EQ(graph.LevelHandleAt(p.x, p.y - reach), 1);
    EXPECT_TRUE(graph.HasGraphFlag(Graph::LeftOfHandleFlag));
    EXPECT_EQ(graph.LevelHandleAt(p.x, p.y - reach - 1), -1);
    EXPECT_EQ(graph.LevelHandleAt(p.x, p.y + 10), -1); // below, while only above is on
    EXPECT_EQ(graph.LevelHandleAt(p.x + graph.radius + 1, p.y - 10), -1);
    graph.SetGraphFlag(Graph::LevelAboveFlag, false);
    graph.SetGraphFlag(Graph::LevelBelowFlag, true);
    EXPECT_EQ(graph.LevelHandleAt(p.x, p.y + 10), 1);
    (void)pass;
}

TEST_F(TwPullPointGraphTest, SelectionWaitsUntilNotificationsGoOutAtOnce) {
    SelectionRecorder recorder;
    graph.selectionEvent.AddHandler(&recorder, &SelectionRecorder::OnSelection);
    // Without NotifyAtOnceFlag the selection is only remembered: 4 waits in pendingSelection, and
    // running the queue delivers nothing.
    graph.SetSelection(true, 4);
    EXPECT_EQ(graph.pendingSelection, 4);
    EXPECT_TRUE(graph.HasGraphFlag(Graph::PendingNotifyFlag));
    RunPostedEvents();
    EXPECT_EQ(recorder.count, 0);
    graph.SetGraphFlag(Graph::NotifyAtOnceFlag, true);
    // The two calls lead to a single notification carrying 6. Neither the waiting 4 nor the 5
    // arrives on its own.
    graph.SetSelection(false, 5);
    graph.SetSelection(true, 6);
    RunPostedEvents();
    EXPECT_EQ(recorder.count, 1);
    EXPECT_EQ(recorder.value, 6);
    EXPECT_EQ(recorder.sender, &graph);
}

TEST(TwBandTypeTest, HandlesAndNames) {
    struct Case {
        int type;
        const char* name;
        bool width;
        bool level;
    };
    // The rows cover the three combinations of handles, then the numbers 9 and -1 outside the
    // known types, which give an empty name and no handles instead of failing.
    const Case cases[] = {
        {0, "Peak", true, true},       {2, "HighShelf", true, true}, {4, "HighPass", true, false},
        {5, "LowPass6", false, false}, {8, "Notch", true, false},    {9, "", false, false},
        {-1, "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BandTypeName(c.type), TwString(c.name)) << c.type;
        EXPECT_EQ(BandTypeHasWidthHandle(c.type), c.width) << c.type;
        EXPECT_EQ(BandTypeHasLevelHandle(c.type), c.level) << c.type;
    }
}

} // namespace
