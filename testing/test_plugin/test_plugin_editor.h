// The test plug-in's editor: a small drawn root window that proves embedding, input and painting.
#pragma once

#include "testing/test_plugin/window_editor_root.h"

// Draws the editor of TwTestPluginInfo through the drawing interface; a left click on the button
// switches its colour and repaints.
class TwTestPluginEditorRoot : public TwWindowEditorRoot {
public:
    explicit TwTestPluginEditorRoot(TwWindows& windows);

    bool IsButtonOn() const noexcept { return buttonOn; }

protected:
    void PaintEditor(TwDrawer& drawer, const TwRect& area) override;
    bool OnEditorEvent(const TwSystemEvent& event) override;

private:
    bool buttonOn = false;
};
