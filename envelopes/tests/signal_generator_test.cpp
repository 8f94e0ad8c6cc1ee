// Tests of the signal generator: shape tables, the layered Normal mode, the shaping operations,
// harmonic synthesis and analysis, table reads and the publication of new tables.
#include "envelopes/signal_generator.h"

#include "envelopes/signal_generator_value.h"
#include "testing/bounded_wait.h"
#include "xml/values/content.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One cycle has 8192 points. A quarter cycle is therefore 2048 points, half a cycle 4096, and each
// of the eight default steps 1024; the fixed indexes below build on these numbers.
constexpr int N = TwSignalGenerator::TableSize;

// The generator's table as read point by point (points 0 .. N - 1).
std::vector<float> TableOf(const TwSignalGenerator& generator) {
    // The copy is made while the reader is alive, so a later Update cannot change the returned
    // values.
    TwSignalGenerator::Reader reader(generator);
    return std::vector<float>(reader.GetTable(), reader.GetTable() + N);
}

// Negative swings count through their absolute value, and an empty vector gives 0. A NaN is passed
// over, because std::max keeps the old peak when the comparison is false, so finiteness needs a
// check of its own.
float PeakOf(const std::vector<float>& values) {
    float peak = 0.0f;
    for (float v : values) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(TwSignalGeneratorTest, NewGeneratorPlaysTheSineTableExactly) {
    // The table is read without a call to Update, so the constructor alone must leave a playable
    // one.
    TwSignalGenerator generator;
    EXPECT_EQ(generator.shapePosition, TwSignalGenerator::ShapeSine);
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    TwSignalGenerator::Reader reader(generator);
    for (int i = 0; i < N; ++i) {
        // Exact equality is required: a whole-number position with no layers must pass the shape
        // through without rounding it again.
        ASSERT_EQ(reader.GetTable()[i], sine[i]) << i;
    }
    // The guard point repeats point 0.
    EXPECT_EQ(reader.GetTable()[N], reader.GetTable()[0]);
    // N / 4 is point 2048, the crest at 90 degrees, and 3 * N / 4 is point 6144, the trough at 270
    // degrees.
    EXPECT_FLOAT_EQ(sine[N / 4], 1.0f);
    EXPECT_FLOAT_EQ(sine[3 * N / 4], -1.0f);
    EXPECT_EQ(generator.GetPeriod(), 1.0);
    EXPECT_EQ(generator.GetPointsPerPeriod(), 8192.0);
}

// One point of one shape table, with its formula evaluated in double; the float table has to agree
// within 1e-6.
struct ShapePoint {
    int shape;
    int index;
    double expected;
};

TEST(TwSignalGeneratorTest, ShapeTablesHoldTheirFormulas) {
    // With a zero seed the product vanishes and 2531011 >> 16 leaves 38, which the mask does not
    // change. The noise table thus starts at 38 / 32767, about 0.00116.
    const std::uint32_t firstNoise = ((0u * 214013u + 2531011u) >> 16) & 32767u;
    // Point 1024 is an eighth of a cycle, where a quarter-wave ramp stands at 0.5 and a sine at 45
    // degrees. The rectangle is probed on both sides of its edges: its ramp climbs from 0 to 1 in
    // 15 equal increments over 16 points.
    const ShapePoint cases[] = {
        {0, 1024, std::pow(0.5, 4.0)}, // Exponencial: u^4
        {0, 2048, 1.0},
        {1, 1024, 0.5}, // Triangle
        {1, 6144, -1.0},
        {2, 1024, std::pow(std::sin(std::numbers::pi / 4), 8.0)},
        {4, 1024, 0.5}, // Sine square: s * s at 45 degrees
        {6, 1000,
         0.5 * std::sin(2 * std::numbers::pi * 1000 / N) +
             0.3 * std::sin(4 * std::numbers::pi * 1000 / N) +
             0.1 * std::sin(8 * std::numbers::pi * 1000 / N)},
        {8, 0, 0.0}, // Disharmonics fades to zero at both ends
        {8, N - 1, 0.0},
        {9, 2048, 1.0},
        {10, 1024, std::pow(std::sin(std::numbers::pi / 4), 0.2)},
        {11, 0, 0.0}, // Rectangle with 16-point ramps
        {11, 1, 1.0 / 15},
        {11, 15, 1.0},
        {11, 2000, 1.0},
        {11, 4095, 0.0},
        {11, 4096, 0.0},
        {11, 4097, -1.0 / 15},
        {11, 6000, -1.0},
        {11, 8191, 0.0},
        {12, 0, 1.0}, // Saw
        {12, 4096, 0.5},
        {13, 4096, 0.0}, // Full saw
        {13, 6144, -0.5},
        {14, 0, firstNoise / 32767.0},                // Noise
        {15, 0, (0xCCDD1122u % 1000000u) * 0.000001}, // Mess
        {15, 1, ((1111917978u ^ 0xCCDD1122u) % 1000000u) * 0.000001},
    };
    for (const ShapePoint& c : cases) {
        EXPECT_NEAR(TwSignalGenerator::GetShapeTable(c.shape)[c.index], c.expected, 1e-6)
            << TwSignalGenerator::GetShapeName(c.shape) << " point " << c.index;
    }
    // Every mirrored shape has the symmetry of a sine.
    for (int shape : {0, 1, 2, 3, 4, 5, 9, 10}) {
        const float* t = TwSignalGenerator::GetShapeTable(shape);
        // Starting at 1 keeps N - i inside the table. For i = 38 the points 4058, 4134 and 8154
        // must hold t[38], -t[38] and -t[38].
        for (int i = 1; i < N / 4; i += 37) {
            ASSERT_EQ(t[N / 2 - i], t[i]) << shape;
            ASSERT_EQ(t[N / 2 + i], -t[i]) << shape;
            ASSERT_EQ(t[N - i], -t[i]) << shape;
        }
    }
    // The spelling matters as it stands, since typed text is matched against these names as well.
    EXPECT_STREQ(TwSignalGenerator::GetShapeName(0), "Exponencial");
    EXPECT_STREQ(TwSignalGenerator::GetShapeName(15), "Mess");
    EXPECT_STREQ(TwSignalGenerator::GetShapeName(16), "");
}

TEST(TwSignalGeneratorTest, HarmonicShapesSumTheirPartialsAtEveryPoint) {
    // sin(k m pi / N) summed in double, rounded to float like the tables.
    const auto partial = [](double k, int m) { return std::sin(k * m * std::numbers::pi / N); };
    const float* harmonics = TwSignalGenerator::GetShapeTable(6);
    const float* more = TwSignalGenerator::GetShapeTable(7);
    const float* disharmonics = TwSignalGenerator::GetShapeTable(8);
    for (int m = 0; m < N; ++m) {
        const double first = 0.5 * partial(2, m) + 0.3 * partial(4, m) + 0.1 * partial(8, m);
        ASSERT_NEAR(harmonics[m], first, 1e-6) << m;
        ASSERT_NEAR(more[m], first + 0.05 * partial(16, m) + 0.02 * partial(32, m), 1e-6) << m;
        // Rises from 0 at point 0 to 1 at point 1023, holds, and falls back to 0 at point 8191.
        // This brings both ends of the uneven partials to zero, so the cycle joins without a jump.
        const double fade = std::min({m, N - 1 - m, 1023}) / 1023.0;
        const double third = 0.3 * partial(2, m) + 0.2 * partial(2.2, m) + 0.2 * partial(2.4, m) +
                             0.2 * partial(2.6, m) + 0.1 * partial(2.8, m);
        ASSERT_NEAR(disharmonics[m], fade * third, 1e-6) << m;
    }
}

TEST(TwSignalGeneratorTest, ShapePositionCrossFadesAndClamps) {
    TwSignalGenerator generator;
    // Halfway between shape 5 and shape 6, so both contribute with weight 0.5.
    generator.shapePosition = 5.5;
    generator.Update();
    std::vector<float> mix(N);
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    const float* harmonics = TwSignalGenerator::GetShapeTable(6);
    for (int i = 0; i < N; ++i) {
        mix[i] = 0.5f * sine[i] + 0.5f * harmonics[i];
    }
    // The mix does not peak at 1 by itself, so the expected values are divided by its peak, as the
    // generator does.
    const float peak = PeakOf(mix);
    const std::vector<float> table = TableOf(generator);
    EXPECT_NEAR(PeakOf(table), 1.0f, 1e-6f);
    for (int i = 0; i < N; i += 97) {
        ASSERT_NEAR(table[i], mix[i] / peak, 1e-6f) << i;
    }
    EXPECT_DOUBLE_EQ(generator.GetFraction(), 0.5);

    // The last shape has no neighbour above it; the position must still play shape 15 and not
    // reach for a sixteenth.
    generator.shapePosition = 15.0;
    generator.Update();
    const float* mess = TwSignalGenerator::GetShapeTable(15);
    const std::vector<float> messTable = TableOf(generator);
    // The plain maximum serves as the peak here because this shape has no negative values.
    const float messPeak = *std::max_element(mess, mess + N);
    for (int i = 0; i < N; i += 101) {
        ASSERT_NEAR(messTable[i], mess[i] / messPeak, 1e-6f);
    }

    generator.shapePosition = -1.0;
    generator.Update();
    // Update writes the limited position back to the field, so the setting and the table agree
    // afterwards.
    EXPECT_EQ(generator.shapePosition, 0.0);
    generator.shapePosition = 99.0;
    generator.Update();
    EXPECT_EQ(generator.shapePosition, 15.0);
}

TEST(TwSignalGeneratorTest, UnipolarShapesStayUnipolar) {
    // Position 13, the full saw, is left out because it goes below zero. For the others,
    // normalising may scale the values but must not shift them around zero.
    for (double position : {12.0, 14.0, 15.0}) {
        TwSignalGenerator generator;
        generator.shapePosition = position;
        generator.Update();
        const std::vector<float> table = TableOf(generator);
        EXPECT_GE(*std::min_element(table.begin(), table.end()), 0.0f) << position;
        EXPECT_NEAR(*std::max_element(table.begin(), table.end()), 1.0f, 1e-6f) << position;
    }
}

TEST(TwSignalGeneratorTest, EightFullStepsGiveFourCyclesOfASquare) {
    TwSignalGenerator generator;
    // At full depth the steps replace the shape entirely, so nothing of the sine may remain in the
    // table.
    generator.stepDepth = 1.0;
    generator.Update();
    const std::vector<float> table = TableOf(generator);
    for (int i = 0; i < N; ++i) {
        // i / 1024 is the step number: points 0 to 1023 belong to step 0 at 1, points 1024 to 2047
        // to step 1 at -1, and so on.
        const float expected = ((i / 1024) % 2 == 0) ? 1.0f : -1.0f;
        ASSERT_EQ(table[i], expected) << i;
    }
}

TEST(TwSignalGeneratorTest, PartialStepDepthLayersOverTheShape) {
    TwSignalGenerator generator;
    generator.stepDepth = 0.5;
    // Two steps of 4096 points each, the first at 1 and the second at -1.
    generator.stepCount = 2;
    generator.Update();
    // b = sine * 0.5 + steps * 0.5, peak 1 at a quarter cycle: 0.5 + 0.5.
    const std::vector<float> table = TableOf(generator);
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    for (int i = 0; i < N; i += 61) {
        const float step = i < N / 2 ? 0.5f : -0.5f;
        // At three quarters of the cycle the sum is -0.5 - 0.5 = -1. Both halves therefore peak at
        // 1, and normalising leaves the sums as they are.
        ASSERT_NEAR(table[i], 0.5f * sine[i] + step, 1e-6f) << i;
    }
}

TEST(TwSignalGeneratorTest, FullEnvelopeIsNormalisedWithTheTenfoldFloor) {
    TwSignalGenerator generator;
    generator.envelopeDepth = 1.0;
    generator.Update();
    std::vector<float> table = TableOf(generator);
    EXPECT_NEAR(PeakOf(table), 1.0f, 1e-6f);
    EXPECT_NEAR(table[N / 4], 1.0f, 1e-6f);
    EXPECT_NEAR(table[3 * N / 4], -1.0f, 1e-6f);

    // A flat envelope at 0.05 is only lifted tenfold.
    generator.envelope.Clear();
    // Clear removes the default points, and the two new end points form a level line at 0.05.
    generator.envelope.AddEndPoints(0.05, 0.05);
    generator.Update();
    table = TableOf(generator);
    for (int i = 0; i < N; i += 127) {
        // Lifting 0.05 to a peak of 1 would take a gain of 20. The gain stops at 10, which gives
        // 0.5.
        ASSERT_NEAR(table[i], 0.5f, 1e-6f);
    }
}

TEST(TwSignalGeneratorTest, HarmonicModeReproducesPureHarmonics) {
    TwSignalGenerator generator;
    generator.mode = TwSignalGeneratorModeHarmonics;
    std::fill(std::begin(generator.harmonicMagnitudes), std::end(generator.harmonicMagnitudes),
              0.0f);
    generator.Update();
    // With no partial at all there is no peak to scale up to 1, and the table stays silent.
    EXPECT_EQ(PeakOf(TableOf(generator)), 0.0f);

    // The index counts from zero, so index 2 is the third harmonic. The phase is a fraction of
    // that harmonic's own cycle: 0.25 makes it start at its crest.
    struct Partial {
        int index;
        float phase;
    };
    for (const Partial& partial : {Partial{0, 0.0f}, Partial{2, 0.0f}, Partial{4, 0.25f}}) {
        // Clears the partial of the previous round. Phases left over from earlier rounds do not
        // matter while their magnitude is zero.
        std::fill(std::begin(generator.harmonicMagnitudes), std::end(generator.harmonicMagnitudes),
                  0.0f);
        generator.harmonicMagnitudes[partial.index] = 1.0f;
        generator.harmonicPhases[partial.index] = partial.phase;
        generator.Update();
        const std::vector<float> table = TableOf(generator);
        const int harmonic = partial.index + 1;
        for (int i = 0; i < N; i += 7) {
            const double expected =
                std::sin(2 * std::numbers::pi * (harmonic * i / double(N) + partial.phase));
            // Here the comparison allows 1e-4, wider than the 1e-6 used for the shape tables.
            ASSERT_NEAR(table[i], expected, 1e-4) << harmonic << " point " << i;
        }
        EXPECT_NEAR(PeakOf(table), 1.0f, 1e-6f);
    }
}

TEST(TwSignalGeneratorTest, ConvertToHarmonicsFindsThePartialsOfTheTable) {
    TwSignalGenerator generator;
    // Works in place: it takes the partials from the current table, fills the harmonic settings
    // and switches the mode.
    generator.ConvertToHarmonics();
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeHarmonics);
    EXPECT_FLOAT_EQ(generator.harmonicMagnitudes[0], 1.0f);
    EXPECT_NEAR(generator.harmonicPhases[0], 0.0f, 1e-5f);
    for (int k = 1; k < TwSignalGenerator::MaxHarmonics; ++k) {
        // The remaining partials need not be exactly zero, but each has to stay below one percent
        // of the fundamental.
        ASSERT_LT(generator.harmonicMagnitudes[k], 0.01f) << k;
    }
    // Read with no Update in between, so the conversion itself must leave a table that still
    // matches the sine.
    const std::vector<float> table = TableOf(generator);
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    for (int i = 0; i < N; i += 11) {
        ASSERT_NEAR(table[i], sine[i], 1e-4f) << i;
    }

    // A cosine (sine advanced by a quarter cycle) analyses to phase 0.25 of the fundamental.
    TwSignalGenerator shifted;
    shifted.mode = TwSignalGeneratorModeHarmonics;
    shifted.harmonicPhases[0] = 0.25f;
    // The conversion analyses the table, so the shifted wave has to be in it first.
    shifted.Update();
    shifted.ConvertToHarmonics();
    // Analysis and synthesis must share one phase convention, or converting a harmonic waveform
    // would turn its partials.
    EXPECT_NEAR(shifted.harmonicPhases[0], 0.25f, 1e-4f);
}

TEST(TwSignalGeneratorTest, GetValueInterpolatesAndWraps) {
    TwSignalGenerator generator;
    const std::vector<float> table = TableOf(generator);
    const double phase = 0.99999;
    // 0.99999 * 8192 is about 8191.918, so the read falls between the last point and point 0, with
    // most of the weight on point 0.
    const double scaled = phase * N;
    const float f = static_cast<float>(scaled - 8191.0);
    EXPECT_FLOAT_EQ(generator.GetValue(phase), table[8191] * (1.0f - f) + table[0] * f);
    EXPECT_EQ(generator.GetValue(1.25), generator.GetValue(0.25));
    // Half a point into the table both neighbours weigh 0.5, which makes the result exact.
    EXPECT_EQ(generator.GetValue(0.5 / N), 0.5f * (table[0] + table[1]));
    // Out-of-contract phases still read inside the table.
    EXPECT_TRUE(std::isfinite(generator.GetValue(-0.3)));
    // For such phases no particular value is promised, only that the result is a finite number.
    EXPECT_TRUE(std::isfinite(generator.GetValue(std::nan(""))));
    EXPECT_TRUE(std::isfinite(generator.GetValue(1e300)));

    double wrapped = 2.75;
    // Changes its argument in place and drops the whole cycles.
    generator.WrapPhase(wrapped);
    EXPECT_DOUBLE_EQ(wrapped, 0.75);
}

TEST(TwSignalGeneratorTest, HalveStretchesOrSqueezesTheFirstHalfCycle) {
    TwSignalGenerator generator;
    generator.shapePosition = 1.0; // triangle: peak at 2048, zero at 4096
    generator.operations.halve = 1.0;
    generator.Update();
    std::vector<float> table = TableOf(generator);
    // The first half (4096 points) now spans 8190 points: its peak lies near 4095.
    const auto peak = std::max_element(table.begin(), table.end()) - table.begin();
    // The peak moves from 2048 to 2048 * 8190 / 4096 = 4095; the tolerance covers the step to
    // whole points.
    EXPECT_NEAR(static_cast<double>(peak), 4095.0, 2.0);
    // Point 8000 now reads near position 4001, just before the zero crossing at 4096. Without the
    // stretch it would lie in the negative half.
    EXPECT_GT(table[8000], 0.0f);

    generator.operations.halve = -1.0;
    generator.Update();
    table = TableOf(generator);
    // The first half is squeezed into points 0 and 1; the second half fills the rest.
    EXPECT_LE(table[100], 0.0f);
    // The second half is only stretched, so its trough still reaches -1.
    EXPECT_NEAR(*std::min_element(table.begin(), table.end()), -1.0f, 1e-6f);
}

TEST(TwSignalGeneratorTest, IdentityShapeTransformReadsAStretchedCycle) {
    TwSignalGenerator generator;
    // The default transform is a straight line between two end points, so switching it on changes
    // how the cycle is read but does not bend it.
    generator.operations.shapeTransformEnabled = true;
    generator.Update();
    const std::vector<float> table = TableOf(generator);
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    // Point i reads position i * 8192 / 8191; the last point reads point 0 again.
    EXPECT_NEAR(table[N - 1], sine[0], 1e-5f);
    for (int i = 0; i < N; i += 173) {
        // The offset grows along the table: at i = 8131 the position is about 8131.993, almost a
        // whole point further on.
        const double p = i * double(N) / (N - 1);
        const int w = static_cast<int>(p);
        const float fraction = static_cast<float>(p - w);
        const float expected = sine[w % N] * (1.0f - fraction) + sine[(w + 1) % N] * fraction;
        ASSERT_NEAR(table[i], expected, 1e-4f) << i;
    }
}

TEST(TwSignalGeneratorTest, ShapingChainKeepsItsTablesInBounds) {
    // Settings beyond the editors' ranges (only stored items carry them) and counts beyond the
    // arrays: the update must stay inside every table and give a finite, normalised waveform.
    TwSignalGenerator generator;
    generator.operations.skew = 7.0;
    generator.operations.fullSkew = -9.0;
    generator.operations.halve = 3.0;
    // Fills every harmonic slot; the phases run from 0 downwards, so negative ones are covered
    // too.
    for (int h = 0; h < TwSignalGeneratorOperations::HarmonicCount; ++h) {
        generator.operations.harmonicAmplitudes[h] = 0.5;
        generator.operations.harmonicPhases[h] = -0.3 * h;
    }
    generator.operations.shapeTransformEnabled = true;
    generator.operations.amplitudeTransformEnabled = true;
    generator.smoothness = 4.0;
    generator.stepCount = 1000;
    generator.stepDepth = 0.5;
    generator.envelopeDepth = 0.5;
    generator.Update();
    std::vector<float> table = TableOf(generator);
    // Checked before the peak, because PeakOf passes over NaN and could report a good peak for a
    // damaged table.
    for (float v : table) {
        ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_NEAR(PeakOf(table), 1.0f, 1e-5f);

    generator.mode = TwSignalGeneratorModeHarmonics;
    // Repeats the check for the other count, that of the harmonics, with the shaping settings left
    // as they are.
    generator.harmonicCount = 500;
    generator.Update();
    table = TableOf(generator);
    EXPECT_NEAR(PeakOf(table), 1.0f, 1e-5f);
}

TEST(TwSignalGeneratorTest, SmoothingRoundsTheSquare) {
    TwSignalGenerator generator;
    generator.stepDepth = 1.0;
    generator.smoothness = 0.2;
    generator.Update();
    const std::vector<float> table = TableOf(generator);
    // The edges at multiples of 1024 become ramps; the middle of each step stays at the top.
    EXPECT_NEAR(table[512], 1.0f, 1e-3f);
    // Ten points past the first falling edge the unsmoothed square is already at -1. A value
    // between -0.9 and 0.9 shows that the edge has become a ramp.
    EXPECT_GT(table[1024 + 10], -0.9f);
    EXPECT_LT(table[1024 + 10], 0.9f);
    EXPECT_GT(table[10], -0.9f); // the wrap from the last step is smoothed too
}

TEST(TwSignalGeneratorTest, ShapeTextsAndPositions) {
    int index = -1;
    EXPECT_DOUBLE_EQ(TwSignalGenerator::SplitShapePosition(5.25, index), 0.25);
    EXPECT_EQ(index, 5);
    // The last position is split as shape 14 with fraction 1, not shape 15 with fraction 0. The
    // index plus one is then still a valid shape for the cross-fade.
    EXPECT_DOUBLE_EQ(TwSignalGenerator::SplitShapePosition(15.0, index), 1.0);
    EXPECT_EQ(index, 14);
    EXPECT_DOUBLE_EQ(TwSignalGenerator::SplitShapePosition(20.0, index), 1.0);
    EXPECT_EQ(index, 14);
    EXPECT_DOUBLE_EQ(TwSignalGenerator::SplitShapePosition(-3.0, index), 0.0);
    EXPECT_EQ(index, 0);

    EXPECT_TRUE(TwSignalGenerator::GetShapeText(5.3) == TwString("70% Sine, 30% Harmonics"));
    EXPECT_TRUE(TwSignalGenerator::GetShapeText(5.0) == TwString("Sine"));
    // 4.996 is 99.6 percent of shape 5, which rounds to 100, so the text drops the other name and
    // shows no blend.
    EXPECT_TRUE(TwSignalGenerator::GetShapeText(4.996) == TwString("Sine"));
    EXPECT_TRUE(TwSignalGenerator::GetShapeText(15.0) == TwString("Mess"));
    EXPECT_TRUE(TwSignalGenerator::GetModeName(1) == TwString("Harmonics"));
    EXPECT_TRUE(TwSignalGenerator::GetModeName(7) == TwString("Normal"));
}

TEST(TwSignalGeneratorTest, ShapeValueShowsShapeNames) {
    double position = 5.3;
    // The value works on the local variable through a pointer, so texts set later can be checked
    // by reading position.
    TwValueSignalGeneratorShape bound{TwValueStorage<double>(&position)};
    EXPECT_TRUE(bound.GetDisplayText() == TwString("70% Sine, 30% Harmonics"));
    EXPECT_TRUE(bound.GetContentAt(1.0).GetText() == TwString("Mess"));
    // Content positions run from 0 to 1 over the range up to 15, so 1.0 / 15 is shape position 1.
    EXPECT_TRUE(bound.GetContentAt(1.0 / 15).GetText() == TwString("Triangle"));
    EXPECT_EQ(bound.max, 15.0);
    // Typed texts: the shape names and blends it shows, in any case; else a plain number.
    const std::pair<const char*, double> typed[] = {{"70% Sine, 30% Harmonics", 5.3},
                                                    {"Square", 5.3} /* no shape: kept */,
                                                    {"Mess", 15.0},
                                                    {"saw", 12.0},
                                                    {"exponencial", 0.0},
                                                    {"4.5", 4.5}};
    // The order of the rows matters: "Square" matches no shape and must leave the 5.3 set by the
    // row before it. "saw" must find shape 12, not the full saw at 13.
    for (const auto& [text, expected] : typed) {
        bound.SetDisplayText(TwString(text));
        EXPECT_DOUBLE_EQ(position, expected) << text;
    }

    std::unique_ptr<TwValue> created =
        TwCreateLayoutValueSignalGeneratorShape(TwString("TwValueSignalGeneratorShape"));
    // Must hold before the next line dereferences the pointer.
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->GetDisplayText() == TwString("Sine"));
    // For a type name other than its own the factory returns null and creates no value.
    EXPECT_EQ(TwCreateLayoutValueSignalGeneratorShape(TwString("double")), nullptr);
}

TEST(TwSignalGeneratorTest, CopiesCarryTheSettingsAndTheTable) {
    TwSignalGenerator source;
    source.shapePosition = 11.0;
    source.operations.skew = 0.3;
    source.Update();
    TwSignalGenerator copy(source);
    // Update is not called on the copy, so the table itself must have come across with the
    // settings.
    EXPECT_EQ(TableOf(copy), TableOf(source));
    EXPECT_EQ(copy.operations.skew, 0.3);

    TwSignalGenerator assigned;
    assigned = source;
    EXPECT_EQ(TableOf(assigned), TableOf(source));
    // The copy is independent: changing the source leaves it alone.
    source.operations.shapeTransform.Clear();
    source.shapePosition = 2.0;
    source.Update();
    EXPECT_EQ(assigned.operations.shapeTransform.GetPointCount(), 2);
    EXPECT_NE(TableOf(assigned), TableOf(source));
}

TEST(TwSignalGeneratorTest, ReadersNeverSeeAHalfWrittenTable) {
    TwSignalGenerator generator;
    const float* sine = TwSignalGenerator::GetShapeTable(5);
    // The writer below switches between just two waveforms, the sine and this square of eight full
    // steps, so a reader may see one or the other and nothing else.
    std::vector<float> square(N);
    for (int i = 0; i < N; ++i) {
        square[i] = ((i / 1024) % 2 == 0) ? 1.0f : -1.0f;
    }
    std::atomic<bool> done{false};
    // The threads only count mismatches; the result is checked once, after both have ended.
    std::atomic<int> mixedTables{0};
    std::atomic<int> blocks{0};
    std::thread reader([&] {
        while (!done.load()) {
            // A new reader is made for each pass, and both comparisons use its one table. If an
            // update wrote into that table meanwhile, it could match neither waveform.
            TwSignalGenerator::Reader block(generator);
            const float* t = block.GetTable();
            const bool isSine = std::equal(t, t + N, sine);
            const bool isSquare = std::equal(t, t + N, square.begin());
            if (!isSine && !isSquare) {
                mixedTables.fetch_add(1);
            }
            blocks.fetch_add(1);
        }
    });
    // Single reads, many per rebuild, see one table or the other as well.
    std::thread singleReader([&] {
        while (!done.load()) {
            for (int k = 1; k < 8; ++k) {
                // Half a point past k / 8, so two neighbouring points are averaged with equal
                // weight. For k = 1 these are points 1024 and 1025, giving -1 for the square and
                // about 0.707 for the sine.
                const float single = generator.GetValue(k / 8.0 + 0.5 / N);
                const int i = k * N / 8;
                const float sineValue = 0.5f * (sine[i] + sine[i + 1]);
                const float squareValue = 0.5f * (square[i] + square[(i + 1) % N]);
                // Exact comparison works because the phase and both weights are exact binary
                // fractions. A read that mixed points from both tables would match neither value.
                if (single != sineValue && single != squareValue) {
                    mixedTables.fetch_add(1);
                }
            }
        }
    });
    // Even rounds publish the square and odd rounds the sine. The generator starts with the sine,
    // so every Update changes the table.
    for (int i = 0; i < 40; ++i) {
        generator.stepDepth = (i % 2 == 0) ? 1.0 : 0.0;
        generator.Update();
    }
    // Let the reader see the last table at least once.
    TwSpinUntil([&] { return blocks.load() >= 2; });
    // Must come before the joins, since both threads loop until they see it.
    done.store(true);
    TwJoin(reader);
    TwJoin(singleReader);
    // Read after both joins, so no thread can still add to the count.
    EXPECT_EQ(mixedTables.load(), 0);
}

} // namespace
