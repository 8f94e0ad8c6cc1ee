// The colour map's defaults and preview, and the five-colour map editor.
#include "graphs/color_map.h"

#include "controls/editors/color_buttons.h"
#include "controls/layouts/side_layout.h"
#include "foundation/string/conversion.h"
#include "graphs/areas_graph.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "xml/xml_item.h"

namespace {

constexpr std::uint8_t Opaque = 255;
constexpr std::uint8_t HalfTransparent = 128;
constexpr std::int32_t PreviewInset = 4;
constexpr std::int32_t ContentDesignWidth = 96;
constexpr std::int32_t ContentDesignHeight = 24;
constexpr int HexDigitsWithAlpha = 8;
constexpr int HexDigitsWithoutAlpha = 6;
// A preset's strip in the preset menu and window (design units).
constexpr std::int32_t StripDesignWidth = 200;
constexpr std::int32_t StripDesignHeight = 24;

// StorePreset writes these attribute names and ReadPresetColors looks them up. Renaming one would
// make existing presets leave that colour unchanged.
const char* const PresetNames[TwValueToColor<5>::Editor::ColorCount] = {
    "Color0", "Color1", "Color2", "Color3", "Color4"};

// Empty text passes, so the caller checks the length as well.
bool IsHexText(const TwString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// The colours "Color0" .. "Color4" of a preset that read as six or eight hexadecimal digits;
// the others keep what the map holds.
void ReadPresetColors(const TwXMLItem& preset, TwValueToColor<5>& target) {
    for (int i = 0; i < TwValueToColor<5>::Editor::ColorCount; ++i) {
        // A missing attribute is not an error: the target keeps its colour, which lets a partial
        // preset change only some entries.
        if (preset.FindAttribute(PresetNames[i]) == nullptr) {
            continue;
        }
        const TwString text = preset.GetAttribute(PresetNames[i]);
        const int length = text.GetLength();
        if ((length == HexDigitsWithAlpha || length == HexDigitsWithoutAlpha) && IsHexText(text)) {
            target.colors[i] = AreaColorFromText(text);
        }
    }
}

} // namespace

// The components are ordered blue, green, red, alpha, as the last three entries show. The map
// starts fully transparent and becomes opaque from the third colour on.
TwValueToColor<5> TwDefaultColorMap() noexcept {
    TwValueToColor<5> map;
    map.colors[0] = TwColor{0, 0, 0, 0};
    map.colors[1] = TwColor{0, 0, 0, HalfTransparent};
    map.colors[2] = TwColor{Opaque, 0, 0, Opaque}; // blue
    map.colors[3] = TwColor{0, Opaque, 0, Opaque}; // green
    map.colors[4] = TwColor{0, 0, Opaque, Opaque}; // red
    return map;
}

// The colours are spread over full, while area only selects the pixels that are drawn. Shrinking
// area therefore cuts off the ends of the map and does not squeeze it.
void DrawColorMapPreview(TwDrawer& drawer, const TwValueToColor<5>* map, const TwRect& full,
                         const TwRect& area) {
    if (area.right < area.left || area.bottom < area.top) {
        return;
    }
    const TwColor black = TwColor::FromValue(0xFF000000);
    const TwColor white = TwColor::FromValue(0xFFFFFFFF);
    drawer.FillRectangle(area.left, area.top, area.right, area.bottom, black, TwColorOp::Copy);
    // Setting the lowest bit gives the first odd row at or after the top: 4 becomes 5 and 5 stays.
    // One pixel in each 2 by 2 block turns white, so transparent colours show the pattern through
    // the blend below.
    for (std::int32_t y = area.top | 1; y <= area.bottom; y += 2) {
        for (std::int32_t x = area.left | 1; x <= area.right; x += 2) {
            drawer.SetPixel({x, y}, white);
        }
    }
    // Without a map the dotted background remains as the whole preview.
    if (map == nullptr) {
        return;
    }
    // The + 1 counts the inclusive right column: for columns 0 to 199 the last one asks for 199 /
    // 200 = 0.995, so 1 is not reached.
    const double width = static_cast<double>(full.right) - full.left + 1.0;
    for (std::int32_t x = area.left; x <= area.right; ++x) {
        const TwColor colour = map->GetColor((x - full.left) / width);
        drawer.FillRectangle(x, area.top, x, area.bottom, colour, TwColorOp::Alphablend);
    }
}

// Keeps a reference to the map and hands out pointers to its colours, so the map must outlive the
// editor and stay at its address.
TwValueToColor<5>::Editor::Editor(TwControl* parent, const TwString& name, TwValueToColor<5>& map)
    : TwControl(parent, name), map(map) {
    constexpr std::int32_t Ratio = 100;
    SetLayoutRatio({Ratio, Ratio});
    // The name includes the number of colours, here "TwValueToColor5", so maps of another size
    // would get a different name.
    presetManager.name = TwString("TwValueToColor");
    presetManager.name += Int64ToString(ColorCount);
    presetManager.object = this;
    // Loaded presets and edited buttons share one handler, so both notify and repaint in the same
    // way.
    presetManager.OnPresetLoaded.AddHandler(this, &Editor::OnChanged);
    auto* stack = new TwLayoutTop(this);
    for (int i = 0; i < ColorCount; ++i) {
        buttons[i] = new TwColorSelectButton(this, Int64ToString(i),
                                             TwStateRef<TwColor>::Cell(&map.colors[i]));
        buttons[i]->GetNotifyEvent().AddHandler(this, &Editor::OnChanged);
        stack->AddControl(buttons[i]);
    }
}

void TwValueToColor<5>::Editor::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = ScaleX(ContentDesignWidth);
    y = ScaleY(ContentDesignHeight);
}

void TwValueToColor<5>::Editor::DrawContents(TwDrawer& drawer) {
    const TwRect& client = GetClientRect();
    // The preview is inset by 4 pixels, but its colours are still positioned over the whole client
    // area.
    const TwRect area{client.left + PreviewInset, client.top + PreviewInset,
                      client.right - PreviewInset, client.bottom - PreviewInset};
    DrawColorMapPreview(drawer, &map, client, area);
}

bool TwValueToColor<5>::Editor::GetPresetContent(TwXMLItem& preset, TwContentRef& content,
                                                 TwControl* window) {
    // The preset's map (the editor's colours where the preset has none) as a strip in place of
    // a name, with a border of 1 around it.
    TwValueToColor<5> shown = map;
    // Reads into a copy, so showing a preset in the menu does not alter the map being edited.
    ReadPresetColors(preset, shown);
    const std::int32_t width =
        window != nullptr ? window->ScaleX(StripDesignWidth) : StripDesignWidth;
    const std::int32_t height =
        window != nullptr ? window->ScaleY(StripDesignHeight) : StripDesignHeight;
    auto strip = std::make_shared<TwBitmap>(TwSize{width, height}, false);
    TwDrawerToTwBitmap drawer(strip.get());
    const TwRect full{0, 0, width - 1, height - 1};
    DrawColorMapPreview(drawer, &shown, full, TwRect{1, 1, width - 2, height - 2});
    content = TwContentRef::FromBitmap(strip.get(), 0);
    // The content was made from a raw pointer, so it also takes the shared pointer to keep the
    // bitmap alive after this function. The move must come last, since the lines above still use
    // strip.
    content.MakeUnique().keptBitmap = std::move(strip);
    return true;
}

bool TwValueToColor<5>::Editor::StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent,
                                            bool replacing) {
    (void)presetCount;
    (void)parent;
    (void)replacing;
    // Writes every colour, so a preset stored here does not depend on the map it is later loaded
    // into.
    for (int i = 0; i < ColorCount; ++i) {
        preset.SetAttribute(PresetNames[i], AreaColorToText(map.colors[i]));
    }
    return true;
}

// Changes the map in place and repaints, but posts no notification itself; that is left to the
// OnPresetLoaded handler set in the constructor.
bool TwValueToColor<5>::Editor::LoadPreset(TwXMLItem& preset, TwControl* control) {
    (void)control;
    ReadPresetColors(preset, map);
    // The colours changed without the buttons being involved, so each one has to be told to
    // repaint.
    for (TwColorSelectButton* button : buttons) {
        button->Invalidate();
    }
    Invalidate();
    return true;
}

// Tells the editor's listeners about the change and redraws the preview from the updated map.
void TwValueToColor<5>::Editor::OnChanged(const TwOnNotifyParams& params) {
    (void)params;
    PostNotify();
    Invalidate();
}
