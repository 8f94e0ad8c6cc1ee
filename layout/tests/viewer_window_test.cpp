// The viewer's choice of size for texts of several shapes, and the viewer window on the
// off-screen window system.
#include "layout/dialogs/viewer_window.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/top_window.h"
#include "controls/tests/fake_window_system.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A text of `characters` characters of 10 pixels on lines of 20 pixels, wrapped anywhere;
// `lines` forced line breaks split it into that many equal lines.
struct TextModel {
    // Counts the whole text, not one line: {1200, 40} is 40 lines of 30 characters.
    std::int32_t characters;
    std::int32_t lines = 1;

    static constexpr std::int32_t CharacterWidth = 10;
    static constexpr std::int32_t LineHeight = 20;

    // Integer division, so characters should be a multiple of lines, as it is in every case below.
    std::int32_t PerLine() const { return characters / lines; }
    // The size without any wrapping: 60 characters on one line give 600 x 20.
    TwPoint Natural() const { return {PerLine() * CharacterWidth, lines * LineHeight}; }
    // Returns the height of the text wrapped to the given width and reports through usedWidth how
    // much of that width the rows fill.
    std::int32_t Measure(std::int32_t width, std::int32_t& usedWidth) const {
        // At least one character per row, so a width below 10 pixels cannot lead to a division by
        // zero further down.
        const std::int32_t fit = std::max(width / CharacterWidth, 1);
        // A row never holds more than its line has, so a wide window does not widen a short text.
        const std::int32_t perLine = std::min(fit, PerLine());
        usedWidth = perLine * CharacterWidth;
        // Rounds up, so a partly filled last row counts. For 60 characters at width 200: 20 per
        // row, (60 + 19) / 20 = 3 rows, 60 pixels high.
        const std::int32_t rowsPerLine = (PerLine() + perLine - 1) / perLine;
        return lines * rowsPerLine * LineHeight;
    }
};

TEST(TwViewerTest, ChoosesAboutTheWorkAreasProportionsAndScrollsOnlyLongTexts) {
    struct Case {
        const char* name;
        TextModel text;
        TwPoint size;
    };
    // A work area of 1600 x 1000: half 800 x 500, an eighth of the width 200.
    const Case cases[] = {
        {"a short line keeps its width and one line", {10}, {100, 20}},
        {"a longer line wraps into an eighth of the width", {60}, {200, 60}},
        // sqrt(260 x 800 x 800 / 500) = 576 after wrapping to 800 x 260.
        {"a wide text wrapped to half fits and is balanced", {1000}, {570, 360}},
        {"a very long text gets half the height and scrolls", {10000}, {800, 500}},
        {"many short lines keep their whole height", {1200, 40}, {300, 800}},
    };
    // The chosen width is the one the text really uses, not the one tried. For 1000 characters the
    // width 576 fits 57 per row, so 570 are used, and 18 rows make 360.
    for (const Case& c : cases) {
        const TwPoint size = TwViewer::ChooseSize(
            {1600, 1000}, c.text.Natural(),
            [&](std::int32_t width, std::int32_t& used) { return c.text.Measure(width, used); });
        EXPECT_EQ(size.x, c.size.x) << c.name;
        EXPECT_EQ(size.y, c.size.y) << c.name;
    }
}

class TwViewerWindowTest : public testing::Test {
protected:
    OffscreenGui gui{"TwViewerWindowTest"};
};

TEST_F(TwViewerWindowTest, ShowsItsTextUntilOkAndSizesAShortTextToItself) {
    // The content is kept in a local because the same object is measured again below, to compare
    // its natural size with what the viewer chose.
    const TwContentRef content = TwContentRef::FromText("Saved.", 8);
    TwViewerWindow window(nullptr, "notes", content, TwString(), TwControl::AppWindowFlag);
    EXPECT_EQ(Utf8(window.GetCaption()), "Information") << "the default caption";
    TwStaticMultiLine* text = window.GetViewer()->GetStatic();
    EXPECT_EQ(Utf8(text->GetContent().GetText()), "Saved.");

    TwPoint natural;
    {
        // Measuring needs a drawer, and the scope provides one for the very control that shows the
        // text. The inner block ends the scope before the window is run.
        const TwDrawScope scope(*text);
        ASSERT_NE(scope.GetDrawer(), nullptr);
        content->Measure(content, *scope.GetDrawer(), natural.x, natural.y);
    }
    EXPECT_EQ(text->GetMinClientSize().x, natural.x) << "narrower than an eighth: its own width";
    EXPECT_EQ(text->GetMinClientSize().y, natural.y);
    // The viewer asks for just the width of the text, so a short text gets no extra width for a
    // scroll bar.
    EXPECT_EQ(window.GetViewer()->GetMinClientSize().x, natural.x);

    using Driver = ModalWindowDriver<TwViewerWindow>;
    Driver driver(*gui.windows);
    // Filled in by a step while the window is open and checked after ShowModal has returned; the
    // step holds it by reference, so it must live that long.
    bool okIsDefault = false;
    // The order matters: the flag of the OK button is read first, because the Return key that
    // follows ends the window. The key goes in through the window system, and the default button
    // turns it into the result 1.
    driver
        .Then([&](TwViewerWindow& open) {
            okIsDefault =
                (open.GetOkButton()->GetClassFlags() & TwControl::DefaultControlFlag) != 0;
        })
        .Then(Driver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_TRUE(okIsDefault);
    EXPECT_FALSE(window.IsWindowVisible());
}

TEST_F(TwViewerWindowTest, LongTextTakesHalfTheWorkAreaAndScrolls) {
    TwString text;
    // 36000 characters in one paragraph with spaces to wrap at, far more than fits into half of
    // the work area.
    for (int word = 0; word < 4000; ++word) {
        text += "settings ";
    }
    TwViewerWindow window(nullptr, "notes", TwContentRef::FromText(text, 8), TwString(), 0);
    const TwRect work = TwControl::GetWorkArea(&window);
    TwViewer& viewer = *window.GetViewer();
    // The edges of the work area are inclusive, hence the + 1. The height is cut to exactly half,
    // but the width is only bounded by half, since rows broken between words may fall short of it.
    EXPECT_EQ(viewer.GetMinClientSize().y, (work.bottom - work.top + 1) / 2);
    EXPECT_LE(viewer.GetMinClientSize().x, (work.right - work.left + 1) / 2);

    // The sizes above are already chosen by the constructor; the bar and the container are looked
    // at only once the window is shown.
    window.ShowNonModal();
    EXPECT_TRUE(viewer.GetVerticalBar()->GetFlags().IsVisible());
    EXPECT_GT(viewer.GetContainer()->GetSizeValue().y, viewer.GetSizeValue().y)
        << "the text is taller than the viewer and scrolls";
}

TEST_F(TwViewerWindowTest, GivenCaptionIsShown) {
    TwViewerWindow window(nullptr, "notes", TwContentRef::FromText("x", 8), "Licence", 0);
    EXPECT_EQ(Utf8(window.GetCaption()), "Licence");
    EXPECT_EQ(window.GetViewer()->GetControlType(), TwControlType::NoBackground);
}

// The fake window system counts the activations of its windows: a press on a window menu
// activates it once more than the same press on a plain window.
TEST(TwWindowMenuTest, PressBringsTheMenuWindowToTheFront) {
    TwModule module;
    module.SetName("TwWindowMenuTest");
    auto made = std::make_unique<TwFakeWindowSystem>();
    // The window system moves into `windows` below, so this plain pointer is kept to reach its
    // counters. It is valid as long as `windows` lives.
    TwFakeWindowSystem* system = made.get();
    TwWindows windows(&module, std::move(made));
    TwSetWindows(&windows);
    auto style = std::make_unique<OffscreenGui::Style>();
    style->Initialize(&windows);
    windows.SetDefaultStyle(std::move(style));
    // Shows a window, sends it a press and returns how often that activated it.
    const auto activationsByPress = [&](TwControl& window) {
        // This is the native window made last, so the lambda has to run before another window is
        // constructed. That is why the plain window is measured before the menu is made.
        TwFakeNativeWindow* native = system->lastWindow;
        auto* part = new TwControl(&window, "part"); // owned by the window
        window.SetClientControl(part);
        window.SetSizeValue({50, 50});
        window.ShowNonModal();
        // Read after ShowNonModal, so an activation caused by showing the window does not count as
        // one of the press.
        const int before = native->activations;
        TwSystemEvent event;
        // The middle of the 50 x 50 window, over the part that is its client control.
        event.x = 25;
        event.y = 25;
        // The button goes down and up and the mouse then moves, so the difference covers the whole
        // click and not only the press itself.
        for (const int type : {TwSystemEvent::LeftButtonDown, TwSystemEvent::LeftButtonUp,
                               TwSystemEvent::MouseMove}) {
            event.type = type;
            TwTopWindow::Find(window)->GetClient().OnSystemEvent(event);
        }
        return native->activations - before;
    };
    // Serves as the baseline: the menu is compared with what a plain window does, so the test does
    // not depend on how many activations a press causes there.
    TwWindow plain(nullptr, "plain", "Plain", 0);
    const int plainActivations = activationsByPress(plain);
    TwWindowMenu menu("menu");
    EXPECT_EQ(activationsByPress(menu), plainActivations + 1);
    TwSetWindows(nullptr);
}

} // namespace
