// The rasterizer's stretch as the bitmaps' resizing service.
#pragma once

// Installs the stretched copy that TwBitmap::ResizeFrom and TwBitmap::Resize use
// (TwSetBitmapStretch). Any thread, any number of times.
void TwInstallBitmapStretch() noexcept;
