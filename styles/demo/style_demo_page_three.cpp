// The style demo's third form, built in code over a preset folder made for the render.
#include "styles/demo/style_demo_page_three.h"

#include "controls/core/top_window.h"
#include "controls/editors/color_editor.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/tree_control.h"
#include "controls/stml/document.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/help_window.h"
#include "layout/dialogs/progress_window.h"
#include "layout/dialogs/viewer_window.h"
#include "streams/path.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Builds five demo windows over a temporary preset folder and brings them into fixed states for a
// picture. The constructor writes the folder to disk first, then makes the tree window, the file
// dialog that lists the folder, the progress window, a help page generated from that dialog, and
// the colour editor. Show must come afterwards: it displays and sizes the windows and sets the
// states that are left, such as the dialog's folder and file name. The destructor works backwards,
// taking the windows down before it deletes the folder they were built over.
TwContentRef Text(const char* text) {
    return TwContentRef::FromText(TwString(text), TwTextAlignMiddleLine);
}

// Check states of the tree's boxes.
constexpr std::uint8_t Unchecked = 0;
constexpr std::uint8_t Checked = 1;
constexpr std::uint8_t Mixed = 2;

// Clears the check bits and then sets the given state, so the item's other default flags, such as
// Open, survive. The check value must lie within CheckMask or it would spill into those flags. The
// parent takes the item over; the returned pointer is for adding children or changing flags later.
TwTreeControlItem* AddNode(TwTreeControlItem& parent, const char* text, std::uint8_t check) {
    auto item = std::make_unique<TwTreeControlItem>();
    item->content = Text(text);
    item->flags = static_cast<std::uint8_t>((item->flags & ~TwTreeItemFlags::CheckMask) | check);
    return parent.AppendChild(std::move(item));
}

} // namespace

TwStyleDemoPageThree::TwStyleDemoPageThree() {
    // The dialog lists a folder of its own: the same names on every machine.
    char pattern[] = "/tmp/tw_style_demo_XXXXXX";
    // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    if (mkdtemp(pattern) == nullptr) {
        TwThrow("The demo's preset folder could not be made.");
    }
    folder = pattern;
    const std::filesystem::path base(folder);
    // create_directories also makes missing parents, so "Presets/Factory" brings "Presets" with
    // it. The folders come before the files because ofstream does not create directories.
    for (const char* made : {"Presets/Factory", "Presets/User", "Impulses"}) {
        std::filesystem::create_directories(base / made);
    }
    for (const char* file : {"Presets/User/Warm room.xml", "Presets/User/Bright hall.xml",
                             "Presets/User/Tape delay.xml", "Presets/User/Notes.txt"}) {
        // Each stream is a temporary that closes at the end of the statement, so the files are
        // complete before the dialog is made. Notes.txt is the one name that does not match the
        // xml filter set up below.
        std::ofstream(base / file) << "<preset/>\n";
    }

    treeWindow =
        std::make_unique<TwWindow>(nullptr, TwString("StyleDemoBrowser"), TwString("Plug-ins"));
    treeWindow->GetFlags().SetAutoSaveState(false);
    treeWindow->GetFlags().SetEnableSaveState(false);
    treeWindow->GetFlags().SetMoveToScreenCenter(false);
    tree = new TwTreeControl(treeWindow.get(), TwString("browser")); // owned by the window
    tree->SetItemChecks(true);
    TwTreeControlItem* root = tree->CreateRootItem();
    root->content = Text("All plug-ins");
    // The check states are set by hand on every level. The root is mixed because its groups are
    // mixed, checked and unchecked.
    root->flags = static_cast<std::uint8_t>((root->flags & ~TwTreeItemFlags::CheckMask) | Mixed);
    // A group shows mixed when only some of its plug-ins are checked.
    TwTreeControlItem* dynamics = AddNode(*root, "Dynamics", Mixed);
    AddNode(*dynamics, "Compressor", Checked);
    AddNode(*dynamics, "Limiter", Unchecked);
    TwTreeControlItem* modulation = AddNode(*root, "Modulation", Checked);
    AddNode(*modulation, "Flanger", Checked);
    // Kept because this row is selected further down, once the tree is complete.
    TwTreeControlItem* phaser = AddNode(*modulation, "Phaser", Checked);
    AddNode(*modulation, "Tremolo", Checked);
    TwTreeControlItem* utility = AddNode(*root, "Utility", Unchecked);
    AddNode(*utility, "Gain", Unchecked);
    AddNode(*utility, "Meter", Unchecked);
    treeWindow->SetClientControl(tree);
    // New items start open: the utilities stay closed to show a closed expander.
    utility->flags = static_cast<std::uint8_t>(utility->flags & ~TwTreeItemFlags::Open);
    tree->SetSelectedItem(phaser, false);

    presets.description = TwString("Presets");
    presets.extensions.Add(TwString("xml"));
    // The list takes the address of the member and the dialog is given the address of the list.
    // Both members are declared before the dialog, so they are also destroyed after it.
    filters.Add(&presets);
    dialog = std::make_unique<TwFileDialog>(
        TwString("StyleDemoFiles"), true, TwString("Export preset"), &filters,
        FromNativePath(folder.c_str()), TwFileSelector::DefaultOptions);
    // Nothing of the demo is stored in or read from the user's data folder.
    dialog->GetFlags().SetAutoSaveState(false);

    // The range runs from 0 to 100, so FirstLine (40) reads as percent. The second of the two
    // lines gets its caption and position in Show.
    progress = std::make_unique<TwProgressWindow>(Text("Exporting presets"), nullptr, 0.0, 100.0,
                                                  FirstLine, true, 2, TwString("Export"));
    progress->SetStatistics(false); // elapsed times would differ from run to run

    // The page is generated from the dialog, so the dialog has to exist by now.
    const TwString page = TwHelpWindow::BuildPage(1, *dialog);
    help = std::make_unique<TwViewerWindow>(nullptr, TwString("help"),
                                            TwContentRef::FromSTML(std::make_shared<TwSTML>(page)),
                                            TwString("Information"), TwControl::AppWindowFlag);
    help->GetFlags().SetAutoSaveState(false);

    colorWindow =
        std::make_unique<TwWindow>(nullptr, TwString("StyleDemoColour"), TwString("Colour"));
    colorWindow->GetFlags().SetAutoSaveState(false);
    colorWindow->GetFlags().SetEnableSaveState(false);
    colorWindow->GetFlags().SetMoveToScreenCenter(false);
    colorEditor = new TwColorEditor(colorWindow.get(), TwString("colour")); // owned by the window
    TwColor shown;
    shown.red = ColourRed;
    shown.green = ColourGreen;
    shown.blue = ColourBlue;
    shown.alpha = ColourAlpha;
    colorEditor->SetColorRef(TwStateRef<TwColor>::Value(shown), true);
    colorWindow->SetClientControl(colorEditor);
}

TwStyleDemoPageThree::~TwStyleDemoPageThree() {
    // The windows are reset by hand because members are otherwise destroyed only after the
    // destructor's body, which would be after the folder is gone.
    colorWindow.reset();
    help.reset();
    progress.reset();
    dialog.reset();
    treeWindow.reset();
    std::error_code ignored;
    // The overload with an error code reports a failure instead of throwing; an exception leaving
    // a destructor would end the process. If removal fails, the folder simply stays behind.
    std::filesystem::remove_all(folder, ignored);
}

void TwStyleDemoPageThree::Show() {
    treeWindow->ShowWindow();
    // The tree window takes the dialog's height, so the two match when they stand side by side.
    treeWindow->Resize(treeWindow->ScaleX(TreeWidth), treeWindow->ScaleY(DialogHeight));
    dialog->ShowWindow();
    dialog->Resize(dialog->ScaleX(DialogWidth), dialog->ScaleY(DialogHeight));
    // The folder is opened before the name is set, so the name refers to a file that exists in the
    // folder on view.
    dialog->NavigateTo(TwString("Presets/User"), false);
    dialog->SetFileName(TwString("Warm room.xml"), false);
    // The focus on the list: a caret in the name edit would blink into the picture or not.
    dialog->GetSelector()->GetList()->SetFocus();
    progress->ShowWindow();
    progress->SetCaption(Text("Warm room.xml"), 1);
    progress->SetPosition(SecondLine, 1);
    help->ShowWindow();
    help->Resize(help->ScaleX(HelpWidth), help->ScaleY(HelpHeight));
    colorWindow->ShowWindow();
    colorWindow->Resize(colorWindow->ScaleX(ColourWidth), colorWindow->ScaleY(ColourHeight));
}
