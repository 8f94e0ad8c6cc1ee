// Tests of the square and fourth-power position adaptors.
#include "xml/values/value_scaled.h"

#include "foundation/core/exception.h"
#include "xml/tests/xml_test_support.h"
#include "xml/values/value_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using TwDouble = TwValueNumber<double, double, 0, 0>;

// Sets the flag when destroyed; hung on a value's user data to see the value go.
class TwDestructionFlag : public TwObject {
public:
    // Keeps a reference to the caller's flag, so the flag must outlive this object.
    explicit TwDestructionFlag(bool& destroyed) : destroyed(destroyed) {}
    ~TwDestructionFlag() override { destroyed = true; }

private:
    bool& destroyed;
};

TEST(TwValueScaledTest, PositionLaws) {
    // The adaptor's position is the square root of the inner one: 25 of 100 is 0.25, and its root
    // is 0.5. The other way, 0.5 squared gives 25. The false leaves ownership with the test, as
    // the inner value is on the stack.
    TwDouble inner(25, 0, 100);
    TwValueScaleSqr square(&inner, false);
    EXPECT_DOUBLE_EQ(square.GetPosition(), 0.5);
    EXPECT_EQ(Utf8(square.GetContentAt(0.5).GetText()), "25.0000");

    TwValueScalePower<4> power(&inner, false);
    EXPECT_DOUBLE_EQ(power.GetPosition(), std::pow(0.25, 0.25));
    // 0.5^4 = 0.0625 of the range 0..100 is 6.25.
    EXPECT_TRUE(power.SetPosition(0.5));
    EXPECT_DOUBLE_EQ(inner.GetValue(), 6.25);
    EXPECT_EQ(Utf8(power.GetContentAt(0.5).GetText()), "6.2500");
}

TEST(TwValueScaledTest, StepMovesTheAdaptorsOwnPosition) {
    TwDouble inner(25, 0, 100);
    TwValueScaleSqr square(&inner, false);
    // The step of 0.001 is added to the adaptor's position before squaring: 0.501^2 = 0.251001,
    // which gives 25.1001.
    EXPECT_TRUE(square.Step(1));
    EXPECT_NEAR(inner.GetValue(), 25.1001, 1e-9);
    EXPECT_NEAR(square.GetPosition(), 0.501, 1e-12);
    inner.SetPosition(1);
    EXPECT_FALSE(square.Step(5)) << "limited to the end of the travel";
    // Increment is the inner value's.
    EXPECT_TRUE(square.Increment(-1, 0));
    EXPECT_DOUBLE_EQ(inner.GetValue(), 99.9);
}

TEST(TwValueScaledTest, TextsAndStorageAreTheInnerValues) {
    TwDouble inner(40, 0, 100);
    inner.name = "gain";
    TwValueScaleSqr square(&inner, false);
    square.name = "ignored";
    square.converter = [](TwValue&, const TwString&) { return TwString("adaptor"); };
    EXPECT_EQ(Utf8(square.GetDisplayText()), "40.0000") << "the adaptor's converter is unused";
    // One converter serves both directions: an empty text asks for the display text, and a
    // non-empty one is typed input. The cast holds because the converter receives the inner value
    // and not the adaptor.
    inner.converter = [](TwValue& value, const TwString& text) {
        if (!text.IsEmpty()) {
            static_cast<TwDouble&>(value).SetValue(77);
        }
        return TwString("inner");
    };
    EXPECT_EQ(Utf8(square.FormatText()), "inner");
    EXPECT_EQ(Utf8(square.GetContent().GetText()), "inner");
    EXPECT_TRUE(square.ParseText("anything"));
    EXPECT_EQ(inner.GetValue(), 77);
    inner.converter = nullptr;

    TwXMLItem item("settings");
    square.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute("gain")), "77.000000000000");
    EXPECT_FALSE(item.HasAttribute("ignored"));
    item.SetAttribute("gain", "12");
    square.Load(item);
    EXPECT_EQ(inner.GetValue(), 12);

    TwXMLItem layout("double");
    layout.SetAttribute("id", "mix");
    // The id goes to the inner value, whose name Store and Load use, and the adaptor's own name
    // stays untouched.
    square.LoadAttributes(layout);
    EXPECT_EQ(Utf8(inner.name), "mix");
    EXPECT_EQ(Utf8(square.name), "ignored");
    EXPECT_EQ(square.GetItemCount(), 101);
    EXPECT_EQ(square.GetMenuColumns(), 0);
}

TEST(TwValueScaledTest, OwnershipOfTheInnerValue) {
    bool destroyed = false;
    {
        auto inner = std::make_unique<TwDouble>(1, 0, 2);
        inner->userData.SetObject(std::make_unique<TwDestructionFlag>(destroyed));
        // Built from a unique_ptr, the adaptor owns the inner value and destroys it at the end of
        // the block.
        TwValueScalePower<4> owner(std::move(inner));
        EXPECT_TRUE(owner.OwnsInner());
    }
    EXPECT_TRUE(destroyed);

    destroyed = false;
    // Declared after the flag, so it is destroyed first and its user data still finds the flag
    // alive.
    TwDouble kept(1, 0, 2);
    kept.userData.SetObject(std::make_unique<TwDestructionFlag>(destroyed));
    { TwValueScaleSqr borrower(&kept, false); }
    EXPECT_FALSE(destroyed);

    EXPECT_THROW(TwValueScaleSqr(nullptr, true), TwException);
}

} // namespace
