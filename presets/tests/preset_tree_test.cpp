// The folder tree of a presets document: building, links, lookups and the flat preset order.
#include "presets/preset_files.h"
#include "presets/preset_tree.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "testing/string_text.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns void because ASSERT_TRUE needs it; a failed load is recorded, but the calling test goes
// on with whatever the item holds. The rewind is needed since writing leaves the stream at its
// end.
void Parse(TwXMLItem& item, const std::string& text) {
    TwMemoryStream stream;
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    stream.Seek(0, TwStream::FromStart);
    ASSERT_TRUE(item.Load(stream));
}

// The tree as "name(level)" in pre-order, children in brackets, checking every link on the way.
std::string Outline(const TwPresetTree& node) {
    // The EXPECT checks below count against the running test even though this function returns a
    // string, so comparing an outline also verifies the links under the node. The node passed in
    // first is not checked against a parent.
    std::string out = Utf8(node.GetName()) + "(" + std::to_string(node.GetLevel()) + ")";
    if (node.GetChildCount() == 0) {
        return out;
    }
    out += "[";
    for (int index = 0; index < node.GetChildCount(); ++index) {
        const TwPresetTree* child = node.GetChild(index);
        EXPECT_EQ(child->GetParent(), &node);
        // For the first child this asks for index -1 and, in the next check, for the last child
        // the index equal to the count. Both rely on GetChild accepting an index one outside the
        // range and returning what a missing sibling returns.
        EXPECT_EQ(child->GetPrevious(), node.GetChild(index - 1));
        EXPECT_EQ(child->GetNext(), node.GetChild(index + 1));
        EXPECT_EQ(child->flags, TwPresetTree::NewNode);
        EXPECT_EQ(TwString::Compare(child->GetDirectory()->GetAttribute("Name"), child->GetName()),
                  0);
        // The recursion puts the whole subtree of a child before its next sibling, which gives the
        // pre-order.
        out += (index > 0 ? " " : "") + Outline(*child);
    }
    return out + "]";
}

TEST(TwPresetTreeTest, BuildsOneNodePerFolderElementInDocumentOrder) {
    // Equal names are not merged, and the element name matches in either case. The tree descends
    // through folders alone, so a folder inside a preset gets no node. In the three deep case D
    // returns to level 1 after C at level 3.
    const struct {
        const char* label;
        const char* document;
        const char* outline;
    } cases[] = {
        {"no folders", "<p><preset name=\"a\"/></p>", "(0)"},
        {"flat", "<p><Directory Name=\"A\"/><preset name=\"x\"/><Directory Name=\"B\"/></p>",
         "(0)[A(1) B(1)]"},
        {"three deep",
         "<p><Directory Name=\"A\"><Directory Name=\"B\"><Directory Name=\"C\"/></Directory>"
         "</Directory><Directory Name=\"D\"/></p>",
         "(0)[A(1)[B(2)[C(3)]] D(1)]"},
        {"lower-case element and duplicate names",
         "<p><directory Name=\"A\"/><Directory Name=\"A\"/><other Name=\"x\"/></p>",
         "(0)[A(1) A(1)]"},
        {"folders inside presets are not folders",
         "<p><preset name=\"a\"><Directory Name=\"X\"/></preset></p>", "(0)"},
    };
    for (const auto& test : cases) {
        TwXMLItem document;
        Parse(document, test.document);
        TwPresetTree root;
        root.LoadFromXml(document);
        // The root node stands for the document element itself and has an empty name, which is why
        // each outline starts with "(0)".
        EXPECT_EQ(root.GetDirectory(), &document) << test.label;
        EXPECT_EQ(Outline(root), test.outline) << test.label;
    }
}

TEST(TwPresetTreeTest, FolderWithoutNameThrowsAndKeepsTheNodesBuiltSoFar) {
    TwXMLItem document;
    Parse(document, "<p><Directory Name=\"A\"/><Directory/><Directory Name=\"C\"/></p>");
    TwPresetTree root;
    try {
        root.LoadFromXml(document);
        ADD_FAILURE() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Utf8(exception.GetMessage()), "Could not find required attribute (Name).");
    }
    // The node of the nameless folder is already linked when the missing name throws, so it
    // remains as "(1)" with an empty name. C comes after it and is never reached.
    EXPECT_EQ(Outline(root), "(0)[A(1) (1)]");
}

TEST(TwPresetTreeTest, FindsNodesAndFoldersOfPresets) {
    TwXMLItem document;
    Parse(document, "<p><preset name=\"top\"/><Directory Name=\"A\"><Directory Name=\"B\">"
                    "<preset name=\"deep\"/></Directory></Directory></p>");
    TwPresetTree root;
    root.LoadFromXml(document);
    // Sub-item 0 of the document is the preset "top", so folder A is sub-item 1, whereas in the
    // tree A is child 0 because presets have no nodes.
    TwXMLItem* folderB = document.GetSubItem(1)->GetSubItem(0);
    TwXMLItem* deep = folderB->GetSubItem(0);
    EXPECT_EQ(root.FindByDirectory(&document), &root);
    EXPECT_EQ(root.FindByDirectory(folderB), root.GetChild(0)->GetChild(0));
    // An element inside the document is not enough: a preset is no folder and has no node, so the
    // lookup gives null, as it does for an element from elsewhere.
    EXPECT_EQ(root.FindByDirectory(deep), nullptr);
    TwXMLItem stranger;
    EXPECT_EQ(root.FindByDirectory(&stranger), nullptr);

    EXPECT_EQ(TwFindPresetFolderElement(deep), folderB);
    EXPECT_EQ(TwFindPresetFolderElement(document.GetSubItem(0)), &document);
    // The index counts presets alone in document order: "top" is 0 and "deep" is 1, with the two
    // folders between them left out. A folder is not a preset and gives -1.
    EXPECT_EQ(TwFindPresetIndex(document, deep), 1);
    EXPECT_EQ(TwFindPresetIndex(document, folderB), -1);
}

TEST(TwPresetTreeTest, RootShowsDefaultInItalicsAndFoldersTheirNames) {
    TwXMLItem document;
    Parse(document, "<p><Directory Name=\"Default\"/></p>");
    TwPresetTree root;
    root.LoadFromXml(document);
    EXPECT_EQ(Utf8(root.GetContent().GetText()), "Default");
    // The font is what tells the root from a folder that is really called "Default": the text is
    // the same for both, but the folder's content does not carry the italic font.
    EXPECT_EQ(root.GetContent().GetData()->fontId, TwStdFont::Italic);
    const TwPresetTree& folder = *root.GetChild(0);
    EXPECT_EQ(Utf8(folder.GetContent().GetText()), "Default");
    EXPECT_EQ(folder.GetContent().GetData()->fontId, -1);
    // The content must follow the name: asking the same node again after SetName gives the new
    // text, not the one returned before.
    root.GetChild(0)->SetName("Renamed");
    EXPECT_EQ(Utf8(folder.GetContent().GetText()), "Renamed");
}

TEST(TwPresetTreeTest, AppendAndDeleteRelinkSiblings) {
    TwXMLItem document;
    Parse(document, "<p><Directory Name=\"A\"/><Directory Name=\"B\"/><Directory Name=\"C\"/></p>");
    TwPresetTree root;
    root.LoadFromXml(document);
    // Removing the middle child makes A and C neighbours. Outline confirms it in both directions
    // and fails if either still points to the deleted node. C moves from index 2 to index 1.
    root.DeleteChild(root.GetChild(1));
    EXPECT_EQ(Outline(root), "(0)[A(1) C(1)]");
    // The element is added at the top of the document while its node goes under A: AppendChild
    // takes the element as given, and the level 2 comes from the parent node. The Name attribute
    // is set because Outline compares it with the node's name.
    TwXMLItem* element = document.AddSubItem("Directory");
    element->SetAttribute("Name", "D");
    root.GetChild(0)->AppendChild("D", element);
    EXPECT_EQ(Outline(root), "(0)[A(1)[D(2)] C(1)]");
}

TEST(TwPresetTreeTest, DefaultContentNamesPresets) {
    const struct {
        const char* preset;
        bool listed;
        const char* text;
    } cases[] = {
        {"<preset name=\"Warm\"/>", true, "Warm"},
        {"<preset name=\"\"/>", true, "Unnamed preset"},
        {"<preset/>", false, ""},
    };
    for (const auto& test : cases) {
        TwXMLItem preset;
        Parse(preset, test.preset);
        // A fresh content for each case, so the empty text of the last one shows that nothing was
        // filled in. An empty name is still listed, under a substitute text; a missing name
        // attribute makes the function return false.
        TwContentRef content;
        EXPECT_EQ(TwDefaultPresetContent(preset, content), test.listed) << test.preset;
        EXPECT_EQ(Utf8(content.GetText()), test.text) << test.preset;
    }
}

} // namespace
