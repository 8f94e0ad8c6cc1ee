// The width of the widest text a value control's main value can show.
#pragma once

#include <cstdint>

class TwControlValue;

// The widest of the texts the control's main value shows at `steps` + 1 evenly spaced positions
// from its lowest to its highest and, with `current`, at its current one, measured with the
// control's font; a value of at most `steps` + 1 items is measured at every item. 0 without a
// value or a style.
std::int32_t TwMeasureWidestValueText(TwControlValue& control, int steps, bool current);
