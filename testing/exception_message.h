// Test helper: the message of the TwException an action throws, for comparing with the expected
// text.
#pragma once

#include "foundation/core/exception.h"
#include "testing/string_text.h"

#include <string>

// What MessageOf answers when the action throws nothing.
inline constexpr const char* NoException = "no exception";

// The action's TwException message as UTF-8, or NoException; other exceptions pass through.
template <typename Action>
std::string MessageOf(Action&& action) {
    try {
        action();
    } catch (const TwException& exception) {
        return Utf8(exception.GetMessage());
    }
    return NoException;
}
