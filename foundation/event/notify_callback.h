// The plain notification callback through which modules without framework objects are told.
#pragma once

#include "foundation/containers/event_argument.h"

#include <cstdint>

// A C function and its user-data word. The function receives (user data, argument count,
// arguments); the slots belong to the caller, which clears them after the call.
struct TwNotifyCallback {
    using Function = void (*)(void* userData, int count, TwEventArgument* arguments);

    Function function = nullptr;
    void* userData = nullptr;
};

// Number of argument slots a notification carries.
inline constexpr int TwNotifyArgumentCount = 4;

// Calls the record's function, when it has one, with four slots of kind 1: the first holds
// value, the others 0. Afterwards every slot is cleared: an object that the function left in a
// slot as kind 2 is deleted.
void CallNotifyCallback(const TwNotifyCallback& callback, std::intptr_t value);
