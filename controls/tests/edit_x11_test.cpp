// Edits on a private X display: text copied from one edit pastes into another through the
// server's clipboard, non-ASCII characters and surrogate pairs included.
#include "controls/tests/edit_test_fixture.h"
#include "platform/x11/window_system_x11.h"
#include "testing/test_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(TwEditX11Test, CopiedTextPastesThroughTheServersClipboard) {
    std::string failure;
    // Stops the test when no private display can be had, since the window system below needs a
    // server to connect to.
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) << failure;
    TwWindows windows(nullptr, std::make_unique<TwWindowSystemX11>());
    TwSetWindows(&windows);
    auto style = std::make_unique<TwEditTestStyle>();
    style->Initialize(&windows);
    windows.SetDefaultStyle(std::move(style));
    {
        // The inner scope ends the window before TwSetWindows(nullptr) and before the window
        // system goes away.
        TwControl window(nullptr, TwString("Window"));
        // Nine units for eight characters, as the pair counts twice.
        const std::u16string text = u"gr\u00fc\u00dfe \xD83D\xDE00!";
        auto* source = new TwEdit(&window, TwString("Source"),
                                  TwString::FromUnits(text.data(), static_cast<int>(text.size())));
        auto* target = new TwEdit(&window, TwString("Target"), TwString("<>"));
        source->SelectAll();
        source->CopySelection();
        // Puts the caret between the brackets, so the paste must keep both. It ends behind the
        // nine pasted units, at 10.
        target->SetCaret(1);
        target->PasteClipboard();
        EXPECT_EQ(TwEditTest::Units(target->GetText()), u"<" + text + u">");
        EXPECT_EQ(target->GetCaret(), 1 + static_cast<int>(text.size()));
    }
    TwSetWindows(nullptr);
}

} // namespace
