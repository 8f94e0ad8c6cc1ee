// Fuzz target for the alpha-mask stream reader: any input loads or throws TwException.
#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "windows/alpha_mask.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TwMemoryStream stream;
    stream.AttachBuffer(data, static_cast<std::int32_t>(size));
    TwAlphaMask mask;
    try {
        mask.ReadFromStream(stream);
    } catch (const TwException&) {
        return 0;
    }
    // Every cell of a loaded mask can be read.
    unsigned sum = 0;
    for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < mask.GetWidth(); ++x) {
            sum += mask.Get(x, y);
        }
    }
    if (mask.IsEmpty() && sum != 0) {
        std::abort();
    }
    return 0;
}
