// TwListBoxBase hit testing: which item lies under a point, for fixed and for variable row heights,
// and the cursor over a check box.
#include "controls/lists/list_box.h"

#include <algorithm>

// Maps a point to an item index, and from there to a cursor. IndexAt divides by the row height
// when heights are fixed; otherwise it measures rows from firstVisible on, column after column, as
// no positions are stored. Its result is clamped to the items, so a point beside or below the rows
// still yields an item, and -1 stands for an empty list. HitTest therefore checks the box
// rectangle itself before it picks a cursor. Both rely on firstVisible and the column layout being
// up to date.
std::int32_t TwListBoxBase::IndexAt(std::int32_t x, std::int32_t y) {
    const std::int32_t count = GetItemCount();
    if (count == 0) {
        return -1;
    }
    const TwRect& client = GetClientRect();
    const std::int32_t columns = std::max(columnCount, 1);
    const std::int32_t column =
        std::clamp(SafeDivide(x - client.left, columnWidth), 0, columns - 1);
    const std::int32_t dy = y - client.top;
    const std::int32_t innerHeight = client.bottom - client.top;
    std::int32_t index = 0;
    if (IsFixedHeight()) {
        index = firstVisible + SafeDivide(dy, GetItemHeight()) * columns + column;
    } else if (dy < 0) {
        // Points above the client give indexes before firstVisible, which a drag uses to scroll
        // back: with rows of 20, dy = -45 is two items up.
        index = firstVisible + dy / MeasureItemHeight(std::min(firstVisible, count - 1));
    } else if (dy > innerHeight) {
        index = firstVisible + visibleCount +
                (dy - innerHeight) / MeasureItemHeight(std::min(firstVisible, count - 1));
    } else {
        index = firstVisible;
        bool found = false;
        for (std::int32_t walked = 0; walked <= column && !found; ++walked) {
            std::int32_t top = 0;
            while (index < count) {
                const std::int32_t height = MeasureItemHeight(index);
                if (top + height - 1 > innerHeight) {
                    break;
                }
                top += height;
                if (walked == column && top > dy) {
                    found = true;
                    break;
                }
                ++index;
                if (top >= innerHeight) {
                    break;
                }
            }
        }
        if (!found && column == columns - 1) {
            ++index;
        }
    }
    return std::clamp(index, 0, count - 1);
}

std::int32_t TwListBoxBase::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    const std::int32_t index = IndexAt(x, y);
    // An empty list gives -1, which must be rejected before ItemFeatures is asked.
    if (IsValidIndex(index) && HasOption(ItemChecks) &&
        (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0 &&
        TwRectContains(GetCheckBoxRect(index), x, y)) {
        return (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::Enabled) != 0
                   ? TwStdCursor::Link
                   : TwStdCursor::No;
    }
    return TwControl::HitTest(x, y, cursorOverride);
}
