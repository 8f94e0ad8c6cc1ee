// TwMemoryStream: a growable, copy-on-write byte array in memory.
#pragma once

#include "foundation/stream/stream.h"
#include "foundation/string/char_buffer.h"

#include <cstdint>

// The content lives in a shared TwCharBuffer block whose length is the capacity; copies of the
// block (GetSharedBuffer, SetSharedBuffer) share the bytes, and the stream copies the block
// before it changes it. Invariant: 0 <= position <= size <= capacity; bytes between size and
// capacity are undefined.
//
// Attached outside memory (AttachBuffer) is never freed, reallocated or written: a write first
// copies it into a private block.
class TwMemoryStream : public TwStream {
public:
    // An empty stream: no data, capacity 0, size 0, position 0.
    TwMemoryStream() = default;
    ~TwMemoryStream() override;

    // Copies the bytes at the position, growing the capacity by doubling; the size becomes the
    // larger of size and the new position. count <= 0 writes nothing. Content beyond 2 GB
    // throws the out-of-memory exception.
    void Write(const void* data, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;

    // Scans the block directly: a zero byte is stored like any other byte and only a line feed
    // ends the line; content that ends without a line feed gives LineRead; LineAtEnd only when
    // the position is already at the size.
    int ReadLine(char* buffer, std::int32_t size) override;

    // The result is clamped to 0 .. size; another origin throws "Invalid seek origin." (code 2).
    void Seek(std::int64_t offset, std::int32_t origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    bool IsEOF() override;
    std::int64_t GetSize() override;
    bool IsOpen() override;

    // The byte at the current position, valid until the next change of the stream; null when the
    // stream has no block data.
    virtual const std::uint8_t* GetCurrentData();

    // Drops the block (freeing it when this was its last holder) and becomes empty.
    void Clear() noexcept;
    // Refers to size bytes of outside memory the caller keeps alive and unchanged; position 0.
    void AttachBuffer(const void* data, std::int32_t size);
    // Shares the block; the size is the block's length, position 0.
    void SetSharedBuffer(const TwCharBuffer& buffer);
    // The stream's block, shared (its length is the capacity, not the size).
    [[nodiscard]] TwCharBuffer GetSharedBuffer() const noexcept;

    // capacity equal to the current one: nothing. Else the new capacity is `capacity` when the
    // block is empty, otherwise the current capacity doubled until it covers `capacity` (a
    // smaller request keeps it); the block is made private and reallocated; size and position
    // are then cut to `capacity` when larger.
    void Reserve(std::int32_t capacity);
    // Size 0: Clear. Otherwise the block is made private and reallocated to exactly the size.
    void Compact();

    std::int32_t GetCapacity() const noexcept { return buffer.GetSize(); }
    // Writable pointer to the start of the block (made private first), for readers that reserve
    // room, fill it in place and then call SetSize. Null when the capacity is 0.
    std::uint8_t* GetWritableData();
    // Sets the size after filling reserved room; clamped to 0 .. capacity, and the position is
    // cut to the new size.
    void SetSize(std::int32_t newSize) noexcept;
    // Read access to the whole block; null when the capacity is 0.
    const std::uint8_t* GetData() const noexcept {
        return static_cast<const std::uint8_t*>(buffer.GetData());
    }

private:
    TwCharBuffer buffer;
    std::int32_t size = 0;
    std::int32_t position = 0;
};
