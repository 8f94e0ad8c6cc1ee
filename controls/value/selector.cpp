// The selector: its items and selection cell, item geometry, drawing, input and stored state.
#include "controls/value/selector.h"
#include "controls/core/top_window.h"

#include "controls/basic/content_data.h"
#include "controls/basic/item_strip_input.h"
#include "controls/core/control_state.h"
#include "windows/drawer.h"
#include "windows/window_system.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Shows a row or column of items, one of them selected, optionally filled from a value whose
// entries become the items. The selection lives in a cell reached through indexCell;
// SetSelectedRef keeps it within the items, passes it to the source and repaints. Refresh goes the
// other way and takes the index from the source's position. Drawing and hit testing both use
// GetItemRect, so what is drawn and what is clicked agree.
TwSelector::TwSelector(TwControl* parent, const TwString& name, TwValue* newSource,
                       bool ownsNewSource)
    : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::NoBackground);
    GetFlags().SetHighlightOnHover(true);
    SetSource(newSource, ownsNewSource);
}

TwSelector::~TwSelector() {
    // The source is deleted only when the selector owns it; otherwise it stays with its owner.
    if (ownsSource) {
        delete source;
    }
    items.clear();
}

// Maps a position from 0 to 1 to the nearest entry. With 5 entries, 0.6 gives floor(0.6 * 4 + 0.5)
// = 2 and 0.65 gives 3. One entry or none gives 0.
std::int32_t TwSelector::EntryIndex(const TwValue& value) {
    const int count = value.GetItemCount();
    if (count <= 1) {
        return 0;
    }
    return static_cast<std::int32_t>(std::floor(value.GetPosition() * (count - 1) + 0.5));
}

void TwSelector::SetSource(TwValue* newSource, bool ownsNewSource) {
    TwAssertGuiThread(*this);
    items.clear();
    // Setting the same source again must not delete it, since it is used right below; only the
    // ownership changes then.
    if (ownsSource && source != newSource) {
        delete source;
    }
    source = newSource;
    ownsSource = ownsNewSource;
    if (source != nullptr) {
        for (int i = 0; i < source->GetItemCount(); ++i) {
            AddItem(source->GetItemContent(i));
        }
        *indexCell = EntryIndex(*source);
    }
    // AddItem does not update the layout, so this is done once after the last item.
    UpdateLayout();
}

void TwSelector::AddItem(const TwContentRef& content) {
    TwAssertGuiThread(*this);
    TwContentRef copy = content;
    // Made unique first, so that the new alignment does not reach other holders of the same
    // content.
    copy.MakeUnique().alignment = 0; // "center,center"
    items.push_back(std::move(copy));
}

void TwSelector::SetSelectedRef(const TwStateRef<std::int32_t>& reference, bool notify) {
    TwAssertGuiThread(*this);
    // Nothing to clamp, pass on or repaint when the reference was not applied.
    if (!TwApplyStateRef(reference, indexCell, ownIndex)) {
        return;
    }
    *indexCell = items.empty() ? 0 : std::clamp(*indexCell, 0, GetCount() - 1);
    // The source gets the index after clamping, so it is not handed one beyond the items. With no
    // items the index is 0.
    if (source != nullptr) {
        source->SetItemIndex(*indexCell);
    }
    Invalidate();
    if (notify) {
        PostNotify();
    }
}

// Splits the client area without gaps by giving each item its share of what is left. A width of
// 100 with 3 items gives 33, then 67 / 2 = 33, then 34, so the rounding remainder goes to the
// later items. An index out of range gives the empty rectangle.
TwRect TwSelector::GetItemRect(std::int32_t index) const {
    if (index < 0 || index >= GetCount()) {
        return TwEmptyRect;
    }
    const TwRect client = GetClientRect();
    std::int32_t start = vertical ? client.top : client.left;
    // The edges are inclusive, hence the 1 added here and the 1 taken off the end of each returned
    // rectangle.
    std::int32_t remaining =
        (vertical ? client.bottom - client.top : client.right - client.left) + 1;
    std::int32_t extent = 0;
    for (std::int32_t k = 0; k <= index; ++k) {
        start += extent;
        extent = remaining / (GetCount() - k);
        remaining -= extent;
    }
    if (vertical) {
        return {client.left, start, client.right, start + extent - 1};
    }
    return {start, client.top, start + extent - 1, client.bottom};
}

std::int32_t TwSelector::ItemAt(std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        if (TwRectContains(GetItemRect(i), x, y)) {
            return i;
        }
    }
    // The same value that the hover state uses for no item.
    return -1;
}

void TwSelector::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = y = 0;
    const TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return;
    }
    // The items share the space nearly equally, so each needs the room of the largest. A
    // horizontal row of widths 20, 35 and 28 and height 12 asks for (35 + 2) * 3 = 111 by 14.
    std::int32_t widest = 0;
    std::int32_t tallest = 0;
    for (const TwContentRef& item : items) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        item->Measure(item, *drawer, width, height);
        widest = std::max(widest, width);
        tallest = std::max(tallest, height);
    }
    const std::int64_t count = GetCount();
    // The product with the count is formed in 64 bits and capped at INT_MAX below, because many
    // wide items could overflow 32 bits.
    const std::int64_t across = vertical ? widest + 2 : (std::int64_t{widest} + 2) * count;
    const std::int64_t down = vertical ? (std::int64_t{tallest} + 2) * count : tallest + 2;
    x = static_cast<std::int32_t>(std::min<std::int64_t>(across, INT_MAX));
    y = static_cast<std::int32_t>(std::min<std::int64_t>(down, INT_MAX));
}

void TwSelector::UpdateClipRect() {
    Refresh();
    TwControl::UpdateClipRect();
}

void TwSelector::Refresh() {
    Invalidate();
    if (source != nullptr) {
        // Does not notify, because this follows the source and is not a choice made in the
        // selector.
        SetSelectedRef(TwStateRef<std::int32_t>::Value(EntryIndex(*source)), false);
    }
}

void TwSelector::DrawContents(TwDrawer& drawer) {
    TwColor shape;
    GetColor(shape, TwStdColor::Shape);
    const TwRect client = GetClientRect();
    if (background || (GetRoot()->GetWindowState().GetFocusedControl() == this)) {
        TwColor faint = shape;
        // About a sixteenth of the shape's opacity: alpha 255 gives 3840 / 256 = 15.
        faint.alpha = static_cast<std::uint8_t>((shape.alpha * 15 + 15) / 256);
        drawer.FillRectangle(client.left, client.top, client.right, client.bottom, faint,
                             TwColorOp::Alphablend);
    }
    const std::int32_t selected = GetSelected();
    for (std::int32_t k = 0; k < GetCount(); ++k) {
        const TwRect rect = GetItemRect(k);
        const TwContentRef& item = items[static_cast<std::size_t>(k)];
        if (buttonLook && k == selected) {
            // The largest channel moves 40 away from the middle, the others keep their ratio.
            const std::int32_t m = std::max({shape.red, shape.green, shape.blue});
            // Bright colours get darker and dark ones lighter. A largest channel of 200 becomes
            // 160 and a channel of 100 beside it 80; 100 becomes 140 and 50 becomes 70. Black has
            // no ratio to keep and turns into a grey of 40, which also avoids dividing by zero.
            const std::int32_t t = m >= 128 ? m - 40 : m + 40;
            const auto scaled = [&](std::uint8_t channel) {
                return static_cast<std::uint8_t>(m == 0 ? t : channel * t / m);
            };
            const TwColor shade{scaled(shape.blue), scaled(shape.green), scaled(shape.red),
                                shape.alpha};
            GetFlags().SetInvertColors(true);
            drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, shade,
                                 TwColorOp::Alphablend);
            item->Draw(item, drawer, rect);
            // Switched off again before the next item, so that the inversion covers the selected
            // one alone.
            GetFlags().SetInvertColors(false);
            continue;
        }
        if (!buttonLook) {
            // Stays -1 for an item without a fill. The selected item is tested first, so hovering
            // over it does not weaken its fill; at shape alpha 255 the two fills have alpha 90 and
            // 30.
            std::int32_t alpha = -1;
            if (k == selected) {
                alpha = 90 * (shape.alpha + 1) / 256;
            } else if (k == hovered) {
                alpha = 30 * (shape.alpha + 1) / 256;
            }
            if (alpha >= 0) {
                TwColor fill = shape;
                fill.alpha = static_cast<std::uint8_t>(alpha);
                drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom, fill,
                                     TwColorOp::Alphablend);
            }
        }
        item->Draw(item, drawer, rect);
    }
}

void TwSelector::SetHovered(std::int32_t index) {
    // Pointer moves within one item cause no repaint.
    if (hovered != index) {
        hovered = index;
        Invalidate();
    }
}

std::int32_t TwSelector::OnEvent(const TwSystemEvent& event) {
    const auto itemAt = [this](std::int32_t x, std::int32_t y) { return ItemAt(x, y); };
    const auto setHovered = [this](std::int32_t index) { SetHovered(index); };
    // The shared strip handler sees the event first and learns the geometry and hover state only
    // through these two callbacks.
    if (TwHandleItemStripEvent(*this, event, itemAt, setHovered)) {
        return 1;
    }
    if (event.type == TwSystemEvent::MouseLeave) {
        SetHovered(-1);
        return 1;
    }
    return TwControl::OnEvent(event);
}

std::int32_t TwSelector::HitTest(std::int32_t, std::int32_t, TwCursor*&) {
    return TwStdCursor::Link;
}

bool TwSelector::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttributeInt(TwString("selected"), GetSelected());
    return true;
}

void TwSelector::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // A missing attribute falls back to the current selection.
    std::int32_t index =
        TwReadStateInt(element, TwString("selected"), GetSelected(), INT_MIN, INT_MAX);
    // The stored index may not fit the present items: 7 with four items becomes 3, and -2 becomes
    // 0. With no items it is 0, since clamp needs a valid range.
    index = items.empty() ? 0 : std::clamp(index, 0, GetCount() - 1);
    // Restoring the state also moves the source to this entry, but sends no notification.
    SetSelectedRef(TwStateRef<std::int32_t>::Value(index), false);
}
