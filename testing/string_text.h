// Test helpers: a TwString (or each string of a list) as UTF-8 bytes in a std::string, for
// comparisons and messages.
#pragma once

#include "foundation/string/string.h"
#include "foundation/text/string_list.h"

#include <cstddef>
#include <string>
#include <vector>

inline std::string Utf8(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::string()
               : std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize()));
}

inline std::vector<std::string> Utf8List(const TwStringList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(Utf8(list[i]));
    }
    return texts;
}
