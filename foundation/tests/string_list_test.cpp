// Tests of TwStringList: sorting, joining, removal and BinarySearchString.
#include "foundation/text/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Items go in by order of the arguments, and repeated or empty texts stay as items of their own.
TwStringList ListOf(std::initializer_list<const char16_t*> texts) {
    TwStringList list;
    for (const char16_t* text : texts) {
        list.Add(TwString(text));
    }
    return list;
}

TEST(TwStringListTest, SortIgnoresCaseAndDiacritics) {
    TwStringList list = ListOf({u"b", u"A", u"c"});
    list.Sort();
    EXPECT_EQ(list.Join(","), TwString("A,b,c"));

    // The unit of é is 0xE9, above 'f' at 0x66, so a plain order by unit value would put it last.
    // Folded to e it belongs between d and f.
    TwStringList accented = ListOf({u"f", u"\u00e9", u"d"});
    accented.Sort();
    EXPECT_EQ(accented[0], TwString("d"));
    EXPECT_EQ(accented[1], TwString(u"\u00e9"));
    EXPECT_EQ(accented[2], TwString("f"));
}

TEST(TwStringListTest, SortOrdersLongRangesWithRepeatsAndKeepsEveryString) {
    // The fixed seed repeats the same input on each run. 300 draws over 60 numbers in two cases
    // allow at most 120 different texts, so repeats are certain.
    std::mt19937 random(1234);
    TwStringList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        std::string text = "item" + std::to_string(random() % 60);
        if (random() % 2 == 0) {
            std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        }
        expected.push_back(text);
        list.Add(TwString::FromChars(text.c_str()));
    }
    // This copy adds a second reference to the first item's buffer. A count of 2 after sorting
    // means the list still holds that very buffer.
    const TwString firstBefore = list[0];
    list.Sort();
    for (int i = 1; i < list.Count(); ++i) {
        ASSERT_LE(TwString::Compare(list[i - 1], list[i]), 0) << i;
    }
    // The same strings are there (folded to one case, since equal ones may swap).
    std::vector<std::string> sorted;
    for (const TwString& item : list) {
        // The upper-cased string and its buffer are temporaries that live to the end of this
        // statement, so the bytes are copied out before they go.
        std::string text(reinterpret_cast<const char*>(item.ToUpper().ToChars(false).GetData()),
                         static_cast<size_t>(item.GetLength()));
        sorted.push_back(text);
    }
    for (std::string& text : expected) {
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(firstBefore.GetReferenceCount(), 2); // moved, never copied or released
}

TEST(TwStringListTest, SortOfARangeLeavesTheRestAlone) {
    TwStringList list = ListOf({u"z", u"k", u"j", u"i", u"h", u"g", u"f", u"e", u"d", u"a"});
    // Items 1 to 8 are put in order, while z at 0 and a at 9 keep their places.
    list.Sort(1, 8);
    EXPECT_EQ(list.Join(""), TwString("zdefghijka"));
    list.Sort(-5, 50); // clipped to the list
    EXPECT_EQ(list.Join(""), TwString("adefghijkz"));
}

TEST(TwStringListTest, JoinPutsTheSeparatorBetweenItems) {
    // Empty items still take part: two empty texts and x give two separators before the x.
    const struct {
        std::initializer_list<const char16_t*> items;
        const char* expected;
    } cases[] = {{{}, ""}, {{u"a"}, "a"}, {{u"a", u"b"}, "a, b"}, {{u"", u"", u"x"}, ", , x"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ListOf(c.items).Join(", "), TwString(c.expected));
    }
}

TEST(TwStringListTest, RemoveAtChecksTheIndex) {
    TwStringList list = ListOf({u"a", u"b"});
    // With two items, 2 is the first index out of range.
    EXPECT_THROW(list.RemoveAt(2), TwException);
    list.RemoveAt(0);
    EXPECT_EQ(list.Join("|"), TwString("b"));
}

TEST(TwStringListTest, BinarySearchStringFindsEqualTextsByCompare) {
    TwStringList list = ListOf({u"alpha", u"Beta", u"gamma", u"\u00c9psilon", u"zeta"});
    // The search relies on the order that Sort makes: alpha, Beta, Épsilon, gamma, zeta. Both
    // bounds are inclusive, hence Count() - 1.
    list.Sort();
    EXPECT_EQ(BinarySearchString(0, list.Count() - 1, list, "BETA"), 1);
    EXPECT_EQ(BinarySearchString(0, list.Count() - 1, list, "epsilon"), 2);
    EXPECT_EQ(BinarySearchString(0, list.Count() - 1, list, "zeta"), 4);
    EXPECT_EQ(BinarySearchString(0, list.Count() - 1, list, "delta"), -1);
    EXPECT_EQ(BinarySearchString(0, -1, list, "alpha"), -1); // empty range
    EXPECT_EQ(BinarySearchString(2, 2, list, "Epsilon"), 2); // one element
    EXPECT_EQ(BinarySearchString(2, 2, list, "alpha"), -1);
}

} // namespace
