// Tests of program start, document and address hand-over with a stub xdg-open first on PATH.
#include "streams/process.h"

#include "foundation/core/exception.h"
#include "foundation/text/string_list.h"
#include "streams/path.h"
#include "testing/read_file.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Longest wait for a detached program's trace (far above the milliseconds it takes, so that a
// loaded machine does not fail the test).
constexpr auto DetachedTimeout = std::chrono::seconds(30);

// Returns the file's text once it exists, empty after the timeout. The programs that write the
// traces write them under another name and then rename them, so an existing file holds its
// whole text.
std::string WaitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + DetachedTimeout;
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ReadFile(path);
}

TwStringList Arguments(std::initializer_list<const char*> items) {
    TwStringList list;
    for (const char* item : items) {
        list.Add(FromNativePath(item));
    }
    return list;
}

class TwProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        const std::string searchPath = path == nullptr ? "" : path;
        // The stub records its argument count and arguments, one a line, and exits with 3.
        fs::create_directory(folder + "/bin");
        std::ofstream(folder + "/bin/xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$TW_XDG_LOG.part\"\n"
               "mv \"$TW_XDG_LOG.part\" \"$TW_XDG_LOG\"\nexit 3\n";
        fs::permissions(folder + "/bin/xdg-open", fs::perms::owner_all);
        environment.Set("PATH", folder + "/bin:" + searchPath);
        environment.Set("TW_XDG_LOG", folder + "/xdg.log");
    }
    std::string XdgLog() const { return WaitForFile(folder + "/xdg.log"); }

    TemporaryFolder temporary{"tw_process_test"};
    std::string folder = temporary.GetPath().string();
    ScopedEnvironment environment;
};

TEST_F(TwProcessTest, WaitReturnsTheExitCode) {
    const TwStringList exitSeven = Arguments({"-c", "exit 7"});
    EXPECT_EQ(ExecuteFile(TwString("sh"), &exitSeven, TwString(), true), 7);
    const TwStringList killed = Arguments({"-c", "kill -TERM $$"});
    EXPECT_EQ(ExecuteFile(TwString("sh"), &killed, TwString(), true), 128 + SIGTERM);
    EXPECT_EQ(ExecuteFile(TwString("true"), nullptr, TwString(), true), 0);
}

TEST_F(TwProcessTest, ArgumentsAndWorkingDirectoryReachTheProgramUnchanged) {
    const std::string before = fs::current_path();
    const TwStringList arguments =
        Arguments({"-c", "printf '%s|' \"$@\" > out; pwd >> out", "sh", "a b", "$HOME", "'q'"});
    EXPECT_EQ(ExecuteFile(TwString("/bin/sh"), &arguments, FromNativePath(folder.c_str()), true),
              0);
    EXPECT_EQ(ReadFile(folder + "/out"), "a b|$HOME|'q'|" + folder + "\n");
    EXPECT_EQ(std::string(fs::current_path()), before); // only the program moved
}

TEST_F(TwProcessTest, WithoutWaitTheProgramRunsDetached) {
    const std::string command =
        "echo done > " + folder + "/mark.part && mv " + folder + "/mark.part " + folder + "/mark";
    const TwStringList arguments = Arguments({"-c", command.c_str()});
    EXPECT_EQ(ExecuteFile(TwString("sh"), &arguments, TwString(), false), 0);
    EXPECT_EQ(WaitForFile(folder + "/mark"), "done\n");
    // Nothing is left for this process to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(TwProcessTest, MissingProgramThrows) {
    try {
        ExecuteFile(TwString("tw-no-such-program"), nullptr, TwString(), true);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(),
                  TwString("Could not execute file \"tw-no-such-program\". No such file or "
                           "directory"));
    }
    EXPECT_FALSE(fs::exists(folder + "/xdg.log"));
}

TEST_F(TwProcessTest, DocumentsGoToXdgOpen) {
    std::ofstream(folder + "/notes.txt") << "text";
    // A relative document is found in the working directory; with wait xdg-open's code returns.
    EXPECT_EQ(ExecuteFile(TwString("notes.txt"), nullptr, FromNativePath(folder.c_str()), true), 3);
    EXPECT_EQ(XdgLog(), "1\nnotes.txt\n");
    fs::remove(folder + "/xdg.log");
    EXPECT_EQ(
        ExecuteFile(FromNativePath((folder + "/notes.txt").c_str()), nullptr, TwString(), false),
        0);
    EXPECT_EQ(XdgLog(), "1\n" + folder + "/notes.txt\n");
}

TEST_F(TwProcessTest, OpenURLHandsOverOneArgument) {
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"example.org/page", "http://example.org/page"},
        {"https://example.org/a b?x=1&y='$(no)'", "https://example.org/a b?x=1&y='$(no)'"},
        {"ftp:host", "ftp:host"},
    };
    for (const auto& test : cases) {
        fs::remove(folder + "/xdg.log");
        OpenURL(FromNativePath(test.address));
        EXPECT_EQ(XdgLog(), std::string("1\n") + test.expected + "\n") << test.address;
    }
}

TEST_F(TwProcessTest, MailMessages) {
    EXPECT_EQ(BuildMailAddress(TwString("me@example.org"), TwString()),
              TwString("mailto:me@example.org"));
    EXPECT_EQ(BuildMailAddress(TwString("me@example.org"), TwString(u"Hi & b\u00E9!")),
              TwString("mailto:me@example.org?subject=Hi%20%26%20b%C3%A9%21"));
    OpenMailMessage(TwString("me@example.org"), TwString("Question"));
    EXPECT_EQ(XdgLog(), "1\nmailto:me@example.org?subject=Question\n");
}

TEST_F(TwProcessTest, MissingXdgOpenThrows) {
    fs::create_directory(folder + "/empty");
    ::setenv("PATH", (folder + "/empty").c_str(), 1);
    try {
        OpenURL(TwString("https://example.org"));
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(),
                  TwString("Could not execute file \"https://example.org\". No such file or "
                           "directory"));
    }
}

} // namespace
