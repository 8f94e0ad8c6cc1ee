// The XML tags of the list box and the menu bar: each element makes its control, which reads its
// own items.
#include "layout/xml_control_loader.h"

#include "controls/basic/button.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/list_box.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_bar.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "streams/memory_stream.h"
#include "testing/exception_message.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Loads one XML element per case into a fresh window and checks that the tag made the right
// control class and that the control read its nested items. A case pairs the XML text with a
// check, and the loop wraps the text in a form, loads it, finds the child called "made" and hands
// it to the check. The GUI object and the registered tags must be in place before the first load,
// and the global pointer is cleared at the end.
TEST(TwListCreatorsTest, EachTagMakesItsControlWithItsItems) {
    struct Case {
        const char* element;
        // Returns nothing because ASSERT macros need a void function. A failed ASSERT leaves just
        // the check, and the loop goes on with the next case.
        std::function<void(TwControl&)> check;
    };
    const Case cases[] = {
        {R"(<listbox id="made" selected="1">
              <item text="One"/><item text="Two"/><item text="Three"/>
            </listbox>)",
         [](TwControl& made) {
             auto* list = dynamic_cast<TwListBox*>(&made);
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->GetItemCount(), 3);
             EXPECT_EQ(list->GetItem(2)->GetText(), TwString("Three"));
             // The selected attribute counts from 0, so "1" means the item "Two".
             EXPECT_EQ(list->GetCurrentIndex(), 1);
         }},
        {R"(<menubar id="made">
              <item text="File">
                <item text="Open" id="1"/>
                <item text="Recent"><item text="First" id="2"/></item>
              </item>
              <item text="Help"/>
            </menubar>)",
         [](TwControl& made) {
             auto* bar = dynamic_cast<TwMenuBar*>(&made);
             ASSERT_NE(bar, nullptr);
             ASSERT_EQ(bar->GetItemCount(), 2);
             TwMenu* file = bar->GetItem(0)->menu;
             ASSERT_NE(file, nullptr);
             // Counts one level: "Open" and "Recent" are two, and "First" belongs to the submenu
             // of "Recent".
             ASSERT_EQ(file->GetItemCount(), 2);
             EXPECT_NE(file->GetItem(1)->submenu, nullptr) << "nested items make a submenu";
             EXPECT_EQ(bar->GetItem(1)->menu, nullptr) << "a caption without items has no menu";
         }},
        {R"(<fileselector id="made"/>)",
         [](TwControl& made) {
             auto* selector = dynamic_cast<TwFileSelector*>(&made);
             ASSERT_NE(selector, nullptr);
             EXPECT_TRUE(selector->GetRootPath().IsEmpty()) << "the computer's roots";
             ASSERT_NE(selector->GetSplitter(), nullptr);
             for (const char* button : {"create", "rename", "delete"}) {
                 EXPECT_NE(Child<TwButton>(*selector->GetTree(), button), nullptr) << button;
             }
             EXPECT_NE(Child<TwButton>(*selector->GetList(), "delete"), nullptr);
             // The list side offers deleting but no creating, unlike the tree above.
             EXPECT_EQ(Child<TwButton>(*selector->GetList(), "create"), nullptr);
         }},
    };
    // Menus are popup windows: an off-screen window system makes them.
    TwWindows windows(nullptr, std::make_unique<TwWindowSystemOffscreen>());
    TwSetWindows(&windows);
    // The tags must be known to the loader before the first LoadFromXml below.
    TwControl::TwXmlLoader::Instance().RegisterAll();
    FakeLayoutStyle style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A new window per case keeps the search for "made" from finding the control of an earlier
        // case. It also goes before the style it points to.
        TwControl window(nullptr, "Editor");
        window.SetStyleValue(&style);
        window.SetSizeValue({400, 300});
        const auto form = Parse(std::string("<form><top>") + c.element + "</top></form>");
        ASSERT_EQ(MessageOf([&] { window.LoadFromXml(*form); }), NoException);
        TwControl* made = nullptr;
        for (TwControl* child : window.GetChildren()) {
            // The id attribute arrives as the control's name, by which it is found among the
            // window's direct children.
            made = child->GetName() == TwString("made") ? child : made;
        }
        ASSERT_NE(made, nullptr);
        c.check(*made);
    }
    // Cleared before the local object goes out of scope, or the global pointer would dangle.
    TwSetWindows(nullptr);
}

} // namespace
