// The millisecond clock on the monotonic system clock.
#include "foundation/datetime/millisecond_clock.h"

#include <ctime>

std::uint32_t TwGetMillisecondClock() noexcept {
    constexpr std::uint64_t MillisecondsPerSecond = 1000;
    constexpr std::uint64_t NanosecondsPerMillisecond = 1000000;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t milliseconds =
        static_cast<std::uint64_t>(now.tv_sec) * MillisecondsPerSecond +
        static_cast<std::uint64_t>(now.tv_nsec) / NanosecondsPerMillisecond;
    return static_cast<std::uint32_t>(milliseconds); // wraps around by design
}
