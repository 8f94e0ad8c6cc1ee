// TwLayoutSwitch: children laid over one another; only the first visible one is arranged.
#pragma once

#include "controls/core/layout.h"

// Showing one child and hiding the others switches between pages; the layout is sized for its
// largest child, hidden ones included.
class TwLayoutSwitch : public TwLayout {
public:
    explicit TwLayoutSwitch(TwControl* owner) : TwLayout(owner) {}

    TwRect Arrange(TwControl& owner, const TwRect& rect) override;
    void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) override;
    // The stretch flags of all children, visible or not.
    std::uint8_t GetAdaptFlags() override;
};
