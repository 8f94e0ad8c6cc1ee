// The setup program's windows: the wizard of an installation and the uninstall window, run when
// the program has a display and is started without a command-line task.
#pragma once

#include "foundation/text/string_list.h"
#include "setup/wizard/uninstall_window.h"

#include <optional>

// Whether the arguments ask for a window: none, "update" alone, or "uninstall" without "--yes"
// (the menu entry "Uninstall Quillbox").
bool TwWantsSetupWindows(const TwStringList& arguments);

// With a display and TwWantsSetupWindows: the install wizard (a payload, or "setup.dat" beside
// the program after its digest check, whose failure asks with No as the default answer), the
// update installer window for an update package or "update", the downloader's window for a
// payload that describes a download, or the uninstall window (the "setup.state" beside the
// program, or the installation the key store names; its Update button when an update server is
// known). The process exit code; nothing when the command line shall run instead (no display,
// or a task only the command line does).
std::optional<int> TwRunSetupWindows(const TwString& programPath, const TwStringList& arguments);

// The note address of the maker's web address ("https://host/...": its host); empty (no note)
// when the address is empty.
TwString TwSetupNoteAddress(const TwString& webAddress);

// The uninstall window's source for the record: the note address of the build, and the Update
// button (running the update installer window over the record's folder) when the record names
// an update server or the build has one.
TwUninstallWindowSource TwMakeUninstallWindowSource(const TwString& statePath);
