// Test helper: expects a TwException with an exact message, code and empty context.
#pragma once

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <string>

template <typename Action>
void ExpectFailure(Action&& action, const std::string& message, int code) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString(message.c_str()));
        EXPECT_EQ(exception.GetCode(), code);
        EXPECT_TRUE(exception.GetContext().IsEmpty());
    }
}
