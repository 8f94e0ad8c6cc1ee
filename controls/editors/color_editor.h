// TwColorEditor: the panel in which the user picks a colour with alpha (hue/saturation/value
// field, seven sliders, preset swatches, hexadecimal entry, clipboard), and its field
// TwColorEditorField.
#pragma once

#include "controls/basic/check_box.h"
#include "controls/basic/state_ref.h"
#include "controls/basic/static_controls.h"
#include "presets/preset_manager.h"
#include "windows/bitmap.h"
#include "windows/color.h"

#include <array>
#include <cstdint>
#include <memory>

class TwColorButton;
class TwEdit;
class TwTracker;
class TwValue;

// The two-dimensional picker: a 256 x 256 field of two HSV components and a 24-pixel strip of
// the third (the mode: 0 hue, 1 saturation, 2 value on the strip). A left press or a drag with
// the left button sets the components under the point and posts the notify event. GUI thread.
class TwColorEditorField : public TwControl {
public:
    static constexpr std::int32_t FieldSize = 256;
    static constexpr std::int32_t StripGap = 16;
    static constexpr std::int32_t StripWidth = 24;
    // Points right of this x (client coordinates) act on the strip.
    static constexpr std::int32_t StripHitX = 263;

    // Hue 0, saturation 128, value 128, mode 0; both bitmaps generated.
    TwColorEditorField(TwControl* parent, const TwString& name);

    // The field, the gap, the strip and room for the strip markers: 312 x 256.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;

    // Value always taken; saturation only when the new value is not 0, hue only when the new
    // saturation is not 0, so greys and black keep the previous hue and saturation. Regenerates
    // both bitmaps and invalidates.
    void SetColor(TwColor colour);
    // The colour of (hue, saturation, value); alpha 255.
    TwColor GetColor() const noexcept;
    using TwControl::GetColor;

    std::uint8_t GetHue() const noexcept { return hue; }
    std::uint8_t GetSaturation() const noexcept { return saturation; }
    std::uint8_t GetValue() const noexcept { return value; }
    // Plain writes; the caller regenerates (SetColor or RegenerateBitmaps).
    void SetHSV(std::uint8_t newHue, std::uint8_t newSaturation, std::uint8_t newValue) noexcept;
    std::int32_t GetMode() const noexcept { return mode; }
    // A mode outside 0..2 is taken as 0. Regenerates both bitmaps.
    void SetMode(std::int32_t newMode);
    void RegenerateBitmaps();

    const TwBitmap& GetFieldBitmap() const noexcept { return fieldBitmap; }
    const TwBitmap& GetStripBitmap() const noexcept { return stripBitmap; }

private:
    void GenerateField();
    void GenerateStrip();
    // The strip's component (hue, saturation or value by the mode).
    std::uint8_t GetStripComponent() const noexcept;
    // Applies the point (client coordinates) as the mouse algorithm says.
    void SetFromPoint(std::int32_t x, std::int32_t y);

    std::uint8_t hue = 0;
    std::uint8_t saturation = 128;
    std::uint8_t value = 128;
    std::int32_t mode = 0;
    TwBitmap fieldBitmap;
    TwBitmap stripBitmap;
};

// The colour panel. Channels red, green, blue, alpha, hue, saturation and value are integer
// values 0..255 (increment 1, default 128) that the sliders edit; the colour lives in the own
// cell or in a bound external cell (TwStateRef). User changes (sliders, field, swatches, the hex
// entry's Enter, paste) end in the notify event; SetColorRef and XML do not notify. GUI thread.
class TwColorEditor : public TwPanel {
public:
    // The channels in slider order.
    enum Channel : int { Red, Green, Blue, Alpha, Hue, Saturation, Value, ChannelCount };
    // The clipboard format of Copy and Paste.
    static constexpr const char* ClipboardFormat = "Tarvelwork Color";
    // The sixteen preset colours (0xAARRGGBB) of the swatches, two rows of eight.
    static const std::array<std::uint32_t, 16>& GetPresetColors() noexcept;
    // Eight digits red, green, blue, alpha, two upper-case hexadecimal digits each.
    static TwString FormatHexText(TwColor colour);
    // The text as a base-16 number (whatever the integer parser reads of it): exactly eight
    // characters give red, green, blue and alpha; any other text gives red, green and blue from
    // the low 24 bits with alpha 255.
    static TwColor ParseHexText(const TwString& text);

    // Without a colour (TwStateRef::Own) the own cell holds opaque white, matching the
    // channels, which start at 255.
    TwColorEditor(TwControl* parent, const TwString& name,
                  const TwStateRef<TwColor>& colour = TwStateRef<TwColor>::Own());
    ~TwColorEditor() override;

    // ---- TwControl operations ----

    // The panel's attributes, then "color" (hexadecimal) without notification.
    void LoadFromXml(TwXMLItem& element) override;
    // The style-scaled 32 x 32.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Fills the content rectangle with the current colour, alpha included.
    void DrawContents(TwDrawer& drawer) override;
    // The control state and "color" (eight digits).
    bool SaveState(TwXMLItem& element) override;
    // The control state; with saveSubControlState also "color" and the field's mode from the
    // checked mode box.
    void LoadState(TwXMLItem& element) override;

    // ---- colour ----

    // Binds, writes or returns to the own cell (TwStateRef), then the channels, the sliders,
    // the field (with updateField) and the hex text follow the colour. Does not notify.
    void SetColorRef(const TwStateRef<TwColor>& colour, bool updateField);
    // The colour built from the red, green, blue and alpha channels.
    TwColor GetColor() const noexcept;
    using TwControl::GetColor;
    // The colour in the cell in use.
    TwColor GetCellColor() const noexcept { return *colorCell; }
    bool HasColorChanged() const noexcept { return colorChanged; }
    std::int32_t GetChannel(Channel channel) const noexcept { return channels[channel]; }

    // Puts the colour as XML on the clipboard; quietly nothing without a clipboard.
    void Copy();
    // Takes a colour from the clipboard and notifies; quietly nothing without one.
    void Paste();

    TwColorEditorField* GetField() const noexcept { return field; }
    TwTracker* GetSlider(Channel channel) const noexcept { return sliders[channel]; }
    TwCheckBox* GetModeBox(std::int32_t mode) const noexcept { return modeBoxes[mode]; }
    TwEdit* GetHexEdit() const noexcept { return hexEdit; }
    TwColorButton* GetSwatch(std::int32_t index) const noexcept { return swatches[index]; }

    // ---- colour presets ("twcolorpresets.xml": one colour "value" per preset) ----

    // The manager behind the editor's preset bar ("Presets", previous and next).
    TwPresetManagerT<TwColorEditor>& GetPresetManager() noexcept { return presetManager; }
    // The preset's colour text as the row's text beside a 48 x 24 swatch of it (scaled by the
    // editor's style); true.
    bool GetPresetContent(TwXMLItem& preset, TwContentRef& content, TwControl* window);
    // "value" := the colour as eight hexadecimal digits; true.
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    // The colour of "value" (an empty text when missing) becomes the editor's colour; true. The
    // manager's notification of the load (OnPresetLoaded) becomes the editor's own, as for a
    // user change.
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

    // ---- handlers of the children's events (connected by the constructor) ----

    void OnRgbaSliderChanged(const TwOnNotifyParams& params);
    void OnHsvSliderChanged(const TwOnNotifyParams& params);
    void OnFieldChanged(const TwOnNotifyParams& params);
    void OnSwatchClicked(const TwOnClickParams& params);
    void OnHexEntered(const TwOnNotifyParams& params);
    void OnModeChanged(const TwOnNotifyParams& params);

private:
    void OnCopyButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPasteButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPresetLoaded(const TwOnNotifyParams& params);
    // The field's mode from the checked mode box; both bitmaps regenerated, the field repainted.
    void ApplyCheckedMode();
    // Binds the preset manager and builds the preset bar in the caption.
    void BuildPresetBar();

    TwColor ownColor = TwColor::FromValue(0xFFFFFFFF);
    TwColor* colorCell = &ownColor;
    bool colorChanged = false;
    std::array<std::int32_t, ChannelCount> channels{255, 255, 255, 255, 255, 255, 255};
    TwColorEditorField* field = nullptr;
    std::array<TwTracker*, ChannelCount> sliders{};
    std::array<TwCheckBox*, 3> modeBoxes{};
    TwCheckBoxGroup modeGroup;
    TwEdit* hexEdit = nullptr;
    std::array<TwColorButton*, 16> swatches{};
    TwPresetManagerT<TwColorEditor> presetManager;
};
