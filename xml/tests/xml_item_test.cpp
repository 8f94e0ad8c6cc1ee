// Tests of the XML item tree: attributes, caches, sub-items, copying, iterator and walker.
#include "xml/xml_item.h"

#include "foundation/core/exception.h"
#include "testing/child_process.h"
#include "testing/exception_message.h"
#include "testing/string_text.h"
#include "xml/store_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

// Builds small XML trees in memory and checks how lookups, changes, copies and walks leave them.
// The static helpers turn attributes and items into name lists that compare in one line, check the
// links of a whole tree, or record a walk. Several tests first fill an item's lookup cache and
// then change the tree, since a cached entry must not outlive what it refers to. The last tests
// store and load rows of floats through TwStoreContext, which works on the same items.
static std::vector<std::string> AttributeNames(const TwXMLItem& item) {
    std::vector<std::string> names;
    for (const TwAttribute* attribute : item.GetAttributes()) {
        names.push_back(Utf8(attribute->name));
    }
    return names;
}

static std::vector<std::string> Names(const TwList<TwXMLItem*>& items) {
    std::vector<std::string> names;
    for (const TwXMLItem* item : items) {
        names.push_back(Utf8(item->name));
    }
    return names;
}

// Checks parent, depth and sibling links of every item below root against the lists.
static void ExpectConsistentLinks(const TwXMLItem& root) {
    // The function calls itself once per level, so it suits the shallow trees of these tests and
    // not the very deep chains built below.
    const int count = root.GetSubItemCount();
    for (int i = 0; i < count; ++i) {
        const TwXMLItem* item = root.GetSubItem(i);
        EXPECT_EQ(item->GetParent(), &root);
        EXPECT_EQ(item->GetDepth(), root.GetDepth() + 1);
        // The first item must have no previous sibling and the last no next one; in between, the
        // links must name the neighbours in the list.
        EXPECT_EQ(item->GetPreviousSibling(), i > 0 ? root.GetSubItem(i - 1) : nullptr);
        EXPECT_EQ(item->GetNextSibling(), i + 1 < count ? root.GetSubItem(i + 1) : nullptr);
        ExpectConsistentLinks(*item);
    }
}

// A chain of `levels` items, the root included.
static void BuildChain(TwXMLItem& root, int levels) {
    TwXMLItem* item = &root;
    // Counting starts at 1 because the root is the first level: for 3 levels the loop adds two
    // items.
    for (int i = 1; i < levels; ++i) {
        item = item->AddSubItem("n");
    }
}

TEST(TwXMLItemTest, AttributesStaySortedAndNamesIgnoreCase) {
    TwXMLItem item("r");
    item.SetAttribute("b", "1");
    // "A" is set after "b" but must be listed before it, so the order comes from the names and not
    // from the calls.
    item.SetAttribute("A", "2");
    item.SetAttribute("c", "3");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A", "b", "c"}));

    item.SetAttribute("value", "1");
    // Setting "Value" finds the existing "value" and replaces only its text. The count goes from 3
    // to 4, not 5, and the name keeps its first spelling.
    item.SetAttribute("Value", "2");
    EXPECT_EQ(item.GetAttributeCount(), 4);
    EXPECT_EQ(Utf8(item.GetAttributeAt(3).name), "value");
    EXPECT_EQ(Utf8(item.GetAttribute("VALUE")), "2");

    item.SetAttribute("empty", "");
    // The default is for absent attributes only; one that is present with an empty text gives the
    // empty text.
    EXPECT_EQ(Utf8(item.GetAttribute("empty", "default")), "");
    EXPECT_EQ(Utf8(item.GetAttribute("missing", "default")), "default");
    EXPECT_EQ(Utf8(item.GetRequiredAttribute("B")), "1");
    EXPECT_EQ(MessageOf([&] { item.GetRequiredAttribute("size"); }),
              "Could not find required attribute (size).");

    item.RemoveAttribute("A");
    // Removing a name that is not there must change nothing and must not throw.
    item.RemoveAttribute("nothing");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"b", "c", "empty", "value"}));
}

TEST(TwXMLItemTest, BinarySearchFindsEveryAttributeOfManySizes) {
    // Sizes 1 to 17 cover odd and even counts and both sides of 2, 4, 8 and 16, where a search
    // that halves its range most easily misses an end.
    for (int count = 1; count <= 17; ++count) {
        TwXMLItem item("r");
        // Going from the highest number down makes each new attribute belong in front of all the
        // earlier ones.
        for (int i = count - 1; i >= 0; --i) {
            // Adding 100 keeps the numbers at three digits, so text order equals number order:
            // k100 up to k116 for 17 attributes.
            item.SetAttributeInt(TwString::FromChars(("k" + std::to_string(100 + i)).c_str()), i);
        }
        for (int i = 0; i < count; ++i) {
            // The capital K makes each search depend on comparing without regard to case.
            const TwString key = TwString::FromChars(("K" + std::to_string(100 + i)).c_str());
            ASSERT_TRUE(item.HasAttribute(key)) << count << " " << i;
            EXPECT_EQ(Utf8(item.GetCachedAttribute()), std::to_string(i));
        }
        // Neither name exists: "k099" sorts before the first attribute and "k9" after the last, so
        // the search must end properly at both ends.
        EXPECT_FALSE(item.HasAttribute("k099"));
        EXPECT_FALSE(item.HasAttribute("k9"));
    }
}

// One number case: the setter to call on a fresh item, the exact text it must leave in attribute
// "v", and a label shown when the check fails.
struct NumberCase {
    const char* label;
    std::function<void(TwXMLItem&)> set;
    const char* expected;
};

TEST(TwXMLItemTest, StoredNumberTexts) {
    // Doubles are stored with twelve digits after the point and floats with six, trailing zeros
    // included. The smallest 64-bit integer is written as a subtraction because
    // 9223372036854775808 alone does not fit a long long.
    const NumberCase cases[] = {
        {"double third", [](TwXMLItem& i) { i.SetAttributeDouble("v", 1.0 / 3.0); },
         "0.333333333333"},
        {"double half", [](TwXMLItem& i) { i.SetAttributeDouble("v", 0.5); }, "0.500000000000"},
        {"float two", [](TwXMLItem& i) { i.SetAttributeFloat("v", 2.0f); }, "2.000000"},
        {"float half", [](TwXMLItem& i) { i.SetAttributeFloat("v", 0.5f); }, "0.500000"},
        {"float negative", [](TwXMLItem& i) { i.SetAttributeFloat("v", -1.25f); }, "-1.250000"},
        {"int negative", [](TwXMLItem& i) { i.SetAttributeInt("v", -42); }, "-42"},
        {"int64 large", [](TwXMLItem& i) { i.SetAttributeInt64("v", -9223372036854775807LL - 1); },
         "-9223372036854775808"},
    };
    for (const NumberCase& number : cases) {
        TwXMLItem item("r");
        number.set(item);
        EXPECT_EQ(Utf8(item.GetAttribute("v")), number.expected) << number.label;
    }
}

// Switches LC_NUMERIC to a locale whose decimal point is a comma: an installed one, else one
// compiled on the spot with localedef from a two-character charmap. Restores the previous
// locale on destruction.
class TwCommaLocale {
public:
    TwCommaLocale() {
        // A null name only asks for the current locale. The answer is copied into a string because
        // later setlocale calls may overwrite the C library's buffer.
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                // Returning here leaves the folder path empty, which tells the destructor that
                // there is nothing to delete and no LOCPATH to unset.
                active = true;
                return;
            }
        }
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("tw_comma_locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before localedef reads it.
        std::ofstream(folder / "source") << "LC_NUMERIC\ndecimal_point \"<U002C>\"\n"
                                            "thousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        std::ofstream(folder / "charmap") << "<code_set_name> TWCOMMA\n<escape_char> /\n"
                                             "<mb_cur_max> 1\n<mb_cur_min> 1\nCHARMAP\n"
                                             "<U002C> /x2c\n<U002E> /x2e\nEND CHARMAP\n";
        // The option -c makes localedef write its output in spite of warnings. The output name
        // contains a slash, so the result goes to this folder and not to the system's locale
        // archive.
        const std::string command = "localedef -c -i '" + (folder / "source").string() + "' -f '" +
                                    (folder / "charmap").string() + "' '" +
                                    (folder / "tw_COMMA").string() + "' >/dev/null 2>&1";
        if (!TwRunCommand(command, std::chrono::minutes(1)).finished) {
            return;
        }
        ::setenv("LOCPATH", folder.c_str(), 1);
        // LOCPATH has to be set before this call, since the C library looks there for the locale
        // by name. A null result means it could not be loaded and leaves the object inactive.
        active = std::setlocale(LC_NUMERIC, "tw_COMMA") != nullptr;
    }
    ~TwCommaLocale() {
        // The locale belongs to the whole process, so leaving the comma in force would affect the
        // tests that run afterwards.
        std::setlocale(LC_NUMERIC, saved.c_str());
        if (!folder.empty()) {
            ::unsetenv("LOCPATH");
            std::filesystem::remove_all(folder);
        }
    }
    // A locale that was set counts only if its decimal point really is a comma; otherwise the test
    // using it would pass without proving anything.
    bool IsActive() const { return active && std::localeconv()->decimal_point[0] == ','; }

private:
    std::string saved;
    std::filesystem::path folder;
    bool active = false;
};

TEST(TwXMLItemTest, StoredNumbersIgnoreTheCLocale) {
    // The object lives until the end of the test, so storing, loading and the checks all run with
    // the decimal comma in force.
    TwCommaLocale locale;
    if (!locale.IsActive()) {
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    TwXMLItem item("r");
    item.SetAttributeDouble("d", 2.5);
    item.SetAttributeFloat("f", 0.25f);
    float loaded[TwStoreContext::IndexedValueCount] = {};
    item.SetAttribute("x0", "1.5");
    TwStoreContext context(false, &item);
    // Only "x0" exists, so just the first element is of interest here. A reader that followed the
    // locale would stop at the point in "1.5" and give 1.
    context.StoreIndexedValues(loaded, "x", 0);
    EXPECT_EQ(Utf8(item.GetAttribute("d")), "2.500000000000");
    EXPECT_EQ(Utf8(item.GetAttribute("f")), "0.250000");
    EXPECT_FLOAT_EQ(loaded[0], 1.5f);
}

TEST(TwXMLItemTest, CachesNeverPointAtRemovedEntries) {
    TwXMLItem item("r");
    item.SetAttribute("a", "1");
    ASSERT_TRUE(item.HasAttribute("a"));
    EXPECT_EQ(Utf8(item.GetCachedAttribute()), "1");
    // A failed lookup must also empty the cache. Otherwise the next call would return the "1"
    // found for "a" as if it belonged to "b".
    EXPECT_FALSE(item.HasAttribute("b"));
    EXPECT_EQ(MessageOf([&] { item.GetCachedAttribute(); }),
              "There is no attribute in the cache. Previous call to HasAttribute probably did "
              "not succeed.");

    ASSERT_TRUE(item.HasAttribute("a"));
    // The cached attribute itself is removed, so the cache must be cleared with it or it would
    // refer to a deleted entry.
    item.RemoveAttribute("a");
    EXPECT_THROW(item.GetCachedAttribute(), TwException);

    item.AddSubItem("s");
    ASSERT_TRUE(item.HasSubItem("S"));
    // The same rule holds for sub-items, which have a cache of their own filled by HasSubItem.
    item.RemoveSubItems("s");
    EXPECT_EQ(MessageOf([&] { item.GetCachedSubItem(); }),
              "There is no subitem in the cache. Previous call to HasSubItem probably did not "
              "succeed.");

    item.SetAttribute("a", "2");
    item.AddSubItem("s");
    ASSERT_TRUE(item.HasAttribute("a"));
    ASSERT_TRUE(item.HasSubItem("s"));
    TwXMLItem other("o");
    // Both caches are full at this point. Assigning an item without attributes or sub-items
    // deletes the entries they refer to, so both must end up empty.
    item.Assign(other);
    EXPECT_THROW(item.GetCachedAttribute(), TwException);
    EXPECT_THROW(item.GetCachedSubItem(), TwException);
}

TEST(TwXMLItemTest, SubItemLookupAndLinks) {
    TwXMLItem root("r");
    TwXMLItem* first = root.GetOrAddSubItem("x");
    EXPECT_EQ(first->GetDepth(), 1);
    EXPECT_EQ(first->GetPreviousSibling(), nullptr);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    // AddSubItem adds an item even when the name is taken; "X" becomes a second item next to "x"
    // although lookups treat the names as equal.
    TwXMLItem* second = root.AddSubItem("X");
    EXPECT_EQ(second->GetPreviousSibling(), first);
    EXPECT_EQ(first->GetNextSibling(), second);

    EXPECT_EQ(root.FindSubItem("x"), first);
    // Of several matching items the lookups return the first in list order, so "X" finds the item
    // named "x".
    EXPECT_EQ(root.GetRequiredSubItem("X"), first);
    ASSERT_TRUE(root.HasSubItem("x"));
    EXPECT_EQ(root.GetCachedSubItem(), first);
    // An existing match is returned and nothing is added, which is why the count below is still 2.
    EXPECT_EQ(root.GetOrAddSubItem("x"), first);
    EXPECT_EQ(root.GetSubItemCount(), 2);
    EXPECT_EQ(root.FindSubItem("y"), nullptr);
    EXPECT_EQ(MessageOf([&] { root.GetRequiredSubItem("y"); }),
              "Could not find required subitem (y).");
    // Indexes run from 0 to 1 here, so 2 is the first one past the end and must throw instead of
    // returning null.
    EXPECT_THROW(root.GetSubItem(2), TwException);
}

TEST(TwXMLItemTest, CollectAndRemoveSubItems) {
    TwXMLItem root("setup");
    TwXMLItem* outer = root.AddSubItem("file");
    // A match inside another match must be collected too, so the search may not stop at the outer
    // "file".
    outer->AddSubItem("file");
    root.AddSubItem("dir")->AddSubItem("FILE");
    TwList<TwXMLItem*> found;
    root.CollectSubItems("file", found);
    ASSERT_EQ(found.Count(), 3);
    // Items come in document order with a parent before its children: the outer "file", the one
    // inside it, then "FILE" below "dir".
    EXPECT_EQ(found[0], outer);
    EXPECT_EQ(found[1], outer->GetSubItem(0));
    EXPECT_EQ(found[2], root.GetSubItem(1)->GetSubItem(0));

    TwXMLItem item("r");
    // Two matches side by side test that removing one does not make the loop skip its neighbour;
    // the last match tests the end of the list.
    for (const char* name : {"copy", "copy", "x", "copy"}) {
        item.AddSubItem(name);
    }
    item.RemoveSubItems("copy");
    ASSERT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(item.GetSubItem(0)->name), "x");
    EXPECT_EQ(item.GetSubItem(0)->GetPreviousSibling(), nullptr);
    EXPECT_EQ(item.GetSubItem(0)->GetNextSibling(), nullptr);

    TwXMLItem mixed("r");
    // Here the removed items lie between kept ones, so "a" must be linked to "b" and "b" to "c"
    // across the gaps.
    for (const char* name : {"a", "copy", "b", "copy", "c"}) {
        mixed.AddSubItem(name);
    }
    mixed.RemoveSubItems("copy");
    ExpectConsistentLinks(mixed);
    EXPECT_EQ(Names(mixed.GetSubItems()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TwXMLItemTest, AssignCopiesDeeplyWithDepthsFromTheDestination) {
    TwXMLItem source("s");
    source.text = "t";
    source.SetAttribute("k", "v");
    TwXMLItem* a = source.AddSubItem("a");
    a->AddSubItem("a1")->SetAttribute("x", "1");
    a->AddSubItem("a2");
    source.AddSubItem("b");

    TwXMLItem top("top");
    TwXMLItem* level1 = top.AddSubItem("l1");
    // The destination sits at depth 2 with a sibling after it, so the checks can tell what is
    // replaced from what must stay.
    TwXMLItem* destination = level1->AddSubItem("d");
    TwXMLItem* after = level1->AddSubItem("after");
    destination->Assign(source);

    // Assign replaces name, text, attributes and sub-items, while parent, siblings and depth
    // remain those of the destination.
    EXPECT_EQ(destination->GetParent(), level1);
    EXPECT_EQ(destination->GetNextSibling(), after);
    EXPECT_EQ(destination->GetDepth(), 2);
    EXPECT_EQ(Utf8(destination->name), "s");
    EXPECT_EQ(Utf8(destination->text), "t");
    EXPECT_EQ(Utf8(destination->GetAttribute("k")), "v");
    ASSERT_EQ(destination->GetSubItemCount(), 2);
    const TwXMLItem* copiedA = destination->GetSubItem(0);
    EXPECT_NE(copiedA, a);
    // Depths are counted anew from the destination: "a" has depth 1 in the source, but 2 + 1 = 3
    // in the copy, and its sub-item has 4.
    EXPECT_EQ(copiedA->GetDepth(), 3);
    EXPECT_EQ(copiedA->GetSubItem(0)->GetDepth(), 4);
    EXPECT_EQ(Utf8(copiedA->GetSubItem(0)->GetAttribute("x")), "1");
    ExpectConsistentLinks(top);
}

TEST(TwXMLItemTest, AssignFromItselfOrFromItsOwnSubtree) {
    TwXMLItem root("r");
    root.SetAttribute("k", "v");
    root.AddSubItem("a")->AddSubItem("b")->text = "deep";
    // Emptying the destination before reading the source would lose everything here, because both
    // are the same item.
    root.Assign(root);
    EXPECT_EQ(Utf8(root.GetAttribute("k")), "v");
    ASSERT_EQ(root.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(root.GetSubItem(0)->GetSubItem(0)->text), "deep");

    // The source is one of the sub-items that the assignment replaces, so its content must be
    // taken over before the old ones are deleted. The tree r(a(b)) becomes a(b), and "k" goes
    // because "a" has no attributes.
    root.Assign(*root.GetSubItem(0));
    EXPECT_EQ(Utf8(root.name), "a");
    EXPECT_EQ(root.GetAttributeCount(), 0);
    ASSERT_EQ(root.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(root.GetSubItem(0)->text), "deep");
    ExpectConsistentLinks(root);
}

TEST(TwXMLItemTest, DeepTreesAreDestroyedWithoutRecursionAndRefusedForCopying) {
    {
        // The inner block destroys the root at its closing brace. With 100000 levels, a destructor
        // calling itself for each level could exhaust the stack.
        TwXMLItem root("r");
        BuildChain(root, 100000);
        // Counting stops one level past the limit, which is enough to know that a tree is too deep
        // without following the whole chain.
        EXPECT_EQ(root.CountLevels(), TwXMLMaxNesting + 1);
        TwXMLItem copy;
        EXPECT_EQ(MessageOf([&] { copy.Assign(root); }),
                  "Invalid file contents. Elements are nested too deeply.");
        // The depth is checked before the destination is touched, so a refused copy leaves it as
        // it was.
        EXPECT_TRUE(copy.name.IsEmpty());
        TwList<TwXMLItem*> found;
        root.CollectSubItems("n", found);
        // Collecting is not bound by the nesting limit. Of the 100000 items only the root, named
        // "r", does not match.
        EXPECT_EQ(found.Count(), 99999);
    }
    TwXMLItem limit("r");
    // Exactly the limit is still allowed; the check must refuse only what goes beyond it.
    BuildChain(limit, TwXMLMaxNesting);
    EXPECT_EQ(limit.CountLevels(), TwXMLMaxNesting);
    TwXMLItem copy;
    copy.Assign(limit);
    EXPECT_EQ(copy.CountLevels(), TwXMLMaxNesting);
}

TEST(TwXMLItemTest, IteratorMatchesNamesAndPrefixes) {
    TwXMLItem root("r");
    for (const char* name : {"preset", "other", "Presets", "pre", "Preset7"}) {
        root.AddSubItem(name);
    }
    TwXMLItemIterator iterator(&root, "missing");
    EXPECT_EQ(iterator.Next(), nullptr);
    EXPECT_EQ(MessageOf([&] { iterator.GetCurrent(); }),
              "XML item iterator has not been initialized.");

    iterator.Init(&root, "preset");
    // Init only sets the starting point. There is no current item until Next has found one.
    EXPECT_THROW(iterator.GetCurrent(), TwException);
    EXPECT_EQ(iterator.Next(), root.GetSubItem(0));
    EXPECT_EQ(iterator.GetCurrent(), root.GetSubItem(0));
    // Next compares whole names, so "Presets" and "Preset7" do not match "preset" and the walk
    // ends after one item.
    EXPECT_EQ(iterator.Next(), nullptr);

    iterator.Init(&root, "preset");
    std::vector<std::string> prefixed;
    while (TwXMLItem* item = iterator.NextPrefixed()) {
        prefixed.push_back(Utf8(item->name));
    }
    // Prefixes are compared without regard to case. "pre" is left out because it is shorter than
    // the prefix.
    EXPECT_EQ(prefixed, (std::vector<std::string>{"preset", "Presets", "Preset7"}));
}

// Returns the names in the order the walker visits them and, if asked, removes each item with the
// given name on the way. The name is recorded first because the removal deletes the item.
static std::vector<std::string> Walk(TwXMLItem& root, const char* removeName = nullptr) {
    std::vector<std::string> visited;
    TwXMLItemWalker walker;
    walker.Start(&root);
    while (TwXMLItem* item = walker.Next()) {
        visited.push_back(Utf8(item->name));
        if (removeName != nullptr && TwString::Compare(item->name, removeName) == 0) {
            walker.RemoveCurrent();
            EXPECT_THROW(walker.GetCurrent(), TwException);
            // After a removal there is no current item, so asking for it throws, while a second
            // removal must do nothing and leave the next item alone.
            walker.RemoveCurrent();
        }
    }
    EXPECT_THROW(walker.GetCurrent(), TwException);
    return visited;
}

TEST(TwXMLItemTest, WalkerVisitsInPreOrderAndSurvivesRemoval) {
    TwXMLItem tree("r");
    tree.AddSubItem("a")->AddSubItem("c");
    tree.AddSubItem("b");
    // The start item is not returned by Next, and "c" comes before "b" because a branch is
    // finished before its next sibling.
    EXPECT_EQ(Walk(tree), (std::vector<std::string>{"a", "c", "b"}));

    // The removed item is a bare one in shape 0, has an attribute in shape 1 and a sub-item in
    // shape 2. "hidden" must not be visited once its parent is gone.
    for (int shape = 0; shape < 3; ++shape) {
        TwXMLItem flat("r");
        TwXMLItem* a = flat.AddSubItem("a");
        flat.AddSubItem("b");
        flat.AddSubItem("c");
        if (shape == 1) {
            a->SetAttribute("k", "v");
        } else if (shape == 2) {
            a->AddSubItem("hidden");
        }
        // This puts "a" into the parent's cache, so the removal made through the walker has to
        // clear it as well.
        ASSERT_TRUE(flat.HasSubItem("a"));
        EXPECT_EQ(Walk(flat, "a"), (std::vector<std::string>{"a", "b", "c"})) << shape;
        EXPECT_EQ(Names(flat.GetSubItems()), (std::vector<std::string>{"b", "c"}));
        EXPECT_THROW(flat.GetCachedSubItem(), TwException);
        ExpectConsistentLinks(flat);
    }
}

TEST(TwXMLItemTest, WalkerNeverDeletesItsParentlessStartItem) {
    TwXMLItem root("r");
    root.AddSubItem("a");
    TwXMLItemWalker walker;
    walker.Start(&root);
    EXPECT_EQ(walker.GetCurrent(), &root);
    // The start item has no parent that could delete it, so it stays along with its sub-item, but
    // the walk is over and Next returns null.
    walker.RemoveCurrent();
    EXPECT_EQ(walker.Next(), nullptr);
    EXPECT_EQ(root.GetSubItemCount(), 1);

    TwXMLItem* inner = root.GetSubItem(0);
    inner->AddSubItem("x");
    walker.Start(inner);
    // This start item does have a parent and is really deleted, together with "x". The pointer
    // must not be used after this line.
    walker.RemoveCurrent();
    EXPECT_EQ(walker.Next(), nullptr);
    EXPECT_EQ(root.GetSubItemCount(), 0);
}

TEST(TwStoreContextTest, IndexedValuesRoundTripAndLoadFallbacks) {
    float stored[TwStoreContext::IndexedValueCount];
    for (int i = 0; i < TwStoreContext::IndexedValueCount; ++i) {
        // Quarter steps are exact in binary, so storing them with six decimals loses nothing. The
        // values run from -3 to 0.25 * 31 - 3 = 4.75.
        stored[i] = 0.25f * static_cast<float>(i) - 3.0f;
    }
    TwXMLItem item("steps");
    TwStoreContext storing(true, &item);
    // Numbering starts at the last argument, so element 0 goes to "Item1" and element 31 to
    // "Item32".
    storing.StoreIndexedValues(stored, "Item", 1);
    EXPECT_EQ(item.GetAttributeCount(), TwStoreContext::IndexedValueCount);
    EXPECT_EQ(Utf8(item.GetAttribute("Item1")), "-3.000000");
    EXPECT_EQ(Utf8(item.GetAttribute("Item32")), "4.750000");

    // Three entries are changed for loading: one is missing, one is not a usable number, and one
    // has a sub-item of the same name beside its attribute.
    item.RemoveAttribute("Item2");
    item.SetAttribute("Item3", "nan");
    item.AddSubItem("Item4")->SetAttribute("value", "12.5");
    float loaded[TwStoreContext::IndexedValueCount];
    // The value 99 would show up in an element that loading left untouched, so the zeros expected
    // below must really have been written.
    std::fill(std::begin(loaded), std::end(loaded), 99.0f);
    TwStoreContext loading(false, &item);
    loading.StoreIndexedValues(loaded, "item", 1);
    EXPECT_FLOAT_EQ(loaded[0], -3.0f);
    EXPECT_FLOAT_EQ(loaded[1], 0.0f);
    EXPECT_FLOAT_EQ(loaded[2], 0.0f);
    // The attribute "Item4" still holds -2.25, so 12.5 shows that a sub-item's "value" is taken
    // before the attribute.
    EXPECT_FLOAT_EQ(loaded[3], 12.5f);
    EXPECT_FLOAT_EQ(loaded[31], 4.75f);

    // A sub-item without a "value" attribute is an error, even though an attribute named "Item5"
    // is there.
    item.AddSubItem("Item5");
    EXPECT_THROW(loading.StoreIndexedValues(loaded, "item", 1), TwException);

    ASSERT_TRUE(item.HasAttribute("item1"));
    EXPECT_EQ(Utf8(loading.GetCachedAttribute()), "-3.000000");
}

TEST(TwStoreContextTest, IndexedNamesCountOnPastTheIntRange) {
    float values[TwStoreContext::IndexedValueCount] = {};
    TwXMLItem item("steps");
    TwStoreContext storing(true, &item);
    // The last name is 2147483647 + 31 = 2147483678, which a 32-bit signed sum could not hold.
    storing.StoreIndexedValues(values, "v", INT32_MAX);
    EXPECT_TRUE(item.HasAttribute("v2147483647"));
    EXPECT_TRUE(item.HasAttribute("v2147483678"));
}
