// Text codecs between UTF-16 strings and bytes: ASCII, UTF-8, UTF-16LE and 28 code pages.
#pragma once

#include "foundation/string/char_buffer.h"
#include "foundation/string/string.h"

#include <cstdint>
#include <memory>

class TwStream;

// The codecs are process-wide constant objects: they keep no per-call state and may be used from
// any thread at the same time. The buffered reader and writer (TwCodecReader, TwCodecWriter) own
// the byte buffers a codec reads from and writes into.
class TwEncoding {
public:
    // Number of single-byte code pages served by table codecs.
    static constexpr int CodePageCount = 28;
    // Name slots of a code page: the main name, then aliases, the unused slots null.
    static constexpr int CodePageNameCount = 7;
    // Bytes 0x80 to 0xFF have table entries; bytes below are ASCII.
    static constexpr int CodePageUpperHalf = 128;

    // One code page: its names and the characters of the bytes 0x80 to 0xFF (U+FFFD for bytes
    // the page leaves undefined).
    struct CodePageTable {
        const char* names[CodePageNameCount];
        char16_t toUnicode[CodePageUpperHalf];
    };

    // The table of code page index (0 to CodePageCount - 1), in the fixed order of the pages.
    static const CodePageTable& GetCodePageTable(int index);

    class ByteSource;
    class ByteSink;
    class Codec;
    class ASCIICodec;
    class UTF8Codec;
    class UTF16Codec;
    class TableCodec;

    // The codec for an encoding name: empty gives ASCII; "utf8"/"utf-8" UTF-8; "utf16"/"utf-16"
    // UTF-16; otherwise a code page by any of its names. Names compare with TwString::Compare
    // (ASCII case and diacritics ignored). An unknown name throws "No codec found for encoding
    // {0}." (translated, code 0); "ascii" is not a name.
    static const Codec& GetCodec(const TwString& name);

    static const Codec& GetASCIICodec() noexcept;
    static const Codec& GetUTF8Codec() noexcept;
    static const Codec& GetUTF16Codec() noexcept;
    // The table codec of code page index (0 to CodePageCount - 1).
    static const Codec& GetTableCodec(int index) noexcept;
};

// The reading half of TwCodecReader: a byte buffer refilled from a stream.
class TwEncoding::ByteSource {
public:
    // Reads up to bufferSize bytes at a time (at least 1). The stream is borrowed.
    ByteSource(TwStream& source, int bufferSize);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The next byte (0 to 255), or -1 at the end of the data. Errors of the stream pass through.
    int TryReadByte() {
        if (position == filled && !Refill()) {
            return -1;
        }
        return buffer[position++];
    }
    // The next two bytes as a little-endian unit (0 to 0xFFFF), or -1 when fewer than two bytes
    // are left; a single last byte is dropped.
    int TryReadPair() {
        if (filled - position < 2 && !RefillPair()) {
            return -1;
        }
        const int unit = buffer[position] | (buffer[position + 1] << 8);
        position += 2;
        return unit;
    }
    // The next byte; at the end of the data throws the end-of-data signal "No more data in
    // source stream." (translated, code 256).
    std::uint8_t ReadByte();

    TwStream& GetStream() const noexcept { return source; }
    int GetBufferSize() const noexcept { return size; }

private:
    bool Refill();
    bool RefillPair();

    TwStream& source;
    // Room for size bytes, and never fewer than two so that a unit pair always fits.
    std::unique_ptr<std::uint8_t[]> buffer;
    int size;
    int filled = 0;
    int position = 0;
};

// The writing half of TwCodecWriter: a byte buffer written to a stream whenever it is full.
class TwEncoding::ByteSink {
public:
    // Buffers up to capacity bytes (at least 2). The stream is borrowed.
    ByteSink(TwStream& target, int capacity);
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Appends a byte, first writing the buffer to the stream when it is full.
    void Put(std::uint8_t byte) {
        if (length == capacity) {
            Flush();
        }
        buffer[length++] = byte;
    }
    // Writes the waiting bytes to the stream (the stream's own Flush is not called).
    void Flush();

    int GetLength() const noexcept { return length; }
    int GetCapacity() const noexcept { return capacity; }
    TwStream& GetStream() const noexcept { return target; }

private:
    TwStream& target;
    std::unique_ptr<std::uint8_t[]> buffer;
    int capacity;
    int length = 0;
};

// A text codec. Codecs live as long as the program; they are neither copied nor deleted.
class TwEncoding::Codec {
public:
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    virtual TwString GetName() const = 0;
    // Whole-buffer decoding over the buffer's size.
    virtual TwString Decode(const TwCharBuffer& bytes) const = 0;
    // Whole-text encoding; with terminator a 0 byte (two for UTF-16) follows.
    virtual TwCharBuffer Encode(const TwString& text, bool terminator) const = 0;
    // Consumes and checks a byte-order mark (only UTF-16 has one).
    virtual void ReadHeader(TwStream& source) const = 0;
    // Writes a byte-order mark (only UTF-16 has one).
    virtual void WriteHeader(TwStream& target) const = 0;
    // Reads one line: a decoded 0 or line feed ends it and is not part of it, carriage returns
    // are skipped. Returns false when the data had ended and nothing was read. Errors of the
    // stream other than its end pass through.
    virtual bool ReadLine(ByteSource& source, TwString& line) const = 0;
    // Encodes the text into the sink.
    virtual void Write(ByteSink& sink, const TwString& text) const = 0;
    // The text followed by a line feed (no carriage return).
    virtual void WriteLine(ByteSink& sink, const TwString& text) const;

protected:
    constexpr Codec() = default;
    ~Codec() = default;
};

// The 8-bit default: bytes widened with their sign; units narrowed to their low byte.
class TwEncoding::ASCIICodec final : public TwEncoding::Codec {
public:
    constexpr ASCIICodec() = default;
    TwString GetName() const override;
    TwString Decode(const TwCharBuffer& bytes) const override;
    // Letters lose their diacritics first, then the low byte is kept (TwString::ToChars).
    TwCharBuffer Encode(const TwString& text, bool terminator) const override;
    void ReadHeader(TwStream& source) const override;
    void WriteHeader(TwStream& target) const override;
    bool ReadLine(ByteSource& source, TwString& line) const override;
    // The low byte of each unit, without removing diacritics.
    void Write(ByteSink& sink, const TwString& text) const override;
};

// UTF-8, forgiving: stray continuation bytes and 0xF8-0xFF are skipped, a broken sequence gives
// U+0001, a byte-order mark U+FEFF is dropped wherever it occurs, a sequence open at the end is
// dropped. Overlong forms are not rejected. Encoding drops unpaired surrogates (the unit after a
// lone high surrogate is kept).
class TwEncoding::UTF8Codec final : public TwEncoding::Codec {
public:
    constexpr UTF8Codec() = default;
    TwString GetName() const override;
    // Decoding stops at a 0 byte.
    TwString Decode(const TwCharBuffer& bytes) const override;
    // TwString::ToUTF8.
    TwCharBuffer Encode(const TwString& text, bool terminator) const override;
    void ReadHeader(TwStream& source) const override;
    void WriteHeader(TwStream& target) const override;
    // A line feed or 0 byte inside a broken sequence still ends the line (after the U+0001).
    bool ReadLine(ByteSource& source, TwString& line) const override;
    // The rule of TwString::ToUTF8, unit by unit; a high surrogate left pending at the end of the
    // text is dropped.
    void Write(ByteSink& sink, const TwString& text) const override;
};

// UTF-16 little-endian with the byte-order mark FF FE in streams.
class TwEncoding::UTF16Codec final : public TwEncoding::Codec {
public:
    constexpr UTF16Codec() = default;
    TwString GetName() const override;
    // size / 2 units up to the first 0 unit; a byte-order mark stays in the text.
    TwString Decode(const TwCharBuffer& bytes) const override;
    // The string's own units (TwString::ToWideChars).
    TwCharBuffer Encode(const TwString& text, bool terminator) const override;
    // Two bytes that must be FF FE: fewer throw "Could not read required data from stream."
    // (code 256), others "Invalid UTF8 header." (code 0).
    void ReadHeader(TwStream& source) const override;
    void WriteHeader(TwStream& target) const override;
    bool ReadLine(ByteSource& source, TwString& line) const override;
    void Write(ByteSink& sink, const TwString& text) const override;
};

// A single-byte code page: bytes below 0x80 are ASCII, the others come from the page's table.
// Units the page cannot represent are left out when encoding.
class TwEncoding::TableCodec final : public TwEncoding::Codec {
public:
    explicit constexpr TableCodec(int tableIndex) : tableIndex(tableIndex) {}
    // The page's main name.
    TwString GetName() const override;
    // Decoding stops at a 0 byte.
    TwString Decode(const TwCharBuffer& bytes) const override;
    TwCharBuffer Encode(const TwString& text, bool terminator) const override;
    void ReadHeader(TwStream& source) const override;
    void WriteHeader(TwStream& target) const override;
    bool ReadLine(ByteSource& source, TwString& line) const override;
    void Write(ByteSink& sink, const TwString& text) const override;

    const CodePageTable& GetTable() const { return GetCodePageTable(tableIndex); }
    int GetTableIndex() const noexcept { return tableIndex; }
    // The byte for a unit: the unit itself below 0x80, the page's byte for it, or -1 when the
    // page cannot represent it. A unit that several bytes map to (U+FFFD) gives the lowest.
    int FindByte(char16_t unit) const;

private:
    int tableIndex;
};
