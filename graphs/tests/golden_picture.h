// The golden pictures of the graph tests: the bitmap's pixel hash against tests/data/<name>.hash,
// and with TW_WRITE_GOLDEN=<dir> the PNG <dir>/<name>.png to look at. On a deliberate change:
// look at the PNG, then store the printed hash (and the PNG) in tests/data.
#pragma once

#include "raster/test_card/render_program.h"
#include "raster/test_card/test_card.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

inline void ExpectGoldenPicture(const TwBitmap& bitmap, const char* name) {
    char actual[17];
    std::snprintf(actual, sizeof actual, "%016" PRIx64, TwHashPixels(bitmap));
    if (const char* out = std::getenv("TW_WRITE_GOLDEN")) {
        TwWritePNGFile(bitmap, (std::string(out) + "/" + name + ".png").c_str());
    }
    std::ifstream golden(std::string(TW_TEST_DATA_DIR "/") + name + ".hash");
    std::string expected;
    golden >> expected;
    EXPECT_EQ(std::string(actual), expected) << name;
}
