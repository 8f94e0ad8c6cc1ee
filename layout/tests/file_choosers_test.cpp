// The documentation page chooser that the XML control loader installs: the save dialog
// "generatedocumentation" for "htm" pages, and what it returns.
#include "layout/dialogs/file_choosers.h"

#include "controls/basic/button.h"
#include "controls/lists/file_selector.h"
#include "controls/text/edit.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/documentation_export.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "layout/xml_control_loader.h"
#include "streams/path.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Fetches the installed chooser, calls it twice while a driver works the modal dialog it opens,
// and compares the returned flag and path. The first round accepts the name "page", the second
// cancels.
TEST(TwFileChoosersTest, DocumentationPageChooserReturnsWhatTheDialogPicked) {
    OffscreenGui gui("TwFileChoosersTest");
    TemporaryFolder folder("tw_file_choosers");
    // Must come before the chooser is read, because creating the loader installs it.
    TwControl::TwXmlLoader::Instance();
    // The setter returns the previous chooser, so passing null is the way to read it; the next
    // line puts it back.
    const TwDocumentationPageChooser chooser = TwSetDocumentationPageChooser(nullptr);
    TwSetDocumentationPageChooser(chooser);
    ASSERT_NE(chooser, nullptr);
    TwControl window(nullptr, "window");
    window.InitWindow(nullptr, TwString("Window"), 1, {0, 0}, {100, 100}, 0);
    const TwString where = FromNativePath(folder.GetPath().c_str());

    for (const bool accept : {true, false}) {
        ModalWindowDriver<TwFileDialog> driver(*gui.windows);
        driver
            .Then([&](TwFileDialog& dialog) {
                EXPECT_EQ(Utf8(dialog.GetName()), "generatedocumentation");
                dialog.GetSelector()->SetPath(where, TwString());
                dialog.GetFileNameEdit()->SetText(TwString("page"));
            })
            .Then([accept](TwFileDialog& dialog) {
                (accept ? dialog.GetOkButton() : dialog.GetCancelButton())->Click(0, 0);
            });
        // Started before the call, since the chooser returns only once the dialog has been closed.
        driver.Start();
        TwString path;
        EXPECT_EQ(chooser(window, path), accept);
        EXPECT_FALSE(driver.TimedOutOnce());
        // Accepting adds the extension to the typed "page"; cancelling leaves the path empty.
        EXPECT_EQ(std::filesystem::path(Utf8(path)),
                  accept ? folder.GetPath() / "page.htm" : std::filesystem::path());
    }
}

} // namespace
