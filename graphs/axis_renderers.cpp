// The layout of axis marks, the three mark lists, the static axis control.
#include "graphs/axis_renderers.h"

#include "controls/core/style.h"
#include "controls/core/text_measuring.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Positions equal to 0 or 1 within this count as the axis ends.
constexpr double EndTolerance = 1e-50;
// Label measure without a font: pixels per character and rows.
constexpr std::int32_t FallbackCharWidth = 6;
constexpr std::int32_t FallbackLineHeight = 12;
// Pixels beyond which a mark far outside a zoomed view is pinned, so that truncation to 32 bits
// stays defined.
constexpr double PixelLimit = 1e9;
// Single-line and middle flags are shared by both alignments. LeftMiddle sets no horizontal flag,
// and RightMiddle only adds the right one.
constexpr std::int32_t LeftMiddle = TwTextAlignSingleLine | TwTextAlignMiddle;
constexpr std::int32_t RightMiddle = LeftMiddle | TwTextAlignRight;

// Measures a label along the axis only: its width on a horizontal axis, its line height on a
// vertical one. Without a font, "-60" counts as 3 * 6 = 18 pixels across.
std::int32_t MeasureLabel(TwFont* font, const TwString& label, std::int32_t orientation) {
    if (font == nullptr) {
        return orientation == TwAxisRenderer::Horizontal ? FallbackCharWidth * label.GetLength()
                                                         : FallbackLineHeight;
    }
    if (orientation == TwAxisRenderer::Horizontal) {
        return MeasureTextWidth(TwTextMeasure{label, *font}, TwMeasureSingleLine);
    }
    return font->GetLineHeight();
}

// Converting a double outside the 32-bit range to an integer is undefined, so the clamp has to
// come before the cast. The cast drops the fraction towards zero.
std::int32_t TruncatePixel(double pixel) noexcept {
    return static_cast<std::int32_t>(std::clamp(pixel, -PixelLimit, PixelLimit));
}

// Rounds half up: floor, plus one when the fraction is at least 0.5.
double RoundHalfUp(double value) noexcept {
    // Halves go up for negative values too: -2.5 has floor -3 and fraction 0.5, which gives -2,
    // where std::round would give -3.
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

} // namespace

// Runs the virtual Render over the whole axis into a local layout, then draws what was placed.
// Minor marks in the layout are not drawn here. The placed pointers refer to the renderer's own
// marks, so the list must not change before the loop ends.
void TwAxisRenderer::DrawStatic(TwDrawer& drawer, TwFont* font, TwColor textColour,
                                const TwRect& rect, std::int32_t orientation,
                                const TwAxisLayoutParams& params) {
    TwAxisLayout layout;
    Render(font, rect, orientation, layout, params, 0.0, 1.0);
    TwColor tick = textColour;
    constexpr int TickAlpha = 128;
    // The sum is computed as int, so alpha 255 does not wrap: 256 * 128 / 256 = 128. Alpha 0 stays
    // 0.
    tick.alpha = static_cast<std::uint8_t>((textColour.alpha + 1) * TickAlpha / 256);
    for (const TwAxisMark* mark : layout.placed) {
        const std::int32_t p = TruncatePixel(mark->pixel);
        std::int32_t alignment = LeftMiddle;
        if (orientation == Horizontal) {
            if (params.ticks) {
                // Rectangles include their last row, hence the + 1 here and the - 1 below: with
                // bottom 20 and length 2 the tick covers rows 19 and 20. Flipping moves ticks to
                // the top edge.
                const std::int32_t top =
                    params.flip ? rect.top : rect.bottom - params.tickLength + 1;
                drawer.FillRectangle(p, top, p, top + params.tickLength - 1, tick,
                                     TwColorOp::Alphablend);
            }
        } else {
            if (params.ticks) {
                const std::int32_t left =
                    params.flip ? rect.left : rect.right - params.tickLength + 1;
                drawer.FillRectangle(left, p, left + params.tickLength - 1, p, tick,
                                     TwColorOp::Alphablend);
            }
            if (!params.flip) {
                // Unflipped vertical ticks sit at the right edge, so the labels are aligned right
                // to end beside them. Flipped ticks sit at the left edge, where the default left
                // alignment fits.
                alignment = RightMiddle;
            }
        }
        const TwRect& label = mark->labelRect;
        drawer.AlignedTextOut(font, label.left, label.top, label.right, label.bottom, mark->label,
                              alignment, textColour, TwColorOp::Alphablend);
    }
}

// Marks must be added in ascending position, because Render takes the front and back of the list
// as the axis ends. Each mark has its own allocation, so the returned reference and the pointers
// in a layout survive growth of the vector.
TwAxisMark& TwAxisRendererList::AddMark(const TwString& label, double position) {
    auto mark = std::make_unique<TwAxisMark>();
    mark->label = label;
    mark->position = position;
    marks.push_back(std::move(mark));
    return *marks.back();
}

// Places the end label first, then the start label, then the rest from the high end down wherever
// they fit. It appends to the result without clearing it, so a caller that reuses one must call
// Clear first. Layout fields are written into the marks themselves, so a second Render overwrites
// what an earlier layout points to.
void TwAxisRendererList::Render(TwFont* font, const TwRect& rect, std::int32_t orientation,
                                TwAxisLayout& result, const TwAxisLayoutParams& params,
                                double viewStart, double viewEnd) {
    // Set before the early return, so the flag is right even when nothing is placed.
    result.keepsMinor = keepsMinor;
    const double viewSpan = viewEnd - viewStart;
    // A reversed view would break the ordering the placement relies on: it places nothing.
    if (marks.empty() || !std::isfinite(viewSpan) || viewSpan <= 0.0) {
        return;
    }
    const bool transformed =
        std::abs(viewStart) >= EndTolerance || std::abs(viewEnd - 1.0) >= EndTolerance;
    const bool horizontal = orientation == Horizontal;
    const double s0 = horizontal ? rect.left : 0.0;
    // Vertical pixels are first measured upwards from 0 at the bottom. Both orientations then
    // share one ascending placement pass, and the rows are mirrored at the end.
    const double s1 = horizontal ? rect.right : static_cast<double>(rect.bottom) - rect.top;
    for (const std::unique_ptr<TwAxisMark>& mark : marks) {
        mark->viewPosition = transformed ? (mark->position - viewStart) / viewSpan : mark->position;
        mark->labelSize = MeasureLabel(font, mark->label, orientation);
        mark->pixel = mark->viewPosition * (s1 - s0) + s0;
    }
    // Label ranges along the axis, before the vertical mirroring.
    std::int64_t lower = INT_MIN;
    // The bounds are 64 bits wide so that subtracting gaps and label sizes near the 32-bit limits
    // cannot overflow.
    std::int64_t upper = INT_MAX;
    const std::int32_t gap = params.gap;
    std::size_t first = 0;
    std::size_t end = marks.size();
    // Stores the range along the axis in left and right for both orientations. For a vertical axis
    // this is only temporary, until the mirroring loop turns it into rows.
    auto place = [&](TwAxisMark& mark, std::int64_t start, std::int64_t stop) {
        mark.labelRect = {static_cast<std::int32_t>(start), rect.top,
                          static_cast<std::int32_t>(stop), rect.bottom};
    };
    TwAxisMark& last = *marks.back();
    // A mark at the very end gets a label that stops at its pixel instead of being centred, so it
    // does not stick out. With p = 100, size 18 and gap 10 it covers 83 to 100, and upper becomes
    // 72, leaving the 10 pixels 73 to 82 free.
    if (std::abs(last.position - 1.0) < EndTolerance) {
        const std::int64_t p = TruncatePixel(last.pixel);
        place(last, p - last.labelSize + 1, p);
        upper = p - gap - last.labelSize;
        result.placed.push_back(&last);
        --end;
    }
    TwAxisMark* startMark = nullptr;
    // The start label is placed unless it would run into the end label (a view zoomed far
    // out); then it competes with the others.
    if (marks.size() >= 2 && std::abs(marks.front()->position) < EndTolerance) {
        // At least two marks are required here, so a single mark is not treated as both end and
        // start.
        TwAxisMark& front = *marks.front();
        const std::int64_t p = TruncatePixel(front.pixel);
        if (p + front.labelSize - 1 <= upper) {
            startMark = &front;
            place(front, p, p + front.labelSize - 1);
            // Mirrors the rule at the other end: a label of 18 pixels from 0 covers 0 to 17, and
            // the next may start at 28.
            lower = p + front.labelSize + gap;
            first = 1;
        }
    }
    candidates.clear();
    // Going downwards, only upper has to move after each placement, and where labels collide the
    // higher mark wins. Counting i one above the index keeps the unsigned counter from wrapping
    // below zero.
    for (std::size_t i = end; i > first; --i) {
        TwAxisMark& mark = *marks[i - 1];
        const std::int64_t start = TruncatePixel(mark.pixel) - mark.labelSize / 2;
        const std::int64_t stop = start + mark.labelSize - 1;
        // The bounds come from neighbouring labels, not from the rectangle, so a zoomed view can
        // also place marks outside it.
        if (start >= lower && stop <= upper) {
            place(mark, start, stop);
            upper = start - gap - 1;
            result.placed.push_back(&mark);
        } else if (keepsMinor &&
                   (!transformed || (mark.viewPosition >= 0.0 && mark.viewPosition < 1.0))) {
            // A mark without room for its label survives as a minor mark. In a zoomed view this
            // holds only for marks inside it, with the upper edge excluded.
            candidates.push_back(&mark);
        }
    }
    if (startMark != nullptr) {
        result.placed.push_back(startMark);
    }
    // Marks were added as end, descending middle, then start, while the layout promises ascending
    // positions.
    std::sort(result.placed.begin(), result.placed.end(),
              [](const TwAxisMark* a, const TwAxisMark* b) { return a->position < b->position; });
    for (TwAxisMark* mark : result.placed) {
        if (horizontal) {
            mark->labelRect.top = rect.top;
            mark->labelRect.bottom = rect.bottom;
        } else {
            const std::int32_t start = mark->labelRect.left;
            const std::int32_t stop = mark->labelRect.right;
            // Mirrors the distance from the bottom into a row. Start and stop swap roles: with
            // bottom 100, the range 83 to 100 becomes rows 0 to 17. The pixel field is a row only
            // from here on.
            mark->pixel = rect.bottom - mark->pixel;
            mark->labelRect = {rect.left, rect.bottom - stop, rect.right, rect.bottom - start};
        }
    }
    if (!keepsMinor) {
        return;
    }
    auto addMinor = [&](double position) {
        const double view = transformed ? (position - viewStart) / viewSpan : position;
        const double pixel = view * (s1 - s0) + s0;
        result.minor.emplace_back(horizontal ? pixel : rect.bottom - pixel, position);
    };
    if (!candidates.empty()) {
        // Candidates were collected from high to low, so walking them backwards yields ascending
        // minor marks.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            addMinor((*it)->position);
        }
        // Dropped labels take precedence: the finer positions below are used only when no mark was
        // left as a candidate.
        return;
    }
    for (const TwAxisMark* mark : result.placed) {
        for (double position : mark->minorPositions) {
            addMinor(position);
        }
    }
}

TwAxisRendererVolumedB::TwAxisRendererVolumedB(std::int32_t maximumDb) {
    keepsMinor = true;
    AddMark(TwString("silence"), 0.0);
    constexpr std::int32_t LowestDb = -120;
    constexpr std::int32_t StepDb = 6;
    // Caps the loop at 1000 dB marks, the last at -120 + 6 * 999 = 5874 dB, which also keeps db
    // from overflowing. A maximum below -120 leaves only the "silence" mark.
    const std::int32_t highest = std::min(maximumDb, LowestDb + StepDb * (MaximalMarks - 1));
    for (std::int32_t db = LowestDb; db <= highest; db += StepDb) {
        // With a maximum of 0, -6 dB is amplitude 0.501 and lands at 0.708, while -120 dB lands at
        // 0.001. Subtracting in double avoids integer overflow for extreme maxima.
        const double position =
            std::sqrt(std::pow(10.0, (db - static_cast<double>(maximumDb)) / 20.0));
        AddMark(TwFormat::Format("{0} dB", db), position);
    }
}

TwAxisRendererVolumedBValues::TwAxisRendererVolumedBValues(double minimumDb, double maximumDb,
                                                           std::int32_t step, bool withUnit) {
    Build(minimumDb, maximumDb, step, withUnit);
}

// Destroys the old marks first, so the pointers in any layout rendered before this call are no
// longer valid.
void TwAxisRendererVolumedBValues::Build(double minimumDb, double maximumDb, std::int32_t step,
                                         bool withUnit) {
    marks.clear();
    // Beyond this the integers of the loop would not be exact.
    constexpr double LimitDb = 1e12;
    // Written as a negated test so that NaN, which fails every comparison, is rejected along with
    // infinities.
    if (!(std::abs(minimumDb) <= LimitDb && std::abs(maximumDb) <= LimitDb) || step < 1) {
        return;
    }
    const auto b = static_cast<std::int64_t>(RoundHalfUp(maximumDb));
    const auto rounded = static_cast<std::int64_t>(RoundHalfUp(minimumDb));
    std::int64_t s = step;
    // A range of 3000 dB with step 1 goes to step 2 (1500 steps) and then 4 (750 steps), where it
    // stops.
    while ((b - rounded) / s >= MaximalMarks) {
        s *= 2;
    }
    std::int64_t a = rounded;
    if (a < 0 && b >= 0) {
        // Integer division truncates towards zero, which moves the start up to a multiple of the
        // step: -20 with step 6 starts at -18 and so reaches 0 exactly. A range wholly below or
        // above zero starts at its rounded minimum.
        a = s * (a / s);
    }
    for (std::int64_t v = a; v <= b; v += s) {
        const TwString text = withUnit ? TwFormat::Format("{0} dB", v) : Int64ToString(v);
        // The top mark gets exactly 1.0 even if rounding moved it off the maximum, so Render
        // recognises it as the axis end. When both limits are equal, this is the only mark and the
        // zero range is never divided by.
        const double position =
            v == b ? 1.0 : (static_cast<double>(v) - minimumDb) / (maximumDb - minimumDb);
        AddMark(text, position);
    }
}

TwAxisRendererFrequencyLog::TwAxisRendererFrequencyLog(double logLowest, double logHighest) {
    keepsMinor = true;
    if (!(std::isfinite(logLowest) && std::isfinite(logHighest) && logHighest > logLowest)) {
        return;
    }
    struct Decade {
        double frequency;
        const char* label;
        int parts; // linear parts up to the next frequency
    };
    // Parts splits the way to the next entry into round steps: 20 to 50 in 3 parts gives 30 and
    // 40, 50 to 100 in 5 gives 60 to 90, and 1 part gives none.
    static constexpr Decade Frequencies[] = {
        {20, "20", 3},   {50, "50", 5},   {100, "100", 1}, {200, "200", 3},   {500, "500", 5},
        {1000, "1k", 1}, {2000, "2k", 3}, {5000, "5k", 5}, {10000, "10k", 1}, {20000, "20k", 0},
    };
    constexpr double Tolerance = 1e-20;
    const double span = logHighest - logLowest;
    constexpr std::size_t Count = std::size(Frequencies);
    for (std::size_t i = 0; i < Count; ++i) {
        const double logFrequency = std::log10(Frequencies[i].frequency);
        if (logFrequency < logLowest - Tolerance || logFrequency > logHighest + Tolerance) {
            continue;
        }
        TwAxisMark& mark =
            AddMark(TwString(Frequencies[i].label), (logFrequency - logLowest) / span);
        // The last entry has no successor, so reading the next frequency would run past the table.
        if (i + 1 == Count) {
            continue;
        }
        const double next = Frequencies[i + 1].frequency;
        const int parts = Frequencies[i].parts;
        for (int k = 1; k < parts; ++k) {
            const double f =
                Frequencies[i].frequency + k * (next - Frequencies[i].frequency) / parts;
            mark.minorPositions.push_back((std::log10(f) - logLowest) / span);
        }
    }
}

TwStaticAxis::TwStaticAxis(TwControl* parent, const TwString& name, TwAxisRenderer* renderer)
    : TwControl(parent, name), renderer(renderer) {
    SetControlTypeValue(TwControlType::Static);
    constexpr std::int32_t MinimalClient = 12;
    SetMinClientSize({MinimalClient, MinimalClient});
    GetFlags().SetHitTestsToParent(true);
    SetDefaultSize();
}

// The orientation is chosen at each paint, so resizing can switch it; a square area counts as
// vertical. Without a style the font is null and the labels are laid out with the fallback sizes.
void TwStaticAxis::DrawContents(TwDrawer& drawer) {
    if (renderer == nullptr) {
        return;
    }
    const TwRect rect = GetClientRect();
    const std::int32_t orientation =
        rect.GetHeight() < rect.GetWidth() ? TwAxisRenderer::Horizontal : TwAxisRenderer::Vertical;
    TwColor text;
    GetColor(text, TwStdColor::Shape);
    TwStyle* style = GetStyle();
    TwFont* font = style != nullptr ? style->GetFont(GetFont(), this, GetDrawState()) : nullptr;
    renderer->DrawStatic(drawer, font, text, rect, orientation, params);
}
