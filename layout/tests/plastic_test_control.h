// A plastic control for layout tests: text of a fixed area that wraps, so its height for a
// width is the area divided by the width (rounded up), and its width for a height likewise.
#pragma once

#include "controls/core/control.h"

class PlasticTestControl : public TwControl {
public:
    PlasticTestControl(TwControl* parent, const TwString& name, std::int32_t area)
        : TwControl(parent, name), area(area) {
        GetFlags().SetPlastic(true);
    }

    std::int32_t ComputePlasticSize(std::int32_t direction, std::int32_t extent) override {
        (void)direction;
        ++calls;
        const std::int32_t across = extent > 0 ? extent : 1;
        return (area + across - 1) / across;
    }

    std::int32_t area;
    int calls = 0;
};
