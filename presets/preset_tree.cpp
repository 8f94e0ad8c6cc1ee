// The folder tree of a presets document and the default content of a named preset.
#include "presets/preset_tree.h"

#include "foundation/core/report.h"
#include "presets/preset_files.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {
constexpr const char* FolderElementName = "Directory";
constexpr const char* FolderNameAttribute = "Name";
} // namespace

TwPresetTree::~TwPresetTree() = default;

void TwPresetTree::LoadFromXml(TwXMLItem& folder) {
    // Set before the loop, so FindByDirectory can find this node even when a sub-folder throws.
    directory = &folder;
    for (TwXMLItem* sub : folder.GetSubItems()) {
        if (TwString::Compare(sub->name, FolderElementName) != 0) {
            continue;
        }
        // Appended first: a missing name leaves the node in the tree with an empty name.
        TwPresetTree* child = AppendChild(TwString(), sub);
        child->SetName(sub->GetRequiredAttribute(FolderNameAttribute));
        // Depth first: the whole subtree is built before the next sibling. An exception therefore
        // leaves the folders read so far in the tree and the later ones out.
        child->LoadFromXml(*sub);
    }
}

TwPresetTree* TwPresetTree::FindByDirectory(const TwXMLItem* element) noexcept {
    // Without this test, a null element would match a node whose directory was never set.
    if (element == nullptr) {
        return nullptr;
    }
    // Compares addresses, not names, so folders that share a name are told apart.
    if (directory == element) {
        return this;
    }
    for (const auto& child : children) {
        if (TwPresetTree* found = child->FindByDirectory(element)) {
            return found;
        }
    }
    return nullptr;
}

TwPresetTree* TwPresetTree::AppendChild(const TwString& childName, TwXMLItem* element) {
    auto child = std::make_unique<TwPresetTree>();
    child->parent = this;
    child->level = level + 1;
    child->name = childName;
    child->directory = element;
    // The links are made before the push, while back() is still the former last child. They point
    // to the nodes themselves, so they stay valid when the vector grows.
    if (!children.empty()) {
        children.back()->next = child.get();
        child->previous = children.back().get();
    }
    children.push_back(std::move(child));
    return children.back().get();
}

// Hands ownership of a direct child to the caller, its subtree intact. Any other node, including a
// deeper descendant, gives null and changes nothing.
std::unique_ptr<TwPresetTree> TwPresetTree::TakeChild(TwPresetTree* child) {
    const auto found = std::find_if(children.begin(), children.end(),
                                    [child](const auto& own) { return own.get() == child; });
    if (found == children.end()) {
        return nullptr;
    }
    std::unique_ptr<TwPresetTree> taken = std::move(*found);
    // Erases only the emptied slot, since taken already holds the node. Its links are still set
    // and are used next to join the neighbours: taking B from A, B, C links A and C.
    children.erase(found);
    if (taken->previous != nullptr) {
        taken->previous->next = taken->next;
    }
    if (taken->next != nullptr) {
        taken->next->previous = taken->previous;
    }
    // Cleared so that the detached node no longer points at its former parent and siblings. Its
    // level and directory keep their values.
    taken->parent = nullptr;
    taken->next = nullptr;
    taken->previous = nullptr;
    return taken;
}

void TwPresetTree::DeleteChild(TwPresetTree* child) {
    // The returned owner is discarded at once, which deletes the node and its subtree. Nothing
    // happens when child is not a direct child.
    TakeChild(child);
}

void TwPresetTree::ClearChildren() noexcept {
    // No sibling links need mending, because all the siblings go together.
    children.clear();
}

TwPresetTree* TwPresetTree::GetChild(std::int32_t index) const noexcept {
    // GetLastChild relies on this check: without children it asks for index -1 and gets null.
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)].get();
}

const TwContentRef& TwPresetTree::GetContent() const {
    // Built once and kept. Having no parent is what marks the root, so its own name is not shown.
    if (content.IsNull()) {
        if (parent == nullptr) {
            content =
                TwContentRef::FromText(TranslateText(TwString("Default")), TwTextAlignMiddleLine);
            content.MakeUnique().fontId = TwStdFont::Italic;
        } else {
            content = TwContentRef::FromText(name, TwTextAlignMiddleLine);
        }
    }
    return content;
}

void TwPresetTree::SetName(const TwString& value) {
    name = value;
    content = TwContentRef();
}

TwXMLItem* TwFindPresetFolderElement(TwXMLItem* preset) noexcept {
    TwXMLItem* element = preset;
    // The parent is tested first, so the walk stops at the topmost element whatever its name. The
    // preset must not be null, as it is dereferenced at once.
    while (element->GetParent() != nullptr &&
           TwString::Compare(element->name, FolderElementName) != 0) {
        element = element->GetParent();
    }
    return element;
}

bool TwDefaultPresetContent(const TwXMLItem& preset, TwContentRef& content) {
    const TwAttribute* presetName = preset.FindAttribute("name");
    if (presetName == nullptr) {
        return false;
    }
    content = TwContentRef::FromText(presetName->value.IsEmpty() ? TwString("Unnamed preset")
                                                                 : presetName->value,
                                     TwTextAlignMiddleLine);
    return true;
}

// Matches by address, so the preset must belong to this document. LoadRelativePreset indexes the
// same CollectPresetItems order, so a position found here can serve as currentPresetIndex while
// the file holds the same presets.
int TwFindPresetIndex(const TwXMLItem& root, const TwXMLItem* preset) {
    TwList<TwXMLItem*> presets;
    CollectPresetItems(root, presets);
    for (int index = 0; index < presets.Count(); ++index) {
        if (presets[index] == preset) {
            return index;
        }
    }
    return -1;
}
