// Measuring the widest value text of a value control.
#include "controls/value/value_text_width.h"

#include "controls/basic/control_value.h"
#include "windows/drawer.h"
#include "xml/values/value.h"

#include <algorithm>

std::int32_t TwMeasureWidestValueText(TwControlValue& control, int steps, bool current) {
    TwValue* value = control.GetValue();
    if (value == nullptr) {
        return 0;
    }
    const TwDrawScope scope(control);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return 0;
    }
    // The ends are not always the longest texts ("-0.5 dB" in the middle of "-24 dB".."24 dB"
    // is shorter, "-10" in the middle of "-1".."1" longer): a few positions between them too.
    // A list of few items is measured at each of them.
    const int items = value->GetItemCount();
    const int count =
        items >= 2 && items <= std::max(steps, 1) + 1 ? items - 1 : std::max(steps, 1);
    std::int32_t widest = 0;
    const auto measure = [&](const TwContentRef& content) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        content->Measure(content, *drawer, x, y);
        widest = std::max(widest, x);
    };
    for (int step = 0; step <= count; ++step) {
        measure(value->GetContentAt(static_cast<double>(step) / count));
    }
    if (current) {
        measure(control.GetContent());
    }
    return widest;
}
