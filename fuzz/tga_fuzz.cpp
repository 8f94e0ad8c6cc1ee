// Fuzz target for the TGA reader: any input loads or throws TwException, and what loads survives
// a PNG round trip unchanged.
#include "fuzz/image_fuzz_check.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "windows/bitmap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TwMemoryStream stream;
    stream.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwBitmap bitmap;
    try {
        bitmap.LoadTGA(stream, (size & 1) != 0);
    } catch (const TwException&) {
        return 0;
    }
    TwCheckPngRoundTrip(bitmap);
    return 0;
}
