// The XML creators of the colour editor and the colour select button: one form with both.
#include "layout/xml_control_loader.h"

#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/text/edit.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/tests/xml_form_text.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads one XML form with two colour editors and two colour select buttons, then reads the colours
// back. Each kind appears once with a colour attribute and once without, which shows both the
// parsing and the defaults.
TEST(TwColorCreatorsTest, FormMakesTheEditorAndTheSelectButton) {
    TwControl::TwXmlLoader::Instance().RegisterAll();
    // Declared before the window, which gets its address, so the style is destroyed after it.
    FakeLayoutStyle style;
    TwControl window(nullptr, "Settings");
    window.SetStyleValue(&style);
    window.SetSizeValue({600, 400});
    const auto element = Parse(R"(<form>
      <top>
        <coloreditor id="tint" color="FF000080"/>
        <coloreditor id="plain"/>
        <colorselectbutton id="pick" color="00FF00"/>
        <colorselectbutton id="unset"/>
      </top>
    </form>)");
    window.LoadFromXml(*element);

    auto* tint = Child<TwColorEditor>(window, "tint");
    ASSERT_NE(tint, nullptr);
    // The text is written as red, green, blue, alpha, while the value keeps alpha on top: FF 00 00
    // 80 becomes 0x80FF0000.
    EXPECT_EQ(tint->GetColor().ToValue(), 0x80FF0000u);
    EXPECT_EQ(tint->GetHexEdit()->GetText(), TwString("FF000080"));
    auto* plain = Child<TwColorEditor>(window, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetColor().ToValue(), 0xFFFFFFFFu) << "no colour: opaque white";

    auto* pick = Child<TwColorSelectButton>(window, "pick");
    ASSERT_NE(pick, nullptr);
    // Six digits carry no alpha, which then becomes FF.
    EXPECT_EQ(pick->GetColor().ToValue(), 0xFF00FF00u);
    auto* unset = Child<TwColorSelectButton>(window, "unset");
    ASSERT_NE(unset, nullptr);
    EXPECT_EQ(unset->GetColor().ToValue(), 0xFF000000u) << "no colour: opaque black";
}

} // namespace
