// The colour editor's presets: one colour "value" per preset, listed with a swatch of it.
#include "controls/editors/color_editor.h"

#include "controls/presets/preset_bar.h"
#include "windows/bitmap.h"
#include "xml/xml_item.h"

#include <memory>

namespace {

// Connects the editor to its preset manager, which calls back to list, store and load presets as
// hexadecimal text in the attribute "value".
constexpr std::int32_t SwatchDesignWidth = 48;
constexpr std::int32_t SwatchDesignHeight = 24;
constexpr int SwatchBeforeText = 1;

} // namespace

// Runs in the constructor before the sliders, the field and the hexadecimal entry exist, so
// nothing here may call SetColorRef yet.
void TwColorEditor::BuildPresetBar() {
    presetManager.name = TwString("twcolor");
    presetManager.object = this;
    presetManager.OnPresetLoaded.AddHandler(this, &TwColorEditor::OnPresetLoaded);
    CreatePresetBar(presetManager, this, true, false);
}

void TwColorEditor::OnPresetLoaded(const TwOnNotifyParams& /*params*/) {
    PostNotify();
}

bool TwColorEditor::GetPresetContent(TwXMLItem& preset, TwContentRef& content,
                                     TwControl* /*window*/) {
    const TwString text = preset.GetAttribute(TwString("value"));
    auto swatch = std::make_shared<TwBitmap>(
        TwSize{ScaleX(SwatchDesignWidth), ScaleY(SwatchDesignHeight)}, false);
    swatch->Fill(ParseHexText(text));
    content = TwContentRef::FromTextWithBitmap(text, swatch.get(), SwatchBeforeText);
    // The content was given only a bare bitmap pointer, so it must also hold the shared owner, or
    // the swatch would be freed on return. The move comes last because swatch is empty after it.
    content.MakeUnique().keptBitmap = std::move(swatch);
    return true;
}

bool TwColorEditor::StorePreset(TwXMLItem& preset, int /*presetCount*/, TwControl* /*parent*/,
                                bool /*replacing*/) {
    preset.SetAttribute(TwString("value"), FormatHexText(GetColor()));
    return true;
}

bool TwColorEditor::LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
    // Does not notify itself; OnPresetLoaded does, and a second call here would report one load
    // twice.
    SetColorRef(TwStateRef<TwColor>::Value(ParseHexText(preset.GetAttribute(TwString("value")))),
                true);
    return true;
}
