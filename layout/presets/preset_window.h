// TwPresetWindow: the modeless management window of one preset manager: the folder tree of its
// presets file beside the presets of the selected folder, and the actions that change them.
#pragma once

#include "controls/basic/static_controls.h"
#include "controls/presets/preset_folder_tree.h"
#include "foundation/string/string.h"
#include "xml/xml_item.h"

#include <memory>

class TwButton;
class TwLayoutBottom;
class TwListBox;
class TwPresetAccess;
class TwSplitter;
struct TwCloseButton;

// The window works on its own copy of the presets file, read once when it is built; every
// action that changes the copy writes the whole presets file at once (SavePresetsFile: atomic,
// a damaged file is kept beside the new one). A presets file that cannot be read opens the
// window empty with the message "message" above the lists and is not written until an action
// changes something. The controls: the splitter "splitter" holding the folder tree "tree" (with
// the buttons "add", "rename", "delete", "export", "import") and the preset list "listbox" (with
// "load", "add", "replace", "delete" and, for a manager that submits presets, "submitpreset"),
// and "closebutton". GUI thread only.
class TwPresetWindow : public TwContainer {
public:
    // How the actions talk to the user: a yes/no question, a text prompt (true and the text
    // when accepted) and an error box. The default ones are the message box and the edit-text
    // dialog; tests install scripted ones. Set returns the ones installed before.
    struct Prompts {
        bool (*ask)(const TwString& question, TwControl* owner) = nullptr;
        bool (*enterText)(const TwString& prompt, TwString& text, TwControl* owner) = nullptr;
        void (*showError)(const TwString& message, TwControl* owner) = nullptr;
    };
    static Prompts SetPrompts(const Prompts& prompts) noexcept;
    static const Prompts& GetPrompts() noexcept;

    // Builds the window for the manager, owned by the owner's window (null: none): named after
    // the manager followed by "presets", captioned "Presets". When the manager has an exchange
    // address and its exchange is due, runs the online exchange first, its progress window
    // owned by the owner (a failure is dropped). Reads and builds the folder tree
    // from the presets file; a folder element without "Name" throws TwException and nothing is
    // built. The manager's current preset, when it is one of the file's, is selected.
    TwPresetWindow(TwPresetAccess& access, TwControl* owner);
    ~TwPresetWindow() override;

    // Refresh, then the base.
    void UpdateClipRect() override;
    // Refills the list with the presets of the selected folder (the root while none is
    // selected) that the edited type lists, the row widths from their widest content plus 10,
    // the current row kept; then enables the buttons that have something to act on.
    void Refresh() override;
    // The stored state in two passes (the tree's selection first, then the list's row for that
    // folder); then the preset selected at construction again.
    void LoadState(TwXMLItem& element) override;

    // Selects the folder of the preset element and makes the preset's row current, without
    // selection events.
    void SelectPreset(TwXMLItem* preset);
    // The manager's current preset index := the element's position in the flat preset order of
    // the document, -1 when it is none of its presets.
    void SetCurrentPreset(TwXMLItem* preset);
    // Compresses the named presets and writes the whole document to the presets file.
    void SavePresetsFile();

    // ---- the actions behind the buttons; each reports a TwException in the error box ----

    void OnLoadPreset();
    void OnAddPreset();
    void OnReplacePreset();
    void OnDeletePreset();
    void OnNewFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    // Writes the selected folder (the whole library for the root) to a "twpresets" file chosen
    // in the save dialog "ExportPresets".
    void OnExportFolder();
    // Reads a "twpresets" file chosen in the open dialog "ExportPresets" and, after the
    // question, replaces the selected folder's presets and folders with the file's, writes the
    // presets file and builds the folder tree again with the root selected.
    void OnImportFolder();

    TwXMLItem& GetDocument() noexcept { return document; }
    const TwString& GetPresetsFilePath() const noexcept { return presetsFilePath; }
    TwPresetTree* GetRootFolder() const noexcept { return rootFolder; }
    TwPresetFolderTree* GetFolderTree() const noexcept { return folderTree; }
    TwListBox* GetPresetList() const noexcept { return presetList; }
    // The preset element of the list's current row; null without one.
    TwXMLItem* GetCurrentPreset() const;
    // The button of that name under the tree (folder) or under the list.
    TwButton* FindFolderButton(const char* name) const;
    TwButton* FindPresetButton(const char* name) const;
    // The bottom layouts of the buttons under the tree and under the list, where folder
    // commands of other parts (export, import) add theirs.
    TwLayoutBottom* GetFolderButtonLayout() const noexcept { return folderButtons; }
    TwLayoutBottom* GetPresetButtonLayout() const noexcept { return presetButtons; }
    // The message about a presets file that could not be read; null when it was read.
    TwStatic* GetDamageMessage() const noexcept { return damageMessage; }
    // "submitpreset", the last button under the list: the manager's submitPreset with this
    // window; null when the manager has none.
    TwButton* GetSubmitButton() const noexcept { return submitButton; }

private:
    // The folder the actions work in: the tree's selection, else null.
    TwPresetTree* GetSelectedFolder() const;
    // Runs the action and shows a TwException's message in the error box.
    template <typename Action>
    void Guarded(Action&& action);
    void OnTreeSelect(const TwOnNotifyParams& params);
    void OnListActivate(const TwOnNotifyParams& params);
    void OnListDoubleClick(const TwOnClickParams& params);
    void OnLoadClick(const TwOnClickParams& params);
    void OnAddPresetClick(const TwOnClickParams& params);
    void OnReplaceClick(const TwOnClickParams& params);
    void OnDeletePresetClick(const TwOnClickParams& params);
    void OnNewFolderClick(const TwOnClickParams& params);
    void OnRenameFolderClick(const TwOnClickParams& params);
    void OnDeleteFolderClick(const TwOnClickParams& params);
    void OnExportFolderClick(const TwOnClickParams& params);
    void OnImportFolderClick(const TwOnClickParams& params);
    void OnSubmitPresetClick(const TwOnClickParams& params);
    // The path chosen in the folder file dialog; empty when it was not accepted.
    TwString ChooseFolderFile(bool saveMode, const char* title);
    // Drops the folder nodes and builds them again from the document, the root selected.
    void RebuildFolderTree();

    TwPresetAccess& access;
    TwXMLItem document;
    TwString presetsFilePath;
    TwPresetTree* rootFolder = nullptr; // owned by the folder tree
    TwPresetFolderTree* folderTree = nullptr;
    TwListBox* presetList = nullptr;
    TwSplitter* splitter = nullptr;
    TwStatic* damageMessage = nullptr;
    TwButton* submitButton = nullptr;
    TwLayoutBottom* folderButtons = nullptr; // owned by the layout stacks they joined
    TwLayoutBottom* presetButtons = nullptr;
    TwXMLItem* presetToSelect = nullptr;
    std::unique_ptr<TwCloseButton> closeButton;
};

// Installs the preset window behind every preset manager's OpenPresetWindow and the window's
// text prompt behind TwEnterPresetName (presets/preset_window.h); the XML control loader does
// on its first use. Remove takes both away when they are the ones installed.
void TwInstallPresetWindow() noexcept;
void TwRemovePresetWindow() noexcept;
