// Paths shortened in the middle: which folders go, and what stays when nothing fits.
#include "setup/wizard/shortened_path_static.h"

#include "testing/string_text.h"

#include <gtest/gtest.h>

TEST(TwShortenedPathTest, DropsTheMiddleFoldersFirst) {
    struct Case {
        const char* text;
        int width; // characters that fit
        const char* shown;
    };
    const char* const text = "creating file /home/user/alpha/beta/file.so (3 of 9)"; // 52
    const Case cases[] = {
        {text, 52, text},
        {text, 51, "creating file /home/user/.../beta/file.so (3 of 9)"},
        {text, 45, "creating file /home/.../beta/file.so (3 of 9)"},
        {text, 44, "creating file /home/.../file.so (3 of 9)"},
        // Nothing fits: the shortest form keeps the file name whole.
        {text, 10, "creating file /.../file.so (3 of 9)"},
        // No folder to drop.
        {"creating file /file.so", 5, "creating file /file.so"},
        {"Copying files...", 5, "Copying files..."},
    };
    for (const Case& c : cases) {
        const TwString shown = ShortenPathInMiddle(
            TwString(c.text), [&](const TwString& text) { return text.GetLength() <= c.width; });
        EXPECT_EQ(Utf8(shown), c.shown) << c.text << " in " << c.width;
    }
}
