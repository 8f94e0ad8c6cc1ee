// Sines and cosines of many phases at once, for the pitch shifter's per-peak turns.
#pragma once

// sines[i] = sin(phases[i]) and cosines[i] = cos(phases[i]) for i < n, two phases a register.
// Meant for phases within a few turns of 0 (the shifter's wrapped phases lie in -pi .. pi): the
// reduction by pi / 2 is exact for |phase| < 2^20. Within 2 units in the last place of the
// library's std::sin and std::cos, not bit-identical to them. n <= 0 does nothing; NaN and
// infinities give NaN. Any thread: noexcept, no allocation.
void TwSinesAndCosines(const double* phases, double* sines, double* cosines, int n) noexcept;
