// The setup program's modes and its command line.
#include "setup/setup_application.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/thread/thread.h"
#include "setup/definition.h"
#include "setup/downloader.h"
#include "setup/install_choices.h"
#include "setup/install_thread.h"
#include "setup/installer_utilities.h"
#include "setup/path_macros.h"
#include "setup/registry_key.h"
#include "setup/setup_progress.h"
#include "setup/sfx.h"
#include "setup/uninstall_thread.h"
#include "setup/update_installer.h"
#include "streams/file_operations.h"
#include "streams/md5_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TW_SETUP_WEB_ADDRESS
#define TW_SETUP_WEB_ADDRESS ""
#endif

namespace {

// Bytes hashed between two looks at the clock of a progress display.
constexpr std::int32_t HashBlockSize = 1048576;
// The longest digest line read from "setup.dat.md5".
constexpr std::int32_t DigestLineSize = 256;
// Attempts of "updatesetup" and the pause between them: about half a minute in all.
constexpr int UpdateSetupAttempts = 30;
constexpr int UpdateSetupPauseMs = 1000;

bool IsWord(const TwStringList& arguments, int index, const char* word) {
    return arguments.Count() > index && TwString::Compare(arguments[index], TwString(word)) == 0;
}

[[noreturn]] void ThrowCorruptSetupDat() {
    TwThrowTranslated("We are very sorry, but the installer is corrupt. It is strongly "
                      "recommended to download it again.");
}

// Reports the engine's status lines on the console.
class TwConsoleProgress final : public TwSetupProgress {
public:
    explicit TwConsoleProgress(TwStream& console) : console(console) {}
    void SetStatus(const TwString& text) override { console.WriteLine(text); }
    void SetOperation(const TwString&) override {}
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetTotalProgress(std::int64_t, std::int64_t) override {}

private:
    TwStream& console;
};

// The update installer on the command line: offers listed; with "--yes" the updates (and, in
// the update package mode, the package) are installed.
class TwConsoleUpdateFrontEnd final : public TwUpdateInstallerFrontEnd,
                                      public TwUpdateInstallerView {
public:
    TwConsoleUpdateFrontEnd(TwStream& console, bool yes) : console(console), yes(yes) {}

    void Show(TwUpdateInstaller& installer) override { console.WriteLine(installer.GetTitle()); }
    void RunModal(TwUpdateInstaller& installer) override {
        for (const TwXMLItem* update : installer.GetUpdates()) {
            List(TranslateText("Update"), *update);
        }
        for (const TwXMLItem* package : installer.GetPackages()) {
            List(TranslateText("Package"), *package);
        }
        if (!yes) {
            console.WriteLine(TranslateText("Add --yes to install the updates."));
            return;
        }
        installer.ProcessAll(this);
        if (!installer.GetErrorText().IsEmpty()) {
            ShowError(installer.GetErrorText());
            failed = true;
            return;
        }
        ShowInformation(TranslateText("Updates has been successfuly installed."));
    }
    void ShowInformation(const TwString& text) override { console.WriteLine(text); }
    void ShowError(const TwString& text) override {
        console.WriteLine(text);
        failed = true;
    }
    void SetStatus(const TwString&) override {}
    void SetOperation(const TwString&) override {}
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetTotalProgress(std::int64_t, std::int64_t) override {}
    void SetProcessingText(const TwString& richText) override { console.WriteLine(richText); }

    bool HasFailed() const noexcept { return failed; }

private:
    void List(const TwString& kind, const TwXMLItem& entry) {
        console.WriteLine(TwFormat::Format(TwString("{0}: {1} ({2}, {3})"), kind,
                                           entry.GetAttribute(TwString("name")),
                                           FormatByteSize(GetDefinitionSize(entry, "size")),
                                           entry.GetAttribute(TwString("time"))));
    }

    TwStream& console;
    bool yes;
    bool failed = false;
};

// The downloader on the command line: progress lines on the console; never cancelled.
class TwConsoleDownloaderView final : public TwDownloaderView {
public:
    explicit TwConsoleDownloaderView(TwStream& console) : console(console) {}
    void SetActivity(const TwString& text) override { console.WriteLine(text); }
    void SetProgress(std::int64_t, std::int64_t) override {}
    void SetStatistics(const TwString&) override {}
    bool IsCancelled() override { return false; }
    void ShowError(const TwString& text) override {
        console.WriteLine(text);
        failed = true;
    }
    void ShowInformation(const TwString& text) override { console.WriteLine(text); }
    bool HasFailed() const noexcept { return failed; }

private:
    TwStream& console;
    bool failed = false;
};

// A prefix stands for the home folder: every per-user folder is then found below it.
void UsePrefixAsHome(const TwString& prefix) {
    const TwString home = GetFullPath(prefix);
    CreatePath(home);
    ::setenv("HOME", ToNativePath(home).GetChars(), 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        ::unsetenv(variable);
    }
}

} // namespace

TwSetupMode ChooseSetupMode(const TwStringList& arguments, bool hasPayload, bool stateExists,
                            const TwString& programPath) {
    if (IsWord(arguments, 0, "md5")) {
        return TwSetupMode::Md5Tool;
    }
    if (hasPayload || !stateExists) {
        return TwSetupMode::Install;
    }
    if (IsWord(arguments, 0, "update")) {
        return TwSetupMode::UpdateInstaller;
    }
    if (IsWord(arguments, 0, "updatesetup") ||
        TwString::Compare(GetFileNameWithoutExtension(programPath), TwString("updatesetup")) == 0) {
        return TwSetupMode::UpdateSetup;
    }
    return TwSetupMode::Uninstall;
}

TwString RunMd5Tool(const TwString& file, TwStream& console) {
    console.WriteLine(TwString("Generate MD5"));
    console.WriteLine(file);
    TwStdFileStream input(file, TwStdFileStream::Mode::Read);
    console.WriteLine(TwString("Processing..."));
    TwMD5Stream md5;
    input.CopyStream(md5);
    md5.Final();
    const TwString digest = md5.GetDigestText();
    console.WriteLine(ConcatLiteral("Resulting hash: ", digest));
    TwStdFileStream output(file.Concat(TwString(".md5")),
                           TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    output.WriteLine(digest);
    output.Close();
    return digest;
}

void CheckSetupDat(const TwString& folder) {
    TwString expected;
    try {
        TwStdFileStream digestFile(CombinePath(folder, TwString("setup.dat.md5")),
                                   TwStdFileStream::Mode::Read);
        char line[DigestLineSize];
        if (digestFile.ReadLine(line, DigestLineSize) != TwStream::LineAtEnd) {
            expected = TwString::FromChars(line);
            expected.Trim();
        }
    } catch (const TwException&) {
        expected = TwString();
    }
    if (expected.IsEmpty()) {
        ThrowCorruptSetupDat();
    }
    TwStdFileStream data(CombinePath(folder, TwString("setup.dat")), TwStdFileStream::Mode::Read);
    TwMD5Stream md5;
    std::vector<std::uint8_t> block(HashBlockSize);
    for (;;) {
        const std::int32_t read = data.Read(block.data(), HashBlockSize);
        if (read <= 0) {
            break;
        }
        md5.Write(block.data(), read);
    }
    md5.Final();
    if (TwString::Compare(md5.GetDigestText(), expected) != 0) {
        ThrowCorruptSetupDat();
    }
}

void CopyProgramOverSetup(const TwString& program, const TwString& target, int attempts,
                          int pauseMs) {
    const TwString next = target.Concat(TwString(".new"));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            SleepMilliseconds(pauseMs);
        }
        try {
            {
                TwStdFileStream input(program, TwStdFileStream::Mode::Read);
                TwStdFileStream output(next, TwStdFileStream::Mode::Write |
                                                 TwStdFileStream::Mode::Create);
                input.CopyStream(output);
                output.Close();
            }
            ::chmod(ToNativePath(next).GetChars(), 0755);
            if (std::rename(ToNativePath(next).GetChars(), ToNativePath(target).GetChars()) == 0) {
                return;
            }
        } catch (const TwException&) {
            // Retried after the pause.
        }
    }
    TwThrow(TwFormat::Format(TranslateText("Could not replace \"{0}\" with the new setup program."),
                             target));
}

TwSetupApplication::TwSetupApplication(const TwString& programPath, const TwStringList& arguments,
                                       TwStream& console)
    : programPath(programPath), programFolder(GetPathDirectory(programPath)), arguments(arguments),
      console(console) {}

const char* TwSetupApplication::GetWebAddress() noexcept {
    return TW_SETUP_WEB_ADDRESS;
}

void TwSetupApplication::PrintLine(const TwString& text) {
    console.WriteLine(text);
}

int TwSetupApplication::PrintUsage() {
    PrintLine(TwString("Usage: quillbox-setup install --yes [--prefix DIR] [--ignore-digest]\n"
                       "       quillbox-setup uninstall --yes [--prefix DIR]\n"
                       "       quillbox-setup update [--yes]\n"
                       "       quillbox-setup md5 FILE"));
    return 2;
}

TwSetupApplication::Options TwSetupApplication::ParseOptions() const {
    Options options;
    for (int index = 1; index < arguments.Count(); ++index) {
        if (IsWord(arguments, index, "--yes")) {
            options.yes = true;
        } else if (IsWord(arguments, index, "--ignore-digest")) {
            options.ignoreDigest = true;
        } else if (IsWord(arguments, index, "--prefix") && index + 1 < arguments.Count()) {
            options.prefix = arguments[++index];
        } else {
            options.valid = false;
        }
    }
    return options;
}

int TwSetupApplication::Run() {
    try {
        if (IsWord(arguments, 0, "md5")) {
            RunMd5Tool(arguments.Count() > 1 ? arguments[1] : TwString("setup.dat"), console);
            return 0;
        }
        SetCurrentDirectoryPath(programFolder);
        TwSfx payload(programPath);
        const TwString statePath = CombinePath(programFolder, TwString("setup.state"));
        const TwSetupMode mode =
            ChooseSetupMode(arguments, payload.IsOpen(), PathExists(statePath), programPath);
        const Options options = ParseOptions();
        switch (mode) {
        case TwSetupMode::Md5Tool:
            return 0;
        case TwSetupMode::UpdateInstaller: {
            if (!options.valid || !options.prefix.IsEmpty()) {
                return PrintUsage();
            }
            TwConsoleUpdateFrontEnd frontEnd(console, options.yes);
            RunUpdateInstaller(programFolder, frontEnd);
            return frontEnd.HasFailed() ? 1 : 0;
        }
        case TwSetupMode::UpdateSetup:
            return RunUpdateSetup();
        case TwSetupMode::Uninstall:
            if (!IsWord(arguments, 0, "uninstall") || !options.valid) {
                return PrintUsage();
            }
            return RunUninstall(options, statePath);
        case TwSetupMode::Install:
            if (IsWord(arguments, 0, "uninstall") && payload.IsOpen() && options.valid) {
                return RunUninstallFromPayload(options);
            }
            if (!IsWord(arguments, 0, "install") || !options.valid) {
                return PrintUsage();
            }
            return RunInstall(options, payload.IsOpen());
        }
    } catch (const TwException& exception) {
        PrintLine(exception.GetMessage());
        return 1;
    }
    return 1;
}

bool TwSetupApplication::PrepareCommandLineRun(const Options& options, const char* refusal) {
    if (!options.yes) {
        PrintLine(TranslateText(TwString(refusal)));
        return false;
    }
    if (!options.prefix.IsEmpty()) {
        UsePrefixAsHome(options.prefix);
    }
    return true;
}

int TwSetupApplication::RunInstall(const Options& options, bool hasPayload) {
    if (!PrepareCommandLineRun(options, "Add --yes to install without the setup window.")) {
        return 2;
    }
    TwInstallScope scope;
    scope.allUsers = ::geteuid() == 0 && options.prefix.IsEmpty();

    // The library reads its file entries from here while the installation runs.
    TwSfx payload(programPath);
    TwLargeResourceLibrary library;
    if (hasPayload) {
        try {
            library.Open(payload);
        } catch (const TwException&) {
            // No setup definition: the payload describes the files for the downloader.
            payload.Seek(0, 0);
            TwDownloaderOptions downloader;
            downloader.folder = GetDownloadFolder(programPath);
            downloader.ticks = [] { return TwGetMillisecondClock(); };
            TwConsoleDownloaderView view(console);
            RunDownloader(payload, downloader, view);
            return view.HasFailed() ? 1 : 0;
        }
    } else {
        try {
            CheckSetupDat(programFolder);
        } catch (const TwException& exception) {
            if (!options.ignoreDigest) {
                throw;
            }
            PrintLine(exception.GetMessage());
            PrintLine(TranslateText("Installing anyway, as --ignore-digest asks."));
        }
        library.GetFile().Open(CombinePath(programFolder, TwString("setup.dat")),
                               TwStdFileStream::Mode::Read);
        library.Open(library.GetFile());
    }
    TwXMLItem& root = library.GetDirectory();
    if (root.FindSubItem(TwString("updateinformation")) != nullptr) {
        TwConsoleUpdateFrontEnd frontEnd(console, true);
        TwStream& source = hasPayload ? static_cast<TwStream&>(payload) : library.GetFile();
        const bool installed = InstallUpdatePackage(root, source, programPath,
                                                    GetKeyStoreFolder(scope.allUsers), frontEnd);
        return installed && !frontEnd.HasFailed() ? 0 : 1;
    }

    TwPathMacros macros;
    macros.CreatePathMacros(scope, IsDefaultConfiguration64Bit(root));
    TwInstallRequest request;
    request.definition = &root;
    request.library = &library;
    request.programPath = programPath;
    request.mainPath = ApplyDefaultChoices(root, macros);
    request.scope = scope;
    request.macros = macros;
    TwConsoleProgress progress(console);
    request.progress = &progress;
    request.keyStoreFolder = GetKeyStoreFolder(scope.allUsers);
    request.webAddress = TwString(GetWebAddress());

    TwInstallThread thread(request);
    thread.Start();
    thread.Wait(-1);
    if (!thread.GetErrorText().IsEmpty()) {
        PrintLine(thread.GetErrorText());
        PrintLine(TranslateText("Installation has not been completed."));
        return 1;
    }
    PrintLine(TwFormat::Format(TranslateText("Installed into \"{0}\"."), request.mainPath));
    return 0;
}

int TwSetupApplication::RunUninstall(const Options& options, const TwString& statePath) {
    if (!PrepareCommandLineRun(options, "Add --yes to uninstall without the uninstall window.")) {
        return 2;
    }
    TwXMLItem root;
    root.LoadFromFile(statePath);
    const bool allUsers = ParseInteger(root.GetRequiredAttribute(TwString("adminrights"))) != 0;
    TwInstallScope scope;
    scope.allUsers = allUsers;
    TwPathMacros macros;
    macros.CreatePathMacros(scope);
    TwConsoleProgress progress(console);
    TwUninstallRequest request;
    request.definition = &root;
    request.mainPath = GetPathDirectory(statePath);
    request.progress = &progress;
    request.macros = macros;

    UninstallThread thread(request);
    thread.Start();
    thread.Wait(-1);
    if (!thread.GetErrorText().IsEmpty()) {
        PrintLine(thread.GetErrorText());
        return 1;
    }
    if (thread.GetFailures() > 0) {
        PrintLine(TwFormat::Format(
            TranslateText("{0} files or folders could not be removed (in use or not empty)."),
            thread.GetFailures()));
    }
    for (const TwString& kept : thread.GetKeptFiles()) {
        PrintLine(TwFormat::Format(TranslateText("Kept \"{0}\"."), kept));
    }
    return 0;
}

int TwSetupApplication::RunUninstallFromPayload(const Options& options) {
    if (!PrepareCommandLineRun(options, "Add --yes to uninstall without the uninstall window.")) {
        return 2;
    }
    TwSfx payload(programPath);
    TwLargeResourceLibrary library;
    library.Open(payload);
    const TwString name = GetInstallationName(library.GetDirectory());
    const bool allUsers = ::geteuid() == 0 && options.prefix.IsEmpty();
    const TwRegistryKey hive =
        TwRegistryKey::OpenHive(GetKeyStoreFolder(allUsers), TwString(TwLocalMachineHive));
    TwRegistryKey uninstallKey;
    uninstallKey.Open(hive, TwString(TwUninstallKeyPath));
    TwRegistryKey key;
    key.Open(uninstallKey, name);
    const TwString location = key.GetValue(TwString("InstallLocation"));
    return RunUninstall(options, CombinePath(location, TwString("setup.state")));
}

int TwSetupApplication::RunUpdateSetup() {
    CopyProgramOverSetup(
        programPath,
        CombinePath(programFolder, TwString("setup").Concat(TwString(TwProgramExtension))),
        UpdateSetupAttempts, UpdateSetupPauseMs);
    return 0;
}
