// The tests' access to TwControl's internals: the top-window part, window drags, the state file
// path and the unhandled-event receivers.
#pragma once

#include "controls/core/top_window.h"

#include <cstdint>

class TwControlTestPeer {
public:
    static TwTopWindow& WindowPart(TwControl& control) { return control.WindowPart(); }
    static bool ContinueWindowDrag(TwControl& window, std::int32_t x, std::int32_t y) {
        return window.ContinueWindowDrag(x, y);
    }
    static bool EndWindowDrag(TwControl& window, std::int32_t x, std::int32_t y) {
        return window.EndWindowDrag(x, y);
    }
    static TwString GetStateFilePath(const TwControl& control) {
        return control.GetStateFilePath();
    }
    static void AddUnhandledEventReceiver(TwControl& control) {
        control.AddUnhandledEventReceiver();
    }
};
