// The style demo's editors page: the three editors lie side by side inside the window, the
// generator editor shows its harmonics page with the page's partials, and each render's pixels
// match the golden hash.
#include "styles/demo/style_demo_editors.h"

#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "styles/demo/style_demo_render.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool Overlap(const TwRect& a, const TwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool Inside(const TwRect& inner, const TwRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The control's rectangle (inclusive) in its window's coordinates.
TwRect InWindow(const TwControl& control) {
    const TwRect rect = control.GetWindowRect();
    const TwPoint origin = control.GetWindowOrigin();
    return {origin.x, origin.y, origin.x + rect.right - rect.left,
            origin.y + rect.bottom - rect.top};
}

std::string ReadGoldenHash(int scale) {
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoEditorsBaseName(scale) + ".hash");
    std::string hash;
    golden >> hash;
    return hash;
}

class TwStyleDemoEditorsTest : public ::testing::TestWithParam<int> {};

TEST_P(TwStyleDemoEditorsTest, EditorsLieApartInTheWindowOnTheirPages) {
    TwStyleDemoEditorsRender render(GetParam());
    TwStyleDemoEditorsPage& page = render.GetPage();
    const TwRect client = page.GetWindow().GetWindowRect();
    const TwRect panels[] = {page.envelopePanel->GetWindowRect(),
                             page.generatorPanel->GetWindowRect(), page.adsrPanel->GetWindowRect()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Inside(panels[i], client)) << "panel " << i << " is not clipped";
        EXPECT_GT(panels[i].right - panels[i].left, page.GetWindow().ScaleX(200)) << i;
        for (int j = i + 1; j < 3; ++j) {
            EXPECT_FALSE(Overlap(panels[i], panels[j])) << i << " " << j;
        }
    }
    EXPECT_TRUE(Inside(InWindow(*page.envelopeEditor), panels[0]));
    EXPECT_TRUE(Inside(InWindow(*page.generatorEditor), panels[1]));
    EXPECT_TRUE(Inside(InWindow(*page.adsrEditor), panels[2]));

    EXPECT_TRUE(page.generatorEditor->GetHarmonicsPage()->GetFlags().IsVisible());
    EXPECT_FALSE(page.generatorEditor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_EQ(*page.generatorEditor->GetMagnitudeBars().count,
              TwStyleDemoEditorsPage::HarmonicCount);
    EXPECT_GT(page.GetEnvelopeGraph().GetEnvelope()->GetPointCount(), 5);
}

// On a deliberate change of the drawing: look at the PNG files that
//   cmake --build --preset dev --target tw_style_demo_golden
// writes into styles/tests/data, then commit them with their hash files.
TEST_P(TwStyleDemoEditorsTest, PixelsMatchTheGoldenHash) {
    const std::string golden = ReadGoldenHash(GetParam());
    ASSERT_FALSE(golden.empty()) << "missing " << TwStyleDemoEditorsBaseName(GetParam()) << ".hash";
    EXPECT_EQ(TwStyleDemoHash(TwStyleDemoEditorsRender(GetParam()).GetBitmap()), golden);
    TwBitmap image;
    image.LoadPNGFile(TwString::FromChars(
        (TW_TEST_DATA_DIR "/" + TwStyleDemoEditorsBaseName(GetParam()) + ".png").c_str()));
    image.SetAlpha(255);
    EXPECT_EQ(TwStyleDemoHash(image), golden) << "the PNG holds the golden pixels";
}

INSTANTIATE_TEST_SUITE_P(Scales, TwStyleDemoEditorsTest, ::testing::ValuesIn(TwStyleDemoScales),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
