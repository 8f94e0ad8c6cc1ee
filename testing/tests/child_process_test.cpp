// Tests of the bounded ends of the tests' child processes: a child that ignores SIGTERM (as Xvfb
// at times does) is killed within a bound, a test program with such a private display server
// still exits promptly, and a command that outlives its time-out is stopped with its children.
#include "testing/child_process.h"

#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts a child that writes a byte once its SIGTERM disposition is set, then waits for
// signals; ignoring SIGTERM stands in for a server that does not end on it.
pid_t StartSleeper(bool ignoreTerm) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (ignoreTerm) {
            signal(SIGTERM, SIG_IGN);
        }
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    pollfd readable{ready[0], POLLIN, 0};
    const bool started = child > 0 && poll(&readable, 1, 10000) == 1;
    close(ready[0]);
    if (!started && child > 0) {
        kill(child, SIGKILL);
        TwWaitForChild(child, 5s);
        return -1;
    }
    return child;
}

TEST(TwChildProcessTest, AChildIgnoringSigtermIsKilledAfterTheGrace) {
    const pid_t child = StartSleeper(true);
    ASSERT_GT(child, 0);
    const Clock::time_point start = Clock::now();
    const std::optional<int> status = TwStopChild(child, 300ms);
    const auto took = Clock::now() - start;
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_GE(took, 300ms) << "SIGTERM had its grace";
    EXPECT_LT(took, 5s);
    errno = 0;
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "reaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST(TwChildProcessTest, AChildEndingOnSigtermIsNotWaitedForTheGrace) {
    const pid_t child = StartSleeper(false);
    ASSERT_GT(child, 0);
    const Clock::time_point start = Clock::now();
    const std::optional<int> status = TwStopChild(child, 30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(TwChildProcessTest, WaitingForARunningChildEndsAtTheTimeOut) {
    const pid_t child = StartSleeper(false);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(TwWaitForChild(child, 50ms).has_value());
    kill(child, SIGKILL);
    const std::optional<int> status = TwWaitForChild(child, 10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_FALSE(TwWaitForChild(child, 0ms).has_value()) << "no longer a child";
}

TEST(TwChildProcessTest, ATestProgramExitsPromptlyWhenItsDisplayServerIgnoresSigterm) {
    // An "Xvfb" first on PATH that names display 42 on the descriptor it is given, ignores
    // SIGTERM and stays.
    TemporaryFolder folder("tw_stubborn_server");
    const std::string server = (folder.GetPath() / "Xvfb").string();
    std::ofstream(server) << "#!/bin/sh\ntrap '' TERM\n"
                             "while [ $# -gt 0 ]; do\n"
                             "  if [ \"$1\" = -displayfd ]; then eval \"echo 42 >&$2\"; fi\n"
                             "  shift\ndone\nexec sleep 60\n";
    std::filesystem::permissions(server, std::filesystem::perms::owner_all);
    const Clock::time_point start = Clock::now();
    const TwCommandResult run = TwRunCommand("PATH='" + folder.GetPath().string() + "':\"$PATH\" " +
                                                 "exec '" TW_PRIVATE_DISPLAY_PROBE "'",
                                             30s);
    ASSERT_TRUE(run.finished) << "the program's exit waited for the server: " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("display :42"), std::string::npos) << run.output;
    EXPECT_LT(Clock::now() - start, TwChildStopGrace + 10s);
}

TEST(TwChildProcessTest, CommandsGiveTheirOutputAndExitCode) {
    const TwCommandResult run = TwRunCommand("echo out; echo err >&2; exit 3", 30s);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "out\nerr\n");
}

TEST(TwChildProcessTest, ACommandPastItsTimeOutIsStoppedWithItsChildren) {
    TemporaryFolder folder("tw_overdue_command");
    const std::string mark = (folder.GetPath() / "child").string();
    const Clock::time_point start = Clock::now();
    // A background child that ignores SIGTERM and would leave a mark if it survived.
    const TwCommandResult run = TwRunCommand(
        "(trap '' TERM; sleep 3; touch '" + mark + "') & echo started; sleep 60", 300ms);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.output, "started\n");
    EXPECT_LT(Clock::now() - start, TwChildStopGrace + 10s);
    std::this_thread::sleep_for(3500ms);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the command's group was killed";
}

} // namespace
