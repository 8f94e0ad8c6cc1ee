// TwCursor: an image cursor owned by a style (bitmap, hot spot, minimal alpha) with the property
// entries the window system caches its native cursor in.
#pragma once

#include "foundation/core/object.h"
#include "windows/bitmap.h"

#include <array>
#include <cstdint>
#include <memory>

// Constructed empty; a style reloads it in place (Clear, then new contents), so pointers to it
// stay valid for the style's life. GUI thread only.
class TwCursor {
public:
    // Kinds of a property entry.
    static constexpr std::int32_t NoEntry = 0;
    static constexpr std::int32_t IntegerEntry = 1;
    static constexpr std::int32_t ObjectEntry = 2; // the entry owns `object`
    static constexpr int PropertyCount = 8;

    struct Property {
        std::uint32_t key = 0;
        std::int32_t kind = NoEntry;
        std::intptr_t value = 0;
        std::unique_ptr<TwObject> object; // kind ObjectEntry only
    };

    TwCursor() = default;
    TwCursor(const TwCursor&) = delete;
    TwCursor& operator=(const TwCursor&) = delete;

    // Drops every property entry (deleting owned objects) and deletes the bitmap.
    void Clear() noexcept;

    // Sets the entry of the key, or the first free one; false when all entries are in use.
    bool SetProperty(std::uint32_t key, std::int32_t kind, std::intptr_t value,
                     std::unique_ptr<TwObject> object = nullptr);
    // The entry of the key, or null.
    const Property* FindProperty(std::uint32_t key) const noexcept;

    // Null while the cursor is empty.
    TwBitmap* GetBitmap() const noexcept { return bitmap.get(); }
    void SetBitmap(std::unique_ptr<TwBitmap> image) noexcept { bitmap = std::move(image); }

    std::int16_t hotSpotX = 0;
    std::int16_t hotSpotY = 0;
    std::uint8_t minimalAlpha = 0;

private:
    std::unique_ptr<TwBitmap> bitmap;
    std::array<Property, PropertyCount> properties;
};
