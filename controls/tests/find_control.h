// The tests' look-up of a control by name: the control itself or the first match depth first.
#pragma once

#include "controls/core/control.h"

inline TwControl* TwFindControlByName(TwControl& control, const char* name) {
    if (control.GetName() == TwString(name)) {
        return &control;
    }
    for (TwControl* child : control.GetChildren()) {
        if (TwControl* found = TwFindControlByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}
