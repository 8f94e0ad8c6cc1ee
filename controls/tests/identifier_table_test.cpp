// Identifier tables: every identifier finds its own position, unknown texts give 0, the
// alignment parser throws on unknown names.
#include "controls/core/identifier_table.h"

#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the tables that turn identifier texts into positions. A parameterized test runs chosen
// texts through Parse, and a second test looks up each identifier of the listed tables through
// Find. The difference between the two matters throughout: for an unknown text Find gives -1 but
// Parse gives 0, which is also the first identifier's position. Further tests build small tables
// of their own to cover colliding prefixes, use from several threads and the hash. The alignment
// parser comes last; unlike Parse, it throws for a text it does not know.
struct ParseCase {
    const char* table;
    // Holds the accessor and not the table, so the table is first asked for when the case runs and
    // not while the array is being set up.
    const TwIdentifierTable& (*identifiers)();
    const char* text;
    int expected;
};

// A text has to match as a whole: "LP 12 " with a trailing space and "Harmonic" without its last
// letter both give 0. Case counts as well, as "Notch" and "notch" show.
const ParseCase ParseCases[] = {
    {"alignment", TwAlignmentIdentifiers, "right,bottom", 10},
    {"alignment", TwAlignmentIdentifiers, "left,top", 5},
    {"alignment", TwAlignmentIdentifiers, "xxx", 7},
    {"alignment", TwAlignmentIdentifiers, "yyy", 3},
    {"low-pass slope", TwLowPassSlopeIdentifiers, "LP 120", 10},
    {"low-pass slope", TwLowPassSlopeIdentifiers, "LP 13", 0},
    {"low-pass slope", TwLowPassSlopeIdentifiers, "LP 12 ", 0},
    {"high-pass slope", TwHighPassSlopeIdentifiers, "HP 36", 3},
    {"filter type", TwEqualizerFilterTypeIdentifiers, "Notch", 8},
    {"filter type", TwEqualizerFilterTypeIdentifiers, "notch", 0},
    {"filter type", TwEqualizerFilterTypeIdentifiers, "HighPass6", 6},
    {"style size", TwStyleSizeIdentifiers, "windowbordersizey", 26},
    {"style size", TwStyleSizeIdentifiers, "alphadisabled", 11},
    {"style size", TwStyleSizeIdentifiers, "", 0},
    {"envelope type", TwEnvelopeTypeIdentifiers, "Pulses", 8},
    {"smoothing type", TwEnvelopeSmoothingTypeIdentifiers, "Mode 2", 1},
    {"generator mode", TwSignalGeneratorModeIdentifiers, "Harmonics", 1},
    {"generator mode", TwSignalGeneratorModeIdentifiers, "Harmonic", 0},
};

class TwIdentifierParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TwIdentifierParseTest, ParsesToPosition) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(c.identifiers().Parse(TwString(c.text)), c.expected)
        << c.table << " \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Tables, TwIdentifierParseTest, ::testing::ValuesIn(ParseCases));

TEST(TwIdentifierTableTest, EveryIdentifierOfEveryTableFindsItsPosition) {
    const TwIdentifierTable* tables[] = {&TwAlignmentIdentifiers(),
                                         &TwStyleSizeIdentifiers(),
                                         &TwEqualizerFilterTypeIdentifiers(),
                                         &TwLowPassSlopeIdentifiers(),
                                         &TwHighPassSlopeIdentifiers(),
                                         &TwEnvelopeTypeIdentifiers(),
                                         &TwEnvelopeSmoothingTypeIdentifiers(),
                                         &TwSignalGeneratorModeIdentifiers()};
    for (const TwIdentifierTable* table : tables) {
        // With a prefix length of 0 the hash would not depend on the text, and each identifier
        // would share one bucket.
        EXPECT_GE(table->GetPrefixLength(), 1);
        for (int position = 0; position < table->GetCount(); ++position) {
            const char* identifier = table->GetIdentifier(position);
            // Find and not Parse: a failed look-up of the first identifier would give 0 through
            // Parse and pass unnoticed.
            EXPECT_EQ(table->Find(TwString(identifier)), position) << identifier;
            // The same text held as UTF-16 hashes and compares alike.
            const TwString wide = TwString::FromChars(identifier);
            EXPECT_EQ(table->Find(wide), position) << identifier;
        }
    }
}

TEST(TwIdentifierTableTest, CollidingPrefixesStillResolve) {
    // Every identifier shares its first characters, so short prefixes put all in one bucket.
    static constexpr const char* Names[] = {"prefix-a", "prefix-b", "prefix-c", "prefix-d",
                                            "prefix-e"};
    const TwIdentifierTable table(Names);
    for (int position = 0; position < table.GetCount(); ++position) {
        EXPECT_EQ(table.Parse(TwString(Names[position])), position);
    }
    // A text with the shared prefix lands among the real names, so only comparing the whole text
    // can turn it away.
    EXPECT_EQ(table.Find(TwString("prefix-f")), -1);
    EXPECT_EQ(table.Parse(TwString("prefix-f")), 0);
}

TEST(TwIdentifierTableTest, FirstParsesFromSeveralThreadsBuildOneIndex) {
    static constexpr const char* Names[] = {"one", "two", "three", "four", "five", "six"};
    const TwIdentifierTable table(Names);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // Nothing is parsed before the threads start, so their first look-ups can overlap.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&table, &wrong] {
            for (int position = 0; position < table.GetCount(); ++position) {
                if (table.Parse(TwString(Names[position])) != position) {
                    // Misses are only counted here and checked once after the joins, which keeps
                    // the test's assertions on one thread.
                    ++wrong;
                }
            }
        });
    }
    // All threads must have ended before the table and the counter they refer to go out of scope.
    for (std::thread& thread : threads) {
        TwJoin(thread);
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TwIdentifierTableTest, HashFoldsAsciiCapitalsAndReadsThePrefixOnly) {
    // An empty text leaves the start value 1 unchanged. One letter gives the first real step
    // below: 97 * 5 is 485, and 1 ^ 485 is 484.
    EXPECT_EQ(TwIdentifierTable::Hash(TwString(""), 4), 1u);
    // 'a' is 97: 1 ^ (97 * 5).
    EXPECT_EQ(TwIdentifierTable::Hash(TwString("a"), 4), 1u ^ (97u * 5u));
    // Hashes that ignore case do not make look-ups do so: texts that differ in case share a
    // bucket, and the comparison then tells them apart.
    EXPECT_EQ(TwIdentifierTable::Hash(TwString("ABC"), 3),
              TwIdentifierTable::Hash(TwString("abc"), 3));
    // With a prefix of 2 only "ab" is read, so the differing third letter has no effect.
    EXPECT_EQ(TwIdentifierTable::Hash(TwString("abX"), 2),
              TwIdentifierTable::Hash(TwString("abY"), 2));
}

TEST(TwAlignmentParseTest, KnownNamesEmptyAndUnknown) {
    EXPECT_EQ(TwParseAlignment(TwString("left,top")), TwAlignmentLeftTop);
    EXPECT_EQ(TwParseAlignment(TwString("right,bottom")), TwAlignmentRight | TwAlignmentBottom);
    // Centre adds no flag of its own, so "center,top" equals top alone. An empty text counts as
    // centre and does not throw.
    EXPECT_EQ(TwParseAlignment(TwString("center,top")), TwAlignmentTop);
    EXPECT_EQ(TwParseAlignment(TwString("")), TwAlignmentCenter);
    // Wrong case, a space after the comma and an unknown word are all refused; nothing is trimmed
    // or folded first.
    for (const char* unknown : {"Right,Bottom", "left, top", "middle"}) {
        try {
            TwParseAlignment(TwString(unknown));
            // Reached only when no exception came. It records the failure and lets the loop go on
            // to the next text.
            ADD_FAILURE() << unknown << " parsed";
        } catch (const TwException& error) {
            const std::string message = error.GetMessage().ToUTF8(true).GetChars();
            EXPECT_EQ(message,
                      std::string("Invalid TwAlignment identifier to parse (") + unknown + ").");
        }
    }
}

} // namespace
