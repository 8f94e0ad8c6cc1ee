// TwUpdateInstaller: the engine of the update installer window: the update check, the chosen
// entries downloaded, checked and installed into the installation one after another, and the
// update package a setup program carries in its own payload.
#pragma once

#include "foundation/datetime/datetime.h"
#include "foundation/thread/thread.h"
#include "setup/file_engine.h"
#include "setup/setup_progress.h"
#include "setup/update_check.h"
#include "xml/xml_item.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TwStream;

// What the window shows while the processing thread runs. Called on that thread; an
// implementation takes the locks its controls need. SetStatus is not used: the window has the
// processing text instead.
class TwUpdateInstallerView : public TwSetupProgress {
public:
    // The bold heading above the bars ("<b>Installing {0}...", rich text).
    virtual void SetProcessingText(const TwString& richText) = 0;
    // An information box owned by the window (rich text, untranslated "showinfo" texts too);
    // returns when the user has closed it.
    virtual void ShowInformation(const TwString& richText) = 0;
};

// Summary of the offers: what UpdateSummary shows and whether Process is enabled.
struct TwUpdateSummary {
    int updates = 0;
    std::int64_t updateBytes = 0;
    int tickedPackages = 0;
    int packages = 0;
    std::int64_t packageBytes = 0;
    // Updates plus ticked packages; Process is enabled exactly when this is above 0.
    int toProcess = 0;
    // The summary rich text of the window.
    TwString text;
};

// One installation folder ("setup.state" in it) and, in the update package mode, the running
// program's update information item and payload. Controls and reading of the results belong to
// one thread (the window's); ProcessAll runs on the processing thread (or on the caller's, in
// tests and on the command line).
class TwUpdateInstaller {
public:
    // Loads folder/"setup.state" and its "mainpath"; either failing throws "Software definition
    // file has not been found. Please reinstall the application."; a record without "name" throws
    // the required-attribute message. info (not owned, may be null) selects the update package
    // mode. defaultServer: the build's update server (empty: only the record's "updateaddress").
    TwUpdateInstaller(const TwString& folder, const TwXMLItem* info, const TwString& defaultServer);
    TwUpdateInstaller(const TwUpdateInstaller&) = delete;
    TwUpdateInstaller& operator=(const TwUpdateInstaller&) = delete;
    ~TwUpdateInstaller();

    // The window's title: the record's "name" and " update manager" (translated).
    TwString GetTitle() const;
    // The settings panel text of the update package mode (rich text).
    TwString GetPackageDescription() const;

    // Downloads the index and fills the two lists; true when either has an entry. Address and
    // index failures throw (Download's and LoadUpdateIndex's messages, and "Sorry. This software
    // does not support automatic updates.").
    bool CheckForUpdates();
    const std::vector<TwXMLItem*>& GetUpdates() const noexcept { return offers.updates; }
    const std::vector<TwXMLItem*>& GetPackages() const noexcept { return offers.packages; }
    // Ticks of the package rows (all start unticked).
    void SetPackageTicked(int index, bool ticked);
    bool IsPackageTicked(int index) const;
    TwUpdateSummary GetSummary() const;
    // The row text of an entry (rich text: size, time, name and description).
    static TwString GetRowText(const TwXMLItem& entry);

    // One GET of the update address + query; the body is returned. Connection failures throw
    // "Could not connect to the update server. ..." (with the maker's web address), failed
    // requests "Could not download a file from the update server.".
    std::string Download(const TwString& query, std::int64_t maxBytes,
                         TwSetupProgress* fileProgress);

    // The processing thread's work: in the update package mode the payload; otherwise the updates
    // and the ticked packages in order, stopping between entries when a stop was requested and
    // after an entry that asks for a restart. 1 after a restart, else 0; a TwException ends the
    // work and its message becomes the error text.
    int ProcessAll(TwUpdateInstallerView* view);
    // Asks ProcessAll to stop after the entry in progress.
    void RequestStop() noexcept { stopRequested.store(true); }
    const TwString& GetErrorText() const noexcept { return errorText; }

    // The payload of the update package mode (not owned).
    void SetPayload(TwStream* stream) noexcept { payload = stream; }

    // Installs one entry whose payload is the stream: the library is loaded and checked, the
    // record's "files" sections are merged with the library's, the files are written (each beside
    // its target, then renamed over it), and the record is saved. Before anything is written the
    // record lists the old and the new files (and keeps the old time), so that after a failure it
    // covers whatever is on disk; after success it is the merged record with the entry recorded.
    // Returns the entry's "restart".
    bool InstallPackage(const TwXMLItem& entry, TwStream& stream, TwUpdateInstallerView* view);
    // Downloads the entry ("op=getupdate&updatename=" + its file name stem), checks it against the
    // index's digests and installs it.
    bool DownloadAndInstall(const TwXMLItem& entry, TwUpdateInstallerView* view);

    const TwXMLItem& GetRecord() const noexcept { return record; }
    const TwDateTime& GetInstallationTime() const noexcept { return installationTime; }
    const TwString& GetMainPath() const noexcept { return mainPath; }
    // The number of entries ProcessAll works through (set by GetSummary's counts).
    int GetEntriesToProcess() const;

private:
    void SaveRecord(const TwXMLItem& root);

    TwString folder;
    TwString mainPath;
    TwXMLItem record;
    TwDateTime installationTime;
    TwXMLItem index;
    TwString defaultServer;
    TwUpdateAddress address;
    bool addressKnown = false;
    TwUpdateOffers offers;
    std::vector<bool> ticks;
    const TwXMLItem* info = nullptr;
    TwStream* payload = nullptr;
    TwFileEngine engine;
    TwString errorText;
    // The total bar of ProcessAll: entries to install and installed.
    int entriesTotal = 0;
    int entriesDone = 0;
    std::atomic<bool> stopRequested{false};
};

// The processing thread of the update installer window: its body runs ProcessAll with the view.
// The window sets SetNotifyWindows and connects `finished` before Start.
class TwUpdateProcessingThread : public TwThread {
public:
    TwUpdateProcessingThread(TwUpdateInstaller& installer, TwUpdateInstallerView* view) noexcept
        : installer(installer), view(view) {}
    ~TwUpdateProcessingThread() override;

protected:
    int Thread() override;

private:
    TwUpdateInstaller& installer;
    TwUpdateInstallerView* view;
};

// The build's update server (TW_SETUP_UPDATE_SERVER, empty by default).
const char* GetDefaultUpdateServer() noexcept;

// The update installer window as the maintenance modes reach it. The window (built on top of
// the engine) implements it; the command line has its own.
class TwUpdateInstallerFrontEnd {
public:
    virtual ~TwUpdateInstallerFrontEnd();
    // Shows the window without a modal loop, before the check downloads the index.
    virtual void Show(TwUpdateInstaller& installer) = 0;
    // Runs the window modally: the lists (or the package text) and Process, whose processing
    // thread is a TwUpdateProcessingThread over installer. Returns when the window closed.
    virtual void RunModal(TwUpdateInstaller& installer) = 0;
    // Message boxes owned by the window (or without owner before it exists).
    virtual void ShowInformation(const TwString& text) = 0;
    virtual void ShowError(const TwString& text) = 0;
};

// Maintenance with "update", the uninstall window's Update button and the check after an
// installation: the engine over folder/"setup.state", Show, CheckForUpdates, and RunModal when
// anything is offered, else "No updates or packages are available at the moment.". Without an
// update server that is said as an information; the other address failures ("Sorry. This
// software does not support automatic updates.") are shown as an error; every other TwException
// (construction, network, index) leaves the function.
void RunUpdateInstaller(const TwString& folder, TwUpdateInstallerFrontEnd& frontEnd);

// The update package mode: the engine with the update information item and the payload, run
// modally.
void RunUpdatePackageInstaller(const TwString& folder, const TwXMLItem& info, TwStream& payload,
                               TwUpdateInstallerFrontEnd& frontEnd);

// A setup program whose definition carries "updateinformation": finds the installation through
// the uninstall entry of the key store ("UninstallString" of the installation name), installs the
// payload into it and, when that succeeded, replaces the installed setup program with this
// program's image (written beside it, then renamed over it). No installation found: the error
// box "No installation has been found on this computer. ..." and nothing else. Returns whether
// the package was installed.
bool InstallUpdatePackage(const TwXMLItem& definition, TwStream& payload,
                          const TwString& programPath, const TwString& keyStoreFolder,
                          TwUpdateInstallerFrontEnd& frontEnd);

// After the setup window installed: when the definition's root has "updateaddress", the update
// choice has "enabled" (default 1) not 0 and setupPath (the installed program) is not empty,
// RunUpdateInstaller on setupPath's folder. The choice is the success page's ("executeupdate" in
// "onsuccess"), else the root's "executeupdate" element (added empty when missing).
// Returns whether the check ran. The exceptions of RunUpdateInstaller pass.
bool OfferUpdatesAfterInstall(TwXMLItem& definition, const TwString& setupPath,
                              TwUpdateInstallerFrontEnd& frontEnd);
