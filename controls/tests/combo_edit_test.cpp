// Tests of the combo edit: showing its menu by button and keys, choosing and cancelling, the keys
// it leaves to the edit, its items from code and XML, and its help.
#include "controls/core/top_window.h"
#include "controls/lists/combo_edit.h"

#include "controls/basic/button.h"
#include "controls/tests/popup_test_fixture.h"
#include "foundation/core/exception.h"
#include "foundation/text/string_list.h"
#include "windows/virtual_keys.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

TwStringList Texts(std::initializer_list<const char*> texts) {
    TwStringList list;
    for (const char* text : texts) {
        list.Add(TwString(text));
    }
    return list;
}

class TwComboEditTest : public TwPopupTest {
protected:
    TwComboEditTest() : host(MakeHost()) {
        combo = new TwComboEdit(host.get(), "Rate", "48000");
        combo->SetSizeValue({200, 20});
        host->UpdateClipRects();
        combo->SetItems(Texts({"44100", "48000", "96000"}));
        combo->SetFocus();
        combo->GetNotifyEvent().AddHandler(&notified, &TwNotifyCounter::OnNotify);
    }

    TwComboEdit::Menu& Menu() { return combo->GetMenu(); }
    // A key pressed and released in the host window, as the window system delivers it.
    void Press(int key) {
        host->DispatchEvent(Key(TwSystemEvent::KeyDown, key));
        host->DispatchEvent(Key(TwSystemEvent::KeyUp, key));
        RunPostedEvents();
    }
    void PressInMenu(int key) {
        Menu().DispatchEvent(Key(TwSystemEvent::KeyDown, key));
        Menu().DispatchEvent(Key(TwSystemEvent::KeyUp, key));
        RunPostedEvents();
    }
    void ClickButton() {
        combo->GetMenuButton()->Click(0, 0);
        RunPostedEvents();
    }
    void Choose(int row) {
        Menu().SetCurrentItem(row, false);
        PressInMenu(TwVirtualKey::Return);
    }

    class TwNotifyCounter : public TwEventTarget {
    public:
        void OnNotify(const TwOnNotifyParams&) { ++count; }
        int count = 0;
    };

    std::unique_ptr<TwControl> host;
    TwComboEdit* combo = nullptr; // a child of the host
    TwNotifyCounter notified;
};

TEST_F(TwComboEditTest, ButtonIsAChildThatSharesTheHelp) {
    TwButton* button = combo->GetMenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetParent(), combo);
    EXPECT_EQ(button->GetName(), TwString("Menu"));
    EXPECT_TRUE(button->GetFlags().IsUseParentHelp());
}

TEST_F(TwComboEditTest, ChoosingReplacesTheTextAndTheMenuRemembersTheRow) {
    ClickButton();
    ASSERT_TRUE(Menu().GetFlags().IsVisible());
    EXPECT_EQ(Menu().GetWindowState().GetOwnerWindow(), host.get());
    EXPECT_TRUE(Native(Menu()).grabbed);
    Choose(2);
    EXPECT_FALSE(Menu().GetFlags().IsVisible());
    EXPECT_EQ(combo->GetText(), TwString("96000"));
    EXPECT_EQ(notified.count, 0) << "the text is set as the program sets it";

    // Typing edits the chosen text and leaves the menu's row alone.
    combo->SetCaret(5);
    host->DispatchEvent([] {
        TwSystemEvent event;
        event.type = TwSystemEvent::Character;
        event.character = u'1';
        return event;
    }());
    RunPostedEvents();
    EXPECT_EQ(combo->GetText(), TwString("960001"));
    ClickButton();
    EXPECT_EQ(Menu().GetCurrentIndex(), 2);
    PressInMenu(TwVirtualKey::Escape);
    EXPECT_EQ(combo->GetText(), TwString("960001"));
}

TEST_F(TwComboEditTest, AnItemKeepsItsTextWhenItsContentIsReplaced) {
    TwComboEdit::MenuItem& item = *Menu().GetItem(2);
    item.content = TwContentRef::FromText("shown otherwise", 24);
    EXPECT_EQ(item.GetText(), TwString("96000"));
    EXPECT_EQ(item.value, 0);
    EXPECT_EQ(Menu().FindItem(TwString("96000")), 2);
    ClickButton();
    Choose(2);
    EXPECT_EQ(combo->GetText(), TwString("96000"));
}

TEST_F(TwComboEditTest, NothingChangesWithoutANewChoice) {
    const struct {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"escape", [this] { PressInMenu(TwVirtualKey::Escape); }},
        {"a click elsewhere",
         [this] {
             Menu().DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, -5, 300));
             RunPostedEvents();
         }},
        {"the same text", [this] { Choose(1); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        combo->SetText("48000");
        combo->SetSelection(1, 3);
        ClickButton();
        ASSERT_TRUE(Menu().GetFlags().IsVisible());
        entry.close();
        EXPECT_FALSE(Menu().GetFlags().IsVisible());
        EXPECT_FALSE(Native(Menu()).grabbed);
        EXPECT_EQ(combo->GetText(), TwString("48000"));
        EXPECT_EQ(combo->GetSelectionEnd(), 3) << "an equal text is not set again";
        EXPECT_EQ(notified.count, 0);
    }
}

TEST_F(TwComboEditTest, AnEmptyMenuOpensAndClosesWithoutEffect) {
    combo->SetItems(TwStringList());
    EXPECT_EQ(Menu().GetItemCount(), 0);
    ClickButton();
    EXPECT_TRUE(Menu().GetFlags().IsVisible());
    PressInMenu(TwVirtualKey::Return); // nothing to choose
    PressInMenu(TwVirtualKey::Escape);
    EXPECT_FALSE(Menu().GetFlags().IsVisible());
    EXPECT_EQ(combo->GetText(), TwString("48000"));
}

TEST_F(TwComboEditTest, UpAndDownOnlyShowTheMenu) {
    for (const int key : {TwVirtualKey::Up, TwVirtualKey::Down}) {
        SCOPED_TRACE(key);
        combo->SetCaret(2);
        combo->SetSelection(2, 4);
        EXPECT_EQ(host->DispatchEvent(Key(TwSystemEvent::KeyDown, key)), 1);
        EXPECT_TRUE(Menu().GetFlags().IsVisible());
        EXPECT_EQ(host->DispatchEvent(Key(TwSystemEvent::KeyUp, key)), 1);
        EXPECT_EQ(combo->GetCaret(), 2);
        EXPECT_EQ(combo->GetSelectionAnchor(), 2);
        EXPECT_EQ(combo->GetSelectionEnd(), 4);
        PressInMenu(TwVirtualKey::Escape);
    }
    // Other keys stay the edit's.
    Press(TwVirtualKey::Home);
    EXPECT_EQ(combo->GetCaret(), 0);
    EXPECT_FALSE(Menu().GetFlags().IsVisible());
}

TEST_F(TwComboEditTest, DestroyedWithItsMenuOpenItLeavesNoOwnedWindowBehind) {
    ClickButton();
    ASSERT_TRUE(Menu().GetFlags().IsVisible());
    ASSERT_FALSE(host->GetWindowState().GetOwnedWindows().empty());
    delete combo; // the host lives on; AddressSanitizer checks that nothing points at the menu
    combo = nullptr;
    EXPECT_TRUE(host->GetWindowState().GetOwnedWindows().empty());
    host.reset();
}

TEST_F(TwComboEditTest, XmlReadsTheItemsAndRefusesAnItemWithoutText) {
    // The item elements are the combo edit's data: no control is made for them.
    struct CreatorSwap {
        TwControl::XmlChildrenCreator previous =
            TwControl::SetXmlChildrenCreator([](TwControl*, TwXMLItem&, bool) {});
        ~CreatorSwap() { TwControl::SetXmlChildrenCreator(previous); }
    } swap;
    TwXMLItem element("comboedit");
    element.SetAttribute("text", "Saw");
    TwXMLItem* items = element.AddSubItem("items");
    items->AddSubItem("item")->SetAttribute("text", "Sine");
    items->AddSubItem("other")->SetAttribute("text", "Ignored");
    items->AddSubItem("item")->SetAttribute("text", "Square");
    combo->LoadFromXml(element);
    EXPECT_EQ(combo->GetText(), TwString("Saw"));
    ASSERT_EQ(Menu().GetItemCount(), 2);
    EXPECT_EQ(Menu().GetItem(0)->GetText(), TwString("Sine"));
    EXPECT_EQ(Menu().GetItem(1)->GetText(), TwString("Square"));
    EXPECT_EQ(Menu().GetItem(1)->value, 0);

    items->AddSubItem("item"); // no text
    try {
        combo->LoadFromXml(element);
        ADD_FAILURE() << "an item without text was accepted";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("Could not find required attribute (text)."));
    }
    EXPECT_EQ(Menu().GetItemCount(), 2) << "the earlier texts stay";

    TwXMLItem bare("comboedit");
    combo->LoadFromXml(bare);
    EXPECT_EQ(Menu().GetItemCount(), 0);
    EXPECT_NE(bare.FindSubItem("items"), nullptr);
}

TEST_F(TwComboEditTest, HelpIsTheEditsThenTheComboEdits) {
    TwXMLItem help("help");
    combo->WriteHelpInfo(help);
    EXPECT_EQ(help.GetAttribute("controlname"), TwString("Combo-edit"));
    EXPECT_EQ(help.GetAttribute("control"),
              TwString("Combo-edit control is editable like normal editor, however you can use "
                       "button located on the right side to show a menu containing predefined "
                       "values "));
    const auto& lines = help.GetSubItems();
    ASSERT_EQ(lines.Count(), 6); // the edit's five, then the menu's
    EXPECT_EQ(lines[0]->text,
              TwString("<control>Shift+arrows/home/end</control> modifies selection."));
    EXPECT_EQ(lines[5]->text, TwString("<control>Up, Down or Space key</control> or a click on "
                                       "the button shows the menu."));
}

} // namespace
