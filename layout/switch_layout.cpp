// The switch layout: the first visible child over the whole rectangle.
#include "layout/switch_layout.h"

#include "controls/core/control.h"

#include <algorithm>

// Places one child over the rectangle and measures all of them, so switching pages does not change
// the needed size. Arrange takes the first visible child in the order of the inherited controls
// list and returns the space left over. ComputeSize and GetAdaptFlags ignore visibility.
TwRect TwLayoutSwitch::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    auto first = std::find_if(controls.begin(), controls.end(),
                              [](const TwControl* child) { return child->GetFlags().IsVisible(); });
    if (first == controls.end()) {
        return rect;
    }
    TwControl& child = **first;
    const int spacing = GetSpacing();
    TwRect placed = rect;
    TwRect rest = rect;
    // A ratio of 0 means the child keeps its own width, or its collapsed width when collapsed and
    // that is not 0. A child too wide for the rectangle is cut to it.
    if (child.GetLayoutRatio().x == 0) {
        const int width = child.GetFlags().IsCollapsed() && child.GetCollapsedSizeValue().x != 0
                              ? child.GetCollapsedSizeValue().x
                              : child.GetSizeValue().x;
        const int end = rect.left + width - 1;
        if (end <= rect.right) {
            placed.right = end;
        }
        // The rest never starts past the right edge: for 0 to 99, a width of 150 gives end 149 and
        // a rest starting at 99.
        rest.left = std::min(rect.right, end + spacing);
    }
    if (child.GetLayoutRatio().y == 0) {
        const int height = child.GetFlags().IsCollapsed() && child.GetCollapsedSizeValue().y != 0
                               ? child.GetCollapsedSizeValue().y
                               : child.GetSizeValue().y;
        const int end = rect.top + height - 1;
        if (end <= rect.bottom) {
            placed.bottom = end;
        }
        rest.top = std::min(rect.bottom, end + spacing);
    }
    // A child stretching both ways leaves nothing over.
    if (child.GetLayoutRatio().x > 0 && child.GetLayoutRatio().y > 0) {
        rest = EmptyRect;
    }
    child.SetLayoutRect(placed);
    return rest;
}

void TwLayoutSwitch::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    int height = 0;
    for (TwControl* child : controls) {
        height = std::max(height, computer.GetSizeY(*child));
    }
    // Widths need a second pass because a plastic child derives its width from the final height.
    int width = 0;
    for (TwControl* child : controls) {
        width =
            std::max(width, child->GetFlags().IsPlastic() ? child->ComputePlasticExtent(1, height)
                                                          : computer.GetSizeX(*child));
    }
    extents.neededWidth = std::max(extents.neededWidth, width);
    extents.neededHeight = std::max(extents.neededHeight, height);
    extents.gapLeft = 0;
    extents.gapTop = 0;
    extents.gapRight = 0;
    extents.gapBottom = 0;
}

std::uint8_t TwLayoutSwitch::GetAdaptFlags() {
    std::uint8_t flags = 0;
    for (TwControl* child : controls) {
        flags |= child->GetStretchFlags();
    }
    return flags;
}
