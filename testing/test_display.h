// TwTestDisplay: an X display for the tests that need one. A test says whether it may share the
// display DISPLAY names (a developer's desktop, or one server for all tests run in parallel) or
// needs one to itself; a private Xvfb server is started for it when it needs one or DISPLAY is
// unset, and is stopped, within a bound, when the test program ends.
#pragma once

#include <optional>
#include <string>

class TwTestDisplay {
public:
    enum class Use {
        // Windows of the test's own, input sent to them and reading what they show: the display
        // DISPLAY names, else a private server. Other clients may run beside the test, so it
        // counts only what it and the code under test made.
        Shared,
        // Server-wide state: pointer or keyboard grabs, pointer warps, the focus, selections
        // (the clipboard, drag and drop), the monitors or the keymap. Always a private server.
        Private,
    };

    // Makes sure DISPLAY names a working display for that use; false (with the reason) when none
    // can be had. The private server is started once per test program and serves every test of
    // the program after it, whichever use it asks for.
    static bool Ensure(Use use, std::string& failure);
};

// Unsets DISPLAY for its lifetime (a plug-in scanned or opened on a machine without one).
class TwWithoutDisplay {
public:
    TwWithoutDisplay();
    ~TwWithoutDisplay();
    TwWithoutDisplay(const TwWithoutDisplay&) = delete;
    TwWithoutDisplay& operator=(const TwWithoutDisplay&) = delete;

private:
    std::optional<std::string> saved;
};
