// Test helper: integers as little-endian bytes, for building binary file images in tests.
#pragma once

#include <cstdint>
#include <string>

// The low `bytes` bytes of value, least significant first.
inline std::string LittleEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        text.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    return text;
}
