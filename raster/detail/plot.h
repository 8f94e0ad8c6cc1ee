// The clipped single-pixel step that shape primitives share.
#pragma once

#include "windows/bitmap.h"

#include <cstdint>

namespace TwBitmapOps {

// Applies the step to (x, y) with the coverage when the pixel lies inside the clip rectangle.
template <typename Step>
inline void Plot(TwBitmap& target, std::int64_t x, std::int64_t y, unsigned coverage,
                 const Step& step) noexcept {
    const TwRect& clip = target.GetClipRect();
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) {
        return;
    }
    step(target.At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), x, y, coverage);
}

} // namespace TwBitmapOps
