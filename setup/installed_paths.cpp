// The record of what one installation run has made, and its removal.
#include "setup/installed_paths.h"

#include "foundation/core/exception.h"
#include "streams/file_operations.h"
#include "streams/path.h"

void TwInstalledPaths::CreateFolder(const TwString& path) {
    TwStringList missing;
    for (TwString folder = path;
         !folder.IsEmpty() && folder != TwString("/") && !PathExists(folder);
         folder = GetPathDirectory(folder)) {
        missing.Insert(0, folder);
    }
    CreatePath(path);
    for (const TwString& folder : missing) {
        folders.Add(folder);
    }
}

void TwInstalledPaths::AddFile(const TwString& path) {
    files.Add(path);
}

void TwInstalledPaths::RemoveAll() noexcept {
    for (int index = files.Count() - 1; index >= 0; --index) {
        try {
            if (PathExists(files[index])) {
                RemoveFile(files[index]);
            }
        } catch (const TwException&) {
            // A file that cannot go stays.
        }
    }
    for (int index = folders.Count() - 1; index >= 0; --index) {
        try {
            if (PathExists(folders[index])) {
                RemoveEmptyDirectory(folders[index]);
            }
        } catch (const TwException&) {
            // Not empty (something else was put there) or not removable: it stays.
        }
    }
    Clear();
}

void TwInstalledPaths::Clear() noexcept {
    files.Clear();
    folders.Clear();
}
