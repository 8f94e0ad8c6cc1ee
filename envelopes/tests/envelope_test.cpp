// Tests of the envelope's point list: sorting, normalising, lookups, smoothing bounds, selection
// and the point texts.
#include "envelopes/envelope.h"

#include "foundation/core/exception.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t FixedBoth = TwEnvelopePoint::FixedX | TwEnvelopePoint::FixedY;

// Appends the points in the order given. AddPoint does not sort or clamp, and the tests rely on
// that to build unsorted and out-of-range lists. The envelope has the default range of 0 to 1
// unless a test changes it afterwards.
TwEnvelope MakeEnvelope(const std::vector<TwEnvelopePoint>& points) {
    TwEnvelope envelope;
    for (const TwEnvelopePoint& point : points) {
        envelope.AddPoint(point);
    }
    return envelope;
}

// Returns the x values in list order, unsorted, so that a comparison checks order and position
// together.
std::vector<double> Xs(const TwEnvelope& envelope) {
    std::vector<double> xs;
    for (const TwEnvelopePoint* point : envelope.GetPoints()) {
        xs.push_back(point->x);
    }
    return xs;
}

// Many tests give their points different y values, which then tell which point ended up where
// after sorting or deleting.
std::vector<double> Ys(const TwEnvelope& envelope) {
    std::vector<double> ys;
    for (const TwEnvelopePoint* point : envelope.GetPoints()) {
        ys.push_back(point->y);
    }
    return ys;
}

// Checks what Normalize promises: points inside the range and x never falling. Equal x values are
// allowed, as fixed points may share one. A NaN coordinate fails too, since comparisons with it
// are false. An empty envelope passes, so a test that needs points has to check the count itself.
void ExpectSortedInside(const TwEnvelope& envelope) {
    for (int i = 0; i < envelope.GetPointCount(); ++i) {
        const TwEnvelopePoint& point = *envelope.GetPoint(i);
        EXPECT_GE(point.x, envelope.minimumX);
        EXPECT_LE(point.x, envelope.maximumX);
        EXPECT_GE(point.y, envelope.minimumY);
        EXPECT_LE(point.y, envelope.maximumY);
        if (i > 0) {
            EXPECT_LE(envelope.GetPoint(i - 1)->x, point.x) << "at " << i;
        }
    }
}

} // namespace

TEST(TwEnvelopeTest, NewEnvelopeAndEndPoints) {
    TwEnvelope envelope;
    EXPECT_EQ(envelope.GetPointCount(), 0);
    EXPECT_EQ(envelope.minimumX, 0.0);
    EXPECT_EQ(envelope.maximumX, 1.0);
    EXPECT_FALSE(envelope.drawingMode || envelope.snapToGridX || envelope.snapToGridY);

    envelope.minimumX = 2.0;
    envelope.maximumX = 5.0;
    // The two arguments are y values; the x values come from the range at the time of the call, so
    // the range must be set first.
    envelope.AddEndPoints(0.25, 0.75);
    ASSERT_EQ(envelope.GetPointCount(), 2);
    EXPECT_EQ(Xs(envelope), (std::vector<double>{2.0, 5.0}));
    EXPECT_EQ(Ys(envelope), (std::vector<double>{0.25, 0.75}));
    for (const TwEnvelopePoint* point : envelope.GetPoints()) {
        // 13 is LoadFlags, 12, plus the FixedX bit, 1: end points load like others but keep their
        // x when the envelope is normalised.
        EXPECT_EQ(point->flags, 13u);
        EXPECT_EQ(point->type, TwEnvelopePointType::Mode2);
    }
}

TEST(TwEnvelopeTest, CopyIsDeepAndAssignKeepsRangeAndSettings) {
    TwEnvelope source = MakeEnvelope({{0.1, 0.2}, {0.6, 0.9}});
    source.maximumY = 4.0;
    source.snapToGridX = true;

    TwEnvelope copy = source;
    // Changes the source after copying. If both envelopes shared their points, the copy would show
    // 0.5 here instead of 0.2.
    source.GetPoint(0)->y = 0.5;
    EXPECT_EQ(copy.GetPoint(0)->y, 0.2);
    EXPECT_EQ(copy.maximumY, 4.0);
    EXPECT_TRUE(copy.snapToGridX);

    TwEnvelope assigned;
    assigned.maximumY = 2.0;
    // Unlike the copy constructor, Assign takes over the points alone. maximumY stays at 2.0
    // although the source has 4.0, and the source's grid setting is not taken either.
    assigned.Assign(source);
    EXPECT_EQ(Ys(assigned), (std::vector<double>{0.5, 0.9}));
    EXPECT_EQ(assigned.maximumY, 2.0);
    EXPECT_FALSE(assigned.snapToGridX);
    // The assigned envelope has points of its own, so neither envelope can change or delete those
    // of the other.
    EXPECT_NE(assigned.GetPoint(0), source.GetPoint(0));
}

TEST(TwEnvelopeTest, SortOrdersByXAndPutsFixedPointsLastAmongEqualX) {
    // y marks the original order.
    TwEnvelope envelope = MakeEnvelope({{0.5, 0.0, FixedBoth},
                                        {0.9, 0.1},
                                        {0.5, 0.2},
                                        {0.5, 0.3, FixedBoth},
                                        {0.1, 0.4},
                                        {0.5, 0.5, TwEnvelopePoint::FixedX}});
    // A stable sort by x alone would leave the group at 0.5 as 0.0, 0.2, 0.3, 0.5. Being fixed in
    // both directions is the second key, which moves 0.0 and 0.3 behind 0.2 and 0.5.
    envelope.Sort();
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.1, 0.5, 0.5, 0.5, 0.5, 0.9}));
    // Free and half-fixed points of x 0.5 keep their order, then the two fixed in both, in order.
    EXPECT_EQ(Ys(envelope), (std::vector<double>{0.4, 0.2, 0.5, 0.0, 0.3, 0.1}));
}

TEST(TwEnvelopeTest, NormalizeClampsAndSeparatesFreePoints) {
    // Two free points of one x: the first moves 1e-10 left of the second.
    TwEnvelope twins = MakeEnvelope({{0.5, 0.1}, {0.5, 0.2}});
    twins.Normalize();
    // The gap of 1e-10 is tiny but far above the spacing of doubles near 0.5, so the two values
    // really differ. They are compared exactly, which ties the test to this gap and to the way it
    // is subtracted.
    EXPECT_EQ(Xs(twins), (std::vector<double>{0.5 - 1e-10, 0.5}));

    // Points fixed in x stay where they are.
    TwEnvelope fixed =
        MakeEnvelope({{0.5, 0.1, TwEnvelopePoint::FixedX}, {0.5, 0.2, TwEnvelopePoint::FixedX}});
    fixed.Normalize();
    EXPECT_EQ(Xs(fixed), (std::vector<double>{0.5, 0.5}));

    // Beyond the range: clamped to the edge, y too.
    TwEnvelope outside = MakeEnvelope({{-3.0, 7.0}, {0.5, -2.0}, {9.0, 0.5}});
    outside.Normalize();
    EXPECT_EQ(Xs(outside), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(Ys(outside), (std::vector<double>{1.0, 0.0, 0.5}));

    // A free point at the minimum in front of a point fixed there would leave the range: deleted.
    TwEnvelope pushedOut = MakeEnvelope({{0.0, 0.3}, {0.0, 0.6, TwEnvelopePoint::FixedX}});
    // The free point would have to go to -1e-10, below the minimum of 0, and the fixed one may not
    // give way, so the point with y 0.3 is dropped.
    pushedOut.Normalize();
    EXPECT_EQ(Ys(pushedOut), (std::vector<double>{0.6}));

    // Unsorted input ends sorted: a free point out of order is moved in front of its successor.
    TwEnvelope unsorted = MakeEnvelope({{0.8, 0.1}, {0.2, 0.2}, {0.5, 0.3}});
    // Normalize does not do the work of Sort. The point at 0.8 stays first and is pulled to 0.2 -
    // 1e-10, in front of its successor, so its own x is lost. A caller who wants to keep the
    // positions sorts first.
    unsorted.Normalize();
    ExpectSortedInside(unsorted);
    EXPECT_EQ(Xs(unsorted), (std::vector<double>{0.2 - 1e-10, 0.2, 0.5}));
}

TEST(TwEnvelopeTest, NormalizeKeepsOrderWhenAFreePointIsSqueezedBetweenFixedTwins) {
    // The free point is moved right of the first fixed point and then left of the second, which
    // puts it left of the first: the list must still come out sorted.
    TwEnvelope envelope = MakeEnvelope(
        {{0.5, 0.1, TwEnvelopePoint::FixedX}, {0.5, 0.2}, {0.5, 0.3, TwEnvelopePoint::FixedX}});
    // The free point goes from 0.5 to 0.5 + 1e-10 and then to 0.5 - 1e-10. It now stands second in
    // the list but has the smallest x, so the order has to be restored after the moves.
    envelope.Normalize();
    ASSERT_EQ(envelope.GetPointCount(), 3);
    ExpectSortedInside(envelope);
    // The x values of the fixed twins are equal, so the y values show the new order: the free
    // point first, then the twins as they were.
    EXPECT_EQ(Ys(envelope), (std::vector<double>{0.2, 0.1, 0.3}));
}

// A normalised envelope is left as it is by a second pass, so that a stored envelope loads back
// the same. Seeded random lists of points on a few shared x values (beyond the range too), free,
// fixed in x, fixed in both or locked, in any order.
TEST(TwEnvelopeTest, NormalizeLeavesANormalisedEnvelopeAsItIs) {
    // 0, 0.5 and 1 appear twice to make shared positions frequent, and -1 and 2 are clamped onto
    // the edges, where they crowd the points already there.
    const double xs[] = {-1.0, 0.0, 0.0, 0.3, 0.5, 0.5, 1.0, 1.0, 2.0};
    const std::uint32_t flags[] = {TwEnvelopePoint::LoadFlags, TwEnvelopePoint::LoadFlags,
                                   TwEnvelopePoint::FixedX, FixedBoth, TwEnvelopePoint::Locked};
    // The constant seed repeats the same lists on each run of a build, so a round reported as
    // failing can be run again.
    std::mt19937 random(20261229);
    for (int round = 0; round < 20000; ++round) {
        std::vector<TwEnvelopePoint> points;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            // y is 0.1 times the index and thus different for each point and inside the range, so
            // comparing the y values also reveals two points that swapped places or a different
            // point being deleted.
            points.emplace_back(xs[random() % std::size(xs)], 0.1 * i,
                                flags[random() % std::size(flags)]);
        }
        TwEnvelope envelope = MakeEnvelope(points);
        envelope.Normalize();
        // The result of the first pass is the reference; the original list plays no further part.
        const std::vector<double> onceX = Xs(envelope);
        const std::vector<double> onceY = Ys(envelope);
        envelope.Normalize();
        // Exact comparison: a second pass that shifted a point by another 1e-10 would make an
        // envelope creep each time it is stored and loaded.
        ASSERT_EQ(Xs(envelope), onceX) << "round " << round;
        ASSERT_EQ(Ys(envelope), onceY) << "round " << round;
    }
}

TEST(TwEnvelopeTest, NormalizeCopesWithNotANumberAndAnEmptyRange) {
    // NaN is neither below the minimum nor above the maximum, so a clamp made of two plain
    // comparisons would let it through. No NaN may be left in the list afterwards.
    TwEnvelope envelope = MakeEnvelope({{std::nan(""), std::nan("")}, {0.5, 0.5}});
    envelope.Normalize();
    ExpectSortedInside(envelope);

    TwEnvelope flat = MakeEnvelope({{0.2, 0.5}, {0.7, 0.5}, {0.9, 0.5}});
    // With minimum and maximum both 0.5, all three points are clamped to the same x and there is
    // no room for a gap of 1e-10. Points may be dropped, but at least one has to remain.
    flat.minimumX = flat.maximumX = 0.5;
    flat.Normalize();
    ExpectSortedInside(flat);
    EXPECT_GE(flat.GetPointCount(), 1);
}

TEST(TwEnvelopeTest, RemoveDuplicatesAndRemovePoint) {
    TwEnvelope envelope =
        MakeEnvelope({{0.1, 0.2}, {0.1, 0.2}, {0.1, 0.3}, {0.1, 0.3}, {0.4, 0.3}});
    // Points are duplicates when both coordinates match. One of each equal pair at x 0.1 goes; the
    // point at 0.4 has the same y of 0.3 but another x and stays.
    envelope.RemoveDuplicates();
    EXPECT_EQ(Ys(envelope), (std::vector<double>{0.2, 0.3, 0.3}));

    // With true as second argument the removed point is handed to the caller, who owns it from
    // then on.
    std::unique_ptr<TwEnvelopePoint> kept = envelope.RemovePoint(1, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->y, 0.3);
    // Without that argument the point is deleted and the result is null, so a null here does not
    // mean failure.
    EXPECT_EQ(envelope.RemovePoint(0), nullptr);
    EXPECT_EQ(envelope.GetPointCount(), 1);
    try {
        // One point is left, so index 1, equal to the count, is the first invalid one.
        envelope.RemovePoint(1);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not swallow it.
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("Index out of range."));
    }
}

TEST(TwEnvelopeTest, FindSegment) {
    EXPECT_EQ(TwEnvelope().FindSegment(0.5), 0);
    const TwEnvelope envelope = MakeEnvelope({{0.2, 0.0}, {0.5, 0.0}, {0.8, 0.0}});
    // A segment has the index of the point it starts at, and a position exactly on a point belongs
    // to the segment to its right: 0.5 gives 1. Before the first point the result is -1. At or
    // after the last point it is the point count, 3, and not the last index, 2, so the result must
    // be checked before it is used as an index.
    const struct {
        double x;
        int segment;
    } cases[] = {{0.0, -1}, {0.2, 0}, {0.3, 0}, {0.5, 1}, {0.79, 1}, {0.8, 3}, {5.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(envelope.FindSegment(c.x), c.segment) << c.x;
    }
}

TEST(TwEnvelopeTest, SmoothingBoundsAndPoints) {
    // Flags of 0 keep both the proportional and the locked rule out of the first checks.
    TwEnvelope envelope = MakeEnvelope({{0.2, 0.0, 0}, {0.4, 0.0, 0}, {1.0, 0.0, 0}});
    double left = 0.0;
    double right = 0.0;
    // The bounds lie halfway to the neighbours: (0.2 + 0.4) / 2 = 0.3 and (0.4 + 1.0) / 2 = 0.7.
    envelope.GetSmoothingBounds(1, left, right);
    EXPECT_DOUBLE_EQ(left, 0.3);
    EXPECT_DOUBLE_EQ(right, 0.7);
    // The first point has no left neighbour, so its half-distance to the right, 0.1, is used on
    // the left too: 0.2 - 0.1 = 0.1.
    envelope.GetSmoothingBounds(0, left, right); // left mirrored
    EXPECT_DOUBLE_EQ(left, 0.1);
    EXPECT_DOUBLE_EQ(right, 0.3);
    // The half-distance is 0.3, which puts the right bound at 1.3. Bounds are not clamped to the
    // envelope's maximum of 1.
    envelope.GetSmoothingBounds(2, left, right); // right mirrored
    EXPECT_DOUBLE_EQ(left, 0.7);
    EXPECT_DOUBLE_EQ(right, 1.3);

    TwEnvelopePoint& middle = *envelope.GetPoint(1);
    middle.flags = TwEnvelopePoint::Proportional;
    // The half-distances are 0.1 and 0.3; the smaller gives 0.4 - 0.1 and 0.4 + 0.1.
    envelope.GetSmoothingBounds(1, left, right); // the smaller half-distance on both sides
    EXPECT_DOUBLE_EQ(left, 0.3);
    EXPECT_DOUBLE_EQ(right, 0.5);

    // Smoothing lengths are fractions of the way from the point to its bound: 0.4 - 0.5 * 0.1 =
    // 0.35 on the left and 0.4 + 1.0 * 0.1 = 0.5 on the right.
    middle.smoothX1 = 0.5;
    middle.smoothX2 = 1.0;
    double a = 0.0;
    double b = 0.0;
    envelope.GetSmoothingPoints(1, a, b);
    EXPECT_DOUBLE_EQ(a, 0.35);
    EXPECT_DOUBLE_EQ(b, 0.5);
    // smoothX2 still holds 1.0 but is not used: the right side becomes 0.4 + 0.5 * 0.1 = 0.45.
    middle.flags |= TwEnvelopePoint::LockSides; // the right side follows SmoothX1
    envelope.GetSmoothingPoints(1, a, b);
    EXPECT_DOUBLE_EQ(a, 0.35);
    EXPECT_DOUBLE_EQ(b, 0.45);
}

TEST(TwEnvelopeTest, ConstantTestAndSelection) {
    // With no points there is nothing that differs from the value, so an empty envelope counts as
    // constant at it.
    EXPECT_TRUE(TwEnvelope().IsConstantAt(0.3));
    TwEnvelope envelope = MakeEnvelope(
        {{0.1, 0.5}, {0.2, 0.5}, {0.3, 0.5, FixedBoth}, {0.4, 0.5, TwEnvelopePoint::FixedY}});
    EXPECT_TRUE(envelope.IsConstantAt(0.5));
    // A difference of 1e-7 is already enough to make the envelope not constant.
    EXPECT_FALSE(envelope.IsConstantAt(0.5000001));

    envelope.SelectAll();
    EXPECT_EQ(envelope.CountSelected(), 4);
    // Leaves the point at 0.2 free but not selected, so it has to survive the deletion for that
    // reason alone.
    envelope.GetPoint(1)->flags &= ~TwEnvelopePoint::Selected;
    envelope.DeleteSelected(); // only the free selected point goes
    // 0.3 and 0.4 are selected but fixed. The one at 0.4 is fixed in y alone, which is enough to
    // protect it.
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.2, 0.3, 0.4}));
    envelope.DeselectAll();
    EXPECT_EQ(envelope.CountSelected(), 0);
}

TEST(TwEnvelopeTest, StepCount) {
    // The counts follow 64 times the curvature squared, with a minimum of 1: 0.5 gives 16 and 0.1
    // gives 0.64, raised to 1. The square makes the sign irrelevant. NaN has to give 1, and the
    // square of 1e200 overflows to infinity, so the limit of 1 << 24 must be applied before the
    // conversion to int, which is undefined for such values.
    const struct {
        double curvature;
        int steps;
    } cases[] = {{0.0, 1},   {0.1, 1},    {0.5, 16},         {-0.5, 16},      {1.0, 64},
                 {-1.0, 64}, {0.0625, 1}, {std::nan(""), 1}, {1e200, 1 << 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(TwEnvelopePoint::GetStepCount(c.curvature), c.steps) << c.curvature;
    }
}

TEST(TwEnvelopeTest, CurvatureText) {
    // Halves round upwards, not away from zero: 12.5 becomes 13 but -12.5 becomes -12. "Free 1"
    // shows the horizontal curvature first. Stairs and pulses show their step count, without sign
    // and with a singular for 1. The smooth types and an unknown type such as 42 give an empty
    // text.
    const struct {
        int type;
        double curvatureX;
        double curvature;
        const char* text;
    } cases[] = {
        {TwEnvelopePointType::Mode1, 0.0, 0.5, "50%"},
        {TwEnvelopePointType::Mode2, 0.0, -0.25, "-25%"},
        {TwEnvelopePointType::Mode2, 0.0, -0.125, "-12%"},
        {TwEnvelopePointType::Mode3, 0.0, 0.125, "13%"},
        {TwEnvelopePointType::Double1, 0.0, 1.0, "100%"},
        {TwEnvelopePointType::Free1, 0.25, -0.5, "25% x -50%"},
        {TwEnvelopePointType::Stairs, 0.0, 0.1, "1 stair"},
        {TwEnvelopePointType::Stairs, 0.0, 0.5, "16 stairs"},
        {TwEnvelopePointType::Pulses, 0.0, 0.0, "1 pulse"},
        {TwEnvelopePointType::Pulses, 0.0, -1.0, "64 pulses"},
        {TwEnvelopePointType::Smooth1, 0.0, 0.5, ""},
        {TwEnvelopePointType::Smooth2, 0.0, 0.5, ""},
        {42, 0.0, 0.5, ""},
    };
    for (const auto& c : cases) {
        TwEnvelopePoint point(0.0, 0.0, 0, c.type);
        point.curvatureX = c.curvatureX;
        point.curvature = c.curvature;
        EXPECT_EQ(Utf8(point.GetCurvatureText()), c.text) << c.type << " " << c.curvature;
    }
}

TEST(TwEnvelopeTest, TypeTables) {
    // Both arrays are indexed by type and must have Count entries in the order of the type
    // constants; a new type needs a new entry in each, or the loop reads past their ends.
    const char* names[] = {"Mode 1",   "Mode 2",   "Mode 3", "Free 1", "Double 1",
                           "Smooth 1", "Smooth 2", "Stairs", "Pulses"};
    const int flags[] = {6, 6, 6, 3, 6, 4, 4, 2, 2};
    for (int type = 0; type < TwEnvelopePointType::Count; ++type) {
        EXPECT_STREQ(TwEnvelopePointType::GetName(type), names[type]);
        EXPECT_EQ(TwEnvelopePointType::GetFlags(type), flags[type]);
        // The names are what files store, so looking one up has to lead back to the same index.
        EXPECT_EQ(TwEnvelopePointType::FindByName(TwString(names[type])), type);
        EXPECT_NE(TwEnvelopePointType::GetDescription(type), nullptr);
    }
    // 9 is the first index past the table and gives null, so a caller must check the result before
    // using it as text.
    EXPECT_EQ(TwEnvelopePointType::GetName(9), nullptr);
    // An unknown name gives -1, which is not a valid type; a caller has to replace it before
    // keeping it in a point.
    EXPECT_EQ(TwEnvelopePointType::FindByName(TwString("Mode 4")), -1);
    EXPECT_STREQ(TwEnvelopeSmoothingType::GetName(1), "Mode 2");
    EXPECT_EQ(TwEnvelopeSmoothingType::FindByName(TwString("Mode 1")), 0);
}
