// The frames a textured style keeps per target size, least recently used first to go.
#include "styles/textured/stretched_frame_cache.h"

#include "foundation/core/exception.h"
#include "raster/drawer_to_bitmap.h"

namespace {

// What an entry costs besides its pixels, so that refused frames are bounded too.
constexpr std::size_t EntryOverhead = 128;
// The largest fill mode (TwBitmapLayoutRepeat).
constexpr std::uint8_t LastMode = 3;

// Two fills no texture could be told apart from by chance at the same pixel: a pixel that keeps
// the first after drawing is drawn only when drawing over the second leaves it changed too.
constexpr TwColor FirstFill{0x5A, 0xA5, 0x3C, 0x00};
// Each channel is the bitwise complement of the one in FirstFill, so the two fills differ in all
// four.
constexpr TwColor SecondFill{0xA5, 0x5A, 0xC3, 0xFF};

bool SameColour(TwColor a, TwColor b) noexcept {
    return a.ToValue() == b.ToValue();
}

void DrawWhole(TwBitmap& target, const TwBitmap& texture, const TwNinePartFrame& frame) {
    TwDrawerToTwBitmap drawer(&target);
    TwDrawNinePartFrame(drawer, TwRect{0, 0, target.GetWidth() - 1, target.GetHeight() - 1},
                        texture, TwRect{0, 0, texture.GetWidth() - 1, texture.GetHeight() - 1},
                        frame, 255, TwColorOp::Copy);
}

} // namespace

std::size_t TwStretchedFrameCache::KeyHash::operator()(const Key& key) const noexcept {
    // FNV-1a over the fields.
    std::uint64_t hash = 14695981039346656037ull;
    // Takes in all eight bytes of a value, lowest first. The hash depends on the order of the
    // calls below.
    const auto mix = [&hash](std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(key.serial);
    // Two fields share one value: 200 x 30 becomes 0x000000C80000001E. The cast to 32 unsigned
    // bits comes first, as a negative number would otherwise spread its sign bits over the other
    // half.
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.width)) << 32) |
        static_cast<std::uint32_t>(key.height));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.borderX)) << 32) |
        static_cast<std::uint32_t>(key.borderY));
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.targetBorderX)) << 32) |
        static_cast<std::uint32_t>(key.targetBorderY));
    // One byte per mode: modes 1, 2 and 3 give 0x030201.
    mix(key.centreMode | (key.topBottomMode << 8) | (key.leftRightMode << 16));
    return static_cast<std::size_t>(hash);
}

const TwBitmap* TwStretchedFrameCache::Get(std::uint64_t textureSerial, const TwBitmap& texture,
                                           const TwNinePartFrame& frame, std::int32_t width,
                                           std::int32_t height) {
    // Such requests leave no entry behind, so they cost nothing in the budget and are tested again
    // at the next call.
    if (width < 1 || height < 1 || texture.IsEmpty() || texture.IsIndexed() ||
        frame.centreMode > LastMode || frame.topBottomMode > LastMode ||
        frame.leftRightMode > LastMode) {
        return nullptr;
    }
    // A negative target border stands for the source border. Resolving it before the key is made
    // lets borderX 8 with target -1 and borderX 8 with target 8 share one entry.
    const std::int32_t targetBorderX =
        frame.targetBorderX < 0 ? frame.borderX : frame.targetBorderX;
    const std::int32_t targetBorderY =
        frame.targetBorderY < 0 ? frame.borderY : frame.targetBorderY;
    // One plain copy of the texture: nothing is stretched.
    if (targetBorderX == frame.borderX && targetBorderY == frame.borderY &&
        width == texture.GetWidth() && height == texture.GetHeight()) {
        return nullptr;
    }
    // Multiplied as std::size_t, not as std::int32_t. A 700 x 750 frame counts as 2,100,128 bytes.
    const std::size_t bytes =
        EntryOverhead + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Tested before any eviction: a frame that can never fit would otherwise empty the whole cache
    // for nothing.
    if (bytes > byteBudget) {
        return nullptr;
    }
    const Key key{
        textureSerial, width,         height,           frame.borderX,       frame.borderY,
        targetBorderX, targetBorderY, frame.centreMode, frame.topBottomMode, frame.leftRightMode};
    // splice relinks the list node without copying it, so the iterator held in the index and the
    // address of the pixels stay valid.
    if (const auto found = index.find(key); found != index.end()) {
        entries.splice(entries.begin(), entries, found->second);
        const Entry& entry = *found->second;
        return entry.pixels.IsEmpty() ? nullptr : &entry.pixels;
    }
    // Overlapping corners and edges would blend twice where they meet.
    const bool overlaps = (frame.borderX > 0 && 2 * targetBorderX > width) ||
                          (frame.borderY > 0 && 2 * targetBorderY > height);
    // Room is made before the new entry joins the list, so the entry cannot evict itself.
    EvictUntilRoomFor(overlaps ? EntryOverhead : bytes);
    Entry& made = entries.emplace_front();
    made.key = key;
    // Until Draw has finished, the entry is in neither the index nor byteCount; that is why the
    // handler has only the list to undo.
    try {
        if (overlaps || !Draw(made, texture, frame)) {
            made.pixels.Free();
        }
    } catch (const TwException&) {
        // No memory for the pixels: drawn part by part this time.
        entries.pop_front();
        return nullptr;
    }
    // A frame that Draw refused had room made for all its pixels but is charged the overhead
    // alone.
    made.bytes = made.pixels.IsEmpty() ? EntryOverhead : bytes;
    byteCount += made.bytes;
    index.emplace(key, entries.begin());
    return made.pixels.IsEmpty() ? nullptr : &made.pixels;
}

bool TwStretchedFrameCache::Draw(Entry& entry, const TwBitmap& texture,
                                 const TwNinePartFrame& frame) {
    const TwSize size{entry.key.width, entry.key.height};
    entry.pixels.Create(size, false);
    entry.pixels.Fill(FirstFill);
    DrawWhole(entry.pixels, texture, frame);
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    const TwColor* drawn = entry.pixels.GetPixels();
    bool keptFill = false;
    for (std::size_t i = 0; i < count && !keptFill; ++i) {
        keptFill = SameColour(drawn[i], FirstFill);
    }
    // The usual case ends here after one drawing, since no pixel still shows the fill.
    if (!keptFill) {
        return true;
    }
    TwBitmap second(size, false);
    second.Fill(SecondFill);
    DrawWhole(second, texture, frame);
    const TwColor* again = second.GetPixels();
    for (std::size_t i = 0; i < count; ++i) {
        // If the second drawing shows FirstFill here too, the colour comes from the texture and
        // the pixel was drawn. Anything else means that the fill was showing through.
        if (SameColour(drawn[i], FirstFill) && !SameColour(again[i], FirstFill)) {
            return false;
        }
    }
    return true;
}

void TwStretchedFrameCache::EvictUntilRoomFor(std::size_t bytes) noexcept {
    while (!entries.empty() && byteCount + bytes > byteBudget) {
        const Entry& last = entries.back();
        byteCount -= last.bytes;
        // The key is a reference into the list node, so the index is updated before pop_back
        // destroys it.
        index.erase(last.key);
        entries.pop_back();
    }
}

void TwStretchedFrameCache::SetByteBudget(std::size_t bytes) noexcept {
    // With 0 every entry goes, as each is charged at least the overhead, and Get then refuses each
    // new frame by its size.
    byteBudget = bytes;
    EvictUntilRoomFor(0);
}

void TwStretchedFrameCache::Clear() noexcept {
    index.clear();
    entries.clear();
    byteCount = 0;
}
