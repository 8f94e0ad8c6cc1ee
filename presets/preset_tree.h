// TwPresetTree: the folder tree of a presets document, a view of its "Directory" elements; and
// the default row content of a named preset.
#pragma once

#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwXMLItem;

// One folder of a presets document: a node per "Directory" element (the root stands for the
// document's root element, shown as "Default"). A node holds no presets: they are the "preset"
// sub-elements of its element. A node owns its children and points into the document, which
// must outlive it. Satisfies what the tree control template asks of an item. GUI thread only.
class TwPresetTree {
public:
    // Flag bits, those of the tree control's items.
    static constexpr std::uint8_t CheckMask = 0x03;
    static constexpr std::uint8_t Enabled = 0x04;
    static constexpr std::uint8_t Open = 0x10;
    static constexpr std::uint8_t Checkable = 0x20;
    // Enabled, open, checkable, check state clear.
    static constexpr std::uint8_t NewNode = Enabled | Open | Checkable;

    TwPresetTree() = default;
    TwPresetTree(const TwPresetTree&) = delete;
    TwPresetTree& operator=(const TwPresetTree&) = delete;
    ~TwPresetTree();

    // Builds the sub-folders of this node from the folder element: one child per sub-element
    // named "Directory" (names compared without regard to case), in document order, named by
    // its required "Name", recursively; other sub-elements are ignored. The element becomes
    // this node's directory. A "Directory" without "Name" throws "Could not find required
    // attribute (Name)." after its node was appended (with an empty name). The caller clears
    // the children first when it rebuilds.
    void LoadFromXml(TwXMLItem& folder);
    // Pre-order search of this subtree for the node of the element; null when none.
    TwPresetTree* FindByDirectory(const TwXMLItem* element) noexcept;

    // Appends a new last child for the folder element, linked to its siblings; returns it.
    TwPresetTree* AppendChild(const TwString& childName, TwXMLItem* element);
    // Unlinks the direct child from its siblings and deletes it with its subtree.
    void DeleteChild(TwPresetTree* child);
    // Deletes every child (the document is not touched).
    void ClearChildren() noexcept;

    // ---- what the tree control reads ----

    TwPresetTree* GetParent() const noexcept { return parent; }
    TwPresetTree* GetNext() const noexcept { return next; }
    TwPresetTree* GetPrevious() const noexcept { return previous; }
    std::int32_t GetLevel() const noexcept { return level; }
    std::int32_t GetChildCount() const noexcept {
        return static_cast<std::int32_t>(children.size());
    }
    // Null outside 0 .. count - 1.
    TwPresetTree* GetChild(std::int32_t index) const noexcept;
    TwPresetTree* GetLastChild() const noexcept { return GetChild(GetChildCount() - 1); }
    // The node's identity in the control's stored state: its name.
    TwString GetText() const { return name; }
    TwString GetId() const { return name; }
    // The root: the translated "Default" in the italic font; any other node its name. One line,
    // vertically centred; no icon.
    const TwContentRef& GetContent() const;
    std::unique_ptr<TwPresetTree> TakeChild(TwPresetTree* child);

    const TwString& GetName() const noexcept { return name; }
    void SetName(const TwString& value);
    TwXMLItem* GetDirectory() const noexcept { return directory; }

    std::uint8_t flags = NewNode;

private:
    TwPresetTree* parent = nullptr;
    TwPresetTree* next = nullptr;
    TwPresetTree* previous = nullptr;
    std::int32_t level = 0;
    std::vector<std::unique_ptr<TwPresetTree>> children;
    TwString name;
    TwXMLItem* directory = nullptr; // not owned
    mutable TwContentRef content;   // made on first use, dropped when the name changes
};

// The folder element that holds the preset element: its nearest ancestor named "Directory",
// else the document root (the topmost ancestor). The element itself when it has no parent.
TwXMLItem* TwFindPresetFolderElement(TwXMLItem* preset) noexcept;

// The default row or menu content of a preset: its "name", or "Unnamed preset" when the name is
// empty; false (content unchanged) when the element has no "name".
bool TwDefaultPresetContent(const TwXMLItem& preset, TwContentRef& content);

// The position of the preset among all "preset" elements below the root in the flat preset
// order (CollectPresetItems); -1 when it is not among them.
int TwFindPresetIndex(const TwXMLItem& root, const TwXMLItem* preset);
