// The stored state of a window: a ".winstate" file written and read back restores the rectangle,
// the collapsed panels and the caption-button toggles; a damaged file loads clamped or not at
// all.
#include "controls/core/caption_button.h"
#include "controls/core/control_state.h"
#include "controls/core/top_window.h"
#include "controls/tests/control_test_peer.h"
#include "controls/tests/top_window_fixture.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A window with a collapsable panel, a child that stores nothing and a switchable caption
// button whose toggle lives in `toggle`.
struct StatefulWindow {
    explicit StatefulWindow(std::uint8_t& toggle) : window(nullptr, "Stateful", "Stateful") {
        panel = new TwControl(&window, "Panel");
        panel->GetFlags().SetCollapsable(true);
        new TwControl(&window, "Plain");
        button = new TwCaptionButton();
        button->flags |= TwCaptionButton::Switchable;
        button->name = "Pin";
        button->toggle = &toggle;
        window.AddCaptionButton(std::unique_ptr<TwCaptionButton>(button));
    }

    TwWindow window;
    TwControl* panel = nullptr;
    TwCaptionButton* button = nullptr;
};

class TwControlStateTest : public TopWindowFixture {
protected:
    void WriteStateFile(const std::string& text) {
        std::ofstream(StateFile("Stateful"), std::ios::binary) << text;
    }
};

TEST_F(TwControlStateTest, WrittenAndReadBackRestoresTheRectangleAndStates) {
    std::uint8_t toggle = 1;
    {
        StatefulWindow saved(toggle);
        saved.window.SetPositionValue(TwPoint{200, 150});
        saved.window.SetSizeValue(TwPoint{400, 300});
        saved.panel->GetFlags().SetCollapsed(true);
        EXPECT_FALSE(saved.window.SaveStateToFile());
    }

    TwXMLItem file;
    file.LoadFromFile(TwString::FromChars(StateFile("Stateful").c_str()));
    EXPECT_EQ(file.name, TwString("ControlState"));
    EXPECT_EQ(file.GetAttribute("windowposx"), TwString("200"));
    EXPECT_EQ(file.GetAttribute("windowsizey"), TwString("300"));
    EXPECT_EQ(file.GetAttribute("Pin"), TwString("1"));
    ASSERT_NE(file.FindSubItem("Panel"), nullptr);
    EXPECT_EQ(file.FindSubItem("Panel")->GetAttribute("collapsed"), TwString("1"));
    EXPECT_EQ(file.FindSubItem("Plain"), nullptr) << "a child that stores nothing leaves none";

    toggle = 0;
    StatefulWindow loaded(toggle);
    EXPECT_EQ(loaded.window.LoadStateFromFile(), 0);
    EXPECT_EQ(loaded.window.GetPositionValue(), (TwPoint{200, 150}));
    EXPECT_EQ(loaded.window.GetSizeValue(), (TwPoint{400, 300}));
    EXPECT_EQ(loaded.window.GetNativeWindow()->GetRect(), (TwRect{200, 150, 599, 449}));
    EXPECT_TRUE(loaded.window.GetWindowState().IsWindowRectRestored());
    EXPECT_TRUE(loaded.panel->GetFlags().IsCollapsed());
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(loaded.button->stateGiven, 1);
}

TEST_F(TwControlStateTest, TogglesAreWrittenAlwaysButReadOnlyWithSubControlState) {
    std::uint8_t toggle = 1;
    {
        StatefulWindow saved(toggle);
        saved.window.GetFlags().SetSaveSubControlState(false);
        EXPECT_FALSE(saved.window.SaveStateToFile());
    }
    toggle = 0;
    StatefulWindow loaded(toggle);
    loaded.window.GetFlags().SetSaveSubControlState(false);
    EXPECT_EQ(loaded.window.LoadStateFromFile(), 0);
    EXPECT_EQ(toggle, 0);
    EXPECT_EQ(loaded.button->stateGiven, 0);
}

TEST_F(TwControlStateTest, MissingFileOrNoModuleLeavesTheWindowAsLaidOut) {
    std::uint8_t toggle = 0;
    StatefulWindow window(toggle);
    window.window.SetPositionValue(TwPoint{5, 6});
    EXPECT_EQ(window.window.LoadStateFromFile(), 1);
    EXPECT_EQ(window.window.GetPositionValue(), (TwPoint{5, 6}));

    TwControl plain(nullptr, "NoWindows");
    TwSetWindows(nullptr);
    EXPECT_EQ(TwControlTestPeer::GetStateFilePath(plain).IsEmpty(), TwGetModule() == nullptr);
    TwSetWindows(windows.get());
}

struct DamagedCase {
    const char* what;
    const char* text;
    std::int32_t loadResult;
    bool restored;
};

class TwDamagedStateTest : public TwControlStateTest,
                           public testing::WithParamInterface<DamagedCase> {};

// Whatever the file holds, the window ends up with states and a rectangle it can show.
TEST_P(TwDamagedStateTest, LoadsClampedOrNotAtAll) {
    const DamagedCase& tested = GetParam();
    WriteStateFile(tested.text);
    std::uint8_t toggle = 0;
    StatefulWindow loaded(toggle);
    loaded.window.SetPositionValue(TwPoint{11, 12});
    loaded.window.SetSizeValue(TwPoint{100, 80});

    EXPECT_EQ(loaded.window.LoadStateFromFile(), tested.loadResult) << tested.what;
    EXPECT_EQ(loaded.window.GetWindowState().IsWindowRectRestored(), tested.restored)
        << tested.what;
    EXPECT_LE(toggle, 1) << tested.what;
    const TwPoint position = loaded.window.GetPositionValue();
    const TwPoint size = loaded.window.GetSizeValue();
    EXPECT_GE(size.x, 1) << tested.what;
    EXPECT_GE(size.y, 1) << tested.what;
    if (tested.restored) {
        const TwRect area = TwDefaultWorkArea;
        EXPECT_GE(position.x, area.left) << tested.what;
        EXPECT_GE(position.y, area.top) << tested.what;
        EXPECT_LE(position.x + size.x - 1, area.right) << tested.what;
        EXPECT_LE(position.y + size.y - 1, area.bottom) << tested.what;
    } else {
        EXPECT_EQ(position, (TwPoint{11, 12})) << tested.what;
        EXPECT_EQ(size, (TwPoint{100, 80})) << tested.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TwDamagedStateTest,
    testing::Values(
        DamagedCase{"not XML", "<ControlState windowposx=", 1, false},
        DamagedCase{"empty file", "", 1, false},
        DamagedCase{"toggle and collapsed out of range",
                    "<ControlState Pin=\"255\"><Panel collapsed=\"-7\"/></ControlState>", 0, false},
        DamagedCase{"zero and negative sizes",
                    "<ControlState windowposx=\"10\" windowposy=\"10\" windowsizex=\"-40\" "
                    "windowsizey=\"0\"/>",
                    0, true},
        DamagedCase{"numbers beyond 32 bits",
                    "<ControlState windowposx=\"99999999999999\" windowposy=\"-99999999999\" "
                    "windowsizex=\"99999999999\" windowsizey=\"12\"/>",
                    0, false},
        DamagedCase{"wider than the screen",
                    "<ControlState windowposx=\"100\" windowposy=\"0\" windowsizex=\"3000\" "
                    "windowsizey=\"50\"/>",
                    0, true},
        DamagedCase{"text instead of numbers",
                    "<ControlState windowposx=\"left\" windowposy=\"top\" windowsizex=\"wide\" "
                    "windowsizey=\"12px\"/>",
                    0, true},
        DamagedCase{"no windowposx restores nothing",
                    "<ControlState windowposy=\"5\" windowsizex=\"10\" windowsizey=\"10\"/>", 0,
                    false}));

TEST_F(TwControlStateTest, DamagedCountsAreClampedToOneOrZero) {
    WriteStateFile("<ControlState Pin=\"255\"><Panel collapsed=\"-7\"/></ControlState>");
    std::uint8_t toggle = 0;
    StatefulWindow loaded(toggle);
    EXPECT_EQ(loaded.window.LoadStateFromFile(), 0);
    EXPECT_EQ(toggle, 1);
    EXPECT_TRUE(loaded.panel->GetFlags().IsCollapsed());
}

TEST_F(TwControlStateTest, MaximizedStateFillsTheWorkAreaOnlyForAResizableWindow) {
    struct Case {
        bool resizable;
        TwPoint position;
    };
    for (const Case tested : {Case{true, TwPoint{0, 0}}, Case{false, TwPoint{11, 12}}}) {
        WriteStateFile("<ControlState maximized=\"1\" windowposx=\"300\"/>");
        std::uint8_t toggle = 0;
        StatefulWindow loaded(toggle);
        loaded.window.GetFlags().SetResizableX(tested.resizable);
        loaded.window.GetFlags().SetResizableY(tested.resizable);
        loaded.window.SetPositionValue(TwPoint{11, 12});
        EXPECT_EQ(loaded.window.LoadStateFromFile(), 0);
        EXPECT_TRUE(loaded.window.GetWindowState().IsWindowRectRestored());
        EXPECT_EQ(loaded.window.GetPositionValue(), tested.position)
            << "resizable " << tested.resizable;
    }
}

TEST_F(TwControlStateTest, AButtonThatIsNotSwitchableIsNeitherWrittenNorRead) {
    std::uint8_t toggle = 0;
    std::uint8_t quietToggle = 1;
    {
        StatefulWindow saved(toggle);
        auto* quiet = new TwCaptionButton();
        quiet->name = "Quiet";
        quiet->toggle = &quietToggle;
        saved.window.AddCaptionButton(std::unique_ptr<TwCaptionButton>(quiet));
        EXPECT_FALSE(saved.window.SaveStateToFile());
    }
    TwXMLItem file;
    file.LoadFromFile(TwString::FromChars(StateFile("Stateful").c_str()));
    EXPECT_EQ(file.FindAttribute("Quiet"), nullptr);

    WriteStateFile("<ControlState Quiet=\"0\"/>");
    StatefulWindow loaded(toggle);
    auto* quiet = new TwCaptionButton();
    quiet->name = "Quiet";
    quiet->toggle = &quietToggle;
    loaded.window.AddCaptionButton(std::unique_ptr<TwCaptionButton>(quiet));
    EXPECT_EQ(loaded.window.LoadStateFromFile(), 0);
    EXPECT_EQ(quietToggle, 1);
    EXPECT_EQ(quiet->stateGiven, 0);
}

TEST_F(TwControlStateTest, TheFirstLayoutPassLoadsTheStateOnceAndCentresOnlyWithoutARectangle) {
    struct Case {
        const char* what;
        const char* file; // null: no state file
        TwPoint position;
    };
    // The off-screen work area is 1920 x 1080; a 400 x 300 window is centred at (759, 389).
    for (const Case tested :
         {Case{"restored",
               "<ControlState windowposx=\"40\" windowposy=\"30\" windowsizex=\"400\" "
               "windowsizey=\"300\"/>",
               TwPoint{40, 30}},
          Case{"no file", nullptr, TwPoint{759, 389}},
          Case{"no rectangle stored", "<ControlState/>", TwPoint{759, 389}}}) {
        std::filesystem::remove(StateFile("Stateful"));
        if (tested.file != nullptr) {
            WriteStateFile(tested.file);
        }
        std::uint8_t toggle = 0;
        StatefulWindow window(toggle);
        window.window.GetFlags().SetAutoDetectMinimalSize(false);
        window.window.SetSizeValue(TwPoint{400, 300});
        window.window.SetPositionValue(TwPoint{1, 2});
        window.window.RealizeWindow();
        EXPECT_TRUE(window.window.GetWindowState().IsStateLoaded()) << tested.what;
        EXPECT_EQ(window.window.GetPositionValue(), tested.position) << tested.what;
        EXPECT_FALSE(window.window.GetFlags().IsMoveToScreenCenter()) << tested.what;

        // A later pass neither loads again nor centres.
        WriteStateFile("<ControlState windowposx=\"90\" windowposy=\"80\"/>");
        window.window.SetPositionValue(TwPoint{5, 6});
        window.window.RealizeWindow();
        EXPECT_EQ(window.window.GetPositionValue(), (TwPoint{5, 6})) << tested.what;
    }
}

TEST_F(TwControlStateTest, AStoredRectangleIsPlacedOnTheMonitorItFallsOn) {
    // The primary 1920 x 1080 and a second monitor to its right, 1280 x 1024, its top 40 pixels
    // taken by a panel.
    const TwRect primary{0, 0, 1919, 1079};
    offscreen->SetMonitors(
        {TwMonitor{primary, primary, true},
         TwMonitor{TwRect{1920, 0, 3199, 1023}, TwRect{1920, 40, 3199, 1023}, false}});
    struct Case {
        const char* what;
        TwPoint stored;
        TwPoint position;
    };
    for (const Case tested : {
             Case{"inside the primary", TwPoint{100, 50}, TwPoint{100, 50}},
             Case{"across the second's right edge", TwPoint{3000, 100}, TwPoint{2800, 100}},
             Case{"under the second's panel", TwPoint{2000, 10}, TwPoint{2000, 40}},
             Case{"right of both, nearest the second", TwPoint{3300, 500}, TwPoint{2800, 500}},
         }) {
        WriteStateFile("<ControlState windowposx=\"" + std::to_string(tested.stored.x) +
                       "\" windowposy=\"" + std::to_string(tested.stored.y) +
                       "\" windowsizex=\"400\" windowsizey=\"300\"/>");
        std::uint8_t toggle = 0;
        StatefulWindow loaded(toggle);
        EXPECT_EQ(loaded.window.LoadStateFromFile(), 0) << tested.what;
        EXPECT_EQ(loaded.window.GetPositionValue(), tested.position) << tested.what;
        EXPECT_EQ(loaded.window.GetSizeValue(), (TwPoint{400, 300})) << tested.what;
    }
    // A window's own work area is its monitor's; without a window, the primary's.
    std::uint8_t toggle = 0;
    StatefulWindow placed(toggle);
    placed.window.SetPositionValue(TwPoint{2500, 100});
    placed.window.SetSizeValue(TwPoint{400, 300});
    EXPECT_EQ(TwControl::GetWorkArea(&placed.window), (TwRect{1920, 40, 3199, 1023}));
    EXPECT_EQ(TwControl::GetWorkArea(nullptr), primary);
    offscreen->SetMonitors({});
}

} // namespace
