// The update installer's engine: check, download, digest check and installation of entries.
#include "setup/update_installer.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "setup/definition.h"
#include "setup/install_thread.h"
#include "setup/installer_utilities.h"
#include "setup/path_macros.h"
#include "setup/registry_key.h"
#include "setup/secure_fetch.h"
#include "setup/setup_application.h"
#include "setup/sfx.h"
#include "streams/http_stream.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/large_resource_library.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

// The sections come in document order, which MergeSections relies on to pair them by position. The
// pointers belong to root's tree and last as long as it does.
std::vector<TwXMLItem*> FilesSections(const TwXMLItem& root) {
    std::vector<TwXMLItem*> sections;
    for (TwXMLItem* item : root.GetSubItems()) {
        if (IsNamed(*item, "files")) {
            sections.push_back(item);
        }
    }
    return sections;
}

// "removelastfilefrompath": a "currentpath" that ends in a file name (one with a ".") becomes
// its folder.
void DropLastFile(TwXMLItem& element) {
    // Without an "enabled" flag the element is left as it is, and its "currentpath" is not even
    // required.
    if (!GetDefinitionFlag(element, "enabled", false)) {
        return;
    }
    const TwString path = element.GetRequiredAttribute(TwString("currentpath"));
    // A backslash is looked for first and a slash only when there is none. In "A\B\c.txt" the
    // separator is at 3 and "c.txt" has a dot, so the folder remains; "A\B" ends in "B" and stays.
    // With no separator at all, -1 makes the whole path the last part.
    int separator = path.LastIndexOf(u'\\');
    if (separator < 0) {
        separator = path.LastIndexOf(u'/');
    }
    const TwString last = path.Substring(separator + 1, path.GetLength() - separator - 1);
    if (last.IndexOf(u'.') >= 0) {
        element.SetAttribute(TwString("currentpath"), GetPathDirectory(path));
    }
}

// Merges the package's "files" sections into the record's, pair by pair. keepOld keeps the
// record's own "file" and "dir" items beside the new ones.
void MergeSections(TwXMLItem& record, const TwXMLItem& package, bool keepOld) {
    const std::vector<TwXMLItem*> targets = FilesSections(record);
    const std::vector<TwXMLItem*> sources = FilesSections(package);
    // Sections are matched by position alone; those without a partner on the other side are left
    // unmerged.
    for (std::size_t i = 0; i < targets.size() && i < sources.size(); ++i) {
        TwXMLItem& a = *targets[i];
        const TwXMLItem& b = *sources[i];
        // The package sets this flag, but the paths that change are the record's: the section
        // itself and its "copy" items.
        if (GetDefinitionFlag(b, "removelastfilefrompath", false)) {
            try {
                DropLastFile(a);
                for (TwXMLItem* copy : a.GetSubItems()) {
                    if (IsNamed(*copy, "copy")) {
                        DropLastFile(*copy);
                    }
                }
            } catch (const TwException&) {
                // An enabled element without "currentpath" ends up here, since the place of its
                // files cannot be worked out.
                TwThrow(TwString("Installation log is not complete. Please download and use the "
                                 "newest installer. There is no need to remove current "
                                 "installation."));
            }
        }
        // Without the old items, the merged section names just the package's files, which is what
        // the engine is to install.
        if (!keepOld) {
            a.RemoveSubItems(TwString("file"));
            a.RemoveSubItems(TwString("dir"));
        }
        for (const TwXMLItem* item : b.GetSubItems()) {
            // The package's "copy" items are left out, so the ones already in the record stay in
            // force.
            if (!IsNamed(*item, "copy")) {
                a.AddSubItem(item->name)->Assign(*item);
            }
        }
    }
}

// The file engine's reports: the operation and the file bar go to the window; the total bar
// counts entries there.
class TwEntryProgress final : public TwSetupProgress {
public:
    // The view may be null, so each report that is passed on tests it first.
    explicit TwEntryProgress(TwSetupProgress* view) noexcept : view(view) {}
    void SetStatus(const TwString&) override {}
    void SetOperation(const TwString& text) override {
        if (view != nullptr) {
            view->SetOperation(text);
        }
    }
    void SetFileProgress(std::int64_t maximum, std::int64_t position) override {
        if (view != nullptr) {
            view->SetFileProgress(maximum, position);
        }
    }
    void SetTotalProgress(std::int64_t, std::int64_t) override {}

private:
    TwSetupProgress* view;
};

// Rewinds first, so the result does not depend on where the stream stood, and reads 64 KiB at a
// time until a read gives nothing. The stream is left at its end.
std::string ReadWhole(TwStream& stream) {
    stream.Seek(0, 0);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::int32_t count = stream.Read(buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

} // namespace

const char* GetDefaultUpdateServer() noexcept {
    return TW_SETUP_UPDATE_SERVER;
}

// A null info means updates are looked up on the server; otherwise info describes the single
// payload given through SetPayload. It is borrowed and must outlive the installer. An unreadable
// "setup.state" and one without "mainpath" give the same message, because neither can be worked
// with.
TwUpdateInstaller::TwUpdateInstaller(const TwString& folder, const TwXMLItem* info,
                                     const TwString& defaultServer)
    : folder(folder), defaultServer(defaultServer), info(info) {
    try {
        record.LoadFromFile(CombinePath(folder, TwString("setup.state")));
        mainPath = record.GetRequiredAttribute(TwString("mainpath"));
    } catch (const TwException&) {
        TwThrowTranslated(
            "Software definition file has not been found. Please reinstall the application.");
    }
    (void)record.GetRequiredAttribute(TwString("name"));
    // The leading "::" picks the free function of update_check.h. A missing time does not fail the
    // constructor, unlike a missing name.
    installationTime = ::GetInstallationTime(record);
}

TwUpdateInstaller::~TwUpdateInstaller() = default;

TwString TwUpdateInstaller::GetTitle() const {
    return record.GetRequiredAttribute(TwString("name")).Concat(TranslateText(" update manager"));
}

TwString TwUpdateInstaller::GetPackageDescription() const {
    if (info == nullptr) {
        return TwString();
    }
    // A missing "package" flag means an update, as it does in SelectUpdates and InstallPackage.
    const TwString intro =
        GetDefinitionFlag(*info, "package", false)
            ? TranslateText("<justify>You are going to install a package with following "
                            "information:<p><p>")
            : TranslateText("<justify>You are going to install an update with following "
                            "information:<p><p>");
    return intro.Concat(TwFormat::Format(TwString("<b>{0}</b><p><p>{1}"),
                                         info->GetAttribute(TwString("name")), info->text));
}

// Starts over on each call, with the address worked out again. After an exception there are no
// offers, so a later ProcessAll cannot install entries of an earlier check.
bool TwUpdateInstaller::CheckForUpdates() {
    address = GetUpdateAddress(record, defaultServer);
    addressKnown = true;
    // The offers point into index, so they are dropped before its content is cleared.
    offers = TwUpdateOffers();
    ticks.clear();
    index.ClearContent();
    LoadUpdateIndex(Download(TwString("op=getindex"), TwMaxUpdateIndexBytes, nullptr), index);
    offers = SelectUpdates(index, record, installationTime);
    // One tick per package, at the same position and all off; GetSummary and ProcessAll index both
    // lists together.
    ticks.assign(offers.packages.size(), false);
    return !offers.updates.empty() || !offers.packages.empty();
}

void TwUpdateInstaller::SetPackageTicked(int position, bool ticked) {
    // Positions outside the list are ignored here and read as not ticked in IsPackageTicked.
    if (position >= 0 && position < static_cast<int>(ticks.size())) {
        ticks[static_cast<std::size_t>(position)] = ticked;
    }
}

bool TwUpdateInstaller::IsPackageTicked(int position) const {
    return position >= 0 && position < static_cast<int>(ticks.size()) &&
           ticks[static_cast<std::size_t>(position)];
}

// Counts all offered updates but just the ticked packages: with two updates and one of three
// packages ticked, toProcess is 3. It is worked out anew on each call, so it follows the ticks.
TwUpdateSummary TwUpdateInstaller::GetSummary() const {
    TwUpdateSummary summary;
    summary.updates = static_cast<int>(offers.updates.size());
    for (const TwXMLItem* update : offers.updates) {
        summary.updateBytes += GetDefinitionSize(*update, "size");
    }
    summary.packages = static_cast<int>(offers.packages.size());
    for (std::size_t i = 0; i < offers.packages.size(); ++i) {
        if (ticks[i]) {
            summary.packageBytes += GetDefinitionSize(*offers.packages[i], "size");
            ++summary.tickedPackages;
        }
    }
    summary.toProcess = summary.updates + summary.tickedPackages;
    // The values are inserted in the order of the placeholders: {2} is the ticked packages and {3}
    // all offered ones, while {5} adds the update bytes to those of the ticked packages.
    TwFormat format(TranslateText(
        "<tr><td><p>Number of updates: {0}<p>Size: {1}</td><td><p>Number of packages: {2} of "
        "{3}<p>Size: {4}</td><td valign=center><p><b>To download: <cred>{5}</cred></b>"));
    format.InsertInt64(summary.updates);
    format.InsertString(FormatByteSize(summary.updateBytes));
    format.InsertInt64(summary.tickedPackages);
    format.InsertInt64(summary.packages);
    format.InsertString(FormatByteSize(summary.packageBytes));
    format.InsertString(FormatByteSize(summary.updateBytes + summary.packageBytes));
    summary.text = format.GetString();
    return summary;
}

int TwUpdateInstaller::GetEntriesToProcess() const {
    // With a payload there is exactly one entry, and no offers are consulted.
    return info != nullptr ? 1 : GetSummary().toProcess;
}

// Expects an entry that SelectUpdates has accepted: a missing name or time, or a time that does
// not parse, throws here.
TwString TwUpdateInstaller::GetRowText(const TwXMLItem& entry) {
    TwString description = entry.text;
    description.RemoveLineFeeds();
    TwFormat format("<tr><td valign=center width=140><center>{0}<center><i>{1}</i></td><td>"
                    "<justify><b>{2}</b></justify>{3}</td></tr>");
    format.InsertString(FormatByteSize(GetDefinitionSize(entry, "size")));
    format.InsertString(TwDateTime::Parse(entry.GetRequiredAttribute(TwString("time"))).ToString());
    format.InsertString(entry.GetRequiredAttribute(TwString("name")));
    format.InsertString(description);
    return format.GetString();
}

// Returns the whole reply in memory, limited to maxBytes. Fetch errors are replaced by a message
// for the user, so the technical cause does not reach the caller.
std::string TwUpdateInstaller::Download(const TwString& query, std::int64_t maxBytes,
                                        TwSetupProgress* fileProgress) {
    // CheckForUpdates sets the address beforehand; any other first caller has it worked out here,
    // and that may throw the errors of GetUpdateAddress.
    if (!addressKnown) {
        address = GetUpdateAddress(record, defaultServer);
        addressKnown = true;
    }
    if (fileProgress != nullptr) {
        fileProgress->SetFileProgress(100, 0);
    }
    TwFetchOptions options;
    options.maxBytes = maxBytes;
    options.redirects = 5;
    if (fileProgress != nullptr) {
        // The callback holds the plain pointer, so the progress object must live until the fetch
        // returns.
        options.progress = [fileProgress](std::int64_t total, std::int64_t received) {
            fileProgress->SetFileProgress(total, received);
        };
    }
    try {
        return TwFetch(address.GetURL(query), options);
    } catch (const TwException& exception) {
        // A failed connection gets its own text, as the likely cause lies on the user's side; all
        // other fetch errors share the general one below.
        if (exception.GetCode() == TwFetchConnectFailed) {
            TwThrow(TranslateText(
                TwString("Could not connect to the update server. The computer probably does not "
                         "have internet access. Please check ")
                    .Concat(TwString(TwSetupApplication::GetWebAddress()))
                    .Concat(TwString(" for potential updates."))));
        }
        TwThrowTranslated("Could not download a file from the update server.");
    }
}

// Returns 1 when an installed entry asks for a restart, which leaves the remaining ones for
// another run. Finishing, being stopped and failing all return 0; a failure is told apart by the
// error text, which is why that is cleared first.
int TwUpdateInstaller::ProcessAll(TwUpdateInstallerView* view) {
    errorText = TwString();
    try {
        if (info != nullptr) {
            if (payload == nullptr) {
                TwThrowTranslated(
                    "The update has not been downloaded correctly. Please try again.");
            }
            entriesTotal = 1;
            // The restart wish is ignored for a single payload, as no further entries wait.
            entriesDone = 0;
            (void)InstallPackage(*info, *payload, view);
            return 0;
        }
        entriesTotal = GetEntriesToProcess();
        entriesDone = 0;
        if (view != nullptr) {
            view->SetTotalProgress(entriesTotal, 0);
        }
        for (const TwXMLItem* update : offers.updates) {
            // The stop request is looked at between entries, so an entry that has been started is
            // carried through and its record saved.
            if (stopRequested.load()) {
                return 0;
            }
            if (DownloadAndInstall(*update, view)) {
                return 1;
            }
        }
        for (std::size_t i = 0; i < offers.packages.size(); ++i) {
            if (stopRequested.load()) {
                return 0;
            }
            // The tick is tested first, so an unticked package is not even downloaded.
            if (ticks[i] && DownloadAndInstall(*offers.packages[i], view)) {
                return 1;
            }
        }
    } catch (const TwException& exception) {
        // The first failure ends the run. Entries installed before it stay, since InstallPackage
        // saves the record after each one.
        errorText = exception.GetMessage();
    }
    return 0;
}

bool TwUpdateInstaller::DownloadAndInstall(const TwXMLItem& entry, TwUpdateInstallerView* view) {
    const TwString name = entry.GetRequiredAttribute(TwString("name"));
    if (view != nullptr) {
        view->SetProcessingText(TwFormat::Format(TranslateText("<b>Installing {0}..."), name));
        view->SetOperation(TwFormat::Format(TranslateText("Downloading {0}..."), name));
    }
    // The server is asked for the file name without its extension: "fix.bin" is requested as
    // "fix".
    const TwString updateName =
        GetFileNameWithoutExtension(entry.GetRequiredAttribute(TwString("filename")));
    const std::string bytes =
        Download(TwString("op=getupdate&updatename=").Concat(EncodeFormValue(updateName)),
                 TwMaxUpdateEntryBytes, view);
    // Must come before InstallPackage: it throws on a mismatch, and then neither the record nor a
    // file has been touched.
    CheckEntryDigest(entry, bytes);
    TwMemoryStream stream;
    if (!bytes.empty()) {
        // The download limit of 1 GiB keeps the size within 32 bits.
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    return InstallPackage(entry, stream, view);
}

// Installs one entry in an order that keeps "setup.state" usable throughout: write a record
// covering old and new files, change the files, then write the final record. Returns whether the
// entry asks for a restart.
bool TwUpdateInstaller::InstallPackage(const TwXMLItem& entry, TwStream& stream,
                                       TwUpdateInstallerView* view) {
    const bool package = GetDefinitionFlag(entry, "package", false);
    if (!package) {
        const TwDateTime time = TwDateTime::Parse(entry.GetRequiredAttribute(TwString("time")));
        // SelectUpdates has filtered downloaded entries, but a single payload arrives here
        // unfiltered. The time compared is the one read by the constructor; installing an update
        // does not move it, so several offered updates can follow one another in a run.
        if (time.ToMicroseconds() <= installationTime.ToMicroseconds()) {
            TwThrowTranslated("This update is already installed.");
        }
    }
    const TwString name = entry.GetRequiredAttribute(TwString("name"));
    if (view != nullptr) {
        view->SetProcessingText(
            TwFormat::Format(TranslateText("<b>Installing <i>{0}</i>..."), name));
    }
    // The library reads from a copy of the payload that stays put while the files are written.
    TwMemoryStream source;
    {
        // The inner block releases this string as soon as it is copied, before the library is
        // opened.
        const std::string bytes = ReadWhole(stream);
        if (!bytes.empty()) {
            source.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        }
    }
    TwLargeResourceLibrary library;
    try {
        source.Seek(0, 0);
        library.Open(source);
    } catch (const TwException&) {
        // Whatever the library cannot open is reported as a bad download; nothing has been written
        // at this point.
        TwThrowTranslated("The update has not been downloaded correctly. Please try again.");
    }
    if (view != nullptr) {
        view->SetOperation(TwFormat::Format(TranslateText("Installing {0}..."), name));
    }

    // The work is done on a copy, so an error on the way leaves the record in memory as it was.
    TwXMLItem merged;
    merged.Assign(record);
    MergeSections(merged, library.GetDirectory(), false);
    // Old and new files alike: what the record must name while either may be on disk.
    TwXMLItem covering;
    covering.Assign(record);
    MergeSections(covering, library.GetDirectory(), true);
    // Saved before the first file changes: if the installation breaks off, the record on disk
    // still names the files of both states, and a removal can find them.
    SaveRecord(covering);

    TwEntryProgress progress(view);
    // The last argument is false for installing; UninstallThread passes true to the same method
    // for removing.
    engine.ProcessFiles(merged, &library, &progress, false);

    if (view != nullptr) {
        view->SetOperation(TwString("Updating installation state..."));
    }
    if (package) {
        // The entry is stored in the record with its "time", by which SelectUpdates later sees
        // that the package is installed.
        TwXMLItem* recorded = merged.AddSubItem(TwString("package"));
        recorded->Assign(entry);
        // Set after Assign, because the entry has a different element name and SelectUpdates looks
        // for "package".
        recorded->name = TwString("package");
    } else {
        // Only an update moves the recorded time. A package leaves it alone, so it cannot hide
        // updates that are older than itself.
        merged.SetAttribute(TwString("time"), entry.GetRequiredAttribute(TwString("time")));
    }
    // Replaces the covering record now that the engine has finished. The copy in memory follows
    // after the save, and the next entry of the run is merged into it.
    SaveRecord(merged);
    record.Assign(merged);
    if (view != nullptr) {
        view->SetTotalProgress(entriesTotal, ++entriesDone);
        const TwAttribute* showInfo = entry.FindAttribute(TwString("showinfo"));
        if (showInfo != nullptr) {
            view->ShowInformation(showInfo->value);
        }
    }
    const bool restart = GetDefinitionFlag(entry, "restart", false);
    // The hint belongs to a run over several entries, which ProcessAll ends when this returns
    // true.
    if (restart && info == nullptr && view != nullptr) {
        view->ShowInformation(TranslateText(
            "The update requires the installer to exit. Please run the update installer again "
            "later."));
    }
    return restart;
}

void TwUpdateInstaller::SaveRecord(const TwXMLItem& root) {
    // Writes the same file that the constructor reads, so the next start sees the new state.
    SaveXmlToFile(root, CombinePath(folder, TwString("setup.state")), false, TwString("utf-8"));
}

TwUpdateProcessingThread::~TwUpdateProcessingThread() {
    // Ends the thread before its own part of the object goes away; the body works through the
    // installer and the view.
    Stop();
}

int TwUpdateProcessingThread::Thread() {
    return installer.ProcessAll(view);
}

TwUpdateInstallerFrontEnd::~TwUpdateInstallerFrontEnd() = default;

// Errors from the installer's constructor and from CheckForUpdates are not caught here and reach
// the caller; just the address errors are shown by the front end.
void RunUpdateInstaller(const TwString& folder, TwUpdateInstallerFrontEnd& frontEnd) {
    TwUpdateInstaller installer(folder, nullptr, TwString(GetDefaultUpdateServer()));
    frontEnd.Show(installer);
    // Called for its exceptions alone, before anything is requested. It separates a missing
    // server, which is shown as information, from an address that cannot be used, which is shown
    // as an error.
    try {
        (void)GetUpdateAddress(installer.GetRecord(), TwString(GetDefaultUpdateServer()));
    } catch (const TwException& exception) {
        if (exception.GetCode() == TwExceptionCodeNoUpdateServer) {
            frontEnd.ShowInformation(exception.GetMessage());
        } else {
            frontEnd.ShowError(exception.GetMessage());
        }
        return;
    }
    if (!installer.CheckForUpdates()) {
        frontEnd.ShowInformation(
            TranslateText("No updates or packages are available at the moment."));
        return;
    }
    frontEnd.RunModal(installer);
}

// The installer keeps pointers to info and payload, so both must stay alive until RunModal
// returns.
void RunUpdatePackageInstaller(const TwString& folder, const TwXMLItem& info, TwStream& payload,
                               TwUpdateInstallerFrontEnd& frontEnd) {
    TwUpdateInstaller installer(folder, &info, TwString(GetDefaultUpdateServer()));
    installer.SetPayload(&payload);
    frontEnd.RunModal(installer);
}

// Returns false when the definition carries no update information, no installation is found or the
// installation fails; true means the run ended without error text.
bool InstallUpdatePackage(const TwXMLItem& definition, TwStream& payload,
                          const TwString& programPath, const TwString& keyStoreFolder,
                          TwUpdateInstallerFrontEnd& frontEnd) {
    const TwXMLItem* info = definition.FindSubItem(TwString("updateinformation"));
    if (info == nullptr) {
        return false;
    }
    TwString folder;
    try {
        const TwRegistryKey hive =
            TwRegistryKey::OpenHive(keyStoreFolder, TwString(TwLocalMachineHive));
        TwRegistryKey uninstallKey;
        uninstallKey.Open(hive, TwString(TwUninstallKeyPath));
        TwRegistryKey key;
        key.Open(uninstallKey, GetInstallationName(definition));
        // The registered uninstall program lies in the installation folder, so its directory is
        // where "setup.state" is expected.
        folder = GetPathDirectory(key.GetValue(TwString("UninstallString")));
    } catch (const TwException&) {
        frontEnd.ShowError(TranslateText(
            "No installation has been found on this computer. You either didn't install the "
            "software or a buggy antivirus/registry cleaner removed important components. Please "
            "reinstall the software."));
        return false;
    }
    TwUpdateInstaller installer(folder, info, TwString(GetDefaultUpdateServer()));
    installer.SetPayload(&payload);
    frontEnd.RunModal(installer);
    // ProcessAll reports failures through this text, not by throwing. After one, the installed
    // setup program is left as it was.
    if (!installer.GetErrorText().IsEmpty()) {
        return false;
    }
    // The installed setup program becomes this one, without its payload.
    try {
        const TwString setupPath =
            CombinePath(folder, TwString("setup").Concat(TwString(TwProgramExtension)));
        // The image is written under a temporary name and then renamed over the old program, so a
        // broken copy never takes its place.
        const TwString partial = setupPath.Concat(TwString(TwFileEngine::PartialSuffix));
        TwSfx program(programPath);
        std::unique_ptr<TwStream> image = program.OpenProgramImage();
        {
            TwStdFileStream output(partial,
                                   TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
            image->CopyStream(output);
            // The file is closed before its mode is set and it is renamed, so that the complete
            // image is what moves into place.
            output.Close();
        }
        ::chmod(ToNativePath(partial).GetChars(), 0755);
        // When the rename fails, the partial file is removed and the old program stays; the result
        // is still true, because the package itself is installed.
        if (::rename(ToNativePath(partial).GetChars(), ToNativePath(setupPath).GetChars()) != 0) {
            ::unlink(ToNativePath(partial).GetChars());
        }
    } catch (const TwException&) {
        // The package is installed; the older setup program keeps serving the installation.
    }
    return true;
}

// Returns whether the update installer was run, not whether it found or installed something.
bool OfferUpdatesAfterInstall(TwXMLItem& definition, const TwString& setupPath,
                              TwUpdateInstallerFrontEnd& frontEnd) {
    // An installation without its own "updateaddress" is not offered updates here, even if a
    // default server is set.
    if (definition.FindAttribute(TwString("updateaddress")) == nullptr || setupPath.IsEmpty()) {
        return false;
    }
    // The success page keeps the user's "Search for updates" in its own element; a definition
    // without that choice falls back to the root's element, which searches unless it says not to.
    const TwXMLItem* success = definition.FindSubItem(TwString("onsuccess"));
    const TwXMLItem* choice =
        success != nullptr ? success->FindSubItem(TwString("executeupdate")) : nullptr;
    if (choice == nullptr) {
        // This may add an empty element to the definition, which is why the definition is not
        // const. An element without "enabled" counts as yes.
        choice = definition.GetOrAddSubItem(TwString("executeupdate"));
    }
    if (!GetDefinitionFlag(*choice, "enabled", true)) {
        return false;
    }
    // The setup program lies beside "setup.state", so its directory is the folder the installer
    // loads the record from.
    RunUpdateInstaller(GetPathDirectory(setupPath), frontEnd);
    return true;
}
