// TwBaseBitmap: the size, clip rectangle and tagged attachments shared by bitmaps and alpha masks.
#pragma once

#include "foundation/core/object.h"
#include "windows/geometry.h"

#include <array>
#include <cstdint>
#include <memory>

class TwBaseBitmap : public TwObject {
public:
    // Tags are four-character codes; this one marks a free slot.
    static constexpr std::int32_t FreeTag = -1;
    static constexpr int AttachmentSlots = 8;

    TwBaseBitmap() = default;
    TwBaseBitmap(const TwBaseBitmap&) = delete;
    TwBaseBitmap& operator=(const TwBaseBitmap&) = delete;
    // Deletes every owned attachment.
    ~TwBaseBitmap() override;

    std::int32_t GetWidth() const noexcept { return width; }
    std::int32_t GetHeight() const noexcept { return height; }
    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
    // Inclusive, inside the bitmap once a size is set; (0, 0, -1, -1) for an empty bitmap.
    const TwRect& GetClipRect() const noexcept { return clip; }

    // Hangs the object on the bitmap under the tag, replacing (and deleting, when owned) an object
    // already there. Throws TwException "No free attachment slot." when all slots are used.
    void SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object);
    void SetBorrowedAttachment(std::int32_t tag, TwObject* object);
    // The object under the tag, or null.
    TwObject* GetAttachment(std::int32_t tag) const noexcept;
    // Frees the slot, deleting an owned object; nothing when the tag is not attached.
    void RemoveAttachment(std::int32_t tag) noexcept;

protected:
    // Sets the size (negative values count as 0) and resets the clip rectangle to the whole area.
    void SetSize(std::int32_t newWidth, std::int32_t newHeight) noexcept;
    void SetClip(const TwRect& rect) noexcept { clip = rect; }

private:
    struct Attachment {
        std::int32_t tag = FreeTag;
        bool owned = false;
        TwObject* object = nullptr;
    };
    Attachment* FindSlot(std::int32_t tag) noexcept;
    void Release(Attachment& slot) noexcept;

    std::int32_t width = 0;
    std::int32_t height = 0;
    TwRect clip{0, 0, -1, -1};
    std::array<Attachment, AttachmentSlots> attachments{};
};
