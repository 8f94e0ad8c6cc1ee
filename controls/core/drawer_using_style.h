// TwDrawerUsingStyle: a bitmap drawer bound to one control that answers style queries for it.
#pragma once

#include "controls/core/style.h"
#include "raster/drawer_to_bitmap.h"

#include <cstdint>

class TwControl;

// Takes the control's draw state when made, and the style's text-shadow opacity when the control
// has textShadow (else 0). The control and style are borrowed. GUI thread.
class TwDrawerUsingStyle : public TwDrawerToTwBitmap {
public:
    TwDrawerUsingStyle(TwControl& control, TwStyle& style);

    TwControl& GetControl() const noexcept { return control; }
    TwStyle& GetStyle() const noexcept { return style; }
    std::uint8_t GetDrawState() const noexcept { return drawState; }
    void SetDrawState(std::uint8_t state) noexcept { drawState = state; }

    TwBitmap* GetIcon(TwStdIcon::Value icon);
    TwBitmap* GetStdBitmap(TwStdBitmap::Value bitmap);
    // Font -1: the control's own font.
    TwFont* GetFont(std::int32_t fontId);
    TwColor GetColor(TwStdColor::Value id);
    std::int32_t GetStyleSize(TwStyleSize id);
    // alphaenabled with the enabled bit of the draw state, else alphadisabled.
    std::int32_t GetStateAlpha();
    std::int32_t ScaleX(std::int32_t value);
    std::int32_t ScaleY(std::int32_t value);

private:
    TwControl& control;
    TwStyle& style;
    std::uint8_t drawState = 0;
};
