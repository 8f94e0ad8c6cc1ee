// The test card renders bit for bit as its checked-in golden hash.
#include "raster/test_card/test_card.h"

#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

TEST(TwTestCardTest, PixelsMatchTheGolden) {
    std::ifstream golden(TW_TEST_DATA_DIR "/test_card.hash");
    ASSERT_TRUE(golden) << "missing " TW_TEST_DATA_DIR "/test_card.hash";
    std::string expected;
    golden >> expected;
    TwBitmap card;
    TwDrawTestCard(card);
    char actual[17];
    std::snprintf(actual, sizeof actual, "%016" PRIx64, TwHashPixels(card));
    // On a deliberate change: look at the card (tw_raster_test_card card.png), then store the
    // printed hash in tests/data/test_card.hash.
    EXPECT_EQ(std::string(actual), expected);
}
