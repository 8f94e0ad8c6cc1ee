// The scroll bar: range arithmetic, keys and wheel, the thumb, the track logic of clicks and
// drags, XML attributes and stored state.
#include "controls/containers/scroll_bar.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/value_test_style.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

using Event = TwSystemEvent;

// Counts notifications instead of posting them, so a test can tell at once how often the bar
// reported a change.
class CountingBar : public TwScrollBar {
public:
    using TwScrollBar::TwScrollBar;
    void PostNotify() override { ++notifications; }
    int notifications = 0;
};

// Gives the tests a window with fixed style measures, on which the expected pixel positions below
// are built. Tests that loop over cases make a new bar for a case and delete it before the next,
// because the bars all sit in the same place.
class TwScrollBarTest : public TwControlTest {
protected:
    TwScrollBarTest() {
        window.SetSizeValue({200, 200});
        MakeWindow(window);
        window.SetStyleValue(&valueStyle);
    }
    // Detaches the style before the members are destroyed; the window does not own it.
    ~TwScrollBarTest() override { window.SetStyleValue(nullptr); }

    // A bar at (0, 0) of length 100 (thickness 10) that has the focus.
    CountingBar& MakeBar(std::int32_t orientation, std::int32_t low, std::int32_t high,
                         std::int32_t at, std::int32_t page, std::int32_t increase = 1) {
        auto* bar =
            new CountingBar(&window, TwString("bar"), orientation, low, high, at, page, increase);
        bar->SetSizeValue(orientation == TwScrollBar::Horizontal ? TwPoint{100, 10}
                                                                 : TwPoint{10, 100});
        // The size has just changed, so the clip rectangles are refreshed before a test sends
        // mouse events through the window.
        window.UpdateClipRects();
        bar->SetFocus();
        return *bar;
    }
    // A press or release at the distance along the bar.
    std::int32_t Click(TwScrollBar& bar, int type, int along, std::uint8_t modifiers = 0) {
        // The fixed 5 is the middle of the bar's thickness of 10. The event goes to the window
        // rather than to the bar, so the window's own routing is part of what is tested.
        const bool horizontal = bar.IsHorizontal();
        return window.DispatchEvent(
            Mouse(type, horizontal ? along : 5, horizontal ? 5 : along, modifiers));
    }

    TwValueTestStyle valueStyle;
    TwTestControl window{nullptr, TwString("window")};
};

TEST_F(TwScrollBarTest, SetRangeLimitsPageAndPosition) {
    struct Case {
        const char* name;
        int low, high, at, page;
        int position, pageSize;
        bool enabled;
    };
    // The range is inclusive, so 0 to 100 holds 101 values and the last position is high - page +
    // 1: with a page of 10 that is 91. A page is limited to 0 up to the number of values, so 20
    // becomes 10 for the range 0 to 9. The bar is disabled when the page covers the whole range,
    // as it does for an empty one, where the position falls back to the low end.
    const Case cases[] = {
        {"page larger than the range", 0, 9, 0, 20, 0, 10, false},
        {"position past the end", 0, 100, 95, 10, 91, 10, true},
        {"position below the start", 10, 100, 2, 10, 10, 10, true},
        {"empty range", 5, 4, 3, 10, 5, 0, false},
        {"negative page", 0, 100, 50, -4, 50, 0, true},
        {"page exactly the range", 0, 99, 0, 100, 0, 100, false},
    };
    for (const Case& c : cases) {
        CountingBar& bar = MakeBar(TwScrollBar::Vertical, 0, 1, 0, 1);
        bar.SetRange(c.low, c.high, c.at, c.page, true);
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        EXPECT_EQ(bar.GetPageSize(), c.pageSize) << c.name;
        EXPECT_EQ(bar.GetFlags().IsEnabled(), c.enabled) << c.name;
        EXPECT_EQ(bar.notifications, 1) << c.name;
        delete &bar;
    }
    CountingBar& bar = MakeBar(TwScrollBar::Vertical, 0, 100, 40, 10);
    bar.Reset(true);
    EXPECT_EQ(bar.GetPageSize(), 100);
    EXPECT_FALSE(bar.GetFlags().IsEnabled());
    // SetRange notifies even when nothing changed; SetPosition only on a change.
    bar.SetRange(0, 100, 0, 10, true);
    bar.SetRange(0, 100, 0, 10, true);
    // The count of 3 is the Reset and the two SetRange calls; this call leaves the position at 0
    // and adds nothing.
    bar.SetPosition(0, true);
    EXPECT_EQ(bar.notifications, 3);
    // Limited to 0, which is the present position, so there is no notification here either. The
    // fourth comes from the move to 91.
    bar.SetPosition(-5, true);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.ScrollToMaximum(true);
    EXPECT_EQ(bar.GetPosition(), 91);
    EXPECT_EQ(bar.notifications, 4);
}

TEST_F(TwScrollBarTest, KeysMoveInTheDirectionOfTheArrow) {
    struct Case {
        const char* name;
        std::int32_t orientation;
        int key;
        int position;
    };
    // An arrow key moves by the increase of 3 and a page key by the page of 10. End stops at 100 -
    // 10 + 1 = 91, so that the last page stays in view.
    const Case cases[] = {
        {"right on a horizontal bar", TwScrollBar::Horizontal, TwVirtualKey::Right, 53},
        {"left on a horizontal bar", TwScrollBar::Horizontal, TwVirtualKey::Left, 47},
        {"down on a vertical bar", TwScrollBar::Vertical, TwVirtualKey::Down, 53},
        {"up on a vertical bar", TwScrollBar::Vertical, TwVirtualKey::Up, 47},
        {"page down", TwScrollBar::Vertical, TwVirtualKey::PageDown, 60},
        {"page up", TwScrollBar::Horizontal, TwVirtualKey::PageUp, 40},
        {"end", TwScrollBar::Vertical, TwVirtualKey::End, 91},
        {"home", TwScrollBar::Horizontal, TwVirtualKey::Home, 0},
    };
    for (const Case& c : cases) {
        CountingBar& bar = MakeBar(c.orientation, 0, 100, 50, 10, 3);
        EXPECT_EQ(bar.OnEvent(Key(Event::KeyDown, c.key)), 1) << c.name;
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        EXPECT_EQ(bar.notifications, 1) << c.name;
        // The release counts as handled too, although the press did the moving.
        EXPECT_EQ(bar.OnEvent(Key(Event::KeyUp, c.key)), 1) << c.name;
        delete &bar;
    }
}

TEST_F(TwScrollBarTest, WheelStepsByTheIncreaseRoundedHalfUp) {
    struct Case {
        const char* name;
        std::int32_t orientation;
        int delta;
        int increase;
        int position;
    };
    // One wheel notch is 120. A positive delta lowers the position: -240 is two notches of 3, from
    // 50 to 56. Halves round upwards on the signed number, so 0.5 becomes 1 and moves to 49, while
    // -0.5 becomes 0 and moves nothing.
    const Case cases[] = {
        {"away from the user scrolls up", TwScrollBar::Vertical, 120, 3, 47},
        {"towards the user scrolls down", TwScrollBar::Vertical, -240, 3, 56},
        {"half a notch down rounds to nothing", TwScrollBar::Vertical, -60, 1, 50},
        {"half a notch up rounds to one", TwScrollBar::Vertical, 60, 1, 49},
        {"away from the user scrolls left", TwScrollBar::Horizontal, 120, 2, 48},
    };
    for (const Case& c : cases) {
        CountingBar& bar = MakeBar(c.orientation, 0, 100, 50, 10, c.increase);
        TwSystemEvent wheel = Mouse(Event::Wheel, 5, 5);
        // The point (5, 5) lies on the bar in either orientation.
        wheel.wheelDelta = c.delta;
        EXPECT_EQ(window.DispatchEvent(wheel), 1) << c.name;
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        delete &bar;
    }
}

TEST_F(TwScrollBarTest, ThumbIsProportionalAndAtLeastTheMinimalLength) {
    struct Case {
        const char* name;
        int low, high, at, page;
        int start, end;
    };
    // Bar length 100, arrows 10: a track of 80 pixels from 10 to 90.
    const Case cases[] = {
        {"half the range at the start", 0, 99, 0, 50, 10, 50},
        {"a quarter in the middle", 0, 99, 50, 25, 50, 70},
        {"short thumb centred on its place", 0, 999, 500, 10, 47, 54},
        {"short thumb pushed back at the start", 0, 999, 0, 10, 10, 17},
        {"short thumb pushed back at the end", 0, 999, 990, 10, 83, 90},
        {"empty range fills the track", 5, 4, 5, 0, 10, 90},
    };
    for (const Case& c : cases) {
        CountingBar& bar = MakeBar(TwScrollBar::Vertical, 0, 1, 0, 1);
        bar.SetRange(c.low, c.high, c.at, c.page, false);
        // The thumb is worked out from the range and the bar's length, so this follows SetRange.
        bar.ComputeThumb(TwValueTestStyle::ArrowLength, TwValueTestStyle::MinimalThumb);
        EXPECT_EQ(bar.GetThumbStart(), c.start) << c.name;
        EXPECT_EQ(bar.GetThumbEnd(), c.end) << c.name;
        delete &bar;
    }
}

TEST_F(TwScrollBarTest, OneClickStepsOnce) {
    struct Case {
        const char* name;
        int along;
        int position;
    };
    // Range 0 to 99, page 20 at 40: the thumb covers 42 to 58.
    const Case cases[] = {
        {"first arrow", 3, 38},
        {"last arrow", 95, 42},
        {"track before the thumb", 20, 20},
        {"track after the thumb", 80, 60},
        {"on the thumb", 50, 40},
    };
    for (const Case& c : cases) {
        CountingBar& bar = MakeBar(TwScrollBar::Horizontal, 0, 99, 40, 20, 2);
        Click(bar, Event::LeftButtonDown, c.along, Event::LeftButton);
        // A move at the same place with the button still down must neither step again nor count as
        // a drag.
        Click(bar, Event::MouseMove, c.along, Event::LeftButton);
        Click(bar, Event::LeftButtonUp, c.along);
        EXPECT_EQ(bar.GetPosition(), c.position) << c.name;
        EXPECT_EQ(bar.notifications, c.position != 40 ? 1 : 0) << c.name;
        EXPECT_FALSE(bar.IsDragging()) << c.name;
        delete &bar;
    }
}

TEST_F(TwScrollBarTest, DraggingTheThumbFollowsThePointer) {
    CountingBar& bar = MakeBar(TwScrollBar::Vertical, 0, 99, 40, 20);
    TwCursor* cursor = nullptr;
    // The three points are the first arrow, the thumb from 42 to 58, and the track before it.
    EXPECT_EQ(bar.HitTest(5, 3, cursor), TwStdCursor::Link);
    EXPECT_EQ(bar.HitTest(5, 50, cursor), TwStdCursor::Move);
    EXPECT_EQ(bar.HitTest(5, 20, cursor), TwStdCursor::Arrow);

    Click(bar, Event::LeftButtonDown, 50, Event::LeftButton);
    EXPECT_TRUE(bar.IsDragging());
    // The offset is the distance from the thumb's start to the grab: 50 - 42 = 8. It keeps the
    // thumb from jumping to the pointer.
    EXPECT_EQ(bar.GetDragOffset(), 8);
    // The same point gave the plain arrow before; during a drag the move cursor holds wherever the
    // pointer is.
    EXPECT_EQ(bar.HitTest(5, 20, cursor), TwStdCursor::Move);
    // The thumb start follows the pointer less the grab offset: (70 - 8 - 10) / 80 of 100.
    Click(bar, Event::MouseMove, 70, Event::LeftButton);
    // That is 52 / 80 * 100 = 65.
    EXPECT_EQ(bar.GetPosition(), 65);
    // The pointer is now past the bar's end at 100, yet the drag goes on, and the position stops
    // at 99 - 20 + 1 = 80.
    Click(bar, Event::MouseMove, 200, Event::LeftButton);
    EXPECT_EQ(bar.GetPosition(), 80);
    Click(bar, Event::MouseMove, 0, Event::LeftButton);
    EXPECT_EQ(bar.GetPosition(), 0);
    Click(bar, Event::LeftButtonUp, 0);
    EXPECT_FALSE(bar.IsDragging());
    // An offset of -1 stands for no drag. The three notifications below are one for each move;
    // neither the press nor the release adds any.
    EXPECT_EQ(bar.GetDragOffset(), -1);
    EXPECT_EQ(bar.notifications, 3);
}

TEST_F(TwScrollBarTest, XmlAndStateRoundTrip) {
    auto* bar = new TwScrollBar(&window, TwString());
    EXPECT_EQ(bar->GetControlType(), TwControlType::VScrollBar);
    EXPECT_FALSE(bar->GetFlags().IsTabStop());
    EXPECT_EQ(bar->GetPageSize(), 10);
    TwXMLItem element(TwString("scrollbar"));
    // Zero turns the bar, vertical by default, into a horizontal one, and the stretching direction
    // goes with it.
    element.SetAttributeInt("vertical", 0);
    element.SetAttributeInt("mmin", 5);
    element.SetAttributeInt("mmax", 50);
    element.SetAttributeInt("pagesize", 100);
    element.SetAttributeInt("increase", 4);
    element.SetAttributeInt("position", 70);
    bar->LoadFromXml(element);
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_EQ(bar->GetLayoutRatio().x, 100);
    EXPECT_EQ(bar->GetLayoutRatio().y, 0);
    // Stored as they stand.
    EXPECT_EQ(bar->GetPageSize(), 100);
    EXPECT_EQ(bar->GetPosition(), 70);
    EXPECT_EQ(bar->GetIncrease(), 4);

    // Gives the bar values that fit together before they are saved.
    bar->SetRange(0, 200, 30, 20, false);
    TwXMLItem state(TwString("bar"));
    bar->SaveState(state);
    EXPECT_EQ(state.GetAttribute(TwString("pos")), TwString("30"));
    EXPECT_EQ(state.GetAttribute(TwString("mmax")), TwString("200"));
    // This bar starts with a different maximum, position and page, so the matches below must come
    // from the state. Position 30 lies outside its old range of 0 to 10 and must not be limited by
    // it.
    auto* other = new TwScrollBar(&window, TwString("other"), TwScrollBar::Vertical, 0, 10, 0, 5);
    other->LoadState(state);
    EXPECT_EQ(other->GetMinimum(), 0);
    EXPECT_EQ(other->GetMaximum(), 200);
    EXPECT_EQ(other->GetPosition(), 30);
    EXPECT_EQ(other->GetPageSize(), 20);
}

} // namespace
