// Tests of the binary searches, the fuzzy word match, the last-error text and macro replacement.
#include "foundation/text/binary_search.h"
#include "foundation/text/fuzzy_match.h"
#include "foundation/text/last_error.h"
#include "foundation/text/macro_replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The keys are unsigned 16-bit values, and the array handed to the search must be sorted by them
// in that sense.
struct UnitEntry {
    std::uint16_t key;
    std::uint16_t value;
};

struct NamedRecord {
    TwString name;
    int value;
};

TEST(TwBinarySearchTest, EmptyAndSingleRanges) {
    const TwPair pairs[] = {{5, 50}};
    // Both bounds are inclusive, so a last index of -1 makes the range empty.
    EXPECT_EQ(BinarySearchPairs(0, -1, pairs, 5), -1);
    EXPECT_EQ(BinarySearchPairs(0, 0, pairs, 5), 0);
    EXPECT_EQ(BinarySearchPairs(0, 0, pairs, 4), -1);
}

TEST(TwBinarySearchTest, PairsCompareSignedAndUnitsUnsigned) {
    // Negative keys come first. Compared as unsigned values, -7 and -1 would rank above 2000000000
    // and the search would go astray.
    const TwPair pairs[] = {{-7, 0}, {-1, 1}, {0, 2}, {3, 3}, {100, 4}, {2000000000, 5}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(BinarySearchPairs(0, 5, pairs, pairs[i].first), i);
    }
    EXPECT_EQ(BinarySearchPairs(0, 5, pairs, 2), -1);

    // Read as signed 16-bit values, 0x8000 and 0xFFFE would be negative and break the order.
    const UnitEntry units[] = {{0x0041, 1}, {0x00C0, 2}, {0x7FFF, 3}, {0x8000, 4}, {0xFFFE, 5}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(BinarySearchUnits(0, 4, units, static_cast<char16_t>(units[i].key)), i);
    }
    EXPECT_EQ(BinarySearchUnits(0, 4, units, u'\uFFFF'), -1);
}

TEST(TwBinarySearchTest, ByNameOverRecordsAndPointers) {
    // The records are sorted without regard to case. By plain byte value Banana would come before
    // apple.
    NamedRecord records[] = {{"apple", 1}, {"Banana", 2}, {"cherry", 3}, {"date", 4}};
    EXPECT_EQ(BinarySearchByName(0, 3, records, "CHERRY"), 2);
    EXPECT_EQ(BinarySearchByName(0, 3, records, "fig"), -1);
    // The same search also takes pointers to records. The array must then be in the order of the
    // names pointed to.
    const NamedRecord* pointers[] = {&records[0], &records[1], &records[2], &records[3]};
    EXPECT_EQ(BinarySearchByName(0, 3, pointers, "banana"), 1);
    EXPECT_EQ(BinarySearchByName(0, 3, pointers, "date"), 3);
}

TEST(TwFuzzyMatchTest, ScoresWordsByTheirLongestCommonRun) {
    // The best runs of the words in the first text are added up: "Low" and "Cut" each find 3
    // characters in "lowcutoff", which gives 6. A word without a match, such as "12", adds 0.
    const struct {
        const char* text;
        const char* other;
        int score;
    } cases[] = {{"Band Gain", "band 1 gain", 8},
                 {"Band Gain", "", 0},
                 {"Band Gain", "bandgain", 8},
                 {"Low Cut", "lowcutoff", 6},
                 {"Freq", "frequency", 4},
                 {"Freq", "fr", 2},
                 {"12 dB", "db", 2},
                 {"", "anything", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MatchScore(c.text, c.other), c.score) << c.text << " / " << c.other;
    }
}

TEST(TwFuzzyMatchTest, LongestMatchStopsAtCountAndAtZero) {
    EXPECT_EQ(LongestMatch("abcdef", 0, "xxABCDx", 6), 4);
    // The run is 4 long, but the count caps it at 2.
    EXPECT_EQ(LongestMatch("abcdef", 0, "xxABCDx", 2), 2);
    EXPECT_EQ(LongestMatch("abcdef", 2, "cdef", 10), 4);
    const char16_t withZero[] = {u'a', u'b', 0, u'c', u'd', u'e'};
    // The search is for "cde", which stands behind the zero unit. Scanning stops at the zero, so
    // the result is 0.
    EXPECT_EQ(LongestMatch("abcde", 2, TwString::FromUnits(withZero, 6), 3), 0);
}

TEST(TwLastErrorTest, GivesTheSystemTextOrTheFallback) {
    char expected[256];
    // The GNU form of strerror_r returns the text and may leave the passed buffer unused, so the
    // returned pointer is compared.
    const char* system = strerror_r(ENOENT, expected, sizeof(expected));
    EXPECT_EQ(GetErrorText(ENOENT), TwString(system));
    EXPECT_EQ(GetErrorText(987654), TwString("No error description available."));

    errno = EACCES;
    const TwString text = GetLastErrorText();
    // Checked straight after the call, because building the message must not disturb errno for the
    // caller.
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(text, GetErrorText(EACCES));
}

TEST(TwMacroReplaceTest, RepeatsPassesUntilNothingChanges) {
    TwStringList keys;
    TwStringList values;
    // A key and its value share an index in the two lists. Both {app} marks are replaced first,
    // which brings in two {programfiles} marks, so the total is 4.
    keys.Add("{app}");
    values.Add("{programfiles}/Tool");
    keys.Add("{PROGRAMFILES}");
    values.Add("/opt");
    TwString path("{App}/bin:{app}");
    EXPECT_EQ(ReplaceUntilStable(path, keys, values), 4);
    EXPECT_EQ(path, TwString("/opt/Tool/bin:/opt/Tool"));

    TwString plain("nothing here");
    EXPECT_EQ(ReplaceUntilStable(plain, keys, values), 0);
    EXPECT_EQ(plain, TwString("nothing here"));
}

TEST(TwMacroReplaceTest, EndlessReplacementThrowsAndKeepsTheText) {
    TwStringList keys;
    TwStringList values;
    // The two keys lead to each other, and each round adds another x: {a}, x{b}, x{a}, xx{b} and
    // so on.
    keys.Add("{a}");
    values.Add("x{b}");
    keys.Add("{b}");
    values.Add("{a}");
    TwString text("[{a}]");
    // EXPECT_THROW would not look at the message, hence the catch block. ADD_FAILURE reports a
    // call that returns normally.
    try {
        ReplaceUntilStable(text, keys, values);
        ADD_FAILURE() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("Macro replacement does not end."));
    }
    // Replacements were made before the exception, yet the caller's text must still be the
    // original.
    EXPECT_EQ(text, TwString("[{a}]"));
}

} // namespace
