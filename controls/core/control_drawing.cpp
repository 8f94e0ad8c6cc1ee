// Control drawing: draw state, colours, decoration, dirty areas and paint distribution.
#include "controls/core/control.h"

TwColor& TwControl::GetColor(TwColor& colour, TwStdColor) {
    return colour;
}
std::uint8_t TwControl::GetDrawState() {
    return 0;
}
void TwControl::DrawDecoration(TwDrawer&) {}
void TwControl::DrawContents(TwDrawer&) {}
void TwControl::Refresh() {}
