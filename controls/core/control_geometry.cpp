// Control geometry: origins, effective sizes, areas, visible rectangles and property setters.
#include "controls/core/control.h"

std::int32_t TwControl::GetOffsetX() const {
    return position.x;
}
std::int32_t TwControl::GetOffsetY() const {
    return position.y;
}
void TwControl::UpdateClipRect() {}
void TwControl::Resize(std::int32_t, std::int32_t) {}
void TwControl::UpdateLayout() {}
