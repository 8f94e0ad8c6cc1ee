// The uninstall thread's removal steps.
#include "setup/uninstall_thread.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "setup/install_thread.h"
#include "setup/registry_key.h"
#include "setup/setup_progress.h"
#include "setup/shortcuts.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

// Removes an installation in a fixed order: files, then links, then the uninstall entry together
// with the record. Thread runs Uninstall once and keeps a framework error's message before passing
// the error on; a direct call of Uninstall throws without storing that text. Link failures are
// added to the engine's count and do not end the run, while an error in the registry or record
// steps does.
UninstallThread::UninstallThread(const TwUninstallRequest& request) : request(request) {}

UninstallThread::~UninstallThread() {
    // The thread has to end here, because the body uses members that are gone by the time the base
    // destructor runs.
    Stop();
}

int UninstallThread::Thread() {
    try {
        Uninstall();
    } catch (const TwException& exception) {
        errorText = exception.GetMessage();
        throw;
    }
    return 0;
}

void UninstallThread::Uninstall() {
    errorText = TwString();
    TwXMLItem& root = *request.definition;
    adminRights = ParseInteger(root.GetRequiredAttribute(TwString("adminrights"))) != 0;
    if (request.progress != nullptr) {
        request.progress->SetStatus(TranslateText("Removing files..."));
    }
    engine.ProcessFiles(root, nullptr, request.progress, true);

    TwShortcutContext links;
    links.macros = &request.macros;
    links.mainPath = request.mainPath;
    links.desktopFolder =
        GetSystemPath(adminRights ? TwSystemPathCommonDesktop : TwSystemPathUserDesktop);
    try {
        RemoveShortcuts(
            GetSystemPath(adminRights ? TwSystemPathCommonPrograms : TwSystemPathUserPrograms),
            root, links);
    } catch (const TwException&) {
        // The links may lie directly in the start menu instead of its programs folder; one failure
        // is counted when both attempts throw.
        try {
            RemoveShortcuts(GetSystemPath(adminRights ? TwSystemPathCommonStartMenu
                                                      : TwSystemPathUserStartMenu),
                            root, links);
        } catch (const TwException&) {
            engine.AddFailure();
        }
    }

    const TwString name = GetInstallationName(root);
    const TwRegistryKey hive =
        TwRegistryKey::OpenHive(GetKeyStoreFolder(adminRights), TwString(TwLocalMachineHive));
    TwRegistryKey uninstallKey;
    uninstallKey.Open(hive, TwString(TwUninstallKeyPath));

    // The record is moved aside first, so that it comes back when the entry stays.
    const TwString state = CombinePath(request.mainPath, TwString("setup.state"));
    const TwString removing = state.Concat(TwString(".removing"));
    // A leftover of an interrupted removal would occupy the name the record is about to take.
    if (PathExists(removing)) {
        RemoveFile(removing);
    }
    RenameFile(state, removing);
    try {
        DeleteRegistryKey(uninstallKey, name);
    } catch (const TwException&) {
        RenameFile(removing, state);
        throw;
    }
    RemoveFile(removing);

    if (request.progress != nullptr) {
        request.progress->SetStatus(TranslateText("Done."));
    }
    uninstallKey.Close();
}
