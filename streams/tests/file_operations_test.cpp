// Tests of folder creation, renaming, deleting and copying in a temporary folder.
#include "streams/file_operations.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "testing/exception_message.h"
#include "testing/read_file.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Works on real files in a temporary folder of its own. Path gives the form passed to the
// functions under test, while Native gives the string used to check the result independently with
// std::filesystem.
class TwFileOperationsTest : public ::testing::Test {
protected:
    // A test may take the folder's permissions away; the folder must still go.
    void TearDown() override {
        // Runs before the member temporary is destroyed, so its cleanup finds the folder
        // accessible. The bits are added and not set, which leaves the other permissions alone.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }

    void MakeFile(const std::string& name, const std::string& text = "x") const {
        // The parent folders are created as well, so MakeFile("root/a/file") builds a small tree
        // in one call.
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    std::string Native(const std::string& rest) const { return folder + rest; }
    TwString Path(const std::string& rest) const { return FromNativePath((folder + rest).c_str()); }

    TemporaryFolder temporary{"tw_file_operations_test"};
    std::string folder = temporary.GetPath().string();
};

TEST_F(TwFileOperationsTest, CreatePathMakesEveryMissingFolder) {
    CreatePath(Path("/new/a/b"));
    EXPECT_TRUE(fs::is_directory(Native("/new/a/b")));
    CreatePath(Path("/new/a/b")); // an existing folder: nothing
    MakeDirectory(Path("/new/c"));
    EXPECT_TRUE(fs::is_directory(Native("/new/c")));

    MakeFile("file");
    // The message names the component that could not be made, "/file", and not the whole path
    // asked for, "/file/a".
    EXPECT_EQ(MessageOf([&] { CreatePath(Path("/file/a")); }),
              "Could not create path \"" + folder + "/file\". File exists");
    // MakeDirectory creates a single level, so a missing parent is an error here, where CreatePath
    // would create it.
    EXPECT_EQ(MessageOf([&] { MakeDirectory(Path("/missing/a")); }),
              "Could not create path \"" + folder + "/missing/a\". No such file or directory");
}

TEST_F(TwFileOperationsTest, RenameNeverReplacesATarget) {
    MakeFile("from", "source");
    MakeFile("to", "target");
    RenameFile(Path("/from"), Path("/from")); // onto itself: nothing
    // A plain POSIX rename would silently replace the target, so the refusal has to come from
    // RenameFile. Both contents are read afterwards to show that neither file was touched.
    EXPECT_EQ(MessageOf([&] { RenameFile(Path("/from"), Path("/to")); }),
              "Could not rename file \"" + folder + "/from\" to \"" + folder +
                  "/to\". File exists");
    EXPECT_EQ(ReadFile(Native("/from")), "source");
    EXPECT_EQ(ReadFile(Native("/to")), "target");

    RenameFile(Path("/from"), Path("/moved"));
    EXPECT_FALSE(fs::exists(Native("/from")));
    EXPECT_EQ(ReadFile(Native("/moved")), "source");
    EXPECT_EQ(MessageOf([&] { RenameFile(Path("/from"), Path("/again")); }),
              "Could not rename file \"" + folder + "/from\" to \"" + folder +
                  "/again\". No such file or directory");
}

TEST_F(TwFileOperationsTest, RenameAcrossFileSystemsCopies) {
    struct stat shared {};
    struct stat local {};
    // The test needs two different devices, because a rename within one file system never takes
    // the copying route. Equal st_dev values mean that both folders are on the same one.
    if (::stat("/dev/shm", &shared) != 0 || ::stat(folder.c_str(), &local) != 0 ||
        shared.st_dev == local.st_dev) {
        GTEST_SKIP() << "no second file system";
    }
    // Has to be a writable array: mkdtemp replaces the six X characters in place with the name it
    // created.
    char pattern[] = "/dev/shm/tw_rename_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    std::ofstream(other + "/file", std::ios::binary) << "moved";
    MakeFile("taken", "stays");

    // The ban on replacing a target must also hold when the file is moved by copying. The exact
    // text is left open; it just must not be the "no exception" that MessageOf returns when
    // nothing was thrown.
    EXPECT_NE(
        MessageOf([&] { RenameFile(FromNativePath((other + "/file").c_str()), Path("/taken")); }),
        "no exception");
    EXPECT_EQ(ReadFile(Native("/taken")), "stays");
    RenameFile(FromNativePath((other + "/file").c_str()), Path("/arrived"));
    EXPECT_EQ(ReadFile(Native("/arrived")), "moved");
    // A move by copying is complete once the source is gone as well.
    EXPECT_FALSE(fs::exists(other + "/file"));
    // This folder lies outside the fixture's temporary folder, so nothing else removes it.
    fs::remove_all(other);
}

TEST_F(TwFileOperationsTest, RemoveFileAndFolder) {
    MakeFile("readonly");
    // On POSIX systems deleting a file depends on the permissions of its folder and not on its
    // own, so a read-only file can be removed.
    fs::permissions(Native("/readonly"), fs::perms::owner_read);
    RemoveFile(Path("/readonly"));
    EXPECT_FALSE(fs::exists(Native("/readonly")));
    EXPECT_EQ(MessageOf([&] { RemoveFile(Path("/readonly")); }),
              "Could not delete file \"" + folder + "/readonly\". No such file or directory");

    MakeFile("full/inner");
    EXPECT_EQ(MessageOf([&] { RemoveEmptyDirectory(Path("/full")); }),
              "Could not remove directory \"" + folder + "/full\". Directory not empty");
    fs::remove(Native("/full/inner"));
    RemoveEmptyDirectory(Path("/full"));
    EXPECT_FALSE(fs::exists(Native("/full")));
}

TEST_F(TwFileOperationsTest, WalkReportsFoldersAfterContentsAndNeverFollowsLinks) {
    MakeFile("root/a/file");
    MakeFile("outside/kept");
    fs::create_directory_symlink(Native("/outside"), Native("/root/link"));
    std::vector<std::string> calls;
    // The lambda captures nothing; the vector it fills arrives through the user pointer that
    // WalkDirectory hands on. Folders get a trailing slash so that both kinds can be told apart in
    // calls.
    const auto record = [](const TwString& path, void* user, bool isDirectory) {
        static_cast<std::vector<std::string>*>(user)->push_back(
            std::string(ToNativePath(path).GetChars()) + (isDirectory ? "/" : ""));
    };
    WalkDirectory(Path("/root"), record, &calls, false);
    const std::string root = folder + "/root";
    // Four calls are the file in "a", "a" itself, the link and the root. "outside/kept" would be a
    // fifth if the link were followed.
    ASSERT_EQ(calls.size(), 4u) << ::testing::PrintToString(calls);
    // The root comes last because a folder can be deleted only when it is empty; deleting during
    // the walk depends on this order.
    EXPECT_EQ(calls.back(), root + "/");
    const auto position = [&calls](const std::string& name) {
        return std::find(calls.begin(), calls.end(), name) - calls.begin();
    };
    EXPECT_LT(position(root + "/a/file"), position(root + "/a/"));
    EXPECT_LT(position(root + "/link"), 4); // a link is passed as a file

    calls.clear();
    // The last argument leaves out the call for the root itself, so three of the four calls
    // remain.
    WalkDirectory(Path("/root"), record, &calls, true);
    EXPECT_EQ(calls.size(), 3u);
    calls.clear();
    // A path that names a file is reported as that one file.
    WalkDirectory(Path("/root/a/file"), record, &calls, false);
    EXPECT_EQ(calls, (std::vector<std::string>{root + "/a/file"}));
}

TEST_F(TwFileOperationsTest, EmptyPathAndRootAreNeverWalkedOrDeleted) {
    // Only the walk with a counting function meets the root here: a fault would cost nothing.
    int calls = 0;
    const auto count = [](const TwString&, void* user, bool) { ++*static_cast<int*>(user); };
    // Apart from the empty path, these are all spellings of the root. "/tmp/.." shows that
    // comparing the text with "/" is not enough and that the path has to be resolved first.
    for (const char* path : {"", "/", "//", "/..", "/tmp/.."}) {
        EXPECT_EQ(MessageOf([&] { WalkDirectory(TwString(path), count, &calls, true); }),
                  std::string("Could not access path \"") + path + "\" to get file list.");
    }
    // The refusal must come before the first callback, not in the middle of a walk, since a
    // deleting callback would already have done damage by then.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MessageOf([&] { ScanDirectory(TwString(), true); }),
              "Could not remove directory \"\".");
}

TEST_F(TwFileOperationsTest, ScanDirectoryDeletesTreesButNotThroughLinks) {
    MakeFile("tree/sub/deep/file");
    MakeFile("tree/readonly");
    fs::permissions(Native("/tree/readonly"), fs::perms::owner_read);
    MakeFile("outside/kept");
    fs::create_directory_symlink(Native("/outside"), Native("/tree/sub/link"));

    // With true the contents go and the folder itself stays, as the two checks below show; with
    // false the folder is removed too.
    ScanDirectory(Path("/tree"), true);
    EXPECT_TRUE(fs::is_directory(Native("/tree")));
    EXPECT_TRUE(fs::is_empty(Native("/tree")));
    // The link inside the tree pointed here. The file survives because the link is deleted as an
    // entry and not entered.
    EXPECT_EQ(ReadFile(Native("/outside/kept")), "x");

    ScanDirectory(Path("/tree"), false);
    EXPECT_FALSE(fs::exists(Native("/tree")));
    ScanDirectory(Path("/outside/kept"), false);
    EXPECT_FALSE(fs::exists(Native("/outside/kept")));

    // A link given as the root is removed itself, its target stays.
    MakeFile("target/file");
    fs::create_directory_symlink(Native("/target"), Native("/rootlink"));
    ScanDirectory(Path("/rootlink"), false);
    // Uses is_symlink because it looks at the link itself, whereas exists would follow it to the
    // target.
    EXPECT_FALSE(fs::is_symlink(Native("/rootlink")));
    EXPECT_TRUE(fs::exists(Native("/target/file")));
}

TEST_F(TwFileOperationsTest, CopyFileContents) {
    MakeFile("program", "#!/bin/sh\n");
    fs::permissions(Native("/program"), fs::perms::owner_all);
    // The old text is longer than the 10 bytes of the new one. If the target were not cut, the
    // tail of the old text would remain after the copy.
    MakeFile("old", "a much longer old text");
    CopyFileContents(Path("/program"), Path("/old"));
    EXPECT_EQ(ReadFile(Native("/old")), "#!/bin/sh\n");
    // The permissions are copied along with the bytes, so a copied program stays executable.
    EXPECT_EQ(fs::status(Native("/old")).permissions() & fs::perms::all, fs::perms::owner_all);

    // Opening the target for writing before noticing that it is the source would empty the file,
    // so this case has to be recognized first.
    CopyFileContents(Path("/program"), Path("/program")); // onto itself: kept
    EXPECT_EQ(ReadFile(Native("/program")), "#!/bin/sh\n");

    MakeFile("victim", "precious");
    fs::create_symlink(Native("/victim"), Native("/link"));
    try {
        // Writing through the link would overwrite "victim", a file the caller did not name. The
        // copy fails with code 257 instead, and the contents are checked below.
        CopyFileContents(Path("/program"), Path("/link"));
        ADD_FAILURE() << "a link target was written";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetCode(), 257);
    }
    EXPECT_EQ(ReadFile(Native("/victim")), "precious");

    EXPECT_NE(MessageOf([&] { CopyFileContents(Path("/missing"), Path("/x")); }), "no exception");
}

TEST_F(TwFileOperationsTest, CopyDirectoryRecreatesTheTree) {
    MakeFile("source/a", "1");
    MakeFile("source/sub/b", "2");
    fs::create_directory(Native("/source/empty"));
    // The link text is relative to the folder that holds the link. It has to be copied as the text
    // "sub/b", so that the copied link points into the copied tree and not back to the source.
    fs::create_symlink("sub/b", Native("/source/relative-link"));

    // Neither "/copy" nor "/copy/of" exists yet; the missing parents of the target are created on
    // the way.
    CopyDirectory(Path("/source"), Path("/copy/of/source"));
    EXPECT_EQ(ReadFile(Native("/copy/of/source/a")), "1");
    EXPECT_EQ(ReadFile(Native("/copy/of/source/sub/b")), "2");
    EXPECT_TRUE(fs::is_directory(Native("/copy/of/source/empty")));
    ASSERT_TRUE(fs::is_symlink(Native("/copy/of/source/relative-link")));
    EXPECT_EQ(fs::read_symlink(Native("/copy/of/source/relative-link")), "sub/b");

    // Given a file as the source, it makes a plain copy under the target name.
    CopyDirectory(Path("/source/a"), Path("/single"));
    EXPECT_EQ(ReadFile(Native("/single")), "1");
}

TEST_F(TwFileOperationsTest, CopyDirectoryIntoItselfIsRefused) {
    MakeFile("source/a");
    // A target inside the source would turn up in the very tree being copied, so the call is
    // refused. It must happen before anything is created: "/source/inner" may not exist
    // afterwards.
    EXPECT_EQ(MessageOf([&] { CopyDirectory(Path("/source"), Path("/source/inner/copy")); }),
              "Could not create path \"" + folder + "/source/inner/copy\". Invalid argument");
    EXPECT_FALSE(fs::exists(Native("/source/inner")));
    CopyDirectory(Path("/source"), Path("/source")); // onto itself: nothing
    EXPECT_EQ(ReadFile(Native("/source/a")), "x");
}

TEST_F(TwFileOperationsTest, LoadFileIntoStream) {
    TwMemoryStream stream;
    stream.Write("ab", 2);
    // A missing file or an empty path is no error for this function; the stream keeps its two
    // bytes and its position.
    LoadFileIntoStream(Path("/missing"), stream);
    LoadFileIntoStream(TwString(), stream);
    EXPECT_EQ(stream.GetSize(), 2);
    MakeFile("data", "cd");
    // The data goes in at the current position, after the "ab" already written, which gives "abcd"
    // and a size of 4.
    LoadFileIntoStream(Path("/data"), stream);
    ASSERT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 4), "abcd");
}

TEST_F(TwFileOperationsTest, OpenFileForAppend) {
    MakeFile("log", "first\n");
    {
        // The inner scope destroys the stream before the file is read back, so the check sees the
        // finished file.
        TwStdFileStream stream;
        OpenFileForAppend(stream, Path("/log"));
        stream.WriteLine(TwString("second"));
    }
    EXPECT_EQ(ReadFile(Native("/log")), "first\nsecond\n");
    {
        TwStdFileStream stream;
        // A missing file is created, so callers need not check for it first.
        OpenFileForAppend(stream, Path("/new"));
        stream.WriteLine(TwString("made"));
    }
    EXPECT_EQ(ReadFile(Native("/new")), "made\n");

    // A name that exists but cannot be opened is left alone: nothing is created through it.
    fs::create_symlink(Native("/nowhere"), Native("/dangling"));
    // The name exists as a link while its target does not. Taking the failed open for a missing
    // file and creating one would make "/nowhere" through the link.
    TwStdFileStream stream;
    EXPECT_NE(MessageOf([&] { OpenFileForAppend(stream, Path("/dangling")); }), "no exception");
    EXPECT_FALSE(fs::exists(Native("/nowhere")));
}

TEST_F(TwFileOperationsTest, OpenFileForAppendNeverEmptiesAnUnreadableFile) {
    // Root may read files regardless of their permission bits, so the open would not fail and the
    // test would prove nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    MakeFile("writeonly", "kept");
    fs::permissions(Native("/writeonly"), fs::perms::owner_write);
    TwStdFileStream stream;
    // The file exists but cannot be read. The failure must be reported and not answered by
    // creating the file anew, which would discard "kept".
    EXPECT_NE(MessageOf([&] { OpenFileForAppend(stream, Path("/writeonly")); }), "no exception");
    // Read permission is needed again for ReadFile below.
    fs::permissions(Native("/writeonly"), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(Native("/writeonly")), "kept");
}

} // namespace
