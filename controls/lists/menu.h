// TwMenuT and TwMenu: the popup menu: a list box of menu items in a borderless popup window,
// with submenus, choice on release and its own keys.
#pragma once

#include "controls/lists/list_box.h"
#include "controls/lists/menu_item.h"
#include "controls/lists/popup_window.h"

#include <cstdint>
#include <memory>

class TwMenu;
template <typename Menu>
class TwMenuBarT;

// The menu behaviour over every menu item type; TwMenuT supplies the items.
//
// Chains: a root menu (opened with Show, ShowModal or ShowFromMenuBar) and the submenus open
// beside it, linked through parent and open-submenu links. The choice (chosen item, result
// value) is kept in the root. The root holds the input grab for the whole chain while it is
// shown (TwPopupInputGrab): submenus are windows of the same program and receive their input
// under it. The grab goes with the root's hiding, however that comes about.
//
// A modal run opened while a menu is open (a dialog) cancels every open chain before it starts
// (TwControl::SetModalRunHook), so the grab goes back before the run's window shows; a menu
// that loses the focus to a window outside its chain cancels the chain too, and a bar menu
// closes when its bar loses the keyboard focus.
//
// GUI thread (TwAssertGuiThread in place of the window tree's lock).
class TwMenuBase : public TwListBoxBase {
public:
    // Added to the width of the arrow icon to form the submenu column, in pixels.
    static constexpr std::int32_t DefaultArrowGap = 12;

    // A popup top window of the owner (null: none) that selects on move, keeps the mouse off
    // disabled items and never scrolls (columns are added instead).
    TwMenuBase(TwControl* owner, const TwString& name);
    ~TwMenuBase() override;

    // The menu item at a valid row.
    virtual TwMenuItem* GetMenuItem(std::int32_t index) const = 0;

    // ---- showing and closing ----

    // At the mouse cursor, modally: 1 when an item with a value other than -1 was chosen,
    // else 2. KeepCurrentOwner() keeps the owner.
    std::int32_t ShowModal(TwControl* owner) override;
    // At the mouse cursor without a modal run; the closed callback reports the end.
    void Show(TwControl* owner) override;
    // Below a menu-bar caption at the screen point, without a modal run; the bar hears of the
    // end through TwMenuBarT::OnMenuClosed.
    void ShowFromMenuBar(std::int32_t x, std::int32_t y, TwControl* owner, TwMenuBarT<TwMenu>* bar);
    // Lays the menu out at its content size (at most the work area), at the screen point
    // shifted into the work area.
    void PlaceAt(TwPoint screenPoint);
    // Chooses the current row: opens its submenu, or for an enabled item records the choice
    // in the root, posts the item's event and closes the root with 1.
    void ChooseCurrentItem();
    void ActivateCurrentItem() { ChooseCurrentItem(); }
    // The result value becomes -1 and the root closes with 2.
    void Cancel();
    void CloseMenuChain() { Cancel(); }
    // Closes the open submenus, then reports to the bar or ends the run with the value.
    void Close(std::int32_t modalValue);
    void CloseMenu(std::int32_t modalValue) { Close(modalValue); }
    void OpenSubmenu(TwMenuBase* submenu, std::int32_t row);
    void OpenSubmenuOfItem(std::int32_t row);
    // Hides the menu and every menu it has open, unlinking them.
    static void HideSubmenuChain(TwMenuBase* menu);
    // The window that takes the focus from a menu of the chain (null when unknown): a window
    // outside the chain cancels a free-standing chain; bar menus ignore it.
    void OnFocusLost(TwControl* newFocusWindow);
    void CheckFocusTarget(TwControl* window) { OnFocusLost(window); }
    void SetColumnCount(std::int32_t count);

    // ---- the chain and the choice ----

    TwMenuBase* GetRootMenu() noexcept;
    TwMenuBase* GetParentMenu() const noexcept { return parentMenu; }
    TwMenuBase* GetOpenSubmenu() const noexcept { return openSubmenu; }
    TwMenuBarT<TwMenu>* GetMenuBar() const noexcept { return menuBar; }
    TwMenuItem* GetChosenMenuItem() const noexcept { return chosenItem; }
    std::int32_t GetResultValue() const noexcept { return resultValue; }
    bool HasSubmenuColumn() const noexcept { return submenuColumn; }
    // Whether the menu holds the input grab of its chain now.
    bool HoldsInputGrab() const noexcept { return grab != nullptr && grab->IsHeld(); }

    // ---- TwControl and the list box ----

    // The size the items ask for; fixes the row height and the column count as side effects.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    void DrawItemContent(TwDrawer& drawer, const TwContentRef& content, const TwRect& rect,
                         std::uint8_t drawState, std::int32_t index) override;
    void OnItemClick(const TwSystemEvent& event, std::int32_t index) override;
    // Measures the caption content of the menu item itself.
    std::int32_t MeasureItemHeight(std::int32_t index) override;

protected:
    bool SavesItemStates() const override { return false; }

private:
    void PrepareShow(TwControl* owner);
    // The first enabled item from `from` on in steps of `step`; -1 when the list ends first.
    std::int32_t NextEnabledItem(std::int32_t from, std::int32_t step);
    // Up, Down, Home, End, Page Up and Page Down land on enabled items only, so separators and
    // disabled entries are passed over; a move that finds none does nothing. False for other
    // keys.
    bool MoveOverEnabledItems(const TwSystemEvent& event);
    void UpdateSubmenuColumn();
    // Takes the grab for the chain when this is a shown root menu, and gives it back.
    void TakeGrab();
    void ReleaseGrab() noexcept;
    TwPoint GetScreenPosition() const;
    std::int32_t ArrowWidth();
    void OnCurrentItemChanged(const TwOnNotifyParams& params);
    void OnFocusCheck(const TwOnNotifyParams& params);
    bool ChainHasActiveWindow();

    TwMenuItem* chosenItem = nullptr;
    std::int32_t resultValue = -1;
    bool submenuColumn = false;
    TwMenuBase* openSubmenu = nullptr;
    TwMenuBase* parentMenu = nullptr;
    TwMenuBarT<TwMenu>* menuBar = nullptr;
    std::int32_t arrowGap = DefaultArrowGap;
    std::unique_ptr<TwPopupInputGrab> grab; // held while this root menu is shown
    TwOnNotify focusCheck;                  // posted when the window lost the focus
};

// The popup menu over an item type derived from TwMenuItem.
template <typename Item>
class TwMenuT : public TwListBoxT<Item, TwMenuBase> {
public:
    TwMenuT(TwControl* owner, const TwString& name) : TwListBoxT<Item, TwMenuBase>(owner, name) {
        this->EnsureItemList();
    }

    TwMenuItem* GetMenuItem(std::int32_t index) const override { return this->GetItem(index); }
    // The chosen item as the item type (read from the root menu).
    Item* GetChosenItem() const noexcept { return static_cast<Item*>(this->GetChosenMenuItem()); }
};

// The menu that the framework builds in code and from XML.
class TwMenu : public TwMenuT<TwMenuItem> {
public:
    explicit TwMenu(TwControl* owner = nullptr, const TwString& name = TwString())
        : TwMenuT(owner, name) {}

    // The list attributes, then one single-line item per "item" element ("text", "icon" by
    // name, "id"); an element with "item" children of its own becomes an owned submenu read
    // from the same element.
    void LoadFromXml(TwXMLItem& element) override;
    // Appends a disabled item of value 0 that shows a horizontal rule.
    void AddSeparator();
};
