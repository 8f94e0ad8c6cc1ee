// Creation, clipping, fills, copies and sampling of 32-bit and indexed bitmaps.
#include "windows/bitmap.h"

#include "foundation/core/exception.h"
#include "windows/alpha_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Pixel arrays are limited to 2^32 bytes, as the 32-bit byte count of the bitmap's rows allows.
constexpr std::uint64_t MaximumPixelBytes = std::numeric_limits<std::uint32_t>::max();

// Returns null both for an array over the limit and for failed memory, so each caller picks its
// own error. Callers pass positive sizes only, as a negative one would turn into a huge unsigned
// value. With 4-byte pixels 32768 x 32768 needs exactly 2^32 bytes and is refused, while 32768 x
// 32767 passes the limit.
std::unique_ptr<TwColor[]> AllocatePixels(std::int32_t width, std::int32_t height) {
    const std::uint64_t count =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (count * sizeof(TwColor) > MaximumPixelBytes) {
        return nullptr;
    }
    return std::unique_ptr<TwColor[]>(new (std::nothrow) TwColor[count]());
}

// Integer part of a sample position, clamped into 0 .. limit; NaN counts as 0.
std::int32_t SampleCell(float position, std::int32_t limit) noexcept {
    // Written as a negated comparison because NaN fails every ordered comparison and so lands here
    // with the negative positions.
    if (!(position > 0.0f)) {
        return 0;
    }
    // Tested before the cast, since converting a float beyond the integer range, infinity
    // included, is undefined.
    if (position >= static_cast<float>(limit)) {
        return limit;
    }
    return static_cast<std::int32_t>(position);
}

} // namespace

TwBitmap::TwBitmap(TwSize size, bool system) {
    Create(size, system);
}

TwBitmap::~TwBitmap() {
    Free();
}

void TwBitmap::Create(TwSize size, bool system) {
    // The shortcut leaves everything as it was, including the clip rectangle and the system flag
    // of the earlier creation. An indexed bitmap never takes it, because its storage has to be
    // replaced.
    if (!indexed && size.width == GetWidth() && size.height == GetHeight()) {
        return;
    }
    Free();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    std::unique_ptr<TwColor[]> array = AllocatePixels(size.width, size.height);
    if (!array) {
        if (system) {
            TwThrow("Could not create system bitmap with direct access.");
        }
        TwThrowOutOfMemory();
    }
    // State changes only after the allocation has succeeded, so a throw above leaves the empty
    // bitmap that Free made.
    pixels = std::move(array);
    systemBitmap = system;
    SetSize(size.width, size.height);
    systemClip = GetClipRect();
}

void TwBitmap::CreateIndexed(TwSize size, const std::array<TwColor, 256>& newPalette) {
    if (indexed && size.width == GetWidth() && size.height == GetHeight()) {
        return;
    }
    Free();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const std::uint64_t count =
        static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    // One byte per pixel here, so the limit allows four times as many pixels as in a 32-bit
    // bitmap.
    if (count > MaximumPixelBytes) {
        TwThrow("Could not create system bitmap with direct access.");
    }
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[count]());
    std::unique_ptr<std::array<TwColor, 256>> entries(new (std::nothrow)
                                                          std::array<TwColor, 256>(newPalette));
    // Both arrays are held locally until both exist. If one is missing, the throw releases the
    // other and the bitmap stays empty.
    if (!bytes || !entries) {
        TwThrow("Could not create system bitmap with direct access.");
    }
    indexes = std::move(bytes);
    palette = std::move(entries);
    indexed = true;
    SetSize(size.width, size.height);
    systemClip = GetClipRect();
}

void TwBitmap::Free() noexcept {
    premultiplied.reset();
    pixels.reset();
    indexes.reset();
    palette.reset();
    Clear();
}

// Resets the state without touching the arrays, so they must already be released or moved away.
// Free and Adopt both call it in that position.
void TwBitmap::Clear() noexcept {
    indexed = false;
    systemBitmap = false;
    SetSize(0, 0);
    // Has to follow SetSize, which computes the clip rectangle copied here.
    systemClip = GetClipRect();
}

// The source must be another bitmap: Free runs first and would empty it. Assign makes that check.
// The system flag stays false, and the clip rectangle becomes the whole area whatever the source's
// was.
void TwBitmap::CopyFrom(const TwBitmap& source) {
    Free();
    if (source.IsEmpty()) {
        return;
    }
    if (source.indexed) {
        // Free has cleared the indexed flag, so this call cannot take its same-size shortcut and
        // allocates new arrays.
        CreateIndexed(TwSize{source.GetWidth(), source.GetHeight()}, *source.palette);
        std::memcpy(indexes.get(), source.indexes.get(),
                    static_cast<std::size_t>(source.GetWidth()) * source.GetHeight());
        return;
    }
    std::unique_ptr<TwColor[]> array = AllocatePixels(source.GetWidth(), source.GetHeight());
    if (!array) {
        TwThrowOutOfMemory();
    }
    std::memcpy(array.get(), source.pixels.get(),
                static_cast<std::size_t>(source.GetWidth()) * source.GetHeight() * sizeof(TwColor));
    pixels = std::move(array);
    SetSize(source.GetWidth(), source.GetHeight());
    systemClip = GetClipRect();
}

void TwBitmap::Assign(const TwBitmap& source) {
    if (&source != this) {
        CopyFrom(source);
    }
}

void TwBitmap::Adopt(TwBitmap& source) noexcept {
    if (&source == this) {
        return;
    }
    Free();
    pixels = std::move(source.pixels);
    indexes = std::move(source.indexes);
    palette = std::move(source.palette);
    indexed = source.indexed;
    premultiplied = std::move(source.premultiplied);
    systemBitmap = source.systemBitmap;
    // Reads the source's size before Clear sets it to 0. The clip rectangle starts again at the
    // whole area; the source's own clip, pens and attachments are not taken over.
    SetSize(source.GetWidth(), source.GetHeight());
    systemClip = GetClipRect();
    // The arrays have been moved out, so the source must not keep a size that promises pixels.
    source.Clear();
}

void TwBitmap::SetClipRect(const TwRect& rect) noexcept {
    // On a 100 x 50 bitmap (-5, 10, 200, 60) is stored as (0, 10, 99, 49), while the system clip
    // rectangle keeps the four given values.
    SetClip(TwRect{std::max(rect.left, 0), std::max(rect.top, 0),
                   std::min(rect.right, GetWidth() - 1), std::min(rect.bottom, GetHeight() - 1)});
    systemClip = rect;
}

void TwBitmap::ResetClipRect() noexcept {
    SetClip(TwRect{0, 0, GetWidth() - 1, GetHeight() - 1});
    systemClip = GetClipRect();
}

// Ignores the clip rectangle. For an indexed bitmap the index bytes stay as they are; with all 256
// entries equal, each index shows the colour.
void TwBitmap::Fill(TwColor colour) noexcept {
    if (indexed) {
        palette->fill(colour);
        return;
    }
    std::fill_n(pixels.get(), static_cast<std::size_t>(GetWidth()) * GetHeight(), colour);
}

void TwBitmap::FillRect(const TwRect& rect, TwColor colour) noexcept {
    // Rectangle operations work on 32-bit pixels only.
    if (indexed) {
        return;
    }
    const TwRect& clip = GetClipRect();
    const std::int32_t left = std::max(rect.left, clip.left);
    const std::int32_t top = std::max(rect.top, clip.top);
    const std::int32_t right = std::min(rect.right, clip.right);
    const std::int32_t bottom = std::min(rect.bottom, clip.bottom);
    if (right < left || bottom < top) {
        return;
    }
    for (std::int32_t y = top; y <= bottom; ++y) {
        // The right edge is inclusive, while std::fill stops before its end pointer, hence the +
        // 1.
        std::fill(GetRow(y) + left, GetRow(y) + right + 1, colour);
    }
}

// Moves the left and top edges together with the source point, then cuts right and bottom to what
// the source can supply. With a clip of 0 .. 99, a source 50 wide, a target of -10 .. 59 and
// sourceX 0, the left edge becomes 0 and x 10; right is then cut to 50 - 10 + 0 - 1 = 39, so
// target 0 .. 39 reads source 10 .. 49.
bool TwBitmap::ClipBlit(TwRect& rect, const TwBaseBitmap& source, std::int32_t& sourceX,
                        std::int32_t& sourceY) const noexcept {
    if (rect.left > rect.right || rect.top > rect.bottom) {
        return true;
    }
    // 64-bit arithmetic: target and source coordinates may lie anywhere in the 32-bit range.
    const TwRect& clip = GetClipRect();
    std::int64_t left = rect.left;
    std::int64_t top = rect.top;
    std::int64_t right = std::min<std::int64_t>(rect.right, clip.right);
    std::int64_t bottom = std::min<std::int64_t>(rect.bottom, clip.bottom);
    std::int64_t x = sourceX;
    std::int64_t y = sourceY;
    if (left < clip.left) {
        x += clip.left - left;
        left = clip.left;
    }
    if (top < clip.top) {
        y += clip.top - top;
        top = clip.top;
    }
    if (x < 0) {
        // x is negative, so this moves left to the right: x = -3 drops the first three target
        // columns, which have no source pixels.
        left -= x;
        x = 0;
    }
    if (y < 0) {
        top -= y;
        y = 0;
    }
    // A source point at or past the source's edge makes right smaller than left, which the
    // emptiness test below catches.
    if (right - left + x >= source.GetWidth()) {
        right = source.GetWidth() - x + left - 1;
    }
    if (bottom - top + y >= source.GetHeight()) {
        bottom = source.GetHeight() - y + top - 1;
    }
    // Returns before the parameters are written, so a caller's rectangle and source point are
    // unchanged when nothing is left to draw.
    if (right < left || bottom < top) {
        return true;
    }
    // Every value now lies inside the clip rectangle or the source.
    rect = TwRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    sourceX = static_cast<std::int32_t>(x);
    sourceY = static_cast<std::int32_t>(y);
    return false;
}

void TwBitmap::CopyRect(const TwRect& rect, const TwBitmap& source, std::int32_t sourceX,
                        std::int32_t sourceY) noexcept {
    TwRect target = rect;
    // Clips a local copy of the rectangle and the by-value source point, so the caller's values
    // stay untouched.
    if (indexed || source.indexed || ClipBlit(target, source, sourceX, sourceY)) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(target.right - target.left + 1);
    for (std::int32_t y = target.top; y <= target.bottom; ++y) {
        // memmove copes with overlap inside one row only. Rows are copied top to bottom, so
        // overlapping blocks on different rows could read pixels that were already overwritten.
        std::memmove(GetRow(y) + target.left, source.GetRow(sourceY + y - target.top) + sourceX,
                     count * sizeof(TwColor));
    }
}

void TwBitmap::SampleAxis(float position, std::int32_t size, std::int32_t& cell,
                          int& weight) noexcept {
    // Stopping at size - 2 keeps the next cell inside the bitmap. For size 4, position 3.0 gives
    // cell 2 with weight 255, so the last pixel is reached through the weight; position 1.5 gives
    // cell 1 with weight 127.
    cell = SampleCell(position, size > 1 ? size - 2 : 0);
    // Positions outside the bitmap weigh as its nearest edge.
    const float fraction =
        std::clamp(static_cast<float>(static_cast<double>(position) - cell), 0.0f, 1.0f);
    // std::clamp passes NaN through, and converting NaN to an integer is undefined.
    weight = std::isnan(fraction) ? 0 : static_cast<int>(255.0 * fraction);
}

TwColor TwBitmap::GetPixelBilinear(float x, float y) const noexcept {
    // An indexed bitmap has no 32-bit pixels for MixAt to read, so it gives 0 like an empty one.
    if (IsEmpty() || indexed) {
        return TwColor{};
    }
    std::int32_t cx, cy;
    int wx, wy;
    SampleAxis(x, GetWidth(), cx, wx);
    SampleAxis(y, GetHeight(), cy, wy);
    return MixAt(cx, wx, cy, wy);
}

void TwBitmap::SetAlpha(std::uint8_t alpha) noexcept {
    if (indexed) {
        for (TwColor& entry : *palette) {
            entry.alpha = alpha;
        }
        return;
    }
    const std::size_t count = static_cast<std::size_t>(GetWidth()) * GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i].alpha = alpha;
    }
}

// Half the height, rounded down, is enough: with 5 rows, 0 swaps with 4 and 1 with 3, and the
// middle row stays.
void TwBitmap::FlipVertical() noexcept {
    if (indexed) {
        for (std::int32_t i = 0; i < GetHeight() / 2; ++i) {
            std::swap_ranges(GetIndexRow(i), GetIndexRow(i) + GetWidth(),
                             GetIndexRow(GetHeight() - 1 - i));
        }
        return;
    }
    for (std::int32_t i = 0; i < GetHeight() / 2; ++i) {
        std::swap_ranges(GetRow(i), GetRow(i) + GetWidth(), GetRow(GetHeight() - 1 - i));
    }
}

void TwBitmap::ExtractAlphaMask(TwAlphaMask& mask) const {
    // Runs for an empty bitmap too, so the mask's previous contents are replaced even when the
    // loops below do nothing.
    mask.Create(GetWidth(), GetHeight());
    for (std::int32_t y = 0; y < GetHeight(); ++y) {
        for (std::int32_t x = 0; x < GetWidth(); ++x) {
            const std::uint8_t alpha =
                indexed ? (*palette)[GetIndexRow(y)[x]].alpha : GetRow(y)[x].alpha;
            // Cells left at 0 keep their tiles uniform.
            if (alpha != 0) {
                mask.Set(x, y, alpha);
            }
        }
    }
}

void TwBitmap::CreateSystemBitmapWithAlpha() {
    // Dropped before the checks, so a failure cannot leave a copy of older pixels behind.
    premultiplied.reset();
    if (IsEmpty() || indexed) {
        TwThrow("Could not create system bitmap with alpha.");
    }
    std::unique_ptr<TwColor[]> copy = AllocatePixels(GetWidth(), GetHeight());
    if (!copy) {
        TwThrow("Could not create system bitmap with alpha.");
    }
    const std::size_t count = static_cast<std::size_t>(GetWidth()) * GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        const TwColor p = pixels[i];
        // Dividing by 256 instead of 255 rounds down: 200 at alpha 128 becomes 100, and 255 at
        // alpha 255 becomes 254.
        copy[i] = TwColor{static_cast<std::uint8_t>((p.blue * p.alpha) >> 8),
                          static_cast<std::uint8_t>((p.green * p.alpha) >> 8),
                          static_cast<std::uint8_t>((p.red * p.alpha) >> 8), p.alpha};
    }
    // The copy is a snapshot. Fill, SetAlpha or FlipVertical do not update it, so it has to be
    // built again after such changes.
    premultiplied = std::move(copy);
}

void TwBitmap::ReleaseSystemBitmapWithAlpha() noexcept {
    premultiplied.reset();
}
