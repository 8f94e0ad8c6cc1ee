// TwListBoxBase: drawing of the visible rows, their check boxes and item contents.
#include "controls/lists/list_box.h"

#include "controls/core/drawer_using_style.h"
#include "windows/drawer.h"

namespace {

// Inset of a row's content on the left and on the right.
constexpr std::int32_t ContentInset = 2;

// Sets a drawer's draw state for a scope, when the drawer carries one.
class DrawStateScope {
public:
    // A drawer that is not a TwDrawerUsingStyle makes the cast yield null, and the scope then does
    // nothing at either end.
    DrawStateScope(TwDrawer& drawer, std::uint8_t state)
        : styled(dynamic_cast<TwDrawerUsingStyle*>(&drawer)) {
        if (styled != nullptr) {
            saved = styled->GetDrawState();
            styled->SetDrawState(state);
        }
    }
    ~DrawStateScope() {
        if (styled != nullptr) {
            // Scopes nest: DrawRow holds one while DrawItemContent opens another, and each puts
            // back the state it found.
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
        // In a fixed-height layout visibleCount counts places, not items, so a short list runs out
        // before the places do.
        if (index >= count) {
            break;
        }
        const TwRect row = GetItemRect(index);
        // A variable layout can count a row that starts below the client: in one column, rows of
        // 50 in a client from 0 to 99 put a third one at 100.
        if (row.top > client.bottom) {
            break;
        }
        // GetItemRect returns the whole row even when it sticks out at the bottom; cutting it to
        // the drawer's own clip and the client keeps the rest from being painted.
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
    // Single selection is derived from currentIndex into a local copy of the feature byte; the
    // item's own byte is not written.
    if (!HasOption(MultiSelect) && current) {
        features |= TwListBoxItemBaseWithFeatures::Selected;
    }
    std::uint8_t state = GetDrawState();
    // Clearing the bit can disable a row in an enabled list but never enables one in a disabled
    // list.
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
            // With a row at 0, a checkMargin of 2 and a box of 13, the box spans 2 to 14 and the
            // content starts at 16.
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
