// The style demo's second form, built in code: the open menus and the message box are states
// that a control description cannot hold.
#include "styles/demo/style_demo_page_two.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/containers/splitter.h"
#include "controls/containers/tab_set.h"
#include "controls/containers/zoomer.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/combo_edit.h"
#include "controls/lists/list_box.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_bar.h"
#include "controls/text/edit.h"
#include "foundation/text/string_list.h"
#include "layout/dialogs/message_dialog.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"

namespace {

// Builds a window full of lists, edits and containers in code, together with a question box, and
// then opens its menus as a user would. The constructor creates the controls, hands them to
// layouts and keeps borrowed pointers to those that a render or Show needs later. Ownership of the
// two menus passes to the caption and the item that open them. Show has to follow construction and
// keep its order: the window gets its final size, a simulated press opens the Edit menu, and only
// then can the submenu open from it. The row and caption numbers in the header depend on the order
// in which items are added here.
TwContentRef Text(const char* text, int layout = TwTextAlignMiddleLine) {
    return TwContentRef::FromText(TwString(text), layout);
}

// A one-line label as high as its text.
TwStatic* Label(TwControl& parent, const char* name, const char* text) {
    auto* label = new TwStatic(&parent, TwString(name), Text(text));
    // A vertical ratio of 0 keeps the label out of the sharing of spare height, which leaves that
    // space to the notes edit. The horizontal ratio stays as it was.
    label->SetLayoutRatio({label->GetLayoutRatio().x, 0});
    return label;
}

// Hands the new item to the menu and returns it, so that the caller can go on to attach a submenu,
// as is done for "Insert".
TwMenuItem* AddMenuItem(TwMenu& menu, const char* text, std::int32_t icon, std::int32_t value) {
    auto* item = new TwMenuItem(TwString(text), icon, value);
    menu.AddItem(item);
    return item;
}

} // namespace

TwStyleDemoPageTwo::TwStyleDemoPageTwo()
    : window(std::make_unique<TwWindow>(nullptr, TwString("StyleDemoPageTwo"),
                                        TwString("Quillbox style demo: lists and menus"))) {
    TwWindow& form = *window;
    // Nothing of the demo is stored in or read from the user's data folder.
    form.GetFlags().SetAutoSaveState(false);
    form.GetFlags().SetEnableSaveState(false);
    form.GetFlags().SetMoveToScreenCenter(false);

    // The menu bar across the top with the captions' menus, the zoomer along the bottom.
    menuBar = new TwMenuBar(&form, TwString("menubar"));
    (new TwLayoutTop(&form))->AddControl(menuBar);
    auto edit = std::make_unique<TwMenu>(nullptr, TwString("edit"));
    // The unique_ptr owns the menu until its caption takes it over; the plain pointer is kept now
    // because Show still needs the menu after that.
    editMenu = edit.get();
    editMenu->SetItemSize(0); // each row as high as its caption
    AddMenuItem(*editMenu, "Undo", TwStdIcon::Left, 1);
    AddMenuItem(*editMenu, "Redo", TwStdIcon::Right, 2);
    // The separator counts as a row: Undo 0, Redo 1, separator 2, Duplicate 3, Delete 4, Insert 5.
    // OpenRow (5) relies on this, so a row added or removed above "Insert" must change it too.
    editMenu->AddSeparator();
    AddMenuItem(*editMenu, "Duplicate", TwStdIcon::Duplicate, 3);
    AddMenuItem(*editMenu, "Delete", TwStdIcon::Delete, 4);
    TwMenuItem* insert = AddMenuItem(*editMenu, "Insert", TwStdIcon::Add, 5);
    AddMenuItem(*editMenu, "<b>Bold</b> and <i>italic</i> text", TwMenuItem::NoIcon, 6);
    auto submenu = std::make_unique<TwMenu>(nullptr, TwString("insert"));
    insertMenu = submenu.get();
    insertMenu->SetItemSize(0);
    AddMenuItem(*insertMenu, "Marker", TwStdIcon::Plus, 51);
    AddMenuItem(*insertMenu, "Region", TwStdIcon::List, 52);
    AddMenuItem(*insertMenu, "Tempo", TwStdIcon::Report, 53);
    // From here on the item owns the submenu, and insertMenu is valid only as long as that item
    // lives.
    insert->SetSubmenu(submenu.release(), true);
    using Caption = TwMenuBar::Item;
    // The captions are numbered in the order they are added: File 0, Edit 1, View 2, Help 3.
    // OpenCaption (1) must stay the one with a menu; the others are given none.
    menuBar->AddItem(
        std::make_unique<Caption>(Text("File", TwTextAlignCentredLine), nullptr, false, true));
    menuBar->AddItem(std::make_unique<Caption>(Text("Edit", TwTextAlignCentredLine), edit.release(),
                                               true, true));
    menuBar->AddItem(
        std::make_unique<Caption>(Text("View", TwTextAlignCentredLine), nullptr, false, true));
    menuBar->AddItem(
        std::make_unique<Caption>(Text("Help", TwTextAlignCentredLine), nullptr, false, true));

    zoomer = new TwZoomer(
        &form, TwString("zoom"), TwScrollBar::Horizontal, 0.0, 100.0,
        TwZoomer::ZoomInButton | TwZoomer::ZoomOutButton | TwZoomer::ZoomDefaultButton, 1.0);
    // Shows 25 to 40 of a range of 0 to 100, which is 15 % of it, so the zoomer's thumb is neither
    // full length nor at an end.
    zoomer->SetView(0.0, 100.0, 25.0, 40.0, false);
    (new TwLayoutBottom(&form))->AddControl(zoomer);

    // At the right, out of the open menus' way: the tab set over the track list, its page.
    auto* right = new TwLayoutRight(&form);
    sidePanel = new TwPanel(&form, TwString("side"));
    // Only the width is fixed, scaled from design units: 170 becomes 340 at a resize factor of 2.
    // The height keeps its value.
    sidePanel->SetSizeValue({form.ScaleX(SideWidth), sidePanel->GetSizeValue().y});
    right->AddControl(sidePanel);
    auto* sideColumn = new TwLayoutVertical(sidePanel);
    tabSet = new TwTabSet(sidePanel, TwString("tabs"), true);
    sideColumn->AddControl(tabSet);
    // Created before the tabs are added, because the "Tracks" tab is given this list as its page.
    trackList = new TwListBox(sidePanel, TwString("tracklist"));
    trackList->SetOption(TwListBoxBase::ItemChecks, true);
    trackList->SetItemSize(RowHeight);
    const char* const tracks[] = {"Kick", "Snare", "Hi-hat", "Bass", "Lead", "Pad", "Strings"};
    for (const char* name : tracks) {
        trackList->AddItem(new TwListBoxItem(Text(name)));
    }
    // Checks Snare, Bass and Lead, counted from 0. The current row, Hi-hat (2), stays unchecked,
    // so selection and check mark show up independently.
    for (const int checked : {1, 3, 4}) {
        trackList->GetItem(checked)->SetCheck(1);
    }
    trackList->SetCurrentItem(2, false);
    sideColumn->AddControl(trackList);
    tabSet->AddItem(Text("Buses", TwTextAlignCentredLine));
    tabSet->AddItem(Text("Tracks", TwTextAlignCentredLine), trackList);
    // Set after both tabs exist, since index 1 names the second one, "Tracks".
    tabSet->SetSelectedRef(TwStateRef<std::int32_t>::Value(SelectedTab), false);

    // The rest: the arrangement pane, over which the menus open, and the inspector, split.
    splitter = new TwSplitter(&form, TwString("split"), true);
    // Two columns and one row; SetCell below takes the column first, so (1, 0) is the right-hand
    // cell.
    splitter->SetGrid(2, 1);
    (new TwLayoutVertical(&form))->AddControl(splitter);
    auto* arrangement = new TwPanel(splitter, TwString("arrangement"));
    arrangement->SetLayoutRatio({ArrangementShare, 100});
    splitter->SetCell(0, 0, arrangement);
    inspectorPanel = new TwPanel(splitter, TwString("inspector"));
    inspectorPanel->SetCaption(TwString("Inspector"), TwCaptionType::Small);
    // The two shares add up to 100: 62 for the arrangement leaves 38 here.
    inspectorPanel->SetLayoutRatio({100 - ArrangementShare, 100});
    splitter->SetCell(1, 0, inspectorPanel);
    auto* inspector = new TwLayoutVertical(inspectorPanel);
    inspector->AddControl(Label(*inspectorPanel, "ratelabel", "Sample rate"));
    rateEdit = new TwComboEdit(inspectorPanel, TwString("rate"), TwString("48000 Hz"));
    TwStringList rates;
    for (const char* rate : {"44100 Hz", "48000 Hz", "96000 Hz"}) {
        rates.Add(TwString(rate));
    }
    rateEdit->SetItems(rates);
    inspector->AddControl(rateEdit);
    inspector->AddControl(Label(*inspectorPanel, "noteslabel", "Notes"));
    notesEdit = new TwMultiLineEdit(inspectorPanel, TwString("notes"),
                                    TwString("Chorus comes in at bar 17; from there on the bass "
                                             "doubles the kick and the pad opens up."));
    notesEdit->SetLayoutRatio({notesEdit->GetLayoutRatio().x, 100}); // the height left
    // Unit 10 is the "e" in "comes" and unit 30 lies in the "from" after the semicolon, so the
    // selection starts in the middle of a word.
    notesEdit->SetSelection(SelectionStart, SelectionEnd);
    inspector->AddControl(notesEdit);

    // The question box, as TwMessageDialogWindow::AskQuestion builds it, shown without its
    // modal run.
    dialog = std::make_unique<TwMessageDialogWindow>(
        &form, TwString("Question"), Text("Save the changes to the project?"),
        [] {
            // The picture takes several statements to set up, so a lambda called on the spot
            // supplies it as one constructor argument.
            TwContentRef image;
            image.MakeUnique().SetStdBitmap(TwStdBitmap::Question);
            return image;
        }(),
        2, 0);
    // The box is created with two buttons, so 0 and 1 are the indexes in use.
    dialog->GetButton(0)->SetContent(Text("Yes", TwTextAlignCentredLine));
    dialog->GetButton(1)->SetContent(Text("No", TwTextAlignCentredLine));
}

TwStyleDemoPageTwo::~TwStyleDemoPageTwo() {
    // The menus go with their captions; the box goes before its owner.
    dialog.reset();
}

void TwStyleDemoPageTwo::Show() {
    window->ShowWindow();
    // The resize comes before the caption's rectangle is read, so the press is aimed at the final
    // layout.
    window->Resize(window->ScaleX(Width), window->ScaleY(Height));
    // A press on the caption turns the bar's open mode on and shows the caption's menu.
    const TwRect caption = menuBar->GetItemRect(OpenCaption);
    TwSystemEvent press;
    press.type = TwSystemEvent::LeftButtonDown;
    // The rectangle is relative to the bar, so the bar's origin is added to reach window
    // coordinates. The middle is an integer division: edges 40 and 79 give 59.
    press.x = menuBar->GetWindowOrigin().x + (caption.left + caption.right) / 2;
    press.y = menuBar->GetWindowOrigin().y + (caption.top + caption.bottom) / 2;
    // The event goes straight to the bar, without passing through the window system. The Edit menu
    // must be open before the next two lines select its row and open the submenu from it.
    menuBar->OnEvent(press);
    editMenu->SetCurrentItem(OpenRow, false);
    editMenu->OpenSubmenuOfItem(OpenRow);
    dialog->ShowWindow();
}
