// The envelope graph's hit tests of points, curvature handles, lines and smoothing controllers.
#include "graphs/envelope/envelope_graph.h"

#include "graphs/envelope/detail/envelope_graph_support.h"

#include <cmath>
#include <cstdlib>

using namespace TwEnvelopeGraphDetail;

// Finds what lies under a mouse position by converting envelope values to whole pixels and
// comparing them within small tolerances. The tests walk the points in list order and return the
// first match, so the lowest index wins where targets overlap. Line and curvature tests also
// depend on the computer's last built curve, and all of them on the transform of the last
// OnEditorChanged.
int TwEnvelopeGraph::HitPoint(double mx, double my) {
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    for (int i = 0; i < count; ++i) {
        const TwEnvelopePoint& point = *envelope->GetPoint(i);
        const int px = ToPixel(ValueToPixelX(point.x));
        const int py = ToPixel(ValueToPixelY(point.y));
        if (std::abs(px - mx) <= 5 && std::abs(py - my) < 6) {
            return i;
        }
    }
    return -1;
}

// The segment needs a point at segment + 1, which callers have to ensure.
void TwEnvelopeGraph::GetCurvatureHandle(int segment, double& x, double& y) {
    TwOptionalLockGuard guard(lock);
    const TwEnvelopePoint& a = *envelope->GetPoint(segment);
    const TwEnvelopePoint& b = *envelope->GetPoint(segment + 1);
    if ((TwEnvelopePointType::GetFlags(a.type) & TwEnvelopePointType::SupportsSmoothing) != 0) {
        // On a nearly vertical segment one x has no single curve value, so the middle height is
        // used.
        if (std::fabs(b.x - a.x) < 0.00001) {
            x = a.x;
            y = (a.y + b.y) / 2.0;
            return;
        }
        x = (a.x + b.x) / 2.0;
        computer.Rewind(x);
        y = computer.Seek(x);
        return;
    }
    // Curvature -1 puts the handle on the first point, 0 halfway and 1 on the second: between 0
    // and 1, a curvatureX of 0.5 gives 0.75.
    x = ((1.0 - a.curvatureX) * a.x + (1.0 + a.curvatureX) * b.x) / 2.0;
    y = ((1.0 - a.curvature) * a.y + (1.0 + a.curvature) * b.y) / 2.0;
}

int TwEnvelopeGraph::HitCurvatureHandle(double mx, double my) {
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    for (int i = 0; i + 1 < count; ++i) {
        if (!UsesCurvature(envelope->GetPoint(i)->type)) {
            continue;
        }
        double x = 0.0;
        double y = 0.0;
        GetCurvatureHandle(i, x, y);
        const int px = ToPixel(ValueToPixelX(x));
        const int py = ToPixel(ValueToPixelY(y));
        if (std::abs(px - mx) <= 4 && std::abs(py - my) < 5) {
            return i;
        }
    }
    return -1;
}

int TwEnvelopeGraph::HitLine(double mx, double my) {
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    if (count < 2) {
        return -1;
    }
    const double value = CurveValueAtPixel(mx);
    const double py = ValueToPixelY(value);
    // Written as a negation so that a NaN distance counts as a miss.
    if (!(std::fabs(py - my) <= 2.0)) {
        return -1;
    }
    const int segment = envelope->FindSegment(PixelToValueX(mx, false));
    // Positions before the first or after the last point have no line with two ends to drag.
    return segment >= 0 && segment < count - 1 ? segment : -1;
}

int TwEnvelopeGraph::HitSmoothingController(double mx, double my, bool& leftSide) {
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    if (count < 2) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const TwEnvelopePoint& point = *envelope->GetPoint(i);
        const double px = ToPixel(ValueToPixelX(point.x));
        const double py = ToPixel(ValueToPixelY(point.y));
        if (std::fabs(py - my) > 5.0) {
            continue;
        }
        double a = 0.0;
        double b = 0.0;
        envelope->GetSmoothingPoints(i, a, b);
        const double pa = ValueToPixelX(a);
        const double pb = ValueToPixelX(b);
        // Eight pixels around the point always count, so a controller of zero size can still be
        // grabbed.
        if (std::fabs(px - mx) <= 8.0 || (mx >= pa && mx <= pb)) {
            // Set only on a hit; a cursor exactly on the point's column counts as the right side.
            leftSide = mx < px;
            return i;
        }
    }
    return -1;
}
