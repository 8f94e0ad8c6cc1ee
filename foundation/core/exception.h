// The framework's one exception class and the helpers that throw it.
#pragma once

#include "foundation/string/string.h"

// Thrown by value, caught by reference. Not derived from std::exception on purpose: entry points
// drop a TwException silently and report everything else (see report.h).
class TwException {
public:
    // context: every throw site of the framework passes the empty string.
    // message: the English (or translated) text that catch sites show.
    // code: 0 unless the throwing code documents another value.
    TwException(const TwString& context, const TwString& message, int code = 0);
    TwException(const TwException&) = default;
    TwException(TwException&&) noexcept = default;
    TwException& operator=(const TwException&) = default;
    TwException& operator=(TwException&&) noexcept = default;
    virtual ~TwException();

    const TwString& GetContext() const noexcept { return context; }
    const TwString& GetMessage() const noexcept { return message; }
    int GetCode() const noexcept { return code; }

private:
    TwString context;
    TwString message;
    int code;
};

// Error code that byte sources attach to the end-of-data signal.
inline constexpr int TwExceptionCodeEndOfData = 256;

// Throws TwException with an empty context and the message as given (not translated).
[[noreturn]] void TwThrow(const TwString& message, int code = 0);

// Throws TwException with an empty context and TranslateText(message, "").
[[noreturn]] void TwThrowTranslated(const TwString& message, int code = 0);

// Throws the out-of-memory exception: empty context, "Out of memory." translated, code 0.
[[noreturn]] void TwThrowOutOfMemory();
