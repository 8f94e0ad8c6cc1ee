// Tests of the logarithmic display axis and its FFT bin mapping.
#include "dsp/frequency_axis.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(TwFrequencyAxisTest, LayoutIsLogSpacedBinCentres) {
    auto axis = std::make_unique<TwFrequencyAxis>();
    EXPECT_TRUE(axis->SetFrequencies(20.0, 20000.0, 1024));
    EXPECT_EQ(axis->GetCount(), 1024);
    EXPECT_NEAR(axis->GetPointsPerDecade(), 1024.0 / 3.0, 1e-9);
    const float* f = axis->GetFrequencies();
    EXPECT_NEAR(f[0], 20.0 * std::pow(10.0, 0.5 * 3.0 / 1024), 1e-4);
    EXPECT_NEAR(f[1023], 20.0 * std::pow(10.0, 1023.5 * 3.0 / 1024), 0.01);
    // Constant ratio between neighbours.
    for (int i = 1; i < 1024; ++i)
        EXPECT_NEAR(f[i] / f[i - 1], std::pow(10.0, 3.0 / 1024), 1e-5);
    EXPECT_FALSE(axis->SetFrequencies(20.0, 20000.0, 1024));
    EXPECT_TRUE(axis->SetFrequencies(20.0, 20000.0, 512));
    EXPECT_TRUE(axis->SetFrequencies(20.0, 16000.0, 512));
    // Counts are held within the axis.
    axis->SetFrequencies(20.0, 20000.0, 5000);
    EXPECT_EQ(axis->GetCount(), TwFrequencyAxis::MaxPoints);
}

TEST(TwFrequencyAxisTest, BinPositionsStopBelowNyquist) {
    auto axis = std::make_unique<TwFrequencyAxis>();
    axis->Set(4096, 44100.0, 20.0, 30000.0, 1024);
    const float* f = axis->GetFrequencies();
    const float* r = axis->GetBinPositions();
    EXPECT_NEAR(r[0], f[0] * 4096.0 / 44100.0, 1e-4);
    EXPECT_NEAR(r[500], f[500] * 4096.0 / 44100.0, 1e-3);
    // No bin closer than one hertz below Nyquist: (N / rate) (rate - 2) / 2.
    const double highest = 4096.0 / 44100.0 * (44100.0 - 2.0) / 2.0;
    EXPECT_GT(f[1023], 22050.0f);
    EXPECT_NEAR(r[1023], highest, 1e-3);
    EXPECT_EQ(r[1022], r[1023]);
    EXPECT_LT(r[1023], 2048.0f);
}

TEST(TwFrequencyAxisTest, MappingIsCachedAndFollowsTheLayout) {
    auto axis = std::make_unique<TwFrequencyAxis>();
    // A new axis asked for size 1 at rate 0 computes nothing.
    axis->SetBinMapping(1, 0.0);
    EXPECT_EQ(axis->GetFFTSize(), 1);
    EXPECT_EQ(axis->GetSampleRate(), 0.0);

    axis->Set(2048, 48000.0, 20.0, 20000.0, 1024);
    const float before = axis->GetBinPositions()[700];
    // A new layout at the same size and rate moves the positions with it.
    axis->Set(2048, 48000.0, 40.0, 20000.0, 1024);
    const float after = axis->GetBinPositions()[700];
    EXPECT_NEAR(after, axis->GetFrequencies()[700] * 2048.0 / 48000.0, 1e-3);
    EXPECT_NE(before, after);
    // A new rate moves them too.
    axis->Set(2048, 96000.0, 40.0, 20000.0, 1024);
    EXPECT_NEAR(axis->GetBinPositions()[700], after / 2.0f, 1e-3);
}

TEST(TwFrequencyAxisTest, SectionsShowTheFrequenciesOfTheWhole) {
    auto whole = std::make_unique<TwFrequencyAxis>();
    whole->Set(2048, 44100.0, 20.0, 20000.0, 1024);
    auto section = std::make_unique<TwFrequencyAxis>();
    section->SetSection(*whole, 408, 411, 2048, 22050.0);
    ASSERT_EQ(section->GetCount(), 411);
    for (int i = 0; i < 411; ++i) {
        ASSERT_EQ(section->GetFrequencies()[i], whole->GetFrequencies()[408 + i]);
        ASSERT_NEAR(section->GetBinPositions()[i], 2.0 * whole->GetBinPositions()[408 + i], 1e-3);
    }
    EXPECT_EQ(section->GetLowFrequency(), whole->GetFrequencies()[408]);
    EXPECT_EQ(section->GetHighFrequency(), whole->GetFrequencies()[818]);
    // Held within the source.
    section->SetSection(*whole, 1000, 100, 2048, 22050.0);
    EXPECT_EQ(section->GetCount(), 24);
}

} // namespace
