// The zoomer: its view arithmetic, the bar picture, buttons, output cells, state and XML; the
// scroller: bar ranges and the container's place.
#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/containers/scroller.h"
#include "controls/containers/zoomer.h"
#include "controls/tests/container_test_style.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CountingZoomer : public TwZoomer {
public:
    using TwZoomer::TwZoomer;
    // Counts requests to notify, not deliveries: the counter rises at the call itself, before the
    // base class acts, so a test can read it without running the posted events.
    void PostNotify() override {
        ++notifications;
        TwZoomer::PostNotify();
    }
    int notifications = 0;
};

class TwZoomerTest : public TwControlTest {
protected:
    // The style is set before MakeWindow, so the window already has it when it is made and the
    // zoomers added later find it there.
    TwZoomerTest() {
        window.SetSizeValue({200, 100});
        window.SetStyleValue(&containerStyle);
        MakeWindow(window);
    }
    // This body runs before any member is destroyed, so the window lets go of the style while both
    // objects still exist.
    ~TwZoomerTest() override { window.SetStyleValue(nullptr); }

    // A horizontal zoomer 200 x 20 at the window's top with all three buttons.
    CountingZoomer& MakeZoomer(double low, double high, double minimalPage) {
        // The zoomer is a child of the fixture's window and is handed out by reference. The table
        // test deletes it itself; the other tests leave it in place.
        auto* zoomer = new CountingZoomer(&window, TwString("zoom"), TwScrollBar::Horizontal, low,
                                          high, 7, minimalPage);
        zoomer->SetSizeValue({200, 20});
        zoomer->ApplyStyleDefaultSizes(); // the buttons take the style's 20 x 20
        // Runs last, because the rectangles that the tests read must reflect both the size and the
        // button sizes set above.
        window.UpdateClipRects();
        return *zoomer;
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the style
    // outlives the window that points to it.
    TwContainerTestStyle containerStyle;
    TwTestControl window{nullptr, TwString("window")};
};

TEST_F(TwZoomerTest, ZoomOperationsKeepTheViewInsideTheRange) {
    // One row is an action on a fresh zoomer over 0 to 1 with a minimal page of 0.1, followed by
    // the view and the button states it must leave. The zoom out flag also stands for the default
    // button, since both make sense only while less than the full range is shown.
    struct Case {
        const char* name;
        std::function<void(TwZoomer&)> action;
        double position, page;
        bool zoomInEnabled, zoomOutEnabled;
    };
    // Zooming in halves the page. From the full view the page becomes 0.5 and the centre stays at
    // 0.5, so the position is 0.5 - 0.25 = 0.25.
    const Case cases[] = {
        {"zoom in keeps the centre", [](TwZoomer& z) { z.ZoomIn(true); }, 0.25, 0.5, true, true},
        {"the fourth zoom in stops at the minimal page",
         [](TwZoomer& z) {
             // The page goes 0.5, 0.25, 0.125 and then 0.0625, which is raised to the minimal 0.1.
             // The expected position still belongs to the halved page: 0.5 - 0.0625 / 2 = 0.46875.
             for (int i = 0; i < 4; ++i) {
                 z.ZoomIn(true);
             }
         },
         0.46875, 0.1, false, true},
        {"zoom out of the full view stays full", [](TwZoomer& z) { z.ZoomOut(true); }, 0.0, 1.0,
         true, false},
        {"zoom in at a point keeps it in place", [](TwZoomer& z) { z.ZoomInAt(0.9, true); }, 0.45,
         0.5, true, true},
        {"zoom in near the end is clamped", [](TwZoomer& z) { z.ZoomInAt(1.0, true); }, 0.5, 0.5,
         true, true},
        {"zoom out at a point undoes zoom in at it",
         [](TwZoomer& z) {
             // A point keeps its relative place in the view. The first call gives position 0.3 -
             // 0.3 * 0.5 = 0.15, the second 0.3 - 0.3 * 0.25 = 0.225 with page 0.25, and zooming
             // out returns to 0.15 with page 0.5.
             z.ZoomInAt(0.3, true);
             z.ZoomInAt(0.3, true);
             z.ZoomOutAt(0.3, true);
         },
         0.15, 0.5, true, true},
        {"set zoom keeps the centre", [](TwZoomer& z) { z.SetZoom(0.2, true); }, 0.4, 0.2, true,
         true},
        {"default returns to the full range",
         [](TwZoomer& z) {
             z.ZoomIn(true);
             z.ZoomDefault(true);
         },
         0.0, 1.0, true, false},
        {"a position past the end is clamped",
         [](TwZoomer& z) {
             // The page has to shrink first, since a full page leaves the position no room. With
             // page 0.5 the last allowed position is 1.0 - 0.5, so 0.9 becomes 0.5.
             z.SetPageSize(0.5, true);
             z.SetPosition(0.9, true);
         },
         0.5, 0.5, true, true},
    };
    for (const Case& c : cases) {
        CountingZoomer& zoomer = MakeZoomer(0.0, 1.0, 0.1);
        c.action(zoomer);
        EXPECT_NEAR(zoomer.GetPosition(), c.position, 1e-12) << c.name;
        EXPECT_NEAR(zoomer.GetPageSize(), c.page, 1e-12) << c.name;
        EXPECT_LE(zoomer.GetPosition() + zoomer.GetPageSize(), 1.0 + 1e-12) << c.name;
        EXPECT_EQ(zoomer.GetZoomInButton()->GetFlags().IsEnabled(), c.zoomInEnabled) << c.name;
        EXPECT_EQ(zoomer.GetZoomOutButton()->GetFlags().IsEnabled(), c.zoomOutEnabled) << c.name;
        EXPECT_EQ(zoomer.GetZoomDefaultButton()->GetFlags().IsEnabled(), c.zoomOutEnabled)
            << c.name;
        // Holds for the row that zooms out of the full view too: a zoom call that asks for a
        // notification posts one even when the view stays the same.
        EXPECT_GT(zoomer.notifications, 0) << c.name;
        // Removes this row's zoomer, so that the next row starts with a new view and a counter at
        // zero.
        delete &zoomer;
    }
}

TEST_F(TwZoomerTest, AnEmptyRangeUsesScaleOneAndTheMinimalPage) {
    // Minimum and maximum are both 3, so dividing by the length of the range would divide by zero.
    // The position stays at 3 although the page reaches past the maximum.
    CountingZoomer& zoomer = MakeZoomer(3.0, 3.0, 0.25);
    EXPECT_EQ(zoomer.GetPageSize(), 0.25);
    EXPECT_EQ(zoomer.GetPosition(), 3.0);
    // Scale 1: the page of 0.25 is a quarter of the bar's range.
    EXPECT_EQ(zoomer.GetScrollBar()->GetPageSize(), 268435456);
    // Setting up the view in the constructor must not count as a change made by the user.
    EXPECT_EQ(zoomer.notifications, 0);
}

TEST_F(TwZoomerTest, TheBarMirrorsTheViewAndMovesIt) {
    CountingZoomer& zoomer = MakeZoomer(10.0, 20.0, 0.1);
    // The arguments are minimum, maximum, position, page and whether to notify. The false here is
    // why the single notification counted further down can only come from the bar.
    zoomer.SetView(10.0, 20.0, 10.0, 5.0, false);
    TwScrollBar& bar = *zoomer.GetScrollBar();
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), TwZoomer::BarRange);
    EXPECT_EQ(bar.GetPageSize(), 536870912); // half the range, rounded half up
    // 0.15 * 536870912 is 80530636.8; the expected value shows that the fraction is dropped,
    // unlike the page, which is rounded.
    EXPECT_EQ(bar.GetIncrease(), 80530636);  // 0.15 of the page

    bar.SetPosition(536870911, true);
    // The bar reports its move through a posted event, so the zoomer's position follows only after
    // the queue has run.
    RunPostedEvents();
    EXPECT_NEAR(zoomer.GetPosition(), 15.0, 1e-6);
    EXPECT_EQ(zoomer.notifications, 1);

    // Dragging to the end stops at maximum - page.
    bar.ScrollToMaximum(true);
    RunPostedEvents();
    // The bar was already at its last position, so the view stays just below 15, which is the
    // maximum 20 minus the page 5. The second check allows no rounding beyond that limit.
    EXPECT_NEAR(zoomer.GetPosition(), 15.0, 1e-6);
    EXPECT_LE(zoomer.GetPosition(), 15.0);
}

TEST_F(TwZoomerTest, CellsAndTheLinkedControlFollowEveryChange) {
    CountingZoomer& zoomer = MakeZoomer(0.0, 1.0, 0.1);
    // -1 lies outside the range 0 to 1, so a cell that was never written would fail the checks
    // below.
    double start = -1.0;
    double end = -1.0;
    zoomer.SetViewCells(&start, &end);
    TwTestControl linked(&window, TwString("graph"), {0, 40, 99, 99});
    window.UpdateClipRects();
    zoomer.SetLinkedControl(&linked);
    // Adding the control and updating the rectangles may mark it dirty, so the mark is cleared to
    // let the checks see only what the zoomer causes.
    TwControlTestPeer::SetDirty(linked, 0);

    zoomer.SetPageSize(2.0, false); // clamped to the range
    // The cells receive the two ends of the view, position and position + page, and are written
    // even when no notification is wanted.
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 1.0);
    EXPECT_EQ(TwControlTestPeer::GetDirty(linked), 0); // no notification, no invalidation

    zoomer.SetPageSize(0.5, true);
    zoomer.SetPosition(0.9, true); // clamped to maximum - page
    EXPECT_EQ(start, 0.5);
    EXPECT_EQ(end, 1.0);
    EXPECT_NE(TwControlTestPeer::GetDirty(linked), 0);
    // An unchanged position runs no clamp and notifies nothing.
    const int before = zoomer.notifications;
    zoomer.SetPosition(zoomer.GetPosition(), true);
    EXPECT_EQ(zoomer.notifications, before);
}

TEST_F(TwZoomerTest, ButtonsZoomAndLineUpAtTheBarsEnd) {
    CountingZoomer& zoomer = MakeZoomer(0.0, 1.0, 0.1);
    TwButton& in = *zoomer.GetZoomInButton();
    TwButton& out = *zoomer.GetZoomOutButton();
    TwButton& full = *zoomer.GetZoomDefaultButton();
    // The first button made takes the right edge; the bar fills what is left.
    EXPECT_EQ(full.GetWindowRect().right, 199);
    EXPECT_LT(out.GetWindowRect().right, full.GetWindowRect().left);
    EXPECT_LT(in.GetWindowRect().right, out.GetWindowRect().left);
    EXPECT_LT(zoomer.GetScrollBar()->GetWindowRect().right, in.GetWindowRect().left);
    EXPECT_FALSE(in.GetFlags().IsTabStop());
    EXPECT_EQ(in.GetControlType(), TwControlType::NoBackground);

    in.Click(0, 0);
    RunPostedEvents();
    EXPECT_EQ(zoomer.GetPageSize(), 0.5);
    out.Click(0, 0);
    RunPostedEvents();
    EXPECT_EQ(zoomer.GetPageSize(), 1.0);
    // Both clicks are made before the events run, so one pass has to handle them together and
    // still end at the full view.
    in.Click(0, 0);
    full.Click(0, 0);
    RunPostedEvents();
    EXPECT_EQ(zoomer.GetPageSize(), 1.0);

    // A vertical zoomer puts its buttons below the bar.
    TwZoomer vertical(&window, TwString("v"), 0, 0.0, 1.0, TwZoomer::ZoomInButton, 0.1);
    vertical.SetSizeValue({20, 100});
    vertical.ApplyStyleDefaultSizes();
    window.UpdateClipRects();
    EXPECT_EQ(vertical.GetZoomOutButton(), nullptr);
    EXPECT_EQ(vertical.GetZoomInButton()->GetWindowRect().bottom, 99);
    EXPECT_LT(vertical.GetScrollBar()->GetWindowRect().bottom,
              vertical.GetZoomInButton()->GetWindowRect().top);
}

TEST_F(TwZoomerTest, StateRestoresTheViewAndKeepsWhatIsAbsent) {
    CountingZoomer& zoomer = MakeZoomer(0.0, 10.0, 0.5);
    // 0.1 + 0.2 is not the same double as 0.3. The exact comparison after loading therefore fails
    // if the stored text loses even the last digit.
    zoomer.SetView(0.0, 10.0, 0.1 + 0.2, 2.5, false);
    TwXMLItem saved("zoom");
    EXPECT_TRUE(zoomer.SaveState(saved));

    // Starts with a different range and page, so each value checked after LoadState must have come
    // from the saved item.
    CountingZoomer& other = MakeZoomer(0.0, 1.0, 0.1);
    other.LoadState(saved);
    EXPECT_EQ(other.GetMinimum(), 0.0);
    EXPECT_EQ(other.GetMaximum(), 10.0);
    EXPECT_EQ(other.GetPosition(), 0.1 + 0.2);
    EXPECT_EQ(other.GetPageSize(), 2.5);
    EXPECT_EQ(other.notifications, 0);

    TwXMLItem partial("zoom");
    // Only the position is present. It must change alone, while the range and the page of 2.5
    // remain from the earlier load.
    partial.SetAttribute("pos", "4");
    other.LoadState(partial);
    EXPECT_EQ(other.GetPosition(), 4.0);
    EXPECT_EQ(other.GetPageSize(), 2.5);
}

TEST_F(TwZoomerTest, XmlReadsTheRangeAndMakesBarAndButtons) {
    // This constructor makes neither bar nor buttons; LoadFromXml creates them once the direction
    // is known.
    TwZoomer zoomer(&window, TwString());
    EXPECT_EQ(zoomer.GetScrollBar(), nullptr);
    EXPECT_FALSE(zoomer.GetFlags().IsTabStop());
    TwXMLItem element("zoomer");
    element.SetAttribute("vertical", "0");
    element.SetAttribute("mmin", "10");
    element.SetAttribute("mmax", "20");
    element.SetAttribute("minpagesize", "2");
    element.SetAttribute("pagesize", "1");
    element.SetAttribute("position", "19");
    zoomer.LoadFromXml(element);
    ASSERT_NE(zoomer.GetScrollBar(), nullptr);
    EXPECT_TRUE(zoomer.GetScrollBar()->IsHorizontal());
    EXPECT_NE(zoomer.GetZoomInButton(), nullptr);
    EXPECT_NE(zoomer.GetZoomOutButton(), nullptr);
    EXPECT_NE(zoomer.GetZoomDefaultButton(), nullptr);
    EXPECT_EQ(zoomer.GetPageSize(), 2.0); // the minimal page wins
    // The page limits the position: with a page of 2 the last allowed position is 20 - 2 = 18, so
    // 19 is pulled back.
    EXPECT_EQ(zoomer.GetPosition(), 18.0);

    TwZoomer upright(&window, TwString());
    // Without a "vertical" attribute the zoomer is vertical. The temporary item lives until the
    // end of the statement, which is long enough for the call.
    upright.LoadFromXml(*std::make_unique<TwXMLItem>("zoomer"));
    EXPECT_FALSE(upright.GetScrollBar()->IsHorizontal());
}

TEST_F(TwZoomerTest, HelpNamesTheControlAndItsThreeButtons) {
    CountingZoomer& zoomer = MakeZoomer(0.0, 1.0, 0.1);
    TwXMLItem help("help");
    zoomer.WriteHelpInfo(help);
    EXPECT_EQ(help.GetAttribute("controlname"), TwString("Zoomer"));
    EXPECT_EQ(help.GetSubItemCount(), 3);
}

// Reuses the window and the style, but reports the scroller tests under a name of their own.
class TwScrollerTest : public TwZoomerTest {};

TEST_F(TwScrollerTest, BarsFollowTheContainersMinimalSize) {
    auto* scroller = new TwScroller(&window, TwString("scroll"));
    scroller->SetSizeValue({100, 80});
    TwPanel& container = *scroller->GetContainer();
    TwScrollBar& vertical = *scroller->GetVerticalBar();
    TwScrollBar& horizontal = *scroller->GetHorizontalBar();
    EXPECT_EQ(vertical.GetIncrease(), 16);
    EXPECT_EQ(horizontal.GetIncrease(), 16);

    // Smaller than the scroller: the bars reset and the container fills the layout area.
    container.SetMinimalSize({10, 10});
    window.UpdateClipRects();
    const TwRect area = scroller->GetLayoutArea();
    EXPECT_LT(area.right, 99); // the vertical bar takes the right edge
    EXPECT_LT(area.bottom, 79);
    // The bars are disabled rather than hidden: they still take their strips, as the area checks
    // above show.
    EXPECT_FALSE(vertical.GetFlags().IsEnabled());
    EXPECT_FALSE(horizontal.GetFlags().IsEnabled());
    EXPECT_EQ(container.GetSizeValue().x, area.right - area.left + 1);
    EXPECT_EQ(container.GetSizeValue().y, area.bottom - area.top + 1);

    // Larger: the bars cover the content and move the container in steps of 16 pixels.
    container.SetMinimalSize({300, 400});
    window.UpdateClipRects();
    // The scroller's own minimum must stay below its 100 x 80, so content of 300 x 400 does not
    // force its parent to grow.
    scroller->UpdateMinimalSize();
    EXPECT_LT(scroller->GetMinimalSize().x, 100);
    EXPECT_LT(scroller->GetMinimalSize().y, 80);
    // Set again so that the checks below do not depend on what UpdateMinimalSize left in the
    // container.
    container.SetMinimalSize({300, 400});
    window.UpdateClipRects();
    EXPECT_EQ(container.GetSizeValue().y, 400);
    EXPECT_EQ(vertical.GetMaximum(), 400);
    EXPECT_EQ(vertical.GetPageSize(), area.bottom - area.top + 1);
    EXPECT_TRUE(vertical.GetFlags().IsEnabled());
    vertical.LineDown(true);
    RunPostedEvents();
    // Scrolling moves the container against the bar: one line down places it 16 pixels above the
    // area's top, while x stays at the left edge.
    EXPECT_EQ(container.GetOffsetY(), area.top - 16);
    EXPECT_EQ(container.GetOffsetX(), area.left);

    TwSystemEvent wheel;
    wheel.type = TwSystemEvent::Wheel;
    wheel.wheelDelta = -TwSystemEvent::WheelStep;
    EXPECT_NE(scroller->OnEvent(wheel), 0);
    RunPostedEvents();
    // A negative wheel delta scrolls down, so the position must pass the 16 already reached by
    // LineDown.
    EXPECT_GT(vertical.GetPosition(), 16);
}

TEST_F(TwScrollerTest, HiddenBarsLeaveTheContainerToTheLayoutArea) {
    auto* scroller = new TwScroller(&window, TwString("scroll"), TwScroller::VerticalBar);
    scroller->SetSizeValue({100, 80});
    scroller->GetContainer()->SetMinimalSize({300, 50});
    window.UpdateClipRects();
    // The bar that was not asked for still exists as an object and is only invisible, which lets
    // the XML below switch it on later.
    EXPECT_FALSE(scroller->GetHorizontalBar()->GetFlags().IsVisible());
    const TwRect area = scroller->GetLayoutArea();
    // Without a horizontal bar nothing could bring hidden columns into view, so the container gets
    // the area's width in spite of its minimum of 300.
    EXPECT_EQ(scroller->GetContainer()->GetSizeValue().x, area.right - area.left + 1);
    std::int32_t x = 0;
    std::int32_t y = 0;
    scroller->GetContentSize(x, y);
    // A direction without a bar reports the content's full size, and a direction that can scroll
    // reports 0.
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 0);

    TwXMLItem element("scroller");
    element.SetAttribute("hscrollbar", "1");
    element.SetAttribute("vscrollbar", "0");
    scroller->LoadFromXml(element);
    EXPECT_TRUE(scroller->GetHorizontalBar()->GetFlags().IsVisible());
    EXPECT_FALSE(scroller->GetVerticalBar()->GetFlags().IsVisible());
}

} // namespace
