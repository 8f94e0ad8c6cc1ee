// The codecs, the codec name index and the buffered byte source and sink.
#include "foundation/encoding/encoding.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/stream/stream.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;
constexpr char16_t ByteOrderMark = 0xFEFF;
// Stands in for a broken UTF-8 sequence.
constexpr char16_t BrokenSequence = 1;
// Buckets of the name index and of the reverse code-page tables: chosen by value & 31.
constexpr int BucketCount = 32;
constexpr unsigned BucketMask = BucketCount - 1;

constinit const TwEncoding::ASCIICodec asciiCodec;
constinit const TwEncoding::UTF8Codec utf8Codec;
constinit const TwEncoding::UTF16Codec utf16Codec;

template <int... Index>
struct TableCodecs {
    const TwEncoding::TableCodec codecs[sizeof...(Index)] = {TwEncoding::TableCodec(Index)...};
};

template <int... Index>
constexpr TableCodecs<Index...> MakeTableCodecs(std::integer_sequence<int, Index...>) {
    return TableCodecs<Index...>{};
}

constinit const auto tableCodecs =
    MakeTableCodecs(std::make_integer_sequence<int, TwEncoding::CodePageCount>());

// Gathers the units of one line in blocks, so that a line costs a few appends, not one per unit.
class LineGatherer {
public:
    explicit LineGatherer(TwString& line) : line(line) { line.Clear(); }

    // Takes one decoded unit; true when it ended the line (0 or line feed, neither kept).
    bool Put(char16_t unit) {
        if (unit == 0 || unit == LineFeed) {
            Flush();
            return true;
        }
        if (unit == CarriageReturn) {
            return false;
        }
        if (count == BlockSize) {
            Flush();
        }
        block[count++] = unit;
        return false;
    }

    // The data ended: true when the line holds something.
    bool End() {
        Flush();
        return !line.IsEmpty();
    }

    // The line was ended by a line break.
    bool Ended() {
        Flush();
        return true;
    }

private:
    static constexpr int BlockSize = 64;

    void Flush() {
        line.AppendChars(block, count);
        count = 0;
    }

    TwString& line;
    char16_t block[BlockSize];
    int count = 0;
};

// The forgiving UTF-8 decoder, one byte at a time.
class UTF8Decoder {
public:
    // Units the byte completes, written to out: 0, 1 or 2.
    int Feed(std::uint8_t byte, char16_t out[2]) noexcept {
        if (remaining == 0) {
            if (byte < 0x80) {
                out[0] = byte;
                return 1;
            }
            if ((byte & 0xE0) == 0xC0) {
                Start(1, byte & 0x1F);
            } else if ((byte & 0xF0) == 0xE0) {
                Start(2, byte & 0x0F);
            } else if ((byte & 0xF8) == 0xF0) {
                Start(3, byte & 0x07);
            }
            // A stray continuation byte or 0xF8-0xFF is skipped.
            return 0;
        }
        if ((byte & 0xC0) != 0x80) {
            // The sequence is broken; the byte that broke it is consumed.
            remaining = 0;
            out[0] = BrokenSequence;
            return 1;
        }
        value = (value << 6) | (byte & 0x3F);
        if (--remaining > 0) {
            return 0;
        }
        if (value > 0xFFFF) {
            const std::uint32_t offset = value - 0x10000;
            out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
            out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
            return 2;
        }
        if (value == ByteOrderMark) {
            return 0;
        }
        out[0] = static_cast<char16_t>(value);
        return 1;
    }

    bool InSequence() const noexcept { return remaining > 0; }
    void Reset() noexcept { remaining = 0; }

private:
    void Start(int continuationBytes, std::uint32_t bits) noexcept {
        remaining = continuationBytes;
        value = bits;
    }

    int remaining = 0;
    std::uint32_t value = 0;
};

// The TwString::ToUTF8 rule for one unit, with the pending high surrogate carried between calls.
class UTF8Encoder {
public:
    template <typename Output>
    void Feed(char16_t unit, Output&& output) {
        // A pending high surrogate not followed by its low half is dropped; the unit after it is
        // encoded as usual.
        std::uint32_t codePoint = unit;
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (high != 0 && IsLowSurrogate(unit)) {
            codePoint =
                0x10000 + ((static_cast<std::uint32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
        } else if (IsLowSurrogate(unit)) {
            return;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;
            return;
        }
        if (codePoint < 0x80) {
            output(static_cast<std::uint8_t>(codePoint));
        } else if (codePoint < 0x800) {
            output(static_cast<std::uint8_t>(0xC0 | (codePoint >> 6)));
            output(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            output(static_cast<std::uint8_t>(0xE0 | (codePoint >> 12)));
            output(static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            output(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint >= RawByteFirst && codePoint <= RawByteLast) {
            // Private code points that stand for raw bytes: their low byte alone.
            output(static_cast<std::uint8_t>(codePoint & 0xFF));
        } else {
            output(static_cast<std::uint8_t>(0xF0 | (codePoint >> 18)));
            output(static_cast<std::uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)));
            output(static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            output(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        }
    }

private:
    static bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    static constexpr std::uint32_t RawByteFirst = 0x10FE01;
    static constexpr std::uint32_t RawByteLast = 0x10FEFF;

    char16_t pendingHigh = 0;
};

// Calls visit(unit) for every unit of the text, literal or buffer form.
template <typename Visit>
void ForEachUnit(const TwString& text, Visit&& visit) {
    const int length = text.GetLength();
    if (const char16_t* units = text.GetUnits()) {
        for (int index = 0; index < length; ++index) {
            visit(units[index]);
        }
    } else {
        const char* literal = text.GetLiteralText();
        for (int index = 0; index < length; ++index) {
            visit(static_cast<char16_t>(static_cast<signed char>(literal[index])));
        }
    }
}

const std::uint8_t* BytesOf(const TwCharBuffer& bytes) {
    return static_cast<const std::uint8_t*>(bytes.GetData());
}

// A string of the decoded units: decode(byte, out) returns the units it wrote (at most two) or -1
// to end the text. Never more than one unit per byte is kept on average, so size + 1 units fit.
template <typename DecodeByte>
TwString DecodeBytes(const TwCharBuffer& bytes, DecodeByte&& decode) {
    const std::uint8_t* data = BytesOf(bytes);
    const int size = data ? bytes.GetSize() : 0;
    TwString text;
    if (size <= 0) {
        return text;
    }
    text.Reserve(size + 1);
    char16_t* out = text.GetWritableUnits();
    int length = 0;
    for (int index = 0; index < size; ++index) {
        const int produced = decode(data[index], out + length);
        if (produced < 0) {
            break;
        }
        length += produced;
    }
    text.SetLength(length);
    return text;
}

// The reverse of one code page: units sorted by bucket (unit & 31), then by unit.
struct ReverseTable {
    struct Entry {
        char16_t unicode;
        std::uint8_t byte;
    };
    Entry entries[TwEncoding::CodePageUpperHalf];
    // Entries of bucket b are entries[bucketStart[b]] up to entries[bucketStart[b + 1]].
    std::uint8_t bucketStart[BucketCount + 1];
};

struct ReverseTables {
    ReverseTable tables[TwEncoding::CodePageCount];
};

ReverseTables BuildReverseTables() {
    ReverseTables result{};
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        const TwEncoding::CodePageTable& table = TwEncoding::GetCodePageTable(page);
        ReverseTable& reverse = result.tables[page];
        for (int offset = 0; offset < TwEncoding::CodePageUpperHalf; ++offset) {
            reverse.entries[offset] = {table.toUnicode[offset],
                                       static_cast<std::uint8_t>(0x80 + offset)};
        }
        // Stable, so that of several bytes with one unit the lowest comes first.
        std::stable_sort(std::begin(reverse.entries), std::end(reverse.entries),
                         [](const ReverseTable::Entry& a, const ReverseTable::Entry& b) {
                             const unsigned bucketA = a.unicode & BucketMask;
                             const unsigned bucketB = b.unicode & BucketMask;
                             return bucketA != bucketB ? bucketA < bucketB : a.unicode < b.unicode;
                         });
        int entry = 0;
        for (unsigned bucket = 0; bucket <= BucketCount; ++bucket) {
            while (entry < TwEncoding::CodePageUpperHalf &&
                   (reverse.entries[entry].unicode & BucketMask) < bucket) {
                ++entry;
            }
            reverse.bucketStart[bucket] = static_cast<std::uint8_t>(entry);
        }
        reverse.bucketStart[BucketCount] = TwEncoding::CodePageUpperHalf;
    }
    return result;
}

// Built once, on the first encoding through any code page (thread-safe static).
const ReverseTable& GetReverseTable(int page) {
    static const ReverseTables tables = BuildReverseTables();
    return tables.tables[page];
}

// Every code-page name, in 32 buckets by TwString::GetHash & 31, each sorted with Compare.
struct NameIndex {
    struct Entry {
        TwString name;
        int page;
    };
    std::vector<Entry> buckets[BucketCount];
};

bool NameLess(const NameIndex::Entry& entry, const TwString& name) {
    return TwString::Compare(entry.name, name) < 0;
}

NameIndex BuildNameIndex() {
    NameIndex index;
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        for (const char* name : TwEncoding::GetCodePageTable(page).names) {
            if (!name) {
                break;
            }
            const TwString key(name);
            std::vector<NameIndex::Entry>& bucket = index.buckets[key.GetHash() & BucketMask];
            // Before the first entry that is not smaller.
            const auto place = std::lower_bound(bucket.begin(), bucket.end(), key, NameLess);
            bucket.insert(place, NameIndex::Entry{key, page});
        }
    }
    return index;
}

const NameIndex& GetNameIndex() {
    static const NameIndex index = BuildNameIndex();
    return index;
}

bool IsName(const TwString& name, const char* first, const char* second) {
    return TwString::Compare(name, TwString(first)) == 0 ||
           TwString::Compare(name, TwString(second)) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Codec choice

const TwEncoding::Codec& TwEncoding::GetCodec(const TwString& name) {
    if (name.IsEmpty()) {
        return asciiCodec;
    }
    if (IsName(name, "utf8", "utf-8")) {
        return utf8Codec;
    }
    if (IsName(name, "utf16", "utf-16")) {
        return utf16Codec;
    }
    const std::vector<NameIndex::Entry>& bucket =
        GetNameIndex().buckets[name.GetHash() & BucketMask];
    const auto found = std::lower_bound(bucket.begin(), bucket.end(), name, NameLess);
    if (found != bucket.end() && TwString::Compare(found->name, name) == 0) {
        return tableCodecs.codecs[found->page];
    }
    TwThrow(TwFormat::Format(TranslateText("No codec found for encoding {0}."), name));
}

const TwEncoding::Codec& TwEncoding::GetASCIICodec() noexcept {
    return asciiCodec;
}
const TwEncoding::Codec& TwEncoding::GetUTF8Codec() noexcept {
    return utf8Codec;
}
const TwEncoding::Codec& TwEncoding::GetUTF16Codec() noexcept {
    return utf16Codec;
}
const TwEncoding::Codec& TwEncoding::GetTableCodec(int index) noexcept {
    return tableCodecs.codecs[index];
}

// ---------------------------------------------------------------------------------------------
// Byte source and sink

TwEncoding::ByteSource::ByteSource(TwStream& source, int bufferSize)
    : source(source), size(std::max(bufferSize, 1)) {
    buffer = std::make_unique<std::uint8_t[]>(std::max(size, 2));
}

bool TwEncoding::ByteSource::Refill() {
    const int read = source.Read(buffer.get(), size);
    if (read < 1) {
        return false;
    }
    filled = std::min(read, size);
    position = 0;
    return true;
}

bool TwEncoding::ByteSource::RefillPair() {
    // Move the unread byte (if any) to the front and fill the rest until a pair is there; a
    // one-byte buffer size still reads one byte at a time into the two-byte buffer.
    const int room = std::max(size, 2);
    while (filled - position < 2) {
        const int unread = filled - position;
        std::memmove(buffer.get(), buffer.get() + position, static_cast<std::size_t>(unread));
        filled = unread;
        position = 0;
        const int read = source.Read(buffer.get() + filled, std::min(size, room - filled));
        if (read < 1) {
            return false;
        }
        filled += std::min(read, room - filled);
    }
    return true;
}

std::uint8_t TwEncoding::ByteSource::ReadByte() {
    const int byte = TryReadByte();
    if (byte < 0) {
        TwThrowTranslated("No more data in source stream.", TwExceptionCodeEndOfData);
    }
    return static_cast<std::uint8_t>(byte);
}

TwEncoding::ByteSink::ByteSink(TwStream& target, int capacity)
    : target(target), capacity(std::max(capacity, 2)) {
    buffer = std::make_unique<std::uint8_t[]>(this->capacity);
}

void TwEncoding::ByteSink::Flush() {
    if (length > 0) {
        // The bytes count as written even when the stream fails, so that a later flush (the
        // writer's destructor) does not write them twice.
        const int count = length;
        length = 0;
        target.Write(buffer.get(), count);
    }
}

// ---------------------------------------------------------------------------------------------
// Codec

void TwEncoding::Codec::WriteLine(ByteSink& sink, const TwString& text) const {
    TwString copy(text);
    copy.AppendLineBreak();
    Write(sink, copy);
}

// ---------------------------------------------------------------------------------------------
// ASCII

TwString TwEncoding::ASCIICodec::GetName() const {
    return TwString("ascii");
}

TwString TwEncoding::ASCIICodec::Decode(const TwCharBuffer& bytes) const {
    TwString text;
    text.AssignChars(bytes);
    return text;
}

TwCharBuffer TwEncoding::ASCIICodec::Encode(const TwString& text, bool terminator) const {
    return text.ToChars(terminator);
}

void TwEncoding::ASCIICodec::ReadHeader(TwStream&) const {}
void TwEncoding::ASCIICodec::WriteHeader(TwStream&) const {}

bool TwEncoding::ASCIICodec::ReadLine(ByteSource& source, TwString& line) const {
    LineGatherer gatherer(line);
    for (;;) {
        const int byte = source.TryReadByte();
        if (byte < 0) {
            return gatherer.End();
        }
        if (gatherer.Put(static_cast<char16_t>(static_cast<signed char>(byte)))) {
            return true;
        }
    }
}

void TwEncoding::ASCIICodec::Write(ByteSink& sink, const TwString& text) const {
    ForEachUnit(text, [&sink](char16_t unit) { sink.Put(static_cast<std::uint8_t>(unit)); });
}

// ---------------------------------------------------------------------------------------------
// UTF-8

TwString TwEncoding::UTF8Codec::GetName() const {
    return TwString("utf8");
}

TwString TwEncoding::UTF8Codec::Decode(const TwCharBuffer& bytes) const {
    UTF8Decoder decoder;
    return DecodeBytes(bytes, [&decoder](std::uint8_t byte, char16_t* out) {
        if (byte == 0 && !decoder.InSequence()) {
            return -1;
        }
        return decoder.Feed(byte, out);
    });
}

TwCharBuffer TwEncoding::UTF8Codec::Encode(const TwString& text, bool terminator) const {
    return text.ToUTF8(terminator);
}

void TwEncoding::UTF8Codec::ReadHeader(TwStream&) const {}
void TwEncoding::UTF8Codec::WriteHeader(TwStream&) const {}

bool TwEncoding::UTF8Codec::ReadLine(ByteSource& source, TwString& line) const {
    LineGatherer gatherer(line);
    UTF8Decoder decoder;
    char16_t units[2];
    for (;;) {
        const int byte = source.TryReadByte();
        if (byte < 0) {
            return gatherer.End(); // an open sequence is dropped
        }
        if (decoder.InSequence() && (byte == 0 || byte == LineFeed)) {
            // A line break inside a broken sequence still ends the line.
            decoder.Reset();
            gatherer.Put(BrokenSequence);
            return gatherer.Ended();
        }
        const int produced = decoder.Feed(static_cast<std::uint8_t>(byte), units);
        for (int index = 0; index < produced; ++index) {
            if (gatherer.Put(units[index])) {
                return true;
            }
        }
    }
}

void TwEncoding::UTF8Codec::Write(ByteSink& sink, const TwString& text) const {
    UTF8Encoder encoder;
    ForEachUnit(text, [&](char16_t unit) {
        encoder.Feed(unit, [&sink](std::uint8_t byte) { sink.Put(byte); });
    });
}

// ---------------------------------------------------------------------------------------------
// UTF-16 little-endian

TwString TwEncoding::UTF16Codec::GetName() const {
    return TwString("utf16");
}

TwString TwEncoding::UTF16Codec::Decode(const TwCharBuffer& bytes) const {
    TwString text;
    text.AssignWideChars(bytes);
    return text;
}

TwCharBuffer TwEncoding::UTF16Codec::Encode(const TwString& text, bool terminator) const {
    return text.ToWideChars(terminator);
}

void TwEncoding::UTF16Codec::ReadHeader(TwStream& source) const {
    std::uint8_t mark[2];
    for (std::uint8_t& byte : mark) {
        if (source.Read(&byte, 1) < 1) {
            ThrowStreamReadError();
        }
    }
    if (mark[0] != 0xFF || mark[1] != 0xFE) {
        TwThrowTranslated("Invalid UTF8 header.");
    }
}

void TwEncoding::UTF16Codec::WriteHeader(TwStream& target) const {
    static constexpr std::uint8_t mark[2] = {0xFF, 0xFE};
    target.Write(mark, 2);
}

bool TwEncoding::UTF16Codec::ReadLine(ByteSource& source, TwString& line) const {
    LineGatherer gatherer(line);
    for (;;) {
        const int unit = source.TryReadPair();
        if (unit < 0) {
            return gatherer.End();
        }
        if (gatherer.Put(static_cast<char16_t>(unit))) {
            return true;
        }
    }
}

void TwEncoding::UTF16Codec::Write(ByteSink& sink, const TwString& text) const {
    ForEachUnit(text, [&sink](char16_t unit) {
        // A unit is never split between two writes to the stream.
        if (sink.GetCapacity() - sink.GetLength() < 2) {
            sink.Flush();
        }
        sink.Put(static_cast<std::uint8_t>(unit & 0xFF));
        sink.Put(static_cast<std::uint8_t>(unit >> 8));
    });
}

// ---------------------------------------------------------------------------------------------
// Code pages

TwString TwEncoding::TableCodec::GetName() const {
    return TwString(GetTable().names[0]);
}

TwString TwEncoding::TableCodec::Decode(const TwCharBuffer& bytes) const {
    const char16_t* toUnicode = GetTable().toUnicode;
    return DecodeBytes(bytes, [toUnicode](std::uint8_t byte, char16_t* out) {
        if (byte == 0) {
            return -1;
        }
        out[0] = byte < 0x80 ? byte : toUnicode[byte - 0x80];
        return 1;
    });
}

int TwEncoding::TableCodec::FindByte(char16_t unit) const {
    if (unit < 0x80) {
        return unit;
    }
    const ReverseTable& reverse = GetReverseTable(tableIndex);
    const unsigned bucket = unit & BucketMask;
    const ReverseTable::Entry* first = reverse.entries + reverse.bucketStart[bucket];
    const ReverseTable::Entry* last = reverse.entries + reverse.bucketStart[bucket + 1];
    const ReverseTable::Entry* found =
        std::lower_bound(first, last, unit, [](const ReverseTable::Entry& entry, char16_t key) {
            return entry.unicode < key;
        });
    return found != last && found->unicode == unit ? found->byte : -1;
}

TwCharBuffer TwEncoding::TableCodec::Encode(const TwString& text, bool terminator) const {
    TwCharBuffer bytes;
    bytes.Resize(text.GetLength() + (terminator ? 1 : 0));
    std::uint8_t* out = static_cast<std::uint8_t*>(bytes.GetWritableData());
    int length = 0;
    ForEachUnit(text, [&](char16_t unit) {
        const int byte = FindByte(unit);
        if (byte >= 0) {
            out[length++] = static_cast<std::uint8_t>(byte);
        }
    });
    if (terminator) {
        out[length++] = 0;
    }
    bytes.Resize(length);
    return bytes;
}

void TwEncoding::TableCodec::ReadHeader(TwStream&) const {}
void TwEncoding::TableCodec::WriteHeader(TwStream&) const {}

bool TwEncoding::TableCodec::ReadLine(ByteSource& source, TwString& line) const {
    const char16_t* toUnicode = GetTable().toUnicode;
    LineGatherer gatherer(line);
    for (;;) {
        const int byte = source.TryReadByte();
        if (byte < 0) {
            return gatherer.End();
        }
        const char16_t unit = byte < 0x80 ? static_cast<char16_t>(byte) : toUnicode[byte - 0x80];
        if (gatherer.Put(unit)) {
            return true;
        }
    }
}

void TwEncoding::TableCodec::Write(ByteSink& sink, const TwString& text) const {
    ForEachUnit(text, [&](char16_t unit) {
        const int byte = FindByte(unit);
        if (byte >= 0) {
            sink.Put(static_cast<std::uint8_t>(byte));
        }
    });
}
