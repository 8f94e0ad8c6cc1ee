// The envelope graph's drawing: fill, curve, smoothing controllers, points, curvature handles
// and the hover text of a drag.
#include "graphs/envelope/envelope_graph.h"

#include "foundation/string/conversion.h"
#include "graphs/envelope/detail/envelope_graph_support.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace TwEnvelopeGraphDetail;

namespace {

// Scales the opacity by share/256. Adding 1 first makes an opaque colour come out at exactly the
// share: 255 with a share of 200 gives 256 * 200 / 256 = 200. The share has to stay below 256,
// because 256 itself would turn 255 into 256, which wraps to 0 in a byte.
TwColor ScaleAlpha(TwColor colour, int share) noexcept {
    colour.alpha = static_cast<std::uint8_t>((colour.alpha + 1) * share / 256);
    return colour;
}

// Takes 128 off the brightest channel and shrinks the others in proportion, which keeps the hue.
// With a brightest channel of 200, that one becomes 72 and a channel of 100 becomes 36. If the
// brightest is below 128 the result is black, and this early return also keeps the division away
// from zero. TwColor is filled in the order blue, green, red, alpha.
TwColor Darker(TwColor colour) noexcept {
    const int m = std::max({colour.red, colour.green, colour.blue});
    if (m < 128) {
        return TwColor{0, 0, 0, colour.alpha};
    }
    auto scale = [m](std::uint8_t c) { return static_cast<std::uint8_t>(c * (m - 128) / m); };
    return TwColor{scale(colour.blue), scale(colour.green), scale(colour.red), colour.alpha};
}

// The curve colour with its brightness inverted.
TwColor Inverted(TwColor colour) noexcept {
    std::uint8_t h = 0;
    std::uint8_t s = 0;
    std::uint8_t v = 0;
    colour.ToHSV(h, s, v);
    TwColor result = colour;
    // Only the brightness is mirrored, so 200 becomes 55 while hue and saturation stay. The
    // opacity is then set explicitly from the source colour.
    result.FromHSV(h, s, static_cast<std::uint8_t>(255 - v));
    result.alpha = colour.alpha;
    return result;
}

} // namespace

// Paints from back to front: fill, curve, smoothing controllers, points, curvature handles, so
// that the later items lie on top. The curve is computed once per pixel column, and both the fill
// and the line read those values. A disabled graph or one in drawing mode ends after the curve.
void TwEnvelopeGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    lastEditor = &editor;
    Rebuild();
    TwEnvelope copy;
    {
        TwOptionalLockGuard guard(lock);
        // The lock is held only while copying, so the slower painting does not block other users
        // of the envelope, and the point count and positions read from the copy cannot change
        // midway.
        copy = *envelope;
    }
    if (copy.GetPointCount() == 0) {
        return;
    }
    OnEditorChanged(editor);
    const TwRect& area = editor.GetGraphArea();
    if (area.IsEmpty()) {
        return;
    }
    TwRect previous;
    drawer.GetClipRect(previous);
    TwRect clip;
    // Painting is limited to the part of the graph area that the caller's clip already allowed.
    // Each way out below this line has to put the previous clip back.
    drawer.SetClipRect(clip.Intersect(previous, area));

    const TwColor colour = GetColor(editor, drawer);
    const TwColor curveColour = ScaleAlpha(colour, 200);
    // The right edge belongs to the area, so edges of 10 and 109 give 100 columns.
    const int columns = area.right - area.left + 1;
    std::vector<double> values(static_cast<std::size_t>(columns));
    const double step = (x1 - x0) / (right - left);
    // If left and right coincide, the division gives infinity or NaN. Rendering is then skipped
    // and the values keep the zeros they were created with.
    if (std::isfinite(step)) {
        computer.Rewind(x0);
        computer.RenderDouble(values.data(), x0, step, columns);
    }
    if (HasGraphFlag(FillFlag)) {
        // The fill grows from zero, or from the nearest limit if zero is out of range: limits of
        // -1 and 1 give 0, limits of 0.2 and 1 give 0.2. Sorting the limits matters because
        // std::clamp requires its lower bound not to exceed the upper one.
        const double zero = std::clamp(0.0, std::min(copy.minimumY, copy.maximumY),
                                       std::max(copy.minimumY, copy.maximumY));
        const int baseline = RoundPixel(ValueToPixelY(zero));
        const TwColor upper = ScaleAlpha(colour, 100);
        const TwColor lower = Darker(upper);
        for (int c = 0; c < columns; ++c) {
            const int row = RoundPixel(ValueToPixelY(values[c]));
            // One column wide, the curve's row and the baseline included: every pixel of the
            // fill is blended once.
            const TwRect bar{area.left + c, std::min(row, baseline), area.left + c,
                             std::max(row, baseline)};
            drawer.FillRectangleGradient(bar, upper, lower, 0, TwColorOp::Alphablend);
        }
    }
    // The curve, segment by segment through the column values.
    const bool enabled = HasGraphFlag(EnabledFlag);
    const int count = copy.GetPointCount();
    // Segment -1 is the stretch before the first point and the last segment the one after the last
    // point, so three points give four segments, numbered -1 to 2.
    for (int i = -1; i < count; ++i) {
        const double segmentStart = i < 0 ? x0 : copy.GetPoint(i)->x;
        const double segmentEnd = i + 1 < count ? copy.GetPoint(i + 1)->x : x1;
        const double first = std::max(ValueToPixelX(segmentStart), left);
        const double last = std::min(ValueToPixelX(segmentEnd), right);
        // Skips segments outside the visible range. Written as a negation so that a NaN on either
        // side is skipped too, which the plain opposite comparison would let through.
        if (!(first <= last)) {
            continue;
        }
        bool moved = false;
        auto lineTo = [&](double px, double py) {
            const TwPointDouble point{px, py};
            // The first call in a segment only places the pen and the following ones draw. Each
            // segment begins afresh because moved is declared inside the loop.
            if (!moved) {
                drawer.MoveToSubpixel(point);
                moved = true;
            } else {
                drawer.LineToSubpixel(point, curveColour, TwColorOp::Alphablend);
            }
        };
        if (enabled && i >= 0) {
            // The point's exact position is added because it mostly falls between two columns. For
            // a point at pixel 40.4 the columns before it end at 40 and those after it begin at
            // 41, so without this the corner would be cut off.
            lineTo(ValueToPixelX(copy.GetPoint(i)->x), ValueToPixelY(copy.GetPoint(i)->y));
        }
        for (int c = static_cast<int>(std::ceil(first)); c <= static_cast<int>(last); ++c) {
            // The values start at the area's left edge, hence the subtraction. Limiting first and
            // last to the visible range above is what keeps this index inside the vector.
            lineTo(c, ValueToPixelY(values[c - area.left]));
        }
        if (enabled && i + 1 < count) {
            lineTo(ValueToPixelX(copy.GetPoint(i + 1)->x), ValueToPixelY(copy.GetPoint(i + 1)->y));
        }
    }
    if (!enabled || copy.drawingMode) {
        drawer.SetClipRect(previous);
        return;
    }
    if (count >= 2) {
        for (int i = 0; i < count; ++i) {
            const TwEnvelopePoint& point = *copy.GetPoint(i);
            double a = 0.0;
            double b = 0.0;
            copy.GetSmoothingPoints(i, a, b);
            const int px = RoundPixel(ValueToPixelX(point.x));
            const int row = RoundPixel(ValueToPixelY(point.y));
            // The controllers stay at least 8 pixels away from their point, so they remain visible
            // and can be grabbed at zero smoothing. For a point at 100, a smoothing end at 97 is
            // drawn at 92, while one at 60 stays at 60.
            const int pa = std::min(RoundPixel(ValueToPixelX(a)), px - 8);
            const int pb = std::max(RoundPixel(ValueToPixelX(b)), px + 8);
            drawer.FillRectangle(pa, row - 1, pb, row + 1, curveColour, TwColorOp::Alphablend);
            drawer.FillRectangle(pa - 1, row - 5, pa + 1, row + 5, curveColour,
                                 TwColorOp::Alphablend);
            drawer.FillRectangle(pb - 1, row - 5, pb + 1, row + 5, curveColour,
                                 TwColorOp::Alphablend);
        }
    }
    const double bandLeft = std::min(band[0], band[2]);
    const double bandRight = std::max(band[0], band[2]);
    const double bandLow = std::min(band[1], band[3]);
    const double bandHigh = std::max(band[1], band[3]);
    // While a band is being pulled, the points inside it are already shown as selected. The test
    // matches the one in OnLeftUp, which sets the real flags on release, so both must use the same
    // tolerance.
    const bool banding = HasGraphFlag(DraggingFlag) && dragMode == RubberBand && band[0] != -1.0;
    for (int i = 0; i < count; ++i) {
        const TwEnvelopePoint& point = *copy.GetPoint(i);
        const bool inBand = banding && point.x >= bandLeft - ValueTolerance &&
                            point.x <= bandRight + ValueTolerance &&
                            point.y >= bandLow - ValueTolerance &&
                            point.y <= bandHigh + ValueTolerance;
        TwColor pointColour = curveColour;
        // Selection wins over locking: a selected locked point is drawn green, and red is left for
        // locked points that are not selected.
        if (point.IsSelected() || inBand) {
            pointColour = TwColor{0, 255, 0, 255};
        } else if (point.IsLocked()) {
            pointColour = TwColor{0, 0, 255, 255};
        }
        drawer.FillCircle({RoundPixel(ValueToPixelX(point.x)), RoundPixel(ValueToPixelY(point.y))},
                          2, pointColour, TwColorOp::Alphablend);
    }
    TwRect frameClip;
    // From here the editor's frame limits the painting instead of the graph area, still within the
    // caller's clip.
    drawer.SetClipRect(frameClip.Intersect(previous, editor.GetFrameRect()));
    // The last point is left out because a handle belongs to the segment that starts at its point,
    // and no segment starts there.
    for (int i = 0; i + 1 < count; ++i) {
        if (!UsesCurvature(copy.GetPoint(i)->type)) {
            continue;
        }
        double x = 0.0;
        double y = 0.0;
        GetCurvatureHandle(i, x, y);
        const TwPoint centre{RoundPixel(ValueToPixelX(x)), RoundPixel(ValueToPixelY(y))};
        // The inverted brightness inside the ring sets the handle apart from the curve, which has
        // the ring's colour.
        drawer.FillCircle(centre, 3, Inverted(curveColour), TwColorOp::Alphablend);
        drawer.Circle(centre, 3, curveColour, TwColorOp::Alphablend);
    }
    if (HasGraphFlag(DraggingFlag)) {
        DrawHoverText(editor);
    }
    drawer.SetClipRect(previous);
}

// Describes the item being dragged, read from the live envelope under its own lock. The index is
// checked against the current point count in each case that uses it, since points may have gone
// since the drag began; if it no longer fits, no text is set.
void TwEnvelopeGraph::DrawHoverText(TwGraphEditor& editor) {
    const TwColor none{0, 0, 0, 0};
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    switch (dragMode) {
    case RubberBand:
        if (band[0] != -1.0) {
            // The first line holds the starting corner and the second the moving one, in the order
            // they were pulled and not sorted.
            TwString text = editor.FormatX(band[0]);
            text.Append(", ");
            text.Append(editor.FormatY(band[1]));
            text.Append("\n");
            text.Append(editor.FormatX(band[2]));
            text.Append(", ");
            text.Append(editor.FormatY(band[3]));
            editor.SetHoverText(text, none);
        }
        break;
    case OnePoint:
    case Selection:
        if (dragIndex >= 0 && dragIndex < count) {
            const TwEnvelopePoint& point = *envelope->GetPoint(dragIndex);
            // A pointText function, if set, replaces the editor's own formatting, here and for
            // both ends of a dragged line.
            editor.SetHoverText(pointText ? pointText(point) : editor.FormatPoint(point.x, point.y),
                                none);
        }
        break;
    case Curvature:
        if (dragIndex >= 0 && dragIndex < count) {
            editor.SetHoverText(envelope->GetPoint(dragIndex)->GetCurvatureText(), none);
        }
        break;
    case Line:
        if (lineLeft != nullptr && lineRight != nullptr) {
            auto textOf = [&](const TwEnvelopePoint& point) {
                return pointText ? pointText(point) : editor.FormatPoint(point.x, point.y);
            };
            TwString text("A = ");
            text.Append(textOf(*lineLeft));
            text.Append("\nB = ");
            text.Append(textOf(*lineRight));
            editor.SetHoverText(text, none);
        }
        break;
    // The two smoothing modes share this branch, and the mode picks the side whose length is
    // shown.
    default:
        if (dragIndex >= 0 && dragIndex < count) {
            const TwEnvelopePoint& point = *envelope->GetPoint(dragIndex);
            editor.SetHoverText(
                DoubleToString(dragMode == LeftSmoothing ? point.smoothX1 : point.smoothX2), none);
        }
        break;
    }
}
