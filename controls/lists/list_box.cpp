// TwListBoxBase: items, current item, selection and checks; the geometry of rows and columns,
// scrolling, drawing and input; XML and stored state. TwListBox's XML reader.
#include "controls/lists/list_box.h"

#include "controls/containers/scroll_bar.h"
#include "controls/core/drawer_using_style.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/wheel_rule.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/virtual_keys.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// The text flags of list item contents: left, vertically centred, one line.
constexpr int SingleLineText = 24;
// Alignment "left,center".
constexpr std::uint8_t LeftCenter = 1;
// Inset of a row's content on the left and on the right.
constexpr std::int32_t ContentInset = 2;

std::int32_t ReadDecimal(const TwAttribute& attribute) {
    return static_cast<std::int32_t>(ParseInteger(attribute.value, 10));
}

bool IsRelease(const TwSystemEvent& event) {
    return event.type == TwSystemEvent::LeftButtonUp;
}

bool IsNavigationKey(std::int32_t key) {
    return key >= TwVirtualKey::PageUp && key <= TwVirtualKey::Down;
}

// Sets a drawer's draw state for a scope, when the drawer carries one.
class DrawStateScope {
public:
    DrawStateScope(TwDrawer& drawer, std::uint8_t state)
        : styled(dynamic_cast<TwDrawerUsingStyle*>(&drawer)) {
        if (styled != nullptr) {
            saved = styled->GetDrawState();
            styled->SetDrawState(state);
        }
    }
    ~DrawStateScope() {
        if (styled != nullptr) {
            styled->SetDrawState(saved);
        }
    }
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;

private:
    TwDrawerUsingStyle* styled;
    std::uint8_t saved = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TwListBoxBase::TwListBoxBase(TwControl* parent, const TwString& name) : TwControl(parent, name) {
    TwStyle* style = GetStyle();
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
    DeleteItemAt(index);
    Refresh();
}

void TwListBoxBase::Clear() {
    TwAssertGuiThread(*this);
    if (!HasItemList()) {
        return;
    }
    DeleteAllItems();
    Refresh();
}

std::int32_t TwListBoxBase::FindItem(const TwString& text) const {
    TwAssertGuiThread(*this);
    if (text.IsEmpty()) {
        return -1;
    }
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        if (TwString::Compare(GetItemText(index), text) == 0) {
            return index;
        }
    }
    return -1;
}

TwString TwListBoxBase::GetCurrentText() const {
    TwAssertGuiThread(*this);
    return IsValidIndex(currentIndex) ? GetItemText(currentIndex) : TwString();
}

// ---------------------------------------------------------------------------------------------
// Current item, selection and checks

void TwListBoxBase::SetCurrentItem(std::int32_t index, bool notify) {
    TwAssertGuiThread(*this);
    if (!IsValidIndex(index) || index == currentIndex) {
        return;
    }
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
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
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
    const std::int32_t toggled = (features & TwListBoxItemBaseWithFeatures::CheckMask) == 0 ? 1 : 0;
    if (HasOption(MultiSelect) && (features & TwListBoxItemBaseWithFeatures::Selected) != 0) {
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
        if ((ItemFeatures(index) & selectedAndEnabled) == selectedAndEnabled) {
            SetItemCheck(index, state, notify);
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Options and sizes

void TwListBoxBase::SetItemSize(std::int32_t height) {
    TwAssertGuiThread(*this);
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
    return style != nullptr ? style->ScaleY(itemHeight) : itemHeight;
}

void TwListBoxBase::SetComputeColumnCount(bool on) {
    TwAssertGuiThread(*this);
    const bool changed = HasOption(ComputeColumnCount) != on;
    SetOption(ComputeColumnCount, on);
    if (changed && GetRoot()->GetFlags().IsShown()) {
        Refresh();
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

std::int32_t TwListBoxBase::ClientWidth() const noexcept {
    return GetClientRect().right - GetClientRect().left + 1;
}

std::int32_t TwListBoxBase::RowContentWidth(std::int32_t index) {
    std::int32_t width = ClientWidth();
    if (HasOption(ItemChecks) &&
        (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
        TwStyle* style = GetStyle();
        const std::int32_t box =
            style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
        width -= box + 2 * checkMargin;
    }
    return width;
}

std::int32_t TwListBoxBase::MeasureItemHeight(std::int32_t index) {
    const std::int32_t width = RowContentWidth(index);
    const TwContentRef content = GetItemContent(index, index == currentIndex);
    TwDrawScope scope(*this);
    std::int32_t height = 0;
    if (TwDrawer* drawer = scope.GetDrawer()) {
        if (width > 0) {
            height = content->MeasureForWidth(content, *drawer, width, nullptr);
        } else {
            std::int32_t naturalWidth = 0;
            content->Measure(content, *drawer, naturalWidth, height);
        }
    }
    return std::max(height, 1);
}

std::int32_t TwListBoxBase::RowHeight(std::int32_t index) {
    return IsFixedHeight() ? GetItemHeight() : MeasureItemHeight(index);
}

bool TwListBoxBase::WalkVariableLayout(std::int32_t from, std::int32_t& visible,
                                       std::int32_t& fully, std::int32_t target,
                                       TwRect* targetRect) {
    const TwRect& client = GetClientRect();
    const std::int32_t count = GetItemCount();
    visible = 0;
    fully = 0;
    bool overflowed = false;
    std::int32_t index = from;
    for (std::int32_t column = 0; column < columnCount && index < count; ++column) {
        std::int32_t y = client.top;
        const std::int32_t x = client.left + column * columnWidth;
        while (index < count) {
            const std::int32_t height = MeasureItemHeight(index);
            if (column < columnCount - 1 && y + height - 1 > client.bottom) {
                break;
            }
            if (index == target && targetRect != nullptr) {
                *targetRect = {x, y, x + columnWidth - 1, y + height - 1};
            }
            ++visible;
            y += height;
            ++index;
            if (y - 1 > client.bottom) {
                overflowed = true;
                break;
            }
            ++fully;
        }
        if (overflowed) {
            break;
        }
    }
    return overflowed;
}

TwRect TwListBoxBase::GetItemRect(std::int32_t index) {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0 || index < firstVisible || index >= firstVisible + visibleCount) {
        return TwEmptyRect;
    }
    const TwRect& client = GetClientRect();
    if (IsFixedHeight()) {
        if (rowsPerColumn == 0 || columnCount <= 0) {
            return TwEmptyRect;
        }
        const std::int32_t height = GetItemHeight();
        const std::int32_t place = index - firstVisible;
        TwRect rect;
        rect.left = client.left + (place % columnCount) * columnWidth;
        rect.right = rect.left + columnWidth - 1;
        rect.top = client.top + (place / columnCount) * height;
        rect.bottom = rect.top + height - 1;
        return rect;
    }
    TwRect rect = TwEmptyRect;
    std::int32_t visible = 0;
    std::int32_t fully = 0;
    // The walk stops at the end of the columns, so an index beyond them stays empty.
    WalkVariableLayout(firstVisible, visible, fully, index, &rect);
    return rect;
}

TwRect TwListBoxBase::GetCheckBoxRect(std::int32_t index) {
    TwAssertGuiThread(*this);
    const TwRect row = GetItemRect(index);
    if (TwIsEmptyRect(row)) {
        return row;
    }
    TwStyle* style = GetStyle();
    const std::int32_t size =
        style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
    const std::int32_t rowHeight = row.bottom - row.top + 1;
    TwRect box;
    box.left = row.left + checkMargin;
    box.right = box.left + size - 1;
    box.top = row.top + rowHeight / 2 - size / 2;
    box.bottom = box.top + size - 1;
    return box;
}

void TwListBoxBase::UpdateScrollBar() {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        visibleCount = 0;
        fullyVisibleCount = 0;
        scrollBar->SetRange(0, 0, 0, 1, false);
        scrollBar->SetEnabled(false);
        return;
    }
    const TwRect& client = GetClientRect();
    const std::int32_t clientHeight = client.bottom - client.top + 1;
    const std::int32_t columns = std::max(columnCount, 0);
    std::int32_t rangeEnd = count - 1;
    if (IsFixedHeight()) {
        const std::int32_t height = GetItemHeight();
        const std::int32_t rows = std::max(SafeDivide(clientHeight, height), 0);
        rowsPerColumn = rows;
        fullyVisibleCount = rows * columns;
        visibleCount =
            rows * columns +
            (height != 0 && clientHeight > 0 && clientHeight % height != 0 ? columns : 0);
        if (columns > 1) {
            rangeEnd = columns * ((count + columns - 1) / columns);
        }
    } else {
        const bool overflowed =
            WalkVariableLayout(firstVisible, visibleCount, fullyVisibleCount, -1, nullptr);
        const bool reachedEnd = !overflowed && [&] {
            // The walk placed every item from first to the end when the counts reach it.
            return firstVisible + visibleCount >= count;
        }();
        if (reachedEnd && firstVisible > 0) {
            if (columns <= 1) {
                std::int32_t y = client.top;
                for (std::int32_t index = firstVisible; index < count; ++index) {
                    y += MeasureItemHeight(index);
                }
                for (std::int32_t index = firstVisible - 1; index >= 0; --index) {
                    const std::int32_t height = MeasureItemHeight(index);
                    if (y + height - 1 > client.bottom) {
                        break;
                    }
                    y += height;
                    ++visibleCount;
                    ++fullyVisibleCount;
                    firstVisible = index;
                }
            } else {
                for (std::int32_t index = firstVisible - 1; index >= 0; --index) {
                    std::int32_t visible = 0;
                    std::int32_t fully = 0;
                    if (WalkVariableLayout(index, visible, fully, -1, nullptr) ||
                        index + visible < count) {
                        break;
                    }
                    firstVisible = index;
                    visibleCount = visible;
                    fullyVisibleCount = fully;
                }
            }
        }
        fullyVisibleCount = std::max(fullyVisibleCount, 1);
        visibleCount = std::max(visibleCount, fullyVisibleCount);
    }
    scrollBar->SetRange(0, rangeEnd, firstVisible, fullyVisibleCount, false);
    firstVisible = scrollBar->position;
}

void TwListBoxBase::SetFirstVisible(std::int32_t index) {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    if (IsFixedHeight() && columnCount > 1) {
        index -= index % columnCount;
        if (index + fullyVisibleCount > count + columnCount) {
            index = columnCount * ((columnCount + count - fullyVisibleCount) / columnCount);
        }
    } else if (index + fullyVisibleCount > count) {
        index = count - fullyVisibleCount;
    }
    index = std::clamp(index, 0, count - 1);
    if (index == firstVisible) {
        return;
    }
    firstVisible = index;
    Invalidate();
    UpdateScrollBar();
    PostListEvent(ScrollEvent);
}

void TwListBoxBase::EnsureVisible(std::int32_t index) {
    TwAssertGuiThread(*this);
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    if (fullyVisibleCount == 0) {
        SetFirstVisible(index);
        return;
    }
    if (index < firstVisible) {
        SetFirstVisible(index);
        Invalidate();
        return;
    }
    if (index >= firstVisible + fullyVisibleCount) {
        std::int32_t before = firstVisible;
        SetFirstVisible(index - fullyVisibleCount + 1);
        const std::int32_t step = IsFixedHeight() ? std::max(columnCount, 1) : 1;
        while (index >= firstVisible + fullyVisibleCount && fullyVisibleCount > 0 &&
               firstVisible > before) {
            before = firstVisible;
            SetFirstVisible(firstVisible + step);
        }
        Invalidate();
    }
}

void TwListBoxBase::RefreshItem(std::int32_t index) {
    if (IsValidIndex(index)) {
        InvalidateRect(GetItemRect(index));
    }
}

void TwListBoxBase::OnScroll(const TwOnNotifyParams&) {
    TwAssertGuiThread(*this);
    SetFirstVisible(scrollBar->position);
}

// ---------------------------------------------------------------------------------------------
// TwControl

void TwListBoxBase::GetContentSize(std::int32_t& x, std::int32_t& y) {
    TwStyle* style = GetStyle();
    const std::int32_t box =
        style != nullptr ? style->GetSize(TwStyleSizeListBoxItemCheckBoxSize) : 0;
    x = (box + 2 * checkMargin) * columnCount;
    y = GetItemHeight() * minVisibleRows;
}

void TwListBoxBase::UpdateClipRect() {
    TwControl::UpdateClipRect();
    Refresh();
}

void TwListBoxBase::Refresh() {
    TwAssertGuiThread(*this);
    if (!HasItemList()) {
        scrollBar->SetRange(0, 0, 0, 1, false);
        scrollBar->SetEnabled(false);
        Invalidate();
        return;
    }
    const std::int32_t count = GetItemCount();
    currentIndex = std::max(currentIndex, 0);
    if (currentIndex < count && HasOption(SkipDisabledItems)) {
        while (currentIndex < count &&
               (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::Enabled) == 0) {
            ++currentIndex;
        }
    }
    if (currentIndex >= count) {
        currentIndex = count - 1;
    }
    currentIndex = std::max(currentIndex, 0);
    // A list that shrank (emptied and filled again) may have scrolled past its new end: the
    // layout walk starts at the first visible row, which must be an item.
    firstVisible = std::clamp(firstVisible, 0, std::max(count - 1, 0));
    if (HasOption(ComputeColumnCount)) {
        columnCount = SafeDivide(ClientWidth(), columnWidth);
    } else {
        columnWidth = SafeDivide(ClientWidth(), columnCount);
    }
    UpdateScrollBar();
    if (HasOption(MultiSelect) && count > 0 && GetFirstSelectedIndex() < 0) {
        ItemFeatures(currentIndex) |= TwListBoxItemBaseWithFeatures::Selected;
        RefreshItem(currentIndex);
    }
    Invalidate();
}

void TwListBoxBase::DrawContents(TwDrawer& drawer) {
    if (!HasItemList()) {
        return;
    }
    const TwRect& client = GetClientRect();
    TwRect saved;
    drawer.GetClipRect(saved);
    const TwRect base = TwIntersectRect(saved, client);
    const std::int32_t count = GetItemCount();
    for (std::int32_t place = 0; place < visibleCount; ++place) {
        const std::int32_t index = firstVisible + place;
        if (index >= count) {
            break;
        }
        const TwRect row = GetItemRect(index);
        if (row.top > client.bottom) {
            break;
        }
        const TwRect clip = TwIntersectRect(row, base);
        if (!TwIsEmptyRect(clip)) {
            drawer.SetClipRect(clip);
            DrawRow(drawer, row, index);
        }
    }
    drawer.SetClipRect(saved);
}

void TwListBoxBase::DrawRow(TwDrawer& drawer, const TwRect& rect, std::int32_t index) {
    std::uint8_t features = ItemFeatures(index);
    const bool current = index == currentIndex;
    if (!HasOption(MultiSelect) && current) {
        features |= TwListBoxItemBaseWithFeatures::Selected;
    }
    std::uint8_t state = GetDrawState();
    if ((features & TwListBoxItemBaseWithFeatures::Enabled) == 0) {
        state = static_cast<std::uint8_t>(state & ~TwDrawStateEnabled);
    }
    const DrawStateScope scope(drawer, state);
    TwStyle* style = GetStyle();
    std::int32_t contentLeft = rect.left;
    if (style != nullptr) {
        style->DrawListItem(*this, drawer, rect, features, current);
        if (HasOption(ItemChecks) && (features & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
            const TwRect box = GetCheckBoxRect(index);
            style->DrawCheckMark(*this, drawer,
                                 static_cast<TwCheckBoxState::Value>(
                                     features & TwListBoxItemBaseWithFeatures::CheckMask),
                                 box);
            contentLeft = box.right + checkMargin;
        }
    }
    const TwContentRef content = GetItemContent(index, current);
    DrawItemContent(drawer, content, {contentLeft, rect.top, rect.right, rect.bottom}, state,
                    index);
}

void TwListBoxBase::DrawItemContent(TwDrawer& drawer, const TwContentRef& content,
                                    const TwRect& rect, std::uint8_t drawState, std::int32_t) {
    const DrawStateScope scope(drawer, drawState);
    content->Draw(content, drawer,
                  {rect.left + ContentInset, rect.top, rect.right - ContentInset, rect.bottom});
}

std::int32_t TwListBoxBase::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    const std::int32_t index = IndexAt(x, y);
    if (IsValidIndex(index) && HasOption(ItemChecks) &&
        (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0 &&
        TwRectContains(GetCheckBoxRect(index), x, y)) {
        return (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::Enabled) != 0
                   ? TwStdCursor::Link
                   : TwStdCursor::No;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}

// ---------------------------------------------------------------------------------------------
// Input

void TwListBoxBase::HandlePress(const TwSystemEvent& event, bool realPress) {
    itemsMoved = false;
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    if (!TwRectContains(GetClientRect(), x, y)) {
        return;
    }
    buttonDown = true;
    const std::int32_t index = IndexAt(x, y);
    const std::uint8_t features = ItemFeatures(index);
    if (realPress && HasOption(ItemChecks) &&
        (features & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0 &&
        TwRectContains(GetCheckBoxRect(index), x, y)) {
        ToggleItemCheck(index, true);
        return;
    }
    if (HasOption(SkipDisabledItems) && (features & TwListBoxItemBaseWithFeatures::Enabled) == 0) {
        return;
    }
    OnItemClick(event, index);
}

void TwListBoxBase::MoveItemsTo(std::int32_t index) {
    const std::int32_t count = GetItemCount();
    const std::int32_t step = index - currentIndex;
    if (!HasOption(MultiSelect)) {
        MoveItemInList(currentIndex, index);
        return;
    }
    constexpr std::uint8_t selected = TwListBoxItemBaseWithFeatures::Selected;
    if (step < 0) {
        std::int32_t lowest = 0;
        for (std::int32_t from = 0; from < count; ++from) {
            if ((ItemFeatures(from) & selected) != 0) {
                const std::int32_t to = std::clamp(std::max(from + step, lowest), 0, count - 1);
                MoveItemInList(from, to);
                lowest = std::max(from + step, lowest) + 1;
            }
        }
    } else if (step > 0) {
        std::int32_t highest = count - 1;
        for (std::int32_t from = count - 1; from >= 0; --from) {
            if ((ItemFeatures(from) & selected) != 0) {
                const std::int32_t to = std::clamp(std::min(from + step, highest), 0, count - 1);
                MoveItemInList(from, to);
                highest = std::min(from + step, highest) - 1;
            }
        }
    }
}

bool TwListBoxBase::IsKeyHandledOnRelease(std::int32_t key) {
    if (key == TwVirtualKey::Return) {
        return HasOption(MultiSelect) ||
               (HasOption(ItemChecks) && IsValidIndex(currentIndex) &&
                (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) ||
               ActivateEvent.GetHandlerCount() > 0;
    }
    return IsNavigationKey(key);
}

bool TwListBoxBase::HandleKeyDown(const TwSystemEvent& event) {
    const std::int32_t count = GetItemCount();
    const std::int32_t columns = std::max(columnCount, 1);
    const std::int32_t step = IsFixedHeight() ? columns : 1;
    const TwRect& client = GetClientRect();
    switch (event.key) {
    case TwVirtualKey::Return:
        if (HasOption(MultiSelect)) {
            SetItemSelected(
                currentIndex,
                (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::Selected) == 0, true);
            return true;
        }
        if (HasOption(ItemChecks) &&
            (ItemFeatures(currentIndex) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
            ToggleItemCheck(currentIndex, true);
            return true;
        }
        PostListEvent(ActivateEvent);
        return ActivateEvent.GetHandlerCount() > 0;
    case TwVirtualKey::PageUp:
        OnItemClick(event, currentIndex - visibleCount);
        return true;
    case TwVirtualKey::PageDown:
        OnItemClick(event, currentIndex + visibleCount);
        return true;
    case TwVirtualKey::End:
        OnItemClick(event, count - 1);
        return true;
    case TwVirtualKey::Home:
        OnItemClick(event, 0);
        return true;
    case TwVirtualKey::Left:
        if (columnCount >= 2) {
            if (IsFixedHeight()) {
                OnItemClick(event, currentIndex - 1);
            } else {
                const TwRect row = GetItemRect(currentIndex);
                if (row.left >= client.left + columnWidth) {
                    OnItemClick(event, IndexAt((row.left + row.right) / 2 - columnWidth, row.top));
                } else {
                    OnItemClick(event, firstVisible);
                }
            }
        }
        return true;
    case TwVirtualKey::Up:
        OnItemClick(event, currentIndex - step);
        return true;
    case TwVirtualKey::Right:
        if (columnCount >= 2) {
            if (IsFixedHeight()) {
                OnItemClick(event, currentIndex + 1);
            } else {
                const TwRect row = GetItemRect(currentIndex);
                if (row.right > client.right - columnWidth) {
                    OnItemClick(event, firstVisible + visibleCount - 1);
                } else {
                    OnItemClick(event, IndexAt(columnWidth + (row.left + row.right) / 2, row.top));
                }
            }
        }
        return true;
    case TwVirtualKey::Down:
        OnItemClick(event, currentIndex + step);
        return true;
    case 'A':
        if ((event.modifiers & TwSystemEvent::Control) != 0 && HasOption(MultiSelect)) {
            SelectAll(true, true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

std::int32_t TwListBoxBase::OnEvent(const TwSystemEvent& event) {
    if (GetItemCount() == 0) {
        return TwControl::OnEvent(event);
    }
    TwAssertGuiThread(*this);
    const std::int32_t x = event.x - GetWindowOrigin().x;
    const std::int32_t y = event.y - GetWindowOrigin().y;
    const bool inside = TwRectContains(GetClientRect(), x, y);
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        HandlePress(event, true);
        return 1;
    case TwSystemEvent::LeftButtonUp:
        buttonDown = false;
        if (itemsMoved) {
            PostListEvent(MoveEndEvent);
            itemsMoved = false;
        }
        if (!inside) {
            return TwControl::OnEvent(event);
        }
        if (const std::int32_t index = IndexAt(x, y); index == currentIndex) {
            OnItemClick(event, index);
        }
        return 1;
    case TwSystemEvent::MouseMove:
        if (HasOption(SelectOnMove)) {
            HandlePress(event, false);
        } else if (buttonDown && HasOption(ItemsMovable)) {
            const std::int32_t index = IndexAt(x, y);
            if (IsValidIndex(index) && index != currentIndex) {
                MoveItemsTo(index);
                currentIndex = index;
                anchorIndex = index;
                EnsureVisible(index);
                Invalidate();
                PostListEvent(MoveEvent);
                itemsMoved = true;
            }
        }
        return 1;
    case TwSystemEvent::Wheel:
        if (HasOption(SelectOnMove)) {
            return 1;
        }
        if (scrollBar->IsShown() && !TwWheelMovesSelection()) {
            scrollBar->DispatchEvent(event);
            return 1;
        }
        {
            std::int32_t steps = event.wheelDelta / TwSystemEvent::WheelStep;
            if (IsFixedHeight()) {
                steps *= std::max(columnCount, 1);
            }
            OnItemClick(event, currentIndex - steps);
        }
        return 1;
    case TwSystemEvent::KeyDown:
        if (HandleKeyDown(event)) {
            return 1;
        }
        if (IsKeyHandledOnRelease(event.key)) {
            return 1;
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::KeyUp:
        if (IsKeyHandledOnRelease(event.key)) {
            return 1;
        }
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

void TwListBoxBase::OnItemClick(const TwSystemEvent& event, std::int32_t index) {
    TwAssertGuiThread(*this);
    if (IsRelease(event) || !IsValidIndex(index)) {
        return;
    }
    if (!HasOption(MultiSelect)) {
        SetCurrentItem(index, true);
        return;
    }
    const bool control = (event.modifiers & TwSystemEvent::Control) != 0;
    const bool shift = (event.modifiers & TwSystemEvent::Shift) != 0;
    if (index != currentIndex && !control) {
        SelectAll(false, false);
    }
    if (shift) {
        const std::int32_t first = std::min(index, anchorIndex);
        const std::int32_t last = std::max(index, anchorIndex);
        for (std::int32_t selected = first; selected <= last; ++selected) {
            std::uint8_t& features = ItemFeatures(selected);
            if ((features & TwListBoxItemBaseWithFeatures::Selected) == 0) {
                features |= TwListBoxItemBaseWithFeatures::Selected;
                RefreshItem(selected);
            }
        }
        RefreshItem(index);
        RefreshItem(currentIndex);
        currentIndex = index;
    } else if (control) {
        SetItemSelected(index, (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::Selected) == 0,
                        false);
        RefreshItem(index);
        SetCurrentItem(index, false);
    } else {
        if (index != currentIndex) {
            ItemFeatures(index) |= TwListBoxItemBaseWithFeatures::Selected;
            RefreshItem(index);
        }
        RefreshItem(index);
        SetCurrentItem(index, false);
    }
    PostListEvent(SelectEvent);
}

// ---------------------------------------------------------------------------------------------
// Help, XML and stored state

void TwListBoxBase::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    const bool multi = HasOption(MultiSelect);
    element.SetAttribute("controlname",
                         TranslateText(multi ? "Multi-selection listbox" : "Listbox"));
    const auto line = [&](const char* text) {
        element.AddSubItem("controlitem")->text = TranslateText(text);
    };
    line("<control>Left mouse button</control> selects an item. If you click on a check-box, "
         "the item will be checked/unchecked.");
    if (HasOption(ItemsMovable)) {
        line("<control>Left mouse button drag</control> changes the order of items by moving "
             "selected item(s).");
    }
    line("<control>Mouse-wheel</control> scrolls the view.");
    line("<control>Arrow keys</control>, <control>page-up</control> and "
         "<control>page-down</control> move the selection.");
    line("<control>Space</control> checks or unchecks selected item(s).");
    line("<control>Home</control> key selects the first item, <control>End</control> selects "
         "the last one.");
    if (multi) {
        line("<control>Click with Ctrl</control> switches items selection state.");
        line("<control>Click with Shift</control> selects all items from the clicked one to the "
             "selected one.");
    }
}

void TwListBoxBase::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    const auto option = [&](const char* name, std::uint8_t bit) {
        if (const TwAttribute* attribute = element.FindAttribute(name)) {
            SetOption(bit, ReadDecimal(*attribute) != 0);
        }
    };
    option("multiselect", MultiSelect);
    option("selectonmove", SelectOnMove);
    option("itemchecks", ItemChecks);
    option("itemmovable", ItemsMovable);
    if (const TwAttribute* attribute = element.FindAttribute("itemheight")) {
        itemHeight = ReadDecimal(*attribute);
    }
    if (const TwAttribute* attribute = element.FindAttribute("columncount")) {
        columnCount = ReadDecimal(*attribute);
    }
    if (const TwAttribute* attribute = element.FindAttribute("columnwidth")) {
        columnWidth = ReadDecimal(*attribute);
    }
    if (const TwAttribute* attribute = element.FindAttribute("computecolumncount")) {
        SetComputeColumnCount(ReadDecimal(*attribute) != 0);
    }
    if (const TwAttribute* attribute = element.FindAttribute("minvisiblerows")) {
        minVisibleRows = ReadDecimal(*attribute);
    }
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        SetCurrentItem(ReadDecimal(*attribute), false);
    }
}

bool TwListBoxBase::SaveState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    bool wrote = TwControl::SaveState(element);
    if (!SavesItemStates()) {
        return wrote;
    }
    if (IsValidIndex(currentIndex)) {
        const TwString text = GetItemText(currentIndex);
        if (!text.IsEmpty()) {
            element.SetAttribute("selected", text);
            wrote = true;
        }
    }
    const bool checks = HasOption(ItemChecks);
    const bool multi = HasOption(MultiSelect);
    if (!checks && !multi) {
        return wrote;
    }
    const std::int32_t count = GetItemCount();
    for (std::int32_t index = 0; index < count; ++index) {
        const TwString text = GetItemText(index);
        if (text.IsEmpty()) {
            continue;
        }
        const std::uint8_t features = ItemFeatures(index);
        const std::int32_t check =
            checks ? (features & TwListBoxItemBaseWithFeatures::CheckMask) : 0;
        const bool selected = multi && (features & TwListBoxItemBaseWithFeatures::Selected) != 0;
        if (check == 0 && !selected) {
            continue;
        }
        TwXMLItem* item = element.AddSubItem("item");
        item->SetAttribute("id", text);
        if (check != 0) {
            item->SetAttributeInt("check", check);
        }
        if (selected) {
            item->SetAttributeInt("selected", 1);
        }
        wrote = true;
    }
    return wrote;
}

void TwListBoxBase::LoadState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    TwControl::LoadState(element);
    ClearItemStates();
    if (!SavesItemStates() || !HasItemList()) {
        return;
    }
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        const std::int32_t index = FindItem(attribute->value);
        if (index >= 0) {
            SetCurrentItem(index, true);
        }
    }
    if (!HasOption(ItemChecks) && !HasOption(MultiSelect)) {
        return;
    }
    for (TwXMLItem* item : element.GetSubItems()) {
        if (TwString::Compare(item->GetName(), "item") != 0) {
            continue;
        }
        const std::int32_t index = FindItem(item->GetAttribute("id"));
        if (index < 0) {
            continue;
        }
        if (HasOption(ItemChecks) &&
            (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
            SetItemCheck(index,
                         static_cast<std::int32_t>(ParseInteger(item->GetAttribute("check", "0"))),
                         true);
        }
        SetItemSelected(index, ParseInteger(item->GetAttribute("selected", "0")) != 0, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Items of TwListBox and the string lists

void TwListBoxItem::LoadFromXml(TwListBoxItem& item, TwXMLItem& element) {
    item.content.MakeUnique().LoadFromXml(element);
    if (const TwAttribute* attribute = element.FindAttribute("check")) {
        item.SetCheck(ReadDecimal(*attribute));
    }
    if (const TwAttribute* attribute = element.FindAttribute("hascheckbox")) {
        item.SetFeature(HasCheckBox, ReadDecimal(*attribute) != 0);
    }
    if (const TwAttribute* attribute = element.FindAttribute("enabled")) {
        item.SetFeature(Enabled, ReadDecimal(*attribute) != 0);
    }
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        item.SetFeature(Selected, ReadDecimal(*attribute) != 0);
    }
}

TwContentRef TwStringListBoxItem::GetContent(bool) const {
    return TwContentRef::FromText(text, SingleLineText);
}

void TwListBox::LoadFromXml(TwXMLItem& element) {
    TwListBoxT::LoadFromXml(element);
    EnsureItemList();
    SetOption(OwnsItems, true);
    for (TwXMLItem* child : element.GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") != 0) {
            continue;
        }
        auto item = std::make_unique<TwListBoxItem>();
        TwContentData& data = item->content.MakeUnique();
        data.textLayoutFlags |= 0x10;
        data.alignment = LeftCenter;
        TwListBoxItem::LoadFromXml(*item, *child);
        AddItem(item.release());
    }
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        SetCurrentItem(ReadDecimal(*attribute), false);
    }
}
