// Tests of the textured style's value-dependent drawing with the project's pack: the spans of
// tracker and progress bars, the tracker's value button, the pointers of rotators and knobs, the
// scroll-bar locator, and the scaled look at 200 %.
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"
#include "styles/textured/textured_style.h"

#include "controls/basic/progress_bar.h"
#include "controls/containers/scroll_bar.h"
#include "controls/value/knob.h"
#include "controls/value/rotator.h"
#include "controls/value/tracker.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Number = TwValueNumber<double, double, 0, 0>;

// A value from 0 to 1 at the given place, owned by the control it is given to.
Number* MakeValue(double position) {
    return new Number(TwValueStorage<double>(position), 0.0, 1.0);
}

// One blit: the bitmap it came from, where it went and the clip it was drawn under.
struct Blit {
    const TwBitmap* bitmap;
    TwRect rect;
    TwRect clip;
};

// Draws into a bitmap and records every blit with the clip in force.
class RecordingDrawer : public TwDrawerToTwBitmap {
public:
    RecordingDrawer(std::int32_t width, std::int32_t height)
        : TwDrawerToTwBitmap(nullptr), target(TwSize{width, height}, false) {
        SetTarget(&target);
    }

    void BitBlt(const TwRect& rect, const TwBitmap& source, std::int32_t x, std::int32_t y,
                std::int32_t alpha, TwColorOp op) override {
        Record(rect, source);
        TwDrawerToTwBitmap::BitBlt(rect, source, x, y, alpha, op);
    }
    void StretchBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                    std::int32_t alpha, TwColorOp op) override {
        Record(rect, source);
        TwDrawerToTwBitmap::StretchBlt(rect, source, sourceRect, alpha, op);
    }
    void StretchBltH(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                     std::int32_t alpha, TwColorOp op) override {
        Record(rect, source);
        TwDrawerToTwBitmap::StretchBltH(rect, source, sourceRect, alpha, op);
    }
    void StretchBltV(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                     std::int32_t alpha, TwColorOp op) override {
        Record(rect, source);
        TwDrawerToTwBitmap::StretchBltV(rect, source, sourceRect, alpha, op);
    }
    void PatBlt(const TwRect& rect, const TwBitmap& source, const TwRect& sourceRect,
                std::int32_t alpha, TwColorOp op) override {
        Record(rect, source);
        TwDrawerToTwBitmap::PatBlt(rect, source, sourceRect, alpha, op);
    }

    // The blits whose bitmap is a texture of the set.
    std::vector<Blit> From(const TwStateImageSet& set) const {
        std::set<const TwBitmap*> bitmaps;
        for (const TwStateImage& image : set.images) {
            for (const auto& texture : image.textures) {
                bitmaps.insert(&texture->bitmap);
            }
        }
        std::vector<Blit> found;
        for (const Blit& blit : blits) {
            if (bitmaps.count(blit.bitmap) != 0) {
                found.push_back(blit);
            }
        }
        return found;
    }
    // The smallest rectangle around the blits of the set; empty without any.
    TwRect BoundsOf(const TwStateImageSet& set) const {
        TwRect bounds{0, 0, -1, -1};
        bool first = true;
        for (const Blit& blit : From(set)) {
            if (first) {
                bounds = blit.rect;
                first = false;
                continue;
            }
            bounds.left = std::min(bounds.left, blit.rect.left);
            bounds.top = std::min(bounds.top, blit.rect.top);
            bounds.right = std::max(bounds.right, blit.rect.right);
            bounds.bottom = std::max(bounds.bottom, blit.rect.bottom);
        }
        return bounds;
    }

    const TwBitmap& GetTarget() const noexcept { return target; }

    std::vector<Blit> blits;

private:
    void Record(const TwRect& rect, const TwBitmap& source) {
        TwRect clip;
        GetClipRect(clip);
        blits.push_back({&source, rect, clip});
    }

    TwBitmap target;
};

// The project's pack at the given scale.
void InitializeAtScale(TwTexturedStyle& style, double factor) {
    style.LoadDefaultResources();
    TwXMLItem settings;
    settings.SetAttributeDouble(TwString("ResizeX"), factor);
    settings.SetAttributeDouble(TwString("ResizeY"), factor);
    style.TwBaseStyle::LoadSettings(settings);
    style.Initialize(nullptr);
}

// The control's decoration drawn at its size, every frame part by part (no kept frames), so
// that the blits of each texture are recorded.
std::unique_ptr<RecordingDrawer> Draw(TwTexturedStyle& style, TwControl& control) {
    style.GetFrameCache().SetByteBudget(0);
    auto drawer =
        std::make_unique<RecordingDrawer>(control.GetSizeValue().x, control.GetSizeValue().y);
    style.DrawDecoration(control, *drawer);
    return drawer;
}

class TwTexturedValuesTest : public ::testing::Test {
protected:
    TwTexturedValuesTest() { style.Initialize(nullptr); }

    const TwTexturedStyle::Elements& Elements() const { return style.GetElements(); }

    TwTexturedStyle style;
};

struct SpanCase {
    const char* name;
    // Makes the bar, 200 x 20, without a value button.
    std::function<std::unique_ptr<TwControl>()> make;
    std::int32_t start;
    std::int32_t end;
};

std::unique_ptr<TwControl> Tracker(Number* value, Number* second) {
    auto tracker = std::make_unique<TwTracker>(nullptr, TwString("tracker"), value,
                                               value != nullptr, second, second != nullptr);
    tracker->SetValueButton(false);
    return tracker;
}

std::unique_ptr<TwControl> Progress(double position) {
    auto bar = std::make_unique<TwProgressBar>(nullptr, TwString("progress"), 0.0, 200.0);
    bar->SetPosition(position);
    return bar;
}

// The selector covers exactly the columns trunc(L p0) .. trunc(L p1) of the bar, L = 199.
TEST_F(TwTexturedValuesTest, SelectorCoversTheValueSpan) {
    const SpanCase cases[] = {
        {"tracker at 0.5", [] { return Tracker(MakeValue(0.5), nullptr); }, 0, 99},
        {"interval 0.25 .. 0.75", [] { return Tracker(MakeValue(0.25), MakeValue(0.75)); }, 49,
         149},
        {"tracker without a value: one column", [] { return Tracker(nullptr, nullptr); }, 0, 0},
        {"progress 50 of 200", [] { return Progress(50.0); }, 0, 49},
        {"progress beyond its maximum is limited", [] { return Progress(300.0); }, 0, 199},
    };
    for (const SpanCase& c : cases) {
        std::unique_ptr<TwControl> control = c.make();
        control->SetSizeValue(TwPoint{200, 20});
        const TwTrackerElement& element = control->GetControlType() == TwControlType::ProgressBar
                                              ? Elements().progressBar
                                              : Elements().tracker;
        const auto drawer = Draw(style, *control);
        const std::vector<Blit> selector = drawer->From(element.selector);
        ASSERT_FALSE(selector.empty()) << c.name;
        for (const Blit& blit : selector) {
            EXPECT_EQ(blit.clip.left, c.start) << c.name;
            EXPECT_EQ(blit.clip.right, c.end) << c.name;
        }
        // The track lies under the whole bar (the pack's selector overlays it).
        EXPECT_EQ(drawer->BoundsOf(element.image), (TwRect{0, 0, 199, 19})) << c.name;
        EXPECT_TRUE(drawer->From(element.valueButton).empty()) << c.name;
    }
}

// Without the selector overlay the track is drawn only outside the span: at progress 0 the
// selector takes the single column at the start, the track the rest.
TEST(TwTexturedValuesOverlayTest, TrackStaysOutsideTheSpanWithoutOverlay) {
    TwTexturedStyle style;
    style.LoadDefaultResources();
    style.GetResources()
        .GetDirectory()
        .GetRequiredSubItem("progressbar")
        ->SetAttribute("selectoroverlay", "0");
    style.Initialize(nullptr);
    const TwTrackerElement& element = style.GetElements().progressBar;
    using Columns = std::set<std::pair<std::int32_t, std::int32_t>>;
    // The clip columns each set was drawn under; half of 200 ends at trunc(199 / 2) = 99.
    const struct {
        double position;
        Columns track;
        Columns selector;
    } cases[] = {{0.0, {{1, 199}}, {{0, 0}}}, {100.0, {{100, 199}}, {{0, 99}}}};
    const auto clipsOf = [](const std::vector<Blit>& blits) {
        Columns columns;
        for (const Blit& blit : blits) {
            columns.insert({blit.clip.left, blit.clip.right});
        }
        return columns;
    };
    for (const auto& c : cases) {
        auto bar = Progress(c.position);
        bar->SetSizeValue(TwPoint{200, 20});
        const auto drawer = Draw(style, *bar);
        EXPECT_EQ(clipsOf(drawer->From(element.image)), c.track) << c.position;
        EXPECT_EQ(clipsOf(drawer->From(element.selector)), c.selector) << c.position;
    }
}

TEST_F(TwTexturedValuesTest, ValueButtonIsReservedAtTheRightEnd) {
    const TwTrackerElement& element = Elements().tracker;
    const std::int32_t button = TwTexturedStyle::GetMinimalSetSize(element.valueButton).width;
    ASSERT_EQ(button, 56);
    TwTracker tracker(nullptr, TwString("tracker"), MakeValue(1.0), true);
    tracker.SetSizeValue(TwPoint{200, 20});

    TwRect rect;
    EXPECT_EQ(style.GetValueButtonRect(rect, tracker), (TwRect{144, 0, 199, 19}));
    TwRect client;
    TwRect layout;
    style.ComputeClientRects(tracker, client, layout);
    EXPECT_EQ(client, (TwRect{144, 0, 199, 19})) << "the value text sits in the button";
    // Positions map over the 143 columns left of the button.
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 0), 0.0);
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 143), 1.0);

    const auto drawer = Draw(style, tracker);
    EXPECT_EQ(drawer->BoundsOf(element.valueButton), (TwRect{143, 0, 199, 19}));
    EXPECT_EQ(drawer->BoundsOf(element.image), (TwRect{0, 0, 142, 19}));
    for (const Blit& blit : drawer->From(element.selector)) {
        EXPECT_EQ(blit.clip.right, 142);
    }

    // Switched off, or narrower than 1.3 buttons (73 columns): the bar keeps its whole width.
    tracker.SetValueButton(false);
    EXPECT_EQ(style.GetValueButtonRect(rect, tracker), (TwRect{0, 0, -1, -1}));
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 100), 0.5);
    tracker.SetValueButton(true);
    tracker.SetSizeValue(TwPoint{72, 20});
    EXPECT_EQ(style.GetValueButtonRect(rect, tracker), (TwRect{0, 0, -1, -1}));
    EXPECT_DOUBLE_EQ(style.TrackerPositionToValue(tracker, 72), 1.0);
    EXPECT_TRUE(Draw(style, tracker)->From(element.valueButton).empty());
    tracker.SetSizeValue(TwPoint{73, 20});
    EXPECT_EQ(style.GetValueButtonRect(rect, tracker), (TwRect{17, 0, 72, 19}));
}

// The centre of the selector's drawn rectangle.
TwPoint PointerCentre(const RecordingDrawer& drawer, const TwStateImageSet& selector) {
    const TwRect bounds = drawer.BoundsOf(selector);
    return {(bounds.left + bounds.right + 1) / 2, (bounds.top + bounds.bottom + 1) / 2};
}

struct PointerCase {
    double value;
    TwPoint rotator; // 32 x 32, selector ratio 0.7
    TwPoint knob;    // 40 x 40, selector ratio 0.45
};

// Value 0 points down left, 0.5 straight up, 1 down right, at the pack's selector ratios.
TEST_F(TwTexturedValuesTest, PointerFollowsTheNormalisedValue) {
    const PointerCase cases[] = {
        {0.0, {9, 23}, {14, 26}},
        {0.5, {16, 5}, {20, 11}},
        {1.0, {23, 23}, {26, 26}},
    };
    for (const PointerCase& c : cases) {
        TwRotator rotator(nullptr, TwString("rotator"), MakeValue(c.value), true);
        rotator.SetSizeValue(TwPoint{32, 32});
        auto drawer = Draw(style, rotator);
        EXPECT_EQ(drawer->BoundsOf(Elements().rotator.image), (TwRect{0, 0, 31, 31}));
        EXPECT_EQ(PointerCentre(*drawer, Elements().rotator.selector), c.rotator) << c.value;

        TwKnob knob(nullptr, TwString("knob"), MakeValue(c.value), true);
        knob.SetSizeValue(TwPoint{120, 40});
        drawer = Draw(style, knob);
        EXPECT_EQ(drawer->BoundsOf(Elements().knob.image), (TwRect{0, 0, 39, 39}));
        EXPECT_EQ(PointerCentre(*drawer, Elements().knob.selector), c.knob) << c.value;
    }
}

// The pixels in which two drawings of one size differ.
int DifferingPixels(const TwBitmap& a, const TwBitmap& b) {
    const std::int32_t count = a.GetWidth() * a.GetHeight();
    int differing = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        differing += a.GetPixels()[i].ToValue() != b.GetPixels()[i].ToValue() ? 1 : 0;
    }
    return differing;
}

// The value controls the keys act on show that they have the focus.
TEST_F(TwTexturedValuesTest, FocusedValueControlsAreDrawnWithAMark) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TwControl>()> make;
        TwPoint size;
    };
    const Case cases[] = {
        {"tracker",
         [] {
             return std::make_unique<TwTracker>(nullptr, TwString("tracker"), MakeValue(0.5), true,
                                                nullptr, false);
         },
         {200, 20}},
        {"knob",
         [] { return std::make_unique<TwKnob>(nullptr, TwString("knob"), MakeValue(0.5), true); },
         {120, 40}},
        {"rotator",
         [] {
             return std::make_unique<TwRotator>(nullptr, TwString("rotator"), MakeValue(0.5), true);
         },
         {32, 32}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TwControl> control = c.make();
        control->SetSizeValue(c.size);
        const auto plain = Draw(style, *control);
        TwControlTestPeer::WindowPart(*control).SetFocusedControl(control.get());
        ASSERT_NE(control->GetDrawState() & TwDrawStateFocused, 0) << c.name;
        const auto focused = Draw(style, *control);
        EXPECT_GT(DifferingPixels(plain->GetTarget(), focused->GetTarget()), 0) << c.name;
    }
}

// A pack without rotator and knob blocks leaves both looks empty: nothing is drawn.
TEST(TwTexturedValuesEmptyTest, RotaryControlsWithoutTheirElementsDrawNothing) {
    TwTexturedStyle style;
    style.LoadDefaultResources();
    style.GetResources().GetDirectory().RemoveSubItems("rotator");
    style.GetResources().GetDirectory().RemoveSubItems("knob");
    style.Initialize(nullptr);
    TwRotator rotator(nullptr, TwString("rotator"), MakeValue(0.5), true);
    rotator.SetSizeValue(TwPoint{32, 32});
    EXPECT_TRUE(Draw(style, rotator)->blits.empty());
    TwKnob knob(nullptr, TwString("knob"), MakeValue(0.5), true);
    knob.SetSizeValue(TwPoint{80, 40});
    EXPECT_TRUE(Draw(style, knob)->blits.empty());
}

TEST_F(TwTexturedValuesTest, LocatorCoversTheThumbSpan) {
    // 0 .. 99 with page 20 at 40 over 200 pixels with 14-pixel arrows: L = 172, the thumb from
    // 14 + round(0.4 L) to 14 + round(0.6 L).
    for (const std::int32_t orientation : {TwScrollBar::Horizontal, TwScrollBar::Vertical}) {
        TwScrollBar bar(nullptr, TwString("bar"), orientation, 0, 99, 40, 20, 1);
        const bool horizontal = orientation == TwScrollBar::Horizontal;
        bar.SetSizeValue(horizontal ? TwPoint{200, 14} : TwPoint{14, 200});
        const auto drawer = Draw(style, bar);
        const TwScrollBarElement& element =
            horizontal ? Elements().horizontalScrollBar : Elements().verticalScrollBar;
        ASSERT_EQ(element.arrowSize, 14);
        EXPECT_EQ(bar.GetThumbStart(), 83);
        EXPECT_EQ(bar.GetThumbEnd(), 117);
        EXPECT_EQ(drawer->BoundsOf(element.locator),
                  horizontal ? (TwRect{83, 0, 117, 13}) : (TwRect{0, 83, 13, 117}));
    }
}

// At 200 % every length of the look doubles once: the knob keeps its shape, frame corners and
// borders grow, the scroll arrows' zones too.
TEST(TwTexturedScaleTest, LookDoublesAtTwoHundredPercent) {
    TwTexturedStyle normal;
    normal.Initialize(nullptr);
    TwTexturedStyle doubled;
    InitializeAtScale(doubled, 2.0);

    const TwSize knob = normal.GetTypeDefaultSize(TwControlType::Knob);
    EXPECT_EQ(doubled.GetTypeDefaultSize(TwControlType::Knob),
              (TwSize{2 * knob.width, 2 * knob.height}));
    TwKnob dial(nullptr, TwString("knob"), MakeValue(0.5), true);
    dial.SetSizeValue(TwPoint{240, 80});
    const auto knobDrawer = Draw(doubled, dial);
    EXPECT_EQ(knobDrawer->BoundsOf(doubled.GetElements().knob.image), (TwRect{0, 0, 79, 79}));
    EXPECT_EQ(knobDrawer->BoundsOf(doubled.GetElements().knob.selector), (TwRect{32, 14, 47, 29}))
        << "a 16-pixel pointer 18 pixels above the centre (40, 40)";

    // The label and the value text lie right of the face.
    TwRect client;
    TwRect layout;
    doubled.ComputeClientRects(dial, client, layout);
    EXPECT_EQ(client, (TwRect{88, 0, 239, 79}));
    dial.SetSizeValue(TwPoint{120, 40});
    normal.ComputeClientRects(dial, client, layout);
    EXPECT_EQ(client, (TwRect{44, 0, 119, 39}));

    std::int32_t x = 0;
    std::int32_t y = 0;
    normal.GetBorderSizes(TwControlType::Button, false, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 3);
    doubled.GetBorderSizes(TwControlType::Button, false, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 6);

    // The button's 5 x 5 texture corners are drawn 10 x 10.
    TwControl button(nullptr, TwString("button"));
    button.SetControlTypeValue(TwControlType::Button);
    button.SetSizeValue(TwPoint{100, 40});
    const auto buttonDrawer = Draw(doubled, button);
    const auto corner = [&](const TwRect& rect) {
        for (const Blit& blit : buttonDrawer->From(doubled.GetElements().button.image)) {
            if (blit.rect == rect) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(corner(TwRect{0, 0, 9, 9}));
    EXPECT_TRUE(corner(TwRect{90, 30, 99, 39}));

    TwScrollBar bar(nullptr, TwString("bar"), TwScrollBar::Horizontal, 0, 99, 40, 20, 1);
    bar.SetSizeValue(TwPoint{400, 28});
    EXPECT_EQ(normal.ScrollBarCursor(bar, 20, 10), TwStdCursor::Arrow);
    EXPECT_EQ(doubled.ScrollBarCursor(bar, 20, 10), TwStdCursor::Link) << "in the 28-pixel arrow";
    (void)Draw(doubled, bar);
    EXPECT_EQ(bar.GetThumbStart(), 28 + 138); // L = 344, round(0.4 L) = 138
}

} // namespace
