// TwSfx: the reader of the installer payload appended to the setup program's own file.
#pragma once

#include "streams/size_stream.h"
#include "streams/std_file_stream.h"

#include <cstdint>
#include <memory>

// The program file ends with the payload (N bytes) and a 16-byte trailer: the magic "TWSXTWSX"
// and N as signed 64-bit little-endian. A file whose last 16 bytes do not begin with the magic
// has no payload: the reader is then not open. Reads, seeks and sizes address the payload alone.
class TwSfx : public TwStream {
public:
    static constexpr int TrailerSize = 16;
    static constexpr const char* Magic = "TWSXTWSX";

    // Opens the program file at path for reading (the file-open errors pass) and looks for the
    // payload. A trailer whose size does not fit in the file throws "The installer payload is
    // damaged or truncated. Please download the installer again.".
    explicit TwSfx(const TwString& path);
    ~TwSfx() override;

    // Whether a payload was found.
    bool IsOpen() override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    void Seek(std::int64_t offset, std::int32_t origin) override;
    std::int64_t GetPosition() override;
    std::int64_t GetSize() override;
    bool IsEOF() override;

    // A second reader, owned by the caller, of the program without its payload (the whole file
    // when there is none). It cannot seek.
    [[nodiscard]] std::unique_ptr<TwStream> OpenProgramImage() const;

    // Offset of the payload's first byte in the program file (the file's size without payload).
    std::int64_t GetPayloadStart() const noexcept { return payloadStart; }

private:
    // The payload window; throws "File stream is not initialized." when there is no payload.
    TwSizeStream& RequireWindow();

    TwStdFileStream file;
    std::unique_ptr<TwSizeStream> window;
    std::int64_t payloadStart = 0;
};
