// TwLayoutCorner: four corner cells and four edge stacks framing the free rectangle.
#pragma once

#include "controls/layouts/client_layout.h"

#include <array>

// The edges are client layouts owned here (not on the owner's stack): a column on the left and
// on the right, a row at the top and at the bottom, always arranged at their minimal thickness.
// A control reaches the layout only through its "target" attribute (AddControl does nothing).
class TwLayoutCorner : public TwLayout {
public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    explicit TwLayoutCorner(TwControl* owner);
    ~TwLayoutCorner() override;

    TwLayoutVertical& GetLeftStack() noexcept { return leftStack; }
    TwLayoutVertical& GetRightStack() noexcept { return rightStack; }
    TwLayoutHorizontal& GetTopRow() noexcept { return topRow; }
    TwLayoutHorizontal& GetBottomRow() noexcept { return bottomRow; }
    TwControl* GetCorner(Corner corner) const noexcept { return corners[corner]; }
    // Puts the control into a corner cell (the previous one is let go), placed "center,center".
    void SetCorner(Corner corner, TwControl* control);

    // "target": "corner0" to "corner3" or "left", "top", "right", "bottom"; anything else throws
    // "Invalid target for corner layout.", a missing one "Could not find required attribute".
    void LoadControlAttributes(TwControl* control, const TwXMLItem& item) override;
    void AddControl(TwControl* control) override;
    // Also empties the cell of a corner control.
    void RemoveControl(TwControl* control) override;
    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;
    std::uint8_t GetAdaptFlags() override;

private:
    struct Edges {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int rowWidth = 0;
        int columnHeight = 0;
    };

    Edges MeasureEdges(TwControl& owner);

    TwLayoutVertical leftStack;
    TwLayoutVertical rightStack;
    TwLayoutHorizontal topRow;
    TwLayoutHorizontal bottomRow;
    std::array<TwControl*, 4> corners{};
};
