// Tests of TwZLibStream and TwBZIPStream: round trips, the libraries' own formats and failures.
#include "streams/bzip_stream.h"
#include "streams/zlib_stream.h"

#include "streams/detail/compression_level.h"
#include "streams/hexa_stream.h"
#include "streams/memory_stream.h"
#include "testing/expect_failure.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Half compressible text, half pseudo-random bytes (fixed seed), so both the matching and the
// literal paths of the compressors are exercised.
Bytes TestData(std::size_t size) {
    Bytes data(size);
    std::uint32_t seed = 12345;
    const std::string text = "The quick brown fox jumps over the lazy dog. ";
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform and run.
        seed = seed * 1664525u + 1013904223u;
        // Blocks of 1,000 bytes alternate: 0 to 999 are text, 1000 to 1999 pseudo-random, so a
        // size up to 1,000 holds text only. The top byte of the seed is used because the low bits
        // of such a generator repeat after few steps.
        data[i] = (i / 1000) % 2 == 0 ? static_cast<std::uint8_t>(text[i % text.size()])
                                      : static_cast<std::uint8_t>(seed >> 24);
    }
    return data;
}

Bytes ContentOf(TwMemoryStream& stream) {
    const std::uint8_t* data = stream.GetData();
    // A null pointer gives an empty vector, so no range is built from it.
    return data == nullptr ? Bytes() : Bytes(data, data + stream.GetSize());
}

void Fill(TwMemoryStream& stream, const Bytes& bytes) {
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position at the end, where a decompressor would find nothing to read.
    stream.Seek(0, TwStream::FromStart);
}

// Pairs a stream class with the one-shot functions of its library, which serve as a reference
// independent of the stream. BZIPKind has the same members, so each typed test is written once and
// runs for both.
struct ZLibKind {
    using Stream = TwZLibStream;
    static constexpr const char* Unterminated = "ZLIB stream has not been terminated.";
    static Bytes Compress(const Bytes& data) {
        // compressBound gives the largest size the output can take, so one call is enough.
        // compress2 then replaces size with the real length, to which the buffer is cut.
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        Bytes out(size);
        EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9),
                  Z_OK);
        out.resize(size);
        return out;
    }
    static Bytes Decompress(const Bytes& packed, std::size_t size) {
        // One byte more than expected: the buffer is not empty for size 0, and output that is one
        // byte too long shows up as a difference instead of a library error.
        Bytes out(size + 1);
        uLongf outSize = static_cast<uLongf>(out.size());
        EXPECT_EQ(
            uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
        out.resize(outSize);
        return out;
    }
};

struct BZIPKind {
    using Stream = TwBZIPStream;
    static constexpr const char* Unterminated = "BZIP2 stream has not been terminated.";
    static Bytes Compress(const Bytes& data) {
        // The library guarantees success for a buffer of the input size plus 1 % plus 600 bytes.
        // An input of 70,000 bytes gets 71,300, an empty one 600.
        Bytes out(data.size() + data.size() / 100 + 600);
        auto size = static_cast<unsigned int>(out.size());
        // The library takes the source through a non-const pointer, so it gets a copy instead of a
        // cast that removes const.
        Bytes input = data;
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                           reinterpret_cast<char*>(input.data()),
                                           static_cast<unsigned int>(input.size()), 9, 0, 30),
                  BZ_OK);
        out.resize(size);
        return out;
    }
    static Bytes Decompress(const Bytes& packed, std::size_t size) {
        Bytes out(size + 1);
        auto outSize = static_cast<unsigned int>(out.size());
        Bytes input = packed;
        EXPECT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &outSize,
                                             reinterpret_cast<char*>(input.data()),
                                             static_cast<unsigned int>(input.size()), 0, 0),
                  BZ_OK);
        out.resize(outSize);
        return out;
    }
};

template <typename Kind>
class TwCompressionStreamTest : public ::testing::Test {
protected:
    using Stream = typename Kind::Stream;

    // Compresses through the stream straight into memory.
    static Bytes Pack(const Bytes& data, int level = Stream::BestLevel) {
        // Declared before the compressor, which holds a pointer to it, so it is destroyed after
        // it.
        TwMemoryStream packed;
        Stream compressor(&packed, true, level);
        compressor.Write(data.data(), static_cast<std::int32_t>(data.size()));
        // Finish writes the end of the compressed data. Close does not do so by itself: without
        // Finish it throws, as a test below shows.
        compressor.Finish();
        compressor.Close();
        return ContentOf(packed);
    }

    // Decompresses everything through the stream with CopyStream.
    static Bytes Unpack(const Bytes& packed) {
        TwMemoryStream source;
        Fill(source, packed);
        Stream decompressor(&source, false);
        TwMemoryStream unpacked;
        decompressor.CopyStream(unpacked);
        return ContentOf(unpacked);
    }
};

using Kinds = ::testing::Types<ZLibKind, BZIPKind>;
// Gives the typed tests readable names, ending in "ZLib" or "BZIP" instead of an index.
class KindNames {
public:
    template <typename Kind>
    static std::string GetName(int) {
        return std::is_same_v<Kind, ZLibKind> ? "ZLib" : "BZIP";
    }
};
TYPED_TEST_SUITE(TwCompressionStreamTest, Kinds, KindNames);

// Chains compressor, hexadecimal stream and memory, then unpacks the result in two ways: with the
// library's own function and through the streams. An error made alike in both directions of the
// stream would pass the second check but not the first.
TYPED_TEST(TwCompressionStreamTest, RoundTripThroughHexadecimalText) {
    using Stream = typename TypeParam::Stream;
    // The sizes lie around the 4,096-byte chunks of CopyStream: nothing, one byte, one byte less
    // than a chunk, whole chunks, and a long input that ends inside a chunk.
    for (const std::size_t size : {0, 1, 4095, 4096, 8192, 3 * 4096, 70000}) {
        SCOPED_TRACE(size);
        const Bytes data = TestData(size);
        TwMemoryStream text;
        {
            // The inner block destroys the compressor first and then the hexadecimal stream, so
            // both are gone before the text is examined.
            TwHexaStream hexa(text);
            Stream compressor(&hexa, true);
            // Uneven pieces, as the writers of the system produce them.
            std::size_t written = 0;
            // The pieces grow as 1, 4, 13, 40, 121 and so on, and the last is cut to what is left.
            // For 4,095 bytes seven pieces make 1,636 and the eighth, 3,280 by the rule, is cut to
            // 2,459.
            for (std::size_t piece = 1; written < size; piece = piece * 3 + 1) {
                const std::size_t count = std::min(piece, size - written);
                compressor.Write(data.data() + written, static_cast<std::int32_t>(count));
                written += count;
            }
            // The position counts the uncompressed bytes taken in, not the bytes or digits put
            // out.
            EXPECT_EQ(compressor.GetPosition(), static_cast<std::int64_t>(size));
            compressor.Finish();
            compressor.Close();
        }
        const Bytes hexText = ContentOf(text);
        // Holds for size 0 too, since both formats write a frame around empty data.
        ASSERT_FALSE(hexText.empty());
        EXPECT_EQ(hexText.size() % 2, 0u);
        for (const std::uint8_t digit : hexText) {
            ASSERT_TRUE((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'));
        }

        // The bytes behind the text are the library's own format.
        TwMemoryStream packed;
        text.Seek(0, TwStream::FromStart);
        packed.WriteHexText(text.ReadAllText(true));
        EXPECT_EQ(TypeParam::Decompress(ContentOf(packed), size), data);

        // And they decompress through a hexadecimal stream.
        text.Seek(0, TwStream::FromStart);
        TwHexaStream hexa(text);
        Stream decompressor(&hexa, false);
        TwMemoryStream unpacked;
        decompressor.CopyStream(unpacked);
        EXPECT_EQ(ContentOf(unpacked), data);
        EXPECT_EQ(decompressor.GetPosition(), static_cast<std::int64_t>(size));
        // The end is already known after CopyStream, and a further read answers 0 instead of
        // throwing.
        EXPECT_TRUE(decompressor.IsEOF());
        char byte = 0;
        EXPECT_EQ(decompressor.Read(&byte, 1), 0);
    }
}

TYPED_TEST(TwCompressionStreamTest, ReadsWhatTheLibraryWrote) {
    // Exact multiples of the 4,096-byte chunks of CopyStream end normally.
    for (const std::size_t size : {4096, 5 * 4096, 64 * 1024}) {
        SCOPED_TRACE(size);
        const Bytes data = TestData(size);
        EXPECT_EQ(this->Unpack(TypeParam::Compress(data)), data);
        // Zeros pack into very little, so a small source has to fill many output chunks.
        const Bytes zeros(size, 0);
        EXPECT_EQ(this->Unpack(TypeParam::Compress(zeros)), zeros);
    }
}

TYPED_TEST(TwCompressionStreamTest, EmptyInput) {
    using Stream = typename TypeParam::Stream;
    const Bytes packed = this->Pack({});
    ASSERT_FALSE(packed.empty());
    TwMemoryStream source;
    Fill(source, packed);
    Stream decompressor(&source, false);
    // The end is unknown until a read has met it, even when there is no data. A loop on IsEOF must
    // therefore accept a read of 0 bytes.
    EXPECT_FALSE(decompressor.IsEOF());
    char buffer[16];
    EXPECT_EQ(decompressor.Read(buffer, 16), 0);
    EXPECT_TRUE(decompressor.IsEOF());
    EXPECT_EQ(decompressor.Read(buffer, 0), 0);
}

// The code tells two failures apart: 0 for input that stops too early, including no input at all,
// and 256 for input that is wrong in itself. The message is the same for both.
TYPED_TEST(TwCompressionStreamTest, TruncatedOrCorruptInputFails) {
    const Bytes data = TestData(20000);
    const Bytes packed = this->Pack(data);
    struct Case {
        const char* name;
        Bytes input;
        int code;
    };
    Bytes flipped = packed;
    // The XOR inverts every second bit of the middle byte, well behind the header, so the damage
    // is met while unpacking and not at the start.
    flipped[flipped.size() / 2] ^= 0x55;
    const Case cases[] = {
        {"half", Bytes(packed.begin(), packed.begin() + packed.size() / 2), 0},
        {"last byte missing", Bytes(packed.begin(), packed.end() - 1), 0},
        {"nothing", {}, 0},
        {"not compressed", Bytes(data.begin(), data.begin() + 100), 256},
        {"flipped bits", flipped, 256},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExpectFailure([&] { this->Unpack(test.input); },
                      "Source compressed stream has invalid content.", test.code);
    }
}

TYPED_TEST(TwCompressionStreamTest, DataOfTheLimitReadsAndMoreFailsAtOnce) {
    using Stream = typename TypeParam::Stream;
    const Bytes data = TestData(10000);
    const Bytes packed = this->Pack(data);
    // Data of exactly the limit passes, one byte more fails, and 0 is a real limit that refuses
    // the first byte, not a sign for "no limit".
    for (const std::int64_t limit : {std::int64_t{10000}, std::int64_t{9999}, std::int64_t{0}}) {
        SCOPED_TRACE(limit);
        TwMemoryStream source;
        Fill(source, packed);
        Stream decompressor(&source, false);
        decompressor.SetDecompressedLimit(limit);
        TwMemoryStream unpacked;
        if (limit >= 10000) {
            decompressor.CopyStream(unpacked);
            EXPECT_EQ(ContentOf(unpacked), data);
            continue;
        }
        ExpectFailure([&] { decompressor.CopyStream(unpacked); },
                      "The compressed data is larger than allowed.", 256);
        // Nothing beyond one byte past the limit was inflated.
        EXPECT_LE(unpacked.GetSize(), limit + 1);
    }
}

// 256 MB of blanks packs into about 260 KB; the default limit refuses it after 64 MB.
TEST(TwZLibStreamTest, ABombIsRefusedAtTheDefaultLimit) {
    TwMemoryStream packed;
    {
        TwZLibStream compressor(&packed, true);
        const std::string blanks(1 << 20, ' ');
        // The same block of 1,048,576 blanks is written 256 times, so the test never holds the
        // whole data in memory.
        for (int megabyte = 0; megabyte < 256; ++megabyte) {
            compressor.Write(blanks.data(), static_cast<std::int32_t>(blanks.size()));
        }
        compressor.Finish();
    }
    packed.Seek(0, TwStream::FromStart);
    TwZLibStream decompressor(&packed, false);
    std::int64_t read = 0;
    char buffer[65536];
    ExpectFailure(
        [&] {
            for (;;) {
                const std::int32_t count = decompressor.Read(buffer, sizeof buffer);
                // On a count of 0 the assertion returns from the lambda, so the endless loop stops
                // even if the expected exception does not come.
                ASSERT_GT(count, 0);
                read += count;
            }
        },
        "The compressed data is larger than allowed.", 256);
    // Only reads that returned are counted, so equality proves that the data up to the limit was
    // delivered in full before the exception.
    EXPECT_EQ(read, TwZLibFormat::DefaultDecompressedLimit);
}

TYPED_TEST(TwCompressionStreamTest, AnUnfinishedCompressingStreamFailsAtClose) {
    using Stream = typename TypeParam::Stream;
    TwMemoryStream packed;
    Stream compressor(&packed, true);
    compressor.Write("data", 4);
    ExpectFailure([&] { compressor.Close(); }, TypeParam::Unterminated, 256);
    // Close unbinds the stream although it throws, which makes the object usable again.
    EXPECT_EQ(compressor.GetSubstream(), nullptr);
    compressor.Close(); // unbound now: nothing

    // Rebinding an unfinished stream fails the same way, and leaves it unbound.
    compressor.Open(&packed, true);
    compressor.Write("more", 4);
    // Open first closes the earlier binding. When that throws, the new binding is not made, so the
    // stream ends up with neither.
    ExpectFailure([&] { compressor.Open(&packed, false); }, TypeParam::Unterminated, 256);
    EXPECT_EQ(compressor.GetSubstream(), nullptr);

    // Destroying an unfinished stream drops the error and frees the library state.
    {
        Stream dropped(&packed, true);
        // The destructor runs at the end of this block. An exception leaving it would end the
        // program, so the missing Finish cannot be reported there.
        dropped.Write("lost", 4);
    }
    // A finished stream closes quietly; Finish twice is harmless.
    Stream finished(&packed, true);
    finished.Finish();
    finished.Finish();
    finished.Close();
}

// Misuse is reported with code 1 and the name of the service, apart from the codes 0 and 256 of
// bad data. The service depends on the state: a compressor does not read, a decompressor does not
// write, and an unbound stream does not read either.
TYPED_TEST(TwCompressionStreamTest, MisuseFailsAsNotImplemented) {
    using Stream = typename TypeParam::Stream;
    TwMemoryStream packed;
    Stream compressor(&packed, true);
    char buffer[4] = {};
    ExpectFailure([&] { compressor.Read(buffer, 4); },
                  "Service \"read from stream\" is not implemented.", 1);
    ExpectFailure([&] { compressor.GetSize(); },
                  "Service \"stream size detection\" is not implemented.", 1);
    ExpectFailure([&] { compressor.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                  1);
    // Finish ends the compressed data, so a later write is refused even though the stream is still
    // bound.
    compressor.Finish();
    ExpectFailure([&] { compressor.Write("x", 1); },
                  "Service \"write to stream\" is not implemented.", 1);

    packed.Seek(0, TwStream::FromStart);
    Stream decompressor(&packed, false);
    ExpectFailure([&] { decompressor.Write("x", 1); },
                  "Service \"write to stream\" is not implemented.", 1);
    Stream unbound;
    EXPECT_EQ(unbound.GetSubstream(), nullptr);
    ExpectFailure([&] { unbound.Read(buffer, 1); },
                  "Service \"read from stream\" is not implemented.", 1);
}

TYPED_TEST(TwCompressionStreamTest, DecompressingSeeksForwardOnly) {
    using Stream = typename TypeParam::Stream;
    const Bytes data = TestData(5000);
    TwMemoryStream source;
    Fill(source, this->Pack(data));
    Stream decompressor(&source, false);
    // Compressed data offers no way to jump, so the bytes before the target must be unpacked and
    // dropped.
    decompressor.Seek(3000, TwStream::FromStart);
    EXPECT_EQ(decompressor.GetPosition(), 3000);
    std::uint8_t byte = 0;
    EXPECT_EQ(decompressor.Read(&byte, 1), 1);
    // Byte 3000 begins a pseudo-random block of TestData, so a seek that is off by a few bytes
    // would most likely show here.
    EXPECT_EQ(byte, data[3000]);
    ExpectFailure([&] { decompressor.Seek(0, TwStream::FromStart); },
                  "Service \"backward seek in a stream\" is not implemented.", 1);
}

TYPED_TEST(TwCompressionStreamTest, LinesUntilTheEndOfTheData) {
    using Stream = typename TypeParam::Stream;
    // Covers both line endings. The final newline ends "three" and must not produce a fourth,
    // empty line.
    const std::string text = "one\ntwo\r\nthree\n";
    TwMemoryStream source;
    Fill(source, this->Pack(Bytes(text.begin(), text.end())));
    Stream decompressor(&source, false);
    std::vector<std::string> lines;
    char line[80];
    // The compressed source is read whole at once; the end is the end of the uncompressed data.
    while (!decompressor.IsEOF()) {
        // The end may be found only by the read after the last line. That read gives LineAtEnd and
        // no line, so nothing is added for it.
        if (decompressor.ReadLine(line, 80) != TwStream::LineAtEnd) {
            lines.emplace_back(line);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TYPED_TEST(TwCompressionStreamTest, LowLevels) {
    const Bytes data = TestData(10000);
    // bzip2 fails to open with arguments up to 10, so 11 is the lowest it accepts. zlib also takes
    // 1, which maps to its level 0, where data is stored without being compressed.
    const int level = std::is_same_v<TypeParam, BZIPKind> ? 11 : 1;
    EXPECT_EQ(this->Unpack(this->Pack(data, level)), data);
}

// The expected levels follow (argument - 1) / 10, held between 0 and 9: 11 and 20 give 1, 21 gives
// 2, and 1000 stays at 9. Zero and negative arguments give 0.
TEST(TwCompressionLevelTest, ArgumentsMapToLibraryLevels) {
    const std::pair<int, int> cases[] = {{1, 0},  {10, 0},  {11, 1},   {20, 1}, {21, 2},
                                         {91, 9}, {100, 9}, {1000, 9}, {0, 0},  {-20, 0}};
    for (const auto& [argument, level] : cases) {
        EXPECT_EQ(TwLibraryCompressionLevel(argument), level) << argument;
    }
}

// These arguments map to level 0, but bzip2 accepts only block sizes from 1 to 9, so its
// initialization fails. For zlib the same level is valid.
TEST(TwBZIPStreamTest, LevelsUpTo10CannotCompress) {
    TwMemoryStream packed;
    for (const int level : {10, 1, 0}) {
        TwBZIPStream stream;
        ExpectFailure([&] { stream.Open(&packed, true, level); }, "Could not initialize deflating.",
                      257);
        // A failed Open leaves the stream unbound, so it can be destroyed without Finish.
        EXPECT_EQ(stream.GetSubstream(), nullptr);
    }
}

} // namespace
