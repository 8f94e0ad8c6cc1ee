// The bar graph: bars too narrow to show, drawing values with the left button, resetting with
// the right, alternating opacities, and non-finite values kept inside the area.
#include "graphs/bar_graph.h"

#include "graphs/tests/graph_test_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

class TwBarGraphTest : public TwGraphEditorTest {
protected:
    TwBarGraphTest() {
        values.fill(0.0F);
        graph.values = values.data();
        graph.count = &count;
        graph.changed.AddHandler(&changes, &NotifyCounter::OnNotify);
        editor->AddGraph(&graph, false);
    }
    const TwRect& Area() const { return editor->GetGraphArea(); }
    void DrawGraph() {
        drawer.Clear();
        graph.Draw(*editor, drawer);
    }
    // The middle column of bar i.
    int BarX(int i) {
        const TwBarGraph::Geometry geometry = graph.ComputeGeometry(*editor);
        int left = 0;
        int right = 0;
        graph.BarColumns(*editor, geometry, i, left, right);
        return (left + right) / 2;
    }
    // The row that shows the fraction of the range.
    int RowOf(double fraction) const {
        return Area().bottom - static_cast<int>(fraction * (Area().bottom - Area().top));
    }

    std::array<float, 256> values{};
    std::int32_t count = 8;
    TwBarGraph graph;
    NotifyCounter changes;
};

TEST_F(TwBarGraphTest, BarsNarrowerThanFourPixelsHideUntilZoomedIn) {
    count = (Area().right - Area().left + 1) / 3; // three pixels a bar
    DrawGraph();
    EXPECT_TRUE(drawer.fills.empty());
    EXPECT_EQ(graph.OnMouse(*editor,
                            At(TwSystemEvent::LeftButtonDown, Area().left + 10, Area().top + 10)),
              0);
    editor->SetEditorFlags(TwGraphEditor::ZoomXFlag | TwGraphEditor::XLabelsFlag);
    Character(u'3'); // 0.5625 of the range: more than five pixels a bar
    DrawGraph();
    EXPECT_FALSE(drawer.fills.empty());
    EXPECT_EQ(graph.OnMouse(*editor,
                            At(TwSystemEvent::LeftButtonDown, Area().left + 10, Area().top + 10)),
              1);
}

TEST_F(TwBarGraphTest, LeftDragDrawsValuesAndPinsAtTheMaximum) {
    const int y = RowOf(0.5);
    Send(At(TwSystemEvent::LeftButtonDown, BarX(1), y));
    Send(At(TwSystemEvent::MouseMove, BarX(2), y, TwSystemEvent::LeftButton));
    Send(At(TwSystemEvent::MouseMove, BarX(3), Area().top - 40, TwSystemEvent::LeftButton));
    EXPECT_FLOAT_EQ(values[0], 0.0F);
    EXPECT_NEAR(values[1], 0.5, 0.01);
    EXPECT_NEAR(values[2], 0.5, 0.01);
    EXPECT_FLOAT_EQ(values[3], 1.0F);
    // A move without a button held draws nothing.
    EXPECT_EQ(graph.OnMouse(*editor, At(TwSystemEvent::MouseMove, BarX(4), y)), 0);
    EXPECT_FLOAT_EQ(values[4], 0.0F);
    // Beside the bars: taken, nothing changes.
    EXPECT_EQ(graph.OnMouse(*editor, At(TwSystemEvent::LeftButtonDown, Area().left - 3, y)), 1);
    RunPostedEvents();
    EXPECT_EQ(changes.count, 3);
}

TEST_F(TwBarGraphTest, RightButtonResets) {
    graph.resetValue = 0.25;
    values[2] = 0.9F;
    values[3] = 0.9F;
    Send(At(TwSystemEvent::RightButtonDown, BarX(2), RowOf(0.1)));
    Send(At(TwSystemEvent::MouseMove, BarX(3), RowOf(0.1), TwSystemEvent::RightButton));
    EXPECT_FLOAT_EQ(values[2], 0.25F);
    EXPECT_FLOAT_EQ(values[3], 0.25F);
}

TEST_F(TwBarGraphTest, BarsGrowFromTheResetValueInAlternatingOpacities) {
    graph.resetValue = 0.5;
    values[0] = 1.0F;
    values[1] = 0.0F;
    DrawGraph();
    ASSERT_GE(drawer.fills.size(), 2U);
    const TwRecordingDrawer::Fill& up = drawer.fills[0];
    const TwRecordingDrawer::Fill& down = drawer.fills[1];
    EXPECT_EQ(up.rect.top, Area().top);
    EXPECT_EQ(down.rect.bottom, Area().bottom);
    EXPECT_EQ(up.rect.bottom, down.rect.top);
    const int alpha = graph.GetColor(*editor, drawer).alpha;
    EXPECT_EQ(up.colour.alpha, (alpha + 1) * 100 / 256);
    EXPECT_EQ(down.colour.alpha, (alpha + 1) * 80 / 256);
    // Enabled bars are framed.
    EXPECT_EQ(drawer.frames.size(), drawer.fills.size());
}

TEST_F(TwBarGraphTest, NonFiniteValuesStayInsideTheArea) {
    values[0] = std::numeric_limits<float>::infinity();
    values[1] = -std::numeric_limits<float>::infinity();
    values[2] = std::numeric_limits<float>::quiet_NaN();
    values[3] = 1e30F;
    DrawGraph();
    EXPECT_EQ(drawer.fills.size(), 7U); // the NaN bar is left out
    for (const TwRecordingDrawer::Fill& fill : drawer.fills) {
        EXPECT_GE(fill.rect.top, Area().top);
        EXPECT_LE(fill.rect.bottom, Area().bottom);
    }
    EXPECT_EQ(drawer.fills[0].rect.top, Area().top);
    EXPECT_EQ(drawer.fills[2].rect.top, Area().top);
    // An empty value range draws nothing rather than dividing by zero.
    graph.maximum = graph.minimum;
    DrawGraph();
    EXPECT_TRUE(drawer.fills.empty());
}

} // namespace
