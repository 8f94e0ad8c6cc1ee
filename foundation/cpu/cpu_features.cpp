// Processor feature detection through CPUID leaf 1.
#include "foundation/cpu/cpu_features.h"

#include <cpuid.h>

bool TwCPUHasSSE = false;
bool TwCPUHasSSE2 = false;
bool TwCPUHasSSE3 = false;
bool TwCPUHasSSSE3 = false;
bool TwCPUHasSSE41 = false;
bool TwCPUHasSSE42 = false;

namespace {

constexpr std::uint32_t EdxBitSSE = 25;
constexpr std::uint32_t EdxBitSSE2 = 26;
constexpr std::uint32_t EcxBitSSE3 = 0;
constexpr std::uint32_t EcxBitSSSE3 = 9;
constexpr std::uint32_t EcxBitSSE41 = 19;
constexpr std::uint32_t EcxBitSSE42 = 20;

bool HasBit(std::uint32_t value, std::uint32_t bit) noexcept {
    return ((value >> bit) & 1u) != 0;
}

} // namespace

void SetCPUFeaturesFromLeaf1(std::uint32_t ecx, std::uint32_t edx) noexcept {
    TwCPUHasSSE = HasBit(edx, EdxBitSSE);
    TwCPUHasSSE2 = HasBit(edx, EdxBitSSE2);
    TwCPUHasSSE3 = HasBit(ecx, EcxBitSSE3);
    TwCPUHasSSSE3 = HasBit(ecx, EcxBitSSSE3);
    TwCPUHasSSE41 = HasBit(ecx, EcxBitSSE41);
    TwCPUHasSSE42 = HasBit(ecx, EcxBitSSE42);
}

void DetectCPUFeatures() noexcept {
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    // __get_cpuid_count returns 0 when the processor has no leaf 1: every flag stays false.
    if (__get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx) == 0) {
        SetCPUFeaturesFromLeaf1(0, 0);
        return;
    }
    SetCPUFeaturesFromLeaf1(ecx, edx);
}
