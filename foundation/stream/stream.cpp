// Base behaviour of TwStream and the stream utility operations.
#include "foundation/stream/stream.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Piece sizes of the bulk operations; all pieces live on the stack.
constexpr std::int32_t ZeroPieceSize = 1024;
constexpr std::int32_t SkipPieceSize = 1024;
constexpr std::int32_t CopyChunkSize = 4096;
constexpr std::int32_t HexChunkSize = 128;
constexpr std::int32_t TextChunkSize = 256;

constexpr char UpperHexDigits[] = "0123456789ABCDEF";

constexpr char LineFeed = 0x0A;
constexpr char CarriageReturn = 0x0D;

// Sums and differences of seek offsets held to the 64-bit range, so that an offset near either
// end (read from a damaged file) cannot overflow: the sign of the distance stays right.
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

std::int64_t SaturatedSub(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

} // namespace

TwStream::~TwStream() = default;

void TwStream::ThrowNotImplemented(const char* service) {
    const TwString pattern = TranslateText(TwString("Service \"{0}\" is not implemented."));
    throw TwException(TwString(), TwFormat::Format(pattern, service), 1);
}

void TwStream::ThrowInvalidSeekOrigin() {
    TwThrow(TwString("Invalid seek origin."), 2);
}

void ThrowStreamReadError() {
    TwThrowTranslated(TwString("Could not read required data from stream."),
                      TwExceptionCodeEndOfData);
}

TwStream* TwStream::GetSubstream() {
    ThrowNotImplemented("return substream");
}

void TwStream::Write(const void*, std::int32_t) {
    ThrowNotImplemented("write to stream");
}

void TwStream::WriteZeros(std::int32_t count) {
    char zeros[ZeroPieceSize] = {};
    while (count > 0) {
        const std::int32_t piece = std::min(count, ZeroPieceSize);
        Write(zeros, piece);
        count -= piece;
    }
}

std::int32_t TwStream::Read(void*, std::int32_t) {
    ThrowNotImplemented("read from stream");
}

int TwStream::ReadLine(char* buffer, std::int32_t size) {
    if (size < 1) {
        return LineTruncated;
    }
    int status = LineAtEnd;
    std::int32_t stored = 0;
    for (;;) {
        if (stored == size - 1) {
            buffer[stored] = 0;
            return LineTruncated;
        }
        char byte = 0;
        if (Read(&byte, 1) < 1) {
            buffer[stored] = 0;
            return status;
        }
        if (byte == 0 || byte == LineFeed) {
            buffer[stored] = 0;
            return LineRead;
        }
        if (byte == CarriageReturn) {
            continue;
        }
        buffer[stored++] = byte;
        status = LineRead;
    }
}

void TwStream::WriteString(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    Write(bytes.GetData(), bytes.GetSize());
}

void TwStream::WriteLine(const TwString& text) {
    WriteString(text);
    const char lineFeed = LineFeed;
    Write(&lineFeed, 1);
}

std::int64_t TwStream::GetSeekBase(std::int32_t origin, std::int64_t position, std::int64_t size) {
    switch (origin) {
    case FromStart:
        return 0;
    case FromCurrent:
        return position;
    case FromEnd:
        return size;
    default:
        ThrowInvalidSeekOrigin();
    }
}

void TwStream::Seek(std::int64_t offset, std::int32_t origin) {
    std::int64_t distance = 0;
    switch (origin) {
    case FromStart:
        distance = SaturatedSub(offset, GetPosition());
        break;
    case FromCurrent:
        distance = offset;
        break;
    case FromEnd:
        distance = SaturatedSub(SaturatedAdd(GetSize(), offset), GetPosition());
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    if (distance < 0) {
        ThrowNotImplemented("backward seek in a stream");
    }
    char discarded[SkipPieceSize];
    while (distance > 0) {
        const auto piece =
            static_cast<std::int32_t>(std::min<std::int64_t>(distance, SkipPieceSize));
        const std::int32_t read = Read(discarded, piece);
        if (read < piece) {
            return; // the data ended before the target position
        }
        distance -= piece;
    }
}

std::int64_t TwStream::GetPosition() {
    ThrowNotImplemented("get stream position");
}

void TwStream::Flush() {
    ThrowNotImplemented("flush stream");
}

bool TwStream::IsEOF() {
    ThrowNotImplemented("end of stream test");
}

void TwStream::Truncate() {
    ThrowNotImplemented("truncate stream");
}

std::int64_t TwStream::GetSize() {
    ThrowNotImplemented("stream size detection");
}

bool TwStream::IsOpen() {
    return true;
}

void TwStream::CopyStream(TwStream& destination) {
    char chunk[CopyChunkSize];
    std::int32_t read = 0;
    do {
        read = Read(chunk, CopyChunkSize);
        if (read > 0) {
            destination.Write(chunk, read);
        }
    } while (read == CopyChunkSize);
}

TwString TwStream::ReadStreamAsHexText(bool fromStart) {
    if (fromStart) {
        Seek(0, FromStart);
    }
    TwString text;
    unsigned char chunk[HexChunkSize];
    char16_t digits[2 * HexChunkSize];
    for (;;) {
        const std::int32_t read = Read(chunk, HexChunkSize);
        if (read <= 0) {
            break;
        }
        const std::int32_t bytes = std::min(read, HexChunkSize);
        for (std::int32_t i = 0; i < bytes; ++i) {
            digits[2 * i] = static_cast<char16_t>(UpperHexDigits[chunk[i] >> 4]);
            digits[2 * i + 1] = static_cast<char16_t>(UpperHexDigits[chunk[i] & 0x0F]);
        }
        text.AppendChars(digits, 2 * bytes);
    }
    return text;
}

TwString TwStream::ReadAllText(bool fromStart) {
    if (fromStart) {
        Seek(0, FromStart);
    }
    TwString text;
    char chunk[TextChunkSize];
    char16_t units[TextChunkSize];
    for (;;) {
        const std::int32_t read = Read(chunk, TextChunkSize);
        if (read <= 0) {
            break;
        }
        const std::int32_t bytes = std::min(read, TextChunkSize);
        for (std::int32_t i = 0; i < bytes; ++i) {
            const char byte = chunk[i] == 0 ? LineFeed : chunk[i];
            // 8-bit text is widened with its sign: 0x80..0xFF become U+FF80..U+FFFF.
            units[i] = static_cast<char16_t>(static_cast<signed char>(byte));
        }
        text.AppendChars(units, bytes);
    }
    text.RemoveControlCharacters();
    return text;
}

void TwStream::WriteHexText(const TwString& hexText) {
    const int pairs = hexText.GetLength() / 2;
    for (int i = 0; i < pairs; ++i) {
        const int high = HexDigitValue(hexText.GetAt(2 * i));
        const int low = HexDigitValue(hexText.GetAt(2 * i + 1));
        const auto byte = static_cast<unsigned char>((high << 4) | low);
        Write(&byte, 1);
    }
}
