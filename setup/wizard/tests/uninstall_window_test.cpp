// The uninstall window headless: the note text from the reasons and the comments, and a missing
// installation record.
#include "controls/basic/static_controls.h"
#include "layout/tests/message_box_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "setup/wizard/uninstall_window.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

TEST(TwUninstallWindowTest, NoteTextHoldsTheTickedReasonsAndTheTrimmedComments) {
    const auto text = [](std::array<bool, TwUninstallWindow::ReasonCount> ticked,
                         const char* comments) {
        return Utf8(TwUninstallWindow::MakeNoteText(ticked, TwString(comments)));
    };
    EXPECT_EQ(text({}, ""), "");
    EXPECT_EQ(text({}, "  \n "), ""); // nothing to send: no note
    EXPECT_EQ(text({}, " Too loud. "), "\n\nToo loud.");
    // The reasons as the program states them, markup included, whatever the boxes show.
    EXPECT_EQ(text({false, true, false, false, true}, "Crashes."),
              "It is too complicated for me.\n"
              "It does not work... <i>(please specify what it does)</i>\n\n\nCrashes.");
}

TEST(TwUninstallWindowTest, MissingRecordShowsTheErrorAndEndsAtOnce) {
    OffscreenGui gui("TwUninstallWindowTest");
    MessageBoxDriver errors(*gui.windows);
    TwString shown;
    errors
        .Then([&](TwMessageDialogWindow& box) {
            shown = box.GetMessageStatic()->GetContent().GetData()->text;
        })
        .Then(MessageBoxDriver::Key(*gui.system, TwVirtualKey::Return))
        .Start();
    TwUninstallWindowSource source;
    source.statePath = TwString("/nonexistent/setup.state");
    TwUninstallWindow window(source);
    EXPECT_EQ(Utf8(shown), "Sorry. The software definition file has not been found.");
    EXPECT_FALSE(window.IsRecordLoaded());
    EXPECT_EQ(window.ShowModal(nullptr), 1);
}
