// The colour map: blended values, the preview with its transparency dots, and the editor's
// buttons and presets working on the map.
#include "graphs/color_map.h"

#include "controls/editors/color_buttons.h"
#include "controls/tests/control_test_fixture.h"
#include "foundation/string/conversion.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The five colours sit 0.2 apart, from 0 to 0.8. Between two of them the blend is (a * (255 - t) +
// b * t) / 256, with t from 0 to 255.
TEST(TwValueToColorTest, ValuesBlendNeighbouringColours) {
    const TwValueToColor<5> map = TwDefaultColorMap();
    struct Case {
        double value;
        TwColor expected; // blue, green, red, alpha
    };
    // At 0.5, t is 127 between blue and green: blue is 255 * 128 / 256 = 127 and green 255 * 127 /
    // 256 = 126. Alpha is summed before the division, 65025 / 256 = 254; adding the two truncated
    // halves would give 253. Values outside the range clamp, and NaN gives transparent black.
    const Case cases[] = {
        {-1.0, {0, 0, 0, 0}},      {0.0, {0, 0, 0, 0}},
        {0.1, {0, 0, 0, 63}},      // halfway to half-transparent black: t = 127
        {0.2, {0, 0, 0, 127}},     // colour 1 at t = 0, scaled by 255 / 256
        {0.5, {127, 126, 0, 254}}, // halfway blue to green
        {0.8, {0, 0, 254, 254}},   // colour 4 from colour 3 at t = 255
        {2.0, {0, 0, 254, 254}},   {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.GetColor(c.value).ToValue(), c.expected.ToValue()) << c.value;
    }
}

TEST(TwValueToColorTest, PreviewShowsDotsUnderTheMap) {
    TwBitmap bitmap(TwSize{20, 6}, false);
    TwDrawerToTwBitmap drawer(&bitmap);
    const TwRect area{0, 0, 19, 5};
    // Without a map only the dots are drawn: white on black, visible later wherever the map is
    // transparent.
    DrawColorMapPreview(drawer, nullptr, area, area);
    auto pixel = [&](int x, int y) { return bitmap.GetPixels()[y * 20 + x].ToValue(); };
    EXPECT_EQ(pixel(0, 0), 0xFF000000U);
    EXPECT_EQ(pixel(1, 0), 0xFF000000U);
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFFFU) << "odd x and odd y";
    // One colour throughout, so the expected pixel does not depend on where it lies along the map.
    TwValueToColor<5> red;
    for (TwColor& colour : red.colors) {
        colour = TwColor{0, 0, 255, 255};
    }
    DrawColorMapPreview(drawer, &red, area, area);
    // Pixel (1, 1), a white dot a moment ago. White has full red as well, so it is the low blue
    // that proves the dot is covered. The bounds leave room for the blend's rounding, which makes
    // 254 of 255.
    const TwColor covered = bitmap.GetPixels()[20 + 1];
    EXPECT_GE(covered.red, 0xF0) << "the map covers the dots";
    EXPECT_LE(covered.blue, 0x10);
}

class TwColorMapEditorTest : public TwControlTest {
protected:
    TwColorMapEditorTest() {
        window.SetSizeValue({300, 200});
        MakeWindow(window);
    }
    TwTestControl window{nullptr, "W"};
    // The editors in the tests work on this map directly. They are locals of the test bodies, so
    // they are gone before the map and the window.
    TwValueToColor<5> map = TwDefaultColorMap();
};

TEST_F(TwColorMapEditorTest, ButtonsEditTheMapsColours) {
    TwValueToColor<5>::Editor editor(&window, "Colors", map);
    EXPECT_EQ(editor.GetPresetManager().name, TwString("TwValueToColor5"));
    for (int i = 0; i < 5; ++i) {
        TwColorSelectButton* button = editor.GetButton(i);
        EXPECT_EQ(button->GetName(), Int64ToString(i));
        EXPECT_EQ(button->GetColor().ToValue(), map.colors[i].ToValue());
    }
    // Setting the colour through the button must reach the map without any further call.
    editor.GetButton(2)->SetColorRef(TwStateRef<TwColor>::Value(TwColor{1, 2, 3, 4}));
    EXPECT_EQ(map.colors[2].ToValue(), (TwColor{1, 2, 3, 4}).ToValue());
    // 0.4 is exactly colour 2 at t = 0, so each component is scaled by 255 / 256 and loses one: 4
    // * 255 / 256 = 3.
    EXPECT_EQ(map.GetColor(0.4).ToValue(), (TwColor{0, 1, 2, 3}).ToValue())
        << "the map's values follow the edited colour";
}

TEST_F(TwColorMapEditorTest, PresetsStoreAndLoadTheFiveColours) {
    TwValueToColor<5>::Editor editor(&window, "Colors", map);
    TwXMLItem preset;
    ASSERT_TRUE(editor.StorePreset(preset, 0, nullptr, false));
    // Stored as red, green, blue, alpha in hexadecimal, whereas TwColor initializers start with
    // blue. "11223344" below therefore loads as {0x33, 0x22, 0x11, 0x44}.
    EXPECT_EQ(preset.GetAttribute("Color4"), TwString("FF0000FF"));
    EXPECT_EQ(preset.GetAttribute("Color0"), TwString("00000000"));

    preset.SetAttribute("Color0", TwString("11223344"));
    preset.SetAttribute("Color1", TwString("zz"));         // malformed: unchanged
    preset.SetAttribute("Color2", TwString("00ff00"));     // no alpha: opaque
    preset.SetAttribute("Color3", TwString("0g00ff00ff")); // wrong length
    const TwColor before1 = map.colors[1];
    const TwColor before3 = map.colors[3];
    // Cleared so that the red expected after loading can only come from the stored attribute.
    map.colors[4] = TwColor{};
    // Malformed colours do not make the load fail; they are skipped one by one and the others
    // still apply.
    ASSERT_TRUE(editor.GetPresetManager().LoadPresetData(preset, &editor));
    EXPECT_EQ(map.colors[0].ToValue(), (TwColor{0x33, 0x22, 0x11, 0x44}).ToValue());
    EXPECT_EQ(map.colors[1].ToValue(), before1.ToValue());
    EXPECT_EQ(map.colors[2].ToValue(), (TwColor{0, 0xff, 0, 0xff}).ToValue());
    EXPECT_EQ(map.colors[3].ToValue(), before3.ToValue());
    EXPECT_EQ(map.colors[4].ToValue(), (TwColor{0, 0, 0xff, 0xff}).ToValue());
    // Loading also refreshes the buttons, not just the map.
    EXPECT_EQ(editor.GetButton(0)->GetColor().ToValue(), map.colors[0].ToValue());
}

// A preset is listed as a strip of its own map, not by name.
TEST_F(TwColorMapEditorTest, PresetsAreListedAsAStripOfTheirMap) {
    TwValueToColor<5>::Editor editor(&window, "Colors", map);
    TwXMLItem preset("preset");
    preset.SetAttribute("name", "Warm");
    // Opaque green in all five places. The editor's own map is an even mix of blue and green in
    // the middle, with green near 126, so the sample taken there tells the two apart.
    for (const char* key : {"Color0", "Color1", "Color2", "Color3", "Color4"}) {
        preset.SetAttribute(key, "00FF00FF");
    }
    TwContentRef content;
    ASSERT_TRUE(editor.GetPresetContent(preset, content, &editor));
    // The preset has a name, yet the text stays empty because the strip replaces it.
    EXPECT_TRUE(content->text.IsEmpty());
    ASSERT_NE(content->bitmap, nullptr);
    const TwBitmap& strip = *content->bitmap;
    // The strip's size follows the editor's scaling, so fixed pixel numbers would only hold at one
    // scale.
    ASSERT_EQ(strip.GetWidth(), editor.ScaleX(200));
    ASSERT_EQ(strip.GetHeight(), editor.ScaleY(24));
    EXPECT_EQ(strip.At(0, 0).alpha, 0) << "the border";
    const TwColor inside = strip.At(strip.GetWidth() / 2, strip.GetHeight() / 2);
    EXPECT_GE(inside.green, 0xF0) << "the preset's green, not the editor's map";
    EXPECT_LE(inside.red, 0x10);
    EXPECT_LE(inside.blue, 0x10);
    EXPECT_EQ(map.colors[4].ToValue(), (TwColor{0, 0, 0xff, 0xff}).ToValue()) << "map untouched";
}

} // namespace
