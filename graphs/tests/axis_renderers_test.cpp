// Axis renderers: the mark lists, the layout that drops overlapping labels into minor marks,
// vertical mirroring, and labelling that ends with readable steps for any range or view.
#include "graphs/axis_renderers.h"

#include "windows/drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The base-10 logarithms of 20 and 20000, the form in which the frequency renderer takes its
// range. They are exactly three decades apart, which is why the expected positions below are
// divided by 3.
constexpr double LogLowest = 1.3010299956639813;
constexpr double LogHighest = 4.301029995663981;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Copies the labels in the order in which the layout placed them, so comparing the result checks
// order as well as content.
std::vector<TwString> Labels(const TwAxisLayout& layout) {
    std::vector<TwString> labels;
    for (const TwAxisMark* mark : layout.placed) {
        labels.push_back(mark->label);
    }
    return labels;
}

// Builds real strings from the literals, so that a whole list of labels can be compared in one
// expectation.
std::vector<TwString> Texts(std::initializer_list<const char*> texts) {
    std::vector<TwString> result;
    for (const char* text : texts) {
        result.emplace_back(text);
    }
    return result;
}

// Placed labels never overlap and keep the gap (after the end mark, which is placed first).
void ExpectReadable(const TwAxisLayout& layout, int gap) {
    // Starting at 1 lets empty and single-label layouts pass. Only left and right are compared, so
    // the check suits horizontal axes alone: labels of a vertical axis share the same columns.
    for (std::size_t i = 1; i < layout.placed.size(); ++i) {
        const TwRect& a = layout.placed[i - 1]->labelRect;
        const TwRect& b = layout.placed[i]->labelRect;
        EXPECT_GE(b.left - a.right, gap) << i;
    }
}

TEST(TwAxisRendererTest, FrequencyLabelsThatFitWithSubdivisions) {
    TwAxisRendererFrequencyLog renderer(LogLowest, LogHighest);
    TwAxisLayout layout;
    // The rectangle's edges are inclusive: 0 to 999 is 1000 pixels wide, and a mark at view
    // position p lands on pixel p * 999. The last two arguments are the visible part of the axis,
    // here the whole of it.
    renderer.Render(nullptr, {0, 0, 999, 15}, TwAxisRenderer::Horizontal, layout, {}, 0.0, 1.0);
    EXPECT_EQ(Labels(layout),
              Texts({"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    EXPECT_TRUE(layout.keepsMinor);
    // 2 + 4 per first and second mark of each decade: 30, 40, 60 to 90 Hz, and on.
    ASSERT_EQ(layout.minor.size(), 18U);
    // A minor mark holds its pixel in first and its axis position in second. For 30 Hz the
    // position is (1.4771 - 1.3010) / 3 = 0.0587, which gives pixel 58.64.
    EXPECT_NEAR(layout.minor[0].second, (std::log10(30.0) - LogLowest) / 3.0, 1e-12);
    EXPECT_NEAR(layout.minor[1].second, (std::log10(40.0) - LogLowest) / 3.0, 1e-12);
    EXPECT_NEAR(layout.minor[2].second, (std::log10(60.0) - LogLowest) / 3.0, 1e-12);
    EXPECT_NEAR(layout.minor[0].first, layout.minor[0].second * 999.0, 1e-9);
    // The end label ends at its pixel, the start label starts at its own.
    EXPECT_EQ(layout.placed.back()->labelRect.right, 999);
    // Labels at the two ends are shifted inwards instead of being centred on their marks, so
    // neither sticks out of the rectangle.
    EXPECT_EQ(layout.placed.front()->labelRect.left, 0);
    ExpectReadable(layout, 10);
}

TEST(TwAxisRendererTest, NarrowSpansKeepTheEndsAndTurnDroppedMarksMinor) {
    TwAxisRendererFrequencyLog renderer(LogLowest, LogHighest);
    TwAxisLayout layout;
    // A tenth of the width used above, too little for all ten labels.
    renderer.Render(nullptr, {0, 0, 99, 15}, TwAxisRenderer::Horizontal, layout, {}, 0.0, 1.0);
    ASSERT_GE(layout.placed.size(), 2U);
    EXPECT_EQ(layout.placed.front()->label, TwString("20"));
    EXPECT_EQ(layout.placed.back()->label, TwString("20k"));
    EXPECT_LT(layout.placed.size(), 10U);
    // Each of the ten labelled marks ends up in just one of the two lists. With 3 placed, 7 are
    // minor. The 18 subdivisions of the wide layout must not be counted here, so they have to
    // vanish as soon as labels are dropped.
    EXPECT_EQ(layout.minor.size(), 10U - layout.placed.size());
    ExpectReadable(layout, 10);
}

TEST(TwAxisRendererTest, DecibelValueMarks) {
    // Marks sit on multiples of the step, not at minimum + n * step. From -25 with step 6 the
    // first is -24, at position (-24 + 25) / 50 = 0.02.
    TwAxisRendererVolumedBValues withUnit(-25, 25, 6, true);
    const auto& marks = withUnit.GetMarks();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front()->label, TwString("-24 dB"));
    EXPECT_EQ(marks.back()->label, TwString("24 dB"));
    EXPECT_NEAR(marks.front()->position, 1.0 / 50.0, 1e-12);
    EXPECT_FALSE(withUnit.KeepsMinorMarks());

    // Both ends are multiples of the step here and both get a mark: 48 / 6 + 1 = 9, with the last
    // at exactly 1.
    TwAxisRendererVolumedBValues plain(-24, 24, 6, false);
    ASSERT_EQ(plain.GetMarks().size(), 9U);
    EXPECT_EQ(plain.GetMarks().front()->label, TwString("-24"));
    EXPECT_EQ(plain.GetMarks().back()->label, TwString("24"));
    EXPECT_DOUBLE_EQ(plain.GetMarks().back()->position, 1.0);
}

TEST(TwAxisRendererTest, MeterScaleMarks) {
    TwAxisRendererVolumedB renderer(0);
    const auto& marks = renderer.GetMarks();
    // The silence mark plus 21 marks from -120 to 0 dB in steps of 6. Mark k, for k from 1,
    // therefore stands for -120 + 6 * (k - 1) dB, so mark 20 is -6 dB at about 0.708.
    ASSERT_EQ(marks.size(), 22U);
    EXPECT_EQ(marks.front()->label, TwString("silence"));
    EXPECT_EQ(marks[1]->label, TwString("-120 dB"));
    EXPECT_EQ(marks.back()->label, TwString("0 dB"));
    EXPECT_DOUBLE_EQ(marks.back()->position, 1.0);
    // -6 dB: sqrt(10^(-6/20)).
    EXPECT_NEAR(marks[20]->position, std::sqrt(std::pow(10.0, -0.3)), 1e-12);
}

TEST(TwAxisRendererTest, VerticalAxesPutZeroAtTheBottom) {
    TwAxisRendererVolumedBValues renderer(0, 10, 5, false);
    TwAxisLayout layout;
    const TwRect rect{0, 100, 40, 299};
    // A vertical axis counts up from the bottom row, so pixel = bottom - position * (bottom -
    // top). The rectangle starts at row 100 to show that its offset is respected.
    renderer.Render(nullptr, rect, TwAxisRenderer::Vertical, layout, {}, 0.0, 1.0);
    ASSERT_EQ(layout.placed.size(), 3U);
    EXPECT_DOUBLE_EQ(layout.placed[0]->pixel, 299.0);
    // The span is 299 - 100 = 199 rows, and half of it is 99.5. Pixels stay fractional and are not
    // rounded to a row.
    EXPECT_DOUBLE_EQ(layout.placed[1]->pixel, 299.0 - 99.5);
    EXPECT_DOUBLE_EQ(layout.placed[2]->pixel, 100.0);
    // The bottom label sits above its pixel, the top one below it.
    EXPECT_EQ(layout.placed[0]->labelRect.bottom, 299);
    EXPECT_EQ(layout.placed[2]->labelRect.top, 100);
    // On a vertical axis a label takes the full width of the rectangle.
    EXPECT_EQ(layout.placed[1]->labelRect.left, 0);
    EXPECT_EQ(layout.placed[1]->labelRect.right, 40);
}

TEST(TwAxisRendererTest, ZoomedViewsPlaceMarksByTheirViewPosition) {
    TwAxisRendererVolumedBValues renderer(0, 100, 10, false);
    TwAxisLayout layout;
    // Shows the middle half of the axis. The mark for 50 has axis position 0.5, so its view
    // position is (0.5 - 0.25) / (0.75 - 0.25) = 0.5 and its pixel 0.5 * 999 = 499.5.
    renderer.Render(nullptr, {0, 0, 999, 15}, TwAxisRenderer::Horizontal, layout, {}, 0.25, 0.75);
    // Searched by label, because its index depends on how many other marks the layout places.
    const TwAxisMark* fifty = nullptr;
    for (const TwAxisMark* mark : layout.placed) {
        if (mark->label == TwString("50")) {
            fifty = mark;
        }
    }
    ASSERT_NE(fifty, nullptr);
    EXPECT_DOUBLE_EQ(fifty->viewPosition, 0.5);
    EXPECT_DOUBLE_EQ(fifty->pixel, 499.5);
}

// Mark lists of wild arguments are bounded and ordered.
TEST(TwAxisRendererTest, MarkListsOfAnyRangeEnd) {
    struct Case {
        double minimum;
        double maximum;
        int step;
    };
    // Covers non-finite limits, zero and negative steps, and reversed, empty and tiny ranges. The
    // first case would need two billion marks at its own step, and the limits of the last do not
    // fit into 32 bits.
    const Case cases[] = {
        {-1e9, 1e9, 1}, {NaN, 0, 6},  {0, Infinity, 6}, {-Infinity, 0, 6}, {0, 10, 0},
        {0, 10, -3},    {10, -10, 2}, {3, 3, 1},        {-1e-6, 1e-6, 1},  {-1e11, 1e11, 7},
    };
    for (const Case& c : cases) {
        TwAxisRendererVolumedBValues renderer(c.minimum, c.maximum, c.step, true);
        const auto& marks = renderer.GetMarks();
        EXPECT_LE(marks.size(), static_cast<std::size_t>(TwAxisRendererList::MaximalMarks))
            << c.minimum << " " << c.maximum;
        for (std::size_t i = 1; i < marks.size(); ++i) {
            // Equal positions are allowed, but a NaN position fails, since every ordered
            // comparison with NaN is false.
            EXPECT_LE(marks[i - 1]->position, marks[i]->position);
        }
        TwAxisLayout layout;
        renderer.Render(nullptr, {0, 0, 599, 15}, TwAxisRenderer::Horizontal, layout, {}, 0.0, 1.0);
        ExpectReadable(layout, 10);
    }
    // The meter's list may be one longer than the limit, because the silence mark comes on top of
    // the decibel marks. It stays first even for a maximum far below -120 dB.
    for (std::int32_t maximum : {std::numeric_limits<std::int32_t>::max(), 1000000, -1000}) {
        TwAxisRendererVolumedB meter(maximum);
        EXPECT_LE(meter.GetMarks().size(),
                  static_cast<std::size_t>(TwAxisRendererList::MaximalMarks) + 1);
        EXPECT_EQ(meter.GetMarks().front()->label, TwString("silence"));
    }
    // A range without extent, reversed or empty, yields no marks instead of a division by zero or
    // negative positions.
    TwAxisRendererFrequencyLog reversed(LogHighest, LogLowest);
    EXPECT_TRUE(reversed.GetMarks().empty());
    TwAxisRendererFrequencyLog empty(2.0, 2.0);
    EXPECT_TRUE(empty.GetMarks().empty());
}

// Views from 1e-6 to 1e6 of the axis, reversed and empty ones: layout ends, labels stay apart;
// reversed and empty views place nothing.
TEST(TwAxisRendererTest, LayoutOfAnyViewEnds) {
    TwAxisRendererFrequencyLog renderer(LogLowest, LogHighest);
    struct View {
        double start;
        double end;
    };
    // The narrowest view magnifies the axis a million times, and the widest squeezes it into a
    // tiny part of the rectangle. Others lie partly or wholly outside 0 to 1.
    const View views[] = {{0.5, 0.5 + 1e-6}, {-1e6, 1e6},     {0.9, 0.1},  {0.3, 0.3},
                          {NaN, 1.0},        {0.0, Infinity}, {-1.0, 2.0}, {1e6, 1e6 + 1}};
    for (const View& view : views) {
        for (std::int32_t orientation : {TwAxisRenderer::Horizontal, TwAxisRenderer::Vertical}) {
            TwAxisLayout layout;
            renderer.Render(nullptr, {0, 0, 599, 299}, orientation, layout, {}, view.start,
                            view.end);
            if (orientation == TwAxisRenderer::Horizontal) {
                ExpectReadable(layout, 10);
            }
            for (const TwAxisMark* mark : layout.placed) {
                EXPECT_FALSE(std::isnan(mark->pixel));
            }
            // Written as a negation so that a NaN start counts as an empty view too; end <= start
            // would be false for it.
            if (!(view.end > view.start)) {
                EXPECT_TRUE(layout.placed.empty());
            }
        }
    }
}

} // namespace

namespace {

// Records the ticks (one-pixel fills) and the labels a static axis draws.
class TickRecorder : public TwDrawer {
public:
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor, TwColorOp) override {
        ticks.push_back({left, top, right, bottom});
    }
    void AlignedTextOut(TwFont*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        const TwString&, std::int32_t flags, TwColor, TwColorOp) override {
        alignments.push_back(flags);
    }
    std::vector<TwRect> ticks;
    std::vector<std::int32_t> alignments;
};

// Static drawing goes straight to a drawer without a layout from the caller, so the test looks at
// the recorded calls.
TEST(TwAxisRendererTest, StaticDrawingPutsTicksOnTheInnerEdge) {
    TwAxisRendererVolumedBValues renderer(0, 10, 5, false);
    const TwRect rect{0, 0, 30, 200};
    for (bool flip : {false, true}) {
        // A fresh recorder for each pass, since the recorded ticks and flags pile up.
        TickRecorder drawer;
        TwAxisLayoutParams params;
        params.flip = flip;
        renderer.DrawStatic(drawer, nullptr, TwColor{0, 0, 0, 255}, rect, TwAxisRenderer::Vertical,
                            params);
        ASSERT_EQ(drawer.ticks.size(), 3U);
        for (const TwRect& tick : drawer.ticks) {
            // Tick rectangles include both edges, hence the + 1.
            EXPECT_EQ(tick.right - tick.left + 1, params.tickLength);
            // Ticks touch the right edge of the rectangle, or the left one when flipped.
            EXPECT_EQ(flip ? tick.left : tick.right, flip ? rect.left : rect.right);
        }
        EXPECT_EQ(drawer.ticks[0].top, 200); // position 0 at the bottom
        ASSERT_EQ(drawer.alignments.size(), 3U);
        EXPECT_EQ((drawer.alignments[0] & 2) != 0, !flip); // right-aligned unless flipped
    }
}

} // namespace
