// TwSfx: trailer search and the payload window over the program file.
#include "setup/sfx.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "xml/resource_library.h"

#include <cstring>

namespace {

constexpr int MagicSize = 8;
// "File stream is not initialized." is the file streams' code for use while closed.
constexpr int NotInitializedCode = 258;

[[noreturn]] void ThrowDamagedPayload() {
    TwThrowTranslated(
        "The installer payload is damaged or truncated. Please download the installer again.");
}

} // namespace

TwSfx::TwSfx(const TwString& path) : file(path, TwStdFileStream::Mode::Read) {
    const std::int64_t fileSize = file.GetSize();
    payloadStart = fileSize;
    if (fileSize < TrailerSize) {
        return;
    }
    file.Seek(fileSize - TrailerSize, TwStream::FromStart);
    TwMemoryStream trailerBytes;
    TwReadResourceBytes(file, trailerBytes, TrailerSize);
    const std::uint8_t* trailer = trailerBytes.GetData();
    if (std::memcmp(trailer, Magic, MagicSize) != 0) {
        return;
    }
    std::uint64_t size = 0;
    for (int i = TrailerSize - 1; i >= MagicSize; --i) {
        size = size << 8 | trailer[i];
    }
    // The payload must fit between the file's start and the trailer.
    if (size > static_cast<std::uint64_t>(fileSize - TrailerSize)) {
        ThrowDamagedPayload();
    }
    payloadStart = fileSize - TrailerSize - static_cast<std::int64_t>(size);
    file.Seek(payloadStart, TwStream::FromStart);
    window = std::make_unique<TwSizeStream>(file, static_cast<std::int64_t>(size), true);
}

TwSfx::~TwSfx() = default;

bool TwSfx::IsOpen() {
    return window != nullptr;
}

TwSizeStream& TwSfx::RequireWindow() {
    if (window == nullptr) {
        TwThrowTranslated("File stream is not initialized.", NotInitializedCode);
    }
    return *window;
}

std::int32_t TwSfx::Read(void* buffer, std::int32_t count) {
    return RequireWindow().Read(buffer, count);
}

void TwSfx::Seek(std::int64_t offset, std::int32_t origin) {
    RequireWindow().Seek(offset, origin);
}

std::int64_t TwSfx::GetPosition() {
    return RequireWindow().GetPosition();
}

std::int64_t TwSfx::GetSize() {
    return RequireWindow().GetSize();
}

bool TwSfx::IsEOF() {
    return RequireWindow().IsEOF();
}

std::unique_ptr<TwStream> TwSfx::OpenProgramImage() const {
    auto image = std::make_unique<TwStdFileStream>(file.GetPath(), TwStdFileStream::Mode::Read);
    return std::make_unique<TwSizeStream>(std::move(image), payloadStart, false);
}
