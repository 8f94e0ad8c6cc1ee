// The style demo's second page: the open menus on top of the page with the submenu beside its
// item, the controls clear of the menus and of each other's windows, anti-aliased edit text, and
// each render's pixels against its golden hash.
#include "styles/demo/style_demo_render.h"

#include "controls/containers/splitter.h"
#include "controls/containers/tab_set.h"
#include "controls/containers/zoomer.h"
#include "controls/core/top_window.h"
#include "controls/lists/combo_edit.h"
#include "controls/lists/list_box.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_bar.h"
#include "controls/text/edit.h"
#include "layout/dialogs/message_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

std::uint32_t Rgb(TwColor colour) {
    return colour.ToValue() & 0xFFFFFFu;
}

bool Overlap(const TwRect& a, const TwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool Inside(const TwRect& inner, const TwRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// A control's rectangle in the picture: its window's placement plus its place in the window.
TwRect Offset(const TwRect& rect, TwPoint by) {
    return TwRect{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

class TwStyleDemoPageTwoTest : public ::testing::TestWithParam<int> {
protected:
    // Both renders, made once: each takes about a second in the sanitizer build.
    static void SetUpTestSuite() {
        for (const int scale : TwStyleDemoScales) {
            TwStyleDemoPageTwoRender render(scale);
            Render& kept = renders[scale];
            kept.bitmap.CopyFrom(render.GetBitmap());
            TwStyleDemoPageTwo& page = render.GetPage();
            kept.page = render.GetPlacement(page.GetWindow());
            kept.dialog = render.GetPlacement(page.GetDialog());
            kept.menu = render.GetPlacement(*page.editMenu);
            kept.submenu = render.GetPlacement(*page.insertMenu);
            kept.openRow = Offset(page.editMenu->GetItemRect(TwStyleDemoPageTwo::OpenRow),
                                  {kept.menu.left, kept.menu.top});
            page.insertMenu->GetNativeWindow()->CopyWindowBitmap(kept.submenuPixels);
            const TwPoint at{kept.page.left, kept.page.top};
            const auto place = [&](const TwControl& control) {
                const TwPoint origin = control.GetWindowOrigin();
                const TwPoint size = control.GetEffectiveSize();
                return Offset(
                    TwRect{origin.x, origin.y, origin.x + size.x - 1, origin.y + size.y - 1}, at);
            };
            kept.controls = {
                {"menu bar", place(*page.menuBar)},         {"tab set", place(*page.tabSet)},
                {"track list", place(*page.trackList)},     {"splitter", place(*page.splitter)},
                {"inspector", place(*page.inspectorPanel)}, {"combo edit", place(*page.rateEdit)},
                {"notes", place(*page.notesEdit)},          {"zoomer", place(*page.zoomer)}};
            kept.notesRect = place(*page.notesEdit);
        }
    }
    static void TearDownTestSuite() { renders.clear(); }

    struct Render {
        TwBitmap bitmap;
        TwRect page, dialog, menu, submenu, openRow, notesRect;
        TwBitmap submenuPixels;
        std::map<std::string, TwRect> controls;
    };
    static std::map<int, Render> renders;

    const Render& Current() const { return renders.at(GetParam()); }
};

std::map<int, TwStyleDemoPageTwoTest::Render> TwStyleDemoPageTwoTest::renders;

TEST_P(TwStyleDemoPageTwoTest, TheSubmenuOpensBesideItsItemAndBothMenusLieOnTop) {
    const Render& render = Current();
    ASSERT_FALSE(TwIsEmptyRect(render.menu));
    ASSERT_FALSE(TwIsEmptyRect(render.submenu));
    // The menu hangs below the bar's caption, inside the page.
    EXPECT_GT(render.menu.top, render.controls.at("menu bar").top);
    // Beside the menu at the open row's height.
    EXPECT_GE(render.submenu.left, render.menu.right - GetParam() / 25);
    EXPECT_LE(render.submenu.left, render.menu.right + GetParam() / 25);
    EXPECT_GE(render.submenu.top, render.openRow.top - GetParam() / 10);
    EXPECT_LE(render.submenu.top, render.openRow.bottom);
    // The picture shows the submenu's own pixels where it lies over the page.
    const TwBitmap& own = render.submenuPixels;
    ASSERT_EQ(own.GetWidth(), render.submenu.right - render.submenu.left + 1);
    int differing = 0;
    for (std::int32_t y = 0; y < own.GetHeight(); y += 3) {
        for (std::int32_t x = 0; x < own.GetWidth(); x += 3) {
            differing += Rgb(own.At(x, y)) != Rgb(render.bitmap.At(render.submenu.left + x,
                                                                   render.submenu.top + y))
                             ? 1
                             : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(TwStyleDemoPageTwoTest, ControlsLieInThePageClearOfTheMenusAndTheBox) {
    const Render& render = Current();
    EXPECT_FALSE(Overlap(render.page, render.dialog)) << "the box stands beside the page";
    for (const TwRect& menu : {render.menu, render.submenu}) {
        EXPECT_TRUE(Inside(menu, render.page)) << "the menus open over the page";
    }
    for (const auto& [name, rect] : render.controls) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TwIsEmptyRect(rect));
        EXPECT_TRUE(Inside(rect, render.page));
        if (name != "menu bar" && name != "splitter") {
            // The menus cover the arrangement pane only: every other control stays readable.
            EXPECT_FALSE(Overlap(rect, render.menu));
            EXPECT_FALSE(Overlap(rect, render.submenu));
        }
    }
}

TEST_P(TwStyleDemoPageTwoTest, EditTextIsAntiAliased) {
    // Text drawn without blending shows only the text colour, the background and the
    // selection's two; blended glyph edges add shades between them.
    const TwRect& notes = Current().notesRect;
    std::set<std::uint32_t> colours;
    for (std::int32_t y = notes.top; y <= notes.bottom; ++y) {
        for (std::int32_t x = notes.left; x <= (notes.left + notes.right) / 2; ++x) {
            colours.insert(Rgb(Current().bitmap.At(x, y)));
        }
    }
    EXPECT_GT(colours.size(), 12u);
}

std::string ReadGoldenHash(int scale) {
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoPageTwoBaseName(scale) + ".hash");
    std::string hash;
    golden >> hash;
    return hash;
}

// On a deliberate change of the drawing: look at the PNG files that
//   cmake --build --preset dev --target tw_style_demo_golden
// writes into styles/tests/data, then commit them with their hash files.
TEST_P(TwStyleDemoPageTwoTest, PixelsMatchTheGoldenHash) {
    const std::string golden = ReadGoldenHash(GetParam());
    ASSERT_FALSE(golden.empty()) << "missing " << TwStyleDemoPageTwoBaseName(GetParam()) << ".hash";
    EXPECT_EQ(TwStyleDemoHash(Current().bitmap), golden);
}

TEST_P(TwStyleDemoPageTwoTest, GoldenImageHoldsTheGoldenPixels) {
    TwBitmap image;
    image.LoadPNGFile(TwString::FromChars(
        (TW_TEST_DATA_DIR "/" + TwStyleDemoPageTwoBaseName(GetParam()) + ".png").c_str()));
    image.SetAlpha(255);
    EXPECT_EQ(TwStyleDemoHash(image), ReadGoldenHash(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, TwStyleDemoPageTwoTest, ::testing::ValuesIn(TwStyleDemoScales),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
