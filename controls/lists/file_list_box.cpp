#include "controls/lists/file_list_box.h"

#include "controls/lists/directory_nodes.h"
#include "foundation/core/exception.h"
#include "streams/path.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int TextFlags = 24;
constexpr std::int32_t IconItemHeight = 18;
constexpr std::int32_t IconBeforeText = 1;

} // namespace

TwContentRef TwFileListBoxItem::GetContent(bool /*current*/) const {
    if (isFolder) {
        return TwContentRef::FromTextWithIcon(displayText, TwStdIcon::Directory, IconBeforeText);
    }
    return TwContentRef::FromText(displayText, TextFlags);
}

TwFileListBox::TwFileListBox(TwControl* parent, const TwString& name, bool folders, bool icons)
    : TwListBoxT<TwFileListBoxItem>(parent, name), showFolders(folders), withIcons(icons) {
    EnsureItemList();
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
        count += entry->extensions.Count();
        if (single.IsEmpty() && entry->extensions.Count() > 0) {
            single = entry->extensions[0];
        }
    }
    return count == 1 ? single : TwString();
}

bool TwFileListBox::ItemLess(const TwFileListBoxItem* a, const TwFileListBoxItem* b) noexcept {
    if (a->isFolder != b->isFolder) {
        return !a->isFolder;
    }
    return TwFileNameLess(a->displayText, b->displayText);
}

void TwFileListBox::SetDirectory(const TwString& path, const TwFileFilterList* filters) {
    TwAssertGuiThread(*this);
    directory = path;
    filter = filters;
    const TwString single = GetSingleExtension(filters);
    auto items = std::make_unique<std::vector<TwFileListBoxItem*>>();
    std::vector<std::unique_ptr<TwFileListBoxItem>> made;
    try {
        TwDirectoryIterator iterator(path, showFolders, true, filters);
        TwDirectoryEntry entry;
        while (iterator.Next(entry)) {
            if (IsHiddenFileName(entry.name) && !showHidden) {
                continue;
            }
            const TwString shown = !entry.isDirectory && !single.IsEmpty()
                                       ? GetFileNameWithoutExtension(entry.name)
                                       : entry.name;
            made.push_back(
                std::make_unique<TwFileListBoxItem>(entry.name, shown, entry.isDirectory));
        }
    } catch (const TwException&) {
        // A folder that vanished or cannot be read lists what was read before.
    }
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
    const TwString name = GetSelectedName();
    return name.IsEmpty() ? TwString() : CombinePath(directory, name);
}

void TwFileListBox::ResortItems() {
    SortItems(ItemLess);
}
