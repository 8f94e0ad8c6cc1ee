// Tests of the base behaviour of the value interface, over a small value of its own, and of the
// storage record.
#include "xml/values/value.h"

#include "foundation/string/conversion.h"
#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A counter from 0 to its maximum that records which base operations reached it.
class TwCounterValue : public TwValue {
public:
    explicit TwCounterValue(int maximum) : maximum(maximum) {}

    // Const like the interface, so the counter it raises has to be mutable.
    TwString FormatText() const override {
        ++formatCalls;
        return TwString::FromChars(std::to_string(number).c_str());
    }
    TwContentRef GetContentAt(double position) const override {
        lastPosition = position;
        return TwContentRef::FromText("at", ContentLayout);
    }
    // Stores the number without limiting it, so "25" on a maximum of 10 stays 25 until Validate
    // runs. This lets a test see whether the base class calls Validate.
    bool ParseText(const TwString& text) override {
        const int old = number;
        number = static_cast<int>(ParseInteger(text));
        return number != old;
    }
    void Validate() override {
        ++validateCalls;
        number = number < 0 ? 0 : (number > maximum ? maximum : number);
    }
    bool Reset() override {
        ++resetCalls;
        number = 0;
        return true;
    }
    bool Increment(int count, int) override { return Step(count); }
    // Neither limits the number nor reports whether it moved; Increment comes here too and ignores
    // its second argument.
    bool Step(int count) override {
        number += count;
        return true;
    }
    // A maximum of 0 would divide by zero, so that counter always sits at position 0.
    double GetPosition() const override { return maximum > 0 ? double(number) / maximum : 0; }
    // Only records the position and leaves the number alone; the tests read lastPosition to see
    // what the base class passed in.
    bool SetPosition(double position) override {
        lastPosition = position;
        return true;
    }
    int GetItemCount() const override { return maximum + 1; }

    int maximum;
    int number = 0;
    mutable int formatCalls = 0;
    // -1 is no valid position, so it shows that no call has arrived yet.
    mutable double lastPosition = -1;
    int validateCalls = 0;
    int resetCalls = 0;
};

// Counts the calls; a non-empty text is only noted.
int converterCalls = 0;
// An empty text asks for the display text, and any other text is input. The counter is global, so
// a test has to clear it before counting.
TwString CountingConverter(TwValue&, const TwString& text) {
    ++converterCalls;
    return text.IsEmpty() ? TwString("converted") : TwString("ignored");
}

TEST(TwValueTest, StoredTextIsTheDisplayTextAndLoadValidates) {
    TwCounterValue value(10);
    value.name = "count";
    value.number = 7;
    TwXMLItem item("settings");
    EXPECT_TRUE(value.Store(item));
    EXPECT_EQ(Utf8(item.GetAttribute("count")), "7");

    item.SetAttribute("count", "25");
    // ParseText takes over 25, and only the Validate that follows brings it down to 10.
    value.Load(item);
    EXPECT_EQ(value.number, 10) << "Load ends with Validate";
    EXPECT_GE(value.validateCalls, 1);

    item.RemoveAttribute("count");
    value.Load(item);
    EXPECT_EQ(value.resetCalls, 1) << "a missing attribute resets";
    EXPECT_EQ(value.number, 0);
}

TEST(TwValueTest, LoadAttributesTakesTheIdAsName) {
    TwCounterValue value(10);
    TwXMLItem layout("counter");
    layout.SetAttribute("min", "3");
    // Without an id the name stays at its default, "value".
    value.LoadAttributes(layout);
    EXPECT_EQ(Utf8(value.GetName()), "value");
    layout.SetAttribute("id", "Depth");
    value.LoadAttributes(layout);
    EXPECT_EQ(Utf8(value.GetName()), "Depth");
}

TEST(TwValueTest, ConverterReplacesTheTextsBothWays) {
    TwCounterValue value(10);
    value.number = 4;
    // The number is already 4, so the same text is no change and the result is false.
    EXPECT_FALSE(value.SetDisplayText("4"));
    EXPECT_TRUE(value.SetDisplayText("5"));

    converterCalls = 0;
    value.converter = CountingConverter;
    EXPECT_EQ(Utf8(value.GetDisplayText()), "converted");
    const TwContentRef content = value.GetContent();
    EXPECT_EQ(Utf8(content.GetText()), "converted");
    EXPECT_EQ(content.GetLayout(), TwValue::ContentLayout);
    EXPECT_EQ(value.formatCalls, 0) << "with a converter FormatText is never called";
    // The two SetDisplayText calls above may have validated already, so the check compares with
    // this count and not with zero.
    const int validated = value.validateCalls;
    EXPECT_TRUE(value.SetDisplayText("5")) << "a converter always counts as a change";
    EXPECT_EQ(value.validateCalls, validated + 1);
    // The number was already 5 before the converter was set, and CountingConverter does not touch
    // it. The true above therefore says nothing about a new number.
    EXPECT_EQ(value.number, 5);
    // One call each for GetDisplayText, GetContent and SetDisplayText; reading the text from the
    // finished content adds none.
    EXPECT_EQ(converterCalls, 3);
}

TEST(TwValueTest, ItemsMapToPositions) {
    TwCounterValue four(3);
    four.GetItemContent(2);
    // Item i of n lies at i / (n - 1), so the four items 0..3 have position 1 at the last one, and
    // item 2 is at 2/3.
    EXPECT_DOUBLE_EQ(four.lastPosition, 2.0 / 3);
    four.SetItemIndex(1);
    EXPECT_DOUBLE_EQ(four.lastPosition, 1.0 / 3);
    EXPECT_EQ(four.GetMenuColumns(), 0);

    // With a single item n - 1 is 0, so the division must be avoided. Every index, even one past
    // the end, gives position 0.
    TwCounterValue one(0);
    for (int index : {0, 1, 5}) {
        one.GetItemContent(index);
        EXPECT_EQ(one.lastPosition, 0) << index;
        // Cleared so that the next check sees what SetItemIndex passed and not the 0 left by
        // GetItemContent.
        one.lastPosition = -1;
        one.SetItemIndex(index);
        EXPECT_EQ(one.lastPosition, 0) << index;
    }
}

TEST(TwValueStorageTest, OwnAndExternalData) {
    TwValueStorage<int> own(5);
    EXPECT_TRUE(own.HoldsOwnValue());
    EXPECT_TRUE(own.defined);
    // A copy holds its own number, not the original's.
    TwValueStorage<int> copy(own);
    copy.Get() = 9;
    EXPECT_TRUE(copy.HoldsOwnValue());
    EXPECT_EQ(own.Get(), 5);

    int variable = 3;
    // Built from a pointer, the storage refers to the variable. A copy shares that pointer, so the
    // write through the copy reaches the variable, which must outlive both.
    TwValueStorage<int> external(&variable);
    TwValueStorage<int> shared(external);
    shared.Get() = 8;
    EXPECT_EQ(variable, 8);
    EXPECT_FALSE(shared.HoldsOwnValue());

    // A literal 0 is a number, never a null pointer.
    const TwValueStorage<double> zero(0);
    EXPECT_TRUE(zero.HoldsOwnValue());
    EXPECT_TRUE(zero.defined);

    // A null pointer gives a storage with its own number that is marked as not defined, so Get
    // still has something to refer to.
    TwValueStorage<double> none(nullptr);
    EXPECT_TRUE(none.HoldsOwnValue());
    EXPECT_FALSE(none.defined);
    TwValueStorage<double> assigned(1.5);
    // Assignment takes over the number as well as the mark: the old 1.5 is gone, and Get gives 0.
    assigned = none;
    EXPECT_TRUE(assigned.HoldsOwnValue());
    EXPECT_FALSE(assigned.defined);
    EXPECT_EQ(assigned.Get(), 0.0);
}

} // namespace
