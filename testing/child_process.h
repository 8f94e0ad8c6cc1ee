// Child processes of the tests (a private X server, a program under test) and their bounded
// ends: every wait for a child has a deadline, and a child that ignores SIGTERM is killed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

// How long a child has to end on SIGTERM before it is killed.
inline constexpr std::chrono::milliseconds TwChildStopGrace{2000};

// Waits up to timeout for the child to end and reaps it; its wait status when it ended, nothing
// when it still runs (or is no child of this process).
std::optional<int> TwWaitForChild(pid_t child, std::chrono::milliseconds timeout);

// Stops and reaps the child, which must be a child of this process not reaped yet: SIGTERM, up to
// grace for it to end, then SIGKILL and a further bounded wait; both signals go to the child's
// process group when it leads one. Returns the wait status; nothing when the child could not be
// reaped even after SIGKILL (a process stuck in the kernel), which leaves it running rather than
// blocking the test.
std::optional<int> TwStopChild(pid_t child, std::chrono::milliseconds grace = TwChildStopGrace);

// The outcome of TwRunCommand.
struct TwCommandResult {
    bool finished = false; // false: stopped at the time-out
    int exitCode = -1;     // the exit code when it exited, else -1
    std::string output;    // what it wrote to its standard output and error
};

// Runs "/bin/sh -c command" in a process group of its own with no input (/dev/null), gathering
// its output; a command still running after timeout is stopped with TwStopChild (its whole
// group).
TwCommandResult TwRunCommand(const std::string& command, std::chrono::milliseconds timeout);
