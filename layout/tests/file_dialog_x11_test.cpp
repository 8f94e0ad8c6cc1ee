// The file dialog on an X display: a second client clicks a file's row and then "ok", and the
// dialog ends with that file.
#include "layout/dialogs/file_dialog.h"

#include "controls/basic/button.h"
#include "controls/lists/file_selector.h"
#include "controls/tests/flat_test_style.h"
#include "layout/tests/modal_window_driver.h"
#include "platform/x11/window_system_x11.h"
#include "streams/path.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

class TwFileDialogX11Test : public testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        for (const char* file : {"A/one.xml", "A/two.xml"}) {
            std::filesystem::create_directories((folder.GetPath() / file).parent_path());
            std::ofstream(folder.GetPath() / file) << "x";
        }
        module.SetName("TwFileDialogX11Test");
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

    TemporaryHome home; // the accepted dialog stores its state there
    TemporaryFolder folder{"tw_file_dialog_x11"};
    TwModule module;
    std::unique_ptr<TwWindows> windows;
};

TEST_F(TwFileDialogX11Test, SecondClientPicksAFile) {
    TwFileDialog dialog("OpenPreset", false, "Open preset", nullptr,
                        FromNativePath(folder.GetPath().c_str()), TwFileSelector::DefaultOptions);
    // Read on the GUI thread once the dialog is open, handed to the user's thread.
    std::atomic<unsigned long> native{0};
    std::atomic<int> rowX{0};
    std::atomic<int> rowY{0};
    std::atomic<int> okX{0};
    std::atomic<int> okY{0};
    ModalWindowDriver<TwFileDialog> driver(*windows);
    driver
        .Then([&](TwFileDialog& open) {
            open.GetSelector()->SetPath(TwString("A"), TwString());
            TwFileListBox& list = *open.GetSelector()->GetList();
            const TwRect row = list.GetItemRect(list.FindItem(TwString("two.xml")));
            rowX = list.GetWindowOrigin().x + (row.left + row.right) / 2;
            rowY = list.GetWindowOrigin().y + (row.top + row.bottom) / 2;
            const TwButton& ok = *open.GetOkButton();
            okX = ok.GetWindowOrigin().x + ok.GetSizeValue().x / 2;
            okY = ok.GetWindowOrigin().y + ok.GetSizeValue().y / 2;
            native = static_cast<unsigned long>(open.GetNativeWindow()->GetNativeHandle());
        })
        .Start();

    // The user: waits for the dialog on the screen, clicks the row, then "ok". Clicks that are
    // not taken leave the dialog to the driver's deadline, which fails the test.
    std::atomic<bool> clicked{false};
    std::thread user([&] {
        TwXTestClient person;
        const bool seen = WaitUntil([&] {
            const Window window = native.load();
            return window != 0 && person.Viewable(window);
        });
        if (seen) {
            person.ClickLeft(native.load(), TwPoint{rowX.load(), rowY.load()});
            person.ClickLeft(native.load(), TwPoint{okX.load(), okY.load()});
            clicked = true;
        }
    });
    const std::int32_t result = dialog.ShowModal(nullptr);
    TwJoin(user);

    EXPECT_TRUE(clicked.load()) << "the dialog never showed";
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Utf8(dialog.GetFileName()), "two.xml");
    EXPECT_EQ(dialog.GetFilePath(),
              CombinePath(FromNativePath(folder.GetPath().c_str()), TwString("A/two.xml")));
}

} // namespace
