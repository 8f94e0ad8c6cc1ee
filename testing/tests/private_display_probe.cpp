// A test program's life with a private display and nothing else: starts the server (the Xvfb
// first on PATH), writes the display it got and exits, stopping the server on the way out.
#include "testing/test_display.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    std::string failure;
    if (!TwTestDisplay::Ensure(TwTestDisplay::Use::Private, failure)) {
        std::printf("no display: %s\n", failure.c_str());
        return 1;
    }
    std::printf("display %s\n", std::getenv("DISPLAY"));
    return 0;
}
