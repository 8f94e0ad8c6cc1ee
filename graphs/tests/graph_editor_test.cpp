// The graph editor: geometry, view and zoom arithmetic, the mouse and key gestures, grid
// snapping, the default labels, routing to graphs and the stored state.
#include "graphs/graph_editor.h"

#include "controls/containers/zoomer.h"
#include "foundation/format/format.h"
#include "graphs/axis_renderers.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/graph_creators.h"
#include "graphs/tests/graph_test_fixture.h"
#include "graphs/tests/help_page.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A graph that records what the editor asks of it.
class ProbeGraph : public TwGraph {
public:
    void Draw(TwGraphEditor&, TwDrawer&) override {
        // A graph without a list records nothing, so a test that only counts mouse calls need not
        // set one up.
        if (order != nullptr) {
            order->push_back(id);
        }
    }
    std::int32_t OnMouse(TwGraphEditor&, const TwSystemEvent&) override {
        ++mouse;
        // The answer is chosen by the test, so an expectation can tell whether the editor hands a
        // graph's result back unchanged.
        return answer;
    }
    std::int32_t GetCursor(TwGraphEditor&, std::int32_t, std::int32_t, std::uint8_t) override {
        ++cursorQueries;
        return cursor;
    }
    bool SaveState(TwXMLItem& item) override {
        // The id goes out as a number, while LoadState keeps the attribute as text, so a test
        // compares id 4 with "4".
        item.SetAttributeInt("id", id);
        return true;
    }
    void LoadState(TwXMLItem& item) override { loaded = item.GetAttribute("id"); }

    int id = 0;
    std::vector<int>* order = nullptr;
    int mouse = 0;
    int cursorQueries = 0;
    std::int32_t answer = 0;
    std::int32_t cursor = -1;
    TwString loaded;
};

// Marks at fixed positions, labelled by letter.
class FixedMarks : public TwAxisRendererList {
public:
    // Labels run from 'a' in the order given: {0.0, 0.25, 0.5, 1.0} becomes the marks a to d. The
    // buffer holds one letter and its terminator, so the labels stay letters for up to 26
    // positions.
    explicit FixedMarks(std::vector<double> positions) {
        char label[2] = {'a', 0};
        for (double position : positions) {
            AddMark(TwString::FromChars(label), position);
            ++label[0];
        }
    }
};

// The 41 pixels on the left and 17 at the bottom make room for labels; the other two sides keep
// the plain 5. The zoomers already lie outside the client rectangle, so they are not part of these
// margins.
TEST_F(TwGraphEditorTest, AreaIsTheClientLessTheMargins) {
    const TwRect client = editor->GetClientRect();
    const TwRect area = editor->GetGraphArea();
    EXPECT_EQ(area.left, client.left + 41);
    EXPECT_EQ(area.top, client.top + 5);
    EXPECT_EQ(area.right, client.right - 5);
    EXPECT_EQ(area.bottom, client.bottom - 17);
    // The zoomers take the bottom and right of the control.
    EXPECT_LT(client.bottom, EditorHeight - 1);
    EXPECT_LT(client.right, EditorWidth - 1);
    // The frame lies one pixel outside the area and the overlay two, on the left as well as at the
    // bottom.
    EXPECT_EQ(editor->GetFrameRect().left, area.left - 1);
    EXPECT_EQ(editor->GetOverlayRect().left, area.left - 2);
    EXPECT_EQ(editor->GetOverlayRect().bottom, area.bottom + 2);
}

// Without labels each margin is 5. Y labels add 36 on the left (41), X labels add 12 at the bottom
// (17), and the second Y labels add their 36 on the right instead.
TEST_F(TwGraphEditorTest, MarginsAndSizesFollowTheLabelFlags) {
    struct Case {
        std::uint32_t flags;
        TwRect margins;
    };
    const Case cases[] = {
        {0, {5, 5, 5, 5}},
        {TwGraphEditor::XLabelsFlag | TwGraphEditor::YLabelsFlag, {41, 5, 5, 17}},
        {TwGraphEditor::Y2LabelsFlag, {5, 5, 41, 5}},
    };
    for (const Case& c : cases) {
        editor->SetEditorFlags(c.flags);
        EXPECT_EQ(editor->GetMargins(), c.margins) << c.flags;
    }
    // 31 sets the five lowest flag bits together. The two sizes read below then differ by 96
    // pixels in both directions: 202 - 106 and 148 - 52.
    editor->SetEditorFlags(31);
    std::int32_t x = 0;
    std::int32_t y = 0;
    editor->GetContentSize(x, y);
    EXPECT_EQ(x, 106);
    EXPECT_EQ(y, 52);
    editor->QueryContentSize(x, y);
    EXPECT_EQ(x, 202);
    EXPECT_EQ(y, 148);
}

// The pointer stands a quarter across and a third down, because a zoom about the centre would pass
// unnoticed if the pointer were in the middle. One step halves the page, so about x = 0.25 the
// view becomes roughly 0.125 to 0.625, which leaves 0.25 still a quarter across.
TEST_F(TwGraphEditorTest, WheelZoomKeepsThePointUnderThePointer) {
    const TwRect area = editor->GetGraphArea();
    const int px = area.left + (area.right - area.left) / 4;
    const int py = area.top + (area.bottom - area.top) / 3;
    // The values under the pointer are read before the wheel turns, since PixelToX and PixelToY
    // follow the current view.
    const double x = editor->PixelToX(px);
    const double y = editor->PixelToY(py);
    TwSystemEvent wheel = At(TwSystemEvent::Wheel, px, py);
    wheel.wheelDelta = TwSystemEvent::WheelStep;
    EXPECT_EQ(Send(wheel), 1);
    EXPECT_NEAR(ViewWidth(), 0.5, 1e-12);
    EXPECT_NEAR(ViewHeight(), 0.5, 1e-12);
    EXPECT_NEAR(editor->PixelToX(px), x, 1e-12);
    EXPECT_NEAR(editor->PixelToY(py), y, 1e-12);
    // Zooming out past the whole range stops at it.
    wheel.wheelDelta = -TwSystemEvent::WheelStep;
    // Four steps out follow a single step in, so the view is pushed against the ends of the range.
    // It must finish at exactly 0 to 1, neither wider nor still shifted by the off-centre zoom.
    for (int i = 0; i < 4; ++i) {
        Send(wheel);
    }
    EXPECT_DOUBLE_EQ(editor->GetViewXMin(), 0.0);
    EXPECT_DOUBLE_EQ(editor->GetViewXMax(), 1.0);
    EXPECT_DOUBLE_EQ(editor->GetViewYMin(), 0.0);
    EXPECT_DOUBLE_EQ(editor->GetViewYMax(), 1.0);
}

// At one half per step, 200 steps without a limit would leave 2^-200 of the range, so the page has
// to stop at MinimalPage. The pointer is ten pixels from the left and top edges, which brings the
// view close to the ends of the range, and it must not slip past them.
TEST_F(TwGraphEditorTest, ZoomingInStopsAtTheMinimalPage) {
    const TwRect area = editor->GetGraphArea();
    TwSystemEvent wheel = At(TwSystemEvent::Wheel, area.left + 10, area.top + 10);
    wheel.wheelDelta = TwSystemEvent::WheelStep;
    for (int i = 0; i < 200; ++i) {
        Send(wheel);
    }
    EXPECT_NEAR(ViewWidth(), TwGraphEditor::MinimalPage, 1e-12);
    EXPECT_NEAR(ViewHeight(), TwGraphEditor::MinimalPage, 1e-12);
    EXPECT_GE(editor->GetViewXMin(), 0.0);
    EXPECT_LE(editor->GetViewXMax(), 1.0);
    // The labels of so narrow a view are still drawn, and paint ends.
    Paint();
    EXPECT_FALSE(drawer.texts.empty());
}

TEST_F(TwGraphEditorTest, DigitsSetTheZoomLevel) {
    struct Case {
        char16_t digit;
        double page;
    };
    // Digit n gives a page of 0.75^(n-1), and 0 counts as ten: '5' gives 0.75^4 = 0.316 and '0'
    // gives 0.75^9 = 0.075. The cases share one editor with no reset in between, so a digit has to
    // set the level outright and not multiply the current one.
    const Case cases[] = {
        {u'1', 1.0}, {u'2', 0.75}, {u'5', std::pow(0.75, 4)}, {u'0', std::pow(0.75, 9)}};
    for (const Case& c : cases) {
        EXPECT_EQ(Character(c.digit), 1);
        EXPECT_NEAR(ViewWidth(), c.page, 1e-12) << static_cast<char>(c.digit);
        EXPECT_NEAR(ViewHeight(), c.page, 1e-12);
    }
    // Without zoom a digit is not taken.
    editor->SetEditorFlags(TwGraphEditor::XLabelsFlag);
    // The flags were replaced as a whole, which dropped the zoom flags. The 0 reports the key as
    // not handled.
    EXPECT_EQ(Character(u'3'), 0);
    EXPECT_EQ(Character(u'x'), 0);
}

TEST_F(TwGraphEditorTest, ArrowKeysScrollByFifteenPercentOfThePage) {
    Character(u'3'); // page 0.5625, centred
    const double start = editor->GetViewXMin();
    TwSystemEvent key = Key(TwSystemEvent::KeyDown, TwVirtualKey::Right);
    EXPECT_EQ(Send(key), 1);
    EXPECT_NEAR(editor->GetViewXMin() - start, 0.15 * 0.5625, 1e-12);
    const double top = editor->GetViewYMax();
    key.key = TwVirtualKey::Down;
    Send(key);
    // Down lowers the view's values, so the top is subtracted the other way round than for Right.
    EXPECT_NEAR(top - editor->GetViewYMax(), 0.15 * 0.5625, 1e-12);
    key.type = TwSystemEvent::KeyUp;
    // The release of a scroll key is consumed as well, although it moves nothing that is checked
    // here.
    EXPECT_EQ(Send(key), 1);
}

TEST_F(TwGraphEditorTest, RectangleZoomWithAlt) {
    const TwRect area = editor->GetGraphArea();
    {
        const std::uint8_t modifier = TwSystemEvent::Alt;
        Character(u'1');
        const int x0 = area.left + 100;
        const int y0 = area.top + 50;
        const int x1 = area.left + 300;
        const int y1 = area.top + 150;
        // The expected corners are read while the whole range is shown, because the zoom changes
        // what a pixel means. Y grows downward in pixels and upward in values, so the lower pixel
        // y1 gives the lower bound v0.
        const double u0 = editor->PixelToX(x0);
        const double u1 = editor->PixelToX(x1);
        const double v0 = editor->PixelToY(y1);
        const double v1 = editor->PixelToY(y0);
        // The drag runs from the lower right corner to the upper left one, so the view comes out
        // right only if the editor puts the corners in order.
        EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonDown, x1, y1, modifier)), 1);
        EXPECT_TRUE(editor->HasEditorFlag(TwGraphEditor::RectangleZoomFlag));
        TwCursor* cursor = nullptr;
        EXPECT_EQ(editor->HitTest(x0, y0, cursor), TwStdCursor::Cross);
        EXPECT_EQ(Send(At(TwSystemEvent::MouseMove, x0, y0, modifier)), 1);
        // The release carries no Alt. The flag set by the press keeps the gesture going, so
        // letting the key go early does not cancel the zoom.
        EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonUp, x0, y0)), 1);
        EXPECT_FALSE(editor->HasEditorFlag(TwGraphEditor::RectangleZoomFlag));
        // The cast makes a failure print a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_NEAR(editor->GetViewXMin(), u0, 1e-12) << int(modifier);
        EXPECT_NEAR(editor->GetViewXMax(), u1, 1e-12);
        EXPECT_NEAR(editor->GetViewYMin(), v0, 1e-12);
        EXPECT_NEAR(editor->GetViewYMax(), v1, 1e-12);
    }
    // A drag that ends where it began changes nothing, but is still consumed.
    Character(u'1');
    Send(At(TwSystemEvent::LeftButtonDown, area.left + 40, area.top + 40, TwSystemEvent::Alt));
    EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonUp, area.left + 40, area.top + 40)), 1);
    EXPECT_DOUBLE_EQ(ViewWidth(), 1.0);
    EXPECT_DOUBLE_EQ(ViewHeight(), 1.0);
}

// Control together with Alt selects scrolling where Alt alone draws a zoom rectangle. The digit 3
// leaves 0.21875 of the range free on each side, so the drag meets no limit.
TEST_F(TwGraphEditorTest, AltCtrlDragScrollsTheView) {
    const TwRect area = editor->GetGraphArea();
    Character(u'3');
    const double start = editor->GetViewXMin();
    const double bottom = editor->GetViewYMin();
    const std::uint8_t modifiers = TwSystemEvent::Alt | TwSystemEvent::Control;
    Send(At(TwSystemEvent::LeftButtonDown, area.left + 200, area.top + 100, modifiers));
    EXPECT_TRUE(editor->HasEditorFlag(TwGraphEditor::ScrollFlag));
    TwCursor* cursor = nullptr;
    // The Move cursor holds for the whole control during the drag, here even at its corner outside
    // the graph area.
    EXPECT_EQ(editor->HitTest(0, 0, cursor), TwStdCursor::Move);
    // The content follows the pointer: dragging right and down shows what lay left and above.
    const double dx = editor->PixelToX(area.left + 220) - editor->PixelToX(area.left + 200);
    EXPECT_EQ(Send(At(TwSystemEvent::MouseMove, area.left + 220, area.top + 110, modifiers)), 1);
    EXPECT_NEAR(editor->GetViewXMin(), start - dx, 1e-9);
    EXPECT_GT(editor->GetViewYMin(), bottom);
    Send(At(TwSystemEvent::LeftButtonUp, area.left + 220, area.top + 110));
    EXPECT_FALSE(editor->HasEditorFlag(TwGraphEditor::ScrollFlag));
}

TEST_F(TwGraphEditorTest, SnapToGridUsesTheLinesOfTheLastPaint) {
    // Nothing has been painted yet, so there are no lines to snap to and the value comes back as
    // it is.
    EXPECT_DOUBLE_EQ(editor->SnapToGridX(0.1), 0.1);
    FixedMarks marks({0.0, 0.25, 0.5, 1.0});
    editor->SetXRenderer(&marks);
    editor->SetGridSubdivisions(1, 4);
    Paint();
    // The marks at the two ends of the range are not listed as grid lines, yet the cases below
    // show that snapping still reaches 0.0 and 1.0.
    EXPECT_EQ(editor->GetGridX(), (std::vector<double>{0.25, 0.5}));
    struct Case {
        double in;
        double out;
    };
    // The nearest line wins: 0.1 is 0.1 from 0.0 but 0.15 from 0.25. 0.375 lies exactly between
    // 0.25 and 0.5 and goes to the upper one. Values outside the range end at its nearer end.
    const Case cases[] = {{0.1, 0.0}, {0.375, 0.5}, {0.9, 1.0}, {-3.0, 0.0}, {7.0, 1.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(editor->SnapToGridX(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(drawer.HasText("a"));
    EXPECT_TRUE(drawer.HasText("d"));
}

TEST_F(TwGraphEditorTest, DefaultLabelsArePercentages) {
    Paint();
    // Zero is written with two decimals, the larger values with one.
    EXPECT_TRUE(drawer.HasText("0.00%"));
    EXPECT_TRUE(drawer.HasText("100.0%"));
    EXPECT_TRUE(drawer.HasText("50.0%"));
    // The evenly spaced grid does not feed snapping.
    EXPECT_TRUE(editor->GetGridX().empty());
    EXPECT_FALSE(drawer.fills.empty());
}

TEST_F(TwGraphEditorTest, NarrowViewsSwitchFromTheRendererToEvenValues) {
    // The bounds are decimal exponents: 10^1.30103 is 20 and 10^4.30103 is 20000, so the axis
    // covers three decades.
    TwAxisRendererFrequencyLog frequencies(1.3010299956639813, 4.301029995663981);
    editor->SetXRenderer(&frequencies);
    editor->SetXTextFunction([](TwGraphEditor&, double x) { return TwFormat::Format("x{0}", x); });
    Paint();
    EXPECT_TRUE(drawer.HasText("1k"));
    EXPECT_FALSE(editor->GetGridX().empty());
    Character(u'0'); // 0.075 of the range
    Paint();
    EXPECT_FALSE(drawer.HasText("1k"));
    // The empty grid shows the switch: the renderer's marks feed snapping, evenly spaced values do
    // not.
    EXPECT_TRUE(editor->GetGridX().empty());
    Character(u'1');
    Paint();
    // Back at the full range the renderer labels the axis again, so the choice follows the current
    // view and is not kept from an earlier paint.
    EXPECT_TRUE(drawer.HasText("1k"));
}

TEST_F(TwGraphEditorTest, NonFiniteRangesPaintWithoutFault) {
    // Each value serves as the X minimum and the Y maximum. -1e300 is finite, but makes the X
    // range enormous and puts the Y maximum below a minimum of 0; with that minimum, 0.0 leaves a
    // Y range of no height.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -1e300, 0.0};
    for (double value : values) {
        editor->SetXRange(value, editor->GetXMax());
        editor->SetYRange(editor->GetYMin(), value);
        editor->SetEditorFlags(editor->GetEditorFlags() | TwGraphEditor::Y2LabelsFlag);
        Paint();
        // Reaching this line is half the test, since a label loop that never gets past its end
        // value would hang in Paint.
        EXPECT_FALSE(drawer.texts.empty());
    }
}

TEST_F(TwGraphEditorTest, GraphsAreDrawnLastFirstAndOnTopAfter) {
    // The list is declared before the graphs that point to it, so it outlives them.
    std::vector<int> order;
    ProbeGraph graphs[4];
    for (int i = 0; i < 4; ++i) {
        graphs[i].id = i;
        graphs[i].order = &order;
        editor->AddGraph(&graphs[i], false);
    }
    graphs[1].SetGraphFlag(TwGraph::OnTopFlag, true);
    graphs[2].SetGraphFlag(TwGraph::VisibleFlag, false);
    Paint();
    // Last to first would be 3, 2, 1, 0. Graph 2 is hidden and drops out, and graph 1 is held back
    // until the others are drawn, which leaves 3, 0, 1.
    EXPECT_EQ(order, (std::vector<int>{3, 0, 1}));
}

TEST_F(TwGraphEditorTest, AGraphDestroyedFirstLeavesTheEditor) {
    auto overlay = std::make_unique<ProbeGraph>();
    // The overlay flag is set before AddGraph, and the editor gains a painter child for the graph.
    // Its removal is what the count of children checks later.
    overlay->SetGraphFlag(TwGraph::OverlayFlag, true);
    ProbeGraph kept;
    editor->AddGraph(overlay.get(), false);
    editor->AddGraph(&kept, false);
    const std::size_t children = editor->GetChildren().size();
    overlay.reset();
    ASSERT_EQ(editor->GetGraphs().size(), 1U);
    EXPECT_EQ(editor->GetGraphs()[0], &kept);
    EXPECT_EQ(editor->GetChildren().size(), children - 1) << "its painter went with it";
    // Painting once more would reach the destroyed graph if the editor still kept a pointer to it.
    Paint();

    // And an editor destroyed first lets its graphs go.
    auto* second = new TwGraphEditor(&window, TwString("second"));
    // This graph is destroyed at the end of the test, after its editor, so its destructor must no
    // longer turn to that editor.
    ProbeGraph outliving;
    second->AddGraph(&outliving, false);
    delete second;
}

TEST_F(TwGraphEditorTest, OnlyEnabledVisibleGraphsGetTheMouse) {
    ProbeGraph disabled;
    ProbeGraph taker;
    disabled.SetGraphFlag(TwGraph::EnabledFlag, false);
    // The disabled graph gets an answer and a cursor of its own, so its being asked by mistake
    // could show in the results too. The 7 of the other graph is neither 0 nor 1, which proves
    // that its own answer is passed on.
    disabled.answer = 1;
    disabled.cursor = TwStdCursor::Pen;
    taker.answer = 7;
    taker.cursor = TwStdCursor::ArrowLeftRight;
    editor->AddGraph(&disabled, false);
    editor->AddGraph(&taker, false);
    const TwRect area = editor->GetGraphArea();
    EXPECT_EQ(Send(At(TwSystemEvent::LeftButtonDown, area.left + 5, area.top + 5)), 7);
    EXPECT_EQ(disabled.mouse, 0);
    EXPECT_EQ(taker.mouse, 1);
    TwCursor* cursor = nullptr;
    EXPECT_EQ(editor->HitTest(area.left + 5, area.top + 5, cursor), TwStdCursor::ArrowLeftRight);
    EXPECT_EQ(disabled.cursorQueries, 0);
    // The disabled graph is still drawn.
    std::vector<int> order;
    // The list is attached only now, so it holds the draws of the one paint below.
    disabled.order = taker.order = &order;
    Paint();
    EXPECT_EQ(order.size(), 2U);
}

TEST_F(TwGraphEditorTest, FirstGraphsRangesAndOverlayPainter) {
    class Ranged : public TwGraph {
    public:
        // The four values are the X minimum and maximum, then the Y minimum and maximum, as the
        // expectations on 1.0 and 24.0 show.
        void GetRanges(double& a, double& b, double& c, double& d) override {
            a = 1.0;
            b = 2.0;
            c = -24.0;
            d = 24.0;
        }
    };
    Ranged first;
    Ranged overlay;
    overlay.SetGraphFlag(TwGraph::OverlayFlag, true);
    editor->AddGraph(&first, true);
    editor->AddGraph(&overlay, true);
    EXPECT_DOUBLE_EQ(editor->GetXMin(), 1.0);
    EXPECT_DOUBLE_EQ(editor->GetYMax(), 24.0);
    TwGraph::TwOverlayPainter* painter = overlay.GetOverlayPainter();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetParent(), editor);
    // Hits on the painter go to its parent, so the overlay does not keep the mouse from the editor
    // beneath it.
    EXPECT_TRUE(painter->GetFlags().HitTestsToParent());
    EXPECT_TRUE(painter->GetFlags().IsOverlayControl());
    // The painter's place is checked only after this update, which brings its position and size in
    // line with the overlay rectangle.
    window.UpdateClipRects();
    EXPECT_EQ(painter->GetPositionValue().x, editor->GetOverlayRect().left);
    // The height is bottom + 1 and not bottom - top: it counts from row 0 through the last row of
    // the overlay.
    EXPECT_EQ(painter->GetSizeValue().y, editor->GetOverlayRect().bottom + 1);
}

TEST_F(TwGraphEditorTest, StateGivesEveryGraphItsItem) {
    ProbeGraph graphs[2];
    // The ids differ from the positions 0 and 1 that name the items, so an id stored in place of
    // an index, or items given to the wrong graph, would be noticed.
    graphs[0].id = 4;
    graphs[1].id = 9;
    editor->AddGraph(&graphs[0], false);
    editor->AddGraph(&graphs[1], false);
    TwXMLItem state("state");
    EXPECT_TRUE(editor->SaveState(state));
    ASSERT_NE(state.FindSubItem("graph0"), nullptr);
    ASSERT_NE(state.FindSubItem("graph1"), nullptr);
    editor->LoadState(state);
    EXPECT_EQ(graphs[0].loaded, TwString("4"));
    EXPECT_EQ(graphs[1].loaded, TwString("9"));
}

TEST_F(TwGraphEditorTest, HelpListsTheGesturesOfTheEnabledZoomers) {
    TwXMLItem help("help");
    editor->WriteHelpInfo(help);
    EXPECT_EQ(help.GetAttribute("controlname"), TwString("Graph editor"));
    const std::vector<std::string> bullets = HelpPageBullets(*editor);
    // The count is asserted, not just expected, because bullets[0] is read next.
    ASSERT_EQ(bullets.size(), 4U);
    EXPECT_EQ(bullets[0], "<control>Zoomers</control> below and on the right control zoom and "
                          "position of the view.");
    for (const std::string& bullet : bullets) {
        EXPECT_FALSE(bullet.empty()) << "the help window shows the line's text";
    }
}

} // namespace

namespace {

TEST_F(TwGraphEditorTest, XmlCreatesGraphEditorsByClassName) {
    TwControl::TwXmlLoader& loader = TwControl::TwXmlLoader::Instance();
    RegisterGraphCreators(loader);
    // Registering twice must do no harm: the layout below still yields one control for each item.
    RegisterGraphCreators(loader);
    TwXMLItem layout("layout");
    // The first item uses the class name and the next two use lower-case tags; both kinds must
    // lead to a creator. The id attribute becomes the name of the control.
    layout.AddSubItem("TwGraphEditor")->SetAttribute("id", TwString("graph"));
    layout.AddSubItem("grapheditor")->SetAttribute("id", TwString("tagged"));
    layout.AddSubItem("signalgeneratoreditor")->SetAttribute("id", TwString("generator"));
    TwTestControl parent{nullptr, "P"};
    loader.CreateChildren(&parent, layout, false);
    // The children stand in the order of the layout, and the assertion guards the indexing that
    // follows.
    ASSERT_EQ(parent.GetChildren().size(), 3U);
    EXPECT_NE(dynamic_cast<TwSignalGeneratorEditor*>(parent.GetChildren()[2]), nullptr);
    auto* created = dynamic_cast<TwGraphEditor*>(parent.GetChildren()[0]);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), TwString("graph"));
    auto* tagged = dynamic_cast<TwGraphEditor*>(parent.GetChildren()[1]);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->GetName(), TwString("tagged"));
}

} // namespace

namespace {

TEST_F(TwGraphEditorTest, ValueReadOutFollowsThePointerInsideTheArea) {
    editor->SetEditorFlags(editor->GetEditorFlags() | TwGraphEditor::ValueReadOutFlag);
    editor->SetXRange(100.0, 200.0);
    editor->SetPointTextFunction([](TwGraphEditor&, double x, double y) {
        // Rounding matters here: a value such as 199.9999 from the pixel arithmetic would be cut
        // to 199 by the cast alone.
        return TwFormat::Format("{0}|{1}", static_cast<int>(std::lround(x)),
                                static_cast<int>(std::lround(y * 100.0)));
    });
    const TwRect area = editor->GetGraphArea();
    const TwPoint origin = editor->GetWindowOrigin();
    // The cursor is given in window coordinates, hence the added origin. The area's right and
    // bottom pixels still count as inside and stand for x = 200 and y = 0.
    fakeSystem->lastWindow->cursor = {origin.x + area.right, origin.y + area.bottom};
    Paint();
    ASSERT_TRUE(drawer.HasText("200|0"));
    // The box stays inside the area, left of a pointer at its right edge.
    const TwRecordingDrawer::Text& text = drawer.texts.back();
    EXPECT_LT(text.rect.right, area.right);
    EXPECT_GT(text.rect.top, area.top);
    EXPECT_LT(text.rect.bottom, area.bottom);
    // Outside the area there is no read-out.
    fakeSystem->lastWindow->cursor = {origin.x + area.left - 10, origin.y + area.top};
    Paint();
    // The pointer is left of the area at its top, so a read-out pulled back to the edge would say
    // 100|100, and one left from the first paint 200|0.
    EXPECT_FALSE(drawer.HasText("100|100"));
    EXPECT_FALSE(drawer.HasText("200|0"));
}

} // namespace

namespace {

TEST_F(TwGraphEditorTest, AnEmptyAreaKeepsAFiniteView) {
    // The label margins alone need 41 + 5 = 46 pixels across and 5 + 17 = 22 down, more than the
    // 30 by 20 given here, so nothing remains for the graph.
    editor->SetSizeValue({30, 20});
    window.UpdateLayout();
    window.UpdateClipRects();
    ASSERT_TRUE(editor->GetGraphArea().IsEmpty() ||
                editor->GetGraphArea().left == editor->GetGraphArea().right ||
                editor->GetGraphArea().top == editor->GetGraphArea().bottom);
    TwSystemEvent wheel = At(TwSystemEvent::Wheel, 3, 3);
    wheel.wheelDelta = TwSystemEvent::WheelStep;
    Send(wheel);
    // Turning a pixel into a value divides by the size of the area, which could put infinity or
    // NaN into the view when that size is zero.
    for (double value : {editor->GetViewXMin(), editor->GetViewXMax(), editor->GetViewYMin(),
                         editor->GetViewYMax()}) {
        EXPECT_TRUE(std::isfinite(value));
    }
    Paint();
}

} // namespace
