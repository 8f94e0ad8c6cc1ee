// The style's cursor record.
#include "windows/cursor.h"

#include "windows/bitmap.h"

TwCursor::TwCursor() = default;

TwCursor::~TwCursor() = default;

void TwCursor::Clear() noexcept {
    bitmap.reset();
    hotSpotX = 0;
    hotSpotY = 0;
}
