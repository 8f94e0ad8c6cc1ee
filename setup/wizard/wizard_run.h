// The setup program's windows: the wizard of an installation and the uninstall window, run when
// the program has a display and is started without a command-line task.
#pragma once

#include "foundation/text/string_list.h"

#include <optional>

// Whether the arguments ask for a window: none, or "uninstall" without "--yes" (the menu entry
// "Uninstall Quillbox").
bool TwWantsSetupWindows(const TwStringList& arguments);

// With a display and TwWantsSetupWindows: the install wizard (a payload, or "setup.dat" beside
// the program after its digest check, whose failure asks with No as the default answer) or the
// uninstall window (the "setup.state" beside the program, or the installation the key store
// names). The process exit code; nothing when the command line shall run instead (no display,
// or a task only the command line does).
std::optional<int> TwRunSetupWindows(const TwString& programPath, const TwStringList& arguments);

// The note address of the maker's web address ("https://host/...": its host); empty (no note)
// when the address is empty.
TwString TwSetupNoteAddress(const TwString& webAddress);
