// Processor feature flags, read once when a deliverable starts and then only read.
#pragma once

#include <cstdint>

// The six process-wide flags, false until DetectCPUFeatures runs. The vector operations test
// TwCPUHasSSE on every call; the audio block reads TwCPUHasSSE2 for its denormal guard. They are
// written once, before any other thread of the deliverable exists.
extern bool TwCPUHasSSE;   // CPUID leaf 1, EDX bit 25
extern bool TwCPUHasSSE2;  // EDX bit 26
extern bool TwCPUHasSSE3;  // ECX bit 0
extern bool TwCPUHasSSSE3; // ECX bit 9
extern bool TwCPUHasSSE41; // ECX bit 19
extern bool TwCPUHasSSE42; // ECX bit 20

// Executes CPUID leaf 1 (sub-leaf 0) and sets the six flags from ECX and EDX. Called by the library
// entry at load (and first thing by the installer); calling it again sets the same values.
void DetectCPUFeatures() noexcept;

// Sets the six flags from the ECX and EDX values of CPUID leaf 1 (what DetectCPUFeatures does with
// the processor's own answer).
void SetCPUFeaturesFromLeaf1(std::uint32_t ecx, std::uint32_t edx) noexcept;
