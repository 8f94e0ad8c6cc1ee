// Tests of the X11 window system on a real display (the one DISPLAY names, else a private Xvfb;
// a private one for the tests of server-wide state): an editor window embedded into a stand-in
// host window, painted and read back, input events with their modifiers, the pointer position,
// work dropped with its window, the clipboard between two clients, and no windows left after
// many open/close cycles.
#include "platform/x11/window_system_x11.h"

#include "foundation/text/string_list.h"
#include "raster/drawer_to_bitmap.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"
#include "windows/cursor.h"
#include "windows/drawer.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// Both colours are opaque, with 0xFF in the top byte. What is read from the screen is compared in
// its low 24 bits, so the tests mask with 0xFFFFFF and expect Square as 0xE0C020.
constexpr TwColor Background = TwColor::FromValue(0xFF203040);
constexpr TwColor Square = TwColor::FromValue(0xFFE0C020);

// Paints a background with a square at (10, 10)..(29, 29) and records what reached it.
class RecordingClient : public TwNativeWindowClient {
public:
    // Input events; the focus changes a click brings are counted apart.
    bool OnSystemEvent(const TwSystemEvent& event) override {
        // Focus changes stay out of events, so a test can require an exact number of entries there
        // and check them by index even when a click also moves the focus.
        if (event.type == TwSystemEvent::FocusChange) {
            (event.gained ? focusGained : focusLost) += 1;
            return true;
        }
        events.push_back(event);
        return true;
    }
    void OnCloseRequest() override { ++closeRequests; }
    void OnPaint(TwDrawer& drawer, const TwRect&) override {
        ++paints;
        // Corners are inclusive: a 64 x 48 drawer is filled from (0, 0) to (63, 47), and the
        // square covers 20 x 20 pixels. The update rectangle is ignored, so any paint redraws the
        // whole picture.
        drawer.FillRectangle(0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1, Background,
                             TwColorOp::Copy);
        drawer.FillRectangle(10, 10, 29, 29, Square, TwColorOp::Copy);
    }
    void OnTimer() override { ++ticks; }
    void OnResize(TwSize size) override { resizes.push_back(size); }
    // With the default acceptLeftOf of 0, positions inside the window are refused. A test that
    // wants drops sets a limit, and with 40 the position x = 20 is accepted and x = 50 is not.
    bool AcceptsDroppedFiles(TwPoint position) override { return position.x < acceptLeftOf; }
    bool OnDroppedFiles(TwPoint position, const TwStringList& files) override {
        dropPosition = position;
        for (int i = 0; i < files.Count(); ++i) {
            dropped.push_back(Utf8(files[i]));
        }
        return true;
    }

    int acceptLeftOf = 0;
    TwPoint dropPosition;
    std::vector<std::string> dropped;
    std::vector<TwSystemEvent> events;
    std::vector<TwSize> resizes;
    int paints = 0;
    int ticks = 0;
    int focusGained = 0;
    int focusLost = 0;
    int closeRequests = 0;
};

class TwWindowSystemX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // Reads `use`, so a derived fixture has to set it before SetUp runs. A fatal failure here
        // makes the framework skip the test body, which may therefore rely on both pointers below
        // being set.
        ASSERT_TRUE(TwTestDisplay::Ensure(use, failure)) << failure;
        windows = std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemX11>());
        host = std::make_unique<TwXTestClient>();
        ASSERT_NE(host->GetDisplay(), nullptr);
    }

    TwWindowSystemX11& System() {
        // The cast holds because SetUp hands a TwWindowSystemX11 to TwWindows.
        return static_cast<TwWindowSystemX11&>(windows->GetWindowSystem());
    }

    // Pumps until `done` or `rounds` x 10 ms passed (10 s by default: a loaded machine may be slow
    // to deliver; a condition that holds returns at once).
    template <typename Condition>
    bool PumpUntil(Condition done, int rounds = 1000) {
        // Events are processed before the condition is checked, so even the first check sees what
        // had already arrived. A condition that is constantly false turns this into a fixed
        // stretch of pumping: 200 rounds last at least 2 s. Tests use that to show that something
        // does not happen.
        for (int round = 0; round < rounds; ++round) {
            System().ProcessEvents();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::unique_ptr<TwNativeWindow> CreateEmbedded(RecordingClient& client, Window parent) {
        // The record holds the client's address, so the client has to outlive the window. The
        // tests declare the client first, and locals are destroyed in reverse order. The 64 x 48
        // size is relied on by the tests that read pixels back.
        TwWindowCreation record;
        record.client = &client;
        record.size = TwSize{64, 48};
        auto window = System().CreateNativeWindow(record);
        window->EmbedWindow(parent);
        window->Show();
        return window;
    }

    void SendButton(Window target, unsigned int button, unsigned int state, int x, int y) {
        // The event is zeroed first, so its time is 0, which the double-click test depends on. No
        // release follows the press. The final XSync returns after the server has handled the
        // request, so consecutive calls arrive in the order they were made.
        XEvent event{};
        event.xbutton.type = ButtonPress;
        event.xbutton.display = host->GetDisplay();
        event.xbutton.window = target;
        event.xbutton.button = button;
        event.xbutton.state = state;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        XSendEvent(host->GetDisplay(), target, False, ButtonPressMask, &event);
        XSync(host->GetDisplay(), False);
    }

    // Windows of the test's own and input sent to them share the display with other clients.
    TwTestDisplay::Use use = TwTestDisplay::Use::Shared;
    // A test body's native windows are locals, so they are gone before this fixture member and the
    // window system inside it are destroyed.
    std::unique_ptr<TwWindows> windows;
    // The stand-in host and the reader of the screen.
    std::unique_ptr<TwXTestClient> host;
};

// Tests of server-wide state (the monitors, the pointer, selections), on a server of their own.
class TwWindowSystemX11PrivateDisplayTest : public TwWindowSystemX11Test {
protected:
    // Set in the constructor because the framework constructs the fixture before it calls SetUp,
    // which reads the value.
    TwWindowSystemX11PrivateDisplayTest() { use = TwTestDisplay::Use::Private; }
};

// Painting by shared-memory images and by sending the pixels shows the same.
class TwWindowSystemX11PaintTest : public TwWindowSystemX11Test,
                                   public testing::WithParamInterface<bool> {};

TEST_P(TwWindowSystemX11PaintTest, EmbeddedWindowShowsItsBackBuffer) {
    // Chosen before the window is created, so its painting uses the requested way from the start.
    // The assertion after it keeps the shared-memory run from silently testing the other path.
    System().EnableSharedMemoryImages(GetParam());
    ASSERT_EQ(System().UsesSharedMemoryImages(), GetParam()) << "the test server offers both";
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    // The window system's connection and the reader's are served apart: poll until the painted
    // square reaches the screen rather than assume the server handled the other client first.
    const auto squareShown = [&] {
        const std::vector<std::uint32_t> probe =
            host->ReadPixels(window->GetNativeHandle(), 15, 15, 1, 1);
        // A failed or empty read counts as not shown yet, so the poll goes on instead of indexing
        // an empty vector. The point (15, 15) lies inside the square, which spans 10 to 29 both
        // ways.
        return probe.size() == 1 && probe[0] == (Square.ToValue() & 0xFFFFFF);
    };
    // A paint count above zero shows just that the client drew into its buffer. The pixel read
    // through the other connection shows that the server has the picture too.
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0 && squareShown(); }));

    const std::vector<Window> children = host->Children(parent);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], window->GetNativeHandle());

    const std::vector<std::uint32_t> image =
        host->ReadPixels(window->GetNativeHandle(), 0, 0, 64, 48);
    ASSERT_EQ(image.size(), 64u * 48u);
    TwBitmap expected;
    // The back buffer is the reference for the whole window: the 3072 pixels on the screen are
    // compared with it, row by row, at index y * 64 + x.
    ASSERT_TRUE(window->CopyWindowBitmap(expected));
    int mismatches = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t pixel = image[static_cast<std::size_t>(y) * 64 + x];
            mismatches += pixel != (expected.At(x, y).ToValue() & 0xFFFFFF) ? 1 : 0;
        }
    }
    // Two fixed points are checked against the known colours, since the screen and the back buffer
    // could agree and both be wrong. Index 15 * 64 + 15 is (15, 15) in the square. Index 5 * 64 +
    // 40 is (40, 5), above and to the right of it.
    EXPECT_EQ(image[15 * 64 + 15], Square.ToValue() & 0xFFFFFF);
    EXPECT_EQ(image[5 * 64 + 40], Background.ToValue() & 0xFFFFFF);
    EXPECT_EQ(mismatches, 0);

    // Destroying an X window destroys its children as well, so the editor window has to leave the
    // host before the host is destroyed.
    window->EmbedWindow(0);
    EXPECT_TRUE(PumpUntil([&] { return host->Children(parent).empty(); }))
        << "taken out, the window survives its host";
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_P(TwWindowSystemX11PaintTest, UncoveredWindowShowsItsPictureWithoutAPump) {
    System().EnableSharedMemoryImages(GetParam());
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    const auto pixel = [&](int x, int y) -> std::uint32_t {
        const std::vector<std::uint32_t> probe =
            host->ReadPixels(window->GetNativeHandle(), x, y, 1, 1);
        // A failed read gives 0, which matches neither colour, so it is simply tried again.
        return probe.size() == 1 ? probe[0] : 0;
    };
    const std::uint32_t square = Square.ToValue() & 0xFFFFFF;
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0 && pixel(15, 15) == square; }));
    // The host hides and shows its window (the editor's contents are lost meanwhile) while the
    // window system is not pumped, as between two idle calls of a slow host.
    XUnmapWindow(host->GetDisplay(), parent);
    XSync(host->GetDisplay(), False);
    XMapWindow(host->GetDisplay(), parent);
    XSync(host->GetDisplay(), False);
    bool restored = false;
    // This loop does not use PumpUntil, because that would call ProcessEvents and let an ordinary
    // repaint bring the picture back. Both colours must return without it, within 1000 rounds of
    // 10 ms.
    for (int round = 0; round < 1000 && !restored; ++round) {
        restored = pixel(15, 15) == square && pixel(40, 5) == (Background.ToValue() & 0xFFFFFF);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(restored);
    XDestroyWindow(host->GetDisplay(), parent);
}

// Runs both paint tests twice, first with shared-memory images and then with pixels sent to the
// server.
INSTANTIATE_TEST_SUITE_P(SharedMemoryAndSentPixels, TwWindowSystemX11PaintTest,
                         testing::Values(true, false));

// Shared-memory segments this process made that still exist.
int OwnSegments() {
    // This is the kernel's table of System V segments. A segment marked for removal stays listed
    // while a process is still attached to it, so a count that falls shows that the memory was
    // really released.
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the heading
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0;
        long id = 0;
        long permissions = 0;
        long size = 0;
        long creator = 0;
        // The fifth column is the process id of the creator; the four before it are read just to
        // step over them. If a line cannot be parsed, creator stays 0 and matches no process.
        fields >> key >> id >> permissions >> size >> creator;
        count += creator == static_cast<long>(getpid()) ? 1 : 0;
    }
    return count;
}

TEST_F(TwWindowSystemX11PrivateDisplayTest, MonitorsComeFromTheServersList) {
    const std::vector<TwMonitor> before = System().GetMonitors();
    // The first entry must be the primary monitor, and a work area must never reach beyond its
    // monitor. These hold before the test changes anything.
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before.front().primary);
    for (const TwMonitor& monitor : before) {
        EXPECT_GE(monitor.workArea.left, monitor.area.left);
        EXPECT_LE(monitor.workArea.right, monitor.area.right);
        EXPECT_GE(monitor.workArea.top, monitor.area.top);
        EXPECT_LE(monitor.workArea.bottom, monitor.area.bottom);
    }

    // Two monitors of the left and right halves of the screen, added as another client would.
    Display* display = host->GetDisplay();
    const Window root = DefaultRootWindow(display);
    // For an odd width the division drops a pixel: 1025 gives halves of 512, covering 0..511 and
    // 512..1023. That is why the right edge expected below is 2 * halfWidth - 1 and not the
    // screen's width less one.
    const int halfWidth = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int height = DisplayHeight(display, DefaultScreen(display));
    const Atom names[2] = {XInternAtom(display, "TW-LEFT", False),
                           XInternAtom(display, "TW-RIGHT", False)};
    for (int index = 0; index < 2; ++index) {
        // A monitor with no outputs is just a named rectangle, so the test needs no real screens
        // behind the two it adds.
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
        monitor->name = names[index];
        monitor->x = index * halfWidth;
        monitor->width = halfWidth;
        monitor->height = height;
        monitor->mwidth = 100;
        monitor->mheight = 100;
        XRRSetMonitor(display, root, monitor);
        // Frees the local record. The server keeps the monitor until it is deleted by name.
        XRRFreeMonitors(monitor);
    }
    // The window system asks on another connection, so the server must have handled these requests
    // first. No events are pumped in between: GetMonitors has to notice the change by itself.
    XSync(display, False);
    const std::vector<TwMonitor> after = System().GetMonitors();
    // The monitors are deleted before the results are checked. `after` is a copy, so the checks
    // below do not need them any more.
    for (const Atom name : names) {
        XRRDeleteMonitor(display, root, name);
    }
    XSync(display, False);

    auto listed = [&](const TwRect& area) {
        return std::any_of(after.begin(), after.end(),
                           [&](const TwMonitor& monitor) { return monitor.area == area; });
    };
    EXPECT_TRUE(listed(TwRect{0, 0, halfWidth - 1, height - 1}));
    EXPECT_TRUE(listed(TwRect{halfWidth, 0, 2 * halfWidth - 1, height - 1}));
    EXPECT_EQ(System().GetMonitors().size(), before.size()) << "the added monitors are gone";
}

TEST_F(TwWindowSystemX11Test, SharedImageSegmentsGoWithResizeAndDestroy) {
    ASSERT_TRUE(System().UsesSharedMemoryImages());
    // The count starts from what the process already holds, so segments unrelated to this window
    // do not disturb the comparisons.
    const int before = OwnSegments();
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));
    EXPECT_EQ(OwnSegments(), before + 1);
    for (int side = 40; side < 60; side += 5) {
        window->SetSize(TwSize{side, side});
        // The paint count is taken after the resize, so the wait ends at a later paint, when the
        // picture has its new size. The sides tried are 40, 45, 50 and 55.
        const int paints = client.paints;
        ASSERT_TRUE(PumpUntil([&] { return client.paints > paints; }));
        // The count stays one above the start: the segment of the old size must be gone by now,
        // not kept beside the new one.
        EXPECT_EQ(OwnSegments(), before + 1) << side;
    }
    // Nothing is pumped between destroying the window and counting, so the segment has to be
    // released by the destruction itself.
    window.reset();
    EXPECT_EQ(OwnSegments(), before);
    XDestroyWindow(host->GetDisplay(), parent);
}

// Two resizes in a row: the server's report of the first arrives after the second was asked
// for and is passed over, so the window neither shrinks back for a moment nor tells its client
// a size it no longer has. A resize by another client (the host) reaches the client.
TEST_F(TwWindowSystemX11Test, AReportOfAReplacedResizeIsPassedOver) {
    RecordingClient client;
    const Window parent = host->CreateHostWindow(300, 200);
    auto window = CreateEmbedded(client, parent);
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));
    window->SetSize(TwSize{120, 90});
    window->SetSize(TwSize{100, 70});
    // Cleared after both calls, so whatever SetSize itself told the client is left out. What
    // appears from here on comes from the server's reports.
    client.resizes.clear();
    Display* display = host->GetDisplay();
    const Window own = static_cast<Window>(window->GetNativeHandle());
    // The size is asked of the server through the test's own connection, independently of what the
    // window object believes. If the query fails, the zeroed attributes give 0 x 0 and the poll
    // continues.
    const auto serverSize = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, own, &attributes);
        return TwSize{attributes.width, attributes.height};
    };
    ASSERT_TRUE(PumpUntil([&] { return serverSize() == TwSize{100, 70}; }));
    constexpr int QuietRounds = 20;
    // Pumps for another 200 ms at least, so that a late report of 120 x 90 would have time to
    // reach the client before the list is required to be empty.
    PumpUntil([] { return false; }, QuietRounds);
    EXPECT_TRUE(client.resizes.empty()) << client.resizes.size() << " reports";
    EXPECT_EQ(serverSize(), (TwSize{100, 70}));
    const TwRect rect = window->GetRect();
    // Rectangles have inclusive edges, so the width is right - left + 1: edges 0 and 99 make 100.
    EXPECT_EQ(rect.right - rect.left + 1, 100);
    EXPECT_EQ(rect.bottom - rect.top + 1, 70);

    // This resize does not come from SetSize, so its report must not be mistaken for a replaced
    // one. The client has to hear of it exactly once, and the quiet rounds after it would reveal a
    // second report.
    XResizeWindow(display, own, 150, 110);
    XSync(display, False);
    ASSERT_TRUE(PumpUntil([&] { return !client.resizes.empty(); }));
    PumpUntil([] { return false; }, QuietRounds);
    ASSERT_EQ(client.resizes.size(), 1u);
    EXPECT_EQ(client.resizes[0], (TwSize{150, 110}));
    window.reset();
    XDestroyWindow(display, parent);
}

TEST_F(TwWindowSystemX11Test, OnlyAQuickSecondPressNearTheFirstIsADoubleClick) {
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    const Window target = window->GetNativeHandle();
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));

    // Sent events carry time 0, so every pair is quick: only the distance tells them apart.
    SendButton(target, Button1, 0, 10, 10);
    SendButton(target, Button1, 0, 12, 9);  // beside the first: a double-click
    SendButton(target, Button1, 0, 40, 10); // another place: a press
    SendButton(target, Button1, 0, 60, 30); // quick, but far from the last: a press
    ASSERT_TRUE(PumpUntil([&] { return client.events.size() >= 4; }));
    ASSERT_EQ(client.events.size(), 4u);
    EXPECT_EQ(client.events[0].type, TwSystemEvent::LeftButtonDown);
    EXPECT_EQ(client.events[1].type, TwSystemEvent::LeftDoubleClick);
    EXPECT_EQ(client.events[2].type, TwSystemEvent::LeftButtonDown);
    EXPECT_EQ(client.events[3].type, TwSystemEvent::LeftButtonDown);
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_F(TwWindowSystemX11Test, MouseAndKeysReachTheClientWithTheirModifiers) {
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    const Window target = window->GetNativeHandle();
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));

    SendButton(target, Button1, ShiftMask | ControlMask, 12, 34);
    // X reports a wheel step as a button press; button 4 is the wheel turned up, expected here as
    // one positive WheelStep.
    SendButton(target, Button4, 0, 5, 6);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = host->GetDisplay();
    key.xkey.window = target;
    // Keycodes depend on the server's keyboard map, so the code for the key is looked up instead
    // of being written down.
    key.xkey.keycode = XKeysymToKeycode(host->GetDisplay(), XK_b);
    key.xkey.state = Mod1Mask;
    key.xkey.same_screen = True;
    XSendEvent(host->GetDisplay(), target, False, KeyPressMask, &key);
    XFlush(host->GetDisplay());
    // Three sent events become four: the click, the wheel, the key going down, and the character
    // that the same key press produces.
    ASSERT_TRUE(PumpUntil([&] { return client.events.size() >= 4; }));

    ASSERT_EQ(client.events.size(), 4u);
    const TwSystemEvent& press = client.events[0];
    EXPECT_EQ(press.type, TwSystemEvent::LeftButtonDown);
    EXPECT_EQ(press.x, 12);
    EXPECT_EQ(press.y, 34);
    // The sent state holds just Shift and Control, because X describes the state before the event.
    // The button being pressed must nevertheless appear among the modifiers.
    EXPECT_EQ(press.modifiers,
              TwSystemEvent::LeftButton | TwSystemEvent::Shift | TwSystemEvent::Control);
    EXPECT_EQ(client.events[1].type, TwSystemEvent::Wheel);
    EXPECT_EQ(client.events[1].wheelDelta, TwSystemEvent::WheelStep);
    EXPECT_EQ(client.events[2].type, TwSystemEvent::KeyDown);
    // The key is named by its capital letter whatever the modifiers, while the character that
    // follows is the small letter, as Shift is not held.
    EXPECT_EQ(client.events[2].key, 'B');
    EXPECT_EQ(client.events[2].modifiers, TwSystemEvent::Alt);
    EXPECT_EQ(client.events[3].type, TwSystemEvent::Character);
    EXPECT_EQ(client.events[3].character, u'b');
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_F(TwWindowSystemX11PrivateDisplayTest, PointerPositionIsReadOnTheScreenAndInTheWindow) {
    RecordingClient client;
    const Window parent = host->CreateHostWindow(200, 150);
    // Moved away from the corner so that window and screen coordinates differ; otherwise a mix-up
    // of the two would go unnoticed.
    XMoveWindow(host->GetDisplay(), parent, 30, 20);
    XSync(host->GetDisplay(), False);
    auto window = CreateEmbedded(client, parent);
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));
    ASSERT_TRUE(window->SetCursorPos(TwPoint{5, 7}));
    int screenX = 0;
    int screenY = 0;
    Window child = 0;
    // The server converts (5, 7) to screen coordinates, so the expected position does not rest on
    // the window system's own arithmetic.
    XTranslateCoordinates(host->GetDisplay(), window->GetNativeHandle(),
                          DefaultRootWindow(host->GetDisplay()), 5, 7, &screenX, &screenY, &child);
    ASSERT_NE(screenX, 5) << "the window must sit away from the screen's origin";
    EXPECT_EQ(window->GetClientCursorPos(), (TwPoint{5, 7}));
    EXPECT_EQ(System().GetCursorPos(), (TwPoint{screenX, screenY}));
    const std::uint8_t buttons =
        TwSystemEvent::LeftButton | TwSystemEvent::MiddleButton | TwSystemEvent::RightButton;
    // The test looks at the mouse buttons alone; other bits of the input state are left out of the
    // comparison.
    EXPECT_EQ(System().GetInputState() & buttons, 0) << "no button is held";
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_F(TwWindowSystemX11Test, ClicksRightAfterAHideAreSwallowed) {
    RecordingClient client;
    RecordingClient popupClient;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    auto popup = CreateEmbedded(popupClient, parent);
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));
    // The popup is hidden, but the click goes to the other window, which is still shown. Its
    // client must receive nothing.
    popup->Hide();
    SendButton(window->GetNativeHandle(), Button1, 0, 1, 1);
    PumpUntil([] { return false; }, 200); // 2 s: the block is long over, the click was handled
    EXPECT_TRUE(client.events.empty());
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_F(TwWindowSystemX11Test, WorkQueuedForADestroyedWindowIsDropped) {
    RecordingClient client;
    {
        TwWindowCreation record;
        record.client = &client;
        record.size = TwSize{20, 20};
        auto window = System().CreateNativeWindow(record);
        window->SetTimer(1);
        // The calls come from a second thread and nothing is pumped before the window is
        // destroyed, so their work is still waiting at that point. The join comes before the end
        // of the scope because the thread uses the window by reference.
        std::thread worker([&] {
            window->Invalidate(TwRect{0, 0, 19, 19}, false);
            window->Show();
        });
        TwJoin(worker);
        // Longer than the timer's 1 ms, so a tick is already due when the window goes.
        std::this_thread::sleep_for(5ms);
    }
    // The client lives outside the inner scope, so its counters can still be read after the
    // pumping. A paint or tick for the destroyed window would show up in them.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(client.paints, 0);
    EXPECT_EQ(client.ticks, 0);
    EXPECT_EQ(System().GetWindowCount(), 0);
}

TEST_F(TwWindowSystemX11Test, TimerTicksUntilStopped) {
    RecordingClient client;
    TwWindowCreation record;
    record.client = &client;
    auto window = System().CreateNativeWindow(record);
    window->SetTimer(10);
    ASSERT_TRUE(PumpUntil([&] { return client.ticks >= 3; }));
    window->SetTimer(0);
    const int ticks = client.ticks;
    // The five pauses add up to at least 75 ms, long enough for several ticks of a 10 ms timer
    // that was still running.
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(15ms);
        System().ProcessEvents();
    }
    EXPECT_EQ(client.ticks, ticks);
}

TEST_F(TwWindowSystemX11PrivateDisplayTest, ClipboardTextGoesBetweenTwoClients) {
    TwWindowSystemX11 other;
    const TwString text(u"Gr\u00FC\u00DFe, clipboard");
    ASSERT_TRUE(other.SetClipboardText(text));
    std::atomic<bool> answering{true};
    // A selection's owner has to answer requests while the reader waits for the text. The reading
    // call occupies this thread, so the owner is pumped on another one.
    std::thread owner([&] {
        while (answering) {
            other.ProcessEvents();
            std::this_thread::sleep_for(2ms);
        }
    });
    const TwString received = System().GetClipboardText();
    std::string bytes;
    const bool named = System().GetClipboardData(TwString("TwAnalyzerResults"), bytes);
    // The thread is stopped and joined before the results are checked. No ASSERT may stand between
    // its start and the join: an early return would destroy a joinable std::thread, which
    // terminates the program.
    answering = false;
    TwJoin(owner);
    EXPECT_EQ(received, text);
    EXPECT_FALSE(named) << "a format the owner does not hold";
}

TEST_F(TwWindowSystemX11Test, ACursorIsMadeOnceAndMayOutliveItsWindowSystem) {
    TwBitmap image;
    image.Create(TwSize{8, 8}, false);
    image.Fill(TwColor::FromValue(0xFF00FF00));
    TwCursor cursor;
    cursor.Create(image, TwPoint{20, -4}, 128);
    // The hot spot is brought inside the 8 x 8 image: 20 becomes 7, the last column, and -4
    // becomes 0.
    EXPECT_EQ(cursor.GetHotSpot().x, 7);
    EXPECT_EQ(cursor.GetHotSpot().y, 0);
    RecordingClient client;
    TwWindowCreation record;
    record.client = &client;
    {
        // Declared before the windows, so at the end of the scope they are destroyed first and
        // this window system last. The cursor lives on outside, still carrying what was attached
        // for this display.
        TwWindowSystemX11 other;
        auto first = System().CreateNativeWindow(record);
        auto second = System().CreateNativeWindow(record);
        first->SetCursor(cursor);
        // The native cursor is kept as an attachment of the TwCursor. Finding the same object
        // after the second window's call shows that it was reused, not made again.
        const TwObject* native = cursor.GetAttachment(TwCursor::NativeCursorTag);
        ASSERT_NE(native, nullptr);
        second->SetCursor(cursor);
        EXPECT_EQ(cursor.GetAttachment(TwCursor::NativeCursorTag), native) << "made once";
        // Another connection makes its own; this one's goes with its display.
        auto elsewhere = other.CreateNativeWindow(record);
        elsewhere->SetCursor(cursor);
        EXPECT_NE(cursor.GetAttachment(TwCursor::NativeCursorTag), nullptr);
        System().ProcessEvents();
    }
    cursor.Reset(); // the other display is closed: nothing is freed on it
    EXPECT_EQ(cursor.GetAttachment(TwCursor::NativeCursorTag), nullptr);
    EXPECT_EQ(cursor.GetBitmap(), nullptr);
}

TEST_F(TwWindowSystemX11PrivateDisplayTest, ContentsAboveTheLargestRequestGoInPiecesBothWays) {
    // Xlib gives request sizes in units of four bytes, hence the factor. XExtendedMaxRequestSize
    // returns 0 when the server lacks the extension, and the ordinary limit is then the larger
    // one.
    const long largestRequest =
        std::max(XExtendedMaxRequestSize(host->GetDisplay()), XMaxRequestSize(host->GetDisplay())) *
        4;
    // The extra 4099 bytes put the contents above the limit for a single request and make the
    // length no multiple of four, so the last piece cannot be a whole number of such units.
    std::string payload(static_cast<std::size_t>(largestRequest) + 4099, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // The conversion keeps the low eight bits: i = 1 gives 7919 >> 3 = 989, stored as 0xDD,
        // and i = 2 gives 1979, stored as 0xBB. Neighbouring bytes differ, so a shift by one
        // position shows.
        payload[i] = static_cast<char>((i * 7919) >> 3); // every byte value, NULs too
    }
    TwWindowSystemX11 first;
    TwWindowSystemX11 second;
    const auto transfer = [&](TwWindowSystemX11& owner, TwWindowSystemX11& reader,
                              const TwString& format) {
        EXPECT_TRUE(owner.SetClipboardData(format, payload));
        std::atomic<bool> answering{true};
        std::thread answerer([&] {
            while (answering) {
                owner.ProcessEvents();
                std::this_thread::sleep_for(1ms);
            }
        });
        std::string received;
        const bool read = reader.GetClipboardData(format, received);
        answering = false;
        TwJoin(answerer);
        EXPECT_TRUE(read);
        EXPECT_EQ(received.size(), payload.size());
        // Compared as a plain bool, so a failure does not print two very large strings.
        EXPECT_TRUE(received == payload);
    };
    // The roles are swapped for the second transfer, so both objects send and receive in pieces,
    // and ownership of the clipboard passes from one to the other.
    transfer(first, second, TwString("TwAnalyzerResults"));
    transfer(second, first, TwString("UTF8_STRING"));
}

TEST_F(TwWindowSystemX11Test, ManyOpenCloseCyclesLeaveNoWindows) {
    const Window parent = host->CreateHostWindow(200, 150);
    // Only the window system's own windows count: other clients may share the display. Its
    // connection is known by the id of a window it makes (destroyed with a round trip).
    RecordingClient probe;
    TwWindowCreation record;
    record.client = &probe;
    // The temporary window lives until the end of this statement, long enough for its creator to
    // be looked up, and is gone before the list of windows is taken.
    const TwXTestClient::Creator own =
        host->CreatorOf(System().CreateNativeWindow(record)->GetNativeHandle());
    const std::vector<Window> ownBefore = host->TopLevelWindowsOf(own);
    ASSERT_FALSE(ownBefore.empty()) << "the window system keeps a window of its own";
    for (int cycle = 0; cycle < 100; ++cycle) {
        RecordingClient client;
        auto window = CreateEmbedded(client, parent);
        window->SetStandardCursor(TwWindowSystem::HandCursor);
        System().ProcessEvents();
        window->Hide();
        // Taken out of the host, the window is no longer among the parent's children, so a
        // leftover would be found among the top-level windows; the final check looks in both
        // places. Nothing is pumped between the hide and the destruction at the end of the cycle.
        window->EmbedWindow(0);
    }
    EXPECT_EQ(System().GetWindowCount(), 0);
    EXPECT_TRUE(PumpUntil([&] {
        return host->Children(parent).empty() && host->TopLevelWindowsOf(own) == ownBefore;
    }));
    XDestroyWindow(host->GetDisplay(), parent);
}

TEST_F(TwWindowSystemX11Test, ShapeFollowsTheMaskAndCursorsAreAccepted) {
    RecordingClient client;
    TwWindowCreation record;
    record.client = &client;
    record.size = TwSize{32, 16};
    auto window = System().CreateNativeWindow(record);
    TwAlphaMask mask;
    mask.Create(32, 16);
    // Columns 0 to 9 are set over the full height, so the expected shape is 10 x 16 = 160 pixels.
    // Column 20 must not add to it.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 10; ++x) {
            mask.Set(x, y, 200);
        }
        mask.Set(20, y, 99); // below the threshold: outside
    }
    window->SetWindowShape(&mask);
    TwBitmap image;
    image.Create(TwSize{16, 16}, false);
    image.Fill(TwColor::FromValue(0x80FF0000));
    window->SetImageCursor(image, TwPoint{40, -3}, 128); // the hot spot is kept inside
    window->SetStandardCursor(TwWindowSystem::TextCursor);
    window->SetStandardCursor(99); // unknown: the arrow
    // The shape is read on the test's own connection: poll until the server has handled the
    // window system's requests.
    const auto shapeRectangles = [&] {
        int count = 0;
        int ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(host->GetDisplay(), window->GetNativeHandle(),
                                                     ShapeBounding, &count, &ordering);
        // A null result makes an empty range, so the vector is simply empty. The rectangles are
        // copied because Xlib's array has to be released with XFree.
        std::vector<XRectangle> result(rectangles,
                                       rectangles + (rectangles != nullptr ? count : 0));
        if (rectangles != nullptr) {
            XFree(rectangles);
        }
        return result;
    };
    // The server returns rectangles that do not overlap, so the sum of their areas is the number
    // of pixels in the shape, however it was divided.
    const auto area = [](const std::vector<XRectangle>& rectangles) {
        int sum = 0;
        for (const XRectangle& rectangle : rectangles) {
            sum += rectangle.width * rectangle.height;
        }
        return sum;
    };
    // Without a shape the window would give 32 x 16 = 512, so 160 is reached after the mask has
    // been applied.
    ASSERT_TRUE(PumpUntil([&] { return area(shapeRectangles()) == 10 * 16; }));
    for (const XRectangle& rectangle : shapeRectangles()) {
        EXPECT_LE(rectangle.x + rectangle.width, 10);
    }

    window->SetWindowShape(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return shapeRectangles().size() == 1; }));
    EXPECT_EQ(shapeRectangles()[0].width, 32);
}

// A minimal drag source on its own connection: offers a uri-list through the protocol's
// messages and answers the target's request for it.
class DragSource {
public:
    DragSource(Display* display, std::string list) : display(display), list(std::move(list)) {
        // This window is never mapped. It serves as the owner of the selection and as the address
        // to which the target sends its replies.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        selection = XInternAtom(display, "XdndSelection", False);
        uriList = XInternAtom(display, "text/uri-list", False);
        XSetSelectionOwner(display, selection, window, CurrentTime);
        // The server must know the owner before the target, on another connection, asks for the
        // selection.
        XSync(display, False);
    }
    ~DragSource() { XDestroyWindow(display, window); }

    void Send(Window target, const char* type, long l1, long l2) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.display = display;
        message.xclient.window = target;
        message.xclient.message_type = XInternAtom(display, type, False);
        message.xclient.format = 32;
        // The first slot names the source window, which is where the target sends its status and
        // finish messages.
        message.xclient.data.l[0] = static_cast<long>(window);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[4] = static_cast<long>(XInternAtom(display, "XdndActionCopy", 0));
        XSendEvent(display, target, False, NoEventMask, &message);
        XFlush(display);
    }
    // The top byte carries protocol version 5. The lowest bit stays 0, which says that the offered
    // types are in the message itself and not in a separate list.
    void Enter(Window target) { Send(target, "XdndEnter", 5L << 24, static_cast<long>(uriList)); }
    // A position in the target's coordinates, sent as the protocol's root coordinates.
    void Position(Window target, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rootX, &rootY,
                              &child);
        // The horizontal position goes into the upper 16 bits and the vertical one into the lower:
        // (50, 10) on the screen becomes 50 * 65536 + 10 = 3276810.
        Send(target, "XdndPosition", 0, (long{rootX} << 16) | rootY);
    }
    // Handles what arrived: answers the list's request, notes status and finish messages.
    void Serve() {
        // Returns as soon as nothing is waiting, so it can alternate with the window system's pump
        // on one thread. The target's request is therefore answered between two pumps, not during
        // one. Events of other kinds on this shared connection are taken and dropped.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent answer{};
                answer.xselection.type = SelectionNotify;
                answer.xselection.requestor = request.requestor;
                answer.xselection.selection = request.selection;
                answer.xselection.target = request.target;
                answer.xselection.time = request.time;
                // A property of None tells the requestor that the conversion was refused. It is
                // replaced below when the uri-list was asked for.
                answer.xselection.property = None;
                if (request.target == uriList) {
                    // The data is stored before the notification is sent, because the requestor
                    // reads the property once it is notified. The length is given explicitly and
                    // no terminating zero is included.
                    XChangeProperty(display, request.requestor, request.property, uriList, 8,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(list.data()),
                                    static_cast<int>(list.size()));
                    answer.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &answer);
                XFlush(display);
            } else if (event.type == ClientMessage) {
                const char* name = XGetAtomName(display, event.xclient.message_type);
                // Copied into a string first, since the name returned by Xlib is freed on the next
                // line.
                const std::string type = name != nullptr ? name : "";
                XFree(const_cast<char*>(name));
                if (type == "XdndStatus") {
                    statuses.push_back(event.xclient.data.l[1] & 1);
                } else if (type == "XdndFinished") {
                    finished = true;
                    finishedAccepted = (event.xclient.data.l[1] & 1) != 0;
                }
            }
        }
    }

    // Borrowed from the caller and not closed here, so the connection has to outlive this object.
    Display* display;
    std::string list;
    Window window = 0;
    Atom selection = 0;
    Atom uriList = 0;
    std::vector<long> statuses; // the accept bit of each status
    bool finished = false;
    bool finishedAccepted = false;
};

TEST_F(TwWindowSystemX11PrivateDisplayTest, DroppedFilesReachTheClientAsLocalPaths) {
    RecordingClient client;
    client.acceptLeftOf = 40;
    const Window parent = host->CreateHostWindow(200, 150);
    auto window = CreateEmbedded(client, parent);
    const Window target = window->GetNativeHandle();
    ASSERT_TRUE(PumpUntil([&] { return client.paints > 0; }));

    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* aware = nullptr;
    // Read on the test's own connection: poll until the server has the property.
    ASSERT_TRUE(PumpUntil([&] {
        // The call also reports Success for a property that does not exist, so the data pointer
        // has to be checked as well.
        return XGetWindowProperty(host->GetDisplay(), target,
                                  XInternAtom(host->GetDisplay(), "XdndAware", 0), 0, 1, False,
                                  XA_ATOM, &type, &format, &count, &remaining, &aware) == Success &&
               aware != nullptr;
    }));
    // Xlib hands out 32-bit property items as an array of long, hence the cast. The value is the
    // protocol version that the window announces.
    EXPECT_EQ(*reinterpret_cast<const long*>(aware), 5);
    XFree(aware);

    // Two of the five entries must come through: the first, with %20 decoded to a space, and the
    // last, whose host is localhost. The web address, the file on another host and the path with
    // an encoded zero byte must be left out.
    DragSource source(host->GetDisplay(), "file:///music/take%201.wav\r\n"
                                          "http://example.org/x.wav\r\n"
                                          "file://elsewhere/etc/passwd\r\n"
                                          "file:///a%00b\r\n"
                                          "file://localhost/music/%C3%A9t%C3%A9.wav\r\n");
    source.Enter(target);
    source.Position(target, 50, 10); // the client takes no files there
    // The status is awaited before the next position is sent, so the two answers can be matched to
    // the two positions in order.
    ASSERT_TRUE(PumpUntil([&] {
        source.Serve();
        return source.statuses.size() == 1;
    }));
    source.Position(target, 20, 30);
    ASSERT_TRUE(PumpUntil([&] {
        source.Serve();
        return source.statuses.size() == 2;
    }));
    EXPECT_EQ(source.statuses, (std::vector<long>{0, 1}));
    // The drop follows an accepted position. The target then asks for the list, and Serve has to
    // keep answering in the loop below until the finish message arrives.
    source.Send(target, "XdndDrop", 0, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] {
        source.Serve();
        return source.finished;
    }));
    EXPECT_TRUE(source.finishedAccepted);
    EXPECT_EQ(client.dropped,
              (std::vector<std::string>{"/music/take 1.wav", "/music/\u00E9t\u00E9.wav"}));
    // The drop message carries no coordinates, so this is the last position sent, converted from
    // screen coordinates back to those of the window.
    EXPECT_EQ(client.dropPosition.x, 20);
    EXPECT_EQ(client.dropPosition.y, 30);
    XDestroyWindow(host->GetDisplay(), parent);
}

} // namespace
