// The vertical log-frequency marker line: drawing, dragging and its cursor.
#include "graphs/line_graph.h"

#include "graphs/graph_editor.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>

// Maps a log10 frequency held by the owner to a pixel column and back, draws a translucent
// vertical line there and lets the mouse drag it. LinePixel is the common source: Draw places the
// line with it, while OnMouse and GetCursor reach it through IsOnLine. A press on the line sets
// DraggedFlag, which Draw and GetCursor also read; moves then write through the owner's pointer,
// repaint and post the changed event until the release clears the flag.
double TwLineGraphVerticalLogFrequency::ToNormalised(double logFrequency) {
    constexpr double Decades = 3.0;
    // 1000 Hz is stored as 3.0 and gives (3.0 - 1.30103) / 3 = 0.566.
    const double u = (logFrequency - LogLowest) * (1.0 / Decades);
    return std::isnan(u) ? u : std::clamp(u, 0.0, 1.0);
}

// Inverse of ToNormalised: 0.5 gives 2.801, about 632 Hz. NaN falls back to the lowest frequency,
// so a drag cannot store NaN in the owner's value.
double TwLineGraphVerticalLogFrequency::FromNormalised(double u) {
    constexpr double Decades = 3.0;
    const double value = u * Decades + LogLowest;
    return std::isnan(value) ? LogLowest : std::clamp(value, LogLowest, LogHighest);
}

double TwLineGraphVerticalLogFrequency::LinePixel() {
    if (value == nullptr || !std::isfinite(*value)) {
        return std::nan("");
    }
    return transform.XToPixel(ToNormalised(*value));
}

// The column is truncated before comparing: a line at 100.7 counts as 100 and is hit from 97 to
// 103.
bool TwLineGraphVerticalLogFrequency::IsOnLine(std::int32_t x) {
    const double pixel = LinePixel();
    // NaN compares false: no line, no hit.
    return std::abs(std::trunc(pixel) - x) < HitReach;
}

void TwLineGraphVerticalLogFrequency::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    const double pixel = LinePixel();
    if (!std::isfinite(pixel)) {
        return;
    }
    TwColor colour = GetColor(editor, drawer);
    constexpr int LineShare = 120;
    // Scales the alpha to just under half: 255 becomes 120.
    colour.alpha = static_cast<std::uint8_t>((colour.alpha * LineShare + LineShare) / 256);
    // Rounded half up; a line far outside the area stays outside it.
    constexpr double Limit = 1e9;
    const double clamped = std::clamp(pixel, -Limit, Limit);
    const double floor = std::floor(clamped);
    const double x = clamped - floor >= 0.5 ? floor + 1.0 : floor;
    const TwRect& area = editor.GetGraphArea();
    auto line = [&](double column, TwColor c) {
        drawer.MoveToSubpixel({column, static_cast<double>(area.top)});
        drawer.LineToSubpixel({column, static_cast<double>(area.bottom)}, c, TwColorOp::Alphablend);
    };
    line(x, colour);
    if (HasGraphFlag(HighlightedFlag)) {
        colour.alpha = static_cast<std::uint8_t>((colour.alpha + 1) / 2);
        line(x - 1.0, colour);
        line(x + 1.0, colour);
    }
    if (HasGraphFlag(DraggedFlag)) {
        // Reading the value needs no null test here, because a finite pixel already implies a
        // value.
        editor.SetHoverText(editor.FormatX(*value), TwColor{0, 0, 0, 0});
    }
}

std::int32_t TwLineGraphVerticalLogFrequency::OnMouse(TwGraphEditor& editor,
                                                      const TwSystemEvent& event) {
    if (value == nullptr) {
        return 0;
    }
    const std::int32_t x = event.x - editor.GetWindowOrigin().x;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        if (IsOnLine(x)) {
            SetGraphFlag(DraggedFlag, true);
            return 1;
        }
        return 0;
    case TwSystemEvent::LeftButtonUp:
        if (HasGraphFlag(DraggedFlag)) {
            SetGraphFlag(DraggedFlag, false);
            return 1;
        }
        return 0;
    // Moves do not test IsOnLine again, so a fast pointer cannot lose the line once it is held.
    case TwSystemEvent::MouseMove:
        if (HasGraphFlag(DraggedFlag)) {
            *value = FromNormalised(transform.PixelToX(x));
            editor.Invalidate();
            TwOnNotifyParams params;
            params.sender = this;
            changed.Post(TwControl::GetWindows(), params);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// The arrow stays during a drag even when the pointer runs past the end of the axis, where the
// line itself stops.
std::int32_t TwLineGraphVerticalLogFrequency::GetCursor(TwGraphEditor&, std::int32_t x,
                                                        std::int32_t, std::uint8_t) {
    if (value == nullptr) {
        return -1;
    }
    constexpr std::int32_t ArrowLeftRight = 12;
    return HasGraphFlag(DraggedFlag) || IsOnLine(x) ? ArrowLeftRight : -1;
}
