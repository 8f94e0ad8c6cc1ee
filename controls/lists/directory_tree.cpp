#include "controls/lists/directory_tree.h"

#include "controls/basic/button.h"
#include "controls/lists/file_commands.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/text/string_list.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>

namespace {

constexpr std::int32_t IconItemHeight = 18;

// "." and ".." would move the walk instead of naming a child.
bool IsStepPart(const TwString& part) {
    return part == TwString(u".") || part == TwString(u"..");
}

} // namespace

TwDirectoryTreeControl::TwDirectoryTreeControl(TwControl* parent, const TwString& name,
                                               const TwString& path, bool files, bool icons)
    : TwTreeControlT<TwDirectoryTreeDynamic>(parent, name), rootPath(path), showFiles(files),
      withIcons(icons) {
    rootCaption = TwContentRef::FromText(TranslateText(TwString(u"Root")), TwTextAlignMiddleLine);
    rootCaption.MakeUnique().fontId = TwStdFont::Italic;
    if (withIcons && GetItemHeight() < IconItemHeight) {
        SetItemHeight(IconItemHeight);
    }
    MakeRoot();
}

std::uint8_t TwDirectoryTreeControl::NodeOptions() const noexcept {
    return static_cast<std::uint8_t>((showFiles ? Node::ShowFiles : 0) |
                                     (withIcons ? Node::WithIcons : 0) |
                                     (showHidden ? Node::ShowHidden : 0));
}

void TwDirectoryTreeControl::MakeRoot() {
    auto node = std::make_unique<Node>(rootPath, NodeOptions());
    node->SetContent(rootCaption);
    node->SetRoots(roots);
    node->flags = static_cast<std::uint8_t>(node->flags | TwTreeItemFlags::Open);
    SetOwnsItems(true);
    SetRoot(node.release());
}

void TwDirectoryTreeControl::SetShowHidden(bool on) {
    if (on != showHidden) {
        showHidden = on;
        MakeRoot();
    }
}

void TwDirectoryTreeControl::SetDirectoryRoots(std::vector<TwDirectoryRoot> list) {
    roots = std::move(list);
    MakeRoot();
}

TwString TwDirectoryTreeControl::GetRootPath() const {
    return GetRootItem() != nullptr ? GetRootItem()->GetFullPath() : rootPath;
}

TwString TwDirectoryTreeControl::GetSelectedPath() const {
    return GetNodePath(GetSelectedItem());
}

TwString TwDirectoryTreeControl::GetRelativeSelectedPath() const {
    const Node* node = GetSelectedItem();
    return node != nullptr ? node->GetRelativePath() : TwString();
}

TwString TwDirectoryTreeControl::GetNodePath(const Node* node) const {
    return node != nullptr ? node->GetFullPath() : GetRootPath();
}

TwDirectoryTreeDynamic* TwDirectoryTreeControl::FindNode(const TwString& path, bool nearest) {
    Node* node = GetRootItem();
    if (node == nullptr) {
        return nullptr;
    }
    node->EnsureListed();
    TwString rest = path;
    if (node->GetOwnPath().IsEmpty() && path.GetLength() > 0 && path[0] == u'/') {
        // The root whose path is the longest prefix of the path.
        Node* best = nullptr;
        for (std::int32_t index = 0; index < node->GetChildCount(); ++index) {
            Node* top = node->GetChild(index);
            if (IsPathPrefix(top->GetOwnPath(), path) &&
                (best == nullptr ||
                 top->GetOwnPath().GetLength() > best->GetOwnPath().GetLength())) {
                best = top;
            }
        }
        if (best == nullptr) {
            return nearest ? node : nullptr;
        }
        node = best;
        node->EnsureListed();
        rest = path.Substring(best->GetOwnPath().GetLength(),
                              path.GetLength() - best->GetOwnPath().GetLength());
    }
    TwStringList parts;
    rest.Split(u'/', &parts);
    for (int index = 0; index < parts.Count(); ++index) {
        const TwString& part = parts[index];
        Node* child = node->FindChild(part);
        // A part the system is not handed unchanged (a lone surrogate) would name another
        // folder than the one the node shows.
        if (child == nullptr && !part.IsEmpty() && !IsStepPart(part) && !node->IsFile() &&
            FromNativePath(ToNativePath(part).GetChars()) == part) {
            const TwString full = CombinePath(node->GetFullPath(), part);
            const bool folder = DirectoryExists(full);
            if (folder || (showFiles && PathExists(full))) {
                child = node->InsertChildSorted(
                    std::make_unique<Node>(part, !folder, node->GetOptions(), TwString()));
            }
        }
        if (child == nullptr) {
            return nearest ? node : nullptr;
        }
        node = child;
        node->EnsureListed();
    }
    return node;
}

void TwDirectoryTreeControl::SelectPath(const TwString& relativePath, bool notify) {
    Node* node = FindNode(relativePath, true);
    if (node != nullptr) {
        OpenAncestors(node, true);
        EnsureVisible(node);
        SetSelectedItem(node, notify);
    }
}

void TwDirectoryTreeControl::SelectFullPath(const TwString& fullPath, bool notify) {
    const TwString base = GetRootPath();
    if (base.IsEmpty()) {
        SelectPath(fullPath, notify);
    } else if (!IsPathPrefix(base, fullPath)) {
        // A path outside the tree would otherwise be read as one below the root and could
        // select an unrelated folder of the same name: the nearest node is the root.
        SelectPath(TwString(), notify);
    } else {
        SelectPath(GetRelativePath(fullPath, base), notify);
    }
}

void TwDirectoryTreeControl::OpenAncestors(Node* node, bool open) {
    if (node == nullptr) {
        return;
    }
    for (Node* ancestor = node->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent()) {
        if (open) {
            ancestor->flags = static_cast<std::uint8_t>(ancestor->flags | TwTreeItemFlags::Open);
        } else {
            ancestor->flags = static_cast<std::uint8_t>(ancestor->flags & ~TwTreeItemFlags::Open);
        }
    }
    Refresh();
}

void TwDirectoryTreeControl::ResetNode() {
    Node* root = GetRootItem();
    if (root == nullptr) {
        return;
    }
    MakeRoot();
    GetRootItem()->flags =
        static_cast<std::uint8_t>(GetRootItem()->flags & ~(TwTreeItemFlags::Open | 0x03));
    GetRootItem()->ListChildren();
}

void TwDirectoryTreeControl::LoadState(TwXMLItem& element) {
    ResetNode();
    TwTreeControlT<TwDirectoryTreeDynamic>::LoadState(element);
}

void TwDirectoryTreeControl::CreateDirectory() {
    const TwFileCommandPrompts* prompts = TwGetFileCommandPrompts();
    if (prompts == nullptr || prompts->askText == nullptr) {
        return;
    }
    TwString text;
    if (!prompts->askText(*this, TranslateText(TwString(u"Enter new directory name")), text)) {
        return;
    }
    text = TrimTrailingBlanks(text);
    Node* target = GetSelectedItem() != nullptr ? GetSelectedItem() : GetRootItem();
    // One folder inside the target: a name that nests folders or steps out is refused.
    if (target == nullptr || text.IsEmpty() || !AcceptEntryName(*this, text)) {
        return;
    }
    const TwString path = CombinePath(target->GetFullPath(), text);
    try {
        CreatePath(path);
    } catch (const TwException& error) {
        if (prompts->showError != nullptr) {
            prompts->showError(*this, error.GetMessage());
        }
    }
    // The receiving node is read again so that it shows the new folder.
    DiscardItemChildren(target);
    SelectFullPath(path, true);
    Refresh();
}

void TwDirectoryTreeControl::RenameDirectory() {
    const TwFileCommandPrompts* prompts = TwGetFileCommandPrompts();
    Node* node = GetSelectedItem();
    if (prompts == nullptr || prompts->askText == nullptr || node == nullptr) {
        return;
    }
    const TwString name = node->GetName();
    TwString text = name;
    if (!prompts->askText(
            *this, TwFormat::Format(TranslateText(TwString(u"Rename directory \"{0}\" to")), name),
            text)) {
        return;
    }
    text = TrimTrailingBlanks(text);
    if (text.IsEmpty() || !AcceptEntryName(*this, text)) {
        return;
    }
    const TwString oldPath = node->GetFullPath();
    try {
        RenameFile(oldPath, CombinePath(GetPathDirectory(oldPath), text));
        node->SetName(text);
        InvalidateItem(node);
    } catch (const TwException& error) {
        if (prompts->showError != nullptr) {
            prompts->showError(*this, error.GetMessage());
        }
    }
}

void TwDirectoryTreeControl::DeleteDirectory() {
    const TwFileCommandPrompts* prompts = TwGetFileCommandPrompts();
    Node* node = GetSelectedItem();
    if (prompts == nullptr || prompts->askYesNo == nullptr || node == nullptr ||
        node->GetFullPath().IsEmpty()) {
        return;
    }
    const TwString question = TwFormat::Format(
        TranslateText(
            TwString(u"Are you sure you want to delete directory \"{0}\" and all subdirectories?")),
        node->GetName());
    if (!prompts->askYesNo(*this, question)) {
        return;
    }
    try {
        DeleteFileOrFolder(node->GetFullPath());
        RemoveNode(node, false);
        Refresh();
        PostSelectEvent();
    } catch (const TwException& error) {
        if (prompts->showError != nullptr) {
            prompts->showError(*this, error.GetMessage());
        }
    }
}

void TwDirectoryTreeControl::AddButtons(TwLayout* layout, bool withoutBackground) {
    TwLayout& row = FileCommandLayout(*this, layout);
    AddFileCommandButton(*this, row, "create", "Create", withoutBackground)
        ->clickEvent.AddHandler(this, &TwDirectoryTreeControl::OnCreateClick);
    AddFileCommandButton(*this, row, "rename", "Rename", withoutBackground)
        ->clickEvent.AddHandler(this, &TwDirectoryTreeControl::OnRenameClick);
    AddFileCommandButton(*this, row, "delete", "Delete", withoutBackground)
        ->clickEvent.AddHandler(this, &TwDirectoryTreeControl::OnDeleteClick);
}
