// The bar graph's geometry, drawing and mouse editing.
#include "graphs/bar_graph.h"

#include "graphs/graph_editor.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel values beyond this are pinned before they become integers.
constexpr double PixelLimit = 1e9;

// The clamp keeps the cast defined for huge or infinite values, and the fraction is dropped
// towards zero.
std::int32_t Truncate(double value) noexcept {
    return static_cast<std::int32_t>(std::clamp(value, -PixelLimit, PixelLimit));
}

} // namespace

// Draw and OnMouse both start here, so drawing and editing agree on which bars exist. The owner's
// count is read afresh on each call.
TwBarGraph::Geometry TwBarGraph::ComputeGeometry(const TwGraphEditor& editor) const noexcept {
    Geometry geometry;
    if (values == nullptr || count == nullptr || *count < 1) {
        return geometry;
    }
    const TwRect& area = editor.GetGraphArea();
    geometry.count = *count;
    // The visible area divided by the visible share gives the size of the full range: 400 pixels
    // showing 0.25 to 0.75 make 800, and 8 bars are then 100 pixels wide each.
    geometry.rangeWidth =
        (area.right - area.left + 1) / (editor.GetViewXMax() - editor.GetViewXMin());
    geometry.barWidth = geometry.rangeWidth / geometry.count;
    geometry.rangeHeight =
        (area.bottom - area.top + 1) / (editor.GetViewYMax() - editor.GetViewYMin());
    geometry.pixelsPerUnit = geometry.rangeHeight / (maximum - minimum);
    // An empty view span or equal limits lead to a division by zero, which the finite tests turn
    // into an invalid geometry. A minimum above the maximum is accepted and gives a negative
    // scale, so the bars grow the other way.
    geometry.valid = std::isfinite(geometry.barWidth) && geometry.barWidth >= MinimalBarWidth &&
                     std::isfinite(geometry.pixelsPerUnit) && geometry.pixelsPerUnit != 0.0;
    return geometry;
}

void TwBarGraph::BarColumns(const TwGraphEditor& editor, const Geometry& geometry, std::int32_t i,
                            std::int32_t& left, std::int32_t& right) const noexcept {
    const double offset = editor.GetViewXMin() * geometry.rangeWidth;
    const std::int32_t areaLeft = editor.GetGraphArea().left;
    left = areaLeft + Truncate(i * geometry.barWidth - offset);
    // Ends one column before the next bar's left edge, computed the same way, so bars neither
    // overlap nor leave gaps. A bar width of 4.5 gives columns 0 to 3 and then 4 to 8.
    right = areaLeft + Truncate((i + 1) * geometry.barWidth - offset) - 1;
}

double TwBarGraph::ValueRow(const TwGraphEditor& editor, const Geometry& geometry,
                            double v) const noexcept {
    if (std::isnan(v)) {
        v = resetValue;
    }
    // For the limits 0 to 1 on 200 pixels in a full view, 0.5 lies 100 rows above the bottom row.
    const double height =
        (v - minimum) * geometry.pixelsPerUnit - editor.GetViewYMin() * geometry.rangeHeight;
    return editor.GetGraphArea().bottom - std::trunc(std::clamp(height, -PixelLimit, PixelLimit));
}

void TwBarGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    const Geometry geometry = ComputeGeometry(editor);
    if (!geometry.valid) {
        return;
    }
    const TwRect& area = editor.GetGraphArea();
    TwRect previous;
    drawer.GetClipRect(previous);
    TwRect clip;
    // Intersecting with the previous clip keeps the bars inside what the caller allowed as well as
    // the graph area. The previous clip has to be restored after the loop, so nothing may return
    // in between.
    drawer.SetClipRect(clip.Intersect(previous, area));
    const TwColor colour = GetColor(editor, drawer);
    constexpr int EvenShare = 100;
    constexpr int OddShare = 80;
    TwColor even = colour;
    // Opaque colours give alpha 100 here and 80 for odd bars, which sets neighbours apart.
    even.alpha = static_cast<std::uint8_t>((colour.alpha + 1) * EvenShare / 256);
    TwColor odd = colour;
    odd.alpha = static_cast<std::uint8_t>((colour.alpha + 1) * OddShare / 256);
    const double baseline = ValueRow(editor, geometry, resetValue);
    for (std::int32_t i = 0; i < geometry.count; ++i) {
        std::int32_t left = 0;
        std::int32_t right = 0;
        BarColumns(editor, geometry, i, left, right);
        if (right < area.left || left > area.right) {
            continue;
        }
        // A NaN value (from a host or a broken preset) shows no bar.
        if (std::isnan(values[i])) {
            continue;
        }
        const double row = ValueRow(editor, geometry, values[i]);
        // Rows are clamped to the area while still double, because ValueRow can return far rows.
        // Minimum and maximum let a bar hang below the baseline, and a value on the baseline still
        // fills one row.
        const auto top = static_cast<std::int32_t>(
            std::clamp(std::min(row, baseline), double(area.top), double(area.bottom)));
        const auto bottom = static_cast<std::int32_t>(
            std::clamp(std::max(row, baseline), double(area.top), double(area.bottom)));
        drawer.FillRectangle(left, top, right, bottom, i % 2 == 0 ? even : odd,
                             TwColorOp::Alphablend);
        if (HasGraphFlag(EnabledFlag)) {
            drawer.Rectangle(left, top, right, bottom, colour, TwColorOp::Alphablend);
        }
    }
    drawer.SetClipRect(previous);
}

// Returns 1 once the event is a set or reset on a valid geometry, even if it hits no bar, and 0
// otherwise.
std::int32_t TwBarGraph::OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) {
    const bool leftHeld = (event.modifiers & TwSystemEvent::LeftButton) != 0;
    const bool rightHeld = (event.modifiers & TwSystemEvent::RightButton) != 0;
    const bool set = event.type == TwSystemEvent::LeftButtonDown ||
                     (event.type == TwSystemEvent::MouseMove && leftHeld);
    // While both buttons are held during a move, the left one wins.
    const bool reset = event.type == TwSystemEvent::RightButtonDown ||
                       (event.type == TwSystemEvent::MouseMove && rightHeld && !leftHeld);
    if (!set && !reset) {
        return 0;
    }
    const Geometry geometry = ComputeGeometry(editor);
    if (!geometry.valid) {
        return 0;
    }
    const TwRect& area = editor.GetGraphArea();
    const std::int32_t x = event.x - editor.GetWindowOrigin().x;
    const std::int32_t y = event.y - editor.GetWindowOrigin().y;
    // Floor, unlike a cast, sends points just left of the first bar to -1 instead of 0, so they
    // miss.
    const double index = std::floor((x - area.left + editor.GetViewXMin() * geometry.rangeWidth) /
                                    geometry.barWidth);
    // The range is tested on the double, before the cast that needs a representable value.
    if (index >= 0.0 && index < geometry.count) {
        double value = resetValue;
        if (set) {
            // The + 1 lets the top row of the area reach the maximum: with 200 rows it gives 200 /
            // 200, while the bottom row gives 1 / 200.
            value = minimum + (area.bottom + 1 - y + editor.GetViewYMin() * geometry.rangeHeight) /
                                  geometry.pixelsPerUnit;
            // std::clamp needs its lower bound first, and the limits may be given in reverse.
            value = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        }
        values[static_cast<std::int32_t>(index)] = static_cast<float>(value);
        TwOnNotifyParams params;
        params.sender = this;
        // Posted after the value is stored, so a handler reads the new one from the array.
        changed.Post(TwControl::GetWindows(), params);
        editor.Invalidate();
    }
    return 1;
}
