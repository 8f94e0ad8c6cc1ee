// Stacking of the side and client layouts, and the side strips.
#include "layout/side_layout.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cstdint>

namespace {

// Extent of a slot: the collapsed extent when collapsed and non-zero, else the current one.
int SlotWidth(const TwControl& child) {
    return child.collapsed && child.collapsedSize.x != 0 ? child.collapsedSize.x : child.size.x;
}

// StackColumn and StackRow place children without a share by these extents, so a collapsed child
// with collapsedSize.y 12 and size.y 80 takes 12 in a column, and 80 if its collapsedSize.y is 0.
int SlotHeight(const TwControl& child) {
    return child.collapsed && child.collapsedSize.y != 0 ? child.collapsedSize.y : child.size.y;
}

// free * ratio / remaining, truncating; a remaining sum of 0 (only reachable with negative
// ratios) gives nothing instead of dividing by zero.
int ShareOf(int free, int ratio, int remaining) {
    if (remaining == 0) {
        return 0;
    }
    // The product is formed in 64 bits because free * ratio can exceed an int before the division
    // brings it back into range.
    return static_cast<int>(static_cast<std::int64_t>(free) * ratio / remaining);
}

} // namespace

// The "space" value is extra room after this one control, added to the common spacing by both the
// measuring and the stacking. Without the attribute layoutWord keeps the value it had.
void TwLayoutSideBase::LoadControlAttributes(TwControl* control, const TwXMLItem& item) {
    if (const TwAttribute* space = item.FindAttribute("space")) {
        control->layoutWord = static_cast<std::int32_t>(ParseInteger(space->value));
    }
}

// The widest visible child sets the thickness of a vertical strip. Hidden children count neither
// for the width nor in visibleCount, and the result is never below 0, so callers can take 0 as
// nothing to show.
int TwLayoutSideBase::MaxSizeX(const SizeComputer& computer, int& visibleCount) const {
    int largest = 0;
    visibleCount = 0;
    for (TwControl* child : controls) {
        if (child->visible) {
            largest = std::max(largest, computer.GetSizeX(*child));
            ++visibleCount;
        }
    }
    return largest;
}

int TwLayoutSideBase::MaxSizeY(const SizeComputer& computer, int& visibleCount) const {
    int largest = 0;
    visibleCount = 0;
    for (TwControl* child : controls) {
        if (child->visible) {
            largest = std::max(largest, computer.GetSizeY(*child));
            ++visibleCount;
        }
    }
    return largest;
}

// Sorts the visible children into fixed heights, plastic heights and ratios for StackColumn and
// NeededHeight. Although const, it changes the children: a plastic child's size.y is written here,
// and SlotHeight reads it later, so measuring has to come before stacking.
TwLayoutSideBase::StackMeasure TwLayoutSideBase::MeasureColumn(int width,
                                                               const SizeComputer& computer) const {
    const int spacing = GetSpacing();
    StackMeasure measure;
    for (TwControl* child : controls) {
        if (!child->visible) {
            continue;
        }
        ++measure.visibleCount;
        if (child->plastic) {
            // A plastic child's height follows from its width, which is the column width less the
            // border on both sides: width 100 with layoutBorder.x 4 asks for the height at 92.
            child->size.y = child->ComputePlasticExtent(0, width - 2 * child->layoutBorder.x);
            (child->layoutRatio.y != 0 ? measure.plasticWithRatio : measure.plasticWithoutRatio) +=
                child->size.y;
            measure.ratioSum += child->layoutRatio.y;
        } else if (child->layoutRatio.y != 0 && !child->collapsed) {
            measure.ratioSum += child->layoutRatio.y;
        } else {
            // Children with a ratio of 0 land here, and so do collapsed ones whatever their ratio.
            // StackColumn gives both their own slot height, so their ratio must stay out of
            // ratioSum.
            measure.fixedTotal += computer.GetSizeY(*child);
        }
        // Added for each visible child, also those sharing the free space, since the gap after a
        // child does not depend on how its height is found.
        measure.fixedTotal += spacing + child->layoutWord;
    }
    return measure;
}

// The row counterpart of MeasureColumn, writing size.x of plastic children. Here a collapsed child
// with a ratio still counts in ratioSum; StackRow and NeededWidth treat it the same way, and the
// three have to agree or the shares no longer fill the row.
TwLayoutSideBase::StackMeasure TwLayoutSideBase::MeasureRow(int height,
                                                            const SizeComputer& computer) const {
    const int spacing = GetSpacing();
    StackMeasure measure;
    for (TwControl* child : controls) {
        if (!child->visible) {
            continue;
        }
        ++measure.visibleCount;
        if (child->plastic) {
            child->size.x = child->ComputePlasticExtent(1, height - 2 * child->layoutBorder.y);
            (child->layoutRatio.x != 0 ? measure.plasticWithRatio : measure.plasticWithoutRatio) +=
                child->size.x;
            measure.ratioSum += child->layoutRatio.x;
        } else if (child->layoutRatio.x != 0) {
            measure.ratioSum += child->layoutRatio.x;
        } else {
            measure.fixedTotal += computer.GetSizeX(*child);
        }
        measure.fixedTotal += spacing + child->layoutWord;
    }
    return measure;
}

// Places the visible children from top to bottom; rect edges are inclusive. With rect 0 to 99,
// spacing 5, a fixed child of 20 and one with ratio 1, fixedTotal is 30 and free is 75: the first
// gets 0 to 19, the second 25 to 99.
void TwLayoutSideBase::StackColumn(const TwRect& rect, int fixedTotal, int ratioSum) const {
    const int spacing = GetSpacing();
    // fixedTotal holds one spacing too many: the one after the last child.
    int free = std::max(0, (rect.bottom - rect.top + 1) - fixedTotal + spacing);
    int y = rect.top;
    for (TwControl* child : controls) {
        if (!child->visible) {
            continue;
        }
        int height = 0;
        const int ratio = child->layoutRatio.y;
        if (ratio == 0 || child->collapsed) {
            height = SlotHeight(*child);
        } else {
            height = ShareOf(free, ratio, ratioSum);
            // Free space and ratio sum shrink together, so the rounding remainder reaches the last
            // sharing child: 100 among three ratios of 1 gives 33, 33 and 34.
            free -= height;
            ratioSum -= ratio;
        }
        child->SetLayoutRect(TwRect{rect.left, y, rect.right, y + height - 1});
        y += height + child->layoutWord + spacing;
    }
}

void TwLayoutSideBase::StackRow(const TwRect& rect, int fixedTotal, int ratioSum) const {
    const int spacing = GetSpacing();
    int free = std::max(0, (rect.right - rect.left + 1) - fixedTotal + spacing);
    int x = rect.left;
    for (TwControl* child : controls) {
        if (!child->visible) {
            continue;
        }
        int width = 0;
        const int ratio = child->layoutRatio.x;
        if (ratio != 0) {
            width = ShareOf(free, ratio, ratioSum);
            free -= width;
        } else {
            width = SlotWidth(*child);
        }
        // Fixed children have ratio 0, so this subtraction changes nothing for them and can stand
        // outside the branch.
        ratioSum -= ratio;
        child->SetLayoutRect(TwRect{x, rect.top, x + width - 1, rect.bottom});
        x += width + child->layoutWord + spacing;
    }
}

// Turns the sharing around: finds the free height at which each sharing child's part reaches its
// own size, and keeps the largest. Sizes 30 and 40 with ratios 1 and 2 ask for 90 and 60, so 90 is
// taken. Plastic and collapsed children are left out here.
int TwLayoutSideBase::NeededHeight(int total, int ratioSum, const SizeComputer& computer) const {
    int largest = 0;
    if (ratioSum > 0) {
        for (TwControl* child : controls) {
            const int ratio = child->layoutRatio.y;
            if (child->visible && ratio != 0 && !child->plastic && !child->collapsed) {
                largest = std::max(largest, ShareOf(computer.GetSizeY(*child), ratioSum, ratio));
            }
        }
    }
    // Takes off the one spacing that the measuring added after the last child; the floor of 0
    // covers a total smaller than that.
    return std::max(0, total + largest - GetSpacing());
}

int TwLayoutSideBase::NeededWidth(int total, int ratioSum, const SizeComputer& computer) const {
    int largest = 0;
    if (ratioSum > 0) {
        for (TwControl* child : controls) {
            const int ratio = child->layoutRatio.x;
            if (child->visible && ratio != 0 && !child->plastic) {
                largest = std::max(largest, ShareOf(computer.GetSizeX(*child), ratioSum, ratio));
            }
        }
    }
    return std::max(0, total + largest - GetSpacing());
}

// Bit 1 stands for x and bit 2 for y, in axes as in the result. A visible child sets a bit only if
// that axis is asked for, its ratio there is above 0 and its own stretch flags contain the bit.
std::uint8_t TwLayoutSideBase::ChildAdaptFlags(std::uint8_t axes) const {
    std::uint8_t flags = 0;
    for (TwControl* child : controls) {
        if (!child->visible) {
            continue;
        }
        const std::uint8_t stretch = child->GetStretchFlags();
        if ((axes & 1) != 0 && child->layoutRatio.x > 0 && (stretch & 1) != 0) {
            flags |= 1;
        }
        if ((axes & 2) != 0 && child->layoutRatio.y > 0 && (stretch & 2) != 0) {
            flags |= 2;
        }
    }
    return flags;
}

// The range test relies on Left being the lowest and Bottom the highest side value. Arrange and
// ComputeSize call it after their test for an empty layout.
void TwLayoutSide::CheckSide() const {
    if (side < Left || side > Bottom) {
        TwThrow("Invalid side-layout direction.");
    }
}

// Hidden controls count in controls.size(), so a visible plastic child beside a hidden one gives
// null.
TwControl* TwLayoutSide::SinglePlasticChild() const {
    if (controls.size() != 1) {
        return nullptr;
    }
    TwControl* child = controls[0];
    return child->plastic && child->visible ? child : nullptr;
}

// Cuts the strip off one side of rect, stacks the children in it and returns what is left for the
// layouts that follow.
TwRect TwLayoutSide::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    if (TwControl* child = SinglePlasticChild()) {
        // The rect fixes the strip's length, and the child's minimal thickness is computed from
        // it: width from height in a vertical strip, height from width otherwise.
        if (IsVerticalStrip()) {
            child->minimalSize.x = child->ComputePlasticExtent(1, rect.bottom - rect.top + 1);
        } else {
            child->minimalSize.y = child->ComputePlasticExtent(0, rect.right - rect.left + 1);
        }
    }
    if (controls.empty()) {
        return rect;
    }
    CheckSide();
    const CurrentSizeComputer computer;
    const int spacing = GetSpacing();
    int visibleCount = 0;
    TwRect rest = rect;
    if (IsVerticalStrip()) {
        const int width = MaxSizeX(computer, visibleCount);
        const StackMeasure measure =
            visibleCount > 0 ? MeasureColumn(width, computer) : StackMeasure{};
        // When no visible child has any width, nothing is placed and rect is returned whole,
        // without losing a spacing.
        if (width > 0) {
            // Plastic children without a ratio are placed at their measured height and so count as
            // fixed. Those with a ratio receive a share instead, which is why plasticWithRatio is
            // not added.
            const int total = measure.fixedTotal + measure.plasticWithoutRatio;
            if (side == Left) {
                StackColumn(TwRect{rect.left, rect.top, rect.left + width - 1, rect.bottom}, total,
                            measure.ratioSum);
                rest.left = rect.left + width + spacing;
            } else {
                StackColumn(TwRect{rect.right - width + 1, rect.top, rect.right, rect.bottom},
                            total, measure.ratioSum);
                // With rect.right 199, width 50 and spacing 5 the strip covers 150 to 199 and the
                // rest ends at 144.
                rest.right = rect.right - width - spacing;
            }
        }
    } else {
        const int height = MaxSizeY(computer, visibleCount);
        const StackMeasure measure =
            visibleCount > 0 ? MeasureRow(height, computer) : StackMeasure{};
        if (height > 0) {
            const int total = measure.fixedTotal + measure.plasticWithoutRatio;
            if (side == Top) {
                StackRow(TwRect{rect.left, rect.top, rect.right, rect.top + height - 1}, total,
                         measure.ratioSum);
                rest.top = rect.top + height + spacing;
            } else {
                StackRow(TwRect{rect.left, rect.bottom - height + 1, rect.right, rect.bottom},
                         total, measure.ratioSum);
                rest.bottom = rect.bottom - height - spacing;
            }
        }
    }
    return rest;
}

// Adds the strip to the running extents: its thickness goes to the used size and comes off the
// needed size across the strip, while its length can only raise the needed size along it.
void TwLayoutSide::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    if (controls.empty()) {
        return;
    }
    CheckSide();
    const int spacing = GetSpacing();
    int visibleCount = 0;
    if (IsVerticalStrip()) {
        const int width = MaxSizeX(computer, visibleCount);
        if (visibleCount == 0) {
            return;
        }
        const StackMeasure measure = MeasureColumn(width, computer);
        if (width <= 0) {
            return;
        }
        const int needed = NeededHeight(measure.fixedTotal + measure.plasticWithoutRatio,
                                        measure.ratioSum, computer);
        const int strip = spacing + width;
        extents.usedWidth += strip;
        // Must be taken before the strip is subtracted. With spacing 5 and strip 55, a neededWidth
        // of 200 gives gap 0 and leaves 145; 52 gives gap 3 and leaves 0; 0 gives the full gap of
        // 5.
        const int over = strip - extents.neededWidth;
        extents.neededWidth -= strip;
        (side == Left ? extents.gapLeft : extents.gapRight) = std::max(0, std::min(over, spacing));
        extents.gapTop = 0;
        extents.gapBottom = 0;
        extents.neededWidth = std::max(extents.neededWidth, 0);
        extents.neededHeight = std::max(extents.neededHeight, needed);
    } else {
        const int height = MaxSizeY(computer, visibleCount);
        if (visibleCount == 0) {
            return;
        }
        const StackMeasure measure = MeasureRow(height, computer);
        if (height <= 0) {
            return;
        }
        const int needed = NeededWidth(measure.fixedTotal + measure.plasticWithoutRatio,
                                       measure.ratioSum, computer);
        const int strip = spacing + height;
        extents.usedHeight += strip;
        const int over = strip - extents.neededHeight;
        extents.neededHeight -= strip;
        (side == Top ? extents.gapTop : extents.gapBottom) = std::max(0, std::min(over, spacing));
        extents.gapLeft = 0;
        extents.gapRight = 0;
        extents.neededHeight = std::max(extents.neededHeight, 0);
        extents.neededWidth = std::max(extents.neededWidth, needed);
    }
}

// No rect exists yet, so the strip's length is taken from the owner's scaled minimal client size.
// The child's minimalSize is set first, before ComputeSize measures the children.
void TwLayoutSide::ComputeMinimalSize(TwControl& owner, Extents& extents) {
    if (TwControl* child = SinglePlasticChild()) {
        if (IsVerticalStrip()) {
            child->minimalSize.x =
                child->ComputePlasticExtent(1, owner.ScaleY(owner.minClientSize.y));
        } else {
            child->minimalSize.y =
                child->ComputePlasticExtent(0, owner.ScaleX(owner.minClientSize.x));
        }
    }
    ComputeSize(owner, extents, MinimalSizeComputer());
}

// Asks only about the stacking direction, y for a vertical strip and x for a horizontal one; the
// ratios across the strip play no part.
std::uint8_t TwLayoutSide::GetAdaptFlags() {
    return ChildAdaptFlags(IsVerticalStrip() ? 2 : 1);
}
