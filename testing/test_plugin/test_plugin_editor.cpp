// The test plug-in's drawn editor.
#include "testing/test_plugin/test_plugin_editor.h"

#include "testing/test_plugin/test_plugin.h"
#include "windows/color.h"
#include "windows/drawer.h"

using Info = TwTestPluginInfo;

// Paints a framed background with one button and flips the button's colour on a left click inside
// it. A click changes only buttonOn and invalidates the window; the new colour appears when the
// next paint reads that flag.
TwTestPluginEditorRoot::TwTestPluginEditorRoot(TwWindows& windows)
    : TwWindowEditorRoot(windows, TwEditorSize{Info::EditorWidth, Info::EditorHeight}) {}

void TwTestPluginEditorRoot::PaintEditor(TwDrawer& drawer, const TwRect&) {
    // Right and bottom edges belong to the rectangle, so a drawer 400 wide is filled from 0 to
    // 399.
    const std::int32_t right = drawer.GetWidth() - 1;
    const std::int32_t bottom = drawer.GetHeight() - 1;
    drawer.FillRectangle(0, 0, right, bottom, TwColor::FromValue(Info::EditorBackground),
                         TwColorOp::Copy);
    drawer.Rectangle(0, 0, right, bottom, TwColor::FromValue(Info::EditorFrame), TwColorOp::Copy);
    drawer.FillRectangle(
        Info::ButtonLeft, Info::ButtonTop, Info::ButtonRight, Info::ButtonBottom,
        TwColor::FromValue(buttonOn ? Info::EditorButtonOn : Info::EditorButtonOff),
        TwColorOp::Copy);
}

bool TwTestPluginEditorRoot::OnEditorEvent(const TwSystemEvent& event) {
    // The button's edges count as inside: x = 20 and x = 99 hit, x = 100 misses.
    if (event.type != TwSystemEvent::LeftButtonDown || event.x < Info::ButtonLeft ||
        event.x > Info::ButtonRight || event.y < Info::ButtonTop || event.y > Info::ButtonBottom) {
        return false;
    }
    buttonOn = !buttonOn;
    Invalidate();
    return true;
}
