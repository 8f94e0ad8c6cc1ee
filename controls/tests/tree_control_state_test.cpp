// The tree's control XML, item XML and stored window state.
#include "controls/tests/tree_test_fixture.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// Checks how the tree is filled from control XML and how its open items, checks, selection and top
// row are written to an element and read back. Two small helpers build elements and flatten them
// to text, so that a whole stored structure is compared as one string. The round-trip tests save
// one tree, rebuild it with Build, which opens all items again, and load the element into the new
// items. Stored items are found by text from the root downwards, ignoring case, so duplicate and
// empty texts get tests of their own.
class TwTreeStateTest : public TwTreeControlTest {
protected:
    TwTreeStateTest() {
        // Children of the tree's element are items, not controls: nothing to create.
        TwControl::SetXmlChildrenCreator([](TwControl*, TwXMLItem&, bool) {});
    }
    ~TwTreeStateTest() override { TwControl::SetXmlChildrenCreator(nullptr); }

    // Appends a sub-element with the attributes given as name, value pairs.
    static TwXMLItem& Add(TwXMLItem& parent, const char* name,
                          std::initializer_list<std::pair<const char*, const char*>> attributes) {
        TwXMLItem* sub = parent.AddSubItem(TwString(name));
        for (const auto& [key, value] : attributes) {
            sub->SetAttribute(TwString(key), TwString(value));
        }
        return *sub;
    }

    // The names and "id"s of the element's sub-elements, as "name:id" joined with ",".
    static std::string Subs(const TwXMLItem& element) {
        std::string names;
        for (TwXMLItem* sub : element.GetSubItems()) {
            names += (names.empty() ? "" : ",") + Utf8(sub->name);
            if (sub->FindAttribute("id") != nullptr) {
                names += ":" + Utf8(sub->GetAttribute("id"));
            }
        }
        return names;
    }
};

TEST_F(TwTreeStateTest, ControlXmlReadsAttributesItemsAndTheLastSelectedItem) {
    Realize();
    TwXMLItem element(TwString("treecontrol"));
    for (const auto& [key, value] :
         {std::pair{"showroot", "0"}, std::pair{"itemchecks", "1"}, std::pair{"itemheight", "16"},
          std::pair{"minvisiblerows", "3"}}) {
        element.SetAttribute(TwString(key), TwString(value));
    }
    TwXMLItem& rootElement = Add(element, "item", {{"text", "Root"}});
    // The inner call returns A's element and the outer one puts A1 into it, so nested calls give
    // nested items.
    Add(Add(rootElement, "item", {{"text", "A"}, {"open", "0"}, {"check", "2"}}), "item",
        {{"text", "A1"}});
    // B and C are both marked as selected; the later one in the document, C, ends up selected.
    Add(rootElement, "item", {{"text", "B"}, {"selected", "1"}, {"enabled", "0"}});
    Add(Add(rootElement, "item", {{"text", "C"}, {"selected", "1"}, {"hascheckbox", "0"}}), "item",
        {{"text", "C1"}});
    Add(rootElement, "item", {{"stml", "<b>Rich</b>"}});
    Add(element, "item", {{"text", "Ignored"}});
    tree->LoadFromXml(element);
    EXPECT_FALSE(tree->IsRootShown());
    EXPECT_TRUE(tree->HasItemChecks());
    EXPECT_EQ(tree->GetItemHeight(), 16);
    EXPECT_EQ(tree->GetMinVisibleRows(), 3);
    // The last item's caption is rich text: it has no plain text.
    EXPECT_EQ(Shown(), "A,B,C,C1,");
    // The expected string above ends with a comma because this item adds an empty text. A1 is
    // missing from it since A was loaded closed.
    TwTreeControlItem* rich = tree->GetRootItem()->GetLastChild();
    EXPECT_TRUE(rich->GetContent()->Has(TwContentHasRichText));
    EXPECT_EQ(Find("Ignored"), nullptr);
    EXPECT_EQ(Item("A")->GetCheckState(), 2);
    EXPECT_FALSE(Item("B")->IsEnabled());
    EXPECT_FALSE(Item("C")->HasCheckBox());
    EXPECT_EQ(Item("C1")->GetLevel(), 2);
    // An item that gives nothing but its text has exactly the flags of a new item, with no extra
    // bit set by the loader.
    EXPECT_EQ(Item("C1")->flags, TwTreeItemFlags::NewItem);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "C");
    RunPostedEvents();
    // Loading the control's XML sets the selection without posting an event, unlike LoadState
    // below.
    EXPECT_EQ(events.selects, 0);
}

TEST_F(TwTreeStateTest, ControlXmlWithoutItemsGivesAnEmptyRoot) {
    Realize();
    TwXMLItem element(TwString("treecontrol"));
    tree->LoadFromXml(element);
    // An element without items still yields a root. The assertion protects the next line from a
    // null root.
    ASSERT_NE(tree->GetRootItem(), nullptr);
    EXPECT_EQ(tree->GetRootItem()->GetChildCount(), 0);
    EXPECT_TRUE(tree->IsRootShown());
}

TEST_F(TwTreeStateTest, StateRoundTripRestoresOpenChecksSelectionAndTopRow) {
    constexpr const char* spec = "A(A1,A2),B(B1),C(C1),D,E,F,G";
    Realize();
    Build(spec);
    tree->SetItemChecks(true);
    // Build leaves everything open. Clearing the states first gives a closed, unchecked start, so
    // that the items set below are the ones worth storing.
    tree->ClearItemStates(tree->GetRootItem());
    Item("A")->SetFlag(TwTreeItemFlags::Open, true);
    // The check state sits in the low bits of the flags: 1 here reads back as state 1, and 2 is
    // the grayed state.
    Item("A1")->flags |= 1;
    Item("B1")->flags |= 2; // grayed: stored as "1"
    tree->Refresh();
    tree->SetSelectedItem(Item("A2"), false);
    tree->SetFirstVisibleItem(Item("A1"));
    TwXMLItem element(TwString("Tree"));
    // Planted to show that SaveState empties the element first, so nothing of an earlier save
    // survives.
    element.SetAttribute("stale", "1");
    EXPECT_TRUE(tree->SaveState(element));
    EXPECT_EQ(element.FindAttribute("stale"), nullptr);
    // Paths first, then the open or checked items; C (closed, unchecked) is left out.
    EXPECT_EQ(Subs(element), "selected,firstvisible,item:A,item:B");
    // A path lists the items from below the root down to the target: A, then A2.
    EXPECT_EQ(Subs(*element.FindSubItem("selected")), "item:A,item:A2");
    EXPECT_EQ(Utf8(element.GetAttribute("open")), "1"); // the hidden root
    // Sub-element 3 is B, after selected, firstvisible and A, and its first child is B1. B is
    // closed but is written because of the check below it.
    EXPECT_EQ(Utf8(element.GetSubItem(3)->GetSubItem(0)->GetAttribute("check")), "1");

    // A fresh tree: everything open and unchecked until the state says otherwise.
    Build(spec);
    tree->SetItemChecks(true);
    // Resets the counters, so that the select event counted at the end comes from LoadState.
    events.Clear();
    tree->LoadState(element);
    EXPECT_TRUE(Item("A")->IsOpen());
    // B is listed in the state for its checked child but is not marked open, so it closes.
    EXPECT_FALSE(Item("B")->IsOpen());
    EXPECT_FALSE(Item("C")->IsOpen());
    // Loading also closes items the state does not mention: Build had opened D.
    EXPECT_FALSE(Item("D")->IsOpen());
    EXPECT_EQ(Item("A1")->GetCheckState(), 1);
    // B1 was grayed (2) when saved and comes back as 1, since the stored form does not tell the
    // two apart.
    EXPECT_EQ(Item("B1")->GetCheckState(), 1);
    EXPECT_EQ(Item("A2")->GetCheckState(), 0);
    EXPECT_EQ(Text(tree->GetSelectedItem()), "A2");
    EXPECT_EQ(Text(tree->GetFirstVisibleValue()), "A1");
    RunPostedEvents();
    EXPECT_EQ(events.selects, 1);
}

TEST_F(TwTreeStateTest, ClosedTreeWithoutChecksStoresOnlyPathsAndTheRoot) {
    Realize();
    Build("A(A1(A11)),B(B1)");
    Item("A")->SetFlag(TwTreeItemFlags::Open, false);
    Item("B")->SetFlag(TwTreeItemFlags::Open, false);
    Item("A1")->flags |= 1; // not stored: item checks are off, A is closed
    tree->Refresh();
    TwXMLItem element(TwString("Tree"));
    tree->SaveState(element);
    EXPECT_EQ(Subs(element), "selected,firstvisible");
    // The single attribute is the root's open flag; neither the closed items nor the check on A1
    // leave a trace.
    EXPECT_EQ(element.GetAttributeCount(), 1);
    EXPECT_EQ(Utf8(element.GetAttribute("open")), "1");
}

TEST_F(TwTreeStateTest, DuplicateAndEmptyTextsRestoreTheFirstMatchOnly) {
    Realize();
    Build("D(X),D(Y),(Z)");
    // Item searches depth first and returns the first D. That one is closed while the second stays
    // open, so the stored D entry comes from the second.
    Item("D")->SetFlag(TwTreeItemFlags::Open, false);
    TwXMLItem element(TwString("Tree"));
    tree->SaveState(element);
    // The unnamed item is open but has no identity: it is not written.
    EXPECT_EQ(Subs(element), "selected,firstvisible,item:D");

    TwTreeControlItem* root = Build("D(X),D(Y),(Z)");
    tree->LoadState(element);
    // The entry is applied to the first D found by text, so the open state changes places: the
    // first D is open now and the second is closed.
    EXPECT_TRUE(root->GetChild(0)->IsOpen());
    EXPECT_FALSE(root->GetChild(1)->IsOpen());
    // The unnamed item had no entry, so it closes like other items the state does not list.
    EXPECT_FALSE(root->GetChild(2)->IsOpen());
}

TEST_F(TwTreeStateTest, PathsStopAtTheDeepestMatchAndSkipEmptyNames) {
    Realize();
    TwTreeControlItem* root = Build("A(B(C)),(E(F))", true);
    TwXMLItem element(TwString("Tree"));
    // The root alone: an element without items, and false.
    EXPECT_FALSE(tree->SaveItemPath(root, element, "root"));
    ASSERT_NE(element.FindSubItem("root"), nullptr);
    EXPECT_EQ(element.FindSubItem("root")->GetSubItemCount(), 0);
    EXPECT_TRUE(tree->SaveItemPath(Item("F"), element, "skip"));
    // F lies below an item with an empty text; that step is left out of the path.
    EXPECT_EQ(Subs(*element.FindSubItem("skip")), "item:E,item:F");

    TwXMLItem path(TwString("s"));
    TwXMLItem& steps = Add(path, "p", {});
    Add(steps, "item", {{"id", "a"}});
    Add(steps, "item", {{"id", "b"}});
    Add(steps, "item", {{"id", "nope"}});
    // Steps a and b match A and B ignoring case. B has no child "nope", so the search stops there
    // and returns B instead of null.
    EXPECT_EQ(Text(tree->FindItemByPath(path, "p")), "B");
    EXPECT_EQ(tree->FindItemByPath(path, "missing"), root);
    // Looking up a path that is absent adds an empty element of that name and gives the root.
    EXPECT_NE(path.FindSubItem("missing"), nullptr);
}

TEST_F(TwTreeStateTest, StateWithoutSelectionLeavesTheFirstItemSelected) {
    Realize();
    Build("A,B");
    TwXMLItem element(TwString("Tree"));
    tree->LoadState(element);
    // Loading a state without a selection leaves none; the following Refresh picks the first row.
    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    tree->Refresh();
    EXPECT_EQ(Text(tree->GetSelectedItem()), "A");
}

} // namespace
