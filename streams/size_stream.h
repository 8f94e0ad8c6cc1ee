// TwSizeStream: a window of fixed length onto another stream, starting at its current position.
#pragma once

#include "foundation/stream/stream.h"

#include <cstdint>
#include <memory>

// Reads and writes stop at the window's size; seeking (when allowed) moves the target to the
// window's start plus the new position. Failures (code 256, translated):
//   "The stream cannot be written, because its size is out of range." (the part that fits is
//   written first), "Seeking operation is forbidden for the size-stream.".
class TwSizeStream : public TwStream {
public:
    // A window of size bytes from the target's current position; the target is borrowed and must
    // outlive the window.
    TwSizeStream(TwStream& target, std::int64_t size, bool seekable);
    // The same over a target the window owns and deletes at its release.
    TwSizeStream(std::unique_ptr<TwStream> target, std::int64_t size, bool seekable);
    ~TwSizeStream() override;

    std::int32_t Read(void* buffer, std::int32_t count) override;
    void Write(const void* data, std::int32_t count) override;
    // Clamped to 0 .. size; another origin throws "Invalid seek origin." (code 2).
    void Seek(std::int64_t offset, std::int32_t origin) override;
    std::int64_t GetPosition() override;
    std::int64_t GetSize() override;
    bool IsEOF() override;
    TwStream* GetSubstream() override;
    void Flush() override;
    bool IsOpen() override;

protected:
    TwStream* GetTarget() const noexcept { return target; }
    std::int64_t GetStart() const noexcept { return start; }

private:
    std::unique_ptr<TwStream> ownedTarget;
    TwStream* target;
    bool seekable;
    std::int64_t start;
    std::int64_t position = 0;
    std::int64_t size;
};
