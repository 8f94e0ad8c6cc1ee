// Starting programs without a shell, and handing documents and addresses to xdg-open.
#include "streams/process.h"

#include "foundation/text/string_list.h"
#include "streams/path.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const ExecutePattern = "Could not execute file \"{0}\".";

// The program that opens documents and addresses with the user's preferred application.
const char* const OpenerProgram = "xdg-open";

// Exit code reported for a program ended by a signal: 128 + the signal, as shells report it.
constexpr int SignalExitBase = 128;

// The 0-terminated argument vector of a program, kept alive with its texts.
class ArgumentVector {
public:
    void Add(const TwString& text) { texts.push_back(ToNativePath(text)); }
    char* const* Get() {
        pointers.clear();
        for (const TwCharBuffer& text : texts) {
            pointers.push_back(const_cast<char*>(text.GetChars()));
        }
        pointers.push_back(nullptr);
        return pointers.data();
    }

private:
    std::vector<TwCharBuffer> texts;
    std::vector<char*> pointers;
};

// The spawn settings of a started program: its working folder (in the child only), default
// signal dispositions and an empty signal mask, whatever the calling thread has.
class SpawnSettings {
public:
    explicit SpawnSettings(const TwString& workingDirectory) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        if (!workingDirectory.IsEmpty()) {
            directory = ToNativePath(workingDirectory);
            posix_spawn_file_actions_addchdir_np(&actions, directory.GetChars());
        }
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        sigdelset(&signals, SIGKILL);
        sigdelset(&signals, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    // Starts the program named by argv[0] (searched on PATH); the errno of a failure, or 0.
    int Spawn(char* const* argv, pid_t& pid) const {
        return posix_spawnp(&pid, argv[0], &actions, &attributes, argv, environ);
    }

private:
    TwCharBuffer directory;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// The exit code of a started child; -1 when it cannot be had (a host that ignores SIGCHLD
// has its children reaped by the system).
int WaitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return SignalExitBase + WTERMSIG(status);
    }
    return -1;
}

// Starts the program so that it runs on by itself: an intermediate child starts it and ends at
// once, so the program is never left for this process to reap. The errno of a failure, or 0.
int SpawnDetached(const SpawnSettings& settings, char* const* argv) {
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        return errno;
    }
    if (intermediate == 0) {
        // Only the spawn runs here: everything it needs was prepared before the fork.
        pid_t program = 0;
        const int error = settings.Spawn(argv, program);
        ::_exit(error);
    }
    const int result = WaitForExit(intermediate);
    // errno values fit the exit code; a lost status counts as started.
    return result < 0 ? 0 : result;
}

// Starts the program; with wait its exit code goes to exitCode. The errno of a failure, or 0.
int Start(const TwString& workingDirectory, ArgumentVector& arguments, bool wait, int& exitCode) {
    const SpawnSettings settings(workingDirectory);
    char* const* argv = arguments.Get();
    if (!wait) {
        exitCode = 0;
        return SpawnDetached(settings, argv);
    }
    pid_t pid = 0;
    const int error = settings.Spawn(argv, pid);
    if (error == 0) {
        exitCode = WaitForExit(pid);
    }
    return error;
}

// Hands a document or an address to xdg-open; throws when xdg-open cannot be started.
int OpenWithSystemHandler(const TwString& target, const TwString& workingDirectory, bool wait) {
    ArgumentVector arguments;
    arguments.Add(TwString(OpenerProgram));
    arguments.Add(target);
    int exitCode = 0;
    const int error = Start(workingDirectory, arguments, wait, exitCode);
    if (error != 0) {
        ThrowFileSystemError(ExecutePattern, error, target);
    }
    return exitCode;
}

// An address names a scheme ("http:", "mailto:") before any "/".
bool IsAddress(const TwString& text) {
    const int colon = text.IndexOf(u':');
    const int slash = text.IndexOf(u'/');
    return colon > 0 && (slash < 0 || colon < slash);
}

bool IsDocument(const TwString& file, const TwString& workingDirectory) {
    if (file.IsEmpty()) {
        return false;
    }
    if (file.GetAt(0) != u'/' && !workingDirectory.IsEmpty()) {
        return PathExists(CombinePath(workingDirectory, file));
    }
    return PathExists(file);
}

bool IsUnreservedInAddress(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The UTF-8 bytes of the text, each byte other than the unreserved ones written as %XX.
TwString PercentEncode(const TwString& text) {
    static const char hexDigits[] = "0123456789ABCDEF";
    const TwCharBuffer bytes = text.ToUTF8(false);
    TwString result;
    const auto* data = static_cast<const unsigned char*>(bytes.GetData());
    for (int index = 0; index < bytes.GetSize(); ++index) {
        const unsigned char byte = data[index];
        if (IsUnreservedInAddress(byte)) {
            const char16_t unit = byte;
            result.AppendChars(&unit, 1);
        } else {
            const char16_t escaped[3] = {u'%', static_cast<char16_t>(hexDigits[byte >> 4]),
                                         static_cast<char16_t>(hexDigits[byte & 0x0F])};
            result.AppendChars(escaped, 3);
        }
    }
    return result;
}

} // namespace

int ExecuteFile(const TwString& file, const TwStringList* arguments,
                const TwString& workingDirectory, bool wait) {
    ArgumentVector vector;
    vector.Add(file);
    if (arguments != nullptr) {
        for (const TwString& argument : *arguments) {
            vector.Add(argument);
        }
    }
    int exitCode = 0;
    const int error = file.IsEmpty() ? ENOENT : Start(workingDirectory, vector, wait, exitCode);
    if (error == 0) {
        return exitCode;
    }
    if (IsAddress(file) || IsDocument(file, workingDirectory)) {
        return OpenWithSystemHandler(file, workingDirectory, wait);
    }
    ThrowFileSystemError(ExecutePattern, error, file);
}

void OpenURL(const TwString& address) {
    TwString target = address;
    if (address.IndexOf(u':') < 0) {
        target = ConcatLiteral("http://", address);
    }
    OpenWithSystemHandler(target, TwString(), false);
}

TwString BuildMailAddress(const TwString& address, const TwString& subject) {
    TwString text = ConcatLiteral("mailto:", address);
    if (!subject.IsEmpty()) {
        text.AppendLiteral("?subject=");
        text.Append(PercentEncode(subject));
    }
    return text;
}

void OpenMailMessage(const TwString& address, const TwString& subject) {
    OpenWithSystemHandler(BuildMailAddress(address, subject), TwString(), false);
}
