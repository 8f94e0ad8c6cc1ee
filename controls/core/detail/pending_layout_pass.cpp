// Stand-in bodies of the minimal-size and layout-pass operations until their own file exists:
// no content, no adaptation, no layout pass.
#include "controls/core/control.h"

void TwControl::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
}

void TwControl::QueryContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
    GetContentSize(x, y);
}

void TwControl::AdaptSize() {}

void TwControl::RealizeWindow() {
    realized = true;
    UpdateClipRects();
}
