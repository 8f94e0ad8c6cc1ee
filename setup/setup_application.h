// TwSetupApplication: the setup program's run modes (digest tool, installer, maintenance) and the
// command line that drives them without a display.
#pragma once

#include "foundation/text/string_list.h"

class TwStream;

// The modes in their fixed order of tests.
enum class TwSetupMode {
    Md5Tool,         // first argument "md5"
    Install,         // a payload appended to the program, or else "setup.dat" beside it
    UpdateInstaller, // "setup.state" beside the program and the argument "update"
    UpdateSetup,     // ... and "updatesetup", or a program file named "updatesetup"
    Uninstall,       // ... and any other argument, or none
};

// arguments: without the program name; words compare without regard to letter case.
TwSetupMode ChooseSetupMode(const TwStringList& arguments, bool hasPayload, bool stateExists,
                            const TwString& programPath);

// Writes file + ".md5" (the upper-case digest and a line feed) and reports on console ("Generate
// MD5", the name, "Processing...", "Resulting hash: " + digest). Returns the digest. File errors
// pass.
TwString RunMd5Tool(const TwString& file, TwStream& console);

// The integrity check of "setup.dat" in folder against the first line of "setup.dat.md5"
// (compared without regard to letter case, a carriage return ignored). A missing, unreadable or
// empty digest file, and a mismatch, throw "We are very sorry, but the installer is corrupt. It
// is strongly recommended to download it again.": the check is never skipped.
void CheckSetupDat(const TwString& folder);

// Replaces target with a copy of program (written beside it, then renamed over it, so that a
// running copy is no obstacle). A failed attempt is retried after pauseMs, attempts times in all;
// then "Could not replace \"{0}\" with the new setup program." is thrown.
void CopyProgramOverSetup(const TwString& program, const TwString& target, int attempts,
                          int pauseMs);

// The command-line driver of the modes. Without a display (with one, the program's windows run
// first: setup/wizard/wizard_run.h) an installation or removal runs only when asked for with
// "--yes":
//   md5 [FILE]
//   install --yes [--prefix DIR] [--ignore-digest]
//                                    (a program with payload, or beside "setup.dat"; the
//                                    digest check of "setup.dat" refuses unless overridden)
//   uninstall --yes [--prefix DIR]   (the installed program beside "setup.state", or the
//                                    installer, which finds the installation in the key store)
//   updatesetup
// --prefix DIR installs for one user with DIR in place of the home folder.
class TwSetupApplication {
public:
    TwSetupApplication(const TwString& programPath, const TwStringList& arguments,
                       TwStream& console);

    // The process exit code: 0 when the mode ran to its end, 1 on failure, 2 on a usage error.
    int Run();

    // The maker's web address (the build's setting; empty by default).
    static const char* GetWebAddress() noexcept;

private:
    struct Options {
        bool yes = false;
        // Installs a "setup.dat" whose digest is missing or does not match.
        bool ignoreDigest = false;
        TwString prefix;
        bool valid = true;
    };

    Options ParseOptions() const;
    // False (after printing the refusal) without "--yes"; otherwise applies "--prefix".
    bool PrepareCommandLineRun(const Options& options, const char* refusal);
    int RunInstall(const Options& options, bool hasPayload);
    int RunUninstall(const Options& options, const TwString& statePath);
    int RunUninstallFromPayload(const Options& options);
    int RunUpdateSetup();
    void PrintLine(const TwString& text);
    int PrintUsage();

    TwString programPath;
    TwString programFolder;
    TwStringList arguments;
    TwStream& console;
};
