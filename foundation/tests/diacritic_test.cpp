// Tests of the diacritic table and RemoveDiacritic.
#include "foundation/string/diacritic.h"

#include <gtest/gtest.h>

// Pins the size, both ends and the order of the diacritic table, then checks that RemoveDiacritic
// turns listed characters into their base.
TEST(TwDiacriticTest, TableShape) {
    ASSERT_EQ(DiacriticTableCount, 988);
    EXPECT_EQ(DiacriticTable[0].character, 0x00C0);
    EXPECT_EQ(DiacriticTable[0].base, 0x0041);
    EXPECT_EQ(DiacriticTable[DiacriticTableCount - 1].character, 0xFB4E);
    EXPECT_EQ(DiacriticTable[DiacriticTableCount - 1].base, 0x05E4);
    // Strictly rising order also means that no character is listed twice.
    for (int i = 1; i < DiacriticTableCount; ++i) {
        ASSERT_LT(DiacriticTable[i - 1].character, DiacriticTable[i].character) << i;
    }
}

TEST(TwDiacriticTest, RemoveDiacritic) {
    // U+01D5 carries two marks and loses both at once. Characters without an entry, such as
    // U+00DF, come back unchanged.
    const struct {
        char16_t character, base;
    } cases[] = {
        {0x00C5, 0x0041}, {0x01D5, 0x0055}, {0x1E09, 0x0063}, {0x00E9, 0x0065}, {0x00C6, 0x00C6},
        {0x00D0, 0x00D0}, {0x00D8, 0x00D8}, {0x00DF, 0x00DF}, {0x0344, 0x0344}, {0xAC00, 0xAC00},
        {0x0041, 0x0041}, {0x00BF, 0x00BF}, {0xFFE9, 0xFFE9}, {0xFB4E, 0x05E4},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(RemoveDiacritic(testCase.character), testCase.base)
            << std::hex << static_cast<int>(testCase.character);
    }
}
