// The many-phase sine and cosine against the library's, and its lane paths against each other.
#include "plugins/auto_pitch/sine_cosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// |value - expected| in units of the last place of expected (0 when both are the same zero).
double UnitsApart(double value, double expected) {
    if (value == expected) {
        return 0.0;
    }
    const double magnitude = std::fabs(expected);
    return std::fabs(value - expected) /
           (std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude);
}

std::vector<double> Phases() {
    std::vector<double> phases = {0.0,    -0.0,    Pi,         -Pi,    Pi / 2, -Pi / 2,
                                  Pi / 4, -Pi / 4, 3 * Pi / 4, 1e-300, 1e-9,   -1e-9,
                                  2 * Pi, -2 * Pi, 1000.0,     -777.7, 0.5,    3.0};
    std::mt19937_64 generator(5);
    std::uniform_real_distribution<double> turn(-4.0, 4.0);
    while (phases.size() < 100003) {
        phases.push_back(turn(generator));
    }
    return phases;
}

TEST(TwSinesAndCosinesTest, WithinTwoUnitsOfTheLibrary) {
    const std::vector<double> phases = Phases();
    const int n = static_cast<int>(phases.size());
    std::vector<double> sines(n);
    std::vector<double> cosines(n);
    TwSinesAndCosines(phases.data(), sines.data(), cosines.data(), n);
    for (int i = 0; i < n; ++i) {
        ASSERT_LE(UnitsApart(sines[i], std::sin(phases[i])), 2.0) << phases[i];
        ASSERT_LE(UnitsApart(cosines[i], std::cos(phases[i])), 2.0) << phases[i];
    }
}

TEST(TwSinesAndCosinesTest, NonFinitePhasesGiveNaN) {
    const double phases[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    double sines[3];
    double cosines[3];
    TwSinesAndCosines(phases, sines, cosines, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(sines[i])) << i;
        EXPECT_TRUE(std::isnan(cosines[i])) << i;
    }
}

// Counts below and above a register's width take the two-lane, single and four-lane paths: a
// phase's values do not depend on which one it went through.
TEST(TwSinesAndCosinesTest, EveryCountGivesThePhaseTheSameBits) {
    const std::vector<double> phases = Phases();
    std::vector<double> sines(64);
    std::vector<double> cosines(64);
    TwSinesAndCosines(phases.data(), sines.data(), cosines.data(), 64);
    for (int n : {1, 2, 3, 5, 7, 13}) {
        std::vector<double> s(n);
        std::vector<double> c(n);
        TwSinesAndCosines(phases.data(), s.data(), c.data(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(s[i]), std::bit_cast<std::uint64_t>(sines[i]))
                << n << " " << i;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(c[i]), std::bit_cast<std::uint64_t>(cosines[i]))
                << n << " " << i;
        }
    }
    TwSinesAndCosines(phases.data(), sines.data(), cosines.data(), 0); // nothing to do
}

} // namespace
