// The round-trip check the image fuzz targets share.
#pragma once

#include "streams/memory_stream.h"
#include "windows/bitmap.h"

#include <cstdlib>
#include <cstring>

// A loaded bitmap saves as PNG and loads back with the same size, mode and content; aborts
// otherwise.
inline void TwCheckPngRoundTrip(const TwBitmap& bitmap) {
    if (bitmap.IsEmpty()) {
        return;
    }
    TwMemoryStream stream;
    bitmap.SavePNG(stream);
    stream.Seek(0, TwStream::FromStart);
    TwBitmap loaded;
    loaded.LoadPNG(stream);
    if (loaded.GetWidth() != bitmap.GetWidth() || loaded.GetHeight() != bitmap.GetHeight() ||
        loaded.IsIndexed() != bitmap.IsIndexed()) {
        std::abort();
    }
    const std::size_t count = static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    const bool same =
        bitmap.IsIndexed()
            ? std::memcmp(loaded.GetIndexRow(0), bitmap.GetIndexRow(0), count) == 0 &&
                  *loaded.GetPalette() == *bitmap.GetPalette()
            : std::memcmp(loaded.GetPixels(), bitmap.GetPixels(), count * sizeof(TwColor)) == 0;
    if (!same) {
        std::abort();
    }
}
