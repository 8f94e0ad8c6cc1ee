// The XML item tree: TwXMLItem with its sorted attributes and ordered sub-items, and the
// iterator and walker that visit the items of a tree.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"

#include <cstdint>
#include <memory>

class TwStream;
struct TwXMLWriterOutput;

// Deepest nesting of elements that the reader accepts and that copying and writing handle (the
// root counts as level 1). Deeper trees are refused with "Invalid file contents. " followed by
// "Elements are nested too deeply." (code 256) instead of exhausting the stack.
inline constexpr int TwXMLMaxNesting = 256;
// The most bytes a compressed document (a plug-in state, a preset, a clipboard text) inflates to
// before it is refused: thousands of times any real one, and little enough that a document made
// to inflate to gigabytes is refused within milliseconds.
inline constexpr std::int64_t TwMaxInflatedDocumentBytes = std::int64_t{8} << 20;

// One attribute {name; value}; each is a heap object owned by the attribute list of its item.
class TwAttribute {
public:
    TwAttribute() = default;
    TwAttribute(const TwString& name, const TwString& value) : name(name), value(value) {}

    TwString name;
    TwString value;
};

// Owning list of attributes, kept in ascending order of names (TwString::Compare).
using TwAttributeList = TwOwningList<TwAttribute>;

// Inserts the attribute in front of the first one whose name is not smaller, so that equal names
// both stay, the later one first. Returns the index used.
int TwInsertAttributeSorted(TwAttributeList& list, std::unique_ptr<TwAttribute> attribute);

// Appends every attribute of source to target in order (target simply takes over the array when
// it is empty) and leaves source empty without deleting anything.
void TwMoveAllAttributes(TwAttributeList& source, TwAttributeList& target);

// One element of an XML tree: a name, a text, attributes kept sorted by name and sub-items in the
// order they were added. The item owns its attributes and its whole subtree. Names of attributes
// and sub-items are looked up with TwString::Compare (ASCII case and diacritics ignored).
//
// Items have no locks: a tree is used by one thread at a time.
class TwXMLItem {
public:
    // An empty item: no name, text, attributes or sub-items, no parent, depth 0.
    TwXMLItem() noexcept = default;
    explicit TwXMLItem(const TwString& name) : name(name) {}
    TwXMLItem(const TwXMLItem&) = delete;
    TwXMLItem& operator=(const TwXMLItem&) = delete;
    // Destroys the attributes and the whole subtree; deep trees do not recurse.
    ~TwXMLItem();

    // The element name and the character content; callers read and assign them directly.
    TwString name;
    TwString text;

    TwString GetName() const { return name; }
    TwString GetText() const { return text; }

    // Links of the tree: null for a root, for the last and for the first sub-item respectively.
    TwXMLItem* GetParent() const noexcept { return parent; }
    TwXMLItem* GetNextSibling() const noexcept { return nextSibling; }
    TwXMLItem* GetPreviousSibling() const noexcept { return previousSibling; }
    // 0 for an item created on its own, the parent's depth + 1 for a sub-item.
    int GetDepth() const noexcept { return depth; }

    // The sub-items in document order (owned by this item).
    const TwList<TwXMLItem*>& GetSubItems() const noexcept { return subItems; }
    int GetSubItemCount() const noexcept { return subItems.Count(); }
    // The sub-item at index; a bad index throws "Index out of range.".
    TwXMLItem* GetSubItem(int index) const;

    const TwAttributeList& GetAttributes() const noexcept { return attributes; }
    int GetAttributeCount() const noexcept { return attributes.Count(); }
    // The attribute at index in sorted order; a bad index throws "Index out of range.".
    const TwAttribute& GetAttributeAt(int index) const { return *attributes.At(index); }

    // Replaces the value of the attribute with an equal name (which keeps its stored name and
    // place), else inserts a new attribute at its sorted place.
    void SetAttribute(const TwString& name, const TwString& value);
    // Plain decimal, a minus sign in front of negative values.
    void SetAttributeInt(const TwString& name, int value);
    void SetAttributeInt64(const TwString& name, std::int64_t value);
    // Fixed point with exactly 6 (float) or 12 (double) decimals, independent of the C locale:
    // one half is "0.500000" and "0.500000000000".
    void SetAttributeFloat(const TwString& name, float value);
    void SetAttributeDouble(const TwString& name, double value);
    // As SetAttributeDouble where that text reads back as the same double; otherwise the
    // shortest text that does (possibly with an exponent), so a stored state loads exactly.
    void SetAttributeExactDouble(const TwString& name, double value);
    // Deletes the attribute with an equal name; nothing when there is none. The attribute cache
    // is cleared when it pointed at the removed attribute.
    void RemoveAttribute(const TwString& name);

    // Looks the attribute up and keeps it in the attribute cache (null when not found).
    bool HasAttribute(const TwString& name);
    // The value of the cached attribute; throws when the last HasAttribute found nothing.
    TwString GetCachedAttribute() const;
    // The value of the attribute, or the default when there is none.
    TwString GetAttribute(const TwString& name, const TwString& defaultValue = TwString()) const;
    // The value; throws "Could not find required attribute ({0})." when there is none.
    TwString GetRequiredAttribute(const TwString& name) const;
    // The attribute with an equal name, or null.
    const TwAttribute* FindAttribute(const TwString& name) const;

    // Looks the first sub-item of that name up and keeps it in the sub-item cache.
    bool HasSubItem(const TwString& name);
    // The cached sub-item; throws when the last HasSubItem found nothing.
    TwXMLItem* GetCachedSubItem() const;
    // The first sub-item of that name, or null.
    TwXMLItem* FindSubItem(const TwString& name) const;
    // The first sub-item of that name; throws "Could not find required subitem ({0})." when none.
    TwXMLItem* GetRequiredSubItem(const TwString& name) const;
    // The first sub-item of that name, else a new empty sub-item of that name at the end.
    TwXMLItem* GetOrAddSubItem(const TwString& name);
    // Always appends a new empty sub-item of that name (linked, depth set) and returns it.
    TwXMLItem* AddSubItem(const TwString& name);
    // Appends every descendant whose name equals the given one to the list, in pre-order; this
    // item is not tested. Follows the tree's links, so any depth is walked without recursion.
    void CollectSubItems(const TwString& name, TwList<TwXMLItem*>& list) const;
    // Deletes every direct sub-item of that name with its subtree; the others keep their order
    // and their sibling links are set to their new neighbours.
    void RemoveSubItems(const TwString& name);
    // Deletes the direct sub-item with its subtree and links its neighbours to each other;
    // false (nothing deleted) when the item is not a direct sub-item of this one.
    bool DeleteSubItem(TwXMLItem* item);

    // Deep copy of the other item's name, text, attributes and subtree into this item, which
    // keeps its own parent, siblings and depth. The other item may be this item or lie inside
    // its subtree. A source nested deeper than TwXMLMaxNesting throws and changes nothing.
    void Assign(const TwXMLItem& other);

    // Deletes the attributes and the sub-items and empties the text; the name stays. Both
    // caches are cleared.
    void ClearContent() noexcept;

    // Hands every attribute of the list to this item (appended in order, the list left empty).
    void AdoptAttributes(TwAttributeList& list);

    // Reading (xml_reader.cpp). Replaces the item's content with the tree read from the stream:
    // true when an element was read, false when the input held no markup at all. Throws when the
    // text is malformed or holds only declarations or comments and the item has no name.
    bool Load(TwStream& stream);
    // Opens the file for reading and loads it; the result of Load is not passed on.
    void LoadFromFile(const TwString& path);

    // Writing (xml_writer.cpp). Writes the declaration with the encoding name and the tree, in
    // the indented layout or the compact one.
    void Save(TwStream& stream, bool compact, const TwString& encoding) const;
    // Save in the compact layout through a deflating zlib stream on the stream.
    void SaveCompressed(TwStream& stream, const TwString& encoding) const;
    // The same into a file, replaced atomically (see SaveXmlToFile).
    void SaveCompressedToFile(const TwString& path, const TwString& encoding) const;
    // Loads the item from the stream, inflating it when it is compressed: the compressed attempt
    // is made first from the current position; when it fails the plain text is read from there.
    // Compressed data that inflates beyond TwMaxInflatedDocumentBytes is not read as such.
    void LoadCompressedOrPlain(TwStream& stream);
    // The item's text := the source's whole content as upper-case hexadecimal, deflated first
    // when asked.
    void StoreDataAsText(TwStream& source, bool compress);
    // The item's text := the other item's indented "utf-8" XML as hexadecimal, deflated first
    // when asked.
    void StoreItemAsText(const TwXMLItem& other, bool compress);
    // Writes the bytes that the text encodes into the target (inflating them when asked), then
    // seeks the target back to where it was. Inflated data beyond TwMaxInflatedDocumentBytes
    // throws "The compressed data is larger than allowed." (256).
    void ReadTextAsData(TwStream& target, bool compressed) const;

    // Levels of this item's subtree (1 for an item without sub-items), counted without
    // recursion. Stops counting at limit + 1.
    int CountLevels(int limit = TwXMLMaxNesting) const noexcept;

private:
    friend class TwXMLItemWalker;

    void LinkNewSubItem(TwXMLItem* item) noexcept;
    void RemoveSubItemAt(int index);
    void RelinkSubItems() noexcept;
    void DeleteSubItems() noexcept;
    void CopyContentFrom(const TwXMLItem& other, int baseDepth);
    int FindAttributeIndex(const TwString& name) const noexcept;
    void WriteIndented(TwXMLWriterOutput& output, int level) const;
    void WriteCompact(TwXMLWriterOutput& output, int level) const;

    TwXMLItem* parent = nullptr;
    TwXMLItem* nextSibling = nullptr;
    TwXMLItem* previousSibling = nullptr;
    int depth = 0;
    // Owned by this item; a pointer list so that a subtree can be taken apart without recursion.
    TwList<TwXMLItem*> subItems;
    TwAttributeList attributes;
    // The attribute found by the last HasAttribute; never points at a removed attribute.
    TwAttribute* attributeCache = nullptr;
    // The sub-item found by the last HasSubItem; never points at a removed sub-item.
    TwXMLItem* subItemCache = nullptr;
};

// Visits the sub-items of one item that carry a given name. Holds plain pointers into the tree.
class TwXMLItemIterator {
public:
    TwXMLItemIterator() = default;
    TwXMLItemIterator(TwXMLItem* item, const TwString& name) { Init(item, name); }

    // Binds the iterator (before the first sub-item, no current item).
    void Init(TwXMLItem* item, const TwString& name);
    // The next sub-item with an equal name, or null.
    TwXMLItem* Next();
    // The next sub-item whose name begins with the iterator's name, or null.
    TwXMLItem* NextPrefixed();
    // The current sub-item; throws "XML item iterator has not been initialized." when none.
    TwXMLItem* GetCurrent() const;

private:
    TwXMLItem* item = nullptr;
    TwXMLItem* current = nullptr;
    TwString name;
    int index = -1;
};

// Visits every descendant of an item once, depth first in pre-order. Counts are read at every
// step, so the sub-items of the item just returned may be replaced or removed before the next
// call. Holds plain pointers into the tree and must not outlive it.
class TwXMLItemWalker {
public:
    // Begins a walk below the item; the item itself is current until the first Next.
    void Start(TwXMLItem* item);
    // The next descendant, or null at the end.
    TwXMLItem* Next();
    // The current item; throws "XML item iterator has not been initialized." when there is none
    // (before Start, after the end, after RemoveCurrent).
    TwXMLItem* GetCurrent() const;
    // Deletes the current item with its subtree; the walk goes on with the item that followed
    // it. Nothing when there is no current item. The start item of the walk is deleted only when
    // it has a parent: a root belongs to whoever created it, so removing it just ends the walk.
    void RemoveCurrent();

private:
    struct Entry {
        TwXMLItem* item;
        int index;
    };

    TwList<Entry> stack;
    TwXMLItem* current = nullptr;
    bool removed = false;
};

// Writes the item as XML into the file at path: Save into a temporary file beside it, which then
// replaces the file atomically. A failure leaves the previous file untouched.
void SaveXmlToFile(const TwXMLItem& item, const TwString& path, bool compact,
                   const TwString& encoding);
