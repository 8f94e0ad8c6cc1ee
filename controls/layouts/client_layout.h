// Client layouts: one row or one column of controls filling the whole free rectangle.
#pragma once

#include "controls/layouts/side_layout.h"

// Fills the rectangle it is given and leaves nothing (the empty rectangle) to later layouts.
class TwLayoutClient : public TwLayoutSideBase {
public:
    enum Orientation : std::int32_t { Horizontal = 0, Vertical = 1 };

    TwLayoutClient(TwControl* owner, std::int32_t orientation)
        : TwLayoutSideBase(owner), orientation(orientation) {}

    std::int32_t GetOrientation() const noexcept { return orientation; }

    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;
    std::uint8_t GetAdaptFlags() override;

private:
    std::int32_t orientation;
};

// Children left to right.
class TwLayoutHorizontal : public TwLayoutClient {
public:
    explicit TwLayoutHorizontal(TwControl* owner) : TwLayoutClient(owner, Horizontal) {}
};

// Children top to bottom.
class TwLayoutVertical : public TwLayoutClient {
public:
    explicit TwLayoutVertical(TwControl* owner) : TwLayoutClient(owner, Vertical) {}
};
