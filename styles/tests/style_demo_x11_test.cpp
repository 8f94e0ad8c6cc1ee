// The style demo's form as a real window on a private X display (the drag grabs the pointer):
// it appears as drawn, and a mouse drag along the gain tracker, sent by a second X client,
// changes the bound value and what the screen shows.
#include "styles/demo/style_demo_form.h"
#include "styles/demo/style_demo_gui.h"

#include "controls/core/top_window.h"
#include "controls/value/tracker.h"
#include "platform/x11/window_system_x11.h"
#include "styles/textured/textured_style.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/bitmap.h"
#include "xml/values/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class TwStyleDemoX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        gui = std::make_unique<TwStyleDemoGui>(std::make_unique<TwWindowSystemX11>(), 100);
        form = std::make_unique<TwStyleDemoForm>();
        user = std::make_unique<TwXTestClient>();
        ASSERT_NE(user->GetDisplay(), nullptr);
    }
    void TearDown() override {
        user.reset();
        form.reset();
        gui.reset();
    }

    TwXTestClient::XWindow Native() const {
        return static_cast<TwXTestClient::XWindow>(
            form->GetWindow().GetNativeWindow()->GetNativeHandle());
    }
    // A point of the tracker at a fraction of its width, half way down, in window coordinates.
    TwPoint OnTracker(double fraction) const {
        const TwTracker& tracker = *form->gainTracker;
        return TwPoint{tracker.GetWindowOrigin().x +
                           static_cast<int>(tracker.GetSizeValue().x * fraction),
                       tracker.GetWindowOrigin().y + tracker.GetSizeValue().y / 2};
    }
    // The normalized value the style maps the window point to.
    double ValueAt(TwPoint point) const {
        TwTracker& tracker = *form->gainTracker;
        return gui->GetStyle().TrackerPositionToValue(tracker,
                                                      point.x - tracker.GetWindowOrigin().x);
    }
    double GainPosition() const { return form->gainTracker->GetValue()->GetPosition(); }
    // The tracker's middle row on the screen.
    std::vector<std::uint32_t> TrackerOnScreen() {
        const TwTracker& tracker = *form->gainTracker;
        return user->ReadPixels(Native(), tracker.GetWindowOrigin().x,
                                tracker.GetWindowOrigin().y + tracker.GetSizeValue().y / 2,
                                tracker.GetSizeValue().x, 1);
    }
    // The same row of the window's own drawing, as it should reach the screen (drawn afresh).
    std::vector<std::uint32_t> TrackerAsDrawn() {
        TwBitmap drawn;
        form->GetWindow().GetNativeWindow()->CopyWindowBitmap(drawn);
        const TwTracker& tracker = *form->gainTracker;
        std::vector<std::uint32_t> pixels;
        const int y = tracker.GetWindowOrigin().y + tracker.GetSizeValue().y / 2;
        for (int x = tracker.GetWindowOrigin().x;
             x < tracker.GetWindowOrigin().x + tracker.GetSizeValue().x; ++x) {
            pixels.push_back(drawn.At(x, y).ToValue() & 0xFFFFFFu);
        }
        return pixels;
    }

    std::unique_ptr<TwStyleDemoGui> gui;
    std::unique_ptr<TwStyleDemoForm> form;
    std::unique_ptr<TwXTestClient> user;
};

TEST_F(TwStyleDemoX11Test, TrackerDragChangesTheBoundValueAndTheScreen) {
    form->Show();
    TwControl& window = form->GetWindow();
    const std::vector<std::uint32_t> drawn = TrackerAsDrawn();
    ASSERT_TRUE(
        WaitUntil([&] { return user->Viewable(Native()) && TrackerOnScreen() == drawn; }, &window));
    const std::vector<std::uint32_t> before = TrackerOnScreen();
    ASSERT_NEAR(GainPosition(), TwStyleDemoForm::GainValue / 100.0, 1e-9);

    // Well left of the value button at the right end: a press there drags directly.
    const TwPoint start = OnTracker(0.15);
    const TwPoint end = OnTracker(0.4);
    user->PressLeft(Native(), start);
    EXPECT_TRUE(
        WaitUntil([&] { return std::abs(GainPosition() - ValueAt(start)) < 0.011; }, &window))
        << "the press sets the value under the pointer; now " << GainPosition();
    user->MoveLeftHeld(Native(), end);
    user->ReleaseLeft(Native(), end);
    EXPECT_TRUE(WaitUntil([&] { return std::abs(GainPosition() - ValueAt(end)) < 0.011; }, &window))
        << "the value follows the drag; now " << GainPosition();
    EXPECT_FALSE(form->gainTracker->IsDirectDragging()) << "the release ends the drag";

    // The new value reaches the screen.
    const std::vector<std::uint32_t> redrawn = TrackerAsDrawn();
    EXPECT_NE(redrawn, before);
    EXPECT_TRUE(WaitUntil([&] { return TrackerOnScreen() == redrawn; }, &window));
}

} // namespace
