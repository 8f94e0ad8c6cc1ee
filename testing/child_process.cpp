// Bounded waits for the tests' child processes, by polling waitpid without blocking.
#include "testing/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Pause between two looks at a running child.
constexpr std::chrono::milliseconds PollInterval{2};
// How long a child killed with SIGKILL may take to be reaped.
constexpr std::chrono::milliseconds KillBound{5000};

// Looks once whether the child ended: true with its wait status when it did and was reaped,
// false while it runs; nothing when it is no child of this process.
std::optional<bool> Reaped(pid_t child, int& status) {
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended >= 0) {
            return ended == child;
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

// Whether the child ended, leaving it unreaped: its id (and its group's) cannot name another
// process meanwhile.
bool Ended(pid_t child) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR) {
            return true; // not a child: nothing to wait for
        }
    }
    return info.si_pid == child;
}

} // namespace

std::optional<int> TwWaitForChild(pid_t child, std::chrono::milliseconds timeout) {
    if (child <= 0) {
        return std::nullopt;
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    int status = 0;
    for (;;) {
        const std::optional<bool> reaped = Reaped(child, status);
        if (!reaped) {
            return std::nullopt;
        }
        if (*reaped) {
            return status;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

std::optional<int> TwStopChild(pid_t child, std::chrono::milliseconds grace) {
    if (child <= 0) {
        return std::nullopt;
    }
    // A group leader's descendants (a shell's commands) go with it.
    const pid_t target = getpgid(child) == child ? -child : child;
    kill(target, SIGTERM);
    const Clock::time_point deadline = Clock::now() + grace;
    while (!Ended(child) && Clock::now() < deadline) {
        std::this_thread::sleep_for(PollInterval);
    }
    // Also after the child ended on SIGTERM: what is left of its group. The child is not reaped
    // yet, so neither id can name another process.
    kill(target, SIGKILL);
    return TwWaitForChild(child, KillBound);
}

TwCommandResult TwRunCommand(const std::string& command, std::chrono::milliseconds timeout) {
    TwCommandResult result;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.output = "pipe failed";
        return result;
    }
    // No input: a command that asks for some reads the end at once instead of waiting.
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(nothing);
        result.output = "fork failed";
        return result;
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        setpgid(0, 0);
        dup2(nothing, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child); // also here: the group exists before any kill
    close(pipeEnds[1]);
    close(nothing);
    const Clock::time_point deadline = Clock::now() + timeout;
    bool open = true;
    std::optional<int> status;
    while (!status) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (open) {
            pollfd readable{pipeEnds[0], POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(std::min<long>(left.count(), 20))) > 0) {
                char buffer[4096];
                const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
                if (got > 0) {
                    result.output.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    open = false;
                }
            }
        } else {
            std::this_thread::sleep_for(PollInterval);
        }
        status = TwWaitForChild(child, std::chrono::milliseconds(0));
    }
    if (status) {
        // The rest of the output the command left in the pipe (its background children are
        // not waited for).
        const int flags = fcntl(pipeEnds[0], F_GETFL);
        fcntl(pipeEnds[0], F_SETFL, flags | O_NONBLOCK);
        char buffer[4096];
        ssize_t got = 0;
        while (open && (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        }
        result.finished = true;
        result.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    } else {
        TwStopChild(child);
    }
    close(pipeEnds[0]);
    return result;
}
