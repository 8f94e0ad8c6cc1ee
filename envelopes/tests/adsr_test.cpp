// Tests of the ADSR: the built points in the normal and the custom mode, the evaluated curve and
// the lock around a rebuild.
#include "envelopes/adsr.h"

#include "foundation/core/exception.h"
#include "foundation/sync/lock.h"
#include "testing/bounded_wait.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// x is in time-scale units, so 0.01 at a scale of 44100 is 441; y is the level from 0 to 1.
struct Point {
    double x;
    double y;
};

// Copies only x and y out of the built envelope. Flags, types, curvature and smoothing are lost
// here, so tests that care about them read the points directly.
std::vector<Point> PointsOf(const TwADSR& adsr) {
    std::vector<Point> points;
    for (const TwEnvelopePoint* point : adsr.GetEnvelope().GetPoints()) {
        points.push_back({point->x, point->y});
    }
    return points;
}

void ExpectPoints(const TwADSR& adsr, const std::vector<Point>& expected) {
    const std::vector<Point> points = PointsOf(adsr);
    // Guards the indexing below against lists of different lengths. An ASSERT in a helper leaves
    // only the helper, so the calling test still runs its remaining checks.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-6) << "point " << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// Attack and decay take 441 each (0.01 * 44100), the sustain and the release 2205 each (0.05 *
// 44100). Delay and hold are 0, so their ends fall on the start and on the attack end and add no
// points.
TEST(TwADSRTest, DefaultTimingsAt44100) {
    TwADSR adsr;
    adsr.Update();
    EXPECT_DOUBLE_EQ(adsr.GetDelayEnd(), 0.0);
    EXPECT_DOUBLE_EQ(adsr.GetAttackEnd(), 441.0);
    EXPECT_DOUBLE_EQ(adsr.GetHoldEnd(), 441.0);
    EXPECT_DOUBLE_EQ(adsr.GetDecayEnd(), 882.0);
    EXPECT_DOUBLE_EQ(adsr.GetReleaseStart(), 3087.0);
    EXPECT_DOUBLE_EQ(adsr.GetReleaseEnd(), 5292.0);
    ExpectPoints(adsr, {{0, 0}, {441, 1}, {882, 0.5}, {3087, 0.5}, {5292, 0}});
    const TwEnvelope& envelope = adsr.GetEnvelope();
    EXPECT_EQ(envelope.minimumX, 0.0);
    EXPECT_EQ(envelope.maximumX, 5292.0);
    for (const TwEnvelopePoint* point : envelope.GetPoints()) {
        EXPECT_EQ(point->flags, 0u);
        EXPECT_EQ(point->type, TwEnvelopePointType::Mode2);
    }

    // The computer follows the straight segments of the default (all shapes 0).
    TwEnvelopeComputer& computer = adsr.GetComputer();
    // The x values rise from call to call because Seek only walks forward. 220.5 is halfway up the
    // attack, 4189.5 halfway between 3087 and 5292 on the release, and 10000 lies past the last
    // point.
    EXPECT_NEAR(computer.Seek(220.5), 0.5, 1e-9);
    EXPECT_NEAR(computer.Seek(441.0), 1.0, 1e-9);
    EXPECT_NEAR(computer.Seek(2000.0), 0.5, 1e-9);
    EXPECT_NEAR(computer.Seek(4189.5), 0.25, 1e-9);
    EXPECT_NEAR(computer.Seek(10000.0), 0.0, 1e-12);
}

TEST(TwADSRTest, OptionalPointsFollowTheSettings) {
    struct Case {
        const char* what;
        double delay;
        double attack;
        double hold;
        double sustain;
        std::vector<Point> expected;
    };
    // Settings that a case doesn't name keep their defaults. A dropped point still leaves its time
    // in place: with sustain 1 the release starts at 441 + 441 + 2205 = 3087, as it does with the
    // decay point present. With attack 0 the first two points share x 0, which makes a jump.
    const Case cases[] = {
        {"sustain 1 drops the decay point",
         0,
         0.01,
         0,
         1.0,
         {{0, 0}, {441, 1}, {3087, 1}, {5292, 0}}},
        {"a delay adds its point",
         0.1,
         0.01,
         0,
         0.5,
         {{0, 0}, {4410, 0}, {4851, 1}, {5292, 0.5}, {7497, 0.5}, {9702, 0}}},
        {"a hold adds a second peak",
         0,
         0.01,
         0.02,
         0.5,
         {{0, 0}, {441, 1}, {1323, 1}, {1764, 0.5}, {3969, 0.5}, {6174, 0}}},
        {"attack and hold 0 make one peak",
         0,
         0,
         0,
         0.5,
         {{0, 0}, {0, 1}, {441, 0.5}, {2646, 0.5}, {4851, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no setting carries over from the one before.
        TwADSR adsr;
        adsr.delay = c.delay;
        adsr.attack = c.attack;
        adsr.hold = c.hold;
        adsr.sustain = c.sustain;
        adsr.Update();
        ExpectPoints(adsr, c.expected);
    }
}

TEST(TwADSRTest, ShapesAndSmoothingGoToTheirPoints) {
    TwADSR adsr;
    adsr.delay = 0.1;
    adsr.attackShape = 0.5;
    adsr.decayShape = -0.25;
    adsr.releaseShape = 0.75;
    adsr.smoothing = 0.3;
    adsr.Update();
    const TwEnvelope& envelope = adsr.GetEnvelope();
    // The delay brings the sixth point; the indexes below depend on it.
    ASSERT_EQ(envelope.GetPointCount(), 6);
    const TwEnvelopePoint& start = *envelope.GetPoint(0);
    const TwEnvelopePoint& delayEnd = *envelope.GetPoint(1);
    const TwEnvelopePoint& peak = *envelope.GetPoint(2);
    const TwEnvelopePoint& decayEnd = *envelope.GetPoint(3);
    const TwEnvelopePoint& releaseStart = *envelope.GetPoint(4);
    // A segment takes its shape from its left point. The attack shape arrives with its sign turned
    // (0.5 becomes -0.5), while the decay and release shapes are passed on unchanged.
    EXPECT_EQ(start.curvature, -0.5);
    EXPECT_EQ(start.smoothX1, 0.0);
    EXPECT_EQ(delayEnd.curvature, -0.5);
    EXPECT_EQ(delayEnd.smoothX1, 0.3);
    EXPECT_EQ(delayEnd.smoothX2, 0.3);
    EXPECT_EQ(peak.curvature, -0.25);
    EXPECT_EQ(decayEnd.curvature, 0.0);
    EXPECT_EQ(decayEnd.smoothX1, 0.3);
    // Smoothing is left out towards the flat sustain: the decay end has it in smoothX1 only, and
    // the release start has none in smoothX1.
    EXPECT_EQ(decayEnd.smoothX2, 0.0);
    EXPECT_EQ(releaseStart.curvature, 0.75);
    EXPECT_EQ(releaseStart.smoothX1, 0.0);
}

TEST(TwADSRTest, CustomModeStretchesTheShapes) {
    TwADSR adsr;
    adsr.custom = true;
    adsr.attack = 0.5;
    adsr.release = 0.05;
    adsr.Update();
    // In custom mode the attack time covers the whole attack-decay shape: 0.5 * 44100 = 22050,
    // with the peak at half of it. The attack end and the decay end are therefore the same x. The
    // sustain adds 2205 and the release another 2205.
    ExpectPoints(adsr, {{0, 0}, {11025, 1}, {22050, 0.5}, {24255, 0.5}, {26460, 0}});
    EXPECT_DOUBLE_EQ(adsr.GetAttackEnd(), 22050.0);
    EXPECT_DOUBLE_EQ(adsr.GetDecayEnd(), 22050.0);
    EXPECT_DOUBLE_EQ(adsr.GetReleaseStart(), 24255.0);
    EXPECT_DOUBLE_EQ(adsr.GetReleaseEnd(), 26460.0);
    EXPECT_EQ(adsr.GetEnvelope().maximumX, 26460.0);

    // A release that starts at 0 is not rescaled to the attack-decay end; its later points are
    // stretched onto the release's y range.
    adsr.customReleaseShape.Clear();
    // The x values 0, 0.5 and 1 map to 24255, 24255 + 0.5 * 2205 = 25357.5 and 26460. The y values
    // are doubled: 0.5 becomes 1 and 0.25 becomes 0.5.
    adsr.customReleaseShape.AddPoint(TwEnvelopePoint(0.0, 0.0));
    adsr.customReleaseShape.AddPoint(TwEnvelopePoint(0.5, 0.5));
    adsr.customReleaseShape.AddPoint(TwEnvelopePoint(1.0, 0.25));
    adsr.Update();
    ExpectPoints(adsr, {{0, 0}, {11025, 1}, {22050, 0.5}, {24255, 0}, {25357.5, 1}, {26460, 0.5}});
}

TEST(TwADSRTest, FailedBuildKeepsThePreviousCurve) {
    TwADSR adsr;
    adsr.Update();
    adsr.custom = true;
    // The bad type makes the custom build throw after a good curve already exists.
    adsr.customAttackDecayShape.GetPoint(0)->type = 42;
    EXPECT_THROW(adsr.Update(), TwException);
    EXPECT_EQ(adsr.GetEnvelope().GetPointCount(), 5);
    // The point count alone could not tell the curves apart, as the default custom shapes also
    // give five points. The release end can: a custom build would put it at 441 + 2205 + 2205 =
    // 4851.
    EXPECT_DOUBLE_EQ(adsr.GetReleaseEnd(), 5292.0);
    EXPECT_NEAR(adsr.GetComputer().Seek(441.0), 1.0, 1e-9);
}

TEST(TwADSRTest, AssignSettingsCopiesAndRebuilds) {
    TwADSR source;
    source.attack = 0.02;
    source.sustain = 0.25;
    source.timeScale = 48000.0;
    TwADSR target;
    target.AssignSettings(source);
    // No Update is called on the target, so the rebuild has to come from AssignSettings. 960 is
    // 0.02 * 48000, which shows that the time scale is copied along with the attack.
    EXPECT_DOUBLE_EQ(target.GetAttackEnd(), 960.0);
    EXPECT_EQ(target.sustain, 0.25);
}

TEST(TwADSRTest, UpdateSwapsUnderTheLock) {
    // Declared before the ADSR that keeps its address, so it is destroyed after it.
    TwLock lock;
    TwADSR adsr;
    adsr.SetLock(&lock);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        lock.Lock(-1);
        held.store(true);
        while (!release.load()) {
            std::this_thread::yield();
        }
        lock.Unlock();
    });
    // The updater may start only once the holder owns the lock; otherwise Update could finish
    // first and the check below would fail.
    TwSpinUntil([&] { return held.load(); });
    std::atomic<bool> updated{false};
    std::thread updater([&] {
        adsr.Update();
        updated.store(true);
    });
    // Gives the updater time to reach the lock. If it starts late, updated is still false, so a
    // slow machine can't fail this check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(updated.load());
    // Must come before the joins: the holder spins until it sees this flag, and the updater waits
    // for the holder's lock.
    release.store(true);
    TwJoin(holder);
    TwJoin(updater);
    EXPECT_TRUE(updated.load());
    // Read after both joins, so no thread is still changing the envelope.
    EXPECT_EQ(adsr.GetEnvelope().GetPointCount(), 5);
}

} // namespace
