// Input events as a window system delivers them, for the fixtures of the control tests.
#pragma once

#include "windows/window_system.h"

#include <cstdint>

struct TwSyntheticEvents {
    static TwSystemEvent Mouse(int type, int x, int y, std::uint8_t modifiers = 0) {
        TwSystemEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.modifiers = modifiers;
        return event;
    }
    static TwSystemEvent Key(int type, int key, std::uint8_t modifiers = 0) {
        TwSystemEvent event;
        event.type = type;
        event.key = key;
        event.modifiers = modifiers;
        return event;
    }
};
