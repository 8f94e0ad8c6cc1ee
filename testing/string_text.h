// Test helper: a TwString as UTF-8 bytes in a std::string, for comparisons and messages.
#pragma once

#include "foundation/string/string.h"

#include <cstddef>
#include <string>

inline std::string Utf8(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::string()
               : std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize()));
}
