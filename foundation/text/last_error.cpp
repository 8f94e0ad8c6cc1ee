// The text of the operating system's last error, appended to file-system failure messages.
#include "foundation/text/last_error.h"

#include "foundation/encoding/encoding.h"

#include <cerrno>
#include <cstring>

// Room for the longest system message.
static constexpr int MessageBufferSize = 256;

static const char* const NoDescription = "No error description available.";

// strerror_r comes in two forms: the GNU one returns the text (which may or may not be the
// buffer), the POSIX one fills the buffer and returns 0 on success.
[[maybe_unused]] static const char* MessageOf(char* result, const char*) noexcept {
    return result;
}
[[maybe_unused]] static const char* MessageOf(int result, const char* buffer) noexcept {
    return result == 0 ? buffer : nullptr;
}

// glibc's text for a code it does not know.
static bool IsUnknownErrorText(const char* text) noexcept {
    static const char unknownPrefix[] = "Unknown error";
    return std::strncmp(text, unknownPrefix, sizeof(unknownPrefix) - 1) == 0;
}

TwString GetErrorText(int errorCode) noexcept {
    const int savedErrno = errno;
    TwString text(NoDescription);
    try {
        char buffer[MessageBufferSize] = {};
        const char* message = MessageOf(strerror_r(errorCode, buffer, sizeof(buffer)), buffer);
        if (message != nullptr && message[0] != 0 && !IsUnknownErrorText(message)) {
            TwCharBuffer bytes;
            bytes.BorrowData(message, static_cast<int>(std::strlen(message)));
            text = TwEncoding::GetUTF8Codec().Decode(bytes);
        }
    } catch (...) {
        text = NoDescription;
    }
    errno = savedErrno;
    return text;
}

TwString GetLastErrorText() noexcept {
    return GetErrorText(errno);
}
