// Shortcut files: internet shortcuts (".url") and desktop entries (".desktop") for menus and the
// desktop.
#pragma once

#include "foundation/string/string.h"

// linkPath is given without extension. A target holding "://" gives linkPath + ".url" with the
// two lines "[InternetShortcut]" and "URL=" + target, each ended by a line feed (errors of the
// file stream pass through). Any other target gives linkPath + ".desktop", a desktop entry named
// after linkPath's file name: a program (an executable file) is started by "Exec" with the
// arguments (a command-line text) and the target's folder as working folder; a document or
// folder becomes a "Link" entry to its file address. "Comment" is description, or target when
// description is empty. A failure throws "Could not create file link at \"{0}\" to \"{1}\"."
// ({0} = linkPath, {1} = target) with the system's error text.
void CreateFileLink(const TwString& target, const TwString& linkPath, const TwString& arguments,
                    const TwString& description);

// A desktop entry linkPath + ".desktop" of type "Link" that opens the web address (named after
// linkPath's file name, "Comment" the description or the address). Fails as CreateFileLink.
void CreateWebLink(const TwString& address, const TwString& linkPath, const TwString& description);

// Deletes linkPath + ".url" when that file exists, otherwise linkPath + ".desktop" (RemoveFile's
// errors pass through).
void RemoveFileLink(const TwString& linkPath);

// The text of the desktop entry CreateFileLink writes for a target that is not an address.
TwString BuildDesktopEntry(const TwString& target, const TwString& linkPath,
                           const TwString& arguments, const TwString& description);
