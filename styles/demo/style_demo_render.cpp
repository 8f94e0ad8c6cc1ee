// The style demo rendered headless through the off-screen window system.
#include "styles/demo/style_demo_render.h"

#include "controls/core/top_window.h"
#include "foundation/core/exception.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "raster/test_card/test_card.h"

#include <cinttypes>
#include <cstdio>

TwStyleDemoRender::TwStyleDemoRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    form.Show();
    TwNativeWindow* native = form.GetWindow().GetNativeWindow();
    if (native == nullptr || !native->CopyWindowBitmap(bitmap)) {
        TwThrow("The demo window could not be drawn.");
    }
}

std::string TwStyleDemoBaseName(int scalePercent) {
    return "style_demo_" + std::to_string(scalePercent);
}

std::string TwStyleDemoHash(const TwBitmap& bitmap) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, TwHashPixels(bitmap));
    return digits;
}
