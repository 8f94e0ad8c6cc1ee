// The directory iterator and the folder listings.
#include "streams/directory.h"

#include "streams/path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// True for "." and ".." only; names such as ".profile" or "..." are ordinary entries. The tests
// stop at the terminator, so short names are not read past their end.
bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace

// The filter list is kept as a pointer, not copied, so it must outlive the iterator.
TwDirectoryIterator::TwDirectoryIterator(const TwString& path, bool includeDirectories,
                                         bool includeFiles, const TwFileFilterList* filters)
    : path(path), includeDirectories(includeDirectories), includeFiles(includeFiles),
      filters(filters) {
    if (path.IsEmpty()) {
        // The drives: this system has the one root.
        rootPending = includeDirectories;
        return;
    }
    if (!DirectoryExists(path)) {
        // PathExists is evaluated first: a path that exists but is no folder gives ENOTDIR,
        // otherwise errno is taken as that lookup left it.
        const int error = PathExists(path) ? ENOTDIR : errno;
        ThrowFileSystemError("Could not access path \"{0}\" to get file list.", error, path);
    }
    const TwCharBuffer native = ToNativePath(path);
    // A folder that cannot be opened gives an empty listing.
    folder = ::opendir(native.GetChars());
}

TwDirectoryIterator::~TwDirectoryIterator() {
    CloseFolder();
}

void TwDirectoryIterator::CloseFolder() noexcept {
    if (folder != nullptr) {
        ::closedir(folder);
        // Cleared so that the destructor does not close the handle again and further Next calls
        // return false.
        folder = nullptr;
    }
}

bool TwDirectoryIterator::Next(TwDirectoryEntry& entry) {
    // Given once: the flag is cleared, and with no folder open the next call ends the listing.
    if (rootPending) {
        rootPending = false;
        entry.name = TwString("/");
        entry.isDirectory = true;
        entry.isSymbolicLink = false;
        return true;
    }
    while (folder != nullptr) {
        errno = 0;
        const dirent* record = ::readdir(folder);
        if (record == nullptr) {
            CloseFolder();
            return false;
        }
        if (IsDotEntry(record->d_name)) {
            continue;
        }
        TwDirectoryEntry candidate;
        candidate.name = FromNativePath(record->d_name);
        unsigned char type = record->d_type;
        // Some file systems do not report a type in the record. The lookup does not follow links,
        // so a link is still recognised; if it fails, the entry counts as a file.
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(folder), record->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
            }
        }
        candidate.isSymbolicLink = type == DT_LNK;
        candidate.isDirectory = type == DT_DIR;
        if (candidate.isSymbolicLink) {
            // A link is shown as what it points at.
            struct stat status {};
            // Flags of 0 make this lookup follow the link. A dangling link fails it and is listed
            // as a file, while isSymbolicLink stays set so that recursion can skip linked folders.
            candidate.isDirectory = ::fstatat(::dirfd(folder), record->d_name, &status, 0) == 0 &&
                                    S_ISDIR(status.st_mode);
        }
        if (Accept(candidate)) {
            // The caller's entry is written only for an accepted candidate; at the end of the
            // listing it keeps its previous value.
            entry = candidate;
            return true;
        }
    }
    return false;
}

bool TwDirectoryIterator::Accept(const TwDirectoryEntry& entry) const {
    // Name filters apply to files alone; folders pass whatever their extension.
    if (entry.isDirectory) {
        return includeDirectories;
    }
    return includeFiles && FileNameMatchesFilters(entry.name, filters);
}

bool FileNameMatchesFilters(const TwString& name, const TwFileFilterList* filters) {
    // No list accepts every name, whereas an empty list accepts none, as the loop finds no match.
    if (filters == nullptr) {
        return true;
    }
    const TwString extension = GetFileExtension(name);
    for (const TwFileFilter* filter : *filters) {
        if (filter == nullptr) {
            continue;
        }
        const int count = filter->extensions.Count();
        // A filter without extensions matches every file. The binary search needs the extensions
        // kept sorted in the order it compares by.
        if (count == 0 || BinarySearchString(0, count - 1, filter->extensions, extension) >= 0) {
            return true;
        }
    }
    return false;
}

TwDirectoryCallback::~TwDirectoryCallback() = default;

void ListDirectoryFiles(bool includeDirectories, bool includeFiles, const TwString& relativeTo,
                        const TwString& path, bool recurse, TwStringList& out,
                        const TwFileFilterList* filters, TwDirectoryCallback* callback) {
    const TwString folder = GetFullPath(path);
    // The prefix only shapes the listed names, while folder is used for disk access. With a prefix
    // of "b", the entry "c.txt" is listed under "b".
    TwString prefix = folder;
    if (!relativeTo.IsEmpty()) {
        prefix = GetRelativePath(folder, GetFullPath(relativeTo));
    }
    if (IsDirectoryPath(folder)) {
        CollectDirectoryEntries(includeDirectories, includeFiles, folder, prefix, recurse, out,
                                filters, callback);
        if (!recurse) {
            // Sorts the whole list, including anything the caller had already put in it. A
            // recursive listing keeps the order of discovery instead, each folder's contents
            // following it.
            out.Sort();
        }
    } else if (PathExists(folder) && includeFiles &&
               FileNameMatchesFilters(GetFileName(folder), filters)) {
        // A path that names a file lists just that file; a path that does not exist adds nothing
        // and does not throw.
        out.Add(prefix);
    }
}

void CollectDirectoryEntries(bool includeDirectories, bool includeFiles, const TwString& folder,
                             const TwString& prefix, bool recurse, TwStringList& out,
                             const TwFileFilterList* filters, TwDirectoryCallback* callback) {
    // Asked before the folder is opened, the starting folder included. Refusing skips the whole
    // subtree, though the parent's loop may already have listed the folder's own name.
    if (callback != nullptr && !callback->EnterDirectory(folder)) {
        return;
    }
    // Recursion needs the folders even when they are not to be listed, so the iterator returns
    // them and the includeDirectories test in the loop keeps them out of the result.
    TwDirectoryIterator iterator(folder, includeDirectories || recurse, includeFiles, filters);
    TwDirectoryEntry entry;
    while (iterator.Next(entry)) {
        const TwString name = CombinePath(prefix, entry.name);
        if (!entry.isDirectory) {
            out.Add(name);
            continue;
        }
        if (includeDirectories) {
            out.Add(name);
        }
        // Links are not descended into (they may loop), nor are the drives of an empty path.
        if (recurse && !entry.isSymbolicLink && !folder.IsEmpty()) {
            // The disk path and the listed name grow side by side. This level's iterator stays
            // open during the call, so each level of depth holds one open folder.
            CollectDirectoryEntries(includeDirectories, includeFiles,
                                    CombinePath(folder, entry.name), name, recurse, out, filters,
                                    callback);
        }
    }
}
