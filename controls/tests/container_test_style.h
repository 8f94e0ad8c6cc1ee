// A style for the container tests: the client rectangle is the whole control, every known
// control type is 20 x 20 by default, style sizes are settable, and the tab and splitter drawing
// is recorded.
#pragma once

#include "controls/tests/content_test_style.h"

#include <vector>

class TwContainerTestStyle final : public TwContentTestStyle {
public:
    struct Drawn {
        TwRect rect;
        std::int32_t orientation = 0; // splitters; tabs record 0
        bool flag = false;            // tabs: selected; splitters: pressed
    };

    TwContainerTestStyle() { UseRenderer(); }

    void ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) override {
        const TwPoint size = control.GetEffectiveSize();
        clientRect = {0, 0, size.x - 1, size.y - 1};
        layoutArea = clientRect;
    }
    void GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) override {
        const bool known = control.GetControlType() < TwControlType::Count;
        width = known ? 20 : 0;
        height = known ? 20 : 0;
    }
    void DrawTab(TwControl&, TwDrawer&, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, bool selected) override {
        tabs.push_back({{x1, y1, x2, y2}, 0, selected});
    }
    void DrawSplitter(TwControl&, TwDrawer&, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t orientation, bool pressed) override {
        splitters.push_back({{x1, y1, x2, y2}, orientation, pressed});
    }

    std::vector<Drawn> tabs;
    std::vector<Drawn> splitters;
};
