// Building the envelope computer's segments from an envelope, and evaluating them.
#include "envelopes/envelope_computer.h"

#include "envelopes/envelope.h"
#include "envelopes/segment_shape.h"
#include "foundation/cpu/cpu_features.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

using Item = TwEnvelopeComputer::Item;
using Segments = std::vector<std::unique_ptr<Item>>;

// Points closer than this in x make a jump.
constexpr double JumpDistance = 1e-8;
// Below this a shape parameter, or a rise, counts as zero.
constexpr double StraightTolerance = 1e-20;
// Below this a value or a distance counts as zero.
constexpr double ZeroTolerance = 1e-50;
// Smoothing lengths below this are off.
constexpr double MinimumSmoothing = 0.00001;
// A Bezier joint needs its tangents to meet at least this far inside the joint.
constexpr double JointMargin = 1e-10;

[[noreturn]] void ThrowInvalidType() {
    TwThrow("Invalid control point type.");
}

bool IsStraight(const TwEnvelopePoint& point) noexcept {
    const int flags = TwEnvelopePointType::GetFlags(point.type);
    if ((flags & TwEnvelopePointType::UsesCurvatureX) != 0 &&
        std::fabs(point.curvatureX) >= StraightTolerance) {
        return false;
    }
    if ((flags & TwEnvelopePointType::UsesCurvature) != 0 &&
        std::fabs(point.curvature) >= StraightTolerance) {
        return false;
    }
    return true;
}

// A smooth segment whose slopes depend on its neighbours, filled once all others exist.
struct DeferredSmooth {
    std::size_t slot;
    int type;
    const TwEnvelopePoint* before; // P[max(0, i - 2)]
    const TwEnvelopePoint* left;
    const TwEnvelopePoint* right;
    const TwEnvelopePoint* after; // P[min(n - 1, i + 1)]
};

// The curved segment of a left point that is neither smooth, stairs nor pulses (rule g).
std::unique_ptr<Item> MakeCurve(bool sse2, const TwEnvelopePoint& left,
                                const TwEnvelopePoint& right) {
    const double c = left.curvature;
    switch (left.type) {
    case TwEnvelopePointType::Mode1:
        if (sse2) {
            return std::make_unique<TwEnvelopeComputer::ItemQuadraticSSE>(left.x, left.y, right.x,
                                                                          right.y, c);
        }
        return std::make_unique<TwEnvelopeComputer::ItemQuadratic>(left.x, left.y, right.x, right.y,
                                                                   c);
    case TwEnvelopePointType::Mode2:
        if (sse2) {
            return std::make_unique<TwEnvelopeComputer::ItemFourthOrderSSE>(left.x, left.y, right.x,
                                                                            right.y, c);
        }
        return std::make_unique<TwEnvelopeComputer::ItemFourthOrder>(left.x, left.y, right.x,
                                                                     right.y, c);
    case TwEnvelopePointType::Mode3:
        return std::make_unique<TwEnvelopeComputer::ItemExponencial>(left.x, left.y, right.x,
                                                                     right.y, c);
    case TwEnvelopePointType::Free1:
        return TwEnvelopeComputer::ItemBezier::FromCurvature(sse2, left.x, left.y, right.x, right.y,
                                                             left.curvatureX, c);
    case TwEnvelopePointType::Double1:
        return std::make_unique<TwEnvelopeComputer::ItemDouble>(sse2, left.x, left.y, right.x,
                                                                right.y, c);
    default:
        ThrowInvalidType();
    }
}

std::unique_ptr<Item> MakeCubic(bool sse2, double x0, double y0, double slope0, double x1,
                                double y1, double slope1) {
    if (sse2) {
        return std::make_unique<TwEnvelopeComputer::ItemCubicSSE>(x0, y0, slope0, x1, y1, slope1);
    }
    return std::make_unique<TwEnvelopeComputer::ItemCubic>(x0, y0, slope0, x1, y1, slope1);
}

// "Smooth 2" slope at a point with neighbours on both sides: the mean of the two chord slopes,
// or flat when the point is not above its lower neighbour (or a neighbour shares its x).
double AveragedSlope(const TwEnvelopePoint& previous, const TwEnvelopePoint& point,
                     const TwEnvelopePoint& next) noexcept {
    if (std::fabs(previous.x - point.x) < ZeroTolerance ||
        std::fabs(point.x - next.x) < ZeroTolerance ||
        point.y <= std::min(previous.y, next.y) + StraightTolerance) {
        return 0.0;
    }
    return ((point.y - previous.y) / (point.x - previous.x) +
            (next.y - point.y) / (next.x - point.x)) *
           0.5;
}

// The segment of left point L = P[i - 1] towards R = P[i] (rules a to g); null for a deferred
// smooth segment.
std::unique_ptr<Item> MakeSegment(bool sse2, const TwEnvelopePoint& left,
                                  const TwEnvelopePoint& right, bool& deferred) {
    deferred = false;
    if (std::fabs(right.x - left.x) <= JumpDistance) {
        return std::make_unique<TwEnvelopeComputer::ItemConstant>(right.x, left.y);
    }
    if (left.type == TwEnvelopePointType::Stairs) {
        const int steps = TwEnvelopePoint::GetStepCount(left.curvature);
        if (steps > 1) {
            return std::make_unique<TwEnvelopeComputer::ItemStairs>(left.x, left.y, right.x,
                                                                    right.y, steps);
        }
        return std::make_unique<TwEnvelopeComputer::ItemConstant>(right.x, left.y);
    }
    if (left.type == TwEnvelopePointType::Pulses) {
        return std::make_unique<TwEnvelopeComputer::ItemPulses>(left.x, left.y, right.x, right.y,
                                                                left.curvature);
    }
    const int flags = TwEnvelopePointType::GetFlags(left.type);
    if ((flags & (TwEnvelopePointType::UsesCurvatureX | TwEnvelopePointType::UsesCurvature)) == 0) {
        deferred = true;
        return nullptr;
    }
    if (std::fabs(left.y - right.y) < StraightTolerance) {
        return std::make_unique<TwEnvelopeComputer::ItemConstant>(right.x, left.y);
    }
    if (IsStraight(left)) {
        return std::make_unique<TwEnvelopeComputer::ItemLinear>(left.x, left.y, right.x, right.y);
    }
    return MakeCurve(sse2, left, right);
}

// Fills the deferred smooth segments, in ascending order.
void FillSmoothSegments(bool sse2, Segments& segments, const std::vector<DeferredSmooth>& records) {
    for (const DeferredSmooth& record : records) {
        const TwEnvelopePoint& left = *record.left;
        const TwEnvelopePoint& right = *record.right;
        double slope0 = 0.0;
        double slope1 = 0.0;
        if (record.type == TwEnvelopePointType::Smooth1) {
            slope0 = segments[record.slot - 1]->GetSlopeLeft(left.x);
            const std::unique_ptr<Item>& next = segments[record.slot + 1];
            slope1 = next ? next->GetSlopeRight(right.x) : 0.0;
        } else if (record.type == TwEnvelopePointType::Smooth2) {
            slope0 = AveragedSlope(*record.before, left, right);
            slope1 = AveragedSlope(left, right, *record.after);
        } else {
            ThrowInvalidType();
        }
        segments[record.slot] = MakeCubic(sse2, left.x, left.y, slope0, right.x, right.y, slope1);
    }
}

// The joint at point j between segment j (left of it) and segment j + 1 (right of it), inserted
// as segment j + 1; segment j then ends at the joint's start.
void SmoothJoint(bool sse2, Segments& segments, const TwEnvelope& envelope, int j) {
    const TwEnvelopePoint& point = *envelope.GetPoints()[j];
    const double s1 = std::clamp(point.smoothX1, 0.0, 1.0);
    const double s2 = std::clamp(point.GetEffectiveSmoothX2(), 0.0, 1.0);
    if (s1 < MinimumSmoothing && s2 < MinimumSmoothing) {
        return;
    }
    double low = 0.0;
    double high = 0.0;
    envelope.GetSmoothingBounds(j, low, high);
    const double xa = (1.0 - s1) * point.x + s1 * low;
    const double xb = (1.0 - s2) * point.x + s2 * high;
    if (!(xb > xa)) {
        return;
    }
    Item& leftSegment = *segments[static_cast<std::size_t>(j)];
    const Item& rightSegment = *segments[static_cast<std::size_t>(j) + 1];
    const double ya = leftSegment.GetValue(xa);
    const double yb = rightSegment.GetValue(xb);
    if (std::fabs(ya - yb) < ZeroTolerance && std::fabs(ya - point.y) < ZeroTolerance) {
        return;
    }
    const double sa = leftSegment.GetSlopeLeft(xa);
    const double sb = rightSegment.GetSlopeRight(xb);
    std::unique_ptr<Item> joint;
    if (point.smoothingType != TwEnvelopeSmoothingType::Mode2 &&
        std::fabs(sa - sb) >= ZeroTolerance) {
        // Distance from xa to where the two tangents meet.
        const double d = ((ya - yb) - sb * (xa - xb)) / (sb - sa);
        if (d >= JointMargin && !(xb - xa - JointMargin < d)) {
            if (sse2) {
                joint = std::make_unique<TwEnvelopeComputer::ItemBezierSSE>(xa, ya, xa + d,
                                                                            ya + sa * d, xb, yb);
            } else {
                joint = std::make_unique<TwEnvelopeComputer::ItemBezier>(xa, ya, xa + d,
                                                                         ya + sa * d, xb, yb);
            }
        }
    }
    if (!joint) {
        joint = MakeCubic(sse2, xa, ya, sa, xb, yb, sb);
    }
    segments.insert(segments.begin() + j + 1, std::move(joint));
    leftSegment.SetEndX(xa);
}

// The x from which every segment is zero: the end of the last segment that is not, the first
// point's x when all are, Infinity when the last one is not.
double FindSilenceStart(const Segments& segments, double firstX) noexcept {
    std::size_t index = segments.size();
    while (index > 0 && segments[index - 1]->IsZero()) {
        --index;
    }
    if (index == segments.size()) {
        return TwEnvelopeComputer::Infinity;
    }
    if (index == 0) {
        return firstX;
    }
    return segments[index - 1]->GetEndX();
}

} // namespace

TwEnvelopeComputer::TwEnvelopeComputer() {
    Build(TwEnvelope());
}

TwEnvelopeComputer::TwEnvelopeComputer(const TwEnvelope& envelope) {
    Build(envelope);
}

TwEnvelopeComputer::TwEnvelopeComputer(const TwEnvelopeComputer& other)
    : position(other.position), cursor(other.cursor), minimumX(other.minimumX),
      maximumX(other.maximumX), silenceStart(other.silenceStart) {
    for (const Item* item : other.items) {
        items.Append(item->Clone());
    }
}

TwEnvelopeComputer& TwEnvelopeComputer::operator=(const TwEnvelopeComputer& other) {
    if (this != &other) {
        TwEnvelopeComputer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TwEnvelopeComputer::TwEnvelopeComputer(TwEnvelopeComputer&& other) noexcept
    : items(std::move(other.items)), position(other.position), cursor(other.cursor),
      minimumX(other.minimumX), maximumX(other.maximumX), silenceStart(other.silenceStart) {
    // The source stays valid: the function of an empty envelope cannot be built without
    // allocating, so it keeps a cursor of 0 over no segments only until it is assigned again.
    other.cursor = 0;
}

TwEnvelopeComputer& TwEnvelopeComputer::operator=(TwEnvelopeComputer&& other) noexcept {
    items = std::move(other.items);
    position = other.position;
    cursor = other.cursor;
    minimumX = other.minimumX;
    maximumX = other.maximumX;
    silenceStart = other.silenceStart;
    other.cursor = 0;
    return *this;
}

TwEnvelopeComputer::~TwEnvelopeComputer() = default;

void TwEnvelopeComputer::Build(const TwEnvelope& envelope) {
    const bool sse2 = TwCPUHasSSE2;
    const TwOwningList<TwEnvelopePoint>& points = envelope.GetPoints();
    const int n = points.Count();
    Segments segments;
    double newSilenceStart = Infinity;

    if (n == 0) {
        segments.push_back(std::make_unique<ItemConstant>(
            Infinity, (envelope.minimumY + envelope.maximumY) * 0.5));
    } else if (n == 1) {
        segments.push_back(std::make_unique<ItemConstant>(Infinity, points[0]->y));
    } else {
        segments.reserve(static_cast<std::size_t>(2 * n + 1));
        segments.push_back(std::make_unique<ItemConstant>(points[0]->x, points[0]->y));
        std::vector<DeferredSmooth> deferredSegments;
        for (int i = 1; i < n; ++i) {
            const TwEnvelopePoint& left = *points[i - 1];
            const TwEnvelopePoint& right = *points[i];
            bool deferred = false;
            segments.push_back(MakeSegment(sse2, left, right, deferred));
            if (deferred) {
                deferredSegments.push_back({segments.size() - 1, left.type,
                                            points[std::max(0, i - 2)], &left, &right,
                                            points[std::min(n - 1, i + 1)]});
            }
        }
        segments.push_back(std::make_unique<ItemConstant>(Infinity, points[n - 1]->y));
        FillSmoothSegments(sse2, segments, deferredSegments);

        // Smoothing joints, from the last point down, so that the segments of the points still
        // to come keep their indices.
        for (int j = n - 1; j >= 0; --j) {
            const bool nearPrevious =
                j > 0 && std::fabs(points[j]->x - points[j - 1]->x) <= JumpDistance;
            const bool nearNext =
                j + 1 < n && std::fabs(points[j + 1]->x - points[j]->x) <= JumpDistance;
            if (!nearPrevious && !nearNext) {
                SmoothJoint(sse2, segments, envelope, j);
            }
        }
        newSilenceStart = FindSilenceStart(segments, points[0]->x);
    }

    // Only now does the computer change: a failure above left it as it was.
    TwOwningList<Item> built;
    for (std::unique_ptr<Item>& segment : segments) {
        built.Append(std::move(segment));
    }
    items = std::move(built);
    cursor = 0;
    minimumX = envelope.minimumX;
    maximumX = envelope.maximumX;
    position = envelope.minimumX;
    silenceStart = newSilenceStart;
}

double TwEnvelopeComputer::Seek(double x) noexcept {
    const int last = items.Count() - 1;
    if (last < 0) {
        position = x;
        return 0.0;
    }
    while (cursor < last && items[cursor]->GetEndX() <= x) {
        ++cursor;
    }
    position = x;
    return items[cursor]->GetValue(x);
}

void TwEnvelopeComputer::Rewind(double x) noexcept {
    if (position <= x) {
        return;
    }
    while (cursor > 0 && items[cursor - 1]->GetEndX() > x) {
        --cursor;
    }
    position = x;
}

namespace {

inline void ComputeRun(const Item& item, float* output, double start, double step,
                       int count) noexcept {
    item.ComputeBlockFloat(output, start, step, count);
}

inline void ComputeRun(const Item& item, double* output, double start, double step,
                       int count) noexcept {
    item.ComputeBlockDouble(output, start, step, count);
}

} // namespace

template <typename Sample>
void TwEnvelopeComputer::RenderBlock(Sample* output, double start, double step,
                                     int count) noexcept {
    if (count <= 0) {
        return;
    }
    const int last = items.Count() - 1;
    if (last < 0) {
        std::fill(output, output + count, Sample(0));
        return;
    }
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(start)) {
        // No forward walk: a step of 0 would never leave its segment, a negative one runs
        // backwards. Each sample is a random access.
        for (int index = 0; index < count; ++index) {
            const double x = start + index * step;
            Rewind(x);
            output[index] = static_cast<Sample>(Seek(x));
        }
        position = start + count * step;
        return;
    }

    double x = start;
    while (cursor < last && x >= items[cursor]->GetEndX()) {
        ++cursor;
    }
    const double inverseStep = 1.0 / step;
    int done = 0;
    while (done < count) {
        const Item& item = *items[cursor];
        const int remaining = count - done;
        if (cursor == last) {
            ComputeRun(item, output + done, x, step, remaining);
            x += remaining * step;
            break;
        }
        const double end = item.GetEndX();
        // Samples left in this segment; 0 for a segment that ends before x (shorter than a step).
        const double wanted = std::ceil((end - x) * inverseStep);
        int run = 0;
        if (wanted >= remaining) {
            run = remaining;
        } else if (wanted > 0.0) {
            run = static_cast<int>(wanted);
        }
        if (run > 0) {
            ComputeRun(item, output + done, x, step, run);
        }
        x += run * step;
        done += run;
        if (wanted <= remaining) {
            ++cursor;
            if constexpr (std::is_same_v<Sample, float>) {
                if (x < end) {
                    x = end;
                }
            }
        }
    }
    position = x;
}

void TwEnvelopeComputer::Render(float* output, double start, double step, int count) noexcept {
    RenderBlock(output, start, step, count);
}

void TwEnvelopeComputer::RenderDouble(double* output, double start, double step,
                                      int count) noexcept {
    RenderBlock(output, start, step, count);
}
