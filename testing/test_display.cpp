// Starting a private Xvfb server for the tests when no display is set.
#include "testing/test_display.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The server this program started; stopped at exit.
pid_t startedServer = -1;

void StopServer() {
    if (startedServer > 0) {
        kill(startedServer, SIGTERM);
        waitpid(startedServer, nullptr, 0);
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
    const pid_t child = fork();
    if (child < 0) {
        failure = "fork failed";
        return std::string();
    }
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string descriptor = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    startedServer = child;
    std::atexit(&StopServer);
    std::string number;
    constexpr int StartTimeoutMs = 10000;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    while (poll(&readable, 1, StartTimeoutMs) > 0) {
        char byte = 0;
        if (read(pipeEnds[0], &byte, 1) != 1 || byte == '\n') {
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

bool TwTestDisplay::Ensure(std::string& failure) {
    static std::mutex mutex;
    static bool ready = false;
    static std::string reason;
    std::lock_guard<std::mutex> lock(mutex);
    if (ready) {
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0') {
        ready = true;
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
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ready = true;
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
