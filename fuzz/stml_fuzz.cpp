// libFuzzer target: arbitrary text as rich-text markup, parsed, measured at several widths and
// drawn into a small bitmap through a drawer bound to a control and a style with a real font.
#include "controls/basic/rich_text.h"
#include "controls/core/control.h"
#include "controls/core/drawer_using_style.h"
#include "controls/tests/content_test_style.h"
#include "windows/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Scene {
    Scene() : control(nullptr, TwString("fuzz")) {
        control.SetStyleValue(&style);
        target.Create(TwSize{64, 48}, false);
        drawer = std::make_unique<TwDrawerUsingStyle>(control, style);
        drawer->SetTarget(&target);
        drawer->SetClipRect({0, 0, 63, 47});
        drawer->SetDrawState(TwDrawStateEnabled);
    }
    TwContentTestStyle style;
    TwControl control;
    TwBitmap target;
    std::unique_ptr<TwDrawerUsingStyle> drawer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout cost grows with the text; the bounds under test do not need more.
    if (size > 1 << 14) {
        return 0;
    }
    static Scene* scene = new Scene();
    // Bytes as UTF-16 units (pairs, low byte first) so that every character can appear; a
    // leading bit chooses the single-line default.
    std::vector<char16_t> units;
    const bool singleLine = size > 0 && (data[0] & 1) != 0;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit != 0) {
            units.push_back(unit);
        }
    }
    units.push_back(0);
    const TwSTML document(TwString(units.data()), singleLine);
    TwDrawer& drawer = *scene->drawer;
    std::int32_t used = 0;
    for (const std::int32_t width : {0, 1, 17, 600, 2147483647}) {
        document.HeightForWidth(drawer, -1, width, &used);
        if (used < 0) {
            std::abort();
        }
    }
    document.MinimalWidth(drawer, 1);
    const std::int32_t line = document.NaturalHeight(drawer, -1);
    document.WidthForHeight(drawer, -1, line);
    document.Draw(drawer, {0, 0, 63, 47}, -1, TwColor{});
    document.Draw(drawer, {-5, 3, 40, 2}, 2, TwColor{0, 0, 255, 255});
    const TwSTML copy(document);
    copy.Draw(drawer, {10, 10, 30, 60}, -1, TwColor{});
    return 0;
}
