// A popup menu on a private X display: shown modally at the pointer, a click on a row chooses
// it and ends the run with the row's value.
#include "controls/lists/menu.h"

#include "controls/tests/flat_test_style.h"
#include "platform/x11/window_system_x11.h"
#include "testing/bounded_wait.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

constexpr int RowHeight = 20;

// Cancels the menu from a posted event when the test's click never arrives, so that a fault
// fails the test instead of hanging it.
class Rescuer : public TwEventTarget {
public:
    explicit Rescuer(TwMenu& target) : menu(target) { event.AddHandler(this, &Rescuer::Run); }
    ~Rescuer() override { DisconnectEvents(); }
    void Run(const TwOnClickParams&) { menu.Cancel(); }
    TwMenu& menu;
    TwOnClick event;
};

class TwMenuX11Test : public testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
        module.SetName("TwMenuX11Test");
        windows = std::make_unique<TwWindows>(&module, std::make_unique<TwWindowSystemX11>());
        TwSetWindows(windows.get());
        auto style = std::make_unique<FlatTestStyle>();
        style->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(style));
    }
    void TearDown() override {
        TwSetWindows(nullptr);
        windows.reset();
    }

    TwModule module;
    std::unique_ptr<TwWindows> windows;
};

TEST_F(TwMenuX11Test, AClickOnARowEndsTheRunWithItsValue) {
    TwMenu menu(nullptr, "Menu");
    menu.SetItemSize(RowHeight);
    for (int value : {10, 11, 12}) {
        menu.AddItem(new TwMenuItem(TwContentRef::FromText("Entry", 24), value));
    }
    // The size the run lays the menu out at, known before the user's thread starts.
    std::int32_t width = 0;
    std::int32_t height = 0;
    menu.GetContentSize(width, height);
    const TwPoint row{width / 2, RowHeight + RowHeight / 2};
    Rescuer rescuer(menu);
    std::atomic<bool> chosen{false};
    const auto target = static_cast<Window>(menu.GetNativeWindow()->GetNativeHandle());
    std::thread user([&] {
        TwXTestClient person;
        const bool seen = WaitUntil([&] { return person.Viewable(target); });
        // A click right after the window appeared may be swallowed; click until the run ends.
        const bool taken = seen && WaitUntil([&] {
                               person.ClickLeft(target, row);
                               std::this_thread::sleep_for(100ms);
                               return chosen.load();
                           });
        if (!taken) {
            rescuer.event.Post(windows.get(), TwOnClickParams{});
        }
    });
    struct Watch : TwEventTarget {
        std::atomic<bool>* flag = nullptr;
        void OnChosen(const TwOnNotifyParams&) { *flag = true; }
        ~Watch() override { DisconnectEvents(); }
    } watch;
    watch.flag = &chosen;
    menu.GetItem(1)->notifyEvent.AddHandler(&watch, &Watch::OnChosen);
    const std::int32_t result = menu.ShowModal(nullptr);
    windows->ExecutePendingEvents();
    TwJoin(user);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(menu.GetResultValue(), 11);
    EXPECT_FALSE(menu.HoldsInputGrab());
}

} // namespace
