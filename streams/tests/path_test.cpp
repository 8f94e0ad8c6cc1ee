// Tests of the path text functions, the existence tests and the failure message pattern.
#include "streams/path.h"

#include "foundation/core/exception.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks path functions that work on text alone through tables of inputs and expected results, and
// those that ask the file system inside a temporary folder. The plain tests touch no files; the
// fixture tests may change the working directory of the process, which the fixture saves and puts
// back. File names cross between native bytes and TwString through FromNativePath and
// ToNativePath. The last test fixes how a failure message is put together.
struct TextCase {
    const char* first;
    const char* second;
    const char* expected;
};

// The working directory belongs to the whole process, so a test that changes it would affect those
// after it. TearDown runs before the members are destroyed, so the process has left the temporary
// folder by the time that object goes away.
class TwPathTest : public ::testing::Test {
protected:
    void SetUp() override { saved = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(saved); }
    // The parts are joined without a separator, so callers pass "/file" with its slash, and ""
    // gives the folder itself.
    TwString Native(const std::string& path) const {
        return FromNativePath((folder + path).c_str());
    }

    TemporaryFolder temporary{"tw_path_test"};
    // Members are initialized in the order of declaration, and this one reads temporary, which
    // must stay above it.
    std::string folder = temporary.GetPath().string();
    std::filesystem::path saved;
};

TEST(TwPathTextTest, CombinePath) {
    // Each leading ".." of the second path removes the last part of the first: "/a/b" with "../c"
    // gives "/a/c". When no part is left, or the last one is itself "..", the rest is kept, as in
    // "/../x" and "../../x". A ".." further inside the second path stays as it is, and a leading
    // slash there does not restart at the root.
    const TextCase cases[] = {
        {"", "x/y", "x/y"},
        {"/a", "", "/a"},
        {"/a/", "/b", "/a/b"},
        {"/a/b", "../c", "/a/c"},
        {"/a/b", "..", "/a/"},
        {"a/b", "../../x", "x"},
        {"../", "../x", "../../x"},
        {"a/../", "../x", "a/../../x"},
        {"/a", "../../x", "/../x"},
        {"/", "b", "/b"},
        {"/a/b/c", "../../d", "/a/d"},
        {"/a", "b/../c", "/a/b/../c"},
    };
    for (const TextCase& test : cases) {
        EXPECT_EQ(CombinePath(TwString(test.first), TwString(test.second)), TwString(test.expected))
            << test.first << " + " << test.second;
    }
}

TEST(TwPathTextTest, GetRelativePath) {
    // The second path is the base. Each base part beyond the shared beginning becomes "..",
    // followed by the rest of the first path: "/a/b/c" from "/a/x" shares "/a", leaves "x" by one
    // "..", then adds "b/c".
    const TextCase cases[] = {
        {"/a/b", "/a/b", ""},      {"/x", "/a", "/x"}, // only the root shared: unchanged
        {"/a/b", "/a", "b"},       {"/a/b/c", "/a/x", "../b/c"},
        {"/a", "/a/b/c", "../.."}, {"/A/b", "/a", "/A/b"}, // letter case counts
        {"rel/x", "rel", "x"},
    };
    for (const TextCase& test : cases) {
        EXPECT_EQ(GetRelativePath(TwString(test.first), TwString(test.second)),
                  TwString(test.expected))
            << test.first << " relative to " << test.second;
    }
}

TEST(TwPathTextTest, Splitting) {
    struct SplitCase {
        const char* path;
        const char* directory;
        const char* name;
        const char* stem;
        const char* extension;
    };
    // The separator belongs to neither directory nor name. The extension starts after the last dot
    // of the name, so "y.tar.gz" gives "y.tar" and "gz", ".cfg" has an empty stem, and the dot in
    // "a.b/c" does not count.
    const SplitCase cases[] = {
        {"a\\b/c", "a", "b/c", "b/c", ""}, // a backslash anywhere wins over later slashes
        {"abc", "", "abc", "abc", ""},
        {"a.b/c", "a.b", "c", "c", ""},
        {"/x/.cfg", "/x", ".cfg", "", "cfg"},
        {"/x/y.tar.gz", "/x", "y.tar.gz", "y.tar", "gz"},
        {"/x/", "/x", "", "", ""},
    };
    for (const SplitCase& test : cases) {
        const TwString path(test.path);
        EXPECT_EQ(GetPathDirectory(path), TwString(test.directory)) << test.path;
        EXPECT_EQ(GetFileName(path), TwString(test.name)) << test.path;
        EXPECT_EQ(GetFileNameWithoutExtension(path), TwString(test.stem)) << test.path;
        EXPECT_EQ(GetFileExtension(path), TwString(test.extension)) << test.path;
    }
}

TEST(TwPathTextTest, ChangeAndRemoveExtension) {
    // The new extension is given without its dot. One is added where the name has none, and the
    // trailing dot of "a/b." is not doubled.
    const TextCase changes[] = {
        {"a/b.txt", "xml", "a/b.xml"},
        {"a.b/c", "xml", "a.b/c.xml"},
        {"c", "cfg", "c.cfg"},
        {"a/b.", "x", "a/b.x"},
    };
    for (const TextCase& test : changes) {
        EXPECT_EQ(ChangeFileExtension(TwString(test.first), TwString(test.second)),
                  TwString(test.expected))
            << test.first;
    }
    EXPECT_EQ(RemoveFileExtension(TwString("/a/b.txt")), TwString("/a/b"));
    EXPECT_EQ(RemoveFileExtension(TwString("/a.d/b")), TwString("/a.d/b"));
}

TEST_F(TwPathTest, GetFullPath) {
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    const TwString current = GetCurrentDirectoryPath();
    // The comparison uses what the system reports, not folder, since the two can differ in
    // spelling when the temporary path contains a symbolic link.
    EXPECT_EQ(current, FromNativePath(std::filesystem::current_path().c_str()));
    // Empty text stays empty and does not turn into the current directory. Backslashes become
    // slashes, and a trailing separator is dropped except for the root.
    EXPECT_EQ(GetFullPath(TwString()), TwString());
    EXPECT_EQ(GetFullPath(TwString("/")), TwString("/"));
    EXPECT_EQ(GetFullPath(TwString("/a/b/")), TwString("/a/b"));
    EXPECT_EQ(GetFullPath(TwString("\\a\\b\\")), TwString("/a/b"));
    EXPECT_EQ(GetFullPath(TwString("x")), current.Concat(TwString("/x")));
    EXPECT_EQ(GetFullPath(TwString("x\\y/")), current.Concat(TwString("/x/y")));
}

TEST_F(TwPathTest, SetCurrentDirectoryPath) {
    SetCurrentDirectoryPath(Native(""));
    EXPECT_EQ(GetCurrentDirectoryPath(), FromNativePath(std::filesystem::current_path().c_str()));
    const TwString before = GetCurrentDirectoryPath();
    // A missing target raises nothing; the only effect to check is that the directory stays where
    // the successful change left it.
    SetCurrentDirectoryPath(Native("/missing"));
    EXPECT_EQ(GetCurrentDirectoryPath(), before);
}

TEST_F(TwPathTest, ExistenceTests) {
    std::filesystem::create_directory(folder + "/dir");
    std::ofstream(folder + "/file") << "x";
    std::filesystem::create_symlink(folder + "/dir", folder + "/link");

    // Empty text counts as an existing directory in all three tests.
    EXPECT_TRUE(PathExists(TwString()));
    EXPECT_TRUE(IsDirectoryPath(TwString()));
    EXPECT_TRUE(DirectoryExists(TwString()));
    EXPECT_TRUE(IsDirectoryPath(TwString("/")));
    EXPECT_TRUE(DirectoryExists(TwString("/")));

    EXPECT_TRUE(PathExists(Native("/file")));
    EXPECT_FALSE(IsDirectoryPath(Native("/file")));
    EXPECT_FALSE(DirectoryExists(Native("/file")));
    EXPECT_TRUE(IsDirectoryPath(Native("/dir")));
    // The link is followed, so a link to a directory counts as one.
    EXPECT_TRUE(DirectoryExists(Native("/link")));
    EXPECT_FALSE(PathExists(Native("/missing")));
    EXPECT_FALSE(IsDirectoryPath(Native("/missing")));
}

TEST(TwPathTextTest, NativeNamesRoundTrip) {
    // Valid UTF-8, then bytes that are not: a lone continuation, a cut sequence, an overlong
    // slash and an encoded surrogate.
    const char* names[] = {"plain",    "caf\xC3\xA9 \xF0\x9F\x8E\xB5",
                           "a\x80z",   "cut\xE2\x82",
                           "\xC0\xAF", "\xED\xA0\x80",
                           "\xFF\xFE"};
    for (const char* name : names) {
        const TwString text = FromNativePath(name);
        // The comparison is byte for byte: text made from invalid UTF-8 must still lead back to
        // the same file name, so a replacement character would not do.
        EXPECT_STREQ(ToNativePath(text).GetChars(), name);
    }
    EXPECT_EQ(FromNativePath("caf\xC3\xA9"), TwString(u"caf\u00E9"));
    EXPECT_EQ(FromNativePath(nullptr), TwString());
}

TEST(TwPathTextTest, FailureMessagePattern) {
    try {
        // The arguments fill {0} and {1} in order, and the system's text for the error number
        // follows after a space.
        ThrowFileSystemError("Could not rename file \"{0}\" to \"{1}\".", ENOENT, TwString("/a"),
                             TwString("/b"));
        // Reached only if the call returns. An exception of another type passes the handler and
        // fails the test as well.
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(),
                  TwString("Could not rename file \"/a\" to \"/b\". No such file or directory"));
        // The error number appears only as text in the message; the code stays 0 and not ENOENT.
        EXPECT_EQ(exception.GetCode(), 0);
        EXPECT_TRUE(exception.GetContext().IsEmpty());
    }
    try {
        // With error number 0 the message ends after the filled pattern, without a system text or
        // a trailing space.
        ThrowFileSystemError("Could not delete file \"{0}\".", 0, TwString("/a"));
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("Could not delete file \"/a\"."));
    }
}

} // namespace
