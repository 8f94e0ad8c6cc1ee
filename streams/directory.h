// Directory listing: the directory iterator, file-type filters and the folder listings.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "foundation/text/string_list.h"

#include <dirent.h>

// A file type of the listings and the file dialogs. Extensions are stored without the dot and
// sorted ascending (TwStringList::Sort), because they are searched with BinarySearchString; they
// match without regard to ASCII case. No extension at all accepts every file.
struct TwFileFilter {
    TwString description;
    TwStringList extensions;
};

// A list of filters, borrowed by the listing functions (never owned).
using TwFileFilterList = TwList<TwFileFilter*>;

// One listed entry: the bare name (or "/" when the drives are listed) and whether it is a folder.
// A symbolic link is a folder when it points at one; isSymbolicLink tells that it is a link, so
// that deleting and copying never go through it.
struct TwDirectoryEntry {
    TwString name;
    bool isDirectory = false;
    bool isSymbolicLink = false;
};

// Lists one folder, or with an empty path the drives (here the one root "/"). Entries "." and
// ".." never appear; the order is the system's. One thread uses an iterator; it owns its open
// folder and closes it when destroyed.
class TwDirectoryIterator {
public:
    // Empty path: lists "/" as a folder when includeDirectories is set, else nothing. Otherwise a
    // path that is not an existing folder (DirectoryExists) throws "Could not access path \"{0}\"
    // to get file list." with the system's error text; a folder that cannot be opened gives an
    // empty listing. filters may be null (every file).
    TwDirectoryIterator(const TwString& path, bool includeDirectories, bool includeFiles,
                        const TwFileFilterList* filters);
    ~TwDirectoryIterator();
    TwDirectoryIterator(const TwDirectoryIterator&) = delete;
    TwDirectoryIterator& operator=(const TwDirectoryIterator&) = delete;

    // Fills the next accepted entry; false at the end (the folder is then closed).
    bool Next(TwDirectoryEntry& entry);

    // The entry test of Next: a folder when includeDirectories is set; a file when includeFiles
    // is set and there is no filter list, or a filter has no extensions, or the name's extension
    // (GetFileExtension) is in a filter's sorted list. Filters are tried in order.
    bool Accept(const TwDirectoryEntry& entry) const;

    const TwString& GetPath() const noexcept { return path; }

private:
    void CloseFolder() noexcept;

    TwString path;
    bool includeDirectories;
    bool includeFiles;
    const TwFileFilterList* filters;
    DIR* folder = nullptr;
    bool rootPending = false;
};

// Whether a file name passes the filters as in TwDirectoryIterator::Accept (null: every file).
bool FileNameMatchesFilters(const TwString& name, const TwFileFilterList* filters);

// Asked for every folder before CollectDirectoryEntries lists it.
class TwDirectoryCallback {
public:
    virtual ~TwDirectoryCallback();
    // folder is the full path; false skips the folder and everything below it.
    virtual bool EnterDirectory(const TwString& folder) = 0;
};

// Appends the names of path's entries to out. path is made absolute (GetFullPath); names are
// CombinePath of relativeTo and the entry's name, where relativeTo (made absolute) is turned into
// GetRelativePath (path, relativeTo), and an empty relativeTo means path itself (full paths).
// A folder's listing is sorted (TwStringList::Sort) unless recurse is set, which keeps the order
// of discovery with each folder's name before its contents; recursion does not descend into
// symbolic links, nor into the drives of an empty path. A path that is a file is appended as
// relativeTo when includeFiles is set and it passes the filters; a missing path adds nothing.
void ListDirectoryFiles(bool includeDirectories, bool includeFiles, const TwString& relativeTo,
                        const TwString& path, bool recurse, TwStringList& out,
                        const TwFileFilterList* filters, TwDirectoryCallback* callback);

// The recursive worker of ListDirectoryFiles: lists folder (asking callback first, when given)
// and appends CombinePath of prefix and each name; folders are descended into when recurse is
// set (with directories listed when includeDirectories or recurse is set).
void CollectDirectoryEntries(bool includeDirectories, bool includeFiles, const TwString& folder,
                             const TwString& prefix, bool recurse, TwStringList& out,
                             const TwFileFilterList* filters, TwDirectoryCallback* callback);
