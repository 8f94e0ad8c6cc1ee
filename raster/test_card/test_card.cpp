// Cells of the test card, one primitive each.
#include "raster/test_card/test_card.h"

#include "raster/contrast.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"
#include "windows/font.h"
#include "windows/text_layout.h"

#include <array>
#include <vector>

namespace {

// The distance from one cell to the next, margins included. Three columns of 160 fill the card's
// width of 480; fourteen rows of 40 end at 560 and leave 40 for the text row. Another row of cells
// therefore needs a larger TwTestCardHeight.
constexpr std::int32_t CellWidth = 160;
constexpr std::int32_t CellHeight = 40;
constexpr std::int32_t Margin = 4;
constexpr std::int32_t Checker = 8;

// The initialisers run blue, green, red, alpha, so orange has red 0xF0 and blue 0x20.
const TwColor orange{0x20, 0x90, 0xF0, 0xFF};
const TwColor translucentBlue{0xE0, 0x60, 0x20, 0xA0};
const TwColor green{0x30, 0xC0, 0x40, 0xFF};

// A 24 x 16 source: hue-like ramps with alpha falling to the right.
void DrawSource(TwBitmap& source) {
    source.Create(TwSize{24, 16}, false);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The factors keep every channel within a byte: x ends at 23 and gives 230, y ends at
            // 15 and gives 240, and alpha falls from 255 to 71, so no source pixel is fully
            // transparent.
            source.At(x, y) = TwColor{
                static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 16),
                static_cast<std::uint8_t>(255 - x * 10), static_cast<std::uint8_t>(255 - x * 8)};
        }
    }
}

// A 20 x 20 ring of coverage, 0 inside and outside.
void DrawMask(TwAlphaMask& mask, bool withRunList) {
    mask.Create(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            // d2 is the squared distance from (10, 10), so the ring covers radii 5 to 9. Coverage
            // is 255 at d2 = 25 and 255 - 56 * 4 = 31 at d2 = 81; without the upper bound the
            // value would soon drop below zero and wrap in the cast.
            if (d2 >= 25 && d2 <= 81) {
                mask.Set(x, y, static_cast<std::uint8_t>(255 - (d2 - 25) * 4));
            }
        }
    }
    // Both masks get the same coverage and differ only in having a run list.
    if (withRunList) {
        mask.BuildRunList();
    }
}

using Cell = void (*)(TwDrawerToTwBitmap& drawer, const TwRect& cell, TwColorOp op,
                      const TwBitmap& source, const TwAlphaMask& mask, const TwAlphaMask& runMask);

// The index of an entry is its row on the card, so reordering entries changes the hash. The
// lambdas capture nothing, which lets them convert to the plain function pointer Cell. Each places
// its shapes relative to the cell's inclusive corners, where right is left + 151 and bottom is top
// + 31.
const std::array<Cell, 14> cells = {
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        d.Rectangle(c.left, c.top, c.left + 60, c.bottom, orange, op);
        // Top and bottom are swapped here, and the last fill below swaps both pairs of corners, so
        // the hash also covers corners given out of order.
        d.Rectangle(c.left + 70, c.bottom, c.right, c.top, translucentBlue, op);
        d.FillRectangle(c.left + 2, c.top + 2, c.left + 58, c.bottom - 2, translucentBlue, op);
        d.FillRectangle(c.right - 2, c.bottom - 2, c.left + 72, c.top + 2, orange, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        d.FillRectangleGradient(TwRect{c.left, c.top, c.left + 72, c.bottom}, orange,
                                translucentBlue, 1, op);
        // The end colour has zero alpha, so alpha changes along this gradient as well as colour.
        d.FillRectangleGradient(TwRect{c.left + 80, c.top, c.right, c.bottom}, green,
                                TwColor{0, 0, 0, 0}, 2, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap& s, const TwAlphaMask&,
       const TwAlphaMask&) {
        // The source block is 10 x 8 and the destination 73 x 32, so the width is not a whole
        // number of blocks: seven fit, with three pixels left over.
        d.PatBlt(TwRect{c.left, c.top, c.left + 72, c.bottom}, s, TwRect{3, 2, 12, 9}, 200, op);
        // The start column -3 lies left of the source, and the destination of 72 x 32 is larger
        // than the 24 x 16 source, so part of the range has no source pixels.
        d.BitBlt(TwRect{c.left + 80, c.top, c.right, c.bottom}, s, -3, 0, 255, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask& m,
       const TwAlphaMask& r) {
        // The first call uses the mask without a run list, the other two the one with it. All
        // three destinations are larger than the 20 x 20 mask.
        d.BlendBlt(TwRect{c.left, c.top, c.left + 30, c.bottom}, m, 0, 0, orange, op);
        d.BlendBlt(TwRect{c.left + 40, c.top + 5, c.left + 70, c.bottom}, r, 0, 0, orange, op);
        d.BlendBlt(TwRect{c.left + 80, c.top, c.right, c.bottom}, r, 5, 3, translucentBlue, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap& s, const TwAlphaMask&,
       const TwAlphaMask&) {
        d.StretchBlt(TwRect{c.left, c.top, c.left + 100, c.bottom}, s, TwRect{0, 0, 23, 15}, 255,
                     op);
        // Source columns -4 to 30 reach past both sides of the bitmap, whose columns end at 23.
        d.StretchBlt(TwRect{c.left + 104, c.top + 4, c.right, c.bottom - 4}, s,
                     TwRect{-4, 2, 30, 12}, 180, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap& s, const TwAlphaMask&,
       const TwAlphaMask&) {
        // The strip has all 24 columns but 6 rows, the one below all 16 rows but 7 columns, so
        // both are also smaller than the destination along the other axis.
        d.StretchBltH(TwRect{c.left, c.top, c.left + 72, c.bottom}, s, TwRect{0, 4, 23, 9}, 255,
                      op);
        d.StretchBltV(TwRect{c.left + 80, c.top, c.right, c.bottom}, s, TwRect{2, 0, 8, 15}, 255,
                      op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap& s, const TwAlphaMask&,
       const TwAlphaMask&) {
        const TwRect whole{0, 0, 23, 15};
        d.DrawBitmapFrame(TwRect{c.left, c.top, c.left + 50, c.bottom}, s, whole, 0, 255, op);
        d.DrawBitmapFrame(TwRect{c.left + 54, c.top, c.left + 104, c.bottom}, s, whole,
                          TwBitmapFrameFillWidth | TwBitmapFrameFillHeight, 255, op);
        // This rectangle is 13 pixels high, less than the 16 rows of the source.
        d.DrawBitmapFrame(TwRect{c.left + 108, c.top, c.right, c.top + 12}, s, whole,
                          TwBitmapFrameRight, 255, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        // Starts move by 4 and ends by 9, so each line is flatter than the last: the horizontal
        // run grows from 36 to 71 over the same 31 rows.
        for (int i = 0; i < 8; ++i) {
            d.MoveTo(TwPoint{c.left + 4 + i * 4, c.bottom});
            d.LineTo(TwPoint{c.left + 40 + i * 9, c.top}, i % 2 ? orange : translucentBlue, op);
        }
        d.MoveTo(TwPoint{c.left + 110, c.top});
        d.LineTo(TwPoint{c.left + 118, c.bottom}, green, op);
        // No MoveTo comes before this line; it continues from the end of the previous one.
        d.LineTo(TwPoint{c.right, c.top + 3}, green, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        // Each line starts where the last one ended, so the order of calls matters. The path
        // leaves the cell on purpose of its numbers: even points lie at top + 35.6, below the
        // bottom at top + 31, and the last at left + 154.9, beyond the right edge at left + 151.
        // The clip rectangle cuts both.
        d.MoveToSubpixel(TwPointDouble{c.left + 2.5, c.bottom - 2.25});
        for (int i = 1; i <= 12; ++i) {
            d.LineToSubpixel(
                TwPointDouble{c.left + 2.5 + i * 12.7, c.top + 19.5 + ((i % 2) ? -15.3 : 16.1)},
                i % 3 ? orange : translucentBlue, op);
        }
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        d.RoundRectangle(TwRect{c.left, c.top, c.left + 48, c.bottom}, 9, orange, op);
        d.FillRoundRectangle(TwRect{c.left + 54, c.top, c.left + 104, c.bottom}, 12,
                             translucentBlue, op);
        d.FillRoundRectangle(TwRect{c.left + 110, c.top + 4, c.right, c.bottom - 4}, 3, green, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        // The centre line is below the middle of the 32-pixel cell, so a radius of 17 reaches top
        // + 36 and is cut at the bottom. The circle of radius 25 crosses the top, bottom and right
        // edges.
        const std::int32_t y = c.top + 19;
        d.Circle(TwPoint{c.left + 19, y}, 17, orange, op);
        d.Circle(TwPoint{c.left + 19, y}, 5, green, op);
        d.FillCircle(TwPoint{c.left + 62, y}, 17, translucentBlue, op);
        d.FillCircle(TwPoint{c.left + 105, y}, 9, orange, op);
        d.FillCircle(TwPoint{c.left + 140, y}, 25, green, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        // The last point repeats the one before it, which adds a segment of zero length.
        const std::vector<TwPoint> zigzag{{c.left, c.bottom},      {c.left + 20, c.top},
                                          {c.left + 40, c.bottom}, {c.left + 60, c.top + 10},
                                          {c.left + 70, c.bottom}, {c.left + 70, c.bottom}};
        d.PolyLine(zigzag, orange, op);
        // Joined in this order the edges cross, so the fill rule decides whether the middle is
        // painted.
        const std::vector<TwPoint> star{{c.left + 110, c.top},
                                        {c.left + 120, c.bottom},
                                        {c.left + 84, c.top + 12},
                                        {c.right, c.top + 12},
                                        {c.left + 96, c.bottom}};
        d.FillPolygon(star, translucentBlue, op);
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap&, const TwAlphaMask&,
       const TwAlphaMask&) {
        // A concave outline: rows above top + 24 need two separate spans, the rows below only one.
        const std::vector<TwPoint> u{{c.left, c.top},           {c.left + 12, c.top},
                                     {c.left + 12, c.top + 24}, {c.left + 24, c.top + 24},
                                     {c.left + 24, c.top},      {c.left + 36, c.top},
                                     {c.left + 36, c.bottom},   {c.left, c.bottom}};
        d.FillPolygon(u, orange, op);
        // The lower tip at top + 38 falls outside the cell.
        const std::vector<TwPoint> diamond{{c.left + 60, c.top},
                                           {c.left + 79, c.top + 19},
                                           {c.left + 60, c.top + 38},
                                           {c.left + 41, c.top + 19}};
        d.FillPolygon(diamond, green, op);
        for (int i = 0; i < 40; ++i) {
            // SetPixel takes no operation. Since 7 and 39 share no factor, the first 39 points
            // fall on different rows; some lie below the cell, as i = 5 gives row 35.
            d.SetPixel(TwPoint{c.left + 90 + i, c.top + (i * 7) % 39}, translucentBlue);
        }
    },
    [](TwDrawerToTwBitmap& d, const TwRect& c, TwColorOp op, const TwBitmap& s, const TwAlphaMask&,
       const TwAlphaMask&) {
        // Contrast and brightness of a block drawn first under the column's operation.
        d.StretchBlt(TwRect{c.left, c.top, c.right, c.bottom}, s, TwRect{0, 0, 23, 15}, 255, op);
        TwBitmap& target = *d.GetTarget();
        // The clip rectangle limits each change to one side: columns 0 to 52 here and 106 to 151
        // below, with the 53 between left as drawn for comparison. The clip stays changed
        // afterwards, and the caller sets a new one before it draws again.
        target.SetClipRect(TwRect{c.left, c.top, c.left + 52, c.bottom});
        TwChangeContrastAndBrightness(target, {400, -30});
        target.SetClipRect(TwRect{c.left + 106, c.top, c.right, c.bottom});
        TwChangeContrastAndBrightness(target, {-255, 20});
    },
};

} // namespace

void TwDrawTestCard(TwBitmap& card) {
    card.Create(TwSize{TwTestCardWidth, TwTestCardHeight}, true);
    // The background comes first because Alphablend and Add combine with the pixels already there.
    // Squares are dark where the sum of their indices is odd, so x = 8, y = 0 is dark.
    for (std::int32_t y = 0; y < TwTestCardHeight; ++y) {
        for (std::int32_t x = 0; x < TwTestCardWidth; ++x) {
            const bool dark = ((x / Checker) + (y / Checker)) % 2 != 0;
            card.At(x, y) =
                dark ? TwColor{0x50, 0x50, 0x50, 0xFF} : TwColor{0xB0, 0xB0, 0xB0, 0xFF};
        }
    }
    TwBitmap source;
    DrawSource(source);
    TwAlphaMask mask;
    DrawMask(mask, false);
    TwAlphaMask runMask;
    DrawMask(runMask, true);
    TwDrawerToTwBitmap drawer(&card);
    const TwColorOp ops[] = {TwColorOp::Alphablend, TwColorOp::Copy, TwColorOp::Add};
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < cells.size(); ++row) {
            // Both corners are inclusive, hence the extra - 1. Column 1, row 2 gives left 164, top
            // 84, right 315 and bottom 115, an area of 152 x 32.
            const TwRect cell{static_cast<std::int32_t>(column) * CellWidth + Margin,
                              static_cast<std::int32_t>(row) * CellHeight + Margin,
                              static_cast<std::int32_t>(column + 1) * CellWidth - Margin - 1,
                              static_cast<std::int32_t>(row + 1) * CellHeight - Margin - 1};
            // Each cell draws only inside itself.
            drawer.SetClipRect(cell);
            cells[row](drawer, cell, ops[column], source, mask, runMask);
        }
    }
    // The last row: DejaVu text, regular and with synthetic bold and italic.
    TwFont regular;
    regular.Open(TwString("DejaVu Sans"), false, false, false);
    regular.SetCharSize(-13, -13);
    TwFont slanted;
    slanted.Open(TwString("DejaVu Sans"), true, true, true);
    slanted.SetCharSize(-13, -13);
    // Fourteen rows of cells put this at 560.
    const std::int32_t textTop = static_cast<std::int32_t>(cells.size()) * CellHeight;
    for (std::size_t column = 0; column < 3; ++column) {
        const std::int32_t left = static_cast<std::int32_t>(column) * CellWidth + Margin;
        const std::int32_t right = static_cast<std::int32_t>(column + 1) * CellWidth - Margin - 1;
        drawer.SetClipRect(TwRect{left, textTop + Margin, right, TwTestCardHeight - Margin - 1});
        // This text box covers rows 564 to 579 and the next one 580 to 595, so the two lines of
        // the column do not share a row.
        drawer.AlignedTextOut(&regular, left, textTop + Margin, right, textTop + 19,
                              TwString(u"Quill W\u00e4g \u00df"), TwTextAlignCentre, orange,
                              ops[column]);
        drawer.AlignedTextOut(&slanted, left, textTop + 20, right, TwTestCardHeight - Margin - 1,
                              TwString(u"Wrapped text, wide lines"),
                              TwTextAlignJustify | TwTextAlignBottom, translucentBlue, ops[column]);
    }
    // Otherwise the clip of the last text cell would stay on the card handed back.
    card.ResetClipRect();
}

std::uint64_t TwHashPixels(const TwBitmap& bitmap) {
    // FNV-1a: offset basis and prime of the 64-bit variant.
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(bitmap.GetPixels());
    // The cast comes first so that the product is computed as size_t. The card gives 480 * 600 * 4
    // = 1,152,000 bytes. Padding between rows would break this, as the pixels are read as one
    // block.
    const std::size_t count =
        static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * sizeof(TwColor);
    for (std::size_t i = 0; i < count; ++i) {
        // The exclusive or must come before the multiplication, or the result is a different hash.
        // Unsigned overflow wraps modulo 2 to the 64th, as the algorithm expects. An empty bitmap
        // returns the offset basis.
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}
