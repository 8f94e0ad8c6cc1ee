// Tests of TwMemoryStream: growth, copy on write, attached memory, lines and seeking.
#include "streams/memory_stream.h"

#include "testing/expect_failure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts a memory stream through writes, seeks and changes of its block, then compares content,
// size, capacity and position with exact values. WriteText feeds bytes in at the current position,
// while ContentOf takes the whole content from the block and leaves the position alone. Within a
// test the steps build on each other, so moving or removing one changes what the later
// expectations mean.
std::string ContentOf(TwMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// The length comes from the string, so zero bytes inside the text are written too, which the
// ReadLine cases need. No terminator is added.
void WriteText(TwStream& stream, const std::string& text) {
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
}

TEST(TwMemoryStreamTest, GrowsByDoublingAndCompacts) {
    TwMemoryStream stream;
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetCurrentData(), nullptr);
    // The first write allocates just the 10 bytes it needs. The eleventh byte then doubles the
    // capacity to 20, and Compact cuts it back to the size, 11.
    WriteText(stream, "0123456789");
    EXPECT_EQ(stream.GetCapacity(), 10);
    WriteText(stream, "A");
    EXPECT_EQ(stream.GetCapacity(), 20);
    EXPECT_EQ(stream.GetSize(), 11);
    EXPECT_EQ(stream.GetPosition(), 11);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 11);
    EXPECT_EQ(ContentOf(stream), "0123456789A");

    // Writing inside the content overwrites; the size only grows past the end.
    stream.Seek(2, TwStream::FromStart);
    WriteText(stream, "xy");
    EXPECT_EQ(ContentOf(stream), "01xy456789A");
    // Two bytes written at offset 2 leave the position at 4, where the old content continues.
    EXPECT_EQ(*stream.GetCurrentData(), '4');
}

TEST(TwMemoryStreamTest, SeekClampsToTheContent) {
    TwMemoryStream stream;
    WriteText(stream, "0123456789A");
    struct Case {
        std::int64_t offset;
        std::int32_t origin;
        std::int64_t expected;
    };
    // The cases share one stream and run in order, because FromCurrent starts where the case
    // before stopped: 8 + 2 gives 10, then 10 - 4 gives 6. Cut to 32 bits, 0x100000003 would be 3
    // and land inside the content instead of at 11.
    const Case cases[] = {
        {-5, TwStream::FromStart, 0},
        {100, TwStream::FromEnd, 11},
        {-3, TwStream::FromEnd, 8},
        {2, TwStream::FromCurrent, 10},
        {-4, TwStream::FromCurrent, 6},
        // Offsets beyond 32 bits clamp as well (not wrapped to their low bits).
        {0x100000003LL, TwStream::FromStart, 11},
        {-0x100000000LL, TwStream::FromEnd, 0},
    };
    for (const Case& test : cases) {
        stream.Seek(test.offset, test.origin);
        EXPECT_EQ(stream.GetPosition(), test.expected) << test.offset << " from " << test.origin;
    }
    ExpectFailure([&] { stream.Seek(0, 3); }, "Invalid seek origin.", 2);
    stream.Seek(0, TwStream::FromEnd);
    EXPECT_TRUE(stream.IsEOF());
    stream.Seek(-1, TwStream::FromEnd);
    EXPECT_FALSE(stream.IsEOF());
    char byte = 0;
    // Five bytes are requested but one is left, so only one is stored and the single char is large
    // enough. At the end Read returns 0 and does not fail.
    EXPECT_EQ(stream.Read(&byte, 5), 1);
    EXPECT_EQ(byte, 'A');
    EXPECT_EQ(stream.Read(&byte, 5), 0);
}

TEST(TwMemoryStreamTest, SharedBlocksAreCopiedBeforeAWrite) {
    TwMemoryStream stream;
    WriteText(stream, "old!");
    // While this buffer is held, the block has two users, so the next write has to move the stream
    // to a copy. Only three of four bytes are overwritten; the "!" left in "new!" shows that the
    // copy took over the old content.
    const TwCharBuffer obtained = stream.GetSharedBuffer();
    EXPECT_EQ(obtained.GetData(), stream.GetData()); // handed over without copying
    stream.Seek(0, TwStream::FromStart);
    WriteText(stream, "new");
    EXPECT_EQ(std::string(obtained.GetChars(), 4), "old!");
    EXPECT_EQ(ContentOf(stream), "new!");

    // A second stream sharing the block reads it; its writes stay its own.
    TwMemoryStream other;
    other.SetSharedBuffer(stream.GetSharedBuffer());
    // The receiving stream takes the full capacity of the block as its size, not the content size
    // of the source. That is why its content is compared by the first four bytes only.
    EXPECT_EQ(other.GetSize(), stream.GetCapacity());
    EXPECT_EQ(other.GetPosition(), 0);
    WriteText(other, "N");
    EXPECT_EQ(ContentOf(stream), "new!");
    EXPECT_EQ(ContentOf(other).substr(0, 4), "New!");
}

TEST(TwMemoryStreamTest, AttachedMemoryIsReadInPlaceAndNeverWritten) {
    const char outside[] = "attached";
    TwMemoryStream stream;
    // The stream points straight at the array, which must therefore stay alive while it is
    // attached. The 8 leaves out the terminating zero.
    stream.AttachBuffer(outside, 8);
    EXPECT_EQ(stream.GetData(), reinterpret_cast<const std::uint8_t*>(outside));
    EXPECT_EQ(stream.GetSize(), 8);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "att");

    // A write (also one beyond the attached end) goes to a private copy.
    stream.Seek(6, TwStream::FromStart);
    // Three bytes at offset 6 replace "ed" and add one more, so the size grows from 8 to 9.
    WriteText(stream, "ED!");
    EXPECT_STREQ(outside, "attached");
    EXPECT_EQ(ContentOf(stream), "attachED!");
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
}

TEST(TwMemoryStreamTest, WritesFromItsOwnContentSurviveGrowth) {
    TwMemoryStream stream;
    WriteText(stream, "abcdefgh");
    // With capacity equal to size, the next write has to reallocate while its source still points
    // into the old block. Those bytes must stay readable until they are copied.
    stream.Compact();
    // Append the stream's own bytes to itself: the block is reallocated during the write.
    stream.Write(stream.GetData() + 2, 6);
    EXPECT_EQ(ContentOf(stream), "abcdefghcdefgh");
    // Overlapping move inside the block.
    stream.Seek(1, TwStream::FromStart);
    // The source is bytes 0 to 3, the target bytes 1 to 4. A plain forward copy would read bytes
    // it had just overwritten and give "aaaaa" instead of "aabcd".
    stream.Write(stream.GetData(), 4);
    EXPECT_EQ(ContentOf(stream), "aabcdfghcdefgh");
}

TEST(TwMemoryStreamTest, ReserveAndSetSize) {
    TwMemoryStream stream;
    stream.Reserve(6);
    EXPECT_EQ(stream.GetCapacity(), 6);
    // Reserve has to come first to provide the memory. Bytes stored through this pointer become
    // content only when SetSize covers them.
    std::memcpy(stream.GetWritableData(), "filled", 6);
    stream.SetSize(6);
    EXPECT_EQ(ContentOf(stream), "filled");
    stream.Reserve(13);
    EXPECT_EQ(stream.GetCapacity(), 24); // 6 doubled until it covers 13
    EXPECT_EQ(ContentOf(stream), "filled");
    // A smaller request keeps the capacity but cuts size and position.
    stream.Seek(0, TwStream::FromEnd);
    stream.Reserve(3);
    EXPECT_EQ(stream.GetCapacity(), 24);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
    // SetSize stops at the capacity and does not allocate, so 1000 becomes 24.
    stream.SetSize(1000);
    EXPECT_EQ(stream.GetSize(), 24);
    stream.SetSize(0);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 0);
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::int32_t size;
    std::vector<std::pair<std::string, int>> lines; // expected text and status per call
};

TEST(TwMemoryStreamTest, ReadLineScansTheBlock) {
    // Status 0 is a finished line, 1 a full buffer with the line going on, 2 the end with nothing
    // read. The size includes the terminator: with 3, "abcd" comes as "ab" with 1, then "cd" with
    // 0. A last line without a line feed still returns 0, and so does a lone carriage return, as
    // empty text.
    const std::vector<LineCase> cases = {
        {"carriage return skipped", "ab\r\ncd", 80, {{"ab", 0}, {"cd", 0}, {"", 2}}},
        {"buffer full, then exact fit", "abcd\n", 3, {{"ab", 1}, {"cd", 0}, {"", 2}}},
        {"zero byte stored, line consumed", std::string("a\0b\nc", 5), 80, {{"a", 0}, {"c", 0}}},
        {"final lone carriage return", "x\n\r", 80, {{"x", 0}, {"", 0}, {"", 2}}},
        {"size 1", "abc", 1, {{"", 1}}},
        {"empty", "", 80, {{"", 2}}},
    };
    for (const LineCase& test : cases) {
        SCOPED_TRACE(test.name);
        TwMemoryStream stream;
        WriteText(stream, test.bytes);
        stream.Seek(0, TwStream::FromStart);
        for (const auto& [text, status] : test.lines) {
            // The filler is not zero, so the comparison below finds the right text only if
            // ReadLine writes the terminator itself, even with nothing read.
            std::vector<char> buffer(static_cast<std::size_t>(test.size), 'Z');
            EXPECT_EQ(stream.ReadLine(buffer.data(), test.size), status);
            EXPECT_EQ(std::string(buffer.data()), text);
        }
    }
}

TEST(TwMemoryStreamTest, UtilityOperationsThroughTheMemoryStream) {
    TwMemoryStream stream;
    stream.WriteHexText(TwString("00ABff"));
    // True reads from the start although the position is at the end after the write; false reads
    // from the position and finds nothing. Lowercase input comes back in uppercase.
    EXPECT_EQ(stream.ReadStreamAsHexText(true), TwString("00ABFF"));
    EXPECT_EQ(stream.ReadStreamAsHexText(false), TwString(""));

    TwMemoryStream copy;
    stream.Seek(1, TwStream::FromStart);
    // Copying starts at the current position, so the first byte, 00, is left out.
    stream.CopyStream(copy);
    EXPECT_EQ(copy.ReadStreamAsHexText(true), TwString("ABFF"));
    ExpectFailure([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
}

} // namespace
