// The hash stream base and the MD5 compression function of RFC 1321.
#include "streams/md5_stream.h"

#include "streams/memory_stream.h"

#include <algorithm>
#include <cstring>

// Turns written bytes into a 16-byte MD5 digest in constant memory. Write gathers input in a
// 64-byte block and hands each full one to Transform, which folds it into four 32-bit state words.
// The bit count doubles as the fill level of the block, so Write and Final must keep it in step
// with the bytes stored. Final adds padding and length and must run before WriteDigest or
// GetDigestText, which output the state words as they stand; Reset starts over.
void TwHashStream::ProcessBlock(const std::uint8_t* /*block*/) {}

// Goes through the virtual WriteDigest, so it serves every derived hash. Before Final the MD5
// state covers only the whole blocks written so far.
TwString TwHashStream::GetDigestText() {
    TwMemoryStream digest;
    WriteDigest(digest);
    return digest.ReadStreamAsHexText(true);
}

namespace {

// Initial state words of RFC 1321.
constexpr std::uint32_t InitialState[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// T[i] = floor(2^32 * |sin(i + 1)|), i = 0 .. 63.
constexpr std::uint32_t SineTable[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Left rotations of each round's four steps.
constexpr int Rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Bytes of the block that the padding fills before the 8-byte bit count.
constexpr int LengthOffset = 56;
// A single 1 bit directly after the message, followed by zero bits.
constexpr std::uint8_t PaddingStart = 0x80;

// The amount must stay within 1 to 31: 0 would shift right by 32, which is undefined for a 32-bit
// value. The table of rotations holds 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t value, int amount) {
    return (value << amount) | (value >> (32 - amount));
}

// Built byte by byte, so host byte order and alignment don't matter: 01 02 03 04 gives 0x04030201.
// The casts come before the shifts because a byte promotes to signed int, which a shift by 24
// could overflow.
std::uint32_t LoadLittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void StoreLittleEndian(std::uint32_t value, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace

TwMD5Stream::TwMD5Stream() noexcept {
    Reset();
}

TwMD5Stream::~TwMD5Stream() = default;

// The block keeps its old bytes: a bit count of 0 means nothing is filled, and Write overwrites
// all 64 before Transform reads them.
void TwMD5Stream::Reset() {
    bitCount = 0;
    std::memcpy(state, InitialState, sizeof(state));
}

void TwMD5Stream::Write(const void* data, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    const auto* input = static_cast<const std::uint8_t*>(data);
    // Must be read before the bit count grows, as it is derived from it.
    int filled = GetFilled();
    bitCount += static_cast<std::uint64_t>(count) * 8;
    // With 10 bytes filled and 100 arriving, 54 complete the block, which is transformed, and 46
    // wait in it for the next Write or Final.
    while (count > 0) {
        const int piece = std::min<std::int32_t>(BlockSize - filled, count);
        std::memcpy(block + filled, input, static_cast<std::size_t>(piece));
        filled += piece;
        input += piece;
        count -= piece;
        if (filled == BlockSize) {
            Transform(block);
            filled = 0;
        }
    }
}

void TwMD5Stream::Final() {
    // Saved first, because writing the padding advances the bit count too.
    const std::uint64_t messageBits = bitCount;
    const int filled = GetFilled();
    // Between 1 and 64 bytes, always ending at offset 56: 3 filled need 53, 55 need 1, and 56 need
    // 64, which spill into another block.
    const int paddingSize =
        filled < LengthOffset ? LengthOffset - filled : LengthOffset + BlockSize - filled;
    std::uint8_t padding[BlockSize] = {PaddingStart};
    Write(padding, paddingSize);
    // The block now holds 56 bytes; the bit count from before the padding completes it.
    StoreLittleEndian(static_cast<std::uint32_t>(messageBits), block + LengthOffset);
    StoreLittleEndian(static_cast<std::uint32_t>(messageBits >> 32), block + LengthOffset + 4);
    Transform(block);
    // The length went in without Write, so its 64 bits are counted here; the fill level goes from
    // 56 back to 0.
    bitCount += (BlockSize - LengthOffset) * 8; // the block is used up
}

void TwMD5Stream::WriteDigest(TwStream& destination) {
    std::uint8_t digest[DigestSize];
    for (int word = 0; word < 4; ++word) {
        StoreLittleEndian(state[word], digest + 4 * word);
    }
    destination.Write(digest, DigestSize);
}

// All additions wrap modulo 2^32. The state words are copied first, since the old values are added
// to the result at the end.
void TwMD5Stream::Transform(const std::uint8_t* data) noexcept {
    std::uint32_t words[16];
    for (int index = 0; index < 16; ++index) {
        words[index] = LoadLittleEndian(data + 4 * index);
    }
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t mixed = 0;
        int wordIndex = 0;
        // Every round uses each of the 16 words once, in its own order: round 1 starts with words
        // 1, 6, 11, round 2 with 5, 8, 11 and round 3 with 0, 7, 14.
        switch (round) {
        case 0: // F(x, y, z) = (x & y) | (~x & z)
            mixed = (b & c) | (~b & d);
            wordIndex = step;
            break;
        case 1: // G(x, y, z) = (x & z) | (y & ~z)
            mixed = (b & d) | (c & ~d);
            wordIndex = (5 * step + 1) % 16;
            break;
        case 2: // H(x, y, z) = x ^ y ^ z
            mixed = b ^ c ^ d;
            wordIndex = (3 * step + 5) % 16;
            break;
        default: // I(x, y, z) = y ^ (x | ~z)
            mixed = c ^ (b | ~d);
            wordIndex = (7 * step) % 16;
            break;
        }
        const std::uint32_t sum = a + mixed + SineTable[step] + words[wordIndex];
        // The order matters: each variable is passed on before it is overwritten, and the old a is
        // already in the sum.
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft(sum, Rotations[round][step % 4]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
