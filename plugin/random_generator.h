// The process-wide random generator of the effects' random settings and draws.
#pragma once

#include <cstdint>

// The process-wide random generator: state = state * 214013 + 2531011 (32-bit wrap); a draw is
// (state >> 16) & 0x7FFF (0 to 32767). Not locked: concurrent draws may repeat a value but never
// misbehave. Never allocates; any thread.
inline constexpr int TwRandomMaximum = 0x7FFF;
int TwRandomDraw() noexcept;
// Seeds the generator; the library entry does this once at load with the millisecond clock.
void TwSeedRandom(std::uint32_t seed) noexcept;
void TwSeedRandomFromClock() noexcept;
std::uint32_t TwGetRandomState() noexcept;
