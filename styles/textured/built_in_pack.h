// The project's default style pack, linked into the style library when it is built.
#pragma once

#include <cstdint>
#include <span>

// The bytes of "twstyle.twrf" as drawn by the pack generator: a resource library. They live for
// the whole process and are never written.
[[nodiscard]] std::span<const std::uint8_t> TwGetBuiltInStylePack() noexcept;
