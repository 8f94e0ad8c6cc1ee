// A message box on an X display: it appears laid out on the screen and a click of a second
// client on its button ends it.
#include "layout/dialogs/message_dialog.h"

#include "controls/basic/button.h"
#include "controls/tests/flat_test_style.h"
#include "layout/tests/message_box_driver.h"
#include "platform/x11/window_system_x11.h"
#include "testing/bounded_wait.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

class TwMessageDialogX11Test : public testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        module.SetName("TwMessageDialogX11Test");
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

TEST_F(TwMessageDialogX11Test, ErrorBoxIsShownAndEndsOnAClickOfItsButton) {
    // Read on the GUI thread once the box is laid out, handed to the user's thread.
    std::atomic<unsigned long> boxWindow{0};
    std::atomic<int> clickX{0};
    std::atomic<int> clickY{0};
    std::atomic<int> cornerX{0};
    std::atomic<int> cornerY{0};
    std::atomic<bool> clicked{false};
    MessageBoxDriver driver(*windows);
    driver
        .Then([&](TwMessageDialogWindow& box) {
            const TwButton& button = *box.GetButton(0);
            clickX = button.GetWindowOrigin().x + button.GetSizeValue().x / 2;
            clickY = button.GetWindowOrigin().y + button.GetSizeValue().y / 2;
            cornerX = button.GetWindowOrigin().x + 1;
            cornerY = button.GetWindowOrigin().y + 1;
            boxWindow = static_cast<unsigned long>(box.GetNativeWindow()->GetNativeHandle());
        })
        .Start();

    // The user: waits for the button on the screen, then clicks it once. A click that is not
    // taken leaves the box to the driver's deadline, which fails the test instead of hanging it.
    std::thread user([&] {
        TwXTestClient person;
        const bool seen = WaitUntil([&] {
            const Window native = boxWindow.load();
            if (native == 0 || !person.Viewable(native)) {
                return false;
            }
            const std::vector<std::uint32_t> pixels =
                person.ReadPixels(native, cornerX.load(), cornerY.load(), 1, 1);
            return !pixels.empty() &&
                   pixels[0] == (FlatTestStyle::ButtonColor.ToValue() & 0xFFFFFFu);
        });
        if (seen) {
            person.ClickLeft(boxWindow.load(), TwPoint{clickX.load(), clickY.load()});
            clicked = true;
        }
    });
    TwMessageDialogWindow::ShowError(TwContentRef::FromText("The file is locked.", 24));
    TwJoin(user);

    EXPECT_TRUE(clicked.load()) << "the box never showed its button";
    EXPECT_FALSE(driver.TimedOutOnce()) << "the click did not end the box";
    EXPECT_TRUE(windows->GetTopWindows().empty());
}

} // namespace
