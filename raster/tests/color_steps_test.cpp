// The per-pixel steps of the colour operations.
#include "raster/color_steps.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pins the exact integer results of the colour steps, including their rounding. Most expectations
// sit in a table whose entries each run one step on one pixel and name the pixel that must come
// out. Separate tests cover how a source pixel's alpha enters the weight, how the alternating step
// picks its colour, and which operation values reach a step at all. Grey pixels keep the
// arithmetic readable, as the three colour channels then share one value.
TwColor Grey(std::uint8_t v, std::uint8_t a = 255) {
    return TwColor{v, v, v, a};
}

// The step changes its target in place. Taking the target by value lets the helper return the
// changed copy, so a case can be one expression. The position is fixed at 0, 0.
template <TwColorOp Op>
TwColor Solid(TwColor target, TwColor colour, unsigned coverage) {
    TwColorOpSolidStep<Op>{colour}(target, 0, 0, coverage);
    return target;
}

struct StepCase {
    const char* name;
    // Held as a function so that the step runs inside the test body and not while the table is
    // being initialised.
    std::function<TwColor()> apply;
    TwColor expected;
};

// Many results are one lower than exact arithmetic gives, because the mix is divided by 256 and
// not by 255. White at full weight gives (255 x 255) >> 8 = 254, and 200 at zero weight gives (200
// x 255) >> 8 = 199. Modulate loses twice: (200 x 128) >> 8 = 100, then (100 x 255) >> 8 = 99.
const StepCase stepCases[] = {
    {"AlphablendWhiteGives254",
     [] { return Solid<TwColorOp::Alphablend>(Grey(0, 77), Grey(255), 255); }, Grey(254, 77)},
    {"AlphablendAtZeroCoverageLosesOne",
     [] { return Solid<TwColorOp::Alphablend>(Grey(200), Grey(0), 0); }, Grey(199)},
    {"AlphablendKeepsZero", [] { return Solid<TwColorOp::Alphablend>(Grey(0), Grey(255), 0); },
     Grey(0)},
    {"CopyWritesTheWeightAsAlpha",
     [] {
         return Solid<TwColorOp::Copy>(Grey(9), TwColor{0, 0, 255, 128}, 255);
     },
     (TwColor{0, 0, 255, 128})},
    {"ModulateMultiplies", [] { return Solid<TwColorOp::Modulate>(Grey(200), Grey(128), 255); },
     Grey(99)},
    {"OverlayOntoEmptyTakesTheColour",
     [] {
         // The target's alpha is 0, so its grey 9 must leave no trace, and the coverage of 100
         // becomes the new alpha.
         return Solid<TwColorOp::Overlay>(Grey(9, 0), TwColor{1, 2, 3, 255}, 100);
     },
     (TwColor{1, 2, 3, 100})},
    {"OverlayAlphaSaturates",
     [] { return Solid<TwColorOp::Overlay>(Grey(0, 200), Grey(0, 99), 255); }, Grey(0, 255)},
    {"ColorOverGreyGivesTheGrey",
     [] {
         return Solid<TwColorOp::Color>(Grey(100), TwColor{0, 0, 255, 255}, 255);
     },
     Grey(99)},
    {"InvertMixesTowardTheInverse", [] { return Solid<TwColorOp::Invert>(Grey(10), Grey(0), 255); },
     Grey(244)},
    {"AddSaturates", [] { return Solid<TwColorOp::Add>(Grey(200), Grey(255), 255); }, Grey(255)},
    {"SubtractStopsAtZero", [] { return Solid<TwColorOp::Subtract>(Grey(20), Grey(255), 255); },
     Grey(0)},
    {"LightenBlackGivesWhite", [] { return Solid<TwColorOp::Lighten>(Grey(0), Grey(255), 255); },
     Grey(255)},
    {"LightenKeepsRatios",
     [] {
         // The largest channel rises from 100 to 199 and the others scale with it: 50 x 199 / 100
         // = 99, while 0 stays 0.
         return Solid<TwColorOp::Lighten>(TwColor{50, 100, 0, 255}, Grey(99), 255);
     },
     (TwColor{99, 199, 0, 255})},
    {"DarkenBlackStaysBlack", [] { return Solid<TwColorOp::Darken>(Grey(0), Grey(0), 255); },
     Grey(0)},
    {"DarkenByTheShortfall", [] { return Solid<TwColorOp::Darken>(Grey(200), Grey(156), 255); },
     Grey(101)},
    {"DifferenceTowardZero", [] { return Solid<TwColorOp::Difference>(Grey(150), Grey(100), 255); },
     Grey(0)},
    {"DifferenceTowardTheExcess",
     [] { return Solid<TwColorOp::Difference>(Grey(100), Grey(150), 255); }, Grey(49)},
    {"IncContrastWhiteKeepsTheChannel",
     [] { return Solid<TwColorOp::IncContrast>(Grey(80), Grey(255), 128); }, Grey(79)},
    {"IncContrastBlackStretches",
     [] { return Solid<TwColorOp::IncContrast>(Grey(120), Grey(0), 255); }, Grey(7)},
    {"DecContrastBlackFlattens",
     [] { return Solid<TwColorOp::DecContrast>(Grey(10), Grey(0), 255); }, Grey(126)},
    {"DecContrastTruncatesTowardZero",
     [] { return Solid<TwColorOp::DecContrast>(Grey(118), Grey(126), 255); }, Grey(122)},
    {"LightenByContrastFull",
     [] { return Solid<TwColorOp::LightenByContrast>(Grey(10), Grey(255), 255); }, Grey(255)},
    {"LightenByContrastDivides",
     [] { return Solid<TwColorOp::LightenByContrast>(Grey(100), Grey(127), 255); }, Grey(199)},
    {"DarkenByContrastBlackColour",
     [] { return Solid<TwColorOp::DarkenByContrast>(Grey(200), Grey(0), 255); }, Grey(0)},
    {"DarkenByContrastStretches",
     [] { return Solid<TwColorOp::DarkenByContrast>(Grey(200), Grey(128), 255); }, Grey(145)},
    {"AddAndOverflowWrapsIgnoringWeight",
     [] { return Solid<TwColorOp::AddAndOverflow>(Grey(200, 3), Grey(100, 0), 0); }, Grey(44, 3)},
};

class TwColorOpSolidStepTest : public ::testing::TestWithParam<StepCase> {};

} // namespace

TEST_P(TwColorOpSolidStepTest, GivesTheListedPixel) {
    EXPECT_EQ(GetParam().apply(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwColorOpSolidStepTest, ::testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwColorOpSourceStepTest, WeightComesFromConstantAndSourceAlpha) {
    TwColor target = Grey(0);
    TwColorOpSourceStep<TwColorOp::Alphablend>{255}(target, Grey(255, 253));
    // w = (255 x 254) >> 8 = 253; (255 x 253) >> 8 = 252.
    EXPECT_EQ(target, Grey(252));
    // Copy stores the weight as alpha: (255 x 78) >> 8 = 77, so the source alpha survives and the
    // target's 9 is replaced.
    target = Grey(7, 9);
    TwColorOpSourceStep<TwColorOp::Copy>{255}(target, TwColor{1, 2, 3, 77});
    EXPECT_EQ(target, (TwColor{1, 2, 3, 77}));
}

TEST(TwAlternatingColorStepTest, PicksByParityWithItsOwnAlpha) {
    const TwAlternatingColorStep step{Grey(255, 255), Grey(0, 255)};
    TwColor even = Grey(100);
    TwColor odd = Grey(100);
    // 2 + 4 is even and picks the first colour, 2 + 3 is odd and picks the second. The coverage
    // passed is 0, yet both mix at full weight, since the weight is the colour's own alpha.
    step(even, 2, 4, 0);
    step(odd, 2, 3, 0);
    EXPECT_EQ(even, Grey(254));
    EXPECT_EQ(odd, Grey(0));
}

TEST(TwColorOpTest, OnlyOneToSixteenDraw) {
    int calls = 0;
    // Of these 21 values, 16 reach the callback, once through each of the two dispatchers, which
    // makes 32 calls.
    for (std::int32_t value = -2; value <= 18; ++value) {
        TwWithSolidStep(static_cast<TwColorOp>(value), TwColor{}, [&](const auto&) { ++calls; });
        TwWithSourceStep(static_cast<TwColorOp>(value), 0, [&](const auto&) { ++calls; });
    }
    EXPECT_EQ(calls, 32);
}
