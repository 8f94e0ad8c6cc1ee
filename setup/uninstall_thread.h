// UninstallThread: removes an installation recorded in "setup.state": its files, links, the
// uninstall entry and the record itself.
#pragma once

#include "foundation/thread/thread.h"
#include "setup/file_engine.h"
#include "setup/path_macros.h"

class TwSetupProgress;
class TwXMLItem;

// What one removal works on; the record and progress are borrowed, alive for the thread's run;
// the macros are the thread's own copy.
struct TwUninstallRequest {
    // The loaded "setup.state".
    TwXMLItem* definition = nullptr;
    // The main installation folder, where "setup.state" lies.
    TwString mainPath;
    TwSetupProgress* progress = nullptr;
    TwPathMacros macros;
};

// The body removes the installation once. Files and folders that cannot be removed are counted
// (GetFailures). A framework error ends the body (exit code -1) with its message as error text;
// what was done stays done. "setup.state" and the uninstall entry go together: when the entry
// cannot be deleted, "setup.state" stays too. The installed setup program stays.
class UninstallThread : public TwThread {
public:
    explicit UninstallThread(const TwUninstallRequest& request);
    ~UninstallThread() override;

    int GetFailures() const noexcept { return engine.GetFailures(); }
    // The files kept on purpose (presets, shared styles), which are no failures.
    const TwStringList& GetKeptFiles() const noexcept { return engine.GetKeptFiles(); }
    const TwString& GetErrorText() const noexcept { return errorText; }

    // The removal on the calling thread (what the body runs); throws framework errors.
    void Uninstall();

protected:
    int Thread() override;

private:
    TwUninstallRequest request;
    TwFileEngine engine;
    bool adminRights = false;
    TwString errorText;
};
