// Side layouts: strips of controls along one side of the free rectangle (TwLayoutSide and its four
// fixed forms), and the stacking machinery they share with the client layouts.
#pragma once

#include "controls/core/layout.h"

// Children stacked along one axis: fixed children keep their extent, children with a layout
// ratio share the free space in proportion to their ratios, plastic children take the extent
// they need for the extent across. The child's layout word is its trailing space.
class TwLayoutSideBase : public TwLayout {
public:
    // Reads "space" of a child element into the child's trailing space.
    void LoadControlAttributes(TwControl* control, const TwXMLItem& item) override;

protected:
    explicit TwLayoutSideBase(TwControl* owner) : TwLayout(owner) {}

    // What MeasureColumn and MeasureRow find over the visible children.
    struct StackMeasure {
        int ratioSum = 0;
        // Fixed extents plus one spacing and the trailing space per visible child.
        int fixedTotal = 0;
        int plasticWithRatio = 0;
        int plasticWithoutRatio = 0;
        int visibleCount = 0;
    };

    // Largest footprint across the stack over the visible children (0 when none), and their count.
    int MaxSizeX(const SizeComputer& computer, int& visibleCount) const;
    int MaxSizeY(const SizeComputer& computer, int& visibleCount) const;

    // Column: children top to bottom in a column `width` wide; a plastic child's height becomes
    // the height it needs at that width. Row: the mirror, left to right in a row `height` high.
    StackMeasure MeasureColumn(int width, const SizeComputer& computer) const;
    StackMeasure MeasureRow(int height, const SizeComputer& computer) const;

    // Places the visible children; the last ratio child takes the remainder of the free space.
    void StackColumn(const TwRect& rect, int fixedTotal, int ratioSum) const;
    void StackRow(const TwRect& rect, int fixedTotal, int ratioSum) const;

    // The stack's extent along its axis at which every ratio child gets its measured extent.
    int NeededHeight(int total, int ratioSum, const SizeComputer& computer) const;
    int NeededWidth(int total, int ratioSum, const SizeComputer& computer) const;

    // Of the axes asked for (1 x, 2 y): those along which some visible child has a positive
    // layout ratio and may stretch itself.
    std::uint8_t ChildAdaptFlags(std::uint8_t axes) const;
};

// A strip against one side: left and right strips stack top to bottom, top and bottom strips
// left to right; the rest of the rectangle goes to the next layout.
class TwLayoutSide : public TwLayoutSideBase {
public:
    enum Side : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

    // A side outside 0 to 3 throws "Invalid side-layout direction." once the layout holds a
    // control and is arranged or measured.
    TwLayoutSide(TwControl* owner, std::int32_t side) : TwLayoutSideBase(owner), side(side) {}

    std::int32_t GetSide() const noexcept { return side; }

    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;
    void ComputeMinimalSize(TwControl& owner, Extents& extents) override;
    std::uint8_t GetAdaptFlags() override;

private:
    bool IsVerticalStrip() const noexcept { return side == Left || side == Right; }
    void CheckSide() const;
    // A single visible plastic child wraps to the extent along the strip.
    TwControl* SinglePlasticChild() const;
    // The strip's thickness (its widest or highest visible child) and the measure along it;
    // false when the strip takes no room: no visible child, or no thickness.
    bool MeasureStrip(const SizeComputer& computer, int& thickness, StackMeasure& measure) const;

    std::int32_t side;
};

class TwLayoutLeft : public TwLayoutSide {
public:
    explicit TwLayoutLeft(TwControl* owner) : TwLayoutSide(owner, Left) {}
};

class TwLayoutTop : public TwLayoutSide {
public:
    explicit TwLayoutTop(TwControl* owner) : TwLayoutSide(owner, Top) {}
};

class TwLayoutRight : public TwLayoutSide {
public:
    explicit TwLayoutRight(TwControl* owner) : TwLayoutSide(owner, Right) {}
};

class TwLayoutBottom : public TwLayoutSide {
public:
    explicit TwLayoutBottom(TwControl* owner) : TwLayoutSide(owner, Bottom) {}
};
