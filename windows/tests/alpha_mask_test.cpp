// Alpha masks: tiles, cells and run lists.
#include "windows/alpha_mask.h"

#include "windows/bitmap.h"
#include "windows/color.h"

#include <gtest/gtest.h>

// Tiles are 16 pixels wide here, so a width of 17 needs a second column and x = 3 and x = 16 fall
// into different tiles.
TEST(TwAlphaMaskTest, TilesExpandOnlyWhenADifferentValueIsWritten) {
    TwAlphaMask mask;
    mask.Create(17, 1);
    EXPECT_EQ(mask.GetTileColumns(), 2);
    EXPECT_EQ(mask.GetTileRows(), 1);
    // Writing the value a uniform tile already has must not expand it.
    mask.Set(3, 0, 0);
    mask.Set(16, 0, 0);
    EXPECT_TRUE(mask.IsTileUniform(3, 0));
    EXPECT_TRUE(mask.IsTileUniform(16, 0));
    mask.Set(16, 0, 9);
    EXPECT_FALSE(mask.IsTileUniform(16, 0));
    EXPECT_EQ(mask.Get(16, 0), 9);
    // Expanding one tile leaves its neighbour's values alone.
    EXPECT_EQ(mask.Get(3, 0), 0);
    mask.Create(0, 5);
    EXPECT_EQ(mask.GetWidth(), 0);
    EXPECT_EQ(mask.GetTileColumns(), 0);
}

// Coverage in a colour across a uniform and an expanded tile: the colour's alpha scales it.
TEST(TwAlphaMaskTest, ToBitmapColoursTheCoverage) {
    TwAlphaMask mask;
    mask.Create(20, 2);
    for (std::int32_t x = 0; x < 16; ++x) {
        mask.Set(x, 0, 255);
        mask.Set(x, 1, 255);
    }
    // A single differing value expands the second tile, while the first, filled with 255, is the
    // uniform one.
    mask.Set(17, 1, 128);
    const struct {
        std::uint8_t colourAlpha;
        std::int32_t x, y;
        std::uint8_t alpha;
    } cases[] = {{255, 3, 0, 255},  {127, 3, 1, 127}, {255, 19, 0, 0},
                 {255, 17, 1, 128}, {127, 17, 1, 64}, {0, 3, 0, 0}};
    // Coverage 128 under colour alpha 127 gives 128 x 127 / 255 = 63.75, expected as 64, so the
    // scaling rounds. Where the alpha is 0 the colour bytes are still expected.
    for (const auto& c : cases) {
        TwBitmap bitmap;
        mask.ToBitmap(bitmap, TwColor{10, 20, 30, c.colourAlpha});
        ASSERT_EQ(bitmap.GetWidth(), 20);
        ASSERT_EQ(bitmap.GetHeight(), 2);
        const TwColor pixel = bitmap.At(c.x, c.y);
        EXPECT_EQ(pixel, (TwColor{10, 20, 30, c.alpha})) << c.x << "," << c.y;
    }
    // A mask that was never created gives an empty bitmap.
    TwAlphaMask empty;
    TwBitmap bitmap;
    empty.ToBitmap(bitmap, TwColor{});
    EXPECT_EQ(bitmap.GetWidth(), 0);
}

TEST(TwAlphaMaskTest, RunListHoldsMaximalRunsOfNonZeroCoverage) {
    TwAlphaMask mask;
    mask.Create(20, 3);
    for (int x : {0, 1, 2, 5, 17, 18, 19}) {
        mask.Set(x, 1, 10);
    }
    mask.Set(4, 2, 1);
    // Setting values does not build the list; that takes the explicit call below.
    EXPECT_FALSE(mask.HasRunList());
    mask.BuildRunList();
    ASSERT_TRUE(mask.HasRunList());
    // Each run is row, first x, last x, both ends included, so a lone pixel has equal ends. Row 0
    // is empty and adds nothing.
    EXPECT_EQ(*mask.GetRunList(),
              (std::vector<TwAlphaMaskRun>{{1, 0, 2}, {1, 5, 5}, {1, 17, 19}, {2, 4, 4}}));
    mask.Free();
    EXPECT_FALSE(mask.HasRunList());
}

// The hue circle is spread over a byte, so green lies at 255 / 3 = 85 and blue at 170. The colours
// are written blue first.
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
    // 256 - 21 = 235.
    EXPECT_EQ(h, 235);
    TwColor grey{7, 7, 7, 9};
    grey.ToHSV(h, s, v);
    // Only the saturation is checked for grey, which has no hue of its own.
    EXPECT_EQ(s, 0);
    TwColor c{0, 0, 0, 33};
    c.FromHSV(0, 0, 120);
    // Saturation 0 puts the value into all three channels, and the alpha of 33 is kept.
    EXPECT_EQ(c, (TwColor{120, 120, 120, 33}));
    c.FromHSV(0, 255, 255);
    EXPECT_EQ(c, (TwColor{0, 0, 255, 33}));
    EXPECT_EQ(TwColor::FromValue(0x80112233).ToValue(), 0x80112233u);
    // Alpha is the top byte and blue the lowest.
    EXPECT_EQ(TwColor::FromValue(0x80112233), (TwColor{0x33, 0x22, 0x11, 0x80}));
}
