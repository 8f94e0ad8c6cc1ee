// TwTreeControlItem: the item of the general tree control: its links, flags, content and user
// data, and the item XML of tree descriptions.
#pragma once

#include "foundation/containers/event_argument.h"
#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>

class TwXMLItem;

// Bits of a tree item's flag byte, shared by every item type of the tree template.
struct TwTreeItemFlags {
    // Check state: 0 off, 1 on, 2 grayed (3 draws like 1).
    static constexpr std::uint8_t CheckMask = 0x03;
    static constexpr std::uint8_t Enabled = 0x04;
    // Set only in the copy handed to the style while a selected, enabled row is drawn.
    static constexpr std::uint8_t Selected = 0x08;
    // Children are shown.
    static constexpr std::uint8_t Open = 0x10;
    static constexpr std::uint8_t HasCheckBox = 0x20;
    // A new item: enabled, open, with a check box, check state off.
    static constexpr std::uint8_t NewItem = Enabled | Open | HasCheckBox;
};

// An item owns its children (display order) and its user-data object; its text (the content's
// text) is its identity in stored state. The links are kept by the child operations, which are
// the only way children come and go. Not copyable. GUI thread, like the tree that shows it.
class TwTreeControlItem {
public:
    // Flags TwTreeItemFlags::NewItem, a new empty content aligned "left,center" (text left,
    // vertically centred, one line), no user data, no links.
    TwTreeControlItem();
    TwTreeControlItem(const TwTreeControlItem&) = delete;
    TwTreeControlItem& operator=(const TwTreeControlItem&) = delete;
    // The children first (recursively), then an owned user-data object, then the content.
    ~TwTreeControlItem();

    // ---- links ----

    TwTreeControlItem* GetParent() const noexcept { return parent; }
    TwTreeControlItem* GetNext() const noexcept { return next; }
    TwTreeControlItem* GetPrevious() const noexcept { return previous; }
    // 0 for an item without parent, else the parent's level + 1.
    std::int32_t GetLevel() const noexcept { return level; }
    std::int32_t GetChildCount() const noexcept { return children.Count(); }
    // Null outside 0 .. count - 1.
    TwTreeControlItem* GetChild(std::int32_t index) const noexcept;
    TwTreeControlItem* GetFirstChild() const noexcept { return GetChild(0); }
    TwTreeControlItem* GetLastChild() const noexcept { return GetChild(children.Count() - 1); }
    // Index of a direct child, -1 for any other item. Linear in the children.
    std::int32_t IndexOfChild(const TwTreeControlItem* child) const noexcept;

    // ---- children ----

    // The child is linked in before `index` (clamped to 0 .. count): parent, level (its
    // subtree's levels follow), previous and next. Returns it, borrowed. A null child throws
    // "Invalid argument.".
    TwTreeControlItem* InsertChild(std::int32_t index, std::unique_ptr<TwTreeControlItem> child);
    TwTreeControlItem* AppendChild(std::unique_ptr<TwTreeControlItem> child);
    // Before the first child whose text is not less than the child's (TwString::Compare, case
    // and diacritics ignored), so before equal texts already there.
    TwTreeControlItem* InsertChildSorted(std::unique_ptr<TwTreeControlItem> child);
    // Unlinks a direct child and hands it back (its own subtree intact, no parent); null when
    // the item is not a child of this one.
    std::unique_ptr<TwTreeControlItem> TakeChild(TwTreeControlItem* child);
    // Deletes every child with its subtree.
    void DeleteChildren() noexcept;

    // ---- what the tree shows ----

    // The text of the content (TwContentRef::GetText).
    TwString GetText() const { return content.GetText(); }
    const TwContentRef& GetContent() const noexcept { return content; }
    bool IsOpen() const noexcept { return (flags & TwTreeItemFlags::Open) != 0; }
    bool IsEnabled() const noexcept { return (flags & TwTreeItemFlags::Enabled) != 0; }
    bool HasCheckBox() const noexcept { return (flags & TwTreeItemFlags::HasCheckBox) != 0; }
    std::int32_t GetCheckState() const noexcept { return flags & TwTreeItemFlags::CheckMask; }
    void SetFlag(std::uint8_t bit, bool on) noexcept {
        flags = static_cast<std::uint8_t>(on ? flags | bit : flags & ~bit);
    }

    // Reads the item element into the item: the content attributes, "check" (AND 3),
    // "hascheckbox", "enabled", "open" (non-zero sets, zero clears; absent keeps), "selected",
    // then one new child per "item" sub-element, recursively. Returns the item of the subtree
    // marked selected last in document order; null when none. Throws what the content reader
    // throws (an unknown alignment name).
    static TwTreeControlItem* LoadFromXml(TwTreeControlItem& item, TwXMLItem& element);

    // TwTreeItemFlags bits.
    std::uint8_t flags = TwTreeItemFlags::NewItem;
    TwContentRef content;
    // Kind 0 none, 1 a plain value, 2 an object owned by the item.
    TwEventArgument userData;

private:
    void Relink(std::int32_t index) noexcept;
    void SetLevelBelow(std::int32_t newLevel) noexcept;

    TwTreeControlItem* parent = nullptr;
    TwTreeControlItem* next = nullptr;
    TwTreeControlItem* previous = nullptr;
    std::int32_t level = 0;
    TwList<TwTreeControlItem, TwOwning> children;
};
