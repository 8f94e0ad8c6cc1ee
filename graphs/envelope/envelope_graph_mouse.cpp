// The envelope graph's mouse and key handling: button presses, clicks, the wheel and cursors.
#include "graphs/envelope/envelope_graph.h"

#include "graphs/envelope/detail/envelope_graph_support.h"
#include "graphs/graph_editor.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <vector>

using namespace TwEnvelopeGraphDetail;

// Mouse positions are first made relative to the editor window, then each event is passed to one
// handler or to a drawing call. A left press either draws at once or sets DraggingFlag, and that
// flag decides how later moves are read: with it they go to OnDrag, without it they may draw or
// erase. PendingChangeFlag marks a change not yet posted; releasing the left or middle button
// posts it. The return value is 1 when the event was used here and 0 when it was not.
std::int32_t TwEnvelopeGraph::OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) {
    if (lastEditor != &editor) {
        OnEditorChanged(editor);
    }
    const int x = event.x - editor.GetWindowOrigin().x;
    const int y = event.y - editor.GetWindowOrigin().y;
    const bool inside = editor.GetGraphArea().Contains({x, y});
    const std::uint8_t mods = event.modifiers;
    const bool ctrl = (mods & TwSystemEvent::Control) != 0;
    const bool shift = (mods & TwSystemEvent::Shift) != 0;
    std::int32_t used = 0;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        // State left by an earlier gesture is reset even for a press outside the graph area, so a
        // following move cannot continue an old drag.
        MarkChanged(false);
        SetGraphFlag(DraggingFlag, false);
        if (inside) {
            OnLeftDown(editor, x, y, mods);
            used = 1;
        }
        break;
    case TwSystemEvent::MouseMove:
        // This test comes first because a running drag owns the mouse. It does not ask for inside,
        // so a drag keeps following the mouse beyond the graph area.
        if (HasGraphFlag(DraggingFlag)) {
            OnDrag(editor, x, y, mods);
            used = 1;
        } else if ((mods & TwSystemEvent::MiddleButton) != 0 ||
                   ((mods & TwSystemEvent::LeftButton) != 0 && (envelope->drawingMode || ctrl))) {
            // The stroke spans from the previous mouse column to this one. If the mouse jumps from
            // x 40 to x 47 between two events, both columns are passed on and those between them
            // can be covered too.
            DrawStroke(x, y, lastMouseX);
            used = 1;
        } else if ((mods & TwSystemEvent::RightButton) != 0 && ctrl) {
            RemovePointsInColumns(x, lastMouseX);
            editor.Invalidate();
            used = 1;
        }
        break;
    case TwSystemEvent::LeftButtonUp:
        // The position is not checked here, because a drag released outside the area must still
        // end and post its change.
        if (HasGraphFlag(DraggingFlag) || HasGraphFlag(PendingChangeFlag)) {
            OnLeftUp(mods);
            editor.Invalidate();
            used = 1;
        }
        break;
    case TwSystemEvent::LeftDoubleClick:
        if (inside) {
            OnDoubleClick(editor, x, y);
            used = 1;
        }
        break;
    case TwSystemEvent::RightButtonDown:
        if (inside && ctrl) {
            // Passing the same column twice limits the removal to the column under the mouse;
            // later moves with the button held widen it to the columns crossed.
            RemovePointsInColumns(x, x);
            MarkChanged(true);
            editor.Invalidate();
            used = 1;
        }
        break;
    case TwSystemEvent::RightButtonUp:
        if (inside) {
            if (shift || ctrl) {
                // With Control or Shift the release finishes an erase instead of opening the menu.
                // OnLeftUp is reused for its clean-up and pending post, and Shift is passed so
                // that it deselects nothing.
                OnLeftUp(TwSystemEvent::Shift);
            } else {
                OnRightUp(editor, x, y, mods);
            }
            used = 1;
        }
        break;
    case TwSystemEvent::MiddleButtonDown:
        if (inside) {
            DrawStroke(x, y, x);
            used = 1;
        }
        break;
    case TwSystemEvent::MiddleButtonUp:
        // The change is posted even when the button is released outside; only the return value
        // depends on the position.
        if (HasGraphFlag(PendingChangeFlag)) {
            SetGraphFlag(PendingChangeFlag, false);
            PostChange();
        }
        used = inside ? 1 : 0;
        break;
    case TwSystemEvent::Wheel:
        if (inside && !envelope->drawingMode) {
            bool leftSide = false;
            // The wheel is used only over a smoothing controller. Anywhere else the result stays
            // 0, so the caller can tell that the event was not used.
            if (HitSmoothingController(x, y, leftSide) >= 0) {
                OnWheel(editor, x, y, event.wheelDelta);
                used = 1;
            }
        }
        break;
    default:
        break;
    }
    // Stored after the switch, because the stroke and erase branches above still need the column
    // of the previous event.
    lastMouseX = x;
    lastMouseY = y;
    return used;
}

// Decides what a left press takes hold of, trying point, curvature handle, smoothing controller
// and line in that order and falling back to a rubber band. What it stores in dragMode, dragIndex
// and the start values is later read by the drag, the painting and the cursor. A hit on something
// locked or immovable does not end the search; it falls through to the next test.
void TwEnvelopeGraph::OnLeftDown(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers) {
    // This returns before DraggingFlag is set, so the following moves reach the stroke branch of
    // OnMouse and not OnDrag.
    if ((modifiers & TwSystemEvent::Control) != 0 || envelope->drawingMode) {
        DrawStroke(x, y, x);
        return;
    }
    SetGraphFlag(DraggingFlag, true);
    startX = x;
    startY = y;
    // A first element of -1.0 means that there is no band; OnLeftUp, Draw and DrawHoverText test
    // for exactly that value.
    band = {-1.0, -1.0, -1.0, -1.0};
    TwOptionalLockGuard guard(lock);
    const int point = HitPoint(x, y);
    if (point >= 0 && Movable(*envelope->GetPoint(point))) {
        const TwEnvelopePoint& hit = *envelope->GetPoint(point);
        // The whole selection moves only if the pressed point belongs to it and at least one other
        // point is selected. Pressing an unselected point while three others are selected drags
        // just that one.
        dragMode = hit.IsSelected() && envelope->CountSelected() >= 2 ? Selection : OnePoint;
        dragIndex = point;
        startValueX = hit.x;
        startValueY = hit.y;
        return;
    }
    const int handle = HitCurvatureHandle(x, y);
    if (handle >= 0 && !envelope->GetPoint(handle)->IsLocked()) {
        dragMode = Curvature;
        dragIndex = handle;
        return;
    }
    bool leftSide = false;
    const int smoothing = HitSmoothingController(x, y, leftSide);
    if (smoothing >= 0 && !envelope->GetPoint(smoothing)->IsLocked()) {
        dragMode = leftSide ? LeftSmoothing : RightSmoothing;
        dragIndex = smoothing;
        return;
    }
    const int line = HitLine(x, y);
    // HitLine gives the index of the segment's left point, so segment 2 lies between points 2 and
    // 3. Both ends must be unlocked, since dragging the line concerns both.
    if (line >= 0 && !envelope->GetPoint(line)->IsLocked() &&
        !envelope->GetPoint(line + 1)->IsLocked()) {
        dragMode = Line;
        dragIndex = line;
        // These pointers refer to points owned by the envelope. OnLeftUp sets them back to null,
        // so they should not be relied on outside a line drag.
        lineLeft = envelope->GetPoint(line);
        lineRight = envelope->GetPoint(line + 1);
        startValueY = CurveValueAtPixel(x);
        return;
    }
    dragMode = RubberBand;
    dragIndex = -1;
    const double vx = PixelToValueX(x, false);
    const double vy = PixelToValueY(y, false);
    // The band is held in graph values as x, y of the starting corner followed by x, y of the
    // moving corner. Both corners start at the same place.
    band = {vx, vy, vx, vy};
    if ((modifiers & TwSystemEvent::Shift) == 0) {
        envelope->DeselectAll();
    }
    (void)editor;
}

// Ends a left button gesture. The band is evaluated first because that needs DraggingFlag and the
// band's corners, which are cleared right after. Any pending change is posted last, once the drag
// state is reset and the lock has been released.
void TwEnvelopeGraph::OnLeftUp(std::uint8_t modifiers) {
    if (HasGraphFlag(DraggingFlag) && dragMode == RubberBand && band[0] != -1.0) {
        TwOptionalLockGuard guard(lock);
        // The band may have been pulled in any direction, so its corners are sorted first. A band
        // of {0.6, 0.2, 0.3, 0.8} gives x from 0.3 to 0.6 and y from 0.2 to 0.8, each side then
        // widened by ValueTolerance so that points on the edge count as inside.
        const double l = std::min(band[0], band[2]) - ValueTolerance;
        const double r = std::max(band[0], band[2]) + ValueTolerance;
        const double b = std::min(band[1], band[3]) - ValueTolerance;
        const double t = std::max(band[1], band[3]) + ValueTolerance;
        for (TwEnvelopePoint* point : envelope->GetPoints()) {
            const bool in = point->x >= l && point->x <= r && point->y >= b && point->y <= t;
            if (in) {
                point->flags |= TwEnvelopePoint::Selected;
            } else if ((modifiers & TwSystemEvent::Shift) == 0) {
                point->flags &= ~TwEnvelopePoint::Selected;
            }
        }
    }
    SetGraphFlag(DraggingFlag, false);
    band = {-1.0, -1.0, -1.0, -1.0};
    lineLeft = nullptr;
    lineRight = nullptr;
    if (HasGraphFlag(PendingChangeFlag)) {
        SetGraphFlag(PendingChangeFlag, false);
        PostChange();
    }
}

// Tries removing a point, resetting a curvature, resetting a smoothing and finally inserting a
// point, and stops at the first that applies. Locked handles and controllers are passed over, so a
// double click on one goes on to the next test.
void TwEnvelopeGraph::OnDoubleClick(TwGraphEditor& editor, int x, int y) {
    if (RemovePointAt(x, y)) {
        return;
    }
    // A point that may not be removed stays; the double click goes on to what else is there.
    {
        TwOptionalLockGuard guard(lock);
        const int handle = HitCurvatureHandle(x, y);
        if (handle >= 0 && !envelope->GetPoint(handle)->IsLocked()) {
            envelope->GetPoint(handle)->curvature = 0.0;
            envelope->GetPoint(handle)->curvatureX = 0.0;
            PostChange();
            editor.Invalidate();
            return;
        }
        bool leftSide = false;
        const int smoothing = HitSmoothingController(x, y, leftSide);
        if (smoothing >= 0 && !envelope->GetPoint(smoothing)->IsLocked()) {
            // Both sides are reset, whichever of the two controllers was hit.
            envelope->GetPoint(smoothing)->smoothX1 = 0.0;
            envelope->GetPoint(smoothing)->smoothX2 = 0.0;
            PostChange();
            editor.Invalidate();
            return;
        }
        envelope->DeselectAll();
    }
    const int before = envelope->GetPointCount();
    InsertPoint(x, y, 0);
    // The insertion may add nothing, so the point count is compared with the earlier one. Only a
    // real new point starts a drag, which lets the user move it while the button of the second
    // click is still down.
    if (envelope->GetPointCount() > before) {
        SetGraphFlag(DraggingFlag, true);
        dragMode = OnePoint;
        startX = x;
        startY = y;
    }
    editor.Invalidate();
}

// Chooses the points the menu will act on: the whole collected group if the hit point is one of
// several selected, otherwise the point, the owner of the handle or controller, or both ends of
// the line. Locked points are not filtered out here, unlike in OnLeftDown, so the menu can still
// be used to unlock them.
void TwEnvelopeGraph::OnRightUp(TwGraphEditor& editor, int x, int y, std::uint8_t) {
    std::vector<TwEnvelopePoint*> points;
    {
        TwOptionalLockGuard guard(lock);
        if (!envelope->drawingMode) {
            bool leftSide = false;
            const int point = HitPoint(x, y);
            if (point >= 0) {
                TwEnvelopePoint* hit = envelope->GetPoint(point);
                if (hit->IsSelected() && envelope->CountSelected() > 1) {
                    points = CollectPoints();
                } else {
                    points.push_back(hit);
                }
            } else if (const int handle = HitCurvatureHandle(x, y); handle >= 0) {
                points.push_back(envelope->GetPoint(handle));
            } else if (const int s = HitSmoothingController(x, y, leftSide); s >= 0) {
                points.push_back(envelope->GetPoint(s));
            } else if (const int line = HitLine(x, y); line >= 0) {
                points.push_back(envelope->GetPoint(line));
                points.push_back(envelope->GetPoint(line + 1));
            }
        }
    }
    // Reached with an empty list when nothing was hit or in drawing mode, where no hit test is
    // made.
    if (points.empty()) {
        points = CollectPoints();
    }
    ShowMenu(editor, TwPoint{x, y}, points);
}

// Changes the smoothing lengths of the hit point, or of every selected point if the hit one is
// selected. Both sides change, whichever controller the mouse is over.
void TwEnvelopeGraph::OnWheel(TwGraphEditor& editor, int x, int y, int delta) {
    {
        TwOptionalLockGuard guard(lock);
        bool leftSide = false;
        const int index = HitSmoothingController(x, y, leftSide);
        if (index < 0) {
            return;
        }
        // One full WheelStep changes the length by 0.05 and two by 0.10. The multiplication by a
        // floating point number comes first, so smaller deltas give a fraction of that instead of
        // being rounded to zero.
        const double step = 0.05 * delta / TwSystemEvent::WheelStep;
        TwEnvelopePoint* hit = envelope->GetPoint(index);
        for (TwEnvelopePoint* point : envelope->GetPoints()) {
            if (point != hit && !(hit->IsSelected() && point->IsSelected())) {
                continue;
            }
            if (point->IsLockSides()) {
                point->smoothX1 = std::clamp(point->smoothX1 + step, 0.0, 1.0);
                // The right side takes over the left side's result instead of adding the step
                // itself. Lengths of 0.2 and 0.6 with a step of 0.05 both become 0.25.
                point->smoothX2 = point->smoothX1;
            } else {
                point->smoothX1 = std::clamp(point->smoothX1 + step, 0.0, 1.0);
                point->smoothX2 = std::clamp(point->smoothX2 + step, 0.0, 1.0);
            }
        }
    }
    PostChange();
    editor.Invalidate();
}

// Returns true only if the key did something, so Delete with an empty selection is reported as
// unused. Deleting posts a change; selecting all leaves the shape alone and only redraws.
bool TwEnvelopeGraph::OnKeyUp(TwGraphEditor& editor, int key, std::uint8_t modifiers) {
    if (key == TwVirtualKey::Delete) {
        {
            TwOptionalLockGuard guard(lock);
            if (envelope->CountSelected() == 0) {
                return false;
            }
            envelope->DeleteSelected();
        }
        PostChange();
        editor.Invalidate();
        return true;
    }
    // The virtual key code of a letter equals its upper case character, so the comparison holds
    // whatever the state of Shift or Caps Lock.
    if (key == 'A' && (modifiers & TwSystemEvent::Control) != 0) {
        TwOptionalLockGuard guard(lock);
        envelope->SelectAll();
        editor.Invalidate();
        return true;
    }
    return false;
}

// During a drag the cursor follows dragMode, not what lies under the mouse, so it stays the same
// when the mouse leaves the dragged item. Otherwise the hit tests run in the order of OnLeftDown
// and with the same lock conditions; keep the two in step when changing either.
std::int32_t TwEnvelopeGraph::GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                                        std::uint8_t modifiers) {
    if (lastEditor != &editor) {
        OnEditorChanged(editor);
    }
    if (HasGraphFlag(DraggingFlag)) {
        switch (dragMode) {
        case RubberBand:
            return TwStdCursor::Arrow;
        case OnePoint:
        case Selection:
            return TwStdCursor::Move;
        case Curvature:
            return TwStdCursor::Link;
        case Line:
            return TwStdCursor::ArrowUpDown;
        // What remains here is a drag of the left or right smoothing controller, which moves
        // sideways.
        default:
            return TwStdCursor::ArrowLeftRight;
        }
    }
    if ((modifiers & TwSystemEvent::Alt) != 0) {
        return -1;
    }
    if (envelope->drawingMode) {
        return TwStdCursor::Pen;
    }
    TwOptionalLockGuard guard(lock);
    const int point = HitPoint(x, y);
    if (point >= 0 && Movable(*envelope->GetPoint(point))) {
        return TwStdCursor::Move;
    }
    const int handle = HitCurvatureHandle(x, y);
    if (handle >= 0 && !envelope->GetPoint(handle)->IsLocked()) {
        return TwStdCursor::Link;
    }
    bool leftSide = false;
    const int smoothing = HitSmoothingController(x, y, leftSide);
    if (smoothing >= 0 && !envelope->GetPoint(smoothing)->IsLocked()) {
        return TwStdCursor::ArrowLeftRight;
    }
    const int line = HitLine(x, y);
    if (line >= 0 && !envelope->GetPoint(line)->IsLocked() &&
        !envelope->GetPoint(line + 1)->IsLocked()) {
        return TwStdCursor::ArrowUpDown;
    }
    return (modifiers & TwSystemEvent::Control) != 0 ? TwStdCursor::Pen : TwStdCursor::Arrow;
}
