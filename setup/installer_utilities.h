// Small helpers the installer's windows and tools share: byte counts as text and digest texts.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

// The count with a unit, by integer division: below 10,240 (and negative) " B", below
// 10,485,760 " kB", below 10,737,418,240 " MB", else " GB" ("10239 B", "10 kB").
TwString FormatByteSize(std::int64_t count);

// The MD5 digest of the bytes as 32 upper-case hexadecimal digits.
TwString GetMD5Text(const void* data, std::int32_t length);
