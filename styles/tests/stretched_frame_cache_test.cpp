// The kept texture frames: a blit of one gives the pixels of drawing the parts, a size drawn before
// is not drawn again, the budget holds with the least recently used going first, and frames
// that would blend differently are refused.
#include "styles/textured/stretched_frame_cache.h"

#include "controls/basic/progress_bar.h"
#include "raster/drawer_to_bitmap.h"
#include "styles/definition/style_image.h"
#include "styles/textured/textured_style.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Pixels that all differ, alpha included (0 and 255 among them), so that any difference in the
// samples shows.
void FillNoise(TwBitmap& bitmap, std::uint32_t seed) {
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            TwColor colour = TwColor::FromValue(seed);
            if (x == 0) {
                colour.alpha = y % 2 == 0 ? 255 : 0;
            }
            bitmap.At(x, y) = colour;
        }
    }
}

std::unique_ptr<TwBitmap> Noise(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    auto bitmap = std::make_unique<TwBitmap>(TwSize{width, height}, false);
    FillNoise(*bitmap, seed);
    return bitmap;
}

TwNinePartFrame Frame(std::int32_t border, std::int32_t targetBorder, std::uint8_t centre,
                      std::uint8_t edges) {
    TwNinePartFrame frame;
    frame.borderX = border;
    frame.borderY = border;
    frame.targetBorderX = targetBorder;
    frame.targetBorderY = targetBorder;
    frame.centreMode = centre;
    frame.topBottomMode = edges;
    frame.leftRightMode = edges;
    return frame;
}

bool SamePixels(const TwBitmap& a, const TwBitmap& b) {
    for (std::int32_t y = 0; y < a.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < a.GetWidth(); ++x) {
            if (a.At(x, y).ToValue() != b.At(x, y).ToValue()) {
                return false;
            }
        }
    }
    return true;
}

struct FrameCase {
    const char* name;
    TwSize texture;
    TwNinePartFrame frame;
    TwSize target;
};

struct BlendCase {
    TwColorOp op;
    std::int32_t alpha;
};

// The target lies inside a larger background with a clip rectangle that cuts its right and
// bottom edges: both ways must agree on every pixel of the background too.
TEST(TwStretchedFrameCacheTest, BlitOfKeptFrameEqualsDrawnParts) {
    const FrameCase frames[] = {
        {"corners scaled, all stretched", {12, 12}, Frame(4, 8, 0, 0), {61, 33}},
        {"corners unscaled, edges stretched", {13, 13}, Frame(5, -1, 0, 0), {100, 40}},
        {"tiled centre, repeated edges", {16, 10}, Frame(3, 3, 3, 1), {57, 29}},
        {"columns and rows repeated", {9, 9}, Frame(2, 3, 2, 2), {40, 45}},
        {"no borders: the whole texture stretched", {7, 5}, Frame(0, 0, 0, 0), {30, 90}},
        {"shrunk below the texture", {40, 40}, Frame(6, 6, 0, 0), {25, 18}},
        {"side borders only", {12, 12}, {3, 0, 0, 0, 0, 5, 0}, {50, 20}},
    };
    const BlendCase blends[] = {{TwColorOp::Alphablend, 255}, {TwColorOp::Alphablend, 128},
                                {TwColorOp::Overlay, 200},    {TwColorOp::Modulate, 255},
                                {TwColorOp::Add, 90},         {TwColorOp::Copy, 255}};
    for (const FrameCase& c : frames) {
        const auto made = Noise(c.texture.width, c.texture.height, 7);
        const TwBitmap& texture = *made;
        TwStretchedFrameCache cache;
        const TwBitmap* kept = cache.Get(1, texture, c.frame, c.target.width, c.target.height);
        ASSERT_NE(kept, nullptr) << c.name;
        ASSERT_EQ(kept->GetWidth(), c.target.width) << c.name;
        ASSERT_EQ(kept->GetHeight(), c.target.height) << c.name;
        const TwRect rect{5, 3, 5 + c.target.width - 1, 3 + c.target.height - 1};
        const TwRect clip{0, 0, rect.right - 4, rect.bottom - 2};
        for (const BlendCase& blend : blends) {
            const std::string name =
                std::string(c.name) + ", op " + std::to_string(static_cast<int>(blend.op));
            const auto directMade = Noise(c.target.width + 10, c.target.height + 6, 99);
            const auto blittedMade = Noise(c.target.width + 10, c.target.height + 6, 99);
            TwBitmap& direct = *directMade;
            TwBitmap& blitted = *blittedMade;
            // Some background pixels transparent: Overlay copies onto those.
            for (std::int32_t x = 0; x < direct.GetWidth(); x += 3) {
                direct.At(x, 4).alpha = 0;
                blitted.At(x, 4).alpha = 0;
            }
            TwDrawerToTwBitmap directDrawer(&direct);
            TwDrawerToTwBitmap blittedDrawer(&blitted);
            directDrawer.SetClipRect(clip);
            blittedDrawer.SetClipRect(clip);
            TwDrawNinePartFrame(directDrawer, rect, texture,
                                TwRect{0, 0, texture.GetWidth() - 1, texture.GetHeight() - 1},
                                c.frame, blend.alpha, blend.op);
            blittedDrawer.BitBlt(rect, *kept, 0, 0, blend.alpha, blend.op);
            EXPECT_TRUE(SamePixels(direct, blitted)) << name;
        }
    }
}

TEST(TwStretchedFrameCacheTest, SizeDrawnBeforeIsNotDrawnAgain) {
    const auto made = Noise(12, 12, 3);
    TwBitmap& texture = *made;
    const TwNinePartFrame frame = Frame(4, 4, 0, 0);
    TwStretchedFrameCache cache;
    TwBitmap first;
    first.CopyFrom(*cache.Get(1, texture, frame, 50, 30));
    // The texture's pixels change under the same serial: a kept frame still shows the old ones.
    FillNoise(texture, 4);
    EXPECT_TRUE(SamePixels(*cache.Get(1, texture, frame, 50, 30), first));
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // Another serial, size or frame is another entry, drawn from the pixels as they are now.
    EXPECT_FALSE(SamePixels(*cache.Get(2, texture, frame, 50, 30), first));
    EXPECT_NE(cache.Get(1, texture, frame, 50, 31), nullptr);
    EXPECT_NE(cache.Get(1, texture, Frame(4, 5, 0, 0), 50, 30), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 4u);
    cache.Clear();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(cache.GetByteCount(), 0u);
    EXPECT_FALSE(SamePixels(*cache.Get(1, texture, frame, 50, 30), first));
}

TEST(TwStretchedFrameCacheTest, BudgetDropsLeastRecentlyUsedFirst) {
    const auto made = Noise(12, 12, 3);
    TwBitmap& texture = *made;
    const TwNinePartFrame frame = Frame(4, 4, 0, 0);
    // Three 40 x 40 frames fit (6400 bytes of pixels each, with some room for bookkeeping).
    TwStretchedFrameCache cache(3 * 6400 + 1000);
    TwBitmap kept[3];
    for (std::uint64_t serial = 1; serial <= 3; ++serial) {
        kept[serial - 1].CopyFrom(*cache.Get(serial, texture, frame, 40, 40));
    }
    FillNoise(texture, 4);
    // Serial 1 used again; the fourth frame then takes the place of serial 2.
    EXPECT_TRUE(SamePixels(*cache.Get(1, texture, frame, 40, 40), kept[0]));
    ASSERT_NE(cache.Get(4, texture, frame, 40, 40), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 3u);
    EXPECT_LE(cache.GetByteCount(), cache.GetByteBudget());
    EXPECT_TRUE(SamePixels(*cache.Get(3, texture, frame, 40, 40), kept[2]));
    EXPECT_TRUE(SamePixels(*cache.Get(1, texture, frame, 40, 40), kept[0]));
    EXPECT_FALSE(SamePixels(*cache.Get(2, texture, frame, 40, 40), kept[1])) << "drawn anew";
    // A frame larger than the whole budget is never kept; a budget of 0 keeps nothing.
    EXPECT_EQ(cache.Get(5, texture, frame, 200, 200), nullptr);
    cache.SetByteBudget(0);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(cache.Get(1, texture, frame, 40, 40), nullptr);
}

// Null answers leave the drawing to the parts: where they overlap or leave pixels undrawn, where
// nothing is stretched, and for sizes or modes that draw nothing.
TEST(TwStretchedFrameCacheTest, RefusesFramesThatBlendDifferently) {
    const auto texture = Noise(12, 12, 3);
    const auto tooSmall = Noise(6, 6, 3);
    struct Refused {
        const char* name;
        const TwBitmap* texture;
        TwNinePartFrame frame;
        TwSize target;
    };
    TwNinePartFrame unknownMode = Frame(4, 4, 0, 0);
    unknownMode.centreMode = 4;
    const Refused cases[] = {
        {"corners wider than half the target", texture.get(), Frame(4, 8, 0, 0), {15, 40}},
        {"corners higher than half the target", texture.get(), Frame(4, 8, 0, 0), {40, 15}},
        {"texture without a middle between its corners",
         tooSmall.get(),
         Frame(3, 3, 0, 0),
         {40, 40}},
        {"a plain copy of the texture", texture.get(), Frame(4, -1, 0, 0), {12, 12}},
        {"an empty target", texture.get(), Frame(4, 4, 0, 0), {0, 10}},
        {"an unknown fill mode", texture.get(), unknownMode, {40, 40}},
    };
    for (const Refused& c : cases) {
        TwStretchedFrameCache cache;
        EXPECT_EQ(cache.Get(1, *c.texture, c.frame, c.target.width, c.target.height), nullptr)
            << c.name;
        // Asked again, the answer stands.
        EXPECT_EQ(cache.Get(1, *c.texture, c.frame, c.target.width, c.target.height), nullptr)
            << c.name;
    }
}

// Copies and reads give a texture a serial of its own: kept frames never mix two textures up.
TEST(TwStretchedFrameCacheTest, EveryTextureHasItsOwnSerial) {
    TwTexture texture;
    TwTexture copy(texture);
    TwTexture assigned;
    const std::uint64_t before = assigned.GetSerial();
    assigned = texture;
    EXPECT_NE(copy.GetSerial(), texture.GetSerial());
    EXPECT_NE(assigned.GetSerial(), before);
    EXPECT_NE(assigned.GetSerial(), texture.GetSerial());
    EXPECT_NE(assigned.GetSerial(), copy.GetSerial());
}

// The progress bar's selector is tinted with main colour 0: after a rebuild with another colour
// the style draws as a fresh style of that colour, nothing of the frames kept before.
TEST(TwStretchedFrameCacheTest, RebuiltStyleDrawsItsNewLook) {
    const auto draw = [](TwTexturedStyle& style) {
        TwProgressBar bar(nullptr, TwString("progress"), 0.0, 200.0);
        bar.SetPosition(120.0);
        bar.SetSizeValue(TwPoint{150, 24});
        auto target = std::make_unique<TwBitmap>(TwSize{150, 24}, false);
        TwDrawerToTwBitmap drawer(target.get());
        style.DrawDecoration(bar, drawer);
        return target;
    };
    const TwString red("D02020FF");
    TwTexturedStyle style;
    style.Initialize(nullptr);
    const auto before = draw(style);
    ASSERT_GT(style.GetFrameCache().GetEntryCount(), 0u);
    style.GetResources().GetDirectory().SetAttribute(TwString("maincolor0"), red);
    style.Initialize(nullptr);
    const auto after = draw(style);

    TwTexturedStyle fresh;
    fresh.LoadDefaultResources();
    fresh.GetResources().GetDirectory().SetAttribute(TwString("maincolor0"), red);
    fresh.Initialize(nullptr);
    EXPECT_TRUE(SamePixels(*after, *draw(fresh)));
    EXPECT_FALSE(SamePixels(*after, *before));
    // Drawn again from the kept frames, the same pixels.
    EXPECT_TRUE(SamePixels(*draw(style), *after));
}

} // namespace
