// The tree control over preset folders.
#include "controls/presets/preset_folder_tree.h"

#include "controls/lists/tree_control_impl.h"
#include "foundation/core/report.h"
#include "xml/values/name_table_gui.h"

// The one instantiation that the header's extern template declaration refers to. The
// implementation header is included above so that the member bodies are visible here; units that
// include only the header link to this copy.
template class TwTreeControlT<TwPresetTree>;

TwPresetFolderTree* TwCreatePresetFolderTree(TwControl* parent) {
    auto* tree = new TwPresetFolderTree(parent, "tree"); // owned by the tree of controls
    tree->SetCaption(TranslateText(TwString("Folders")), TwCaptionType::Small);
    tree->SetHelp(TranslateText(TwString(
        "<name>Folders tree</name> lets you organize your presets into any number of folders. "
        "Use the buttons in the bottom to create, rename or delete subfolders.")));
    tree->SetShowRoot(true);
    return tree;
}
