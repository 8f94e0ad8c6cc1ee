// Tests of the off-screen window system: painting into the back buffer, input and work handed
// over from other threads, dropped with a window destroyed first, and the clipboard.
#include "platform/offscreen/window_system_offscreen.h"

#include "testing/bounded_wait.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Drives the off-screen window system from the test's thread and checks what arrives at a client
// that records its calls. The window tests make windows through the fixture, change state or queue
// work, run ProcessEvents and compare the client's counters with what was to be handed over.
// Queued work waits for ProcessEvents, so a counter read earlier shows the state before delivery.
// The last test builds a bare system with no TwWindows around it.
constexpr TwColor Fill = TwColor::FromValue(0xFF336699);

class Client : public TwNativeWindowClient {
public:
    bool OnSystemEvent(const TwSystemEvent& event) override {
        types.push_back(event.type);
        return true;
    }
    void OnPaint(TwDrawer& drawer, const TwRect&) override {
        ++paints;
        // The corners are inclusive: an 8 by 4 buffer is filled from (0, 0) to (7, 3).
        drawer.FillRectangle(0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1, Fill,
                             TwColorOp::Copy);
    }
    void OnTimer() override { ++ticks; }
    std::vector<int> types;
    int paints = 0;
    int ticks = 0;
};

class TwWindowSystemOffscreenTest : public ::testing::Test {
protected:
    TwWindowSystemOffscreenTest()
        : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()),
          system(static_cast<TwWindowSystemOffscreen&>(windows.GetWindowSystem())) {}

    // The window keeps a bare pointer to the client, so tests declare the client first; locals are
    // destroyed in reverse order and the window goes before it.
    std::unique_ptr<TwNativeWindow> Make(Client& client) {
        TwWindowCreation record;
        record.client = &client;
        record.size = TwSize{8, 4};
        return system.CreateNativeWindow(record);
    }

    // Must stay declared before system, whose initialiser reaches through it.
    TwWindows windows;
    TwWindowSystemOffscreen& system;
};

TEST_F(TwWindowSystemOffscreenTest, WindowsPaintTheirBackBufferAndTakeInput) {
    Client client;
    auto window = Make(client);
    window->Show();
    TwSystemEvent click;
    click.type = TwSystemEvent::LeftButtonDown;
    system.SendInput(window->GetNativeHandle(), click);
    // The click is the one queued item. Show ran on the GUI thread and took effect at once, so it
    // adds nothing to the count.
    EXPECT_EQ(system.ProcessEvents(), 1);
    EXPECT_EQ(client.paints, 1);
    EXPECT_EQ(client.types, std::vector<int>{TwSystemEvent::LeftButtonDown});
    TwBitmap copy;
    // Copying marks the window dirty and paints again, so the paint count is checked before this.
    ASSERT_TRUE(window->CopyWindowBitmap(copy));
    EXPECT_EQ(copy.At(7, 3), Fill);
    EXPECT_EQ(window->GetRect(), (TwRect{0, 0, 7, 3}));
}

TEST_F(TwWindowSystemOffscreenTest, WorkForAWindowDestroyedFirstIsDropped) {
    Client client;
    auto window = Make(client);
    const TwNativeWindow::Handle handle = window->GetNativeHandle();
    window->SetTimer(1);
    std::thread worker([&] {
        // Off the GUI thread both calls queue an item. With the click below, three items wait for
        // a handle that is gone when ProcessEvents looks it up.
        window->Invalidate(TwRect{0, 0, 7, 3}, false);
        window->Show();
    });
    TwJoin(worker);
    TwSystemEvent click;
    system.SendInput(handle, click);
    window.reset();
    // Lets the 1 ms timer fall due, so that zero ticks cannot be explained by too short a wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(system.ProcessEvents(), 0);
    EXPECT_EQ(client.paints, 0);
    EXPECT_EQ(client.ticks, 0);
    EXPECT_TRUE(client.types.empty());
}

TEST_F(TwWindowSystemOffscreenTest, ClicksRightAfterAHideAreSwallowedButMovesPass) {
    Client client;
    auto window = Make(client);
    window->Show();
    // Hiding blocks mouse input at the owner but keeps the window registered, so both events are
    // still looked up and only the owner's block tells them apart.
    window->Hide();
    TwSystemEvent click;
    click.type = TwSystemEvent::LeftButtonDown;
    TwSystemEvent move;
    move.type = TwSystemEvent::MouseMove;
    system.SendInput(window->GetNativeHandle(), click);
    system.SendInput(window->GetNativeHandle(), move);
    system.ProcessEvents();
    EXPECT_EQ(client.types, std::vector<int>{TwSystemEvent::MouseMove});
}

TEST_F(TwWindowSystemOffscreenTest, ClipboardKeepsTextAndOneNamedFormat) {
    const TwString text(u"Gr\u00FC\u00DFe");
    ASSERT_TRUE(system.SetClipboardText(text));
    EXPECT_EQ(system.GetClipboardText(), text);
    ASSERT_TRUE(system.SetClipboardData(TwString("TwAnalyzerResults"), "<spectrum/>"));
    std::string bytes;
    EXPECT_TRUE(system.GetClipboardData(TwString("TwAnalyzerResults"), bytes));
    EXPECT_EQ(bytes, "<spectrum/>");
    EXPECT_EQ(system.GetClipboardText(), TwString()) << "a new owner replaces the contents";
}

} // namespace

namespace {

TEST_F(TwWindowSystemOffscreenTest, RecordsKindOwnerAndOneGrabGivenBackOnEveryWayOut) {
    Client client;
    auto owner = Make(client);
    auto menu = Make(client);
    auto submenu = Make(client);
    menu->SetWindowKind(TwWindowKind::PopupMenu);
    menu->SetOwnerWindow(owner.get());
    EXPECT_EQ(system.GetWindowKind(menu->GetNativeHandle()), TwWindowKind::PopupMenu);
    EXPECT_EQ(system.GetOwnerWindow(menu->GetNativeHandle()), owner->GetNativeHandle());
    EXPECT_EQ(system.GetOwnerWindow(owner->GetNativeHandle()), 0u);

    // The grab depends on visibility, so the same call succeeds after Show.
    EXPECT_FALSE(menu->GrabInput(true)) << "hidden";
    menu->Show();
    submenu->Show();
    ASSERT_TRUE(menu->GrabInput(true));
    ASSERT_TRUE(submenu->GrabInput(true));
    EXPECT_EQ(system.GetGrabHolder(), submenu->GetNativeHandle()) << "moved";
    menu->GrabInput(false);
    EXPECT_EQ(system.GetGrabHolder(), submenu->GetNativeHandle()) << "not the holder's release";
    submenu->Hide();
    EXPECT_EQ(system.GetGrabHolder(), 0u);
    // Hiding the submenu left no holder instead of handing the grab back, so the menu, still
    // shown, has to ask again before its destruction can be tested.
    ASSERT_TRUE(menu->GrabInput(true));
    menu.reset();
    EXPECT_EQ(system.GetGrabHolder(), 0u);
}

TEST_F(TwWindowSystemOffscreenTest, CloseRequestsReachTheClientThroughTheQueue) {
    struct Closing : Client {
        void OnCloseRequest() override { ++requests; }
        int requests = 0;
    } client;
    auto window = Make(client);
    system.SendCloseRequest(window->GetNativeHandle());
    EXPECT_EQ(client.requests, 0);
    system.ProcessEvents();
    EXPECT_EQ(client.requests, 1);
}

TEST(TwWindowSystemOffscreenMonitorsTest, StandsForTheMonitorsItIsGiven) {
    TwWindowSystemOffscreen system;
    const TwRect screen{0, 0, TwWindowSystemOffscreen::ScreenSize.width - 1,
                        TwWindowSystemOffscreen::ScreenSize.height - 1};
    ASSERT_EQ(system.GetMonitors().size(), 1u);
    EXPECT_EQ(system.GetWorkAreaAt(TwPoint{5000, 5000}), screen);

    const TwRect right{1920, 0, 3199, 1023};
    system.SetMonitors({TwMonitor{screen, screen, true}, TwMonitor{right, right, false}});
    // The second monitor begins at column 1920, right after the first one's last column 1919, so x
    // = 2000 lies in it.
    EXPECT_EQ(system.GetWorkAreaAt(TwPoint{2000, 10}), right);
    EXPECT_EQ(system.GetPrimaryWorkArea(), screen);
    system.SetMonitors({});
    EXPECT_EQ(system.GetMonitors().size(), 1u);
}

} // namespace
