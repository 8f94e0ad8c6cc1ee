// The shared conversions of the controls: contrast colour, step index, complex normalisation,
// value pairs, post-or-fire.
#include "controls/core/control_support.h"

#include "foundation/event/event.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

namespace {

TwColor Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TwColor{blue, green, red, 255};
}

TEST(TwContrastColorTest, BlackOnLightWhiteOnDark) {
    struct Case {
        TwColor colour;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {Rgb(255, 255, 255), 0xFF000000}, {Rgb(255, 255, 0), 0xFF000000},
        {Rgb(0, 0, 255), 0xFFFFFFFF},     {Rgb(0, 0, 128), 0xFFFFFFFF},
        {Rgb(129, 129, 129), 0xFF000000}, {Rgb(128, 128, 128), 0xFFFFFFFF},
    };
    for (const Case& tested : cases) {
        EXPECT_EQ(TwContrastColor(tested.colour).ToValue(), tested.expected)
            << tested.colour.ToValue();
    }
}

TEST(TwValueToStepIndexTest, RoundsThePositionHalfUpOverTheSteps) {
    using Number = TwValueNumber<double, double, 0, 0>;
    struct Case {
        double minimum, maximum, value;
        int expected;
    };
    const Case cases[] = {
        {0, 4, 1.5, 2}, // five steps, position 0.375: 1.5 rounds up
        {0, 4, 1.49, 1}, {0, 4, 4, 4}, {0, 4, 0, 0}, {0, 0, 0, 0}, // one step
        {2, 1, 2, 0},                                              // no step
    };
    for (const Case& tested : cases) {
        Number value(TwValueStorage<double>(tested.value), tested.minimum, tested.maximum);
        EXPECT_EQ(TwValueToStepIndex(value), tested.expected)
            << tested.minimum << ".." << tested.maximum << " at " << tested.value;
    }
}

TEST(TwParseValuePairTest, CommaThenSemicolon) {
    struct Case {
        const char* text;
        double x, y;
    };
    const Case cases[] = {
        {"1.5,-2", 1.5, -2.0}, {"3;4", 3.0, 4.0}, {"7", 7.0, 0.0}, {"", 0.0, 0.0}, {"a,b", 0, 0},
    };
    for (const Case& tested : cases) {
        double x = -1;
        double y = -1;
        TwParseValuePair(TwString(tested.text), x, y);
        EXPECT_DOUBLE_EQ(x, tested.x) << tested.text;
        EXPECT_DOUBLE_EQ(y, tested.y) << tested.text;
    }
}

TEST(TwNormalizeComplexTest, UnitMagnitudeOrZeroUnchanged) {
    const std::complex<double> unit = TwNormalizeComplex({3.0, -4.0});
    EXPECT_DOUBLE_EQ(unit.real(), 0.6);
    EXPECT_DOUBLE_EQ(unit.imag(), -0.8);
    EXPECT_EQ(TwNormalizeComplex({0.0, 0.0}), std::complex<double>(0.0, 0.0));
}

class Counter : public TwEventTarget {
public:
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

TEST(TwPostOrFireTest, WithoutAWindowSystemTheHandlersRunAtOnce) {
    Counter counter;
    TwOnNotify event;
    event.AddHandler(&counter, &Counter::OnNotify);
    TwPostOrFire(event, nullptr, TwOnNotifyParams{});
    EXPECT_EQ(counter.count, 1);
}

} // namespace
