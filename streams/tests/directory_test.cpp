// Tests of the directory iterator, the filters and the folder listings in a temporary folder.
#include "streams/directory.h"

#include "foundation/core/exception.h"
#include "streams/path.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns the list into plain native strings, so that expected values can be written as literals.
// The order of the list is kept, because some tests check the sorting itself.
std::vector<std::string> ToStrings(const TwStringList& list) {
    std::vector<std::string> result;
    for (const TwString& item : list) {
        result.push_back(ToNativePath(item).GetChars());
    }
    return result;
}

// Gives each test a temporary folder of its own to fill. The helpers take names relative to it,
// and Iterate flattens a whole iteration into one sorted vector that can be compared in a single
// step.
class TwDirectoryTest : public ::testing::Test {
protected:
    void MakeFile(const std::string& name) const { std::ofstream(folder + "/" + name) << "x"; }
    void MakeFolder(const std::string& name) const {
        std::filesystem::create_directories(folder + "/" + name);
    }
    // The rest is appended without a separator, so it has to bring its own slash: Path("/sub")
    // names an entry, while Path() is the folder itself.
    TwString Path(const std::string& rest = "") const {
        return FromNativePath((folder + rest).c_str());
    }
    // Every entry of the iterator as "name/" for folders, "name" for files, sorted.
    std::vector<std::string> Iterate(const TwString& path, bool directories, bool files,
                                     const TwFileFilterList* filters = nullptr) const {
        TwDirectoryIterator iterator(path, directories, files, filters);
        std::vector<std::string> names;
        TwDirectoryEntry entry;
        // Next fills the same entry again on each round, so what is needed from it is copied into
        // names before the next call.
        while (iterator.Next(entry)) {
            names.push_back(std::string(ToNativePath(entry.name).GetChars()) +
                            (entry.isDirectory ? "/" : ""));
        }
        // A file system hands out its entries in no fixed order, so the names are sorted by byte
        // value to make comparisons repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before folder, whose initializer reads the path from it; members are
    // initialized in declaration order.
    TemporaryFolder temporary{"tw_directory_test"};
    std::string folder = temporary.GetPath().string();
};

TEST_F(TwDirectoryTest, IteratorSkipsOnlyDotEntries) {
    MakeFile(".a");
    MakeFile("..b");
    MakeFile("plain");
    MakeFolder("sub");
    // In byte order "..b" precedes ".a", because '.' (0x2E) is below 'a' (0x61). The entries "."
    // and ".." must be missing although other names starting with a dot are reported.
    EXPECT_EQ(Iterate(Path(), true, true),
              (std::vector<std::string>{"..b", ".a", "plain", "sub/"}));
    EXPECT_EQ(Iterate(Path(), true, false), (std::vector<std::string>{"sub/"}));
    EXPECT_EQ(Iterate(Path(), false, true), (std::vector<std::string>{"..b", ".a", "plain"}));
}

TEST_F(TwDirectoryTest, EmptyPathListsTheRoot) {
    // The one entry is a folder named "/", and Iterate appends a slash to folders, which gives
    // "//".
    EXPECT_EQ(Iterate(TwString(), true, true), (std::vector<std::string>{"//"}));
    // The root is a folder, so asking for files alone leaves nothing.
    EXPECT_TRUE(Iterate(TwString(), false, true).empty());
}

TEST_F(TwDirectoryTest, IteratorOnMissingFolderOrFileThrows) {
    MakeFile("file");
    // Both failures share one message and differ in the system's text at its end, which tells a
    // missing path from a path that is not a folder.
    const struct {
        std::string rest;
        const char* systemText;
    } cases[] = {{"/missing", "No such file or directory"}, {"/file", "Not a directory"}};
    for (const auto& test : cases) {
        const TwString path = Path(test.rest);
        try {
            // The constructor itself has to throw; Next is not called here.
            TwDirectoryIterator iterator(path, true, true, nullptr);
            ADD_FAILURE() << "no exception for " << test.rest;
        } catch (const TwException& exception) {
            const std::string expected = "Could not access path \"" + folder + test.rest +
                                         "\" to get file list. " + test.systemText;
            EXPECT_EQ(exception.GetMessage(), TwString(expected.c_str()));
        }
    }
}

TEST_F(TwDirectoryTest, Filters) {
    for (const char* name : {"A.PNG", "b.tga", "c.bmp", "noextension"}) {
        MakeFile(name);
    }
    // A folder whose name looks like a filtered-out file: "c.bmp" must disappear from the filtered
    // result while "d.bmp/" stays, since extensions are matched against files and not folders.
    MakeFolder("d.bmp");
    TwFileFilter images;
    images.extensions.Add(TwString("tga"));
    images.extensions.Add(TwString("png"));
    // The extensions were added out of order and are sorted before the filter is used. "A.PNG"
    // must match "png", so case does not count.
    images.extensions.Sort();
    // A filter without extensions accepts any file, even "noextension". Filters in a list are
    // alternatives, so adding this one to images lets all four files through.
    TwFileFilter everything;
    TwFileFilterList imageFilters;
    imageFilters.Add(&images);
    EXPECT_EQ(Iterate(Path(), true, true, &imageFilters),
              (std::vector<std::string>{"A.PNG", "b.tga", "d.bmp/"}));
    TwFileFilterList both;
    both.Add(&images);
    both.Add(&everything);
    EXPECT_EQ(Iterate(Path(), false, true, &both).size(), 4u);
    // An empty filter list accepts no file, unlike a null list, which switches filtering off.
    TwFileFilterList none;
    EXPECT_TRUE(Iterate(Path(), false, true, &none).empty());
}

TEST_F(TwDirectoryTest, FlatListingIsSortedAndNamedAsAsked) {
    for (const char* name : {"c", "B", "a"}) {
        MakeFile(name);
    }
    MakeFolder("sub");
    MakeFile("sub/inner");

    TwStringList bare;
    // The two flags ask for folders and files. The third argument is the base that is cut from the
    // names, the fourth the folder to list; with both equal, bare names remain.
    ListDirectoryFiles(true, true, Path(), Path(), false, bare, nullptr, nullptr);
    // The sorting ignores case: by byte value "B" would come before "a".
    EXPECT_EQ(ToStrings(bare), (std::vector<std::string>{"a", "B", "c", "sub"}));

    TwStringList full;
    // With an empty base the names stay complete. The listed path ends in a slash here, and the
    // results must not show a doubled one.
    ListDirectoryFiles(false, true, TwString(), Path("/"), false, full, nullptr, nullptr);
    EXPECT_EQ(ToStrings(full),
              (std::vector<std::string>{folder + "/a", folder + "/B", folder + "/c"}));

    TwStringList fromParent;
    // The base may be a parent of the listed folder; the part below the base then stays in the
    // name, as in "sub/inner".
    ListDirectoryFiles(false, true, Path(), Path("/sub"), false, fromParent, nullptr, nullptr);
    EXPECT_EQ(ToStrings(fromParent), (std::vector<std::string>{"sub/inner"}));
}

TEST_F(TwDirectoryTest, RecursiveListingKeepsDiscoveryOrder) {
    MakeFolder("sub/deeper");
    MakeFile("sub/deeper/file");
    MakeFile("sub/x");
    // If the link were followed, the contents of "sub" would show up a second time below "loop"
    // and the count of five would be exceeded.
    std::filesystem::create_directory_symlink(folder + "/sub", folder + "/loop");

    TwStringList names;
    ListDirectoryFiles(true, true, Path(), Path(), true, names, nullptr, nullptr);
    std::vector<std::string> listed = ToStrings(names);
    // A name that is not in the list gets the position listed.size(), here 5, so a comparison with
    // 5 also proves that the name is present.
    const auto position = [&listed](const std::string& name) {
        return std::find(listed.begin(), listed.end(), name) - listed.begin();
    };
    ASSERT_EQ(listed.size(), 5u) << ::testing::PrintToString(listed);
    // A recursive listing is not sorted, and the order of siblings depends on the file system.
    // What can be checked is that a folder comes before its contents.
    EXPECT_LT(position("sub"), position("sub/deeper"));
    EXPECT_LT(position("sub/deeper"), position("sub/deeper/file"));
    EXPECT_LT(position("sub"), position("sub/x"));
    // The link is listed as a folder but not descended into.
    EXPECT_LT(position("loop"), 5);

    TwStringList filesOnly;
    ListDirectoryFiles(false, true, Path(), Path(), true, filesOnly, nullptr, nullptr);
    std::vector<std::string> files = ToStrings(filesOnly);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"sub/deeper/file", "sub/x"}));
}

TEST_F(TwDirectoryTest, CallbackSkipsFolders) {
    MakeFile("top");
    MakeFolder("skipped");
    MakeFolder("kept");
    MakeFile("skipped/inner");
    MakeFile("kept/inner");
    // Notes each folder it is asked about and refuses those whose last path component is
    // "skipped". A refusal keeps the walk from reading that folder, so "skipped/inner" never
    // reaches the list.
    struct SkipByName : TwDirectoryCallback {
        std::vector<std::string> asked;
        bool EnterDirectory(const TwString& path) override {
            asked.push_back(ToNativePath(path).GetChars());
            return GetFileName(path) != TwString("skipped");
        }
    } callback;
    TwStringList names;
    ListDirectoryFiles(false, true, Path(), Path(), true, names, nullptr, &callback);
    std::vector<std::string> listed = ToStrings(names);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"kept/inner", "top"}));
    // The starting folder is asked about too, and before the others: folder, then "skipped" and
    // "kept" in either order, which makes three.
    EXPECT_EQ(callback.asked.size(), 3u);
    EXPECT_EQ(callback.asked.front(), folder);
}

TEST_F(TwDirectoryTest, ListingOfFileMissingPathAndDrives) {
    MakeFile("one.txt");
    TwFileFilter text;
    text.extensions.Add(TwString("txt"));
    TwFileFilter other;
    other.extensions.Add(TwString("xml"));
    TwFileFilterList textFilters;
    textFilters.Add(&text);
    TwFileFilterList otherFilters;
    otherFilters.Add(&other);

    TwStringList names;
    // A path that names a file instead of a folder lists that file itself, provided it passes the
    // filters.
    ListDirectoryFiles(true, true, TwString(), Path("/one.txt"), false, names, &textFilters,
                       nullptr);
    EXPECT_EQ(ToStrings(names), (std::vector<std::string>{folder + "/one.txt"}));
    // The same list is passed again without clearing it, because a listing appends. Neither the
    // rejected file nor the missing path may add a name or throw, so the count stays at 1.
    ListDirectoryFiles(true, true, TwString(), Path("/one.txt"), false, names, &otherFilters,
                       nullptr);
    ListDirectoryFiles(true, true, TwString(), Path("/missing"), true, names, nullptr, nullptr);
    EXPECT_EQ(names.Count(), 1);

    // The drives of an empty path: the root, never walked into.
    TwStringList drives;
    // Recursion is asked for, yet the result must be the root alone. Walking into it would list
    // the whole machine.
    ListDirectoryFiles(true, true, TwString(), TwString(), true, drives, nullptr, nullptr);
    EXPECT_EQ(ToStrings(drives), (std::vector<std::string>{"/"}));
}

} // namespace
