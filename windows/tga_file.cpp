// Reading TGA images (true colour, grey and colour-mapped, plain or run-length encoded).
#include "foundation/stream/stream.h"
#include "windows/bitmap.h"
#include "windows/detail/file_contents_error.h"
#include "windows/detail/remaining_bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int HeaderSize = 18;
constexpr std::uint8_t RunLengthBit = 0x08;
constexpr std::uint8_t TopRowFirstBit = 0x20;

std::int16_t Int16At(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

void ReadExactly(TwStream& stream, void* buffer, std::int32_t count) {
    if (stream.Read(buffer, count) != count) {
        ThrowStreamReadError();
    }
}

TwColor DecodePixel(const std::uint8_t* bytes, int depth) {
    switch (depth) {
    case 32:
        return TwColor{bytes[0], bytes[1], bytes[2], bytes[3]};
    case 24:
        return TwColor{bytes[0], bytes[1], bytes[2], 255};
    case 16: {
        const int v = bytes[0] | bytes[1] << 8;
        return TwColor{static_cast<std::uint8_t>((v & 31) << 3),
                       static_cast<std::uint8_t>(((v >> 5) & 31) << 3),
                       static_cast<std::uint8_t>(((v >> 10) & 31) << 3),
                       static_cast<std::uint8_t>((v & 0x8000) != 0 ? 128 : 0)};
    }
    default:
        return TwColor{bytes[0], bytes[0], bytes[0], 255};
    }
}

// Decodes count values of size bytes each into store(i, bytes), packet by packet when encoded.
// A run that reaches past the last value is cut at the end of the image.
template <typename Store>
void ReadValues(TwStream& stream, bool encoded, std::size_t count, int size, Store store) {
    std::uint8_t value[4];
    std::size_t i = 0;
    while (i < count) {
        std::size_t packet = 1;
        bool repeat = false;
        if (encoded) {
            std::uint8_t header;
            ReadExactly(stream, &header, 1);
            repeat = (header & 0x80) != 0;
            packet = static_cast<std::size_t>(header & 0x7F) + 1;
        }
        const std::size_t end = std::min(count, i + packet);
        if (repeat) {
            ReadExactly(stream, value, size);
        }
        for (; i < end; ++i) {
            if (!repeat) {
                ReadExactly(stream, value, size);
            }
            store(i, value);
        }
    }
}

// The fewest bytes that can hold count values of size bytes: a packet holds at most 128.
std::int64_t LeastPixelBytes(std::size_t count, int size, bool encoded) {
    const auto values = static_cast<std::int64_t>(count);
    return encoded ? (values + 127) / 128 * (1 + size) : values * size;
}

// Refuses an image whose declared pixels cannot fit in the data left, before allocating them.
void CheckPixelData(TwStream& stream, std::int64_t needed) {
    const std::int64_t remaining = TwRemainingBytes(stream);
    if (remaining >= 0 && remaining < needed) {
        ThrowStreamReadError();
    }
}

} // namespace

void TwBitmap::LoadTGA(TwStream& stream, bool system) {
    Free();
    std::uint8_t header[HeaderSize];
    if (stream.Read(header, HeaderSize) != HeaderSize) {
        TwThrowInvalidFileContents("No TGA header present.");
    }
    stream.Seek(header[0], TwStream::FromCurrent);
    const bool mapped = header[1] != 0;
    const std::int16_t mapLength = Int16At(header + 5);
    const std::int8_t entrySize = static_cast<std::int8_t>(header[7]);
    // Only 24- and 32-bit map entries are decoded; other sizes would misread the data after them.
    if (mapped && (mapLength > 256 || (entrySize != 24 && entrySize != 32))) {
        TwThrowInvalidFileContents("Invalid TGA header.");
    }
    const std::int16_t width = Int16At(header + 12);
    const std::int16_t height = Int16At(header + 14);
    if (width < 1 || height < 1) {
        return;
    }
    const bool encoded = (header[2] & RunLengthBit) != 0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const int depth = header[16];
    if (mapped) {
        std::array<TwColor, 256> entries{};
        const int entryBytes = entrySize / 8;
        for (int i = 0; i < mapLength; ++i) {
            std::uint8_t bytes[4];
            ReadExactly(stream, bytes, entryBytes);
            entries[static_cast<std::size_t>(i)] = DecodePixel(bytes, entrySize);
        }
        CheckPixelData(stream, LeastPixelBytes(count, 1, encoded));
        CreateIndexed(TwSize{width, height}, entries);
        std::uint8_t* bytes = GetIndexRow(0);
        if (encoded) {
            ReadValues(stream, true, count, 1,
                       [bytes](std::size_t i, const std::uint8_t* value) { bytes[i] = *value; });
        } else {
            ReadExactly(stream, bytes, static_cast<std::int32_t>(count));
        }
    } else {
        const bool decoded = depth == 32 || depth == 24 || depth == 16 || depth == 8;
        // Depths that read no pixels still need the data of the smallest depth: a header alone
        // never allocates a huge empty image.
        CheckPixelData(stream, LeastPixelBytes(count, decoded ? depth / 8 : 1, encoded));
        Create(TwSize{width, height}, system);
        if (decoded) {
            TwColor* target = GetPixels();
            ReadValues(stream, encoded, count, depth / 8,
                       [target, depth](std::size_t i, const std::uint8_t* value) {
                           target[i] = DecodePixel(value, depth);
                       });
        }
    }
    if ((header[17] & TopRowFirstBit) == 0) {
        FlipVertical();
    }
    ResetClipRect();
}
