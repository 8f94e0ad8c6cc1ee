// TwMemoryStream: the in-memory stream over a shared TwCharBuffer block.
#include "streams/memory_stream.h"

#include "foundation/core/exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Keeps a byte sequence in one TwCharBuffer block with a single position shared by reading and
// writing. The methods hold the position between 0 and the size, so a write starts inside or right
// at the end of the content and leaves no gap. Write grows the block through Reserve, which may
// move it, so pointers obtained earlier must not be used afterwards. Clear, AttachBuffer and
// SetSharedBuffer replace the block and rewind to 0.
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t CarriageReturn = 0x0D;
// Size and position are 32-bit signed values, so content cannot go beyond this.
constexpr std::int64_t MaxCapacity = std::numeric_limits<std::int32_t>::max();

} // namespace

TwMemoryStream::~TwMemoryStream() {
    Clear();
}

void TwMemoryStream::Write(const void* data, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    // Added in 64 bits, as the sum could overflow 32 bits before the limit is checked.
    const std::int64_t end = static_cast<std::int64_t>(position) + count;
    if (end > MaxCapacity) {
        TwThrowOutOfMemory();
    }
    // The source may lie inside this stream's own block (an overlapping copy); remember its
    // offset so that it survives a reallocation of the block.
    const auto* source = static_cast<const std::uint8_t*>(data);
    const std::uint8_t* blockStart = GetData();
    const bool insideBlock =
        blockStart != nullptr && source >= blockStart && source < blockStart + GetCapacity();
    const std::ptrdiff_t sourceOffset = insideBlock ? source - blockStart : 0;

    const auto needed = static_cast<std::int32_t>(std::max<std::int64_t>(end, size));
    if (GetCapacity() < needed) {
        Reserve(needed);
    }
    // Fetched only after Reserve, which may have replaced the block.
    std::uint8_t* block = GetWritableData();
    if (insideBlock) {
        source = block + sourceOffset;
    }
    // Source and target can overlap when the stream copies from itself, which memcpy does not
    // allow.
    std::memmove(block + position, source, static_cast<std::size_t>(count));
    position += count;
    size = std::max(size, position);
}

std::int32_t TwMemoryStream::Read(void* target, std::int32_t count) {
    // A negative count also ends in the return of 0 below.
    const std::int32_t taken = std::min(count, size - position);
    if (taken <= 0) {
        return 0;
    }
    std::memcpy(target, GetData() + position, static_cast<std::size_t>(taken));
    position += taken;
    return taken;
}

// The terminator takes one byte of room, so at most room - 1 characters are stored. With room 4,
// "abcdef" and a line feed give "abc" as LineTruncated, then "def" as LineRead. A last line
// without a line feed still counts as LineRead; the call after it gives LineAtEnd.
int TwMemoryStream::ReadLine(char* target, std::int32_t room) {
    if (room < 1) {
        return LineTruncated;
    }
    // Tested before the end of the data, so room 1 never yields LineAtEnd nor moves the position;
    // a loop over lines needs room of at least 2.
    if (room == 1) {
        target[0] = 0;
        return LineTruncated;
    }
    if (position >= size) {
        target[0] = 0;
        return LineAtEnd;
    }
    const std::uint8_t* bytes = GetData();
    std::int32_t stored = 0;
    while (position < size) {
        const std::uint8_t byte = bytes[position];
        if (byte == LineFeed) {
            ++position;
            target[stored] = 0;
            return LineRead;
        }
        if (byte != CarriageReturn) {
            // The position stays on the byte that did not fit, so the next call continues with it.
            if (stored == room - 1) {
                target[stored] = 0;
                return LineTruncated;
            }
            target[stored++] = static_cast<char>(byte);
        }
        ++position;
    }
    target[stored] = 0;
    return LineRead;
}

// Targets outside the content are pulled to its nearest end: from base 40 in 100 bytes, -50 leads
// to 0 and +500 to 100.
void TwMemoryStream::Seek(std::int64_t offset, std::int32_t origin) {
    const std::int64_t base = GetSeekBase(origin, position, size);
    // Clamp the offset first so that base + offset cannot overflow.
    const std::int64_t clampedOffset = std::clamp<std::int64_t>(offset, -MaxCapacity, MaxCapacity);
    position = static_cast<std::int32_t>(std::clamp<std::int64_t>(base + clampedOffset, 0, size));
}

std::int64_t TwMemoryStream::GetPosition() {
    return position;
}

void TwMemoryStream::Flush() {}

bool TwMemoryStream::IsEOF() {
    return position >= size;
}

std::int64_t TwMemoryStream::GetSize() {
    return size;
}

bool TwMemoryStream::IsOpen() {
    return true;
}

// At the end of the content this points just past the last byte, so check the remaining size
// before reading.
const std::uint8_t* TwMemoryStream::GetCurrentData() {
    const std::uint8_t* data = GetData();
    return data == nullptr ? nullptr : data + position;
}

void TwMemoryStream::Clear() noexcept {
    buffer = TwCharBuffer();
    size = 0;
    position = 0;
}

// A null pointer or a negative size attaches an empty block.
void TwMemoryStream::AttachBuffer(const void* data, std::int32_t attachedSize) {
    const std::int32_t length = data == nullptr ? 0 : std::max(attachedSize, 0);
    TwCharBuffer attached;
    attached.BorrowData(data, length);
    buffer = std::move(attached);
    size = length;
    position = 0;
}

void TwMemoryStream::SetSharedBuffer(const TwCharBuffer& shared) {
    buffer.Assign(shared);
    size = buffer.GetSize();
    position = 0;
}

TwCharBuffer TwMemoryStream::GetSharedBuffer() const noexcept {
    return buffer;
}

// Growth doubles the capacity to keep repeated small writes cheap: from 100, a request for 350
// gives 400. A request below the current capacity keeps the block's length but cuts size and
// position down to it.
void TwMemoryStream::Reserve(std::int32_t capacity) {
    capacity = std::max(capacity, 0);
    const std::int32_t current = GetCapacity();
    if (capacity == current) {
        return;
    }
    std::int64_t grown = current;
    // The first allocation is exact; doubling 0 would never end.
    if (current == 0) {
        grown = capacity;
    } else {
        while (grown < capacity) {
            grown *= 2;
        }
        // Doubling can pass the 32-bit limit, hence the 64-bit variable and this cap.
        grown = std::min(grown, MaxCapacity);
    }
    buffer.Resize(static_cast<int>(grown)); // detaches a shared or borrowed block first
    size = std::min(size, capacity);
    position = std::min(position, capacity);
}

void TwMemoryStream::Compact() {
    if (size == 0) {
        Clear();
        return;
    }
    // Already exact, so the block is left alone, shared or not.
    if (size == GetCapacity()) {
        return;
    }
    buffer.Resize(size);
}

std::uint8_t* TwMemoryStream::GetWritableData() {
    return static_cast<std::uint8_t*>(buffer.GetWritableData());
}

// Never allocates: a size above the capacity is cut to it, so call Reserve first. Bytes uncovered
// by growing hold whatever the block contained.
void TwMemoryStream::SetSize(std::int32_t newSize) noexcept {
    size = std::clamp(newSize, 0, GetCapacity());
    position = std::min(position, size);
}
