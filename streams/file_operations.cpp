// Folder creation, renaming, deleting and copying of files and trees.
#include "streams/file_operations.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/text/string_list.h"
#include "streams/directory.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Creates, renames, deletes and copies files and folder trees with POSIX calls, and turns failures
// into exceptions that carry the system's error. ScanDirectory deletes a tree by handing
// RemoveScannedEntry to WalkDirectory, whose worker WalkFolder reports contents before their
// folder. CopyDirectory first rules out a target inside the source, then CopyTree recurses and
// leaves single entries to CopyFileContents or CopySymbolicLink. The functions keep no state
// between calls.
const char* const CreatePathPattern = "Could not create path \"{0}\".";
const char* const RenamePattern = "Could not rename file \"{0}\" to \"{1}\".";
const char* const DeletePattern = "Could not delete file \"{0}\".";
const char* const RemoveDirectoryPattern = "Could not remove directory \"{0}\".";
const char* const AccessPattern = "Could not access path \"{0}\" to get file list.";
const char* const LinkPattern = "Could not create file link at \"{0}\" to \"{1}\".";

// The file stream's own open failure (code 257), for a target that is refused before opening.
constexpr int FileStreamOpenErrorCode = 257;

// Permission bits a copied file takes from its source (no set-id bits).
constexpr mode_t CopiedPermissionBits = 0777;

// Bytes moved per read and write when a file crosses file systems.
constexpr std::size_t CopyChunkSize = 65536;

// Describes a link itself, where GetStatus describes what the link points at. The checks before
// deleting or copying need this form, since S_ISLNK can never be true after stat.
bool GetLinkStatus(const TwString& path, struct stat& status) {
    const TwCharBuffer native = ToNativePath(path);
    return ::lstat(native.GetChars(), &status) == 0;
}

bool GetStatus(const TwString& path, struct stat& status) {
    const TwCharBuffer native = ToNativePath(path);
    return ::stat(native.GetChars(), &status) == 0;
}

// The canonical form of an existing path (links and "." / ".." resolved); empty when it cannot
// be resolved.
std::string GetCanonicalPath(const std::string& path) {
    // With a null buffer realpath allocates the result with malloc, so it has to be released with
    // free and not delete.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved == nullptr ? std::string() : std::string(resolved.get());
}

// The canonical form of a path that may not exist yet: the longest existing prefix resolved, the
// missing components appended as they are.
std::string GetCanonicalTarget(const TwString& path) {
    const TwCharBuffer native = ToNativePath(GetFullPath(path));
    std::string prefix(native.GetChars());
    std::string missing;
    // Moves one component at a time from prefix to missing until prefix resolves. If "/data/a" is
    // a link to "/mnt/b", then "/data/a/new/x" fails twice, missing becomes "new/x", and the
    // result is "/mnt/b/new/x".
    for (;;) {
        const std::string resolved = GetCanonicalPath(prefix);
        if (!resolved.empty()) {
            if (missing.empty()) {
                return resolved;
            }
            // A resolved root already ends in a slash; adding another would give "//x", which no
            // longer compares equal to "/x".
            return resolved == "/" ? "/" + missing : resolved + "/" + missing;
        }
        const std::size_t slash = prefix.find_last_of('/');
        if (slash == std::string::npos) {
            return std::string();
        }
        const std::string component = prefix.substr(slash + 1);
        missing = missing.empty() ? component : component + "/" + missing;
        // The root always resolves, so the loop ends there at the latest.
        prefix.erase(slash == 0 ? 1 : slash);
    }
}

// Whether a folder resolves to the root, which is never walked or deleted.
bool ResolvesToRoot(const TwString& path) {
    // Comparing the resolved form also catches other spellings of the root, such as "/tmp/..".
    const TwCharBuffer native = ToNativePath(path);
    return GetCanonicalPath(native.GetChars()) == "/";
}

// Relies on the walk's order: a folder arrives after its contents, so it is empty by the time
// RemoveEmptyDirectory gets it.
void RemoveScannedEntry(const TwString& path, void*, bool isDirectory) {
    if (isDirectory) {
        RemoveEmptyDirectory(path);
    } else {
        RemoveFile(path);
    }
}

// The walk below a checked folder: entries that are folders (not links) are descended into.
void WalkFolder(const TwString& path, TwWalkFunction function, void* user, bool keepRoot) {
    {
        // The iterator lives in its own block, so the folder is closed before it is reported
        // below, where the callback may remove it. During recursion one folder stays open for each
        // level of depth.
        TwDirectoryIterator iterator(path, true, true, nullptr);
        TwDirectoryEntry entry;
        while (iterator.Next(entry)) {
            const TwString fullName = CombinePath(path, entry.name);
            // A link to a folder has isDirectory set as well. Without the second test a deletion
            // would go through the link and empty a folder outside the tree.
            if (entry.isDirectory && !entry.isSymbolicLink) {
                // keepRoot spares only the outermost folder, so folders below it are always
                // reported.
                WalkFolder(fullName, function, user, false);
            } else {
                function(fullName, user, false);
            }
        }
    }
    if (!keepRoot) {
        function(path, user, true);
    }
}

void CopySymbolicLink(const TwString& from, const TwString& to) {
    const TwCharBuffer source = ToNativePath(from);
    const TwCharBuffer target = ToNativePath(to);
    std::vector<char> linkText(PATH_MAX + 1);
    // readlink does not terminate its result, so one byte of the buffer is held back for the zero
    // written below.
    const ssize_t length = ::readlink(source.GetChars(), linkText.data(), linkText.size() - 1);
    if (length < 0) {
        ThrowFileSystemError(LinkPattern, errno, to, from);
    }
    linkText[static_cast<std::size_t>(length)] = 0;
    struct stat status {};
    // symlink never replaces an existing entry, so an old file or link has to go first. A folder
    // is left in place, and symlink then fails with EEXIST.
    if (::lstat(target.GetChars(), &status) == 0 && !S_ISDIR(status.st_mode) &&
        ::unlink(target.GetChars()) != 0) {
        ThrowFileSystemError(LinkPattern, errno, to, FromNativePath(linkText.data()));
    }
    // The link text is copied as it stands. A relative link therefore resolves from its new
    // folder, not from the old one.
    if (::symlink(linkText.data(), target.GetChars()) != 0) {
        ThrowFileSystemError(LinkPattern, errno, to, FromNativePath(linkText.data()));
    }
}

void CopyTree(const TwString& from, const TwString& to) {
    struct stat status {};
    // Links are tested before folders, so that a link to a folder is copied as a link and its
    // contents are not.
    if (GetLinkStatus(from, status) && S_ISLNK(status.st_mode)) {
        CopySymbolicLink(from, to);
        return;
    }
    if (!IsDirectoryPath(from)) {
        CopyFileContents(from, to);
        return;
    }
    CreatePath(to);
    TwStringList names;
    // Passing from as both relativeTo and path yields names relative to from, which can be joined
    // to either side. The list is complete before the first entry is copied.
    ListDirectoryFiles(true, true, from, from, false, names, nullptr, nullptr);
    for (const TwString& name : names) {
        CopyTree(CombinePath(from, name), CombinePath(to, name));
    }
}

// Moves a regular file to another file system: a copy under an exclusive create (an existing
// target is never replaced), then the original is removed. Returns the errno of a failure, 0 on
// success; a failed move leaves no partial target.
int MoveFileAcrossFileSystems(const char* from, const char* to) {
    struct stat status {};
    if (::lstat(from, &status) != 0) {
        return errno;
    }
    // Folders, links and devices are not copied. Returning EXDEV makes RenameFile report the same
    // error the plain move gave.
    if (!S_ISREG(status.st_mode)) {
        return EXDEV;
    }
    const int source = ::open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return errno;
    }
    // O_EXCL fails with EEXIST when anything has the target's name, even a dangling link. That
    // failure returns before the cleanup at the end, which would otherwise delete an entry this
    // function did not create.
    const int target =
        ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & CopiedPermissionBits);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        return error;
    }
    int error = 0;
    std::vector<char> chunk(CopyChunkSize);
    for (;;) {
        const ssize_t got = ::read(source, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        ssize_t written = 0;
        // write may accept less than it was offered. If 40000 of 65536 bytes are taken, the next
        // call offers the remaining 25536 from offset 40000.
        while (written < got) {
            const ssize_t put =
                ::write(target, chunk.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = errno;
                break;
            }
            written += put;
        }
        // The break above leaves only the inner loop; this one stops the reading after a failed
        // write.
        if (error != 0) {
            break;
        }
    }
    // Some file systems report a failed write only at close, so the result counts as part of the
    // copy and is checked before the original is removed. An earlier error is kept, because it is
    // the cause.
    if (::close(target) != 0 && error == 0) {
        error = errno;
    }
    ::close(source);
    if (error == 0 && ::unlink(from) != 0) {
        error = errno;
    }
    // This also covers a failed removal of the original: the new copy is deleted again, so the
    // file remains in one place only.
    if (error != 0) {
        ::unlink(to);
    }
    return error;
}

} // namespace

void MakeDirectory(const TwString& path) {
    if (IsDirectoryPath(path)) {
        return;
    }
    const TwCharBuffer native = ToNativePath(path);
    if (::mkdir(native.GetChars(), 0777) != 0) {
        // Saved at once, because the folder check below makes system calls of its own that can
        // change errno.
        const int error = errno;
        // Another thread or process may have made it in the meantime.
        if (error == EEXIST && IsDirectoryPath(path)) {
            return;
        }
        ThrowFileSystemError(CreatePathPattern, error, path);
    }
}

void CreatePath(const TwString& path) {
    if (IsDirectoryPath(path)) {
        return;
    }
    // Makes each parent from left to right. For "/a/b/c" the slash at 0 gives an empty parent,
    // which is skipped, those at 2 and 4 give "/a" and "/a/b", and the call after the loop makes
    // the full path.
    for (int slash = path.IndexOf(u'/'); slash >= 0; slash = path.IndexOf(u'/', slash + 1)) {
        const TwString parent = path.Substring(0, slash);
        if (!parent.IsEmpty()) {
            MakeDirectory(parent);
        }
    }
    MakeDirectory(path);
    if (!IsDirectoryPath(path)) {
        ThrowFileSystemError(CreatePathPattern, ENOTDIR, path);
    }
}

void RenameFile(const TwString& from, const TwString& to) {
    if (from == to) {
        return;
    }
    const TwCharBuffer source = ToNativePath(from);
    const TwCharBuffer target = ToNativePath(to);
    // The kernel checks for an existing target and moves in one step, so no other process can
    // create the target in between.
    if (::renameat2(AT_FDCWD, source.GetChars(), AT_FDCWD, target.GetChars(), RENAME_NOREPLACE) ==
        0) {
        return;
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace move: check, then move.
        struct stat status {};
        // lstat, not stat, so that a dangling link at the target also counts as existing.
        if (::lstat(target.GetChars(), &status) == 0) {
            error = EEXIST;
        } else if (::rename(source.GetChars(), target.GetChars()) == 0) {
            return;
        } else {
            error = errno;
        }
    }
    // EXDEV can come from either kind of move above, so this test follows both.
    if (error == EXDEV) {
        error = MoveFileAcrossFileSystems(source.GetChars(), target.GetChars());
        if (error == 0) {
            return;
        }
    }
    ThrowFileSystemError(RenamePattern, error, from, to);
}

void RemoveFile(const TwString& path) {
    const TwCharBuffer native = ToNativePath(path);
    if (::unlink(native.GetChars()) != 0) {
        ThrowFileSystemError(DeletePattern, errno, path);
    }
}

void RemoveEmptyDirectory(const TwString& path) {
    const TwCharBuffer native = ToNativePath(path);
    // rmdir refuses a folder that still has entries, so a wrong call order ends in an error and
    // not in lost files.
    if (::rmdir(native.GetChars()) != 0) {
        ThrowFileSystemError(RemoveDirectoryPattern, errno, path);
    }
}

void WalkDirectory(const TwString& path, TwWalkFunction function, void* user, bool keepRoot) {
    // Code 0 is passed because no system call has failed here.
    if (path.IsEmpty()) {
        ThrowFileSystemError(AccessPattern, 0, path);
    }
    struct stat status {};
    // Uses lstat, so a link to a folder ends up here too: ScanDirectory then removes the link and
    // leaves the folder alone.
    if (!GetLinkStatus(path, status) || !S_ISDIR(status.st_mode)) {
        // A file, a link (never followed) or a missing path is reported alone.
        function(path, user, false);
        return;
    }
    if (ResolvesToRoot(path)) {
        ThrowFileSystemError(AccessPattern, 0, path);
    }
    WalkFolder(path, function, user, keepRoot);
}

void ScanDirectory(const TwString& path, bool keepRoot) {
    struct stat status {};
    // WalkDirectory makes the same refusals, but testing them here first gives the error the
    // wording of a removal instead of a listing.
    if (path.IsEmpty() ||
        (GetLinkStatus(path, status) && S_ISDIR(status.st_mode) && ResolvesToRoot(path))) {
        ThrowFileSystemError(RemoveDirectoryPattern, 0, path);
    }
    // A missing path is handed to RemoveScannedEntry as a file, so deleting something that does
    // not exist throws from RemoveFile.
    WalkDirectory(path, RemoveScannedEntry, nullptr, keepRoot);
}

void CopyFileContents(const TwString& from, const TwString& to) {
    struct stat targetStatus {};
    // The target is examined without following links so that a link can be refused, while the
    // source below is followed to the file whose bytes are read.
    const bool targetExists = GetLinkStatus(to, targetStatus);
    if (targetExists && S_ISLNK(targetStatus.st_mode)) {
        throw TwException(
            TwString(),
            TwFormat::Format(TranslateText(TwString("File \"{0}\" could not be created. Make sure "
                                                    "there is no write-protected file already "
                                                    "existing.")),
                             to),
            FileStreamOpenErrorCode);
    }
    struct stat sourceStatus {};
    const bool sourceExists = GetStatus(from, sourceStatus);
    // Device and inode together identify a file whatever its path, so hard links and a source link
    // that points at the target are recognized too.
    if (sourceExists && targetExists && sourceStatus.st_dev == targetStatus.st_dev &&
        sourceStatus.st_ino == targetStatus.st_ino) {
        // The same file: emptying the target would lose the source.
        return;
    }
    // The source is opened first. If that throws, the target has not been emptied yet.
    TwStdFileStream source(from, TwStdFileStream::Mode::Read);
    TwStdFileStream target(to, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    source.CopyStream(target);
    target.Close();
    source.Close();
    if (sourceExists) {
        const TwCharBuffer native = ToNativePath(to);
        // Keeps programs runnable; a file system without permissions refuses, which is harmless.
        [[maybe_unused]] const int result =
            ::chmod(native.GetChars(), sourceStatus.st_mode & CopiedPermissionBits);
    }
}

void CopyDirectory(const TwString& from, const TwString& to) {
    struct stat status {};
    if (GetLinkStatus(from, status) && S_ISDIR(status.st_mode)) {
        // Only a real folder needs these checks; a link is copied as a link, so the copy cannot
        // run into itself.
        const TwCharBuffer native = ToNativePath(from);
        const std::string source = GetCanonicalPath(native.GetChars());
        // The target often does not exist yet, so plain realpath would give nothing to compare.
        const std::string target = GetCanonicalTarget(to);
        if (!source.empty() && source == target) {
            return;
        }
        // The added slash limits the match to whole components: with source "/a/b", the target
        // "/a/b/c" is refused, while "/a/bc" is accepted. Without this test the copy would keep
        // finding the folders it had just made.
        if (!source.empty() && !target.empty() &&
            target.compare(0, source.size() + 1, source == "/" ? source : source + "/") == 0) {
            ThrowFileSystemError(CreatePathPattern, EINVAL, to);
        }
    }
    CopyTree(from, to);
}

void LoadFileIntoStream(const TwString& path, TwStream& stream) {
    if (path.IsEmpty() || !PathExists(path)) {
        return;
    }
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    file.CopyStream(stream);
    file.Close();
}

void OpenFileForAppend(TwStdFileStream& fileStream, const TwString& path) {
    try {
        // Opened without Create, because Create would empty an existing file.
        fileStream.Open(path, TwStdFileStream::Mode::Write);
        fileStream.Seek(0, TwStream::FromEnd);
    } catch (const TwException&) {
        struct stat status {};
        // errno is read only when lstat has failed. Just ENOENT shows that the name is free; with
        // another error, such as a denied parent folder, the file may exist and the first
        // exception is passed on.
        if (GetLinkStatus(path, status) || errno != ENOENT) {
            // The file is there but cannot be opened: never empty it.
            try {
                // The open may have succeeded and only the seek failed, so the stream is closed
                // before the error leaves. A failure of the close is swallowed to keep the first
                // error.
                fileStream.Close();
            } catch (const TwException&) {
            }
            throw;
        }
        fileStream.Open(path, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    }
}
