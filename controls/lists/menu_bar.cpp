// TwMenuBarT: captions and their geometry, open mode and the menus it shows, input, drawing
// and the XML reader of TwMenuBar.
#include "controls/lists/menu_bar.h"

#include "controls/core/drawer_using_style.h"
#include "controls/lists/menu.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// Clears a bar item's menu link when the menu is destroyed before the item.
template <typename Item>
class ItemCorrector final : public TwObject {
public:
    // The corrector sits in the menu's attachment table and points back at the bar item. Setting
    // item to null disarms it, and Item's destructor does this before the corrector goes away, so
    // that the destructor below writes into an Item only while that Item is alive.
    explicit ItemCorrector(Item* corrected) : item(corrected) {}
    ~ItemCorrector() override {
        if (item != nullptr) {
            item->menu = nullptr;
        }
    }
    Item* item;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

template <typename Menu>
TwMenuBarT<Menu>::Item::Item(const TwContentRef& caption, Menu* itemMenu, bool ownsItemMenu,
                             bool isEnabled)
    : content(caption), menu(itemMenu), ownsMenu(ownsItemMenu), enabled(isEnabled) {
    // A caption without a menu gets no corrector; its menu link stays null and a click treats it
    // as a button.
    if (menu != nullptr) {
        menu->SetAttachment(ItemCorrectorTag, std::make_unique<ItemCorrector<Item>>(this));
    }
}

// Either side may die first. If the menu goes first, its corrector has already cleared the link
// and nothing is done here. Otherwise the corrector must be disarmed before it is destroyed, in
// both the owned and the unowned case.
template <typename Menu>
TwMenuBarT<Menu>::Item::~Item() {
    if (menu != nullptr) {
        if (ownsMenu) {
            Menu* owned = menu;
            if (auto* corrector =
                    static_cast<ItemCorrector<Item>*>(owned->GetAttachment(ItemCorrectorTag))) {
                corrector->item = nullptr;
            }
            // The link is cleared before the delete, so nothing that runs during the menu's
            // destruction can reach the dying menu through this item.
            menu = nullptr;
            delete owned;
        } else {
            if (auto* corrector =
                    static_cast<ItemCorrector<Item>*>(menu->GetAttachment(ItemCorrectorTag))) {
                corrector->item = nullptr;
            }
            // An unowned menu lives on, so its corrector is taken out; left there, it would keep a
            // pointer to a destroyed Item, though a disarmed one.
            menu->SetAttachment(ItemCorrectorTag, nullptr);
        }
    }
    userData.Clear();
    content.Release();
}

template <typename Menu>
TwMenuBarT<Menu>::TwMenuBarT(TwControl* parent, const TwString& name) : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::MenuBar);
    SetDefaultSize();
}

template <typename Menu>
TwMenuBarT<Menu>::~TwMenuBarT() {
    DisconnectEvents();
    // Clearing here, rather than leaving it to member destruction, deletes the captions and their
    // owned menus while the bar's other members and its TwControl base still exist.
    items.clear();
}

template <typename Menu>
void TwMenuBarT<Menu>::AddItem(std::unique_ptr<Item> item) {
    TwAssertGuiThread(*this);
    items.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------------------
// Geometry

template <typename Menu>
std::int32_t TwMenuBarT<Menu>::StyleSize(TwStyleSize size) const {
    // Without a style each margin and the overlap count as 0, so captions are then laid out edge
    // to edge.
    TwStyle* style = GetStyle();
    return style != nullptr ? style->GetSize(size) : 0;
}

// Positions are summed from the left on each call, so they follow the measured widths at once.
// Right and bottom edges are inclusive, hence the -1. With client.left 0, margins 6 and 6, overlap
// 1 and widths 40 and 30, the first caption spans 0 to 51 and the second 51 to 92: they share
// column 51.
template <typename Menu>
TwRect TwMenuBarT<Menu>::GetItemRect(std::int32_t index) const {
    const TwRect& client = GetClientRect();
    if (items.empty()) {
        return client;
    }
    const std::int32_t left = StyleSize(TwStyleSizeMenuBarLeftSize);
    const std::int32_t right = StyleSize(TwStyleSizeMenuBarRightSize);
    const std::int32_t overlap = StyleSize(TwStyleSizeMenuBarOverlapSize);
    std::int32_t x = client.left;
    for (std::int32_t earlier = 0; earlier < index && earlier < GetItemCount(); ++earlier) {
        x += GetItem(earlier)->width + left + right - overlap;
    }
    const std::int32_t width = IsValidItem(index) ? GetItem(index)->width : 0;
    return {x, client.top, x + width + left + right - 1, client.bottom};
}

template <typename Menu>
std::int32_t TwMenuBarT<Menu>::ItemAt(std::int32_t x, std::int32_t y) const {
    // The search runs from the left, so a column shared by two overlapping captions belongs to the
    // earlier one. In the example of GetItemRect, x = 51 yields index 0.
    for (std::int32_t index = 0; index < GetItemCount(); ++index) {
        if (TwRectContains(GetItemRect(index), x, y)) {
            return index;
        }
    }
    return -1;
}

// Widths stored here feed GetItemRect and so drawing, hit testing and menu placement; they must be
// measured again when the height changes.
template <typename Menu>
void TwMenuBarT<Menu>::UpdateItemSizes(std::int32_t height) {
    TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    for (const std::unique_ptr<Item>& item : items) {
        TwContentData& data = item->content.MakeUnique();
        data.alignment = 0;
        item->width = 0;
        item->height = 0;
        // With no drawer nothing can be measured, and the sizes stay at the 0 set above instead of
        // keeping stale values.
        if (drawer == nullptr) {
            continue;
        }
        data.Measure(item->content, *drawer, item->width, item->height);
        // Only a caption lower than the bar is laid out again. One measured at 20 in a bar of 30
        // gets the width needed for height 30, but no less than its measured width; one that
        // cannot wrap keeps its measured size.
        if (item->height < height && data.IsWrappable(item->content)) {
            item->width =
                std::max(item->width, data.WidthForHeight(item->content, *drawer, height));
            item->height = height;
        }
    }
}

template <typename Menu>
void TwMenuBarT<Menu>::UpdateClipRect() {
    TwControl::UpdateClipRect();
    // The client rectangle is read after the base call, so captions are measured against the
    // updated one. Its edges are inclusive: top 0 and bottom 23 make a height of 24.
    UpdateItemSizes(GetClientRect().bottom - GetClientRect().top + 1);
}

template <typename Menu>
void TwMenuBarT<Menu>::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
    if (items.empty()) {
        return;
    }
    // y is still 0 here, so no caption is stretched and the natural sizes are measured. This
    // overwrites the sizes stored for the current bar height until UpdateClipRect measures again.
    UpdateItemSizes(y);
    const std::int32_t left = StyleSize(TwStyleSizeMenuBarLeftSize);
    const std::int32_t right = StyleSize(TwStyleSizeMenuBarRightSize);
    const std::int32_t overlap = StyleSize(TwStyleSizeMenuBarOverlapSize);
    for (const std::unique_ptr<Item>& item : items) {
        x += item->width + left + right;
        y = std::max(y, item->height);
    }
    // Neighbours overlap once per gap, one time fewer than there are captions. Widths 40 and 30
    // with margins 6 and 6 and overlap 1 give 52 + 42 - 1 = 93, which matches the last inclusive
    // edge of 92 in GetItemRect.
    x -= overlap * (GetItemCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Drawing

template <typename Menu>
void TwMenuBarT<Menu>::DrawContents(TwDrawer& drawer) {
    if (items.empty()) {
        return;
    }
    const std::uint8_t state = GetDrawState();
    TwRect saved;
    drawer.GetClipRect(saved);
    const TwRect& client = GetClientRect();
    const std::int32_t barHeight = GetEffectiveSize().y;
    const std::int32_t left = StyleSize(TwStyleSizeMenuBarLeftSize);
    const std::int32_t right = StyleSize(TwStyleSizeMenuBarRightSize);
    TwStyle* style = GetStyle();
    // Each caption is clipped to its own rectangle, the client's horizontal range and the clip
    // that was active on entry. Vertically the whole bar height is allowed, because the style
    // paints the item background from row 0 to barHeight - 1, while the caption itself stays
    // within the client rectangle.
    const auto drawOne = [&](std::int32_t index) {
        const TwRect rect = GetItemRect(index);
        TwRect clip{std::max({rect.left, client.left, saved.left}), std::max(saved.top, 0),
                    std::min({rect.right, client.right, saved.right}),
                    std::min(saved.bottom, barHeight - 1)};
        if (TwIsEmptyRect(clip)) {
            return;
        }
        drawer.SetClipRect(clip);
        if (style != nullptr) {
            style->DrawMenuBarItem(*this, drawer, rect.left, 0, rect.right, barHeight - 1,
                                   index == currentItem, GetItem(index)->enabled);
        }
        DrawItem(drawer, index, {rect.left + left, rect.top, rect.right - right, rect.bottom},
                 state);
    };
    // The current caption is left for last so that its background covers the columns it shares
    // with both neighbours.
    for (std::int32_t index = 0; index < GetItemCount(); ++index) {
        if (index != currentItem) {
            drawOne(index);
        }
    }
    if (IsValidItem(currentItem)) {
        drawOne(currentItem);
    }
    drawer.SetClipRect(saved);
}

template <typename Menu>
void TwMenuBarT<Menu>::DrawItem(TwDrawer& drawer, std::int32_t index, const TwRect& rect,
                                std::uint8_t drawState) {
    // Only a style-aware drawer carries a draw state. For other drawers the cast gives null and
    // the content is drawn without one; otherwise the previous state is put back so that it does
    // not affect later drawing.
    auto* styled = dynamic_cast<TwDrawerUsingStyle*>(&drawer);
    const std::uint8_t saved = styled != nullptr ? styled->GetDrawState() : 0;
    if (styled != nullptr) {
        styled->SetDrawState(drawState);
    }
    const TwContentRef& content = GetItem(index)->content;
    content->Draw(content, drawer, rect);
    if (styled != nullptr) {
        styled->SetDrawState(saved);
    }
}

template <typename Menu>
std::int32_t TwMenuBarT<Menu>::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    const std::int32_t index = ItemAt(x, y);
    if (index >= 0 && GetItem(index)->enabled) {
        return TwStdCursor::Link;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

// ---------------------------------------------------------------------------------------------
// Open mode and menus

template <typename Menu>
void TwMenuBarT<Menu>::SetCurrentItem(std::int32_t index) {
    TwAssertGuiThread(*this);
    if ((index != currentItem || !openMode) && IsValidItem(currentItem)) {
        Item* current = GetItem(currentItem);
        if (current->enabled && current->menu != nullptr) {
            TwMenuBase::HideSubmenuChain(current->menu);
            GetFlags().SetMenuOpen(false);
        }
    }
    if (index != currentItem) {
        currentItem = index;
        Invalidate();
        PostNotify();
    }
    OpenItemMenu(index);
}

template <typename Menu>
void TwMenuBarT<Menu>::OpenItemMenu(std::int32_t index) {
    TwAssertGuiThread(*this);
    if (!openMode || !IsValidItem(index)) {
        return;
    }
    Item* item = GetItem(index);
    if (!item->enabled || item->menu == nullptr) {
        return;
    }
    const TwRect rect = GetItemRect(index);
    TwPoint windowScreen;
    if (TwNativeWindow* native = GetNativeWindow()) {
        const TwRect windowRect = native->GetRect();
        windowScreen = {windowRect.left, windowRect.top};
    }
    // The menu is placed in screen coordinates: native window corner, plus the bar's origin in the
    // window, plus the caption. With a window at (100, 50), an origin of (10, 30), rect.left 51
    // and a bar 24 high, the menu opens at (161, 104), the first row below the bar.
    const std::int32_t x = windowScreen.x + GetWindowOrigin().x + rect.left;
    const std::int32_t y = windowScreen.y + GetWindowOrigin().y + GetEffectiveSize().y;
    item->menu->ShowFromMenuBar(x, y, this, this);
    GetFlags().SetMenuOpen(true);
}

template <typename Menu>
void TwMenuBarT<Menu>::OnMenuClosed(Menu* menu, std::int32_t modalValue) {
    // Open mode goes off before SetCurrentItem is called, because that method hides the old menu
    // but would open one again if the mode were still on.
    openMode = false;
    if (modalValue == 2) {
        SetCurrentItem(currentItem);
    } else {
        // The chosen item is read before SetCurrentItem hides the menu chain and drops the
        // highlight.
        PostMenu(menu, menu != nullptr ? menu->GetChosenItem() : nullptr);
        SetCurrentItem(-1);
    }
    ActivateWindow();
}

template <typename Menu>
void TwMenuBarT<Menu>::PostMenu(Menu* menu, TwObject* item) {
    // The words carry plain addresses, which keep none of the three objects alive until the posted
    // event is handled.
    TwOnMenuParams params;
    params.word1 = reinterpret_cast<std::intptr_t>(this);
    params.word2 = reinterpret_cast<std::intptr_t>(menu);
    params.word3 = reinterpret_cast<std::intptr_t>(item);
    OnMenu.Post(GetWindows(), params);
}

// ---------------------------------------------------------------------------------------------
// Input

template <typename Menu>
std::int32_t TwMenuBarT<Menu>::ItemAtMiddle(std::int32_t windowX) {
    const TwRect& client = GetClientRect();
    // The pointer's height is ignored: the caption is looked up at the vertical middle of the
    // client rectangle, so border rows above and below the captions react too.
    return ItemAt(windowX - GetWindowOrigin().x, (client.top + client.bottom) / 2);
}

template <typename Menu>
std::int32_t TwMenuBarT<Menu>::OnEvent(const TwSystemEvent& event) {
    const std::int32_t count = GetItemCount();
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown: {
        // The toggle comes before SetCurrentItem, which reads it. A second click on the caption
        // whose menu is open turns the mode off, and the call with the same index then hides that
        // menu.
        openMode = !openMode;
        const std::int32_t index = ItemAtMiddle(event.x);
        if (IsValidItem(index) && GetItem(index)->menu == nullptr) {
            Item* item = GetItem(index);
            item->notifyEvent.Post(GetWindows(), TwOnNotifyParams{nullptr, item});
            PostMenu(nullptr, item);
            SetCurrentItem(-1);
            openMode = false;
        } else {
            SetCurrentItem(index);
        }
        return 1;
    }
    case TwSystemEvent::MouseMove:
        SetCurrentItem(ItemAtMiddle(event.x));
        return 1;
    case TwSystemEvent::MouseLeave:
        // The highlight stays while the bar has the focus, since the keys start from it, and in
        // open mode, since it marks the shown menu.
        if (!HasFocus() && !openMode) {
            SetCurrentItem(-1);
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::KeyDown:
        if (event.key == TwVirtualKey::Return) {
            // The caption does not change, so the menu is opened directly and no notification is
            // posted; with no current caption OpenItemMenu does nothing.
            openMode = true;
            OpenItemMenu(currentItem);
            return 1;
        }
        if (event.key == TwVirtualKey::Left || event.key == TwVirtualKey::Right) {
            const std::int32_t step = event.key == TwVirtualKey::Left ? -1 : 1;
            // The index is clamped and does not wrap: with three captions, Right on index 2 stays
            // at 2 and Left on index 0 stays at 0. From -1, either key gives 0.
            SetCurrentItem(std::max(std::min(count - 1, currentItem + step), 0));
            return 1;
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::KeyUp:
        // The releases of keys handled on KeyDown are consumed as well. The release of another key
        // continues into the focus case, which selects the first caption if there is none.
        if (event.key == TwVirtualKey::Return || event.key == TwVirtualKey::Left ||
            event.key == TwVirtualKey::Right) {
            return 1;
        }
        [[fallthrough]];
    case TwSystemEvent::FocusGained:
        if (currentItem < 0 && count > 0) {
            SetCurrentItem(0);
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::FocusLost:
        SetCurrentItem(-1);
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

// The member definitions are in this source, so this instantiation supplies the code that the
// header's extern declaration refers to. A bar for another menu type needs its own instantiation
// here.
template class TwMenuBarT<TwMenu>;

// ---------------------------------------------------------------------------------------------
// TwMenuBar

void TwMenuBar::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    for (TwXMLItem* child : element.GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") != 0) {
            continue;
        }
        std::unique_ptr<TwMenu> menu;
        // One nested "item" is enough to call for a menu. The menu then reads the whole child
        // element, so the loop stops at the first match instead of loading the rows once per
        // match.
        for (TwXMLItem* grandChild : child->GetSubItems()) {
            if (TwString::Compare(grandChild->GetName(), "item") == 0) {
                menu = std::make_unique<TwMenu>();
                menu->LoadFromXml(*child);
                break;
            }
        }
        TwContentRef content;
        content.MakeUnique().LoadFromXml(*child);
        // Item takes a raw pointer plus an ownership flag, so the unique_ptr gives the menu up
        // here. Without nested items the pointer is null, and the ownership flag has no effect.
        AddItem(std::make_unique<Item>(content, menu.release(), true, true));
    }
}
