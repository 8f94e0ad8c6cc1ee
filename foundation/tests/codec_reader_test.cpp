// Tests of line reading through the codecs and the buffered byte source.
#include "foundation/encoding/codec_reader.h"

#include "foundation/core/exception.h"
#include "foundation/stream/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Units = std::u16string;

// Hands out its bytes in reads of at most `chunk` bytes; optionally fails with a read error once
// `failAfter` bytes were handed out.
class ScriptedSource : public TwStream {
public:
    // By default the source neither splits reads nor fails: INT_MAX never limits a read and a
    // negative failAfter switches the error off.
    explicit ScriptedSource(Bytes bytes, int chunk = INT_MAX, int failAfter = -1)
        : bytes(std::move(bytes)), chunk(chunk), failAfter(failAfter) {}

    std::int32_t Read(void* buffer, std::int32_t count) override {
        // Tested only when a read begins, so a read that starts below the limit may still run past
        // it. A test that needs an exact stop has to pick a chunk that divides failAfter.
        if (failAfter >= 0 && position >= static_cast<std::size_t>(failAfter)) {
            TwThrow("Error reading from file \"x\".", 256);
        }
        const std::size_t left = bytes.size() - position;
        // The smallest of what is left, what was asked for and the chunk. At the end this is 0,
        // which the reader takes as the end of the data.
        const std::size_t taken =
            std::min({left, static_cast<std::size_t>(count), static_cast<std::size_t>(chunk)});
        if (taken > 0) {
            std::memcpy(buffer, bytes.data() + position, taken);
        }
        position += taken;
        return static_cast<std::int32_t>(taken);
    }

    // Includes bytes the reader has buffered but not yet decoded, and so reveals how far it read
    // ahead.
    std::size_t GetConsumed() const { return position; }

private:
    Bytes bytes;
    std::size_t position = 0;
    int chunk;
    int failAfter;
};

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Starts with the byte-order mark 0xFF 0xFE, which the UTF-16 reader requires, and then writes the
// low byte first: U+0141 becomes 0x41 0x01.
Bytes UTF16Of(const Units& text) {
    Bytes bytes = {0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Goes unit by unit, so a surrogate pair stays two units and a mismatch in either one is seen.
Units UnitsOf(const TwString& text) {
    Units units;
    for (int index = 0; index < text.GetLength(); ++index) {
        units.push_back(text.GetAt(index));
    }
    return units;
}

// Every line until ReadLine returns false; false returns an empty line.
std::vector<Units> ReadAll(TwCodecReader& reader) {
    std::vector<Units> lines;
    // Starts out non-empty so that the check after the loop proves ReadLine cleared it at the end.
    TwString line("left over");
    while (reader.ReadLine(line)) {
        lines.push_back(UnitsOf(line));
    }
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

// bufferSize is the reader's own buffer and chunk the most the source gives per read; small values
// of either force refills in the middle of a line.
struct LineCase {
    const char* encoding;
    int bufferSize;
    int chunk;
};

class TwCodecReaderLinesTest : public testing::TestWithParam<LineCase> {};

TEST_P(TwCodecReaderLinesTest, SplitsAtLineFeedsAndDropsCarriageReturns) {
    const LineCase& testCase = GetParam();
    const bool utf16 = std::string(testCase.encoding) == "utf-16";
    // Covers a CR LF ending, a plain LF, an empty line and a last line without an ending. The text
    // is pure ASCII, so narrowing it loses nothing and the single-byte encodings share the same
    // bytes.
    const Units text = u"ab\r\ncd\n\nlast without line feed";
    ScriptedSource source(utf16 ? UTF16Of(text) : BytesOf(std::string(text.begin(), text.end())),
                          testCase.chunk);
    TwCodecReader reader(source, testCase.encoding, testCase.bufferSize);
    EXPECT_EQ(ReadAll(reader), (std::vector<Units>{u"ab", u"cd", u"", u"last without line feed"}));
    TwString line;
    EXPECT_FALSE(reader.ReadLine(line)); // stays at the end
}

// The sizes are chosen to cut at awkward places: a buffer or chunk of one byte splits each UTF-16
// unit, and odd sizes such as 3 put the cut now between units and now inside one.
INSTANTIATE_TEST_SUITE_P(
    Codecs, TwCodecReaderLinesTest,
    testing::Values(LineCase{"", 1024, INT_MAX}, LineCase{"utf-8", 1024, INT_MAX},
                    LineCase{"utf-8", 1, INT_MAX}, LineCase{"utf-8", 3, 2},
                    LineCase{"utf-16", 1024, INT_MAX}, LineCase{"utf-16", 1, INT_MAX},
                    LineCase{"utf-16", 3, 1}, LineCase{"utf-16", 2, 3},
                    LineCase{"windows-1252", 1024, INT_MAX}, LineCase{"latin2", 5, 3}));

TEST(TwCodecReaderTest, DecodesEachCodecsBytes) {
    {
        // The bytes after the mark are U+0141 and U+000A. Line ends must be looked for in whole
        // units, not in single bytes.
        ScriptedSource source({0xFF, 0xFE, 0x41, 0x01, 0x0A, 0x00});
        TwCodecReader reader(source, "utf-16");
        EXPECT_EQ(ReadAll(reader), std::vector<Units>{u"\x0141"});
    }
    {
        // The mark is dropped; a 0 byte ends a line like a line feed.
        ScriptedSource source({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, 0x00, 0xF0, 0x9F, 0x98, 0x80});
        TwCodecReader reader(source, "UTF-8");
        EXPECT_EQ(ReadAll(reader), (std::vector<Units>{u"a\x00E9", u"\xD83D\xDE00"}));
    }
    {
        // Without an encoding name, bytes from 0x80 up are widened with their sign: 0xE9 is -23 as
        // a signed byte and becomes 0xFFE9.
        ScriptedSource source({'a', 0xE9, 0x80});
        TwCodecReader reader(source, "");
        EXPECT_EQ(ReadAll(reader), std::vector<Units>{u"a\xFFE9\xFF80"});
    }
    {
        ScriptedSource source({0x80, 0xC0, '\n', 0x85});
        TwCodecReader reader(source, "cp1251");
        EXPECT_EQ(ReadAll(reader), (std::vector<Units>{u"\x0402\x0410", u"\x2026"}));
    }
}

TEST(TwCodecReaderTest, BrokenUTF8SequenceBeforeALineFeedStillEndsTheLine) {
    // 0xC3 wants one more byte and gets the line feed: the broken sequence gives U+0001 and the
    // line still ends. In the second line the 'x' breaks the sequence and is consumed with it. The
    // two bytes at the end form an unfinished sequence, which is dropped, so no third line
    // appears.
    ScriptedSource source(BytesOf("ab\xC3\ncd\xE2\x82x\n\xE2\x82"));
    TwCodecReader reader(source, "utf-8");
    EXPECT_EQ(ReadAll(reader), (std::vector<Units>{u"ab\x0001", u"cd\x0001"}));
}

TEST(TwCodecReaderTest, LongLinesGrowAcrossGatheringBlocks) {
    std::string longLine;
    for (int index = 0; index < 1000; ++index) {
        // The letters repeat every 26 places, so a lost or repeated 7-byte fill would shift the
        // rest of the line and be noticed.
        longLine.push_back(static_cast<char>('a' + index % 26));
    }
    ScriptedSource source(BytesOf(longLine + "\r\n" + longLine.substr(0, 64)));
    TwCodecReader reader(source, "utf8", 7);
    const std::vector<Units> lines = ReadAll(reader);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Units(longLine.begin(), longLine.end()));
    EXPECT_EQ(lines[1], Units(longLine.begin(), longLine.begin() + 64));
}

TEST(TwCodecReaderTest, OneByteBufferTakesNothingBeyondTheLine) {
    ScriptedSource source(BytesOf("HTTP/1.0 200 OK\r\n\r\nbody"));
    TwCodecReader reader(source, "utf-8", 1);
    TwString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, TwString("HTTP/1.0 200 OK"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    // 15 characters and two line endings of two bytes make 19. The body is still in the source,
    // where another reader can take it over.
    EXPECT_EQ(source.GetConsumed(), 19u);
}

TEST(TwCodecReaderTest, SwitchesCodecForTheFollowingLines) {
    ScriptedSource source(BytesOf("<?xml encoding=\"cp1252\"?>\n\x80\xE9\n"));
    TwCodecReader reader(source, "utf-8");
    TwString line;
    ASSERT_TRUE(reader.ReadLine(line));
    // Bytes of the second line may already be buffered at this point. The switch works because
    // they are decoded only when their line is read.
    reader.SetCodec(TwEncoding::GetCodec("cp1252"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(UnitsOf(line), Units(u"\x20AC\x00E9"));
    // Both names lead to the same codec object, so comparing addresses is enough.
    EXPECT_EQ(&reader.GetCodec(), &TwEncoding::GetCodec("windows-1252"));
}

TEST(TwCodecReaderTest, UTF16DropsALastOddByte) {
    // After the mark come one whole unit and half of another. The single 'b' is no unit and must
    // not produce a second line either.
    ScriptedSource source({0xFF, 0xFE, 'a', 0, 'b'}, 1);
    TwCodecReader reader(source, "utf-16", 1);
    EXPECT_EQ(ReadAll(reader), std::vector<Units>{u"a"});
}

TEST(TwCodecReaderTest, UTF16HeaderIsChecked) {
    struct HeaderCase {
        Bytes bytes;
        const char* message;
        int code;
    };
    // The first two rows have enough bytes but not the expected mark, once reversed and once
    // absent. The last two end before the two bytes of the mark are complete, which is reported as
    // a failed read and not as a bad header.
    const HeaderCase cases[] = {
        {{0xFE, 0xFF, 'a', 0}, "Invalid UTF8 header.", 0},
        {{'a', 0}, "Invalid UTF8 header.", 0},
        {{0xFF}, "Could not read required data from stream.", 256},
        {{}, "Could not read required data from stream.", 256},
    };
    for (const HeaderCase& testCase : cases) {
        ScriptedSource source(testCase.bytes);
        try {
            // The mark is read and checked during construction, so a bad stream is reported before
            // any line is asked for.
            TwCodecReader reader(source, "utf-16");
            ADD_FAILURE() << "no error for " << testCase.message;
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString(testCase.message));
            EXPECT_EQ(exception.GetCode(), testCase.code);
        }
    }
}

TEST(TwCodecReaderTest, ReadErrorsOfTheStreamAreNotTakenForTheEnd) {
    // Three reads of 4 bytes deliver "complete", the line feed and "par"; the fourth throws.
    ScriptedSource source(BytesOf("complete\npartial"), 4, 12);
    TwCodecReader reader(source, "utf-8", 4);
    TwString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, TwString("complete"));
    try {
        // "par" has already been gathered when the error arrives. Returning it as a last line
        // would hide that the data was cut short.
        reader.ReadLine(line);
        ADD_FAILURE() << "the read error was swallowed";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("Error reading from file \"x\"."));
    }
}

TEST(TwCodecReaderTest, ByteSourceSignalsTheEndOfData) {
    ScriptedSource source({'a'});
    TwEncoding::ByteSource bytes(source, 16);
    // The end is signalled by an exception because any returned byte value, 0 included, could be
    // data.
    EXPECT_EQ(bytes.ReadByte(), 'a');
    try {
        bytes.ReadByte();
        ADD_FAILURE() << "no end-of-data signal";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("No more data in source stream."));
        EXPECT_EQ(exception.GetCode(), TwExceptionCodeEndOfData);
    }
}

TEST(TwCodecReaderTest, UnknownEncodingThrowsBeforeReading) {
    ScriptedSource source(BytesOf("abc"));
    EXPECT_THROW(TwCodecReader(source, "ebcdic"), TwException);
    // The encoding name is resolved before the source is touched, so after the failure the stream
    // can still be read from its start.
    EXPECT_EQ(source.GetConsumed(), 0u);
}

} // namespace
