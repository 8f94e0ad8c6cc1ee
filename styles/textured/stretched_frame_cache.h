// TwStretchedFrameCache: a style's nine-part texture frames drawn once per target size, so that
// painting a size drawn before copies pixels instead of sampling the texture again.
#pragma once

#include "controls/basic/nine_part_frame.h"
#include "windows/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

// GUI thread only (the style's); no locks.
//
// An entry is the frame TwDrawNinePartFrame draws from a whole texture with Copy and full alpha
// into a bitmap of the target size: the very samples the parts would blend, so a blit of the
// entry with the caller's alpha and operation gives the pixels of drawing the parts directly.
// Frames whose parts overlap (a target smaller than its corners) or leave pixels undrawn (a
// texture too small for its corners) blend differently: they are remembered as refused and
// drawn part by part. The entries' pixels stay within the byte budget; the least recently used
// entries go first.
class TwStretchedFrameCache {
public:
    // Room for the frames of a few large editors at 100 % (a 700 x 750 window background is
    // 2 MiB): every style of the process, one per plug-in library, holds at most this.
    static constexpr std::size_t DefaultByteBudget = std::size_t{12} << 20;

    explicit TwStretchedFrameCache(std::size_t byteBudget = DefaultByteBudget) noexcept
        : byteBudget(byteBudget) {}
    TwStretchedFrameCache(const TwStretchedFrameCache&) = delete;
    TwStretchedFrameCache& operator=(const TwStretchedFrameCache&) = delete;

    // The frame of the whole texture at width x height; textureSerial names the texture's pixels
    // (TwTexture::GetSerial), never those of another. Null when the frame is refused, larger than
    // the budget, of an empty size or a single plain copy of the texture (no stretching to save),
    // or when no memory is left; the caller then draws the parts itself. Pointers stay valid until
    // the next Get or Clear.
    const TwBitmap* Get(std::uint64_t textureSerial, const TwBitmap& texture,
                        const TwNinePartFrame& frame, std::int32_t width, std::int32_t height);
    // Drops every entry: the style's textures or their scale changed.
    void Clear() noexcept;

    std::size_t GetByteCount() const noexcept { return byteCount; }
    std::size_t GetEntryCount() const noexcept { return entries.size(); }
    std::size_t GetByteBudget() const noexcept { return byteBudget; }
    // Drops the least recently used entries down to the new budget; 0 keeps nothing, so that
    // every frame is drawn part by part.
    void SetByteBudget(std::size_t bytes) noexcept;

private:
    struct Key {
        std::uint64_t serial = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t borderX = 0;
        std::int32_t borderY = 0;
        std::int32_t targetBorderX = 0;
        std::int32_t targetBorderY = 0;
        std::uint8_t centreMode = 0;
        std::uint8_t topBottomMode = 0;
        std::uint8_t leftRightMode = 0;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        Key key;
        // Empty for a refused frame.
        TwBitmap pixels;
        std::size_t bytes = 0;
    };
    using EntryList = std::list<Entry>;

    // Draws the frame into entry.pixels; false when it must be refused.
    static bool Draw(Entry& entry, const TwBitmap& texture, const TwNinePartFrame& frame);
    void EvictUntilRoomFor(std::size_t bytes) noexcept;

    std::size_t byteBudget;
    std::size_t byteCount = 0;
    // Most recently used first.
    EntryList entries;
    std::unordered_map<Key, EntryList::iterator, KeyHash> index;
};
