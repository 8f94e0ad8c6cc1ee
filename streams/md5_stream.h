// Hash streams: the write-only stream that digests what is written to it, and its MD5 form.
#pragma once

#include "foundation/stream/stream.h"
#include "foundation/string/string.h"

#include <cstdint>

// A write-only stream: every byte written goes into the digest. Read, GetPosition, GetSize,
// Flush, IsEOF, Truncate and GetSubstream throw the base "not implemented" failure (code 1), and
// so does Seek wherever it needs the position or reading; IsOpen is true. WriteString, WriteLine
// and WriteZeros feed the digest through Write (texts as their UTF-8 bytes).
//
// Life: fresh (constructed or Reset) -> written -> Final -> digest read any number of times ->
// Reset to reuse. Writing after Final without Reset gives no meaningful digest. One thread at a
// time; nothing is allocated per write.
class TwHashStream : public TwStream {
public:
    // Starts a new digest, discarding everything written so far.
    virtual void Reset() = 0;
    // Completes the digest of what was written. It does not reset.
    virtual void Final() = 0;
    // Writes the finished digest's bytes to the destination with one Write.
    virtual void WriteDigest(TwStream& destination) = 0;
    // The digest's length in bytes.
    virtual int GetDigestSize() const = 0;
    // Per-block hook, called with each whole block; the base does nothing.
    virtual void ProcessBlock(const std::uint8_t* block);

    // The finished digest as upper-case hexadecimal text, two digits a byte in digest order.
    [[nodiscard]] TwString GetDigestText();
};

// MD5 (RFC 1321). The digest is the 16 standard bytes: the state words A, B, C and D, each
// little-endian. Construction resets the stream.
class TwMD5Stream final : public TwHashStream {
public:
    static constexpr int DigestSize = 16;
    static constexpr int BlockSize = 64;

    TwMD5Stream() noexcept;
    ~TwMD5Stream() override;

    // count <= 0 writes nothing.
    void Write(const void* data, std::int32_t count) override;

    void Reset() override;
    // Pads with 0x80 and zero bytes up to 56 bytes of the last block (a further block when
    // fewer than 9 bytes were free) and transforms it with the 64-bit bit count written before
    // the padding, low word first.
    void Final() override;
    void WriteDigest(TwStream& destination) override;
    int GetDigestSize() const override { return DigestSize; }

private:
    // Bytes of the block that are filled.
    int GetFilled() const noexcept { return static_cast<int>((bitCount / 8) % BlockSize); }
    void Transform(const std::uint8_t* block) noexcept;

    std::uint64_t bitCount = 0; // bits written since Reset (modulo 2^64, as the standard says)
    std::uint32_t state[4] = {};
    std::uint8_t block[BlockSize] = {};
};
