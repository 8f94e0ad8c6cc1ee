// Tests of the copies into the fixed text buffers of the VST 3 records.
#include "platform/vst3/string128.h"

#include "foundation/string/string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TwVst3StringTest, CutsToTheBufferAndTerminates) {
    const std::u16string longText(200, u'x');
    Vst::String128 buffer;
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(TwVst3CopyString(buffer, std::u16string_view(longText)), 127);
    EXPECT_EQ(buffer[126], u'x');
    EXPECT_EQ(buffer[127], 0);

    // Exactly 127 units fit whole; 128 are cut by one.
    EXPECT_EQ(TwVst3CopyString(buffer, std::u16string_view(longText).substr(0, 127)), 127);
    EXPECT_EQ(TwVst3CopyString(buffer, std::u16string_view(longText).substr(0, 128)), 127);

    // Small buffers: capacity 1 holds only the terminator, 0 and null hold nothing.
    Vst::char16 tiny[4] = {u'a', u'b', u'c', u'd'};
    EXPECT_EQ(TwVst3CopyString(tiny, 1, u"hello"), 0);
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(tiny[1], u'b');
    EXPECT_EQ(TwVst3CopyString(tiny, 0, u"hello"), 0);
    EXPECT_EQ(TwVst3CopyString(static_cast<Vst::char16*>(nullptr), 8, u"hello"), 0);
    EXPECT_EQ(TwVst3CopyString(tiny, 4, static_cast<const Vst::char16*>(nullptr)), 0);
    EXPECT_EQ(tiny[0], 0);
}

TEST(TwVst3StringTest, NeverSplitsASurrogatePairOrAUtf8Sequence) {
    // "ab" followed by U+1F600 (a pair): a 4-unit buffer holds "ab" only.
    const char16_t text[] = {u'a', u'b', 0xD83D, 0xDE00, 0};
    Vst::char16 buffer[4];
    EXPECT_EQ(TwVst3CopyString(buffer, 4, text), 2);
    EXPECT_EQ(buffer[2], 0);
    Vst::char16 wide[5];
    EXPECT_EQ(TwVst3CopyString(wide, 5, text), 4);
    EXPECT_EQ(wide[3], 0xDE00);

    // UTF-8 into UTF-16: the pair is written whole or not at all.
    EXPECT_EQ(TwVst3CopyString(buffer, 4, "ab\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(TwVst3CopyString(wide, 5, "ab\xF0\x9F\x98\x80"), 4);
    EXPECT_EQ(wide[2], 0xD83D);

    // UTF-8 into 8 bits: "é" (2 bytes) does not fit in the last free byte.
    char narrow[4];
    EXPECT_EQ(TwVst3CopyString(narrow, 4, "ab\xC3\xA9"), 2);
    EXPECT_STREQ(narrow, "ab");
    // UTF-16 into 8 bits as UTF-8.
    char utf8[8];
    const char16_t accented[] = {u'a', 0x00E9, 0};
    EXPECT_EQ(TwVst3CopyString(utf8, 8, accented), 3);
    EXPECT_STREQ(utf8, "a\xC3\xA9");
}

TEST(TwVst3StringTest, DecodesUtf8AndReplacesMalformedBytes) {
    Vst::String128 buffer;
    EXPECT_EQ(TwVst3CopyString(buffer, "Stereo In"), 9);
    EXPECT_EQ(std::u16string(buffer), u"Stereo In");
    EXPECT_EQ(TwVst3CopyString(buffer, "x\xC3\xA9y"), 3);
    EXPECT_EQ(buffer[1], 0x00E9);
    // A lone continuation byte gives U+FFFD; so does each byte of an overlong form.
    EXPECT_EQ(TwVst3CopyString(buffer, "a\x80"
                                       "b\xC0\xAF"),
              5);
    EXPECT_EQ(buffer[1], 0xFFFD);
    EXPECT_EQ(buffer[2], u'b');
    EXPECT_EQ(buffer[3], 0xFFFD);
    EXPECT_EQ(buffer[4], 0xFFFD);
}

TEST(TwVst3StringTest, FrameworkStringsAndConversions) {
    Vst::String128 buffer;
    EXPECT_EQ(TwVst3CopyString(buffer, TwString("Bypass")), 6);
    EXPECT_EQ(std::u16string(buffer), u"Bypass");
    const TwString wide(u"Gain \u00B1");
    EXPECT_EQ(TwVst3ToUtf16(wide), u"Gain \u00B1");
    EXPECT_EQ(TwVst3ToUtf8(u"Gain \u00B1"), "Gain \xC2\xB1");
    // A host buffer without a terminator is read up to its size.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(TwVst3ToUtf16(unterminated, 3), u"abc");
    EXPECT_EQ(TwVst3StringLength(unterminated, 2), 2);
}

} // namespace
