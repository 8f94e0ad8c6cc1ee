// TwDirectoryTreeControl: the tree of folders below a root path, or of the computer's roots ("/",
// the home folder and mounted volumes) when the root path is empty, read on demand.
#pragma once

#include "controls/lists/directory_nodes.h"
#include "controls/lists/tree_control.h"

#include <vector>

class TwDirectoryTreeControl : public TwTreeControlT<TwDirectoryTreeDynamic> {
public:
    using Node = TwDirectoryTreeDynamic;

    // The root node (open, not listed yet) over the root path; with icons the item height is at
    // least 18. The root is captioned "Root" in italics. The defaults are those of a tree made
    // from XML ("directorytree"): the computer's roots, no files, icons.
    TwDirectoryTreeControl(TwControl* parent, const TwString& name,
                           const TwString& rootPath = TwString(), bool showFiles = false,
                           bool withIcons = true);

    // Names beginning with "." are listed only when shown; changing it lists the tree again.
    void SetShowHidden(bool on);
    bool IsShowingHidden() const noexcept { return showHidden; }
    // The roots of a tree over the computer (empty root path); lists the tree again.
    void SetDirectoryRoots(std::vector<TwDirectoryRoot> roots);

    TwString GetRootPath() const;
    // The selected node's full path; the root path when nothing is selected.
    TwString GetSelectedPath() const;
    // The selected node's path below the root; empty when nothing is selected.
    TwString GetRelativeSelectedPath() const;
    // The node's full path; the root path for null.
    TwString GetNodePath(const Node* node) const;

    // The node of a path below the root, split at "/"; in a tree over the computer an absolute
    // path starts at the root that is its longest prefix. Each step lists the node it passes
    // when needed. A part that is not listed but names an existing folder (a hidden one, or one
    // made since the listing) is added, so a given path is always reachable. At the first part
    // that cannot be found: the node reached with nearest, else null. An empty path gives the
    // root.
    Node* FindNode(const TwString& path, bool nearest);
    // The nearest node of the path: its ancestors open, scrolled into view and selected.
    void SelectPath(const TwString& relativePath, bool notify);
    // The full path made relative to the root path, then SelectPath; a path outside the root
    // path selects the root. With an empty root path the full path itself.
    void SelectFullPath(const TwString& fullPath, bool notify);
    // Opens (or closes) every ancestor of the node, then lays out. Closing keeps the listed
    // children, so the node and pointers to it stay valid; a node closed by the user drops them.
    void OpenAncestors(Node* node, bool open);
    // The root's check state and open flag cleared, its children dropped and listed again.
    void ResetNode();
    // The template's removal (selection moves to the node shown above it).
    void RemoveNode(Node* node, bool notify) { RemoveItem(node, notify); }

    // ---- folder commands, through the installed prompts (TwSetFileCommandPrompts) ----

    // Asks for a name (trailing blanks dropped) and creates that folder below the selected node
    // (the root when none); the receiving node is listed again and the new folder (after a
    // failure the nearest node) selected with notification. A name that RenameDirectory refuses
    // ("/", "." or "..") is refused the same way and creates nothing.
    void CreateDirectory();
    // Asks for the selected folder's new name and renames it; the node keeps its children.
    void RenameDirectory();
    // After Yes, deletes the selected folder with everything in it and removes its node. The
    // root of a tree over the computer is never deleted.
    void DeleteDirectory();
    // The buttons "create", "rename" and "delete" running the three commands, in the layout (a
    // new row along the tree's bottom edge when null); see AddFileCommandButton.
    void AddButtons(TwLayout* layout, bool withoutBackground);

    // The root is listed afresh before the stored item states apply.
    void LoadState(TwXMLItem& element) override;

private:
    void OnCreateClick(const TwOnClickParams&) { CreateDirectory(); }
    void OnRenameClick(const TwOnClickParams&) { RenameDirectory(); }
    void OnDeleteClick(const TwOnClickParams&) { DeleteDirectory(); }
    void MakeRoot();
    std::uint8_t NodeOptions() const noexcept;

    TwString rootPath;
    bool showFiles;
    bool withIcons;
    bool showHidden = false;
    std::vector<TwDirectoryRoot> roots;
    TwContentRef rootCaption;
};
