// TwFileDialog and TwDirectoryDialog: building the windows, resolving typed folders, the
// decisions on "ok", the filter menu and the remembered state.
#include "layout/dialogs/file_dialog.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control_state.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/directory_nodes.h"
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_item.h"
#include "controls/lists/menu_presenters.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/text/string_list.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/button_rows.h"
#include "layout/dialogs/forced_cursor.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/xml_control_loader.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <climits>
#include <vector>

namespace {

// Cleared from the caption button mask of both dialogs; the other bits keep the values InitWindow
// left.
constexpr std::uint8_t HelpButtonBit = 8;
constexpr std::int32_t SelectorVisibleRows = 16;
constexpr TwPoint EditBorder{4, 4};
constexpr TwPoint TreeMinimalClientSize{300, 300};
// The attachment tag under which the dialog keeps its filter menu ("TwFF").
constexpr std::int32_t FilterMenuTag = 0x54774646;

TwContentRef Text(const char16_t* text) {
    return TwContentRef::FromText(TranslateText(TwString(text)), TwTextAlignMiddleLine);
}

// Turns a failed home lookup into an empty string, which ExpandHome takes as a reason to leave the
// typed text alone instead of letting the exception reach the dialog.
TwString HomePathOrEmpty() {
    try {
        return GetHomePath();
    } catch (const TwException&) {
        return TwString();
    }
}

// "~" and "~/..." at the home folder; any other text unchanged.
TwString ExpandHome(const TwString& typed) {
    // The character after the tilde decides: "~/docs" is expanded, while "~work" passes through
    // and is later resolved as an ordinary folder name.
    if (typed.GetLength() == 0 || typed[0] != u'~' || (typed.GetLength() > 1 && typed[1] != u'/')) {
        return typed;
    }
    const TwString home = HomePathOrEmpty();
    if (home.IsEmpty()) {
        return typed;
    }
    return CombinePath(home, typed.Substring(1, typed.GetLength() - 1));
}

} // namespace

// Turns typed text into a path relative to rootPath, or into an absolute one when rootPath is
// empty; nullopt means refused. Dots are resolved on the text alone, and whether the folder exists
// is left to the caller. With root "/data", "/data/a/../b" keeps data and b, becomes "/data/b" and
// returns "b"; "a/./b" returns "a/b".
std::optional<TwString> TwResolveTypedFolder(const TwString& rootPath, const TwString& typed) {
    const TwString text = ExpandHome(typed);
    const bool absolute = text.GetLength() > 0 && text[0] == u'/';
    // Empty text is let through on purpose: it yields an empty result, which stands for the root
    // itself.
    if (!absolute && rootPath.IsEmpty() && !text.IsEmpty()) {
        return std::nullopt; // below the computer's roots every path is absolute
    }
    TwStringList parts;
    text.Split(u'/', &parts);
    std::vector<TwString> kept;
    for (int index = 0; index < parts.Count(); ++index) {
        const TwString& part = parts[index];
        // Leading, doubled and trailing slashes produce empty parts, so "/a//b/" is reduced to a
        // and b.
        if (part.IsEmpty() || part == TwString(u".")) {
            continue;
        }
        // A text the system cannot be handed unchanged (a lone surrogate) names no folder.
        if (FromNativePath(ToNativePath(part).GetChars()) != part) {
            return std::nullopt;
        }
        if (part == TwString(u"..")) {
            // Climbing is refused instead of being clamped: "../x" fails at its first part, while
            // "a/../x" is accepted and gives "x".
            if (kept.empty()) {
                return std::nullopt; // above the root (or above "/")
            }
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    // The leading slash is put in before the parts, so "/" typed alone remains "/" and does not
    // become an empty relative path.
    TwString result = absolute ? TwString(u"/") : TwString();
    for (const TwString& part : kept) {
        result = result.IsEmpty() ? part : CombinePath(result, part);
    }
    // The prefix test has to follow the removal of the dots: with root "/data", "/data/../etc" is
    // compared as "/etc" and refused, although the typed text begins with the root.
    if (absolute && !rootPath.IsEmpty()) {
        // An absolute path must lie in the tree; it continues below the root.
        if (!IsPathPrefix(rootPath, result)) {
            return std::nullopt;
        }
        return GetRelativePath(result, rootPath);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TwFileDialog

TwFileDialog::TwFileDialog(const TwString& name, bool save, const TwString& caption,
                           const TwFileFilterList* filterList, const TwString& rootPath,
                           std::uint16_t selectorOptions)
    : TwControl(nullptr, name), filters(filterList), saveMode(save) {
    (void)TwControl::TwXmlLoader::Instance(); // the prompts of the file commands
    // Right and bottom are inclusive coordinates, hence the + 1: a work area from 0 to 1919 is
    // 1920 wide and gives a window 640 wide.
    const TwRect workArea = TwControl::GetWorkArea(nullptr);
    InitWindow(nullptr, caption, AppWindowFlag, {0, 0},
               {(workArea.right - workArea.left + 1) / 3, (workArea.bottom - workArea.top + 1) / 3},
               0);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }
    // The general saving of child controls is switched off because SaveState and LoadState handle
    // the selector, the custom container, the filter index, the path and the file name themselves.
    GetFlags().SetSaveSubControlState(false);
    GetFlags().SetSaveStateOnlyIfAccepted(true);
    SetCaptionButtonMask(static_cast<std::uint8_t>(GetCaptionButtonMask() & ~HelpButtonBit));
    SetHelp(TranslateText(TwString(
        u"<p><name>File selection window</name> serves to select a file to save data to or load "
        u"from. The file selector in the middle contains a directory tree, often limited to a "
        u"subtree, next to the list of files present in the selected directory; a splitter "
        u"between them changes the size of both.</p>")));

    // Created before the selector, whose directory event writes into this edit.
    pathEdit = new TwEdit(this, "path"); // children, owned by the tree of controls
    AddWithLabel(*this, Text(u"Path"), pathEdit);
    pathEdit->SetLayoutBorder({pathEdit->GetLayoutBorder().x, EditBorder.y});
    pathEdit->GetEnterEvent().AddHandler(this, &TwFileDialog::OnPathEntered);
    pathEdit->SetHelp(TranslateText(TwString(
        u"<name>Path</name> contains current path. Write a different one and press enter to get "
        u"into it.")));
    // The edit is hidden, not left out: UpdatePathEdit, NavigateTo and LoadState use it without a
    // null check.
    if ((selectorOptions & NoPathEdit) != 0) {
        pathEdit->SetVisible(false);
    }

    selector = new TwFileSelector(this, "fileselector", rootPath, nullptr, selectorOptions);
    selector->GetTree()->SetMinVisibleRows(SelectorVisibleRows);
    selector->GetList()->SetMinVisibleRows(SelectorVisibleRows);
    SetClientControl(selector);
    selector->DirectoryChangedEvent.AddHandler(this, &TwFileDialog::OnDirectoryChanged);
    selector->GetList()->SelectEvent.AddHandler(this, &TwFileDialog::OnListSelect);
    selector->FileChosenEvent.AddHandler(this, &TwFileDialog::OnFileActivated);

    // The label and the edit are made in save mode alone. Code that touches fileNameEdit must
    // therefore sit behind a saveMode test, as in GetFileName, FillFileName and SetFileName.
    if (saveMode) {
        fileNameLabel = new TwStatic(this, "filenamelabel", Text(u"Filename"));
        fileNameLabel->SetLayoutRatio({0, fileNameLabel->GetLayoutRatio().y});
        fileNameEdit = new TwEdit(this, "filename");
        fileNameEdit->SetLayoutBorder(EditBorder);
        fileNameEdit->SetHelp(TranslateText(TwString(
            u"<name>Filename</name> contains current filename to save data to. It is modified "
            u"automatically when you select an existing file or you can modify it manually.")));
    }

    // The dialog keeps the caller's list by pointer and reads it again whenever the filter
    // changes, so the list has to live as long as the dialog.
    if (filters != nullptr && filters->Count() > 0) {
        filterButton =
            new TwButton(this, "filter", Text(u"Filter"), this, &TwFileDialog::OnFilterButton);
        // With a single filter there is nothing to choose, and the disabled button merely displays
        // it.
        filterButton->SetEnabled(filters->Count() > 1);
        filterButton->SetHelp(TranslateText(TwString(
            u"<name>Filter button</name> changes current filter, which modifies files shown in "
            u"the file list. It may also define resulting file extension.")));
        // Has to come after the button is created, since ApplyFilter writes the filter's text on
        // it.
        ApplyFilter();
    } else {
        selector->UpdateFileList(TwString());
    }

    custom = new TwContainer(this, "custom");

    okButton = new TwButton(this, "ok", TwContentRef::FromIcon(TwStdIcon::Ok, 0), this,
                            &TwFileDialog::OnOk);
    // The button carries no result of its own, so a click does not end the dialog; OnOk checks the
    // choice first and ends it through EndWithResult.
    okButton->SetModalValue(TwModalValue::NoResult);
    okButton->MakeDefault();
    cancelButton = new TwButton(this, "cancel", TwContentRef::FromIcon(TwStdIcon::Cancel, 0));
    cancelButton->SetModalValue(TwModalValue::Cancel);

    // The rows from the bottom up, each layout owned by the window's stack.
    auto* buttonRow = new TwLayoutBottom(this);
    buttonRow->AddControl(okButton);
    buttonRow->AddControl(cancelButton);
    (new TwLayoutBottom(this))->AddControl(custom);
    if (filterButton != nullptr) {
        (new TwLayoutBottom(this))->AddControl(filterButton);
    }
    // Focus goes to where the user's answer is given: the name field when saving, the file list
    // when loading.
    if (saveMode) {
        auto* nameRow = new TwLayoutBottom(this);
        nameRow->AddControl(fileNameLabel);
        nameRow->AddControl(fileNameEdit);
        fileNameEdit->SetFocus();
    } else {
        selector->GetList()->SetFocus();
    }
}

TwFileDialog::~TwFileDialog() = default;

// Null means no filter applies, either because there is no list or because the index lies outside
// it; callers test for that before reading extensions.
const TwFileFilter* TwFileDialog::CurrentFilter() const {
    if (filters == nullptr || filterIndex < 0 || filterIndex >= filters->Count()) {
        return nullptr;
    }
    return (*filters)[filterIndex];
}

// An extension is implied just when the filter has exactly one. With "jpg" and "jpeg" there is no
// telling which is meant, so the result is empty and names are neither completed nor shortened.
TwString TwFileDialog::CurrentSingleExtension() const {
    const TwFileFilter* filter = CurrentFilter();
    if (filter == nullptr || filter->extensions.Count() != 1) {
        return TwString();
    }
    return filter->extensions[0];
}

TwString TwFileDialog::GetFilePath() const {
    return CombinePath(selector->GetDirectory(), GetFileName());
}

// Loading takes the name from the selector, saving from the edit. When saving, the filter's single
// extension is appended: "page" under "htm" returns "page.htm", the reverse of what ShowFileName
// does for display.
TwString TwFileDialog::GetFileName() const {
    if (!saveMode) {
        return selector->GetFileName();
    }
    TwString name = fileNameEdit->GetText();
    // A name of blanks alone names no file; with one extension it would name the hidden ".ext".
    bool blank = true;
    // The scan stops at the first character above the space. Control characters count as blank
    // too, and an empty name skips the loop and stays blank.
    for (int index = 0; index < name.GetLength() && blank; ++index) {
        blank = name[index] <= u' ';
    }
    if (blank) {
        return TwString();
    }
    const TwString extension = CurrentSingleExtension();
    if (!extension.IsEmpty()) {
        name = name.Concat(TwString(u".")).Concat(extension);
    }
    return name;
}

TwString TwFileDialog::GetRootPath() const {
    return selector->GetRootPath();
}

TwString TwFileDialog::GetRelativeDirectory() const {
    return selector->GetRelativeDirectory();
}

// Common route for typed paths, activated folders and the stored path. The text is resolved
// against the root and must name an existing folder; otherwise an error is shown and the selector
// stays where it is.
void TwFileDialog::NavigateTo(const TwString& path, bool keepPathState) {
    const std::optional<TwString> relative = TwResolveTypedFolder(GetRootPath(), path);
    // The test for a value comes first, because *relative may be read only when the resolver
    // returned one.
    if (!relative || !DirectoryExists(CombinePath(GetRootPath(), *relative))) {
        TwMessageDialogWindow::ShowError(Text(u"Sorry, this directory is not accessible."), this);
        return;
    }
    selector->SetPath(*relative, TwString());
    // Replaces the typed text by the selector's own form of the path, so "a/../b" does not linger
    // in the edit.
    UpdatePathEdit();
    // LoadState checks this flag before it applies the stored "Path". With keepPathState true the
    // flag is cleared, and a folder set before loading is not replaced by the remembered one.
    pathEdit->GetFlags().SetEnableSaveState(!keepPathState);
}

void TwFileDialog::UpdatePathEdit() {
    pathEdit->SetText(GetRelativeDirectory());
}

// Hides the extension that GetFileName will add again: under a lone "htm" filter "page.htm" is
// shown as "page", whereas "page.txt" is shown in full.
void TwFileDialog::ShowFileName(const TwString& name) {
    TwString shown = name;
    const TwString extension = CurrentSingleExtension();
    if (!extension.IsEmpty() && TwString::Compare(GetFileExtension(shown), extension) == 0) {
        shown = RemoveFileExtension(shown);
    }
    fileNameEdit->SetText(shown);
    // With the whole name selected, typing replaces it.
    fileNameEdit->SelectAll();
}

void TwFileDialog::FillFileName() {
    if (saveMode) {
        ShowFileName(selector->GetFileName());
    }
}

void TwFileDialog::SetFileName(const TwString& name, bool fromState) {
    selector->SelectFile(name);
    selector->GetFlags().SetEnableSaveState(!fromState);
    if (saveMode) {
        ShowFileName(name);
    }
}

// Builds the label for the button and the menu: description "HTM files" with "htm" gives "HTM
// files (htm)", several extensions are joined as "jpg;jpeg", and a filter without extensions shows
// its description alone. A bad index or a null entry gives an empty text.
TwString TwFileDialog::GetFilterText(std::int32_t index) const {
    if (filters == nullptr || index < 0 || index >= filters->Count() ||
        (*filters)[index] == nullptr) {
        return TwString();
    }
    const TwFileFilter& filter = *(*filters)[index];
    TwString joined;
    for (int extension = 0; extension < filter.extensions.Count(); ++extension) {
        if (extension > 0) {
            joined += TwString(u";");
        }
        joined += filter.extensions[extension];
    }
    if (joined.IsEmpty()) {
        return TwFormat::Format(TwString(u"{0}"), filter.description);
    }
    return TwFormat::Format(TwString(u"{0} ({1})"), filter.description, joined);
}

// The selector is shown one filter at a time: the current one is copied into a member and passed
// on in a list of one. Both are members because the selector and the list receive their addresses.
void TwFileDialog::ApplyFilter() {
    const TwFileFilter* filter = CurrentFilter();
    if (filter == nullptr) {
        return;
    }
    appliedFilter = *filter;
    appliedFilters.Clear();
    appliedFilters.Add(&appliedFilter);
    selector->SetFilter(&appliedFilters);
    // No null check is needed: a current filter implies a list that is not empty, and for such a
    // list the constructor has made the button.
    filterButton->SetVisible(true);
    filterButton->SetContent(
        TwContentRef::FromText(GetFilterText(filterIndex), TwTextAlignMiddleLine));
}

// An index outside the list is ignored and the current filter stays in force. Both the menu and
// the stored state come through here.
void TwFileDialog::ChooseFilter(std::int32_t index) {
    if (filters != nullptr && index >= 0 && index < filters->Count()) {
        filterIndex = index;
        ApplyFilter();
    }
}

void TwFileDialog::OnFilterButton(const TwOnClickParams& /*params*/) {
    if (filters == nullptr || filters->Count() <= 1) {
        return;
    }
    // The first function fills the menu and marks the filter in use; the second receives the
    // chosen index. Each item carries its position in filters, so the index goes to ChooseFilter
    // without conversion.
    TwShowKeptMenu(
        *this, FilterMenuTag,
        [this](TwMenu& menu) {
            for (std::int32_t index = 0; index < filters->Count(); ++index) {
                menu.AddItem(new TwMenuItem(
                    TwContentRef::FromText(GetFilterText(index), TwTextAlignMiddleLine), index));
            }
            menu.SetCurrentItem(filterIndex, false);
        },
        [this](std::int32_t index) { ChooseFilter(index); });
}

// Every refusal returns without ending the dialog, so the user can correct the choice.
void TwFileDialog::OnOk(const TwOnClickParams& /*params*/) {
    const TwString path = GetFilePath();
    if (saveMode) {
        const TwString name = GetFileName();
        // Tested before the path is looked up, because a name such as "sub/page" would otherwise
        // point into another folder than the one displayed.
        if (name.IndexOf(u'/') >= 0) {
            TwMessageDialogWindow::ShowInformation(Text(u"A file name cannot contain \"/\"."),
                                                   this);
            return;
        }
    }
    // A directory is refused in both modes. A missing file is refused only when loading; when
    // saving it is the normal case of a new file.
    if (IsDirectoryPath(path) || (!saveMode && !PathExists(path))) {
        TwMessageDialogWindow::ShowInformation(Text(u"You have to select a file."), this);
        return;
    }
    EndWithResult(TwModalValue::Ok);
}

// Shared end of the "ok" button and of activating a file, so both ask before overwriting. The
// question is put only for Ok in save mode with confirmOverwrite set and the file present;
// answering no leaves the dialog open.
void TwFileDialog::EndWithResult(std::int32_t value) {
    if (value == TwModalValue::Ok && saveMode && confirmOverwrite && PathExists(GetFilePath())) {
        const TwString question = TwFormat::Format(
            TranslateText(TwString(u"Are you sure you want to rewrite file \"{0}\"?")),
            GetFilePath());
        if (!TwMessageDialogWindow::AskQuestion(
                TwContentRef::FromText(question, TwTextAlignMiddleLine), this, false)) {
            return;
        }
    }
    EndModal(value);
}

void TwFileDialog::OnPathEntered(const TwOnNotifyParams& /*params*/) {
    NavigateTo(pathEdit->GetText(), false);
}

void TwFileDialog::OnDirectoryChanged(const TwOnNotifyParams& /*params*/) {
    UpdatePathEdit();
}

// Selecting a folder leaves the name field alone, so a name already typed survives browsing
// through the list.
void TwFileDialog::OnListSelect(const TwOnNotifyParams& /*params*/) {
    const TwFileListBoxItem* item = selector->GetList()->GetCurrentItem();
    if (item != nullptr && !item->isFolder) {
        FillFileName();
    }
}

// Activating a folder enters it, while activating a file selects it and ends the dialog as "ok"
// would.
void TwFileDialog::OnFileActivated(const TwOnNotifyParams& /*params*/) {
    const TwFileListBoxItem* item = selector->GetList()->GetCurrentItem();
    if (item == nullptr) {
        return;
    }
    if (item->isFolder) {
        // The relative form is enough, since NavigateTo resolves it below the root: folder "b"
        // inside "a" is passed as "a/b".
        NavigateTo(CombinePath(GetRelativeDirectory(), item->name), false);
        return;
    }
    // A file removed since the listing is not handed to the caller as chosen.
    if (!saveMode && !PathExists(GetFilePath())) {
        TwMessageDialogWindow::ShowInformation(Text(u"You have to select a file."), this);
        // Reads the folder again, so that the list reflects the file's removal.
        selector->UpdateFileList(TwString());
        return;
    }
    // Must precede the end: in save mode GetFilePath reads the name edit, so the overwrite
    // question and the caller would otherwise see the earlier name.
    FillFileName();
    EndWithResult(TwModalValue::Ok);
}

std::int32_t TwFileDialog::ShowModal(TwControl* owner) {
    // A named local, so that the pause lasts until the modal call has returned, also when it
    // leaves by an exception.
    const TwForcedCursorPause pause;
    return TwControl::ShowModal(owner);
}

bool TwFileDialog::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    selector->SaveState(*element.GetOrAddSubItem(TwString("Selector")));
    custom->SaveState(*element.GetOrAddSubItem(TwString("Custom")));
    // LoadState reads the index under the same condition; with one filter or none there is no
    // choice to remember.
    if (filters != nullptr && filters->Count() > 1) {
        element.SetAttributeInt("filterindex", filterIndex);
    }
    element.SetAttribute("Path", GetRelativeDirectory());
    // In save mode this is the full name with the filter's extension. On loading, ShowFileName
    // takes the extension off again if the restored filter still implies it.
    element.SetAttribute("FileName", GetFileName());
    return true;
}

// The order of restoring matters: the filter comes first because it decides which extension the
// name field hides, then the folder, then the file to select in it.
void TwFileDialog::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    if (selector->GetFlags().IsEnableSaveState()) {
        if (TwXMLItem* sub = element.FindSubItem(TwString("Selector"))) {
            selector->LoadState(*sub);
        }
    }
    if (TwXMLItem* sub = element.FindSubItem(TwString("Custom"))) {
        custom->LoadState(*sub);
    }
    if (filters != nullptr && filters->Count() > 1 && element.HasAttribute("filterindex")) {
        // A damaged file gives an index outside the list, which ChooseFilter passes over.
        ChooseFilter(TwReadStateInt(element, "filterindex", filterIndex, INT_MIN, INT_MAX));
    }
    if (saveMode) {
        selector->SelectFile(GetFileName());
    }
    // Comes before the file name, because NavigateTo sets the path with an empty file name and
    // would drop a selection made earlier. If the stored folder is gone, the error message appears
    // and the current folder remains.
    if (pathEdit->GetFlags().IsEnableSaveState() && element.HasAttribute("Path")) {
        NavigateTo(element.GetAttribute("Path"), false);
    }
    if (selector->GetFlags().IsEnableSaveState() && element.HasAttribute("FileName")) {
        SetFileName(element.GetAttribute("FileName"), true);
    }
}

// ---------------------------------------------------------------------------------------------
// TwDirectoryDialog

TwDirectoryDialog::TwDirectoryDialog(const TwString& name, const TwString& caption,
                                     const TwString& rootPath, bool withButtons)
    : TwControl(nullptr, name) {
    (void)TwControl::TwXmlLoader::Instance(); // the prompts of the folder commands
    InitWindow(nullptr, caption, AppWindowFlag, {0, 0}, {1, 1}, 0);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }
    // The general saving of child controls is off here as well, as in TwFileDialog.
    GetFlags().SetSaveSubControlState(false);
    SetCaptionButtonMask(static_cast<std::uint8_t>(GetCaptionButtonMask() & ~HelpButtonBit));
    tree = new TwDirectoryTreeControl(this, "tree", rootPath, false, true);
    tree->SetMinClientSize(TreeMinimalClientSize);
    tree->AddButtons(nullptr, false);
    SetClientControl(tree);
    custom = new TwContainer(this, "custom");
    // Made before the row for custom, so that the buttons take the bottom and custom sits above
    // them. Without buttons the pointer stays null and both button getters return null.
    if (withButtons) {
        buttons = std::make_unique<TwOkCancelButtons>(*this, true);
    }
    (new TwLayoutBottom(this))->AddControl(custom); // owned by the window's stack
}

TwDirectoryDialog::~TwDirectoryDialog() = default;

TwString TwDirectoryDialog::GetSelectedPath() const {
    return tree->GetSelectedPath();
}

TwButton* TwDirectoryDialog::GetOkButton() const noexcept {
    return buttons != nullptr ? buttons->okButton : nullptr;
}

TwButton* TwDirectoryDialog::GetCancelButton() const noexcept {
    return buttons != nullptr ? buttons->cancelButton : nullptr;
}

// Cancelling and accepting without a real folder both return nullopt, so a caller that gets a
// value has a path that is not empty.
std::optional<TwString> TwAskForDirectory(TwControl* owner, const TwString& startFolder,
                                          const TwString& caption) {
    // Declared before the dialog and so destroyed after it: the forced cursor comes back once the
    // window is gone.
    const TwForcedCursorPause pause;
    TwDirectoryDialog dialog(
        TwString("DirectoryDialog"),
        caption.IsEmpty() ? TranslateText(TwString(u"Select directory")) : caption, TwString());
    // The root is empty here, so the start folder must be absolute or begin with "~/" (or be "~").
    // Something like "docs" resolves to nullopt, and the dialog opens without a preselected folder
    // instead of failing.
    if (const std::optional<TwString> start = TwResolveTypedFolder(TwString(), startFolder)) {
        dialog.GetTree()->SelectFullPath(*start, false);
    }
    if (dialog.ShowModal(owner) != TwModalValue::Ok) {
        return std::nullopt;
    }
    // The roots' own node names no folder: nothing was chosen.
    const TwString chosen = dialog.GetSelectedPath();
    if (chosen.IsEmpty()) {
        return std::nullopt;
    }
    return chosen;
}
