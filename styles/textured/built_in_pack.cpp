// The default style pack: its bytes are an object made from "twstyle.twrf" by the linker at build
// time (its symbols are named after that file).
#include "styles/textured/built_in_pack.h"

extern "C" {
extern const std::uint8_t _binary_twstyle_twrf_start[];
extern const std::uint8_t _binary_twstyle_twrf_end[];
}

std::span<const std::uint8_t> TwGetBuiltInStylePack() noexcept {
    return {_binary_twstyle_twrf_start, _binary_twstyle_twrf_end};
}
