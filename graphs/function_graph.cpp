// The filled curve and level-line graphs, the equalizer shape graph's y view, the transfer-curve
// read-out and the audition mapping.
#include "graphs/function_graph.h"

#include "foundation/format/format.h"
#include "graphs/line_graph.h"
#include "xml/values/physical.h"

namespace {

// The graph colour with its alpha scaled to (alpha 100 + 100) / 256, for fills and level lines.
TwColor Faded(TwColor colour) noexcept {
    // Full alpha 255 becomes 25600 / 256 = 100, and alpha 0 stays 0.
    colour.alpha = static_cast<std::uint8_t>((colour.alpha * 100 + 100) / 256);
    return colour;
}

} // namespace

void TwFilledCurveGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    TwRect clip;
    drawer.GetClipRect(clip);
    const TwRect& area = editor.GetGraphArea();
    // Only columns inside both the area and the clip are sampled, so a partial repaint costs no
    // more curve evaluations than it shows.
    const std::int32_t left = std::max(area.left, clip.left);
    const std::int32_t right = std::min(area.right, clip.right);
    if (area.IsEmpty() || left > right) {
        return;
    }
    const TwColor colour = GetColor(editor, drawer);
    const TwColor fillColour = Faded(colour);
    // YToPixel does not clamp: with the area's rows 100 to 200 and a view of 0.5 to 1, y = 0 lies
    // on row 300, below the area.
    const auto baseline = static_cast<std::int32_t>(std::lround(transform.YToPixel(0.0)));
    TwPoint previous{0, 0};
    for (std::int32_t column = left; column <= right; ++column) {
        const double v = GetCurveValue(transform.PixelToX(column));
        const auto row = static_cast<std::int32_t>(std::lround(transform.YToPixel(v)));
        drawer.FillRectangle(column, std::min(row, baseline), column, std::max(row, baseline),
                             fillColour, TwColorOp::Alphablend);
        const TwPoint point{column, row};
        // The first column has no predecessor to draw a line from.
        if (column > left) {
            drawer.MoveTo(previous);
            drawer.LineTo(point, colour, TwColorOp::Alphablend);
        }
        previous = point;
    }
}

void TwLevelLinesGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    const TwRect& area = editor.GetGraphArea();
    if (area.IsEmpty()) {
        return;
    }
    double levels[MaximumLines];
    // An implementation must not answer more than the capacity, since the loop reads that many
    // entries.
    const int count = GetLevels(levels, MaximumLines);
    const TwColor colour = Faded(GetColor(editor, drawer));
    const double x0 = transform.PixelToX(area.left);
    const double x1 = transform.PixelToX(area.right);
    for (int i = 0; i < count; ++i) {
        const double u = levels[i];
        // The negated test also rejects a NaN level. An area one pixel wide maps both edges to the
        // same x, and the second test then avoids dividing by zero.
        if (!(u >= x0 && u <= x1) || x1 <= x0) {
            continue;
        }
        // With the columns 100 to 300 showing 0.25 to 0.75, a level of 0.5 falls on 100 + 200 *
        // 0.25 / 0.5 = 200.
        const auto x = static_cast<std::int32_t>(
            std::lround(area.left + (area.right - area.left) * (u - x0) / (x1 - x0)));
        drawer.FillRectangle(x, area.top, x, area.bottom, colour, TwColorOp::Alphablend);
    }
}

TwEqualizerShapeView EqualizerShapeView(const TwGraphEditor& editor, const double* range) {
    constexpr double DefaultRangeDb = 24.0;
    const double r = range != nullptr ? *range : DefaultRangeDb;
    // The view is a share of the whole axis: with the default 24, a view of 0.25 to 0.75 gives -12
    // to 12 dB.
    return {-r + editor.GetViewYMin() * 2.0 * r, -r + editor.GetViewYMax() * 2.0 * r};
}

TwString TransferCurvePointText(TwGraphEditor&, double x, double y) {
    // Squaring undoes the axes' square root: 0.5 on an axis is the amplitude 0.25, about -12 dB.
    return TwFormat::Format("In : {0}\nOut : {1}", FormatDecibels(x * x), FormatDecibels(y * y));
}

TwAutoListenPoint AutoListenPointAt(const TwGraphEditor& editor, std::int32_t x, std::int32_t y) {
    constexpr double Decades = 3.0;
    // An area without width or height can make the editor's mapping 0 / 0. The clamp would let
    // that NaN through, so it becomes 0 first, while infinities land on an end.
    auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    const double u = unit(editor.PixelToX(x));
    // Each third of the axis is one decade: u = 0 gives 20 Hz, 1/3 gives 200 Hz and 1 gives 20
    // kHz.
    return {std::pow(10.0, u * Decades + TwLineGraphVerticalLogFrequency::LogLowest),
            unit(editor.PixelToY(y))};
}
