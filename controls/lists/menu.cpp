// TwMenuBase and TwMenu: showing, sizing and placing popup menus, submenus, choosing and
// closing, keys and focus, drawing of the submenu column, XML and separators.
#include "controls/lists/menu.h"
#include "controls/core/top_window.h"

#include "controls/basic/rich_text.h"
#include "controls/containers/scroll_bar.h"
#include "controls/lists/menu_bar.h"
#include "foundation/string/conversion.h"
#include "windows/bitmap.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// Extra width of a row beyond its widest content, and extra height beyond its tallest.
constexpr std::int32_t RowWidthPadding = 4;
constexpr std::int32_t RowHeightPadding = 2;
// Alignment "left,center".
constexpr std::uint8_t LeftCenter = 1;

// These keys are handled by the menu itself on key down. OnEvent uses this test to swallow their
// key up as well, so the list box does not act on the release of a key whose press it did not get.
bool IsMenuKey(std::int32_t key) {
    return key == TwVirtualKey::Return || key == TwVirtualKey::Escape ||
           key == TwVirtualKey::Space || key == TwVirtualKey::Left || key == TwVirtualKey::Right;
}

// The root menus shown now, each holding the input grab of its chain. GUI thread.
std::vector<TwMenuBase*>& ShownRootMenus() {
    // The pointers do not own the menus. TakeGrab adds an entry and ReleaseGrab removes it, also
    // from the destructor, so no entry outlives its menu.
    static std::vector<TwMenuBase*> menus;
    return menus;
}

// A modal run takes the input: every open chain but the running menu's own is cancelled first.
void CloseMenusBeforeModalRun(TwControl& window) {
    auto* running = dynamic_cast<TwMenuBase*>(&window);
    // The loop runs over a copy because Cancel() leads through Close() to ReleaseGrab(), which
    // erases the menu from the shared list and would invalidate the iteration.
    const std::vector<TwMenuBase*> open = ShownRootMenus();
    for (TwMenuBase* menu : open) {
        // A menu run modally has already taken its grab and is in the list itself when the run
        // starts, so its own chain must be spared. For a window that is not a menu the cast gives
        // null and all chains are cancelled.
        if (running == nullptr || running->GetRootMenu() != menu) {
            menu->Cancel();
        }
    }
}

bool HasItemChildren(const TwXMLItem& element) {
    for (TwXMLItem* child : element.GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TwMenuBase::TwMenuBase(TwControl* owner, const TwString& name) : TwListBoxBase(nullptr, name) {
    InitWindow(owner, TwString(), 0, {0, 0}, {1, 1}, 0);
    SetWindowKind(TwWindowKind::PopupMenu);
    TwControl::SetModalRunHook(&CloseMenusBeforeModalRun);
    // Together with SelectOnMove this opens submenus under the mouse: moving onto a row makes it
    // current, and the change of the current row opens that row's submenu.
    SelectEvent.AddHandler(this, &TwMenuBase::OnCurrentItemChanged);
    focusCheck.AddHandler(this, &TwMenuBase::OnFocusCheck);
    SetOption(SelectOnMove, true);
    SetOption(SkipDisabledItems, true);
    SetOption(ComputeColumnCount, false);
    GetScrollBar()->GetFlags().SetVisible(false);
    GetFlags().SetAutoDetectMinimalSize(false);
    GetFlags().SetMoveToScreenCenter(false);
    GetFlags().SetAutoSaveState(false);
    GetFlags().SetMovable(false);
    GetFlags().SetResizableX(false);
    GetFlags().SetResizableY(false);
    // OpenSubmenu activates the parent again after showing a submenu, so the submenu has to react
    // to the mouse without being the active window.
    GetFlags().SetMouseWhileInactive(true);
    SetDefaultSize();
    SetControlTypeValue(TwControlType::Menu);
    SetCaptionTypeValue(TwCaptionType::NoCaption);
}

TwMenuBase::~TwMenuBase() {
    DisconnectEvents();
    // Besides giving back the grab this takes the menu out of the shown root menus, which would
    // otherwise keep a dangling pointer.
    ReleaseGrab();
    // The neighbours are unlinked on both sides, but just where they still point back here; a
    // parent may have opened another submenu since.
    if (parentMenu != nullptr && parentMenu->openSubmenu == this) {
        parentMenu->openSubmenu = nullptr;
    }
    if (openSubmenu != nullptr && openSubmenu->parentMenu == this) {
        openSubmenu->parentMenu = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Size and placement

std::int32_t TwMenuBase::ArrowWidth() {
    TwStyle* style = GetStyle();
    TwBitmap* icon = style != nullptr ? style->GetIcon(TwStdIcon::Right, this, 0) : nullptr;
    return icon != nullptr ? icon->GetWidth() : 0;
}

// The result is cached for drawing. GetContentSize refreshes it, so a submenu attached later shows
// its arrow after the next layout.
void TwMenuBase::UpdateSubmenuColumn() {
    submenuColumn = false;
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count && !submenuColumn; ++index) {
        submenuColumn = GetMenuItem(index)->submenu != nullptr;
    }
}

void TwMenuBase::GetContentSize(std::int32_t& x, std::int32_t& y) {
    std::int32_t listWidth = 0;
    std::int32_t listHeight = 0;
    TwListBoxBase::GetContentSize(listWidth, listHeight);
    const TwRect area = GetWorkArea(this);
    // The edges are inclusive, hence the + 1: an area from 0 to 1919 is 1920 pixels wide.
    const std::int32_t areaWidth = area.right - area.left + 1;
    const std::int32_t areaHeight = area.bottom - area.top + 1;
    UpdateSubmenuColumn();
    TwStyle* style = GetStyle();
    std::int32_t extra = submenuColumn ? ArrowWidth() + arrowGap : 0;
    if (HasOption(ItemChecks) && style != nullptr) {
        extra += style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) + 2 * GetCheckMargin();
    }
    // Starting above zero keeps the divisors rowHeight and rowWidth below positive when the menu
    // is empty or there is no drawer to measure with.
    std::int32_t rowWidth = extra + 1;
    std::int32_t tallest = 1;
    const std::int32_t count = GetItemCount();
    {
        TwDrawScope scope(*this);
        if (TwDrawer* drawer = scope.GetDrawer()) {
            for (std::int32_t index = 0; index < count; ++index) {
                const TwContentRef& content = GetMenuItem(index)->content;
                std::int32_t used = 0;
                const std::int32_t height =
                    content->MeasureForWidth(content, *drawer, areaWidth - extra, &used);
                rowWidth = std::max(rowWidth, used + extra);
                tallest = std::max(tallest, height);
            }
        }
    }
    rowWidth += RowWidthPadding;
    const std::int32_t rowHeight = std::max(GetItemHeight(), tallest + RowHeightPadding);
    SetOption(ItemHeightInPixels, true);
    SetItemSize(rowHeight);
    // At least one row counts as fitting, even if it is taller than the work area, so the division
    // on the next line stays valid.
    const std::int32_t rowsThatFit = std::max(areaHeight / rowHeight, 1);
    // Rounds up: 100 items of 20 pixels in an area 1080 high give 54 rows per column and (100 +
    // 53) / 54 = 2 columns, then (100 + 1) / 2 = 50 rows, 1000 pixels high. The column count
    // already set is a lower bound, the area's width an upper one, and one column remains in any
    // case.
    std::int32_t columns = (count + rowsThatFit - 1) / rowsThatFit;
    columns = std::max(columns, GetColumnCount());
    columns = std::min(columns, areaWidth / rowWidth);
    columns = std::max(columns, 1);
    const std::int32_t rows = (count + columns - 1) / columns;
    SetColumnCount(columns);
    x = std::max(listWidth, rowWidth * columns);
    y = std::max(listHeight, rowHeight * rows);
}

std::int32_t TwMenuBase::MeasureItemHeight(std::int32_t index) {
    std::int32_t width = GetClientRect().right - GetClientRect().left + 1;
    TwStyle* style = GetStyle();
    if (HasOption(ItemChecks) && GetMenuItem(index)->HasCheckBoxBit() && style != nullptr) {
        width -= style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) + 2 * GetCheckMargin();
    }
    const TwContentRef& content = GetMenuItem(index)->content;
    TwDrawScope scope(*this);
    std::int32_t height = 0;
    if (TwDrawer* drawer = scope.GetDrawer()) {
        // With no width left for wrapping, the content is measured at its natural size;
        // naturalWidth is just filled for the call. The result is raised to at least 1 below.
        if (width > 0) {
            height = content->MeasureForWidth(content, *drawer, width, nullptr);
        } else {
            std::int32_t naturalWidth = 0;
            content->Measure(content, *drawer, naturalWidth, height);
        }
    }
    return std::max(height, 1);
}

void TwMenuBase::SetColumnCount(std::int32_t count) {
    TwAssertGuiThread(*this);
    SetColumnCountValue(count);
    if (GetFlags().IsRealized()) {
        Refresh();
    }
}

void TwMenuBase::PlaceAt(TwPoint screenPoint) {
    TwAssertGuiThread(*this);
    std::int32_t width = 0;
    std::int32_t height = 0;
    // This call also fixes the row height and the column count, so it has to come before the
    // window gets its size.
    GetContentSize(width, height);
    std::int32_t outerWidth = width;
    std::int32_t outerHeight = height;
    if (TwStyle* style = GetStyle()) {
        style->GetOuterSize(*this, width, height, outerWidth, outerHeight, false);
    }
    // A menu with more rows than fit across the work area (a list of thousands) is cut to the
    // work area instead of getting a window larger than the screen: its rows then scroll with
    // the current row, as a list box does.
    const TwRect area = GetWorkAreaAt(screenPoint);
    outerWidth = std::min(outerWidth, area.right - area.left + 1);
    outerHeight = std::min(outerHeight, area.bottom - area.top + 1);
    SetSize({std::max(outerWidth, 1), std::max(outerHeight, 1)});
    SetPositionInWorkArea(screenPoint);
}

// The native window's rectangle takes precedence over the stored position, which serves while
// there is no native window.
TwPoint TwMenuBase::GetScreenPosition() const {
    if (TwNativeWindow* native = GetNativeWindow()) {
        const TwRect rect = native->GetRect();
        return {rect.left, rect.top};
    }
    return GetPositionValue();
}

void TwMenuBase::PrepareShow(TwControl* owner) {
    if (owner != KeepCurrentOwner()) {
        InheritStyle(owner);
    }
    TwPoint cursor;
    if (TwWindows* windows = GetWindows()) {
        cursor = windows->GetWindowSystem().GetCursorPos();
    }
    PlaceAt(cursor);
    // The state of an earlier showing is dropped, which also makes this menu the root of a new
    // chain that belongs to no bar. A result value of -1 stands for no choice.
    chosenItem = nullptr;
    openSubmenu = nullptr;
    parentMenu = nullptr;
    menuBar = nullptr;
    resultValue = -1;
}

void TwMenuBase::TakeGrab() {
    // The grab needs a native window, so callers show the menu first. Without one, the menu
    // neither grabs nor enters the list of shown root menus.
    TwNativeWindow* native = GetNativeWindow();
    if (native == nullptr) {
        return;
    }
    // The old grab has to go before the new one is constructed; assigning alone would create the
    // second while the first is still held. It also prevents a double entry in the list.
    ReleaseGrab();
    grab = std::make_unique<TwPopupInputGrab>(native);
    ShownRootMenus().push_back(this);
}

// May be called repeatedly: without a grab or a list entry it does nothing. Closing, the Hidden
// event and the destructor all end up here.
void TwMenuBase::ReleaseGrab() noexcept {
    grab.reset();
    std::vector<TwMenuBase*>& shown = ShownRootMenus();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

// ---------------------------------------------------------------------------------------------
// Showing

std::int32_t TwMenuBase::ShowModal(TwControl* owner) {
    TwAssertGuiThread(*this);
    PrepareShow(owner);
    std::int32_t result = 0;
    try {
        // The window is shown and the grab taken before the run blocks.
        if (owner != KeepCurrentOwner()) {
            SetOwner(owner != nullptr ? owner->GetRoot() : nullptr);
        }
        ShowWindow();
        TakeGrab();
        // The owner was set above, so the base is told to keep it. The grab is already in place at
        // this point, which is why CloseMenusBeforeModalRun has to recognise this chain.
        TwControl::ShowModal(KeepCurrentOwner());
        // The result comes from the value recorded in the root, not from the modal run. An item of
        // value 7 gives 1; a cancel leaves -1 and gives 2, as does choosing an item whose own
        // value is -1.
        result = resultValue != -1 ? 1 : 2;
    } catch (...) {
        // If the run throws, the submenus, the grab and the window are cleaned up before the
        // exception goes on, so no popup stays behind holding the input.
        HideSubmenuChain(openSubmenu);
        openSubmenu = nullptr;
        ReleaseGrab();
        if (GetFlags().IsVisible()) {
            HideWindow();
        }
        throw;
    }
    ReleaseGrab();
    return result;
}

void TwMenuBase::Show(TwControl* owner) {
    TwAssertGuiThread(*this);
    PrepareShow(owner);
    TwControl::Show(owner);
    // Comes after Show, because TakeGrab works on the native window.
    TakeGrab();
}

void TwMenuBase::ShowFromMenuBar(std::int32_t x, std::int32_t y, TwControl* owner,
                                 TwMenuBarT<TwMenu>* bar) {
    TwAssertGuiThread(*this);
    InheritStyle(owner);
    if (owner != nullptr) {
        SetOwner(owner->GetRoot());
    }
    PlaceAt({x, y});
    // The link to the bar changes how the menu ends: Close reports to the bar instead of ending a
    // run, and OnFocusLost leaves the chain alone.
    menuBar = bar;
    chosenItem = nullptr;
    parentMenu = nullptr;
    resultValue = -1;
    ShowWindow();
    ActivateWindow();
    UpdateWindow();
    TakeGrab();
}

// ---------------------------------------------------------------------------------------------
// Submenus

TwMenuBase* TwMenuBase::GetRootMenu() noexcept {
    TwMenuBase* menu = this;
    while (menu->parentMenu != nullptr) {
        menu = menu->parentMenu;
    }
    return menu;
}

void TwMenuBase::OpenSubmenuOfItem(std::int32_t row) {
    if (!IsValidIndex(row)) {
        return;
    }
    TwMenuItem* item = GetMenuItem(row);
    // A disabled row, or one without a submenu, passes null, which closes the submenu left open by
    // the previous row.
    OpenSubmenu(item->IsEnabled() ? item->submenu : nullptr, row);
}

void TwMenuBase::HideSubmenuChain(TwMenuBase* menu) {
    while (menu != nullptr) {
        // The next link is read before it is cleared, and the link is cleared before the window is
        // hidden, so events caused by hiding find this menu already detached from its submenu.
        TwMenuBase* next = menu->openSubmenu;
        menu->openSubmenu = nullptr;
        if (menu->GetFlags().IsVisible()) {
            menu->HideWindow();
        }
        menu = next;
    }
}

void TwMenuBase::OpenSubmenu(TwMenuBase* submenu, std::int32_t row) {
    TwAssertGuiThread(*this);
    // Covers moving within the row whose submenu is open, and also closing when none is open,
    // where both pointers are null.
    if (submenu == openSubmenu) {
        return;
    }
    HideSubmenuChain(openSubmenu);
    // The links in both directions are set before the submenu's window is shown, so a focus check
    // finds the submenu by walking the chain from the root and does not cancel it.
    openSubmenu = submenu;
    if (submenu == nullptr) {
        return;
    }
    submenu->SetOwner(this);
    const TwPoint origin = GetScreenPosition();
    const TwRect rowRect = GetItemRect(row);
    const std::int32_t top = TwIsEmptyRect(rowRect) ? 0 : rowRect.top;
    // The submenu goes to the right of this menu, level with its row: a menu at (100, 200) that is
    // 150 wide with the row's top at 40 asks for (250, 240). PlaceAt then shifts it into the work
    // area.
    submenu->PlaceAt({origin.x + GetEffectiveSize().x, origin.y + top});
    submenu->chosenItem = nullptr;
    submenu->openSubmenu = nullptr;
    submenu->parentMenu = this;
    submenu->menuBar = nullptr;
    submenu->ShowWindow();
    // This menu is activated again, so the arrow keys keep moving in it. The Right key is what
    // activates the submenu.
    ActivateWindow();
}

void TwMenuBase::OnCurrentItemChanged(const TwOnNotifyParams&) {
    // The current row may also change while the menu is hidden; no submenu may pop up then.
    if (GetFlags().IsVisible()) {
        OpenSubmenuOfItem(GetCurrentIndex());
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing and closing

void TwMenuBase::ChooseCurrentItem() {
    TwAssertGuiThread(*this);
    const std::int32_t row = GetCurrentIndex();
    if (!IsValidIndex(row)) {
        return;
    }
    TwMenuItem* item = GetMenuItem(row);
    if (item->submenu != nullptr) {
        OpenSubmenuOfItem(row);
        return;
    }
    if (!item->IsEnabled()) {
        return;
    }
    TwMenuBase* root = GetRootMenu();
    root->chosenItem = item;
    // Posted rather than called directly, so the handlers do not run in the middle of closing the
    // chain.
    item->notifyEvent.Post(GetWindows(), TwOnNotifyParams{nullptr, item});
    // Recorded before Close, because ShowModal reads the value once the run has ended.
    root->resultValue = item->value;
    root->Close(1);
}

void TwMenuBase::Cancel() {
    TwAssertGuiThread(*this);
    // Called on a submenu, this resets its own value as well as the root's, which is the one
    // ShowModal reads.
    resultValue = -1;
    TwMenuBase* root = GetRootMenu();
    root->resultValue = -1;
    root->Close(2);
}

void TwMenuBase::Close(std::int32_t modalValue) {
    TwAssertGuiThread(*this);
    // Submenus and the grab go first, so whoever hears of the end, the bar or the caller of the
    // run, finds the input released. The row is not used when the submenu is null.
    OpenSubmenu(nullptr, -1);
    ReleaseGrab();
    if (menuBar != nullptr) {
        menuBar->OnMenuClosed(dynamic_cast<TwMenu*>(this), modalValue);
        return;
    }
    EndModal(modalValue);
}

bool TwMenuBase::ChainHasActiveWindow() {
    for (TwMenuBase* menu = GetRootMenu(); menu != nullptr; menu = menu->openSubmenu) {
        if (menu->GetWindowState().IsActive()) {
            return true;
        }
    }
    return false;
}

void TwMenuBase::OnFocusLost(TwControl* newFocusWindow) {
    TwMenuBase* root = GetRootMenu();
    // Hiding a menu can itself take the focus away; a root that is no longer visible has nothing
    // left to cancel.
    if (root->menuBar != nullptr || !root->GetFlags().IsVisible()) {
        return;
    }
    if (newFocusWindow != nullptr) {
        for (TwMenuBase* menu = root; menu != nullptr; menu = menu->openSubmenu) {
            // The comparison uses the root of the focused window, so focus in a control inside a
            // menu counts as being in the chain.
            if (menu == newFocusWindow->GetRoot()) {
                return;
            }
        }
    } else if (ChainHasActiveWindow()) {
        return;
    }
    Cancel();
}

void TwMenuBase::OnFocusCheck(const TwOnNotifyParams&) {
    // The window that took the focus is told after this one lost it; by now it is known
    // whether it belongs to the chain.
    OnFocusLost(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Input and drawing

void TwMenuBase::OnItemClick(const TwSystemEvent& event, std::int32_t index) {
    TwListBoxBase::OnItemClick(event, index);
    // The base call handles the click first, then the release chooses the current row. Keyboard
    // moves also come through here with their key event and therefore move without choosing.
    if (event.type == TwSystemEvent::LeftButtonUp) {
        ChooseCurrentItem();
    }
}

std::int32_t TwMenuBase::OnEvent(const TwSystemEvent& event) {
    switch (event.type) {
    case TwSystemEvent::Hidden:
        // However the window was hidden (a choice, a cancel, the owner closing or going away,
        // the end of a modal run), the grab goes with it.
        ReleaseGrab();
        return TwListBoxBase::OnEvent(event);
    case TwSystemEvent::FocusChange:
        if (!event.gained && GetFlags().IsVisible()) {
            focusCheck.Post(GetWindows(), TwOnNotifyParams{nullptr, this});
        }
        return TwListBoxBase::OnEvent(event);
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::RightButtonDown: {
        // A press outside the window reaches it only through the grab: the user clicked
        // beside every menu of the program.
        const TwPoint size = GetEffectiveSize();
        // Coordinates are relative to the window: at a width of 150, x from 0 to 149 is inside and
        // 150 is outside.
        if (event.x < 0 || event.y < 0 || event.x >= size.x || event.y >= size.y) {
            Cancel();
            return 1;
        }
        return TwListBoxBase::OnEvent(event);
    }
    case TwSystemEvent::KeyDown:
        switch (event.key) {
        case TwVirtualKey::Return:
        case TwVirtualKey::Space:
            ChooseCurrentItem();
            return 1;
        case TwVirtualKey::Escape:
            Cancel();
            return 1;
        case TwVirtualKey::Left:
            if (parentMenu != nullptr) {
                TwMenuBase* parent = parentMenu;
                // The parent is activated while this window is still shown, so the focus stays
                // within the chain. It is held in a local because the link is cleared before
                // hiding.
                parent->ActivateWindow();
                parent->openSubmenu = nullptr;
                parentMenu = nullptr;
                HideSubmenuChain(this);
            } else if (menuBar != nullptr) {
                menuBar->DispatchEvent(event);
            }
            return 1;
        case TwVirtualKey::Right: {
            const std::int32_t row = GetCurrentIndex();
            if (IsValidIndex(row) && GetMenuItem(row)->submenu != nullptr) {
                OpenSubmenuOfItem(row);
                // A disabled row opens nothing, so there may be no submenu to move into.
                if (openSubmenu != nullptr) {
                    openSubmenu->ActivateWindow();
                }
            } else if (menuBar != nullptr) {
                menuBar->DispatchEvent(event);
            }
            return 1;
        }
        default:
            if (MoveOverEnabledItems(event)) {
                return 1;
            }
            return TwListBoxBase::OnEvent(event);
        }
    case TwSystemEvent::KeyUp:
        if (IsMenuKey(event.key)) {
            return 1;
        }
        return TwListBoxBase::OnEvent(event);
    default:
        return TwListBoxBase::OnEvent(event);
    }
}

std::int32_t TwMenuBase::NextEnabledItem(std::int32_t from, std::int32_t step) {
    // There is no wrapping: a start outside the list gives -1 at once.
    for (std::int32_t index = from; IsValidIndex(index); index += step) {
        if (GetMenuItem(index)->IsEnabled()) {
            return index;
        }
    }
    return -1;
}

bool TwMenuBase::MoveOverEnabledItems(const TwSystemEvent& event) {
    const std::int32_t current = GetCurrentIndex();
    // Vertical moves step by the column count and so stay in their column: with 3 columns, Down
    // from row 4 tries 7, then 10. The minimum of 1 matters because a step of 0 would loop forever
    // on a disabled item.
    const std::int32_t row = std::max(GetColumnCount(), 1);
    std::int32_t target = -1;
    switch (event.key) {
    case TwVirtualKey::Up:
        target = NextEnabledItem(current - row, -row);
        break;
    case TwVirtualKey::Down:
        target = NextEnabledItem(current + row, row);
        break;
    case TwVirtualKey::Home:
        target = NextEnabledItem(0, 1);
        break;
    case TwVirtualKey::End:
        target = NextEnabledItem(GetItemCount() - 1, -1);
        break;
    case TwVirtualKey::PageUp:
        target = NextEnabledItem(current - GetVisibleCount(), -1);
        break;
    case TwVirtualKey::PageDown:
        target = NextEnabledItem(current + GetVisibleCount(), 1);
        break;
    default:
        return false;
    }
    if (target >= 0) {
        OnItemClick(event, target);
    }
    // The key counts as handled even if no enabled row was found; otherwise the list box would
    // carry out its own move.
    return true;
}

std::int32_t TwMenuBase::HitTest(std::int32_t x, std::int32_t y, TwCursor*&) {
    const std::int32_t index = IndexAt(x, y);
    return IsValidIndex(index) && TwRectContains(GetItemRect(index), x, y) ? TwStdCursor::Link
                                                                           : TwStdCursor::No;
}

void TwMenuBase::DrawItemContent(TwDrawer& drawer, const TwContentRef& content, const TwRect& rect,
                                 std::uint8_t drawState, std::int32_t index) {
    TwRect contentRect = rect;
    if (submenuColumn) {
        const std::int32_t arrow = ArrowWidth();
        TwRect column = rect;
        // With a rect from 0 to 199, a gap of 12 and an arrow 8 wide, the column starts at 180 and
        // the content ends at 179. Rows without a submenu give up the same width, so their content
        // ends at the same edge.
        column.left = rect.right - (arrowGap + arrow) + 1;
        if (IsValidIndex(index) && GetMenuItem(index)->submenu != nullptr) {
            const TwContentRef icon = TwContentRef::FromIcon(TwStdIcon::Right, 0);
            icon->Draw(icon, drawer, column);
        }
        contentRect.right = rect.right - (arrowGap + arrow);
    }
    TwListBoxBase::DrawItemContent(drawer, content, contentRect, drawState, index);
}

// ---------------------------------------------------------------------------------------------
// TwMenu

void TwMenu::LoadFromXml(TwXMLItem& element) {
    TwListBoxBase::LoadFromXml(element);
    for (TwXMLItem* child : element.GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") != 0) {
            continue;
        }
        const TwString text = child->GetAttribute("text");
        std::int32_t icon = TwMenuItem::NoIcon;
        if (const TwAttribute* attribute = child->FindAttribute("icon")) {
            // A name that parses to a negative value becomes icon 0, whereas a missing attribute
            // keeps NoIcon.
            icon = std::max(TwStdIcon::ParseName(attribute->value), 0);
        }
        const auto value = static_cast<std::int32_t>(ParseInteger(child->GetAttribute("id", "0")));
        auto item = std::make_unique<TwMenuItem>(text, icon, value);
        // The plain pointer is kept because release() empties the unique_ptr, and the submenu is
        // attached after the item has joined the list.
        TwMenuItem* added = item.get();
        AddItem(item.release());
        if (HasItemChildren(*child)) {
            auto submenu = std::make_unique<TwMenu>();
            // The submenu reads the same element as its item, so list attributes on it, such as
            // "columncount", apply to the submenu. The recursion ends at elements without "item"
            // children.
            submenu->LoadFromXml(*child);
            added->SetSubmenu(submenu.release(), true);
        }
    }
}

void TwMenu::AddSeparator() {
    TwAssertGuiThread(*this);
    TwContentRef content = TwContentRef::FromSTML(std::make_shared<TwSTML>(TwString("<hline>")));
    content.MakeUnique().alignment = LeftCenter;
    auto item = std::make_unique<TwMenuItem>(content, 0);
    // Being disabled makes the keyboard moves pass over the separator and ChooseCurrentItem ignore
    // it.
    item->SetFeature(TwListBoxItemBaseWithFeatures::Enabled, false);
    AddItem(item.release());
}
