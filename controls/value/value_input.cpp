// The endless vertical drag of the value controls.
#include "controls/value/value_input.h"

void TwDragVertically(TwControlValue& control, TwPoint& anchor, std::int32_t x, std::int32_t y,
                      std::int32_t factor, bool second) {
    control.StepValue(factor * (anchor.y - y), second);
    if ((x != anchor.x || y != anchor.y) && !control.SetCursorPos(anchor.x, anchor.y)) {
        anchor = {x, y};
    }
}
