// Nine-part frames and bitmap parts: pixels through the rasterizer and the blits they call.
#include "controls/basic/nine_part_frame.h"

#include "foundation/core/exception.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which of the nine parts a coordinate falls in along one axis: 0 before the border, 1 inside,
// 2 after it.
int Band(int position, int border, int size) {
    if (position < border) {
        return 0;
    }
    // The last band starts at size - border. With a border of 10 and a size of 30, positions 0 to
    // 9 give 0, 10 to 19 give 1 and 20 to 29 give 2. Along a target of 100 the last band starts at
    // 90.
    return position >= size - border ? 2 : 1;
}

// A 30 x 30 texture with 10-pixel borders: each of the nine parts has its own red value; the
// corners also carry their coordinates in blue and green, so an unscaled copy shows exactly.
void DrawFrameTexture(TwBitmap& texture) {
    texture.Create(TwSize{30, 30}, false);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Parts are numbered row by row from 0 to 8, so the corners are 0, 2, 6 and 8. Their
            // red values run from 20 to 180 and fit into 8 bits.
            const int part = Band(y, 10, 30) * 3 + Band(x, 10, 30);
            const bool corner = part == 0 || part == 2 || part == 6 || part == 8;
            texture.At(x, y) = TwColor{static_cast<std::uint8_t>(corner ? x : 0),
                                       static_cast<std::uint8_t>(corner ? y : 0),
                                       static_cast<std::uint8_t>(20 + 20 * part), 255};
        }
    }
}

struct Blit {
    // Holds the name of the drawer method called, so that a table of expected blits also fixes
    // which kind of copy was used.
    std::string kind;
    TwRect rect;
    TwRect source;
    friend bool operator==(const Blit&, const Blit&) = default;
};

// Lets a failed comparison print the blits in readable form. It has to be in the namespace of Blit
// for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Blit& blit) {
    return out << blit.kind << " {" << blit.rect.left << ", " << blit.rect.top << ", "
               << blit.rect.right << ", " << blit.rect.bottom << "} from {" << blit.source.left
               << ", " << blit.source.top << ", " << blit.source.right << ", " << blit.source.bottom
               << "}";
}

// Records the blits it is asked for; BitBlt records its source point as a rectangle's top left.
class RecordingDrawer : public TwDrawer {
public:
    void PatBlt(const TwRect& rect, const TwBitmap&, const TwRect& source, std::int32_t,
                TwColorOp) override {
        // Opacity and colour operation are dropped here as in the other overrides, so tests with
        // this drawer check only the kind, place and order of the blits.
        blits.push_back({"PatBlt", rect, source});
    }
    void BitBlt(const TwRect& rect, const TwBitmap&, std::int32_t x, std::int32_t y, std::int32_t,
                TwColorOp) override {
        // A plain copy has no source size, so the last two numbers are always 0; the expected
        // lists must have zeros there too.
        blits.push_back({"BitBlt", rect, TwRect{x, y, 0, 0}});
    }
    void StretchBlt(const TwRect& rect, const TwBitmap&, const TwRect& source, std::int32_t,
                    TwColorOp) override {
        blits.push_back({"StretchBlt", rect, source});
    }
    void StretchBltH(const TwRect& rect, const TwBitmap&, const TwRect& source, std::int32_t,
                     TwColorOp) override {
        blits.push_back({"StretchBltH", rect, source});
    }
    void StretchBltV(const TwRect& rect, const TwBitmap&, const TwRect& source, std::int32_t,
                     TwColorOp) override {
        blits.push_back({"StretchBltV", rect, source});
    }

    // Kept in call order, and compared in that order.
    std::vector<Blit> blits;
};

} // namespace

TEST(TwNinePartFrameTest, ThirtySquareIntoHundredByFiftyKeepsCornersAndStretchesTheRest) {
    TwBitmap texture;
    DrawFrameTexture(texture);
    TwBitmap target(TwSize{100, 50}, false);
    TwDrawerToTwBitmap drawer(&target);
    TwDrawNinePartFrame(drawer, TwRect{0, 0, 99, 49}, texture, TwRect{0, 0, 29, 29},
                        TwNinePartFrame{10, 10}, 255, TwColorOp::Copy);

    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The borders are as wide in the target as in the texture, so the same band number
            // means the same part on both sides.
            const int column = Band(x, 10, 100);
            const int row = Band(y, 10, 50);
            const int part = row * 3 + column;
            const TwColor pixel = target.At(x, y);
            // Stretching mixes a uniform part with itself at 8-bit weights, which may lose up
            // to one step per axis; the parts lie 20 apart.
            ASSERT_NEAR(pixel.red, 20 + 20 * part, 2) << "at " << x << ", " << y;
            // Only pixels in an outer band on both axes belong to a corner; edges and centre are
            // stretched and have no exact source pixel.
            if (column != 1 && row != 1) {
                // Corners are the texture's own corners, pixel for pixel.
                const int sourceX = column == 0 ? x : x - 70;
                // The right corner starts at 90 in the target and at 20 in the texture, hence the
                // 70 above; the lower one starts at 40 against 20, hence the 20 here.
                const int sourceY = row == 0 ? y : y - 20;
                ASSERT_EQ(pixel, texture.At(sourceX, sourceY)) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(TwNinePartFrameTest, BlitsForEachBorderCase) {
    TwBitmap texture;
    DrawFrameTexture(texture);
    struct Case {
        const char* name;
        TwRect destination;
        TwNinePartFrame frame;
        std::vector<Blit> expected;
    };
    // The order is part of what is expected: top and bottom edge, the four corners, the side
    // edges, then the centre. Repeating along x leaves only the height to stretch, so those edges
    // use StretchBltV, and the sides use StretchBltH for the same reason. A border of 0 drops its
    // parts, and the rest span the full width. Borders of 10 drawn as 20 in a width of 60 leave 20
    // to 39 for the centre, and the corners are stretched because their sizes differ.
    const std::vector<Case> cases = {
        {"same size: one copy",
         TwRect{5, 5, 34, 34},
         TwNinePartFrame{10, 10},
         {{"BitBlt", TwRect{5, 5, 34, 34}, TwRect{0, 0, 0, 0}}}},
        {"borders 10, 10 into 100 x 50",
         TwRect{0, 0, 99, 49},
         TwNinePartFrame{10, 10, TwBitmapLayoutRepeat, TwBitmapLayoutRepeatX,
                         TwBitmapLayoutRepeatY},
         {{"StretchBltV", TwRect{10, 0, 89, 9}, TwRect{10, 0, 19, 9}},
          {"StretchBltV", TwRect{10, 40, 89, 49}, TwRect{10, 20, 19, 29}},
          {"BitBlt", TwRect{0, 0, 9, 9}, TwRect{0, 0, 0, 0}},
          {"BitBlt", TwRect{0, 40, 9, 49}, TwRect{0, 20, 0, 0}},
          {"BitBlt", TwRect{90, 0, 99, 9}, TwRect{20, 0, 0, 0}},
          {"BitBlt", TwRect{90, 40, 99, 49}, TwRect{20, 20, 0, 0}},
          {"StretchBltH", TwRect{0, 10, 9, 39}, TwRect{0, 10, 9, 19}},
          {"StretchBltH", TwRect{90, 10, 99, 39}, TwRect{20, 10, 29, 19}},
          {"PatBlt", TwRect{10, 10, 89, 39}, TwRect{10, 10, 19, 19}}}},
        {"borders 0, 5: top, bottom and centre only",
         TwRect{0, 0, 99, 49},
         TwNinePartFrame{0, 5},
         {{"StretchBlt", TwRect{0, 0, 99, 4}, TwRect{0, 0, 29, 4}},
          {"StretchBlt", TwRect{0, 45, 99, 49}, TwRect{0, 25, 29, 29}},
          {"StretchBlt", TwRect{0, 5, 99, 44}, TwRect{0, 5, 29, 24}}}},
        {"borders 10, 10 drawn as 20, 20 into 60 x 60: corners stretched",
         TwRect{0, 0, 59, 59},
         TwNinePartFrame{10, 10, TwBitmapLayoutStretch, TwBitmapLayoutStretch,
                         TwBitmapLayoutStretch, 20, 20},
         {{"StretchBlt", TwRect{20, 0, 39, 19}, TwRect{10, 0, 19, 9}},
          {"StretchBlt", TwRect{20, 40, 39, 59}, TwRect{10, 20, 19, 29}},
          {"StretchBlt", TwRect{0, 0, 19, 19}, TwRect{0, 0, 9, 9}},
          {"StretchBlt", TwRect{0, 40, 19, 59}, TwRect{0, 20, 9, 29}},
          {"StretchBlt", TwRect{40, 0, 59, 19}, TwRect{20, 0, 29, 9}},
          {"StretchBlt", TwRect{40, 40, 59, 59}, TwRect{20, 20, 29, 29}},
          {"StretchBlt", TwRect{0, 20, 19, 39}, TwRect{0, 10, 9, 19}},
          {"StretchBlt", TwRect{40, 20, 59, 39}, TwRect{20, 10, 29, 19}},
          {"StretchBlt", TwRect{20, 20, 39, 39}, TwRect{10, 10, 19, 19}}}},
        {"borders 0, 0: the whole source as centre",
         TwRect{0, 0, 99, 49},
         TwNinePartFrame{},
         {{"StretchBlt", TwRect{0, 0, 99, 49}, TwRect{0, 0, 29, 29}}}},
    };
    for (const Case& c : cases) {
        // A new drawer for each case, so the list holds the blits of that case alone.
        RecordingDrawer drawer;
        TwDrawNinePartFrame(drawer, c.destination, texture, TwRect{0, 0, 29, 29}, c.frame, 255,
                            TwColorOp::Alphablend);
        EXPECT_EQ(drawer.blits, c.expected) << c.name;
    }
}

TEST(TwNinePartFrameTest, EmptyBitmapDrawsNothing) {
    const TwBitmap empty;
    RecordingDrawer drawer;
    // The source rectangle is not empty, so it is the empty bitmap itself that has to stop the
    // drawing, here and in the single-part call below.
    TwDrawNinePartFrame(drawer, TwRect{0, 0, 9, 9}, empty, TwRect{0, 0, 9, 9},
                        TwNinePartFrame{2, 2}, 255, TwColorOp::Copy);
    TwDrawBitmapPart(drawer, TwRect{0, 0, 9, 9}, empty, TwRect{0, 0, 9, 9}, TwBitmapLayoutRepeat,
                     255, TwColorOp::Copy);
    EXPECT_TRUE(drawer.blits.empty());
}

TEST(TwNinePartFrameTest, UnknownModeThrowsAfterTheEarlierParts) {
    TwBitmap texture;
    DrawFrameTexture(texture);
    RecordingDrawer drawer;
    TwNinePartFrame frame{10, 10};
    // No layout mode has this value. Only the side edges use it, so the call gets through the
    // parts drawn before them, and the exception does not take those back.
    frame.leftRightMode = 4;
    EXPECT_THROW(TwDrawNinePartFrame(drawer, TwRect{0, 0, 99, 49}, texture, TwRect{0, 0, 29, 29},
                                     frame, 255, TwColorOp::Copy),
                 TwException);
    // The two edges and four corners before the side edges stay drawn.
    EXPECT_EQ(drawer.blits.size(), 6u);
}

TEST(TwNinePartFrameTest, RepeatTilesWholeSourcesAndCutsTheLastRowAndColumn) {
    TwBitmap tile(TwSize{10, 10}, false);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Each pixel carries its own coordinates, so a tile that is shifted or scaled shows up
            // at once.
            tile.At(x, y) =
                TwColor{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
        }
    }
    TwBitmap target(TwSize{30, 30}, false);
    TwDrawerToTwBitmap drawer(&target);
    // The target rectangle is 25 pixels wide and high: two whole tiles, at 0 to 9 and 10 to 19,
    // and half a tile at 20 to 24.
    TwDrawBitmapPart(drawer, TwRect{0, 0, 24, 24}, tile, TwRect{0, 0, 9, 9}, TwBitmapLayoutRepeat,
                     255, TwColorOp::Copy);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Inside the rectangle the remainder by 10 gives the tile's pixel, so x = 23 takes
            // column 3. Beyond it the target must keep its initial colour, which shows that the
            // last tiles are cut and do not spill over.
            const TwColor expected = x < 25 && y < 25 ? tile.At(x % 10, y % 10) : TwColor{};
            ASSERT_EQ(target.At(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

TEST(TwNinePartFrameTest, CentredBitmapPlacesItsMiddleOnThePoint) {
    TwBitmap marker(TwSize{5, 4}, false);
    RecordingDrawer drawer;
    TwDrawBitmapCentred(drawer, 10, 20, marker, 255, TwColorOp::Alphablend);
    // Half the size, rounded down, is taken off the point: 10 - 5 / 2 = 8 and 20 - 4 / 2 = 18.
    // With five columns, x = 10 is the exact middle; with four rows, y = 20 is the first row of
    // the lower half. The bitmap keeps its size, so it is a plain copy.
    const std::vector<Blit> expected = {{"BitBlt", TwRect{8, 18, 12, 21}, TwRect{0, 0, 0, 0}}};
    EXPECT_EQ(drawer.blits, expected);
}
