// The envelope graph's drags: points, curvature, whole lines and smoothing controllers.
#include "graphs/envelope/envelope_graph.h"

#include "graphs/envelope/detail/envelope_graph_support.h"
#include "graphs/graph_editor.h"

#include <algorithm>
#include <cmath>

using namespace TwEnvelopeGraphDetail;

namespace {

// Value change per pixel of the accurate (Shift) and Ctrl drags, of the range.
constexpr double FineStep = 0.0001;
// Curvature change per pixel for the types that support smoothing. Curvature runs from -1 to 1, so
// a full sweep takes 400 pixels.
constexpr double CurvatureStep = 0.005;

} // namespace

// Routes one mouse move to the edit chosen by dragMode and then redraws. The rubber band alone
// announces no change, as it leaves the envelope untouched; its corner is kept in values rather
// than pixels.
void TwEnvelopeGraph::OnDrag(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers) {
    switch (dragMode) {
    case RubberBand:
        band[2] = PixelToValueX(x, false);
        band[3] = PixelToValueY(y, false);
        break;
    case Curvature:
        MoveCurvature(x, y);
        MarkChanged(true);
        break;
    case Line:
        MoveLine(x, y, modifiers);
        MarkChanged(true);
        break;
    case LeftSmoothing:
    case RightSmoothing: {
        TwOptionalLockGuard guard(lock);
        if (dragIndex < 0 || dragIndex >= envelope->GetPointCount()) {
            break;
        }
        TwEnvelopePoint& point = *envelope->GetPoint(dragIndex);
        double boundLeft = 0.0;
        double boundRight = 0.0;
        envelope->GetSmoothingBounds(dragIndex, boundLeft, boundRight);
        const double bound = dragMode == LeftSmoothing ? boundLeft : boundRight;
        // The share of the way from the point to its bound, which works for both sides because the
        // signs cancel. With the point at 0.5, the left bound at 0.3 and the cursor at 0.4, it is
        // -0.1 / -0.2 = 0.5. A cursor on the other side gives a negative share and ends at 0, as
        // does a bound that coincides with the point.
        double value = (PixelToValueX(x, false) - point.x) / (bound - point.x);
        value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
        // With locked sides both controllers take the same share, whichever one is dragged.
        if (dragMode == LeftSmoothing || point.IsLockSides()) {
            point.smoothX1 = value;
        }
        if (dragMode == RightSmoothing || point.IsLockSides()) {
            point.smoothX2 = value;
        }
        MarkChanged(true);
        break;
    }
    default:
        MovePoints(editor, x, y, modifiers);
        MarkChanged(true);
        break;
    }
    editor.Invalidate();
}

void TwEnvelopeGraph::MovePoints(TwGraphEditor&, int x, int y, std::uint8_t modifiers) {
    TwOptionalLockGuard guard(lock);
    TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
    if (dragIndex < 0 || dragIndex >= points.Count()) {
        return;
    }
    TwEnvelopePoint* grabbed = points[dragIndex];
    if (grabbed->IsLocked()) {
        return;
    }
    const double width = envelope->maximumX - envelope->minimumX;
    const double height = envelope->maximumY - envelope->minimumY;
    double targetX = 0.0;
    double targetY = 0.0;
    if ((modifiers & TwSystemEvent::Shift) != 0) {
        // A fine drag is relative: 100 pixels move the point by 0.01 of the range, without
        // snapping.
        targetX = startValueX + (x - startX) * FineStep * width;
        targetY = startValueY - (y - startY) * FineStep * height;
    } else {
        targetX = PixelToValueX(x, envelope->snapToGridX);
        targetY = PixelToValueY(y, envelope->snapToGridY);
    }
    // The grabbed point stays inside the range; the others follow by the same amount.
    targetX = std::clamp(targetX, std::min(envelope->minimumX, envelope->maximumX),
                         std::max(envelope->minimumX, envelope->maximumX));
    // std::clamp needs its lower limit first, so the limits are sorted in case the range runs from
    // high to low.
    targetY = std::clamp(targetY, std::min(envelope->minimumY, envelope->maximumY),
                         std::max(envelope->minimumY, envelope->maximumY));
    // An axis fixed on the grabbed point yields 0 and therefore holds the whole selection still on
    // that axis.
    const double dx = grabbed->IsFixedX() ? 0.0 : targetX - grabbed->x;
    const double dy = grabbed->IsFixedY() ? 0.0 : targetY - grabbed->y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return;
    }
    for (TwEnvelopePoint* point : points) {
        const bool moves = dragMode == Selection ? point->IsSelected() : point == grabbed;
        if (!moves || point->IsLocked()) {
            continue;
        }
        if (!point->IsFixedX()) {
            point->x += dx;
        }
        if (!point->IsFixedY()) {
            point->y += dy;
        }
    }
    if ((modifiers & TwSystemEvent::Shift) != 0) {
        // The fine drag measures from the start: each next step continues from where it is now.
        startValueX = grabbed->x;
        startValueY = grabbed->y;
        startX = x;
        startY = y;
    }
    envelope->Normalize();
    // Normalize may leave the point at another index or drop it, so it is looked up by pointer,
    // which is only compared and not read. When it is gone, the drag ends.
    dragIndex = IndexOf(points, grabbed);
    if (dragIndex < 0) {
        SetGraphFlag(DraggingFlag, false);
    }
}

// Changes the curvature of the segment that starts at dragIndex; the last point starts none. The
// types with smoothing move relative to lastMouseX and lastMouseY, which the caller has to keep at
// the previous position.
void TwEnvelopeGraph::MoveCurvature(int x, int y) {
    TwOptionalLockGuard guard(lock);
    if (dragIndex < 0 || dragIndex + 1 >= envelope->GetPointCount()) {
        return;
    }
    TwEnvelopePoint& a = *envelope->GetPoint(dragIndex);
    const TwEnvelopePoint& b = *envelope->GetPoint(dragIndex + 1);
    const int flags = TwEnvelopePointType::GetFlags(a.type);
    if ((flags & TwEnvelopePointType::SupportsSmoothing) != 0) {
        if ((flags & TwEnvelopePointType::UsesCurvatureX) != 0) {
            a.curvatureX -= (x - lastMouseX) * CurvatureStep;
        }
        const double up = (lastMouseY - y) * CurvatureStep;
        // On a rising segment an upward move lowers the curvature, on any other it raises it.
        a.curvature += b.y > a.y ? -up : up;
    } else {
        const double vx = PixelToValueX(x, false);
        const double vy = PixelToValueY(y, false);
        if (a.type == TwEnvelopePointType::Free1 && b.x != a.x) {
            a.curvatureX = 2.0 * (vx - a.x) / (b.x - a.x) - 1.0;
        }
        if (b.y != a.y) {
            // Inverse of the formula in GetCurvatureHandle, so the handle sits under the cursor.
            // Between 0.2 and 0.6 a cursor at 0.5 gives 2 * 0.3 / 0.4 - 1 = 0.5. Equal heights
            // would divide by zero and keep the old curvature.
            a.curvature = 2.0 * (vy - a.y) / (b.y - a.y) - 1.0;
        }
    }
    a.curvatureX = std::isfinite(a.curvatureX) ? std::clamp(a.curvatureX, -1.0, 1.0) : 0.0;
    a.curvature = std::isfinite(a.curvature) ? std::clamp(a.curvature, -1.0, 1.0) : 0.0;
}

void TwEnvelopeGraph::MoveLine(int x, int y, std::uint8_t modifiers) {
    TwOptionalLockGuard guard(lock);
    if (lineLeft == nullptr || lineRight == nullptr) {
        return;
    }
    double dy = 0.0;
    if ((modifiers & TwSystemEvent::Control) != 0) {
        dy = (startY - y) * FineStep * (envelope->maximumY - envelope->minimumY);
        startY = y;
    } else {
        // The distance from the curve to the cursor in the cursor's column. Adding it to both ends
        // shifts the line without tilting it, unless one end is fixed or locked.
        dy = PixelToValueY(y, envelope->snapToGridY) - CurveValueAtPixel(x);
    }
    if (!std::isfinite(dy)) {
        return;
    }
    for (TwEnvelopePoint* point : {lineLeft, lineRight}) {
        if (!point->IsFixedY() && !point->IsLocked()) {
            point->y += dy;
        }
    }
    envelope->Normalize();
    // The next step measures against this curve; without the rebuild it would add the same
    // distance again.
    computer.Build(*envelope);
}
