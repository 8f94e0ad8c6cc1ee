// The per-pixel steps of the sixteen colour operations and the switch that picks one per call.
#pragma once

#include "raster/blend_rows.h"
#include "windows/color.h"
#include "windows/color_op.h"

#include <algorithm>
#include <cstdint>

// Combines one channel value s into the target channel d with weight w (0..255); the mix divides
// by 256, so w = 0 still takes d to (d x 255) >> 8 and w = 255 takes s to s - 1 (kept as drawn).
inline int TwBlendChannel(int s, int d, int w) noexcept {
    return (s * w + d * (255 - w)) >> 8;
}

// Truncating integer division, clamped into a channel.
inline int TwClampChannel(int value) noexcept {
    return std::clamp(value, 0, 255);
}

// Applies operation Op with weight w of colour (or source pixel) s to the pixel d.
template <TwColorOp Op>
inline void TwCombine(TwColor& d, TwColor s, int w) noexcept {
    auto each = [&](auto rule) {
        d.blue = static_cast<std::uint8_t>(rule(s.blue, d.blue));
        d.green = static_cast<std::uint8_t>(rule(s.green, d.green));
        d.red = static_cast<std::uint8_t>(rule(s.red, d.red));
    };
    if constexpr (Op == TwColorOp::Alphablend) {
        each([w](int sc, int dc) { return TwBlendChannel(sc, dc, w); });
    } else if constexpr (Op == TwColorOp::Modulate) {
        each([w](int sc, int dc) { return TwBlendChannel(((dc + 1) * sc) >> 8, dc, w); });
    } else if constexpr (Op == TwColorOp::Copy) {
        d = TwColor{s.blue, s.green, s.red, static_cast<std::uint8_t>(w)};
    } else if constexpr (Op == TwColorOp::Overlay) {
        if (d.alpha == 0) {
            d = TwColor{s.blue, s.green, s.red, static_cast<std::uint8_t>(w)};
        } else {
            each([w](int sc, int dc) { return TwBlendChannel(sc, dc, w); });
            d.alpha = static_cast<std::uint8_t>(std::min(d.alpha + w, 255));
        }
    } else if constexpr (Op == TwColorOp::Color) {
        std::uint8_t sourceHue, sourceSaturation, sourceValue;
        std::uint8_t hue, saturation, value;
        s.ToHSV(sourceHue, sourceSaturation, sourceValue);
        d.ToHSV(hue, saturation, value);
        TwColor c = d;
        c.FromHSV(sourceHue, saturation, value);
        d.blue = static_cast<std::uint8_t>(TwBlendChannel(c.blue, d.blue, w));
        d.green = static_cast<std::uint8_t>(TwBlendChannel(c.green, d.green, w));
        d.red = static_cast<std::uint8_t>(TwBlendChannel(c.red, d.red, w));
    } else if constexpr (Op == TwColorOp::Invert) {
        each([w](int, int dc) { return TwBlendChannel(255 - dc, dc, w); });
    } else if constexpr (Op == TwColorOp::Add) {
        each([w](int sc, int dc) { return std::min(dc + (((sc + 1) * w) >> 8), 255); });
    } else if constexpr (Op == TwColorOp::Subtract) {
        each([w](int sc, int dc) { return std::max(dc - (((sc + 1) * w) >> 8), 0); });
    } else if constexpr (Op == TwColorOp::Lighten || Op == TwColorOp::Darken) {
        const int sourceMax = std::max({s.blue, s.green, s.red});
        const int targetMax = std::max({d.blue, d.green, d.red});
        int v;
        if constexpr (Op == TwColorOp::Lighten) {
            v = std::min(targetMax + (((sourceMax + 1) * w) >> 8), 255);
        } else {
            v = std::max(targetMax - (((256 - sourceMax) * w) >> 8), 0);
        }
        if (targetMax == 0) {
            d.blue = d.green = d.red = static_cast<std::uint8_t>(v);
        } else {
            // Keeps the ratios of the channels.
            d.blue = static_cast<std::uint8_t>(d.blue * v / targetMax);
            d.green = static_cast<std::uint8_t>(d.green * v / targetMax);
            d.red = static_cast<std::uint8_t>(d.red * v / targetMax);
        }
    } else if constexpr (Op == TwColorOp::Difference) {
        each([w](int sc, int dc) { return TwBlendChannel(std::max(sc - dc, 0), dc, w); });
    } else if constexpr (Op == TwColorOp::IncContrast) {
        // Factor (4335 - 16 s) / 255 runs from 17 (s = 0) down to 1 (s = 255); 4335 = 17 x 255.
        each([w](int sc, int dc) {
            return TwBlendChannel(TwClampChannel(127 + (dc - 127) * (4335 - 16 * sc) / 255), dc, w);
        });
    } else if constexpr (Op == TwColorOp::DecContrast) {
        each([w](int sc, int dc) {
            return TwBlendChannel(TwClampChannel(127 + (dc - 127) * sc / 255), dc, w);
        });
    } else if constexpr (Op == TwColorOp::LightenByContrast) {
        each([w](int sc, int dc) {
            const int a = ((sc + 1) * w) >> 8;
            return a == 255 ? 255 : std::min(dc * 255 / (255 - a), 255);
        });
    } else if constexpr (Op == TwColorOp::DarkenByContrast) {
        each([w](int sc, int dc) {
            const int b = ((256 - sc) * w) >> 8;
            return b == 255 ? 0 : TwClampChannel((dc - b) * 255 / (255 - b));
        });
    } else if constexpr (Op == TwColorOp::AddAndOverflow) {
        each([](int sc, int dc) { return (dc + sc) & 255; });
    }
}

// One fixed colour applied with a coverage of 0 to 255 (only the low 8 bits count); the weight is
// ((alpha + 1) x coverage) >> 8.
template <TwColorOp Op>
struct TwColorOpSolidStep {
    // Copy and AddAndOverflow change a pixel whatever its coverage, so shapes without a run list
    // skip their uncovered pixels for these two.
    static constexpr bool ChangesUncovered =
        Op == TwColorOp::Copy || Op == TwColorOp::AddAndOverflow;

    TwColor colour;

    void operator()(TwColor& pixel, std::int64_t, std::int64_t, unsigned coverage) const noexcept {
        TwCombine<Op>(pixel, colour, ((colour.alpha + 1) * static_cast<int>(coverage & 255)) >> 8);
    }
};

// A source pixel applied with the constant alpha k; the weight is (k x (source alpha + 1)) >> 8.
template <TwColorOp Op>
struct TwColorOpSourceStep {
    std::uint8_t constantAlpha;

    void operator()(TwColor& pixel, TwColor source) const noexcept {
        TwCombine<Op>(pixel, source, (constantAlpha * (source.alpha + 1)) >> 8);
    }
    // The step over a row of count pixels at once (rows that do not overlap), where the
    // operation has a row kernel: the same pixels as the step one by one.
    void Row(TwColor* target, const TwColor* source, std::int32_t count) const noexcept
        requires(Op == TwColorOp::Alphablend) {
        TwAlphablendRow(target, source, count, constantAlpha);
    }
};

// Two colours by the parity of x + y, each mixed in like Alphablend with its own alpha as the
// weight; coverage is not read.
struct TwAlternatingColorStep {
    static constexpr bool ChangesUncovered = true;

    TwColor even;
    TwColor odd;

    void operator()(TwColor& pixel, std::int64_t x, std::int64_t y, unsigned) const noexcept {
        const TwColor& c = ((x + y) & 1) == 0 ? even : odd;
        pixel.blue =
            static_cast<std::uint8_t>((c.blue * c.alpha + pixel.blue * (255 - c.alpha)) >> 8);
        pixel.green =
            static_cast<std::uint8_t>((c.green * c.alpha + pixel.green * (255 - c.alpha)) >> 8);
        pixel.red = static_cast<std::uint8_t>((c.red * c.alpha + pixel.red * (255 - c.alpha)) >> 8);
    }
};

// True for the operations 1 to 16.
inline bool TwIsDrawingOp(TwColorOp op) noexcept {
    return static_cast<std::uint32_t>(op) - 1u < 16u;
}

// Calls function with the solid step of the operation; values outside 1 to 16 call nothing.
// Each operation instantiates the function separately, so its pixel loops hold no choice.
template <typename Function>
void TwWithSolidStep(TwColorOp op, TwColor colour, Function&& function) {
    switch (op) {
    case TwColorOp::Alphablend:
        function(TwColorOpSolidStep<TwColorOp::Alphablend>{colour});
        break;
    case TwColorOp::Modulate:
        function(TwColorOpSolidStep<TwColorOp::Modulate>{colour});
        break;
    case TwColorOp::Copy:
        function(TwColorOpSolidStep<TwColorOp::Copy>{colour});
        break;
    case TwColorOp::Overlay:
        function(TwColorOpSolidStep<TwColorOp::Overlay>{colour});
        break;
    case TwColorOp::Color:
        function(TwColorOpSolidStep<TwColorOp::Color>{colour});
        break;
    case TwColorOp::Invert:
        function(TwColorOpSolidStep<TwColorOp::Invert>{colour});
        break;
    case TwColorOp::Add:
        function(TwColorOpSolidStep<TwColorOp::Add>{colour});
        break;
    case TwColorOp::Subtract:
        function(TwColorOpSolidStep<TwColorOp::Subtract>{colour});
        break;
    case TwColorOp::Lighten:
        function(TwColorOpSolidStep<TwColorOp::Lighten>{colour});
        break;
    case TwColorOp::Darken:
        function(TwColorOpSolidStep<TwColorOp::Darken>{colour});
        break;
    case TwColorOp::Difference:
        function(TwColorOpSolidStep<TwColorOp::Difference>{colour});
        break;
    case TwColorOp::IncContrast:
        function(TwColorOpSolidStep<TwColorOp::IncContrast>{colour});
        break;
    case TwColorOp::DecContrast:
        function(TwColorOpSolidStep<TwColorOp::DecContrast>{colour});
        break;
    case TwColorOp::LightenByContrast:
        function(TwColorOpSolidStep<TwColorOp::LightenByContrast>{colour});
        break;
    case TwColorOp::DarkenByContrast:
        function(TwColorOpSolidStep<TwColorOp::DarkenByContrast>{colour});
        break;
    case TwColorOp::AddAndOverflow:
        function(TwColorOpSolidStep<TwColorOp::AddAndOverflow>{colour});
        break;
    default:
        break;
    }
}

// Calls function with the source step of the operation and the low 8 bits of alpha as its constant
// alpha; values outside 1 to 16 call nothing.
template <typename Function>
void TwWithSourceStep(TwColorOp op, std::int32_t alpha, Function&& function) {
    const auto k = static_cast<std::uint8_t>(alpha);
    switch (op) {
    case TwColorOp::Alphablend:
        function(TwColorOpSourceStep<TwColorOp::Alphablend>{k});
        break;
    case TwColorOp::Modulate:
        function(TwColorOpSourceStep<TwColorOp::Modulate>{k});
        break;
    case TwColorOp::Copy:
        function(TwColorOpSourceStep<TwColorOp::Copy>{k});
        break;
    case TwColorOp::Overlay:
        function(TwColorOpSourceStep<TwColorOp::Overlay>{k});
        break;
    case TwColorOp::Color:
        function(TwColorOpSourceStep<TwColorOp::Color>{k});
        break;
    case TwColorOp::Invert:
        function(TwColorOpSourceStep<TwColorOp::Invert>{k});
        break;
    case TwColorOp::Add:
        function(TwColorOpSourceStep<TwColorOp::Add>{k});
        break;
    case TwColorOp::Subtract:
        function(TwColorOpSourceStep<TwColorOp::Subtract>{k});
        break;
    case TwColorOp::Lighten:
        function(TwColorOpSourceStep<TwColorOp::Lighten>{k});
        break;
    case TwColorOp::Darken:
        function(TwColorOpSourceStep<TwColorOp::Darken>{k});
        break;
    case TwColorOp::Difference:
        function(TwColorOpSourceStep<TwColorOp::Difference>{k});
        break;
    case TwColorOp::IncContrast:
        function(TwColorOpSourceStep<TwColorOp::IncContrast>{k});
        break;
    case TwColorOp::DecContrast:
        function(TwColorOpSourceStep<TwColorOp::DecContrast>{k});
        break;
    case TwColorOp::LightenByContrast:
        function(TwColorOpSourceStep<TwColorOp::LightenByContrast>{k});
        break;
    case TwColorOp::DarkenByContrast:
        function(TwColorOpSourceStep<TwColorOp::DarkenByContrast>{k});
        break;
    case TwColorOp::AddAndOverflow:
        function(TwColorOpSourceStep<TwColorOp::AddAndOverflow>{k});
        break;
    default:
        break;
    }
}
