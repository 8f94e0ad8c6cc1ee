// Readers of untrusted images check a declared size against the data before allocating for it.
#include "windows/detail/remaining_bytes.h"

#include "foundation/stream/stream.h"

std::int64_t TwRemainingBytes(TwStream& stream) noexcept {
    try {
        const std::int64_t size = stream.GetSize();
        const std::int64_t position = stream.GetPosition();
        return size >= position ? size - position : 0;
    } catch (...) {
        return -1;
    }
}
