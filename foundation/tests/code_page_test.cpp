// Tests of the generated code-page tables: names, known mappings and the kept editions.
#include "foundation/encoding/encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

// Guards the code-page tables against accidental change. One test fixes the order of the pages and
// the rules for their names; the parameterized test looks up single bytes and compares the UTF-16
// unit they map to. Pages are found by their first name, so a mapping row does not depend on the
// page order. U+FFFD in a table marks a byte the page does not define.
const TwEncoding::CodePageTable& PageNamed(const char* name) {
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        if (std::strcmp(TwEncoding::GetCodePageTable(page).names[0], name) == 0) {
            return TwEncoding::GetCodePageTable(page);
        }
    }
    // Records the failure but does not stop the test. Page 0 is returned because the caller needs
    // a valid reference, so a mapping check that follows may report a second, misleading mismatch.
    ADD_FAILURE() << "no page " << name;
    return TwEncoding::GetCodePageTable(0);
}

// The table holds only the upper half of the byte range: byte 0xA4 is read at index 0x24. A byte
// below 0x80 would index before its start.
char16_t UnitOf(const char* page, int byte) {
    return PageNamed(page).toUnicode[byte - 0x80];
}

TEST(TwCodePageTest, PagesAndNamesInTheirFixedOrder) {
    // The position in this list is the page number. When a page is added to the tables but not
    // here, the missing entry is a null pointer and the comparison below fails for it.
    const char* const mainNames[TwEncoding::CodePageCount] = {
        "KOI8-R",       "KOI8-U",       "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",
        "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",
        "ISO-8859-10",  "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-16",  "IBM850",
        "IBM874",       "IBM866",       "windows-1250", "windows-1251", "windows-1252",
        "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257",
        "windows-1258", "Apple Roman",  "roman8"};
    // Collects names across all the pages, so a name may not occur twice anywhere, not even in
    // different case; otherwise a lookup that ignores case could mean two pages.
    std::set<std::string> seen;
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        const TwEncoding::CodePageTable& table = TwEncoding::GetCodePageTable(page);
        EXPECT_STREQ(table.names[0], mainNames[page]);
        // Names fill the front of the array and empty slots follow. Once an empty slot was seen, a
        // further name is an error, since code that stops at the first empty slot would miss it.
        bool ended = false;
        for (const char* name : table.names) {
            if (!name) {
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "a name after an empty slot in " << mainNames[page];
            std::string folded(name);
            for (char& letter : folded) {
                // The cast to unsigned char is needed because tolower is undefined for negative
                // values other than EOF.
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            }
            EXPECT_TRUE(seen.insert(folded).second) << "duplicate name " << name;
        }
    }
    EXPECT_STREQ(PageNamed("ISO-8859-6").names[5], "iso-ir-127");
    EXPECT_STREQ(PageNamed("ISO-8859-8").names[1], "ISO 8859-8-I");
    // ISO-8859-1 is only another name of this page and has no page of its own, so text labelled
    // that way gets the windows-1252 characters for 0x80 to 0x9F, such as U+20AC for 0x80.
    EXPECT_STREQ(PageNamed("windows-1252").names[2], "ISO-8859-1");
    EXPECT_STREQ(PageNamed("ISO-8859-10").names[3], "ISO-8859-10:1992");
}

// The byte has to lie between 0x80 and 0xFF, as it is used to index the upper-half table.
struct MappingCase {
    const char* page;
    int byte;
    char16_t unit;
};

// Shared by two sets of cases, Known and Editions, so the name of a failing test tells whether an
// ordinary mapping or a deliberately kept edition has changed.
class TwCodePageMappingTest : public testing::TestWithParam<MappingCase> {};

// The byte is printed in decimal on failure: 0x81 appears as 129.
TEST_P(TwCodePageMappingTest, MapsTheByte) {
    EXPECT_EQ(UnitOf(GetParam().page, GetParam().byte), GetParam().unit)
        << GetParam().page << " byte " << GetParam().byte;
}

// One known character of every page, then the bytes a page leaves undefined.
INSTANTIATE_TEST_SUITE_P(
    Known, TwCodePageMappingTest,
    testing::Values(
        MappingCase{"KOI8-R", 0xC1, 0x0430}, MappingCase{"KOI8-U", 0xA4, 0x0454},
        MappingCase{"ISO-8859-2", 0xA1, 0x0104}, MappingCase{"ISO-8859-3", 0xA1, 0x0126},
        MappingCase{"ISO-8859-4", 0xA1, 0x0104}, MappingCase{"ISO-8859-5", 0xB0, 0x0410},
        MappingCase{"ISO-8859-6", 0xC7, 0x0627}, MappingCase{"ISO-8859-7", 0xC1, 0x0391},
        MappingCase{"ISO-8859-8", 0xE0, 0x05D0}, MappingCase{"ISO-8859-9", 0xD0, 0x011E},
        MappingCase{"ISO-8859-10", 0xA1, 0x0104}, MappingCase{"ISO-8859-13", 0xA1, 0x201D},
        MappingCase{"ISO-8859-14", 0xA1, 0x1E02}, MappingCase{"ISO-8859-16", 0xA4, 0x20AC},
        MappingCase{"IBM850", 0x80, 0x00C7}, MappingCase{"IBM874", 0xA1, 0x0E01},
        MappingCase{"IBM866", 0x80, 0x0410}, MappingCase{"windows-1250", 0x8A, 0x0160},
        MappingCase{"windows-1251", 0xC0, 0x0410}, MappingCase{"windows-1252", 0x80, 0x20AC},
        MappingCase{"windows-1253", 0xC1, 0x0391}, MappingCase{"windows-1254", 0xD0, 0x011E},
        MappingCase{"windows-1255", 0xE0, 0x05D0}, MappingCase{"windows-1256", 0x81, 0x067E},
        MappingCase{"windows-1257", 0xC0, 0x0104}, MappingCase{"windows-1258", 0xCC, 0x0300},
        MappingCase{"Apple Roman", 0xDB, 0x20AC}, MappingCase{"roman8", 0xA1, 0x00C0},
        MappingCase{"ISO-8859-3", 0xA5, 0xFFFD}, MappingCase{"windows-1252", 0x81, 0xFFFD},
        MappingCase{"windows-1253", 0xAA, 0xFFFD}));

// The editions the framework keeps where the published tables changed later.
INSTANTIATE_TEST_SUITE_P(Editions, TwCodePageMappingTest,
                         testing::Values(MappingCase{"ISO-8859-7", 0xA4, 0xFFFD},
                                         MappingCase{"ISO-8859-7", 0xA5, 0xFFFD},
                                         MappingCase{"ISO-8859-7", 0xAA, 0xFFFD},
                                         MappingCase{"ISO-8859-8", 0xAF, 0x203E},
                                         MappingCase{"ISO-8859-8", 0xFD, 0xFFFD},
                                         MappingCase{"ISO-8859-8", 0xFE, 0xFFFD},
                                         MappingCase{"Apple Roman", 0xC6, 0x2206},
                                         MappingCase{"Apple Roman", 0xF0, 0xF8FF},
                                         MappingCase{"windows-1252", 0x9F, 0x0178}));

// All 32 bytes from 0x80 to 0x9F must be undefined. The check of 0xA0 afterwards pins the end of
// that range, where the defined characters begin.
TEST(TwCodePageTest, Roman8LeavesTheControlRangeUndefined) {
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        EXPECT_EQ(UnitOf("roman8", byte), 0xFFFD) << byte;
    }
    EXPECT_EQ(UnitOf("roman8", 0xA0), 0x00A0);
}

} // namespace
