// TwGraph's base operations and the pixel transform of graphs with their own value range.
#include "graphs/graph.h"

#include "graphs/graph_editor.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives graphs their default behaviour and maps their values to the editor's pixels and back. The
// base methods give neutral answers, so a concrete graph overrides just what it needs. The
// transform holds numbers derived from the editor's area and view, so Update has to run after
// either changes and before a mapping is used; graphs with ranges do this in OnEditorChanged.
std::uint8_t ScaledAlpha(std::uint8_t alpha, float factor) noexcept {
    const float scaled = static_cast<float>(alpha) * factor;
    // NaN factors land on the low end.
    const float clamped = std::clamp(std::isnan(scaled) ? 0.0F : scaled, 0.0F, 255.0F);
    // The floor of 1 applies even to a factor of 0, so a scaled colour never ends with alpha 0.
    return static_cast<std::uint8_t>(std::max(1.0F, clamped));
}

} // namespace

TwGraph::~TwGraph() {
    // Null when the editor went first or the graph was never added. The derived parts are already
    // destroyed here, so ForgetGraph may use only TwGraph's own members.
    if (shownBy != nullptr) {
        shownBy->ForgetGraph(this);
    }
}

TwColor TwGraph::GetColor(TwGraphEditor& editor, TwDrawer&) {
    TwColor colour = ownColor;
    if (ownColor.alpha == 0) {
        editor.GetColor(colour, static_cast<TwStdColor::Value>(colorIndex));
    }
    colour.alpha = ScaledAlpha(colour.alpha, alphaFactor);
    return colour;
}

void TwGraph::GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) {
    xMin = 0.0;
    xMax = 1.0;
    yMin = 0.0;
    yMax = 1.0;
}

void TwGraph::Draw(TwGraphEditor&, TwDrawer&) {}

// Zero lets the editor offer the event to its next graph.
std::int32_t TwGraph::OnMouse(TwGraphEditor&, const TwSystemEvent&) {
    return 0;
}

bool TwGraph::OnKeyUp(TwGraphEditor&, int, std::uint8_t) {
    return false;
}

std::int32_t TwGraph::GetCursor(TwGraphEditor&, std::int32_t, std::int32_t, std::uint8_t) {
    return -1;
}

void TwGraph::GetHelp(TwXMLItem&) {}

void TwGraph::OnEditorChanged(TwGraphEditor&) {}

bool TwGraph::SaveState(TwXMLItem&) {
    return false;
}

void TwGraph::LoadState(TwXMLItem&) {}

void TwGraphTransform::Update(const TwGraphEditor& editor, double low, double high, double bottom,
                              double top) noexcept {
    // With the columns 100 to 300, a view of 0.25 to 0.75 and the range 0 to 1, xOffset is -0.25
    // and xScale 400, so 0.5 maps to 0.25 * 400 + 100 = 200.
    const TwRect& area = editor.GetGraphArea();
    const double a = editor.GetViewXMin() * (high - low) + low;
    const double b = editor.GetViewXMax() * (high - low) + low;
    const double width = area.right - area.left;
    xOffset = -a;
    xScale = width / (b - a);
    xInverseScale = (b - a) / width;
    xOrigin = area.left;
    const double c = editor.GetViewYMin() * (top - bottom) + bottom;
    const double d = editor.GetViewYMax() * (top - bottom) + bottom;
    const double height = area.bottom - area.top;
    yOffset = -c;
    // Negative because rows grow downwards while values grow upwards; the view's lowest value sits
    // on the area's bottom row.
    yScale = (area.top - area.bottom) / (d - c);
    yInverseScale = -((d - c) / height);
    yOrigin = area.bottom;
    xFactor = 1.0;
    yFactor = 1.0;
    xLow = low;
    xHigh = high;
    yLow = bottom;
    yHigh = top;
}

double TwGraphTransform::PixelToX(double px) const noexcept {
    const double value = (px - xOrigin) * xInverseScale - xOffset;
    // A zero-width area gives NaN: the range's low end.
    return std::isnan(value) ? xLow : std::clamp(value, xLow, xHigh);
}

double TwGraphTransform::PixelToY(double py) const noexcept {
    // An area without height makes the inverse scale infinite: its bottom row then gives NaN and
    // so yLow, and other rows are clamped to an end of the range.
    const double value = (py - yOrigin) * yInverseScale - yOffset;
    return std::isnan(value) ? yLow : std::clamp(value, yLow, yHigh);
}
