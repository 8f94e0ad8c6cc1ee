// TwTreeControlT's drawing: the visible rows with their expanders, check boxes and contents.
// Included by tree_control_impl.h only.
#pragma once

#include "controls/core/drawer_using_style.h"
#include "windows/drawer.h"

// ---------------------------------------------------------------------------------------------
// Drawing

template <TwTreeItem Item>
void TwTreeControlT<Item>::DrawContents(TwDrawer& drawer) {
    // The row loop below needs a root, and GetFirstVisibleItem yields null without one, so an
    // empty tree paints nothing and leaves the drawer's clip rectangle alone.
    if (root == nullptr) {
        return;
    }
    const TwRect& client = GetClientRect();
    TwRect saved;
    drawer.GetClipRect(saved);
    const TwRect view = TwIntersectRect(saved, client);
    // Rectangle edges are inclusive, so bottom equal to top is still one pixel row. Only a bottom
    // above the top, or a right edge before the left, means nothing to paint.
    if (view.bottom < view.top || view.right < view.left) {
        return;
    }
    const std::int32_t height = GetRowHeight();
    // Rows are counted from the top of the client area. With client.top 0, height 20 and a view
    // from 45 to 99, firstRow is 2 and lastRow is 4. The row height must not be zero.
    const std::int32_t firstRow = (view.top - client.top) / height;
    const std::int32_t lastRow = (view.bottom - client.top) / height;
    Item* item = GetFirstVisibleItem();
    // Items can only be reached by walking from the first visible one, so rows above the damaged
    // area are stepped over here rather than skipped by arithmetic.
    for (std::int32_t row = 0; row <= lastRow && item != nullptr; ++row, item = GetNextItem(item)) {
        // Row pageRows itself is still drawn: it is the partly shown row below the last full one,
        // which GetRowIndex counts too.
        if (row < firstRow || row > pageRows) {
            continue;
        }
        const TwRect rowRect{client.left, client.top + row * height, client.right,
                             client.top + row * height + height - 1};
        const TwRect clip = TwIntersectRect(view, rowRect);
        if (clip.bottom < clip.top || clip.right < clip.left) {
            continue;
        }
        // Each row gets its own clip, cut from the view and not from the previous row's clip, so
        // no content can spill into a neighbouring row. The caller's clip is put back after the
        // loop.
        drawer.SetClipRect(clip);
        DrawItem(
            drawer,
            TwRect{rowRect.left + RowInset, rowRect.top, rowRect.right - RowInset, rowRect.bottom},
            client, item);
    }
    drawer.SetClipRect(saved);
}

template <TwTreeItem Item>
void TwTreeControlT<Item>::DrawItem(TwDrawer& drawer, const TwRect& rowRect,
                                    const TwRect& clientRect, Item* item) {
    TwStyle* style = GetStyle();
    if (style == nullptr || item == nullptr) {
        return;
    }
    // Not every drawer carries a draw state. For one that does not, the cast gives null and the
    // state is neither set nor restored.
    auto* stateDrawer = dynamic_cast<TwDrawerUsingStyle*>(&drawer);
    const std::uint8_t savedState = stateDrawer != nullptr ? stateDrawer->GetDrawState() : 0;
    std::uint8_t state = GetDrawState();
    const bool enabled = (item->flags & TwTreeItemFlags::Enabled) != 0;
    // A disabled item loses the enabled bit even when the control itself is enabled, so its
    // content is drawn in the disabled state.
    if (!enabled) {
        state = static_cast<std::uint8_t>(state & ~TwDrawStateEnabled);
    }
    if (stateDrawer != nullptr) {
        stateDrawer->SetDrawState(state);
    }
    const bool isSelected = item == selected;
    std::uint8_t flags = item->flags;
    // A disabled row that is selected does not get the Selected bit, but the style still learns of
    // the selection through the last argument of DrawListItem.
    if (enabled && isSelected) {
        flags = static_cast<std::uint8_t>(flags | TwTreeItemFlags::Selected);
    }
    style->DrawListItem(*this, drawer, rowRect, flags, isSelected);

    const std::int32_t column = GetColumn(item->GetLevel());
    const std::int32_t contentLeft = GetContentLeft(column);
    const std::int32_t lineX = GetLineX(column);
    const std::int32_t middleY = (rowRect.top + rowRect.bottom) / 2;
    const bool checkBox = itemChecks && (item->flags & TwTreeItemFlags::HasCheckBox) != 0;
    TwRect checkRect{};
    TwRect contentRect{contentLeft, rowRect.top, clientRect.right - RowInset, rowRect.bottom};
    if (checkBox) {
        checkRect = GetCheckBoxRect(item, rowRect.top - clientRect.top);
        contentRect.left = checkRect.right + CheckGap;
    }

    // The vertical line runs through the whole row when a sibling follows. For the last sibling it
    // stops at the middle, where it forms a corner with the horizontal connector.
    style->DrawTreeLine(*this, drawer, lineX, rowRect.top, lineX,
                        item->GetNext() != nullptr ? rowRect.bottom : middleY);
    style->DrawTreeLine(*this, drawer, lineX, middleY, contentLeft - ConnectorGap, middleY);
    if (HasChildItems(item)) {
        const std::int32_t boxLeft = lineX - ExpanderBoxSize / 2;
        const std::int32_t boxTop = middleY - ExpanderBoxSize / 2;
        style->DrawTreeExpander(
            *this, drawer,
            TwRect{boxLeft, boxTop, boxLeft + ExpanderBoxSize, boxTop + ExpanderBoxSize}, lineX,
            middleY, (item->flags & TwTreeItemFlags::Open) != 0);
    }
    std::int32_t ancestorX = lineX;
    for (Item* ancestor = item->GetParent(); ancestor != nullptr && ancestor != root;
         ancestor = ancestor->GetParent()) {
        // The step to the left comes before the sibling test, because an ancestor without a next
        // sibling still takes up a column. With lineX 50 and an Indent of 16, the parent's line is
        // at 34 and the grandparent's at 18.
        ancestorX -= Indent;
        if (ancestor->GetNext() != nullptr) {
            style->DrawTreeLine(*this, drawer, ancestorX, rowRect.top, ancestorX, rowRect.bottom);
        }
    }

    const TwContentRef& content = item->GetContent();
    content->Draw(content, drawer, contentRect);
    if (checkBox) {
        const std::int32_t check = item->flags & TwTreeItemFlags::CheckMask;
        const TwCheckBoxState::Value mark = check == 0   ? TwCheckBoxState::Off
                                            : check == 2 ? TwCheckBoxState::Grayed
                                                         : TwCheckBoxState::On;
        style->DrawCheckMark(*this, drawer, mark, checkRect);
    }
    // The drawer goes back to the caller in the state it came with. A return added between
    // SetDrawState above and this point would leave the row's state behind.
    if (stateDrawer != nullptr) {
        stateDrawer->SetDrawState(savedState);
    }
}

// rowTop is relative to the top of the client area, not absolute, which is why DrawItem subtracts
// clientRect.top before calling. The box is centred in the row: with height 20 and size 13 it
// covers rowTop + 4 to rowTop + 16, both inclusive.
template <TwTreeItem Item>
TwRect TwTreeControlT<Item>::GetCheckBoxRect(const Item* item, std::int32_t rowTop) const {
    const TwRect& client = GetClientRect();
    const std::int32_t left = GetContentLeft(GetColumn(item->GetLevel()));
    const std::int32_t size = GetCheckBoxSize();
    const std::int32_t top = client.top + rowTop + GetRowHeight() / 2 - size / 2;
    return TwRect{left, top, left + size - 1, top + size - 1};
}

// An item outside the page, or inside a closed branch, has no row. GetItemRect then returns -1
// without filling the rectangle, and nothing is invalidated.
template <TwTreeItem Item>
void TwTreeControlT<Item>::InvalidateItem(const Item* item) {
    TwRect rect;
    if (GetItemRect(item, rect) >= 0) {
        InvalidateRect(rect);
    }
}
