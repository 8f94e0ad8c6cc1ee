// Tests of the list values over literal texts and over a string list.
#include "xml/values/value_list.h"

#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

namespace {

using TwLiteralList = TwValueList<const char*, const char* const*, int>;
using TwStringListValue = TwValueList<TwString, const TwStringList&, int>;

const char* const Shapes[] = {"Sine", "Triangle", "Square", "Saw"};
// The lists receive a bare pointer that carries no length, so this count must match the texts
// above: a larger one would let an index read past the array.
constexpr int ShapeCount = 4;

TEST(TwValueListTest, ConstructorBringsTheIndexIntoRange) {
    struct Case {
        int bound;
        int expected;
    };
    for (const Case& c : {Case{7, 3}, Case{-2, 0}, Case{2, 2}}) {
        // The default is taken after the clamping: 7 gives index 3 and default 3, -2 gives 0 and
        // 0.
        TwLiteralList value(c.bound, Shapes, ShapeCount);
        EXPECT_EQ(value.GetIndex(), c.expected) << c.bound;
        EXPECT_EQ(value.defaultIndex, c.expected);
        EXPECT_TRUE(value.IsDefined());
    }
    // Without items the index still becomes 0, although no item 0 exists, so formatting has to
    // check the count before reading a text.
    TwLiteralList empty(5, Shapes, 0);
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_EQ(Utf8(empty.FormatText()), "");

    int variable = 9;
    TwLiteralList bound(TwValueStorage<int>(&variable), Shapes, ShapeCount);
    EXPECT_EQ(variable, 3);
    bound.Step(-1);
    EXPECT_EQ(variable, 2);
}

TEST(TwValueListTest, StepsIncrementsAndPositions) {
    TwLiteralList value(1, Shapes, ShapeCount);
    // 1 + 10 is cut to the last index, 3. This counts as a change because the index moved; the
    // second call finds it there already.
    EXPECT_TRUE(value.Step(10));
    EXPECT_EQ(value.GetIndex(), 3);
    EXPECT_FALSE(value.Step(10));
    EXPECT_TRUE(value.Increment(-2, 7)) << "the level is ignored";
    EXPECT_EQ(value.GetIndex(), 1);
    EXPECT_TRUE(value.Step(-2147483647));
    EXPECT_EQ(value.GetIndex(), 0);

    EXPECT_TRUE(value.SetPosition(0.5));
    EXPECT_EQ(value.GetIndex(), 2) << "1.5 + 0.5 truncated";
    EXPECT_DOUBLE_EQ(value.GetPosition(), 2.0 / 3);
    // 0.6 x 3 + 0.5 = 2.3 truncates to 2, the index already selected.
    EXPECT_FALSE(value.SetPosition(0.6));
    EXPECT_EQ(Utf8(value.GetContentAt(1.0).GetText()), "Saw");
    EXPECT_EQ(value.GetContentAt(1.0).GetLayout(), TwValue::ContentLayout);

    // With one item the last index is 0, and dividing by it would give 0 / 0; the position is
    // defined as 0 instead.
    TwLiteralList single(0, Shapes, 1);
    EXPECT_EQ(single.GetPosition(), 0);
}

TEST(TwValueListTest, ShowsParsesAndStoresItemTexts) {
    TwLiteralList value(0, Shapes, ShapeCount);
    value.name = "shape";
    EXPECT_TRUE(value.ParseText("sQuArE"));
    EXPECT_EQ(value.GetIndex(), 2);
    EXPECT_FALSE(value.ParseText("Square"));
    // An unknown text is refused and leaves the index alone, while the enumeration values fall
    // back to their first constant.
    EXPECT_FALSE(value.ParseText("Circle"));
    EXPECT_EQ(value.GetIndex(), 2);

    // The stored text never passes through a converter.
    value.converter = [](TwValue&, const TwString&) { return TwString("Other"); };
    EXPECT_EQ(Utf8(value.GetDisplayText()), "Other");
    TwXMLItem item("settings");
    // Storing "Other" would lose the selection, since it matches no item when loaded.
    value.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute("shape")), "Square");

    TwLiteralList loaded(0, Shapes, ShapeCount);
    loaded.name = "shape";
    loaded.Load(item);
    EXPECT_EQ(loaded.GetIndex(), 2);
    item.SetAttribute("shape", "Circle");
    loaded.Load(item);
    EXPECT_EQ(loaded.GetIndex(), 2) << "an unknown text leaves the index";
    item.RemoveAttribute("shape");
    // Set apart from the current index 2, so that the reset becomes visible.
    loaded.defaultIndex = 1;
    loaded.Load(item);
    EXPECT_EQ(loaded.GetIndex(), 1) << "a missing attribute resets";
}

TEST(TwValueListTest, ItemsAndMenus) {
    TwLiteralList value(0, Shapes, ShapeCount);
    EXPECT_EQ(value.GetItemCount(), ShapeCount);
    EXPECT_EQ(Utf8(value.GetItemContent(1).GetText()), "Triangle");
    EXPECT_EQ(value.GetMenuColumns(), 0);
    EXPECT_TRUE(value.SetItemIndex(3));
    EXPECT_FALSE(value.SetItemIndex(3));
    // Indices outside the items are refused; nothing is read outside the texts.
    EXPECT_FALSE(value.SetItemIndex(4));
    EXPECT_FALSE(value.SetItemIndex(-1));
    EXPECT_EQ(value.GetIndex(), 3);
    EXPECT_EQ(Utf8(value.GetItemContent(9).GetText()), "");
    // 5.0 x 3 + 0.5 = 15.5 points past the last item and gives an empty text; the position is not
    // limited to the end.
    EXPECT_EQ(Utf8(value.GetContentAt(5.0).GetText()), "");
}

TEST(TwValueListTest, AnIndexWrittenOutOfRangeShowsNothing) {
    int variable = 1;
    TwLiteralList value(TwValueStorage<int>(&variable), Shapes, ShapeCount);
    // Written after the constructor's clamping. Nothing corrects the index until Validate, so
    // FormatText must check it before reading: 40 shows nothing, then becomes 3.
    variable = 40;
    EXPECT_EQ(Utf8(value.FormatText()), "");
    value.Validate();
    EXPECT_EQ(Utf8(value.FormatText()), "Saw");
}

TEST(TwValueListTest, StringListInstanceReadsTheList) {
    TwStringList names;
    names.Add(TwString("Left"));
    names.Add(TwString::FromChars("Right"));
    names.Add(TwString(u"\u00C9cho"));
    // The creator's count may exceed the list: the missing items show nothing.
    TwStringListValue value(0, names, 5);
    EXPECT_EQ(value.GetItemCount(), 5);
    EXPECT_TRUE(value.ParseText("echo")) << "diacritics are ignored";
    EXPECT_EQ(value.GetIndex(), 2);
    // The first two bytes are U+00C9 in UTF-8. The literal is split because the "c" of "cho" is a
    // hex digit and would otherwise be taken into the escape.
    EXPECT_EQ(Utf8(value.GetText()), "\xC3\x89"
                                     "cho");
    // Index 4 lies within the given count of 5 and is accepted, although the list holds three
    // texts.
    EXPECT_TRUE(value.SetItemIndex(4));
    EXPECT_EQ(Utf8(value.FormatText()), "");
    // Items 3 and 4 show empty texts, yet an empty input does not select item 3.
    EXPECT_FALSE(value.ParseText(""));
}

} // namespace
