// The 1-100 compression level scale of the compression streams mapped to a library level.
#pragma once

#include <algorithm>

// (argument - 1) / 10 rounded toward zero, limited to 0..9: 1-10 give 0, 91-100 give 9; 0 and
// negative arguments give 0.
constexpr int TwLibraryCompressionLevel(int argument) {
    return std::clamp((argument - 1) / 10, 0, 9);
}
