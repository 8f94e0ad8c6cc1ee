// The note windows on the off-screen window system: their parts, the refused empty note, the
// submission through the loopback server, and the author entries of a preset submission.
#include "layout/dialogs/note_window.h"

#include "controls/basic/static_controls.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "layout/dialogs/button_rows.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/note_submission.h"
#include "testing/loopback_server.h"
#include "testing/string_text.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

// Checks the note windows by calling their own methods, with no display and no outside server.
// Each test builds its windows as locals over the fixture's gui, so they are gone before the gui
// clears the global window registry. Submissions go to a loopback server whose recorded requests
// are compared, while stored entries are read back from an XML element. The one modal run is ended
// by a key that a driver sends from inside the modal loop.
class TwNoteWindowTest : public testing::Test {
protected:
    OffscreenGui gui{"TwNoteWindowTest"};
};

TEST_F(TwNoteWindowTest, ContactFormRefusesAnEmptyNoteAndPostsBlanks) {
    TwNoteWindow bare(nullptr, "note", TwString(), TwContentRef());
    EXPECT_EQ(Utf8(bare.GetCaption()), "Enter your note");
    EXPECT_EQ(bare.GetInfo(), nullptr);
    EXPECT_EQ(Utf8(bare.GetEmailEdit().GetName()), "email");
    EXPECT_EQ(Utf8(bare.GetTextEdit().GetName()), "text");
    try {
        // The reserved domain never resolves, so a request sent by mistake fails with some other
        // message. The check of the exact text below tells the refusal from such a network
        // failure.
        bare.Submit("https://example.invalid/submitnoteprog.php", "S", "1");
        ADD_FAILURE() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Utf8(exception.GetMessage()), "You did not specify any note.");
    }

    TwLoopbackHTTPServer server;
    server.AddReply(TwLoopbackHTTPServer::MakeReply(200, "OK", ""));
    const TwString address = TwString::FromChars(
        ("http://127.0.0.1:" + std::to_string(server.GetPort()) + "/submitnoteprog.php").c_str());
    TwNoteWindow window(nullptr, "note", "Contact", TwContentRef::FromText("Write to us.", 11));
    ASSERT_NE(window.GetInfo(), nullptr);
    // A single blank counts as a note: only an empty text is refused.
    window.GetTextEdit().SetText(" ");
    window.GetEmailEdit().SetText("a@b.c");
    window.Submit(address, "S", "1");
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_EQ(server.GetRequests()[0].body.rfind("email=a%40b%2Ec&text=%20&subject=S", 0), 0u);
}

// The contact form's text aims at a box twice as wide as a plain plastic text would.
TEST_F(TwNoteWindowTest, ContactInformationWrapsToAWideBox) {
    TwString text;
    for (int i = 0; i < 40; ++i) {
        text = text.Concat("You can present your notes, opinions and ideas. ");
    }
    TwPoint sizes[2];
    for (int i = 0; i < 2; ++i) {
        TwNoteWindow window(nullptr, "note", "Contact", TwContentRef::FromText(text, 11));
        // The first pass keeps the aspect the window chose, the second sets 1.0 on the same text,
        // so a wider first box must also be the lower one.
        if (i == 1) {
            window.GetInfo()->SetPlasticAspect(1.0f);
        }
        window.GetInfo()->AdjustPlasticSize(sizes[i].x, sizes[i].y);
    }
    EXPECT_GT(sizes[0].x, sizes[1].x);
    EXPECT_LT(sizes[0].y, sizes[1].y);
}

TEST_F(TwNoteWindowTest, PresetWindowStoresOnlyFilledEntriesAndConfirmsWithReturn) {
    TwNoteWindowWithAttachement window("SendPreset", TwString());
    EXPECT_EQ(Utf8(window.GetCaption()), "Submit preset");
    EXPECT_EQ(Utf8(window.GetNameEdit().GetHintText()), "Not required");
    EXPECT_TRUE(window.GetEmailEdit().GetHintText().IsEmpty());
    window.GetEmailEdit().SetText("me@x.org");
    TwXMLItem author("AUTHOR");
    window.Store(author);
    // The name edit was left empty and adds no attribute, so the e-mail is the single one.
    EXPECT_EQ(author.GetAttributeCount(), 1);
    EXPECT_EQ(Utf8(author.GetAttribute("Email")), "me@x.org");
    EXPECT_TRUE(author.text.IsEmpty());

    using Driver = ModalWindowDriver<TwNoteWindowWithAttachement>;
    Driver driver(*gui.windows);
    // Started before ShowModal, which blocks until the window ends; a run ended by the driver
    // would return 99 instead of 1.
    driver.Then(Driver::Key(*gui.system, TwVirtualKey::Return)).Start();
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    EXPECT_FALSE(driver.TimedOutOnce());
}

} // namespace
