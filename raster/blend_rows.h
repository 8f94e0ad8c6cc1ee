// Row kernels of the transfers whose per-pixel step has a faster form with the same results.
#pragma once

#include "windows/color.h"

#include <cstdint>

// Alphablend of count source pixels over count target pixels with the constant alpha k, pixel for
// pixel what TwColorOpSourceStep<Alphablend> makes: the weight w = (k x (source alpha + 1)) >> 8;
// blue, green and red become (s x w + d x (255 - w)) >> 8; the target's alpha stays. Four pixels
// at a time with SSE2. The rows must not overlap; count 0 or less does nothing.
void TwAlphablendRow(TwColor* target, const TwColor* source, std::int32_t count,
                     std::uint8_t constantAlpha) noexcept;
