// Tests of the codec choice by encoding name.
#include "foundation/encoding/encoding.h"

#include "foundation/core/exception.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Checks how an encoding name leads to a codec, and that the same codec object is handed out
// however it is reached. Name cases compare the codec's own name with the one expected, while the
// code page tests compare addresses with GetTableCodec. Unknown names must end in an exception
// that quotes them, and lookups from several threads must agree.
struct NameCase {
    const char* name;
    const char* codecName;
};

class TwEncodingNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(TwEncodingNameTest, FindsTheCodec) {
    EXPECT_EQ(TwEncoding::GetCodec(GetParam().name).GetName(), TwString(GetParam().codecName))
        << GetParam().name;
}

// An empty name selects ASCII, and letter case does not matter. Several names can lead to one
// codec, which reports its own name: "iso-8859-1" gives windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Names, TwEncodingNameTest,
    testing::Values(NameCase{"", "ascii"}, NameCase{"UTF-8", "utf8"}, NameCase{"utf8", "utf8"},
                    NameCase{"uTf-8", "utf8"}, NameCase{"UTF8", "utf8"},
                    NameCase{"utf-16", "utf16"}, NameCase{"UTF16", "utf16"},
                    NameCase{"latin2", "ISO-8859-2"}, NameCase{"LATIN2", "ISO-8859-2"},
                    NameCase{"cp1252", "windows-1252"}, NameCase{"iso-8859-1", "windows-1252"},
                    NameCase{"Windows-1252", "windows-1252"},
                    NameCase{"iso 8859-8-i", "ISO-8859-8"}, NameCase{"apple roman", "Apple Roman"},
                    NameCase{"HP-ROMAN8", "roman8"}, NameCase{"iso-8859-10:1992", "ISO-8859-10"},
                    NameCase{"koi8-ru", "KOI8-U"}, NameCase{"asmo-708", "ISO-8859-6"}));

TEST(TwEncodingTest, UnknownNamesThrowWithTheNameInserted) {
    // A name must match as a whole: "latin" does not find latin2, and "ISO 8859-8" fails although
    // "iso 8859-8-i" is known. "ascii" is what the default codec calls itself, but it is not a
    // name to look up.
    for (const char* name : {"ascii", "ISO-8859-15", "utf-32", "latin", "ISO 8859-8"}) {
        try {
            TwEncoding::GetCodec(name);
            ADD_FAILURE() << name << " was found";
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(),
                      TwString::FromChars(
                          (std::string("No codec found for encoding ") + name + ".").c_str()));
            EXPECT_EQ(exception.GetCode(), 0);
            EXPECT_TRUE(exception.GetContext().IsEmpty());
        }
    }
}

TEST(TwEncodingTest, EveryNameOfEveryPageFindsItsOwnTableCodec) {
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        const TwEncoding::Codec& expected = TwEncoding::GetTableCodec(page);
        // The first name in a page's table is the one its codec reports.
        EXPECT_EQ(expected.GetName(), TwString(TwEncoding::GetCodePageTable(page).names[0]));
        for (const char* name : TwEncoding::GetCodePageTable(page).names) {
            // Unused places in the fixed list of names are null.
            if (name) {
                EXPECT_EQ(&TwEncoding::GetCodec(name), &expected) << name;
            }
        }
    }
}

TEST(TwEncodingTest, ConcurrentFirstUseBuildsOneIndex) {
    // Several threads race to the first lookup and the first encoding through a page.
    constexpr int ThreadCount = 4;
    // Sized before the threads start, so each thread writes only its own element and nothing is
    // reallocated; no lock is needed.
    std::vector<const TwEncoding::Codec*> found(ThreadCount, nullptr);
    std::vector<int> bytes(ThreadCount, 0);
    std::vector<std::thread> threads;
    for (int index = 0; index < ThreadCount; ++index) {
        threads.emplace_back([index, &found, &bytes] {
            const TwEncoding::Codec& codec = TwEncoding::GetCodec("KOI8-R");
            found[index] = &codec;
            // The cast holds because KOI8-R is served by a table codec, page 0. FindByte makes
            // each thread search the page for U+0430, which is byte 0xC1.
            bytes[index] = static_cast<const TwEncoding::TableCodec&>(codec).FindByte(0x0430);
        });
    }
    // The results may be read only after every thread has ended.
    for (std::thread& thread : threads) {
        TwJoin(thread);
    }
    for (int index = 0; index < ThreadCount; ++index) {
        EXPECT_EQ(found[index], &TwEncoding::GetTableCodec(0));
        EXPECT_EQ(bytes[index], 0xC1);
    }
}

} // namespace
