// The XML item tree: attributes, sub-items, copying, and the iterator and walker.
#include "xml/xml_item.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "xml/detail/xml_errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

// Decimals of stored floats and doubles.
constexpr int StoredFloatDecimals = 6;
constexpr int StoredDoubleDecimals = 12;

// Uses the same comparison as the attribute order and the binary search, so they agree on which
// names are equal.
static bool NamesEqual(const TwString& a, const TwString& b) noexcept {
    return TwString::Compare(a, b) == 0;
}

// FindAttributeIndex depends on the order kept here. A name already in the list is not looked for;
// SetAttribute does that before it calls.
int TwInsertAttributeSorted(TwAttributeList& list, std::unique_ptr<TwAttribute> attribute) {
    return list.InsertSorted(std::move(attribute),
                             [](const TwAttribute* existing, const TwAttribute* added) {
                                 return TwString::Compare(existing->name, added->name) < 0 ? -1 : 0;
                             });
}

void TwMoveAllAttributes(TwAttributeList& source, TwAttributeList& target) {
    if (target.IsEmpty()) {
        target = std::move(source);
        return;
    }
    while (!source.IsEmpty()) {
        target.Append(source.Take(0));
    }
}

TwXMLItem::~TwXMLItem() {
    DeleteSubItems();
}

TwXMLItem* TwXMLItem::GetSubItem(int index) const {
    if (index < 0 || index >= subItems.Count()) {
        TwThrow("Index out of range.");
    }
    return subItems[index];
}

// Takes the subtree apart without recursion and without allocating: the next-sibling field of
// every item waiting to be deleted chains it to the next one. Each item's own list is emptied
// before the item is deleted, so its destructor has nothing left to do.
void TwXMLItem::DeleteSubItems() noexcept {
    subItemCache = nullptr;
    TwXMLItem* pending = nullptr;
    // Puts each child at the front of the chain, so children a, b, c are deleted as c, b, a.
    // Overwriting the sibling links does no harm, as all these items are about to go.
    auto takeChildren = [&pending](TwXMLItem* owner) noexcept {
        for (TwXMLItem* child : owner->subItems) {
            child->nextSibling = pending;
            pending = child;
        }
        owner->subItems.Clear();
    };
    takeChildren(this);
    while (pending != nullptr) {
        TwXMLItem* item = pending;
        // The link must be read before takeChildren puts the item's children in front of the
        // chain, and before the item is deleted.
        pending = item->nextSibling;
        takeChildren(item);
        delete item;
    }
}

// The name and the links to parent and siblings stay. The attribute cache is reset here because
// its target goes with the list; DeleteSubItems resets the other cache.
void TwXMLItem::ClearContent() noexcept {
    attributeCache = nullptr;
    attributes.Clear();
    text.Clear();
    DeleteSubItems();
}

void TwXMLItem::AdoptAttributes(TwAttributeList& list) {
    TwMoveAllAttributes(list, attributes);
}

// Binary search over the sorted attribute list; -1 when the name is not there.
int TwXMLItem::FindAttributeIndex(const TwString& key) const noexcept {
    int low = 0;
    int high = attributes.Count() - 1;
    while (low <= high) {
        const int n = high - low + 1;
        if (n == 1) {
            return NamesEqual(attributes[low]->name, key) ? low : -1;
        }
        // The middle of an odd range, the lower middle of an even one: five entries from 0 probe
        // index 2, four probe index 1.
        const int probe = low + n / 2 - (n % 2 == 0 ? 1 : 0);
        const int order = TwString::Compare(attributes[probe]->name, key);
        if (order == 0) {
            return probe;
        }
        if (order > 0) {
            high = probe - 1;
        } else {
            low = probe + 1;
        }
    }
    return -1;
}

const TwAttribute* TwXMLItem::FindAttribute(const TwString& key) const {
    const int index = FindAttributeIndex(key);
    return index < 0 ? nullptr : attributes[index];
}

// An existing attribute is changed in place, so the sort order holds and an attributeCache
// pointing at it remains valid and sees the new value.
void TwXMLItem::SetAttribute(const TwString& key, const TwString& value) {
    const int index = FindAttributeIndex(key);
    if (index >= 0) {
        attributes[index]->value = value;
        return;
    }
    TwInsertAttributeSorted(attributes, std::make_unique<TwAttribute>(key, value));
}

void TwXMLItem::SetAttributeInt(const TwString& key, int value) {
    SetAttribute(key, Int64ToString(value));
}

void TwXMLItem::SetAttributeInt64(const TwString& key, std::int64_t value) {
    SetAttribute(key, Int64ToString(value));
}

void TwXMLItem::SetAttributeFloat(const TwString& key, float value) {
    SetAttribute(key, DoubleToString(static_cast<double>(value), StoredFloatDecimals));
}

void TwXMLItem::SetAttributeDouble(const TwString& key, double value) {
    SetAttribute(key, DoubleToString(value, StoredDoubleDecimals));
}

// Prefers the usual twelve-decimal text and falls back to another form only when that text does
// not read back as the same number. 1e-13, for example, is lost at twelve decimals and is written
// by to_chars, whose shortest form reads back exactly. Infinities and NaN keep the usual text.
void TwXMLItem::SetAttributeExactDouble(const TwString& key, double value) {
    TwString text = DoubleToString(value, StoredDoubleDecimals);
    double readBack = 0.0;
    if (std::isfinite(value) &&
        (ParseFiniteDouble(text, readBack) != text.GetLength() || readBack != value)) {
        char buffer[64];
        // One byte is held back for the terminating zero that to_chars does not write.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
        *result.ptr = 0;
        text = TwString::FromChars(buffer);
    }
    SetAttribute(key, text);
}

void TwXMLItem::RemoveAttribute(const TwString& key) {
    const int index = FindAttributeIndex(key);
    if (index < 0) {
        return;
    }
    // The list owns the attribute, so a cache pointing at it has to be cleared before the removal.
    if (attributeCache == attributes[index]) {
        attributeCache = nullptr;
    }
    attributes.RemoveAt(index);
}

// Remembers the attribute found for GetCachedAttribute, which saves a second search. A miss clears
// the cache, so the result of an earlier call never lingers.
bool TwXMLItem::HasAttribute(const TwString& key) {
    const int index = FindAttributeIndex(key);
    attributeCache = index < 0 ? nullptr : attributes[index];
    return attributeCache != nullptr;
}

TwString TwXMLItem::GetCachedAttribute() const {
    if (attributeCache == nullptr) {
        TwThrow("There is no attribute in the cache. Previous call to HasAttribute probably did "
                "not succeed.");
    }
    return attributeCache->value;
}

TwString TwXMLItem::GetAttribute(const TwString& key, const TwString& defaultValue) const {
    const TwAttribute* attribute = FindAttribute(key);
    return attribute == nullptr ? defaultValue : attribute->value;
}

TwString TwXMLItem::GetRequiredAttribute(const TwString& key) const {
    const TwAttribute* attribute = FindAttribute(key);
    if (attribute == nullptr) {
        TwThrow(TwFormat::Format(TranslateText("Could not find required attribute ({0})."), key));
    }
    return attribute->value;
}

// Works as HasAttribute does, with a cache of its own; among sub-items of the same name the first
// is remembered.
bool TwXMLItem::HasSubItem(const TwString& key) {
    subItemCache = FindSubItem(key);
    return subItemCache != nullptr;
}

TwXMLItem* TwXMLItem::GetCachedSubItem() const {
    if (subItemCache == nullptr) {
        TwThrow("There is no subitem in the cache. Previous call to HasSubItem probably did not "
                "succeed.");
    }
    return subItemCache;
}

// Goes through the direct sub-items in order, since they are not sorted by name, and returns the
// first match or null.
TwXMLItem* TwXMLItem::FindSubItem(const TwString& key) const {
    for (TwXMLItem* item : subItems) {
        if (NamesEqual(item->name, key)) {
            return item;
        }
    }
    return nullptr;
}

TwXMLItem* TwXMLItem::GetRequiredSubItem(const TwString& key) const {
    TwXMLItem* item = FindSubItem(key);
    if (item == nullptr) {
        TwThrow(TwFormat::Format(TranslateText("Could not find required subitem ({0})."), key));
    }
    return item;
}

TwXMLItem* TwXMLItem::GetOrAddSubItem(const TwString& key) {
    TwXMLItem* item = FindSubItem(key);
    return item != nullptr ? item : AddSubItem(key);
}

// Adds a new sub-item even when one of that name exists; GetOrAddSubItem looks first.
TwXMLItem* TwXMLItem::AddSubItem(const TwString& key) {
    // The unique_ptr holds the item until it is in the list and linked, so a failed append does
    // not leak it.
    auto item = std::make_unique<TwXMLItem>(key);
    subItems.Append(item.get());
    LinkNewSubItem(item.get());
    return item.release();
}

// Links the item just appended as the last sub-item.
void TwXMLItem::LinkNewSubItem(TwXMLItem* item) noexcept {
    item->parent = this;
    item->depth = depth + 1;
    item->nextSibling = nullptr;
    const int count = subItems.Count();
    // The item is already in the list, so its predecessor is at count - 2; with a count of 1 there
    // is none.
    item->previousSibling = count >= 2 ? subItems[count - 2] : nullptr;
    if (item->previousSibling != nullptr) {
        item->previousSibling->nextSibling = item;
    }
}

// GetSubItem checks the index and throws before anything has changed. The neighbours are then
// joined to each other and the cache is cleared, so nothing in this item points at the sub-item
// when it is deleted together with its subtree.
void TwXMLItem::RemoveSubItemAt(int index) {
    TwXMLItem* item = GetSubItem(index);
    subItems.RemoveAt(index);
    if (item->previousSibling != nullptr) {
        item->previousSibling->nextSibling = item->nextSibling;
    }
    if (item->nextSibling != nullptr) {
        item->nextSibling->previousSibling = item->previousSibling;
    }
    if (subItemCache == item) {
        subItemCache = nullptr;
    }
    delete item;
}

// Rebuilds the parent, depth and sibling links of the direct sub-items from their order in the
// list. Items further down are not visited, so their depths stay as they are.
void TwXMLItem::RelinkSubItems() noexcept {
    const int count = subItems.Count();
    for (int i = 0; i < count; ++i) {
        TwXMLItem* item = subItems[i];
        item->parent = this;
        item->depth = depth + 1;
        item->previousSibling = i > 0 ? subItems[i - 1] : nullptr;
        item->nextSibling = i + 1 < count ? subItems[i + 1] : nullptr;
    }
}

// Pre-order traversal over the sibling and parent links: no recursion, no allocation.
int TwXMLItem::CountLevels(int limit) const noexcept {
    // This item counts as level 1, so an item without sub-items gives 1.
    int deepest = 1;
    int level = 1;
    const TwXMLItem* node = this;
    for (;;) {
        if (!node->subItems.IsEmpty()) {
            node = node->subItems[0];
            ++level;
            deepest = std::max(deepest, level);
            // Stops at the first level beyond the limit: with a limit of 3 the result is 4,
            // however much deeper the tree goes.
            if (deepest > limit) {
                return deepest;
            }
            continue;
        }
        // Climbs until an item with a following sibling is found. The test against this comes
        // first, so the walk never strays to this item's own siblings.
        while (node != this && node->nextSibling == nullptr) {
            node = node->parent;
            --level;
        }
        if (node == this) {
            return deepest;
        }
        node = node->nextSibling;
    }
}

// Appends matches from all levels below this item in document order and goes on into the matches
// themselves. This item is not compared. The list receives plain pointers, which are valid only as
// long as the items stay in the tree.
void TwXMLItem::CollectSubItems(const TwString& key, TwList<TwXMLItem*>& list) const {
    // The same link-following pre-order walk as CountLevels, so deep trees need no stack.
    const TwXMLItem* node = this;
    for (;;) {
        if (!node->subItems.IsEmpty()) {
            node = node->subItems[0];
        } else {
            while (node != this && node->nextSibling == nullptr) {
                node = node->parent;
            }
            if (node == this) {
                return;
            }
            node = node->nextSibling;
        }
        if (NamesEqual(node->name, key)) {
            list.Append(const_cast<TwXMLItem*>(node));
        }
    }
}

void TwXMLItem::RemoveSubItems(const TwString& key) {
    int position = 0;
    while (position < subItems.Count()) {
        if (NamesEqual(subItems[position]->name, key)) {
            // The position stays, because the following sub-item has moved into it: removing x
            // from x, x, y works at index 0 twice and then steps past y.
            RemoveSubItemAt(position);
        } else {
            ++position;
        }
    }
}

// Looks for the pointer itself, among direct sub-items only. An item from elsewhere gives false
// and nothing is deleted.
bool TwXMLItem::DeleteSubItem(TwXMLItem* item) {
    const int index = subItems.FindIf([item](TwXMLItem* sub) { return sub == item; });
    if (index < 0) {
        return false;
    }
    RemoveSubItemAt(index);
    return true;
}

// Copies name, text, attributes and subtree of other into this fresh item; the copies count
// their depths from baseDepth. Recursion is bounded by the caller's nesting check.
void TwXMLItem::CopyContentFrom(const TwXMLItem& other, int baseDepth) {
    name = other.name;
    text = other.text;
    depth = baseDepth;
    for (const TwAttribute* attribute : other.attributes) {
        // The source order is kept, so a sorted list stays sorted without searching.
        attributes.Append(std::make_unique<TwAttribute>(*attribute));
    }
    for (const TwXMLItem* source : other.subItems) {
        auto copy = std::make_unique<TwXMLItem>();
        copy->CopyContentFrom(*source, baseDepth + 1);
        subItems.Append(copy.get());
        // Linking sets the depth to this item's depth + 1, the same value the recursive call was
        // given.
        LinkNewSubItem(copy.release());
    }
}

// Replaces the name, text, attributes and subtree but keeps this item's own place in its tree. The
// nesting check comes first because the copying recurses once per level.
void TwXMLItem::Assign(const TwXMLItem& other) {
    if (other.CountLevels() > TwXMLMaxNesting) {
        TwThrowXMLNestingTooDeep();
    }
    // The copy is complete before this item changes: other may be this item or lie below it,
    // and a failed allocation leaves this item as it was.
    TwXMLItem copy;
    // Starting from this item's depth gives the copied sub-items their final depths, so they need
    // no correction after the move.
    copy.CopyContentFrom(other, depth);
    ClearContent();
    name = std::move(copy.name);
    text = std::move(copy.text);
    attributes = std::move(copy.attributes);
    subItems = std::move(copy.subItems);
    // The direct sub-items still name the local copy as their parent. Links further down point at
    // items that did not move.
    for (TwXMLItem* item : subItems) {
        item->parent = this;
    }
}

// The index starts one before the first sub-item because both Next functions advance it before
// looking.
void TwXMLItemIterator::Init(TwXMLItem* boundItem, const TwString& boundName) {
    item = boundItem;
    name = boundName;
    current = nullptr;
    index = -1;
}

// The search resumes behind the last match. The position is an index, so removing the current
// sub-item in between makes the next call pass over the one that took its place.
TwXMLItem* TwXMLItemIterator::Next() {
    current = nullptr;
    if (item == nullptr) {
        return nullptr;
    }
    for (++index; index < item->GetSubItemCount(); ++index) {
        TwXMLItem* candidate = item->GetSubItems()[index];
        if (NamesEqual(candidate->name, name)) {
            current = candidate;
            return current;
        }
    }
    return nullptr;
}

TwXMLItem* TwXMLItemIterator::NextPrefixed() {
    current = nullptr;
    if (item == nullptr) {
        return nullptr;
    }
    for (++index; index < item->GetSubItemCount(); ++index) {
        TwXMLItem* candidate = item->GetSubItems()[index];
        // Only as many characters as the name has are compared, so the name "ch" also finds
        // "channel".
        if (TwString::Compare(candidate->name, 0, name, 0, name.GetLength()) == 0) {
            current = candidate;
            return current;
        }
    }
    return nullptr;
}

static constexpr const char* IteratorNotInitialized = "XML item iterator has not been initialized.";

// Throws before the first Next and also once Next has returned null, since current is null in both
// cases.
TwXMLItem* TwXMLItemIterator::GetCurrent() const {
    if (current == nullptr) {
        TwThrow(IteratorNotInitialized);
    }
    return current;
}

// The start item is current at once, and Next goes on with what lies below it. Index -1 means that
// none of its sub-items has been visited.
void TwXMLItemWalker::Start(TwXMLItem* item) {
    stack.Clear();
    current = nullptr;
    removed = false;
    if (item == nullptr) {
        return;
    }
    stack.Append(Entry{item, -1});
    current = item;
}

// Walks in document order, with one stack entry for each open item holding the index of its last
// visited sub-item. A root holding a and b, with c inside b, gives a, b, c and then null.
TwXMLItem* TwXMLItemWalker::Next() {
    while (!stack.IsEmpty()) {
        Entry& top = stack[stack.Count() - 1];
        if (removed) {
            // The removed item's following sibling has moved into its place.
            removed = false;
        } else {
            ++top.index;
        }
        if (top.index < top.item->GetSubItemCount()) {
            current = top.item->GetSubItems()[top.index];
            if (current->GetSubItemCount() > 0 || current->GetAttributeCount() > 0) {
                // Appending may move the stack's storage, so the reference top is not used after
                // this.
                stack.Append(Entry{current, -1});
            }
            return current;
        }
        // This item's sub-items are used up; the loop goes on with the next one of its parent.
        stack.Truncate(stack.Count() - 1);
    }
    current = nullptr;
    removed = false;
    return nullptr;
}

TwXMLItem* TwXMLItemWalker::GetCurrent() const {
    if (current == nullptr) {
        TwThrow(IteratorNotInitialized);
    }
    return current;
}

// Deletes the current item with its subtree and lets the walk continue. There is no current item
// until Next is called, so a second call in a row does nothing.
void TwXMLItemWalker::RemoveCurrent() {
    if (current == nullptr) {
        return;
    }
    TwXMLItem* item = std::exchange(current, nullptr);
    removed = true;
    // Next may have opened an entry for this item. It has to go before the deletion, or the stack
    // would keep a pointer to a deleted item; the parent's entry is then on top, where the removed
    // flag applies.
    if (!stack.IsEmpty() && stack[stack.Count() - 1].item == item) {
        stack.Truncate(stack.Count() - 1);
    }
    TwXMLItem* parent = item->GetParent();
    if (parent == nullptr) {
        // Only the start item has no parent: it is not the walker's to delete.
        return;
    }
    const int index = parent->subItems.FindIf([item](TwXMLItem* sub) { return sub == item; });
    if (index >= 0) {
        parent->RemoveSubItemAt(index);
    }
}
