// The loader makes a tree control from "treecontrol", with the items nested in its element.
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_list_box.h"
#include "controls/lists/tree_control.h"
#include "layout/tests/fake_layout_style.h"
#include "layout/xml_control_loader.h"
#include "streams/memory_stream.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TwTreeControlCreatorTest, TreeElementBecomesATreeWithItsItems) {
    TwControl::TwXmlLoader::Instance();
    // Declared before the window that points to it, so it is destroyed after that window.
    FakeLayoutStyle style;
    TwControl window(nullptr, "Editor");
    window.SetStyleValue(&style);
    // Three levels: "Root" holds "Drums" and "Keys", and "Drums" holds "Kick". The selected item
    // sits in a branch marked open="0", so selection is tested on an item below a closed parent.
    const std::string text = R"(<window>
  <TreeControl id="folders" showroot="0" itemchecks="1">
    <item text="Root">
      <item text="Drums" open="0"><item text="Kick" selected="1"/></item>
      <item text="Keys"/>
    </item>
  </TreeControl>
</window>)";
    auto element = std::make_unique<TwXMLItem>();
    TwMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    // Writing leaves the stream position behind the text, so it goes back to the start before Load
    // reads from there.
    stream.Seek(0, TwStream::FromStart);
    ASSERT_TRUE(element->Load(stream));
    // The window already exists, so the outer element only serves as the parent whose nested
    // elements become the window's children.
    TwControl::TwXmlLoader::Instance().CreateChildren(&window, *element, false);

    TwTreeControl* tree = nullptr;
    for (TwControl* child : window.GetChildren()) {
        tree = tree != nullptr ? tree : dynamic_cast<TwTreeControl*>(child);
    }
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), TwString("folders"));
    // showroot="0" only hides the root row. The root item still exists and holds the two branches
    // checked below.
    EXPECT_FALSE(tree->IsRootShown());
    EXPECT_TRUE(tree->HasItemChecks());
    ASSERT_NE(tree->GetRootItem(), nullptr);
    // Two, not three: "Kick" counts as a child of "Drums". The check is an ASSERT because
    // GetChild(1) follows.
    ASSERT_EQ(tree->GetRootItem()->GetChildCount(), 2);
    EXPECT_EQ(tree->GetRootItem()->GetChild(1)->GetText(), TwString("Keys"));
    EXPECT_EQ(tree->GetSelectedItem()->GetText(), TwString("Kick"));
    // The item elements are the tree's data: no control is made for them.
    EXPECT_EQ(tree->GetChildren().size(), 1u); // the scroll bar
}

TEST(TwTreeControlCreatorTest, DirectoryTreeAndFileListFromTheirTags) {
    TwControl::TwXmlLoader::Instance();
    FakeLayoutStyle style;
    TwControl window(nullptr, "Editor");
    window.SetStyleValue(&style);
    const std::string text = R"(<window>
  <DirectoryTree id="folders" minvisiblerows="6"/>
  <FileListBox id="files"/>
</window>)";
    auto element = std::make_unique<TwXMLItem>();
    TwMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    stream.Seek(0, TwStream::FromStart);
    ASSERT_TRUE(element->Load(stream));
    TwControl::TwXmlLoader::Instance().CreateChildren(&window, *element, false);

    // A single pass over the children finds both controls; each pointer keeps the first match of
    // its type and stays null if there is none.
    TwDirectoryTreeControl* tree = nullptr;
    TwFileListBox* files = nullptr;
    for (TwControl* child : window.GetChildren()) {
        tree = tree != nullptr ? tree : dynamic_cast<TwDirectoryTreeControl*>(child);
        files = files != nullptr ? files : dynamic_cast<TwFileListBox*>(child);
    }
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(files, nullptr);
    // The row count comes from the attribute, while the shown root and the empty root path are
    // what the tree has when the element says nothing about them.
    EXPECT_EQ(tree->GetMinVisibleRows(), 6);
    EXPECT_TRUE(tree->IsRootShown());
    EXPECT_EQ(tree->GetRootPath(), TwString());
    // The row "Root" in italics over the computer's roots, "/" first; nothing is read before.
    TwDirectoryTreeDynamic* root = tree->GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetContent().GetText(), TwString("Root"));
    EXPECT_EQ(root->GetContent()->fontId, TwStdFont::Italic);
    // The root already has children without being listed, so having children does not show that a
    // folder has been read.
    EXPECT_FALSE(root->IsListed());
    // The number of roots depends on the computer, so only the presence of a first one is required
    // before it is read.
    ASSERT_GT(root->GetChildCount(), 0);
    EXPECT_EQ(root->GetChild(0)->GetName(), TwString("/"));
    EXPECT_EQ(files->GetName(), TwString("files"));
    // The layout names no folder for the list, and it starts without rows.
    EXPECT_EQ(files->GetItemCount(), 0);
}

} // namespace
