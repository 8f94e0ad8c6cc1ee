// TwStyleDemoPageThree: the style demo's third form: a plug-in browser tree, the file dialog over
// a small folder of presets (made for the render and removed afterwards), a progress window, the
// help window of the file dialog and the colour editor, each showing a state other than its
// default.
#pragma once

#include "streams/directory.h"

#include <memory>
#include <string>

class TwColorEditor;
class TwControl;
class TwFileDialog;
class TwProgressWindow;
class TwTreeControl;
class TwViewerWindow;
class TwWindow;

// Needs the process's GUI object (TwSetWindows) with a default style; the windows are top
// windows of it, not shown yet. GUI thread. The controls are borrowed from the windows.
class TwStyleDemoPageThree {
public:
    // Design sizes of the windows (scaled by the style's resize factors).
    static constexpr int DialogWidth = 640;
    static constexpr int DialogHeight = 380;
    static constexpr int TreeWidth = 200;
    static constexpr int HelpWidth = 400;
    static constexpr int HelpHeight = 220;
    // Wide enough for the hex entry's eight digits.
    static constexpr int ColourWidth = 560;
    static constexpr int ColourHeight = 300;
    // The progress window's two lines (percent).
    static constexpr double FirstLine = 40;
    static constexpr double SecondLine = 75;
    // The colour editor's colour.
    static constexpr std::uint8_t ColourRed = 0x3A;
    static constexpr std::uint8_t ColourGreen = 0x7B;
    static constexpr std::uint8_t ColourBlue = 0xD5;
    static constexpr std::uint8_t ColourAlpha = 0xFF;

    // Throws TwException when the preset folder cannot be made.
    TwStyleDemoPageThree();
    ~TwStyleDemoPageThree();
    TwStyleDemoPageThree(const TwStyleDemoPageThree&) = delete;
    TwStyleDemoPageThree& operator=(const TwStyleDemoPageThree&) = delete;

    // Shows every window at its design size (or its minimal size where that is larger): the
    // dialog in the folder "Presets/User" with "Warm room" chosen, the tree with a group open
    // and a row selected, its check boxes on, off and mixed, the progress window part-way, the
    // help page and the colour editor.
    void Show();

    TwWindow& GetTreeWindow() noexcept { return *treeWindow; }
    TwFileDialog& GetDialog() noexcept { return *dialog; }
    TwProgressWindow& GetProgress() noexcept { return *progress; }
    TwViewerWindow& GetHelp() noexcept { return *help; }
    TwWindow& GetColorWindow() noexcept { return *colorWindow; }
    TwColorEditor& GetColorEditor() noexcept { return *colorEditor; }

    TwTreeControl* tree = nullptr;

private:
    std::string folder;
    TwFileFilter presets;
    TwFileFilterList filters;
    std::unique_ptr<TwWindow> treeWindow;
    std::unique_ptr<TwFileDialog> dialog;
    std::unique_ptr<TwProgressWindow> progress;
    std::unique_ptr<TwViewerWindow> help;
    std::unique_ptr<TwWindow> colorWindow;
    TwColorEditor* colorEditor = nullptr; // owned by colorWindow
};
