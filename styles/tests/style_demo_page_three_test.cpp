// The style demo's third page rendered headless: the windows lie apart on the picture, the file
// dialog shows the folder and file it was sent to and the help page, and the pixels match the
// golden files.
#include "controls/basic/static_controls.h"
#include "controls/lists/file_selector.h"
#include "controls/text/edit.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/progress_window.h"
#include "layout/dialogs/viewer_window.h"
#include "styles/demo/style_demo_render.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

bool Overlap(const TwRect& a, const TwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

class TwStyleDemoPageThreeTest : public ::testing::TestWithParam<int> {
protected:
    // Both renders, made once: each takes about a second in the sanitizer build.
    static void SetUpTestSuite() {
        for (const int scale : TwStyleDemoScales) {
            TwStyleDemoPageThreeRender render(scale);
            Render& kept = renders[scale];
            kept.bitmap.CopyFrom(render.GetBitmap());
            TwStyleDemoPageThree& page = render.GetPage();
            for (const TwControl* window : {static_cast<TwControl*>(&page.GetDialog()),
                                            static_cast<TwControl*>(&page.GetTreeWindow()),
                                            static_cast<TwControl*>(&page.GetColorWindow()),
                                            static_cast<TwControl*>(&page.GetProgress()),
                                            static_cast<TwControl*>(&page.GetHelp())}) {
                kept.windows.push_back(render.GetPlacement(*window));
            }
            kept.path = Utf8(page.GetDialog().GetPathEdit()->GetText());
            kept.fileName = Utf8(page.GetDialog().GetFileNameEdit()->GetText());
            kept.listed = page.GetDialog().GetSelector()->GetList()->GetItemCount();
            TwProgressWindow& progress = page.GetProgress();
            for (int line = 0; line < progress.GetLineCount(); ++line) {
                TwStatic& info = *progress.GetInfo(line);
                std::int32_t width = 0;
                std::int32_t height = 0;
                info.GetContentSize(width, height);
                kept.progressLines.push_back(
                    {info.GetClientRect().bottom - info.GetClientRect().top + 1, height});
            }
        }
    }
    static void TearDownTestSuite() { renders.clear(); }

    struct Render {
        TwBitmap bitmap;
        std::vector<TwRect> windows;
        std::string path;
        std::string fileName;
        std::int32_t listed = 0;
        // Each progress line text: its client height and the height its text needs.
        std::vector<std::pair<std::int32_t, std::int32_t>> progressLines;
    };
    static std::map<int, Render> renders;

    const Render& Current() const { return renders.at(GetParam()); }
};

std::map<int, TwStyleDemoPageThreeTest::Render> TwStyleDemoPageThreeTest::renders;

TEST_P(TwStyleDemoPageThreeTest, WindowsLieApartInsideThePicture) {
    const Render& render = Current();
    ASSERT_EQ(render.windows.size(), 5u);
    const TwRect picture{0, 0, render.bitmap.GetWidth() - 1, render.bitmap.GetHeight() - 1};
    for (std::size_t a = 0; a < render.windows.size(); ++a) {
        EXPECT_GT(render.windows[a].right, render.windows[a].left);
        EXPECT_LE(render.windows[a].right, picture.right);
        EXPECT_LE(render.windows[a].bottom, picture.bottom);
        for (std::size_t b = a + 1; b < render.windows.size(); ++b) {
            EXPECT_FALSE(Overlap(render.windows[a], render.windows[b])) << a << " and " << b;
        }
    }
}

TEST_P(TwStyleDemoPageThreeTest, DialogShowsItsFolderAndFile) {
    EXPECT_EQ(Current().path, "Presets/User");
    EXPECT_EQ(Current().fileName, "Warm room") << "the one extension is not shown";
    EXPECT_EQ(Current().listed, 3) << "the xml files only";
}

// The window's minimal size must count every strip at the height it is laid out with, or the
// line texts, which share what is left, come out shorter than their text.
TEST_P(TwStyleDemoPageThreeTest, ProgressLineTextsHoldTheirText) {
    ASSERT_EQ(Current().progressLines.size(), 2u);
    for (const auto& [clientHeight, textHeight] : Current().progressLines) {
        EXPECT_GT(textHeight, 0);
        EXPECT_GE(clientHeight, textHeight);
    }
}

std::string ReadGoldenHash(int scale) {
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoPageThreeBaseName(scale) + ".hash");
    std::string hash;
    golden >> hash;
    return hash;
}

// On a deliberate change of the drawing: look at the PNG files that
//   cmake --build --preset dev --target tw_style_demo_golden
// writes into styles/tests/data, then commit them with their hash files.
TEST_P(TwStyleDemoPageThreeTest, PixelsMatchTheGoldenHash) {
    const std::string golden = ReadGoldenHash(GetParam());
    ASSERT_FALSE(golden.empty()) << "missing " << TwStyleDemoPageThreeBaseName(GetParam())
                                 << ".hash";
    EXPECT_EQ(TwStyleDemoHash(Current().bitmap), golden);
}

TEST_P(TwStyleDemoPageThreeTest, GoldenImageHoldsTheGoldenPixels) {
    TwBitmap image;
    image.LoadPNGFile(TwString::FromChars(
        (TW_TEST_DATA_DIR "/" + TwStyleDemoPageThreeBaseName(GetParam()) + ".png").c_str()));
    image.SetAlpha(255);
    EXPECT_EQ(TwStyleDemoHash(image), ReadGoldenHash(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, TwStyleDemoPageThreeTest, ::testing::ValuesIn(TwStyleDemoScales),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
