// The framework's own modal choosers: TwFileDialog, a file to load or a file name to save to,
// around a file selector; TwDirectoryDialog, a folder, around a directory tree.
#pragma once

#include "controls/core/control.h"
#include "streams/directory.h"

#include <cstdint>
#include <memory>
#include <optional>

class TwButton;
class TwContainer;
class TwDirectoryTreeControl;
class TwEdit;
class TwFileSelector;
class TwStatic;
struct TwOkCancelButtons;

// A folder typed by the user or read from a state file, as a path below the root (with an
// empty root: an absolute path). "~" and "~/..." start at the home folder; repeated, leading
// and trailing "/" and "." parts are dropped and ".." steps back one part. Empty when the text
// leaves the root (a ".." above it, an absolute path outside it) or, with an empty root, is not
// absolute. Existence is not tested.
std::optional<TwString> TwResolveTypedFolder(const TwString& rootPath, const TwString& typed);

// The window is named after the caller, under which it keeps its size, position, folder, file
// name and filter between accepted uses (never after Cancel). ShowModal gives 1 when a file was
// accepted, 2 on "cancel", Escape or a close request. GUI thread; TwException when no native
// window can be made.
class TwFileDialog : public TwControl {
public:
    // Selector option bit that also hides the path edit.
    static constexpr std::uint16_t NoPathEdit = 0x80;

    // The filters stay the caller's (null or empty: no filter button, every file) and must
    // outlive the dialog; only the current one is applied. An empty root path gives the tree
    // of the computer's roots. Callers pass TwFileSelector::DefaultOptions.
    TwFileDialog(const TwString& name, bool saveMode, const TwString& caption,
                 const TwFileFilterList* filters, const TwString& rootPath,
                 std::uint16_t selectorOptions);
    ~TwFileDialog() override;

    // The chosen folder joined with GetFileName.
    TwString GetFilePath() const;
    // Save mode: the typed name (empty when only blanks were typed) with "." and the current
    // filter's one extension appended, also when the name already ends with it. Load mode: the
    // selected file's name (empty without one).
    TwString GetFileName() const;
    TwString GetRootPath() const;
    TwString GetRelativeDirectory() const;

    // Goes into the folder (below the root) when it exists; otherwise the error "Sorry, this
    // directory is not accessible." and nothing changes. The text is resolved first
    // (TwResolveTypedFolder). With keepPathState false the path edit's folder is stored again.
    void NavigateTo(const TwString& path, bool keepPathState);
    // Selects the file in the list; in save mode also into the name edit (without the one
    // extension). From state, the selector's stored state stays off until the next navigation.
    void SetFileName(const TwString& name, bool fromState);
    // The filter's extensions joined with ";"; "description (extensions)", or the description
    // alone without extensions.
    TwString GetFilterText(std::int32_t index) const;
    std::int32_t GetFilterIndex() const noexcept { return filterIndex; }
    // Applies the filter at a valid index, as a choice in the filter menu does.
    void ChooseFilter(std::int32_t index);
    void SetConfirmOverwrite(bool on) noexcept { confirmOverwrite = on; }

    // The decision on "ok": refuses a folder or a missing file (load mode) with "You have to
    // select a file.", a name holding "/" in save mode, then EndWithResult (1).
    void OnOk(const TwOnClickParams& params);
    // Accepting in save mode asks before an existing file is rewritten ("No" the default).
    void EndWithResult(std::int32_t value);

    // The base's run with the forced cursor of a running operation lifted.
    std::int32_t ShowModal(TwControl* owner) override;
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    TwEdit* GetPathEdit() const noexcept { return pathEdit; }
    TwFileSelector* GetSelector() const noexcept { return selector; }
    TwEdit* GetFileNameEdit() const noexcept { return fileNameEdit; }   // null in load mode
    TwButton* GetFilterButton() const noexcept { return filterButton; } // null without filters
    TwContainer* GetCustom() const noexcept { return custom; }
    TwButton* GetOkButton() const noexcept { return okButton; }
    TwButton* GetCancelButton() const noexcept { return cancelButton; }

private:
    const TwFileFilter* CurrentFilter() const;
    // The current filter's one extension; empty when it has none or several.
    TwString CurrentSingleExtension() const;
    void ApplyFilter();
    void UpdatePathEdit();
    void FillFileName();
    void ShowFileName(const TwString& name);
    void OnPathEntered(const TwOnNotifyParams& params);
    void OnDirectoryChanged(const TwOnNotifyParams& params);
    void OnListSelect(const TwOnNotifyParams& params);
    void OnFileActivated(const TwOnNotifyParams& params);
    void OnFilterButton(const TwOnClickParams& params);

    const TwFileFilterList* filters; // borrowed from the caller
    std::int32_t filterIndex = 0;
    TwFileFilterList appliedFilters; // points at the applied copy
    TwFileFilter appliedFilter;
    bool saveMode;
    bool confirmOverwrite = true;
    TwEdit* pathEdit = nullptr; // children, owned by the tree of controls
    TwFileSelector* selector = nullptr;
    TwStatic* fileNameLabel = nullptr;
    TwEdit* fileNameEdit = nullptr;
    TwButton* filterButton = nullptr;
    TwContainer* custom = nullptr;
    TwButton* okButton = nullptr;
    TwButton* cancelButton = nullptr;
};

// The folder chooser: a directory tree "tree" (folders only, icons, its "Create", "Rename" and
// "Delete" row), the empty container "custom" and the "okbutton"/"cancelbutton" row. ShowModal
// gives 1 on "okbutton", 2 on "cancelbutton", Escape or a close request. GUI thread.
class TwDirectoryDialog : public TwControl {
public:
    // Without buttons the row is left out (the caller ends the run).
    TwDirectoryDialog(const TwString& name, const TwString& caption, const TwString& rootPath,
                      bool withButtons = true);
    ~TwDirectoryDialog() override;

    // The tree's selected full path (the root path when nothing is selected).
    TwString GetSelectedPath() const;
    TwDirectoryTreeControl* GetTree() const noexcept { return tree; }
    TwContainer* GetCustom() const noexcept { return custom; }
    TwButton* GetOkButton() const noexcept;
    TwButton* GetCancelButton() const noexcept;

private:
    TwDirectoryTreeControl* tree = nullptr; // children, owned by the tree of controls
    TwContainer* custom = nullptr;
    std::unique_ptr<TwOkCancelButtons> buttons;
};

// The plain entry of a folder question: the dialog named "DirectoryDialog" with the caption
// (empty: "Select directory") over the computer's roots, the start folder (an absolute path,
// "~" for the home folder) selected, or its nearest existing folder; the chosen folder, or
// nothing on Cancel. GUI thread.
std::optional<TwString> TwAskForDirectory(TwControl* owner, const TwString& startFolder,
                                          const TwString& caption = TwString());
