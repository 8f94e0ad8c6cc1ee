// Changes to the file system: folders, renaming, deleting and copying files and trees, and two
// helpers that read a file into a stream or open one for appending.
#pragma once

#include "foundation/string/string.h"

class TwStream;
class TwStdFileStream;

// Failures throw TwException (empty context, code 0) with the translated message, the paths and
// the system's error text: "Could not create path \"{0}\".", "Could not rename file \"{0}\" to
// \"{1}\".", "Could not delete file \"{0}\".", "Could not remove directory \"{0}\".". Symbolic
// links are never followed by the functions that delete or copy trees: a link is removed or
// copied as the link itself. No function takes a lock; the current directory is not changed.

// One folder; nothing when the path is already a folder (IsDirectoryPath).
void MakeDirectory(const TwString& path);
// A folder with all missing parents ("/" separators); nothing when it is a folder already.
// Throws when a component cannot be made or the path is not a folder afterwards.
void CreatePath(const TwString& path);
// Moves a file or folder. Equal paths do nothing. An existing target is never replaced: the move
// fails. A file moved to another file system is copied and the original removed.
void RenameFile(const TwString& from, const TwString& to);
// Deletes a file (a read-only one too) or a symbolic link.
void RemoveFile(const TwString& path);
// Removes an empty folder.
void RemoveEmptyDirectory(const TwString& path);

// Entry function of WalkDirectory: a file (or link) with isDirectory false, a folder after its
// contents with isDirectory true.
using TwWalkFunction = void (*)(const TwString& path, void* user, bool isDirectory);

// Calls function for every file and folder below path, each folder after its contents, and for
// path itself last unless keepRoot is set. A path that is not a folder, or is a symbolic link,
// is passed to the function alone (isDirectory false). Links inside are passed as files and
// never walked into. An empty path, or a folder that resolves to the root "/", throws "Could not
// access path \"{0}\" to get file list." before anything is called.
void WalkDirectory(const TwString& path, TwWalkFunction function, void* user, bool keepRoot);
// Deletes a file, or a folder's whole contents and, unless keepRoot is set, the folder itself.
// Stops at the first failure (what was deleted stays deleted). Refuses an empty path and the
// root as WalkDirectory does.
void ScanDirectory(const TwString& path, bool keepRoot);

// Copies a file's bytes into to (created or emptied); to takes the permission bits of from.
// Copying a file onto itself does nothing. A target that is a symbolic link is not written
// through: "File \"{0}\" could not be created. ..." (code 257). Errors of the file streams pass.
void CopyFileContents(const TwString& from, const TwString& to);
// Copies a file, a symbolic link (as a link) or a whole folder tree into to, creating folders as
// needed. Stops at the first failure. Copying a folder into itself or below itself throws
// "Could not create path \"{0}\"." ({0} = to) before anything is copied.
void CopyDirectory(const TwString& from, const TwString& to);

// Appends a file's bytes to stream at its position when the path exists; a missing file leaves
// the stream untouched.
void LoadFileIntoStream(const TwString& path, TwStream& stream);
// Opens an existing file for writing at its end, or creates it when there is no file of that
// name. An existing file that cannot be opened is never emptied: the open error passes.
void OpenFileForAppend(TwStdFileStream& fileStream, const TwString& path);
