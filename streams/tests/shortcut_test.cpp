// Tests of internet shortcuts and desktop entries in a temporary folder.
#include "streams/shortcut.h"

#include "foundation/core/exception.h"
#include "streams/path.h"
#include "testing/read_file.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TwShortcutTest : public ::testing::Test {
protected:
    void MakeProgram(const std::string& name) const {
        std::ofstream(folder + "/" + name) << "#!/bin/sh\n";
        fs::permissions(folder + "/" + name, fs::perms::owner_all);
    }
    TwString Path(const std::string& rest) const { return FromNativePath((folder + rest).c_str()); }
    std::string Text(const TwString& text) const { return ToNativePath(text).GetChars(); }

    TemporaryFolder temporary{"tw_shortcut_test"};
    std::string folder = temporary.GetPath().string();
};

TEST_F(TwShortcutTest, InternetShortcutHasExactlyTwoLines) {
    std::ofstream(folder + "/site.url") << "an older and much longer file";
    CreateFileLink(TwString("https://example.org/a?b=1"), Path("/site"), TwString("ignored"),
                   TwString());
    EXPECT_EQ(ReadFile(folder + "/site.url"),
              "[InternetShortcut]\nURL=https://example.org/a?b=1\n");
    EXPECT_FALSE(fs::exists(folder + "/site.desktop"));
}

TEST_F(TwShortcutTest, ProgramEntry) {
    MakeProgram("My Tool");
    CreateFileLink(Path("/My Tool"), Path("/Tool"), TwString("--open %f"), TwString());
    const std::string expected = "[Desktop Entry]\nType=Application\nName=Tool\nComment=" + folder +
                                 "/My Tool\nExec=\"" + folder +
                                 "/My Tool\" --open %%f\nPath=" + folder + "\nTerminal=false\n";
    EXPECT_EQ(ReadFile(folder + "/Tool.desktop"), expected);
    EXPECT_EQ(fs::status(folder + "/Tool.desktop").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
}

TEST_F(TwShortcutTest, ProgramNamesAreQuotedAndEscaped) {
    MakeProgram("a\\b$c");
    MakeProgram("plain");
    const std::string quoted =
        Text(BuildDesktopEntry(Path("/a\\b$c"), TwString("Link"), TwString(), TwString("Run")));
    EXPECT_NE(quoted.find("\nExec=\"" + folder + "/a\\\\\\\\b\\\\$c\"\n"), std::string::npos)
        << quoted;
    EXPECT_NE(quoted.find("\nComment=Run\n"), std::string::npos);
    const std::string plain =
        Text(BuildDesktopEntry(Path("/plain"), TwString("/menu/ Lead"), TwString(), TwString()));
    EXPECT_NE(plain.find("\nExec=" + folder + "/plain\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\nName=\\sLead\n"), std::string::npos) << plain;
}

TEST_F(TwShortcutTest, DocumentEntryLinksToTheFile) {
    std::ofstream(folder + "/read me.txt") << "text";
    CreateFileLink(Path("/read me.txt"), Path("/Readme"), TwString(), TwString("The notes"));
    EXPECT_EQ(ReadFile(folder + "/Readme.desktop"), "[Desktop Entry]\nType=Link\nName=Readme\n"
                                                    "Comment=The notes\nURL=file://" +
                                                        folder + "/read%20me.txt\n");
}

TEST_F(TwShortcutTest, CreateFailureNamesLinkAndTarget) {
    MakeProgram("tool");
    try {
        CreateFileLink(Path("/tool"), Path("/missing/Tool"), TwString(), TwString());
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Text(exception.GetMessage()), "Could not create file link at \"" + folder +
                                                    "/missing/Tool\" to \"" + folder +
                                                    "/tool\". No such file or directory");
    }
}

TEST_F(TwShortcutTest, WebLinkIsADesktopLinkEntry) {
    CreateWebLink(TwString("https://example.org/a b"), Path("/Site"), TwString());
    EXPECT_EQ(ReadFile(folder + "/Site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\n"
                                                  "Comment=https://example.org/a b\n"
                                                  "URL=https://example.org/a b\n");
    RemoveFileLink(Path("/Site"));
    EXPECT_FALSE(fs::exists(folder + "/Site.desktop"));
}

TEST_F(TwShortcutTest, RemoveFileLinkPrefersTheInternetShortcut) {
    std::ofstream(folder + "/both.url") << "u";
    std::ofstream(folder + "/both.desktop") << "d";
    RemoveFileLink(Path("/both"));
    EXPECT_FALSE(fs::exists(folder + "/both.url"));
    EXPECT_TRUE(fs::exists(folder + "/both.desktop"));
    RemoveFileLink(Path("/both"));
    EXPECT_FALSE(fs::exists(folder + "/both.desktop"));
    try {
        RemoveFileLink(Path("/both"));
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(Text(exception.GetMessage()), "Could not delete file \"" + folder +
                                                    "/both.desktop\". No such file or directory");
    }
}

} // namespace
