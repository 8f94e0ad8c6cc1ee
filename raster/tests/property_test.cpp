// Random calls of every primitive with any coordinates: nothing outside the clip rectangle changes
// and nothing is read outside a bitmap (the sanitizer build checks the reads and writes).
#include "raster/drawer_to_bitmap.h"
#include "raster/tests/fake_font.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Values around the bitmap, at the 32-bit edges and in between.
class Values {
public:
    // The generator is seeded with a fixed value by the test, so a failing call number can be
    // reached again by running the same build.
    explicit Values(std::uint32_t seed) : random(seed) {}

    // Half of the picks fall in -15 to 44, on or near the 24-pixel target, so that many calls do
    // draw. The others are within 2 of a 32-bit limit, anywhere in 32 bits, or within 100000 of
    // zero.
    std::int32_t Coordinate() {
        switch (Pick(8)) {
        case 0:
            return INT32_MIN + static_cast<std::int32_t>(Pick(3));
        case 1:
            return INT32_MAX - static_cast<std::int32_t>(Pick(3));
        case 2:
            return static_cast<std::int32_t>(random());
        case 3:
            return static_cast<std::int32_t>(Pick(200001)) - 100000;
        default:
            return static_cast<std::int32_t>(Pick(60)) - 15;
        }
    }
    // Case 0 scales a coordinate by up to 2^39, which can reach about 2^70 and so exceeds 64-bit
    // integers too. The default adds a fraction of 0 to 0.999 in thousandths.
    double Real() {
        switch (Pick(6)) {
        case 0:
            return std::ldexp(static_cast<double>(Coordinate()), static_cast<int>(Pick(40)));
        case 1:
            return std::numeric_limits<double>::infinity();
        default:
            return static_cast<double>(Coordinate()) + Pick(1000) / 1000.0;
        }
    }
    // The square of 46340 is 2147395600 and fits in a signed 32-bit integer, while that of 46341
    // is 2147488281 and does not. The default range of -5 to 34 includes negative and zero radii
    // and some larger than the target.
    std::int32_t Radius() {
        switch (Pick(5)) {
        case 0:
            return Coordinate();
        case 1:
            return 46339 + static_cast<std::int32_t>(Pick(3));
        default:
            return static_cast<std::int32_t>(Pick(40)) - 5;
        }
    }
    // The four edges are drawn independently, so inverted rectangles are as ordinary here as
    // proper ones. The braces fix the drawing order as left, top, right, bottom.
    TwRect Rect() { return TwRect{Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }
    // Gives -1 to 17. The value 17 is one that the FillRectangle tests expect to draw nothing.
    TwColorOp Op() { return static_cast<TwColorOp>(static_cast<std::int32_t>(Pick(19)) - 1); }
    TwColor Colour() { return TwColor::FromValue(static_cast<std::uint32_t>(random())); }
    // Gives 0 to count - 1. The count must not be zero, as it is the divisor.
    std::uint32_t Pick(std::uint32_t count) { return static_cast<std::uint32_t>(random() % count); }

private:
    // One generator feeds all picks, so adding or removing a single pick changes every value after
    // it and thus the calls the test makes.
    std::mt19937 random;
};

} // namespace

TEST(TwRasterPropertyTest, RandomCallsWriteOnlyInsideTheClipRectangle) {
    constexpr int Calls = 20000;
    constexpr std::int32_t Size = 24;
    // The channels differ from each other, so a write that merely swaps them is noticed as well.
    constexpr TwColor Guard{0x5A, 0xA5, 0x3C, 0xC3};
    Values values(20261219);
    TwBitmap target(TwSize{Size, Size}, false);
    TwBitmap source(TwSize{7, 5}, false);
    source.Fill(TwColor{10, 200, 30, 128});
    TwAlphaMask mask;
    mask.Create(19, 17);
    for (int i = 0; i < 40; ++i) {
        mask.Set(static_cast<std::int32_t>(values.Pick(19)),
                 static_cast<std::int32_t>(values.Pick(17)),
                 static_cast<std::uint8_t>(values.Pick(256)));
    }
    // Holds the same coverage as the first mask but also a run list, so BlendBlt is tried with
    // both kinds of mask.
    TwAlphaMask maskWithRuns;
    maskWithRuns.Create(19, 17);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 19; ++x) {
            maskWithRuns.Set(x, y, mask.Get(x, y));
        }
    }
    // Comes after the last Set, so that the runs are built from the finished coverage.
    maskWithRuns.BuildRunList();
    TwFakeFont font;
    TwDrawerToTwBitmap drawer(&target);
    drawer.SetTextShadowAlpha(90);
    std::vector<TwPoint> points;
    for (int call = 0; call < Calls; ++call) {
        // Needed before each call: the previous one may have painted inside its own clip, and
        // those pixels could lie outside the new clip and be blamed on this call.
        target.Fill(Guard);
        // Each edge is -2 to 25, so the clip can reach past the bitmap on any side or be inverted.
        const TwRect clip{static_cast<std::int32_t>(values.Pick(Size + 4)) - 2,
                          static_cast<std::int32_t>(values.Pick(Size + 4)) - 2,
                          static_cast<std::int32_t>(values.Pick(Size + 4)) - 2,
                          static_cast<std::int32_t>(values.Pick(Size + 4)) - 2};
        drawer.SetClipRect(clip);
        // The check uses the rectangle the target holds, read back after the drawer has set it,
        // rather than the requested one.
        const TwRect& inside = target.GetClipRect();
        const TwColorOp op = values.Op();
        const TwColor colour = values.Colour();
        // The count covers cases 0 to 19 and the default. A new primitive needs its own case and a
        // higher count here, or it is never picked.
        const std::uint32_t primitive = values.Pick(21);
        switch (primitive) {
        case 0:
            drawer.Rectangle(values.Coordinate(), values.Coordinate(), values.Coordinate(),
                             values.Coordinate(), colour, op);
            break;
        case 1:
            drawer.FillRectangle(values.Coordinate(), values.Coordinate(), values.Coordinate(),
                                 values.Coordinate(), colour, op);
            break;
        case 2:
            drawer.FillRectangleGradient(values.Rect(), colour, values.Colour(),
                                         static_cast<std::int32_t>(values.Pick(3)), op);
            break;
        case 3:
            drawer.PatBlt(values.Rect(), source, values.Rect(), values.Coordinate(), op);
            break;
        case 4:
            drawer.BitBlt(values.Rect(), source, values.Coordinate(), values.Coordinate(),
                          values.Coordinate(), op);
            break;
        case 5:
            drawer.BlendBlt(values.Rect(), values.Pick(2) ? mask : maskWithRuns,
                            values.Coordinate(), values.Coordinate(), colour, op);
            break;
        case 6:
            drawer.StretchBlt(values.Rect(), source, values.Rect(), values.Coordinate(), op);
            break;
        case 7:
            drawer.StretchBltH(values.Rect(), source, values.Rect(), values.Coordinate(), op);
            break;
        case 8:
            drawer.StretchBltV(values.Rect(), source, values.Rect(), values.Coordinate(), op);
            break;
        case 9:
            drawer.DrawBitmapFrame(values.Rect(), source, values.Rect(),
                                   static_cast<std::int32_t>(values.Pick(64)), values.Coordinate(),
                                   op);
            break;
        case 10:
            // The start is random too, since LineTo begins at the pen that MoveTo sets.
            drawer.MoveTo(TwPoint{values.Coordinate(), values.Coordinate()});
            drawer.LineTo(TwPoint{values.Coordinate(), values.Coordinate()}, colour, op);
            break;
        case 11:
            drawer.MoveToSubpixel(TwPointDouble{values.Real(), values.Real()});
            drawer.LineToSubpixel(TwPointDouble{values.Real(), values.Real()}, colour, op);
            break;
        case 12:
            drawer.RoundRectangle(values.Rect(), values.Radius(), colour, op);
            break;
        case 13:
            drawer.FillRoundRectangle(values.Rect(), values.Radius(), colour, op);
            break;
        case 14:
            drawer.Circle(TwPoint{values.Coordinate(), values.Coordinate()}, values.Radius(),
                          colour, op);
            break;
        case 15:
            drawer.FillCircle(TwPoint{values.Coordinate(), values.Coordinate()}, values.Radius(),
                              colour, op);
            break;
        case 16:
        case 17:
            // Gives 0 to 6 points, so empty lists, single points and two-point polygons occur. The
            // loop overwrites the points left from earlier calls.
            points.resize(values.Pick(7));
            for (TwPoint& p : points) {
                p = TwPoint{values.Coordinate(), values.Coordinate()};
            }
            if (primitive == 16) {
                drawer.PolyLine(points, colour, op);
            } else {
                drawer.FillPolygon(points, colour, op);
            }
            break;
        case 18:
            // The text mixes spaces, a line break, a tab, a two-byte UTF-8 character, the wide W
            // and the half-covered h of the fake font.
            drawer.AlignedTextOut(&font, values.Coordinate(), values.Coordinate(),
                                  values.Coordinate(), values.Coordinate(),
                                  TwString("ab cd\n\xC2\xB0 WW\tq h"),
                                  static_cast<std::int32_t>(values.Pick(32)), colour, op);
            break;
        case 19:
            drawer.SetPixel(TwPoint{values.Coordinate(), values.Coordinate()}, colour);
            break;
        // The pixel read is discarded. The call matters for the read itself at coordinates far
        // outside the bitmap, and for leaving the target unchanged.
        default:
            (void)drawer.GetPixel(TwPoint{values.Coordinate(), values.Coordinate()});
            break;
        }
        for (std::int32_t y = 0; y < Size; ++y) {
            for (std::int32_t x = 0; x < Size; ++x) {
                // Both ends are inclusive. With an inverted clip no pixel qualifies, so the entire
                // bitmap has to keep the guard colour.
                const bool inClip =
                    x >= inside.left && x <= inside.right && y >= inside.top && y <= inside.bottom;
                if (!inClip) {
                    // Stops at the first stray pixel and names the call and primitive, which would
                    // otherwise be lost among 20000 random calls.
                    ASSERT_EQ(target.At(x, y), Guard)
                        << "call " << call << " primitive " << primitive << " at " << x << "," << y;
                }
            }
        }
    }
}
