// Control drawing: the draw state, dirty-area bookkeeping, the paint distribution and one paint
// through the fake style into the window's back buffer.
#include "controls/core/control.h"
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"

#include "controls/core/drawer_using_style.h"
#include "controls/tests/control_test_fixture.h"

#include <gtest/gtest.h>

namespace {

// Follows a repaint from the request to the pixels. Invalidating a control records a dirty
// rectangle on the control that really draws and passes the area on to the native window.
// PreparePaint then turns dirty areas into paint areas down the tree, and PaintWindow draws them
// into the back buffer. The fixture clears what its set-up recorded, so the tests see just their
// own requests. The fake window and the fake style keep lists of what reached them, and the test
// peer opens the bookkeeping that controls keep to themselves.
struct DrawStateCase {
    const char* description;
    bool enabled;
    bool focused;
    bool mouseInside;
    bool highlightOnHover;
    bool leftDown;
    bool pressedDrawState;
    // A sum of bits: 1 for enabled, 2 for focused, 4 for hovered with highlighting and 8 for
    // pressed. The disabled case has focus and hover, so it expects 2 + 4 = 6.
    std::uint8_t expected;
};

class TwDrawStateTest : public TwControlTest,
                        public ::testing::WithParamInterface<DrawStateCase> {};

TEST_P(TwDrawStateTest, BitsFollowTheControlsState) {
    const DrawStateCase& state = GetParam();
    TwControl window(nullptr, "W");
    auto* control = new TwControl(&window, "C");
    control->GetFlags().SetEnabled(state.enabled);
    // Focus is kept by the window and not as a flag of the control, so it is set through the
    // window part. A null pointer means that no control has the focus.
    TwControlTestPeer::WindowPart(window).SetFocusedControl(state.focused ? control : nullptr);
    control->GetFlags().SetMouseInside(state.mouseInside);
    control->GetFlags().SetHighlightOnHover(state.highlightOnHover);
    control->GetFlags().SetLeftDown(state.leftDown);
    control->GetFlags().SetPressedDrawState(state.pressedDrawState);
    EXPECT_EQ(control->GetDrawState(), state.expected);
}

// Hovering counts only together with highlighting, which is why the third case stays at 1. In the
// last case the button is down, but the pressed state is switched off, so no 8 is added.
INSTANTIATE_TEST_SUITE_P(
    States, TwDrawStateTest,
    ::testing::Values(
        DrawStateCase{"idle", true, false, false, false, false, true, 1},
        DrawStateCase{"disabled, focused, hovered", false, true, true, true, false, true, 6},
        DrawStateCase{"hover without highlighting", true, false, true, false, false, true, 1},
        DrawStateCase{"pressed", true, false, true, true, true, true, 1 | 4 | 8},
        DrawStateCase{"pressed without the pressed state", true, false, false, false, true, false,
                      1}));

// A window W (100 x 80, no frame) with a panel P (frame 2) at (5, 5) holding an empty-type
// control E at (10, 10) and a drawing control D at (30, 30).
class TwInvalidationTest : public TwControlTest {
protected:
    // Sizes and types come before MakeWindow, because the frame widths that shape the layout areas
    // depend on the type. The pending paint and the recorded rectangles are dropped last;
    // otherwise set-up requests would show up in the tests' counts.
    TwInvalidationTest() {
        window.SetSizeValue({100, 80});
        panel->SetControlTypeValue(TwControlType::Panel);
        empty->SetControlTypeValue(TwControlType::Empty);
        native = &MakeWindow(window);
        window.PreparePaint(nullptr); // nothing pending from the set-up
        native->invalidated.clear();
    }

    // Declared first because the initializers below pass its address or hang their control under a
    // control that already has it as an ancestor.
    TwControl window{nullptr, "W"};
    TwTestControl* panel = new TwTestControl(&window, "P", {5, 5, 54, 54});
    TwTestControl* empty = new TwTestControl(panel, "E", {10, 10, 29, 29});
    // Ten pixels wide and high, so its own coordinates run from 0 to 9. In the panel it starts at
    // 2 + 30 = 32 and in the window at 5 + 32 = 37.
    TwTestControl* drawing = new TwTestControl(panel, "D", {30, 30, 39, 39});
    TwFakeNativeWindow* native = nullptr;
};

TEST_F(TwInvalidationTest, AnEmptyTypeControlsDirtyAreaGoesToItsDrawingAncestor) {
    empty->InvalidateRect({2, 3, 5, 7});
    // In the panel: the empty control sits at its layout-area origin (2, 2) plus (10, 10).
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*panel), (TwRect{14, 15, 17, 19}));
    EXPECT_EQ(TwControlTestPeer::GetDirty(*panel), 1);
    // The native window gets the area in window coordinates. The panel lies at (5, 5) in a window
    // without a frame, so 14 becomes 19 and 15 becomes 20.
    EXPECT_EQ(native->invalidated, (std::vector<TwRect>{{19, 20, 22, 24}}));
    EXPECT_EQ(TwControlTestPeer::GetDrawingControl(*empty), panel);
}

// An area that is already dirty is not reported again: the second and third requests lie inside
// the first one.
TEST_F(TwInvalidationTest, TheSameAreaTwiceAsksTheWindowSystemOnce) {
    drawing->InvalidateRect({0, 0, 4, 4});
    drawing->InvalidateRect({0, 0, 4, 4});
    drawing->InvalidateRect({1, 1, 2, 2});
    EXPECT_EQ(native->invalidated.size(), 1u);
    drawing->InvalidateRect({3, 3, 12, 12}); // clipped to the visible rectangle, then grown
    EXPECT_EQ(native->invalidated.size(), 2u);
    // The last request is cut to (3, 3, 9, 9) and joined with (0, 0, 4, 4). The bookkeeping keeps
    // one enclosing rectangle and not a list of areas.
    EXPECT_EQ(TwControlTestPeer::GetDirtyRect(*drawing), (TwRect{0, 0, 9, 9}));
}

TEST_F(TwInvalidationTest, AnAreaOutsideTheVisibleRectangleMarksNothing) {
    drawing->InvalidateRect({20, 20, 30, 30});
    EXPECT_TRUE(native->invalidated.empty());
    EXPECT_TRUE(TwIsEmptyRect(TwControlTestPeer::GetDirtyRect(*drawing)));
}

TEST_F(TwInvalidationTest, NothingIsMarkedBeforeRealizationOrWhileSuspended) {
    TwControlTestPeer::WindowPart(window).SetPaintingSuspended(true);
    drawing->Invalidate();
    // Painting is allowed again before the next step, so the second request is stopped by the
    // missing realization alone.
    TwControlTestPeer::WindowPart(window).SetPaintingSuspended(false);
    window.GetFlags().SetRealized(false);
    drawing->Invalidate();
    EXPECT_TRUE(native->invalidated.empty());
    EXPECT_FALSE(drawing->MarkDirty(TwEmptyRect));
}

// Dirt on a parent spreads to the children it overlaps and is joined with their own. Afterwards
// the dirty state is empty and the paint state holds the work.
TEST_F(TwInvalidationTest, PaintDistributesDirtyAreasAndDropsThoseOfHiddenChildren) {
    panel->InvalidateRect({30, 30, 40, 40}); // over D, which sits at (32, 32) in the panel
    drawing->InvalidateRect({0, 0, 1, 1});
    empty->InvalidateRect({0, 0, 3, 3});
    // Set as a plain flag after the request, so the child is hidden at the time the areas are
    // distributed.
    empty->GetFlags().SetVisible(false);
    window.PreparePaint(nullptr);
    EXPECT_EQ(TwControlTestPeer::GetPainting(*panel), 1);
    EXPECT_EQ(TwControlTestPeer::GetPainting(*drawing), 1);
    // The panel's area seen from this control is (-2, -2, 8, 8), since it starts at 32. Cut to the
    // control that is (0, 0, 8, 8), which already covers its own request of (0, 0, 1, 1).
    EXPECT_EQ(TwControlTestPeer::GetPaintRect(*drawing), (TwRect{0, 0, 8, 8}));
    EXPECT_TRUE(TwIsEmptyRect(TwControlTestPeer::GetDirtyRect(*empty)));
    EXPECT_EQ(TwControlTestPeer::GetPainting(*empty), 0);
    for (const TwControl* control :
         std::initializer_list<const TwControl*>{&window, panel, drawing}) {
        EXPECT_TRUE(TwIsEmptyRect(TwControlTestPeer::GetDirtyRect(*control)));
        EXPECT_EQ(TwControlTestPeer::GetDirty(*control), 0);
    }
}

TEST_F(TwInvalidationTest, AGivenPaintRectangleReachesTheChildrenItCovers) {
    const TwRect area{0, 0, 20, 20};
    // A rectangle passed in is painted even though nothing was invalidated before. Moved by the
    // panel's origin it is (-5, -5, 15, 15), cut to (0, 0, 15, 15).
    window.PreparePaint(&area);
    EXPECT_EQ(TwControlTestPeer::GetPaintRect(window), area);
    EXPECT_EQ(TwControlTestPeer::GetPaintRect(*panel), (TwRect{0, 0, 15, 15}));
    EXPECT_EQ(TwControlTestPeer::GetPainting(*panel), 1);
    EXPECT_EQ(TwControlTestPeer::GetPainting(*drawing), 0); // D lies outside the area
}

TEST_F(TwInvalidationTest, HidingAControlDropsItsBackBufferAndTellsIt) {
    window.Invalidate();
    window.PaintWindow();
    // The paint has to have made a back buffer first, or the null checks after hiding would pass
    // without proving anything.
    ASSERT_NE(drawing->GetAttachment(TwRenderer_TwBitmap::BackBufferTag), nullptr);
    panel->SetVisible(false);
    EXPECT_EQ(drawing->GetAttachment(TwRenderer_TwBitmap::BackBufferTag), nullptr);
    EXPECT_EQ(panel->GetAttachment(TwRenderer_TwBitmap::BackBufferTag), nullptr);
    // The child hears about it although its parent was the one hidden, and it hears exactly once.
    EXPECT_EQ(drawing->Types(), std::vector<int>{TwSystemEvent::Hidden});
}

// Pixels are stored row by row, so a row starts at y times the width. The index is not checked;
// the caller has to stay inside the back buffer.
TwColor PixelAt(TwFakeNativeWindow& native, int x, int y) {
    TwBitmap& buffer = native.GetBackBuffer();
    return buffer.GetPixels()[y * buffer.GetWidth() + x];
}

TEST_F(TwInvalidationTest, OnePaintDrawsDecorationsAndContentsIntoTheBackBuffer) {
    window.Invalidate();
    window.PaintWindow();
    const TwColor windowColour = TwFakeStyle::TypeColour(TwControlType::Control);
    const TwColor panelColour = TwFakeStyle::TypeColour(TwControlType::Panel);
    EXPECT_EQ(PixelAt(*native, 1, 1), windowColour);
    EXPECT_EQ(PixelAt(*native, 5, 5), panelColour);                // the panel's frame
    EXPECT_EQ(PixelAt(*native, 8, 8), TwFakeStyle::ContentColour); // its client area
    // The empty-type control draws nothing of its own: the panel's pixels show.
    EXPECT_EQ(PixelAt(*native, 5 + 2 + 10 + 1, 5 + 2 + 10 + 1), TwFakeStyle::ContentColour);
    EXPECT_EQ(empty->contentDraws, 0);
    EXPECT_EQ(drawing->contentDraws, 1);
    // Parents are decorated before their children, so a child's pixels end up on top. The
    // empty-type control is missing from the list.
    EXPECT_EQ(style->decorated, (std::vector<const TwControl*>{&window, panel, drawing}));

    // A partial repaint draws only the controls under the dirty area.
    style->decorated.clear();
    drawing->Invalidate();
    window.PaintWindow();
    // The window and the panel under the control are not decorated again.
    EXPECT_EQ(style->decorated, std::vector<const TwControl*>{drawing});
}

// Collapsing takes away the contents but leaves the decoration, so the panel must still appear
// among the decorated controls.
TEST_F(TwInvalidationTest, ACollapsedControlDrawsItsDecorationButNotItsContents) {
    panel->SetCaptionTypeValue(TwCaptionType::Normal);
    panel->SetCollapsed(true);
    window.Invalidate();
    window.PaintWindow();
    EXPECT_EQ(panel->contentDraws, 0);
    EXPECT_NE(std::find(style->decorated.begin(), style->decorated.end(), panel),
              style->decorated.end());
    EXPECT_EQ(PixelAt(*native, 6, 6), TwFakeStyle::TypeColour(TwControlType::Panel));
}

TEST_F(TwInvalidationTest, ADrawScopeLendsADrawerBoundToTheControl) {
    TwDrawScope scope(*drawing);
    // The checks that guard a pointer end the test on failure, because the lines after them
    // dereference it.
    ASSERT_NE(scope.GetDrawer(), nullptr);
    auto* bound = dynamic_cast<TwDrawerUsingStyle*>(scope.GetDrawer());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(&bound->GetControl(), drawing);
    EXPECT_EQ(bound->GetDrawState(), drawing->GetDrawState());
    EXPECT_EQ(bound->GetTextShadowAlpha(), 255);
    EXPECT_EQ(bound->GetStateAlpha(), TwStyleSizeAlphaEnabled);
}

TEST_F(TwInvalidationTest, RepaintNowPaintsAtOnceOnlyWhenRealized) {
    drawing->RepaintNow();
    EXPECT_EQ(native->updates, 1);
    window.GetFlags().SetRealized(false);
    // Without realization neither call reaches the native window, so the count stays at the 1 from
    // the first repaint.
    drawing->RepaintNow();
    drawing->UpdateWindow();
    EXPECT_EQ(native->updates, 1);
}

} // namespace
