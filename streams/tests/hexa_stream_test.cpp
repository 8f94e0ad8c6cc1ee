// Tests of TwHexaStream and TwSizeStream over memory streams.
#include "streams/hexa_stream.h"

#include "streams/memory_stream.h"
#include "streams/size_stream.h"
#include "testing/expect_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The data is not a zero-terminated string, so the length comes from GetSize. The position of the
// stream is not changed.
std::string ContentOf(TwMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// Rewinds after writing, because the position would otherwise stand at the end and a following
// read would find nothing.
void Fill(TwMemoryStream& stream, const std::string& text) {
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
    stream.Seek(0, TwStream::FromStart);
}

// A memory stream that hands out at most `chunk` bytes a read, as a socket may.
class ShortReadStream : public TwMemoryStream {
public:
    explicit ShortReadStream(std::int32_t chunk) : chunk(chunk) {}
    std::int32_t Read(void* buffer, std::int32_t count) override {
        // Fewer bytes than asked for do not mean the end here; a caller has to read on until it
        // gets 0.
        return TwMemoryStream::Read(buffer, std::min(count, chunk));
    }

private:
    std::int32_t chunk;
};

TEST(TwHexaStreamTest, ReadsPairsOfDigits) {
    struct Case {
        std::string text;
        std::vector<std::uint8_t> bytes;
        std::int64_t size;
    };
    const Case cases[] = {
        {"4142", {0x41, 0x42}, 2},
        {"414", {0x41}, 1}, // the odd character is consumed and dropped
        {"00abFF", {0x00, 0xAB, 0xFF}, 3},
        {"", {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        TwMemoryStream target;
        Fill(target, test.text);
        TwHexaStream hexa(target);
        // The size counts decoded bytes, half the characters rounded down: "414" has 3 characters
        // and gives 1.
        EXPECT_EQ(hexa.GetSize(), test.size);
        std::vector<std::uint8_t> buffer(10);
        const std::int32_t read = hexa.Read(buffer.data(), 10);
        // Cutting the buffer to the returned count lets the next comparison check the count and
        // the bytes together.
        buffer.resize(static_cast<std::size_t>(read));
        EXPECT_EQ(buffer, test.bytes);
        // The position in the target has to reach the end of the text even for odd lengths. For
        // "414" it is 3, although just two characters produced a byte.
        EXPECT_EQ(target.GetPosition(), static_cast<std::int64_t>(test.text.size()));
        EXPECT_TRUE(hexa.IsEOF());
        EXPECT_EQ(hexa.Read(buffer.data(), 10), 0);
    }
}

TEST(TwHexaStreamTest, WriteAndReadBackInManyPieces) {
    // More than 256 bytes, so that each byte value occurs; after 255 the values start again at 0.
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    TwMemoryStream target;
    TwHexaStream hexa(target);
    hexa.Write(bytes.data(), 300);
    const std::string text = ContentOf(target);
    ASSERT_EQ(text.size(), 600u);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    // Each byte takes two characters, so the text for byte 0xFA starts at character 500.
    EXPECT_EQ(text.substr(2 * 0xFA, 6), "FAFBFC"); // upper case
    EXPECT_EQ(hexa.GetPosition(), 300);

    hexa.Seek(0, TwStream::FromStart);
    std::vector<std::uint8_t> back(400);
    // Asks for more than there is; the return value tells that 300 bytes came.
    EXPECT_EQ(hexa.Read(back.data(), 400), 300);
    back.resize(300);
    EXPECT_EQ(back, bytes);

    // Seeking works in bytes: the target moves by twice the offset.
    hexa.Seek(-10, TwStream::FromEnd);
    EXPECT_EQ(target.GetPosition(), 580);
    EXPECT_EQ(hexa.GetPosition(), 290);
    std::uint8_t byte = 0;
    EXPECT_EQ(hexa.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 290 % 256);

    // Text written through the stream lands as the hexadecimal form of its UTF-8 bytes.
    TwMemoryStream textTarget;
    // "A" is 0x41 and the line feed that WriteLine adds is 0x0A, hence "410A".
    TwHexaStream(textTarget).WriteLine(TwString("A"));
    EXPECT_EQ(ContentOf(textTarget), "410A");
}

TEST(TwHexaStreamTest, ShortReadsOfTheTargetDoNotSplitPairs) {
    // Three characters a read end in the middle of a pair: "414" leaves a "4" that must be joined
    // with the "2" of the following read. Dropping it as an odd end would shift all later digits.
    ShortReadStream target(3);
    Fill(target, "4142434445");
    TwHexaStream hexa(target);
    std::string bytes;
    char piece[8];
    std::int32_t read = 0;
    while ((read = hexa.Read(piece, 8)) > 0) {
        bytes.append(piece, static_cast<std::size_t>(read));
    }
    EXPECT_EQ(bytes, "ABCDE");
}

TEST(TwHexaStreamTest, Failures) {
    TwMemoryStream target;
    Fill(target, "41zz");
    TwHexaStream hexa(target);
    std::uint8_t bytes[4] = {};
    // Decoding stops at "zz" with an exception, so the caller gets no count; the byte decoded from
    // "41" is already in the buffer.
    ExpectFailure([&] { hexa.Read(bytes, 4); }, "Invalid character to be converted to a number.",
                  0);
    EXPECT_EQ(bytes[0], 0x41); // delivered before the bad pair
    ExpectFailure([&] { hexa.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
    ExpectFailure([&] { hexa.GetSubstream(); }, "Service \"return substream\" is not implemented.",
                  1);

    // A stream without a target can be constructed, and fails when it is used. A read of 0 bytes
    // needs no target and succeeds.
    TwHexaStream unbound(nullptr);
    EXPECT_FALSE(unbound.IsOpen());
    ExpectFailure([&] { unbound.Read(bytes, 1); },
                  "Service \"read from stream\" is not implemented.", 1);
    EXPECT_EQ(unbound.Read(bytes, 0), 0);
}

TEST(TwSizeStreamTest, AWindowOntoTheTarget) {
    TwMemoryStream target;
    Fill(target, "0123456789ABCDEFGHIJ");
    target.Seek(5, TwStream::FromStart);
    // The window begins where the target stands at construction, here 5, and covers the next 10
    // bytes. The last argument permits seeking; a window made with false rejects Seek.
    TwSizeStream window(target, 10, true);
    char buffer[100] = {};
    EXPECT_EQ(window.Read(buffer, 100), 10);
    // The buffer was zeroed and is longer than the window, so the text is terminated without a
    // separate step.
    EXPECT_EQ(std::string(buffer), "56789ABCDE");
    EXPECT_TRUE(window.IsEOF());
    EXPECT_EQ(window.Read(buffer, 100), 0);
    EXPECT_EQ(window.GetSize(), 10);
    EXPECT_EQ(window.GetSubstream(), &target);

    window.Seek(-3, TwStream::FromEnd);
    EXPECT_EQ(window.GetPosition(), 7);
    EXPECT_EQ(target.GetPosition(), 12); // start + 7
    EXPECT_FALSE(window.IsEOF());
    // Seeking before the start is clamped and not reported: 7 - 100 becomes 0, which is position 5
    // in the target.
    window.Seek(-100, TwStream::FromCurrent);
    EXPECT_EQ(target.GetPosition(), 5);
    // The same holds at the other end, where 100 is clamped to the window size of 10.
    window.Seek(100, TwStream::FromStart);
    EXPECT_EQ(window.GetPosition(), 10);
    ExpectFailure([&] { window.Seek(0, 7); }, "Invalid seek origin.", 2);
}

// A size from a damaged header may reach the top of the 64-bit range: seeking the window's end
// must not overflow the target position.
TEST(TwSizeStreamTest, AHugeSizeSeeksWithoutOverflow) {
    TwMemoryStream target;
    Fill(target, "0123456789");
    target.Seek(5, TwStream::FromStart);
    // Start plus size would be 5 + INT64_MAX, which does not fit the signed type. The target stops
    // at its own end, 10, instead.
    TwSizeStream window(target, INT64_MAX, true);
    window.Seek(0, TwStream::FromEnd);
    EXPECT_EQ(target.GetPosition(), 10);
    // Going back by the whole size must arrive at the start of the window, which is 5 in the
    // target, again without leaving the range.
    window.Seek(-INT64_MAX, TwStream::FromCurrent);
    EXPECT_EQ(window.GetPosition(), 0);
    EXPECT_EQ(target.GetPosition(), 5);
}

TEST(TwSizeStreamTest, WritesStopAtTheEndOfTheWindow) {
    TwMemoryStream target;
    TwSizeStream window(target, 10, true);
    // The target is still empty, so its own position stays at 0 while the window counts 8. Two of
    // the following five bytes fit before the limit of 10.
    window.Seek(8, TwStream::FromStart);
    ExpectFailure([&] { window.Write("abcde", 5); },
                  "The stream cannot be written, because its size is out of range.", 256);
    EXPECT_EQ(ContentOf(target), "ab"); // the part that fits stays written
    EXPECT_EQ(window.GetPosition(), 10);
    // Writing nothing at the end of the window is not an error.
    window.Write("", 0);

    TwSizeStream fixed(target, 4, false);
    ExpectFailure([&] { fixed.Seek(0, TwStream::FromStart); },
                  "Seeking operation is forbidden for the size-stream.", 256);
    ExpectFailure([&] { fixed.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
}

// Records its destruction.
class WatchedStream : public TwMemoryStream {
public:
    // Keeps a reference to the caller's flag, since the stream is gone by the time the flag is
    // read. The flag has to outlive the stream.
    explicit WatchedStream(bool& destroyed) : destroyed(destroyed) {}
    ~WatchedStream() override { destroyed = true; }

private:
    bool& destroyed;
};

TEST(TwSizeStreamTest, AnOwnedTargetIsDeletedWithTheWindow) {
    bool destroyed = false;
    {
        // Passing a unique_ptr hands the target over to the window. The constructor that takes a
        // reference only borrows it, as the second half of the test shows.
        TwSizeStream window(std::make_unique<WatchedStream>(destroyed), 3, false);
        EXPECT_TRUE(window.IsOpen());
        window.Write("abc", 3);
    }
    EXPECT_TRUE(destroyed);

    // Declared before the stream, whose destructor still writes to it at the end of the test.
    bool borrowedDestroyed = false;
    WatchedStream borrowed(borrowedDestroyed);
    { TwSizeStream window(borrowed, 3, false); }
    EXPECT_FALSE(borrowedDestroyed);
}

} // namespace
