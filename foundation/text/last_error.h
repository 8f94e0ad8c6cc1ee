// The text of the operating system's last error, appended to file-system failure messages.
#pragma once

#include "foundation/string/string.h"

// The system's message for the calling thread's errno, in the language of the process's message
// locale; "No error description available." (not translated) when the system has no text for
// the code. Reads errno first and leaves it as it was. Never throws.
TwString GetLastErrorText() noexcept;

// The same for an explicit errno value.
TwString GetErrorText(int errorCode) noexcept;
