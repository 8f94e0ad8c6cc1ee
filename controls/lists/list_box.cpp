// TwListBoxBase: construction, items, the current item, selection and checks, options and sizes.
// The text content of TwStringListBoxItem.
#include "controls/lists/list_box.h"

#include "controls/containers/scroll_bar.h"
#include "controls/layouts/side_layout.h"
#include "windows/text_layout.h"

#include <algorithm>

namespace {} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TwListBoxBase::TwListBoxBase(TwControl* parent, const TwString& name) : TwControl(parent, name) {
    TwStyle* style = GetStyle();
    // Zero is not just a missing size: IsFixedHeight() reads it as measured heights, so a list
    // made without a style starts with variable rows until SetItemSize gives it a height.
    itemHeight = style != nullptr ? style->GetSize(TwStyleSizeDefaultListBoxItemHeight) : 0;
    SetControlTypeValue(TwControlType::ListBox);
    GetFlags().SetPressedDrawState(false);
    scrollBar = new TwScrollBar(this, "VScrollBar", TwScrollBar::Vertical, 0, 100, 0, 10, 1);
    scrollBar->GetNotifyEvent().AddHandler(this, &TwListBoxBase::OnScroll);
    // Its own width, the list's full height.
    scrollBar->SetLayoutRatio({0, 100});
    (new TwLayoutRight(this))->AddControl(scrollBar);
    SetDefaultSize();
}

TwListBoxBase::~TwListBoxBase() {
    // The template's destructor has already run and deleted the items, so the item-access virtuals
    // are pure again here and must not be called.
    DisconnectEvents();
}

void TwListBoxBase::PostListEvent(TwOnNotify& event) {
    event.Post(GetWindows(), TwOnNotifyParams{nullptr, this});
}

// ---------------------------------------------------------------------------------------------
// Items

void TwListBoxBase::RemoveItem(std::int32_t index) {
    TwAssertGuiThread(*this);
    if (!IsValidIndex(index)) {
        return;
    }
    // The deletion leaves the current index alone, so Refresh has to follow to clamp it. With 5
    // items and current 4, removing one leaves valid indices 0 to 3.
    DeleteItemAt(index);
    Refresh();
}

void TwListBoxBase::Clear() {
    TwAssertGuiThread(*this);
    if (!HasItemList()) {
        return;
    }
    // This drops the list object too, so IsValidIndex rejects every index until EnsureItemList
    // makes a new one.
    DeleteAllItems();
    Refresh();
}

std::int32_t TwListBoxBase::FindItem(const TwString& text) const {
    if (text.IsEmpty()) {
        return -1;
    }
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        // SortItems() orders by the same comparison, so of several items that it ranks as equal
        // the lowest index is returned.
        if (TwString::Compare(GetItemText(index), text) == 0) {
            return index;
        }
    }
    return -1;
}

TwString TwListBoxBase::GetCurrentText() const {
    // The current index rests at 0 even in an empty list, so it has to be checked before it is
    // used to fetch an item.
    return IsValidIndex(currentIndex) ? GetItemText(currentIndex) : TwString();
}

// ---------------------------------------------------------------------------------------------
// Current item, selection and checks

void TwListBoxBase::SetCurrentItem(std::int32_t index, bool notify) {
    TwAssertGuiThread(*this);
    if (!IsValidIndex(index) || index == currentIndex) {
        return;
    }
    // The old row must be refreshed while currentIndex still names it. With measured heights an
    // item's content may differ when it is current, which can shift the rows after it, so the
    // whole control is repainted.
    if (IsFixedHeight()) {
        RefreshItem(currentIndex);
        RefreshItem(index);
    } else {
        Invalidate();
    }
    currentIndex = index;
    anchorIndex = index;
    EnsureVisible(index);
    if (notify) {
        PostListEvent(SelectEvent);
    }
}

void TwListBoxBase::SetItemSelected(std::int32_t index, bool on, bool notify) {
    TwAssertGuiThread(*this);
    if (!HasOption(MultiSelect) || !IsValidIndex(index)) {
        return;
    }
    std::uint8_t& features = ItemFeatures(index);
    if (((features & TwListBoxItemBaseWithFeatures::Selected) != 0) == on) {
        // An unchanged bit ends here, so setting the same selection twice posts one event.
        return;
    }
    features = static_cast<std::uint8_t>(on ? features | TwListBoxItemBaseWithFeatures::Selected
                                            : features & ~TwListBoxItemBaseWithFeatures::Selected);
    RefreshItem(index);
    if (notify) {
        PostListEvent(SelectEvent);
    }
}

void TwListBoxBase::SelectAll(bool on, bool notify) {
    TwAssertGuiThread(*this);
    if (!HasOption(MultiSelect) || !HasItemList()) {
        return;
    }
    // Disabled items are selected as well. One event stands for the whole pass, and it is posted
    // even when no bit changed.
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        std::uint8_t& features = ItemFeatures(index);
        features =
            static_cast<std::uint8_t>(on ? features | TwListBoxItemBaseWithFeatures::Selected
                                         : features & ~TwListBoxItemBaseWithFeatures::Selected);
    }
    if (notify) {
        PostListEvent(SelectEvent);
    }
    Invalidate();
}

std::int32_t TwListBoxBase::GetFirstSelectedIndex() const {
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        // ItemFeatures is non-const because it returns a writable reference; the cast is sound
        // here since the byte is only read.
        if ((const_cast<TwListBoxBase*>(this)->ItemFeatures(index) &
             TwListBoxItemBaseWithFeatures::Selected) != 0) {
            return index;
        }
    }
    return -1;
}

void TwListBoxBase::ClearItemStates() {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        // The other bits, such as Enabled, survive. Nothing is repainted or posted from here.
        ItemFeatures(index) &= static_cast<std::uint8_t>(
            ~(TwListBoxItemBaseWithFeatures::CheckMask | TwListBoxItemBaseWithFeatures::Selected));
    }
}

void TwListBoxBase::SetItemCheck(std::int32_t index, std::int32_t state, bool notify) {
    TwAssertGuiThread(*this);
    if (!IsValidIndex(index)) {
        return;
    }
    std::uint8_t& features = ItemFeatures(index);
    if ((features & TwListBoxItemBaseWithFeatures::CheckMask) == state) {
        return;
    }
    // The old check bits are cleared before the new ones go in: going from 1 to 2 by OR alone
    // would give 3.
    features = static_cast<std::uint8_t>((features & ~TwListBoxItemBaseWithFeatures::CheckMask) |
                                         (state & TwListBoxItemBaseWithFeatures::CheckMask));
    RefreshItem(index);
    if (notify) {
        PostCheckEvent(index);
    }
}

void TwListBoxBase::ToggleItemCheck(std::int32_t index, bool notify) {
    TwAssertGuiThread(*this);
    if (!IsValidIndex(index)) {
        return;
    }
    const std::uint8_t features = ItemFeatures(index);
    // Any non-zero state toggles to 0, so 2 becomes 0 and not 1.
    const std::int32_t toggled = (features & TwListBoxItemBaseWithFeatures::CheckMask) == 0 ? 1 : 0;
    if (HasOption(MultiSelect) && (features & TwListBoxItemBaseWithFeatures::Selected) != 0) {
        // The toggled item decides for the whole selection instead of each item being inverted:
        // with states 0, 1, 1, toggling the first sets all to 1, toggling the second sets all to
        // 0. A disabled selected item still passes its toggle to the others but keeps its own
        // state.
        CheckSelectedItems(toggled, notify);
    } else if ((features & TwListBoxItemBaseWithFeatures::Enabled) != 0) {
        SetItemCheck(index, toggled, notify);
    }
}

void TwListBoxBase::CheckSelectedItems(std::int32_t state, bool notify) {
    TwAssertGuiThread(*this);
    if (!HasOption(MultiSelect)) {
        return;
    }
    const std::int32_t count = GetItemCount();
    constexpr std::uint8_t selectedAndEnabled =
        TwListBoxItemBaseWithFeatures::Selected | TwListBoxItemBaseWithFeatures::Enabled;
    for (std::int32_t index = 0; index < count; ++index) {
        // Both bits must be set, hence the comparison with the full mask; a test for non-zero
        // would accept either one.
        if ((ItemFeatures(index) & selectedAndEnabled) == selectedAndEnabled) {
            // Items already in the state return early, so CheckEvent is posted once per item that
            // really changes.
            SetItemCheck(index, state, notify);
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Options and sizes

void TwListBoxBase::SetItemSize(std::int32_t height) {
    TwAssertGuiThread(*this);
    // Compared before the write, which happens even while the root is hidden; only the refresh
    // depends on it being shown.
    const bool changed = height != itemHeight;
    itemHeight = height;
    if (changed && GetRoot()->GetFlags().IsShown()) {
        Refresh();
    }
}

std::int32_t TwListBoxBase::GetItemHeight() const {
    if (HasOption(ItemHeightInPixels)) {
        return itemHeight;
    }
    TwStyle* style = GetStyle();
    // The stored height stays in style units and is scaled on each call, so GetItemSizeValue() and
    // this result can differ.
    return style != nullptr ? style->ScaleY(itemHeight) : itemHeight;
}

void TwListBoxBase::SetComputeColumnCount(bool on) {
    TwAssertGuiThread(*this);
    // Read before SetOption overwrites the bit, otherwise no change would ever be seen.
    const bool changed = HasOption(ComputeColumnCount) != on;
    SetOption(ComputeColumnCount, on);
    if (changed && GetRoot()->GetFlags().IsShown()) {
        Refresh();
    }
}

TwContentRef TwStringListBoxItem::GetContent(bool) const {
    // The current flag is ignored, so a text row has the same content whether or not it is
    // current.
    return TwContentRef::FromText(text, TwTextAlignMiddleLine);
}
