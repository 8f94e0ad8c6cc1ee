// TwCursor: a mouse cursor made from an image, and the native cursor a window system made of it.
#pragma once

#include "foundation/core/object.h"
#include "windows/base_bitmap.h"
#include "windows/bitmap.h"

#include <cstdint>
#include <memory>

// The image is 32-bit; pixels whose alpha is below the threshold are transparent, the others
// opaque. A window system makes its native cursor once and keeps it among the attachments (tag
// NativeCursorTag), so showing the same cursor again makes nothing new; it goes with the cursor.
// GUI thread.
class TwCursor : public TwObject {
public:
    // "W3CD": the native cursor's tag.
    static constexpr std::int32_t NativeCursorTag = 0x44433357;

    // No image: a window shows the arrow for it.
    TwCursor() = default;
    ~TwCursor() override;
    TwCursor(const TwCursor&) = delete;
    TwCursor& operator=(const TwCursor&) = delete;

    // Takes a copy of the image and the hot spot (kept inside the image and in 16 bits); a
    // native cursor made before is dropped. An empty image leaves the cursor without one.
    void Create(const TwBitmap& image, TwPoint hotSpot, int alphaThreshold);
    // Drops the attachments (deleting owned ones) and the image.
    void Reset() noexcept;

    // The image, or null.
    const TwBitmap* GetBitmap() const noexcept { return bitmap.get(); }
    TwPoint GetHotSpot() const noexcept { return TwPoint{hotSpotX, hotSpotY}; }
    int GetAlphaThreshold() const noexcept { return alphaThreshold; }

    // Attachments as a bitmap's (TwBaseBitmap): at most TwBaseBitmap::AttachmentSlots.
    void SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object);
    TwObject* GetAttachment(std::int32_t tag) const noexcept {
        return attachments ? attachments->GetAttachment(tag) : nullptr;
    }

private:
    std::unique_ptr<TwBitmap> bitmap;
    std::int16_t hotSpotX = 0;
    std::int16_t hotSpotY = 0;
    int alphaThreshold = 0;
    // Only the attachment table of this is used; made with the first attachment.
    std::unique_ptr<TwBaseBitmap> attachments;
};
