// Handing work to the system: starting programs, opening documents, web addresses and mail.
#pragma once

#include "foundation/string/string.h"

class TwStringList;

// Starts file (searched on PATH when it holds no "/") with the arguments, each one argument of
// the program (no shell, no quoting), in workingDirectory (empty: the caller's; the change
// applies to the started program only). With wait set it returns the program's exit code
// (128 + the signal number when a signal ended it; -1 when its status was taken by another
// reaper, as in a host that ignores SIGCHLD); without wait 0, and the program runs on
// detached. When file is not a program but an existing document or an address with a scheme,
// it is handed to "xdg-open" (which takes no further arguments; they are dropped), and with
// wait set xdg-open's exit code is returned. Throws "Could not execute file \"{0}\"." with the
// system's error text when nothing could be started. Blocks the calling thread while waiting.
int ExecuteFile(const TwString& file, const TwStringList* arguments,
                const TwString& workingDirectory, bool wait);

// Opens a web address with the user's handler ("xdg-open", the address as its one argument),
// returning once it is handed over. An address without ":" gets "http://" in front. Throws
// "Could not execute file \"{0}\"." when xdg-open cannot be started.
void OpenURL(const TwString& address);

// Opens a new message to address in the user's mail program: "mailto:" + address, then
// "?subject=" and the subject percent-encoded when subject is not empty. Throws as OpenURL.
void OpenMailMessage(const TwString& address, const TwString& subject);

// The "mailto:" address OpenMailMessage hands over.
TwString BuildMailAddress(const TwString& address, const TwString& subject);
