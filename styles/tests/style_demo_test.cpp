// The style demo's headless renders: the parts of the drawing that matter, the 200 % render at
// twice the size, and each render's pixels against its golden hash.
#include "styles/demo/style_demo_render.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/value/tracker.h"
#include "styles/textured/textured_style.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

std::uint32_t Rgb(TwColor colour) {
    return colour.ToValue() & 0xFFFFFFu;
}

// Both renders, made once: each takes about a second in the sanitizer build.
class TwStyleDemoTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        for (const int scale : TwStyleDemoScales) {
            // One GUI object at a time: each render keeps only its pixels and the geometry read
            // here.
            TwStyleDemoRender render(scale);
            Render& kept = renders[scale];
            kept.bitmap.CopyFrom(render.GetBitmap());
            TwStyleDemoForm& form = render.GetForm();
            TwWindow& window = form.GetWindow();
            kept.captionHeight = render.GetGui().GetStyle().GetCaptionHeight(
                TwControlType::Window, static_cast<TwCaptionType::Value>(window.GetCaptionType()),
                window.GetFlags().IsThinBorder());
            kept.apply = RectOf(*form.applyButton);
            kept.bypass = RectOf(*form.bypassButton);
            kept.gain = RectOf(*form.gainTracker);
            kept.buttonPanel = RectOf(*form.buttonPanel);
        }
    }
    static void TearDownTestSuite() { renders.clear(); }

    // A control's rectangle in window coordinates.
    static TwRect RectOf(const TwControl& control) {
        return TwRect{control.GetWindowOrigin().x, control.GetWindowOrigin().y,
                      control.GetWindowOrigin().x + control.GetSizeValue().x - 1,
                      control.GetWindowOrigin().y + control.GetSizeValue().y - 1};
    }

    struct Render {
        TwBitmap bitmap;
        std::int32_t captionHeight = 0;
        TwRect apply, bypass, gain, buttonPanel;
    };
    static std::map<int, Render> renders;

    const Render& Current() const { return renders.at(GetParam()); }
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) const {
        return Rgb(Current().bitmap.At(x, y));
    }
    // A pixel of the scale's render, in design units from a point.
    std::int32_t Scaled(std::int32_t units) const { return units * GetParam() / 100; }
};

std::map<int, TwStyleDemoTest::Render> TwStyleDemoTest::renders;

TEST_P(TwStyleDemoTest, RenderIsTheWindowAtItsDesignSizeTimesTheScale) {
    EXPECT_EQ(Current().bitmap.GetWidth(), Scaled(TwStyleDemoForm::Width));
    EXPECT_EQ(Current().bitmap.GetHeight(), Scaled(TwStyleDemoForm::Height));
}

TEST_P(TwStyleDemoTest, CaptionBandIsDrawnAcrossTheTop) {
    const Render& render = Current();
    ASSERT_GT(render.captionHeight, Scaled(8));
    // The window's own background, where the caption band ends (the panels keep their
    // distance from the band).
    const std::int32_t x = render.bitmap.GetWidth() / 3;
    const std::uint32_t body = PixelAt(x, render.buttonPanel.top - 1);
    // Every row of the band, at either scale.
    for (std::int32_t y = 1; y < render.captionHeight - 1; ++y) {
        EXPECT_NE(PixelAt(x, y), body) << "row " << y;
    }
}

TEST_P(TwStyleDemoTest, ButtonFacesShowTheirStateAgainstThePanel) {
    const Render& render = Current();
    const auto faceOf = [&](const TwRect& button) {
        // Left of the centred text, half way down.
        return PixelAt(button.left + (button.right - button.left) / 8,
                       (button.top + button.bottom) / 2);
    };
    const std::uint32_t panel =
        PixelAt(render.apply.left - 1, (render.apply.top + render.apply.bottom) / 2);
    EXPECT_NE(faceOf(render.apply), panel);
    EXPECT_NE(faceOf(render.bypass), panel);
    EXPECT_NE(faceOf(render.bypass), faceOf(render.apply)) << "the switched button looks pressed";
}

TEST_P(TwStyleDemoTest, TrackerBarIsDrawnAlongTheTracker) {
    const TwRect& gain = Current().gain;
    const std::int32_t middle = (gain.top + gain.bottom) / 2;
    const std::uint32_t panel = PixelAt((gain.left + gain.right) / 2, gain.top - 1);
    int drawn = 0;
    for (std::int32_t x = gain.left; x <= gain.right; ++x) {
        drawn += PixelAt(x, middle) != panel ? 1 : 0;
    }
    EXPECT_GT(drawn, (gain.right - gain.left + 1) * 9 / 10);
    // The value (65 %) splits the bar: selected at 30 % of the tracker, track at 75 % (left of
    // the value button).
    const std::int32_t width = gain.right - gain.left + 1;
    EXPECT_NE(PixelAt(gain.left + width * 30 / 100, middle),
              PixelAt(gain.left + width * 75 / 100, middle));
}

std::string ReadGoldenHash(int scale) {
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoBaseName(scale) + ".hash");
    std::string hash;
    golden >> hash;
    return hash;
}

// On a deliberate change of the drawing: look at the PNG files that
//   cmake --build --preset dev --target tw_style_demo_golden
// writes into styles/tests/data, then commit them with their hash files.
TEST_P(TwStyleDemoTest, PixelsMatchTheGoldenHash) {
    const std::string golden = ReadGoldenHash(GetParam());
    ASSERT_FALSE(golden.empty()) << "missing " << TwStyleDemoBaseName(GetParam()) << ".hash";
    EXPECT_EQ(TwStyleDemoHash(Current().bitmap), golden);
}

TEST_P(TwStyleDemoTest, GoldenImageHoldsTheGoldenPixels) {
    TwBitmap image;
    image.LoadPNGFile(TwString::FromChars(
        (TW_TEST_DATA_DIR "/" + TwStyleDemoBaseName(GetParam()) + ".png").c_str()));
    image.SetAlpha(255);
    EXPECT_EQ(TwStyleDemoHash(image), ReadGoldenHash(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, TwStyleDemoTest, ::testing::ValuesIn(TwStyleDemoScales),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
