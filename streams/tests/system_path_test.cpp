// Tests of the system folders against a home folder and XDG settings in a temporary folder.
#include "streams/system_path.h"

#include "foundation/core/exception.h"
#include "streams/path.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

const char* const ChangedVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"};

class TwSystemPathTest : public ::testing::Test {
protected:
    // The tests change these variables at will; each goes back as it was afterwards.
    void SetUp() override {
        for (const char* name : ChangedVariables) {
            environment.Unset(name);
        }
        environment.Set("HOME", home);
    }
    TwString Home(const std::string& rest) const { return FromNativePath((home + rest).c_str()); }
    void WriteUserDirs(const std::string& folder, const std::string& text) const {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/user-dirs.dirs") << text;
    }

    TemporaryFolder temporary{"tw_system_path_test"};
    std::string home = temporary.GetPath().string();
    ScopedEnvironment environment;
};

TEST_F(TwSystemPathTest, FixedAndHomeFolders) {
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonApplicationData), TwString("/usr/local/share"));
    EXPECT_EQ(GetSystemPath(TwSystemPathUserApplicationData), Home("/.local/share"));
    EXPECT_EQ(GetSystemPath(TwSystemPathProgramFiles),
              root ? TwString("/opt") : Home("/.local/opt"));
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonProgramFiles),
              root ? TwString("/usr/local/lib") : Home("/.local/lib"));
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonStartMenu),
              TwString("/usr/local/share/applications"));
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonPrograms), TwString("/usr/local/share/applications"));
    EXPECT_EQ(GetSystemPath(TwSystemPathUserStartMenu), Home("/.local/share/applications"));
    EXPECT_EQ(GetSystemPath(TwSystemPathUserPrograms), Home("/.local/share/applications"));
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonDesktop), Home("/Desktop"));
    EXPECT_EQ(GetSystemPath(TwSystemPathSystem), TwString("/usr/share"));
    EXPECT_EQ(GetSystemPath(TwSystemPathFonts), TwString("/usr/share/fonts"));
    EXPECT_EQ(GetSystemPath(TwSystemPathTemporary), TwString("/tmp"));
    // Without a documents folder the home folder stands in; common documents fall back.
    EXPECT_EQ(GetSystemPath(TwSystemPathUserDocuments), Home(""));
    std::filesystem::create_directory(home + "/Documents");
    EXPECT_EQ(GetSystemPath(TwSystemPathUserDocuments), Home("/Documents"));
    EXPECT_EQ(GetSystemPath(TwSystemPathCommonDocuments), Home("/Documents"));
}

TEST_F(TwSystemPathTest, EnvironmentOverrides) {
    ::setenv("XDG_DATA_HOME", (home + "/data/").c_str(), 1);
    ::setenv("TMPDIR", (home + "/tmp/").c_str(), 1);
    EXPECT_EQ(GetSystemPath(TwSystemPathUserApplicationData), Home("/data"));
    EXPECT_EQ(GetSystemPath(TwSystemPathUserStartMenu), Home("/data/applications"));
    EXPECT_EQ(GetSystemPath(TwSystemPathTemporary), Home("/tmp")); // no trailing "/"
    // Relative values are ignored, as the XDG rules say.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(GetSystemPath(TwSystemPathUserApplicationData), Home("/.local/share"));
    EXPECT_EQ(GetSystemPath(TwSystemPathTemporary), TwString("/tmp"));
}

TEST_F(TwSystemPathTest, UserDirectoriesFile) {
    WriteUserDirs(home + "/.config", "# written by the desktop\n"
                                     "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                     "XDG_DOCUMENTS_DIR=\"/srv/docs \\\"x\\\"\"\n");
    EXPECT_EQ(GetSystemPath(TwSystemPathUserDesktop), Home("/Schreibtisch"));
    EXPECT_EQ(GetSystemPath(TwSystemPathUserDocuments), TwString("/srv/docs \"x\""));
    // XDG_CONFIG_HOME moves the file; a relative value in it is not used.
    ::setenv("XDG_CONFIG_HOME", (home + "/other").c_str(), 1);
    WriteUserDirs(home + "/other", "XDG_DESKTOP_DIR=\"Desk\"\n");
    EXPECT_EQ(GetSystemPath(TwSystemPathUserDesktop), Home("/Desktop"));
}

TEST_F(TwSystemPathTest, UndefinedKindThrows) {
    for (const int kind : {-1, 15}) {
        try {
            GetSystemPath(kind);
            ADD_FAILURE() << "no exception for " << kind;
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString("Could not retrieve system path."));
        }
    }
}

} // namespace
