// The envelope graph: hit tests, point insertion, moving and removal with their limits, drawing
// strokes, curvature and smoothing drags, the rubber band and the menu's point lists.
#include "graphs/envelope/envelope_graph.h"

#include "graphs/tests/graph_test_fixture.h"
#include "graphs/tests/help_page.h"
#include "windows/virtual_keys.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Type = TwSystemEvent;

// Counts the graph's change notifications. They arrive as posted events, so count is up to date
// only after the queue has run; Changes() does both.
struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwEnvelopeGraphTest : public TwGraphEditorTest {
protected:
    TwEnvelopeGraphTest() {
        graph.changed.AddHandler(&changes, &NotifyCounter::OnNotify);
        // Takes the place of the real menu: it records the points the graph would offer and how
        // often a menu was asked for. The pointers refer to points of the envelope and hold only
        // until those are removed.
        graph.menuFunction = [this](TwGraphEditor&, TwPoint,
                                    const std::vector<TwEnvelopePoint*>& p) {
            menuPoints = p;
            ++menus;
        };
        editor->AddGraph(&graph, true);
        graph.OnEditorChanged(*editor);
    }
    // Asked from the graph at each call, so the helpers follow whichever envelope the graph shows
    // at the moment.
    TwEnvelope& Envelope() { return *graph.GetEnvelope(); }
    TwEnvelopePoint& Point(int i) { return *Envelope().GetPoint(i); }
    // Points (x, y) with the load flags, plus extra flags per point.
    void SetPoints(std::initializer_list<TwEnvelopePoint> points) {
        Envelope().Clear();
        for (const TwEnvelopePoint& point : points) {
            Envelope().AddPoint(point);
        }
        Envelope().Normalize();
        DrawGraph(); // the graph rebuilds its curve for the hit tests when it paints
    }
    // Draws the graph alone into an emptied recorder, so the recorded fills, lines and gradients
    // belong to a single pass.
    void DrawGraph() {
        drawer.Clear();
        graph.Draw(*editor, drawer);
    }
    // Cuts off to a whole pixel, so a value sent through the mouse comes back slightly changed.
    // That is why positions set by dragging are compared with a tolerance of about 0.01.
    int PX(double x) const { return static_cast<int>(graph.ValueToPixelX(x)); }
    int PY(double y) const { return static_cast<int>(graph.ValueToPixelY(y)); }
    // Takes values of the envelope and not pixels. Values outside the range are allowed and land
    // outside the graph area, which the tests use to drag past an edge.
    std::int32_t Mouse(int type, double x, double y, std::uint8_t modifiers = 0) {
        return graph.OnMouse(*editor, At(type, PX(x), PY(y), modifiers));
    }
    std::int32_t MousePixel(int type, int px, int py, std::uint8_t modifiers = 0) {
        return graph.OnMouse(*editor, At(type, px, py, modifiers));
    }
    // A left drag from one value position to another.
    void Drag(double fromX, double fromY, double toX, double toY, std::uint8_t modifiers = 0) {
        Mouse(Type::LeftButtonDown, fromX, fromY, modifiers);
        // The move carries the left button among its modifiers, as during a real drag; the press
        // and the release do not.
        Mouse(Type::MouseMove, toX, toY, modifiers | Type::LeftButton);
        Mouse(Type::LeftButtonUp, toX, toY, modifiers);
    }
    // Runs the queue first and then returns the total since the fixture was built, not the number
    // since the last call.
    int Changes() {
        RunPostedEvents();
        return changes.count;
    }

    TwEnvelopeGraph graph;
    NotifyCounter changes;
    std::vector<TwEnvelopePoint*> menuPoints;
    int menus = 0;
};

constexpr std::uint32_t Load = TwEnvelopePoint::LoadFlags;
// An end point keeps its x but may move in y. Fixed below adds the y limit, which leaves the point
// no direction to move in.
constexpr std::uint32_t End = TwEnvelopePoint::EndPointFlags;
constexpr std::uint32_t Locked = TwEnvelopePoint::LoadFlags | TwEnvelopePoint::Locked;
constexpr std::uint32_t Fixed = End | TwEnvelopePoint::FixedY;

// With no points the four hit tests have to report -1 instead of looking at a first point. The
// double click both inserts the point and starts dragging it, as the drag mode shows, and it
// announces one change.
TEST_F(TwEnvelopeGraphTest, EmptyEnvelopeDrawsNothingAndADoubleClickInsertsTheFirstPoint) {
    DrawGraph();
    EXPECT_TRUE(drawer.fills.empty());
    EXPECT_EQ(drawer.lines, 0);
    bool left = false;
    EXPECT_EQ(graph.HitPoint(PX(0.5), PY(0.5)), -1);
    EXPECT_EQ(graph.HitLine(PX(0.5), PY(0.5)), -1);
    EXPECT_EQ(graph.HitCurvatureHandle(PX(0.5), PY(0.5)), -1);
    EXPECT_EQ(graph.HitSmoothingController(PX(0.5), PY(0.5), left), -1);

    Mouse(Type::LeftDoubleClick, 0.25, 0.75);
    ASSERT_EQ(Envelope().GetPointCount(), 1);
    EXPECT_NEAR(Point(0).x, 0.25, 0.01);
    EXPECT_NEAR(Point(0).y, 0.75, 0.01);
    EXPECT_EQ(Point(0).flags, Load);
    EXPECT_EQ(graph.GetDragMode(), TwEnvelopeGraph::OnePoint);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(TwEnvelopeGraphTest, InsertedPointCopiesThePointBeforeIt) {
    // Carries Proportional without the usual load flags, so flags copied from the neighbour can be
    // told from the default ones.
    TwEnvelopePoint stairs(0.1, 0.2, TwEnvelopePoint::Proportional, TwEnvelopePointType::Stairs);
    stairs.smoothingType = TwEnvelopeSmoothingType::Mode2;
    stairs.curvature = 0.7;
    SetPoints({stairs, {0.9, 0.2, Load, TwEnvelopePointType::Mode3}});
    graph.InsertPoint(PX(0.5), PY(0.6), 0);
    ASSERT_EQ(Envelope().GetPointCount(), 3);
    // The new point lies at 0.5 between 0.1 and 0.9, so it gets index 1 and is the one being
    // dragged.
    EXPECT_EQ(graph.GetDragIndex(), 1);
    EXPECT_EQ(Point(1).type, TwEnvelopePointType::Stairs);
    EXPECT_EQ(Point(1).smoothingType, TwEnvelopeSmoothingType::Mode2);
    EXPECT_EQ(Point(1).flags, TwEnvelopePoint::Proportional);
    EXPECT_EQ(Point(1).curvature, 0.0); // only the kind is copied
    // In front of every point the first point is the model.
    graph.InsertPoint(PX(0.02), PY(0.6), 0);
    EXPECT_EQ(Point(0).type, TwEnvelopePointType::Stairs);
}

TEST_F(TwEnvelopeGraphTest, PointCountLimitsStopInsertionAndRemoval) {
    struct Case {
        int minimum;
        int maximum;
        int clickAt; // -1: empty space
        int expectedCount;
    };
    const Case cases[] = {
        {0, 3, -1, 3},  // the maximum is reached: nothing is inserted
        {0, 4, -1, 4},  // below it: a point is inserted
        {3, 100, 1, 3}, // the minimum is left: nothing is removed
        {2, 100, 1, 2}, // above it: the point is removed
    };
    for (const Case& c : cases) {
        SetPoints({{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
        graph.minimumPointCount = c.minimum;
        graph.maximumPointCount = c.maximum;
        if (c.clickAt < 0) {
            Mouse(Type::LeftDoubleClick, 0.3, 0.9);
        } else {
            // Uses the position of the point itself, so the double click means removal and not
            // insertion.
            Mouse(Type::LeftDoubleClick, Point(c.clickAt).x, Point(c.clickAt).y);
        }
        EXPECT_EQ(Envelope().GetPointCount(), c.expectedCount) << c.minimum << " " << c.maximum;
        // Ends the drag that the double click may have started, so that it does not reach into the
        // next case.
        Mouse(Type::LeftButtonUp, 0.3, 0.9);
    }
    // Drawing stops at the maximum too.
    SetPoints({{0.1, 0.5}, {0.9, 0.5}});
    graph.minimumPointCount = 0;
    graph.maximumPointCount = 2;
    // The middle button draws. Both places are taken, so the stroke adds no third point.
    Mouse(Type::MiddleButtonDown, 0.5, 0.8);
    EXPECT_EQ(Envelope().GetPointCount(), 2);
}

// A double click on a point tries removal first, then a reset of its smoothing, then an insertion.
// Each half of the test blocks one more of these, so the next one takes effect.
TEST_F(TwEnvelopeGraphTest, DoubleClickOnAPointThatStaysGoesOnToSmoothingOrInsert) {
    // At the minimum count the point stays and its smoothing is reset.
    SetPoints({{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
    // Set to a value other than 0, so the reset can be seen.
    Point(1).smoothX1 = 0.3;
    Point(1).smoothX2 = 0.3;
    graph.minimumPointCount = 3;
    Mouse(Type::LeftDoubleClick, 0.5, 0.5);
    Mouse(Type::LeftButtonUp, 0.5, 0.5);
    ASSERT_EQ(Envelope().GetPointCount(), 3);
    EXPECT_EQ(Point(1).smoothX1, 0.0);
    EXPECT_EQ(Point(1).smoothX2, 0.0);

    // A locked point keeps its smoothing too: a new point goes in at the mouse.
    graph.minimumPointCount = 0;
    SetPoints({{0.1, 0.5}, {0.5, 0.5, Locked}, {0.9, 0.5}});
    Point(1).smoothX1 = 0.3;
    Mouse(Type::LeftDoubleClick, 0.5, 0.5);
    Mouse(Type::LeftButtonUp, 0.5, 0.5);
    // Neither removal nor reset was possible, so the three points became four.
    EXPECT_EQ(Envelope().GetPointCount(), 4);
}

TEST_F(TwEnvelopeGraphTest, FixedAndLockedPointsLimitTheDrag) {
    SetPoints({{0.0, 0.2, End}, {0.5, 0.5, Locked}, {1.0, 0.2, Fixed}});
    // Fixed in x: vertical only.
    Drag(0.0, 0.2, 0.3, 0.8);
    EXPECT_EQ(Point(0).x, 0.0);
    EXPECT_NEAR(Point(0).y, 0.8, 0.01);
    // Fixed in both: the point itself is not grabbed (its smoothing controller is).
    Mouse(Type::LeftButtonDown, 1.0, 0.2);
    EXPECT_NE(graph.GetDragMode(), TwEnvelopeGraph::OnePoint);
    // The press took hold of something other than the point, so this move may change its smoothing
    // but not its height.
    Mouse(Type::MouseMove, 0.8, 0.6, Type::LeftButton);
    Mouse(Type::LeftButtonUp, 0.8, 0.6);
    EXPECT_EQ(Point(2).y, 0.2);
    // Locked: neither moved nor removed, nor its line dragged.
    Drag(0.5, 0.5, 0.6, 0.9);
    EXPECT_EQ(Point(1).x, 0.5);
    EXPECT_EQ(Point(1).y, 0.5);
    // Asks for the removal directly, without a mouse gesture, so the refusal does not depend on
    // what a click would have chosen.
    EXPECT_FALSE(graph.RemovePointAt(PX(0.5), PY(0.5)));
    EXPECT_EQ(Envelope().GetPointCount(), 3);
    // The first point now stands at 0.8, so the curve has to be rebuilt before the line can be hit
    // at its new place.
    DrawGraph();
    // The line falls from (0, 0.8) to (0.5, 0.5). At x 0.15, which is 0.3 of the way, its height
    // is 0.8 - 0.3 * 0.3 = 0.71. The result 0 is the index of the point where the segment begins;
    // the line is hit, but its locked end keeps it from being dragged.
    ASSERT_EQ(graph.HitLine(PX(0.15), PY(0.8 + (0.5 - 0.8) * 0.3)), 0);
    Mouse(Type::LeftButtonDown, 0.15, 0.8 + (0.5 - 0.8) * 0.3);
    EXPECT_NE(graph.GetDragMode(), TwEnvelopeGraph::Line);
    Mouse(Type::LeftButtonUp, 0.15, 0.5);
}

TEST_F(TwEnvelopeGraphTest, SelectionDragStopsWhenTheGrabbedPointReachesTheEdge) {
    SetPoints({{0.2, 0.5}, {0.6, 0.5}, {0.8, 0.3}});
    // A rubber band around the first and the last point.
    Drag(0.1, 0.2, 0.9, 0.7);
    EXPECT_EQ(Envelope().CountSelected(), 3);
    // Takes the first point out of the selection, so it can show that a selection drag leaves
    // other points alone.
    Point(0).flags &= ~TwEnvelopePoint::Selected;
    Mouse(Type::LeftButtonDown, 0.8, 0.3);
    EXPECT_EQ(graph.GetDragMode(), TwEnvelopeGraph::Selection);
    // The mouse asks for a shift of 0.5, but the grabbed point has only 0.2 left up to the edge.
    // The whole selection moves by 0.2: 0.8 becomes 1.0 and 0.6 becomes 0.8, so the distance
    // between the two is kept.
    Mouse(Type::MouseMove, 1.3, 0.3, Type::LeftButton); // past the right edge
    Mouse(Type::LeftButtonUp, 1.3, 0.3);
    EXPECT_NEAR(Point(2).x, 1.0, 1e-9);
    EXPECT_NEAR(Point(1).x, 0.8, 0.01); // moved by the same limited amount
    EXPECT_EQ(Point(0).x, 0.2);
}

TEST_F(TwEnvelopeGraphTest, RubberBandSelectsAndShiftKeepsTheOldSelection) {
    SetPoints({{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}});
    Drag(0.1, 0.4, 0.3, 0.6);
    EXPECT_TRUE(Point(0).IsSelected());
    EXPECT_FALSE(Point(1).IsSelected());
    // With Shift the band adds the last point; the later band without it starts a new selection
    // that holds the middle point alone.
    Drag(0.7, 0.4, 0.9, 0.6, Type::Shift);
    EXPECT_TRUE(Point(0).IsSelected());
    EXPECT_TRUE(Point(2).IsSelected());
    Drag(0.45, 0.4, 0.55, 0.6);
    EXPECT_FALSE(Point(0).IsSelected());
    EXPECT_TRUE(Point(1).IsSelected());
    // Delete removes the selection; Ctrl+A selects all.
    EXPECT_TRUE(graph.OnKeyUp(*editor, TwVirtualKey::Delete, 0));
    EXPECT_EQ(Envelope().GetPointCount(), 2);
    EXPECT_TRUE(graph.OnKeyUp(*editor, 'A', Type::Control));
    EXPECT_EQ(Envelope().CountSelected(), 2);
}

TEST_F(TwEnvelopeGraphTest, KeyReleasesInTheEditorReachTheGraph) {
    SetPoints({{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}});
    // Sends the key to the editor and not to the graph, so the test covers the way from one to the
    // other. A result of 1 means the key was used, 0 that it is still free for others.
    auto key = [this](int code, std::uint8_t modifiers) {
        TwSystemEvent event;
        event.type = Type::KeyUp;
        event.key = code;
        event.modifiers = modifiers;
        return editor->OnEvent(event);
    };
    EXPECT_EQ(key(TwVirtualKey::Delete, 0), 0) << "nothing selected: the editor goes on";
    EXPECT_EQ(key('A', Type::Control), 1);
    EXPECT_EQ(Envelope().CountSelected(), 3);
    graph.SetGraphFlag(TwGraph::EnabledFlag, false);
    // All three points are selected at this moment, so the unchanged count is due to the disabled
    // graph and not to an empty selection.
    key(TwVirtualKey::Delete, 0);
    EXPECT_EQ(Envelope().GetPointCount(), 3) << "a disabled graph takes no keys";
    graph.SetGraphFlag(TwGraph::EnabledFlag, true);
    // Leaves two points selected; Delete removes these and the first one stays.
    Point(0).flags &= ~TwEnvelopePoint::Selected;
    EXPECT_EQ(key(TwVirtualKey::Delete, 0), 1);
    EXPECT_EQ(Envelope().GetPointCount(), 1);
}

TEST_F(TwEnvelopeGraphTest, StrokesReplaceFreePointsAndLiftTheOthers) {
    struct Case {
        std::uint32_t flags;
        bool snapX;
        int expectedCount;
        bool lifted;
    };
    const Case cases[] = {
        {Load, false, 3, false},  // replaced by the stroke's new point
        {Load, true, 3, true},    // snapping lifts instead of removing
        {Locked, false, 3, true}, // a locked point is lifted and nothing is inserted
    };
    for (const Case& c : cases) {
        // The middle point starts at 0.2 and the press comes at 0.8 in the same column, so the
        // stroke has to decide between replacing the point and lifting it.
        SetPoints({{0.0, 0.2, End}, {0.5, 0.2, c.flags}, {1.0, 0.2, End}});
        Envelope().snapToGridX = c.snapX;
        Mouse(Type::LeftButtonDown, 0.5, 0.8, Type::Control);
        // Three in all cases: a replaced point is one removed and one inserted, and a lifted one
        // changes nothing in the count.
        EXPECT_EQ(Envelope().GetPointCount(), c.expectedCount);
        EXPECT_NEAR(Point(1).y, 0.8, 0.01);
        // A lifted point keeps its x of exactly 0.5, while a new one takes its x from the whole
        // pixel under the mouse and misses 0.5 slightly. The exact comparison tells the two apart.
        EXPECT_EQ(Point(1).x == 0.5, c.lifted);
        Mouse(Type::LeftButtonUp, 0.5, 0.8);
    }
}

TEST_F(TwEnvelopeGraphTest, DrawnPointRemovesANeighbourOnTheLineAhead) {
    struct Case {
        int direction;
        double neighbourY;
        int expectedCount;
    };
    const Case cases[] = {
        {1, 0.5, 3},  // moving right: the point after lies on the line, removed
        {1, 0.7, 4},  // off the line: kept
        {0, 0.5, 4},  // a click removes nothing
        {-1, 0.5, 4}, // moving left looks at the points before
    };
    for (const Case& c : cases) {
        // Three points, and the insertion at 0.3 makes four. With the neighbour at 0.5 the new
        // point, the neighbour and the end are level, so the neighbour adds nothing to the shape
        // and a stroke to the right drops it.
        SetPoints({{0.0, 0.5, End}, {0.6, c.neighbourY}, {1.0, 0.5, End}});
        graph.InsertPoint(PX(0.3), PY(0.5), c.direction);
        EXPECT_EQ(Envelope().GetPointCount(), c.expectedCount) << c.direction;
    }
    // The right button with Ctrl removes the free points under it, not the end points.
    SetPoints({{0.0, 0.5, End}, {0.4, 0.3}, {0.6, 0.7}, {1.0, 0.5, End}});
    // The mouse stays at the height 0.5 while the free points lie at 0.3 and 0.7. They are removed
    // all the same, so the column counts and not the height.
    const int row = PY(0.5);
    MousePixel(Type::RightButtonDown, PX(0.0), row, Type::Control);
    for (int x = PX(0.0) + 5; x <= PX(1.0); x += 5) {
        MousePixel(Type::MouseMove, x, row, Type::RightButton | Type::Control);
    }
    // The sweep crosses the whole width, so what is left are the two end points.
    EXPECT_EQ(Envelope().GetPointCount(), 2);
}

TEST_F(TwEnvelopeGraphTest, CurvatureHandleFollowsTheMouseAndClamps) {
    TwEnvelopePoint free(0.0, 0.0, Load, TwEnvelopePointType::Free1);
    SetPoints({free, {1.0, 1.0}});
    double hx = 0.0;
    double hy = 0.0;
    // An uncurved segment has its handle in the middle, here halfway between (0, 0) and (1, 1).
    graph.GetCurvatureHandle(0, hx, hy);
    EXPECT_DOUBLE_EQ(hx, 0.5);
    EXPECT_DOUBLE_EQ(hy, 0.5);
    Mouse(Type::LeftButtonDown, hx, hy);
    ASSERT_EQ(graph.GetDragMode(), TwEnvelopeGraph::Curvature);
    // The curvature is the distance of the mouse from the middle, divided by half the segment's
    // size: (0.75 - 0.5) / 0.5 = 0.5 across and (0.25 - 0.5) / 0.5 = -0.5 upwards.
    Mouse(Type::MouseMove, 0.75, 0.25, Type::LeftButton);
    EXPECT_NEAR(Point(0).curvatureX, 0.5, 0.02);
    EXPECT_NEAR(Point(0).curvature, -0.5, 0.02);
    // The same sum gives (3.0 - 0.5) / 0.5 = 5 here, which is limited to 1.
    Mouse(Type::MouseMove, 3.0, 0.25, Type::LeftButton);
    EXPECT_EQ(Point(0).curvatureX, 1.0);
    Mouse(Type::LeftButtonUp, 3.0, 0.25);
    // A double click on the handle straightens the segment.
    graph.GetCurvatureHandle(0, hx, hy);
    Mouse(Type::LeftDoubleClick, hx, hy);
    EXPECT_EQ(Point(0).curvature, 0.0);
    EXPECT_EQ(Point(0).curvatureX, 0.0);

    // A smoothing type: vertical movement up on a rising segment lowers the curvature.
    SetPoints({{0.0, 0.0, Load, TwEnvelopePointType::Mode1}, {1.0, 1.0}});
    graph.GetCurvatureHandle(0, hx, hy);
    Mouse(Type::LeftButtonDown, hx, hy);
    // Given in pixels because this kind of drag counts them: 20 pixels up change the curvature by
    // 0.1, or 0.005 per pixel. A way given in values would be rounded and miss the narrow
    // tolerance below.
    MousePixel(Type::MouseMove, PX(hx), PY(hy) - 20, Type::LeftButton);
    EXPECT_NEAR(Point(0).curvature, -0.1, 1e-9);
}

TEST_F(TwEnvelopeGraphTest, SmoothingDragAndWheelStayInsideZeroToOne) {
    // LockSides ties the two smoothing sides together, so a drag of the right side has to change
    // the left one as well.
    SetPoints({{0.0, 0.5, End}, {0.5, 0.5, TwEnvelopePoint::LockSides}, {1.0, 0.5, End}});
    // Just right of the middle point, on its row: the right smoothing side.
    Mouse(Type::LeftButtonDown, 0.5, 0.5);
    Mouse(Type::LeftButtonUp, 0.5, 0.5);
    MousePixel(Type::LeftButtonDown, PX(0.5) + 7, PY(0.5) + 4);
    ASSERT_EQ(graph.GetDragMode(), TwEnvelopeGraph::RightSmoothing);
    // Far past the next point; the smoothing stops at 1 instead of growing with the distance.
    Mouse(Type::MouseMove, 2.0, 0.5, Type::LeftButton);
    EXPECT_EQ(Point(1).smoothX2, 1.0);
    EXPECT_EQ(Point(1).smoothX1, 1.0); // lock sides: both
    // Left of the point itself, where the distance would be negative; the smoothing stops at 0.
    // The wheel test below starts from this value.
    Mouse(Type::MouseMove, 0.0, 0.5, Type::LeftButton);
    EXPECT_EQ(Point(1).smoothX2, 0.0);
    Mouse(Type::LeftButtonUp, 0.0, 0.5);

    TwSystemEvent wheel = At(Type::Wheel, PX(0.5) + 7, PY(0.5) + 4);
    // Two steps raise the smoothing from 0 to 0.1, so one step is worth 0.05.
    wheel.wheelDelta = 2 * Type::WheelStep;
    EXPECT_EQ(graph.OnMouse(*editor, wheel), 1);
    EXPECT_NEAR(Point(1).smoothX1, 0.1, 1e-12);
    // A hundred steps down would give 0.1 - 5, far below the lower limit, so the result has to be
    // exactly 0.
    wheel.wheelDelta = -100 * Type::WheelStep;
    graph.OnMouse(*editor, wheel);
    EXPECT_EQ(Point(1).smoothX1, 0.0);
}

TEST_F(TwEnvelopeGraphTest, LineDragMovesBothEnds) {
    SetPoints({{0.0, 0.2, End}, {1.0, 0.4, End}});
    // A quarter of the way: beside the curvature circle in the middle.
    Mouse(Type::LeftButtonDown, 0.25, 0.25);
    ASSERT_EQ(graph.GetDragMode(), TwEnvelopeGraph::Line);
    // The mouse goes up by 0.3 and both ends follow by the same amount: 0.2 becomes 0.5 and 0.4
    // becomes 0.7. The slope stays as it was.
    Mouse(Type::MouseMove, 0.25, 0.55, Type::LeftButton);
    Mouse(Type::LeftButtonUp, 0.25, 0.55);
    EXPECT_NEAR(Point(0).y, 0.5, 0.01);
    EXPECT_NEAR(Point(1).y, 0.7, 0.01);
}

TEST_F(TwEnvelopeGraphTest, RightReleaseOpensTheMenuForWhatIsUnderTheMouse) {
    SetPoints({{0.0, 0.2, End}, {0.5, 0.8}, {1.0, 0.2, End}});
    struct Case {
        double x;
        double y;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0.5, 0.8, {1}},       // a point
        {0.15, 0.38, {0, 1}},  // a line: its two ends
        {0.5, 0.1, {0, 1, 2}}, // empty space: all points
    };
    for (const Case& c : cases) {
        // The release alone opens the menu; no press comes before it. For the line case, (0.15,
        // 0.38) lies on the segment from (0, 0.2) to (0.5, 0.8): 0.2 + 0.3 * 0.6 = 0.38.
        Mouse(Type::RightButtonUp, c.x, c.y);
        ASSERT_EQ(menuPoints.size(), c.expected.size()) << c.x << " " << c.y;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Compares addresses, not values: the menu has to receive the envelope's own points,
            // since changes to copies would be lost.
            EXPECT_EQ(menuPoints[i], &Point(c.expected[i]));
        }
    }
    // Shift or Ctrl: no menu.
    const int before = menus;
    // Released on a point, where the first case did get a menu, so the modifier alone makes the
    // difference.
    Mouse(Type::RightButtonUp, 0.5, 0.8, Type::Shift);
    EXPECT_EQ(menus, before);
}

TEST_F(TwEnvelopeGraphTest, WithoutImmediateNotificationTheChangeComesOnRelease) {
    graph.SetGraphFlag(TwEnvelopeGraph::ImmediateFlag, false);
    SetPoints({{0.2, 0.5}, {0.8, 0.5}});
    Mouse(Type::LeftButtonDown, 0.2, 0.5);
    Mouse(Type::MouseMove, 0.3, 0.6, Type::LeftButton);
    Mouse(Type::MouseMove, 0.4, 0.7, Type::LeftButton);
    // The queue is run in the middle of the drag, so 0 means that nothing was announced, not that
    // a notification is still waiting.
    EXPECT_EQ(Changes(), 0);
    Mouse(Type::LeftButtonUp, 0.4, 0.7);
    // Both moves and the release together give one notification.
    EXPECT_EQ(Changes(), 1);
}

TEST_F(TwEnvelopeGraphTest, CursorsByWhatIsUnderTheMouse) {
    // Gives the second segment a curvature handle that can be moved, which the cursor check for
    // the handle needs.
    TwEnvelopePoint curved(0.5, 0.8, Load, TwEnvelopePointType::Free1);
    SetPoints({{0.0, 0.2, Fixed}, curved, {1.0, 0.2, End}});
    double hx = 0.0;
    double hy = 0.0;
    graph.GetCurvatureHandle(1, hx, hy);
    struct Case {
        int x;
        int y;
        std::uint8_t modifiers;
        int cursor;
    };
    // The last rows repeat earlier positions with a modifier: Control turns the arrow over empty
    // space into a pen, and Alt over a point gives -1 in place of the move cursor.
    const Case cases[] = {
        {PX(0.5), PY(0.8), 0, TwStdCursor::Move},
        {PX(0.0), PY(0.2), 0, TwStdCursor::ArrowLeftRight}, // fixed: only its smoothing
        {PX(hx), PY(hy), 0, TwStdCursor::Link},
        {PX(0.15), PY(0.38), 0, TwStdCursor::ArrowUpDown},
        {PX(0.5), PY(0.05), 0, TwStdCursor::Arrow},
        {PX(0.5), PY(0.05), Type::Control, TwStdCursor::Pen},
        {PX(0.5), PY(0.8), Type::Alt, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph.GetCursor(*editor, c.x, c.y, c.modifiers), c.cursor) << c.x << "," << c.y;
    }
}

TEST_F(TwEnvelopeGraphTest, NonFiniteInputIsIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SetPoints({{0.2, 0.5}, {0.8, 0.5}});
    // A degenerate range: nothing is hit, nothing crashes, values stay finite.
    Envelope().maximumX = Envelope().minimumX;
    // The range was changed directly on the envelope, so the graph is told to work out its mapping
    // again before the hit tests use it.
    graph.OnEditorChanged(*editor);
    EXPECT_EQ(graph.HitPoint(PX(0.2), PY(0.5)), -1);
    // The range has no width, so a plain division by it would not give a finite value.
    EXPECT_TRUE(std::isfinite(graph.PixelToValueX(100, false)));
    Mouse(Type::LeftDoubleClick, 0.5, 0.5);
    Paint();
    Envelope().maximumX = 1.0;
    Envelope().maximumY = nan;
    graph.OnEditorChanged(*editor);
    Mouse(Type::LeftButtonDown, 0.2, 0.5);
    Mouse(Type::MouseMove, 0.3, 0.6, Type::LeftButton);
    Mouse(Type::LeftButtonUp, 0.3, 0.6);
    Paint();
    // The positions in x have to survive both broken ranges; the heights are not looked at.
    for (const TwEnvelopePoint* point : Envelope().GetPoints()) {
        EXPECT_FALSE(std::isnan(point->x));
    }
}

TEST_F(TwEnvelopeGraphTest, DrawShowsPointsCurvatureCirclesAndNothingMoreWhenDisabled) {
    TwEnvelopePoint locked(0.5, 0.8, Locked, TwEnvelopePointType::Mode1);
    SetPoints({{0.0, 0.2, End}, locked, {1.0, 0.2, End}});
    Paint();
    EXPECT_GT(drawer.lines, 0);
    // The number of fills while enabled is the measure for the disabled graph below, which still
    // draws its curve but fewer shapes on it.
    const std::size_t enabledFills = drawer.fills.size();
    graph.SetGraphFlag(TwGraph::EnabledFlag, false);
    Paint();
    EXPECT_GT(drawer.lines, 0);
    EXPECT_LT(drawer.fills.size(), enabledFills); // no smoothing controllers
}

TEST_F(TwEnvelopeGraphTest, FillShadesEachColumnOnceBetweenCurveAndBaseline) {
    struct Case {
        double minimumY;
        double level;
    };
    // A curve above the baseline of 0, and one below it.
    for (const Case c : {Case{0.0, 0.5}, Case{-1.0, -0.5}}) {
        // Set before SetPoints, because that call already draws the graph with this range.
        Envelope().minimumY = c.minimumY;
        SetPoints({{0.0, c.level, End}, {1.0, c.level, End}});
        DrawGraph();
        const TwRect& area = editor->GetGraphArea();
        // Rounds to the nearest pixel, unlike PY, which cuts off; the bars are expected at the
        // rounded rows.
        const int curve = static_cast<int>(std::floor(graph.ValueToPixelY(c.level) + 0.5));
        const int baseline = static_cast<int>(std::floor(graph.ValueToPixelY(0.0) + 0.5));
        // One bar for each pixel column. The right column of the area belongs to it, hence the 1
        // added.
        ASSERT_EQ(drawer.gradients.size(), static_cast<std::size_t>(area.right - area.left + 1));
        const TwColor colour = graph.GetColor(*editor, drawer);
        for (std::size_t i = 0; i < drawer.gradients.size(); ++i) {
            const TwRecordingDrawer::Gradient& bar = drawer.gradients[i];
            // Pixel rows grow downwards. At level 0.5 the curve's row is the smaller one and
            // becomes the top, at -0.5 the baseline's is; min and max keep the rectangle upright
            // in both cases.
            EXPECT_EQ(bar.rect,
                      (TwRect{area.left + static_cast<int>(i), std::min(curve, baseline),
                              area.left + static_cast<int>(i), std::max(curve, baseline)}))
                << c.level << " column " << i;
            // The fill has a little under half the opacity of the curve: an opaque colour of 255
            // gives 256 * 100 / 256 = 100.
            EXPECT_EQ(bar.first.alpha, (colour.alpha + 1) * 100 / 256);
            EXPECT_EQ(bar.second.alpha, bar.first.alpha);
        }
    }
}

TEST_F(TwEnvelopeGraphTest, StateRoundTripsThroughTheEnvelopeForm) {
    SetPoints({{0.1, 0.3}, {0.7, 0.9}});
    Envelope().snapToGridY = true;
    TwXMLItem item;
    EXPECT_TRUE(graph.SaveState(item));
    // Has an envelope of its own, so whatever it shows after loading came through the saved item.
    TwEnvelopeGraph other;
    other.LoadState(item);
    ASSERT_EQ(other.GetEnvelope()->GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(other.GetEnvelope()->GetPoint(1)->y, 0.9);
    // Differs from the default, which shows that the settings travel along with the points.
    EXPECT_TRUE(other.GetEnvelope()->snapToGridY);
}

TEST_F(TwEnvelopeGraphTest, HelpPageListsTheGraphsGesturesAfterTheEditors) {
    const std::vector<std::string> bullets = HelpPageBullets(*editor);
    ASSERT_GT(bullets.size(), 4U);
    // The last bullet belongs to the graph, so its gestures come after those of the editor.
    EXPECT_EQ(bullets.back(), "<control>Ctrl+A</control> selects all points. "
                              "<control>Delete</control> deletes all selected points.");
    for (const std::string& bullet : bullets) {
        EXPECT_FALSE(bullet.empty()) << "the help window shows the line's text";
    }
}

} // namespace
