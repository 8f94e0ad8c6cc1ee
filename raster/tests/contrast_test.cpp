// Contrast and brightness adjustment.
#include "raster/contrast.h"

#include "windows/bitmap.h"

#include <gtest/gtest.h>

namespace {

// Checks the contrast and brightness change on small uniform bitmaps. The table runs one channel
// value through one pair of settings and expects alpha to stay as it was, and a separate test
// checks that the clip rectangle limits what changes.
struct ContrastCase {
    const char* name;
    TwContrastAndBrightness change;
    std::uint8_t in;
    std::uint8_t out;
};

// The results fit (in - 127) x first / 255 + 127 + second, limited to 0..255. For Inverted that is
// 117 + 127 = 244, for DoubleContrast 146 + 127 = 273, held at 255. HugeFactor has a product too
// large for 32 bits.
const ContrastCase contrastCases[] = {
    {"IdentityDark", {255, 0}, 3, 3},     {"IdentityBright", {255, 0}, 250, 250},
    {"FlatGrey", {0, 0}, 200, 127},       {"FlatWithOffset", {0, 200}, 10, 255},
    {"Inverted", {-255, 0}, 10, 244},     {"DoubleContrast", {510, 0}, 200, 255},
    {"DarkerFloor", {255, -300}, 100, 0}, {"HugeFactor", {INT32_MAX, INT32_MIN}, 1, 0},
};

class TwChangeContrastAndBrightnessTest : public ::testing::TestWithParam<ContrastCase> {};

} // namespace

TEST_P(TwChangeContrastAndBrightnessTest, MapsEachChannelAndKeepsAlpha) {
    const ContrastCase& c = GetParam();
    TwBitmap bitmap(TwSize{2, 1}, false);
    bitmap.Fill(TwColor{c.in, c.in, c.in, 77});
    TwChangeContrastAndBrightness(bitmap, c.change);
    EXPECT_EQ(bitmap.At(1, 0), (TwColor{c.out, c.out, c.out, 77}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwChangeContrastAndBrightnessTest,
                         ::testing::ValuesIn(contrastCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwChangeContrastAndBrightnessTest, TouchesOnlyTheClipRectangle) {
    TwBitmap bitmap(TwSize{3, 3}, false);
    bitmap.Fill(TwColor{10, 10, 10, 255});
    bitmap.SetClipRect(TwRect{1, 1, 1, 1});
    TwChangeContrastAndBrightness(bitmap, {0, 0});
    EXPECT_EQ(bitmap.At(1, 1).red, 127);
    EXPECT_EQ(bitmap.At(0, 0).red, 10);
    // The right edge, 1, is left of the left edge, 2, so the clip is empty and nothing may change.
    bitmap.SetClipRect(TwRect{2, 0, 1, 2});
    TwChangeContrastAndBrightness(bitmap, {0, 0});
    EXPECT_EQ(bitmap.At(2, 0).red, 10);
}
