// TwBitmap: a 32-bit or 8-bit indexed pixel array with clip rectangle, pens and its
// premultiplied system copy.
#pragma once

#include "windows/base_bitmap.h"
#include "windows/color.h"
#include "xml/resource_library.h"

#include <array>
#include <cstdint>
#include <memory>

class TwAlphaMask;
class TwBitmap;
class TwStream;
class TwString;

// Pixels are width x height TwColor values, row y at index y x width, rows top to bottom without
// gaps. A bitmap created with the system flag is one the window system may hand to the screen
// directly ("has a system bitmap"); its pixels are the same array. New pixel memory is zeroed.
// An indexed bitmap instead holds width x height index bytes (row stride exactly width) and a
// palette of 256 colours; it has no 32-bit pixels (GetPixels is null) and is drawn by converting
// it to 32-bit first. The bitmap alone owns its pixel, index, palette and premultiplied arrays.
// Used by one thread at a time (the thread that paints).
// The rasterizer's stretch, which the bitmaps cannot reach themselves: draws the whole 32-bit
// source scaled over the whole target, storing every pixel.
using TwBitmapStretch = void (*)(TwBitmap& target, const TwBitmap& source);
// Installs the stretch that TwBitmap::ResizeFrom uses (the rasterizer does when its renderer or a
// window system is made). Any thread; the last one installed is used.
void TwSetBitmapStretch(TwBitmapStretch stretch) noexcept;

class TwBitmap : public TwBaseBitmap {
public:
    TwBitmap() = default;
    // Empty, then Create.
    TwBitmap(TwSize size, bool system);
    ~TwBitmap() override;

    // Keeps the pixels when the size is unchanged. Otherwise frees everything; a width or height
    // <= 0 leaves an empty bitmap. New pixels are zeroed, the clip rectangle is the whole bitmap.
    // Failure (a pixel array of more than 2^32 bytes, or no memory) throws TwException ("Could not
    // create system bitmap with direct access." with the system flag) and leaves a consistent
    // empty 0 x 0 bitmap.
    void Create(TwSize size, bool system);
    // An indexed bitmap of the size with the palette; keeps everything (the palette included) when
    // the bitmap is already indexed at that size. New index bytes are zeroed. A width or height
    // <= 0 leaves an empty bitmap.
    void CreateIndexed(TwSize size, const std::array<TwColor, 256>& palette);
    // Releases everything and leaves the bitmap empty.
    void Free() noexcept;
    // Receiver must be empty: copies size and pixels, never the system copies. Failure throws
    // TwException and leaves the receiver empty.
    void CopyFrom(const TwBitmap& source);
    // Free, then CopyFrom.
    void Assign(const TwBitmap& source);
    // Takes the source's size, pixels and system state without copying; the source becomes empty.
    void Adopt(TwBitmap& source) noexcept;
    // A copy of the source scaled to `size` (a system bitmap): a source of that size already is
    // copied unscaled; otherwise the whole source is stretched over the whole bitmap, opaque,
    // through the rasterizer's stretch (TwSetBitmapStretch; an indexed source is expanded by its
    // palette first). A width or height <= 0 gives an empty bitmap. Throws TwException when no
    // stretch is installed or pixels cannot be had; the receiver is then empty. The source must
    // not be the receiver.
    void ResizeFrom(const TwBitmap& source, TwSize size);
    // Scales this bitmap to `size` as ResizeFrom does; nothing when the size is unchanged or a
    // width or height <= 0. On failure the bitmap is unchanged.
    void Resize(TwSize size);

    // Stores the rectangle clamped into the bitmap (an empty or inverted result is stored as it
    // comes); the system clip rectangle receives it unclamped.
    void SetClipRect(const TwRect& rect) noexcept;
    void ResetClipRect() noexcept;
    // The rectangle last given to SetClipRect, unclamped; the whole bitmap after a reset.
    const TwRect& GetSystemClipRect() const noexcept { return systemClip; }

    bool HasSystemBitmap() const noexcept { return systemBitmap; }
    bool IsIndexed() const noexcept { return indexed; }
    // The palette of an indexed bitmap, or null.
    std::array<TwColor, 256>* GetPalette() noexcept { return palette.get(); }
    const std::array<TwColor, 256>* GetPalette() const noexcept { return palette.get(); }
    // Index row y of an indexed bitmap; the caller keeps 0 <= y < height.
    std::uint8_t* GetIndexRow(std::int32_t y) noexcept {
        return indexes.get() + static_cast<std::ptrdiff_t>(y) * GetWidth();
    }
    const std::uint8_t* GetIndexRow(std::int32_t y) const noexcept {
        return indexes.get() + static_cast<std::ptrdiff_t>(y) * GetWidth();
    }
    TwColor* GetPixels() noexcept { return pixels.get(); }
    const TwColor* GetPixels() const noexcept { return pixels.get(); }
    // Row y; the caller keeps 0 <= y < height.
    TwColor* GetRow(std::int32_t y) noexcept {
        return pixels.get() + static_cast<std::ptrdiff_t>(y) * GetWidth();
    }
    const TwColor* GetRow(std::int32_t y) const noexcept {
        return pixels.get() + static_cast<std::ptrdiff_t>(y) * GetWidth();
    }
    // The pixel at (x, y); the caller keeps it inside the bitmap.
    TwColor& At(std::int32_t x, std::int32_t y) noexcept { return GetRow(y)[x]; }
    const TwColor& At(std::int32_t x, std::int32_t y) const noexcept { return GetRow(y)[x]; }

    // Every pixel becomes the colour (all four bytes); indexed: every palette entry.
    void Fill(TwColor colour) noexcept;
    // The inclusive rectangle, cut to the clip rectangle, becomes the colour (all four bytes).
    void FillRect(const TwRect& rect, TwColor colour) noexcept;
    // Copies a block of source pixels unchanged (all four bytes) to the target rectangle, both
    // clipped together by ClipBlit. Source and target may be the same bitmap only when the
    // blocks do not overlap.
    void CopyRect(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                  std::int32_t sourceY) noexcept;
    // Clips a target rectangle and a source point together against this bitmap's clip rectangle
    // and the source's size. Returns true when nothing is left to draw; otherwise target pixel
    // (x, y) maps to source pixel (sourceX + x - left, sourceY + y - top), always inside the
    // source. Any coordinates are accepted, huge and negative ones included.
    bool ClipBlit(TwRect& rect, const TwBaseBitmap& source, std::int32_t& sourceX,
                  std::int32_t& sourceY) const noexcept;

    // The colour at a real position, mixed from up to four neighbours with 8-bit weights, each
    // mix (a x (255 - w) + b x w) >> 8; never reads outside the bitmap. An empty bitmap gives 0.
    TwColor GetPixelBilinear(float x, float y) const noexcept;
    // One axis of a bilinear sample: the cell (the position truncated, clamped into 0 .. size - 2,
    // 0 for a size of 1) and the weight of the next cell, trunc(255 x fraction) with the fraction
    // stored in single precision. GetPixelBilinear is SampleAxis on both axes, then MixAt.
    static void SampleAxis(float position, std::int32_t size, std::int32_t& cell,
                           int& weight) noexcept;
    // The 2 x 2 mix at a cell from SampleAxis of a non-empty bitmap.
    TwColor MixAt(std::int32_t cx, int wx, std::int32_t cy, int wy) const noexcept {
        const TwColor* row = GetRow(cy);
        const bool wide = GetWidth() >= 2;
        const TwColor upper = wide ? Mix(row[cx], row[cx + 1], wx) : row[cx];
        TwColor lower = row[cx];
        if (GetHeight() >= 2) {
            const TwColor* next = GetRow(cy + 1);
            lower = wide ? Mix(next[cx], next[cx + 1], wx) : next[cx];
        }
        return Mix(upper, lower, wy);
    }
    // Every pixel's alpha becomes the value; indexed: every palette entry's.
    void SetAlpha(std::uint8_t alpha) noexcept;
    // Swaps row i with row height - 1 - i (pixels or index bytes).
    void FlipVertical() noexcept;
    // HSV filters over every pixel (indexed: every palette entry); alpha never changes. A mix of
    // weight a sets each of blue, green, red to (new x a + old x (255 - a)) >> 8.
    // Colorize: new = FromHSV(hue of c, s, v of the pixel), weight alpha of c.
    void Colorize(TwColor colour);
    // Tint: new = FromHSV(hue and saturation of c, the pixel's largest channel), weight alpha of c.
    void Tint(TwColor colour);
    // The pixel's saturation becomes trunc(s x factor) + offset, clamped to 0 .. 255 (no mix).
    void AdjustSaturation(std::int32_t offset, float factor);

    // Replaces the mask with one of this size holding every pixel's alpha (indexed: the alpha of
    // the palette entry the index selects).
    virtual void ExtractAlphaMask(TwAlphaMask& mask) const;

    // Image files. Each replaces the bitmap (freed first) with the image read from the stream's
    // position, and throws TwException on malformed data; what was allocated before the error
    // stays. TGA format errors have code 256 ("Invalid file contents. No TGA header present." or
    // "... Invalid TGA header."); a short read throws the stream's read error. Colour-mapped TGA
    // images become indexed, true-colour ones 32-bit (system passed to Create).
    void LoadTGA(TwStream& stream, bool system);
    // LoadTGA from a resource's content, inflated when the resource is stored compressed.
    void LoadTGAResource(TwResourceLibrary::Resource& resource, bool system);
    // PNG: grey and palette images become indexed, the others 32-bit with the system flag. 16-bit
    // samples are reduced to 8 bits, grey with alpha becomes 32-bit; interlaced images are
    // refused. Failures throw "Error loading a PNG file." or "Error loading PNG palette." (code 0).
    void LoadPNG(TwStream& stream);
    // Opens the file for reading (its open error passes through), then LoadPNG.
    void LoadPNGFile(const TwString& path);
    // 8-bit RGBA for 32-bit bitmaps, a 256-entry palette (tRNS only when some alpha is not 255)
    // for indexed ones, zlib level 9. Throws "Empty image cannot be saved to PNG." for an empty
    // bitmap without writing, and a TwException (code 0) when libpng fails.
    void SavePNG(TwStream& stream) const;

    // Builds the premultiplied copy (blue, green, red x alpha >> 8, alpha kept) from the current
    // pixels, replacing an older one. Throws TwException "Could not create system bitmap with
    // alpha." when it cannot be made (then no copy exists).
    virtual void CreateSystemBitmapWithAlpha();
    // Drops the premultiplied copy.
    virtual void ReleaseSystemBitmapWithAlpha() noexcept;
    // The premultiplied copy (width x height pixels), or null.
    const TwColor* GetSystemBitmapWithAlpha() const noexcept { return premultiplied.get(); }

    // The integer pen of MoveTo, LineTo and PolyLine; (0, 0) until a move sets it.
    TwPoint& Pen() noexcept { return pen; }
    // The sub-pixel pen of MoveToSubpixel and LineToSubpixel; (0, 0) until a move sets it.
    TwPointDouble& SubpixelPen() noexcept { return subpixelPen; }

private:
    static std::uint8_t MixChannel(std::uint8_t a, std::uint8_t b, int weight) noexcept {
        return static_cast<std::uint8_t>((a * (255 - weight) + b * weight) >> 8);
    }
    static TwColor Mix(TwColor a, TwColor b, int weight) noexcept {
        return TwColor{MixChannel(a.blue, b.blue, weight), MixChannel(a.green, b.green, weight),
                       MixChannel(a.red, b.red, weight), MixChannel(a.alpha, b.alpha, weight)};
    }
    void Clear() noexcept;
    template <typename Filter>
    void ApplyFilter(Filter filter);

    std::unique_ptr<TwColor[]> pixels;
    bool indexed = false;
    std::unique_ptr<std::uint8_t[]> indexes;
    std::unique_ptr<std::array<TwColor, 256>> palette;
    bool systemBitmap = false;
    TwRect systemClip{0, 0, -1, -1};
    std::unique_ptr<TwColor[]> premultiplied;
    TwPoint pen;
    TwPointDouble subpixelPen;
};
