// Placing a control in the rectangle a layout gives it, and the plastic extent the layouts ask.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/style.h"

#include <algorithm>

void TwControl::PlaceOnAxis(std::int32_t start, std::int32_t end, std::int32_t ratio,
                            std::int32_t border, bool startBit, bool endBit, bool stretched,
                            std::int32_t& position, std::int32_t& extent) {
    if (ratio != 0 || stretched) {
        extent = end - start + 1 - 2 * border;
        position = start + border;
    } else if (startBit) {
        position = start + border;
    } else if (endBit) {
        // One pixel short of the end that the stretched case reaches.
        position = end - extent - border;
    } else {
        position = start + (end - start + 1 - extent) / 2;
    }
}

void TwControl::SetLayoutRect(const TwRect& rect) {
    TwAssertGuiThread(*this);
    const TwPoint effective = GetEffectiveSize();
    // Along x left wins over right; along y top wins over bottom.
    const bool left = (layoutAttributes.placement & 1) != 0;
    const bool right = (layoutAttributes.placement & 2) != 0;
    const bool top = (layoutAttributes.placement & 4) != 0;
    const bool bottom = (layoutAttributes.placement & 8) != 0;

    std::int32_t x = 0;
    std::int32_t width = effective.x;
    PlaceOnAxis(rect.left, rect.right, layoutAttributes.ratio.x, layoutAttributes.border.x, left,
                right, GetFlags().IsPlastic(), x, width);
    position.x = x;
    size.x = width;

    std::int32_t y = 0;
    std::int32_t height = effective.y;
    PlaceOnAxis(rect.top, rect.bottom, layoutAttributes.ratio.y, layoutAttributes.border.y, top,
                bottom, GetFlags().IsPlastic(), y, height);
    position.y = y;
    // A collapsed control keeps its expanded height.
    if (!GetFlags().IsCollapsed()) {
        size.y = height;
    }
    UpdateAbsoluteOffset();
}

void TwControl::UpdateAbsoluteOffset() {
    if (parent == nullptr) {
        windowOrigin = TwPoint{0, 0};
        return;
    }
    windowOrigin =
        TwPoint{parent->windowOrigin.x + GetOffsetX(), parent->windowOrigin.y + GetOffsetY()};
}

std::int32_t TwControl::ComputePlasticExtent(std::int32_t direction, std::int32_t extent) {
    TwStyle* current = GetStyle();
    // Direction 0 converts a width, direction 1 a height; the answer runs along the other axis.
    const bool givenVertical = direction != 0;
    const std::int32_t inner =
        current != nullptr ? current->OuterToInner(*this, givenVertical, extent) : extent;
    const std::int32_t answer = ComputePlasticSize(direction, inner);
    return current != nullptr ? current->InnerToOuter(*this, !givenVertical, answer) : answer;
}
