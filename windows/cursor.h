// TwCursor: a mouse cursor a style owns: an image with its hot spot.
#pragma once

#include "foundation/core/object.h"

#include <cstdint>
#include <memory>

class TwBitmap;

// Constructed empty (no image: the window system shows its standard arrow). The window system
// copies the image when it shows the cursor, so a cursor may change between two shows. GUI
// thread.
class TwCursor : public TwObject {
public:
    TwCursor();
    TwCursor(const TwCursor&) = delete;
    TwCursor& operator=(const TwCursor&) = delete;
    ~TwCursor() override;

    // Deletes the image and the hot spot goes back to (0, 0).
    void Clear() noexcept;

    std::unique_ptr<TwBitmap> bitmap;
    std::int16_t hotSpotX = 0;
    std::int16_t hotSpotY = 0;
    // Pixels with a lower alpha are transparent, the others opaque.
    std::uint8_t minimalAlpha = 128;
};
