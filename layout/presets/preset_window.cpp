// The preset window and its actions.
#include "layout/presets/preset_window.h"

#include "controls/basic/button.h"
#include "controls/containers/splitter.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/file_selector.h"
#include "controls/lists/list_box.h"
#include "controls/presets/preset_bar.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/text/char_filter.h"
#include "layout/dialogs/button_rows.h"
#include "layout/dialogs/edit_text_dialog.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/presets/preset_exchange_window.h"
#include "presets/exchange/preset_exchange.h"
#include "presets/preset_files.h"
#include "presets/preset_folder_files.h"
#include "presets/preset_manager.h"
#include "presets/preset_window.h"
#include "windows/drawer.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char* FolderElementName = "Directory";
constexpr const char* FolderNameAttribute = "Name";
constexpr const char* PresetElementName = "preset";
// The widest row content plus this many pixels is the width of a list column.
constexpr std::int32_t RowWidthMargin = 10;
constexpr TwPoint ListMinimalClientSize{150, 300};
// The modal value with which "Close", "Add" and "Replace" end the window.
constexpr std::int32_t CloseValue = 2;
constexpr int MessageTextFlags = 0;
// The modal result of an accepted file dialog.
constexpr std::int32_t AcceptedValue = 1;

bool AskWithMessageBox(const TwString& question, TwControl* owner) {
    return TwMessageDialogWindow::AskQuestion(TwContentRef::FromText(question, MessageTextFlags),
                                              owner, true);
}

bool EnterWithDialog(const TwString& prompt, TwString& text, TwControl* owner) {
    static const TwCharFilter::AllFilter everyCharacter;
    return TwEditTextDialog::Execute(TwContentRef::FromText(prompt, MessageTextFlags), text, true,
                                     owner, TwString(), &everyCharacter, false);
}

void ShowErrorBox(const TwString& message, TwControl* owner) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(message, MessageTextFlags), owner);
}

TwPresetWindow::Prompts prompts{&AskWithMessageBox, &EnterWithDialog, &ShowErrorBox};

bool Ask(const char* question, TwControl* owner) {
    return prompts.ask(TranslateText(TwString(question)), owner);
}

bool EnterText(const char* prompt, TwString& text, TwControl* owner) {
    return prompts.enterText(TranslateText(TwString(prompt)), text, owner);
}

TwButton* AddButton(TwControl* parent, TwLayoutBottom* layout, const char* name,
                    const char* caption, std::int32_t icon, TwPresetWindow* window,
                    void (TwPresetWindow::*handler)(const TwOnClickParams&)) {
    auto* button = new TwButton(
        parent, name, TwContentRef::FromTextWithIcon(TranslateText(TwString(caption)), icon, 1),
        window, handler); // owned by the tree of controls
    button->GetFlags().SetTabStop(false);
    layout->AddControl(button);
    return button;
}

TwButton* FindChildButton(TwControl* parent, const char* name) {
    for (TwControl* child : parent->GetChildren()) {
        if (auto* button = dynamic_cast<TwButton*>(child);
            button != nullptr && TwString::Compare(button->GetName(), name) == 0) {
            return button;
        }
    }
    return nullptr;
}
} // namespace

TwPresetWindow::Prompts TwPresetWindow::SetPrompts(const Prompts& replacement) noexcept {
    return std::exchange(prompts, replacement);
}

const TwPresetWindow::Prompts& TwPresetWindow::GetPrompts() noexcept {
    return prompts;
}

TwPresetWindow::TwPresetWindow(TwPresetAccess& presetAccess, TwControl* owner)
    : TwContainer(nullptr, presetAccess.GetManager().name.Concat("presets")), access(presetAccess) {
    InitWindow(owner, TranslateText(TwString("Presets")), AppWindowFlag, {0, 0}, {1, 1}, 0);
    document.name = GetName().Concat("presets");

    // The online exchange refreshes the presets file first when it is due; a failed run leaves
    // the window to open on the file as it is.
    try {
        const TwPresetManagerBase& manager = access.GetManager();
        if (TwPresetExchangeDueNow(manager, manager.exchangeAddress,
                                   manager.exchangeIntervalDays)) {
            TwRunPresetExchangeWithProgress(manager, manager.exchangeAddress, owner);
        }
    } catch (const TwException&) {
    }

    // The presets file: read once. One that cannot be read is reported in the window and kept
    // as it is until an action writes the document.
    TwString failure;
    TwDocumentFileState state = TwDocumentFileState::Missing;
    try {
        presetsFilePath = access.GetManager().GetPresetsFilePath();
        state = LoadPresetsFile(presetsFilePath, document, &failure);
        if (state == TwDocumentFileState::Loaded && CompressPresets(document) > 0) {
            ::SavePresetsFile(document, presetsFilePath);
        }
    } catch (const TwException& exception) {
        failure = exception.GetMessage();
        state = TwDocumentFileState::Damaged;
    }
    SetHelp(TranslateText(
        TwString("<name>Preset management window</name> provides management for your presets.")));
    if (state == TwDocumentFileState::Damaged) {
        TwString text = TranslateText(TwString(
            "The presets file could not be read; it stays as it is until you change a preset or a "
            "folder."));
        if (!failure.IsEmpty()) {
            text = text.Concat(" ").Concat(failure);
        }
        damageMessage =
            new TwStatic(this, "message", TwContentRef::FromText(text, MessageTextFlags));
        (new TwLayoutTop(this))->AddControl(damageMessage); // the layout joins the stack
    }

    // The folder tree; an exception here leaves the constructor and no window is built.
    auto root = std::make_unique<TwPresetTree>();
    root->LoadFromXml(document);

    splitter = new TwSplitter(this, "splitter");
    splitter->SetGrid(2, 1);
    SetClientControl(splitter);

    folderTree = TwCreatePresetFolderTree(splitter);
    folderTree->SelectEvent.AddHandler(this, &TwPresetWindow::OnTreeSelect);
    rootFolder = root.release();
    folderTree->SetRoot(rootFolder);
    auto* treeButtons = folderButtons = new TwLayoutBottom(folderTree);
    AddButton(folderTree, treeButtons, "add", "Add", TwStdIcon::Add, this,
              &TwPresetWindow::OnNewFolderClick);
    AddButton(folderTree, treeButtons, "rename", "Rename", TwStdIcon::Process, this,
              &TwPresetWindow::OnRenameFolderClick);
    AddButton(folderTree, treeButtons, "delete", "Delete", TwStdIcon::Delete, this,
              &TwPresetWindow::OnDeleteFolderClick);
    AddButton(folderTree, treeButtons, "export", "Export", TwStdIcon::Save, this,
              &TwPresetWindow::OnExportFolderClick);
    AddButton(folderTree, treeButtons, "import", "Import", TwStdIcon::Load, this,
              &TwPresetWindow::OnImportFolderClick);

    presetList = new TwListBox(splitter, "listbox");
    presetList->SetCaption(TranslateText(TwString("Presets")), TwCaptionType::Small);
    presetList->SetItemSize(0);
    presetList->EnsureItemList();
    presetList->SetMinClientSize(ListMinimalClientSize);
    presetList->ActivateEvent.AddHandler(this, &TwPresetWindow::OnListActivate);
    presetList->GetLeftDoubleClickEvent().AddHandler(this, &TwPresetWindow::OnListDoubleClick);
    presetList->SetHelp(TranslateText(TwString(
        "<name>Presets list</name> contains all presets available in selected folder. "
        "<control>Double-click</control> or a preset or use <control>Load</control> button to "
        "load a preset. Use buttons in the bottom of the list to perform additional changes.")));
    auto* listButtons = presetButtons = new TwLayoutBottom(presetList);
    AddButton(presetList, listButtons, "load", "Load", TwStdIcon::Load, this,
              &TwPresetWindow::OnLoadClick);
    AddButton(presetList, listButtons, "add", "Add", TwStdIcon::Add, this,
              &TwPresetWindow::OnAddPresetClick);
    AddButton(presetList, listButtons, "replace", "Replace", TwStdIcon::Process, this,
              &TwPresetWindow::OnReplaceClick);
    AddButton(presetList, listButtons, "delete", "Delete", TwStdIcon::Delete, this,
              &TwPresetWindow::OnDeletePresetClick);
    if (access.GetManager().submitPreset) {
        submitButton = AddButton(presetList, listButtons, "submitpreset", "Submit", TwStdIcon::Save,
                                 this, &TwPresetWindow::OnSubmitPresetClick);
        submitButton->SetHelp(TranslateText(
            TwString("<name>Submit</name> sends the current settings to Tarvelwork as a preset, "
                     "with the author details you enter.")));
    }

    splitter->SetCell(0, 0, folderTree);
    splitter->SetCell(1, 0, presetList);

    TwList<TwXMLItem*> presets;
    CollectPresetItems(document, presets);
    const int current = access.GetManager().currentPresetIndex;
    if (current >= 0 && current < presets.Count()) {
        presetToSelect = presets[current];
        SelectPreset(presetToSelect);
    } else {
        Refresh();
    }
    closeButton = std::make_unique<TwCloseButton>(*this);
    presetList->SetFocus();
}

TwPresetWindow::~TwPresetWindow() = default;

void TwPresetWindow::UpdateClipRect() {
    TwContainer::UpdateClipRect();
    Refresh();
}

TwPresetTree* TwPresetWindow::GetSelectedFolder() const {
    return folderTree != nullptr ? folderTree->GetSelectedItem() : nullptr;
}

TwXMLItem* TwPresetWindow::GetCurrentPreset() const {
    if (presetList == nullptr || !presetList->IsValidIndex(presetList->GetCurrentIndex())) {
        return nullptr;
    }
    const std::vector<TwListBoxItem*>& items = *presetList->GetItemList();
    return reinterpret_cast<TwXMLItem*>(
        items[static_cast<std::size_t>(presetList->GetCurrentIndex())]->userData.GetValue());
}

TwButton* TwPresetWindow::FindFolderButton(const char* name) const {
    return FindChildButton(folderTree, name);
}

TwButton* TwPresetWindow::FindPresetButton(const char* name) const {
    return FindChildButton(presetList, name);
}

void TwPresetWindow::Refresh() {
    if (presetList == nullptr) {
        return; // still being built
    }
    Invalidate();
    const std::int32_t remembered = presetList->GetCurrentIndex();
    presetList->Clear();
    presetList->EnsureItemList();
    TwPresetTree* folder = GetSelectedFolder();
    if (folder == nullptr) {
        folder = rootFolder;
        folderTree->SetSelectedItem(folder, false);
    }
    TwDrawScope scope(*this);
    std::int32_t widest = 0;
    for (TwXMLItem* preset : folder->GetDirectory()->GetSubItems()) {
        if (TwString::Compare(preset->name, PresetElementName) != 0) {
            continue;
        }
        TwContentRef content;
        if (!access.GetPresetContent(*preset, content, this)) {
            continue;
        }
        if (TwDrawer* drawer = scope.GetDrawer(); drawer != nullptr && !content.IsNull()) {
            std::int32_t width = 0;
            std::int32_t height = 0;
            content->Measure(content, *drawer, width, height);
            widest = std::max(widest, width);
        }
        auto* item = new TwListBoxItem(content);
        item->userData = TwEventArgument(reinterpret_cast<std::intptr_t>(preset));
        presetList->AddItem(item);
    }
    presetList->SetColumnWidth(widest + RowWidthMargin);
    presetList->SetComputeColumnCount(true);
    presetList->SetCurrentItem(remembered, false);
    presetList->Refresh();

    const bool inFolder = folder != rootFolder;
    FindFolderButton("rename")->SetEnabled(inFolder);
    FindFolderButton("delete")->SetEnabled(inFolder);
    const bool hasPresets = presetList->GetItemCount() > 0;
    for (const char* name : {"load", "replace", "delete"}) {
        FindPresetButton(name)->SetEnabled(hasPresets);
    }
}

void TwPresetWindow::LoadState(TwXMLItem& element) {
    presetList->GetFlags().SetEnableSaveState(false);
    TwContainer::LoadState(element);
    presetList->GetFlags().SetEnableSaveState(true);
    Refresh();
    folderTree->GetFlags().SetEnableSaveState(false);
    TwContainer::LoadState(element);
    folderTree->GetFlags().SetEnableSaveState(true);
    if (TwXMLItem* preset = std::exchange(presetToSelect, nullptr)) {
        SelectPreset(preset);
    }
}

void TwPresetWindow::SelectPreset(TwXMLItem* preset) {
    TwXMLItem* folderElement = TwFindPresetFolderElement(preset);
    TwPresetTree* folder = rootFolder->FindByDirectory(folderElement);
    folderTree->SetSelectedItem(folder, false);
    if (folder != nullptr) {
        folderTree->EnsureVisible(folder);
    }
    Refresh();
    const std::vector<TwListBoxItem*>& items = *presetList->GetItemList();
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (reinterpret_cast<TwXMLItem*>(items[index]->userData.GetValue()) == preset) {
            presetList->SetCurrentItem(static_cast<std::int32_t>(index), false);
            break;
        }
    }
}

void TwPresetWindow::SetCurrentPreset(TwXMLItem* preset) {
    access.GetManager().currentPresetIndex = TwFindPresetIndex(document, preset);
}

void TwPresetWindow::SavePresetsFile() {
    ::SavePresetsFile(document, presetsFilePath);
    if (damageMessage != nullptr) {
        damageMessage->SetVisible(false); // the file holds this window's document now
    }
}

template <typename Action>
void TwPresetWindow::Guarded(Action&& action) {
    try {
        action();
    } catch (const TwException& exception) {
        prompts.showError(exception.GetMessage(), this);
    }
}

void TwPresetWindow::OnLoadPreset() {
    Guarded([this] {
        TwXMLItem* preset = GetCurrentPreset();
        if (preset == nullptr) {
            return;
        }
        access.LoadPresetData(*preset, this);
        SetCurrentPreset(preset);
    });
}

void TwPresetWindow::OnAddPreset() {
    TwPresetTree* folder = GetSelectedFolder();
    if (folder == nullptr) {
        return;
    }
    TwXMLItem* folderElement = folder->GetDirectory();
    Guarded([&] {
        TwXMLItem* preset = folderElement->AddSubItem(PresetElementName);
        bool stored = false;
        try {
            stored = access.StorePreset(*preset, presetList->GetItemCount(), this, false);
        } catch (...) {
            // A half-stored preset would go to the file with the next save.
            folderElement->DeleteSubItem(preset);
            throw;
        }
        if (!stored) {
            folderElement->DeleteSubItem(preset);
            return;
        }
        SavePresetsFile();
        SetCurrentPreset(preset);
        EndModal(CloseValue);
    });
}

void TwPresetWindow::OnReplacePreset() {
    Guarded([this] {
        TwXMLItem* preset = GetCurrentPreset();
        if (preset == nullptr || !Ask("Are you sure you want to replace selected preset?", this)) {
            return;
        }
        // The new state is stored beside the old one, which it replaces only once the store
        // worked: a store that fails or declines leaves the preset and the file as they were.
        // The name and the other attributes stay; the stored state goes.
        TwXMLItem replacement;
        replacement.Assign(*preset);
        while (replacement.GetSubItemCount() > 0) {
            replacement.DeleteSubItem(replacement.GetSubItem(0));
        }
        replacement.text = TwString();
        replacement.RemoveAttribute("compressed");
        if (!access.StorePreset(replacement, presetList->GetItemCount(), this, true)) {
            return;
        }
        preset->Assign(replacement);
        SavePresetsFile();
        SetCurrentPreset(preset);
        EndModal(CloseValue);
    });
}

void TwPresetWindow::OnDeletePreset() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        TwXMLItem* preset = GetCurrentPreset();
        if (folder == nullptr || preset == nullptr ||
            !Ask("Are you sure you want to delete selected preset?", this)) {
            return;
        }
        const std::int32_t row = presetList->GetCurrentIndex();
        folder->GetDirectory()->DeleteSubItem(preset);
        presetList->RemoveItem(row);
        SavePresetsFile();
        Refresh();
    });
}

void TwPresetWindow::OnNewFolder() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        if (folder == nullptr) {
            return;
        }
        TwString name = TranslateText(TwString("New folder "));
        if (!EnterText("Enter name of the new folder", name, this)) {
            return;
        }
        TwXMLItem* element = folder->GetDirectory()->AddSubItem(FolderElementName);
        element->SetAttribute(FolderNameAttribute, name);
        TwPresetTree* node = folder->AppendChild(name, element);
        SavePresetsFile();
        folderTree->SetSelectedItem(node, false);
        folderTree->Refresh();
        Refresh();
    });
}

void TwPresetWindow::OnRenameFolder() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        if (folder == nullptr || folder == rootFolder) {
            return;
        }
        TwString name = folder->GetName();
        if (!EnterText("Enter new name of the folder", name, this)) {
            return;
        }
        folder->GetDirectory()->SetAttribute(FolderNameAttribute, name);
        folder->SetName(name);
        SavePresetsFile();
        folderTree->Refresh();
        Refresh();
    });
}

void TwPresetWindow::OnDeleteFolder() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        if (folder == nullptr || folder == rootFolder ||
            !Ask("Are you sure you want to delete selected folder including all presets and "
                 "subfolders?",
                 this)) {
            return;
        }
        TwPresetTree* parent = folder->GetParent();
        // The control lets go of the nodes before they go (RemoveItem clears a first visible
        // row among them).
        folderTree->SetSelectedItem(parent, false);
        parent->GetDirectory()->DeleteSubItem(folder->GetDirectory());
        folderTree->RemoveItem(folder, false);
        SavePresetsFile();
        Refresh();
    });
}

TwString TwPresetWindow::ChooseFolderFile(bool saveMode, const char* title) {
    TwFileFilter filter;
    filter.description = TranslateText(TwString(TwPresetFolderFilterDescription));
    filter.extensions.Add(TwString(TwPresetFolderExtension));
    TwFileFilterList filters;
    filters.Add(&filter);
    TwFileDialog dialog(TwString("ExportPresets"), saveMode, TranslateText(TwString(title)),
                        &filters, TwString(), TwFileSelector::DefaultOptions);
    if (dialog.ShowModal(this) != AcceptedValue) {
        return TwString();
    }
    return dialog.GetFilePath();
}

void TwPresetWindow::RebuildFolderTree() {
    folderTree->SetSelectedItem(rootFolder, false);
    // RemoveItem lets the control forget a first visible row among the nodes it removes.
    while (rootFolder->GetChildCount() > 0) {
        folderTree->RemoveItem(rootFolder->GetChild(0), false);
    }
    rootFolder->LoadFromXml(document);
    folderTree->SetSelectedItem(rootFolder, false);
}

void TwPresetWindow::OnExportFolder() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        if (folder == nullptr) {
            return;
        }
        const TwString path = ChooseFolderFile(true, "Export preset directory");
        if (path.IsEmpty()) {
            return;
        }
        TwExportPresetFolder(*folder->GetDirectory(), path);
    });
}

void TwPresetWindow::OnImportFolder() {
    Guarded([this] {
        TwPresetTree* folder = GetSelectedFolder();
        if (folder == nullptr) {
            return;
        }
        const TwString path = ChooseFolderFile(false, "Import preset directory");
        if (path.IsEmpty()) {
            return;
        }
        TwXMLItem loaded;
        TwReadPresetFolderFile(path, loaded);
        if (!Ask("This function will replace remove all presets in selected directory and "
                 "replace them with presets loaded from the file. Are you sure you want to "
                 "continue?",
                 this)) {
            return;
        }
        TwImportPresetFolder(*folder->GetDirectory(), loaded, document, presetsFilePath);
        if (damageMessage != nullptr) {
            damageMessage->SetVisible(false); // the file holds this window's document now
        }
        RebuildFolderTree();
        folderTree->Refresh();
        Refresh();
    });
}

void TwPresetWindow::OnTreeSelect(const TwOnNotifyParams& /*params*/) {
    Refresh();
}

void TwPresetWindow::OnListActivate(const TwOnNotifyParams& /*params*/) {
    OnLoadPreset();
}

void TwPresetWindow::OnListDoubleClick(const TwOnClickParams& /*params*/) {
    OnLoadPreset();
}

void TwPresetWindow::OnLoadClick(const TwOnClickParams& /*params*/) {
    OnLoadPreset();
}

void TwPresetWindow::OnAddPresetClick(const TwOnClickParams& /*params*/) {
    OnAddPreset();
}

void TwPresetWindow::OnReplaceClick(const TwOnClickParams& /*params*/) {
    OnReplacePreset();
}

void TwPresetWindow::OnDeletePresetClick(const TwOnClickParams& /*params*/) {
    OnDeletePreset();
}

void TwPresetWindow::OnNewFolderClick(const TwOnClickParams& /*params*/) {
    OnNewFolder();
}

void TwPresetWindow::OnRenameFolderClick(const TwOnClickParams& /*params*/) {
    OnRenameFolder();
}

void TwPresetWindow::OnDeleteFolderClick(const TwOnClickParams& /*params*/) {
    OnDeleteFolder();
}

void TwPresetWindow::OnExportFolderClick(const TwOnClickParams& /*params*/) {
    OnExportFolder();
}

void TwPresetWindow::OnImportFolderClick(const TwOnClickParams& /*params*/) {
    OnImportFolder();
}

void TwPresetWindow::OnSubmitPresetClick(const TwOnClickParams& /*params*/) {
    // The manager's submission reports its own failures; a copy keeps it alive while it runs.
    const std::function<void(TwControl*)> submit = access.GetManager().submitPreset;
    if (submit) {
        Guarded([&] { submit(this); });
    }
}

namespace {
TwObject* CreatePresetWindow(TwPresetAccess& access, TwControl* owner) {
    return new TwPresetWindow(access, owner);
}

bool PromptThroughWindowPrompts(const TwString& prompt, TwString& text, TwControl* owner) {
    return prompts.enterText(prompt, text, owner);
}

bool ShowPresetWindow(TwObject& window, TwControl* owner) {
    auto* shown = dynamic_cast<TwPresetWindow*>(&window);
    if (shown == nullptr || shown->GetNativeWindow() == nullptr) {
        return false;
    }
    shown->Show(owner);
    return true;
}
} // namespace

void TwInstallPresetWindow() noexcept {
    TwSetPresetWindowHooks({&CreatePresetWindow, &ShowPresetWindow});
    TwInstallPresetLoadHooks();
    TwSetPresetTextPrompt(&PromptThroughWindowPrompts);
}

void TwRemovePresetWindow() noexcept {
    if (TwGetPresetWindowHooks().create == &CreatePresetWindow) {
        TwSetPresetWindowHooks({});
    }
    if (TwPresetTextPrompt installed = TwSetPresetTextPrompt(nullptr);
        installed != &PromptThroughWindowPrompts) {
        TwSetPresetTextPrompt(installed);
    }
}
