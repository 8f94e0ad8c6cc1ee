// Tests of text writing through the codecs and the buffered byte sink.
#include "foundation/encoding/codec_writer.h"

#include "foundation/core/exception.h"
#include "foundation/stream/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every byte written and the size of each write; can be told to fail.
class CollectingTarget : public TwStream {
public:
    void Write(const void* data, std::int32_t count) override {
        if (failing) {
            TwThrow("Error writing to file \"x\". Probably disk full.", 256);
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        written.insert(written.end(), bytes, bytes + count);
        writes.push_back(count);
    }

    Bytes written;
    std::vector<int> writes;
    bool failing = false;
};

TwString FromUnits(const std::u16string& units) {
    return TwString::FromUnits(units.data(), static_cast<int>(units.size()));
}

Bytes WrittenWith(const char* encoding, const TwString& text) {
    CollectingTarget target;
    {
        TwCodecWriter writer(target, encoding);
        writer.Write(text);
    }
    return target.written;
}

struct WriteCase {
    const char* encoding;
    std::u16string text;
    Bytes bytes;
};

class TwCodecWriterWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(TwCodecWriterWriteTest, EncodesTheText) {
    EXPECT_EQ(WrittenWith(GetParam().encoding, FromUnits(GetParam().text)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, TwCodecWriterWriteTest,
    testing::Values(
        // UTF-8 carries a high surrogate to its low one; unpaired ones are dropped.
        WriteCase{"utf-8", u"\xD83D\xDE00\x0041", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        WriteCase{"utf-8", u"\xD800\x0041\xDC00z", {'A', 'z'}},
        WriteCase{"utf-8", u"\x00E9\x20AC", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        // The byte-order mark comes first, then each unit low byte first.
        WriteCase{"utf-16", u"A\x0141", {0xFF, 0xFE, 0x41, 0x00, 0x41, 0x01}},
        // ASCII writes the low byte without removing diacritics.
        WriteCase{"", u"\x00E9\x20AC", {0xE9, 0xAC}},
        // A code page leaves out what it cannot represent.
        WriteCase{"windows-1252", u"\x20AC\x0100\x00E9", {0x80, 0xE9}},
        WriteCase{"KOI8-R", u"\x0430z", {0xC1, 'z'}}));

TEST(TwCodecWriterTest, WriteAgreesWithEncodeForTrickyText) {
    const std::u16string texts[] = {
        u"", u"plain", u"\xD83D", u"\xDE00\xD83D\xDE00", u"\xDBFF\xDFFF\x07FF\x0800\xFFFF",
        // U+10FE01 to U+10FEFF stand for raw bytes and are written as their low byte.
        u"\xDBFF\xDE01\xDBFF\xDEFF"};
    for (const char* encoding : {"utf-8", "windows-1251", "roman8"}) {
        for (const std::u16string& units : texts) {
            const TwString text = FromUnits(units);
            const TwCharBuffer encoded = TwEncoding::GetCodec(encoding).Encode(text, false);
            const auto* data = static_cast<const std::uint8_t*>(encoded.GetData());
            EXPECT_EQ(WrittenWith(encoding, text),
                      data ? Bytes(data, data + encoded.GetSize()) : Bytes())
                << encoding;
        }
    }
}

TEST(TwCodecWriterTest, WriteLineAddsALineFeedOnly) {
    CollectingTarget target;
    {
        TwCodecWriter writer(target, "utf-8");
        writer.WriteLine("<a/>");
        writer.WriteLine("");
    }
    EXPECT_EQ(target.written, Bytes({'<', 'a', '/', '>', '\n', '\n'}));
}

TEST(TwCodecWriterTest, BufferIsWrittenWhenFullAndOnDestruction) {
    CollectingTarget target;
    {
        TwCodecWriter writer(target, "utf-16", 4);
        EXPECT_EQ(target.writes, std::vector<int>{2}); // the mark, at once
        writer.Write("abc");                           // 6 bytes: one full buffer goes out
        EXPECT_EQ(target.writes, (std::vector<int>{2, 4}));
        EXPECT_EQ(writer.GetWaitingBytes(), 2);
    }
    EXPECT_EQ(target.writes, (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(target.written, Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}));

    // An odd buffer size never splits a UTF-16 unit between two writes.
    CollectingTarget oddTarget;
    {
        TwCodecWriter writer(oddTarget, "utf-16", 3);
        writer.Write("abc");
    }
    EXPECT_EQ(oddTarget.writes, (std::vector<int>{2, 2, 2, 2}));
}

TEST(TwCodecWriterTest, FlushReportsWriteErrorsAndTheDestructorSwallowsThem) {
    CollectingTarget target;
    {
        TwCodecWriter writer(target, "utf-8");
        writer.Write("data");
        target.failing = true;
        try {
            writer.Flush();
            ADD_FAILURE() << "the write error was swallowed";
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetCode(), 256);
        }
        writer.Write("more");
    } // the destructor's failed write does not throw
    EXPECT_TRUE(target.written.empty());
}

TEST(TwCodecWriterTest, UnknownEncodingThrowsBeforeWriting) {
    CollectingTarget target;
    EXPECT_THROW(TwCodecWriter(target, "ISO-8859-15"), TwException);
    EXPECT_TRUE(target.writes.empty());
}

} // namespace
