// Rendering the style demo's form headless, and the names of its golden files.
#pragma once

#include "styles/demo/style_demo_form.h"
#include "styles/demo/style_demo_gui.h"
#include "windows/bitmap.h"

#include <string>

// The scales the demo renders (percent).
inline constexpr int TwStyleDemoScales[] = {100, 200};

// One render of the form through the off-screen window system at a scale: its GUI object (the
// process's for the render's lifetime: make one at a time), the form shown at its design size
// and its window's pixels (opaque). Failures throw TwException. GUI thread.
class TwStyleDemoRender {
public:
    explicit TwStyleDemoRender(int scalePercent);

    TwStyleDemoGui& GetGui() noexcept { return gui; }
    TwStyleDemoForm& GetForm() noexcept { return form; }
    const TwBitmap& GetBitmap() const noexcept { return bitmap; }

private:
    TwStyleDemoGui gui;
    TwStyleDemoForm form;
    TwBitmap bitmap;
};

// "style_demo_<scale>": the base name of a render's PNG and hash files.
std::string TwStyleDemoBaseName(int scalePercent);

// FNV-1a (64 bits) of the pixels as 16 lower-case hex digits: what the golden hash files hold.
std::string TwStyleDemoHash(const TwBitmap& bitmap);
