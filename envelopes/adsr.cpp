// The ADSR: its defaults and the build of the note curve in the normal and the custom mode.
#include "envelopes/adsr.h"

#include "foundation/sync/lock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A setting below this magnitude counts as zero.
constexpr double Zero = 1e-50;
// Smallest spread of y values that the release stretch works with.
constexpr double MinimumSpread = 1e-20;

void ScaleX(TwEnvelope& shape, double factor, double offset) {
    shape.minimumX *= factor;
    shape.maximumX *= factor;
    for (TwEnvelopePoint* point : shape.GetPoints()) {
        point->x = point->x * factor + offset;
    }
}

} // namespace

TwADSR::TwADSR()
    : envelope(std::make_unique<TwEnvelope>()), computer(std::make_unique<TwEnvelopeComputer>()) {
    customAttackDecayShape.AddPoint(TwEnvelopePoint(0.0, 0.0));
    customAttackDecayShape.AddPoint(TwEnvelopePoint(0.5, 1.0));
    customAttackDecayShape.AddPoint(TwEnvelopePoint(1.0, 0.5));
    customReleaseShape.AddPoint(TwEnvelopePoint(0.0, 1.0));
    customReleaseShape.AddPoint(TwEnvelopePoint(1.0, 0.0));
}

TwADSR::~TwADSR() = default;

void TwADSR::AssignSettings(const TwADSR& other) {
    delay = other.delay;
    attack = other.attack;
    hold = other.hold;
    decay = other.decay;
    release = other.release;
    sustain = other.sustain;
    smoothing = other.smoothing;
    attackShape = other.attackShape;
    decayShape = other.decayShape;
    releaseShape = other.releaseShape;
    timeScale = other.timeScale;
    Update();
}

namespace {

// The settings an update works from, taken under the lock.
struct Snapshot {
    double delay;
    double attack;
    double hold;
    double decay;
    double release;
    double sustain;
    double smoothing;
    double attackShape;
    double decayShape;
    double releaseShape;
    double timeScale;
    bool custom;
    // Copies of the custom shapes (custom mode only).
    TwEnvelope customAttackDecayShape;
    TwEnvelope customReleaseShape;
    // The y range the normal curve keeps.
    double minimumY;
    double maximumY;
};

void BuildNormal(const Snapshot& settings, TwEnvelope& curve, TwADSRPositions& positions) {
    const double s = settings.timeScale;
    double& delayEnd = positions.delayEnd;
    double& attackEnd = positions.attackEnd;
    double& holdEnd = positions.holdEnd;
    double& decayEnd = positions.decayEnd;
    double& releaseStart = positions.releaseStart;
    double& releaseEnd = positions.releaseEnd;
    delayEnd = settings.delay * s;
    attackEnd = delayEnd + settings.attack * s;
    holdEnd = attackEnd + settings.hold * s;
    decayEnd = holdEnd + settings.decay * s;
    releaseStart = decayEnd + TwADSR::SustainStretch * s;
    releaseEnd = releaseStart + settings.release * s;

    // Every point: flags 0, type "Mode 2", curvature X 0.
    auto add = [&curve](double x, double y, double curvature, double smoothLeft,
                        double smoothRight) {
        TwEnvelopePoint point(x, y, 0, TwEnvelopePointType::Mode2);
        point.curvature = curvature;
        point.smoothX1 = smoothLeft;
        point.smoothX2 = smoothRight;
        curve.AddPoint(point);
    };
    add(0.0, 0.0, -settings.attackShape, 0.0, 0.0);
    if (delayEnd > 0.0) {
        add(delayEnd, 0.0, -settings.attackShape, settings.smoothing, settings.smoothing);
    }
    add(attackEnd, 1.0, settings.decayShape, settings.smoothing, settings.smoothing);
    if (holdEnd - MinimumSpread > attackEnd) {
        add(holdEnd, 1.0, settings.decayShape, settings.smoothing, settings.smoothing);
    }
    if (std::fabs(settings.sustain - 1.0) >= Zero) {
        add(decayEnd, settings.sustain, 0.0, settings.smoothing, 0.0);
    }
    add(releaseStart, settings.sustain, settings.releaseShape, 0.0, 0.0);
    add(releaseEnd, 0.0, 0.0, 0.0, 0.0);
    curve.minimumX = 0.0;
    curve.maximumX = releaseEnd;
}

void BuildCustom(const Snapshot& settings, TwEnvelope& curve, TwADSRPositions& positions) {
    const double s = settings.timeScale;
    const double a = settings.attack * s;
    positions.delayEnd = 0.0;
    positions.attackEnd = a;
    positions.holdEnd = a;
    positions.decayEnd = a;
    const double releaseStart = a + TwADSR::SustainStretch * s;
    const double releaseEnd = releaseStart + settings.release * s;
    positions.releaseStart = releaseStart;
    positions.releaseEnd = releaseEnd;

    // The attack-decay shape stretched over the attack time.
    curve = settings.customAttackDecayShape;
    ScaleX(curve, a, 0.0);
    curve.minimumX = 0.0;
    curve.maximumX = releaseEnd;

    // The release shape stretched over the release time, from the release start.
    TwEnvelope releaseCurve(settings.customReleaseShape);
    ScaleX(releaseCurve, settings.release * s, releaseStart);
    const int releaseCount = releaseCurve.GetPointCount();
    if (releaseCount > 0 && curve.GetPointCount() > 0) {
        const double first = releaseCurve.GetPoint(0)->y;
        if (std::fabs(first) >= Zero) {
            // The release starts at the level where the attack-decay shape ends.
            const double gain = curve.GetPoint(curve.GetPointCount() - 1)->y / first;
            releaseCurve.minimumY *= gain;
            releaseCurve.maximumY *= gain;
            for (TwEnvelopePoint* point : releaseCurve.GetPoints()) {
                point->y *= gain;
            }
        }
    }
    if (releaseCount >= 2) {
        double lowest = releaseCurve.GetPoint(0)->y;
        double highest = lowest;
        for (const TwEnvelopePoint* point : releaseCurve.GetPoints()) {
            lowest = std::min(lowest, point->y);
            highest = std::max(highest, point->y);
        }
        if (highest - lowest > MinimumSpread) {
            // The points after the first stretched linearly onto the release's y range.
            const double bottom = releaseCurve.minimumY;
            const double top = releaseCurve.maximumY;
            const double scale = (top - bottom) / (highest - lowest);
            for (int i = 1; i < releaseCount; ++i) {
                TwEnvelopePoint* point = releaseCurve.GetPoint(i);
                point->y = (point->y - lowest + bottom) * scale;
            }
        }
    }
    for (const TwEnvelopePoint* point : releaseCurve.GetPoints()) {
        curve.AddPoint(*point);
    }
    curve.Normalize();
}

} // namespace

void TwADSR::Update() {
    // The settings are taken under the lock (editors change the custom shapes under it); the
    // curve is built without it and swapped in under it again.
    Snapshot settings{};
    {
        TwLocker locker(lock);
        settings.delay = delay;
        settings.attack = attack;
        settings.hold = hold;
        settings.decay = decay;
        settings.release = release;
        settings.sustain = sustain;
        settings.smoothing = smoothing;
        settings.attackShape = attackShape;
        settings.decayShape = decayShape;
        settings.releaseShape = releaseShape;
        settings.timeScale = timeScale;
        settings.custom = custom;
        if (custom) {
            settings.customAttackDecayShape = customAttackDecayShape;
            settings.customReleaseShape = customReleaseShape;
        }
        settings.minimumY = envelope->minimumY;
        settings.maximumY = envelope->maximumY;
    }
    auto curve = std::make_unique<TwEnvelope>();
    TwADSRPositions built{};
    if (settings.custom) {
        BuildCustom(settings, *curve, built);
    } else {
        curve->minimumY = settings.minimumY;
        curve->maximumY = settings.maximumY;
        BuildNormal(settings, *curve, built);
    }
    auto builtComputer = std::make_unique<TwEnvelopeComputer>(*curve);
    {
        TwLocker locker(lock);
        positions = built;
        std::swap(envelope, curve);
        std::swap(computer, builtComputer);
    }
    // The previous curve and computer are freed here, outside the lock.
}
