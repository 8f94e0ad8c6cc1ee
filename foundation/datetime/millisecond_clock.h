// The millisecond clock for time-outs and elapsed-time measures.
#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock (unaffected by changes of the system time). The value wraps
// around after about 49.7 days: compare readings by their unsigned difference,
// TwGetMillisecondClock() - start, never by their order. Any thread; neither allocates nor
// blocks, so the audio thread may call it.
std::uint32_t TwGetMillisecondClock() noexcept;
