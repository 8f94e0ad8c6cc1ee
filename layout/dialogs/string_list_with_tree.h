// The chooser of one string out of many sorted into a tree of groups, and its modal window.
#pragma once

#include "controls/basic/static_controls.h"
#include "controls/lists/list_box.h"
#include "controls/lists/tree_control.h"
#include "foundation/string/string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TwButton;
class TwSplitter;
struct TwOkCancelButtons;

// The tree of groups "tree" (its root showing the root caption) beside the list "list" of the
// strings of the selected group, both in the splitter "splitter"; while no entry has a group the
// single list "listsingle" shows the root's strings in their place. Both lists show the shown
// items without owning them. GUI thread.
class TwStringListBoxWithTree : public TwContainer {
public:
    TwStringListBoxWithTree(TwControl* parent, const TwString& name, const TwString& rootCaption);
    ~TwStringListBoxWithTree() override;

    // Adds an entry to the group the path names, its components split at the separator; the
    // groups missing on the way are made as the last children of their parents. An empty path
    // is the root. Strings keep the order in which they were added.
    void Add(const TwString& groupPath, const TwString& separator, const TwString& text,
             std::int32_t value);
    // The value of the entry behind the current item of the visible list; 0 when it has none.
    std::int32_t GetSelectedValue() const;
    // Selects the group of the first entry with the value and makes that entry the current
    // item of the visible list. No such entry throws TwException "Unknown item to set.".
    void SelectValue(std::int32_t value);

    TwSplitter* GetSplitter() const noexcept { return splitter; }
    TwTreeControl* GetTree() const noexcept { return tree; }
    TwStringListBox* GetList() const noexcept { return list; }
    TwStringListBox* GetSingleList() const noexcept { return singleList; }
    // "listsingle" while it is shown, else "list".
    TwStringListBox* GetVisibleList() const noexcept;

    // Shows the splitter or the single list (as the client control), then Refresh and the base.
    void UpdateClipRect() override;
    // Rebuilds the shown items from the entries of the tree's selected group (the root while
    // nothing is selected) and refreshes both lists.
    void Refresh() override;

private:
    struct Entry {
        TwTreeControlItem* group = nullptr; // an item of the tree
        TwString text;
        std::int32_t value = 0;
    };
    struct Group {
        TwString path;
        TwTreeControlItem* item = nullptr;
    };

    // The group item of a whole path; null when it has not been made.
    TwTreeControlItem* FindGroup(const TwString& path) const;
    void AddGroup(const TwString& path, TwTreeControlItem* item);
    // Shows the splitter when the root has children, else the single list; true when it changed.
    bool ShowListsForGroups();
    void OnTreeSelect(const TwOnNotifyParams& params);

    TwSplitter* splitter = nullptr; // children, owned by the tree of controls
    TwTreeControl* tree = nullptr;
    TwStringListBox* list = nullptr;
    TwStringListBox* singleList = nullptr;
    std::vector<Entry> entries;
    // Groups by the hash of their path, each bucket sorted by path.
    std::array<std::vector<Group>, 32> groups;
    std::int32_t groupCount = 0;
    // What both lists show, and the entry behind each.
    std::vector<std::unique_ptr<TwStringListBoxItem>> shownItems;
    std::vector<std::int32_t> shownEntries;
};

// The chooser as a modal window: activating an item of either list (Enter or a double click)
// while the visible list's current index designates an item ends it with 1, and so does
// "okbutton"; "cancelbutton" and a close request end it with 2. Throws TwException when no
// native window can be made. GUI thread.
class TwStringListBoxWithTreeWindow : public TwStringListBoxWithTree {
public:
    TwStringListBoxWithTreeWindow(const TwString& name, const TwString& caption,
                                  const TwString& rootCaption);
    ~TwStringListBoxWithTreeWindow() override;

    TwButton* GetOkButton() const noexcept;
    TwButton* GetCancelButton() const noexcept;

private:
    void OnActivate(const TwOnNotifyParams& params);
    void OnDoubleClick(const TwOnClickParams& params);
    void EndWhenChosen();

    std::unique_ptr<TwOkCancelButtons> buttons;
};
