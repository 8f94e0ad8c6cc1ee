// TwSha256: the SHA-256 digest, fed in pieces, for checking downloads against their index.
#pragma once

#include "foundation/string/string.h"

#include <array>
#include <cstddef>
#include <cstdint>

class TwSha256 {
public:
    TwSha256() noexcept;
    void Update(const void* data, std::size_t length) noexcept;
    // The digest of everything fed; the object then starts over.
    std::array<std::uint8_t, 32> Final() noexcept;
    // Final as 64 lower-case hexadecimal digits.
    TwString FinalText();

private:
    void Block(const std::uint8_t* block) noexcept;
    void Reset() noexcept;

    std::array<std::uint32_t, 8> state{};
    std::array<std::uint8_t, 64> buffer{};
    std::size_t buffered = 0;
    std::uint64_t totalBytes = 0;
};

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
TwString GetSha256Text(const void* data, std::size_t length);
