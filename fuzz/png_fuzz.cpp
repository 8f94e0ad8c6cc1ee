// Fuzz target for the PNG reader: any input loads or throws TwException, and what loads survives
// a second round trip unchanged.
#include "fuzz/image_fuzz_check.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "windows/bitmap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A PNG's size cannot be checked against its compressed data: images declaring more than
    // 4 M pixels would only measure the allocator.
    if (size >= 24) {
        const auto word = [data](std::size_t at) {
            return std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
                   std::uint64_t{data[at + 2]} << 8 | data[at + 3];
        };
        if (word(16) * word(20) > (std::uint64_t{1} << 22)) {
            return 0;
        }
    }
    TwMemoryStream stream;
    stream.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwBitmap bitmap;
    try {
        bitmap.LoadPNG(stream);
    } catch (const TwException&) {
        return 0;
    }
    TwCheckPngRoundTrip(bitmap);
    return 0;
}
