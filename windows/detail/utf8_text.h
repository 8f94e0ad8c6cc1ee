// UTF-8 texts of libraries (font names, file paths) as TwString.
#pragma once

#include "foundation/string/string.h"

// Null gives the empty string.
TwString TwStringFromUTF8(const char* text);
