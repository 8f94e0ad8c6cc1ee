// Size, clip rectangle and attachment slots of bitmaps and masks.
#include "windows/base_bitmap.h"

#include "foundation/core/exception.h"

// Keeps a bitmap's size and clip rectangle and a fixed array of tagged objects. Both setters reuse
// the slot that has the tag, or else take the first free one, which they find by searching for
// FreeTag. The owned flag decides whether releasing a slot also deletes its object.
TwBaseBitmap::~TwBaseBitmap() {
    for (Attachment& slot : attachments) {
        Release(slot);
    }
}

void TwBaseBitmap::SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) {
    Attachment* slot = FindSlot(tag);
    if (slot == nullptr) {
        slot = FindSlot(FreeTag);
    }
    if (slot == nullptr) {
        TwThrow("No free attachment slot.");
    }
    // Must come before the fields are written, because Release resets the whole slot.
    Release(*slot);
    slot->tag = tag;
    slot->owned = true;
    // Ownership passes only once a slot is found; on the throw above, the unique_ptr still deletes
    // the object.
    slot->object = object.release();
}

void TwBaseBitmap::SetBorrowedAttachment(std::int32_t tag, TwObject* object) {
    Attachment* slot = FindSlot(tag);
    if (slot == nullptr) {
        slot = FindSlot(FreeTag);
    }
    if (slot == nullptr) {
        TwThrow("No free attachment slot.");
    }
    Release(*slot);
    slot->tag = tag;
    slot->owned = false;
    slot->object = object;
}

TwObject* TwBaseBitmap::GetAttachment(std::int32_t tag) const noexcept {
    // Free slots carry this tag, so a search would match one of them.
    if (tag == FreeTag) {
        return nullptr;
    }
    for (const Attachment& slot : attachments) {
        if (slot.tag == tag) {
            return slot.object;
        }
    }
    return nullptr;
}

void TwBaseBitmap::RemoveAttachment(std::int32_t tag) noexcept {
    if (Attachment* slot = tag == FreeTag ? nullptr : FindSlot(tag)) {
        Release(*slot);
    }
}

void TwBaseBitmap::SetSize(std::int32_t newWidth, std::int32_t newHeight) noexcept {
    width = newWidth > 0 ? newWidth : 0;
    height = newHeight > 0 ? newHeight : 0;
    // Edges are inclusive: 640 x 480 gives (0, 0, 639, 479).
    clip = TwRect{0, 0, width - 1, height - 1};
}

TwBaseBitmap::Attachment* TwBaseBitmap::FindSlot(std::int32_t tag) noexcept {
    for (Attachment& slot : attachments) {
        if (slot.tag == tag) {
            return &slot;
        }
    }
    return nullptr;
}

void TwBaseBitmap::Release(Attachment& slot) noexcept {
    if (slot.owned) {
        delete slot.object;
    }
    slot = Attachment{};
}
