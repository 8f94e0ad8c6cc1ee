// The size in which the textured style draws and measures a control.
#pragma once

#include "controls/core/control.h"

// The control's size, with each non-zero dimension of the collapsed size while collapsed.
inline TwSize TwDrawnSize(const TwControl& control) noexcept {
    TwSize size = control.GetSize();
    if (control.IsCollapsed()) {
        const TwSize collapsed = control.GetCollapsedSize();
        if (collapsed.width != 0) {
            size.width = collapsed.width;
        }
        if (collapsed.height != 0) {
            size.height = collapsed.height;
        }
    }
    return size;
}
