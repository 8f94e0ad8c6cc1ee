// Tests of the base behaviour and the utility operations of TwStream.
#include "foundation/stream/stream.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "testing/expect_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies by iterators and not up to a terminator, so zero bytes inside the text are kept.
Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A byte array that offers only what the base operations are built on: Read, Write,
// GetPosition and GetSize. Reads are limited to `chunk` bytes and recorded.
class ScriptedStream : public TwStream {
public:
    explicit ScriptedStream(Bytes bytes = {}, std::int32_t chunk = INT32_MAX)
        : bytes(std::move(bytes)), chunk(chunk) {}

    std::int32_t Read(void* buffer, std::int32_t count) override {
        const auto left = static_cast<std::int32_t>(bytes.size() - position);
        // Takes the smallest of the request, the bytes left and `chunk`, and at least 0. With 8192
        // bytes left and a chunk of 1000, a request for 4096 gives 1000; at the end of the data it
        // gives 0.
        const std::int32_t taken = std::max(0, std::min({count, left, chunk}));
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(taken));
        position += static_cast<std::size_t>(taken);
        // Reads that give 0 bytes are recorded too, so a test can see how an operation found the
        // end.
        readResults.push_back(taken);
        return taken;
    }
    // Appends to `written`, apart from `bytes`, and does not move `position`. The size of each
    // call is kept so that tests can check how an operation splits its output.
    void Write(const void* data, std::int32_t count) override {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        written.insert(written.end(), begin, begin + count);
        writeCounts.push_back(count);
    }
    std::int64_t GetPosition() override { return static_cast<std::int64_t>(position); }
    std::int64_t GetSize() override { return static_cast<std::int64_t>(bytes.size()); }

    Bytes bytes;
    std::size_t position = 0;
    std::int32_t chunk;
    Bytes written;
    std::vector<std::int32_t> readResults;
    std::vector<std::int32_t> writeCounts;
};

// Offers nothing: every base failure shows.
class BareStream : public TwStream {};

TEST(TwStreamTest, BaseOperationsFailWithTheirServiceNames) {
    BareStream stream;
    char buffer[4] = {};
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { stream.GetSubstream(); }, "return substream"},
        {[&] { stream.Write(buffer, 1); }, "write to stream"},
        {[&] { stream.Read(buffer, 1); }, "read from stream"},
        {[&] { stream.GetPosition(); }, "get stream position"},
        {[&] { stream.Flush(); }, "flush stream"},
        {[&] { stream.IsEOF(); }, "end of stream test"},
        {[&] { stream.Truncate(); }, "truncate stream"},
        {[&] { stream.GetSize(); }, "stream size detection"},
        // The operations built on Read and Write fail through them.
        {[&] { stream.ReadLine(buffer, 4); }, "read from stream"},
        {[&] { stream.WriteString(TwString("x")); }, "write to stream"},
        {[&] { stream.WriteZeros(3); }, "write to stream"},
    };
    for (const auto& [action, service] : cases) {
        SCOPED_TRACE(service);
        ExpectFailure(action, "Service \"" + service + "\" is not implemented.", 1);
    }
    // IsOpen is no failing service: the base answers true.
    EXPECT_TRUE(stream.IsOpen());
}

// Translates only the not-implemented pattern, keeping its placeholder.
class PatternTable : public TwTranslationTable {
public:
    bool Translate(const TwString& text, const TwString& context, TwString& result) const override {
        // Matches only while {0} is still in the text. Had the service name been inserted before
        // the lookup, nothing would match and the English message would appear.
        if (text == TwString("Service \"{0}\" is not implemented.") && context.IsEmpty()) {
            result = "Dienst \"{0}\" fehlt.";
            return true;
        }
        return false;
    }
};

TEST(TwStreamTest, TheServicePatternIsTranslatedBeforeTheNameIsInserted) {
    PatternTable table;
    TwTranslationTable* previous = SetTranslationTable(&table);
    BareStream stream;
    ExpectFailure([&] { stream.Flush(); }, "Dienst \"flush stream\" fehlt.", 1);
    // The table is a local object, so the earlier one must be put back before it goes out of
    // scope.
    SetTranslationTable(previous);
}

// One input with the results of successive ReadLine calls on it. Status 0 is a complete line or a
// last one without line feed, 1 a full buffer and 2 the end of the data. `size` includes the
// terminator: with size 3, "abcd\n" gives "ab" and "cd" with status 1, then an empty line for the
// line feed left over, then 2.
struct LineCase {
    const char* name;
    std::string bytes;
    std::int32_t size;
    std::vector<std::pair<std::string, int>> lines; // expected text and status per call
};

TEST(TwStreamTest, BaseReadLine) {
    const std::vector<LineCase> cases = {
        {"carriage return dropped", "ab\r\ncd", 80, {{"ab", 0}, {"cd", 0}, {"", 2}}},
        // The base cannot look ahead: a full buffer gives 1 even when the line feed comes next.
        {"buffer full", "abcd\n", 3, {{"ab", 1}, {"cd", 1}, {"", 0}, {"", 2}}},
        {"zero byte ends the line", std::string("a\0b\n", 4), 80, {{"a", 0}, {"b", 0}, {"", 2}}},
        {"lone carriage return is no line", "\r", 80, {{"", 2}}},
        {"empty line", "\n\n", 80, {{"", 0}, {"", 0}, {"", 2}}},
        {"size 1 reads nothing", "abc", 1, {{"", 1}, {"", 1}}},
    };
    for (const LineCase& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedStream stream(BytesOf(test.bytes));
        for (const auto& [text, status] : test.lines) {
            // Filled with 'Z' so that a missing terminator shows up as extra characters in the
            // comparison.
            std::vector<char> buffer(static_cast<std::size_t>(test.size), 'Z');
            EXPECT_EQ(stream.ReadLine(buffer.data(), test.size), status);
            EXPECT_EQ(std::string(buffer.data()), text);
        }
    }
    ScriptedStream untouched(BytesOf("abc"));
    // With size 0 there is no room even for the terminator, so the null buffer must not be written
    // to and nothing may be read.
    EXPECT_EQ(untouched.ReadLine(nullptr, 0), TwStream::LineTruncated);
    EXPECT_EQ(untouched.position, 0u);
}

TEST(TwStreamTest, WriteStringWritesAllUTF8BytesInOneWrite) {
    ScriptedStream stream;
    // The characters take 1, 2, 3 and 4 bytes in UTF-8, together 10. The last two units before the
    // terminator are a surrogate pair and must become one four-byte sequence, not two of three
    // bytes.
    const char16_t text[] = {u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0};
    stream.WriteString(TwString(text));
    EXPECT_EQ(stream.written, (Bytes{'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(stream.writeCounts, (std::vector<std::int32_t>{10}));

    stream.written.clear();
    stream.WriteLine(TwString("ok"));
    // The line ends in a single line feed, without a carriage return.
    EXPECT_EQ(stream.written, BytesOf("ok\n"));
}

TEST(TwStreamTest, WriteZerosInPiecesOfAtMost1024) {
    ScriptedStream stream;
    stream.WriteZeros(2500);
    // 2500 = 1024 + 1024 + 452, so the last piece is shortened to what is left.
    EXPECT_EQ(stream.writeCounts, (std::vector<std::int32_t>{1024, 1024, 452}));
    EXPECT_EQ(stream.written, Bytes(2500, 0));
    stream.writeCounts.clear();
    stream.WriteZeros(0);
    // A negative count is treated like 0: no Write call is made at all, not even an empty one.
    stream.WriteZeros(-7);
    EXPECT_TRUE(stream.writeCounts.empty());
}

TEST(TwStreamTest, BaseSeekMovesForwardByReading) {
    ScriptedStream stream(Bytes(3000, 7));
    stream.Seek(1500, TwStream::FromStart);
    EXPECT_EQ(stream.position, 1500u);
    // The base has no other way to move than to read and discard, here 1500 = 1024 + 476 bytes.
    EXPECT_EQ(stream.readResults, (std::vector<std::int32_t>{1024, 476}));
    stream.Seek(100, TwStream::FromCurrent);
    EXPECT_EQ(stream.position, 1600u);
    // Counted from the end, the target is 3000 - 400 = 2600. That lies ahead of 1600, so a
    // negative offset can still be a forward move.
    stream.Seek(-400, TwStream::FromEnd);
    EXPECT_EQ(stream.position, 2600u);
    stream.Seek(0, TwStream::FromCurrent);
    EXPECT_EQ(stream.position, 2600u);
    // Beyond the end: stops at the end without an error.
    stream.Seek(10000, TwStream::FromCurrent);
    EXPECT_EQ(stream.position, 3000u);

    // The position is 3000 by now, so going to 0 would mean reading backwards.
    ExpectFailure([&] { stream.Seek(0, TwStream::FromStart); },
                  "Service \"backward seek in a stream\" is not implemented.", 1);
    // Origins outside the three known ones are refused on both sides of the range, even with
    // offset 0, and carry code 2 where an unsupported service carries 1.
    ExpectFailure([&] { stream.Seek(0, 3); }, "Invalid seek origin.", 2);
    ExpectFailure([&] { stream.Seek(0, -1); }, "Invalid seek origin.", 2);
}

// Offsets near the ends of the 64-bit range (read from damaged files) must not overflow the
// distance: far behind is a backward seek, far ahead runs to the end.
TEST(TwStreamTest, BaseSeekWithExtremeOffsetsDoesNotOverflow) {
    ScriptedStream stream(Bytes(3000, 7));
    stream.Seek(10, TwStream::FromStart);
    // The distance would be INT64_MIN - 10, which does not fit in 64 bits; wrapped around it would
    // look like a huge forward move.
    ExpectFailure([&] { stream.Seek(INT64_MIN, TwStream::FromStart); },
                  "Service \"backward seek in a stream\" is not implemented.", 1);
    ExpectFailure([&] { stream.Seek(INT64_MIN, TwStream::FromEnd); },
                  "Service \"backward seek in a stream\" is not implemented.", 1);
    // Here 3000 + INT64_MAX would already overflow when the target is worked out. The seek has to
    // run to the end instead of reporting a backward move.
    stream.Seek(INT64_MAX, TwStream::FromEnd);
    EXPECT_EQ(stream.position, 3000u);
}

TEST(TwStreamTest, CopyStreamStopsAtTheFirstShortRead) {
    Bytes data(8192);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    ScriptedStream source(data);
    ScriptedStream destination;
    source.CopyStream(destination);
    EXPECT_EQ(destination.written, data);
    // 8192 bytes are exactly two full blocks. A full read does not show that the data has ended,
    // so a third read is needed; its 0 bytes are not passed on to Write.
    EXPECT_EQ(source.readResults, (std::vector<std::int32_t>{4096, 4096, 0}));
    EXPECT_EQ(destination.writeCounts, (std::vector<std::int32_t>{4096, 4096}));

    // A source that reads short before its end is copied only up to that read.
    ScriptedStream shortReads(data, 1000);
    ScriptedStream partial;
    shortReads.CopyStream(partial);
    // The first read gives 1000 of the 4096 bytes asked for, which ends the copy although 7192
    // bytes remain.
    EXPECT_EQ(partial.written, Bytes(data.begin(), data.begin() + 1000));
}

TEST(TwStreamTest, ReadStreamAsHexText) {
    ScriptedStream stream(Bytes{0x00, 0xAB, 0xFF});
    EXPECT_EQ(stream.ReadStreamAsHexText(false), TwString("00ABFF"));
    // The first call left the stream at its end, so without a rewind nothing remains and the text
    // is empty.
    EXPECT_EQ(stream.ReadStreamAsHexText(false), TwString(""));

    // More than one 128-byte chunk; from the start only when asked.
    ScriptedStream longer(Bytes(300, 0x5A));
    char skipped[10];
    longer.Read(skipped, 10);
    const TwString rest = longer.ReadStreamAsHexText(false);
    // 10 of the 300 bytes have been skipped, and each of the other 290 gives two digits.
    EXPECT_EQ(rest.GetLength(), 2 * 290);
    longer.position = 0; // the base seek only moves forward; rewind by hand
    EXPECT_EQ(longer.ReadStreamAsHexText(true).GetLength(), 2 * 300);
}

TEST(TwStreamTest, ReadAllTextWidensAndDropsControlCharacters) {
    const Bytes bytes = {'a', 0, 'b', '\r', '\n', 0x01, '\t', 'c', 0xE9, 0x1F};
    ScriptedStream stream(bytes);
    // The zero byte becomes a line feed, the real line feed and the tab stay, and the carriage
    // return, 0x01 and 0x1F are dropped. 0xE9 is widened as a signed char, which makes it 0xFFE9
    // and not 0x00E9.
    const char16_t expected[] = {u'a', u'\n', u'b', u'\n', u'\t', u'c', 0xFFE9, 0};
    EXPECT_EQ(stream.ReadAllText(false), TwString(expected));

    ScriptedStream large(Bytes(600, 'x'));
    EXPECT_EQ(large.ReadAllText(true).GetLength(), 600);
}

TEST(TwStreamTest, WriteHexText) {
    ScriptedStream stream;
    // Digits are taken in pairs and either case is accepted. The fifth digit has no partner and is
    // ignored, so two bytes come out, each in a Write of its own.
    stream.WriteHexText(TwString("00abF"));
    EXPECT_EQ(stream.written, (Bytes{0x00, 0xAB}));
    EXPECT_EQ(stream.writeCounts, (std::vector<std::int32_t>{1, 1}));

    ScriptedStream nothing;
    nothing.WriteHexText(TwString("7"));
    nothing.WriteHexText(TwString(""));
    EXPECT_TRUE(nothing.written.empty());

    // The bytes before a bad character are already written.
    ScriptedStream bad;
    // "41" is converted and written before "zz" throws, and "42" is not reached. A caller that
    // catches the exception must expect partial output.
    ExpectFailure([&] { bad.WriteHexText(TwString("41zz42")); },
                  "Invalid character to be converted to a number.", 0);
    EXPECT_EQ(bad.written, (Bytes{0x41}));
}

TEST(TwStreamTest, ThrowStreamReadError) {
    // Message and code are fixed inside the function; the caller passes nothing.
    ExpectFailure([] { ThrowStreamReadError(); }, "Could not read required data from stream.", 256);
}

} // namespace
