// TwTreeControlT: the tree control template (indented rows with connecting lines, expander
// boxes, optional check boxes and a vertical scroll bar) over an item type, its shared base and
// the general tree TwTreeControl over TwTreeControlItem.
#pragma once

#include "controls/core/control.h"
#include "controls/lists/tree_control_item.h"

#include <concepts>
#include <cstdint>

class TwDrawer;
class TwScrollBar;
class TwXMLItem;

// What the template needs of an item: the links, the level, the children in display order, the
// flag byte (TwTreeItemFlags), the content it shows and its text (its identity in stored state).
// TakeChild unlinks a direct child and hands it back (deleting it removes its subtree).
template <typename Item>
concept TwTreeItem = requires(Item& item, const Item& constItem, std::int32_t index) {
    { constItem.GetParent() } -> std::convertible_to<Item*>;
    { constItem.GetNext() } -> std::convertible_to<Item*>;
    { constItem.GetPrevious() } -> std::convertible_to<Item*>;
    { constItem.GetLevel() } -> std::convertible_to<std::int32_t>;
    { constItem.GetChildCount() } -> std::convertible_to<std::int32_t>;
    { constItem.GetChild(index) } -> std::convertible_to<Item*>;
    { constItem.GetLastChild() } -> std::convertible_to<Item*>;
    { constItem.GetText() } -> std::convertible_to<TwString>;
    { constItem.GetContent() } -> std::convertible_to<const TwContentRef&>;
    { item.flags } -> std::convertible_to<std::uint8_t>;
    item.TakeChild(&item);
};

// What every tree shares whatever its item type: the row geometry, the three tree flags, the
// page counters, the scroll bar "VScrollBar" in a strip at the right of the client area, the
// control XML, the content size and the built-in help. GUI thread only, like every control:
// the tree takes no lock, and its events are posted, so their handlers run after the operation
// that posted them has returned.
class TwTreeControlBase : public TwControl {
public:
    // Fixed geometry in pixels (not scaled): left margin, indent per column, x of a line in its
    // column, gap between the connector's end and the content, expander box size, gap between
    // a check box and the content, and the inset of a drawn row on both sides.
    static constexpr std::int32_t LeftMargin = 2;
    static constexpr std::int32_t Indent = 14;
    static constexpr std::int32_t LineOffset = 5;
    static constexpr std::int32_t ConnectorGap = 4;
    static constexpr std::int32_t ExpanderBoxSize = 9;
    static constexpr std::int32_t CheckGap = 4;
    static constexpr std::int32_t RowInset = 2;
    // The pointer kind over check boxes and expanders.
    static constexpr std::int32_t LinkPointer = TwStdCursor::Link;

    // Control type treecontrol; item checks off, root shown, items owned; the item height and
    // check-box size from the style; 2 minimal visible rows; page rows 1, total rows 1; the
    // scroll bar (vertical, 0 to 100, position 0, page 10, step 1) in its right strip; then the
    // style's default size.
    TwTreeControlBase(TwControl* parent, const TwString& name);
    ~TwTreeControlBase() override;

    // TwControl::LoadFromXml, then "showroot", "itemchecks", "itemheight", "minvisiblerows",
    // each a decimal integer applied only when present.
    void LoadFromXml(TwXMLItem& element) override;
    // Width 0, height: row height times the minimal visible rows.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // 3: the tree may grow in x and y.
    std::uint8_t GetStretchFlags() override;
    // The control's help, "controlname" and the five usage lines ("controlitem").
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;

    // ---- flags and geometry ----

    bool HasItemChecks() const noexcept { return itemChecks; }
    void SetItemChecks(bool on) noexcept { itemChecks = on; }
    bool IsRootShown() const noexcept { return showRoot; }
    void SetShowRoot(bool on) noexcept { showRoot = on; }
    // Whether the root (with the whole tree) is deleted with the control or when replaced.
    bool OwnsItems() const noexcept { return ownsItems; }
    void SetOwnsItems(bool on) noexcept { ownsItems = on; }
    // In unscaled pixels.
    std::int32_t GetItemHeight() const noexcept { return itemHeight; }
    // The item height scaled by the style (ScaleY), at least 1 pixel.
    std::int32_t GetRowHeight() const;
    std::int32_t GetCheckBoxSize() const noexcept { return checkBoxSize; }
    std::int32_t GetMinVisibleRows() const noexcept { return minVisibleRows; }
    void SetMinVisibleRows(std::int32_t rows) noexcept { minVisibleRows = rows; }
    // Whole rows in the client height: (bottom - top + 1) / row height; 0 for an empty client.
    std::int32_t GetPageRows() const;
    // The item's column: level + 1 with the root shown, level with it hidden.
    std::int32_t GetColumn(std::int32_t level) const noexcept;
    // x of the content of an item in that column (x0), and of its line (xl).
    std::int32_t GetContentLeft(std::int32_t column) const noexcept;
    std::int32_t GetLineX(std::int32_t column) const noexcept;

    // ---- the page counters of the last UpdatePage ----

    std::int32_t GetPageRowsValue() const noexcept { return pageRows; }
    std::int32_t GetTotalRows() const noexcept { return totalRows; }
    std::int32_t GetFirstVisibleIndex() const noexcept { return firstVisibleIndex; }
    std::int32_t GetRowsInUse() const noexcept { return rowsInUse; }
    TwScrollBar* GetScrollBar() const noexcept { return scrollBar; }

    // Posted with the tree as sender: selection moves (notify set), page keys; first-visible
    // changes.
    TwOnNotify SelectEvent;
    TwOnNotify ScrollEvent;

protected:
    // The scroll bar's change handler: the item at the bar's position becomes the first visible
    // item.
    virtual void OnScrollBarChanged() = 0;
    // Whether the wheel moves the selection also while the scroll bar is shown; no here.
    virtual bool WheelMovesSelection() const { return false; }
    // Stores the new height (no refresh); the template's SetItemHeight does the rest.
    void SetItemHeightValue(std::int32_t height) noexcept { itemHeight = height; }
    void PostSelectEvent();
    void PostScrollEvent();

    bool itemChecks = false;
    bool showRoot = true;
    bool ownsItems = true;
    std::int32_t pageRows = 1;
    std::int32_t totalRows = 1;
    std::int32_t firstVisibleIndex = 0;
    std::int32_t rowsInUse = 0;

private:
    class ScrollBarStrip;

    void OnScrollBarNotify(const TwOnNotifyParams& params);

    TwScrollBar* scrollBar = nullptr; // the child "VScrollBar"
    std::int32_t itemHeight = 0;
    std::int32_t checkBoxSize = 0;
    std::int32_t minVisibleRows = 2;
};

// The tree over one item type. The root is one item; display order is depth first, an open
// item followed by its children, the root first when shown and hidden otherwise. The tree keeps
// one selected item and a cached first visible item (null: GetFirstItem on the next use).
//
// Large trees: the tree keeps no index. Every walk follows the display order, which never enters
// a closed branch, so display indices, counts, the page model and open/close cost what is shown,
// not what is held; drawing and hit tests start at the cached first visible item and touch only
// the rows on screen (the row under a point is one division away). A closed branch of 100,000
// items costs nothing, an open one a linear walk of pointer steps per refresh.
template <TwTreeItem Item>
class TwTreeControlT : public TwTreeControlBase {
public:
    using ItemType = Item;

    TwTreeControlT(TwControl* parent, const TwString& name) : TwTreeControlBase(parent, name) {}
    // The events go first (members), then the root when the tree owns its items.
    ~TwTreeControlT() override;

    // ---- queries ----

    Item* GetRootItem() const noexcept { return root; }
    Item* GetSelectedItem() const noexcept { return selected; }
    // The root when shown, else its first child; null without a root.
    Item* GetFirstItem() const noexcept;
    // The cached first visible item, else GetFirstItem (then cached); null without a root.
    Item* GetFirstVisibleItem();
    // The cached value as it stands (null: not computed).
    Item* GetFirstVisibleValue() const noexcept { return firstVisible; }
    // Depth first: the first child of an open item with children, else the next sibling of the
    // item or of its nearest ancestor that has one; null at the end.
    Item* GetNextItem(Item* item) const noexcept;
    // The previous sibling's last shown descendant, else the parent; null above the first
    // shown item (the parent is the hidden root) and for null.
    Item* GetPreviousItem(Item* item) const noexcept;
    // The last item in display order; null without a root.
    Item* GetLastItem();
    // The item n steps after GetFirstItem; null when the order ends first or n < 0.
    Item* GetItemByIndex(std::int32_t index) const noexcept;
    // The display index from GetFirstItem; -1 when the item is not shown.
    std::int32_t GetItemIndex(const Item* item) const noexcept;
    // The row from GetFirstVisibleItem among at most page rows + 1 items; -1 otherwise.
    std::int32_t GetRowIndex(const Item* item);
    // The row's rectangle over the client width; returns the row index, -1 (rect untouched)
    // when the item is not in a shown row.
    std::int32_t GetItemRect(const Item* item, TwRect& rect);
    // The item in the row at y (control coordinates); null above the client area or past the
    // end.
    Item* GetItemAtY(std::int32_t y);
    // The index of the first child whose text equals the text (TwString::Compare); -1 for an
    // empty text, a null parent or no match.
    std::int32_t FindChildByText(const Item* parent, const TwString& text) const;
    // The item shown directly above the item: the previous sibling's last shown descendant, or
    // the parent when there is no previous sibling.
    Item* GetItemAbove(Item* item) const noexcept;
    // The texts from below the root down to the item joined with CombinePath; empty for null
    // and for the root.
    TwString GetItemPath(const Item* item) const;

    // ---- changes ----

    // Installs the root; nothing when it is the root already. An owning tree deletes the old
    // root and takes ownership of the new one. Selection and first visible are cleared; a
    // realized window refreshes.
    void SetRoot(Item* item);
    // Stores the unscaled item height; when it changed in a realized window, selection and
    // first visible are cleared and the tree refreshes (UpdatePage selects the first item).
    void SetItemHeight(std::int32_t height);
    // Nothing when the item is selected already; else both rows are repainted, the item is
    // selected and, with notify, SelectEvent is posted. Does not scroll.
    void SetSelectedItem(Item* item, bool notify);
    // With a positive client height, a new item that is not the hidden root: it becomes the top
    // row, its ancestors open, the tree refreshes and ScrollEvent is posted.
    void SetFirstVisibleItem(Item* item);
    // Scrolls the least that brings the item into a whole row: an item above the view (or
    // hidden in a closed branch) becomes the top row, one below it the bottom row.
    void EnsureVisible(Item* item);
    // Opens (or closes) every ancestor up to the root, then repaints. Nothing for null.
    virtual void SetAncestorsExpanded(Item* item, bool open);
    // An enabled item's check state: 0 becomes 1, any other 0; repaints the row and posts
    // CheckEvent. The caller tests for a check box and item checks.
    void ToggleItemCheck(Item* item);
    // Only for an item with children. Closing moves a selection inside the subtree to the
    // item (no event); opening brings the last child, then the item, into view. Refreshes and
    // posts OpenEvent.
    void ToggleExpanded(Item* item);
    // Moves the selection by up to page rows, scrolls it into view, posts SelectEvent (also
    // when it did not move). Nothing without a root or a selection.
    void PageUp() { MoveSelectionByPage(false); }
    void PageDown() { MoveSelectionByPage(true); }
    // For items that read their children on demand: drops the item's children; a selection or
    // first visible item among them moves to the item first, so nothing points into them. Items
    // without DiscardChildren keep theirs.
    void DiscardItemChildren(Item* item);
    // Clears check state and open flag of the item and all its descendants.
    void ClearItemStates(Item* item) noexcept;
    // Removes the item with its subtree and deletes it. The root: selection (SelectEvent with
    // notify) and first visible cleared, an owned root deleted. Another item: a selection in
    // its subtree moves to GetItemAbove (or to none when that is the hidden root; UpdatePage then
    // selects the first item), a first visible item in it is cleared. Refreshes. Null does
    // nothing.
    void RemoveItem(Item* item, bool notify);

    // ---- the page model ----

    // With a positive client height: a missing selection becomes GetFirstItem (no event); the
    // counts and the fill are recomputed; a defaulted selection (or the first layout pass)
    // is scrolled into view; the scroll bar takes 0 .. total - 1, the first visible index and
    // the page rows. A client shorter than a row leaves counts and scroll bar as they were.
    void UpdatePage();
    // Counts the shown items, sets the first visible index and the rows in use (at most the page
    // rows); returns the count.
    std::int32_t CountVisibleRows();
    // Moves the first visible item up until the page is full; true when it moved.
    bool ScrollToFill();

    // ---- TwControl ----

    void LoadFromXml(TwXMLItem& element) override;
    // UpdatePage, then a repaint.
    void Refresh() override;
    // TwControl::UpdateClipRect, then UpdatePage.
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // The link pointer over a check box or an expander.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // Emptied element, the control state, the "selected" and "firstvisible" paths, then the
    // item states (the root's on the element itself, a hidden root written open). True when the
    // control state or a path wrote something.
    bool SaveState(TwXMLItem& element) override;
    // The control state, then (with a root) all item states cleared and read, the selection
    // (with SelectEvent) and the first visible item (directly) from their paths.
    void LoadState(TwXMLItem& element) override;

    // ---- drawing and input parts ----

    // One row: background, lines, expander, content, then the check box.
    virtual void DrawItem(TwDrawer& drawer, const TwRect& rowRect, const TwRect& clientRect,
                          Item* item);
    // The item whose check box (one pixel wider than drawn) is at the point (control
    // coordinates); null with item checks off.
    Item* GetCheckBoxAt(std::int32_t x, std::int32_t y);
    // The item with children whose line column (14 pixels from its left edge) is at the point.
    Item* GetExpanderAt(std::int32_t x, std::int32_t y);
    // The check box of an item in the row whose top lies rowTop below the client top.
    TwRect GetCheckBoxRect(const Item* item, std::int32_t rowTop) const;
    bool ClickCheckBoxAt(std::int32_t x, std::int32_t y);
    bool ClickExpanderAt(std::int32_t x, std::int32_t y);
    // Repaints the item's row; nothing when it is not in a shown row.
    void InvalidateItem(const Item* item);

    // ---- stored state ----

    // The item's check and open state into the element, its children's as "item" sub-elements
    // ("id" its text); true when anything of the subtree was written (the check state counts
    // only with item checks on).
    virtual bool SaveItemState(Item* item, TwXMLItem& element);
    virtual void LoadItemState(Item* item, TwXMLItem& element);
    // Appends a `name` sub-element holding one "item" (with "id") per non-empty text from below
    // the root down to the item; true when a text was written. Nothing for null.
    bool SaveItemPath(Item* item, TwXMLItem& element, const TwString& name);
    // The deepest item reached by the path in the `name` sub-element (added empty when missing)
    // from the root; null without a root.
    Item* FindItemByPath(TwXMLItem& element, const TwString& name);
    // "check" = "1" when item checks are on and the check state is not 0.
    bool WriteCheckState(Item* item, TwXMLItem& element);

    // Posted with the item; the value word holds the tree (TwObject*), the sender.
    TwEvent<TwOnItemParams<Item*>> CheckEvent;
    TwEvent<TwOnItemParams<Item*>> OpenEvent;

protected:
    void OnScrollBarChanged() override;

private:
    void MoveSelectionByPage(bool down);
    // Whether the item draws an expander and can open. An item type that reads its children on
    // demand answers through HasChildren without reading them; the others count them.
    static bool HasChildItems(Item* item) {
        if constexpr (requires { item->HasChildren(); }) {
            return item->HasChildren();
        } else {
            return item->GetChildCount() > 0;
        }
    }
    bool IsHiddenRoot(const Item* item) const noexcept { return item == root && !showRoot; }
    static bool IsInSubtree(const Item* item, const Item* top) noexcept;
    bool IsInTree(const Item* item) const noexcept;
    // The shown item a first visible item hidden in a closed branch falls back to: its highest
    // closed ancestor, else GetFirstItem.
    Item* NearestShownItem(Item* item) const noexcept;
    void PostItemEvent(TwEvent<TwOnItemParams<Item*>>& event, Item* item);
    void DeleteRoot() noexcept;

    Item* root = nullptr;           // owned when ownsItems
    Item* selected = nullptr;       // may be null
    Item* firstVisible = nullptr;   // a cache; null: GetFirstItem on the next use
    bool firstVisibleShown = false; // the last CountVisibleRows met the first visible item
};

// The general tree over TwTreeControlItem, made by the XML loader for "treecontrol".
class TwTreeControl : public TwTreeControlT<TwTreeControlItem> {
public:
    TwTreeControl(TwControl* parent, const TwString& name)
        : TwTreeControlT<TwTreeControlItem>(parent, name) {}

    // The template's attributes; then a new root (the old one deleted, items owned) read from the
    // first "item" sub-element (added empty when missing); Refresh; the item marked selected last
    // in document order is selected without an event.
    void LoadFromXml(TwXMLItem& element) override;
    // A new item (TwTreeControlItem's defaults) installed with SetRoot; the tree owns its items
    // from then on.
    TwTreeControlItem* CreateRootItem();

protected:
    // The deliverable's wheel rule (TwWheelMovesSelection).
    bool WheelMovesSelection() const override;
};

#include "controls/lists/tree_control_impl.h"

extern template class TwTreeControlT<TwTreeControlItem>;
