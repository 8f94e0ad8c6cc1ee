// The stored form of the equalizer's frequency areas.
#include "plugins/equalizer/areas.h"

#include "foundation/string/conversion.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the equalizer's areas and their display settings into an XML item and reads them back.
// Store holds the lock throughout and picks the direction from the context; StoreItem and
// StoreEdge serve both directions, so that each name is written and read side by side. List
// settings at their default are stored as a missing attribute, which loading turns back into the
// default. Loaded numbers are clamped.
constexpr double DefaultTolerance = 1e-50;
// Largest row index and row height a loaded area may have.
constexpr std::int64_t MaximumRow = 1000;
// Limits the row height of the whole list; the height of a single area is held to MaximumRow.
constexpr std::int64_t MaximumRowHeight = 10000;

// A false flag removes the attribute, so an item stored into before does not keep its old 1.
void StoreFlag(TwXMLItem& item, const char* name, bool value) {
    if (value)
        item.SetAttributeInt(name, 1);
    else
        item.RemoveAttribute(name);
}

// GetCachedAttribute takes no name and gives the attribute that HasAttribute just found, so the
// two calls must stay together in this order. A missing attribute or 0 gives false, any other
// number true.
bool LoadFlag(TwXMLItem& item, const char* name) {
    return item.HasAttribute(name) && ParseInteger(item.GetCachedAttribute()) != 0;
}

// The edge of a "Min" or "Max" sub-item.
void StoreEdge(bool storing, TwXMLItem& item, const char* name, double& edge) {
    // Adds a sub-item without looking for an existing one, so the element must be new, as it is
    // when Store calls.
    if (storing) {
        item.AddSubItem(name)->SetAttributeDouble("value", edge);
        return;
    }
    TwXMLItem* edgeItem = item.FindSubItem(name);
    double loaded = edge;
    // If the sub-item or its value is missing or does not parse, the edge stays as it was, which
    // is 2.0 (100 Hz) for a new area. A loaded 5.0 becomes about 4.301 (20 kHz).
    if (edgeItem != nullptr && edgeItem->HasAttribute("value") &&
        ParseFiniteDouble(edgeItem->GetCachedAttribute(), loaded) > 0)
        edge = std::clamp(loaded, TwEqualizerAreas::MinimumEdge, TwEqualizerAreas::MaximumEdge);
}

void StoreItem(bool storing, TwXMLItem& element, TwEqualizerAreas::Item& area) {
    StoreEdge(storing, element, "Min", area.minimum);
    StoreEdge(storing, element, "Max", area.maximum);
    if (storing) {
        element.SetAttribute("Color", area.color.ToHexText());
        element.SetAttributeInt("Enabled", area.GetEnabledState());
        element.SetAttributeInt("Row", area.row);
        element.SetAttributeInt("Height", area.height);
        element.SetAttribute("Name", area.name);
        return;
    }
    // An area stored without a color gets this one, not the default of a new Item.
    area.color = TwAnalyzerColor(0, 0, 0, 255);
    if (element.HasAttribute("Color"))
        area.color.FromHexText(element.GetCachedAttribute());
    // Without the attribute the area counts as enabled.
    const std::int64_t state =
        element.HasAttribute("Enabled") ? ParseInteger(element.GetCachedAttribute()) : 1;
    // Replaces bits 0-1 and keeps the others: flags 0x27 with state 1 become 0x25, with state 0
    // they become 0x24.
    area.flags = static_cast<std::uint8_t>((area.flags & ~TwEqualizerAreas::Item::EnabledMask) |
                                           (state & TwEqualizerAreas::Item::EnabledMask));
    // Clamped as 64 bits before narrowing: 4294967296 gives 1000, while narrowing first would give
    // 0.
    if (element.HasAttribute("Row"))
        area.row = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(ParseInteger(element.GetCachedAttribute()), 0, MaximumRow));
    if (element.HasAttribute("Height"))
        area.height = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(ParseInteger(element.GetCachedAttribute()), 1, MaximumRow));
    if (element.HasAttribute("Name"))
        area.name = element.GetCachedAttribute();
}

} // namespace

void TwEqualizerAreas::Store(TwStoreContext& context) {
    if (context.item == nullptr)
        return;
    TwXMLItem& item = *context.item;
    TwLocker locker(lock);

    if (context.storing) {
        // Replacing, not appending, so storing twice into one item keeps one copy of each area.
        item.RemoveSubItems("Item");
        for (Item& area : items)
            StoreItem(true, *item.AddSubItem("Item"), area);
        if (rowHeight == DefaultRowHeight)
            item.RemoveAttribute("RowHeight");
        else
            item.SetAttributeInt("RowHeight", rowHeight);
        StoreFlag(item, "FromTop", fromTop);
        StoreFlag(item, "InvertRows", invertRows);
        StoreFlag(item, "MaximizeRows", maximizeRows);
        // Near 0.5 neighbouring doubles lie far more than 1e-50 apart, so only exactly 0.5 is left
        // out.
        if (std::fabs(alpha - DefaultAlpha) <= DefaultTolerance)
            item.RemoveAttribute("Alpha");
        else
            item.SetAttributeDouble("Alpha", alpha);
        return;
    }

    // The areas are read into a separate list and swapped in at the end, so an exception while
    // reading leaves the old ones in place.
    std::vector<Item> loaded;
    TwXMLItemIterator iterator(&item, "Item");
    while (TwXMLItem* element = iterator.Next()) {
        loaded.emplace_back();
        StoreItem(false, *element, loaded.back());
    }
    items = std::move(loaded);
    // Reset first, so a missing attribute gives the default and not the value from before the
    // load.
    rowHeight = DefaultRowHeight;
    if (item.HasAttribute("RowHeight"))
        rowHeight = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(ParseInteger(item.GetCachedAttribute()), 1, MaximumRowHeight));
    fromTop = LoadFlag(item, "FromTop");
    invertRows = LoadFlag(item, "InvertRows");
    maximizeRows = LoadFlag(item, "MaximizeRows");
    double loadedAlpha = DefaultAlpha;
    if (item.HasAttribute("Alpha"))
        ParseFiniteDouble(item.GetCachedAttribute(), loadedAlpha);
    alpha = std::clamp(loadedAlpha, 0.0, 1.0);
}
