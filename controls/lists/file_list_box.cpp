/*
 * Fills a list box with the entries of one folder, and renames or deletes the current one.
 * SetDirectory reads the folder, settles each entry's shown text and icon, then sorts and replaces
 * the rows. It also stores the folder and the filters, which the commands use later to build paths
 * and restore a hidden extension. Each row keeps its real name beside its display text: paths and
 * lookups go by the name, sorting and questions by the display text.
 */
#include "controls/lists/file_list_box.h"

#include "controls/basic/button.h"
#include "controls/core/style.h"
#include "controls/lists/directory_nodes.h"
#include "controls/lists/file_commands.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t IconItemHeight = 18;
constexpr std::int32_t IconBeforeText = 1;
constexpr std::int32_t FolderIconSize = 16;

} // namespace

TwContentRef TwFileListBoxItem::GetContent(bool /*current*/) const {
    // An icon with no width or height counts as none. That is how a file whose style has no image
    // ends up as plain text.
    if (icon.GetWidth() > 0 && icon.GetHeight() > 0) {
        // The content points at the icon, which lives as long as the item.
        return TwContentRef::FromTextWithBitmap(displayText, const_cast<TwBitmap*>(&icon),
                                                IconBeforeText);
    }
    if (isFolder) {
        return TwContentRef::FromTextWithIcon(displayText, TwStdIcon::Directory, IconBeforeText);
    }
    return TwContentRef::FromText(displayText, TwTextAlignMiddleLine);
}

TwFileListBox::TwFileListBox(TwControl* parent, const TwString& name, bool folders, bool icons)
    : TwListBoxT<TwFileListBoxItem>(parent, name), showFolders(folders), withIcons(icons) {
    EnsureItemList();
    // Only a smaller height is raised: 14 becomes 18, while 24 stays.
    if (withIcons && GetItemHeight() < IconItemHeight) {
        SetItemSize(IconItemHeight);
    }
}

TwString TwFileListBox::GetSingleExtension(const TwFileFilterList* filters) {
    if (filters == nullptr) {
        return TwString();
    }
    int count = 0;
    TwString single;
    for (int index = 0; index < filters->Count(); ++index) {
        const TwFileFilter* entry = (*filters)[index];
        if (entry == nullptr) {
            continue;
        }
        // Extensions are counted over all filters without comparing them, so "wav" in two filters
        // counts as 2 and gives an empty result. Null entries are skipped.
        count += entry->extensions.Count();
        if (single.IsEmpty() && entry->extensions.Count() > 0) {
            single = entry->extensions[0];
        }
    }
    return count == 1 ? single : TwString();
}

const char* TwFileListBox::GetFileIconName(const TwString& fileName) {
    struct Kind {
        const char* extension;
        const char* image;
    };
    static constexpr Kind Kinds[] = {
        {"wav", "fileiconaudio"},        {"flac", "fileiconaudio"},  {"aiff", "fileiconaudio"},
        {"ogg", "fileiconaudio"},        {"mp3", "fileiconaudio"},   {"xml", "fileiconpreset"},
        {"twpresets", "fileiconpreset"}, {"zip", "fileiconarchive"}, {"gz", "fileiconarchive"},
        {"tgz", "fileiconarchive"},      {"xz", "fileiconarchive"},  {"bz2", "fileiconarchive"},
        {"7z", "fileiconarchive"},       {"tar", "fileiconarchive"},
    };
    // A name that is only a dot and an extension (".xml") is a hidden file of no kind.
    const TwString extension = GetFileExtension(fileName).ToLower();
    // "Kick.WAV" is compared as "wav" and gives "fileiconaudio". ".xml" has nothing before its
    // extension, so it skips the table and gets the plain icon.
    if (!extension.IsEmpty() && !GetFileNameWithoutExtension(fileName).IsEmpty()) {
        for (const Kind& kind : Kinds) {
            if (extension == TwString(kind.extension)) {
                return kind.image;
            }
        }
    }
    return "fileicon";
}

void TwFileListBox::LoadFileIcon(TwFileListBoxItem& item) {
    // The old icon goes first, so that when the style or the image is missing the row shows no
    // icon instead of one left from its former name.
    item.icon.Free();
    TwStyle* current = GetStyle();
    if (current == nullptr) {
        return;
    }
    if (const TwBitmap* image =
            current->GetNamedImage(TwString(GetFileIconName(item.name)), this)) {
        item.icon.CopyFrom(*image);
    }
}

bool TwFileListBox::ItemLess(const TwFileListBoxItem* a, const TwFileListBoxItem* b) noexcept {
    if (a->isFolder != b->isFolder) {
        // With one file and one folder, the result is true only when a is the file. Swapping the
        // two gives false, as std::sort requires of its comparison.
        return !a->isFolder;
    }
    return TwFileNameLess(a->displayText, b->displayText);
}

void TwFileListBox::SetDirectory(const TwString& path, const TwFileFilterList* filters) {
    TwAssertGuiThread(*this);
    directory = path;
    // The filters are kept by pointer and read again by RenameSelected, so they must outlive this
    // call, until another SetDirectory replaces them.
    filter = filters;
    const TwString single = GetSingleExtension(filters);
    auto items = std::make_unique<std::vector<TwFileListBoxItem*>>();
    // The entries are owned here while the folder is read, so an exception at any point frees
    // them. A TwException ends the reading but keeps the entries made so far.
    std::vector<std::unique_ptr<TwFileListBoxItem>> made;
    try {
        TwDirectoryIterator iterator(path, showFolders, true, filters);
        TwDirectoryEntry entry;
        while (iterator.Next(entry)) {
            if (IsHiddenFileName(entry.name) && !showHidden) {
                continue;
            }
            // With "wav" as the only extension, "kick.wav" is shown as "kick" while the item's
            // name stays "kick.wav". A folder keeps its full name even if it contains a dot.
            const TwString shown = !entry.isDirectory && !single.IsEmpty()
                                       ? GetFileNameWithoutExtension(entry.name)
                                       : entry.name;
            made.push_back(
                std::make_unique<TwFileListBoxItem>(entry.name, shown, entry.isDirectory));
            if (entry.isDirectory && withIcons) {
                LoadDirectoryIcon(CombinePath(path, entry.name), FolderIconSize, made.back()->icon);
            } else if (withIcons) {
                LoadFileIcon(*made.back());
            }
        }
    } catch (const TwException&) {
        // A folder that vanished or cannot be read lists what was read before.
    }
    // With the room reserved first, push_back cannot throw between the release of an item and its
    // storing, which would leak it.
    items->reserve(made.size());
    for (auto& item : made) {
        items->push_back(item.release());
    }
    std::sort(items->begin(), items->end(), ItemLess);
    SetItems(std::move(items));
    Refresh();
}

std::int32_t TwFileListBox::FindItem(const TwString& text) const {
    if (text.IsEmpty()) {
        return -1;
    }
    // The real name is compared, not the shown text: where "kick.wav" is displayed as "kick", only
    // "kick.wav" finds it.
    for (std::int32_t index = 0; index < GetItemCount(); ++index) {
        if (GetItem(index)->name == text) {
            return index;
        }
    }
    return -1;
}

TwString TwFileListBox::GetSelectedName() const {
    const TwFileListBoxItem* item = GetCurrentItem();
    return item != nullptr && !item->isFolder ? item->name : TwString();
}

TwString TwFileListBox::GetSelectedDisplayText() const {
    const TwFileListBoxItem* item = GetCurrentItem();
    return item != nullptr ? item->displayText : TwString();
}

TwString TwFileListBox::GetSelectedPath() const {
    // Going through GetSelectedName makes a selected folder give an empty path, just as no
    // selection does.
    const TwString name = GetSelectedName();
    return name.IsEmpty() ? TwString() : CombinePath(directory, name);
}

void TwFileListBox::ResortItems() {
    SortItems(ItemLess);
}

void TwFileListBox::RenameSelected() {
    const TwFileCommandPrompts* prompts = TwGetFileCommandPrompts();
    TwFileListBoxItem* item = GetCurrentItem();
    if (prompts == nullptr || prompts->askText == nullptr || item == nullptr) {
        return;
    }
    const TwString path = CombinePath(directory, item->name);
    // The edit starts with the shown text, so a hidden extension is neither offered nor expected
    // back; it is appended further down.
    TwString text = item->displayText;
    const TwString pattern = IsDirectoryPath(path) ? TwString(u"Rename directory \"{0}\" to")
                                                   : TwString(u"Rename file \"{0}\" to");
    if (!prompts->askText(*this, TwFormat::Format(TranslateText(pattern), item->displayText),
                          text)) {
        return;
    }
    text = TrimTrailingBlanks(text);
    // The check has to see the name as typed. Once "." and "wav" were appended, ".." would have
    // become "...wav" and passed.
    if (text.IsEmpty() || !AcceptEntryName(*this, text)) {
        return;
    }
    const TwString single = GetSingleExtension(filter);
    // Uses the same condition as SetDirectory does for hiding the extension: "snare" typed under
    // the single extension "wav" becomes "snare.wav". Folders are renamed exactly as typed.
    if (!single.IsEmpty() && !item->isFolder) {
        text = text.Concat(TwString(u".")).Concat(single);
    }
    try {
        // The target folder is taken from the old path and the name holds no "/", so the entry
        // stays in its folder.
        RenameFile(path, CombinePath(GetPathDirectory(path), text));
    } catch (const TwException& error) {
        if (prompts->showError != nullptr) {
            prompts->showError(*this, error.GetMessage());
        }
        return;
    }
    // The row changes only after the rename on disk succeeded; a failure has returned above with
    // the name, text and order untouched.
    item->name = text;
    item->displayText =
        !single.IsEmpty() && !item->isFolder ? GetFileNameWithoutExtension(text) : text;
    if (!item->isFolder && withIcons) {
        LoadFileIcon(*item); // a new extension may mean a new kind
    }
    ResortItems();
    // Sorting may have moved the row, so its index is looked up again by the full new name,
    // including an appended extension.
    SetCurrentItem(FindItem(text), false);
    Refresh();
}

void TwFileListBox::DeleteSelected() {
    const TwFileCommandPrompts* prompts = TwGetFileCommandPrompts();
    TwFileListBoxItem* item = GetCurrentItem();
    if (prompts == nullptr || prompts->askYesNo == nullptr || item == nullptr) {
        return;
    }
    const TwString path = CombinePath(directory, item->name);
    // Decides only the wording of the question; DeleteFileOrFolder examines the path for itself.
    const bool folder = item->isFolder || IsDirectoryPath(path);
    const TwString pattern =
        folder
            ? TwString(u"Are you sure you want to delete directory \"{0}\" and all subdirectories?")
            : TwString(u"Are you sure you want to delete file \"{0}\"?");
    if (!prompts->askYesNo(*this, TwFormat::Format(TranslateText(pattern), item->displayText))) {
        return;
    }
    try {
        DeleteFileOrFolder(path);
        // Reached only if the call above did not throw, so after a reported failure the row stays
        // in the list.
        TwListBoxBase::RemoveItem(GetCurrentIndex());
    } catch (const TwException& error) {
        if (prompts->showError != nullptr) {
            prompts->showError(*this, error.GetMessage());
        }
    }
    Refresh();
}

void TwFileListBox::AddButtons(TwLayout* layout, bool withoutBackground) {
    // The layout is fetched once and used for both buttons; asking again with null would create a
    // second bottom row.
    TwLayout& row = FileCommandLayout(*this, layout);
    AddFileCommandButton(*this, row, "rename", "Rename", withoutBackground)
        ->clickEvent.AddHandler(this, &TwFileListBox::OnRenameClick);
    AddFileCommandButton(*this, row, "delete", "Delete", withoutBackground)
        ->clickEvent.AddHandler(this, &TwFileListBox::OnDeleteClick);
}
