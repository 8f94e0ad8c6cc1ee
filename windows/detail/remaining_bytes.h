// How much data a stream has left, where it can tell.
#pragma once

#include <cstdint>

class TwStream;

// Size minus position, or -1 when the stream knows neither (a filter or a network stream).
std::int64_t TwRemainingBytes(TwStream& stream) noexcept;
