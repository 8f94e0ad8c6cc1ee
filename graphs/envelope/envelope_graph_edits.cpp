// The envelope graph's point edits: insertion, free-hand strokes, removal and the point menu.
#include "graphs/envelope/envelope_graph.h"

#include "graphs/envelope/detail/envelope_graph_support.h"
#include "graphs/envelope/envelope_point_menu.h"
#include "graphs/graph_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace TwEnvelopeGraphDetail;

// Edits the envelope's point list at pixel positions: single points, free-hand strokes and removal
// by column, plus the choice of points for the menu. Each edit changes the list under the lock and
// calls Normalize, after which indices may no longer fit, so InsertPoint finds its point again by
// pointer and leaves it in dragIndex. DrawStroke clears or levels the columns the mouse has
// crossed and calls InsertPoint only when no point is left there. ColumnBand supplies those
// columns to both the stroke and the column removal.
void TwEnvelopeGraph::InsertPoint(double px, double py, int direction) {
    {
        TwOptionalLockGuard guard(lock);
        TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
        if (envelope->GetPointCount() >= maximumPointCount) {
            // At the maximum the gesture ends here, and no change is announced.
            SetGraphFlag(DraggingFlag, false);
            return;
        }
        auto point = std::make_unique<TwEnvelopePoint>();
        point->x = PixelToValueX(px, envelope->snapToGridX);
        point->y = PixelToValueY(py, envelope->snapToGridY);
        point->flags = TwEnvelopePoint::LoadFlags;
        point->type = TwEnvelopePointType::Mode2;
        int index = 0;
        // Equal positions are passed over, so a new point goes behind existing ones at the same x.
        while (index < points.Count() && points[index]->x <= point->x) {
            ++index;
        }
        if (points.Count() > 0) {
            // The new point takes its type and the two copied flags from its left neighbour, or
            // from the first point when it is inserted in front of all others.
            const TwEnvelopePoint& model = *points[index > 0 ? index - 1 : 0];
            point->type = model.type;
            point->smoothingType = model.smoothingType;
            constexpr std::uint32_t Copied =
                TwEnvelopePoint::LockSides | TwEnvelopePoint::Proportional;
            point->flags = (point->flags & ~Copied) | (model.flags & Copied);
        }
        TwEnvelopePoint* inserted = point.get();
        points.Insert(index, std::move(point));
        envelope->Normalize();
        dragIndex = IndexOf(points, inserted);
        if (direction != 0 && dragIndex >= 0) {
            // The neighbour on the side the stroke came from may now lie on a straight line.
            const int step = direction < 0 ? -1 : 1;
            const int middle = dragIndex + step;
            const int outer = dragIndex + 2 * step;
            // When outer is a valid index, middle is too, as it lies between outer and the
            // inserted point.
            if (outer >= 0 && outer < points.Count()) {
                const TwEnvelopePoint& m = *points[middle];
                const TwEnvelopePoint& o = *points[outer];
                const double mx = ValueToPixelX(m.x);
                const double ox = ValueToPixelX(o.x);
                const double nx = ValueToPixelX(inserted->x);
                if (ox != nx && Removable(m)) {
                    const double oy = ValueToPixelY(o.y);
                    const double ny = ValueToPixelY(inserted->y);
                    // Height of the straight line from the outer to the new point in the middle
                    // point's column. With the outer at (0, 100), the new one at (20, 80) and the
                    // middle at (10, 90.3), the line is at 90; the gap of 0.3 is within half a
                    // pixel and the middle point goes.
                    const double lineY = oy + (ny - oy) * (mx - ox) / (nx - ox);
                    if (std::fabs(ValueToPixelY(m.y) - lineY) <= 0.5) {
                        points.RemoveAt(middle);
                        dragIndex = IndexOf(points, inserted);
                    }
                }
            }
        }
    }
    MarkChanged(true);
}

// The previous column is left out while the mouse moves, so the point placed there in the last
// step survives. From 10 to 14 the band is 11 to 17, from 14 to 10 it is 7 to 13. A resting mouse
// at 10 gives 7 to 13 for a stroke and 10 to 13 for a removal.
void TwEnvelopeGraph::ColumnBand(int px, int previousX, bool stroke, int& start, int& end) {
    if (px > previousX) {
        start = previousX + 1;
        end = px + 3;
    } else if (px < previousX) {
        start = px - 3;
        end = previousX - 1;
    } else {
        start = stroke ? px - 3 : px;
        end = px + 3;
    }
}

void TwEnvelopeGraph::DrawStroke(int px, int py, int previousX) {
    int start = 0;
    int end = 0;
    ColumnBand(px, previousX, true, start, end);
    bool pointInBand = false;
    {
        TwOptionalLockGuard guard(lock);
        const bool snapX = envelope->snapToGridX;
        if (snapX) {
            // With snapping the band reaches to the grid positions of its ends and one pixel
            // beyond, so that points lying on those grid lines are found.
            start = ToPixel(ValueToPixelX(PixelToValueX(start, true))) - 1;
            end = ToPixel(ValueToPixelX(PixelToValueX(end, true))) + 1;
        }
        start = std::max(start, ToPixel(ValueToPixelX(envelope->minimumX)));
        end = std::min(end, ToPixel(ValueToPixelX(envelope->maximumX)));
        const double y = PixelToValueY(py, envelope->snapToGridY);
        TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
        // Runs backwards so that a removal does not shift the indices still to be visited.
        for (int i = points.Count() - 1; i >= 0; --i) {
            TwEnvelopePoint& point = *points[i];
            const int column = ToPixel(ValueToPixelX(point.x));
            if (column < start || column > end) {
                continue;
            }
            // On a snapped x axis points stay and only take the new height; otherwise removable
            // ones make room for the new point.
            if (Removable(point) && !snapX) {
                points.RemoveAt(i);
                continue;
            }
            pointInBand = true;
            if (!point.IsFixedY()) {
                point.y = y;
            }
        }
        envelope->Normalize();
        envelope->RemoveDuplicates();
    }
    MarkChanged(true);
    if (lastEditor != nullptr) {
        lastEditor->Invalidate();
    }
    if (!pointInBand) {
        // Called outside the block above, as InsertPoint takes the lock and announces its change
        // itself.
        InsertPoint(px, py, px - previousX);
    }
}

bool TwEnvelopeGraph::RemovePointAt(double mx, double my) {
    {
        TwOptionalLockGuard guard(lock);
        if (envelope->GetPointCount() <= minimumPointCount) {
            return false;
        }
        // HitPoint takes the lock again while it is held here, so the lock has to allow nested use
        // by one thread.
        const int index = HitPoint(mx, my);
        if (index < 0 || !Removable(*envelope->GetPoint(index))) {
            return false;
        }
        envelope->RemovePoint(index);
        envelope->Normalize();
    }
    MarkChanged(true);
    if (lastEditor != nullptr) {
        lastEditor->Invalidate();
    }
    return true;
}

// Announces no change and asks for no redraw; both are left to the caller.
void TwEnvelopeGraph::RemovePointsInColumns(int px, int previousX) {
    int start = 0;
    int end = 0;
    ColumnBand(px, previousX, false, start, end);
    TwOptionalLockGuard guard(lock);
    TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
    for (int i = points.Count() - 1; i >= 0; --i) {
        const int column = ToPixel(ValueToPixelX(points[i]->x));
        if (column >= start && column <= end && Removable(*points[i])) {
            points.RemoveAt(i);
        }
    }
    envelope->Normalize();
}

// The pointers still belong to the envelope and hold only until their points are removed.
std::vector<TwEnvelopePoint*> TwEnvelopeGraph::CollectPoints() const {
    TwOptionalLockGuard guard(lock);
    std::vector<TwEnvelopePoint*> all;
    std::vector<TwEnvelopePoint*> selected;
    for (TwEnvelopePoint* point : envelope->GetPoints()) {
        all.push_back(point);
        if (point->IsSelected()) {
            selected.push_back(point);
        }
    }
    return selected.empty() ? all : selected;
}

void TwEnvelopeGraph::ShowMenu(TwGraphEditor& editor, TwPoint position,
                               const std::vector<TwEnvelopePoint*>& points) {
    if (menuFunction) {
        menuFunction(editor, position, points);
        return;
    }
    bool onPoint = false;
    {
        TwOptionalLockGuard guard(lock);
        onPoint = HitPoint(position.x, position.y) >= 0;
    }
    TwEnvelopeGraphMenu menu(editor, *this, position, points, !onPoint);
    // The hit test's lock is released by now; held across a modal menu, it would block the
    // envelope's other users until the menu closes.
    menu.ExecuteMenu();
}
