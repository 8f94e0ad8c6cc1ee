// The stretched copy behind TwBitmap::ResizeFrom: the whole source over the whole target, stored.
#include "raster/bitmap_stretch.h"

#include "raster/color_steps.h"
#include "raster/stretch.h"
#include "windows/bitmap.h"

namespace {

void StretchWhole(TwBitmap& target, const TwBitmap& source) {
    target.ResetClipRect();
    const TwColorOpSourceStep<TwColorOp::Copy> store{255};
    TwBitmapOps::StretchBlt(target, TwRect{0, 0, target.GetWidth() - 1, target.GetHeight() - 1},
                            source, 0.0F, 0.0F, static_cast<float>(source.GetWidth() - 1),
                            static_cast<float>(source.GetHeight() - 1), store);
}

} // namespace

void TwInstallBitmapStretch() noexcept {
    TwSetBitmapStretch(&StretchWhole);
}
