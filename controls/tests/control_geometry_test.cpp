// Control geometry: origins, visible rectangles clipped by ancestors, client and layout areas,
// collapse, and the setters that do nothing for the current value.
#include "controls/core/control.h"
#include "controls/core/top_window.h"

#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"

#include <gtest/gtest.h>

namespace {

using TwControlGeometryTest = TwControlTest;

// One way of placing a child, given by three flags, and the origin it should have in its parent.
struct OffsetCase {
    const char* description;
    bool overlay;
    bool layoutPlaced;
    bool barePosition;
    TwPoint expected;
};

class TwControlOffsetTest : public TwControlTest,
                            public ::testing::WithParamInterface<OffsetCase> {};

// The parent's layout area, the position and the layout offset all have different values, so each
// sum shows which of the three went into it.
TEST_P(TwControlOffsetTest, OriginInTheParent) {
    TwControl parent(nullptr, "P");
    parent.SetLayoutArea({5, 7, 99, 99});
    auto* child = new TwControl(&parent, "C");
    child->SetPositionValue({10, 20});
    child->SetLayoutOffset({3, 4});
    child->GetFlags().SetOverlayControl(GetParam().overlay);
    child->GetFlags().SetLayoutPlaced(GetParam().layoutPlaced);
    child->GetFlags().SetBarePosition(GetParam().barePosition);
    EXPECT_EQ((TwPoint{child->GetOffsetX(), child->GetOffsetY()}), GetParam().expected);
}

// An absolutely placed child adds all three: 5 + 10 + 3 = 18 and 7 + 20 + 4 = 31. A layout-placed
// child leaves out the area's origin: 10 + 3 = 13 and 20 + 4 = 24. A bare position and an overlay
// use the position alone.
INSTANTIATE_TEST_SUITE_P(
    Placements, TwControlOffsetTest,
    ::testing::Values(OffsetCase{"placed absolutely", false, false, false, {18, 31}},
                      OffsetCase{"placed by a layout", false, true, false, {13, 24}},
                      OffsetCase{"bare position", false, true, true, {10, 20}},
                      OffsetCase{"overlay", true, false, false, {10, 20}}));

// A window (frame 2) holding a panel (frame 2) at (10, 10) whose child reaches past the
// panel's layout area.
class TwVisibleRectTest : public TwControlTest {
protected:
    // The types are set before MakeWindow because the frames, and with them the clip rectangles
    // read by the tests, follow from the type.
    TwVisibleRectTest() {
        window.SetSizeValue({100, 80});
        window.SetControlTypeValue(TwControlType::Window);
        panel->SetControlTypeValue(TwControlType::Panel);
        MakeWindow(window);
    }

    TwControl window{nullptr, "W"};
    TwTestControl* panel = new TwTestControl(&window, "P", {10, 10, 59, 59});
    // Reaches past the layout area on the right and at the bottom, so just its upper left corner
    // can be seen.
    TwTestControl* inner = new TwTestControl(panel, "I", {40, 40, 59, 59});
    // Starts at x = 60, beyond the whole panel, so nothing of it is left after clipping.
    TwTestControl* outside = new TwTestControl(panel, "O", {60, 0, 69, 9});
};

TEST_F(TwVisibleRectTest, AncestorsClipTheVisibleRectangle) {
    EXPECT_EQ(window.GetVisibleRect(), (TwRect{0, 0, 99, 79}));
    EXPECT_EQ(panel->GetVisibleRect(), (TwRect{0, 0, 49, 49}));
    EXPECT_EQ(panel->GetWindowOrigin(), (TwPoint{12, 12}));
    EXPECT_EQ(panel->GetLayoutArea(), (TwRect{2, 2, 47, 47}));
    // The panel's origin, its frame and the child's position add up: 12 + 2 + 40 = 54.
    EXPECT_EQ(inner->GetWindowOrigin(), (TwPoint{54, 54}));
    // In the panel the child starts at 2 + 40 = 42 and the layout area ends at 47, so columns 0 to
    // 5 remain, and the rows likewise.
    EXPECT_EQ(inner->GetVisibleRect(), (TwRect{0, 0, 5, 5}));
}

// Hit testing uses the clipped rectangle and not the nominal one, so a point over a cut-off part
// goes to the control that is visible there.
TEST_F(TwVisibleRectTest, AChildOutsideItsParentsLayoutAreaIsNeitherVisibleNorHit) {
    EXPECT_TRUE(TwIsEmptyRect(outside->GetVisibleRect()));
    const TwPoint at{outside->GetWindowOrigin().x + 1, outside->GetWindowOrigin().y + 1};
    EXPECT_NE(panel->FindChildAt(at.x, at.y), outside);
    EXPECT_EQ(
        window.FindDeepestChildAt(inner->GetWindowOrigin().x + 1, inner->GetWindowOrigin().y + 1),
        inner);
    // Inside the panel, and inside the inner control's own rectangle, but clipped away from it.
    EXPECT_EQ(
        window.FindDeepestChildAt(inner->GetWindowOrigin().x + 6, inner->GetWindowOrigin().y + 6),
        panel);
}

// The frame and caption shrink the window's client area, and the client control is stretched to
// fill what is left. Naming another client control hands the earlier one back to the layout.
TEST_F(TwControlGeometryTest, CaptionAndClientControlShapeTheAreas) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 80});
    window.SetControlTypeValue(TwControlType::Window);
    window.SetCaptionTypeValue(TwCaptionType::Small);
    auto* client = new TwTestControl(&window, "Client", {0, 0, 9, 9});
    window.SetClientControl(client);
    auto* side = new TwTestControl(&window, "Side", {0, 0, 9, 9});
    // A ratio of zero keeps the control at its own size of 10 by 10, while the first client
    // control is stretched to the full area.
    side->SetLayoutRatio({0, 0});
    side->SetLayoutPlacement(2 | 8); // right, bottom
    MakeWindow(window);
    EXPECT_EQ(window.GetClientRect(), (TwRect{2, 10, 97, 77}));
    EXPECT_EQ(window.GetClientControlArea(), window.GetLayoutArea());
    // The position already includes the area's origin, which is why the window origin below is the
    // same point and not twice as far in.
    EXPECT_EQ(client->GetPositionValue(), (TwPoint{2, 10}));
    // Both edges count: 97 - 2 + 1 = 96 and 77 - 10 + 1 = 68.
    EXPECT_EQ(client->GetSizeValue(), (TwPoint{96, 68}));
    EXPECT_EQ(client->GetWindowOrigin(), (TwPoint{2, 10}));
    EXPECT_EQ(client->GetVisibleRect(), (TwRect{0, 0, 95, 67}));

    window.SetClientControl(side);
    EXPECT_TRUE(client->GetFlags().IsLayoutPlaced());
    window.UpdateClipRects();
    // Ten pixels set against the right and bottom edges start at 97 - 9 = 88 and 77 - 9 = 68.
    EXPECT_EQ(side->GetPositionValue(), (TwPoint{88, 68}));
    EXPECT_EQ(side->GetSizeValue(), (TwPoint{10, 10}));
}

TEST_F(TwControlGeometryTest, ACollapsedControlKeepsItsWidthAndTakesTheCaptionHeight) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* panel = new TwTestControl(&window, "P", {0, 0, 49, 59});
    panel->SetCaptionTypeValue(TwCaptionType::Normal);
    TwFakeNativeWindow& native = MakeWindow(window);
    native.invalidated.clear();
    panel->SetCollapsed(true);
    // A width of 0 in the collapsed size means that the control keeps its normal width, as the
    // rectangle checked next shows with its right edge still at 49.
    EXPECT_EQ(panel->GetCollapsedSizeValue(), (TwPoint{0, TwFakeStyle::CaptionHeight}));
    EXPECT_EQ(panel->GetWindowRect(), (TwRect{0, 0, 49, TwFakeStyle::CaptionHeight - 1}));
    EXPECT_EQ(panel->Types(), std::vector<int>{TwSystemEvent::CollapseChanged});
    EXPECT_FALSE(native.invalidated.empty());

    // The stored size survives the collapse and is what the control returns to when it is opened
    // again.
    panel->Resize(80, 80); // collapsed: the size stays
    EXPECT_EQ(panel->GetSizeValue(), (TwPoint{50, 60}));
    panel->SetCollapsed(false);
    // Set above the size requested next, so Resize has to raise 10 by 10 to 60 by 70.
    panel->SetMinimalSize({60, 70});
    panel->Resize(10, 10);
    EXPECT_EQ(panel->GetSizeValue(), (TwPoint{60, 70}));
}

// Members of a collapse group are linked in a closed ring, so a change that starts at any of these
// three reaches the other two. The test starts in the middle to show that the first member plays
// no special part.
TEST_F(TwControlGeometryTest, CollapsingOneMemberOfAGroupCollapsesTheRing) {
    TwControl window(nullptr, "W");
    auto* a = new TwControl(&window, "A");
    auto* b = new TwControl(&window, "B");
    auto* c = new TwControl(&window, "C");
    TwControlTestPeer::SetCollapseGroupNext(*a, b);
    TwControlTestPeer::SetCollapseGroupNext(*b, c);
    // Closes the ring; without this link the first control could not be reached from the second.
    TwControlTestPeer::SetCollapseGroupNext(*c, a);
    b->SetCollapsed(true);
    EXPECT_TRUE(a->GetFlags().IsCollapsed() && b->GetFlags().IsCollapsed() &&
                c->GetFlags().IsCollapsed());
}

// The visibility flags of a control and its parent and the control's size, with the answer
// expected from IsShown.
struct ShownCase {
    const char* description;
    bool parentVisible;
    bool visible;
    TwPoint size;
    bool shown;
};

class TwControlShownTest : public TwControlTest, public ::testing::WithParamInterface<ShownCase> {};

// The control's own flag says nothing about its ancestors, so IsShown has to look at the parent as
// well as at the control's area.
TEST_P(TwControlShownTest, ShownNeedsVisibleAncestorsAndArea) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({10, 10});
    auto* panel = new TwControl(&window, "P");
    panel->SetSizeValue({10, 10});
    panel->GetFlags().SetVisible(GetParam().parentVisible);
    auto* control = new TwControl(panel, "C");
    control->GetFlags().SetVisible(GetParam().visible);
    control->SetSizeValue(GetParam().size);
    EXPECT_EQ(control->IsShown(), GetParam().shown);
}

// Each case after the first differs from it in one value, so a failure points at the condition
// that was missed. A size of zero in either direction is enough to make the control not shown.
INSTANTIATE_TEST_SUITE_P(Cases, TwControlShownTest,
                         ::testing::Values(ShownCase{"all visible", true, true, {5, 5}, true},
                                           ShownCase{"hidden", true, false, {5, 5}, false},
                                           ShownCase{"hidden parent", false, true, {5, 5}, false},
                                           ShownCase{"no width", true, true, {0, 5}, false},
                                           ShownCase{"no height", true, true, {5, 0}, false}));

// Calls each setter with the value already in place and expects no repaint, no new preparation by
// the style and no event.
TEST_F(TwControlGeometryTest, SettersWithTheCurrentValueDoNothing) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* control = new TwTestControl(&window, "C", {0, 0, 19, 19});
    TwFakeNativeWindow& native = MakeWindow(window);
    native.invalidated.clear();
    // The number is taken after MakeWindow, because realizing the window may prepare the control
    // as well.
    const int preparedBefore = style->prepared[control];
    // The rectangle 0 to 19 includes both ends, so 20 by 20 is the current size.
    control->SetSize({20, 20});
    control->SetVisible(true);
    control->SetEnabled(true);
    control->SetCollapsed(false);
    control->SetFont(control->GetFont());
    control->SetControlType(control->GetControlType());
    control->SetCaptionType(TwCaptionType::NoCaption);
    control->SetCaption("", TwCaptionType::NoCaption);
    EXPECT_TRUE(native.invalidated.empty());
    EXPECT_EQ(style->prepared[control], preparedBefore);
    EXPECT_TRUE(control->seen.empty());
}

// A child outside the layout must not disturb its siblings, so the preparation count of the other
// control has to stay as it was.
TEST_F(TwControlGeometryTest, ChangesOfAnAbsolutelyPlacedChildOnlyRepaintIt) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* control = new TwTestControl(&window, "C", {10, 10, 29, 29});
    auto* other = new TwTestControl(&window, "O", {50, 50, 59, 59});
    TwFakeNativeWindow& native = MakeWindow(window);
    native.invalidated.clear();
    const int preparedOther = style->prepared[other];
    control->SetSize({30, 30});
    // This is the rectangle the control had before it grew: 20 pixels from 10 end at 29.
    EXPECT_EQ(native.invalidated, (std::vector<TwRect>{{10, 10, 29, 29}}));
    EXPECT_EQ(style->prepared[other], preparedOther);

    native.invalidated.clear();
    control->SetVisible(false);
    // Hiding it repaints the area of the new size: 30 pixels from 10 end at 39.
    EXPECT_EQ(native.invalidated, (std::vector<TwRect>{{10, 10, 39, 39}}));
    EXPECT_EQ(control->Types(), std::vector<int>{TwSystemEvent::Hidden});
}

TEST_F(TwControlGeometryTest, HidingTheFocusedControlMovesTheFocusOn) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    auto* a = new TwTestControl(&window, "A", {0, 0, 9, 9});
    auto* b = new TwTestControl(&window, "B", {20, 0, 29, 9});
    MakeWindow(window);
    // The tab order is built before the focus is set, since it decides which control comes after
    // the hidden one.
    window.BuildTabOrder();
    a->SetFocus();
    a->SetVisible(false);
    EXPECT_EQ(window.GetWindowState().GetFocusedControl(), b);
    // Disabling takes the focus away just as hiding does. By now the first control is hidden, so
    // the test asks only that the focus has left this one.
    b->SetEnabled(false);
    EXPECT_NE(window.GetWindowState().GetFocusedControl(), b);
}

TEST_F(TwControlGeometryTest, ScalingTruncatesTowardZero) {
    TwControl control(nullptr, "C");
    style->resizeX = 1.25;
    EXPECT_EQ(control.ScaleX(10), 12);
    EXPECT_EQ(control.ScaleX(-10), -12);
    EXPECT_EQ(control.ScaleY(10), 10);
}

TEST_F(TwControlGeometryTest, AnEmptyWorkAreaGivesADefault) {
    fakeSystem->workArea = {0, 0, 1279, 799};
    EXPECT_EQ(TwControl::GetWorkArea(nullptr), (TwRect{0, 0, 1279, 799}));
    // A right edge of -1 with a left edge of 0 is a width of zero, because edges are inclusive.
    // The test asks for a usable area and leaves the exact default open.
    fakeSystem->workArea = {0, 0, -1, 99};
    const TwRect area = TwControl::GetWorkArea(nullptr);
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
}

TEST_F(TwControlGeometryTest, DefaultSizeAndOrientationComeFromTheStyle) {
    TwControl control(nullptr, "C");
    control.SetMinimalSize({5, 5});
    // Setting the orientation also changes the type, and with it the layout ratio, the size and
    // the minimal size. The (5, 5) set before is replaced by (0, 0).
    control.SetOrientation(1);
    EXPECT_EQ(control.GetControlType(), TwControlType::HScrollBar);
    EXPECT_EQ(control.GetLayoutRatio(), (TwPoint{100, 0}));
    EXPECT_EQ(control.GetSizeValue(), (TwPoint{40, 20}));
    EXPECT_EQ(control.GetMinimalSize(), (TwPoint{0, 0}));
    // No default size belongs to this value, so the size becomes zero and does not stay at 40 by
    // 20.
    control.SetControlTypeValue(TwControlType::Count);
    control.SetDefaultSize();
    EXPECT_EQ(control.GetSizeValue(), (TwPoint{0, 0}));
}

} // namespace

namespace {

// Switches pages as one batch: the window is marked as not realized while the members change,
// which keeps the single changes from each asking for a repaint.
TEST_F(TwControlGeometryTest, ShowOnlyShowsOneMemberAndRelaysOutOnce) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({100, 100});
    TwControlList pages;
    for (const char* name : {"Page1", "Page2", "Page3"}) {
        pages.push_back(new TwTestControl(&window, name, {0, 0, 49, 49}));
    }
    TwFakeNativeWindow& native = MakeWindow(window);
    // Cleared after the window is made, so that the check below sees nothing but requests from the
    // batch.
    native.invalidated.clear();
    pages.ShowOnly(pages[1], false);
    EXPECT_FALSE(pages[0]->GetFlags().IsVisible());
    EXPECT_TRUE(pages[1]->GetFlags().IsVisible());
    EXPECT_FALSE(pages[2]->GetFlags().IsVisible());
    EXPECT_TRUE(window.GetFlags().IsRealized()); // put back after the batch
    EXPECT_TRUE(native.invalidated.empty());     // nothing drawn while the batch ran
    // Applies to all members, including the two that are now hidden.
    pages.SetEnabled(false);
    EXPECT_FALSE(pages[0]->GetFlags().IsEnabled() || pages[1]->GetFlags().IsEnabled() ||
                 pages[2]->GetFlags().IsEnabled());
}

// The spacer has the empty type, so it takes part in the layout through its minimal client size
// and leaves drawing to its ancestors.
TEST_F(TwControlGeometryTest, ASpacerHoldsSpaceWithoutDrawing) {
    TwControl window(nullptr, "W");
    // Declared after the window and therefore destroyed before it, so its parent still exists when
    // it goes.
    TwSpacer spacer(&window, "Gap", 8, 4);
    EXPECT_EQ(spacer.GetControlType(), TwControlType::Empty);
    EXPECT_EQ(spacer.GetMinClientSize(), (TwPoint{8, 4}));
    // With a ratio of zero the layout does not stretch the gap beyond the 8 by 4 it asks for.
    EXPECT_EQ(spacer.GetLayoutRatio(), (TwPoint{0, 0}));
    EXPECT_EQ(spacer.GetOwnBufferMode(), 0);
}

} // namespace
