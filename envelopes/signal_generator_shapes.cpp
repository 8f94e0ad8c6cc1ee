// The sixteen basic waveform tables that all signal generators of the process share.
#include "envelopes/signal_generator.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int Size = TwSignalGenerator::TableSize;
constexpr int Half = Size / 2;
constexpr int Quarter = Size / 4;

const char* const ShapeNames[TwSignalGenerator::ShapeCount] = {"Exponencial",  "Triangle",
                                                               "Sine power 8", "Sine power 4",
                                                               "Sine square",  "Sine",
                                                               "Harmonics",    "More harmonics",
                                                               "Disharmonics", "Sine square root",
                                                               "Sine 4-root",  "Rectangle",
                                                               "Saw",          "Full saw",
                                                               "Noise",        "Mess"};

struct ShapeTables {
    float table[TwSignalGenerator::ShapeCount][Size];
};

// sin(pi i / 4096) for i = 0 .. 2048, a quarter cycle of the table's sine; every shape with the
// symmetry of a sine and every even partial reads it.
struct QuarterSine {
    double s[Quarter + 1];
    QuarterSine() noexcept {
        for (int i = 0; i <= Quarter; ++i) {
            s[i] = std::sin(std::numbers::pi * i / Half);
        }
    }
    // sin(pi j / 4096) for any j >= 0, from the quarter by the sine's symmetries.
    double At(int j) const noexcept {
        j %= Size;
        if (j <= Quarter) {
            return s[j];
        }
        if (j <= Half) {
            return s[Half - j];
        }
        if (j <= Half + Quarter) {
            return -s[j - Half];
        }
        return -s[Size - j];
    }
};

// A shape with the symmetry of a sine: f gives points 0 .. 2048 (a quarter cycle) from
// u = i / 2048 and s = sin(pi i / 4096); the rest follows from t[4096 - i] = t[i] and
// t[4096 + i] = t[8192 - i] = -t[i].
template <typename QuarterShape>
void FillMirrored(float* t, const QuarterSine& sine, QuarterShape f) {
    for (int i = 0; i <= Quarter; ++i) {
        const double u = static_cast<double>(i) / Quarter;
        const float value = static_cast<float>(f(u, sine.s[i]));
        t[Half + i] = -value;
        if (i > 0) {
            t[Size - i] = -value;
        }
        t[i] = value;
        t[Half - i] = value;
    }
}

// sin(k m pi / 8192) at the points m = 0, 1, ... in turn (k = 2 is one cycle over the table),
// by rotating (cos, sin) one step a point: over the table's 8192 points the rounding stays near
// 1e-12, far below a float step.
class Partial {
public:
    explicit Partial(double k) noexcept
        : stepCos(std::cos(k * std::numbers::pi / Size)),
          stepSin(std::sin(k * std::numbers::pi / Size)) {}
    // The value at the current point, then moves to the next.
    double Next() noexcept {
        const double value = s;
        const double nextCos = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nextCos;
        return value;
    }

private:
    double stepCos, stepSin;
    double c = 1.0, s = 0.0;
};

// sin(k m pi / 8192) at point m for an even k, read from the quarter sine.
double EvenPartial(const QuarterSine& sine, int k, int m) noexcept {
    return sine.At(k / 2 * m);
}

void FillTables(ShapeTables& shapes) {
    float(*t)[Size] = shapes.table;
    const QuarterSine sine;
    FillMirrored(t[0], sine, [](double u, double) { return std::pow(u, 4.0); });
    FillMirrored(t[1], sine, [](double u, double) { return u; });
    FillMirrored(t[2], sine, [](double, double s) { return std::pow(s, 8.0); });
    FillMirrored(t[3], sine, [](double, double s) { return std::pow(s, 4.0); });
    FillMirrored(t[4], sine, [](double, double s) { return s * s; });
    FillMirrored(t[5], sine, [](double, double s) { return s; });
    // The non-integer partials of "Disharmonics".
    Partial p22(2.2);
    Partial p24(2.4);
    Partial p26(2.6);
    Partial p28(2.8);
    for (int m = 0; m < Size; ++m) {
        const double second = EvenPartial(sine, 2, m);
        const float harmonics = static_cast<float>(0.5 * second + 0.3 * EvenPartial(sine, 4, m) +
                                                   0.1 * EvenPartial(sine, 8, m));
        t[6][m] = harmonics;
        t[7][m] =
            static_cast<float>(static_cast<double>(harmonics) + 0.05 * EvenPartial(sine, 16, m) +
                               0.02 * EvenPartial(sine, 32, m));
        t[8][m] = static_cast<float>(0.3 * second + 0.2 * p22.Next() + 0.2 * p24.Next() +
                                     0.2 * p26.Next() + 0.1 * p28.Next());
    }
    // The non-integer partials of "Disharmonics" end off zero: fade both ends over 1024 points.
    constexpr int fadeLength = 1024;
    for (int k = 0; k < fadeLength; ++k) {
        const float fade = static_cast<float>(static_cast<double>(k) / (fadeLength - 1));
        t[8][k] *= fade;
        t[8][Size - 1 - k] *= fade;
    }
    FillMirrored(t[9], sine, [](double, double s) { return std::sqrt(s); });
    // The exponent is 0.2, not 0.25: the name is older than the curve.
    FillMirrored(t[10], sine, [](double, double s) { return std::pow(s, 0.2); });
    // Rectangle with 16-point ramps at the edges.
    constexpr int rampLength = 16;
    for (int i = 0; i < Half; ++i) {
        t[11][i] = 1.0f;
        t[11][Half + i] = -1.0f;
    }
    for (int k = 0; k < rampLength; ++k) {
        const float ramp = static_cast<float>(k) / (rampLength - 1);
        t[11][k] = ramp;
        t[11][Half - 1 - k] = ramp;
        t[11][Half + k] = -ramp;
        t[11][Size - 1 - k] = -ramp;
    }
    for (int i = 0; i < Size; ++i) {
        t[12][i] = static_cast<float>(1.0 - static_cast<double>(i) / Size);
        t[13][i] = static_cast<float>(1.0 - static_cast<double>(i) / Half);
    }
    // Noise: the linear congruential generator of the module's random draws, from seed 0.
    std::uint32_t r = 0;
    for (int i = 0; i < Size; ++i) {
        r = r * 214013u + 2531011u;
        t[14][i] = static_cast<float>(static_cast<double>((r >> 16) & 32767u) / 32767.0);
    }
    // Mess: a scrambled counter, unipolar 0 to 1.
    std::uint32_t w = 0;
    for (int i = 0; i < Size; ++i) {
        t[15][i] = static_cast<float>(((w ^ 0xCCDD1122u) % 1000000u) * 0.000001);
        w += 1111917978u;
    }
}

// Zero-initialised storage (no constructor runs at load), filled by the first caller.
ShapeTables shapeStorage;

const ShapeTables& Shapes() noexcept {
    static const ShapeTables* const built = [] {
        FillTables(shapeStorage);
        return &shapeStorage;
    }();
    return *built;
}

} // namespace

void TwSignalGenerator::BuildShapeTables() noexcept {
    (void)Shapes();
}

const float* TwSignalGenerator::GetShapeTable(int index) noexcept {
    if (index < 0) {
        index = 0;
    } else if (index >= ShapeCount) {
        index = ShapeCount - 1;
    }
    return Shapes().table[index];
}

const char* TwSignalGenerator::GetShapeName(int index) noexcept {
    if (index < 0 || index >= ShapeCount) {
        return "";
    }
    return ShapeNames[index];
}
