// TwPresetFolderTree: the tree control over the folder tree of a presets document.
#pragma once

#include "controls/lists/tree_control.h"
#include "presets/preset_tree.h"

// The template over the preset folder node, unchanged: rows show folder names, the root
// "Default" in italics, folders are identified in stored state by their names, and the control
// owns the root it is given. One instantiation serves every preset manager.
using TwPresetFolderTree = TwTreeControlT<TwPresetTree>;

extern template class TwTreeControlT<TwPresetTree>;

// A folder tree "tree" for a preset window: the small caption "Folders", its help text, the
// root shown; the root is given with SetRoot.
TwPresetFolderTree* TwCreatePresetFolderTree(TwControl* parent);
