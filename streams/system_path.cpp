// The system folders after the XDG base directories and the user's "user-dirs.dirs".
#include "streams/system_path.h"

#include "foundation/core/exception.h"
#include "streams/path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns a folder kind number into an absolute native path and that path into a TwString in normal
// form. Control goes through one switch, whose cases give a fixed path or build one from the
// environment, the home folder and the user's folder configuration. Nothing is cached, so a change
// of the environment shows at the next call. An unknown kind and a home folder that cannot be
// found end in the same translated exception.
[[noreturn]] void ThrowNoSystemPath() {
    TwThrowTranslated("Could not retrieve system path.");
}

// An environment value that is an absolute path, without trailing "/"; empty otherwise (the XDG
// rules ignore relative values).
std::string GetAbsoluteEnvironment(const char* name) {
    // The text belongs to the environment and a later setenv may change it, so it is copied into a
    // string at once.
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::string();
    }
    std::string path(value);
    // The size test keeps the root folder: "/data//" becomes "/data", while "/" stays as it is.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The password database is asked only when HOME is unset, empty or relative. The result is never
// empty, because failure leaves by exception, so callers append to it without a test.
std::string GetHomeFolder() {
    std::string home = GetAbsoluteEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    // Room for the password database entry of the user.
    constexpr std::size_t EntryBufferSize = 16384;
    // getpwuid_r puts the strings of the entry here and pw_dir points into it, so the buffer must
    // live until the path is copied. An entry that does not fit makes the call return an error,
    // which counts as not found.
    std::vector<char> buffer(EntryBufferSize);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry gives 0 with a null found, so both need a test.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::string(found->pw_dir);
    }
    ThrowNoSystemPath();
}

// A valid XDG_DATA_HOME is enough by itself; the home folder is looked up, and can throw, only in
// the fallback.
std::string GetUserDataFolder() {
    std::string data = GetAbsoluteEnvironment("XDG_DATA_HOME");
    return data.empty() ? GetHomeFolder() + "/.local/share" : data;
}

// The effective user decides, so a set-user-ID root program gets the shared folders.
bool IsRoot() {
    return ::geteuid() == 0;
}

bool IsFolder(const std::string& path) {
    return IsDirectoryPath(FromNativePath(path.c_str()));
}

// The value of key (XDG_DOCUMENTS_DIR ...) in the user's "user-dirs.dirs": lines of the form
// KEY="$HOME/Folder" or KEY="/absolute/folder"; backslash escapes the next character. Empty when
// the file, the key or a usable value is missing.
std::string ReadUserDirectory(const char* key) {
    std::string configuration = GetAbsoluteEnvironment("XDG_CONFIG_HOME");
    // Needed even when XDG_CONFIG_HOME is set, since values may begin with "$HOME". It can throw,
    // which is harmless here because the file is not open yet.
    const std::string home = GetHomeFolder();
    if (configuration.empty()) {
        configuration = home + "/.config";
    }
    const std::string file = configuration + "/user-dirs.dirs";
    std::FILE* stream = std::fopen(file.c_str(), "r");
    if (stream == nullptr) {
        return std::string();
    }
    std::string result;
    const std::size_t keyLength = std::strlen(key);
    // Longest line of the file considered.
    constexpr int LineBufferSize = 4096;
    char line[LineBufferSize];
    // There is no break after a match: the last usable line of the key wins, and a later unusable
    // one leaves the earlier result.
    while (std::fgets(line, sizeof(line), stream) != nullptr) {
        const char* cursor = line;
        while (*cursor == ' ' || *cursor == '\t') {
            ++cursor;
        }
        // The "=" must follow directly, so that a longer name with the same beginning does not
        // match. It is read only after the whole key has matched, hence never past the end of the
        // line.
        if (std::strncmp(cursor, key, keyLength) != 0 || cursor[keyLength] != '=') {
            continue;
        }
        cursor += keyLength + 1;
        if (*cursor != '"') {
            continue;
        }
        ++cursor;
        std::string value;
        bool closed = false;
        for (; *cursor != 0; ++cursor) {
            // An escaped quote becomes part of the value instead of closing it. The test of
            // cursor[1] keeps the step from passing the terminating zero.
            if (*cursor == '\\' && cursor[1] != 0) {
                value.push_back(*++cursor);
            } else if (*cursor == '"') {
                closed = true;
                break;
            } else {
                value.push_back(*cursor);
            }
        }
        if (!closed) {
            continue;
        }
        // "$HOME" counts only as a whole name: "$HOME/Docs" gives the home folder plus "/Docs",
        // while "$HOMEPAGE/x" fits neither branch and is ignored.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            result = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            result = value;
        }
    }
    std::fclose(stream);
    return result;
}

std::string GetDocumentsFolder() {
    std::string documents = ReadUserDirectory("XDG_DOCUMENTS_DIR");
    if (!documents.empty()) {
        return documents;
    }
    const std::string home = GetHomeFolder();
    documents = home + "/Documents";
    // Only this guessed folder is tested for existence; a configured one is returned as it stands.
    return IsFolder(documents) ? documents : home;
}

std::string GetDesktopFolder() {
    std::string desktop = ReadUserDirectory("XDG_DESKTOP_DIR");
    return desktop.empty() ? GetHomeFolder() + "/Desktop" : desktop;
}

std::string GetTemporaryFolder() {
    std::string temporary = GetAbsoluteEnvironment("TMPDIR");
    return temporary.empty() ? std::string("/tmp") : temporary;
}

std::string FindSystemFolder(int kind) {
    switch (kind) {
    case TwSystemPathCommonApplicationData:
        return "/usr/local/share";
    case TwSystemPathUserApplicationData:
        return GetUserDataFolder();
    case TwSystemPathCommonDocuments: // no common documents folder: the user's
    case TwSystemPathUserDocuments:
        return GetDocumentsFolder();
    case TwSystemPathProgramFiles:
        return IsRoot() ? std::string("/opt") : GetHomeFolder() + "/.local/opt";
    case TwSystemPathCommonProgramFiles:
        return IsRoot() ? std::string("/usr/local/lib") : GetHomeFolder() + "/.local/lib";
    case TwSystemPathCommonStartMenu:
    case TwSystemPathCommonPrograms:
        return "/usr/local/share/applications";
    case TwSystemPathUserStartMenu:
    case TwSystemPathUserPrograms:
        return GetUserDataFolder() + "/applications";
    case TwSystemPathCommonDesktop:
    case TwSystemPathUserDesktop:
        return GetDesktopFolder();
    case TwSystemPathSystem:
        return "/usr/share";
    case TwSystemPathFonts:
        return "/usr/share/fonts";
    case TwSystemPathTemporary:
        return GetTemporaryFolder();
    default:
        ThrowNoSystemPath();
    }
}

} // namespace

TwString GetSystemPath(int kind) {
    return GetFullPath(FromNativePath(FindSystemFolder(kind).c_str()));
}

TwString GetHomePath() {
    return GetFullPath(FromNativePath(GetHomeFolder().c_str()));
}
