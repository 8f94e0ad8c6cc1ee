// The style demo's form as a real window on an X display (a private Xvfb when DISPLAY is unset):
// it appears as drawn, and a mouse drag along the gain tracker, sent by a second X client,
// changes the bound value and what the screen shows.
#include "styles/demo/style_demo_form.h"
#include "styles/demo/style_demo_gui.h"

#include "controls/core/top_window.h"
#include "controls/value/tracker.h"
#include "platform/x11/window_system_x11.h"
#include "styles/textured/textured_style.h"
#include "testing/test_display.h"
#include "windows/bitmap.h"
#include "xml/values/value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

// How long a wait for the other X client may take on a loaded machine.
constexpr auto DisplayTimeout = 10s;

// The user: an X client of its own that reads the screen and sends the mouse events.
class XUser {
public:
    XUser() : display(XOpenDisplay(nullptr)) {}
    ~XUser() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool Viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    // One row of the window's pixels as the screen shows them; empty when it cannot be read.
    std::vector<std::uint32_t> RowOnScreen(Window window, int left, int y, int width) {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(display, window, left, y, static_cast<unsigned>(width), 1,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, 0) & 0xFFFFFFu));
        }
        XDestroyImage(image);
        return pixels;
    }
    // A press, a move with the button held or a release of the left button at the point.
    void SendLeft(Window target, int type, TwPoint point) {
        XEvent event{};
        if (type == MotionNotify) {
            event.xmotion.type = MotionNotify;
            event.xmotion.display = display;
            event.xmotion.window = target;
            event.xmotion.state = Button1Mask;
            event.xmotion.x = point.x;
            event.xmotion.y = point.y;
            event.xmotion.same_screen = True;
        } else {
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = target;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.x = point.x;
            event.xbutton.y = point.y;
            event.xbutton.same_screen = True;
        }
        const long mask = type == ButtonPress     ? ButtonPressMask
                          : type == ButtonRelease ? ButtonReleaseMask
                                                  : PointerMotionMask;
        XSendEvent(display, target, False, mask, &event);
        XSync(display, False);
    }

    Display* display;
};

// Polls until the condition holds or the display timeout passed, pumping the window's events.
template <typename Condition>
bool WaitUntil(Condition done, TwControl& pumped) {
    const auto deadline = std::chrono::steady_clock::now() + DisplayTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pumped.ProcessEvents();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class TwStyleDemoX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(failure)) << failure;
        gui = std::make_unique<TwStyleDemoGui>(std::make_unique<TwWindowSystemX11>(), 100);
        form = std::make_unique<TwStyleDemoForm>();
        user = std::make_unique<XUser>();
        ASSERT_NE(user->display, nullptr);
    }
    void TearDown() override {
        user.reset();
        form.reset();
        gui.reset();
    }

    Window Native() const {
        return static_cast<Window>(form->GetWindow().GetNativeWindow()->GetNativeHandle());
    }
    // A point of the tracker at a fraction of its width, half way down, in window coordinates.
    TwPoint OnTracker(double fraction) const {
        const TwTracker& tracker = *form->gainTracker;
        return TwPoint{tracker.windowOrigin.x + static_cast<int>(tracker.size.x * fraction),
                       tracker.windowOrigin.y + tracker.size.y / 2};
    }
    // The normalized value the style maps the window point to.
    double ValueAt(TwPoint point) const {
        TwTracker& tracker = *form->gainTracker;
        return gui->GetStyle().TrackerPositionToValue(tracker, point.x - tracker.windowOrigin.x);
    }
    double GainPosition() const { return form->gainTracker->GetValue()->GetPosition(); }
    // The tracker's middle row on the screen.
    std::vector<std::uint32_t> TrackerOnScreen() {
        const TwTracker& tracker = *form->gainTracker;
        return user->RowOnScreen(Native(), tracker.windowOrigin.x,
                                 tracker.windowOrigin.y + tracker.size.y / 2, tracker.size.x);
    }
    // The same row of the window's own drawing, as it should reach the screen (drawn afresh).
    std::vector<std::uint32_t> TrackerAsDrawn() {
        TwBitmap drawn;
        form->GetWindow().GetNativeWindow()->CopyWindowBitmap(drawn);
        const TwTracker& tracker = *form->gainTracker;
        std::vector<std::uint32_t> pixels;
        const int y = tracker.windowOrigin.y + tracker.size.y / 2;
        for (int x = tracker.windowOrigin.x; x < tracker.windowOrigin.x + tracker.size.x; ++x) {
            pixels.push_back(drawn.At(x, y).ToValue() & 0xFFFFFFu);
        }
        return pixels;
    }

    std::unique_ptr<TwStyleDemoGui> gui;
    std::unique_ptr<TwStyleDemoForm> form;
    std::unique_ptr<XUser> user;
};

TEST_F(TwStyleDemoX11Test, TrackerDragChangesTheBoundValueAndTheScreen) {
    form->Show();
    TwControl& window = form->GetWindow();
    const std::vector<std::uint32_t> drawn = TrackerAsDrawn();
    ASSERT_TRUE(
        WaitUntil([&] { return user->Viewable(Native()) && TrackerOnScreen() == drawn; }, window));
    const std::vector<std::uint32_t> before = TrackerOnScreen();
    ASSERT_NEAR(GainPosition(), TwStyleDemoForm::GainValue / 100.0, 1e-9);

    // Well left of the value button at the right end: a press there drags directly.
    const TwPoint start = OnTracker(0.15);
    const TwPoint end = OnTracker(0.4);
    user->SendLeft(Native(), ButtonPress, start);
    EXPECT_TRUE(
        WaitUntil([&] { return std::abs(GainPosition() - ValueAt(start)) < 0.011; }, window))
        << "the press sets the value under the pointer; now " << GainPosition();
    user->SendLeft(Native(), MotionNotify, end);
    user->SendLeft(Native(), ButtonRelease, end);
    EXPECT_TRUE(WaitUntil([&] { return std::abs(GainPosition() - ValueAt(end)) < 0.011; }, window))
        << "the value follows the drag; now " << GainPosition();
    EXPECT_FALSE(form->gainTracker->IsDirectDragging()) << "the release ends the drag";

    // The new value reaches the screen.
    const std::vector<std::uint32_t> redrawn = TrackerAsDrawn();
    EXPECT_NE(redrawn, before);
    EXPECT_TRUE(WaitUntil([&] { return TrackerOnScreen() == redrawn; }, window));
}

} // namespace
