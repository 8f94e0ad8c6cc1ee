// TwHexaStream: hexadecimal text in the target presented as the bytes it encodes.
#include "streams/hexa_stream.h"

#include "foundation/string/conversion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t PieceBytes = 128;
constexpr char UpperHexDigits[] = "0123456789ABCDEF";

} // namespace

void TwHexaStream::Write(const void* data, std::int32_t count) {
    TwStream& target = RequireTarget("write to stream");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    char digits[2 * PieceBytes];
    while (count > 0) {
        const std::int32_t piece = std::min(count, PieceBytes);
        for (std::int32_t i = 0; i < piece; ++i) {
            digits[2 * i] = UpperHexDigits[bytes[i] >> 4];
            digits[2 * i + 1] = UpperHexDigits[bytes[i] & 0x0F];
        }
        target.Write(digits, 2 * piece);
        bytes += piece;
        count -= piece;
    }
}

std::int32_t TwHexaStream::Read(void* buffer, std::int32_t count) {
    if (count < 1) {
        return 0;
    }
    TwStream& target = RequireTarget("read from stream");
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    char digits[2 * PieceBytes];
    std::int32_t total = 0;
    while (total < count) {
        const std::int32_t piece = std::min(count - total, PieceBytes);
        const std::int32_t asked = 2 * piece;
        std::int32_t got = std::clamp(target.Read(digits, asked), 0, asked);
        if (got % 2 == 1) {
            // A target that reads short may split a pair: fetch its second character. At the end
            // of the target nothing comes and the odd character is dropped.
            if (target.Read(digits + got, 1) == 1) {
                ++got;
            }
        }
        const std::int32_t pairs = got / 2;
        for (std::int32_t i = 0; i < pairs; ++i) {
            const int high = HexDigitValue(static_cast<char16_t>(digits[2 * i]));
            const int low = HexDigitValue(static_cast<char16_t>(digits[2 * i + 1]));
            bytes[total + i] = static_cast<std::uint8_t>((high << 4) | low);
        }
        total += pairs;
        if (pairs < piece) {
            break;
        }
    }
    return total;
}

void TwHexaStream::Seek(std::int64_t offset, std::int32_t origin) {
    // Halve the range first so that doubling cannot overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 2;
    RequireTarget("seek in stream").Seek(2 * std::clamp(offset, -limit, limit), origin);
}

std::int64_t TwHexaStream::GetPosition() {
    return RequireTarget("get stream position").GetPosition() / 2;
}

std::int64_t TwHexaStream::GetSize() {
    return RequireTarget("stream size detection").GetSize() / 2;
}
