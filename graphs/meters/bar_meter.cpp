// The bar meter: segment arithmetic, colour variants and the drawing of its ranges.
#include "graphs/meters/bar_meter.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "windows/drawer.h"
#include "xml/values/content.h"

#include <algorithm>
#include <cmath>

namespace {

// A normalised start this far beyond 1 draws nothing; an end at or below the floor neither.
constexpr double StartBeyondTop = 1e-20;
constexpr double EndFloor = 1e-50;
// Shading step of a segment's variant colour, and the level from which it darkens.
constexpr int VariantStep = 64;
constexpr int VariantDarkenFrom = 128;
// Button sizes: beside the bar, or under it.
constexpr std::int32_t ButtonWidthRight = 32;
constexpr std::int32_t ButtonHeightBelow = 16;
constexpr std::int32_t ContentExtent = 10;
// Pitch whose segments draw as a line between two shaded lines.
constexpr int ThreeLinePitch = 4;
constexpr int GradientColumns = 1;
constexpr int GradientRows = 2;

// Nearest integer, halves up.
int RoundHalfUp(double value) noexcept {
    // Taking the floor keeps the rule the same below zero: 2.5 gives 3 and -2.5 gives -2, where a
    // plain cast would truncate towards zero.
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

// ---- ranges ----

void TwBarMeter::RangeBase::Update() {
    // Relaxed loads are enough because each cell carries a single number and no other data is
    // published through it.
    start = startValue->load(Relaxed);
    end = endValue->load(Relaxed);
}

// After binding, SetStartValue writes into the outside cell too, so that cell must stay alive
// while it is bound. Going back to null brings up whatever the range's own cell last held.
void TwBarMeter::RangeBase::SetStartReference(std::atomic<double>* cell) noexcept {
    startValue = cell != nullptr ? cell : &ownStart;
}

void TwBarMeter::RangeBase::SetEndReference(std::atomic<double>* cell) noexcept {
    endValue = cell != nullptr ? cell : &ownEnd;
}

void TwBarMeter::RangeColor::Draw(TwBarMeter& meter, TwDrawer& drawer) {
    meter.DrawRange(drawer, start, end, meter.ResolveColor(colour));
}

// With start 0, end 0.8 and threshold 0.5 this draws 0 to 0.5 low and 0.5 to 0.8 high. When start
// lies above the threshold the first call gets a > b and draws nothing, so no separate test is
// needed.
void TwBarMeter::Range2Colors::Draw(TwBarMeter& meter, TwDrawer& drawer) {
    meter.DrawRange(drawer, start, std::min(end, threshold), meter.ResolveColor(lowColour));
    if (threshold < end) {
        meter.DrawRange(drawer, std::max(threshold, start), end, meter.ResolveColor(highColour));
    }
}

// ---- the control ----

TwBarMeter::TwBarMeter(TwControl* parent, const TwString& name, bool withButton, bool buttonRight)
    : TwControl(parent, name) {
    GetFlags().SetTabStop(false);
    SetControlTypeValue(TwControlType::NoBackground);
    if (withButton) {
        button = new TwButton(this, "text", TwContentRef::FromText(TwString(), 0));
        button->SetButtonBackground(false);
        button->SetFontValue(TwStdFont::Small);
        button->SetLayoutRatio({0, 0});
        TwLayout* side = nullptr;
        // Only the dimension that the bar gives up is fixed; the other keeps the button's own
        // minimum.
        if (buttonRight) {
            button->SetMinClientSize({ButtonWidthRight, button->GetMinClientSize().y});
            side = new TwLayoutRight(this); // owned by the layout stack it pushed itself onto
        } else {
            button->SetMinClientSize({button->GetMinClientSize().x, ButtonHeightBelow});
            side = new TwLayoutBottom(this);
        }
        side->AddControl(button);
        button->clickEvent.AddHandler(this, &TwBarMeter::OnButtonClick);
    }
}

// Passes the click on as the meter's own notification, so listeners need not know the button.
void TwBarMeter::OnButtonClick(const TwOnClickParams&) {
    PostNotify();
}

void TwBarMeter::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = ContentExtent;
    y = ContentExtent;
}

// Null is ignored, but duplicates are not filtered: a range added twice is updated and drawn
// twice.
void TwBarMeter::AddRange(Range* range) {
    if (range != nullptr) {
        ranges.push_back(range);
    }
}

TwColor TwBarMeter::ResolveColor(const ColorReference& reference) {
    // Alpha 0 means "not set", so a fully transparent explicit colour cannot be chosen; it selects
    // the style colour.
    if (reference.explicitColor.alpha != 0) {
        return reference.explicitColor;
    }
    TwColor colour;
    return GetColor(colour, reference.styleColor);
}

// For (200, 100, 0) the largest component 200 becomes 136, a ratio of 0.68, giving (136, 68, 0).
// For (100, 50, 0) it rises to 164, giving (164, 82, 0).
TwColor TwBarMeter::ShadeVariant(TwColor colour) noexcept {
    const int largest = std::max({colour.red, colour.green, colour.blue});
    const int shade = largest >= VariantDarkenFrom ? largest - VariantStep : largest + VariantStep;
    TwColor variant = colour;
    // Black has no proportions to keep and would divide by zero below, so it becomes the grey (64,
    // 64, 64).
    if (largest == 0) {
        variant.red = variant.green = variant.blue = static_cast<std::uint8_t>(shade);
        return variant;
    }
    const auto scale = [&](std::uint8_t component) {
        // No component exceeds the largest, so the result is at most the shade, which peaks at 191
        // and fits a byte.
        return static_cast<std::uint8_t>(component * shade / largest);
    };
    variant.red = scale(colour.red);
    variant.green = scale(colour.green);
    variant.blue = scale(colour.blue);
    return variant;
}

// Normalises both bounds, rejects what lies outside, then rounds to segment indices. For a
// rectangle 100 wide and 10 high, pitch 2, range 0 to 1, a = 0.25 and b = 0.5: count is 99 / 2 =
// 49, first is 12.25 rounded to 12, last is 24.5 rounded to 25.
bool TwBarMeter::ComputeSegments(const TwRect& rect, int pitch, double minimum, double maximum,
                                 double a, double b, Segments& segments) noexcept {
    // Equal bounds pass this test and can still light one segment.
    if (std::isnan(a) || std::isnan(b) || a > b) {
        return false;
    }
    double o = (a - minimum) / (maximum - minimum);
    double u = (b - minimum) / (maximum - minimum);
    // A degenerate span gives NaN here; it draws nothing, as a NaN bound does.
    if (std::isnan(o) || std::isnan(u) || o - StartBeyondTop > 1.0 || u <= EndFloor) {
        return false;
    }
    // Clamping must follow the rejection above; done earlier, it would turn a range wholly beyond
    // the maximum into a lit last segment.
    o = std::clamp(o, 0.0, 1.0);
    u = std::clamp(u, 0.0, 1.0);
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    // The longer side carries the segments; a square counts as vertical.
    segments.vertical = !(height < width);
    const int length = segments.vertical ? height : width;
    if (length < 1 || pitch < 1) {
        return false;
    }
    // This is the highest index, not the number of segments: length 10 at pitch 2 gives 4, so
    // indices 0 to 4 start at offsets 0, 2, 4, 6 and 8.
    segments.count = (length - 1) / pitch;
    segments.first = RoundHalfUp(o * segments.count);
    segments.last = RoundHalfUp(u * segments.count);
    return segments.first <= segments.last;
}

// Index 0 sits at the left edge of a horizontal bar and at the bottom of a vertical one. A segment
// fills pitch - 1 pixels and leaves one as the gap: at pitch 6, x to x + 4.
void TwBarMeter::DrawSegment(TwDrawer& drawer, const TwRect& rect, const Segments& segments,
                             int index, TwColor colour, TwColor variant) {
    constexpr TwColorOp Mode = TwColorOp::Alphablend;
    if (!segments.vertical) {
        const int x = rect.left + index * pitch;
        // At pitch 2 a segment is one pixel thick, which leaves no room for shading, so the
        // variant is unused.
        if (pitch == 2) {
            drawer.FillRectangle(x, rect.top, x, rect.bottom, colour, Mode);
        } else {
            drawer.FillRectangleGradient({x, rect.top, x + pitch - 2, rect.bottom}, colour, variant,
                                         GradientColumns, Mode);
        }
        return;
    }
    const int y = rect.bottom - index * pitch;
    if (pitch == 2) {
        drawer.FillRectangle(rect.left, y, rect.right, y, colour, Mode);
    } else if (pitch == ThreeLinePitch) {
        drawer.FillRectangle(rect.left, y - 2, rect.right, y - 2, variant, Mode);
        drawer.FillRectangle(rect.left, y - 1, rect.right, y - 1, colour, Mode);
        drawer.FillRectangle(rect.left, y, rect.right, y, variant, Mode);
    } else {
        drawer.FillRectangleGradient({rect.left, y - pitch + 2, rect.right, y}, colour, variant,
                                     GradientRows, Mode);
    }
}

void TwBarMeter::DrawRange(TwDrawer& drawer, double a, double b, TwColor colour) {
    TwRect rect;
    GetContentRect(rect);
    Segments segments;
    if (!ComputeSegments(rect, pitch, minimum, maximum, a, b, segments)) {
        return;
    }
    // Computed once here, since all segments of a range share the same pair of colours.
    const TwColor variant = ShadeVariant(colour);
    if (segments.vertical) {
        // From the topmost covered segment down to the lowest.
        for (int k = segments.last; k >= segments.first; --k) {
            DrawSegment(drawer, rect, segments, k, colour, variant);
        }
    } else {
        for (int k = segments.first; k <= segments.last; ++k) {
            DrawSegment(drawer, rect, segments, k, colour, variant);
        }
    }
}

void TwBarMeter::DrawContents(TwDrawer& drawer) {
    TwColor background;
    GetColor(background, TwStdColor::Shape);
    constexpr int BackgroundAlphaDivisor = 8;
    // Dims the background to about an eighth: alpha 255 becomes 32.
    background.alpha = static_cast<std::uint8_t>((background.alpha + 1) / BackgroundAlphaDivisor);
    DrawRange(drawer, minimum, maximum, background);
    // All ranges take their values before the first one is drawn, so drawing time does not come
    // between the reads.
    for (Range* range : ranges) {
        range->Update();
    }
    for (Range* range : ranges) {
        range->Draw(*this, drawer);
    }
}
