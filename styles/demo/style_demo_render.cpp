// The style demo rendered headless through the off-screen window system.
#include "styles/demo/style_demo_render.h"

#include "controls/core/top_window.h"
#include "controls/lists/menu.h"
#include "foundation/core/exception.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/progress_window.h"
#include "layout/dialogs/viewer_window.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "raster/test_card/test_card.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>

// Draws the demo's three pages off screen and turns each into one bitmap that can be named and
// hashed. Each render class declares its GUI object before its page, so the style is installed
// before any control is built and goes away after the last one is destroyed. A constructor does
// all the work: it shows the page, reads the pixels of its native windows and throws if one cannot
// be drawn. The first page is a single window copied as it is, while the other two are arranged on
// a larger canvas, with each window's place recorded for GetPlacement.
TwStyleDemoRender::TwStyleDemoRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    form.Show();
    TwNativeWindow* native = form.GetWindow().GetNativeWindow();
    if (native == nullptr || !native->CopyWindowBitmap(bitmap)) {
        TwThrow("The demo window could not be drawn.");
    }
}

namespace {

// The plain background the page's windows are composed on: a dark blue-grey desktop.
constexpr TwColor DesktopColour = TwColor::FromValue(0xFF3A4250);

// Returns the native window's rectangle, whose right and bottom edges are inclusive; that is why
// sizes below are worked out as right - left + 1.
TwRect ScreenRect(TwControl& window) {
    TwNativeWindow* native = window.GetNativeWindow();
    if (native == nullptr) {
        TwThrow("A window of the demo has no native window.");
    }
    return native->GetRect();
}

} // namespace

TwStyleDemoPageTwoRender::TwStyleDemoPageTwoRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    page.Show();
    TwWindow& window = page.GetWindow();
    TwMessageDialogWindow& dialog = page.GetDialog();
    // The submenu comes after its parent menu, so it is painted later and lies on top where the
    // two overlap.
    TwControl* menus[] = {page.editMenu, page.insertMenu};
    for (TwControl* shown :
         {static_cast<TwControl*>(&window), static_cast<TwControl*>(&dialog), menus[0], menus[1]}) {
        if (!shown->GetFlags().IsVisible()) {
            TwThrow("A window of the demo is not shown.");
        }
    }
    const std::int32_t margin = window.ScaleX(Margin);
    const TwRect pageRect = ScreenRect(window);
    const TwRect dialogRect = ScreenRect(dialog);
    const TwPoint pageAt{margin, margin};
    // With a margin of 12 and a page 760 pixels wide, the box starts at 12 + 760 + 12 = 784.
    const TwPoint dialogAt{pageAt.x + (pageRect.right - pageRect.left + 1) + margin, margin};
    // The menus keep their places relative to the page.
    std::int32_t right = dialogAt.x + (dialogRect.right - dialogRect.left + 1);
    std::int32_t bottom = std::max(pageAt.y + (pageRect.bottom - pageRect.top + 1),
                                   dialogAt.y + (dialogRect.bottom - dialogRect.top + 1));
    for (TwControl* menu : menus) {
        const TwRect rect = ScreenRect(*menu);
        // Moves the menu from its own coordinates into the picture, with the page's corner as the
        // reference, since a menu may reach past the page. For a page at 100, a menu ending at 299
        // and a margin of 12, the edge is 12 + 299 - 100 + 1 = 212.
        right = std::max(right, pageAt.x + rect.right - pageRect.left + 1);
        bottom = std::max(bottom, pageAt.y + rect.bottom - pageRect.top + 1);
    }
    // The canvas needs its final size and background before the first Compose, which writes
    // straight into it.
    bitmap.Create({right + margin, bottom + margin}, false);
    bitmap.Fill(DesktopColour);
    // Later calls overwrite earlier ones, so the page goes first and the menus last.
    Compose(window, pageAt);
    Compose(dialog, dialogAt);
    for (TwControl* menu : menus) {
        const TwRect rect = ScreenRect(*menu);
        Compose(*menu, {pageAt.x + rect.left - pageRect.left, pageAt.y + rect.top - pageRect.top});
    }
}

// Replaces the target pixels without blending, alpha included, and records where the window was
// put.
void TwStyleDemoPageTwoRender::Compose(TwControl& window, TwPoint at) {
    TwBitmap pixels;
    TwNativeWindow* native = window.GetNativeWindow();
    if (native == nullptr || !native->CopyWindowBitmap(pixels)) {
        TwThrow("A window of the demo could not be drawn.");
    }
    for (std::int32_t y = 0; y < pixels.GetHeight(); ++y) {
        const std::int32_t targetY = at.y + y;
        // The canvas grows only to the right and downwards, so a menu reaching left of or above it
        // has negative targets; those pixels are skipped.
        if (targetY < 0 || targetY >= bitmap.GetHeight()) {
            continue;
        }
        for (std::int32_t x = 0; x < pixels.GetWidth(); ++x) {
            const std::int32_t targetX = at.x + x;
            if (targetX >= 0 && targetX < bitmap.GetWidth()) {
                bitmap.At(targetX, targetY) = pixels.At(x, y);
            }
        }
    }
    // The recorded rectangle is the full one, even if pixels were clipped. Its edges are
    // inclusive: 100 pixels placed at 12 span 12 to 111.
    placed.push_back(
        {&window, TwRect{at.x, at.y, at.x + pixels.GetWidth() - 1, at.y + pixels.GetHeight() - 1}});
}

// Compares addresses, so only the very objects that were composed are found. For others the result
// has right = left - 1, which gives a width of 0 by the inclusive rule.
TwRect TwStyleDemoPageTwoRender::GetPlacement(const TwControl& window) const {
    for (const Placed& entry : placed) {
        if (entry.window == &window) {
            return entry.rect;
        }
    }
    return TwRect{0, 0, -1, -1};
}

std::string TwStyleDemoPageTwoBaseName(int scalePercent) {
    return "style_demo_page2_" + std::to_string(scalePercent);
}

std::string TwStyleDemoBaseName(int scalePercent) {
    return "style_demo_" + std::to_string(scalePercent);
}

std::string TwStyleDemoHash(const TwBitmap& bitmap) {
    // Sixteen digits and the terminating zero. Padding keeps the length constant: a hash of 0x2A
    // becomes fourteen zeros followed by "2a".
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, TwHashPixels(bitmap));
    return digits;
}

TwStyleDemoPageThreeRender::TwStyleDemoPageThreeRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    page.Show();
    // The order matters: the positions in "at" and the calls to width and height below use the
    // same indexes, 0 dialog, 1 tree, 2 colour editor, 3 progress, 4 help.
    TwControl* const windows[] = {&page.GetDialog(), &page.GetTreeWindow(), &page.GetColorWindow(),
                                  &page.GetProgress(), &page.GetHelp()};
    constexpr std::size_t Count = std::size(windows);
    std::vector<TwBitmap> pixels(Count);
    // All windows are read before anything is placed, because the positions follow from the real
    // pixel sizes, which may exceed the design sizes.
    for (std::size_t index = 0; index < Count; ++index) {
        TwNativeWindow* native = windows[index]->GetNativeWindow();
        if (!windows[index]->GetFlags().IsVisible() || native == nullptr ||
            !native->CopyWindowBitmap(pixels[index])) {
            TwThrow("A window of the demo could not be drawn.");
        }
    }
    const std::int32_t margin = page.GetDialog().ScaleX(Margin);
    const auto width = [&](std::size_t index) { return pixels[index].GetWidth(); };
    const auto height = [&](std::size_t index) { return pixels[index].GetHeight(); };
    // Dialog, tree and colour editor in the first row, progress and help in the second.
    const std::int32_t secondRow = margin + std::max({height(0), height(1), height(2)}) + margin;
    const TwPoint at[] = {
        {margin, margin},
        {margin + width(0) + margin, margin},
        {margin + width(0) + margin + width(1) + margin, margin},
        {margin, secondRow},
        {margin + width(3) + margin, secondRow},
    };
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (std::size_t index = 0; index < Count; ++index) {
        // Position plus width is one past the last pixel, so it serves as a canvas size without a
        // further + 1.
        right = std::max(right, at[index].x + width(index));
        bottom = std::max(bottom, at[index].y + height(index));
    }
    bitmap.Create({right + margin, bottom + margin}, false);
    bitmap.Fill(DesktopColour);
    for (std::size_t index = 0; index < Count; ++index) {
        for (std::int32_t y = 0; y < height(index); ++y) {
            for (std::int32_t x = 0; x < width(index); ++x) {
                // No bounds check is needed, as the canvas was sized from these same positions and
                // sizes.
                bitmap.At(at[index].x + x, at[index].y + y) = pixels[index].At(x, y);
            }
        }
        placed.push_back(
            {windows[index], TwRect{at[index].x, at[index].y, at[index].x + width(index) - 1,
                                    at[index].y + height(index) - 1}});
    }
    // The copied pixels bring their own alpha along, so the whole picture is made opaque only
    // after the last copy.
    bitmap.SetAlpha(255);
}

// Looks up by address, so the argument must be one of the windows the page itself hands out.
TwRect TwStyleDemoPageThreeRender::GetPlacement(const TwControl& window) const {
    for (const Placed& entry : placed) {
        if (entry.window == &window) {
            return entry.rect;
        }
    }
    return TwRect{0, 0, -1, -1};
}

std::string TwStyleDemoPageThreeBaseName(int scalePercent) {
    return "style_demo_page3_" + std::to_string(scalePercent);
}
