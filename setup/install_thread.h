// TwInstallThread: one installation in the background: the files, the installed setup program,
// the uninstall entry, the links and "setup.state".
#pragma once

#include "foundation/thread/thread.h"
#include "setup/file_engine.h"
#include "setup/installed_paths.h"
#include "setup/path_macros.h"

class TwLargeResourceLibrary;
class TwSetupProgress;
class TwXMLItem;

// What one installation works on; the definition, library and progress are borrowed and must
// outlive the thread's run. Nothing else touches the definition while it runs. The macros are the
// thread's own copy, so the caller may change or drop its own while the thread runs.
struct TwInstallRequest {
    TwXMLItem* definition = nullptr;
    TwLargeResourceLibrary* library = nullptr;
    // The running setup program; its bytes before the payload become the installed copy.
    TwString programPath;
    // The folder of the first "directory": setup program and "setup.state" go there.
    TwString mainPath;
    TwInstallScope scope;
    TwPathMacros macros;
    TwSetupProgress* progress = nullptr;
    // The key store the uninstall entry goes to (GetKeyStoreFolder of the scope).
    TwString keyStoreFolder;
    // The maker's web address for the entry's "URLInfoAbout" (a build setting; may be empty).
    TwString webAddress;
    // Folders made for this run before it started (those of the chosen directories): an aborted
    // run removes them again when they are empty.
    TwInstalledPaths createdFolders;
};

// The body runs the installation once; a framework error stops it and its message becomes the
// error text. A stop requested while the files are written (RequestStop, then the progress's
// next report throws) aborts the run: the files it wrote and the folders it made are removed
// again, and nothing is recorded. After any other failure what was done stays done and recorded:
// once files may have been written, the setup program, the uninstall entry and "setup.state" are
// written all the same. The entry is taken back when "setup.state" could not be saved (neither is
// left without the other).
class TwInstallThread : public TwThread {
public:
    explicit TwInstallThread(const TwInstallRequest& request);
    ~TwInstallThread() override;

    // Empty after a successful run. Read after the thread has ended.
    const TwString& GetErrorText() const noexcept { return errorText; }
    // The installed setup program's path (set by the run).
    const TwString& GetSetupPath() const noexcept { return setupPath; }
    // The last run was stopped and what it wrote has been taken back. Read after it has ended.
    bool IsAborted() const noexcept { return aborted; }

    // The installation on the calling thread (what the body runs); throws framework errors.
    void Install();

protected:
    int Thread() override;

private:
    void InstallSetupProgram();
    void WriteUninstallEntry();
    void RemoveUninstallEntry() noexcept;
    // "setup.state" with the main path and scope; when it cannot be saved the entry goes too.
    void SaveState();
    void SaveStateOrRemoveEntry() noexcept;
    // After a failed or stopped file run: the setup program, the entry and the record, so that
    // the uninstaller (or the next installation) finds and removes what was written.
    void RecordPartialInstallation() noexcept;
    // After a stop: removes what the run wrote and made.
    void TakeBack() noexcept;

    TwInstallRequest request;
    TwFileEngine engine;
    TwString setupPath;
    TwString errorText;
    bool aborted = false;
};

// The sub-key of the uninstall entry: the root's "installationname", else its "name". A name
// with a "\" or an empty one throws "Invalid installation name.".
TwString GetInstallationName(const TwXMLItem& root);
