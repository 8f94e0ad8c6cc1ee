// Client layouts: a row or a column over the whole free rectangle.
#include "controls/layouts/client_layout.h"

#include "controls/core/control.h"

#include <algorithm>

TwRect TwLayoutClient::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    if (!controls.empty()) {
        const CurrentSizeComputer computer;
        if (orientation == Vertical) {
            const StackMeasure measure = MeasureColumn(rect.right - rect.left + 1, computer);
            if (measure.visibleCount > 0) {
                StackColumn(rect, measure.fixedTotal + measure.plasticWithoutRatio,
                            measure.ratioSum);
            }
        } else {
            const StackMeasure measure = MeasureRow(rect.bottom - rect.top + 1, computer);
            if (measure.visibleCount > 0) {
                StackRow(rect, measure.fixedTotal + measure.plasticWithoutRatio, measure.ratioSum);
            }
        }
    }
    return EmptyRect;
}

void TwLayoutClient::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    if (controls.empty()) {
        return;
    }
    const int spacing = GetSpacing();
    int visibleCount = 0;
    if (orientation == Vertical) {
        const int width = MaxSizeX(computer, visibleCount);
        if (visibleCount > 0) {
            const StackMeasure measure = MeasureColumn(width, computer);
            const int needed = NeededHeight(measure.fixedTotal + measure.plasticWithRatio +
                                                measure.plasticWithoutRatio,
                                            measure.ratioSum, computer);
            extents.usedWidth += spacing + width;
            extents.neededWidth = std::max(extents.neededWidth - spacing - width, 0);
            extents.neededHeight = std::max(extents.neededHeight, needed);
        }
    } else {
        const int height = MaxSizeY(computer, visibleCount);
        if (visibleCount > 0) {
            const StackMeasure measure = MeasureRow(height, computer);
            const int needed = NeededWidth(measure.fixedTotal + measure.plasticWithRatio +
                                               measure.plasticWithoutRatio,
                                           measure.ratioSum, computer);
            extents.usedHeight += spacing + height;
            extents.neededHeight = std::max(extents.neededHeight - spacing - height, 0);
            extents.neededWidth = std::max(extents.neededWidth, needed);
        }
    }
    // The strips before the client content keep their spacing.
    extents.gapLeft = 0;
    extents.gapTop = 0;
    extents.gapRight = 0;
    extents.gapBottom = 0;
}

std::uint8_t TwLayoutClient::GetAdaptFlags() {
    return ChildAdaptFlags(3);
}
