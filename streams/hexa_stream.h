// TwHexaStream: bytes stored in the target stream as hexadecimal text, two characters a byte.
#pragma once

#include "streams/dispatch_stream.h"

// Writing puts upper-case digits (high nibble first) into the target; reading accepts digits of
// either case and throws "Invalid character to be converted to a number." (code 0) at any other
// character, after delivering the bytes before it. Positions and sizes are the target's divided
// by 2 (rounded toward zero); a dangling odd character at the end of the target is consumed and
// dropped. Usually a short-lived local between a memory stream and a compression stream.
class TwHexaStream : public TwDispatchStream {
public:
    explicit TwHexaStream(TwStream* target) noexcept : TwDispatchStream(target) {}
    explicit TwHexaStream(TwStream& target) noexcept : TwDispatchStream(&target) {}

    // In pieces of at most 128 bytes, each written to the target as up to 256 characters.
    void Write(const void* data, std::int32_t count) override;
    // In pieces of at most 128 bytes; stops after a piece that gave fewer bytes than asked.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The target's seek with the offset doubled.
    void Seek(std::int64_t offset, std::int32_t origin) override;
    std::int64_t GetPosition() override;
    std::int64_t GetSize() override;
};
