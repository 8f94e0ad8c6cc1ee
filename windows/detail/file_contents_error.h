// The failure of a reader whose input does not follow its format.
#pragma once

// Throws TwException (code 256) with the translated "Invalid file contents. " followed by the
// translated detail.
[[noreturn]] void TwThrowInvalidFileContents(const char* detail);
