/*
 * Advances one shared 32-bit state by a linear congruential step and returns 15 of its upper bits,
 * so a seed fixes the sequence.
 */
#include "plugin/random_generator.h"

#include "foundation/datetime/millisecond_clock.h"

#include <atomic>

namespace {

// Constant-initialised, so the generator works before the library entry seeds it.
std::atomic<std::uint32_t> randomState{0};

} // namespace

int TwRandomDraw() noexcept {
    const std::uint32_t state = randomState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    randomState.store(state, std::memory_order_relaxed);
    // From state 0 the step stores 2531011, and the draw is 2531011 >> 16 = 38.
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void TwSeedRandom(std::uint32_t seed) noexcept {
    randomState.store(seed, std::memory_order_relaxed);
}

void TwSeedRandomFromClock() noexcept {
    TwSeedRandom(TwGetMillisecondClock());
}

std::uint32_t TwGetRandomState() noexcept {
    return randomState.load(std::memory_order_relaxed);
}
