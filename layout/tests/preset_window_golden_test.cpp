// The preset window drawn by the textured style at 100 %: a folder tree and a preset list,
// against its golden picture. TW_UPDATE_GOLDEN=1 writes the picture anew.
#include "layout/presets/preset_window.h"

#include "controls/core/control.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "presets/preset_manager.h"
#include "streams/std_file_stream.h"
#include "styles/demo/style_demo_gui.h"
#include "testing/temporary_folder.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Renders the preset window off-screen and compares the bitmap with a stored picture, pixel by
// pixel. The test writes a presets file into a temporary home, points a manager at it and only
// then builds the window, which reads that file. This object is never asked to store anything.
struct Edited {
    bool LoadPreset(TwXMLItem& /*preset*/, TwControl* /*control*/) { return true; }
};

constexpr const char* Presets = R"(<?xml version="1.0" encoding="utf-8"?>
<TwGoldenpresets>
  <preset name="Init"/>
  <Directory Name="Bass">
    <preset name="Deep sub"/>
    <preset name="Round"/>
    <preset name="Growl"/>
    <preset name=""/>
    <Directory Name="Synth"/>
  </Directory>
  <Directory Name="Drums"><Directory Name="Kicks"/></Directory>
  <Directory Name="Pads"/>
</TwGoldenpresets>
)";

TEST(TwPresetWindowGoldenTest, FolderTreeAndPresetListAt100Percent) {
    TemporaryHome home("tw_preset_golden");
    std::filesystem::create_directories(home.GetDataHome());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the window reads it.
    std::ofstream(home.GetDataHome() / "TwGoldenpresets.xml") << Presets;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    Edited edited;
    TwPresetManagerT<Edited> manager;
    manager.name = "TwGolden";
    manager.object = &edited;
    // Counted through the folders in document order: "Init" is 0, "Deep sub" 1, "Round" 2.
    manager.currentPresetIndex = 2; // "Round" in "Bass"

    TwPresetWindow window(manager.GetAccess(), nullptr);
    window.ShowWindow();
    window.Resize(window.ScaleX(460), window.ScaleY(380));
    TwBitmap picture;
    ASSERT_NE(window.GetNativeWindow(), nullptr);
    ASSERT_TRUE(window.GetNativeWindow()->CopyWindowBitmap(picture));

    const std::filesystem::path golden =
        std::filesystem::path(TW_TEST_DATA_DIR) / "preset_window_100.png";
    // Only the first character is tested. The run that writes the picture returns before comparing
    // anything.
    if (const char* update = std::getenv("TW_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
        TwStdFileStream out(TwString::FromChars(golden.c_str()),
                            TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        picture.SavePNG(out);
        return;
    }
    TwBitmap expected;
    expected.LoadPNGFile(TwString::FromChars(golden.c_str()));
    // Both sizes must agree before the loop, which uses the drawn picture's bounds to index the
    // rows of both.
    ASSERT_EQ(picture.GetWidth(), expected.GetWidth());
    ASSERT_EQ(picture.GetHeight(), expected.GetHeight());
    int differing = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Alpha is forced to opaque on both sides, so 0x00102030 equals 0xFF102030 and only
            // colour counts. Each comparison adds 0 or 1.
            differing += (picture.GetRow(y)[x].ToValue() | 0xFF000000u) !=
                         (expected.GetRow(y)[x].ToValue() | 0xFF000000u);
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
