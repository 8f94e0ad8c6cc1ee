// The style demo's graphs page: its parts lie side by side in the window, the scale columns span
// the bars' band, and each render's pixels match the golden hash.
#include "styles/demo/style_demo_graphs.h"

#include "controls/core/top_window.h"
#include "graphs/graph_editor.h"
#include "graphs/meters/meter_scale.h"
#include "graphs/meters/piano.h"
#include "styles/demo/style_demo_render.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool Overlap(const TwRect& a, const TwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::string ReadGoldenHash(int scale) {
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoGraphsBaseName(scale) + ".hash");
    std::string hash;
    golden >> hash;
    return hash;
}

class TwStyleDemoGraphsTest : public ::testing::TestWithParam<int> {};

TEST_P(TwStyleDemoGraphsTest, PartsLieApartAndScalesSpanTheBars) {
    TwStyleDemoGraphsRender render(GetParam());
    TwStyleDemoGraphsPage& page = render.GetPage();
    const TwRect editor = page.editor->GetWindowRect();
    const TwRect meters = page.metersPanel->GetWindowRect();
    const TwRect piano = page.piano->GetWindowRect();
    EXPECT_FALSE(Overlap(editor, meters));
    EXPECT_FALSE(Overlap(editor, piano));
    EXPECT_FALSE(Overlap(meters, piano));
    EXPECT_GT(editor.right - editor.left, meters.right - meters.left) << "the graph is the page";
    EXPECT_GE(page.editor->GetMargins().bottom, page.editor->ScaleY(17))
        << "the frequency labels' margin grows with the scale";
    const TwRect bar = page.inMeter->GetBar(0)->GetWindowRect();
    int columns = 0;
    for (TwControl* child : page.metersPanel->GetChildren()) {
        if (auto* column = dynamic_cast<TwPeakMeter::AxisBase*>(child)) {
            const TwRect scale = column->GetClientControl()->GetWindowRect();
            EXPECT_EQ(scale.top, bar.top);
            EXPECT_EQ(scale.bottom, bar.bottom);
            ++columns;
        }
    }
    EXPECT_EQ(columns, 3);
}

// On a deliberate change of the drawing: look at the PNG files that
//   cmake --build --preset dev --target tw_style_demo_golden
// writes into styles/tests/data, then commit them with their hash files.
TEST_P(TwStyleDemoGraphsTest, PixelsMatchTheGoldenHash) {
    const std::string golden = ReadGoldenHash(GetParam());
    ASSERT_FALSE(golden.empty()) << "missing " << TwStyleDemoGraphsBaseName(GetParam()) << ".hash";
    EXPECT_EQ(TwStyleDemoHash(TwStyleDemoGraphsRender(GetParam()).GetBitmap()), golden);
    TwBitmap image;
    image.LoadPNGFile(TwString::FromChars(
        (TW_TEST_DATA_DIR "/" + TwStyleDemoGraphsBaseName(GetParam()) + ".png").c_str()));
    image.SetAlpha(255);
    EXPECT_EQ(TwStyleDemoHash(image), golden) << "the PNG holds the golden pixels";
}

INSTANTIATE_TEST_SUITE_P(Scales, TwStyleDemoGraphsTest, ::testing::ValuesIn(TwStyleDemoScales),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
