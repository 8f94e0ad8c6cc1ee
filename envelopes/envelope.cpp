// The envelope's point list operations, the type tables and the point texts.
#include "envelopes/envelope.h"

#include "foundation/string/conversion.h"

#include <algorithm>
#include <cmath>

namespace {

struct TypeInfo {
    const char* name;
    int flags;
    const char* description;
};

constexpr int CurvatureFlags =
    TwEnvelopePointType::UsesCurvature | TwEnvelopePointType::SupportsSmoothing;
constexpr const char* SmoothDescription =
    "Fast, no curvature, provides smooth connection between neighboring segments.";

constexpr TypeInfo PointTypes[TwEnvelopePointType::Count] = {
    {"Mode 1", CurvatureFlags, "Fastest, minimal curvature freedom."},
    {"Mode 2", CurvatureFlags, "Fast, average curvature freedom."},
    {"Mode 3", CurvatureFlags, "Very slow, very high curvature freedom."},
    {"Free 1", TwEnvelopePointType::UsesCurvatureX | TwEnvelopePointType::UsesCurvature,
     "Normal speed, curvature adjustable in both axes."},
    {"Double 1", CurvatureFlags, "Double curved shape."},
    {"Smooth 1", TwEnvelopePointType::SupportsSmoothing, SmoothDescription},
    {"Smooth 2", TwEnvelopePointType::SupportsSmoothing, SmoothDescription},
    {"Stairs", TwEnvelopePointType::UsesCurvature,
     "Stairs-like image, curvature controls number of stairs."},
    {"Pulses", TwEnvelopePointType::UsesCurvature, "Pulses, curvature controls number of pulses."},
};

constexpr TypeInfo SmoothingTypes[TwEnvelopeSmoothingType::Count] = {
    {"Mode 1", 0, "Slower, but usually gives less unnecessary curving."},
    {"Mode 2", 0, "Faster, but can give unnecessary curving."},
};

// x values closer than this count as equal when sorting; y values when comparing.
constexpr double EqualTolerance = 1e-50;
// How far Normalize moves a free point off the x of its neighbour.
constexpr double SeparationStep = 1e-10;
// Half-distance used by proportional smoothing when a point has no neighbour at all.
constexpr double NoNeighbourDistance = 1.7e308;
// Largest step count (far above the 64 of curvature 1), so that the int never overflows.
constexpr double MaximumStepCount = 1 << 24;

// v inside [low, high]; NaN gives low. Defined for any pair, even an inverted range.
double ClampToRange(double value, double low, double high) noexcept {
    if (!(value >= low)) {
        return low;
    }
    return value > high ? high : value;
}

bool IsFixedInBoth(const TwEnvelopePoint& point) noexcept {
    return point.IsFixedX() && point.IsFixedY();
}

// True when a, standing in front of b, must go after it.
bool IsOutOfOrder(const TwEnvelopePoint& a, const TwEnvelopePoint& b) noexcept {
    if (a.x - b.x > EqualTolerance) {
        return true;
    }
    return std::fabs(a.x - b.x) <= EqualTolerance && IsFixedInBoth(a) && !IsFixedInBoth(b);
}

// Whole percent, halves rounded up, followed by "%".
TwString PercentText(double value) {
    TwString text = Int64ToString(
        static_cast<std::int64_t>(std::floor(ClampToRange(value, -1e9, 1e9) * 100.0 + 0.5)));
    text.AppendLiteral("%");
    return text;
}

TwString CountText(int count, const char* single, const char* plural) {
    if (count < 2) {
        return TwString(single);
    }
    TwString text = Int64ToString(count);
    text.AppendLiteral(plural);
    return text;
}

} // namespace

const char* TwEnvelopePointType::GetName(int type) noexcept {
    return type >= 0 && type < Count ? PointTypes[type].name : nullptr;
}

int TwEnvelopePointType::GetFlags(int type) noexcept {
    return type >= 0 && type < Count ? PointTypes[type].flags : 0;
}

const char* TwEnvelopePointType::GetDescription(int type) noexcept {
    return type >= 0 && type < Count ? PointTypes[type].description : nullptr;
}

int TwEnvelopePointType::FindByName(const TwString& name) noexcept {
    for (int type = 0; type < Count; ++type) {
        if (name == TwString(PointTypes[type].name)) {
            return type;
        }
    }
    return -1;
}

const char* TwEnvelopeSmoothingType::GetName(int type) noexcept {
    return type >= 0 && type < Count ? SmoothingTypes[type].name : nullptr;
}

const char* TwEnvelopeSmoothingType::GetDescription(int type) noexcept {
    return type >= 0 && type < Count ? SmoothingTypes[type].description : nullptr;
}

int TwEnvelopeSmoothingType::FindByName(const TwString& name) noexcept {
    for (int type = 0; type < Count; ++type) {
        if (name == TwString(SmoothingTypes[type].name)) {
            return type;
        }
    }
    return -1;
}

int TwEnvelopePoint::GetStepCount(double curvature) noexcept {
    const double steps = std::floor(curvature * curvature * 64.0 + 0.5);
    if (!(steps >= 1.0)) {
        return 1;
    }
    return static_cast<int>(std::min(steps, MaximumStepCount));
}

TwString TwEnvelopePoint::GetCurvatureText() const {
    switch (type) {
    case TwEnvelopePointType::Mode1:
    case TwEnvelopePointType::Mode2:
    case TwEnvelopePointType::Mode3:
    case TwEnvelopePointType::Double1:
        return PercentText(curvature);
    case TwEnvelopePointType::Free1: {
        TwString text = PercentText(curvatureX);
        text.AppendLiteral(" x ");
        text.Append(PercentText(curvature));
        return text;
    }
    case TwEnvelopePointType::Stairs:
        return CountText(GetStepCount(curvature), "1 stair", " stairs");
    case TwEnvelopePointType::Pulses:
        return CountText(GetStepCount(curvature), "1 pulse", " pulses");
    default:
        return TwString();
    }
}

TwEnvelope::TwEnvelope(const TwEnvelope& other)
    : minimumX(other.minimumX), maximumX(other.maximumX), minimumY(other.minimumY),
      maximumY(other.maximumY), drawingMode(other.drawingMode), snapToGridX(other.snapToGridX),
      snapToGridY(other.snapToGridY) {
    Assign(other);
}

TwEnvelope& TwEnvelope::operator=(const TwEnvelope& other) {
    if (this != &other) {
        Assign(other);
        minimumX = other.minimumX;
        maximumX = other.maximumX;
        minimumY = other.minimumY;
        maximumY = other.maximumY;
        drawingMode = other.drawingMode;
        snapToGridX = other.snapToGridX;
        snapToGridY = other.snapToGridY;
    }
    return *this;
}

void TwEnvelope::Assign(const TwEnvelope& other) {
    if (this == &other) {
        return;
    }
    // Copied into a new list first, so that a failure leaves the points as they were.
    TwOwningList<TwEnvelopePoint> copy;
    for (const TwEnvelopePoint* point : other.points) {
        copy.Append(std::make_unique<TwEnvelopePoint>(*point));
    }
    points = std::move(copy);
}

TwEnvelopePoint* TwEnvelope::AddPoint(std::unique_ptr<TwEnvelopePoint> point) {
    return points.Append(std::move(point));
}

TwEnvelopePoint* TwEnvelope::AddPoint(const TwEnvelopePoint& point) {
    return points.Append(std::make_unique<TwEnvelopePoint>(point));
}

int TwEnvelope::InsertPoint(const TwEnvelopePoint& point) {
    int index = points.Count();
    while (index > 0 && points[index - 1]->x > point.x) {
        --index;
    }
    return points.Insert(index, std::make_unique<TwEnvelopePoint>(point));
}

std::unique_ptr<TwEnvelopePoint> TwEnvelope::RemovePoint(int index, bool keep) {
    std::unique_ptr<TwEnvelopePoint> point = points.Take(index);
    if (!keep) {
        point.reset();
    }
    return point;
}

void TwEnvelope::AddEndPoints(double yStart, double yEnd) {
    AddPoint(TwEnvelopePoint(minimumX, yStart, TwEnvelopePoint::EndPointFlags,
                             TwEnvelopePointType::Mode2));
    AddPoint(TwEnvelopePoint(maximumX, yEnd, TwEnvelopePoint::EndPointFlags,
                             TwEnvelopePointType::Mode2));
}

void TwEnvelope::Sort() {
    const int count = points.Count();
    if (count < 2) {
        return;
    }
    TwEnvelopePoint** items = const_cast<TwEnvelopePoint**>(points.Items());
    // Alternating passes of neighbour exchanges. The tolerance makes "equal" non-transitive in
    // theory, so the passes are bounded as well: count passes each way sort any consistent order.
    for (int pass = 0; pass < count; ++pass) {
        bool exchanged = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (IsOutOfOrder(*items[i], *items[i + 1])) {
                std::swap(items[i], items[i + 1]);
                exchanged = true;
            }
        }
        if (!exchanged) {
            return;
        }
        exchanged = false;
        for (int i = count - 2; i >= 0; --i) {
            if (IsOutOfOrder(*items[i], *items[i + 1])) {
                std::swap(items[i], items[i + 1]);
                exchanged = true;
            }
        }
        if (!exchanged) {
            return;
        }
    }
}

void TwEnvelope::Normalize() {
    // 1. Clamp into the range, noting whether x ever decreases.
    bool decreases = false;
    for (int i = 0; i < points.Count(); ++i) {
        TwEnvelopePoint& point = *points[i];
        point.x = ClampToRange(point.x, minimumX, maximumX);
        point.y = ClampToRange(point.y, minimumY, maximumY);
        if (i > 0 && point.x < points[i - 1]->x) {
            decreases = true;
        }
    }
    // 2. and 3. One walk can leave a free point on the x of a neighbour: the point it was
    // compared with moved or went, or the sort gave it a neighbour it was never compared with.
    // Such a list would change again when stored and loaded (a point lost on the second load),
    // so the walk and the sort repeat until a walk changes nothing and leaves the list sorted.
    // The bound only guards the loop.
    const int walks = 2 * points.Count() + 2;
    for (int walk = 0; walk < walks; ++walk) {
        const bool changed = SeparateFreePoints();
        // Sort when step 1 saw a decrease, and also when the walk left one (a free point
        // squeezed between two fixed points of one x ends up left of the first of them).
        bool sorted = true;
        for (int i = 1; i < points.Count() && sorted; ++i) {
            sorted = !(points[i]->x < points[i - 1]->x);
        }
        const bool sorting = decreases || !sorted;
        if (sorting) {
            Sort();
        }
        decreases = false;
        if (!changed && !sorting) {
            break;
        }
    }
}

bool TwEnvelope::SeparateFreePoints() {
    // Free points move off the x of their neighbours; those pushed out of the range go.
    bool changed = false;
    int index = 0;
    while (index < points.Count()) {
        TwEnvelopePoint& point = *points[index];
        if (point.IsFixedX() || point.IsLocked()) {
            ++index;
            continue;
        }
        const double start = point.x;
        if (index > 0) {
            const double previous = points[index - 1]->x;
            if (!(previous < point.x)) {
                point.x = previous + SeparationStep;
                if (point.x > maximumX) {
                    points.RemoveAt(index);
                    changed = true;
                    continue;
                }
            }
        }
        if (index + 1 < points.Count()) {
            const double next = points[index + 1]->x;
            if (!(point.x < next)) {
                point.x = next - SeparationStep;
                if (point.x < minimumX) {
                    points.RemoveAt(index);
                    changed = true;
                    continue;
                }
            }
        }
        changed = changed || point.x != start;
        ++index;
    }
    return changed;
}

void TwEnvelope::RemoveDuplicates() {
    int index = 1;
    while (index < points.Count()) {
        const TwEnvelopePoint& previous = *points[index - 1];
        const TwEnvelopePoint& point = *points[index];
        if (std::fabs(point.x - previous.x) < EqualTolerance &&
            std::fabs(point.y - previous.y) < EqualTolerance) {
            points.RemoveAt(index);
        } else {
            ++index;
        }
    }
}

int TwEnvelope::FindSegment(double x) const noexcept {
    const int count = points.Count();
    if (count == 0) {
        return 0;
    }
    TwEnvelopePoint* const* first = points.begin();
    TwEnvelopePoint* const* found =
        std::upper_bound(first, points.end(), x, [](double value, const TwEnvelopePoint* point) {
            return value < point->x;
        });
    const int index = static_cast<int>(found - first);
    return index == count ? count : index - 1;
}

void TwEnvelope::GetSmoothingBounds(int index, double& left, double& right) const {
    const TwEnvelopePoint& point = *points.At(index);
    const double x = point.x;
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < points.Count();
    if (point.IsProportional()) {
        double half = NoNeighbourDistance;
        if (hasPrevious) {
            half = std::min(half, (x - points[index - 1]->x) * 0.5);
        }
        if (hasNext) {
            half = std::min(half, (points[index + 1]->x - x) * 0.5);
        }
        left = x - half;
        right = x + half;
        return;
    }
    left = hasPrevious ? (points[index - 1]->x + x) * 0.5 : x;
    right = hasNext ? (x + points[index + 1]->x) * 0.5 : x;
    if (!hasPrevious) {
        left = x - (right - x);
    }
    if (!hasNext) {
        right = x + (x - left);
    }
}

void TwEnvelope::GetSmoothingPoints(int index, double& a, double& b) const {
    double left = 0.0;
    double right = 0.0;
    GetSmoothingBounds(index, left, right);
    const TwEnvelopePoint& point = *points[index];
    const double s1 = point.smoothX1;
    const double s2 = point.GetEffectiveSmoothX2();
    a = (1.0 - s1) * point.x + s1 * left;
    b = (1.0 - s2) * point.x + s2 * right;
}

bool TwEnvelope::IsConstantAt(double y) const noexcept {
    return std::all_of(points.begin(), points.end(), [y](const TwEnvelopePoint* point) {
        return std::fabs(point->y - y) < EqualTolerance;
    });
}

int TwEnvelope::CountSelected() const noexcept {
    return static_cast<int>(std::count_if(
        points.begin(), points.end(), [](const TwEnvelopePoint* p) { return p->IsSelected(); }));
}

void TwEnvelope::SelectAll() noexcept {
    for (TwEnvelopePoint* point : points) {
        point->flags |= TwEnvelopePoint::Selected;
    }
}

void TwEnvelope::DeselectAll() noexcept {
    for (TwEnvelopePoint* point : points) {
        point->flags &= ~TwEnvelopePoint::Selected;
    }
}

void TwEnvelope::DeleteSelected() {
    for (int index = points.Count() - 1; index >= 0; --index) {
        const TwEnvelopePoint& point = *points[index];
        if (point.IsSelected() && !point.IsFixedX() && !point.IsFixedY()) {
            points.RemoveAt(index);
        }
    }
}
