// TwValueToColor: a gradient of a few colours that maps a value between 0 and 1 to a colour (the
// analyzer's sonogram and colour strips), and the control that edits the five-colour map.
#pragma once

#include "controls/core/control.h"
#include "presets/preset_manager.h"
#include "windows/color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class TwColorSelectButton;
class TwDrawer;

// Colours 0 ... Count - 1 at equal distances: a value v lies at p = v * Count clamped to
// [0, Count - 1] and blends the colours k = min(int p, Count - 2) and k + 1 by the fraction
// p - k in 1/255 steps, each byte (c[k+1] * t + c[k] * (255 - t)) >> 8. Values at or above
// (Count - 1) / Count give the last colour; NaN gives the first.
template <int Count>
class TwValueToColor {
    static_assert(Count >= 2, "a gradient needs two colours");

public:
    class Editor;

    TwColor GetColor(double value) const noexcept {
        const double p = std::isnan(value) ? 0.0 : std::clamp(value * Count, 0.0, Count - 1.0);
        const int k = std::min(static_cast<int>(p), Count - 2);
        const auto t = static_cast<std::uint32_t>(static_cast<std::uint8_t>((p - k) * 255.0));
        const TwColor& low = colors[k];
        const TwColor& high = colors[k + 1];
        auto blend = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>((b * t + a * (255U - t)) >> 8);
        };
        return TwColor{blend(low.blue, high.blue), blend(low.green, high.green),
                       blend(low.red, high.red), blend(low.alpha, high.alpha)};
    }

    TwColor colors[Count] = {};
};

// The map of the sonogram: transparent, half-transparent black, blue, green, red.
TwValueToColor<5> TwDefaultColorMap() noexcept;

// Fills the area opaque black with white pixels at odd x and odd y (so that transparency shows),
// then, with a map, each column of the area with the map's colour for the column's position in
// the full rectangle, (x - full.left) / (full.right - full.left + 1).
void DrawColorMapPreview(TwDrawer& drawer, const TwValueToColor<5>* map, const TwRect& full,
                         const TwRect& area);

// Five colour select buttons "0" to "4" in a top layout, each bound to one colour of the map
// (borrowed, it outlives the editor), over a preview of the map. Every colour change and every
// loaded preset posts the editor's notify event and repaints it. The preset manager
// ("TwValueToColor5", presets "Color0" ... "Color4") is the owner's to show in a preset bar. GUI
// thread.
template <>
class TwValueToColor<5>::Editor : public TwControl {
public:
    static constexpr int ColorCount = 5;

    Editor(TwControl* parent, const TwString& name, TwValueToColor<5>& map);

    // The style-scaled 96 x 24.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // The client rectangle less 4 pixels on each side as the preview of the map.
    void DrawContents(TwDrawer& drawer) override;

    TwValueToColor<5>& GetMap() const noexcept { return map; }
    TwColorSelectButton* GetButton(int index) const noexcept { return buttons[index]; }
    TwPresetManagerT<Editor>& GetPresetManager() noexcept { return presetManager; }

    // The preset operations: the colours as "Color0" ... "Color4" (eight hexadecimal digits red,
    // green, blue, alpha); a missing or malformed one leaves its colour unchanged on loading.
    // A preset's row or menu entry is a 200 x 24 strip (scaled by the window's style) of its
    // map, drawn as the editor draws its own, with a border of 1.
    bool GetPresetContent(TwXMLItem& preset, TwContentRef& content, TwControl* window);
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

private:
    void OnChanged(const TwOnNotifyParams& params);

    TwValueToColor<5>& map;
    TwColorSelectButton* buttons[ColorCount] = {};
    TwPresetManagerT<Editor> presetManager;
};
