// TwRunProgram: the entry of a program built on the module and window system (the installer).
#pragma once

#include "windows/module.h"

#include <cstdio>

// What `main` does: starts the foundation (processor features included), makes the module with
// `factory` (recorded as the process's module entry, no library instance), appends the
// arguments after the program's name to the module's arguments (the program's own path as the
// only one when there are none), initialises and runs it, destroys it and returns the run's
// result. The module's run makes the window system when it needs one, on this thread, which so
// becomes the GUI thread.
//
// A TwException shows its message as a warning (ShowWarningBox), the module is destroyed and
// the result is -1. Any other failure shows the fatal text (ShowFatalErrorBox) and returns -1
// without destroying the module.
int TwRunProgram(int argc, char** argv, TwModuleFactory factory) noexcept;

// The warning of a failed run: the text, on its own line, to `target` (standard error by
// default: a program without a display has no box to show).
void ShowWarningBox(const TwString& text, std::FILE* target = stderr) noexcept;
void ShowFatalErrorBox(std::FILE* target = stderr) noexcept;
