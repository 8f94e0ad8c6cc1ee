// TwFileSelector: a directory tree beside the file list of its selected folder, in a splitter,
// with optional small captions and command buttons; the panel in which a user picks a file.
#pragma once

#include "controls/basic/static_controls.h"
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_list_box.h"

#include <cstdint>

class TwSplitter;

class TwFileSelector : public TwPanel {
public:
    // Option bits.
    static constexpr std::uint16_t Captions = 0x01;    // "Directory tree", "Available files"
    static constexpr std::uint16_t TreeButtons = 0x02; // "Create", "Rename", "Delete"
    static constexpr std::uint16_t ListButtons = 0x04; // "Rename", "Delete"
    static constexpr std::uint16_t TreeIcons = 0x10;
    static constexpr std::uint16_t ListIcons = 0x20;
    // No list icons when the filters hold exactly one extension in all.
    static constexpr std::uint16_t NoIconsForOneExtension = 0x40;
    // The tree is made but hidden; the list fills the selector.
    static constexpr std::uint16_t NoSplitter = 0x80;
    // What a selector made from XML ("fileselector") has: both button rows and icons.
    static constexpr std::uint16_t DefaultOptions = 0x76;

    // The tree over the root path (empty: the computer's roots) and the list, empty until the
    // tree's selection first changes. The filters stay the caller's (null: every file) and
    // must outlive every listing. The root folder is created when missing; TwException when it
    // cannot be.
    TwFileSelector(TwControl* parent, const TwString& name, const TwString& rootPath = TwString(),
                   const TwFileFilterList* filters = nullptr,
                   std::uint16_t options = DefaultOptions);
    ~TwFileSelector() override;

    // The tree's selected folder (the root path when nothing is selected).
    TwString GetDirectory() const;
    // The selected folder below the root; empty when nothing is selected.
    TwString GetRelativeDirectory() const;
    TwString GetRootPath() const;
    // The current file's name; empty without one or for a folder item.
    TwString GetFileName() const;

    // Selects the nearest node of the folder (below the root) without notification and lists
    // it with the file selected.
    void SetPath(const TwString& relativeFolder, const TwString& fileName);
    // Lists the folder again with the new filters, the current file kept when it still passes.
    void SetFilter(const TwFileFilterList* filters);
    const TwFileFilterList* GetFilter() const noexcept { return filter; }
    // The first item named exactly `name` becomes current (and the only selected one), without
    // notification; nothing when there is none.
    void SelectFile(const TwString& name);
    // Lists the tree's selected folder with the file selected; a folder that does not exist
    // (any more) disables and empties the list.
    void UpdateFileList(const TwString& fileName);

    void WriteHelpInfo(TwXMLItem& element) override;
    // The tree's folder first, then the list's current file in the folder listed again.
    void LoadState(TwXMLItem& element) override;

    TwDirectoryTreeControl* GetTree() const noexcept { return tree; }
    TwFileListBox* GetList() const noexcept { return list; }
    // Null with NoSplitter.
    TwSplitter* GetSplitter() const noexcept { return splitter; }

    // The tree's selected folder changed (after the list followed it).
    TwOnNotify DirectoryChangedEvent;
    // The left mouse button was released over the list.
    TwOnNotify ListClickEvent;
    // A file item was double-clicked.
    TwOnNotify FileChosenEvent;

private:
    void OnDirectoryChanged(const TwOnNotifyParams& params);
    void OnListSelect(const TwOnNotifyParams& params);
    void OnListClick(const TwOnClickParams& params);
    void OnItemActivated(const TwOnClickParams& params);

    const TwFileFilterList* filter; // borrowed from the caller
    TwSplitter* splitter = nullptr; // children, owned by the tree of controls
    TwDirectoryTreeControl* tree = nullptr;
    TwFileListBox* list = nullptr;
};
