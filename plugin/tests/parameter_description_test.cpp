// Tests of the parameter record: defaults, setters, copies and the value in effect.
#include "plugin/parameter_description.h"

#include <gtest/gtest.h>

namespace {

// Checks a single parameter record on its own: the state a new one starts in, what the typed
// setters store, whether a copy stands apart from its source, and which of two stored numbers
// counts as current. One record is passed through several setters in turn, so later checks also
// show that a record can change type.
TEST(TwParameterDescriptionTest, NewRecordDefaults) {
    TwParameterDescription record;
    // 0x0561 is 0x400 + 0x100 + 0x40 + 0x20 + 0x1, five flags in all. Comparing the whole mask
    // also catches a changed default that the HasFlag checks below don't name.
    EXPECT_EQ(record.flags, 0x0561u);
    EXPECT_TRUE(record.HasFlag(TwParameterAutomatable));
    EXPECT_TRUE(record.HasFlag(TwParameterNeedsUpdate));
    EXPECT_TRUE(record.HasFlag(TwParameterRandomizable));
    EXPECT_FALSE(record.HasFlag(TwParameterSmoothing));
    EXPECT_EQ(record.type, TwParameterTypeNone);
    EXPECT_TRUE(record.name.IsEmpty());
    EXPECT_EQ(record.formatter, nullptr);
    EXPECT_EQ(record.curve, TwParameterCurveLinear);
    EXPECT_DOUBLE_EQ(record.floating.max, 0.0);
    EXPECT_EQ(record.control, nullptr);

    TwSpecialParameterDescription special;
    EXPECT_EQ(special.kind, 0);
    EXPECT_EQ(special.object, nullptr);
    EXPECT_EQ(special.editorSlot, nullptr);
}

TEST(TwParameterDescriptionTest, SettersAndCopies) {
    TwParameterDescription record;
    record.SetFloat("Depth", "depth", "How deep", 0.0, 2.0, 0.5, "{0;.2}");
    EXPECT_EQ(record.type, TwParameterTypeFloat);
    EXPECT_DOUBLE_EQ(record.floating.value, 0.5);
    EXPECT_DOUBLE_EQ(record.floating.initialValue, 0.5);
    EXPECT_EQ(record.format, TwString("{0;.2}"));
    record.curve = TwParameterCurveSquare;
    record.columns2 = 3;
    record.text = "note";

    TwParameterDescription copy(record);
    EXPECT_EQ(copy.name, TwString("Depth"));
    EXPECT_EQ(copy.help, TwString("How deep"));
    EXPECT_DOUBLE_EQ(copy.floating.max, 2.0);
    EXPECT_EQ(copy.curve, TwParameterCurveSquare);
    EXPECT_EQ(copy.columns2, 3);
    EXPECT_EQ(copy.text, TwString("note"));
    // Writing 1.5 to the copy must leave 0.5 in the source.
    copy.floating.value = 1.5;
    EXPECT_DOUBLE_EQ(record.floating.value, 0.5);

    const char* const items[] = {"A", "B"};
    record.SetEnumeration("Mode", "mode", "", items, 2, 1);
    EXPECT_EQ(record.enumeration.valueIndex, 1);
    record.SetSwitch("On", "on", "", true);
    EXPECT_EQ(record.switchValues.value, 1);
    // The group keeps the address of this byte, so the byte has to outlive use through the record.
    std::uint8_t onOff = 1;
    record.SetGroup("Group", "group", "", &onOff);
    EXPECT_EQ(record.group.onOff, &onOff);
    EXPECT_EQ(record.group.onOffDefault, 1);
}

TEST(TwParameterDescriptionTest, ValueInEffectFollowsTheSmoothingFlag) {
    TwParameterDescription record;
    record.SetFloat("Gain", "gain", "", 0.0, 1.0, 0.25);
    // The two numbers differ on purpose, so the result shows which one was read.
    record.floating.smoothedValue = 0.75;
    EXPECT_DOUBLE_EQ(record.FloatInEffect(), 0.25);
    record.flags |= TwParameterSmoothing;
    EXPECT_DOUBLE_EQ(record.FloatInEffect(), 0.75);

    TwParameterDescription integer;
    integer.SetInteger("Steps", "steps", "", 0, 8, 2);
    integer.integer.smoothedValue = 5;
    integer.flags |= TwParameterSmoothing;
    EXPECT_EQ(integer.IntegerInEffect(), 5);
}

} // namespace
