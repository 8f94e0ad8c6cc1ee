// The envelope graph's transform, hit tests, edits, drawing and mouse handling.
#include "graphs/envelope/envelope_graph.h"

#include "controls/basic/builtin_help.h"
#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "graphs/envelope/envelope_point_menu.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds the owner's lock for a scope; a null lock holds nothing.
class TwOptionalLockGuard {
public:
    explicit TwOptionalLockGuard(TwSynchronizer* lock) noexcept : lock(lock) {
        if (lock != nullptr) {
            lock->Lock(-1);
        }
    }
    ~TwOptionalLockGuard() {
        if (lock != nullptr) {
            lock->Unlock();
        }
    }
    TwOptionalLockGuard(const TwOptionalLockGuard&) = delete;
    TwOptionalLockGuard& operator=(const TwOptionalLockGuard&) = delete;

private:
    TwSynchronizer* lock;
};

constexpr double ValueTolerance = 1e-50;
// Pixels beyond this are pinned before they become integers.
constexpr double PixelLimit = 1e9;
// Value change per pixel of the accurate (Shift) and Ctrl drags, of the range.
constexpr double FineStep = 0.0001;
constexpr double CurvatureStep = 0.005;

std::int32_t ToPixel(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(value, -PixelLimit, PixelLimit));
}

std::int32_t RoundPixel(double value) noexcept {
    return ToPixel(std::floor(value + 0.5));
}

bool Movable(const TwEnvelopePoint& point) noexcept {
    return !(point.IsFixedX() && point.IsFixedY()) && !point.IsLocked();
}

bool Removable(const TwEnvelopePoint& point) noexcept {
    return !point.IsFixedX() && !point.IsFixedY() && !point.IsLocked();
}

bool UsesCurvature(int type) noexcept {
    return (TwEnvelopePointType::GetFlags(type) &
            (TwEnvelopePointType::UsesCurvatureX | TwEnvelopePointType::UsesCurvature)) != 0;
}

TwColor ScaleAlpha(TwColor colour, int share) noexcept {
    colour.alpha = static_cast<std::uint8_t>((colour.alpha + 1) * share / 256);
    return colour;
}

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
    result.FromHSV(h, s, static_cast<std::uint8_t>(255 - v));
    result.alpha = colour.alpha;
    return result;
}

int IndexOf(const TwOwningList<TwEnvelopePoint>& points, const TwEnvelopePoint* point) noexcept {
    for (int i = 0; i < points.Count(); ++i) {
        if (points[i] == point) {
            return i;
        }
    }
    return -1;
}

} // namespace

TwEnvelopeGraph::TwEnvelopeGraph() {
    SetGraphFlags(EnabledFlag | VisibleFlag | FillFlag | ImmediateFlag);
    CreateOwnEnvelope();
}

TwEnvelopeGraph::~TwEnvelopeGraph() {
    if (HasGraphFlag(OwnsEnvelopeFlag)) {
        delete envelope;
    }
}

void TwEnvelopeGraph::SetEnvelope(TwEnvelope* value, bool owned) {
    if (HasGraphFlag(OwnsEnvelopeFlag) && value != envelope) {
        delete envelope;
    }
    envelope = value;
    SetGraphFlag(OwnsEnvelopeFlag, owned && value != nullptr);
    if (envelope == nullptr) {
        CreateOwnEnvelope();
        return;
    }
    Rebuild();
}

void TwEnvelopeGraph::CreateOwnEnvelope() {
    if (HasGraphFlag(OwnsEnvelopeFlag)) {
        delete envelope;
    }
    envelope = new TwEnvelope();
    SetGraphFlag(OwnsEnvelopeFlag, true);
    Rebuild();
}

void TwEnvelopeGraph::Rebuild() {
    TwEnvelope copy;
    {
        TwOptionalLockGuard guard(lock);
        copy = *envelope;
    }
    try {
        computer.Build(copy);
    } catch (const TwException&) {
        // A point of an unknown type: the last good curve stays.
    }
}

void TwEnvelopeGraph::PostChange() {
    TwOnNotifyParams params;
    params.sender = this;
    changed.Post(TwControl::GetWindows(), params);
}

void TwEnvelopeGraph::MarkChanged(bool isChanged) {
    if (HasGraphFlag(ImmediateFlag)) {
        PostChange();
    } else {
        SetGraphFlag(PendingChangeFlag, isChanged);
    }
}

void TwEnvelopeGraph::GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) {
    xMin = envelope->minimumX;
    xMax = envelope->maximumX;
    yMin = envelope->minimumY;
    yMax = envelope->maximumY;
}

void TwEnvelopeGraph::OnEditorChanged(TwGraphEditor& editor) {
    lastEditor = &editor;
    const TwRect& area = editor.GetGraphArea();
    left = area.left;
    top = area.top;
    right = area.right;
    bottom = area.bottom;
    const double width = envelope->maximumX - envelope->minimumX;
    const double height = envelope->maximumY - envelope->minimumY;
    x0 = envelope->minimumX + width * editor.viewXMin;
    x1 = envelope->minimumX + width * editor.viewXMax;
    y0 = envelope->minimumY + height * editor.viewYMin;
    y1 = envelope->minimumY + height * editor.viewYMax;
}

double TwEnvelopeGraph::ValueToPixelX(double x) const noexcept {
    return left + (x - x0) * (right - left) / (x1 - x0);
}

double TwEnvelopeGraph::ValueToPixelY(double y) const noexcept {
    return bottom - (y - y0) * (bottom - top) / (y1 - y0);
}

double TwEnvelopeGraph::PixelToValueX(double px, bool snap) {
    double x = x0 + (px - left) * (x1 - x0) / (right - left);
    if (!std::isfinite(x)) {
        return envelope->minimumX;
    }
    if (snap && lastEditor != nullptr) {
        const double width = envelope->maximumX - envelope->minimumX;
        if (width != 0.0) {
            x = envelope->minimumX +
                lastEditor->SnapToGridX((x - envelope->minimumX) / width) * width;
        }
    }
    return x;
}

double TwEnvelopeGraph::PixelToValueY(double py, bool snap) {
    double y = y0 + (bottom - py) * (y1 - y0) / (bottom - top);
    if (!std::isfinite(y)) {
        return envelope->minimumY;
    }
    if (snap && lastEditor != nullptr) {
        const double height = envelope->maximumY - envelope->minimumY;
        if (height != 0.0) {
            y = envelope->minimumY +
                lastEditor->SnapToGridY((y - envelope->minimumY) / height) * height;
        }
    }
    return y;
}

double TwEnvelopeGraph::CurveValueAtPixel(double px) {
    const double x = PixelToValueX(px, false);
    computer.Rewind(x);
    return computer.Seek(x);
}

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

void TwEnvelopeGraph::GetCurvatureHandle(int segment, double& x, double& y) {
    TwOptionalLockGuard guard(lock);
    const TwEnvelopePoint& a = *envelope->GetPoint(segment);
    const TwEnvelopePoint& b = *envelope->GetPoint(segment + 1);
    if ((TwEnvelopePointType::GetFlags(a.type) & TwEnvelopePointType::SupportsSmoothing) != 0) {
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
    if (!(std::fabs(py - my) <= 2.0)) {
        return -1;
    }
    const int segment = envelope->FindSegment(PixelToValueX(mx, false));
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
        if (std::fabs(px - mx) <= 8.0 || (mx >= pa && mx <= pb)) {
            leftSide = mx < px;
            return i;
        }
    }
    return -1;
}

void TwEnvelopeGraph::InsertPoint(double px, double py, int direction) {
    {
        TwOptionalLockGuard guard(lock);
        TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
        if (envelope->GetPointCount() >= maximumPointCount) {
            SetGraphFlag(DraggingFlag, false);
            return;
        }
        auto point = std::make_unique<TwEnvelopePoint>();
        point->x = PixelToValueX(px, envelope->snapToGridX);
        point->y = PixelToValueY(py, envelope->snapToGridY);
        point->flags = TwEnvelopePoint::LoadFlags;
        point->type = TwEnvelopePointType::Mode2;
        int index = 0;
        while (index < points.Count() && points[index]->x <= point->x) {
            ++index;
        }
        if (points.Count() > 0) {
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
            if (outer >= 0 && outer < points.Count()) {
                const TwEnvelopePoint& m = *points[middle];
                const TwEnvelopePoint& o = *points[outer];
                const double mx = ValueToPixelX(m.x);
                const double ox = ValueToPixelX(o.x);
                const double nx = ValueToPixelX(inserted->x);
                if (ox != nx && Removable(m)) {
                    const double oy = ValueToPixelY(o.y);
                    const double ny = ValueToPixelY(inserted->y);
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
            start = ToPixel(ValueToPixelX(PixelToValueX(start, true))) - 1;
            end = ToPixel(ValueToPixelX(PixelToValueX(end, true))) + 1;
        }
        start = std::max(start, ToPixel(ValueToPixelX(envelope->minimumX)));
        end = std::min(end, ToPixel(ValueToPixelX(envelope->maximumX)));
        const double y = PixelToValueY(py, envelope->snapToGridY);
        TwOwningList<TwEnvelopePoint>& points = envelope->GetPoints();
        for (int i = points.Count() - 1; i >= 0; --i) {
            TwEnvelopePoint& point = *points[i];
            const int column = ToPixel(ValueToPixelX(point.x));
            if (column < start || column > end) {
                continue;
            }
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
        InsertPoint(px, py, px - previousX);
    }
}

bool TwEnvelopeGraph::RemovePointAt(double mx, double my) {
    {
        TwOptionalLockGuard guard(lock);
        if (envelope->GetPointCount() <= minimumPointCount) {
            return false;
        }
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
    menu.ExecuteMenu();
}

void TwEnvelopeGraph::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    lastEditor = &editor;
    Rebuild();
    TwEnvelope copy;
    {
        TwOptionalLockGuard guard(lock);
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
    drawer.SetClipRect(clip.Intersect(previous, area));

    const TwColor colour = GetColor(editor, drawer);
    const TwColor curveColour = ScaleAlpha(colour, 200);
    const int columns = area.right - area.left + 1;
    std::vector<double> values(static_cast<std::size_t>(columns));
    const double step = (x1 - x0) / (right - left);
    if (std::isfinite(step)) {
        computer.Rewind(x0);
        computer.RenderDouble(values.data(), x0, step, columns);
    }
    if (HasGraphFlag(FillFlag)) {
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
    for (int i = -1; i < count; ++i) {
        const double segmentStart = i < 0 ? x0 : copy.GetPoint(i)->x;
        const double segmentEnd = i + 1 < count ? copy.GetPoint(i + 1)->x : x1;
        const double first = std::max(ValueToPixelX(segmentStart), left);
        const double last = std::min(ValueToPixelX(segmentEnd), right);
        if (!(first <= last)) {
            continue;
        }
        bool moved = false;
        auto lineTo = [&](double px, double py) {
            const TwPointDouble point{px, py};
            if (!moved) {
                drawer.MoveToSubpixel(point);
                moved = true;
            } else {
                drawer.LineToSubpixel(point, curveColour, TwColorOp::Alphablend);
            }
        };
        if (enabled && i >= 0) {
            lineTo(ValueToPixelX(copy.GetPoint(i)->x), ValueToPixelY(copy.GetPoint(i)->y));
        }
        for (int c = static_cast<int>(std::ceil(first)); c <= static_cast<int>(last); ++c) {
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
    const bool banding = HasGraphFlag(DraggingFlag) && dragMode == RubberBand && band[0] != -1.0;
    for (int i = 0; i < count; ++i) {
        const TwEnvelopePoint& point = *copy.GetPoint(i);
        const bool inBand = banding && point.x >= bandLeft - ValueTolerance &&
                            point.x <= bandRight + ValueTolerance &&
                            point.y >= bandLow - ValueTolerance &&
                            point.y <= bandHigh + ValueTolerance;
        TwColor pointColour = curveColour;
        if (point.IsSelected() || inBand) {
            pointColour = TwColor{0, 255, 0, 255};
        } else if (point.IsLocked()) {
            pointColour = TwColor{0, 0, 255, 255};
        }
        drawer.FillCircle({RoundPixel(ValueToPixelX(point.x)), RoundPixel(ValueToPixelY(point.y))},
                          2, pointColour, TwColorOp::Alphablend);
    }
    TwRect frameClip;
    drawer.SetClipRect(frameClip.Intersect(previous, editor.GetFrameRect()));
    for (int i = 0; i + 1 < count; ++i) {
        if (!UsesCurvature(copy.GetPoint(i)->type)) {
            continue;
        }
        double x = 0.0;
        double y = 0.0;
        GetCurvatureHandle(i, x, y);
        const TwPoint centre{RoundPixel(ValueToPixelX(x)), RoundPixel(ValueToPixelY(y))};
        drawer.FillCircle(centre, 3, Inverted(curveColour), TwColorOp::Alphablend);
        drawer.Circle(centre, 3, curveColour, TwColorOp::Alphablend);
    }
    if (HasGraphFlag(DraggingFlag)) {
        DrawHoverText(editor);
    }
    drawer.SetClipRect(previous);
}

void TwEnvelopeGraph::DrawHoverText(TwGraphEditor& editor) {
    const TwColor none{0, 0, 0, 0};
    TwOptionalLockGuard guard(lock);
    const int count = envelope->GetPointCount();
    switch (dragMode) {
    case RubberBand:
        if (band[0] != -1.0) {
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
    default:
        if (dragIndex >= 0 && dragIndex < count) {
            const TwEnvelopePoint& point = *envelope->GetPoint(dragIndex);
            editor.SetHoverText(
                DoubleToString(dragMode == LeftSmoothing ? point.smoothX1 : point.smoothX2), none);
        }
        break;
    }
}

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
        MarkChanged(false);
        SetGraphFlag(DraggingFlag, false);
        if (inside) {
            OnLeftDown(editor, x, y, mods);
            used = 1;
        }
        break;
    case TwSystemEvent::MouseMove:
        if (HasGraphFlag(DraggingFlag)) {
            OnDrag(editor, x, y, mods);
            used = 1;
        } else if ((mods & TwSystemEvent::MiddleButton) != 0 ||
                   ((mods & TwSystemEvent::LeftButton) != 0 && (envelope->drawingMode || ctrl))) {
            DrawStroke(x, y, lastMouseX);
            used = 1;
        } else if ((mods & TwSystemEvent::RightButton) != 0 && ctrl) {
            RemovePointsInColumns(x, lastMouseX);
            editor.Invalidate();
            used = 1;
        }
        break;
    case TwSystemEvent::LeftButtonUp:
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
            RemovePointsInColumns(x, x);
            MarkChanged(true);
            editor.Invalidate();
            used = 1;
        }
        break;
    case TwSystemEvent::RightButtonUp:
        if (inside) {
            if (shift || ctrl) {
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
        if (HasGraphFlag(PendingChangeFlag)) {
            SetGraphFlag(PendingChangeFlag, false);
            PostChange();
        }
        used = inside ? 1 : 0;
        break;
    case TwSystemEvent::Wheel:
        if (inside && !envelope->drawingMode) {
            bool leftSide = false;
            if (HitSmoothingController(x, y, leftSide) >= 0) {
                OnWheel(editor, x, y, event.wheelDelta);
                used = 1;
            }
        }
        break;
    default:
        break;
    }
    lastMouseX = x;
    lastMouseY = y;
    return used;
}

void TwEnvelopeGraph::OnLeftDown(TwGraphEditor& editor, int x, int y, std::uint8_t modifiers) {
    if ((modifiers & TwSystemEvent::Control) != 0 || envelope->drawingMode) {
        DrawStroke(x, y, x);
        return;
    }
    SetGraphFlag(DraggingFlag, true);
    startX = x;
    startY = y;
    band = {-1.0, -1.0, -1.0, -1.0};
    TwOptionalLockGuard guard(lock);
    const int point = HitPoint(x, y);
    if (point >= 0 && Movable(*envelope->GetPoint(point))) {
        const TwEnvelopePoint& hit = *envelope->GetPoint(point);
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
    if (line >= 0 && !envelope->GetPoint(line)->IsLocked() &&
        !envelope->GetPoint(line + 1)->IsLocked()) {
        dragMode = Line;
        dragIndex = line;
        lineLeft = envelope->GetPoint(line);
        lineRight = envelope->GetPoint(line + 1);
        startValueY = CurveValueAtPixel(x);
        return;
    }
    dragMode = RubberBand;
    dragIndex = -1;
    const double vx = PixelToValueX(x, false);
    const double vy = PixelToValueY(y, false);
    band = {vx, vy, vx, vy};
    if ((modifiers & TwSystemEvent::Shift) == 0) {
        envelope->DeselectAll();
    }
    (void)editor;
}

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
        double value = (PixelToValueX(x, false) - point.x) / (bound - point.x);
        value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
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
        targetX = startValueX + (x - startX) * FineStep * width;
        targetY = startValueY - (y - startY) * FineStep * height;
    } else {
        targetX = PixelToValueX(x, envelope->snapToGridX);
        targetY = PixelToValueY(y, envelope->snapToGridY);
    }
    // The grabbed point stays inside the range; the others follow by the same amount.
    targetX = std::clamp(targetX, std::min(envelope->minimumX, envelope->maximumX),
                         std::max(envelope->minimumX, envelope->maximumX));
    targetY = std::clamp(targetY, std::min(envelope->minimumY, envelope->maximumY),
                         std::max(envelope->minimumY, envelope->maximumY));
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
    dragIndex = IndexOf(points, grabbed);
    if (dragIndex < 0) {
        SetGraphFlag(DraggingFlag, false);
    }
}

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
        a.curvature += b.y > a.y ? -up : up;
    } else {
        const double vx = PixelToValueX(x, false);
        const double vy = PixelToValueY(y, false);
        if (a.type == TwEnvelopePointType::Free1 && b.x != a.x) {
            a.curvatureX = 2.0 * (vx - a.x) / (b.x - a.x) - 1.0;
        }
        if (b.y != a.y) {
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
    computer.Build(*envelope);
}

void TwEnvelopeGraph::OnLeftUp(std::uint8_t modifiers) {
    if (HasGraphFlag(DraggingFlag) && dragMode == RubberBand && band[0] != -1.0) {
        TwOptionalLockGuard guard(lock);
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
    if (envelope->GetPointCount() > before) {
        SetGraphFlag(DraggingFlag, true);
        dragMode = OnePoint;
        startX = x;
        startY = y;
    }
    editor.Invalidate();
}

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
    if (points.empty()) {
        points = CollectPoints();
    }
    ShowMenu(editor, TwPoint{x, y}, points);
}

void TwEnvelopeGraph::OnWheel(TwGraphEditor& editor, int x, int y, int delta) {
    {
        TwOptionalLockGuard guard(lock);
        bool leftSide = false;
        const int index = HitSmoothingController(x, y, leftSide);
        if (index < 0) {
            return;
        }
        const double step = 0.05 * delta / TwSystemEvent::WheelStep;
        TwEnvelopePoint* hit = envelope->GetPoint(index);
        for (TwEnvelopePoint* point : envelope->GetPoints()) {
            if (point != hit && !(hit->IsSelected() && point->IsSelected())) {
                continue;
            }
            if (point->IsLockSides()) {
                point->smoothX1 = std::clamp(point->smoothX1 + step, 0.0, 1.0);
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
    if (key == 'A' && (modifiers & TwSystemEvent::Control) != 0) {
        TwOptionalLockGuard guard(lock);
        envelope->SelectAll();
        editor.Invalidate();
        return true;
    }
    return false;
}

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

void TwEnvelopeGraph::GetHelp(TwXMLItem& helpItem) {
    static const char* const Texts[] = {
        "<control>Left mouse button</control> can be used to select points. If there is a "
        "<i>point</i>, you can move it (or the entire selection) by dragging it. If there is a "
        "<i>curvature circle</i>, you can setup tension by dragging it. If there is a "
        "<i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
        "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
        "accurately. Hold <control>Ctrl</control> to create a new point and remove any points "
        "above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. If "
        "there is a <i>point</i>, it will be removed instead. If there is a <i>curvature "
        "circle</i>, zero tension will be set. If there is a <i>smoothing controller</i>, zero "
        "size will be set.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the "
        "cursor or the entire selection. Hold <control>Ctrl</control> to create or remove any "
        "points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points "
        "above or below. It is equal to holding Ctrl and dragging using left mouse button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the "
        "point is selected, the entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
        "selected points."};
    for (const char* text : Texts) {
        AddUsageLine(helpItem, text);
    }
}

bool TwEnvelopeGraph::SaveState(TwXMLItem& item) {
    TwOptionalLockGuard guard(lock);
    TwStoreContext context(true, &item);
    envelope->StoreSettings(context);
    return true;
}

void TwEnvelopeGraph::LoadState(TwXMLItem& item) {
    {
        TwOptionalLockGuard guard(lock);
        TwStoreContext context(false, &item);
        envelope->StoreSettings(context);
    }
    Rebuild();
}
