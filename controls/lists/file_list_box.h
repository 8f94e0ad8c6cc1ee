// TwFileListBox: the files (and optionally the subfolders) of one folder, filtered by extension.
#pragma once

#include "controls/lists/list_box.h"
#include "controls/lists/list_box_item.h"
#include "streams/directory.h"
#include "windows/bitmap.h"

// One row: the listed name (its identity), the text shown and whether it is a folder.
class TwFileListBoxItem : public TwListBoxItemBaseWithFeatures {
public:
    TwFileListBoxItem(const TwString& itemName, const TwString& shown, bool folder)
        : name(itemName), displayText(shown), isFolder(folder) {}

    // The name: items are found and stored by it.
    TwString GetText() const { return name; }
    // The display text after the icon when there is one; a folder without one with the
    // style's "directory" icon, a file without one as text alone.
    TwContentRef GetContent(bool current) const;

    TwString name;
    TwString displayText;
    bool isFolder = false;
    // With icons on: a folder's own icon (LoadDirectoryIcon), a file's icon from the style
    // (GetFileIconName); empty otherwise.
    TwBitmap icon;
};

class TwFileListBox : public TwListBoxT<TwFileListBoxItem> {
public:
    // With icons the item height is at least 18. The defaults are those of a list made from XML
    // ("filelistbox"): no folders, icons; it stays empty until SetDirectory.
    TwFileListBox(TwControl* parent, const TwString& name, bool showFolders = false,
                  bool withIcons = true);

    // Lists the folder: its subfolders when shown, then the files that pass the filters (null:
    // every file); names beginning with "." only when hidden names are shown. With exactly one
    // extension in all filters a file shows its name without it. The items are sorted once
    // (ItemLess) and replace the old ones. A folder that does not exist or cannot be read gives
    // an empty list.
    void SetDirectory(const TwString& path, const TwFileFilterList* filters);
    const TwString& GetDirectory() const noexcept { return directory; }
    void SetShowHidden(bool on) noexcept { showHidden = on; }

    // The first item named exactly `text` (file names keep their case); -1 for none or empty.
    std::int32_t FindItem(const TwString& text) const;
    // The current item's name; empty without one or for a folder.
    TwString GetSelectedName() const;
    // The current item's display text; empty without one.
    TwString GetSelectedDisplayText() const;
    // The folder joined with GetSelectedName; empty when that is empty.
    TwString GetSelectedPath() const;
    // ---- commands on the current item, through the installed prompts ----

    // Asks for the new name (the one extension of the filters appended when they hold exactly
    // one) and renames the file or folder; the list is sorted again with it current. A failure
    // is shown and the list kept.
    void RenameSelected();
    // After Yes, deletes the file, or the folder with everything in it, and removes its item.
    void DeleteSelected();
    // The buttons "rename" and "delete" running the two commands, in the layout (a new row
    // along the box's bottom edge when null); see AddFileCommandButton.
    void AddButtons(TwLayout* layout, bool withoutBackground);

    // Orders the items again (after a name changed); the current item stays current.
    void ResortItems();

    // Files before folders, then TwFileNameLess of the display texts.
    static bool ItemLess(const TwFileListBoxItem* a, const TwFileListBoxItem* b) noexcept;
    // The one extension of the filters when they hold exactly one in all; else empty.
    static TwString GetSingleExtension(const TwFileFilterList* filters);
    // The name of the style image (TwStyle::GetNamedImage) a file shows by its extension, in
    // any case: "fileiconaudio" (wav, flac, aiff, ogg, mp3), "fileiconpreset" (xml,
    // twpresets), "fileiconarchive" (zip, gz, tgz, xz, bz2, 7z, tar), else (also for a name
    // that is only a dot and an extension) "fileicon".
    static const char* GetFileIconName(const TwString& fileName);

private:
    // The item's icon from the style by its name's extension; empty without a style or image.
    void LoadFileIcon(TwFileListBoxItem& item);
    void OnRenameClick(const TwOnClickParams&) { RenameSelected(); }
    void OnDeleteClick(const TwOnClickParams&) { DeleteSelected(); }

    TwString directory;
    const TwFileFilterList* filter = nullptr; // borrowed from the caller
    bool showFolders;
    bool withIcons;
    bool showHidden = false;
};
