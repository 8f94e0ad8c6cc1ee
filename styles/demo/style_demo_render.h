// Rendering the style demo's form headless, and the names of its golden files.
#pragma once

#include "styles/demo/style_demo_form.h"
#include "styles/demo/style_demo_gui.h"
#include "styles/demo/style_demo_page_three.h"
#include "styles/demo/style_demo_page_two.h"
#include "windows/bitmap.h"

#include <string>
#include <vector>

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

// One render of the second page through the off-screen window system at a scale, composed as a
// screen would show it: on a plain background, the page's window with its open menu and
// submenu on top at their places beside it, and the message box to the right of the page. The
// page's controls are read through GetPage; GetPlacement tells where each window lies in the
// picture. Failures throw TwException. GUI thread.
class TwStyleDemoPageTwoRender {
public:
    // Around the windows and between the page and the box, in design units.
    static constexpr int Margin = 12;

    explicit TwStyleDemoPageTwoRender(int scalePercent);

    TwStyleDemoGui& GetGui() noexcept { return gui; }
    TwStyleDemoPageTwo& GetPage() noexcept { return page; }
    const TwBitmap& GetBitmap() const noexcept { return bitmap; }
    // The rectangle (inclusive) of the page's window, the open menu, the open submenu or the
    // message box in the picture; empty for another control.
    TwRect GetPlacement(const TwControl& window) const;

private:
    struct Placed {
        const TwControl* window = nullptr;
        TwRect rect;
    };
    // Copies the window's pixels into the picture with its top-left corner at the point.
    void Compose(TwControl& window, TwPoint at);

    TwStyleDemoGui gui;
    TwStyleDemoPageTwo page;
    TwBitmap bitmap;
    std::vector<Placed> placed;
};

// One render of the third page, composed as a screen would show it: on the plain background the
// file dialog, the tree window and the colour editor side by side, the progress window and the
// help window below them. GetPlacement tells where each window lies in the picture. Failures throw
// TwException. GUI thread.
class TwStyleDemoPageThreeRender {
public:
    // Around the windows and between them, in design units.
    static constexpr int Margin = 12;

    explicit TwStyleDemoPageThreeRender(int scalePercent);

    TwStyleDemoPageThree& GetPage() noexcept { return page; }
    const TwBitmap& GetBitmap() const noexcept { return bitmap; }
    // The rectangle (inclusive) of one of the page's windows in the picture; empty for another
    // control.
    TwRect GetPlacement(const TwControl& window) const;

private:
    struct Placed {
        const TwControl* window = nullptr;
        TwRect rect;
    };

    TwStyleDemoGui gui;
    TwStyleDemoPageThree page;
    TwBitmap bitmap;
    std::vector<Placed> placed;
};

// "style_demo_<scale>": the base name of a render's PNG and hash files.
std::string TwStyleDemoBaseName(int scalePercent);
// "style_demo_page2_<scale>": the same for the second page.
std::string TwStyleDemoPageTwoBaseName(int scalePercent);

// "style_demo_page3_<scale>": the same for the third page.
std::string TwStyleDemoPageThreeBaseName(int scalePercent);

// FNV-1a (64 bits) of the pixels as 16 lower-case hex digits: what the golden hash files hold.
std::string TwStyleDemoHash(const TwBitmap& bitmap);
