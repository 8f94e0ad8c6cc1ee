// TwListBoxBase: help information, XML loading and stored state; the XML readers of TwListBoxItem
// and TwListBox.
#include "controls/lists/list_box.h"

#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

namespace {

// Alignment "left,center".
constexpr std::uint8_t LeftCenter = 1;

// Base 10 is passed explicitly and the parsed value is narrowed to 32 bits.
std::int32_t ReadDecimal(const TwAttribute& attribute) {
    return static_cast<std::int32_t>(ParseInteger(attribute.value, 10));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Help, XML and stored state

void TwListBoxBase::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    const bool multi = HasOption(MultiSelect);
    element.SetAttribute("controlname",
                         TranslateText(multi ? "Multi-selection listbox" : "Listbox"));
    // Each call adds one "controlitem" element, so the help lists the lines in the order of the
    // calls below.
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
    // An absent attribute leaves the option as it was, so defaults set in a constructor survive
    // loading. A present one is read as a number and anything but zero switches the option on: "2"
    // acts like "1", "0" clears the bit.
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
    // Here "selected" is a row number. A class that reads its items after this call has to apply
    // it again, as TwListBox::LoadFromXml does.
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        SetCurrentItem(ReadDecimal(*attribute), false);
    }
}

// The result tells whether anything was written, here or by the base class. Items are identified
// by their text rather than their row, so the state still fits after the items have been
// reordered; an item without text has no identity and is left out.
bool TwListBoxBase::SaveState(TwXMLItem& element) {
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
        // Rows in the default state get no element, because LoadState clears the item states
        // before it applies the stored ones. With rows A (check value 1), B (plain) and C
        // (selected in a multi-select list), two elements result: id A with check 1, and id C with
        // selected 1.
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
    TwControl::LoadState(element);
    // Clearing comes before the guards, so it also happens for lists that do not store item states
    // or have no item list yet.
    ClearItemStates();
    if (!SavesItemStates() || !HasItemList()) {
        return;
    }
    // In stored state "selected" holds the item's text as written by SaveState, not a row number
    // as in LoadFromXml. A text that is no longer in the list gives a negative index and is
    // ignored.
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
        // A stored check value is applied just to rows that have a check box now; for other rows
        // it is dropped.
        if (HasOption(ItemChecks) &&
            (ItemFeatures(index) & TwListBoxItemBaseWithFeatures::HasCheckBox) != 0) {
            SetItemCheck(index,
                         static_cast<std::int32_t>(ParseInteger(item->GetAttribute("check", "0"))),
                         true);
        }
        // A missing attribute reads as "0", so an element that was written for its check value
        // alone marks its row as not selected.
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
    // This is read after "check", so an explicit "hascheckbox" has the last word on that feature
    // bit.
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

void TwListBox::LoadFromXml(TwXMLItem& element) {
    TwListBoxT::LoadFromXml(element);
    // The list has to exist before AddItem below, and since the items are created here and handed
    // over as raw pointers, the list is also made their owner.
    EnsureItemList();
    SetOption(OwnsItems, true);
    for (TwXMLItem* child : element.GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") != 0) {
            continue;
        }
        auto item = std::make_unique<TwListBoxItem>();
        TwContentData& data = item->content.MakeUnique();
        // The layout defaults are set before the element is read, so what the element itself
        // specifies is applied on top of them.
        data.textLayoutFlags |= 0x10;
        data.alignment = LeftCenter;
        TwListBoxItem::LoadFromXml(*item, *child);
        AddItem(item.release());
    }
    // The base class applied this row number before the items above were added; it is applied
    // again now that the rows exist.
    if (const TwAttribute* attribute = element.FindAttribute("selected")) {
        SetCurrentItem(ReadDecimal(*attribute), false);
    }
}
