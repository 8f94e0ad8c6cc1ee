// Line and function graphs: the log-frequency mapping, the marker line's hit zone, drag and
// pinning, null and non-finite values, the function curve's drawing, and the owners' helpers.
#include "graphs/line_graph.h"

#include "graphs/function_graph.h"
#include "graphs/tests/graph_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both limits are log10 of a frequency in Hz and lie three decades apart, which is why LogLowest +
// 1.5 is expected at exactly half the axis.
constexpr double LogLowest = TwLineGraphVerticalLogFrequency::LogLowest;
constexpr double LogHighest = TwLineGraphVerticalLogFrequency::LogHighest;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwLineGraphTest : public TwGraphEditorTest {
protected:
    TwLineGraphTest() {
        // The graph reads and writes the fixture's value through this pointer, so a test moves the
        // line by assigning value and reads the result of a drag from the same variable.
        line.value = &value;
        line.changed.AddHandler(&changes, &NotifyCounter::OnNotify);
        editor->AddGraph(&line, false);
        window.UpdateClipRects();
    }
    // LinePixel is fractional while mouse events carry whole pixels; dropping the fraction gives
    // the column from which the hit zone's offsets are counted.
    int LineX() { return static_cast<int>(std::trunc(line.LinePixel())); }
    int MidY() const { return (editor->GetGraphArea().top + editor->GetGraphArea().bottom) / 2; }

    double value = 3.0; // 1 kHz
    TwLineGraphVerticalLogFrequency line;
    NotifyCounter changes;
};

TEST_F(TwLineGraphTest, LogFrequencyMapping) {
    struct Case {
        double logFrequency;
        double normalised;
    };
    // The last two cases lie outside the axis: 0.0 is below LogLowest and 9.0 above LogHighest, so
    // they must clamp to 0 and 1.
    const Case cases[] = {
        {LogLowest, 0.0}, {LogHighest, 1.0}, {LogLowest + 1.5, 0.5}, {0.0, 0.0}, {9.0, 1.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(line.ToNormalised(c.logFrequency), c.normalised, 1e-12) << c.logFrequency;
    }
    EXPECT_DOUBLE_EQ(line.FromNormalised(0.0), LogLowest);
    EXPECT_DOUBLE_EQ(line.FromNormalised(1.0), LogHighest);
    EXPECT_DOUBLE_EQ(line.FromNormalised(-2.0), LogLowest);
    // A NaN position has to end at the lower limit, because a NaN result would be stored as the
    // frequency.
    EXPECT_DOUBLE_EQ(line.FromNormalised(NaN), LogLowest);
    // The line's pixel follows the editor's view.
    const TwRect area = editor->GetGraphArea();
    // Changing value alone must move the line. The expected pixel divides by 2.0, which keeps the
    // half pixel when the area's width is odd.
    value = LogLowest + 1.5;
    EXPECT_NEAR(line.LinePixel(), area.left + (area.right - area.left) / 2.0, 1e-9);
}

TEST_F(TwLineGraphTest, HitZoneIsThreePixelsEachSide) {
    const int x = LineX();
    struct Case {
        int dx;
        bool hit;
    };
    const Case cases[] = {{0, true}, {3, true}, {-3, true}, {4, false}, {-4, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(line.IsOnLine(x + c.dx), c.hit) << c.dx;
        // The cursor must agree with the hit test at each offset: 12 on the line, -1 beside it.
        EXPECT_EQ(line.GetCursor(*editor, x + c.dx, MidY(), 0), c.hit ? 12 : -1) << c.dx;
    }
}

TEST_F(TwLineGraphTest, DragPinsToTheAxisEndsAndPostsChanges) {
    const TwRect area = editor->GetGraphArea();
    // The press lands two pixels beside the line, inside the hit zone, and still starts the drag.
    EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonDown, LineX() + 2, MidY())), 1);
    EXPECT_TRUE(line.HasGraphFlag(TwLineGraphVerticalLogFrequency::DraggedFlag));
    // During a drag the position no longer decides the cursor: even the corner gives 12.
    EXPECT_EQ(line.GetCursor(*editor, 0, 0, 0), 12);
    Send(At(TwSystemEvent::MouseMove, area.right + 300, MidY()));
    EXPECT_DOUBLE_EQ(value, LogHighest);
    Send(At(TwSystemEvent::MouseMove, area.left - 300, MidY()));
    EXPECT_DOUBLE_EQ(value, LogLowest);
    // Dragging shows the value in the hover box.
    Paint();
    EXPECT_FALSE(editor->GetHoverText().IsEmpty());
    // The release is far from the line, yet it is handled and ends the drag.
    EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonUp, 0, 0)), 1);
    EXPECT_FALSE(line.HasGraphFlag(TwLineGraphVerticalLogFrequency::DraggedFlag));
    RunPostedEvents();
    // Two moves changed the value, so two notifications are due; press and release add none. They
    // are posted, so the count is read after the queue has run.
    EXPECT_EQ(changes.count, 2);
}

TEST_F(TwLineGraphTest, NullOrNonFiniteValueDrawsNothingAndIgnoresTheMouse) {
    // The first pass has no value at all, the second a valid pointer to NaN; both must behave
    // alike.
    for (double* pointer : {static_cast<double*>(nullptr), &value}) {
        line.value = pointer;
        value = NaN;
        Paint();
        EXPECT_EQ(drawer.lines, 0);
        EXPECT_EQ(line.GetCursor(*editor, LineX(), MidY(), 0), -1);
        // OnMouse is called directly to see the graph's own answer, where 0 means that it did not
        // take the press.
        EXPECT_EQ(line.OnMouse(*editor, At(TwSystemEvent::LeftButtonDown, 0, MidY())), 0);
    }
    value = Infinity;
    Paint();
    EXPECT_EQ(drawer.lines, 0);
}

TEST_F(TwLineGraphTest, HighlightDrawsThreeLines) {
    Paint();
    EXPECT_EQ(drawer.lines, 1);
    line.SetGraphFlag(TwLineGraphVerticalLogFrequency::HighlightedFlag, true);
    Paint();
    // The count covers one paint: three lines, not 1 + 3 = 4.
    EXPECT_EQ(drawer.lines, 3);
}

// y = the stored function of x; NaN and infinities on request.
struct TableCurve {
    double GetValue(double x) const {
        if (x > 0.4 && x < 0.5) {
            return NaN;
        }
        // Unlike NaN, infinity must not break the curve: the test below allows one extra start,
        // for the NaN stretch, and wants each point inside the area.
        if (x > 0.7 && x < 0.8) {
            return Infinity;
        }
        return x * x;
    }
};

class TwFunctionGraphTest : public TwGraphEditorTest {};

TEST_F(TwFunctionGraphTest, CurveStaysInTheAreaAndBreaksAtNaN) {
    TwFunctionGraphT<TableCurve> graph;
    editor->AddGraph(&graph, false);
    window.UpdateClipRects();
    Paint();
    const TwRect area = editor->GetGraphArea();
    // front() and back() below need at least one point.
    ASSERT_FALSE(drawer.points.empty());
    for (const TwPointDouble& point : drawer.points) {
        EXPECT_GE(point.y, area.top);
        EXPECT_LE(point.y, area.bottom);
        EXPECT_GE(point.x, area.left);
        EXPECT_LE(point.x, area.right);
    }
    // One start, one more after the NaN stretch.
    EXPECT_EQ(drawer.moves, 2);
    // The curve starts at the bottom left and ends at the top right.
    EXPECT_DOUBLE_EQ(drawer.points.front().y, area.bottom);
    // The curve gives 0 at x = 0 and 1 at x = 1, and pixel rows grow downwards, so the last point
    // lies on the top row.
    EXPECT_DOUBLE_EQ(drawer.points.back().y, area.top);
}

TEST_F(TwFunctionGraphTest, OwnersHelpers) {
    // The amplitude is the position squared: 0.5 gives 0.25, which is -12.04 dB. Position 0 has no
    // finite decibel value and reads as silence.
    EXPECT_EQ(TransferCurvePointText(*editor, 0.5, 1.0), TwString("In : -12.0 dB\nOut : 0.00 dB"));
    EXPECT_EQ(TransferCurvePointText(*editor, 0.0, 0.0), TwString("In : silence\nOut : silence"));
    const TwEqualizerShapeView whole = EqualizerShapeView(*editor, nullptr);
    EXPECT_DOUBLE_EQ(whole.bottomDb, -24.0);
    EXPECT_DOUBLE_EQ(whole.topDb, 24.0);
    const double range = 12.0;
    Character(u'2'); // page 0.75, centred
    const TwEqualizerShapeView zoomed = EqualizerShapeView(*editor, &range);
    // The view shows the middle 0.75 of the axis, so a range of 12 dB to each side shrinks to 12 *
    // 0.75 = 9.
    EXPECT_NEAR(zoomed.bottomDb, -9.0, 1e-12);
    EXPECT_NEAR(zoomed.topDb, 9.0, 1e-12);
    // Back to the whole view, since the frequencies expected below are those of the full axis.
    Character(u'1');
    const TwRect area = editor->GetGraphArea();
    // A point 50 pixels outside the area is pinned to its edge, here the lowest frequency and full
    // level.
    const TwAutoListenPoint left = AutoListenPointAt(*editor, area.left - 50, area.top - 50);
    EXPECT_NEAR(left.frequency, 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(left.level, 1.0);
    const TwAutoListenPoint right = AutoListenPointAt(*editor, area.right, area.bottom);
    EXPECT_NEAR(right.frequency, 20000.0, 1e-6);
    EXPECT_DOUBLE_EQ(right.level, 0.0);
}

} // namespace
