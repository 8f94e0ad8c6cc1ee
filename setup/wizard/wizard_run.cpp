// The setup program's window runs.
#include "setup/wizard/wizard_run.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "foundation/format/format.h"
#include "layout/dialogs/message_dialog.h"
#include "platform/x11/window_system_x11.h"
#include "presets/exchange/note_submission.h"
#include "setup/downloader.h"
#include "setup/install_thread.h"
#include "setup/registry_key.h"
#include "setup/setup_application.h"
#include "setup/sfx.h"
#include "setup/update_check.h"
#include "setup/update_installer.h"
#include "setup/wizard/downloader_window.h"
#include "setup/wizard/setup_window.h"
#include "setup/wizard/uninstall_window.h"
#include "setup/wizard/update_installer_window.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "styles/textured/default_style.h"
#include "windows/module.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

bool IsWord(const TwStringList& arguments, int index, const char* word) {
    return arguments.Count() > index && TwString::Compare(arguments[index], TwString(word)) == 0;
}

void ShowError(const TwString& message) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(message, TwTextAlignMiddle), nullptr);
}

// The digest check of "setup.dat": a mismatch, or no digest at all, asks whether to install
// anyway; No (the default answer, so that a stray Enter installs nothing) refuses.
bool AcceptSetupDat(const TwString& folder) {
    try {
        CheckSetupDat(folder);
        return true;
    } catch (const TwException& error) {
        TwString question = error.GetMessage();
        question += "\n\n";
        question += TranslateText("Do you want to install anyway?");
        return TwMessageDialogWindow::AskQuestion(
            TwContentRef::FromText(question, TwTextAlignMiddle), nullptr, false);
    }
}

// The update installer window over the installation in folder; its failures are shown in its
// boxes (or without owner before it exists). Whether it ran without failure.
bool RunUpdateInstallerWindow(const TwString& folder) {
    TwUpdateInstallerWindowFrontEnd frontEnd;
    try {
        RunUpdateInstaller(folder, frontEnd);
        return true;
    } catch (const TwException& error) {
        frontEnd.ShowError(error.GetMessage());
        return false;
    }
}

int RunWizard(const TwString& programPath, TwSfx& payload) {
    const TwString folder = GetPathDirectory(programPath);
    TwLargeResourceLibrary library;
    if (payload.IsOpen()) {
        try {
            library.Open(payload);
        } catch (const TwException&) {
            // No setup definition: the payload describes the files for the downloader.
            payload.Seek(0, 0);
            TwDownloaderOptions options;
            options.folder = GetDownloadFolder(programPath);
            options.ticks = [] { return TwGetMillisecondClock(); };
            TwRunDownloaderWindow(payload, options);
            return 0;
        }
    } else {
        if (!AcceptSetupDat(folder)) {
            return 1;
        }
        library.GetFile().Open(CombinePath(folder, TwString("setup.dat")),
                               TwStdFileStream::Mode::Read);
        library.Open(library.GetFile());
    }
    TwXMLItem& root = library.GetDirectory();
    if (root.FindSubItem(TwString("updateinformation")) != nullptr) {
        TwUpdateInstallerWindowFrontEnd frontEnd;
        TwStream& source = payload.IsOpen() ? static_cast<TwStream&>(payload) : library.GetFile();
        return InstallUpdatePackage(root, source, programPath, GetKeyStoreFolder(::geteuid() == 0),
                                    frontEnd)
                   ? 0
                   : 1;
    }
    TwSetupWindowSource source;
    source.definition = &root;
    source.library = &library;
    source.programPath = programPath;
    source.scope.allUsers = ::geteuid() == 0;
    source.keyStoreFolder = GetKeyStoreFolder(source.scope.allUsers);
    source.webAddress = TwString(TwSetupApplication::GetWebAddress());
    TwSetupWindow window(source);
    window.ShowModal(nullptr);
    if (window.GetInstalledProgramPath().IsEmpty()) {
        return 1;
    }
    // The success page's "Search for updates", when the definition names an update server.
    TwUpdateInstallerWindowFrontEnd frontEnd;
    try {
        OfferUpdatesAfterInstall(root, window.GetInstalledProgramPath(), frontEnd);
    } catch (const TwException& error) {
        frontEnd.ShowError(error.GetMessage());
    }
    return 0;
}

int RunUninstallWindow(const TwString& statePath) {
    const TwUninstallWindowSource source = TwMakeUninstallWindowSource(statePath);
    TwUninstallWindow window(source);
    return window.ShowModal(nullptr) == 1 ? 0 : 1;
}

// The "setup.state" of the installation the payload's definition names in the key store.
TwString FindInstalledState(TwSfx& payload) {
    TwLargeResourceLibrary library;
    library.Open(payload);
    const TwString name = GetInstallationName(library.GetDirectory());
    const TwRegistryKey hive =
        TwRegistryKey::OpenHive(GetKeyStoreFolder(::geteuid() == 0), TwString(TwLocalMachineHive));
    TwRegistryKey list;
    list.Open(hive, TwString(TwUninstallKeyPath));
    TwRegistryKey key;
    key.Open(list, name);
    return CombinePath(key.GetValue(TwString("InstallLocation")), TwString("setup.state"));
}

} // namespace

TwUninstallWindowSource TwMakeUninstallWindowSource(const TwString& statePath) {
    TwUninstallWindowSource source;
    source.statePath = statePath;
    source.noteAddress = TwSetupNoteAddress(TwString(TwSetupApplication::GetWebAddress()));
    try {
        TwXMLItem record;
        record.LoadFromFile(statePath);
        static_cast<void>(GetUpdateAddress(record, TwString(GetDefaultUpdateServer())));
    } catch (const TwException&) {
        return source; // no record or no update server: no Update button
    }
    const TwString folder = GetPathDirectory(GetFullPath(statePath));
    source.runUpdate = [folder] { RunUpdateInstallerWindow(folder); };
    return source;
}

bool TwWantsSetupWindows(const TwStringList& arguments) {
    if (arguments.Count() == 0) {
        return true;
    }
    if (IsWord(arguments, 0, "update")) {
        return arguments.Count() == 1;
    }
    if (!IsWord(arguments, 0, "uninstall")) {
        return false;
    }
    for (int index = 1; index < arguments.Count(); ++index) {
        if (IsWord(arguments, index, "--yes")) {
            return false;
        }
    }
    return arguments.Count() == 1;
}

TwString TwSetupNoteAddress(const TwString& webAddress) {
    TwString host = webAddress;
    const int scheme = host.FindNoCase(TwString("://"));
    if (scheme >= 0) {
        host.Remove(0, scheme + 3);
    }
    const int slash = host.IndexOf(u'/');
    if (slash >= 0) {
        host.Remove(slash, host.GetLength());
    }
    return TwNoteServiceAddress(host);
}

std::optional<int> TwRunSetupWindows(const TwString& programPath, const TwStringList& arguments) {
    if (!TwWantsSetupWindows(arguments)) {
        return std::nullopt;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return std::nullopt;
    }
    std::unique_ptr<TwWindowSystemX11> system;
    try {
        system = std::make_unique<TwWindowSystemX11>();
    } catch (const TwException&) {
        return std::nullopt;
    }
    TwModule module;
    module.SetName(TwString("QuillboxSetup"));
    TwWindows windows(&module, std::move(system));
    TwWindows* previous = TwGetWindows();
    TwSetWindows(&windows);
    int result = 1;
    try {
        TwInstallDefaultStyle(windows);
        const TwString folder = GetPathDirectory(programPath);
        SetCurrentDirectoryPath(folder);
        TwSfx payload(programPath);
        const TwString statePath = CombinePath(folder, TwString("setup.state"));
        switch (ChooseSetupMode(arguments, payload.IsOpen(), PathExists(statePath), programPath)) {
        case TwSetupMode::Install:
            if (IsWord(arguments, 0, "update")) {
                // No installation beside the program to update: the command line says so.
                TwSetWindows(previous);
                return std::nullopt;
            }
            result = IsWord(arguments, 0, "uninstall") && payload.IsOpen()
                         ? RunUninstallWindow(FindInstalledState(payload))
                         : RunWizard(programPath, payload);
            break;
        case TwSetupMode::Uninstall:
            result = RunUninstallWindow(statePath);
            break;
        case TwSetupMode::UpdateInstaller:
            result = RunUpdateInstallerWindow(folder) ? 0 : 1;
            break;
        default:
            TwSetWindows(previous);
            return std::nullopt;
        }
    } catch (const TwException& error) {
        ShowError(error.GetMessage());
        result = 1;
    }
    TwSetWindows(previous);
    return result;
}
