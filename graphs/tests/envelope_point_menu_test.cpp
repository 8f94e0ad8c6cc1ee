// The envelope point menu: which items it shows for which points, their initial states, the
// point handlers, distribute, randomize, clear and insert.
#include "graphs/envelope/envelope_point_menu.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/value/selector.h"
#include "graphs/axis_renderers.h"
#include "graphs/tests/graph_test_fixture.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "plugin/plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Listens on graph.changed. It counts deliveries without looking at the parameters, so a test can
// tell one announcement per command from one per point.
struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// Evenly spaced marks, for grid lines.
class Marks : public TwAxisRendererList {
public:
    // Five marks a quarter apart, both ends included. They share one name because the tests depend
    // only on there being grid lines.
    Marks() {
        for (double position : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            AddMark(TwString("m"), position);
        }
    }
};

class TwEnvelopePointMenuTest : public TwGraphEditorTest {
protected:
    TwEnvelopePointMenuTest() {
        editor->SetXRenderer(&marks); // grid lines in x only
        editor->AddGraph(&graph, true);
        graph.changed.AddHandler(&changes, &NotifyCounter::OnNotify);
        Paint(); // the grid lines the snap boxes depend on
        graph.OnEditorChanged(*editor);
    }
    TwEnvelope& Envelope() { return *graph.GetEnvelope(); }
    TwEnvelopePoint& Point(int i) { return *Envelope().GetPoint(i); }
    // Empties the envelope before filling it, so point pointers and menus must be taken after this
    // call, not carried across it.
    void SetPoints(std::initializer_list<TwEnvelopePoint> points) {
        Envelope().Clear();
        for (const TwEnvelopePoint& point : points) {
            Envelope().AddPoint(point);
        }
    }
    // Copies the pointers, not the points: a menu built from this list edits the envelope's own
    // points.
    std::vector<TwEnvelopePoint*> All() {
        return {Envelope().GetPoints().begin(), Envelope().GetPoints().end()};
    }
    // The request position is fixed at pixel (100, 100); the insert test converts that same x back
    // into a value to find where the new point belongs.
    std::unique_ptr<TwEnvelopeGraphMenu> Menu(std::vector<TwEnvelopePoint*> points,
                                              bool offerInsert = true) {
        return std::make_unique<TwEnvelopeGraphMenu>(*editor, graph, TwPoint{100, 100},
                                                     std::move(points), offerInsert);
    }
    // The names of the items, in tree order.
    static std::vector<std::string> Names(const TwControl& control) {
        // Depth first: a child's own name comes first, then its descendants with the child's name
        // in front. A control Curvature holding Value gives "Curvature" and "Curvature/Value", so
        // a nested item has to be looked up by its whole path.
        std::vector<std::string> names;
        for (const TwControl* child : control.GetChildren()) {
            names.push_back(Utf8(child->GetName()));
            for (const std::string& inner : Names(*child)) {
                names.push_back(Utf8(child->GetName()) + "/" + inner);
            }
        }
        return names;
    }
    // Takes one char per character, which is enough for the plain ASCII item names compared here.
    static std::string Utf8(const TwString& text) {
        std::string out;
        for (int i = 0; i < text.GetLength(); ++i) {
            out.push_back(static_cast<char>(text[i]));
        }
        return out;
    }
    // Sets a check box of the menu as a click would, without its notify event.
    static void Check(TwEnvelopeGraphMenu& menu, const char* name, std::int32_t state) {
        // A missing item and an item of another type both end as null here. The assertion leaves
        // only this helper, so the calling test goes on after a failure. As no event is sent,
        // tests call the matching handler themselves afterwards.
        auto* box = dynamic_cast<TwCheckBox*>(menu.FindItem(name));
        ASSERT_NE(box, nullptr) << name;
        box->SetCheckRef(TwStateRef<std::int32_t>::Value(state));
    }
    static bool Contains(const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    Marks marks;
    TwEnvelopeGraph graph;
    NotifyCounter changes;
};

// Marks the fixed points at both ends of the range; points with these flags survive the clear
// command.
constexpr std::uint32_t End = TwEnvelopePoint::EndPointFlags;

TEST_F(TwEnvelopePointMenuTest, ItemsFollowTheListedPoints) {
    // No points at all: the title, the settings and the two commands only; no grid lines in
    // y, so no snapping in y.
    {
        auto menu = Menu({});
        EXPECT_EQ(menu->GetTitle(), TwString("Properties of all points"));
        const std::vector<std::string> names = Names(*menu);
        for (const char* name :
             {"DrawingMode", "Locked", "SnaptogridX", "Insert", "StepSequencer"}) {
            EXPECT_TRUE(Contains(names, name)) << name;
        }
        for (const char* name :
             {"SnaptogridY", "Distribute", "Randomize", "Clear", "Curvature", "Smoothing"}) {
            EXPECT_FALSE(Contains(names, name)) << name;
        }
        EXPECT_EQ(menu->GetChoices().locked, 1); // every one of no points is locked
    }
    SetPoints({{0.0, 0.0, End}, {0.3, 0.5}, {0.6, 0.2}, {1.0, 1.0, End}});
    struct Case {
        std::vector<int> listed;
        bool offerInsert;
        const char* title;
        bool distribute;
    };
    // The envelope holds four points, so three listed ones are titled by their number and only the
    // full list becomes "all points". Distribute appears from three points up, since it needs two
    // outer points and at least one between them.
    const Case cases[] = {
        {{1}, false, "Point properties", false},
        {{1, 2}, false, "Properties of 2 points", false},
        {{0, 1, 2}, true, "Properties of 3 points", true},
        {{0, 1, 2, 3}, true, "Properties of all points", true},
    };
    for (const Case& c : cases) {
        std::vector<TwEnvelopePoint*> listed;
        for (int i : c.listed) {
            listed.push_back(&Point(i));
        }
        auto menu = Menu(listed, c.offerInsert);
        EXPECT_EQ(menu->GetTitle(), TwString(c.title));
        const std::vector<std::string> names = Names(*menu);
        EXPECT_EQ(Contains(names, "Distribute"), c.distribute) << c.title;
        EXPECT_EQ(Contains(names, "Insert"), c.offerInsert) << c.title;
        EXPECT_TRUE(Contains(names, "Curvature/Value"));
        EXPECT_TRUE(Contains(names, "Smoothing/LockSides"));
        // Point 1 carries no flags and is listed in each case, so the points are never all locked.
        EXPECT_EQ(menu->GetChoices().locked, 0);
    }
}

TEST_F(TwEnvelopePointMenuTest, InitialStatesAndLimitsOfTheCommands) {
    // The two points differ on purpose: this one is Pulses while the other keeps the default
    // shape. The expected choices below are this point's, so a mixed list starts from its first
    // point.
    TwEnvelopePoint first(0.3, 0.5, TwEnvelopePoint::Proportional, TwEnvelopePointType::Pulses);
    first.smoothingType = TwEnvelopeSmoothingType::Mode2;
    SetPoints({first, {0.6, 0.2}});
    Envelope().drawingMode = true;
    Envelope().snapToGridY = true;
    // With exactly two points and both limits at two, one more would exceed the maximum and one
    // fewer would fall below the minimum. Insert and clear are therefore shown but disabled.
    graph.minimumPointCount = 2;
    graph.maximumPointCount = 2;
    auto menu = Menu(All());
    EXPECT_EQ(menu->GetChoices().drawingMode, 1);
    EXPECT_EQ(menu->GetChoices().snapX, 0);
    EXPECT_EQ(menu->GetChoices().snapY, 1);
    EXPECT_EQ(menu->GetChoices().shape, TwEnvelopePointType::Pulses);
    // One item per shape in the order of the type values, so the selected index can be compared
    // directly with a point type.
    EXPECT_EQ(menu->GetShapeSelector()->GetCount(), TwEnvelopePointType::Count);
    EXPECT_EQ(menu->GetShapeSelector()->GetItems()[0]->imageKind, TwContentImageMask)
        << "shapes are shown as pictures";
    EXPECT_EQ(menu->GetShapeSelector()->GetSelected(), TwEnvelopePointType::Pulses);
    EXPECT_EQ(menu->GetChoices().lockSides, 0);
    EXPECT_EQ(menu->GetChoices().proportional, 1);
    EXPECT_EQ(menu->GetChoices().faster, 1);
    EXPECT_FALSE(menu->FindItem("Insert")->GetFlags().IsEnabled());
    EXPECT_FALSE(menu->GetClearPointsButton()->GetFlags().IsEnabled());
    // The button's modal value is the number ApplyResult later recognises as the clear command.
    EXPECT_EQ(menu->GetClearPointsButton()->GetModalValue(), TwEnvelopeGraphMenu::ClearResult);
}

TEST_F(TwEnvelopePointMenuTest, HandlersChangeEveryListedPointLockedOrNot) {
    // Curvature and smoothing start away from zero so that the two clear handlers have something
    // visible to reset, and the lock shows that it does not hold them back.
    TwEnvelopePoint locked(0.3, 0.5, TwEnvelopePoint::Locked);
    locked.curvature = 0.5;
    locked.smoothX1 = 0.4;
    SetPoints({{0.0, 0.0, End}, locked, {0.6, 0.2}, {1.0, 1.0, End}});
    auto menu = Menu({&Point(1), &Point(2)});
    menu->GetShapeSelector()->SetSelectedRef(
        TwStateRef<std::int32_t>::Value(TwEnvelopePointType::Stairs), false);
    // Besides curvature, this handler carries the selected shape into the type of the listed
    // points, hence Stairs below.
    menu->OnCurvatureChange({});
    Check(*menu, "FasterSmoothness", 1);
    // The check box maps to the smoothing type: checked gives Mode2, the same pairing the initial
    // states use.
    menu->OnSmoothnessCheckChange({});
    Check(*menu, "LockSides", 1);
    menu->OnLockSidesChange({});
    Check(*menu, "Proportional", 0);
    menu->OnProportionalChange({});
    menu->OnClearCurvature({});
    menu->OnClearSmoothing({});
    for (int i : {1, 2}) {
        EXPECT_EQ(Point(i).type, TwEnvelopePointType::Stairs);
        EXPECT_EQ(Point(i).smoothingType, TwEnvelopeSmoothingType::Mode2);
        EXPECT_TRUE(Point(i).IsLockSides());
        EXPECT_FALSE(Point(i).IsProportional());
        EXPECT_EQ(Point(i).curvature, 0.0);
        EXPECT_EQ(Point(i).smoothX1, 0.0);
    }
    EXPECT_EQ(Point(0).type, TwEnvelopePointType::Mode2); // not listed
    Check(*menu, "Locked", 1);
    menu->OnLockChange({});
    // Point 2 is the one to check, because point 1 was locked from the start and would prove
    // nothing.
    EXPECT_TRUE(Point(2).IsLocked());
    Check(*menu, "DrawingMode", 1);
    Check(*menu, "SnaptogridX", 1);
    menu->OnGlobalChange({});
    EXPECT_TRUE(Envelope().drawingMode);
    EXPECT_TRUE(Envelope().snapToGridX);
    // Change notifications arrive through posted events, so the count is complete only after these
    // have run.
    RunPostedEvents();
    // Seven handlers announce a change: curvature, smoothness, lock sides, proportional, the two
    // clears and lock. Each counts once although two points are listed; one per point would give
    // 14.
    EXPECT_EQ(changes.count, 7); // the global change only repaints
}

TEST_F(TwEnvelopePointMenuTest, DistributeSpacesTheInnerPointsEvenly) {
    SetPoints({{0.0, 0.0, End}, {0.1, 0.5}, {0.2, 0.2}, {1.0, 1.0, End}});
    // Only listed points enter the spacing. Between the outer x of 0 and 1 there is one inner
    // point, so it lands at 1/2; point 2 at 0.2 is left out.
    auto three = Menu({&Point(0), &Point(1), &Point(3)});
    three->OnDistribute({});
    EXPECT_DOUBLE_EQ(Point(1).x, 0.5);
    // With all four listed there are three equal gaps, which puts the inner points at 1/3 and 2/3
    // while the outer two stay.
    auto four = Menu(All());
    four->OnDistribute({});
    EXPECT_DOUBLE_EQ(Point(0).x, 0.0);
    EXPECT_DOUBLE_EQ(Point(1).x, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(Point(2).x, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(Point(3).x, 1.0);
}

TEST_F(TwEnvelopePointMenuTest, RandomizeStaysInsideTheRange) {
    // The values start on or close to the limits, so a random step outwards would leave the range
    // if it were not limited.
    SetPoints({{0.0, 0.0, End}, {0.5, 1.0}, {1.0, 0.99, End}});
    auto menu = Menu(All());
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        // Fixed seeds make a failure repeatable. The points are not reset between rounds, so the
        // steps add up over the 50 rounds.
        TwSeedRandom(seed * 7919U);
        menu->OnRandomize({});
        for (const TwEnvelopePoint* point : Envelope().GetPoints()) {
            EXPECT_GE(point->y, 0.0);
            EXPECT_LE(point->y, 1.0);
        }
    }
    // The step is at most a tenth of the range.
    SetPoints({{0.5, 0.5}});
    auto one = Menu(All());
    one->OnRandomize({});
    // The range is 1, so a single step from 0.5 must end between 0.4 and 0.6.
    EXPECT_LE(std::fabs(Point(0).y - 0.5), 0.1);
}

TEST_F(TwEnvelopePointMenuTest, ClearKeepsFixedPointsAndInsertUsesTheRequestPosition) {
    SetPoints({{0.0, 0.0, End}, {0.3, 0.5}, {0.6, 0.2}, {1.0, 1.0, End}});
    auto menu = Menu(All());
    // All four points are listed, but only the two inner ones go. A handled command returns 0.
    EXPECT_EQ(menu->ApplyResult(TwEnvelopeGraphMenu::ClearResult), 0);
    ASSERT_EQ(Envelope().GetPointCount(), 2);
    EXPECT_EQ(Point(0).x, 0.0);
    EXPECT_EQ(Point(1).x, 1.0);

    // The menu is built anew because the first one's list still names the points just cleared.
    auto insert = Menu(All());
    EXPECT_EQ(insert->ApplyResult(TwEnvelopeGraphMenu::InsertResult), 0);
    ASSERT_EQ(Envelope().GetPointCount(), 3);
    // Index 1 shows that the new point is placed by its x, between the ends at 0 and 1.
    EXPECT_NEAR(Point(1).x, graph.PixelToValueX(100, false), 1e-12);
    // Other results go back less 12.
    EXPECT_EQ(insert->ApplyResult(13), 1);
    // A result of 0 comes back as -12, so it cannot be confused with the 0 of a handled command.
    EXPECT_EQ(insert->ApplyResult(0), -12);
}

TEST_F(TwEnvelopePointMenuTest, RightReleaseOfTheGraphCanRunTheMenu) {
    SetPoints({{0.0, 0.0, End}, {1.0, 1.0, End}});
    int built = 0;
    graph.menuFunction = [&](TwGraphEditor& owner, TwPoint at,
                             const std::vector<TwEnvelopePoint*>& points) {
        // The menu is only built, never run, so the test does not enter a modal loop.
        TwEnvelopeGraphMenu menu(owner, graph, at, points, true);
        built += menu.GetTitle() == TwString("Properties of all points") ? 1 : 0;
    };
    // The pointer is at y 0.1, away from both end points, so the graph passes the whole list
    // rather than a single point.
    graph.OnMouse(*editor,
                  At(TwSystemEvent::RightButtonUp, static_cast<int>(graph.ValueToPixelX(0.5)),
                     static_cast<int>(graph.ValueToPixelY(0.1))));
    EXPECT_EQ(built, 1);
}

// Without a menu function of its own the graph runs the point-properties menu modally.
TEST(TwEnvelopeGraphDefaultMenuTest, RightReleaseRunsThePointMenu) {
    OffscreenGui gui("TwEnvelopeGraphDefaultMenuTest");
    TwWindow owner(nullptr, TwString("owner"), TwString("owner"));
    owner.SetSizeValue({300, 200});
    auto* editor = new TwGraphEditor(&owner, TwString("editor"));
    editor->SetSizeValue({300, 200});
    TwEnvelopeGraph graph;
    TwEnvelope& envelope = *graph.GetEnvelope();
    envelope.AddPoint(TwEnvelopePoint(0.0, 0.0));
    envelope.AddPoint(TwEnvelopePoint(0.5, 0.5));
    envelope.AddPoint(TwEnvelopePoint(1.0, 1.0));
    editor->AddGraph(&graph, true);
    owner.Show(nullptr);
    owner.UpdateLayout();
    owner.UpdateClipRects();
    // The pixel positions below are derived from the graph area, so showing, layout and clipping
    // must come first and the area must not be empty.
    graph.OnEditorChanged(*editor);
    ASSERT_FALSE(editor->GetGraphArea().IsEmpty());

    using Driver = ModalWindowDriver<TwEnvelopeGraphMenu>;
    struct Case {
        TwPoint at;
        bool insertOffered;
    };
    const TwPoint onPoint{static_cast<int>(graph.ValueToPixelX(0.5)),
                          static_cast<int>(graph.ValueToPixelY(0.5))};
    // At (0.25, 0.9) the pointer is far from all three points, and Insert is offered only where no
    // point is hit.
    const TwPoint empty{static_cast<int>(graph.ValueToPixelX(0.25)),
                        static_cast<int>(graph.ValueToPixelY(0.9))};
    for (const Case& c : {Case{onPoint, false}, Case{empty, true}}) {
        // ShowMenu blocks until the menu ends, so the driver has to be started beforehand; its
        // step then runs inside the modal loop and closes the menu.
        Driver driver(*gui.windows);
        // Starts as the opposite of the expected answer, so a step that never ran cannot pass.
        bool offered = !c.insertOffered;
        driver
            .Then([&](TwEnvelopeGraphMenu& menu) {
                offered = menu.FindItem("Insert") != nullptr;
                menu.EndModal(2);
            })
            .Start();
        graph.ShowMenu(*editor, c.at, graph.CollectPoints());
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_EQ(driver.StepsTaken(), 1);
        EXPECT_EQ(offered, c.insertOffered) << c.at.x << "," << c.at.y;
    }
    // The graph is declared after the window and destroyed before it, so the editor must let go of
    // it while both still exist.
    editor->ForgetGraph(&graph);
}

} // namespace
