// Stacking of the side and client layouts, and the side strips.
#include "controls/layouts/side_layout.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cstdint>

namespace {

// Extent of a slot: the collapsed extent when collapsed and non-zero, else the current one.
int SlotWidth(const TwControl& child) {
    return child.GetFlags().IsCollapsed() && child.GetCollapsedSizeValue().x != 0
               ? child.GetCollapsedSizeValue().x
               : child.GetSizeValue().x;
}

int SlotHeight(const TwControl& child) {
    return child.GetFlags().IsCollapsed() && child.GetCollapsedSizeValue().y != 0
               ? child.GetCollapsedSizeValue().y
               : child.GetSizeValue().y;
}

// free * ratio / remaining, truncating; a remaining sum of 0 (only reachable with negative
// ratios) gives nothing instead of dividing by zero.
int ShareOf(int free, int ratio, int remaining) {
    if (remaining == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<std::int64_t>(free) * ratio / remaining);
}

// The accumulators of one axis: x (widths, left and right gaps) or y (heights, top and bottom).
struct ExtentsAxis {
    int TwLayout::Extents::*used;
    int TwLayout::Extents::*needed;
    int TwLayout::Extents::*gapBefore; // left or top
    int TwLayout::Extents::*gapAfter;  // right or bottom
};

constexpr ExtentsAxis ExtentsX{&TwLayout::Extents::usedWidth, &TwLayout::Extents::neededWidth,
                               &TwLayout::Extents::gapLeft, &TwLayout::Extents::gapRight};
constexpr ExtentsAxis ExtentsY{&TwLayout::Extents::usedHeight, &TwLayout::Extents::neededHeight,
                               &TwLayout::Extents::gapTop, &TwLayout::Extents::gapBottom};

// Adds a strip `strip` thick (its spacing included) across `across`, needing `length` along
// `along`, on the low (left, top) or high side: the need across shrinks by the strip, the gap on
// the strip's side is the part of the spacing the earlier need left uncovered, and the gaps
// along close.
void AddStrip(TwLayout::Extents& extents, const ExtentsAxis& across, const ExtentsAxis& along,
              bool lowSide, int strip, int spacing, int length) {
    extents.*across.used += strip;
    const int over = strip - extents.*across.needed;
    extents.*across.needed = std::max(extents.*across.needed - strip, 0);
    extents.*(lowSide ? across.gapBefore : across.gapAfter) = std::max(0, std::min(over, spacing));
    extents.*along.gapBefore = 0;
    extents.*along.gapAfter = 0;
    extents.*along.needed = std::max(extents.*along.needed, length);
}

// The edges of a rectangle along one axis.
struct RectAxis {
    std::int32_t TwRect::*low;
    std::int32_t TwRect::*high;
};

constexpr RectAxis RectX{&TwRect::left, &TwRect::right};
constexpr RectAxis RectY{&TwRect::top, &TwRect::bottom};

// The strip `thickness` thick at the low or high edge of `rect` along the axis; `rest` loses
// the strip and the spacing after it.
TwRect CutStrip(const TwRect& rect, const RectAxis& axis, bool lowSide, int thickness, int spacing,
                TwRect& rest) {
    TwRect strip = rect;
    if (lowSide) {
        strip.*axis.high = rect.*axis.low + thickness - 1;
        rest.*axis.low = rect.*axis.low + thickness + spacing;
    } else {
        strip.*axis.low = rect.*axis.high - thickness + 1;
        rest.*axis.high = rect.*axis.high - thickness - spacing;
    }
    return strip;
}

} // namespace

void TwLayoutSideBase::LoadControlAttributes(TwControl* control, const TwXMLItem& item) {
    if (const TwAttribute* space = item.FindAttribute("space")) {
        control->SetLayoutWord(static_cast<std::int32_t>(ParseInteger(space->value)));
    }
}

int TwLayoutSideBase::MaxSizeX(const SizeComputer& computer, int& visibleCount) const {
    int largest = 0;
    visibleCount = 0;
    for (TwControl* child : controls) {
        if (child->GetFlags().IsVisible()) {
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
        if (child->GetFlags().IsVisible()) {
            largest = std::max(largest, computer.GetSizeY(*child));
            ++visibleCount;
        }
    }
    return largest;
}

TwLayoutSideBase::StackMeasure TwLayoutSideBase::MeasureColumn(int width,
                                                               const SizeComputer& computer) const {
    const int spacing = GetSpacing();
    StackMeasure measure;
    for (TwControl* child : controls) {
        if (!child->GetFlags().IsVisible()) {
            continue;
        }
        ++measure.visibleCount;
        if (child->GetFlags().IsPlastic()) {
            child->SetSizeValue(
                {child->GetSizeValue().x,
                 child->ComputePlasticExtent(0, width - 2 * child->GetLayoutBorder().x)});
            (child->GetLayoutRatio().y != 0 ? measure.plasticWithRatio
                                            : measure.plasticWithoutRatio) +=
                child->GetSizeValue().y;
            measure.ratioSum += child->GetLayoutRatio().y;
        } else if (child->GetLayoutRatio().y != 0 && !child->GetFlags().IsCollapsed()) {
            measure.ratioSum += child->GetLayoutRatio().y;
        } else {
            measure.fixedTotal += computer.GetSizeY(*child);
        }
        measure.fixedTotal += spacing + child->GetLayoutWord();
    }
    return measure;
}

TwLayoutSideBase::StackMeasure TwLayoutSideBase::MeasureRow(int height,
                                                            const SizeComputer& computer) const {
    const int spacing = GetSpacing();
    StackMeasure measure;
    for (TwControl* child : controls) {
        if (!child->GetFlags().IsVisible()) {
            continue;
        }
        ++measure.visibleCount;
        if (child->GetFlags().IsPlastic()) {
            child->SetSizeValue(
                {child->ComputePlasticExtent(1, height - 2 * child->GetLayoutBorder().y),
                 child->GetSizeValue().y});
            (child->GetLayoutRatio().x != 0 ? measure.plasticWithRatio
                                            : measure.plasticWithoutRatio) +=
                child->GetSizeValue().x;
            measure.ratioSum += child->GetLayoutRatio().x;
        } else if (child->GetLayoutRatio().x != 0) {
            measure.ratioSum += child->GetLayoutRatio().x;
        } else {
            measure.fixedTotal += computer.GetSizeX(*child);
        }
        measure.fixedTotal += spacing + child->GetLayoutWord();
    }
    return measure;
}

void TwLayoutSideBase::StackColumn(const TwRect& rect, int fixedTotal, int ratioSum) const {
    const int spacing = GetSpacing();
    // fixedTotal holds one spacing too many: the one after the last child.
    int free = std::max(0, (rect.bottom - rect.top + 1) - fixedTotal + spacing);
    int y = rect.top;
    for (TwControl* child : controls) {
        if (!child->GetFlags().IsVisible()) {
            continue;
        }
        int height = 0;
        const int ratio = child->GetLayoutRatio().y;
        if (ratio == 0 || child->GetFlags().IsCollapsed()) {
            height = SlotHeight(*child);
        } else {
            height = ShareOf(free, ratio, ratioSum);
            free -= height;
            ratioSum -= ratio;
        }
        child->SetLayoutRect(TwRect{rect.left, y, rect.right, y + height - 1});
        y += height + child->GetLayoutWord() + spacing;
    }
}

void TwLayoutSideBase::StackRow(const TwRect& rect, int fixedTotal, int ratioSum) const {
    const int spacing = GetSpacing();
    int free = std::max(0, (rect.right - rect.left + 1) - fixedTotal + spacing);
    int x = rect.left;
    for (TwControl* child : controls) {
        if (!child->GetFlags().IsVisible()) {
            continue;
        }
        int width = 0;
        const int ratio = child->GetLayoutRatio().x;
        if (ratio != 0) {
            width = ShareOf(free, ratio, ratioSum);
            free -= width;
        } else {
            width = SlotWidth(*child);
        }
        ratioSum -= ratio;
        child->SetLayoutRect(TwRect{x, rect.top, x + width - 1, rect.bottom});
        x += width + child->GetLayoutWord() + spacing;
    }
}

int TwLayoutSideBase::NeededHeight(int total, int ratioSum, const SizeComputer& computer) const {
    int largest = 0;
    if (ratioSum > 0) {
        for (TwControl* child : controls) {
            const int ratio = child->GetLayoutRatio().y;
            if (child->GetFlags().IsVisible() && ratio != 0 && !child->GetFlags().IsPlastic() &&
                !child->GetFlags().IsCollapsed()) {
                largest = std::max(largest, ShareOf(computer.GetSizeY(*child), ratioSum, ratio));
            }
        }
    }
    return std::max(0, total + largest - GetSpacing());
}

int TwLayoutSideBase::NeededWidth(int total, int ratioSum, const SizeComputer& computer) const {
    int largest = 0;
    if (ratioSum > 0) {
        for (TwControl* child : controls) {
            const int ratio = child->GetLayoutRatio().x;
            if (child->GetFlags().IsVisible() && ratio != 0 && !child->GetFlags().IsPlastic()) {
                largest = std::max(largest, ShareOf(computer.GetSizeX(*child), ratioSum, ratio));
            }
        }
    }
    return std::max(0, total + largest - GetSpacing());
}

std::uint8_t TwLayoutSideBase::ChildAdaptFlags(std::uint8_t axes) const {
    std::uint8_t flags = 0;
    for (TwControl* child : controls) {
        if (!child->GetFlags().IsVisible()) {
            continue;
        }
        const std::uint8_t stretch = child->GetStretchFlags();
        if ((axes & 1) != 0 && child->GetLayoutRatio().x > 0 && (stretch & 1) != 0) {
            flags |= 1;
        }
        if ((axes & 2) != 0 && child->GetLayoutRatio().y > 0 && (stretch & 2) != 0) {
            flags |= 2;
        }
    }
    return flags;
}

void TwLayoutSide::CheckSide() const {
    if (side < Left || side > Bottom) {
        TwThrow("Invalid side-layout direction.");
    }
}

TwControl* TwLayoutSide::SinglePlasticChild() const {
    if (controls.size() != 1) {
        return nullptr;
    }
    TwControl* child = controls[0];
    return child->GetFlags().IsPlastic() && child->GetFlags().IsVisible() ? child : nullptr;
}

bool TwLayoutSide::MeasureStrip(const SizeComputer& computer, int& thickness,
                                StackMeasure& measure) const {
    const bool vertical = IsVerticalStrip();
    int visibleCount = 0;
    thickness = vertical ? MaxSizeX(computer, visibleCount) : MaxSizeY(computer, visibleCount);
    if (visibleCount == 0) {
        return false;
    }
    // Measuring also sizes the plastic children, so it runs even for a strip of no thickness.
    measure = vertical ? MeasureColumn(thickness, computer) : MeasureRow(thickness, computer);
    return thickness > 0;
}

TwRect TwLayoutSide::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    if (TwControl* child = SinglePlasticChild()) {
        if (IsVerticalStrip()) {
            child->SetMinimalSize({child->ComputePlasticExtent(1, rect.bottom - rect.top + 1),
                                   child->GetMinimalSize().y});
        } else {
            child->SetMinimalSize({child->GetMinimalSize().x,
                                   child->ComputePlasticExtent(0, rect.right - rect.left + 1)});
        }
    }
    if (controls.empty()) {
        return rect;
    }
    CheckSide();
    const CurrentSizeComputer computer;
    const int spacing = GetSpacing();
    const bool vertical = IsVerticalStrip();
    int thickness = 0;
    StackMeasure measure;
    TwRect rest = rect;
    if (!MeasureStrip(computer, thickness, measure)) {
        return rest;
    }
    const int total = measure.fixedTotal + measure.plasticWithoutRatio;
    const TwRect strip = CutStrip(rect, vertical ? RectX : RectY, side == Left || side == Top,
                                  thickness, spacing, rest);
    if (vertical) {
        StackColumn(strip, total, measure.ratioSum);
    } else {
        StackRow(strip, total, measure.ratioSum);
    }
    return rest;
}

void TwLayoutSide::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    if (controls.empty()) {
        return;
    }
    CheckSide();
    const int spacing = GetSpacing();
    const bool vertical = IsVerticalStrip();
    int thickness = 0;
    StackMeasure measure;
    if (!MeasureStrip(computer, thickness, measure)) {
        return;
    }
    const int total = measure.fixedTotal + measure.plasticWithoutRatio;
    const int length = vertical ? NeededHeight(total, measure.ratioSum, computer)
                                : NeededWidth(total, measure.ratioSum, computer);
    AddStrip(extents, vertical ? ExtentsX : ExtentsY, vertical ? ExtentsY : ExtentsX,
             side == Left || side == Top, spacing + thickness, spacing, length);
}

void TwLayoutSide::ComputeMinimalSize(TwControl& owner, Extents& extents) {
    if (TwControl* child = SinglePlasticChild()) {
        if (IsVerticalStrip()) {
            child->SetMinimalSize(
                {child->ComputePlasticExtent(1, owner.ScaleY(owner.GetMinClientSize().y)),
                 child->GetMinimalSize().y});
        } else {
            child->SetMinimalSize(
                {child->GetMinimalSize().x,
                 child->ComputePlasticExtent(0, owner.ScaleX(owner.GetMinClientSize().x))});
        }
    }
    ComputeSize(owner, extents, MinimalSizeComputer());
}

std::uint8_t TwLayoutSide::GetAdaptFlags() {
    return ChildAdaptFlags(IsVerticalStrip() ? 2 : 1);
}
