// The shared conversions of the controls.
#include "controls/core/control_support.h"

#include "foundation/format/format.h"
#include "xml/values/value.h"

#include <cmath>

namespace {

// Luminance weights of red, green and blue in 16-bit fixed point (they sum to 65535).
constexpr std::uint32_t RedWeight = 19595;
constexpr std::uint32_t GreenWeight = 38469;
constexpr std::uint32_t BlueWeight = 7471;
// Set in the weighted sum when the luminance is at least 128.
constexpr std::uint32_t BrightBit = 1u << 23;

} // namespace

TwColor TwContrastColor(TwColor colour) noexcept {
    const std::uint32_t luminance =
        colour.red * RedWeight + colour.green * GreenWeight + colour.blue * BlueWeight;
    return TwColor::FromValue((luminance & BrightBit) != 0 ? 0xFF000000u : 0xFFFFFFFFu);
}

int TwValueToStepIndex(const TwValue& value) {
    const int steps = value.GetItemCount();
    if (steps <= 1) {
        return 0;
    }
    return static_cast<int>(std::floor(value.GetPosition() * (steps - 1) + 0.5));
}

std::complex<double> TwNormalizeComplex(std::complex<double> z) noexcept {
    const double magnitude = std::sqrt(z.real() * z.real() + z.imag() * z.imag());
    return magnitude == 0.0 ? z : z / magnitude;
}

void TwParseValuePair(const TwString& text, double& x, double& y) {
    constexpr int pairArguments = 2;
    TwFormatReader reader("{0},{1}", text);
    if (reader.GetFound() != pairArguments) {
        reader = TwFormatReader("{0};{1}", text);
    }
    x = 0.0;
    y = 0.0;
    reader.ReadDouble(x).ReadDouble(y);
}
