// The drawer bound to a control and its style.
#include "controls/core/drawer_using_style.h"

#include "controls/core/control.h"

// Icons, bitmaps, fonts and colours are looked up with the bound control and the stored drawState,
// while sizes and scaling ask the style alone. The state is a snapshot: if the control's state
// changes later, SetDrawState must be called for the lookups to follow.
TwDrawerUsingStyle::TwDrawerUsingStyle(TwControl& control, TwStyle& style)
    : control(control), style(style), drawState(control.GetDrawState()) {
    SetTextShadowAlpha(control.GetFlags().IsTextShadow() ? style.GetTextShadowAlpha(&control) : 0);
}

TwBitmap* TwDrawerUsingStyle::GetIcon(TwStdIcon::Value icon) {
    return style.GetIcon(icon, &control, drawState);
}

TwBitmap* TwDrawerUsingStyle::GetStdBitmap(TwStdBitmap::Value bitmap) {
    return style.GetStdBitmap(bitmap, &control, drawState);
}

TwFont* TwDrawerUsingStyle::GetFont(std::int32_t fontId) {
    // Only -1 is replaced by the control's font; any other id, negative ones included, goes to the
    // style unchanged.
    return style.GetFont(fontId == -1 ? control.GetFont() : fontId, &control, drawState);
}

TwColor TwDrawerUsingStyle::GetColor(TwStdColor::Value id) {
    TwColor colour{};
    return style.GetColor(colour, id, &control, drawState);
}

std::int32_t TwDrawerUsingStyle::GetStyleSize(TwStyleSize id) {
    return style.GetSize(id);
}

std::int32_t TwDrawerUsingStyle::GetStateAlpha() {
    // Only the enabled bit decides here; the other bits of drawState have no effect on the
    // opacity.
    return style.GetSize((drawState & TwDrawStateEnabled) != 0 ? TwStyleSizeAlphaEnabled
                                                               : TwStyleSizeAlphaDisabled);
}

std::int32_t TwDrawerUsingStyle::ScaleX(std::int32_t value) {
    return style.ScaleX(value);
}

std::int32_t TwDrawerUsingStyle::ScaleY(std::int32_t value) {
    return style.ScaleY(value);
}
