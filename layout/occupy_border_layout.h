// TwLayoutOccupyBorder: empty margins reserved on the four sides of the free rectangle.
#pragma once

#include "controls/core/layout.h"

// Holds no controls: adding one throws "Service \"add control to occupy-space layout\" is not
// implemented." (code 1).
class TwLayoutOccupyBorder : public TwLayout {
public:
    TwLayoutOccupyBorder(TwControl* owner, int left, int top, int right, int bottom)
        : TwLayout(owner), left(left), top(top), right(right), bottom(bottom) {}

    int GetLeft() const noexcept { return left; }
    int GetTop() const noexcept { return top; }
    int GetRight() const noexcept { return right; }
    int GetBottom() const noexcept { return bottom; }

    // "x1" left, "y1" top and bottom (descriptions carry no bottom margin of their own), "x2"
    // right; an absent attribute keeps the margin.
    void LoadFromXml(const TwXMLItem& item) override;
    void AddControl(TwControl* control) override;
    // Cuts the margins off; the rest keeps at least one pixel in each direction.
    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;

private:
    int left;
    int top;
    int right;
    int bottom;
};
