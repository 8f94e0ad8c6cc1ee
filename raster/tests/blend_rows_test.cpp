// The Alphablend row kernel against the step pixel by pixel, and the blits that use it.
#include "raster/blend_rows.h"

#include "raster/color_steps.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<TwColor> Noise(std::size_t count, std::uint32_t seed) {
    std::vector<TwColor> pixels(count);
    for (TwColor& pixel : pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = TwColor::FromValue(seed);
    }
    // The alphas at both ends of their range.
    if (count > 1) {
        pixels[0].alpha = 0;
        pixels[1].alpha = 255;
    }
    return pixels;
}

// Every count up to a few vectors and a tail, every constant alpha that matters at the ends.
TEST(TwAlphablendRowTest, MatchesTheStepPixelByPixel) {
    for (const int constant : {0, 1, 127, 128, 254, 255}) {
        for (std::int32_t count = 0; count <= 13; ++count) {
            const std::vector<TwColor> source = Noise(static_cast<std::size_t>(count) + 1, 5);
            std::vector<TwColor> kernel = Noise(static_cast<std::size_t>(count) + 1, 9);
            std::vector<TwColor> stepped = kernel;
            TwAlphablendRow(kernel.data(), source.data(), count,
                            static_cast<std::uint8_t>(constant));
            const TwColorOpSourceStep<TwColorOp::Alphablend> step{
                static_cast<std::uint8_t>(constant)};
            for (std::int32_t i = 0; i < count; ++i) {
                step(stepped[i], source[i]);
            }
            for (std::size_t i = 0; i < kernel.size(); ++i) {
                ASSERT_EQ(kernel[i].ToValue(), stepped[i].ToValue())
                    << "alpha " << constant << ", count " << count << ", pixel " << i;
            }
        }
    }
}

// A blit of a bitmap onto itself with overlapping rows keeps the pixel-by-pixel order.
TEST(TwAlphablendRowTest, OverlappingBlitOntoItselfKeepsThePixelOrder) {
    const auto fill = [](TwBitmap& bitmap) {
        const std::vector<TwColor> noise = Noise(16 * 2, 3);
        for (std::int32_t i = 0; i < 32; ++i) {
            bitmap.At(i % 16, i / 16) = noise[static_cast<std::size_t>(i)];
        }
    };
    TwBitmap bitmap(TwSize{16, 2}, false);
    fill(bitmap);
    TwBitmap expected(TwSize{16, 2}, false);
    fill(expected);
    TwDrawerToTwBitmap drawer(&bitmap);
    drawer.BitBlt(TwRect{2, 0, 15, 1}, bitmap, 0, 0, 200, TwColorOp::Alphablend);
    const TwColorOpSourceStep<TwColorOp::Alphablend> step{200};
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 2; x < 16; ++x) {
            step(expected.At(x, y), expected.At(x - 2, y));
        }
    }
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(bitmap.At(x, y).ToValue(), expected.At(x, y).ToValue()) << x << ", " << y;
        }
    }
}

} // namespace
