// The monitor queries shared by every window system: the monitor at a point, the nearest one
// for a point outside all of them, and the single monitor of a system that knows no list.
#include "windows/window_system.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side, the right one higher and with a panel at its top; the left one
// is the primary.
const std::vector<TwMonitor> Pair{
    TwMonitor{TwRect{0, 0, 1919, 1079}, TwRect{0, 0, 1919, 1039}, true},
    TwMonitor{TwRect{1920, -200, 3199, 823}, TwRect{1920, -170, 3199, 823}, false},
};
const TwRect Fallback{0, 0, 99, 99};

TEST(TwWorkAreaOfMonitorAtTest, PicksTheMonitorHoldingThePointElseTheNearest) {
    struct Case {
        const char* what;
        TwPoint point;
        TwRect workArea;
    };
    for (const Case tested : {
             Case{"inside the left", TwPoint{100, 100}, Pair[0].workArea},
             Case{"last pixel of the left", TwPoint{1919, 1079}, Pair[0].workArea},
             Case{"first pixel of the right", TwPoint{1920, -200}, Pair[1].workArea},
             Case{"above the left, nearer the right", TwPoint{1900, -190}, Pair[1].workArea},
             Case{"far left", TwPoint{-5000, 500}, Pair[0].workArea},
             Case{"below the right", TwPoint{2500, 900}, Pair[1].workArea},
             Case{"below both, nearer the left", TwPoint{1000, 5000}, Pair[0].workArea},
         }) {
        EXPECT_EQ(TwWorkAreaOfMonitorAt(Pair, tested.point, Fallback), tested.workArea)
            << tested.what;
    }
    EXPECT_EQ(TwWorkAreaOfMonitorAt({}, TwPoint{10, 10}, Fallback), Fallback);
}

// A system that knows only its work area.
class SingleAreaSystem : public TwWindowSystem {
public:
    int GetSystemType() override { return 0; }
    TwString GetDescription() override { return TwString(); }
    void RegisterWindowClass(TwWindows*) override {}
    TwRect GetWorkArea() override { return TwRect{0, 24, 1279, 799}; }
    void EnableInput(bool, bool) override {}
    bool IsMouseInputEnabled() override { return true; }
    bool IsKeyboardInputEnabled() override { return true; }
    std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation&) override {
        return nullptr;
    }
    int ProcessEvents() override { return 0; }
    void PostEvent() override {}
    TwPoint GetCursorPos() override { return TwPoint{}; }
    std::uint8_t GetInputState() override { return 0; }
    EventDescriptors GetEventDescriptors() override { return EventDescriptors{}; }
    bool SetClipboardText(const TwString&) override { return false; }
    TwString GetClipboardText() override { return TwString(); }
    bool SetClipboardData(const TwString&, const std::string&) override { return false; }
    bool GetClipboardData(const TwString&, std::string&) override { return false; }
};

TEST(TwWindowSystemMonitorsTest, ASystemWithoutAListHasOneMonitorOfItsWorkArea) {
    SingleAreaSystem system;
    const std::vector<TwMonitor> monitors = system.GetMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].workArea, (TwRect{0, 24, 1279, 799}));
    EXPECT_EQ(system.GetWorkAreaAt(TwPoint{-3000, 9000}), (TwRect{0, 24, 1279, 799}));
    EXPECT_EQ(system.GetPrimaryWorkArea(), (TwRect{0, 24, 1279, 799}));
}

} // namespace
