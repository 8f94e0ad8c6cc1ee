// Tests of the envelope computer: segments built for each point type, jumps, smoothing joints,
// the silence start, failed builds, Seek and Rewind, and Render against per-point evaluation.
#include "envelopes/envelope_computer.h"

#include "envelopes/envelope.h"
#include "envelopes/segment_shape.h"
#include "foundation/core/exception.h"
#include "foundation/cpu/cpu_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using Computer = TwEnvelopeComputer;

// Sets the SSE2 flag for one scope, so that both segment families are built.
class ScopedSSE2 {
public:
    // The member initialiser saves the old flag before the body overwrites it. The flag decides
    // which segment classes a build creates, so the guard has to exist before the computer is
    // built.
    explicit ScopedSSE2(bool on) : saved(TwCPUHasSSE2) { TwCPUHasSSE2 = on; }
    // Restores the saved value rather than a fixed one, so guards can be nested; they unwind in
    // reverse order, also when an ASSERT leaves the test early.
    ~ScopedSSE2() { TwCPUHasSSE2 = saved; }

private:
    bool saved;
};

// With the default type and curvature 0 the segment to the right of the point is a straight line,
// which lets most expected values be worked out by plain interpolation.
TwEnvelopePoint Point(double x, double y, int type = TwEnvelopePointType::Mode2,
                      double curvature = 0.0) {
    TwEnvelopePoint point(x, y, TwEnvelopePoint::LoadFlags, type);
    point.curvature = curvature;
    return point;
}

// Adds the points in the order given, so callers list them by rising x. Two equal x values in a
// row make a jump.
TwEnvelope MakeEnvelope(const std::vector<TwEnvelopePoint>& points) {
    TwEnvelope envelope;
    for (const TwEnvelopePoint& point : points) {
        envelope.AddPoint(point);
    }
    return envelope;
}

// Evaluates at any x, in any order. Seek alone never goes back, so Rewind comes first. Rewind
// compares with the last position, not with the cursor: after a bare Seek to a smaller x, calling
// this with the same x would still answer from the old segment.
double ValueAt(Computer& computer, double x) {
    computer.Rewind(x);
    return computer.Seek(x);
}

// A random envelope over [0, 1] with every point type, some jumps and smoothing joints.
TwEnvelope RandomEnvelope(std::mt19937& random, int count) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> signedUnit(-1.0, 1.0);
    std::vector<double> xs;
    for (int i = 0; i < count; ++i) {
        xs.push_back(unit(random));
    }
    // Sorted before any point is made, so that the points are added by rising x.
    std::sort(xs.begin(), xs.end());
    TwEnvelope envelope;
    for (int i = 0; i < count; ++i) {
        // About one point in eight takes the x drawn for its predecessor, which usually gives a
        // jump. Since xs is sorted, the order still holds even when the predecessor itself moved
        // back.
        const double x = (i > 0 && random() % 8 == 0) ? xs[i - 1] : xs[i];
        TwEnvelopePoint point(x, unit(random), TwEnvelopePoint::LoadFlags,
                              static_cast<int>(random() % TwEnvelopePointType::Count));
        point.curvature = signedUnit(random);
        point.curvatureX = signedUnit(random);
        // About a third of the points get a smoothing joint, of either smoothing type.
        if (random() % 3 == 0) {
            point.smoothX1 = unit(random);
            point.smoothX2 = unit(random);
            point.smoothingType = static_cast<int>(random() % 2);
            // Half of the smoothed points drop the load flags, so that smoothX1 and smoothX2 are
            // also tried without the proportional and locked handling.
            if (random() % 2 == 0) {
                point.flags = 0;
            }
        }
        envelope.AddPoint(point);
    }
    return envelope;
}

// Renders count samples in the given blocks with one computer and compares each sample with
// ValueAt on a second one. Two computers are needed because both ways of evaluating move the
// cursor. The blocks must add up to count, as the output has room for just that many samples and
// one guard value.
template <typename Sample>
void ExpectRenderMatchesSeek(const TwEnvelope& envelope, double start, double step, int count,
                             const std::vector<int>& blocks, double tolerance) {
    Computer rendered(envelope);
    Computer reference(envelope);
    // The extra last element is a guard: it must still be -99 after rendering.
    std::vector<Sample> output(count + 1, Sample(-99));
    int done = 0;
    for (int block : blocks) {
        if constexpr (std::is_same_v<Sample, float>) {
            // Each block starts at start + done * step, the formula the reference uses, so no
            // rounding error builds up from block to block. The computer keeps its cursor between
            // blocks, as it would in a running stream.
            rendered.Render(output.data() + done, start + done * step, step, block);
        } else {
            rendered.RenderDouble(output.data() + done, start + done * step, step, block);
        }
        done += block;
    }
    ASSERT_EQ(done, count);
    EXPECT_EQ(output[count], Sample(-99)) << "wrote past the block";
    for (int i = 0; i < count; ++i) {
        const double x = start + i * step;
        const double expected = ValueAt(reference, x);
        // The tolerance is absolute for values up to 1 and relative above that.
        ASSERT_NEAR(output[i], expected, tolerance * std::max(1.0, std::fabs(expected)))
            << "sample " << i << " x " << x;
    }
}

} // namespace

// Without points the value is the middle of the y range, here (1 + 3) / 2 = 2, from a single
// constant segment. With one point it is that point's y on both sides.
TEST(TwEnvelopeComputerTest, EmptyAndSinglePointEnvelopesAreConstant) {
    TwEnvelope empty;
    empty.minimumY = 1.0;
    empty.maximumY = 3.0;
    Computer computer(empty);
    EXPECT_EQ(computer.GetItems().Count(), 1);
    EXPECT_EQ(computer.Seek(-5.0), 2.0);
    EXPECT_EQ(computer.Seek(1e300), 2.0);
    EXPECT_EQ(Computer().Seek(0.3), 0.5);

    // Building again on the same computer replaces the earlier function.
    computer.Build(MakeEnvelope({Point(0.4, 0.7)}));
    EXPECT_EQ(ValueAt(computer, -1.0), 0.7);
    EXPECT_EQ(ValueAt(computer, 9.0), 0.7);
    EXPECT_EQ(computer.GetItems()[0]->GetEndX(), Computer::Infinity);
}

TEST(TwEnvelopeComputerTest, OutsideThePointsTheEndValuesHold) {
    Computer computer(MakeEnvelope({Point(0.2, 0.1), Point(0.8, 0.6)}));
    EXPECT_EQ(ValueAt(computer, 0.0), 0.1);
    EXPECT_EQ(ValueAt(computer, 0.2), 0.1);
    EXPECT_NEAR(ValueAt(computer, 0.5), 0.35, 1e-12);
    EXPECT_EQ(ValueAt(computer, 0.8), 0.6);
    EXPECT_EQ(ValueAt(computer, 5.0), 0.6);
    const TwOwningList<Computer::Item>& items = computer.GetItems();
    // Two points give three segments: a constant up to 0.2, the line between the points and a
    // constant after 0.8. The last one ends at infinity, so that a search for any x finds a
    // segment.
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items[items.Count() - 1]->GetEndX(), Computer::Infinity);
}

TEST(TwEnvelopeComputerTest, PointsOfOneXMakeAJump) {
    Computer computer(
        MakeEnvelope({Point(0.0, 0.0), Point(0.5, 0.2), Point(0.5 + 1e-9, 0.8), Point(1.0, 1.0)}));
    // The line before the jump rises by 0.2 over 0.5, so 1e-7 before its end it is only 4e-8 below
    // 0.2, well inside the tolerance.
    EXPECT_NEAR(ValueAt(computer, 0.5 - 1e-7), 0.2, 1e-6);
    EXPECT_EQ(ValueAt(computer, 0.5), 0.2); // the jump's own constant up to its end
    // Points 1e-9 apart are treated as a jump, not as a very steep line; from the second point on,
    // its own y applies.
    EXPECT_NEAR(ValueAt(computer, 0.5 + 1e-9), 0.8, 1e-9);
    EXPECT_NEAR(ValueAt(computer, 0.75), 0.9, 1e-8);
}

TEST(TwEnvelopeComputerTest, SegmentClassesByType) {
    // The table names the plain classes; with the flag set, some of them would be replaced by
    // their SSE variants.
    ScopedSSE2 plain(false);
    const struct {
        int type;
        double curvature;
        double curvatureX;
        const std::type_info& segment;
    } cases[] = {
        {TwEnvelopePointType::Mode1, 0.0, 0.5, typeid(Computer::ItemLinear)},
        {TwEnvelopePointType::Mode2, 0.0, 0.5, typeid(Computer::ItemLinear)},
        {TwEnvelopePointType::Mode3, 0.0, 0.5, typeid(Computer::ItemLinear)},
        {TwEnvelopePointType::Free1, 0.0, 0.0, typeid(Computer::ItemLinear)},
        {TwEnvelopePointType::Double1, 0.0, 0.5, typeid(Computer::ItemLinear)},
        {TwEnvelopePointType::Mode1, 0.5, 0.0, typeid(Computer::ItemQuadratic)},
        {TwEnvelopePointType::Mode2, 0.5, 0.0, typeid(Computer::ItemFourthOrder)},
        {TwEnvelopePointType::Mode3, 0.5, 0.0, typeid(Computer::ItemExponencial)},
        {TwEnvelopePointType::Free1, 0.0, 0.5, typeid(Computer::ItemBezier)},
        {TwEnvelopePointType::Double1, 0.5, 0.0, typeid(Computer::ItemDouble)},
        {TwEnvelopePointType::Smooth1, 0.0, 0.0, typeid(Computer::ItemCubic)},
        {TwEnvelopePointType::Smooth2, 0.0, 0.0, typeid(Computer::ItemCubic)},
        {TwEnvelopePointType::Stairs, 0.1, 0.0, typeid(Computer::ItemConstant)},
        {TwEnvelopePointType::Stairs, 1.0, 0.0, typeid(Computer::ItemStairs)},
        {TwEnvelopePointType::Pulses, 0.0, 0.0, typeid(Computer::ItemPulses)},
    };
    // The first rows carry curvatureX 0.5 and are still linear, so these types look at curvature
    // only. Free1 also looks at curvatureX: it is linear when both are 0 and a Bezier when only
    // curvatureX is set.
    for (const auto& c : cases) {
        TwEnvelopePoint left = Point(0.0, 0.0, c.type, c.curvature);
        left.curvatureX = c.curvatureX;
        Computer computer(MakeEnvelope({left, Point(1.0, 1.0)}));
        ASSERT_EQ(computer.GetItems().Count(), 3);
        // Segment 0 is the constant before the first point, so the segment under test has index 1.
        const Computer::Item& segment = *computer.GetItems()[1];
        // typeid of a reference to a polymorphic object gives the class of the object itself, not
        // Item.
        EXPECT_EQ(typeid(segment), c.segment) << c.type << " " << c.curvature;
    }

    // Nested inside the first guard: it is destroyed first and puts back false, then the outer one
    // restores the value from before the test.
    ScopedSSE2 sse2(true);
    TwEnvelopePoint quadratic = Point(0.0, 0.0, TwEnvelopePointType::Mode1, 0.5);
    Computer computer(MakeEnvelope({quadratic, Point(1.0, 1.0)}));
    EXPECT_EQ(typeid(*computer.GetItems()[1]), typeid(Computer::ItemQuadraticSSE));
    quadratic.type = TwEnvelopePointType::Smooth2;
    computer.Build(MakeEnvelope({quadratic, Point(1.0, 1.0)}));
    EXPECT_EQ(typeid(*computer.GetItems()[1]), typeid(Computer::ItemCubicSSE));
}

TEST(TwEnvelopeComputerTest, StairsAndPulsesEndValues) {
    // Curvature 0.1 is one stair: the left y throughout.
    Computer one(
        MakeEnvelope({Point(0.0, 0.2, TwEnvelopePointType::Stairs, 0.1), Point(1.0, 1.0)}));
    // Almost at the right point, yet the y is still the left one; a single stair doesn't move
    // towards 1.0.
    EXPECT_EQ(ValueAt(one, 0.99), 0.2);
    // Curvature 1: 64 steps, the last one step below the right y.
    Computer many(
        MakeEnvelope({Point(0.0, 0.0, TwEnvelopePointType::Stairs, 1.0), Point(1.0, 1.0)}));
    // 0.999 * 64 is 63.9, so x lies on the stair with index 63, whose height is 63/64.
    EXPECT_DOUBLE_EQ(ValueAt(many, 0.999), 63.0 / 64.0);
    // At the right point itself the constant behind it answers, which closes the last step.
    EXPECT_EQ(ValueAt(many, 1.0), 1.0);

    Computer high(
        MakeEnvelope({Point(0.0, 0.3, TwEnvelopePointType::Pulses, 0.5), Point(1.0, 0.9)}));
    // The same x close to the left point gives the right y at curvature 0.5 and the left y at
    // curvature 0, so the curvature decides which level the pulses start with.
    EXPECT_EQ(ValueAt(high, 0.001), 0.9);
    Computer low(
        MakeEnvelope({Point(0.0, 0.3, TwEnvelopePointType::Pulses, 0.0), Point(1.0, 0.9)}));
    EXPECT_EQ(ValueAt(low, 0.001), 0.3);
    EXPECT_EQ(ValueAt(low, 0.75), 0.9);
}

TEST(TwEnvelopeComputerTest, SmoothSegmentSlopes) {
    // "Smooth 1" continues the slope of the segment before it and flattens into the flat end.
    Computer smooth1(
        MakeEnvelope({Point(0.0, 0.0, TwEnvelopePointType::Mode2),
                      Point(0.5, 0.5, TwEnvelopePointType::Smooth1), Point(1.0, 0.2)}));
    // Index 2, because the constant before the first point and the straight first segment come
    // before it.
    const Computer::Item& cubic = *smooth1.GetItems()[2];
    // The segment before rises by 0.5 over 0.5, hence slope 1.
    EXPECT_NEAR(cubic.GetSlopeRight(0.5), 1.0, 1e-6);
    EXPECT_NEAR(cubic.GetSlopeLeft(1.0), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(smooth1, 1.0 - 1e-12), 0.2, 1e-9);

    // "Smooth 2": a valley point gets a flat tangent, a point on a rise the mean chord slope.
    Computer smooth2(
        MakeEnvelope({Point(0.0, 1.0, TwEnvelopePointType::Smooth2),
                      Point(0.25, 0.0, TwEnvelopePointType::Smooth2),
                      Point(0.5, 0.5, TwEnvelopePointType::Smooth2), Point(1.0, 1.5)}));
    // At 0.25 the chords have slopes -4 and 2. Their signs differ, so the tangent is flat.
    EXPECT_NEAR(smooth2.GetItems()[2]->GetSlopeRight(0.25), 0.0, 1e-9);
    // The chords around 0.5 are (0.5 - 0) / 0.25 = 2 and (1.5 - 0.5) / 0.5 = 2, and the tangent is
    // their mean.
    EXPECT_NEAR(smooth2.GetItems()[2]->GetSlopeLeft(0.5), (2.0 + 2.0) / 2, 1e-9);
}

TEST(TwEnvelopeComputerTest, SmoothingJointsOfBothTypes) {
    ScopedSSE2 plain(false);
    for (int smoothingType : {TwEnvelopeSmoothingType::Mode1, TwEnvelopeSmoothingType::Mode2}) {
        TwEnvelopePoint peak = Point(0.5, 1.0);
        // Both neighbouring segments are 0.5 long, and a joint may use up to half of one. 0.5 of
        // that half is 0.125 on each side of the peak.
        peak.smoothX1 = 0.5; // proportional and locked: 0.375 .. 0.625
        peak.smoothingType = smoothingType;
        Computer computer(MakeEnvelope({Point(0.0, 0.0), peak, Point(1.0, 0.0)}));
        const TwOwningList<Computer::Item>& items = computer.GetItems();
        // The constant before, the shortened rise, the joint, the shortened fall and the constant
        // after.
        ASSERT_EQ(items.Count(), 5);
        EXPECT_DOUBLE_EQ(items[1]->GetEndX(), 0.375);
        EXPECT_DOUBLE_EQ(items[2]->GetEndX(), 0.625);
        EXPECT_DOUBLE_EQ(items[3]->GetEndX(), 1.0);
        if (smoothingType == TwEnvelopeSmoothingType::Mode1) {
            EXPECT_EQ(typeid(*items[2]), typeid(Computer::ItemBezier));
        } else {
            EXPECT_EQ(typeid(*items[2]), typeid(Computer::ItemCubic));
        }
        // Continuous at both ends, rounded off at the peak.
        EXPECT_NEAR(ValueAt(computer, 0.375), 0.75, 1e-12);
        EXPECT_NEAR(ValueAt(computer, 0.625 - 1e-12), 0.75, 1e-9);
        EXPECT_NEAR(ValueAt(computer, 0.625), 0.75, 1e-12);
        // Both joint types meet here. The Bezier has its control point at the peak: 0.25 * 0.75 +
        // 0.5 * 1 + 0.25 * 0.75 = 0.875. The cubic starts and ends at 0.75 with slopes 2 and -2
        // over a width of 0.25, giving 0.75 + 4 * 0.25 / 8 = 0.875.
        EXPECT_NEAR(ValueAt(computer, 0.5), 0.875, 1e-9);
    }
}

// The silence start is the x from which the function stays 0. A last point above 0 leaves it at
// infinity, since the end value holds forever.
TEST(TwEnvelopeComputerTest, SilenceStart) {
    // No trailing zeros: never silent.
    EXPECT_EQ(Computer(MakeEnvelope({Point(0.0, 0.0), Point(1.0, 0.5)})).GetSilenceStart(),
              Computer::Infinity);
    // Trailing zeros: the first of them.
    Computer trailing(
        MakeEnvelope({Point(0.0, 1.0), Point(0.4, 0.0), Point(0.7, 0.0), Point(1.0, 0.0)}));
    EXPECT_DOUBLE_EQ(trailing.GetSilenceStart(), 0.4);
    // A smoothing joint at that point moves it to the joint's right end.
    TwEnvelopePoint smoothed = Point(0.4, 0.0);
    smoothed.smoothX1 = 0.5; // proportional: half of 0.15 on each side
    Computer joint(MakeEnvelope({Point(0.0, 1.0), smoothed, Point(0.7, 0.0), Point(1.0, 0.0)}));
    // The shorter neighbour runs from 0.4 to 0.7, half of it is 0.15, and 0.5 of that is 0.075.
    // The joint carries part of the fall beyond 0.4, so silence begins only at 0.4 + 0.075.
    EXPECT_DOUBLE_EQ(joint.GetSilenceStart(), 0.475);
    // All points at 0: silent from the first.
    EXPECT_EQ(Computer(MakeEnvelope({Point(0.2, 0.0), Point(1.0, 0.0)})).GetSilenceStart(), 0.2);
}

TEST(TwEnvelopeComputerTest, SilenceStartSeesCurvedSegmentsBetweenZeroPoints) {
    // A "Smooth 1" segment between two zero points takes the falling slope of the segment
    // before it and dips below zero: the output is not silent from the first zero point.
    Computer computer(MakeEnvelope(
        {Point(0.0, 1.0), Point(0.5, 0.0, TwEnvelopePointType::Smooth1), Point(1.0, 0.0)}));
    // The slope entering at 0.5 is -2. With zero at both ends and a flat finish, the cubic is
    // about -0.128 at 0.6, so only the last point starts the silence.
    EXPECT_LT(ValueAt(computer, 0.6), -0.01);
    EXPECT_DOUBLE_EQ(computer.GetSilenceStart(), 1.0);

    // Whatever the envelope, nothing but 0 follows the silence start.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        TwEnvelope envelope = RandomEnvelope(random, 2 + round % 9);
        // The second half of the points goes to 0, which always includes the last one, so a finite
        // silence start must exist.
        for (int i = envelope.GetPointCount() / 2; i < envelope.GetPointCount(); ++i) {
            envelope.GetPoint(i)->y = 0.0;
        }
        Computer silent(envelope);
        const double start = silent.GetSilenceStart();
        ASSERT_LT(start, Computer::Infinity) << round;
        for (int k = 0; k < 200; ++k) {
            // 200 steps of 0.0052 cover more than 1, the whole span of the random points, so the
            // samples also reach the constant after the last one.
            const double x = start + k * 0.0052;
            // Compared exactly: a small remainder in a curved segment would already break the
            // promise of silence.
            ASSERT_EQ(ValueAt(silent, x), 0.0) << round << " x " << x;
        }
    }
}

TEST(TwEnvelopeComputerTest, FailedBuildKeepsThePreviousFunction) {
    Computer computer(MakeEnvelope({Point(0.0, 0.0), Point(1.0, 1.0)}));
    // Moves the cursor off the first segment, so that the failing builds meet a computer already
    // in use.
    computer.Seek(0.5);
    for (int badType : {9, -1, 1000}) {
        // The bad type sits on the middle point, behind a valid first segment, and its segment has
        // a real width. Its shape is therefore needed, unlike that of a point on a jump.
        TwEnvelope bad =
            MakeEnvelope({Point(0.0, 0.3), Point(0.5, 0.4, badType, 0.5), Point(1.0, 1.0)});
        try {
            computer.Build(bad);
            FAIL() << "no exception for type " << badType;
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString("Invalid control point type."));
        }
        // Still the three segments of the line from (0, 0) to (1, 1), for which the value at 0.25
        // is 0.25 and the value far to the right is 1.
        EXPECT_EQ(computer.GetItems().Count(), 3);
        EXPECT_EQ(computer.GetItems()[2]->GetEndX(), Computer::Infinity);
        EXPECT_NEAR(ValueAt(computer, 0.25), 0.25, 1e-12);
        EXPECT_EQ(computer.Seek(1e300), 1.0);
        std::vector<float> block(8);
        // The last sample is at -1 + 7 * 0.5 = 2.5, behind the final point, so the block runs
        // through all three old segments.
        computer.Render(block.data(), -1.0, 0.5, 8);
        EXPECT_EQ(block[7], 1.0f);
    }
    // An unknown type on a jump is never asked for its shape.
    EXPECT_NO_THROW(computer.Build(MakeEnvelope({Point(0.5, 0.3, 9), Point(0.5, 0.4)})));
}

TEST(TwEnvelopeComputerTest, SeekWalksForwardOnly) {
    Computer computer(MakeEnvelope(
        {Point(0.0, 0.0), Point(0.5, 1.0), Point(1.0, 1.0, TwEnvelopePointType::Mode2)}));
    EXPECT_NEAR(computer.Seek(0.75), 1.0, 1e-12);
    // Without Rewind the flat segment of 0.5 .. 1 answers outside its range.
    EXPECT_NEAR(computer.Seek(0.25), 1.0, 1e-12);
    // Rewind compares with the position that Seek left, so it must aim below it.
    computer.Rewind(0.25);
    // The Seek before left the position at 0.25. Rewinding to the same value is no step back, so
    // the cursor stays on the flat segment.
    EXPECT_NEAR(computer.Seek(0.25), 1.0, 1e-12);
    computer.Rewind(0.2);
    // 0.2 is below the last position, so the search starts over, and the next Seek finds the
    // rising segment, where 0.25 / 0.5 gives 0.5.
    EXPECT_EQ(computer.GetPosition(), 0.2);
    EXPECT_NEAR(computer.Seek(0.25), 0.5, 1e-12);
    // Infinite x stops at the last segment.
    EXPECT_EQ(computer.Seek(INFINITY), 1.0);
    // The last segment ends at infinity, so even an infinite x can't push the cursor past the
    // list.
    EXPECT_EQ(computer.GetCursor(), computer.GetItems().Count() - 1);
    computer.Rewind(-INFINITY);
    EXPECT_EQ(computer.GetCursor(), 0);
}

TEST(TwEnvelopeComputerTest, RenderMatchesSeekOnRandomEnvelopes) {
    std::mt19937 random(12345);
    // Both passes draw from one generator, so each segment family gets its own set of envelopes.
    for (bool sse2 : {false, true}) {
        ScopedSSE2 flag(sse2);
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            const TwEnvelope envelope = RandomEnvelope(random, 2 + round % 14);
            // The start lies between -0.1 and -0.06, and 1000 steps cover about 1.3, so each run
            // goes through the constants on both sides of the points.
            const double start = -0.1 + 0.01 * (round % 5);
            const double step = 1.3 / 997.31;
            ExpectRenderMatchesSeek<float>(envelope, start, step, 1000, {1000}, 2e-6);
            // The same samples in uneven blocks: a single sample, an empty block and long ones
            // must join without a gap or a repeat. They add up to 1000.
            ExpectRenderMatchesSeek<float>(envelope, start, step, 1000, {1, 250, 3, 0, 700, 46},
                                           2e-6);
            ExpectRenderMatchesSeek<double>(envelope, start, step, 1000, {500, 500}, 1e-9);
        }
    }
}

// 101 points stand 0.001 apart between 0.3 and 0.4, while the samples are 0.1 apart. The sample at
// 0.3501 has to skip about 50 segments and the next one, at 0.4501, the other half, so Render
// can't assume that it advances by one segment at a time.
TEST(TwEnvelopeComputerTest, RenderSkipsSegmentsShorterThanAStep) {
    std::vector<TwEnvelopePoint> points;
    for (int i = 0; i <= 100; ++i) {
        points.push_back(Point(0.3 + i * 0.001, (i % 2) * 0.5, TwEnvelopePointType::Mode1, 0.3));
    }
    points.push_back(Point(1.0, 0.25));
    const TwEnvelope envelope = MakeEnvelope(points);
    ExpectRenderMatchesSeek<float>(envelope, 0.0501, 0.1, 10, {10}, 1e-6);
    ExpectRenderMatchesSeek<double>(envelope, 0.0501, 0.1, 10, {3, 7}, 1e-12);
}

TEST(TwEnvelopeComputerTest, RenderWithAZeroOrNegativeStep) {
    const TwEnvelope envelope = MakeEnvelope({Point(0.0, 0.0), Point(1.0, 1.0)});
    Computer computer(envelope);
    std::vector<float> block(16, -1.0f);
    // With step 0 the segment's end is never reached, so the block length has to end the loop.
    computer.Render(block.data(), 0.25, 0.0, 16);
    for (float value : block) {
        EXPECT_NEAR(value, 0.25f, 1e-7f);
    }
    std::vector<double> backwards(16);
    // The samples run from 0.9 down to 0.15, so each x lies before the previous one.
    computer.RenderDouble(backwards.data(), 0.9, -0.05, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(backwards[i], std::clamp(0.9 - 0.05 * i, 0.0, 1.0), 1e-12) << i;
    }
    computer.Render(block.data(), NAN, 0.1, 16); // no crash, no hang
    computer.Render(nullptr, 0.0, 0.1, 0);
    // About 1e300 such steps would fit before the segment's end, far more than an integer can
    // count. All 16 samples stay next to x 0, and 1.5e-299 becomes 0 as a float.
    computer.Render(block.data(), 0.0, 1e-300, 16);
    EXPECT_EQ(block[15], 0.0f);
}

TEST(TwEnvelopeComputerTest, PlainAndSSE2BuildsAgree) {
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        const TwEnvelope envelope = RandomEnvelope(random, 3 + round % 10);
        std::vector<double> plainValues(777);
        std::vector<double> sse2Values(777);
        {
            // The computer is built and rendered while its guard is alive. Both computers use the
            // same envelope, so the flag is the only difference between the two results.
            ScopedSSE2 flag(false);
            Computer(envelope).RenderDouble(plainValues.data(), -0.05, 1.1 / 777, 777);
        }
        {
            ScopedSSE2 flag(true);
            Computer(envelope).RenderDouble(sse2Values.data(), -0.05, 1.1 / 777, 777);
        }
        for (int i = 0; i < 777; ++i) {
            // The two forms may order their arithmetic differently, so they are compared within
            // rounding rather than bit by bit.
            ASSERT_NEAR(plainValues[i], sse2Values[i], 1e-12) << round << " " << i;
        }
    }
}

TEST(TwEnvelopeComputerTest, CopiesAreIndependent) {
    Computer original(
        MakeEnvelope({Point(0.0, 0.0, TwEnvelopePointType::Mode1, 0.4),
                      Point(1.0, 1.0, TwEnvelopePointType::Stairs, 0.5), Point(2.0, 0.0)}));
    original.Seek(1.5);
    Computer copy(original);
    // A copy also takes over the place in the curve, so it can carry on from x 1.5 without a new
    // search.
    EXPECT_EQ(copy.GetCursor(), original.GetCursor());
    EXPECT_EQ(copy.GetPosition(), 1.5);
    // Replacing the original's segments must not touch those of the copy; shared segments would
    // show up in the next check.
    original.Build(MakeEnvelope({Point(0.0, 0.9)}));
    EXPECT_NEAR(ValueAt(copy, 0.5), 0.4, 1e-12); // 0.6 u + 0.4 u^2 at u = 0.5
    Computer assigned;
    assigned = copy;
    // x 1.3 lies in the stairs segment, so assignment is checked on another segment class than the
    // quadratic one above.
    EXPECT_EQ(ValueAt(assigned, 1.3), ValueAt(copy, 1.3));
    EXPECT_EQ(ValueAt(original, 1.3), 0.9);
}
