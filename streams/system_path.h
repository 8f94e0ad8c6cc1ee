// The system folders: where a program keeps data, documents, programs, menu entries and temporary
// files, after the XDG base directories.
#pragma once

#include "foundation/string/string.h"

// Kinds of GetSystemPath; the installer's path macros use the same numbers.
enum TwSystemPathKind : int {
    TwSystemPathCommonApplicationData = 0, // {data}: /usr/local/share
    TwSystemPathUserApplicationData = 1,   // {userdata}: $XDG_DATA_HOME, else ~/.local/share
    TwSystemPathCommonDocuments = 2,       // {documents}: none here, so the user's documents
    TwSystemPathUserDocuments = 3,         // {userdocuments}: XDG_DOCUMENTS_DIR, ~/Documents, ~
    TwSystemPathProgramFiles = 4,          // {programfiles}: /opt as root, else ~/.local/opt
    TwSystemPathCommonProgramFiles = 5, // {components}: /usr/local/lib as root, else ~/.local/lib
    TwSystemPathCommonStartMenu = 6,    // {startmenu}: /usr/local/share/applications
    TwSystemPathUserStartMenu = 7,      // {userstartmenu}: <user application data>/applications
    TwSystemPathCommonPrograms = 8,     // {startmenuprograms}: as 6
    TwSystemPathUserPrograms = 9,       // {userstartmenuprograms}: as 7
    TwSystemPathCommonDesktop = 10,     // {desktop}: XDG_DESKTOP_DIR, else ~/Desktop
    TwSystemPathUserDesktop = 11,       // {userdesktop}: as 10
    TwSystemPathSystem = 12,            // {system}: /usr/share
    TwSystemPathFonts = 13,             // {fonts}: /usr/share/fonts
    TwSystemPathTemporary = 14,         // {temp}: $TMPDIR, else /tmp
};

// The folder of the kind in normal form (GetFullPath: "/" separators, no trailing "/"). Reads
// HOME (else the password database), XDG_DATA_HOME, XDG_CONFIG_HOME, TMPDIR and the user's
// "user-dirs.dirs" at every call; relative XDG values are ignored, as the XDG rules say. Folders
// are not created. A kind outside 0 to 14, or a home folder that cannot be found, throws
// "Could not retrieve system path." (translated, code 0).
TwString GetSystemPath(int kind);

// The user's home folder in normal form: HOME when it is absolute, else the password database's
// entry. Throws "Could not retrieve system path." when neither names one.
TwString GetHomePath();
