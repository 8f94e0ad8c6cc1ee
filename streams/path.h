// Path text of the framework: joining, splitting, making absolute and relative, existence tests,
// and the failure message pattern shared by the file-system functions.
#pragma once

#include "foundation/string/char_buffer.h"
#include "foundation/string/string.h"

// Normal form: "/" between components, absolute paths begin with "/", no trailing "/" except the
// root "/" itself. Functions that split a path accept "\" and "/"; functions that join or walk
// components (CombinePath, GetRelativePath, CreatePath) look at "/" only. Path comparisons keep
// letter case, as Linux file names do. None of these functions keeps state or takes a lock.

// Absolute path in normal form: empty stays empty; every "\" becomes "/"; a path that does not
// begin with "/" is put behind the current directory and "/"; one trailing "/" is removed unless
// the result is the root. When the current directory cannot be had, a relative path stays
// relative. Purely textual: "." and ".." components are kept.
TwString GetFullPath(const TwString& path);

// The process's current directory in normal form; empty when the system cannot tell it (the
// folder was deleted).
TwString GetCurrentDirectoryPath();

// Makes the path the process's current directory (for every thread). A failure (a folder that
// does not exist) leaves the current directory as it was and is not reported.
void SetCurrentDirectoryPath(const TwString& path);

// base + "/" + relative, where leading ".." steps of relative remove trailing components of base
// (a base made of ".." steps is not shortened): "/a/b" with "../c" gives "/a/c". An empty base
// gives relative, an empty relative gives base; one leading "/" of relative is dropped.
TwString CombinePath(const TwString& base, const TwString& relative);

// The path relative to the folder base, compared component by component with case kept: empty
// when both are equal, the path unchanged when they share no component (the root does not
// count), otherwise one ".." per remaining component of base and the rest of the path.
TwString GetRelativePath(const TwString& path, const TwString& base);

// The separator of these three is the last "\" when the path holds any, otherwise the last "/".
// The text before the separator; empty when there is none.
TwString GetPathDirectory(const TwString& path);
// The text after the separator; the whole path when there is none.
TwString GetFileName(const TwString& path);
// The file name up to its last "."; the whole file name when it has none (".cfg" gives "").
TwString GetFileNameWithoutExtension(const TwString& path);
// The text after the last "." of the file name; empty when it has none.
TwString GetFileExtension(const TwString& path);
// The path with the text after its file name's last "." replaced by extension (given without
// dot), or with "." and extension appended when the file name has no ".".
TwString ChangeFileExtension(const TwString& path, const TwString& extension);
// The path without its last "." and extension; unchanged when it has no extension.
TwString RemoveFileExtension(const TwString& path);

// Existence tests (symbolic links are followed). An empty path counts as existing and as a
// folder; the root "/" is a folder without asking the system.
bool PathExists(const TwString& path);
bool IsDirectoryPath(const TwString& path);
bool DirectoryExists(const TwString& path);

// The path as the 0-terminated UTF-8 bytes the system calls take.
TwCharBuffer ToNativePath(const TwString& path);
// A file name or path from the system: UTF-8 decoded; bytes that do not form UTF-8 are kept as
// the raw-byte code points U+10FE80..U+10FEFF, so ToNativePath gives the same bytes back.
TwString FromNativePath(const char* bytes);

// Throws the file-system failure: TwException with an empty context and code 0 whose message is
// the pattern translated (TranslateText) and formatted with the paths ({0}, {1}), followed by a
// blank and the system's text for errorCode (an errno value) when errorCode is not 0.
[[noreturn]] void ThrowFileSystemError(const char* pattern, int errorCode, const TwString& first,
                                       const TwString& second = TwString());
