// Starting a private Xvfb server for the tests, and stopping it when the program ends.
#include "testing/test_display.h"

#include "testing/child_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the server may take to start and name its display.
constexpr std::chrono::milliseconds StartTimeout{10000};

// The server this program started; stopped at exit.
pid_t startedServer = -1;

// Xvfb may not end on SIGTERM: TwStopChild kills it after a grace period, so that the test
// program's exit never waits without bound.
void StopServer() {
    if (startedServer > 0) {
        TwStopChild(startedServer);
        startedServer = -1;
    }
}

// Starts "Xvfb -displayfd" and reads the display number it picked; empty on failure.
std::string StartXvfb(std::string& failure) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        failure = "pipe failed";
        return std::string();
    }
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    // Made before the fork: the child of a threaded program may only make async-signal-safe
    // calls until it execs.
    const std::string descriptor = std::to_string(pipeEnds[1]);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        failure = "fork failed";
        return std::string();
    }
    if (child == 0) {
        // The server ends with the test program, also when it crashes or is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    startedServer = child;
    std::atexit(&StopServer);
    // The number ends with a newline; the server closing the pipe (it failed) ends it too.
    std::string number;
    const Clock::time_point deadline = Clock::now() + StartTimeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            number.clear();
            break;
        }
        char byte = 0;
        if (read(pipeEnds[0], &byte, 1) != 1) {
            number.clear();
            break;
        }
        if (byte == '\n') {
            break;
        }
        number += byte;
    }
    close(pipeEnds[0]);
    if (number.empty()) {
        failure = "Xvfb did not start (is the xvfb package installed?)";
        StopServer();
    }
    return number;
}

} // namespace

bool TwTestDisplay::Ensure(Use use, std::string& failure) {
    static std::mutex mutex;
    static std::string privateDisplay;
    static std::string reason;
    std::lock_guard<std::mutex> lock(mutex);
    if (!privateDisplay.empty()) {
        setenv("DISPLAY", privateDisplay.c_str(), 1);
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (use == Use::Shared && display != nullptr && display[0] != '\0') {
        return true;
    }
    if (!reason.empty()) {
        failure = reason;
        return false;
    }
    const std::string number = StartXvfb(reason);
    if (number.empty()) {
        failure = reason;
        return false;
    }
    privateDisplay = ":" + number;
    setenv("DISPLAY", privateDisplay.c_str(), 1);
    return true;
}

TwWithoutDisplay::TwWithoutDisplay() {
    if (const char* display = std::getenv("DISPLAY")) {
        saved = display;
    }
    unsetenv("DISPLAY");
}

TwWithoutDisplay::~TwWithoutDisplay() {
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    }
}
