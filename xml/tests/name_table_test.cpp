// Tests of the enumeration name tables: the hash, the choice of the prefix length, the placement
// of the constants, lookups, the one-time build, and every enumeration's names.
#include "xml/values/name_table.h"

#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/name_table_locale.h"
#include "xml/values/name_table_runtime.h"
#include "xml/values/value_enum.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The multiplier starts at 5 for the first character and grows by one per position, so the order
// of letters matters. For "ab" that gives 97 x 5 = 485 and 98 x 6 = 588; 1 ^ 485 ^ 588 = 936. The
// seed 1 is what remains when no character is read.
TEST(TwEnumNameTableTest, HashFoldsAsciiCaseAndReadsOnlyThePrefix) {
    // 1 ^ ('a' x 5) ^ ('b' x 6)
    EXPECT_EQ(TwEnumNameTableBase::Hash("ab", 2), 936);
    // Folding goes to lower case: "AB" yields the value computed from 'a' and 'b'.
    EXPECT_EQ(TwEnumNameTableBase::Hash("AB", 2), 936);
    EXPECT_EQ(TwEnumNameTableBase::Hash("abXYZ", 2), 936);
    // A prefix longer than the text stops at the text's end, so names shorter than the chosen
    // prefix still hash.
    EXPECT_EQ(TwEnumNameTableBase::Hash("ab", 10), 936);
    // The byte 0xFF reads as -1: 1 ^ -5.
    EXPECT_EQ(TwEnumNameTableBase::Hash("\xff", 1), -6);
    EXPECT_EQ(TwEnumNameTableBase::Hash("", 3), 1);
    EXPECT_EQ(TwEnumNameTableBase::Hash("abc", 0), 1);
    // A Latin-1 letter hashes alike in 8-bit text (sign-extended) and in UTF-16.
    EXPECT_EQ(TwEnumNameTableBase::Hash("\xe9t\xe9", 3),
              TwEnumNameTableBase::Hash(TwString(u"\u00e9t\u00e9"), 3));
    // Only ASCII letters fold: U+00C9 and U+00E9 differ.
    EXPECT_NE(TwEnumNameTableBase::Hash(TwString(u"\u00c9"), 1),
              TwEnumNameTableBase::Hash(TwString(u"\u00e9"), 1));
}

// Expected layout of a built table. slots[s] is the index of the name placed in slot s, and
// next[s] is the slot that continues the chain from s. A next value equal to the number of names
// ends the chain.
struct BuildCase {
    const char* label;
    std::vector<const char*> names;
    int prefixLength;
    std::vector<int> slots;
    std::vector<int> next;
};

// The table takes its size as a template argument, so the row's vector is copied into an array of
// that size. The row's names, slots and next must each hold at least N entries, since they are
// indexed without a check.
template <int N>
void ExpectBuild(const BuildCase& c) {
    const char* names[N];
    for (int i = 0; i < N; ++i) {
        names[i] = c.names[static_cast<size_t>(i)];
    }
    TwEnumNameTable<N> table(names);
    table.Build();
    EXPECT_EQ(table.GetPrefixLength(), c.prefixLength);
    for (int s = 0; s < N; ++s) {
        EXPECT_EQ(table.GetSlot(s), c.slots[static_cast<size_t>(s)]) << "slot " << s;
        EXPECT_EQ(table.GetNextSlot(s), c.next[static_cast<size_t>(s)]) << "slot " << s;
    }
}

// A name's home bucket is its prefix hash modulo the number of names. With one letter of three
// names, Left gives 541 % 3 = 1, Center 494 % 3 = 2 and Right 571 % 3 = 1, which explains the
// first row.
TEST(TwEnumNameTableTest, BuildChoosesThePrefixAndPlacesCollisionsInFreeSlots) {
    // In the second row, two letters send "ab" and "ad" to bucket 0 and "ac" and "ae" to bucket 2;
    // the later of each pair moves to free slot 1 or 3. In the row of equal names, value 1 takes
    // slot 0 and value 2 takes slot 2. Each is linked directly behind the head, so the chain runs
    // 1, 2, 0 and meets value 2 before value 1.
    const BuildCase cases[] = {
        // Left and Right share bucket 1: Right takes the free slot 0, linked behind slot 1.
        {"first letter suffices", {"Left", "Center", "Right"}, 1, {2, 0, 1}, {3, 0, 3}},
        // One letter puts all four in one bucket; two letters leave at most two per bucket.
        {"second letter needed", {"ab", "ac", "ad", "ae"}, 2, {0, 2, 1, 3}, {1, 4, 3, 4}},
        {"common prefix of three",
         {"aaaa", "aaab", "aaac", "aaad", "aaae"},
         4,
         {0, 2, 4, 1, 3},
         {5, 5, 5, 5, 5}},
        // No prefix separates equal names: the search runs to its end and keeps length 1,
        // chaining all three from their bucket.
        {"equal names", {"x", "x", "x"}, 1, {1, 0, 2}, {3, 2, 0}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The template argument must be known at compile time, so each row length has its own
        // branch. The last branch assumes five names; a row of another length needs a branch of
        // its own.
        if (c.names.size() == 3) {
            ExpectBuild<3>(c);
        } else if (c.names.size() == 4) {
            ExpectBuild<4>(c);
        } else {
            ExpectBuild<5>(c);
        }
    }
}

// The two empty lookups have to come first, because the first non-empty text builds the table and
// IsBuilt stays true from then on.
TEST(TwEnumNameTableTest, LookupIgnoresAsciiCaseAndBuildsOnlyForNonEmptyTexts) {
    static const char* const names[] = {"Left", "Center", "Right"};
    TwEnumNameTable<3> table(names);
    EXPECT_EQ(table.FindValue(""), TwEnumNameTableBase::NotFound);
    // ParseName turns a failed lookup into value 0, so its result alone cannot tell an unknown
    // text from the first name; FindValue can.
    EXPECT_EQ(table.ParseName(""), 0);
    EXPECT_FALSE(table.IsBuilt());

    EXPECT_EQ(table.FindValue("CENTER"), 1);
    EXPECT_TRUE(table.IsBuilt());
    EXPECT_EQ(table.FindValue("center"), 1);
    EXPECT_EQ(table.FindValue("right"), 2);
    // "Centre" shares its first letter with "Center" and therefore its bucket when one letter is
    // hashed, so the comparison of the whole name has to reject it.
    EXPECT_EQ(table.FindValue("Centre"), TwEnumNameTableBase::NotFound);
    EXPECT_EQ(table.ParseName("Centre"), 0);
    // A text that is merely the beginning of a name is no match either.
    EXPECT_EQ(table.FindValue("Cent"), TwEnumNameTableBase::NotFound);
    // Diacritics compare as their base letters, and the hash of the first letter matches.
    EXPECT_EQ(table.FindValue(TwString(u"C\u00e9nter")), 1);

    EXPECT_EQ(Utf8(table.GetName(2)), "Right");
    // The index just past the last name and a negative one both give an empty name instead of
    // reading outside the array.
    EXPECT_TRUE(table.GetName(3).IsEmpty());
    EXPECT_TRUE(table.GetName(-1).IsEmpty());
}

// Building must cope with the null entry as well as naming it. With one letter hashed, "one",
// "three" and the unknown "two" all fall into bucket 2 (554, 581 and 581 modulo 3), so the failed
// search walks past real names.
TEST(TwEnumNameTableTest, NullEntryIsTheEmptyNameAndNeverMatches) {
    static const char* const names[] = {"one", nullptr, "three"};
    TwEnumNameTable<3> table(names);
    EXPECT_TRUE(table.GetName(1).IsEmpty());
    EXPECT_EQ(table.FindValue("three"), 2);
    EXPECT_EQ(table.FindValue("two"), TwEnumNameTableBase::NotFound);
}

// Eight threads look up all seven names, 56 lookups in total, against a table that has not been
// built yet. A thread that saw a half-filled table would miss a name or get a wrong index.
TEST(TwEnumNameTableTest, FirstLookupsFromSeveralThreadsBuildOnce) {
    static const char* const names[] = {"Idle", "Lowest",  "Low",     "Normal",
                                        "High", "Highest", "Critical"};
    TwEnumNameTable<7> table(names);
    constexpr int threadCount = 8;
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            // The threads wait at this gate so that their first lookups overlap; without it the
            // earliest thread could finish the build before the others have started.
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int v = 0; v < 7; ++v) {
                if (table.FindValue(names[v]) != v) {
                    ++wrong;
                }
            }
        });
    }
    go = true;
    // The threads use the table and the counters by reference, so they have to end before the
    // results are read and these locals go away.
    for (std::thread& thread : threads) {
        TwJoin(thread);
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(table.IsBuilt());
}

// One enumeration's names as its functions give them.
struct Enumeration {
    const char* label;
    int count;
    // Plain function pointers let enumerations of different types share one parameter type; the
    // lambdas in Of capture nothing and so convert to them.
    TwString (*getName)(int);
    int (*parseName)(const TwString&);
    // firstName belongs to value 0 and lastName to value count - 1, which pins both ends of the
    // list and with them its length.
    const char* firstName;
    const char* lastName;
    // The prefix length a table over these names chooses.
    int prefixLength;
};

// Erases the enumeration type E behind calls to TwEnumTraits<E>, so the parameterized tests below
// need no template.
template <typename E>
Enumeration Of(const char* label, const char* first, const char* last, int prefixLength) {
    return {label,
            TwEnumTraits<E>::Count,
            [](int v) { return TwEnumTraits<E>::GetName(v); },
            [](const TwString& t) { return TwEnumTraits<E>::ParseName(t); },
            first,
            last,
            prefixLength};
}

// One row per enumeration. The last number depends on the whole set of names, so adding, removing
// or respelling a name can change it as well as the first and last names.
const Enumeration Enumerations[] = {
    Of<TwStdIcon>("TwStdIcon", "left", "phone", 11),
    Of<TwStdBitmap>("TwStdBitmap", "yes", "exclamation", 2),
    Of<TwStdCursor>("TwStdCursor", "arrow", "hollow", 5),
    Of<TwStdFont>("TwStdFont", "normal", "large4", 6),
    Of<TwStdColor>("TwStdColor", "text", "blue", 3),
    Of<TwHorizontalObjectLayout>("TwHorizontalObjectLayout", "Left", "Right", 1),
    Of<TwVerticalObjectLayout>("TwVerticalObjectLayout", "Top", "Bottom", 2),
    Of<TwLocale::Language>("TwLocale::Language", "Default", "Nynorsk", 9),
    Of<TwLocale::Country>("TwLocale::Country", "Default", "Zimbabwe", 10),
    Of<TwThread::Priority>("TwThread::Priority", "Idle", "Critical", 1),
    Of<TwControlType>("TwControlType", "empty", "menubar", 1),
    Of<TwCaptionType>("TwCaptionType", "none", "large", 1),
    Of<TwModalValue>("TwModalValue", "none", "no", 2),
    Of<TwCheckBoxState>("TwCheckBoxState", "off", "grayed", 1),
    Of<TwRangeModeNames>("RangeMode", "Up and down", "Interval", 2),
    Of<TwMultiParameterModeNames>("TwMultiParameterMode", "Normal", "Trigger", 1),
    Of<TwMultiParameterValueModeNames>("TwMultiParameterValueMode", "Percents",
                                       "By first parameter", 1),
    Of<TwLFOFollowerModeNames>("TwLFOFollowerMode", "Linear", "Logarithmic", 2),
    Of<TwLFOEnvelopeModeNames>("TwLFOEnvelopeMode", "MIDI", "Audio", 1),
    Of<TwSpectralAnalyzerChannelModeNames>("TwSpectralAnalyzerChannelMode", "Left",
                                           "Left and right", 1),
    Of<TwSpectralAnalyzerFFTSizeNames>("TwSpectralAnalyzerFFTSize", "1024", "16384", 2),
    Of<TwSignalWindowTypeNames>("TwSignalWindowType", "Rectangular", "Kaiser", 2),
};

class TwEnumerationNamesTest : public testing::TestWithParam<Enumeration> {};

TEST_P(TwEnumerationNamesTest, EveryNameRoundTripsAlsoInCapitals) {
    const Enumeration& e = GetParam();
    EXPECT_EQ(Utf8(e.getName(0)), e.firstName);
    EXPECT_EQ(Utf8(e.getName(e.count - 1)), e.lastName);
    // count is the first index out of range, so the list ends right after lastName.
    EXPECT_TRUE(e.getName(e.count).IsEmpty());
    EXPECT_TRUE(e.getName(-1).IsEmpty());
    for (int v = 0; v < e.count; ++v) {
        const TwString name = e.getName(v);
        // This stops the test, because an empty name would parse to 0 and look like a correct
        // round trip for value 0.
        ASSERT_FALSE(name.IsEmpty()) << v;
        // The next test takes GetLiteralText of these names and keeps the pointers, which relies
        // on the text being a literal.
        EXPECT_TRUE(name.IsLiteral()) << "names are not copied";
        EXPECT_EQ(e.parseName(name), v) << Utf8(name);
        EXPECT_EQ(e.parseName(name.ToUpper()), v) << Utf8(name);
        EXPECT_EQ(e.parseName(name.ToLower()), v) << Utf8(name);
    }
    // Empty and unknown texts both fall back to value 0.
    EXPECT_EQ(e.parseName(""), 0);
    EXPECT_EQ(e.parseName("no such name at all"), 0);
}

// The enumeration's functions do not reveal the prefix length of its table, so the same names are
// put into a table built here.
TEST_P(TwEnumerationNamesTest, TableOverTheNamesChoosesItsPrefixLength) {
    const Enumeration& e = GetParam();
    // The largest enumeration is the country list: its last value is 240, so it has 241 names. The
    // check below stops the test before a longer list could overrun the fixed arrays.
    constexpr int largest = 241;
    ASSERT_LE(e.count, largest);
    const char* names[largest] = {};
    for (int v = 0; v < e.count; ++v) {
        names[v] = e.getName(v).GetLiteralText();
    }
    // A table of the same count over the same names, built here.
    struct LocalTable : TwEnumNameTableBase {
        // The base constructor runs before the two arrays are initialized, so at that point it may
        // keep their addresses but not fill them: the zeroing that follows would wipe its work.
        // Build is therefore called after construction.
        LocalTable(const char* const* n, int count)
            : TwEnumNameTableBase(n, count, slotArray, nextArray) {}
        int slotArray[largest] = {};
        int nextArray[largest] = {};
    } table(names, e.count);
    table.Build();
    EXPECT_EQ(table.GetPrefixLength(), e.prefixLength);
    // Every slot holds exactly one constant.
    std::vector<int> seen(static_cast<size_t>(e.count), 0);
    // Counting by constant shows that the slots are a permutation: a lost constant would leave a 0
    // and one placed twice a 2.
    for (int s = 0; s < e.count; ++s) {
        ++seen[static_cast<size_t>(table.GetSlot(s))];
    }
    EXPECT_EQ(seen, std::vector<int>(static_cast<size_t>(e.count), 1));
}

// GoogleTest accepts letters, digits and underscores in a parameter name, so the colons are
// dropped: "TwLocale::Language" becomes "TwLocaleLanguage". The labels must stay distinct without
// them.
INSTANTIATE_TEST_SUITE_P(All, TwEnumerationNamesTest, testing::ValuesIn(Enumerations),
                         [](const testing::TestParamInfo<Enumeration>& info) {
                             std::string name;
                             for (const char* c = info.param.label; *c != 0; ++c) {
                                 if (*c != ':') {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// Several texts differ from their constant's identifier, such as "arrowud" for ArrowUpDown or
// "none" for both NoCaption and NoResult, so they cannot be derived from the identifiers.
TEST(TwEnumNameTableTest, EnumerationNamesKeepTheirSpelling) {
    const struct {
        TwString name;
        const char* expected;
    } cases[] = {
        {TwLocale::Country::GetName(TwLocale::Country::BosniaAndHerzegowina),
         "BosniaAndHerzegowina"},
        {TwLocale::Country::GetName(TwLocale::Country::SouthGeorgiaAndTheSouthSandwichIslands),
         "SouthGeorgiaAndTheSouthSandwichIslands"},
        {TwLocale::Country::GetName(TwLocale::Country::IvoryCoast), "IvoryCoast"},
        {TwLocale::Language::GetName(TwLocale::Language::C), "C"},
        {TwLocale::Language::GetName(TwLocale::Language::RhaetoRomance), "RhaetoRomance"},
        {TwLocale::Language::GetName(TwLocale::Language::Byelorussian), "Byelorussian"},
        {TwStdCursor::GetName(TwStdCursor::ArrowUpDown), "arrowud"},
        {TwStdCursor::GetName(TwStdCursor::ArrowLeftRight), "arrowlr"},
        {TwStdIcon::GetName(TwStdIcon::CheckBoxGrayed), "checkboxgrayed"},
        {TwStdIcon::GetName(TwStdIcon::Www), "www"},
        {TwControlType::GetName(TwControlType::NoBackground), "nobackground"},
        {TwCaptionType::GetName(TwCaptionType::NoCaption), "none"},
        {TwModalValue::GetName(TwModalValue::NoResult), "none"},
        {TwThreadPriorityNames::GetName(TwThread::Normal), "Normal"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(c.name), c.expected);
    }
    EXPECT_EQ(TwHorizontalObjectLayout::ParseName("CENTER"), TwHorizontalObjectLayout::Center);
    // Left is value 0, which is what an unknown name parses to.
    EXPECT_EQ(TwHorizontalObjectLayout::ParseName("Centre"), TwHorizontalObjectLayout::Left);
    EXPECT_EQ(TwLocale::Language::ParseName("nynorsk"), TwLocale::Language::Nynorsk);
    // These four are the last constants of their enumerations, so a constant inserted or removed
    // anywhere before them shifts the number and fails here.
    EXPECT_EQ(TwLocale::Language::Nynorsk, 141);
    EXPECT_EQ(TwLocale::Country::Zimbabwe, 240);
    EXPECT_EQ(TwStdIcon::Phone, 52);
    EXPECT_EQ(TwControlType::MenuBar, 21);
}

} // namespace
