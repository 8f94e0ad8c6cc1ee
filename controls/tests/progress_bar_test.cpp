// Progress bars and the passive controls: fraction and percentage, partial repaints, XML, the
// gradient panel's pixels and the colour box's rounded fill.
#include "controls/basic/progress_bar.h"

#include "controls/basic/static_controls.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window is declared before the bar because the bar's initializer takes it as parent. A width
// of 201 makes column 200 the last one, so a fraction times 200 gives the column directly.
class TwProgressBarTest : public TwControlTest {
protected:
    TwProgressBarTest() {
        window.SetSizeValue({300, 100});
        bar->SetPositionValue({0, 0});
        bar->SetSizeValue({201, 20});
        MakeWindow(window);
    }

    // Forgets the repaints so far, so that the next check sees just what the following SetPosition
    // asked for.
    void ClearDirty() {
        TwControlTestPeer::SetDirty(*bar, 0);
        TwControlTestPeer::SetDirtyRect(*bar, TwEmptyRect);
    }

    TwTestControl window{nullptr, "W"};
    TwProgressBar* bar = new TwProgressBar(&window, "bar", 0.0, 200.0);
};

TEST_F(TwProgressBarTest, PercentageAndTheRepaintedArea) {
    EXPECT_EQ(bar->GetPosition(), 0.0) << "the position starts at the minimum";
    bar->SetPosition(100.0);
    EXPECT_EQ(bar->GetPercentage(), 50);

    ClearDirty();
    // 100.5 of 200 is 0.5025, which still rounds to 50 percent. The shown number stays the same,
    // so repainting the columns between the old and the new end is enough.
    bar->SetPosition(100.5);
    EXPECT_EQ(bar->GetPercentage(), 50);
    ASSERT_NE(TwControlTestPeer::GetDirty(*bar), 0);
    // Columns trunc(0.5 * 200) = 100 to trunc(0.5025 * 200) = 100: one stripe.
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*bar).left, 100);
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*bar).right, 100);

    ClearDirty();
    // 101 of 200 is 50.5 percent and rounds to 51. The number changes, and the repaint has to
    // cover more than the stripe at the bar's end.
    bar->SetPosition(101.0);
    EXPECT_EQ(bar->GetPercentage(), 51) << "0.505 rounds half up";
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*bar).left, 0)
        << "a new percentage repaints the whole bar";
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*bar).right, 200);

    ClearDirty();
    bar->SetPosition(101.0);
    EXPECT_EQ(TwControlTestPeer::GetDirty(*bar), 0) << "the same position repaints nothing";

    // Advance adds to the current position and returns the new one: 101 + 99 = 200.
    EXPECT_EQ(bar->Advance(99.0), 200.0);
    EXPECT_EQ(bar->GetPercentage(), 100);
    // Twice the maximum is accepted and gives a fraction of 2.
    bar->SetPosition(400.0);
    EXPECT_EQ(bar->GetPercentage(), 200) << "the fraction is not limited";
}

TEST_F(TwProgressBarTest, EmptyRangeIsFullAndXmlStoresValues) {
    // With minimum and maximum equal there is no span to divide by, so the bar counts as full.
    bar->SetRange(5.0, 5.0, 5.0);
    EXPECT_EQ(bar->GetFraction(), 1.0);
    EXPECT_EQ(bar->GetPercentage(), 100);
    EXPECT_EQ(bar->GetStretchFlags(), 1);

    // The fractional parts show that the attributes are read as floating-point numbers. One half
    // and one quarter are exact in binary, so the plain comparisons below hold.
    TwXMLItem element("progressbar");
    element.SetAttribute("mmin", "10");
    element.SetAttribute("mmax", "20.5");
    element.SetAttribute("value", "12.25");
    bar->LoadFromXml(element);
    EXPECT_EQ(bar->GetMinimum(), 10.0);
    EXPECT_EQ(bar->GetMaximum(), 20.5);
    EXPECT_EQ(bar->GetPosition(), 12.25);
}

// Draws a control's contents into a fresh opaque white bitmap of the control's size.
class TwPassiveDrawingTest : public TwControlTest {
protected:
    // The window is given a size but MakeWindow is not called: these tests draw straight into
    // bitmaps.
    TwPassiveDrawingTest() { window.SetSizeValue({200, 100}); }

    // Returns what the control paints by itself. The layout is brought up to date first, because
    // the tests change sizes and edges just before they draw, and the contents go on top of the
    // white fill, so a pixel that is still white was not painted.
    std::unique_ptr<TwBitmap> Draw(TwControl& control) {
        control.UpdateLayoutAreas();
        auto target = std::make_unique<TwBitmap>(
            TwSize{control.GetSizeValue().x, control.GetSizeValue().y}, false);
        TwDrawerUsingStyle drawer(control, *style);
        drawer.SetTarget(target.get());
        // The right and bottom bounds are inclusive, hence the size less one.
        drawer.FillRectangle(0, 0, control.GetSizeValue().x - 1, control.GetSizeValue().y - 1,
                             TwColor{255, 255, 255, 255}, TwColorOp::Copy);
        control.DrawContents(drawer);
        return target;
    }
    // Pixels lie row after row without padding: in a bitmap 40 wide, x 1 and y 2 is element 81.
    // There is no bounds check.
    static TwColor At(const std::unique_ptr<TwBitmap>& bitmap, int x, int y) {
        return bitmap->GetPixels()[y * bitmap->GetWidth() + x];
    }

    TwTestControl window{nullptr, "W"};
};

TEST_F(TwPassiveDrawingTest, GradientRunsFromTopToBottomColourInsideItsEdges) {
    TwPanelGradient* panel = new TwPanelGradient(&window, "panel");
    panel->SetSizeValue({40, 30});
    // The values are alpha, red, green, blue from the highest byte down: opaque green on top,
    // opaque blue below.
    panel->SetCustomColors(0xff00ff00, 0xff0000ff);
    // The panel has just been resized, so its areas are recomputed before the client area is read.
    // Both drawings below are measured against this one rectangle.
    const TwRect area = [&] {
        panel->UpdateLayoutAreas();
        return panel->GetClientControlArea();
    }();
    const auto plain = Draw(*panel);
    // The raster's gradient reaches its end colours to within one step.
    EXPECT_GE(At(plain, area.left + 2, area.top).green, 250);
    EXPECT_LE(At(plain, area.left + 2, area.top).blue, 10);
    EXPECT_GE(At(plain, area.left + 2, area.bottom).blue, 250);
    EXPECT_LE(At(plain, area.left + 2, area.bottom).green, 10);

    panel->SetEdge(TwPanelGradient::Edge::Left, TwStdColor::Red);
    const auto edged = Draw(*panel);
    TwColor line;
    // The expected colour comes from the style for the same control and state, so the test does
    // not depend on how the style paints red.
    style->GetColor(line, TwStdColor::Red, panel, panel->GetDrawState());
    EXPECT_EQ(At(edged, area.left, area.top + 5).ToValue(), line.ToValue())
        << "the first column is the edge line";
    EXPECT_GE(At(edged, area.left + 1, area.top).green, 250) << "the gradient starts beside it";
}

TEST_F(TwPassiveDrawingTest, BlackGradientHasWhiteTextAndOptionalBorders) {
    // The text takes its white from the custom colour, with the colour id at -1. The panel's own
    // colours run from opaque dark grey at the top to opaque black at the bottom.
    TwPanelGradientBlack bordered(&window, "bordered", TwContentRef::FromText("x", 8), true);
    const TwContentRef content = bordered.GetContent();
    EXPECT_EQ(content->colorId, -1);
    EXPECT_EQ(content->customColor, 0xffffffffu);
    EXPECT_EQ(content->borderX, 8);
    EXPECT_EQ(content->borderY, 8);
    EXPECT_EQ(bordered.GetTopCustomColor(), 0xff404040u);
    EXPECT_EQ(bordered.GetBottomCustomColor(), 0xff000000u);
    EXPECT_EQ(bordered.GetControlType(), TwControlType::NoBackground);
}

TEST_F(TwPassiveDrawingTest, ColourBoxFillsItsInsetRectangle) {
    TwColorBox* box = new TwColorBox(&window, "box");
    box->SetSizeValue({20, 10});
    box->SetCustomColor(0xff102030);
    box->SetInset(2);
    const auto drawn = Draw(*box);
    const TwRect client = box->GetClientRect();
    // Column 1 lies within the inset of 2 and must still have the white of the background.
    EXPECT_EQ(At(drawn, client.left + 1, client.top + 5).ToValue(), 0xffffffffu)
        << "the inset stays untouched";
    // Column 5, row 4 is well inside the inset. The check asks just that something was painted
    // there, not for the exact colour.
    EXPECT_NE(At(drawn, client.left + 5, client.top + 4).ToValue(), 0xffffffffu);
}

// The controls made here are locals with the fixture's window as parent, so they are destroyed
// before it.
TEST_F(TwPassiveDrawingTest, StaticsKeepTheirWidthUnlessAsked) {
    TwStatic fixed(&window, "fixed");
    TwStatic stretching(&window, "stretching", TwContentRef(), true);
    // Flags 16 and 8 go in together as 24, and 8 comes out: the multi-line control drops 16 and
    // keeps the rest. The header further down must not have 16 set either.
    TwStaticMultiLine wrapping(&window, "wrapping", "text", 16 | 8);
    EXPECT_EQ(fixed.GetLayoutRatio().x, 0);
    EXPECT_EQ(stretching.GetLayoutRatio().x, 100);
    EXPECT_EQ(wrapping.GetLayoutRatio().x, 100);
    EXPECT_EQ(wrapping.GetLayoutRatio().y, 100);
    EXPECT_EQ(wrapping.GetContent()->textLayoutFlags, 8) << "the text wraps";
    // A static takes no part in keyboard focus, and a hit on it counts for the control beneath.
    EXPECT_FALSE(fixed.GetFlags().IsTabStop());
    EXPECT_TRUE(fixed.GetFlags().HitTestsToParent());
    TwStaticHeader header(&window, "header", "Welcome");
    EXPECT_TRUE(header.GetFlags().IsPlastic());
    EXPECT_NE(header.GetContent()->richText, nullptr) << "the header is rich text";
    EXPECT_EQ(header.GetContent()->textLayoutFlags & 16, 0);
    // The last argument turns the panel's own look off; left out, it is on.
    TwPanel bare(&window, "bare", false);
    TwPanel panel(&window, "panel");
    EXPECT_EQ(bare.GetControlType(), TwControlType::Empty);
    EXPECT_EQ(panel.GetControlType(), TwControlType::Panel);
}

} // namespace
