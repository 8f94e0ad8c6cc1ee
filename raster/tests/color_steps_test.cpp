// The per-pixel steps of the colour operations.
#include "raster/color_steps.h"

#include <gtest/gtest.h>

namespace {

TwColor Grey(std::uint8_t v, std::uint8_t a = 255) {
    return TwColor{v, v, v, a};
}

template <TwColorOp Op>
TwColor Solid(TwColor target, TwColor colour, unsigned coverage) {
    TwColorOpSolidStep<Op>{colour}(target, 0, 0, coverage);
    return target;
}

} // namespace

TEST(TwColorOpSolidStepTest, AlphablendKeepsTheOffByOneOfTheShift) {
    EXPECT_EQ(Solid<TwColorOp::Alphablend>(Grey(0, 77), Grey(255), 255), Grey(254, 77));
    EXPECT_EQ(Solid<TwColorOp::Alphablend>(Grey(200), Grey(0), 0), Grey(199));
    EXPECT_EQ(Solid<TwColorOp::Alphablend>(Grey(0), Grey(255), 0), Grey(0));
}
