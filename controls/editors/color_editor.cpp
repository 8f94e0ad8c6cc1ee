// The colour editor: its field's bitmaps, mouse and drawing; the panel's children, channels,
// hexadecimal entry, clipboard, XML and stored state.
#include "controls/editors/color_editor.h"

#include "controls/basic/content_style.h"
#include "controls/core/caption_button.h"
#include "controls/core/control_support.h"
#include "controls/editors/color_buttons.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/text/edit.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "streams/memory_stream.h"
#include "windows/drawer.h"
#include "windows/windows.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <string>

namespace {

using ChannelValue = TwValueNumber<int, int, 1, 0>;

// Keeps one colour in step across a picking field, seven sliders, swatches, a hexadecimal entry,
// the clipboard and stored state. A new colour goes to SetColorRef, which updates the cell in use,
// derives the channels from it and then refreshes the sliders, the field and the text. SetColorRef
// does not notify: handlers of user input call PostNotify after it, while XML and state loading do
// not. Greys have no hue of their own and black has no saturation, so both classes keep the former
// components there. SetColorRef uses the sliders, the field and the hexadecimal entry, so the
// constructor creates them before calling it.
constexpr int HexTextLength = 8;
constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;
constexpr std::int32_t MarkerRadius = 4;
constexpr std::int32_t ContentDesignSize = 32;
constexpr std::int32_t SliderMinimalWidth = 64;
constexpr std::int32_t ChannelDefault = 128;
constexpr std::int32_t ChannelMaximum = 255;
constexpr std::uint8_t HelpButtonBit = 8;

// The three components say nothing about alpha, so the colour starts as opaque black and ends with
// alpha 255.
TwColor FromHSV(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value) {
    TwColor colour = TwColor::FromValue(OpaqueAlpha);
    colour.FromHSV(hue, saturation, value);
    return colour;
}

// Clamping comes before the narrowing cast, which alone would wrap: 300 becomes 255 here, not 44,
// and -20 becomes 0.
std::uint8_t Clamp255(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

TwContentRef TextContent(const char* text) {
    return TwContentRef::FromText(TwString(text), TwContentData::DefaultTextLayout);
}

} // namespace

// Two padded digits per channel keep the length at eight, which is what makes ParseHexText read
// the alpha back. Red 255, green 128, blue 0, alpha 64 gives FF800040.
TwString TwColorEditor::FormatHexText(TwColor colour) {
    TwString text = UInt64ToString(colour.red, 16, 2, u'0');
    text += UInt64ToString(colour.green, 16, 2, u'0');
    text += UInt64ToString(colour.blue, 16, 2, u'0');
    text += UInt64ToString(colour.alpha, 16, 2, u'0');
    return text;
}

TwColor TwColorEditor::ParseHexText(const TwString& text) {
    // With FF800040 the number is 0xFF800040; shifted right by 8 it is 0x00FF8000, shifted left by
    // 24 it is 0x40000000, and together they make 0x40FF8000. The six characters FF8000 take the
    // other path and give 0xFFFF8000.
    const auto number = static_cast<std::uint32_t>(ParseInteger(text, 16));
    if (text.GetLength() == HexTextLength) {
        // RRGGBBAA: the alpha byte moves from the bottom to the top of the pixel word.
        return TwColor::FromValue(number >> 8 | number << 24);
    }
    return TwColor::FromValue((number & 0x00FFFFFFu) | OpaqueAlpha);
}

// ---------------------------------------------------------------------------------------------
// TwColorEditorField

TwColorEditorField::TwColorEditorField(TwControl* parent, const TwString& name)
    : TwControl(parent, name), fieldBitmap(TwSize{FieldSize, FieldSize}, true),
      stripBitmap(TwSize{StripWidth, FieldSize}, true) {
    SetControlTypeValue(TwControlType::NoBackground);
    GetFlags().SetTabStop(false);
    // Both bitmaps must be filled before the first drawing, because DrawContents only copies them
    // and never generates.
    RegenerateBitmaps();
}

void TwColorEditorField::GetContentSize(std::int32_t& x, std::int32_t& y) {
    constexpr std::int32_t MarkerRoom = 16;
    x = FieldSize + StripGap + StripWidth + MarkerRoom;
    y = FieldSize;
}

void TwColorEditorField::SetHSV(std::uint8_t newHue, std::uint8_t newSaturation,
                                std::uint8_t newValue) noexcept {
    hue = newHue;
    saturation = newSaturation;
    value = newValue;
}

// Does not post the notify event, so the editor can push a colour into the field without getting
// OnFieldChanged back.
void TwColorEditorField::SetColor(TwColor colour) {
    TwAssertGuiThread(*this);
    std::uint8_t h = 0;
    std::uint8_t s = 0;
    std::uint8_t v = 0;
    colour.ToHSV(h, s, v);
    value = v;
    // The old hue and saturation survive where the colour does not define them. Going to grey
    // 0x808080 sets value 128 and saturation 0 but leaves a hue of 100 at 100, so the field does
    // not jump to another hue.
    if (v != 0) {
        saturation = s;
        if (s != 0) {
            hue = h;
        }
    }
    RegenerateBitmaps();
    Invalidate();
}

TwColor TwColorEditorField::GetColor() const noexcept {
    return FromHSV(hue, saturation, value);
}

// Does not invalidate; the caller has to, as ApplyCheckedMode does.
void TwColorEditorField::SetMode(std::int32_t newMode) {
    TwAssertGuiThread(*this);
    mode = newMode >= 0 && newMode <= 2 ? newMode : 0;
    RegenerateBitmaps();
}

void TwColorEditorField::RegenerateBitmaps() {
    GenerateField();
    GenerateStrip();
}

void TwColorEditorField::GenerateField() {
    for (std::int32_t y = 0; y < FieldSize; ++y) {
        // Rows run downwards while components grow upwards: row 0 holds level 255 and row 255
        // holds level 0. With 256 rows and columns each pixel is exactly one step, so the casts to
        // a byte lose nothing.
        const auto level = static_cast<std::uint8_t>(FieldSize - 1 - y);
        TwColor* row = fieldBitmap.GetRow(y);
        for (std::int32_t x = 0; x < FieldSize; ++x) {
            const auto across = static_cast<std::uint8_t>(x);
            // The axes chosen here must match SetFromPoint and the marker position in
            // DrawContents; otherwise a click would pick a colour other than the one shown under
            // it.
            switch (mode) {
            case 1:
                row[x] = FromHSV(across, saturation, level);
                break;
            case 2:
                row[x] = FromHSV(across, level, value);
                break;
            default:
                row[x] = FromHSV(hue, across, level);
                break;
            }
        }
    }
}

void TwColorEditorField::GenerateStrip() {
    for (std::int32_t y = 0; y < FieldSize; ++y) {
        const auto level = static_cast<std::uint8_t>(FieldSize - 1 - y);
        TwColor colour;
        switch (mode) {
        case 1:
            colour = FromHSV(hue, level, value);
            break;
        case 2:
            colour = FromHSV(hue, saturation, level);
            break;
        default:
            // The hue strip uses full saturation and value, so it stays readable even when the
            // current colour is grey or black.
            colour = FromHSV(level, 255, 255);
            break;
        }
        std::fill_n(stripBitmap.GetRow(y), StripWidth, colour);
    }
}

std::uint8_t TwColorEditorField::GetStripComponent() const noexcept {
    return mode == 1 ? saturation : mode == 2 ? value : hue;
}

void TwColorEditorField::SetFromPoint(std::int32_t x, std::int32_t y) {
    // The strip starts at 272 and its left marker at 264, so the limit of 263 makes the marker
    // part of the strip. Points from 256 to 263 still act on the field and clamp to its last
    // column.
    if (x > StripHitX) {
        // Clamping lets a captured drag leave the control: y = -20 counts as 0 and gives 255, y =
        // 400 counts as 255 and gives 0.
        const std::uint8_t component = static_cast<std::uint8_t>(255 - Clamp255(y));
        (mode == 1 ? saturation : mode == 2 ? value : hue) = component;
        // The field shows the two components that the strip does not, so a strip change alters
        // only the field's pixels, and a field change can alter only the strip's. Regenerating one
        // bitmap per mouse move halves the conversions where the field is untouched to a mere
        // strip.
        GenerateField();
    } else {
        const std::uint8_t across = Clamp255(x);
        const std::uint8_t level = static_cast<std::uint8_t>(255 - Clamp255(y));
        switch (mode) {
        case 1:
            hue = across;
            value = level;
            break;
        case 2:
            hue = across;
            saturation = level;
            break;
        default:
            saturation = across;
            value = level;
            break;
        }
        GenerateStrip();
    }
    Invalidate();
    PostNotify();
}

std::int32_t TwColorEditorField::OnEvent(const TwSystemEvent& event) {
    // Event positions are relative to neither the control nor its client area, so both offsets
    // come off before SetFromPoint compares them with field and strip positions.
    const std::int32_t x = event.x - GetWindowOrigin().x - GetClientRect().left;
    const std::int32_t y = event.y - GetWindowOrigin().y - GetClientRect().top;
    if (event.type == TwSystemEvent::LeftButtonDown) {
        CaptureMouse();
        SetFromPoint(x, y);
        return 1;
    }
    if (event.type == TwSystemEvent::MouseMove) {
        // Both conditions matter: a drag that began on another control has the button down but not
        // the capture, and must not change the colour here.
        if ((event.modifiers & TwSystemEvent::LeftButton) != 0 && HoldsCapture()) {
            SetFromPoint(x, y);
        }
        return 1;
    }
    if (event.type == TwSystemEvent::LeftButtonUp && HoldsCapture()) {
        ReleaseMouse();
    }
    return TwControl::OnEvent(event);
}

void TwColorEditorField::DrawContents(TwDrawer& drawer) {
    const TwRect& client = GetClientRect();
    // Rectangles include their right and bottom edges, hence the -1: 256 columns from left 0 end
    // at 255.
    drawer.BitBlt(
        {client.left, client.top, client.left + FieldSize - 1, client.top + FieldSize - 1},
        fieldBitmap, 0, 0, 255, TwColorOp::Copy);

    // This is the inverse of SetFromPoint. In mode 0, saturation 200 and value 55 put the marker
    // at column 200, row 200.
    std::int32_t pointX = saturation;
    std::int32_t pointY = 255 - value;
    if (mode == 1) {
        pointX = hue;
    } else if (mode == 2) {
        pointX = hue;
        pointY = 255 - saturation;
    }
    // The circle contrasts with the pixel beneath it, so it shows on light and dark areas alike.
    // The components are bytes, which keeps both indices within the 256 x 256 bitmap.
    const TwColor under = fieldBitmap.GetRow(pointY)[pointX];
    drawer.Circle({client.left + pointX, client.top + pointY}, MarkerRadius, TwContrastColor(under),
                  TwColorOp::Copy);

    const std::int32_t stripLeft = client.left + FieldSize + StripGap;
    drawer.BitBlt({stripLeft, client.top, stripLeft + StripWidth - 1, client.bottom}, stripBitmap,
                  0, 0, 255, TwColorOp::Copy);
    const TwContentStyle style(drawer);
    const TwColor shape = style.GetColor(TwStdColor::Shape);
    const std::int32_t markY = client.top + 255 - GetStripComponent();
    constexpr std::int32_t MarkLength = 8;
    drawer.MoveTo({stripLeft - MarkLength, markY});
    drawer.LineTo({stripLeft - 1, markY}, shape, TwColorOp::Alphablend);
    drawer.MoveTo({stripLeft + StripWidth, markY});
    drawer.LineTo({stripLeft + StripWidth + MarkLength, markY}, shape, TwColorOp::Alphablend);
}

// ---------------------------------------------------------------------------------------------
// TwColorEditor

const std::array<std::uint32_t, 16>& TwColorEditor::GetPresetColors() noexcept {
    static constexpr std::array<std::uint32_t, 16> Presets{
        0xFF808080, 0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF,
        0xFFFF00FF, 0xFFFFFFFF, 0xFF000000, 0xFF800000, 0xFF808000, 0xFF008000,
        0xFF008080, 0xFF000080, 0xFF800080, 0xFF404040};
    return Presets;
}

TwColorEditor::TwColorEditor(TwControl* parent, const TwString& name,
                             const TwStateRef<TwColor>& colour)
    : TwPanel(parent, name, true) {
    // 1. Copy and paste in the caption.
    auto copy = std::make_unique<TwCaptionButton>(
        TwString("copy"), TwContentRef::FromIcon(TwStdIcon::ClipboardCopy, 0), false);
    // The handler is connected before the move, since the local pointer is empty once the panel
    // has taken the button.
    copy->clickEvent.AddHandler(this, &TwColorEditor::OnCopyButton);
    AddCaptionButton(std::move(copy));
    auto paste = std::make_unique<TwCaptionButton>(
        TwString("paste"), TwContentRef::FromIcon(TwStdIcon::ClipboardPaste, 0), false);
    paste->clickEvent.AddHandler(this, &TwColorEditor::OnPasteButton);
    AddCaptionButton(std::move(paste));

    // 2. The colour preset bar.
    BuildPresetBar();

    // 3. The preset swatches, two rows of eight.
    constexpr int SwatchColumns = 8;
    auto* swatchGrid = new TwLayoutGrid(this, SwatchColumns, 0); // pushes itself
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        auto* swatch = new TwColorButton(
            this, TwString(), TwStateRef<TwColor>::Value(TwColor::FromValue(GetPresetColors()[i])));
        swatch->clickEvent.AddHandler(this, &TwColorEditor::OnSwatchClicked);
        swatchGrid->AddControl(swatch);
        swatches[i] = swatch;
    }

    // 4. The field on the left.
    auto* left = new TwLayoutLeft(this);
    field = new TwColorEditorField(this, TwString("field"));
    field->GetNotifyEvent().AddHandler(this, &TwColorEditor::OnFieldChanged);
    left->AddControl(field);

    // 5. Labels and sliders in two columns.
    constexpr int LabelAndSlider = 2;
    auto* grid = new TwLayoutGrid(this, LabelAndSlider, 0);
    static constexpr const char* Names[ChannelCount] = {"Red", "Green",      "Blue", "Alpha",
                                                        "Hue", "Saturation", "Value"};
    for (int i = 0; i < ChannelCount; ++i) {
        TwString labelName(Names[i]);
        labelName += "label";
        TwControl* label = nullptr;
        if (i < Hue) {
            label = new TwStatic(this, labelName, TextContent(Names[i]));
        } else {
            auto* box = new TwCheckBox(this, labelName, TextContent(Names[i]),
                                       TwStateRef<std::int32_t>::Value(TwCheckBox::Off));
            // Channels 4, 5 and 6 become modes 0, 1 and 2, the numbering of the field. The mode is
            // stored as property 0 of the box, where ApplyCheckedMode reads it, so the order of
            // the Channel enumerators matters.
            const std::int32_t boxMode = i - Hue;
            box->GetProperties().SetValue(0, boxMode);
            box->SetLayoutRatio({0, box->GetLayoutRatio().y});
            box->GetNotifyEvent().AddHandler(this, &TwColorEditor::OnModeChanged);
            modeBoxes[boxMode] = box;
            label = box;
        }
        // The value works on the element of channels through its address, so a slider has already
        // changed the channel when its handler runs, and code that writes a channel must refresh
        // the slider.
        auto* number = new ChannelValue(TwValueStorage<int>(&channels[i]), 0, ChannelMaximum);
        number->inc = 1;
        number->defaultValue = ChannelDefault;
        auto* slider = new TwTracker(this, TwString(Names[i]), number, true);
        slider->SetMinClientSize({SliderMinimalWidth, slider->GetMinClientSize().y});
        slider->GetFlags().SetUseParentHelp(true);
        // The two handlers differ in which channels they trust: the first builds the colour from
        // red, green, blue and alpha, the second from hue, saturation and value.
        slider->GetNotifyEvent().AddHandler(this, i < Hue ? &TwColorEditor::OnRgbaSliderChanged
                                                          : &TwColorEditor::OnHsvSliderChanged);
        grid->AddControl(label);
        grid->AddControl(slider);
        sliders[i] = slider;
    }
    for (TwCheckBox* box : modeBoxes) {
        modeGroup.Add(box);
    }
    // The field's own mode decides which box starts checked, so the field has to exist by now.
    modeGroup.Select(modeBoxes[field->GetMode()]);

    // 6. The hexadecimal entry with its label, in the same grid.
    hexEdit = new TwEdit(this, TwString("hex"));
    hexEdit->GetEnterEvent().AddHandler(this, &TwColorEditor::OnHexEntered);
    auto* hexLabel = new TwStatic(this, TwString("hexLabel"), TextContent("Hex"));
    hexLabel->SetLayoutRatio({0, 0});
    grid->AddControl(hexLabel);
    hexEdit->SetLayoutRatio({100, hexEdit->GetLayoutRatio().y});
    hexEdit->SetLabelControl(hexLabel);
    grid->AddControl(hexEdit);

    GetFlags().SetTabStop(false);
    GetFlags().SetSaveSubControlState(false);
    // Only the help bit is cleared: a mask of 15 becomes 7. The complement is computed as int,
    // hence the cast back to a byte.
    SetCaptionButtonMask(static_cast<std::uint8_t>(GetCaptionButtonMask() & ~HelpButtonBit));

    // Without a colour, the sliders already show the starting channels and only the text is
    // missing.
    if (colour.cell != nullptr || colour.given) {
        SetColorRef(colour, true);
    } else {
        hexEdit->SetText(TwColorEditor::FormatHexText(GetColor()));
    }
    // SetColorRef sets the flag, but the initial colour does not count as a change.
    colorChanged = false;
}

TwColorEditor::~TwColorEditor() {
    // The group refers to the mode boxes, which are children of this panel, so it lets go of them
    // before the base class is torn down.
    modeGroup.Clear();
}

void TwColorEditor::SetColorRef(const TwStateRef<TwColor>& colour, bool updateField) {
    TwAssertGuiThread(*this);
    if (colour.cell != nullptr) {
        // Binding the cell already in use returns before any refresh, so the children are not
        // updated from it.
        if (colour.cell == colorCell) {
            return;
        }
        colorCell = colour.cell;
    } else if (colour.given) {
        // The value goes into the cell in use, which may be the caller's. An equal value skips
        // only the write; the refresh below still runs, which also brings the hexadecimal text
        // back to its eight-digit form.
        if (!(*colorCell == colour.value)) {
            *colorCell = colour.value;
        }
    } else {
        // Returning to the own cell brings back whatever colour was last stored there.
        colorCell = &ownColor;
    }
    colorChanged = true;

    const TwColor current = *colorCell;
    channels[Red] = current.red;
    channels[Green] = current.green;
    channels[Blue] = current.blue;
    channels[Alpha] = current.alpha;
    std::uint8_t h = 0;
    std::uint8_t s = 0;
    std::uint8_t v = 0;
    current.ToHSV(h, s, v);
    channels[Value] = v;
    // Hue and saturation keep their channel values where the new colour does not define them.
    // Pulling Value down to 0 with saturation 200 gives black but leaves the Saturation slider at
    // 200, ready for when Value rises again.
    if (v != 0) {
        channels[Saturation] = s;
    }
    if (s != 0) {
        channels[Hue] = h;
    }
    for (TwTracker* slider : sliders) {
        slider->Refresh();
    }
    if (updateField) {
        // SetColor keeps the field's former hue for a grey, so the channels are copied in first.
        // If the user moves Hue to 50 while saturation is 0, the colour stays the same and only
        // this call takes the field to hue 50.
        field->SetHSV(static_cast<std::uint8_t>(channels[Hue]),
                      static_cast<std::uint8_t>(channels[Saturation]),
                      static_cast<std::uint8_t>(channels[Value]));
        field->SetColor(current);
    }
    hexEdit->SetText(TwColorEditor::FormatHexText(current));
    Invalidate();
}

// Reads the channels rather than the cell, so in a slider handler it already returns the new
// colour while the cell still holds the old one.
TwColor TwColorEditor::GetColor() const noexcept {
    TwColor colour;
    colour.red = Clamp255(channels[Red]);
    colour.green = Clamp255(channels[Green]);
    colour.blue = Clamp255(channels[Blue]);
    colour.alpha = Clamp255(channels[Alpha]);
    return colour;
}

void TwColorEditor::OnRgbaSliderChanged(const TwOnNotifyParams&) {
    SetColorRef(TwStateRef<TwColor>::Value(GetColor()), true);
    PostNotify();
}

void TwColorEditor::OnHsvSliderChanged(const TwOnNotifyParams&) {
    // Starting from the current colour carries the alpha channel over, as the conversion takes
    // only hue, saturation and value.
    TwColor colour = GetColor();
    colour.FromHSV(Clamp255(channels[Hue]), Clamp255(channels[Saturation]),
                   Clamp255(channels[Value]));
    SetColorRef(TwStateRef<TwColor>::Value(colour), true);
    PostNotify();
}

void TwColorEditor::OnFieldChanged(const TwOnNotifyParams&) {
    // The channels are written before SetColorRef because it leaves hue or saturation alone for
    // greys and black; they would otherwise keep values from before the click.
    channels[Hue] = field->GetHue();
    channels[Saturation] = field->GetSaturation();
    channels[Value] = field->GetValue();
    TwColor colour = field->GetColor();
    // The field knows no alpha and returns 255, so the editor's own alpha is put back.
    colour.alpha = Clamp255(channels[Alpha]);
    // The field is not updated in return: going through RGB and back can round the components and
    // would shift the marker under the mouse.
    SetColorRef(TwStateRef<TwColor>::Value(colour), false);
    PostNotify();
}

void TwColorEditor::OnSwatchClicked(const TwOnClickParams& params) {
    const auto* clicked = reinterpret_cast<const TwObject*>(params.word1);
    for (TwColorButton* swatch : swatches) {
        // The event carries the address as a TwObject, so each swatch is converted to that base
        // before comparing; the addresses of an object and its base need not be equal. A sender
        // that matches no swatch changes nothing.
        if (static_cast<const TwObject*>(swatch) == clicked) {
            SetColorRef(TwStateRef<TwColor>::Value(swatch->GetColor()), true);
            PostNotify();
            return;
        }
    }
}

void TwColorEditor::OnHexEntered(const TwOnNotifyParams&) {
    // Typing alone changes nothing until Enter. Entering FF8000 sets alpha to 255 and the text
    // then reads FF8000FF.
    SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(hexEdit->GetText())), true);
    PostNotify();
}

void TwColorEditor::OnModeChanged(const TwOnNotifyParams&) {
    ApplyCheckedMode();
}

void TwColorEditor::ApplyCheckedMode() {
    const TwCheckBox* checked = modeGroup.GetSelected();
    // With no box checked the mode falls back to 0, hue on the strip.
    field->SetMode(
        checked != nullptr ? static_cast<std::int32_t>(checked->GetProperties().GetValue(0)) : 0);
    field->Invalidate();
}

void TwColorEditor::OnCopyButton(const TwOnItemParams<TwCaptionButton*>&) {
    Copy();
}

void TwColorEditor::OnPasteButton(const TwOnItemParams<TwCaptionButton*>&) {
    Paste();
}

void TwColorEditor::Copy() {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return;
    }
    try {
        TwXMLItem item(TwString("TwColor"));
        // The eight-digit text includes alpha, so Paste restores it too.
        item.text = TwColorEditor::FormatHexText(GetColor());
        TwMemoryStream stream;
        item.Save(stream, false, TwString("utf-8"));
        const std::string bytes(reinterpret_cast<const char*>(stream.GetData()),
                                static_cast<std::size_t>(stream.GetSize()));
        (void)windows->GetWindowSystem().SetClipboardData(TwString(ClipboardFormat), bytes);
    } catch (const TwException&) {
        // No clipboard: the copy does not happen.
    }
}

void TwColorEditor::Paste() {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return;
    }
    try {
        std::string bytes;
        if (!windows->GetWindowSystem().GetClipboardData(TwString(ClipboardFormat), bytes) ||
            bytes.empty()) {
            return;
        }
        TwMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the stream at its end, so it has to be rewound before Load can read the
        // element.
        stream.Seek(0, TwStream::FromStart);
        TwXMLItem item;
        if (!item.Load(stream)) {
            return;
        }
        SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(item.text)), true);
        PostNotify();
    } catch (const TwException&) {
        // Unreadable clipboard contents leave the colour as it was.
    }
}

void TwColorEditor::LoadFromXml(TwXMLItem& element) {
    TwPanel::LoadFromXml(element);
    // A missing attribute leaves the colour as it was.
    if (const TwAttribute* attribute = element.FindAttribute(TwString("color"))) {
        SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(attribute->value)),
                    true);
    }
}

void TwColorEditor::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = ScaleX(ContentDesignSize);
    y = ScaleY(ContentDesignSize);
}

void TwColorEditor::DrawContents(TwDrawer& drawer) {
    TwRect rect;
    GetContentRect(rect);
    drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, GetColor(),
                         TwColorOp::Alphablend);
}

bool TwColorEditor::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttribute(TwString("color"), TwColorEditor::FormatHexText(GetColor()));
    return true;
}

void TwColorEditor::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // The constructor clears this flag, so unless it has been set since, loading stops here and
    // the colour stays, although SaveState writes it regardless.
    if (!GetFlags().IsSaveSubControlState()) {
        return;
    }
    // The current colour is the default, so state without the attribute sets the same colour
    // again.
    const TwString text =
        element.GetAttribute(TwString("color"), TwColorEditor::FormatHexText(GetColor()));
    SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(text)), true);
    ApplyCheckedMode();
}
