// Image cursors and their cached native cursors.
#include "windows/cursor.h"

#include "windows/window_system.h"

#include <algorithm>
#include <limits>

TwCursor::~TwCursor() {
    Reset();
}

void TwCursor::Create(const TwBitmap& image, TwPoint hotSpot, int threshold) {
    Reset();
    if (image.IsEmpty()) {
        return;
    }
    auto copy = std::make_unique<TwBitmap>();
    copy->CopyFrom(image);
    constexpr int LargestHotSpot = std::numeric_limits<std::int16_t>::max();
    hotSpotX = static_cast<std::int16_t>(
        std::clamp(hotSpot.x, 0, std::min(image.GetWidth() - 1, LargestHotSpot)));
    hotSpotY = static_cast<std::int16_t>(
        std::clamp(hotSpot.y, 0, std::min(image.GetHeight() - 1, LargestHotSpot)));
    alphaThreshold = threshold;
    bitmap = std::move(copy);
}

void TwCursor::Reset() noexcept {
    attachments.reset();
    bitmap.reset();
    hotSpotX = 0;
    hotSpotY = 0;
    alphaThreshold = 0;
}

void TwCursor::SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) {
    if (!attachments) {
        attachments = std::make_unique<TwBaseBitmap>();
    }
    attachments->SetAttachment(tag, std::move(object));
}

void TwNativeWindow::SetCursor(TwCursor& cursor) {
    const TwBitmap* image = cursor.GetBitmap();
    if (image == nullptr) {
        SetStandardCursor(TwWindowSystem::ArrowCursor);
        return;
    }
    SetImageCursor(*image, cursor.GetHotSpot(), cursor.GetAlphaThreshold());
}
