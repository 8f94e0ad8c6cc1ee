// The tree item: child links, deletion order and the item XML.
#include "controls/lists/tree_control_item.h"

#include "controls/core/control_state.h"
#include "controls/core/identifier_table.h"
#include "foundation/core/exception.h"
#include "windows/text_layout.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>

TwTreeControlItem::TwTreeControlItem() {
    TwContentData& data = content.MakeUnique();
    data.alignment = TwAlignmentLeft;
    data.textLayoutFlags = TwTextAlignLeft | TwTextAlignMiddle | TwTextAlignSingleLine;
}

// The calls fix the order of release, whatever order the members are declared in.
TwTreeControlItem::~TwTreeControlItem() {
    children.Clear();
    userData.Clear();
    content.Release();
}

TwTreeControlItem* TwTreeControlItem::GetChild(std::int32_t index) const noexcept {
    return index >= 0 && index < children.Count() ? children[index] : nullptr;
}

// The parent test answers for foreign items without a search.
std::int32_t TwTreeControlItem::IndexOfChild(const TwTreeControlItem* child) const noexcept {
    if (child == nullptr || child->parent != this) {
        return -1;
    }
    return children.FindIf([child](const TwTreeControlItem* item) { return item == child; });
}

// Levels are stored, not computed on demand, so the whole subtree must be renumbered when its top
// moves. A subtree put below an item of level 2 gets level 3 at its top and 4 for the children.
void TwTreeControlItem::SetLevelBelow(std::int32_t newLevel) noexcept {
    level = newLevel;
    for (TwTreeControlItem* child : children) {
        child->SetLevelBelow(newLevel + 1);
    }
}

// Repairs the links around one freshly inserted child; the other siblings are already right.
// Inserting X between A and B sets X's two links, A's next and B's previous. At either end
// GetChild returns null, which closes the chain.
void TwTreeControlItem::Relink(std::int32_t index) noexcept {
    TwTreeControlItem* item = children[index];
    item->previous = GetChild(index - 1);
    item->next = GetChild(index + 1);
    if (item->previous != nullptr) {
        item->previous->next = item;
    }
    if (item->next != nullptr) {
        item->next->previous = item;
    }
}

TwTreeControlItem* TwTreeControlItem::InsertChild(std::int32_t index,
                                                  std::unique_ptr<TwTreeControlItem> child) {
    if (child == nullptr) {
        TwThrowTranslated("Invalid argument.", 2);
    }
    // The plain pointer must be taken before the move, which leaves child empty.
    TwTreeControlItem* raw = child.get();
    // With three children, index 99 becomes 3 and -5 becomes 0. Relink must use the index returned
    // by Insert, since the one passed in may lie outside the list.
    const std::int32_t used =
        children.Insert(std::clamp(index, 0, children.Count()), std::move(child));
    raw->parent = this;
    raw->SetLevelBelow(level + 1);
    Relink(used);
    return raw;
}

TwTreeControlItem* TwTreeControlItem::AppendChild(std::unique_ptr<TwTreeControlItem> child) {
    return InsertChild(children.Count(), std::move(child));
}

TwTreeControlItem* TwTreeControlItem::InsertChildSorted(std::unique_ptr<TwTreeControlItem> child) {
    // InsertChild makes the same check, but the text is read from the child before that call.
    if (child == nullptr) {
        TwThrowTranslated("Invalid argument.", 2);
    }
    const TwString text = child->GetText();
    std::int32_t index = 0;
    // The scan stops at the first text that is not less, so it finds the right place only if the
    // children are already sorted. Adding "Pear" to "apple", "pear" stops at index 1.
    while (index < children.Count() && TwString::Compare(children[index]->GetText(), text) < 0) {
        ++index;
    }
    return InsertChild(index, std::move(child));
}

std::unique_ptr<TwTreeControlItem> TwTreeControlItem::TakeChild(TwTreeControlItem* child) {
    const std::int32_t index = IndexOfChild(child);
    if (index < 0) {
        return nullptr;
    }
    std::unique_ptr<TwTreeControlItem> taken = children.Take(index);
    // The neighbours are joined through the taken item's own links, so this has to happen before
    // those links are cleared below.
    if (taken->previous != nullptr) {
        taken->previous->next = taken->next;
    }
    if (taken->next != nullptr) {
        taken->next->previous = taken->previous;
    }
    taken->parent = nullptr;
    taken->previous = nullptr;
    taken->next = nullptr;
    // Without a parent the item is the top of its own tree, so its level returns to 0 and its
    // subtree is renumbered from there.
    taken->SetLevelBelow(0);
    return taken;
}

// Pointers borrowed from the deleted items become invalid. The item knows nothing of the control
// that shows it, so the control's selected and first visible items have to be dealt with there.
void TwTreeControlItem::DeleteChildren() noexcept {
    children.Clear();
}

TwTreeControlItem* TwTreeControlItem::LoadFromXml(TwTreeControlItem& item, TwXMLItem& element) {
    item.content.MakeUnique().LoadFromXml(element);
    // The attribute is looked up first because a missing one must keep the present state, which
    // the reader's default of 0 would clear.
    if (element.FindAttribute(TwString("check")) != nullptr) {
        const int state = TwReadStateInt(element, TwString("check"), 0, INT_MIN, INT_MAX);
        // Only the two check bits are replaced: a value of 5 is stored as 1, and the other flags
        // stay.
        item.flags = static_cast<std::uint8_t>((item.flags & ~TwTreeItemFlags::CheckMask) |
                                               (state & TwTreeItemFlags::CheckMask));
    }
    const auto readFlag = [&](const char* name, std::uint8_t bit) {
        if (element.FindAttribute(TwString(name)) != nullptr) {
            item.SetFlag(bit, TwReadStateFlag(element, TwString(name), true));
        }
    };
    readFlag("hascheckbox", TwTreeItemFlags::HasCheckBox);
    readFlag("enabled", TwTreeItemFlags::Enabled);
    readFlag("open", TwTreeItemFlags::Open);
    // The item itself is considered before its children, so a marked descendant replaces it. No
    // flag records the selection; the caller learns of it only from the returned pointer.
    TwTreeControlItem* selected =
        TwReadStateFlag(element, TwString("selected"), false) ? &item : nullptr;
    const TwString itemTag("item");
    for (TwXMLItem* sub : element.GetSubItems()) {
        if (TwString::Compare(sub->GetName(), itemTag) != 0) {
            continue;
        }
        // The child is linked in before it is read, so its level is already right when its own
        // children are added, and it has an owner if reading throws.
        TwTreeControlItem* child = item.AppendChild(std::make_unique<TwTreeControlItem>());
        if (TwTreeControlItem* found = LoadFromXml(*child, *sub)) {
            selected = found;
        }
    }
    return selected;
}
