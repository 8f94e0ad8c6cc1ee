// Directory nodes, the directory tree and the file list box against a folder tree made in the
// test: listing order, hidden names, hostile entries (undecodable names, long names, link
// loops, folders without access or that vanished), lookups by path and the computer's roots.
#include "controls/basic/button.h"
#include "controls/lists/directory_tree.h"
#include "controls/lists/file_commands.h"
#include "controls/lists/file_list_box.h"
#include "controls/tests/control_test_fixture.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/values/name_table_gui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Goes through the native path form, which gives the bytes of an undecodable name back, so such a
// name can be compared as it stands on disk.
std::string Utf8(const TwString& text) {
    return std::string(ToNativePath(text).GetChars());
}

// A temporary folder removed (with its access restored) when the test ends.
class TempTree {
public:
    TempTree() {
        // mkdtemp writes the final letters into this buffer, so it has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tw_dirtree_XXXXXX";
        root = mkdtemp(pattern);
    }
    // Access comes back first, because an ordinary user cannot list or empty a folder with mode 0.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~TempTree() {
        for (const std::string& locked : lockedFolders) {
            chmod(locked.c_str(), 0755);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string Path(const std::string& relative) const { return root + "/" + relative; }
    TwString Full(const std::string& relative = "") const {
        return FromNativePath((relative.empty() ? root : Path(relative)).c_str());
    }
    void Folder(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    void File(const std::string& relative) const {
        const int fd = open(Path(relative).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << relative;
        close(fd);
    }
    // The target is stored as text and not resolved, so it is relative to the folder the link lies
    // in and may name the link itself.
    void Link(const std::string& relative, const std::string& target) const {
        ASSERT_EQ(symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
    }
    void Lock(const std::string& relative) {
        chmod(Path(relative).c_str(), 0);
        lockedFolders.push_back(Path(relative));
    }

    std::string root;

private:
    std::vector<std::string> lockedFolders;
};

std::string ChildNames(const TwDirectoryTreeDynamic& node) {
    std::string names;
    for (std::int32_t index = 0; index < node.GetChildCount(); ++index) {
        const TwDirectoryTreeDynamic* child = node.GetChild(index);
        names += (names.empty() ? "" : ",") + Utf8(child->GetName()) + (child->IsFile() ? "*" : "");
    }
    return names;
}

// Just under the 255 bytes that common Linux file systems allow for one name.
const std::string LongName(240, 'n');

// The hostile folder: mixed case, a hidden folder, files, a loop back to itself, a link to
// itself, a name that is not UTF-8 and a very long name.
void FillHostile(TempTree& temp) {
    temp.Folder("b");
    temp.Folder("A/sub");
    temp.Folder("c");
    temp.Folder(".hid/deep");
    temp.Folder(LongName);
    temp.Folder("\xff\xfe");
    temp.File("z.txt");
    temp.File("Y.wav");
    // A folder that contains itself without end, so a listing that went down by itself would not
    // finish. The link below it leads to itself and resolves to nothing, so it can only be listed
    // as a file.
    temp.Link("loop", ".");
    temp.Link("self", "self");
}

struct ListingCase {
    std::uint8_t options;
    std::string expected;
};

class TwDirectoryListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(TwDirectoryListingTest, ListsFoldersThenFilesSortedWithoutCase) {
    TempTree temp;
    FillHostile(temp);
    TwDirectoryTreeDynamic root(temp.Full(), GetParam().options);
    root.ListChildren();
    std::string expected = GetParam().expected;
    // LONG stands for the long name and has to be in the expected text: without it find returns
    // npos and replace throws.
    expected.replace(expected.find("LONG"), 4, LongName);
    EXPECT_EQ(ChildNames(root), expected);
    // Every child finds its folder again, the undecodable name included.
    for (std::int32_t index = 0; index < root.GetChildCount(); ++index) {
        const TwDirectoryTreeDynamic* child = root.GetChild(index);
        EXPECT_EQ(child->GetLevel(), 1);
        EXPECT_EQ(child->GetParent(), &root);
        // For index 0 this asks for child -1, so an index just below the range has to be accepted
        // and agree with the first child's missing predecessor.
        EXPECT_EQ(child->GetPrevious(), root.GetChild(index - 1));
        if (!child->IsFile()) {
            EXPECT_TRUE(DirectoryExists(child->GetFullPath())) << Utf8(child->GetName());
        }
    }
}

// Letters sort without case, so A comes before b, loop before the long name of n's, and the
// undecodable name last; the dot puts .hid first. The link loop counts as a folder because it
// leads to one. Files follow the folders in the same order, with self among them.
INSTANTIATE_TEST_SUITE_P(Options, TwDirectoryListingTest,
                         ::testing::Values(ListingCase{0, "A,b,c,loop,LONG,\xff\xfe"},
                                           ListingCase{TwDirectoryTreeDynamic::ShowHidden,
                                                       ".hid,A,b,c,loop,LONG,\xff\xfe"},
                                           ListingCase{
                                               TwDirectoryTreeDynamic::ShowFiles,
                                               "A,b,c,loop,LONG,\xff\xfe,self*,Y.wav*,z.txt*"}));

TEST(TwDirectoryNodeTest, LeafProbeAndUnreadableFolders) {
    TempTree temp;
    temp.Folder("onlyfiles");
    temp.File("onlyfiles/a.txt");
    temp.Folder("onlyhidden/.git");
    temp.Folder("full/x");
    temp.Folder("gone/x");
    temp.Folder("locked/x");
    temp.Lock("locked");
    TwDirectoryTreeDynamic root(temp.Full(), 0);
    root.ListChildren();
    // The sorted order fixes the indexes used below: 0 full, 1 gone, 2 locked, 3 onlyfiles, 4
    // onlyhidden.
    ASSERT_EQ(ChildNames(root), "full,gone,locked,onlyfiles,onlyhidden");
    EXPECT_FALSE(root.GetChild(0)->IsLeaf());
    // Leaf means nothing to open under the current options: a folder with only files or only
    // hidden folders is one here, while the files count further down, where ShowFiles is set.
    EXPECT_TRUE(root.GetChild(3)->IsLeaf());
    EXPECT_TRUE(root.GetChild(4)->IsLeaf());

    // A folder that vanished after it was listed: no children, marked, no throw.
    TwDirectoryTreeDynamic* gone = root.GetChild(1);
    std::filesystem::remove_all(temp.Path("gone"));
    gone->ListChildren();
    // The failed read still counts as listed, with no children; the node is told apart from an
    // empty folder by IsUnreadable and its cleared Enabled flag.
    EXPECT_TRUE(gone->IsListed());
    EXPECT_EQ(gone->GetChildCount(), 0);
    EXPECT_TRUE(gone->IsUnreadable());
    EXPECT_EQ(gone->flags & TwTreeItemFlags::Enabled, 0);

    // Without access (the superuser reads it anyway).
    TwDirectoryTreeDynamic* locked = root.GetChild(2);
    locked->ListChildren();
    if (geteuid() != 0) {
        EXPECT_TRUE(locked->IsUnreadable());
        EXPECT_EQ(locked->GetChildCount(), 0);
    }

    // With files shown, a folder of files opens.
    TwDirectoryTreeDynamic withFiles(temp.Full(), TwDirectoryTreeDynamic::ShowFiles);
    withFiles.ListChildren();
    EXPECT_FALSE(withFiles.FindChild(TwString("onlyfiles"))->IsLeaf());
}

TEST(TwDirectoryNodeTest, DirectorySettingsGiveTheFolderFont) {
    TempTree temp;
    struct Case {
        const char* folder;
        const char* settings; // null: no file
        // Three outcomes: a known identifier gives its font, an unknown one such as Bold with a
        // capital gives Normal, and -1 means none was set, whether the attribute, the settings or
        // valid XML is missing.
        std::int32_t font;
    };
    const Case cases[] = {{"bold", R"(<dir font="bold"/>)", TwStdFont::Bold},
                          {"upper", R"(<dir font="Bold"/>)", TwStdFont::Normal},
                          {"nofont", "<dir/>", -1},
                          {"broken", "<dir font=", -1},
                          {"plain", nullptr, -1}};
    for (const Case& test : cases) {
        temp.Folder(test.folder);
        if (test.settings != nullptr) {
            const std::string file = temp.Path(std::string(test.folder) + "/.dirsettings");
            FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fputs(test.settings, out);
            std::fclose(out);
        }
    }
    TwDirectoryTreeDynamic root(temp.Full(), TwDirectoryTreeDynamic::WithIcons);
    root.ListChildren();
    for (const Case& test : cases) {
        const TwDirectoryTreeDynamic* node = root.FindChild(TwString(test.folder));
        ASSERT_NE(node, nullptr) << test.folder;
        EXPECT_EQ(node->font, test.font) << test.folder;
        EXPECT_EQ(node->GetContent()->fontId, test.font) << test.folder;
    }
}

TEST(TwDirectoryNodeTest, PrefixesAndNameOrder) {
    struct Case {
        const char* prefix;
        const char* path;
        bool expected;
    };
    // A prefix ends at a step of the path: /home/u covers itself and /home/u/x but not /home/us.
    // Letter case counts, and an empty prefix does not cover /x.
    for (const Case& test : {Case{"/", "/usr", true}, Case{"/home/u", "/home/u", true},
                             Case{"/home/u", "/home/u/x", true}, Case{"/home/u", "/home/us", false},
                             Case{"/home/u", "/home", false}, Case{"", "/x", false},
                             Case{"/Home/u", "/home/u/x", false}}) {
        EXPECT_EQ(IsPathPrefix(TwString(test.prefix), TwString(test.path)), test.expected)
            << test.prefix << " " << test.path;
    }
    EXPECT_TRUE(TwFileNameLess(TwString("a.txt"), TwString("B.txt")));
    // Names that differ in case alone still get a fixed order, Foo before foo, so they do not
    // count as equal and their place does not depend on the order the disk gives.
    EXPECT_TRUE(TwFileNameLess(TwString("Foo"), TwString("foo")));
    EXPECT_FALSE(TwFileNameLess(TwString("foo"), TwString("Foo")));
}

class TwDirectoryTreeTest : public TwControlTest {
protected:
    TwDirectoryTreeTest() {
        FillHostile(temp);
        // These two differ in case alone, which needs a case-sensitive file system; lookups have
        // to tell them apart.
        temp.Folder("Foo");
        temp.Folder("foo");
        window = std::make_unique<TwControl>(nullptr, TwString("Window"));
        window->SetSizeValue({200, 200});
        tree =
            new TwDirectoryTreeControl(window.get(), TwString("Tree"), temp.Full(), false, false);
    }
    ~TwDirectoryTreeTest() override {
        // Left to the member's destructor, the window would go after TwSetWindows(nullptr); the
        // reset puts it before.
        window.reset();
        TwSetWindows(nullptr);
    }
    // Tells a missing node, "(none)", from the root, whose relative path is empty.
    std::string Relative(const TwDirectoryTreeDynamic* node) const {
        return node != nullptr ? Utf8(node->GetRelativePath()) : "(none)";
    }

    TempTree temp;
    std::unique_ptr<TwControl> window;
    TwDirectoryTreeControl* tree = nullptr;
};

TEST_F(TwDirectoryTreeTest, FindNodeByPathWithNearest) {
    struct Case {
        const char* path;
        bool nearest;
        const char* found;
    };
    // With nearest set, the last folder that could be reached is returned: A for A/missing, and A
    // for A//sub because the empty step matches no child. "../A" stops at the root, since ".." is
    // not followed upwards. loop/loop/A walks the link as often as the path says.
    for (const Case& test :
         {Case{"A/sub", false, "A/sub"}, Case{"A/missing", true, "A"},
          Case{"A/missing", false, "(none)"}, Case{"A//sub", true, "A"}, Case{"", false, ""},
          Case{"../A", true, ""}, Case{"foo", false, "foo"}, Case{"Foo", false, "Foo"},
          Case{"FOO", false, "(none)"}, Case{"loop/loop/A", false, "loop/loop/A"},
          // A hidden folder stays reachable when named.
          Case{".hid/deep", false, ".hid/deep"}}) {
        EXPECT_EQ(Relative(tree->FindNode(TwString(test.path), test.nearest)), test.found)
            << test.path;
    }
    // Only the nodes passed were read.
    TwDirectoryTreeDynamic* root = tree->GetRootItem();
    EXPECT_TRUE(tree->FindNode(TwString("A"), false)->IsListed());
    EXPECT_FALSE(root->FindChild(TwString("c"))->IsListed());
    // The named hidden folder is shown in its sorted place; its siblings stay hidden.
    EXPECT_EQ(ChildNames(*root).substr(0, 7), ".hid,A,");
    EXPECT_EQ(ChildNames(*tree->FindNode(TwString(".hid"), false)), "deep");
}

TEST_F(TwDirectoryTreeTest, SelectedPathsAndSelectFullPath) {
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), temp.root);
    EXPECT_EQ(Utf8(tree->GetRelativeSelectedPath()), "");
    // The last two steps do not exist, so the selection stops at A/sub, and A is opened on the way
    // to it.
    tree->SelectFullPath(temp.Full("A/sub/gone/deeper"), false);
    ASSERT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(Utf8(tree->GetRelativeSelectedPath()), "A/sub");
    EXPECT_EQ(Utf8(tree->GetSelectedPath()), temp.Path("A/sub"));
    EXPECT_EQ(Utf8(tree->GetItemPath(tree->GetSelectedItem())), "A/sub");
    EXPECT_NE(tree->FindNode(TwString("A"), false)->flags & TwTreeItemFlags::Open, 0);
    tree->SelectFullPath(temp.Full(), false);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRootItem());
    // A path outside the root names none of its folders, even one of the same name.
    tree->SelectFullPath(TwString("/A"), false);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRootItem());
    tree->SelectFullPath(temp.Full("A"), false);
    // The path begins with the root's text but names a sibling of the root, so a bare text
    // comparison would accept it. Selecting A first makes the fall back to the root visible.
    tree->SelectFullPath(TwString((temp.root + "x/A").c_str()), false);
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRootItem());
}

TEST_F(TwDirectoryTreeTest, ClosingDropsChildrenAndReopeningShowsNewFolders) {
    MakeWindow(*window);
    tree->SelectPath(TwString("A/sub"), false);
    TwDirectoryTreeDynamic* a = tree->FindNode(TwString("A"), false);
    // The selection and the first visible row both point at sub, which closing A deletes. Both
    // have to move to A, whose own pointer stays valid because only its children are dropped.
    tree->SetFirstVisibleItem(a->GetChild(0));
    tree->ToggleExpanded(a);
    EXPECT_FALSE(a->IsListed());
    EXPECT_EQ(tree->GetSelectedItem(), a);
    EXPECT_EQ(tree->GetFirstVisibleValue(), a);
    temp.Folder("A/new");
    tree->ToggleExpanded(a);
    EXPECT_EQ(ChildNames(*a), "new,sub");
    tree->Refresh();
}

TEST_F(TwDirectoryTreeTest, ComputerRootsFindPathsThroughTheLongestPrefix) {
    auto* computer =
        new TwDirectoryTreeControl(window.get(), TwString("Computer"), TwString(), false, false);
    // The three roots lie inside one another: / holds the temporary folder, which holds A. A/sub
    // fits all three and goes to volume, the longest; b fits two and goes to home; /tmp fits /
    // alone.
    computer->SetDirectoryRoots({{TwString("/"), TwString("/")},
                                 {TwString("home"), temp.Full()},
                                 {TwString("volume"), temp.Full("A")}});
    TwDirectoryTreeDynamic* root = computer->GetRootItem();
    root->ListChildren();
    EXPECT_EQ(ChildNames(*root), "/,home,volume");

    TwDirectoryTreeDynamic* sub = computer->FindNode(temp.Full("A/sub"), false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetParent()->GetName(), TwString("volume"));
    EXPECT_EQ(Utf8(sub->GetFullPath()), temp.Path("A/sub"));
    TwDirectoryTreeDynamic* b = computer->FindNode(temp.Full("b"), false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetParent()->GetName(), TwString("home"));
    TwDirectoryTreeDynamic* tmp = computer->FindNode(TwString("/tmp"), false);
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(tmp->GetParent()->GetName(), TwString("/"));
    EXPECT_EQ(Utf8(tmp->GetFullPath()), "/tmp");
    computer->SelectFullPath(temp.Full("A/sub"), false);
    // The same node as before, so selecting goes through the nodes already made and does not build
    // new ones.
    EXPECT_EQ(computer->GetSelectedItem(), sub);
    EXPECT_EQ(Utf8(computer->GetSelectedPath()), temp.Path("A/sub"));
}

class TwFileListBoxTest : public TwControlTest {
protected:
    TwFileListBoxTest() {
        temp.File("song.wav");
        temp.File("B.txt");
        temp.File("a.txt");
        temp.File("A.TXT");
        temp.File("noext");
        temp.File(".hidden.txt");
        temp.File("\xff.aif");
        temp.Folder("Folder");
        temp.Folder("another");
        window = std::make_unique<TwControl>(nullptr, TwString("Window"));
        window->SetSizeValue({200, 200});
        list = new TwFileListBox(window.get(), TwString("Files"), true, false);
    }
    ~TwFileListBoxTest() override {
        window.reset();
        TwSetWindows(nullptr);
    }
    std::string Shown() const {
        std::string texts;
        for (std::int32_t index = 0; index < list->GetItemCount(); ++index) {
            const TwFileListBoxItem* item = list->GetItem(index);
            texts +=
                (texts.empty() ? "" : ",") + Utf8(item->displayText) + (item->isFolder ? "/" : "");
        }
        return texts;
    }

    TempTree temp;
    std::unique_ptr<TwControl> window;
    TwFileListBox* list = nullptr;
};

TEST_F(TwFileListBoxTest, FiltersDecideItemsAndDisplayTexts) {
    struct Case {
        std::vector<std::vector<const char*>> filters;
        const char* shown;
    };
    // A single filter with a single extension drops it from the display text, as song for
    // song.wav; with two extensions or two filters it stays, as it tells the files apart. txt also
    // takes A.TXT, and the empty extension takes names without one. Folders are not filtered and
    // follow the files.
    const std::vector<Case> cases{
        {{}, "A.TXT,a.txt,B.txt,noext,song.wav,\xff.aif,another/,Folder/"},
        {{{"wav"}}, "song,another/,Folder/"},
        {{{"wav"}, {"aif"}}, "song.wav,\xff.aif,another/,Folder/"},
        {{{"txt", "xml"}}, "A.TXT,a.txt,B.txt,another/,Folder/"},
        {{{"", "wav"}}, "noext,song.wav,another/,Folder/"},
    };
    for (const Case& test : cases) {
        // Sized before the loop, because the list below keeps pointers to the elements and a
        // growing vector would move them.
        std::vector<TwFileFilter> filters(test.filters.size());
        TwFileFilterList list_;
        for (std::size_t index = 0; index < test.filters.size(); ++index) {
            for (const char* extension : test.filters[index]) {
                filters[index].extensions.Add(TwString(extension));
            }
            filters[index].extensions.Sort();
            list_.Add(&filters[index]);
        }
        list->SetDirectory(temp.Full(), test.filters.empty() ? nullptr : &list_);
        EXPECT_EQ(Shown(), test.shown);
    }
}

TEST_F(TwFileListBoxTest, HiddenNamesPathsAndMissingFolders) {
    EXPECT_EQ(Utf8(list->GetSelectedPath()), "");
    list->SetDirectory(temp.Full(), nullptr);
    EXPECT_EQ(list->FindItem(TwString(".hidden.txt")), -1);
    list->SetShowHidden(true);
    // The folder is set again after the switch, and the hidden file then takes index 0, since the
    // dot sorts before letters.
    list->SetDirectory(temp.Full(), nullptr);
    EXPECT_EQ(list->FindItem(TwString(".hidden.txt")), 0);
    // Names are found with their case.
    const std::int32_t upper = list->FindItem(TwString("A.TXT"));
    ASSERT_GE(upper, 0);
    EXPECT_NE(upper, list->FindItem(TwString("a.txt")));
    list->SetCurrentItem(upper, false);
    EXPECT_EQ(Utf8(list->GetSelectedPath()), temp.Path("A.TXT"));
    list->SetCurrentItem(list->FindItem(TwString("Folder")), false);
    // A selected folder gives no selected name, only a display text, so code that acts on a file
    // name gets nothing for it.
    EXPECT_EQ(Utf8(list->GetSelectedName()), "");
    EXPECT_EQ(Utf8(list->GetSelectedDisplayText()), "Folder");

    list->SetDirectory(temp.Full("missing"), nullptr);
    // A folder that is not there leaves an empty list and drops the earlier selection, without an
    // exception.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Utf8(list->GetSelectedPath()), "");
}

TEST_F(TwFileListBoxTest, ResortKeepsTheCurrentItem) {
    list->SetDirectory(temp.Full(), nullptr);
    const std::int32_t index = list->FindItem(TwString("song.wav"));
    list->SetCurrentItem(index, false);
    // A digit sorts before the letters, so the item moves to the front. The selection follows the
    // item and not its index, and its name stays song.wav as only the display text changed.
    list->GetItem(index)->displayText = TwString("0 first");
    list->ResortItems();
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_EQ(Utf8(list->GetSelectedName()), "song.wav");
}

// Answers the command prompts from the test: the texts typed (none left: Cancel), the answer
// to questions, and a record of what was shown.
struct FakePrompts {
    // Static, because the prompts are plain function pointers with no place for an object to pass
    // along.
    static inline std::vector<std::string> typed;
    static inline bool yes = false;
    static inline std::vector<std::string> messages;
    static inline std::vector<std::string> errors;

    static bool AskText(TwControl&, const TwString& message, TwString& text) {
        messages.push_back(Utf8(message));
        // Each prompt uses up the front entry; on Cancel the caller's text is left as it was.
        if (typed.empty()) {
            return false;
        }
        text = FromNativePath(typed.front().c_str());
        typed.erase(typed.begin());
        return true;
    }
    static bool AskYesNo(TwControl&, const TwString& question) {
        messages.push_back(Utf8(question));
        return yes;
    }
    static void ShowError(TwControl&, const TwString& message) { errors.push_back(Utf8(message)); }

    // The static members outlive a test, so they are cleared before the table is installed. yes
    // starts as false, so a test that wants a deletion has to say so.
    FakePrompts() {
        typed.clear();
        messages.clear();
        errors.clear();
        yes = false;
        TwSetFileCommandPrompts(&prompts);
    }
    ~FakePrompts() { TwSetFileCommandPrompts(nullptr); }

    // Installed by address, so this object has to outlive the commands a test runs.
    TwFileCommandPrompts prompts{&AskText, &AskYesNo, &ShowError};
};

TEST_F(TwDirectoryTreeTest, CreateAndRenameFolders) {
    FakePrompts prompts;
    tree->SelectPath(TwString("A"), false);
    // One entry for each of the next two commands: the spaces after made are cut off, and the
    // third CreateDirectory finds nothing left and is cancelled.
    FakePrompts::typed = {"made   ", "sub"};
    tree->CreateDirectory();
    EXPECT_TRUE(DirectoryExists(temp.Full("A/made")));
    EXPECT_EQ(Relative(tree->GetSelectedItem()), "A/made");
    // The new folder became the selection, and a folder is created inside the selected one, so A
    // has to be selected again.
    tree->SelectPath(TwString("A"), false);
    tree->CreateDirectory(); // exists already: no error, selected
    EXPECT_EQ(Relative(tree->GetSelectedItem()), "A/sub");
    EXPECT_TRUE(FakePrompts::errors.empty());
    tree->CreateDirectory(); // Cancel
    EXPECT_EQ(FakePrompts::messages.back(), "Enter new directory name");

    tree->SelectPath(TwString("c"), false);
    FakePrompts::typed = {"b", "c2"};
    tree->RenameDirectory(); // to an existing folder: the error, the old name
    EXPECT_EQ(FakePrompts::messages.back(), "Rename directory \"c\" to");
    ASSERT_EQ(FakePrompts::errors.size(), 1u);
    EXPECT_EQ(Utf8(tree->GetSelectedItem()->GetName()), "c");
    tree->RenameDirectory();
    EXPECT_EQ(Utf8(tree->GetSelectedItem()->GetName()), "c2");
    EXPECT_TRUE(DirectoryExists(temp.Full("c2")));
}

// Names that would reach out of the folder: a "/" or a step.
constexpr const char* NameRefused = "A name cannot contain \"/\" or be \".\" or \"..\".";

TEST_F(TwDirectoryTreeTest, RenameRefusesNamesOutsideTheFolder) {
    FakePrompts prompts;
    for (const char* name : {"A/x", "A/../x", ".", ".."}) {
        tree->SelectPath(TwString("c"), false);
        FakePrompts::typed = {name};
        FakePrompts::errors.clear();
        tree->RenameDirectory();
        EXPECT_EQ(FakePrompts::errors, std::vector<std::string>{NameRefused}) << name;
        EXPECT_EQ(Utf8(tree->GetSelectedItem()->GetName()), "c") << name;
        EXPECT_TRUE(DirectoryExists(temp.Full("c"))) << name;
    }
    EXPECT_FALSE(PathExists(temp.Full("A/x")));
    EXPECT_FALSE(PathExists(temp.Full("x")));
}

TEST_F(TwDirectoryTreeTest, DeleteAsksAndNeverFollowsLinks) {
    FakePrompts prompts;
    // The link leads to the temporary folder itself, so following it while deleting would take the
    // whole tree along.
    tree->SelectPath(TwString("loop"), false);
    tree->DeleteDirectory(); // No
    EXPECT_TRUE(PathExists(temp.Full("loop")));
    FakePrompts::yes = true;
    tree->DeleteDirectory();
    // The link went, the folder it points at stayed.
    EXPECT_FALSE(PathExists(temp.Full("loop")));
    EXPECT_TRUE(DirectoryExists(temp.Full("A/sub")));
    EXPECT_EQ(tree->FindNode(TwString("loop"), false), nullptr);
    // The selection goes to the sibling before the deleted one, foo here. A has none before it, so
    // after it goes the root is selected.
    EXPECT_EQ(Relative(tree->GetSelectedItem()), "foo");

    // Selecting A/sub first gives A a listed child, so the deletion has to drop nodes below it
    // too.
    tree->SelectPath(TwString("A/sub"), false);
    tree->SelectPath(TwString("A"), false);
    tree->DeleteDirectory();
    EXPECT_FALSE(PathExists(temp.Full("A")));
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRootItem());
    EXPECT_TRUE(FakePrompts::errors.empty());
}

TEST_F(TwFileListBoxTest, RenameAddsTheOneExtensionAndDeleteRemoves) {
    FakePrompts prompts;
    TwFileFilter text;
    text.extensions.Add(TwString("txt"));
    TwFileFilterList filters;
    filters.Add(&text);
    list->SetDirectory(temp.Full(), &filters);
    list->SetCurrentItem(list->FindItem(TwString("a.txt")), false);
    // Typed without the extension, because the single filter hides it and the rename puts .txt
    // back: B becomes B.txt, which exists, and zz with its spaces cut off becomes zz.txt.
    FakePrompts::typed = {"B", "zz  "};
    list->RenameSelected(); // B.txt exists: the error, nothing changes
    EXPECT_EQ(FakePrompts::messages.back(), "Rename file \"a\" to");
    EXPECT_EQ(FakePrompts::errors.size(), 1u);
    EXPECT_EQ(Shown(), "A,a,B,another/,Folder/");
    list->RenameSelected();
    EXPECT_TRUE(PathExists(temp.Full("zz.txt")));
    EXPECT_EQ(Shown(), "A,B,zz,another/,Folder/");
    EXPECT_EQ(Utf8(list->GetSelectedName()), "zz.txt");

    FakePrompts::yes = true;
    list->DeleteSelected();
    EXPECT_FALSE(PathExists(temp.Full("zz.txt")));
    EXPECT_EQ(Shown(), "A,B,another/,Folder/");
    list->SetCurrentItem(list->FindItem(TwString("Folder")), false);
    list->DeleteSelected();
    EXPECT_FALSE(PathExists(temp.Full("Folder")));
    EXPECT_EQ(FakePrompts::messages.back(),
              "Are you sure you want to delete directory \"Folder\" and all subdirectories?");
}

TEST_F(TwFileListBoxTest, RenameRefusesNamesOutsideTheFolder) {
    FakePrompts prompts;
    list->SetDirectory(temp.Full(), nullptr);
    const std::string before = Shown();
    for (const char* name : {"Folder/x", "Folder/../x", ".", ".."}) {
        list->SetCurrentItem(list->FindItem(TwString("a.txt")), false);
        FakePrompts::typed = {name};
        FakePrompts::errors.clear();
        list->RenameSelected();
        EXPECT_EQ(FakePrompts::errors, std::vector<std::string>{NameRefused}) << name;
        EXPECT_TRUE(PathExists(temp.Full("a.txt"))) << name;
        EXPECT_EQ(Shown(), before) << name;
    }
    EXPECT_FALSE(PathExists(temp.Full("Folder/x")));
    EXPECT_FALSE(PathExists(temp.Full("x")));
}

} // namespace

namespace {

// Looks at direct children only. Null means that no child has the name or that the first one that
// has it is not a button.
TwButton* FindButton(const TwControl& owner, const char* name) {
    for (TwControl* child : owner.GetChildren()) {
        if (child->GetName() == TwString(name)) {
            return dynamic_cast<TwButton*>(child);
        }
    }
    return nullptr;
}

TEST_F(TwDirectoryTreeTest, CommandButtonsRunTheCommands) {
    FakePrompts prompts;
    tree->AddButtons(nullptr, true);
    // No text is queued and yes is false, so each command is cancelled at its prompt and A stays
    // selected and in place for the next one.
    tree->SelectPath(TwString("A"), false);
    const struct {
        const char* button;
        const char* prompt;
    } cases[] = {
        {"create", "Enter new directory name"},
        {"rename", "Rename directory \"A\" to"},
        {"delete", "Are you sure you want to delete directory \"A\" and all subdirectories?"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        TwButton* button = FindButton(*tree, test.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetControlType(), TwControlType::NoBackground);
        EXPECT_FALSE(button->GetFlags().IsTabStop());
        button->clickEvent.Fire(TwOnClickParams{});
        ASSERT_FALSE(FakePrompts::messages.empty());
        EXPECT_EQ(FakePrompts::messages.back(), test.prompt);
    }
    EXPECT_TRUE(DirectoryExists(temp.Full("A"))) << "every prompt was cancelled";
}

TEST_F(TwFileListBoxTest, CommandButtonsRunTheCommands) {
    FakePrompts prompts;
    list->AddButtons(nullptr, false);
    list->SetDirectory(temp.Full(), nullptr);
    list->SetCurrentItem(list->FindItem(TwString("a.txt")), false);
    ASSERT_NE(FindButton(*list, "rename"), nullptr);
    ASSERT_NE(FindButton(*list, "delete"), nullptr);
    EXPECT_EQ(FindButton(*list, "create"), nullptr);
    FindButton(*list, "rename")->clickEvent.Fire(TwOnClickParams{});
    // With no filter set the prompt shows the whole name, extension included.
    EXPECT_EQ(FakePrompts::messages.back(), "Rename file \"a.txt\" to");
    FindButton(*list, "delete")->clickEvent.Fire(TwOnClickParams{});
    EXPECT_EQ(FakePrompts::messages.back(), "Are you sure you want to delete file \"a.txt\"?");
    EXPECT_TRUE(PathExists(temp.Full("a.txt")));
}

} // namespace

namespace {

TEST(TwDirectoryIconTest, NearestLoadableIconUpTheFolders) {
    TempTree temp;
    for (const char* folder :
         {"Icons/Sub/Deeper", "Icons/Broken", "Icons/Fifo", "Icons/Big", "Plain"}) {
        temp.Folder(folder);
    }
    TwBitmap red;
    red.Create({16, 16}, false);
    red.Fill(TwColor::FromValue(0xFFFF0000));
    {
        // The inner scope closes the stream, so the picture is complete on disk before it is
        // copied below.
        TwStdFileStream out(temp.Full("Icons/.directoryicon"),
                            TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        red.SavePNG(out);
    }
    std::FILE* garbage = std::fopen(temp.Path("Icons/Broken/.directoryicon").c_str(), "w");
    ASSERT_NE(garbage, nullptr);
    std::fputs("not a picture", garbage);
    std::fclose(garbage);
    // Opening a pipe for reading blocks until someone writes to it, so a loader that opened it
    // like a file would hang the test.
    ASSERT_EQ(mkfifo(temp.Path("Icons/Fifo/.directoryicon").c_str(), 0644), 0);
    ASSERT_EQ(truncate(temp.Path("Icons/Big/.directoryicon").c_str(), 0), -1); // not there yet
    std::filesystem::copy_file(temp.Path("Icons/.directoryicon"),
                               temp.Path("Icons/Big/.directoryicon"));
    std::filesystem::resize_file(temp.Path("Icons/Big/.directoryicon"), 2 << 20);

    for (const char* folder :
         {"Icons", "Icons/Sub/Deeper", "Icons/Broken", "Icons/Fifo", "Icons/Big"}) {
        SCOPED_TRACE(folder);
        TwBitmap icon;
        // Icons has a good picture. Deeper and Sub have none, and Broken and Fifo have an entry
        // that cannot be loaded, so for these the search goes on to the folder above.
        ASSERT_TRUE(LoadDirectoryIcon(temp.Full(folder), 16, icon));
        ASSERT_EQ(icon.GetWidth(), 16);
        // The alpha byte is masked off, so only the colour is compared.
        EXPECT_EQ(icon.At(8, 8).ToValue() & 0xFFFFFFu, 0xFF0000u);
    }
    TwBitmap none;
    // Neither Plain nor the temporary folder above it has an icon, and the picture's own path is
    // refused because it is no folder. The bitmap stays empty after both.
    EXPECT_FALSE(LoadDirectoryIcon(temp.Full("Plain"), 16, none));
    EXPECT_FALSE(LoadDirectoryIcon(temp.Full("Icons/.directoryicon"), 16, none)) << "a file";
    EXPECT_EQ(none.GetWidth(), 0);

    TwControl window(nullptr, TwString("Window"));
    auto* tree = new TwDirectoryTreeControl(&window, TwString("Tree"), temp.Full(), false, true);
    TwDirectoryTreeDynamic* icons = tree->FindNode(TwString("Icons"), false);
    ASSERT_NE(icons, nullptr);
    // The last constructor argument turned icons on, so the node carries the picture and its
    // content says so, while Plain's bitmap stays empty.
    EXPECT_EQ(icons->icon.GetWidth(), 16);
    EXPECT_TRUE(icons->GetContent()->Has(TwContentHasImage));
    EXPECT_EQ(tree->FindNode(TwString("Plain"), false)->icon.GetWidth(), 0);
}

} // namespace
