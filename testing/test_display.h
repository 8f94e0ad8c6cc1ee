// TwTestDisplay: an X display for the tests that need one. With DISPLAY set the tests use it;
// without, the first call starts a private Xvfb server, which stops when the test program ends.
#pragma once

#include <optional>
#include <string>

class TwTestDisplay {
public:
    // Makes sure DISPLAY names a working display; false (with the reason) when none can be had.
    static bool Ensure(std::string& failure);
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
