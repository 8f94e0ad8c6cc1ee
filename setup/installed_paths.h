// TwInstalledPaths: the files and folders one installation run has made, so that an aborted run
// can take them back.
#pragma once

#include "foundation/text/string_list.h"

// Filled by the thread that installs (or, for the folders of the directory page, by the GUI
// thread before that thread starts); not shared while it is filled.
class TwInstalledPaths {
public:
    // Creates the folder with its missing parents (CreatePath) and records the folders that did
    // not exist before, parents first. Throws what CreatePath throws.
    void CreateFolder(const TwString& path);
    // A file the run wrote (new or replaced).
    void AddFile(const TwString& path);

    // Deletes the recorded files, then removes the recorded folders that are empty, the last
    // made first; what cannot be removed stays. Clears the record.
    void RemoveAll() noexcept;
    void Clear() noexcept;

private:
    TwStringList files;
    TwStringList folders;
};
