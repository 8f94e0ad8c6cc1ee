// TwListBoxT: the list box of every list-like control (rows in one or more columns, a vertical
// scroll bar, check boxes, a current item, multi-selection, items moved by dragging), its
// item-independent part TwListBoxBase, and TwListBox, the list box of XML descriptions.
#pragma once

#include "controls/core/control.h"
#include "controls/lists/list_box_item.h"
#include "windows/windows.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class TwDrawer;
class TwScrollBar;
class TwXMLItem;

// Everything of a list box that does not depend on its item type; the template below supplies
// the items through the item-access operations.
//
// Geometry: with a fixed item height (item height != 0) rows are laid out row by row over the
// columns and every geometry operation is arithmetic, so layout, hit tests and drawing cost
// what is visible whatever the item count. With variable heights (0) every walk measures only
// the items it passes, from the first visible one on; nothing is cached.
//
// GUI thread: every public operation that changes the list asserts it (TwAssertGuiThread) in
// place of the window tree's lock. Events are posted, so their handlers run after the operation
// has returned.
class TwListBoxBase : public TwControl {
public:
    // Bits of the list options.
    static constexpr std::uint8_t OwnsItems = 0x01;
    static constexpr std::uint8_t MultiSelect = 0x02;        // XML "multiselect"
    static constexpr std::uint8_t SelectOnMove = 0x04;       // XML "selectonmove"
    static constexpr std::uint8_t ItemChecks = 0x08;         // XML "itemchecks"
    static constexpr std::uint8_t ItemsMovable = 0x10;       // XML "itemmovable"
    static constexpr std::uint8_t ComputeColumnCount = 0x20; // XML "computecolumncount"
    static constexpr std::uint8_t SkipDisabledItems = 0x40;
    static constexpr std::uint8_t ItemHeightInPixels = 0x80;

    // Gap left and right of a row's check box, in pixels.
    static constexpr std::int32_t DefaultCheckMargin = 4;

    TwListBoxBase(TwControl* parent, const TwString& name);
    ~TwListBoxBase() override;

    // ---- items (the item type's part) ----

    // The number of items; 0 without a list.
    virtual std::int32_t GetItemCount() const = 0;
    virtual bool HasItemList() const = 0;
    // Creates an empty item list when there is none.
    virtual void EnsureItemList() = 0;
    // The feature byte of an existing item.
    virtual std::uint8_t& ItemFeatures(std::int32_t index) = 0;
    virtual TwString GetItemText(std::int32_t index) const = 0;
    // What the row of the item draws and measures.
    virtual TwContentRef GetItemContent(std::int32_t index, bool current) const = 0;

    // ---- items ----

    // Deletes the item at a valid index (the items after it move up) and refreshes; else nothing.
    void RemoveItem(std::int32_t index);
    // Deletes every item and the list, then refreshes; nothing without a list.
    void Clear();
    bool IsValidIndex(std::int32_t index) const noexcept {
        return HasItemList() && index >= 0 && index < GetItemCount();
    }
    // The first item whose text equals the text (TwString::Compare, whole strings); -1 for an
    // empty text, without a list or without such an item.
    std::int32_t FindItem(const TwString& text) const;
    // The current item's text; empty without items.
    TwString GetCurrentText() const;

    // ---- current item, selection, checks ----

    std::int32_t GetCurrentIndex() const noexcept { return currentIndex; }
    std::int32_t GetAnchorIndex() const noexcept { return anchorIndex; }
    // Nothing for an index outside the list or already current; otherwise current and anchor
    // become the index, the row is scrolled into view and, with notify, SelectEvent is posted.
    void SetCurrentItem(std::int32_t index, bool notify);
    // Multi-selection lists only, existing items only; posts SelectEvent with notify.
    void SetItemSelected(std::int32_t index, bool on, bool notify);
    // Multi-selection lists only; always invalidates.
    void SelectAll(bool on, bool notify);
    // The first selected item, or -1.
    std::int32_t GetFirstSelectedIndex() const;
    // Clears check state and selected bit of every item.
    void ClearItemStates();
    // Stores the low two bits of the state when it differs (whatever the options and the
    // item's bits say); posts CheckEvent with the item when notify is set.
    void SetItemCheck(std::int32_t index, std::int32_t state, bool notify);
    // A selected item of a multi-selection list toggles all selected items together; otherwise
    // an enabled item toggles alone; a disabled one is left alone.
    void ToggleItemCheck(std::int32_t index, bool notify);
    // Multi-selection lists only: every selected, enabled item gets the state.
    void CheckSelectedItems(std::int32_t state, bool notify);

    // ---- options and sizes ----

    std::uint8_t GetListOptions() const noexcept { return listOptions; }
    bool HasOption(std::uint8_t option) const noexcept { return (listOptions & option) != 0; }
    // Plain write of an option; the caller refreshes when the geometry changes.
    void SetOption(std::uint8_t option, bool on) noexcept {
        listOptions = static_cast<std::uint8_t>(on ? listOptions | option : listOptions & ~option);
    }
    // Style units (pixels with ItemHeightInPixels); 0 gives every item its measured height.
    void SetItemSize(std::int32_t height);
    std::int32_t GetItemSizeValue() const noexcept { return itemHeight; }
    // The item height in pixels (scaled by the style unless ItemHeightInPixels).
    std::int32_t GetItemHeight() const;
    void SetColumnWidth(std::int32_t width) noexcept { columnWidth = width; }
    void SetColumnCountValue(std::int32_t count) noexcept { columnCount = count; }
    void SetComputeColumnCount(bool on);
    void SetMinVisibleRows(std::int32_t rows) noexcept { minVisibleRows = rows; }
    std::int32_t GetColumnCount() const noexcept { return columnCount; }
    std::int32_t GetColumnWidth() const noexcept { return columnWidth; }
    std::int32_t GetCheckMargin() const noexcept { return checkMargin; }

    // ---- geometry and scrolling ----

    std::int32_t GetFirstVisible() const noexcept { return firstVisible; }
    std::int32_t GetVisibleCount() const noexcept { return visibleCount; }
    std::int32_t GetFullyVisibleCount() const noexcept { return fullyVisibleCount; }
    std::int32_t GetRowsPerColumn() const noexcept { return rowsPerColumn; }
    TwScrollBar* GetScrollBar() const noexcept { return scrollBar; }
    // The height of an item with variable heights: its content measured in the row width (at
    // least 1, so that every walk advances).
    virtual std::int32_t MeasureItemHeight(std::int32_t index);
    // The row of a visible item in control coordinates, or TwEmptyRect.
    TwRect GetItemRect(std::int32_t index);
    // The check box of a visible item, or TwEmptyRect.
    TwRect GetCheckBoxRect(std::int32_t index);
    // The item at a point (control coordinates), clamped into the list; -1 without items.
    std::int32_t IndexAt(std::int32_t x, std::int32_t y);
    // Recomputes first, the visible counts, the rows per column and the scroll bar.
    void UpdateScrollBar();
    void SetFirstVisible(std::int32_t index);
    void EnsureVisible(std::int32_t index);
    // Invalidates the row of an existing item.
    void RefreshItem(std::int32_t index);

    // ---- the operations above under the names the item-list callers use ----

    void SetTopIndex(std::int32_t index) { SetFirstVisible(index); }
    void UpdateScrollInfo() { UpdateScrollBar(); }
    void InvalidateItem(std::int32_t index) { RefreshItem(index); }
    // The row height of an item: the fixed height, or the measured one.
    std::int32_t ItemHeightAt(std::int32_t index) {
        return IsFixedHeight() ? GetItemHeight() : MeasureItemHeight(index);
    }
    void SetItemState(std::int32_t index, std::int32_t state, bool notify) {
        SetItemCheck(index, state, notify);
    }
    void SetStateOfSelected(std::int32_t state, bool notify) { CheckSelectedItems(state, notify); }
    void ToggleItemState(std::int32_t index, bool notify) { ToggleItemCheck(index, notify); }

    // ---- TwControl ----

    // The attributes of the list ("multiselect" ... "selected"), after the control's.
    void LoadFromXml(TwXMLItem& element) override;
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // The control's clip rectangle, then Refresh.
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    // Clamps the current index, recomputes the columns and the scroll bar, selects the current
    // item of a multi-selection list without selection, invalidates.
    void Refresh() override;
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override { return true; }
    // Every mouse and keyboard event of the control.
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    // ---- the list's own virtuals ----

    // Draws a content into the rectangle inset by 2 pixels left and right, in the draw state.
    virtual void DrawItemContent(TwDrawer& drawer, const TwContentRef& content, const TwRect& rect,
                                 std::uint8_t drawState, std::int32_t index);
    virtual void DrawRow(TwDrawer& drawer, const TwRect& rect, std::int32_t index);
    // A click or a navigation step onto an index (releases and indices outside do nothing).
    virtual void OnItemClick(const TwSystemEvent& event, std::int32_t index);

    // The current item or the selection changed.
    TwOnNotify SelectEvent;
    // The first visible index changed.
    TwOnNotify ScrollEvent;
    // Items were moved by dragging (at every step).
    TwOnNotify MoveEvent;
    // The left button was released after items were moved.
    TwOnNotify MoveEndEvent;
    // Enter on the current item of a list without multi-selection and without a check box
    // there.
    TwOnNotify ActivateEvent;

protected:
    // The item type's removal, moving and deletion; the index is valid.
    virtual void MoveItemInList(std::int32_t from, std::int32_t to) = 0;
    virtual void DeleteItemAt(std::int32_t index) = 0;
    virtual void DeleteAllItems() = 0;
    // Posts CheckEvent with the item.
    virtual void PostCheckEvent(std::int32_t index) = 0;
    // Whether the saved state holds the current item and the item states (menus keep only the
    // control's state).
    virtual bool SavesItemStates() const { return true; }

    // Posts an event of the list with the control as sender.
    void PostListEvent(TwOnNotify& event);
    bool IsFixedHeight() const noexcept { return itemHeight != 0; }
    void SetCurrentIndexValue(std::int32_t index) noexcept { currentIndex = index; }
    void SetRowValues(std::int32_t current, std::int32_t anchor) noexcept {
        currentIndex = current;
        anchorIndex = anchor;
    }
    // A row was inserted at the index: current and anchor at or after it move down by one.
    void FollowInsertedRow(std::int32_t index) noexcept {
        currentIndex += currentIndex >= index ? 1 : 0;
        anchorIndex += anchorIndex >= index ? 1 : 0;
    }
    void SetCheckMargin(std::int32_t margin) noexcept { checkMargin = margin; }
    void ResetView() noexcept {
        currentIndex = 0;
        anchorIndex = 0;
        firstVisible = 0;
    }

private:
    // Truncating division that gives 0 for a divisor of 0 (a client narrower than the column
    // count leaves a column width of 0 until the control is wide enough again).
    static std::int32_t SafeDivide(std::int32_t value, std::int32_t divisor) noexcept {
        return divisor != 0 ? value / divisor : 0;
    }
    void OnScroll(const TwOnNotifyParams& params);
    // The press of steps 1 to 6 (a mouse move with select on move runs it too).
    void HandlePress(const TwSystemEvent& event, bool realPress);
    // Enter, the navigation keys and Ctrl+A; false when the key goes on to the base handler.
    bool HandleKeyDown(const TwSystemEvent& event);
    bool IsKeyHandledOnRelease(std::int32_t key);
    void MoveItemsTo(std::int32_t index);
    // The width a row's content has (check box and margins taken off when shown).
    std::int32_t RowContentWidth(std::int32_t index);
    std::int32_t ClientWidth() const noexcept;
    std::int32_t RowHeight(std::int32_t index);
    // Lays the variable-height columns out from `from`: counts and, when `target` is reached,
    // its rectangle. Returns true when an item passed the client bottom.
    bool WalkVariableLayout(std::int32_t from, std::int32_t& visible, std::int32_t& fully,
                            std::int32_t target, TwRect* targetRect);

    TwScrollBar* scrollBar = nullptr; // the child "VScrollBar"
    std::int32_t checkMargin = DefaultCheckMargin;
    std::int32_t itemHeight = 0;
    std::int32_t columnCount = 1;
    std::int32_t columnWidth = 10;
    std::int32_t minVisibleRows = 2;
    std::int32_t currentIndex = 0;
    std::int32_t anchorIndex = 0;
    std::int32_t firstVisible = 0;
    std::int32_t visibleCount = 1;
    std::int32_t fullyVisibleCount = 1;
    std::int32_t rowsPerColumn = 1;
    std::uint8_t listOptions = OwnsItems;
    bool buttonDown = false;
    bool itemsMoved = false;
};

// The list box over an item type. Item needs a public `features` byte, GetText() and
// GetContent(bool current). The list holds item pointers; with OwnsItems (on at construction)
// it deletes them. Base is TwListBoxBase or a class derived from it that adds behaviour over
// every item type (the popup menu).
template <typename Item, typename Base = TwListBoxBase>
class TwListBoxT : public Base {
public:
    using ItemType = Item;
    using TwListBoxBase::GetCurrentIndex;
    using TwListBoxBase::HasOption;
    using TwListBoxBase::IsValidIndex;
    using TwListBoxBase::OwnsItems;
    using TwListBoxBase::Refresh;

    TwListBoxT(TwControl* parent, const TwString& name) : Base(parent, name) {}
    ~TwListBoxT() override { DeleteOwned(); }

    // Appends the item (taken over when the list owns its items) and refreshes.
    void AddItem(Item* item) {
        TwAssertGuiThread(*this);
        EnsureItemList();
        items->push_back(item);
        Refresh();
    }
    // Inserts the item (taken over as AddItem does) before the index, clamped into 0 ... count,
    // and refreshes; the current and anchor rows stay on their items.
    void InsertItem(std::int32_t index, Item* item) {
        TwAssertGuiThread(*this);
        EnsureItemList();
        const bool hadItems = !items->empty();
        index = std::clamp(index, 0, GetItemCount());
        items->insert(items->begin() + index, item);
        if (hadItems) {
            this->FollowInsertedRow(index);
        }
        Refresh();
    }
    // Orders the items with `less` (stable), then refreshes; the current and anchor rows stay on
    // their items.
    template <typename Less>
    void SortItems(Less less) {
        TwAssertGuiThread(*this);
        if (items == nullptr || items->empty()) {
            return;
        }
        const auto at = [&](std::int32_t index) {
            return IsValidIndex(index) ? GetItem(index) : nullptr;
        };
        const Item* current = at(GetCurrentIndex());
        const Item* anchor = at(this->GetAnchorIndex());
        std::stable_sort(items->begin(), items->end(), less);
        const auto indexOf = [&](const Item* item, std::int32_t fallback) {
            const auto found = std::find(items->begin(), items->end(), item);
            return found != items->end() ? static_cast<std::int32_t>(found - items->begin())
                                         : fallback;
        };
        this->SetRowValues(indexOf(current, GetCurrentIndex()),
                           indexOf(anchor, this->GetAnchorIndex()));
        Refresh();
    }
    // By text, ignoring letter case and diacritics (TwString::Compare).
    void SortItems() {
        SortItems([](const Item* a, const Item* b) {
            return TwString::Compare(a->GetText(), b->GetText()) < 0;
        });
    }
    // Deletes the first entry that is the item, refreshes; nothing when none is.
    void RemoveItem(Item* item) {
        if (items == nullptr) {
            return;
        }
        const auto found = std::find(items->begin(), items->end(), item);
        if (found != items->end()) {
            TwListBoxBase::RemoveItem(static_cast<std::int32_t>(found - items->begin()));
        }
    }
    using TwListBoxBase::RemoveItem;
    // Replaces the item list (the old one is deleted when owned); a realized window resets the
    // current and first visible item and refreshes.
    void SetItems(std::unique_ptr<std::vector<Item*>> list) {
        TwAssertGuiThread(*this);
        if (list.get() == items.get()) {
            (void)list.release();
            return;
        }
        DeleteOwned();
        items = std::move(list);
        if (this->GetRoot()->GetFlags().IsRealized()) {
            this->ResetView();
            Refresh();
        }
    }
    // For an index that IsValidIndex accepts.
    Item* GetItem(std::int32_t index) const { return (*items)[static_cast<std::size_t>(index)]; }
    // The current item; null when the list is missing or empty.
    Item* GetCurrentItem() const {
        return IsValidIndex(GetCurrentIndex()) ? GetItem(GetCurrentIndex()) : nullptr;
    }
    // The item list itself (null until made), for callers that fill it before showing.
    std::vector<Item*>* GetItemList() const noexcept { return items.get(); }

    std::int32_t GetItemCount() const override {
        return items != nullptr ? static_cast<std::int32_t>(items->size()) : 0;
    }
    bool HasItemList() const override { return items != nullptr; }
    void EnsureItemList() override {
        if (items == nullptr) {
            items = std::make_unique<std::vector<Item*>>();
        }
    }
    std::uint8_t& ItemFeatures(std::int32_t index) override { return GetItem(index)->features; }
    TwString GetItemText(std::int32_t index) const override { return GetItem(index)->GetText(); }
    TwContentRef GetItemContent(std::int32_t index, bool current) const override {
        return GetItem(index)->GetContent(current);
    }

    // An item's check state changed; the parameter is the item.
    TwEvent<TwOnItemParams<Item*>> CheckEvent;

protected:
    void MoveItemInList(std::int32_t from, std::int32_t to) override {
        auto& list = *items;
        Item* moved = list[static_cast<std::size_t>(from)];
        if (from < to) {
            std::move(list.begin() + from + 1, list.begin() + to + 1, list.begin() + from);
        } else {
            std::move_backward(list.begin() + to, list.begin() + from, list.begin() + from + 1);
        }
        list[static_cast<std::size_t>(to)] = moved;
    }
    void DeleteItemAt(std::int32_t index) override {
        Item* item = GetItem(index);
        items->erase(items->begin() + index);
        if (HasOption(OwnsItems)) {
            delete item;
        }
    }
    void DeleteAllItems() override { DeleteOwned(); }
    void PostCheckEvent(std::int32_t index) override {
        TwOnItemParams<Item*> params;
        params.item = GetItem(index);
        CheckEvent.Post(TwControl::GetWindows(), params);
    }

private:
    void DeleteOwned() {
        if (items != nullptr && HasOption(OwnsItems)) {
            for (Item* item : *items) {
                delete item;
            }
        }
        items.reset();
    }

    std::unique_ptr<std::vector<Item*>> items; // null until the first item or EnsureItemList
};

using TwStringListBox = TwListBoxT<TwStringListBoxItem>;

// The list box that windows are built with from XML.
class TwListBox : public TwListBoxT<TwListBoxItem> {
public:
    TwListBox(TwControl* parent, const TwString& name) : TwListBoxT(parent, name) {}

    // The list's attributes, then one item per "item" element (enabled, with a check box,
    // single-line left-centred content), then "selected" again now that the items exist.
    void LoadFromXml(TwXMLItem& element) override;
};
