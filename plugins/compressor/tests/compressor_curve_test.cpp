// The compressor's static curve: the steady-state gain of each knee mode against the curve's
// geometry worked out independently, the knee joints, and the special settings.
#include "plugins/compressor/compressor_curve.h"
#include "plugins/compressor/tests/compressor_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;

double Db(double gain) {
    return 20.0 * std::log10(gain);
}

// The static transfer curve from first principles: the line through (T, T) and (1, F) above the
// threshold; the linear knee the chord between the knee ends; the soft knee the circle tangent
// to both lines at the knee ends (found by walking along the lower line's normal).
struct ReferenceCurve {
    double t, f, j, n, ks, ke;
    int mode;

    ReferenceCurve(double root, double ratio, double knee, int kneeMode) : mode(kneeMode) {
        t = root * root;
        const double e = 20.0 * std::log10(t);
        f = std::pow(10.0, (e - e / ratio) / 20.0);
        j = (f - t) / (1.0 - t);
        n = t - j * t;
        ks = std::max(t - knee * 0.25 / std::sqrt(2.0), 1e-20); // never at or below 0
        ke = t + (t - ks) * std::sqrt(2.0) / std::sqrt(1.0 + j * j);
    }

    double Upper(double x) const { return j * x + n; }

    double Output(double x) const {
        if (mode == TwCompressorCurve::Hard) {
            return x > t ? Upper(x) : x;
        }
        if (x <= ks) {
            return x;
        }
        if (x >= ke) {
            return Upper(x);
        }
        if (mode == TwCompressorCurve::Linear) {
            const double b = (x - ks) / (ke - ks);
            return (1 - b) * ks + b * Upper(ke);
        }
        // Centre: (ks, ks) + s (1, -1) = (ke, Upper(ke)) + u (j, -1).
        const double s = ((ke - ks) * -1.0 - (Upper(ke) - ks) * j) / (1.0 * -1.0 - -1.0 * j);
        const double cx = ks + s;
        const double cy = ks - s;
        const double r2 = 2.0 * s * s;
        return cy + std::sqrt(r2 - (x - cx) * (x - cx));
    }
};

struct KneeCase {
    int mode;
    double threshold; // root amplitude
    double ratio;
    double knee;
};

class TwCompressorStaticCurveTest : public ::testing::TestWithParam<KneeCase> {};

TEST_P(TwCompressorStaticCurveTest, SteadyStateGainFollowsTheCurveWithin5Hundredths) {
    const KneeCase c = GetParam();
    const ReferenceCurve reference(c.threshold, c.ratio, c.knee, c.mode);
    // Levels from -60 dB to 0 dB in 3 dB steps, each held until the detector has settled.
    for (double levelDb = -60.0; levelDb <= 0.0; levelDb += 3.0) {
        TwCompressorFixture fixture(1);
        fixture.SetFloat(Plugin::ThresholdIndex, c.threshold);
        fixture.SetFloat(Plugin::RatioIndex, c.ratio);
        fixture.SetFloat(Plugin::KneeSizeIndex, c.knee);
        fixture.SetKneeMode(c.mode);
        const float x = static_cast<float>(std::pow(10.0, levelDb / 20.0));
        const auto out = fixture.RunConstant({x}, TwCompressorFixture::SampleRate / 2);
        const double measured = Db(out[0].back() / x);
        const double expected = Db(reference.Output(x) / x);
        EXPECT_NEAR(measured, expected, 0.05) << "level " << levelDb << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P(KneeModes, TwCompressorStaticCurveTest,
                         ::testing::Values(KneeCase{TwCompressorCurve::Hard, 0.5, 4.0, 0.25},
                                           KneeCase{TwCompressorCurve::Hard, 0.1, 20.0, 0.25},
                                           KneeCase{TwCompressorCurve::Linear, 0.5, 4.0, 0.25},
                                           KneeCase{TwCompressorCurve::Linear, 0.3, 8.0, 0.8},
                                           KneeCase{TwCompressorCurve::Soft, 0.5, 4.0, 0.25},
                                           KneeCase{TwCompressorCurve::Soft, 0.3, 8.0, 1.0}));

TEST(TwCompressorCurveTest, KneesJoinTheLinesAtBothEnds) {
    for (int mode : {TwCompressorCurve::Linear, TwCompressorCurve::Soft}) {
        for (double outputDb : {0.0, -6.0, 9.0}) {
            TwCompressorCurve::Settings settings;
            settings.kneeMode = mode;
            settings.threshold = 0.4;
            settings.ratio = 6.0;
            settings.kneeSize = 0.6;
            settings.gainDb = 3.0;
            settings.outputGainDb = outputDb;
            TwCompressorCurve curve;
            curve.Setup(settings);
            const double g0 = curve.GetTotalGain();
            const double ks = curve.GetKneeStart();
            const double ke = curve.GetKneeEnd();
            const double j = curve.GetSlope();
            const double n = curve.GetIntercept();
            ASSERT_LT(ks, curve.GetThreshold());
            ASSERT_GT(ke, curve.GetThreshold());
            EXPECT_NEAR(curve.StandardGain(ks), g0, 1e-9 * g0) << mode;
            EXPECT_NEAR(curve.StandardGain(ke), g0 * (j * ke + n) / ke, 1e-9 * g0) << mode;
            // Just inside the knee the gain is still within a hair of both neighbours.
            EXPECT_NEAR(curve.StandardGain(ks * (1 + 1e-7)), g0, 1e-5 * g0);
            EXPECT_NEAR(curve.StandardGain(ke * (1 - 1e-7)), g0 * (j * ke + n) / ke, 1e-5 * g0);
            // The knee lies below the hard corner and above the plain gain (it compresses).
            const double middle = curve.GetThreshold();
            EXPECT_LT(curve.StandardGain(middle), g0);
        }
    }
}

TEST(TwCompressorCurveTest, DegenerateSettingsSelectTheHardPair) {
    struct Case {
        int mode;
        double threshold;
        double ratio;
        double knee;
    } cases[] = {
        {TwCompressorCurve::Linear, 0.5, 4.0, 0.0}, // knee size 0
        {TwCompressorCurve::Soft, 0.5, 4.0, 0.0},
        {TwCompressorCurve::Soft, 0.5, 1.0, 0.5}, // ratio 1: J = 1
        {TwCompressorCurve::Soft, 1.0, 4.0, 0.5}, // threshold 0 dB: J = 1
    };
    for (const Case& c : cases) {
        TwCompressorCurve::Settings settings;
        settings.kneeMode = c.mode;
        settings.threshold = c.threshold;
        settings.ratio = c.ratio;
        settings.kneeSize = c.knee;
        TwCompressorCurve curve;
        curve.Setup(settings);
        EXPECT_EQ(curve.GetGainPair(), TwCompressorCurve::HardPair);
        EXPECT_TRUE(std::isfinite(curve.StandardGain(0.9)));
    }
}

TEST(TwCompressorCurveTest, ThresholdAtFullScaleIsAPureGain) {
    TwCompressorCurve::Settings settings;
    settings.threshold = 1.0;
    settings.ratio = 10.0;
    settings.gainDb = 6.0;
    settings.outputGainDb = -2.0;
    TwCompressorCurve curve;
    curve.Setup(settings);
    const double g0 = std::pow(10.0, 4.0 / 20.0);
    for (double x : {0.001, 0.3, 1.0, 2.0}) {
        EXPECT_NEAR(curve.StandardGain(x), g0, 1e-12) << x;
    }
}

TEST(TwCompressorCurveTest, ParallelLinesMeetFarAway) {
    double x = 0;
    double y = 0;
    TwCompressorCurve::IntersectLines(0, 0, 1, 1, 1, 0, 2, 2, x, y);
    EXPECT_EQ(x, 1.7e308);
    EXPECT_EQ(y, 1.7e308);
    TwCompressorCurve::IntersectLines(0, 0, 1, 0, 2, -1, 0, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
}

TEST(TwCompressorCurveTest, MaximizeMakesUpTheCompressionAtFullScale) {
    TwCompressorFixture fixture(1);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.3);
    fixture.SetFloat(Plugin::RatioIndex, 5.0);
    fixture.SetFloat(Plugin::OutputGainIndex, -4.0);
    fixture.SetSwitch(Plugin::MaximizeIndex, true);
    const auto out = fixture.RunConstant({1.0f}, TwCompressorFixture::SampleRate / 2);
    EXPECT_NEAR(Db(out[0].back()), -4.0, 0.01);
}

TEST(TwCompressorCurveTest, CurveGraphShowsTheCurveOnTheRootScale) {
    TwCompressorFixture fixture(1);
    fixture.SetFloat(Plugin::ThresholdIndex, 0.5);
    fixture.SetFloat(Plugin::RatioIndex, 4.0);
    const TwCompressorAudioEffectPlugin& effect = fixture.effect;
    // Below the threshold the identity; the corner at u = 0.5; full scale at sqrt(F).
    EXPECT_NEAR(effect.GetCurveGraphValue(0.25), 0.25, 1e-12);
    EXPECT_NEAR(effect.GetCurveGraphValue(0.5), 0.5, 1e-12);
    EXPECT_NEAR(effect.GetCurveGraphValue(1.0), std::sqrt(effect.GetCurve().GetFullScaleOutput()),
                1e-12);
    EXPECT_GE(effect.GetCurveGraphValue(0.0), 0.0);
}

} // namespace
