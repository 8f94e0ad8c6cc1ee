// The equalizer shape graph's y view, the transfer-curve read-out and the audition mapping.
#include "graphs/function_graph.h"

#include "foundation/format/format.h"
#include "graphs/line_graph.h"
#include "xml/values/physical.h"

TwEqualizerShapeView EqualizerShapeView(const TwGraphEditor& editor, const double* range) {
    constexpr double DefaultRangeDb = 24.0;
    const double r = range != nullptr ? *range : DefaultRangeDb;
    return {-r + editor.GetViewYMin() * 2.0 * r, -r + editor.GetViewYMax() * 2.0 * r};
}

TwString TransferCurvePointText(TwGraphEditor&, double x, double y) {
    return TwFormat::Format("In : {0}\nOut : {1}", FormatDecibels(x * x), FormatDecibels(y * y));
}

TwAutoListenPoint AutoListenPointAt(const TwGraphEditor& editor, std::int32_t x, std::int32_t y) {
    constexpr double Decades = 3.0;
    auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    const double u = unit(editor.PixelToX(x));
    return {std::pow(10.0, u * Decades + TwLineGraphVerticalLogFrequency::LogLowest),
            unit(editor.PixelToY(y))};
}
