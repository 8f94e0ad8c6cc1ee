// Fuzz target for the UTF-8 codec: whole-buffer decoding, line reading and re-encoding.
#include "foundation/core/exception.h"
#include "foundation/encoding/codec_reader.h"
#include "foundation/encoding/codec_writer.h"
#include "foundation/encoding/encoding.h"
#include "foundation/stream/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a byte range in pieces of a fixed size, as a socket or file might hand them out.
class PieceSource : public TwStream {
public:
    PieceSource(const std::uint8_t* data, std::size_t size, int piece)
        : data(data), size(size), piece(piece) {}

    std::int32_t Read(void* buffer, std::int32_t count) override {
        const std::size_t taken = std::min(
            {size - position, static_cast<std::size_t>(count), static_cast<std::size_t>(piece)});
        if (taken > 0) {
            std::memcpy(buffer, data + position, taken);
        }
        position += taken;
        return static_cast<std::int32_t>(taken);
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    int piece;
};

// Collects what a codec writer writes.
class CollectingTarget : public TwStream {
public:
    void Write(const void* bytes, std::int32_t count) override {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        written.insert(written.end(), first, first + count);
    }

    Bytes written;
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::u16string UnitsOf(const TwString& text) {
    std::u16string units;
    for (int index = 0; index < text.GetLength(); ++index) {
        units.push_back(text.GetAt(index));
    }
    return units;
}

Bytes BytesOf(const TwCharBuffer& buffer) {
    const auto* data = static_cast<const std::uint8_t*>(buffer.GetData());
    return data ? Bytes(data, data + buffer.GetSize()) : Bytes();
}

TwCharBuffer BufferOf(const std::uint8_t* data, std::size_t size) {
    TwCharBuffer buffer;
    buffer.BorrowData(data, static_cast<int>(size));
    return buffer;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF. Also rejects what the
// framework's rules treat specially: the 0 byte (ends a text), U+FEFF (dropped) and
// U+10FE01-U+10FEFF (written back as single raw bytes).
bool IsPlainUTF8(const std::uint8_t* data, std::size_t size) {
    std::size_t index = 0;
    while (index < size) {
        const std::uint8_t lead = data[index];
        int count = 0;
        std::uint32_t value = 0;
        if (lead == 0) {
            return false;
        } else if (lead < 0x80) {
            ++index;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            count = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            count = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            count = 3;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (index + count >= size) {
            return false;
        }
        for (int next = 1; next <= count; ++next) {
            if ((data[index + next] & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (data[index + next] & 0x3F);
        }
        static constexpr std::uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (value < smallest[count] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
            value == 0xFEFF || (value >= 0x10FE01 && value <= 0x10FEFF)) {
            return false;
        }
        index += count + 1;
    }
    return true;
}

// Well-formed UTF-16 without the units that re-encoding treats specially.
bool IsPlainUTF16(const std::u16string& units) {
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (index + 1 >= units.size() || units[index + 1] < 0xDC00 ||
                units[index + 1] > 0xDFFF) {
                return false;
            }
            const std::uint32_t value =
                0x10000 + ((unit - 0xD800u) << 10) + (units[index + 1] - 0xDC00u);
            if (value >= 0x10FE01 && value <= 0x10FEFF) {
                return false;
            }
            ++index;
        }
        if (unit == 0 || unit == 0xFEFF) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte sets the reader's buffer size and the source's read size.
    const int bufferSize = 1 + (data[0] & 0x0F);
    const int piece = 1 + (data[0] >> 4);
    ++data;
    --size;

    const TwEncoding::Codec& codec = TwEncoding::GetUTF8Codec();
    try {
        // Whole buffer: decoding never fails, and every decoded text encodes the same way through
        // Encode and through the writer.
        const TwString text = codec.Decode(BufferOf(data, size));
        const std::u16string units = UnitsOf(text);
        Check(units.size() <= size);
        const Bytes encoded = BytesOf(codec.Encode(text, false));
        {
            CollectingTarget target;
            {
                TwCodecWriter writer(target, "utf-8", bufferSize + 1);
                writer.Write(text);
                writer.Flush();
            }
            Check(target.written == encoded);
        }
        // Well-formed results survive a round trip; plain UTF-8 input comes back byte for byte.
        if (IsPlainUTF16(units)) {
            Check(UnitsOf(codec.Decode(BufferOf(encoded.data(), encoded.size()))) == units);
        }
        const bool plain = IsPlainUTF8(data, size);
        if (plain) {
            Check(encoded == Bytes(data, data + size));
        }

        // Line by line: no line holds a line break, and plain input gives the lines that
        // splitting the bytes at line feeds and 0 bytes gives.
        std::vector<std::u16string> lines;
        {
            PieceSource source(data, size, piece);
            TwCodecReader reader(source, "utf-8", bufferSize);
            TwString line;
            while (reader.ReadLine(line)) {
                lines.push_back(UnitsOf(line));
                for (char16_t unit : lines.back()) {
                    Check(unit != 0 && unit != 10 && unit != 13);
                }
                Check(lines.size() <= size);
            }
            Check(line.IsEmpty());
        }
        if (plain) {
            std::vector<std::u16string> expected;
            std::size_t start = 0;
            for (std::size_t index = 0; index <= size; ++index) {
                if (index == size || data[index] == '\n') {
                    std::u16string segment =
                        UnitsOf(codec.Decode(BufferOf(data + start, index - start)));
                    segment.erase(std::remove(segment.begin(), segment.end(), u'\r'),
                                  segment.end());
                    if (index < size || !segment.empty()) {
                        expected.push_back(segment);
                    }
                    start = index + 1;
                }
            }
            Check(lines == expected);
        }
    } catch (const TwException&) {
        // Neither decoding, reading from memory nor writing to memory may fail.
        std::abort();
    }
    return 0;
}
