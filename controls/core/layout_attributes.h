// TwLayoutAttributes: what the layouts that hold a control read of it.
#pragma once

#include "windows/geometry.h"

#include <cstdint>

// Held by each control (TwControl) and read and set through its accessors (GetLayoutRatio, ...);
// the plastic and adapt switches are bits of TwControlFlags. GUI thread, like the control.
struct TwLayoutAttributes {
    TwPoint ratio{100, 100};    // XML "layoutratiox", "layoutratioy"
    TwPoint border;             // XML "layoutborderx", "layoutbordery"
    std::uint8_t placement = 1; // a TwAlignment, XML "layoutplacement"
    // Interpreted by the layout that holds the control: the trailing space after it in side and
    // client layouts ("space"), column span (low 16 bits) and row span (high 16 bits) in a grid.
    std::int32_t word = 0;
    // The aspect (width over height) the plastic size search aims at, times the work area's.
    float plasticAspect = 1.0f;
    TwPoint minClientSize; // XML "minclientsizex", "minclientsizey" (unscaled)
};
