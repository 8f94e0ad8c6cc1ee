// TwStdFileStream and TwConsoleStream over the C runtime's buffered files.
#include "streams/std_file_stream.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ErrorCodeIO = 256;
constexpr int ErrorCodeOpen = 257;
constexpr int ErrorCodeClosed = 258;

[[noreturn]] void ThrowWithPath(const char* pattern, const TwString& path, int code) {
    throw TwException(TwString(), TwFormat::Format(TranslateText(TwString(pattern)), path), code);
}

[[noreturn]] void ThrowSeekError() {
    TwThrowTranslated(TwString("Could not perform file seek."), ErrorCodeIO);
}

const char* ModeString(TwStdFileStream::Mode mode) {
    using Mode = TwStdFileStream::Mode;
    if (HasModeFlag(mode, Mode::Write)) {
        return HasModeFlag(mode, Mode::Create) ? "w+b" : "r+b";
    }
    return HasModeFlag(mode, Mode::Read) ? "rb" : "";
}

// A file handle of a folder is refused: reading it fails on Linux, and the callers mean files.
bool IsFolder(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TwStdFileStream

TwStdFileStream::TwStdFileStream(const TwString& path, Mode mode) {
    Open(path, mode);
}

TwStdFileStream::~TwStdFileStream() {
    CloseHandles();
}

void TwStdFileStream::CheckOpen() const {
    if (readingHandle == nullptr && writingHandle == nullptr) {
        TwThrowTranslated(TwString("File stream is not initialized."), ErrorCodeClosed);
    }
}

void TwStdFileStream::ThrowWriteError() const {
    ThrowWithPath("Error writing to file \"{0}\". Probably disk full.", path, ErrorCodeIO);
}

void TwStdFileStream::SetHandles(std::FILE* reading, std::FILE* writing) noexcept {
    readingHandle = reading;
    writingHandle = writing;
    lastDirection = Direction::None;
}

void TwStdFileStream::SwitchDirection(Direction next) {
    if (readingHandle == writingHandle && lastDirection != Direction::None &&
        lastDirection != next) {
        if (fseeko(readingHandle, 0, SEEK_CUR) != 0) {
            ThrowSeekError();
        }
    }
    lastDirection = next;
}

void TwStdFileStream::Write(const void* data, std::int32_t count) {
    CheckOpen();
    if (count <= 0) {
        return;
    }
    if (writingHandle == nullptr) {
        ThrowWriteError();
    }
    SwitchDirection(Direction::Writing);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto left = static_cast<std::size_t>(count);
    while (left > 0) {
        const std::size_t written = std::fwrite(bytes, 1, left, writingHandle);
        if (written == 0) {
            ThrowWriteError();
        }
        bytes += written;
        left -= written;
    }
}

std::int32_t TwStdFileStream::Read(void* buffer, std::int32_t count) {
    CheckOpen();
    if (count <= 0) {
        return 0;
    }
    if (readingHandle == nullptr) {
        ThrowWithPath("Error reading from file \"{0}\".", path, ErrorCodeIO);
    }
    SwitchDirection(Direction::Reading);
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(count), readingHandle);
    if (read == static_cast<std::size_t>(count) || std::feof(readingHandle) != 0 ||
        std::ferror(readingHandle) == 0) {
        return static_cast<std::int32_t>(read);
    }
    ThrowWithPath("Error reading from file \"{0}\".", path, ErrorCodeIO);
}

void TwStdFileStream::Seek(std::int64_t offset, std::int32_t origin) {
    CheckOpen();
    std::FILE* handle = readingHandle != nullptr ? readingHandle : writingHandle;
    // The origins 0, 1 and 2 are the C runtime's SEEK_SET, SEEK_CUR and SEEK_END.
    if (fseeko(handle, static_cast<off_t>(offset), origin) != 0) {
        ThrowSeekError();
    }
    lastDirection = Direction::None;
}

std::int64_t TwStdFileStream::GetPosition() {
    CheckOpen();
    std::FILE* handle = readingHandle != nullptr ? readingHandle : writingHandle;
    return static_cast<std::int64_t>(ftello(handle));
}

void TwStdFileStream::Flush() {
    CheckOpen();
    if (writingHandle != nullptr && std::fflush(writingHandle) != 0) {
        ThrowWriteError();
    }
}

bool TwStdFileStream::IsEOF() {
    CheckOpen();
    return GetPosition() >= openedSize;
}

void TwStdFileStream::Truncate() {
    CheckOpen();
    if (writingHandle == nullptr) {
        ThrowWriteError();
    }
    const std::int64_t end = GetPosition();
    if (std::fflush(writingHandle) != 0 || end < 0 ||
        ftruncate(fileno(writingHandle), static_cast<off_t>(end)) != 0) {
        ThrowWriteError();
    }
}

std::int64_t TwStdFileStream::GetSize() {
    CheckOpen();
    const std::int64_t position = GetPosition();
    Seek(0, FromEnd);
    const std::int64_t size = GetPosition();
    Seek(position, FromStart);
    return size;
}

bool TwStdFileStream::IsOpen() {
    return readingHandle != nullptr || writingHandle != nullptr;
}

bool TwStdFileStream::CloseHandles() noexcept {
    bool written = true;
    if (readingHandle != nullptr) {
        const bool shared = readingHandle == writingHandle;
        if (std::fclose(readingHandle) != 0 && shared) {
            written = false;
        }
        if (shared) {
            writingHandle = nullptr;
        }
    }
    if (writingHandle != nullptr && std::fclose(writingHandle) != 0) {
        written = false;
    }
    readingHandle = nullptr;
    writingHandle = nullptr;
    lastDirection = Direction::None;
    return written;
}

void TwStdFileStream::Close() {
    if (!CloseHandles()) {
        ThrowWriteError();
    }
}

void TwStdFileStream::Open(const TwString& newPath, Mode mode) {
    Close();
    if (!newPath.IsEmpty()) {
        path = newPath;
    }
    const char* modeString = ModeString(mode);
    std::FILE* file = nullptr;
    if (!path.IsEmpty() && modeString[0] != 0) {
        const TwCharBuffer name = path.ToUTF8(true);
        file = std::fopen(name.GetChars(), modeString);
        if (file != nullptr && IsFolder(file)) {
            std::fclose(file);
            file = nullptr;
        }
    }
    if (file == nullptr) {
        if (HasModeFlag(mode, Mode::Create)) {
            ThrowWithPath("File \"{0}\" could not be created. Make sure there is no "
                          "write-protected file already existing.",
                          path, ErrorCodeOpen);
        }
        ThrowWithPath("File \"{0}\" could not be open. Make sure it exists.", path, ErrorCodeOpen);
    }
    SetHandles(file, file);
    openedSize = GetSize();
}

// ---------------------------------------------------------------------------------------------
// TwConsoleStream

TwConsoleStream::TwConsoleStream() noexcept {
    SetHandles(stdin, stdout);
}

TwConsoleStream::~TwConsoleStream() {
    if (GetWritingHandle() == stdout) {
        std::fflush(stdout);
    }
    // Leave the standard handles to the process; a file opened later through Open is closed by
    // the file stream's destructor.
    SetHandles(GetReadingHandle() == stdin ? nullptr : GetReadingHandle(),
               GetWritingHandle() == stdout ? nullptr : GetWritingHandle());
}

int TwConsoleStream::ReadLine(char* buffer, std::int32_t size) {
    CheckOpen();
    if (size < 1) {
        return LineTruncated;
    }
    if (std::fgets(buffer, size, GetReadingHandle()) == nullptr) {
        buffer[0] = 0;
        return LineAtEnd;
    }
    if (char* carriageReturn = std::strrchr(buffer, '\r')) {
        *carriageReturn = 0;
    }
    if (char* lineFeed = std::strrchr(buffer, '\n')) {
        *lineFeed = 0;
    }
    return LineRead;
}

bool TwConsoleStream::IsEOF() {
    CheckOpen();
    return std::feof(GetReadingHandle()) != 0;
}

void TwConsoleStream::Close() {
    if (GetWritingHandle() != nullptr) {
        std::fflush(GetWritingHandle());
    }
}
