// The loader makes a combo edit from "comboedit", with the predefined texts of its "items".
#include "controls/lists/combo_edit.h"
#include "foundation/core/exception.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/xml_control_loader.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "streams/memory_stream.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Loads a small XML text into a window through the control loader and checks the combo edit that
// results. A GUI object with a default style has to be set first, since the menu needs it, and it
// is unset again at the end.
TEST(TwComboEditCreatorTest, ComboEditElementBecomesAComboEditWithItsTexts) {
    TwControl::TwXmlLoader::Instance();
    // The combo edit's menu is a top window: it needs the GUI object.
    TwWindows windows(nullptr, std::make_unique<TwWindowSystemOffscreen>());
    auto made = std::make_unique<FakeLayoutStyle>();
    made->Initialize(&windows);
    windows.SetDefaultStyle(std::move(made));
    TwSetWindows(&windows);
    // Used as a scope guard: the deleter only unsets the pointer. It is declared after the GUI
    // object and before the window, so the window goes first, then the global pointer, then the
    // object, also when an ASSERT returns early.
    const std::unique_ptr<TwWindows, void (*)(TwWindows*)> unset(
        &windows, [](TwWindows*) { TwSetWindows(nullptr); });
    TwControl window(nullptr, "Editor");
    const std::string text = R"(<window>
  <comboedit id="rate" text="48000">
    <items><item text="44100"/><item text="48000"/><item text="96000"/></items>
  </comboedit>
</window>)";
    auto element = std::make_unique<TwXMLItem>();
    TwMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    // Writing leaves the stream at its end, so loading needs it rewound.
    stream.Seek(0, TwStream::FromStart);
    ASSERT_TRUE(element->Load(stream));
    try {
        TwControl::TwXmlLoader::Instance().CreateChildren(&window, *element, false);
    } catch (const TwException& error) {
        FAIL() << error.GetMessage();
    }

    ASSERT_EQ(window.GetChildren().size(), 1u);
    auto* combo = dynamic_cast<TwComboEdit*>(window.GetChildren()[0]);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetName(), TwString("rate"));
    EXPECT_EQ(combo->GetText(), TwString("48000"));
    ASSERT_EQ(combo->GetMenu().GetItemCount(), 3);
    // Items count from 0, so index 2 is the third text.
    EXPECT_EQ(combo->GetMenu().GetItem(2)->GetText(), TwString("96000"));
}

} // namespace
