// The guard that keeps NaN and infinity out of filter outputs.
#pragma once

// Replaces every NaN or infinite sample of the block by 0; true when one was found. The SSE2
// path is used where the compiler targets SSE2 (always on x86-64); the portable loop is the
// fallback and the reference the tests compare against. n <= 0 does nothing.
// Audio thread: noexcept, no allocation.
bool TwScrubNonFinite(float* samples, int n) noexcept;
bool TwScrubNonFinite(double* samples, int n) noexcept;

// The portable loop behind TwScrubNonFinite(float*), for the tests.
bool TwScrubNonFinitePortable(float* samples, int n) noexcept;
