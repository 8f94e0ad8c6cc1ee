// The bar meter: which segments a range covers, the colours of the two-colour range and the
// segment variants, and what a paint draws.
#include "graphs/meters/bar_meter.h"

#include "controls/basic/button.h"
#include "controls/tests/control_test_fixture.h"
#include "windows/drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A tall bar 4 x 100 pixels: vertical, segments 0 to 49 every 2 pixels from the bottom row.
constexpr TwRect Tall{0, 0, 3, 99};

// One row of the table below. The text goes into failure messages, and first and last are ignored
// when covers is false.
struct SegmentCase {
    const char* what;
    double a;
    double b;
    bool covers;
    int first;
    int last;
};

// The bar, the segment size and the value range 0 to 1 are the same for all cases; only the
// covered range a to b varies.
class TwBarMeterSegmentsTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(TwBarMeterSegmentsTest, CoveredSegments) {
    const SegmentCase& c = GetParam();
    TwBarMeter::Segments segments;
    const bool covers = TwBarMeter::ComputeSegments(Tall, 2, 0.0, 1.0, c.a, c.b, segments);
    // Stops here on a mismatch, because the segments are only worth reading when the call reports
    // that something is covered.
    ASSERT_EQ(covers, c.covers) << c.what;
    if (covers) {
        EXPECT_TRUE(segments.vertical);
        // This is the index of the top segment, not how many there are: segments 0 to 49 make 50.
        // Values are scaled by it, so 0.5 gives 24.5, which rounds up to segment 25.
        EXPECT_EQ(segments.count, 49);
        EXPECT_EQ(segments.first, c.first) << c.what;
        EXPECT_EQ(segments.last, c.last) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, TwBarMeterSegmentsTest,
    ::testing::Values(SegmentCase{"empty range", 0.0, 0.0, false, 0, 0},
                      SegmentCase{"end below the floor", 0.0, 1e-60, false, 0, 0},
                      SegmentCase{"bottom segment alone", 0.0, 0.001, true, 0, 0},
                      SegmentCase{"start above end", 0.5, 0.4, false, 0, 0},
                      SegmentCase{"whole bar", 0.0, 1.0, true, 0, 49},
                      SegmentCase{"beyond the maximum clamps", 0.5, 7.0, true, 25, 49},
                      SegmentCase{"start beyond the top", 1.0 + 1e-9, 2.0, false, 0, 0},
                      SegmentCase{"marker covers one segment", 0.5, 0.5, true, 25, 25},
                      SegmentCase{"halves round up", 0.0, 0.5 / 49.0, true, 0, 1},
                      SegmentCase{"NaN end draws nothing", 0.0, NaN, false, 0, 0},
                      SegmentCase{"NaN start draws nothing", NaN, 0.5, false, 0, 0},
                      SegmentCase{"infinite end is the top", 0.0, Inf, true, 0, 49},
                      SegmentCase{"infinitely low start is the bottom", -Inf, 0.5, true, 0, 25},
                      SegmentCase{"infinitely low end draws nothing", -Inf, -Inf, false, 0, 0}));

TEST(TwBarMeterGeometryTest, OrientationFollowsTheLongerSideAndADegenerateSpanDrawsNothing) {
    TwBarMeter::Segments segments;
    ASSERT_TRUE(TwBarMeter::ComputeSegments({0, 0, 99, 3}, 2, 0.0, 1.0, 0.0, 1.0, segments));
    EXPECT_FALSE(segments.vertical);
    EXPECT_EQ(segments.count, 49);
    // With segments of 4 pixels the top index is 2: 9 / 4 in whole numbers, just as 99 / 2 gives
    // 49 for the tall bar.
    ASSERT_TRUE(TwBarMeter::ComputeSegments({0, 0, 9, 9}, 4, 0.0, 1.0, 0.0, 1.0, segments));
    EXPECT_TRUE(segments.vertical) << "a square bar is vertical";
    EXPECT_EQ(segments.count, 2);
    // Without extent a value has no place on the bar, and scaling it would divide by zero.
    EXPECT_FALSE(TwBarMeter::ComputeSegments(Tall, 2, 1.0, 1.0, 0.0, 1.0, segments))
        << "minimum equal to maximum";
}

// The largest component moves by 64 and the others scale with it, which keeps the hue. 200 drops
// to 136, a factor of 0.68, so 100 becomes 68. 100 rises to 164, a factor of 1.64, so 50 becomes
// 82. Alpha is left alone.
TEST(TwBarMeterGeometryTest, ShadeVariantMovesTheLargestComponentBy64) {
    const auto variant = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        TwColor colour;
        colour.red = r;
        colour.green = g;
        colour.blue = b;
        colour.alpha = 77;
        return TwBarMeter::ShadeVariant(colour);
    };
    const TwColor dark = variant(200, 100, 0);
    EXPECT_EQ(dark.red, 136);
    EXPECT_EQ(dark.green, 68);
    EXPECT_EQ(dark.blue, 0);
    EXPECT_EQ(dark.alpha, 77);
    const TwColor light = variant(100, 50, 0);
    EXPECT_EQ(light.red, 164);
    EXPECT_EQ(light.green, 82);
    // Black has no proportions to scale, so all three components become 64.
    const TwColor black = variant(0, 0, 0);
    EXPECT_EQ(black.red, 64);
    EXPECT_EQ(black.green, 64);
    EXPECT_EQ(black.blue, 64);
}

// Records the rows the meter fills, with their colours.
class TwRowRecorder : public TwDrawer {
public:
    struct Fill {
        TwRect rect;
        TwColor colour;
    };
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor colour, TwColorOp) override {
        fills.push_back({{left, top, right, bottom}, colour});
    }
    // The rows filled in the colour, bottom to top order as drawn.
    std::vector<int> Rows(TwColor colour) const {
        std::vector<int> rows;
        for (const Fill& fill : fills) {
            // The comparison includes alpha. That keeps the dim background apart from the lit
            // segments, which share its red, green and blue.
            if (fill.colour == colour) {
                rows.push_back(fill.rect.top);
            }
        }
        return rows;
    }
    std::vector<Fill> fills;
};

class TwBarMeterDrawTest : public TwControlTest {
protected:
    TwBarMeterDrawTest() {
        // Sizes and position are set before the window is made, so the meter has its 4 x 100
        // pixels by the first paint. This is the geometry of the tall bar above, and Row depends
        // on it.
        window.SetSizeValue({20, 120});
        meter->SetPositionValue({0, 0});
        meter->SetSizeValue({4, 100});
        MakeWindow(window);
        meter->AddRange(&range);
        // 0.9 * 49 = 44.1, so the colours change at segment 44.
        range.threshold = 0.9;
    }

    TwColor StyleColour(TwStdColor::Value id) {
        TwColor colour;
        return meter->GetColor(colour, id);
    }
    // Row of segment k of the 4 x 100 bar.
    static int Row(int k) { return 99 - 2 * k; }

    // Must stay declared before the meter, whose initializer takes the window's address; members
    // are initialized in declaration order.
    TwTestControl window{nullptr, "W"};
    TwBarMeter* meter = new TwBarMeter(&window, "bar");
    TwBarMeter::Range2Colors range;
};

TEST_F(TwBarMeterDrawTest, TwoColourRangeSplitsAtTheThreshold) {
    const TwColor shape = StyleColour(TwStdColor::Shape);
    const TwColor red = StyleColour(TwStdColor::Red);
    // Only the end is set. The start keeps its default, and the lit part begins at segment 0.
    range.SetEndValue(0.95);
    TwRowRecorder recorder;
    meter->DrawContents(recorder);
    TwColor background = shape;
    // The background is the shape colour at about an eighth of its opacity: alpha 255 would give
    // 256 / 8 = 32.
    background.alpha = static_cast<std::uint8_t>((shape.alpha + 1) / 8);
    EXPECT_EQ(recorder.Rows(background).size(), 50u) << "the dim background covers every segment";
    const std::vector<int> low = recorder.Rows(shape);
    ASSERT_EQ(low.size(), 45u) << "segments 0 to 44 (0.9 x 49 = 44.1)";
    EXPECT_EQ(low.front(), Row(44)) << "drawn from the top down";
    EXPECT_EQ(low.back(), Row(0));
    const std::vector<int> high = recorder.Rows(red);
    // The threshold's segment belongs to both parts: 0 to 44 in the shape colour, then 44 to 47 in
    // red.
    ASSERT_EQ(high.size(), 4u) << "segments 44 to 47 (0.95 x 49 = 46.55), 44 drawn twice";
    EXPECT_EQ(high.front(), Row(47));
    EXPECT_EQ(high.back(), Row(44));
    EXPECT_EQ(range.end, 0.95) << "the paint copied the value";
}

TEST_F(TwBarMeterDrawTest, MarkersAtAndAboveTheThreshold) {
    const TwColor shape = StyleColour(TwStdColor::Shape);
    const TwColor red = StyleColour(TwStdColor::Red);
    // Equal start and end make the range a marker of one segment. The recorder lives on the heap
    // so that each result can be returned and examined after the next draw.
    const auto draw = [&](double at) {
        range.SetStartValue(at);
        range.SetEndValue(at);
        auto recorder = std::make_unique<TwRowRecorder>();
        meter->DrawContents(*recorder);
        return recorder;
    };
    auto above = draw(0.95);
    EXPECT_TRUE(above->Rows(shape).empty());
    EXPECT_EQ(above->Rows(red), std::vector<int>{Row(47)});
    // A marker exactly at the threshold still counts as low; only above it does the colour turn
    // red.
    auto at = draw(0.9);
    EXPECT_EQ(at->Rows(shape), std::vector<int>{Row(44)});
    EXPECT_TRUE(at->Rows(red).empty());
    auto invalid = draw(NaN);
    EXPECT_TRUE(invalid->Rows(shape).empty()) << "a NaN marker draws nothing and throws nothing";
    EXPECT_TRUE(invalid->Rows(red).empty());
}

// An alpha of 0 marks the explicit colour as unset, so the style colour is used even though the
// other components are filled in. Any other alpha, even 9, makes it count.
TEST_F(TwBarMeterDrawTest, ExplicitColourOnlyWithAlpha) {
    TwBarMeter::ColorReference reference;
    reference.styleColor = TwStdColor::Blue;
    reference.explicitColor = TwColor{1, 2, 3, 0};
    EXPECT_EQ(meter->ResolveColor(reference), StyleColour(TwStdColor::Blue));
    reference.explicitColor.alpha = 9;
    EXPECT_EQ(meter->ResolveColor(reference), (TwColor{1, 2, 3, 9}));
}

struct NotifyCounter : TwEventTarget {
    void OnNotify(const TwOnNotifyParams& params) {
        ++count;
        // Kept so that the test can tell the meter's notification from that of its inner button.
        sender = params.sender;
    }
    int count = 0;
    TwObject* sender = nullptr;
};

TEST_F(TwBarMeterDrawTest, ButtonClicksPostTheMetersNotification) {
    auto* withButton = new TwBarMeter(&window, "labelled", true, false);
    ASSERT_NE(withButton->GetButton(), nullptr);
    EXPECT_EQ(withButton->GetButton()->GetName(), TwString("text"));
    // The last constructor argument decides which minimum size the button gets: a height of 16
    // when false, a width of 32 when true, as checked at the end.
    EXPECT_EQ(withButton->GetButton()->GetMinClientSize().y, 16);
    EXPECT_EQ(meter->GetButton(), nullptr);
    NotifyCounter counter;
    withButton->GetNotifyEvent().AddHandler(&counter, &NotifyCounter::OnNotify);
    withButton->GetButton()->Click(0, 0);
    RunPostedEvents();
    // The second round delivers what handlers of the first one posted. The click goes to the
    // button first and the meter then notifies in its own name, so a single round may be too few.
    RunPostedEvents();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.sender, withButton);
    auto* beside = new TwBarMeter(&window, "beside", true, true);
    EXPECT_EQ(beside->GetButton()->GetMinClientSize().x, 32);
}

} // namespace
