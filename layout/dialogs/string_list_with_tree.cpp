// The string chooser with its tree of groups, and its modal window.
#include "layout/dialogs/string_list_with_tree.h"

#include "controls/basic/button.h"
#include "controls/containers/splitter.h"
#include "foundation/core/exception.h"
#include "foundation/text/string_list.h"
#include "layout/dialogs/button_rows.h"
#include "windows/text_layout.h"

#include <algorithm>

namespace {

// The tree and the grouped list at least 200 x 200, the single list 300 x 200.
constexpr TwPoint PartMinimalSize{200, 200};
constexpr TwPoint SingleListMinimalSize{300, 200};
constexpr std::uint8_t HelpButtonBit = 8;

// A list that shows items it does not own.
TwStringListBox* MakeList(TwControl* parent, const char* name, TwPoint minimalSize) {
    auto* list = new TwStringListBox(parent, name); // owned by the tree of controls
    list->SetOption(TwStringListBox::OwnsItems, false);
    list->SetMinClientSize(minimalSize);
    return list;
}

} // namespace

TwStringListBoxWithTree::TwStringListBoxWithTree(TwControl* parent, const TwString& name,
                                                 const TwString& rootCaption)
    : TwContainer(parent, name) {
    splitter = new TwSplitter(this, "splitter");
    splitter->SetGrid(2, 1);
    SetClientControl(splitter);

    tree = new TwTreeControl(splitter, "tree");
    TwTreeControlItem* root = tree->CreateRootItem();
    root->content = TwContentRef::FromText(rootCaption, TwTextAlignMiddleLine);
    tree->SetMinClientSize(PartMinimalSize);
    // The root's entries are shown until the user picks a group.
    tree->SetSelectedItem(root, false);
    tree->SelectEvent.AddHandler(this, &TwStringListBoxWithTree::OnTreeSelect);

    list = MakeList(splitter, "list", PartMinimalSize);
    singleList = MakeList(this, "listsingle", SingleListMinimalSize);

    splitter->SetCell(0, 0, tree);
    splitter->SetCell(1, 0, list);
    ShowListsForGroups();
}

TwStringListBoxWithTree::~TwStringListBoxWithTree() {
    // The lists outlive the shown items (children go after the members): they let them go first.
    for (TwStringListBox* shown : {list, singleList}) {
        if (std::vector<TwStringListBoxItem*>* items = shown->GetItemList()) {
            items->clear();
        }
    }
}

TwTreeControlItem* TwStringListBoxWithTree::FindGroup(const TwString& path) const {
    const std::vector<Group>& bucket = groups[path.GetHash() & (groups.size() - 1)];
    const auto found = std::lower_bound(bucket.begin(), bucket.end(), path,
                                        [](const Group& group, const TwString& key) {
                                            return TwString::Compare(group.path, key) < 0;
                                        });
    if (found != bucket.end() && TwString::Compare(found->path, path) == 0) {
        return found->item;
    }
    return nullptr;
}

void TwStringListBoxWithTree::AddGroup(const TwString& path, TwTreeControlItem* item) {
    std::vector<Group>& bucket = groups[path.GetHash() & (groups.size() - 1)];
    const auto place = std::lower_bound(bucket.begin(), bucket.end(), path,
                                        [](const Group& group, const TwString& key) {
                                            return TwString::Compare(group.path, key) < 0;
                                        });
    bucket.insert(place, Group{path, item});
    ++groupCount;
}

void TwStringListBoxWithTree::Add(const TwString& groupPath, const TwString& separator,
                                  const TwString& text, std::int32_t value) {
    TwTreeControlItem* group = tree->GetRootItem();
    if (!groupPath.IsEmpty()) {
        group = FindGroup(groupPath);
        if (group == nullptr) {
            TwStringList components;
            groupPath.Split(separator, &components);
            TwTreeControlItem* level = tree->GetRootItem();
            TwString prefix;
            for (int index = 0; index < components.Count(); ++index) {
                if (index > 0) {
                    prefix += separator;
                }
                prefix += components[index];
                TwTreeControlItem* item = FindGroup(prefix);
                if (item == nullptr) {
                    auto made = std::make_unique<TwTreeControlItem>();
                    made->content =
                        TwContentRef::FromText(components[index], TwTextAlignMiddleLine);
                    item = level->AppendChild(std::move(made));
                    AddGroup(prefix, item);
                }
                level = item;
            }
            group = level;
            ShowListsForGroups();
            if (GetRoot()->GetFlags().IsRealized()) {
                tree->Refresh();
            }
        }
    }
    entries.push_back(Entry{group, text, value});
    // A window on screen shows the entry at once; otherwise the first layout pass fills the lists.
    if (GetRoot()->GetFlags().IsRealized()) {
        Refresh();
    }
}

TwStringListBox* TwStringListBoxWithTree::GetVisibleList() const noexcept {
    return singleList->GetFlags().IsVisible() ? singleList : list;
}

std::int32_t TwStringListBoxWithTree::GetSelectedValue() const {
    const TwStringListBox* shown = GetVisibleList();
    const std::int32_t index = shown->GetCurrentIndex();
    if (!shown->IsValidIndex(index)) {
        return 0;
    }
    return entries[static_cast<std::size_t>(shownEntries[static_cast<std::size_t>(index)])].value;
}

void TwStringListBoxWithTree::SelectValue(std::int32_t value) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [value](const Entry& entry) { return entry.value == value; });
    if (found == entries.end()) {
        TwThrow(TwString("Unknown item to set."));
    }
    ShowListsForGroups();
    tree->SetSelectedItem(found->group, false);
    Refresh();
    // The entry's row among the entries of its group.
    const auto row = std::count_if(entries.begin(), found,
                                   [&](const Entry& entry) { return entry.group == found->group; });
    GetVisibleList()->SetCurrentItem(static_cast<std::int32_t>(row), false);
}

bool TwStringListBoxWithTree::ShowListsForGroups() {
    const bool grouped = tree->GetRootItem()->GetChildCount() > 0;
    TwControl* wanted = grouped ? static_cast<TwControl*>(splitter) : singleList;
    if (GetClientControl() == wanted && splitter->GetFlags().IsVisible() == grouped &&
        singleList->GetFlags().IsVisible() != grouped) {
        return false;
    }
    SetClientControl(wanted);
    splitter->SetVisible(grouped);
    singleList->SetVisible(!grouped);
    return true;
}

void TwStringListBoxWithTree::UpdateClipRect() {
    ShowListsForGroups();
    Refresh();
    TwContainer::UpdateClipRect();
}

void TwStringListBoxWithTree::Refresh() {
    TwTreeControlItem* group =
        tree->GetSelectedItem() != nullptr ? tree->GetSelectedItem() : tree->GetRootItem();
    std::vector<std::unique_ptr<TwStringListBoxItem>> items;
    std::vector<std::int32_t> behind;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].group == group) {
            items.push_back(std::make_unique<TwStringListBoxItem>(entries[index].text));
            behind.push_back(static_cast<std::int32_t>(index));
        }
    }
    // Both lists take the new items before the old ones go; their current rows stay where they
    // are (Refresh clamps them into the new count).
    for (TwStringListBox* shown : {list, singleList}) {
        shown->EnsureItemList();
        std::vector<TwStringListBoxItem*>& pointers = *shown->GetItemList();
        pointers.clear();
        for (const auto& item : items) {
            pointers.push_back(item.get());
        }
    }
    shownItems = std::move(items);
    shownEntries = std::move(behind);
    list->Refresh();
    singleList->Refresh();
    TwContainer::Refresh();
}

void TwStringListBoxWithTree::OnTreeSelect(const TwOnNotifyParams& /*params*/) {
    Refresh();
}

TwStringListBoxWithTreeWindow::TwStringListBoxWithTreeWindow(const TwString& name,
                                                             const TwString& caption,
                                                             const TwString& rootCaption)
    : TwStringListBoxWithTree(nullptr, name, rootCaption) {
    InitWindow(nullptr, caption, AppWindowFlag, {0, 0}, {1, 1}, 0);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }
    GetFlags().SetSaveSubControlState(false);
    SetCaptionButtonMask(static_cast<std::uint8_t>(GetCaptionButtonMask() & ~HelpButtonBit));
    for (TwStringListBox* shown : {GetList(), GetSingleList()}) {
        shown->ActivateEvent.AddHandler(this, &TwStringListBoxWithTreeWindow::OnActivate);
        shown->GetLeftDoubleClickEvent().AddHandler(this,
                                                    &TwStringListBoxWithTreeWindow::OnDoubleClick);
    }
    buttons = std::make_unique<TwOkCancelButtons>(*this, true);
}

TwStringListBoxWithTreeWindow::~TwStringListBoxWithTreeWindow() = default;

TwButton* TwStringListBoxWithTreeWindow::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwButton* TwStringListBoxWithTreeWindow::GetCancelButton() const noexcept {
    return buttons->cancelButton;
}

void TwStringListBoxWithTreeWindow::OnActivate(const TwOnNotifyParams& /*params*/) {
    EndWhenChosen();
}

void TwStringListBoxWithTreeWindow::OnDoubleClick(const TwOnClickParams& /*params*/) {
    EndWhenChosen();
}

void TwStringListBoxWithTreeWindow::EndWhenChosen() {
    const TwStringListBox* shown = GetVisibleList();
    if (shown->IsValidIndex(shown->GetCurrentIndex())) {
        EndModal(1);
    }
}
