// TwReplaceFileAtomically: temporary file, flush to disk, rename over the target.
#include "xml/detail/atomic_file.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/encoding/encoding.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "foundation/text/last_error.h"
#include "streams/std_file_stream.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Code of a stream that could not be opened or created.
constexpr int CreateFailedCode = 257;

static TwString FromNativePath(const std::string& path) {
    TwCharBuffer bytes;
    bytes.BorrowData(path.data(), static_cast<int>(path.size()));
    return TwEncoding::GetUTF8Codec().Decode(bytes);
}

static std::string NativePath(const TwString& path) {
    const TwCharBuffer bytes = path.ToUTF8(false);
    return std::string(bytes.GetChars() == nullptr ? "" : bytes.GetChars(),
                       static_cast<std::size_t>(bytes.GetSize()));
}

// The file a symbolic link leads to, else the path itself.
static std::string ResolveTarget(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

// A name beside the target that no other writer of this process or another one uses.
static std::string TemporaryPathFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

// Pushes the written bytes of the closed file to the disk before it replaces the target.
static void SyncToDisk(const std::string& path) noexcept {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The create failure for the target's own path (not the temporary one), with the system's text.
[[noreturn]] static void ThrowCreateFailed(const TwString& path, int error) {
    TwString message = TwFormat::Format(TranslateText("File \"{0}\" could not be created. Make "
                                                      "sure there is no write-protected file "
                                                      "already existing."),
                                        path);
    message.AppendLiteral(" ");
    message.Append(GetErrorText(error));
    TwThrow(message, CreateFailedCode);
}

void TwReplaceFileAtomically(const TwString& path, const std::function<void(TwStream&)>& write) {
    const std::string target = ResolveTarget(NativePath(path));
    const std::string temporary = TemporaryPathFor(target);
    TwStdFileStream file;
    try {
        file.Open(FromNativePath(temporary),
                  TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    } catch (const TwException&) {
        ThrowCreateFailed(path, errno);
    }
    try {
        write(file);
        file.Close();
        struct stat previous {};
        if (::stat(target.c_str(), &previous) == 0) {
            ::chmod(temporary.c_str(), previous.st_mode & 07777);
        }
        SyncToDisk(temporary);
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            ThrowCreateFailed(path, errno);
        }
    } catch (...) {
        try {
            file.Close();
        } catch (...) {
            // The write already failed; that failure is the one to report.
        }
        std::remove(temporary.c_str());
        throw;
    }
}
