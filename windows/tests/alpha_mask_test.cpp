// Alpha masks: tiles, cells and run lists.
#include "windows/alpha_mask.h"

#include "windows/color.h"

#include <gtest/gtest.h>

TEST(TwAlphaMaskTest, TilesExpandOnlyWhenADifferentValueIsWritten) {
    TwAlphaMask mask;
    mask.Create(17, 1);
    EXPECT_EQ(mask.GetTileColumns(), 2);
    EXPECT_EQ(mask.GetTileRows(), 1);
    mask.Set(3, 0, 0);
    mask.Set(16, 0, 0);
    EXPECT_TRUE(mask.IsTileUniform(3, 0));
    EXPECT_TRUE(mask.IsTileUniform(16, 0));
    mask.Set(16, 0, 9);
    EXPECT_FALSE(mask.IsTileUniform(16, 0));
    EXPECT_EQ(mask.Get(16, 0), 9);
    EXPECT_EQ(mask.Get(3, 0), 0);
    mask.Create(0, 5);
    EXPECT_EQ(mask.GetWidth(), 0);
    EXPECT_EQ(mask.GetTileColumns(), 0);
}

TEST(TwAlphaMaskTest, RunListHoldsMaximalRunsOfNonZeroCoverage) {
    TwAlphaMask mask;
    mask.Create(20, 3);
    for (int x : {0, 1, 2, 5, 17, 18, 19}) {
        mask.Set(x, 1, 10);
    }
    mask.Set(4, 2, 1);
    EXPECT_FALSE(mask.HasRunList());
    mask.BuildRunList();
    ASSERT_TRUE(mask.HasRunList());
    EXPECT_EQ(*mask.GetRunList(),
              (std::vector<TwAlphaMaskRun>{{1, 0, 2}, {1, 5, 5}, {1, 17, 19}, {2, 4, 4}}));
    mask.Free();
    EXPECT_FALSE(mask.HasRunList());
}

TEST(TwColorTest, HueSaturationValueRoundTrips) {
    std::uint8_t h, s, v;
    TwColor{0, 0, 255, 9}.ToHSV(h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    TwColor{0, 255, 0, 9}.ToHSV(h, s, v);
    EXPECT_EQ(h, 85);
    TwColor{255, 0, 0, 9}.ToHSV(h, s, v);
    EXPECT_EQ(h, 170);
    // Magenta-ish red wraps below 0: (0 - 100) x 255 / (6 x 200) = -21, taken modulo 256.
    TwColor{100, 0, 200, 9}.ToHSV(h, s, v);
    EXPECT_EQ(h, 235);
    TwColor grey{7, 7, 7, 9};
    grey.ToHSV(h, s, v);
    EXPECT_EQ(s, 0);
    TwColor c{0, 0, 0, 33};
    c.FromHSV(0, 0, 120);
    EXPECT_EQ(c, (TwColor{120, 120, 120, 33}));
    c.FromHSV(0, 255, 255);
    EXPECT_EQ(c, (TwColor{0, 0, 255, 33}));
    EXPECT_EQ(TwColor::FromValue(0x80112233).ToValue(), 0x80112233u);
    EXPECT_EQ(TwColor::FromValue(0x80112233), (TwColor{0x33, 0x22, 0x11, 0x80}));
}
