// Minimal sizes from layouts and client controls, the plastic size search and the centring of a
// window on its first layout pass.
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "layout/grid_layout.h"

#include "layout/tests/fake_layout_style.h"
#include "layout/tests/plastic_test_control.h"

#include "foundation/core/exception.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the layout pass from the bottom up: children and layouts yield a minimal size, flags
// decide whether it is stored and applied, and RealizeWindow adapts and centres the window.
// StretchingControl and SettingsForm supply a realistic form, while the parameterised suites vary
// one flag, one client size or one window system per row. UpdateMinimalSize is the usual entry,
// and it runs after the style, sizes and flags are set because it works from their current values.
// GuiScope installs the global GUI object that the work area test needs.
class StretchingControl : public TwControl {
public:
    using TwControl::TwControl;
    // Reporting both axes lets the form test show that the window still answers AdaptX alone.
    std::uint8_t GetStretchFlags() override { return TwLayout::AdaptX | TwLayout::AdaptY; }
};

// A settings form: a grid of labels and edits, a bottom strip with one button; border 2,
// spacing 4.
struct SettingsForm {
    LayoutTestWindow test;

    explicit SettingsForm(bool stretchingEdits) {
        test.style.borderX = 2;
        test.style.borderY = 2;
        test.style.spacing = 4;
        test.window.SetSizeValue({300, 200});
        // Label and edit are added in turn, so two columns pair them up. The first column is as
        // wide as the wider label, 60, which gives 60 + 4 + 50 = 114; two rows of 20 and one
        // spacing give 44.
        auto* grid = new TwLayoutGrid(&test.window, 2, 0);
        auto* buttons = new TwLayoutBottom(&test.window);
        for (const char* row : {"a", "b"}) {
            grid->AddControl(test.AddChild(row, {row[0] == 'a' ? 40 : 60, 20}));
            TwControl* edit = stretchingEdits ? new StretchingControl(&test.window, "edit")
                                              : new TwControl(&test.window, "edit");
            edit->SetSizeValue({50, 20});
            edit->SetMinimalSize({50, 20});
            // Keeps the 50 x 20 set above; otherwise the update would replace it with the size
            // computed for an empty control.
            edit->GetFlags().SetMinimalSizeFixed(true);
            // With a width ratio the edit counts with its minimal width, here equal to its current
            // 50, so both variants of the form measure the same.
            edit->SetLayoutRatio({1, 0});
            grid->AddControl(edit);
        }
        buttons->AddControl(test.AddChild("ok", {80, 25}));
    }
};

// Three forms differ in one point each. The fixed one shrinks from 300 x 200 to its minimum, the
// stretching one keeps its width of 300 and shrinks in height, and the one that keeps its size
// ignores the minimum.
TEST(TwLayoutPassTest, WindowTakesItsMinimalSizeWhereItCannotStretch) {
    // Grid 114 x 44 with its spacing below, strip 25 with its spacing above; both spacings
    // toward the empty centre fall away: 114 x 69 inside, plus the border of 2.
    SettingsForm fixed(false);
    fixed.test.window.UpdateMinimalSize();
    EXPECT_EQ(fixed.test.window.GetMinimalSize(), (TwPoint{118, 73}));
    EXPECT_EQ(fixed.test.window.GetSizeValue(), (TwPoint{118, 73}));

    SettingsForm stretching(true);
    EXPECT_EQ(stretching.test.window.GetStretchFlags(), TwLayout::AdaptX);
    stretching.test.window.UpdateMinimalSize();
    EXPECT_EQ(stretching.test.window.GetSizeValue(), (TwPoint{300, 73}));

    SettingsForm kept(false);
    kept.test.window.GetFlags().SetKeepSizeInStretch(true);
    kept.test.window.UpdateMinimalSize();
    EXPECT_EQ(kept.test.window.GetSizeValue(), (TwPoint{300, 200}));
}

TEST(TwLayoutPassTest, EmptyControlGetsTheStyleMinimumAndItsDecoration) {
    LayoutTestWindow test;
    test.style.minimalInner = {10, 6};
    test.style.borderX = 3;
    test.style.borderY = 1;
    TwControl* child = test.AddChild("child", {0, 0});
    child->UpdateMinimalSize();
    // An empty control takes the style's inner minimum plus its border on both sides: 10 + 2 * 3 =
    // 16 and 6 + 2 * 1 = 8.
    EXPECT_EQ(child->GetMinimalSize(), (TwPoint{16, 8}));
    // Not layoutPlaced children placed absolutely extend their parent.
    child->SetPositionValue({5, 7});
    child->SetSizeValue({16, 8});
    test.window.UpdateMinimalSize();
    // The child's far edge counts, not just its size: 5 + 16 = 21 across and 7 + 8 = 15 down, then
    // the window's own border of 6 and 2.
    EXPECT_EQ(test.window.GetMinimalSize(), (TwPoint{5 + 16 + 6, 7 + 8 + 2}));
}

TEST(TwLayoutPassTest, AdaptPassSizesAPanelToItsCurrentChildrenOnce) {
    LayoutTestWindow test;
    test.style.spacing = 4;
    test.window.SetSizeValue({300, 200});
    // The window stays at 300 x 200, so that the pass changes the panel alone.
    test.window.GetFlags().SetKeepSizeInStretch(true);
    auto* panel = new TwControl(&test.window, "panel");
    panel->SetSizeValue({10, 10});
    auto* column = new TwLayoutVertical(panel);
    for (TwPoint size : {TwPoint{30, 10}, TwPoint{50, 20}}) {
        auto* child = new TwControl(panel, "");
        child->SetSizeValue(size);
        // A ratio of 0 on both axes makes the children count with their current sizes, which is
        // what this pass measures.
        child->SetLayoutRatio({0, 0});
        column->AddControl(child);
    }
    // Widest child plus the spacing across the column; heights and the spacing between.
    panel->AdaptSize();
    // Across, the widest child and one spacing give 50 + 4 = 54; down, 10 + 4 + 20 = 34.
    EXPECT_EQ(panel->GetSizeValue(), (TwPoint{54, 34}));
    EXPECT_EQ(panel->GetMinimalSize(), (TwPoint{54, 34}));

    panel->SetSizeValue({10, 10});
    // The pass is skipped once its flag is set. Clearing it after shrinking the panel lets
    // RealizeWindow bring back 54 x 34 and set the flag again.
    test.window.GetFlags().SetAdaptDone(false);
    test.window.RealizeWindow();
    EXPECT_TRUE(test.window.GetFlags().IsAdaptDone());
    EXPECT_EQ(panel->GetSizeValue(), (TwPoint{54, 34}));
    EXPECT_TRUE(test.window.GetFlags().IsMinimalSizeComputed());
}

struct MinimalFlagCase {
    const char* name;
    // A plain function pointer: the lambdas in the table must not capture anything, or they would
    // not convert to it.
    void (*set)(TwControl&);
    TwPoint expectedMinimal;
    TwPoint expectedSize;
    TwPoint expectedRatio;
};

class TwMinimalSizeFlagTest : public ::testing::TestWithParam<MinimalFlagCase> {};

// A child of 30 x 4 whose style minimum is 10 x 6, with a stored minimal size of 20 x 20.
TEST_P(TwMinimalSizeFlagTest, StoresAndAppliesTheComputedSize) {
    const MinimalFlagCase& c = GetParam();
    LayoutTestWindow test;
    test.style.minimalInner = {10, 6};
    TwControl* child = test.AddChild("child", {30, 4}, {100, 100});
    child->SetMinimalSize({20, 20});
    // The flag is set after the stored minimal size and before the update, so that the row shows
    // what this one flag changes.
    c.set(*child);
    child->UpdateMinimalSize();
    EXPECT_EQ(child->GetMinimalSize(), c.expectedMinimal);
    EXPECT_EQ(child->GetSizeValue(), c.expectedSize);
    EXPECT_EQ(child->GetLayoutRatio(), c.expectedRatio);
}

// By default the computed 10 x 6 replaces the stored 20 x 20, and the size grows per axis where it
// is too small: 30 x 4 becomes 30 x 6. A fixed minimal size raises the height to 20 instead.
// Without auto-detection the stored 20 x 20 stays, yet the size still follows the computed 10 x 6.
// The last two rows store the minimum but leave the size at 30 x 4.
const MinimalFlagCase minimalFlagCases[] = {
    {"Defaults", [](TwControl&) {}, {10, 6}, {30, 6}, {100, 100}},
    {"SizeFitsMinimal",
     [](TwControl& c) { c.GetFlags().SetSizeFitsMinimal(true); },
     {10, 6},
     {10, 6},
     {100, 100}},
    {"MinimalSizeFixed",
     [](TwControl& c) { c.GetFlags().SetMinimalSizeFixed(true); },
     {20, 20},
     {30, 20},
     {100, 100}},
    {"NotStoredWithoutAutoDetect",
     [](TwControl& c) { c.GetFlags().SetAutoDetectMinimalSize(false); },
     {20, 20},
     {30, 6},
     {100, 100}},
    {"RatioFromMinimalSize",
     [](TwControl& c) { c.GetFlags().SetRatioFromMinimalSize(true); },
     {10, 6},
     {30, 6},
     {10, 6}},
    {"NotResizedWithoutSizeByStyle",
     [](TwControl& c) { c.GetFlags().SetSizeByStyle(false); },
     {10, 6},
     {30, 4},
     {100, 100}},
    {"OverlayNotResized",
     [](TwControl& c) { c.GetFlags().SetOverlayControl(true); },
     {10, 6},
     {30, 4},
     {100, 100}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwMinimalSizeFlagTest, ::testing::ValuesIn(minimalFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlasticClientCase {
    const char* name;
    TwPoint clientMinimal;
    TwPoint expected;
};

class TwPlasticClientTest : public ::testing::TestWithParam<PlasticClientCase> {};

TEST_P(TwPlasticClientTest, SmallerGrowthWinsAndATieKeepsTheWidth) {
    const PlasticClientCase& c = GetParam();
    LayoutTestWindow test;
    auto* text = new PlasticTestControl(&test.window, "text", 600);
    text->SetMinimalSize(c.clientMinimal);
    text->GetFlags().SetMinimalSizeFixed(true);
    // As the client control the text alone decides the window's minimal size, so the expected
    // values are the box chosen for the text.
    test.window.SetClientControl(text);
    test.window.UpdateMinimalSize();
    EXPECT_EQ(test.window.GetMinimalSize(), c.expected);
}

// The text needs an area of 600. From 100 x 0, keeping the width adds 600 / 100 = 6 to the height,
// far less than widening a box of no height would; from 0 x 100 the same holds for the width. From
// 0 x 0 both ways grow by 600, and the tie keeps the width of 0.
const PlasticClientCase plasticClientCases[] = {
    {"TieTakesTheKeptWidth", {0, 0}, {0, 600}},
    {"WidthKept", {100, 0}, {100, 6}},
    {"HeightKept", {0, 100}, {6, 100}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwPlasticClientTest, ::testing::ValuesIn(plasticClientCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwLayoutPassTest, PlasticControlWithoutItsLawFailsTheComputation) {
    LayoutTestWindow test;
    TwControl* broken = test.AddChild("broken", {10, 10});
    // The flag asks for a plastic search from a plain TwControl, which has no rule for its height.
    // The update must throw and must not leave the control marked plastic.
    broken->GetFlags().SetPlasticAdaptSize(true);
    EXPECT_THROW(broken->UpdateMinimalSize(), TwException);
    EXPECT_FALSE(broken->GetFlags().IsPlastic());
}

// A window system whose work area query fails (an empty rectangle).
class NoWorkAreaSystem : public TwWindowSystemOffscreen {
public:
    // Edges are inclusive, so a right edge of -1 against a left edge of 0 makes a width of -1 - 0
    // + 1 = 0.
    TwRect GetWorkArea() override { return TwRect{0, 0, -1, -1}; }
};

// Installs a GUI object over the given window system for one test.
class GuiScope {
public:
    explicit GuiScope(std::unique_ptr<TwWindowSystem> system)
        : windows(nullptr, std::move(system)) {
        // The pointer is published after the member is fully constructed, as the initialiser list
        // runs before this body.
        TwSetWindows(&windows);
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // object still exists.
    ~GuiScope() { TwSetWindows(nullptr); }
    TwWindows windows;
};

struct WorkAreaCase {
    const char* name;
    bool emptyWorkArea;
};

class TwWorkAreaTest : public ::testing::TestWithParam<WorkAreaCase> {};

TEST_P(TwWorkAreaTest, PlasticSearchAimsAtTheWorkAreaAndTheWindowIsCentredOnce) {
    // Declared first and so destroyed last: the window and the text below are gone before the
    // global GUI object is taken away.
    GuiScope gui(GetParam().emptyWorkArea ? std::unique_ptr<TwWindowSystem>(new NoWorkAreaSystem)
                                          : std::make_unique<TwWindowSystemOffscreen>());
    const TwRect work = TwControl::GetWorkArea(nullptr);
    // Even when the system reports an empty area the control must offer a usable one; the size
    // limit and the centre below are computed from it.
    ASSERT_GT(work.right, work.left);
    ASSERT_GT(work.bottom, work.top);
    LayoutTestWindow test;
    PlasticTestControl text(nullptr, "text", 120000);
    std::int32_t width = 0;
    std::int32_t height = 0;
    text.AdjustPlasticSize(width, height);
    EXPECT_FALSE(text.GetFlags().IsPlastic()) << "the control keeps the chosen box";
    // The box holds the text and is no wider than the work area.
    EXPECT_GE(static_cast<std::int64_t>(width) * height, 120000);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, work.right - work.left + 1);
    // Many calls show a search over several boxes rather than a single guess.
    EXPECT_GT(text.calls, 8);

    test.window.SetSizeValue({200, 100});
    // Without this flag the first pass could shrink the window, and the halves 100 and 50 used
    // below would no longer fit.
    test.window.GetFlags().SetKeepSizeInStretch(true);
    test.window.RealizeWindow();
    EXPECT_EQ(test.window.GetPositionValue().x, (work.left + work.right) / 2 - 100);
    EXPECT_EQ(test.window.GetPositionValue().y, (work.top + work.bottom) / 2 - 50);
    EXPECT_FALSE(test.window.GetFlags().IsMoveToScreenCenter());
    EXPECT_TRUE(test.window.GetFlags().IsRealized());

    // The centring flag was cleared by the first pass, so a position set afterwards survives the
    // second one.
    test.window.SetPositionValue({3, 4});
    test.window.RealizeWindow();
    EXPECT_EQ(test.window.GetPositionValue(), (TwPoint{3, 4}));
}

const WorkAreaCase workAreaCases[] = {{"OffscreenScreen", false}, {"FailedQuery", true}};

INSTANTIATE_TEST_SUITE_P(Cases, TwWorkAreaTest, ::testing::ValuesIn(workAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
