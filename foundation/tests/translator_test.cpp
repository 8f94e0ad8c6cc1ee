// TwTranslator: look-ups by text and context, replaced entries, and the pair search's halving.
#include "foundation/text/translator.h"

#include "foundation/text/binary_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TwTranslatorTest, FindsThePairAndFallsBackToTheText) {
    TwTranslator translator;
    translator.Add("Open", "", "Offnen");
    translator.Add("Open", "menu", "Auf");
    translator.Add("Close", "", "Schliessen");
    EXPECT_EQ(translator.GetCount(), 3);
    // The empty context is a key like any other, so the two entries for "Open" stay apart.
    EXPECT_EQ(translator.Translate("Open", ""), TwString("Offnen"));
    EXPECT_EQ(translator.Translate("Open", "menu"), TwString("Auf"));
    // The text is known, but not in this context.
    EXPECT_EQ(translator.Translate("Close", "menu"), TwString("Close"));
    EXPECT_EQ(translator.Translate("Unknown", ""), TwString("Unknown"));
    // This overload reports a miss by its return value and leaves the caller's text alone.
    TwString result("kept");
    EXPECT_FALSE(translator.Translate("Unknown", "", result));
    EXPECT_EQ(result, TwString("kept"));
    // A second entry for a pair replaces the translation.
    translator.Add("Open", "", "Aufmachen");
    EXPECT_EQ(translator.GetCount(), 3);
    EXPECT_EQ(translator.Translate("Open", ""), TwString("Aufmachen"));
}

TEST(TwTranslatorTest, InstalledTableAnswersTranslateText) {
    TwTranslator translator;
    translator.Add("Cancel", "", "Abbrechen");
    TwTranslationTable* previous = SetTranslationTable(&translator);
    EXPECT_EQ(TranslateText("Cancel"), TwString("Abbrechen"));
    EXPECT_EQ(TranslateText("Ok"), TwString("Ok"));
    // The translator is a local object, so the former table must be back in place before it is
    // destroyed.
    SetTranslationTable(previous);
}

TEST(TwTranslatorTest, PairSearchOrdersByTextThenContext) {
    // Sorted by text, then context, as the search requires. The vector must not grow later,
    // because records points into it.
    const std::vector<TwTranslationEntry> entries{
        {"a", "x", ""}, {"b", "", ""}, {"b", "x", ""}, {"b", "y", ""}, {"c", "", ""}};
    std::vector<const TwTranslationEntry*> records;
    for (const TwTranslationEntry& entry : entries) {
        records.push_back(&entry);
    }
    const int last = static_cast<int>(records.size()) - 1;
    for (int index = 0; index <= last; ++index) {
        // For index 3 the range 0..4 gives middle 2, ("b", "x"), which is below the key; the range
        // 3..4 then gives middle 3, a match.
        EXPECT_EQ(BinarySearchTextPairs(0, last, records.data(), entries[index].text,
                                        entries[index].context),
                  index);
    }
    // Sorts between indexes 3 and 4: the search passes 2 and 3, then compares the single record 4
    // and finds no match.
    EXPECT_EQ(BinarySearchTextPairs(0, last, records.data(), "b", "z"), -1);
    // One record: found by itself, nothing else.
    EXPECT_EQ(BinarySearchTextPairs(2, 2, records.data(), "b", "x"), 2);
    EXPECT_EQ(BinarySearchTextPairs(2, 2, records.data(), "b", "y"), -1);
    // The last index lies below the first, so the range is empty and no record is read.
    EXPECT_EQ(BinarySearchTextPairs(0, -1, records.data(), "a", "x"), -1);
}

} // namespace
