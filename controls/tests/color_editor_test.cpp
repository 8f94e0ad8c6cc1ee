// The colour editor, its field and the colour buttons: HSV and RGB channels, the field's mouse
// and bitmaps, swatches, hexadecimal texts, clipboard, state, and the select button's modal run.
#include "controls/core/drawer_using_style.h"
#include "controls/editors/color_buttons.h"
#include "controls/editors/color_editor.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/control_test_peer.h"
#include "controls/tests/top_window_fixture.h"
#include "controls/text/edit.h"
#include "controls/value/tracker.h"
#include "testing/string_text.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

using ChannelValue = TwValueNumber<int, int, 1, 0>;

// Alpha defaults to 255, so colours written with three numbers are opaque.
TwColor Rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
    TwColor colour;
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
    colour.alpha = alpha;
    return colour;
}

// Most expectations compare this text instead of four channels. The order is red, green, blue,
// alpha in two digits each, so 10, 20, 30, 40 gives 0A141E28.
std::string Hex(TwColor colour) {
    return Utf8(TwColorEditor::FormatHexText(colour));
}

// Counts the notify events of the editor that reached their handlers.
class NotifyCounter : public TwEventTarget {
public:
    void OnNotify(const TwOnNotifyParams&) { ++count; }
    int count = 0;
};

// The user moving a slider: the channel value changes and the slider posts its notify event.
void MoveSlider(TwColorEditor& editor, TwColorEditor::Channel channel, int number) {
    // The cast is unchecked and relies on the sliders holding exactly this value type. The editor
    // learns of the new number only through the posted notification, so callers must run the
    // posted events before looking at the colour.
    auto* value = static_cast<ChannelValue*>(editor.GetSlider(channel)->GetValue());
    value->SetValue(number);
    editor.GetSlider(channel)->PostNotify();
}

// Posted handlers post further events (a slider's notify reaches the editor, which posts its
// own): a few rounds run the whole chain.
void RunChains(TwWindows& windows) {
    // The number of rounds is fixed, so a chain that keeps posting cannot hang the test. A longer
    // chain of handlers would need a higher number.
    constexpr int Rounds = 4;
    for (int round = 0; round < Rounds; ++round) {
        windows.ExecutePendingEvents();
    }
}

// The colour of an 8-bit HSV triple through the conversion the editor uses.
std::string Hsv(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value) {
    // Expectations built with this helper check that the right channels reach the conversion, not
    // the conversion itself. A few results are compared with fixed texts for that.
    TwColor colour = Rgba(0, 0, 0);
    colour.FromHSV(hue, saturation, value);
    return Hex(colour);
}

class TwColorEditorTest : public TwControlTest {
protected:
    TwColorEditorTest() {
        editor.GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
    }

    // Hides the function of the same name in the base fixture, because a slider change needs
    // several rounds before the editor's own notification is delivered.
    void RunPostedEvents() { RunChains(*windows); }

    TwColorEditor editor{nullptr, TwString("editor")};
    NotifyCounter notifications;
};

TEST_F(TwColorEditorTest, FormEditorStartsOpaqueWhiteWithTheDefaultField) {
    EXPECT_EQ(Hex(editor.GetColor()), "FFFFFFFF");
    EXPECT_EQ(Hex(editor.GetCellColor()), "FFFFFFFF");
    EXPECT_EQ(Utf8(editor.GetHexEdit()->GetText()), "FFFFFFFF");
    // The field starts with its own defaults of 0, 128 and 128, which do not correspond to the
    // editor's white. The two agree only once a colour has been set or edited.
    EXPECT_EQ(editor.GetField()->GetHue(), 0);
    EXPECT_EQ(editor.GetField()->GetSaturation(), 128);
    EXPECT_EQ(editor.GetField()->GetValue(), 128);
    EXPECT_EQ(editor.GetModeBox(0)->GetCheckState(), TwCheckBox::On);
    EXPECT_EQ(editor.GetModeBox(1)->GetCheckState(), TwCheckBox::Off);
    EXPECT_FALSE(editor.GetFlags().IsTabStop());
    EXPECT_EQ(editor.GetCaptionButtonMask() & 8, 0) << "no help button";
    EXPECT_EQ(editor.GetCaptionButtons().size(), 5u) << "copy, paste and the preset bar";
    // The channel covers the full 8-bit range, and its default of 128 is independent of the
    // current colour.
    const auto* red = static_cast<ChannelValue*>(editor.GetSlider(TwColorEditor::Red)->GetValue());
    EXPECT_EQ(red->min, 0);
    EXPECT_EQ(red->max, 255);
    EXPECT_EQ(red->defaultValue, 128);
    EXPECT_EQ(Hex(editor.GetSwatch(2)->GetColor()), "FFFF00FF");
    EXPECT_EQ(Hex(editor.GetSwatch(15)->GetColor()), "404040FF");
}

// The eight corners of the RGB cube and greys: their HSV channels, and the way back through a
// move of an HSV slider (which rebuilds red, green and blue from the HSV channels). The 8-bit
// hue puts the secondary colours a fraction of a hue unit off their sector starts, so the way
// back is exact for black, white, greys and red and within one hue unit's step elsewhere.
TEST_F(TwColorEditorTest, RgbCornersAndGreysRoundTripThroughTheHsvChannels) {
    // The tolerance is the largest difference allowed in red, green and blue after the way back.
    // Alpha takes no part in it and must come back exactly.
    struct Case {
        TwColor colour;
        int hue, saturation, value;
        int tolerance;
    };
    const Case cases[] = {
        {Rgba(0, 0, 0), 0, 0, 0, 0},         {Rgba(255, 255, 255), 0, 0, 255, 0},
        {Rgba(255, 0, 0), 0, 255, 255, 0},   {Rgba(255, 255, 0), 42, 255, 255, 6},
        {Rgba(0, 255, 0), 85, 255, 255, 6},  {Rgba(0, 255, 255), 127, 255, 255, 6},
        {Rgba(0, 0, 255), 170, 255, 255, 6}, {Rgba(255, 0, 255), 214, 255, 255, 6},
        {Rgba(128, 128, 128), 0, 0, 128, 0}, {Rgba(1, 1, 1, 9), 0, 0, 1, 0},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(Hex(tested.colour));
        // From red each time, so that greys keep red's hue and saturation 0 is their own.
        editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(255, 0, 0)), true);
        editor.SetColorRef(TwStateRef<TwColor>::Value(tested.colour), true);
        // With saturation 0 a colour has no hue of its own and the editor keeps the earlier one,
        // so the hue of white and greys is not compared.
        if (tested.saturation != 0) {
            EXPECT_EQ(editor.GetChannel(TwColorEditor::Hue), tested.hue);
        }
        // Black has no saturation of its own either, so the editor keeps the earlier one and the
        // table's 0 is not compared.
        if (tested.value != 0) {
            EXPECT_EQ(editor.GetChannel(TwColorEditor::Saturation), tested.saturation);
        }
        EXPECT_EQ(editor.GetChannel(TwColorEditor::Value), tested.value);
        EXPECT_EQ(editor.GetChannel(TwColorEditor::Alpha), tested.colour.alpha);

        // The slider is set to the number it already shows. What counts is the notification, which
        // makes the editor rebuild red, green and blue from the HSV channels.
        MoveSlider(editor, TwColorEditor::Value, tested.value);
        RunPostedEvents();
        const TwColor back = editor.GetColor();
        // Yellow, for example, has the rounded hue 42 and may come back up to 6 off in a channel,
        // while rows with tolerance 0 must match exactly.
        EXPECT_NEAR(back.red, tested.colour.red, tested.tolerance);
        EXPECT_NEAR(back.green, tested.colour.green, tested.tolerance);
        EXPECT_NEAR(back.blue, tested.colour.blue, tested.tolerance);
        EXPECT_EQ(back.alpha, tested.colour.alpha);
        EXPECT_EQ(Hex(editor.GetCellColor()), Hex(back));
    }
}

TEST_F(TwColorEditorTest, HueSliderCoversTheCircleAndWrapsToRed) {
    // Blue is fully saturated and bright, so moving the hue slider alone must give pure colours,
    // with 255 for the other two channels.
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0, 0, 255)), true);
    for (const int hue : {0, 85, 170, 255}) {
        MoveSlider(editor, TwColorEditor::Hue, hue);
        RunPostedEvents();
        EXPECT_EQ(Hex(editor.GetColor()), Hsv(static_cast<std::uint8_t>(hue), 255, 255))
            << "hue " << hue;
    }
    // The loop ends with hue 255, so this is the colour at the top of the slider. It is one step
    // short of the full circle, so a little blue may remain and the check allows less than 8.
    const TwColor top = editor.GetColor();
    EXPECT_EQ(top.red, 255) << "the top of the hue circle is back near red";
    EXPECT_EQ(top.green, 0);
    EXPECT_LT(top.blue, 8);
    EXPECT_EQ(Hsv(0, 255, 255), "FF0000FF");
}

TEST_F(TwColorEditorTest, BlackAndGreysKeepThePreviousHueAndSaturation) {
    // Red comes first, so that black has a hue of 0 and a saturation of 255 to inherit. Only the
    // value channel drops to 0.
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(255, 0, 0)), true);
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0, 0, 0)), true);
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Hue), 0);
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Saturation), 255);
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Value), 0);
    EXPECT_EQ(editor.GetField()->GetSaturation(), 255);

    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0, 255, 0)), true);
    // Grey has a saturation, namely 0, so only the hue is inherited from green. The field has to
    // show the same components as the sliders.
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(128, 128, 128)), true);
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Hue), 85) << "green's hue stays";
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Saturation), 0);
    EXPECT_EQ(editor.GetChannel(TwColorEditor::Value), 128);
    EXPECT_EQ(editor.GetField()->GetHue(), 85);
    EXPECT_EQ(editor.GetField()->GetSaturation(), 0);
    EXPECT_EQ(notifications.count, 0) << "SetColorRef does not notify";
}

// Needs no fixture, because both conversions are called on the class without an editor.
TEST(TwColorHexTextTest, ReadsEightDigitsWithAlphaAndOthersOpaque) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Eight digits include alpha. Any other length is read as a number whose low 24 bits are the
    // colour, with alpha 255: ff gives blue, and the seven digits 1FFFFFF lose the leading 1. Text
    // without hexadecimal digits gives opaque black.
    const Case cases[] = {
        {"FF000080", "FF000080"}, {"00FF00", "00FF00FF"}, {"ff", "0000FFFF"},
        {"12345678", "12345678"}, {"zz", "000000FF"},     {"", "000000FF"},
        {"1FFFFFF", "FFFFFFFF"},
    };
    for (const Case& tested : cases) {
        EXPECT_EQ(Hex(TwColorEditor::ParseHexText(TwString(tested.text))), tested.expected)
            << tested.text;
    }
    // Looks at the channels directly. The table goes through both the parser and the formatter,
    // where the same mistake in both could cancel out.
    const TwColor red = TwColorEditor::ParseHexText(TwString("FF000080"));
    EXPECT_EQ(red.red, 255);
    EXPECT_EQ(red.alpha, 128);
}

TEST_F(TwColorEditorTest, AlphaSliderUpdatesColourHexTextAndNotifies) {
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(255, 0, 0)), true);
    // Hexadecimal 40 must appear only in the last two digits, while red stays FF. The stored
    // colour and the text both follow, and the whole chain ends in a single notification.
    MoveSlider(editor, TwColorEditor::Alpha, 0x40);
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetCellColor()), "FF000040");
    EXPECT_EQ(Utf8(editor.GetHexEdit()->GetText()), "FF000040");
    EXPECT_EQ(notifications.count, 1);
}

TEST_F(TwColorEditorTest, HexEntryAndSwatchesSetTheColourAndNotify) {
    editor.GetHexEdit()->SetText(TwString("00FF00"));
    // The text alone is not an entry, so the edit's Enter event is fired by hand with the edit as
    // its sender. Afterwards the six digits have been replaced by the full eight.
    editor.GetHexEdit()->GetEnterEvent().Fire({nullptr, editor.GetHexEdit()});
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "00FF00FF");
    EXPECT_EQ(Utf8(editor.GetHexEdit()->GetText()), "00FF00FF");
    EXPECT_EQ(editor.GetField()->GetHue(), 85);
    EXPECT_EQ(notifications.count, 1);

    // A click on a swatch is a user change like the text entry, so the counter goes from 1 to 2.
    editor.GetSwatch(5)->Click(0, 0);
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "0000FFFF");
    EXPECT_EQ(notifications.count, 2);
}

// A colour preset holds the colour as eight digits, lists with a swatch of it and loads back as
// a user change.
TEST_F(TwColorEditorTest, PresetsStoreListAndLoadOneColour) {
    EXPECT_EQ(Utf8(editor.GetPresetManager().GetPresetsFileName()), "twcolorpresets.xml");
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(255, 0, 0)), true);
    TwXMLItem preset("preset");
    EXPECT_TRUE(editor.StorePreset(preset, 0, nullptr, false));
    EXPECT_EQ(Utf8(preset.GetAttribute("value")), "FF0000FF");

    // The stored text is replaced by a colour the editor does not have. Listing and loading can
    // then pass only if they read the preset and not the current red.
    preset.SetAttribute("value", "00FF0080");
    TwContentRef content;
    EXPECT_TRUE(editor.GetPresetContent(preset, content, &editor));
    EXPECT_EQ(Utf8(content->text), "00FF0080");
    ASSERT_NE(content->bitmap, nullptr);
    // The swatch measures 48 x 24 before scaling, so the expected size is computed with the
    // editor's own scale.
    EXPECT_EQ(content->bitmap->GetWidth(), editor.ScaleX(48));
    EXPECT_EQ(content->bitmap->GetHeight(), editor.ScaleY(24));
    // The bitmap keeps the alpha of 80 from the text; the colour is not painted as opaque.
    EXPECT_EQ(Hex(content->bitmap->At(3, 3)), "00FF0080");

    // Storing and listing have posted nothing, so the single notification counted below belongs to
    // this load.
    ASSERT_TRUE(editor.GetPresetManager().LoadPresetData(preset, &editor));
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "00FF0080");
    EXPECT_EQ(Utf8(editor.GetHexEdit()->GetText()), "00FF0080");
    EXPECT_EQ(notifications.count, 1);
}

TEST_F(TwColorEditorTest, ModeBoxesSwitchTheFieldAsARadioGroup) {
    // The box number is also the mode of the field. Box 0 was on at the start and must go off when
    // box 2 is chosen.
    editor.GetModeBox(2)->Toggle(0, 0);
    RunPostedEvents();
    EXPECT_EQ(editor.GetField()->GetMode(), 2);
    EXPECT_EQ(editor.GetModeBox(0)->GetCheckState(), TwCheckBox::Off);
    editor.GetModeBox(1)->Toggle(0, 0);
    RunPostedEvents();
    EXPECT_EQ(editor.GetField()->GetMode(), 1);
    EXPECT_EQ(editor.GetModeBox(2)->GetCheckState(), TwCheckBox::Off);
    EXPECT_EQ(notifications.count, 0) << "a mode change is no colour change";
}

TEST_F(TwColorEditorTest, BoundCellFollowsEditsAndOwnCellReturns) {
    TwColor cell = Rgba(1, 2, 3);
    // Binding takes the colour from the cell instead of overwriting it, so the editor shows
    // 010203FF at once.
    editor.SetColorRef(TwStateRef<TwColor>::Cell(&cell), true);
    EXPECT_EQ(Hex(editor.GetColor()), "010203FF");
    // The number 200 is C8 in hexadecimal. Only the green digits of the caller's variable may
    // change; red and blue keep 01 and 03.
    MoveSlider(editor, TwColorEditor::Green, 200);
    RunPostedEvents();
    EXPECT_EQ(Hex(cell), "01C803FF");
    // The editor returns to the white it started with. Edits made while the cell was bound went to
    // the cell only, and the cell keeps its last colour.
    editor.SetColorRef(TwStateRef<TwColor>::Own(), true);
    EXPECT_EQ(Hex(editor.GetColor()), "FFFFFFFF");
    EXPECT_EQ(Hex(cell), "01C803FF");
}

TEST_F(TwColorEditorTest, StateStoresTheColourAndLoadsItOnlyWithSubControlState) {
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(10, 20, 30, 40)), true);
    TwXMLItem state(TwString("editor"));
    // Saving works although the sub-control flag is off. The flag decides only whether LoadState
    // takes the colour over.
    EXPECT_TRUE(editor.SaveState(state));
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("color"))), "0A141E28");

    TwXMLItem stored(TwString("editor"));
    stored.SetAttribute(TwString("color"), TwString("FF0000FF"));
    editor.LoadState(stored);
    EXPECT_EQ(Hex(editor.GetColor()), "0A141E28") << "saveSubControlState is off";
    editor.GetFlags().SetSaveSubControlState(true);
    editor.LoadState(stored);
    EXPECT_EQ(Hex(editor.GetColor()), "FF0000FF");
}

TEST_F(TwColorEditorTest, XmlColourLoadsWithoutNotifying) {
    TwXMLItem element(TwString("coloreditor"));
    element.SetAttribute(TwString("color"), TwString("336699CC"));
    editor.LoadFromXml(element);
    // The posted events run before the counter is read, otherwise a notification still in the
    // queue would go unnoticed.
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "336699CC");
    EXPECT_EQ(notifications.count, 0);
}

// ---------------------------------------------------------------------------------------------
// The field

class TwColorEditorFieldTest : public TwControlTest {
protected:
    TwColorEditorFieldTest() {
        window.SetSizeValue({400, 300});
        field = new TwColorEditorField(&window, TwString("field"));
        field->SetPositionValue({10, 20});
        // The width of 312 holds the 256 columns of the field and the strip on the right. The
        // height of 256 gives each component value a row of its own.
        field->SetSizeValue({312, 256});
        MakeWindow(window);
        field->GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
    }

    // A press at the field point (client coordinates of the field), then its release.
    void Press(int x, int y) {
        // The window expects its own coordinates, so the field's position of (10, 20) is added to
        // the point.
        window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, 10 + x, 20 + y));
        window.DispatchEvent(
            Mouse(TwSystemEvent::LeftButtonUp, 10 + x, 20 + y, TwSystemEvent::LeftButton));
    }

    TwTestControl window{nullptr, TwString("window")};
    TwColorEditorField* field = nullptr;
    NotifyCounter notifications;
};

TEST_F(TwColorEditorFieldTest, PressesSetTheComponentsOfTheMode) {
    // Across, the field sets saturation in mode 0 and hue in modes 1 and 2. Upwards it sets value
    // in modes 0 and 1 and saturation in mode 2. The strip sets the component left over. Upwards
    // means 255 - y, so a press at (10, 20) in mode 0 gives saturation 10 and value 235.
    struct Case {
        int mode, x, y;
        int hue, saturation, value;
    };
    // Hue 0, saturation 128, value 128 before each press.
    const Case cases[] = {
        {0, 10, 20, 0, 10, 235},   {1, 40, 5, 40, 128, 250},
        {2, 7, 255, 7, 0, 128},    {0, 270, 0, 255, 128, 128}, // the strip: hue from its top
        {0, 263, 0, 0, 255, 255},                              // x 263 still belongs to the field
        {1, 300, 55, 0, 200, 128}, {2, 280, 100, 0, 128, 155},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << tested.mode << " at " << tested.x << "," << tested.y);
        // Starting each press from the same components shows which ones it leaves alone, because
        // those must still read 0 or 128.
        field->SetHSV(0, 128, 128);
        field->SetMode(tested.mode);
        Press(tested.x, tested.y);
        EXPECT_EQ(field->GetHue(), tested.hue);
        EXPECT_EQ(field->GetSaturation(), tested.saturation);
        EXPECT_EQ(field->GetValue(), tested.value);
    }
    RunPostedEvents();
    // One notification for each of the seven presses; the releases add none.
    EXPECT_EQ(notifications.count, 7);
}

TEST_F(TwColorEditorFieldTest, DragFollowsTheHeldButtonOnlyAndMovesWithoutItChangeNothing) {
    // The press sets saturation 100 and value 155. The move to (120, 50) with the button held then
    // gives 120 and 255 - 50 = 205.
    window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonDown, 10 + 100, 20 + 100));
    window.DispatchEvent(
        Mouse(TwSystemEvent::MouseMove, 10 + 120, 20 + 50, TwSystemEvent::LeftButton));
    EXPECT_EQ(field->GetSaturation(), 120);
    EXPECT_EQ(field->GetValue(), 205);
    window.DispatchEvent(
        Mouse(TwSystemEvent::LeftButtonUp, 10 + 120, 20 + 50, TwSystemEvent::LeftButton));
    // This move reports no held button, so the components must stay as the drag left them.
    window.DispatchEvent(Mouse(TwSystemEvent::MouseMove, 10 + 30, 20 + 30));
    EXPECT_EQ(field->GetSaturation(), 120);
    EXPECT_EQ(field->GetValue(), 205);
    RunPostedEvents();
    // The press and the held move notify once each. The release and the free move do not.
    EXPECT_EQ(notifications.count, 2);

    // A drag leaving the field clamps to its edges; on the strip to its ends.
    struct Case {
        int pressX, pressY, toX, toY;
        int hue, saturation, value;
    };
    // The rows build on each other, because the field is not reset between them. The second leaves
    // saturation 200 and value 0, and the two drags on the strip expect exactly these while only
    // the hue changes. Reordering the rows breaks the expectations.
    const Case cases[] = {
        {100, 100, -50, -40, 0, 0, 255},
        {100, 100, 200, 900, 0, 200, 0},
        {280, 100, 280, -60, 255, 200, 0},
        {280, 100, 280, 300, 0, 200, 0},
    };
    for (const Case& tested : cases) {
        window.DispatchEvent(
            Mouse(TwSystemEvent::LeftButtonDown, 10 + tested.pressX, 20 + tested.pressY));
        window.DispatchEvent(Mouse(TwSystemEvent::MouseMove, 10 + tested.toX, 20 + tested.toY,
                                   TwSystemEvent::LeftButton));
        window.DispatchEvent(Mouse(TwSystemEvent::LeftButtonUp, 10 + tested.toX, 20 + tested.toY,
                                   TwSystemEvent::LeftButton));
        EXPECT_EQ(field->GetHue(), tested.hue) << tested.toX << "," << tested.toY;
        EXPECT_EQ(field->GetSaturation(), tested.saturation) << tested.toX << "," << tested.toY;
        EXPECT_EQ(field->GetValue(), tested.value) << tested.toX << "," << tested.toY;
    }
}

TEST_F(TwColorEditorFieldTest, BitmapsShowTheModesComponents) {
    // The components that a bitmap does not span come from here: full saturation and value for the
    // strips, hue 0 for the field of mode 0.
    field->SetHSV(0, 255, 255);
    field->SetMode(0);
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(0)[255]), "FF0000FF") << "top right: full red";
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(255)[255]), "000000FF") << "bottom: black";
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(0)[0]), "FFFFFFFF") << "top left: white";
    EXPECT_EQ(Hex(field->GetStripBitmap().GetRow(255)[0]), "FF0000FF") << "strip bottom: hue 0";
    // Row 0 is the top and stands for 255, so hue 85 is found in row 170. Column 23 shows that the
    // colour does not depend on the position across the strip.
    EXPECT_EQ(Hex(field->GetStripBitmap().GetRow(255 - 85)[23]), Hsv(85, 255, 255));
    // Row 55 stands for 200, so column 100 must show saturation 100 and value 200 at hue 0.
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(55)[100]), Hsv(0, 100, 200));

    field->SetMode(2); // strip: value
    // The strip runs from black at the bottom to the pure colour at the top, since hue 0 and
    // saturation 255 are fixed.
    EXPECT_EQ(Hex(field->GetStripBitmap().GetRow(255)[0]), "000000FF");
    EXPECT_EQ(Hex(field->GetStripBitmap().GetRow(0)[0]), "FF0000FF");
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(55)[170]), Hsv(170, 200, 255))
        << "hue across, saturation up";
    // Same pixel as before, but now the row stands for the value, so 200 moves from the second to
    // the third component.
    field->SetMode(1); // strip: saturation
    EXPECT_EQ(Hex(field->GetFieldBitmap().GetRow(55)[170]), Hsv(170, 255, 200));
    EXPECT_EQ(Hex(field->GetStripBitmap().GetRow(0)[5]), Hsv(0, 255, 255));
}

TEST_F(TwColorEditorFieldTest, FieldChangeReachesTheEditorWithItsAlpha) {
    TwColorEditor owner(nullptr, TwString("owner"));
    NotifyCounter ownerNotifications;
    owner.GetNotifyEvent().AddHandler(&ownerNotifications, &NotifyCounter::OnNotify);
    // Black with an alpha of 80 is the start. The field knows no alpha, so the 80 in the result
    // must have been kept by the editor.
    owner.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0, 0, 0, 0x80)), true);
    owner.GetField()->SetHSV(0, 255, 255);
    // SetHSV changes the field silently. The posted notification plays the user's part and makes
    // the editor take the components over.
    owner.GetField()->PostNotify();
    RunChains(*windows);
    EXPECT_EQ(Hex(owner.GetColor()), "FF000080");
    EXPECT_EQ(owner.GetChannel(TwColorEditor::Saturation), 255);
    EXPECT_EQ(ownerNotifications.count, 1);
}

// ---------------------------------------------------------------------------------------------
// Colour buttons

class TwColorButtonTest : public TwControlTest {
protected:
    TwColorButtonTest() {
        window.SetSizeValue({100, 40});
        button = new TwColorButton(&window, TwString("swatch"));
        button->SetSizeValue({40, 24});
        MakeWindow(window);
    }
    void ClearDirty() {
        // Mark and rectangle are reset together, so a later non-zero mark can only come from the
        // step under test.
        TwControlTestPeer::SetDirty(*button, 0);
        TwControlTestPeer::SetDirtyRect(*button, TwEmptyRect);
    }

    TwTestControl window{nullptr, TwString("window")};
    TwColorButton* button = nullptr;
};

TEST_F(TwColorButtonTest, CellBindingRepaintsOnlyOnChange) {
    EXPECT_EQ(Hex(button->GetColor()), "000000FF") << "a form button starts opaque black";
    TwColor cell = Rgba(9, 9, 9);
    ClearDirty();
    button->SetColorRef(TwStateRef<TwColor>::Cell(&cell));
    EXPECT_NE(TwControlTestPeer::GetDirty(*button), 0);
    // Writing to the variable directly does not involve the button, yet its colour changes,
    // because it reads through the binding on each request.
    cell = Rgba(1, 2, 3);
    EXPECT_EQ(Hex(button->GetColor()), "010203FF") << "read through the bound cell";

    ClearDirty();
    // Neither setting the colour that is already there nor binding the same cell again may cause a
    // repaint.
    button->SetColorRef(TwStateRef<TwColor>::Value(Rgba(1, 2, 3)));
    button->SetColorRef(TwStateRef<TwColor>::Cell(&cell));
    EXPECT_EQ(TwControlTestPeer::GetDirty(*button), 0) << "the colour already in the cell";
    // A plain value is written through the existing binding into the caller's variable and does
    // not replace the binding.
    button->SetColorRef(TwStateRef<TwColor>::Value(Rgba(4, 5, 6)));
    EXPECT_NE(TwControlTestPeer::GetDirty(*button), 0);
    EXPECT_EQ(Hex(cell), "040506FF");
    button->SetColorRef(TwStateRef<TwColor>::Own());
    // The button's own colour is still the initial black, since the changes in between went to the
    // bound variable.
    EXPECT_EQ(Hex(button->GetColor()), "000000FF");
}

TEST_F(TwColorButtonTest, SwatchDrawsAtTheShapeColoursAlpha) {
    // The alpha of 0 is the point of this colour: blended with it, the black background would
    // remain and all three channels would read 0.
    button->SetColorRef(TwStateRef<TwColor>::Value(Rgba(200, 100, 50, 0)));
    TwBitmap target(TwSize{40, 24}, false);
    TwDrawerUsingStyle drawer(*button, *style);
    drawer.SetTarget(&target);
    drawer.FillRectangle(0, 0, 39, 23, Rgba(0, 0, 0), TwColorOp::Copy);
    button->DrawContents(drawer);
    // The fake style's shape colour is opaque: the swatch shows whatever the colour's alpha.
    const TwColor inside = target.GetRow(12)[20];
    EXPECT_EQ(inside.red, 200);
    EXPECT_EQ(inside.green, 100);
    EXPECT_EQ(inside.blue, 50);
}

TEST_F(TwColorButtonTest, XmlAndStateCarryTheColour) {
    TwXMLItem element(TwString("colorselectbutton"));
    // Six digits without alpha load as an opaque colour, and the state is saved with all eight.
    element.SetAttribute(TwString("color"), TwString("FF8000"));
    button->LoadFromXml(element);
    EXPECT_EQ(Hex(button->GetColor()), "FF8000FF");

    TwXMLItem state(TwString("swatch"));
    EXPECT_TRUE(button->SaveState(state));
    EXPECT_EQ(Utf8(state.GetAttribute(TwString("color"))), "FF8000FF");
    EXPECT_FALSE(state.HasAttribute(TwString("switched"))) << "not the button's state";
    TwXMLItem stored(TwString("swatch"));
    button->LoadState(stored);
    EXPECT_EQ(Hex(button->GetColor()), "FF8000FF") << "no colour keeps the current one";
    // Eight zeros are a real colour, fully transparent black, and must be loaded. Only a missing
    // attribute keeps the current colour.
    stored.SetAttribute(TwString("color"), TwString("00000000"));
    button->LoadState(stored);
    EXPECT_EQ(Hex(button->GetColor()), "00000000");
}

// ---------------------------------------------------------------------------------------------
// The clipboard and the select button's modal window (off-screen window system)

class TwColorWindowTest : public TopWindowFixture {
protected:
    TwColorWindowTest() {
        // The style is initialised while this fixture still owns it. The window system then takes
        // ownership and uses it as the default for the windows of these tests.
        auto made = std::make_unique<TwFakeStyle>();
        made->Initialize(windows.get());
        windows->SetDefaultStyle(std::move(made));
    }
    void RunPostedEvents() { RunChains(*windows); }
};

TEST_F(TwColorWindowTest, CopyAndPasteGoThroughTheNamedFormat) {
    TwColorEditor editor(nullptr, TwString("editor"));
    NotifyCounter notifications;
    editor.GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);

    // Pasting from an empty clipboard must neither change the colour nor notify.
    editor.Paste();
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "FFFFFFFF") << "nothing on the clipboard";
    EXPECT_EQ(notifications.count, 0);

    // The format name is right but the XML is cut off, so the paste gets as far as reading and
    // must leave the colour alone.
    ASSERT_TRUE(offscreen->SetClipboardData(TwString("Tarvelwork Color"), "<TwColor"));
    editor.Paste();
    EXPECT_EQ(Hex(editor.GetColor()), "FFFFFFFF") << "unreadable XML";

    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0x12, 0x34, 0x56, 0x78)), true);
    editor.Copy();
    std::string bytes;
    ASSERT_TRUE(offscreen->GetClipboardData(TwString("Tarvelwork Color"), bytes));
    EXPECT_NE(bytes.find("<TwColor>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("12345678"), std::string::npos) << bytes;

    // Black replaces the copied colour, so the text expected after the paste can only come from
    // the clipboard.
    editor.SetColorRef(TwStateRef<TwColor>::Value(Rgba(0, 0, 0)), true);
    editor.Paste();
    RunPostedEvents();
    EXPECT_EQ(Hex(editor.GetColor()), "12345678");
    // The counter has run since the first paste. One notification in total means that the failed
    // pastes and the SetColorRef calls sent none.
    EXPECT_EQ(notifications.count, 1);
}

// Runs inside the modal loop: clicks two swatches of the open editor, waits until the button
// has followed both, then ends the run with `result`. Bounded by its round count.
class ModalUser : public TwEventTarget {
public:
    // Holds the button's notification count by reference and so sees it grow while the modal loop
    // runs. The counter must outlive this object.
    ModalUser(TwColorSelectButton& button, int& buttonNotifications, std::int32_t result)
        : button(button), buttonNotifications(buttonNotifications), result(result) {
        step.AddHandler(this, &ModalUser::OnStep);
    }
    // Each step is posted and not called, so the modal loop can handle the events of the clicks
    // between two steps.
    void Post() { step.Post(TwControl::GetWindows(), TwOnClickParams{}); }
    void OnStep(const TwOnClickParams&) {
        constexpr int MaxRounds = 200;
        TwColorEditor* editor = button.GetOpenEditor();
        ++rounds;
        if (editor == nullptr) {
            if (rounds < MaxRounds) {
                Post(); // the run has not begun yet
            }
            return;
        }
        // Caption and first colour are read before the clicks, because the clicks change the
        // colour.
        if (rounds == 1) {
            seenCaption = Utf8(editor->GetCaption());
            startColour = Hex(editor->GetColor());
            editor->GetSwatch(1)->Click(0, 0); // red
            editor->GetSwatch(3)->Click(0, 0); // green
        }
        // Ends once the button has reported both clicks. The limit of 200 rounds also ends the run
        // when a notification is missing, so a fault shows as a failed check and not as a hanging
        // test.
        if (buttonNotifications >= 2 || rounds >= MaxRounds) {
            // Has to be read before EndModal, since a cancelled run puts the old colour back.
            liveColour = Hex(button.GetColor());
            editor->EndModal(result);
            return;
        }
        Post();
    }

    TwColorSelectButton& button;
    int& buttonNotifications;
    std::int32_t result;
    int rounds = 0;
    std::string seenCaption;
    std::string startColour;
    std::string liveColour;
    TwOnClick step;
};

TEST_F(TwColorWindowTest, SelectButtonFollowsTheEditorAndKeepsOrRestores) {
    struct Case {
        std::int32_t result;
        const char* finalColour;
    };
    // Both runs see the same clicks. Cancel must return to the initial blue, while Ok keeps the
    // green of the last swatch.
    const Case cases[] = {{TwModalValue::Cancel, "0000FFFF"}, {TwModalValue::Ok, "00FF00FF"}};
    for (const Case& tested : cases) {
        SCOPED_TRACE(tested.result);
        TwControl owner(nullptr, TwString("owner"));
        auto* button = new TwColorSelectButton(&owner, TwString("pick"),
                                               TwStateRef<TwColor>::Value(Rgba(0, 0, 255)));
        NotifyCounter notifications;
        button->GetNotifyEvent().AddHandler(&notifications, &NotifyCounter::OnNotify);
        ModalUser user(*button, notifications.count, tested.result);
        // Must come before the click, which runs the modal loop and returns only after the run has
        // ended. The posted step is what ends it.
        user.Post();

        button->Click(0, 0);
        RunPostedEvents();

        EXPECT_EQ(user.seenCaption, "Select a color");
        EXPECT_EQ(user.startColour, "0000FFFF");
        EXPECT_EQ(user.liveColour, "00FF00FF") << "the button followed the editor live";
        EXPECT_EQ(Hex(button->GetColor()), tested.finalColour);
        // The same count holds for Cancel and Ok: red, green and the end of the run each notify
        // once.
        EXPECT_EQ(notifications.count, 3) << "two live changes and the end";
        EXPECT_EQ(button->GetOpenEditor(), nullptr);
    }
}

} // namespace

namespace {

// The window of an editor: swatches in two rows of eight across the top, the field below them
// on the left, the labels and sliders in two columns beside the field, the hex entry last.
TEST_F(TwColorWindowTest, EditorWindowLaysOutSwatchesFieldAndSliders) {
    TwColorEditor editor(nullptr, TwString("layout"));
    editor.GetFlags().SetAutoSaveState(false);
    // No size is asked for here. The checks below compare positions with each other, so they do
    // not depend on the window's final size.
    editor.InitWindow(nullptr, TwString("Colour"), 0, TwPoint{0, 0}, TwSize{0, 0}, 0);
    editor.RealizeWindow();

    const TwPoint first = editor.GetSwatch(0)->GetWindowOrigin();
    // Starts at 1 because each swatch is compared with the one before it. Swatch 8 opens the
    // second row: it must line up with the first swatch and lie below it.
    for (int index = 1; index < 16; ++index) {
        const TwPoint at = editor.GetSwatch(index)->GetWindowOrigin();
        const TwPoint left = editor.GetSwatch(index - 1)->GetWindowOrigin();
        if (index % 8 != 0) {
            EXPECT_EQ(at.y, left.y) << index;
            EXPECT_GT(at.x, left.x) << index;
        } else {
            EXPECT_EQ(at.x, first.x) << index;
            EXPECT_GT(at.y, first.y) << index;
        }
    }
    const TwControl& field = *editor.GetField();
    const TwControl& lastSwatch = *editor.GetSwatch(15);
    // The top of the field may touch the lower edge of the last swatch but must not lie above it.
    EXPECT_GE(field.GetWindowOrigin().y,
              lastSwatch.GetWindowOrigin().y + lastSwatch.GetSizeValue().y);
    EXPECT_EQ(field.GetWindowOrigin().x, first.x);
    EXPECT_EQ(field.GetSizeValue().x, 312);

    int previousY = -1;
    for (int channel = 0; channel < TwColorEditor::ChannelCount; ++channel) {
        const TwControl& slider = *editor.GetSlider(static_cast<TwColorEditor::Channel>(channel));
        // Labels have no accessor, so they are found by position among the children: 16 swatches
        // and one more child come first, then label and slider in turn. The label of channel 3 is
        // child 23. Another creation order of the children would break this index.
        const TwControl* label = editor.GetChildren()[16 + 1 + 2 * channel];
        EXPECT_EQ(label->GetWindowOrigin().y, slider.GetWindowOrigin().y) << channel;
        EXPECT_GE(label->GetWindowOrigin().x, field.GetWindowOrigin().x + field.GetSizeValue().x);
        EXPECT_GT(slider.GetWindowOrigin().x, label->GetWindowOrigin().x);
        EXPECT_GE(slider.GetSizeValue().x, 64);
        // The sliders must lie strictly below each other in the order of the channel numbers. The
        // start value of -1 lets the first one pass.
        EXPECT_GT(slider.GetWindowOrigin().y, previousY);
        previousY = slider.GetWindowOrigin().y;
    }
    // After the loop previousY belongs to the last slider, so the hex entry must lie below all of
    // them.
    EXPECT_GT(editor.GetHexEdit()->GetWindowOrigin().y, previousY);
}

} // namespace
