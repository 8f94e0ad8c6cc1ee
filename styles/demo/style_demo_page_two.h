// TwStyleDemoPageTwo: the style demo's second form: the menu bar with an open menu and an open
// submenu, lists, edits, containers and a message box, each showing a state other than its
// default so that the drawing shows it.
#pragma once

#include <memory>

class TwComboEdit;
class TwControl;
class TwListBox;
class TwMenu;
class TwMenuBar;
class TwMessageDialogWindow;
class TwMultiLineEdit;
class TwPanel;
class TwSplitter;
class TwTabSet;
class TwWindow;
class TwZoomer;

// Needs the process's GUI object (TwSetWindows) with a default style; the windows are top
// windows of it, not shown yet. GUI thread. The controls below are borrowed from the windows.
class TwStyleDemoPageTwo {
public:
    // Design size of the page's window (scaled by the style's resize factors).
    static constexpr int Width = 760;
    static constexpr int Height = 420;
    // Design width of the panel at the right; the arrangement pane's share of the splitter's
    // width (percent).
    static constexpr int SideWidth = 170;
    static constexpr int ArrangementShare = 62;
    // The track list's row height in style units (the built-in pack's default item height):
    // the style's default is in pixels already and the list scales it once more, which doubles
    // it at 200 %. The menus measure their rows.
    static constexpr int RowHeight = 18;
    // The menu bar's caption whose menu is open, and the row of that menu whose submenu is.
    static constexpr int OpenCaption = 1;
    static constexpr int OpenRow = 5;
    // The multi-line edit's selection (UTF-16 units) and the tab set's selected tab.
    static constexpr int SelectionStart = 10;
    static constexpr int SelectionEnd = 30;
    static constexpr int SelectedTab = 1;

    TwStyleDemoPageTwo();
    ~TwStyleDemoPageTwo();
    TwStyleDemoPageTwo(const TwStyleDemoPageTwo&) = delete;
    TwStyleDemoPageTwo& operator=(const TwStyleDemoPageTwo&) = delete;

    TwWindow& GetWindow() noexcept { return *window; }
    TwMessageDialogWindow& GetDialog() noexcept { return *dialog; }
    // Shows the page at its design size (or its minimal size where that is larger), opens the
    // menu of the open caption below it and the submenu of the open row beside it, then shows
    // the message box at its own size.
    void Show();

    TwMenuBar* menuBar = nullptr;
    TwMenu* editMenu = nullptr;   // owned by its caption
    TwMenu* insertMenu = nullptr; // owned by its item of editMenu
    TwPanel* sidePanel = nullptr;
    TwTabSet* tabSet = nullptr;     // "Buses", "Tracks" (selected)
    TwListBox* trackList = nullptr; // the selected tab's page, with check boxes, three on
    TwSplitter* splitter = nullptr; // the arrangement pane and the inspector side by side
    TwPanel* inspectorPanel = nullptr;
    TwComboEdit* rateEdit = nullptr;
    TwMultiLineEdit* notesEdit = nullptr; // with a selection
    TwZoomer* zoomer = nullptr;           // at the bottom, zoomed in

private:
    std::unique_ptr<TwWindow> window;
    std::unique_ptr<TwMessageDialogWindow> dialog;
};
