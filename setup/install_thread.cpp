// The install thread's installation steps.
#include "setup/install_thread.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "setup/definition.h"
#include "setup/registry_key.h"
#include "setup/setup_progress.h"
#include "setup/sfx.h"
#include "setup/shortcuts.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

#include <sys/stat.h>

namespace {

// The installed setup program is started by its links: owner rwx, others r-x.
constexpr mode_t ProgramMode = 0755;

bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

// Stores the expanded "destination" in the definition itself, where the file engine reads it as
// "currentpath".
void ResolveCurrentPath(TwXMLItem& element, const TwPathMacros& macros) {
    element.SetAttribute(
        TwString("currentpath"),
        macros.ExpandPathMacros(element.GetRequiredAttribute(TwString("destination"))));
}

} // namespace

// The uninstall entry is written and deleted under this name, so both must get it from here. A
// backslash separates levels in a registry path and would turn one key name into several, hence
// the refusal.
TwString GetInstallationName(const TwXMLItem& root) {
    TwString name = root.GetAttribute(TwString("installationname"));
    if (name.IsEmpty()) {
        name = root.GetRequiredAttribute(TwString("name"));
    }
    if (name.IsEmpty() || name.IndexOf(u'\\') >= 0) {
        TwThrowTranslated("Invalid installation name.");
    }
    return name;
}

TwInstallThread::TwInstallThread(const TwInstallRequest& request) : request(request) {}

TwInstallThread::~TwInstallThread() {
    // Called in the body because the engine and the other members are destroyed right after it,
    // and the thread works on them.
    Stop();
}

// The return value says nothing about the outcome: a failure is left in errorText, and aborted
// tells a run that was taken back from one that failed.
int TwInstallThread::Thread() {
    try {
        Install();
    } catch (const TwException& exception) {
        errorText = exception.GetMessage();
    }
    return 0;
}

void TwInstallThread::Install() {
    errorText = TwString();
    aborted = false;
    TwXMLItem& root = *request.definition;
    for (TwXMLItem* section : root.GetSubItems()) {
        if (!IsNamed(*section, "files")) {
            continue;
        }
        // Disabled sections and copies get no folder, since the engine does not ask for one.
        if (GetDefinitionFlag(*section, "enabled", false)) {
            ResolveCurrentPath(*section, request.macros);
        }
        for (TwXMLItem* copy : section->GetSubItems()) {
            if (IsNamed(*copy, "copy") && GetDefinitionFlag(*copy, "enabled", false)) {
                ResolveCurrentPath(*copy, request.macros);
            }
        }
    }
    try {
        engine.ProcessFiles(root, request.library, request.progress, false);
    } catch (const TwException&) {
        // A requested stop is handled first: the files are taken back, and nothing is recorded for
        // a later removal.
        if (IsStopRequested()) {
            TakeBack();
            throw;
        }
        // Verification reads everything before the first write: an engine that failed after
        // counting may have written part of the files, which must stay removable.
        if (engine.GetTotalCount() > 0) {
            RecordPartialInstallation();
        }
        throw;
    }
    // A stop requested after the engine's last progress call raises no exception there, so it is
    // asked for once more before the entry is written.
    if (IsStopRequested()) {
        // Stopped after the last file: still before anything was recorded.
        TakeBack();
        TwThrowTranslated("Installation has been aborted.");
    }

    // Order matters here: this step sets setupPath, which the uninstall entry stores, and creates
    // the main folder, into which SaveState writes.
    InstallSetupProgram();
    WriteUninstallEntry();

    try {
        if (request.progress != nullptr) {
            request.progress->SetStatus(TranslateText("Creating shortcuts..."));
        }
        const bool allUsers = request.scope.allUsers;
        TwShortcutContext links;
        links.macros = &request.macros;
        links.mainPath = request.mainPath;
        links.desktopFolder =
            GetSystemPath(allUsers ? TwSystemPathCommonDesktop : TwSystemPathUserDesktop);
        CreateShortcuts(
            GetSystemPath(allUsers ? TwSystemPathCommonPrograms : TwSystemPathUserPrograms), root,
            links);
    } catch (const TwException&) {
        // The entry is written: the record must follow it, or the files could not be removed.
        SaveStateOrRemoveEntry();
        throw;
    }
    SaveState();
}

void TwInstallThread::SaveState() {
    TwXMLItem& root = *request.definition;
    // The definition is saved as it stands after the run. It carries the "currentpath" values set
    // at the start, which the engine also needs when it removes the files.
    root.SetAttribute(TwString("mainpath"), request.mainPath);
    root.SetAttributeInt(TwString("adminrights"), request.scope.allUsers ? 1 : 0);
    try {
        SaveXmlToFile(root, CombinePath(request.mainPath, TwString("setup.state")), false,
                      TwString("utf-8"));
    } catch (const TwException&) {
        // An uninstall entry without its record would offer a removal that cannot find the files,
        // so the two exist together or not at all.
        RemoveUninstallEntry();
        throw;
    }
}

void TwInstallThread::SaveStateOrRemoveEntry() noexcept {
    try {
        SaveState();
    } catch (const TwException&) {
        // SaveState has taken the entry back; the first error is the one reported.
    }
}

// Gives a failed installation the same program, entry and record as a finished one, but no
// shortcuts. Errors are swallowed, because the caller is about to rethrow the one that caused
// this.
void TwInstallThread::RecordPartialInstallation() noexcept {
    try {
        InstallSetupProgram();
        WriteUninstallEntry();
    } catch (const TwException&) {
        RemoveUninstallEntry();
        return;
    }
    SaveStateOrRemoveEntry();
}

void TwInstallThread::TakeBack() noexcept {
    // The engine's files go before the folders created for the request, which may contain them.
    engine.RemoveWritten();
    request.createdFolders.RemoveAll();
    aborted = true;
}

void TwInstallThread::InstallSetupProgram() {
    // Kept in a member, as WriteUninstallEntry derives the install location, the uninstall command
    // and the icon from it.
    setupPath =
        CombinePath(request.mainPath, TwString("setup").Concat(TwString(TwProgramExtension)));
    CreatePath(request.mainPath);
    TwSfx program(request.programPath);
    std::unique_ptr<TwStream> image = program.OpenProgramImage();
    TwStdFileStream output(setupPath, TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    image->CopyStream(output);
    output.Close();
    ::chmod(ToNativePath(setupPath).GetChars(), ProgramMode);
}

void TwInstallThread::WriteUninstallEntry() {
    const TwString name = GetInstallationName(*request.definition);
    const TwRegistryKey hive =
        TwRegistryKey::OpenHive(request.keyStoreFolder, TwString(TwLocalMachineHive));
    TwRegistryKey uninstallKey;
    // The parent key is created if needed, so the first program to register here works too.
    uninstallKey.Create(hive, TwString(TwUninstallKeyPath));
    TwRegistryKey key;
    key.Create(uninstallKey, name);
    key.SetString(TwString("DisplayName"),
                  request.definition->GetRequiredAttribute(TwString("name")));
    key.SetString(TwString("InstallLocation"), GetPathDirectory(setupPath));
    key.SetString(TwString("UninstallString"), setupPath);
    key.SetString(TwString("DisplayIcon"), setupPath);
    key.SetString(TwString("Publisher"), TwString("Tarvelwork"));
    key.SetString(TwString("URLInfoAbout"), request.webAddress);
    key.SetDword(TwString("NoModify"), 1);
    key.SetDword(TwString("NoRepair"), 1);
    key.Close();
}

void TwInstallThread::RemoveUninstallEntry() noexcept {
    // Runs while another error is being handled, so its own must not replace that one.
    try {
        const TwRegistryKey hive =
            TwRegistryKey::OpenHive(request.keyStoreFolder, TwString(TwLocalMachineHive));
        TwRegistryKey uninstallKey;
        uninstallKey.Open(hive, TwString(TwUninstallKeyPath));
        DeleteRegistryKey(uninstallKey, GetInstallationName(*request.definition));
    } catch (const TwException&) {
        // The save error that led here is the one reported.
    }
}
