// Tests of whole-buffer decoding and encoding of the four codec classes.
#include "foundation/encoding/encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Units = std::u16string;

TwCharBuffer ToBuffer(const Bytes& bytes) {
    TwCharBuffer buffer;
    buffer.Resize(static_cast<int>(bytes.size()));
    if (!bytes.empty()) {
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer.GetWritableData()));
    }
    return buffer;
}

// An empty buffer has a null data pointer and gives an empty vector.
Bytes FromBuffer(const TwCharBuffer& buffer) {
    const auto* data = static_cast<const std::uint8_t*>(buffer.GetData());
    return data ? Bytes(data, data + buffer.GetSize()) : Bytes();
}

Units UnitsOf(const TwString& text) {
    Units units;
    for (int index = 0; index < text.GetLength(); ++index) {
        units.push_back(text.GetAt(index));
    }
    return units;
}

// The length is passed explicitly, so the text does not depend on a terminator.
TwString FromUnits(const Units& units) {
    return TwString::FromUnits(units.data(), static_cast<int>(units.size()));
}

// Expected text is given in UTF-16 units, so a character beyond U+FFFF counts as two.
struct UTF8Case {
    Bytes bytes;
    Units units;
};

class TwUTF8DecodeTest : public testing::TestWithParam<UTF8Case> {};

// Bad input never makes decoding fail: the result is a text with parts replaced or left out.
TEST_P(TwUTF8DecodeTest, DecodesForgivingly) {
    const UTF8Case& testCase = GetParam();
    const TwString text = TwEncoding::GetUTF8Codec().Decode(ToBuffer(testCase.bytes));
    EXPECT_EQ(UnitsOf(text), testCase.units);
}

// For the overlong form 0xC1 0x81 the payload bits are 1 and 1, so (1 << 6) | 1 = 0x41 gives 'A',
// although one byte would have been enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwUTF8DecodeTest,
    testing::Values(
        // The byte-order mark is dropped, at the start and anywhere else.
        UTF8Case{{0xEF, 0xBB, 0xBF, 0x41}, u"A"}, UTF8Case{{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},
        // A broken sequence gives U+0001 and consumes the byte that broke it.
        UTF8Case{{0xC3, 0x41}, u"\x0001"}, UTF8Case{{0xE2, 0x82, 0x41, 0x42}, u"\x0001\x0042"},
        // Four bytes give a surrogate pair.
        UTF8Case{{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
        // A stray continuation byte and 0xF8-0xFF are skipped.
        UTF8Case{{0x80, 0x41}, u"A"}, UTF8Case{{0xF8, 0xFF, 0x41}, u"A"},
        // Two- and three-byte forms, and the 0 byte that ends the text.
        UTF8Case{{0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"\x00E9\x20AC"},
        UTF8Case{{0x41, 0x00, 0x42}, u"A"},
        // A sequence open at the end is dropped; overlong forms are converted as they are.
        UTF8Case{{0x41, 0xE2, 0x82}, u"A"}, UTF8Case{{0xC1, 0x81}, u"A"}, UTF8Case{{}, u""}));

// The bytes are listed without a terminator; the test adds it for its second run.
struct UTF8EncodeCase {
    Units units;
    Bytes bytes;
};

class TwUTF8EncodeTest : public testing::TestWithParam<UTF8EncodeCase> {};

// Encodes each case twice. With the flag set, the result must be the same bytes plus one 0, which
// also holds for empty text and for text whose units were all dropped.
TEST_P(TwUTF8EncodeTest, EncodesWithTheStringRule) {
    const UTF8EncodeCase& testCase = GetParam();
    const TwEncoding::Codec& codec = TwEncoding::GetUTF8Codec();
    EXPECT_EQ(FromBuffer(codec.Encode(FromUnits(testCase.units), false)), testCase.bytes);
    Bytes withTerminator = testCase.bytes;
    withTerminator.push_back(0);
    EXPECT_EQ(FromBuffer(codec.Encode(FromUnits(testCase.units), true)), withTerminator);
}

// In the case with two high surrogates in a row, only the first is dropped; the second must still
// be free to pair with the low one after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwUTF8EncodeTest,
    testing::Values(UTF8EncodeCase{u"\xD83D\xDE00\x0041", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
                    // Unpaired surrogates are dropped; the unit after one is kept.
                    UTF8EncodeCase{u"\xD800\x0041", {0x41}}, UTF8EncodeCase{u"\xDC00", {}},
                    UTF8EncodeCase{u"\xD800\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
                    UTF8EncodeCase{u"\x00E9\x20AC", {0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
                    UTF8EncodeCase{u"", {}}));

TEST(TwCodecTest, UTF8RoundTripOfWellFormedText) {
    const TwEncoding::Codec& codec = TwEncoding::GetUTF8Codec();
    // Picks the edges of the encoded lengths: U+07FF is the last two-byte character and U+0800 the
    // first with three, while the two pairs are U+10000 and U+10FFFF, the first and last with
    // four. U+FEFF and 0 are absent because decoding drops the one and stops at the other.
    const Units text = u"a\x00E9\x07FF\x0800\xFFFD\xD800\xDC00\xDBFF\xDFFF z";
    EXPECT_EQ(UnitsOf(codec.Decode(codec.Encode(FromUnits(text), false))), text);
}

TEST(TwCodecTest, ASCIIWidensWithSignAndFoldsDiacriticsWhenEncoding) {
    const TwEncoding::Codec& codec = TwEncoding::GetASCIICodec();
    // The 0 byte ends the text, so the final 0x42 is not decoded.
    EXPECT_EQ(UnitsOf(codec.Decode(ToBuffer({0x41, 0xE9, 0x80, 0x00, 0x42}))),
              Units(u"A\xFFE9\xFF80"));
    // Letters lose their diacritics, then the low byte is kept.
    EXPECT_EQ(FromBuffer(codec.Encode(FromUnits(u"\x00C5ngstr\x00F6m\x20AC"), true)),
              Bytes({'A', 'n', 'g', 's', 't', 'r', 'o', 'm', 0xAC, 0}));
    EXPECT_EQ(codec.GetName(), TwString("ascii"));
}

TEST(TwCodecTest, UTF16CopiesUnitsUpToTheFirstZero) {
    const TwEncoding::Codec& codec = TwEncoding::GetUTF16Codec();
    // Decoding a whole buffer keeps the byte-order mark as the unit U+FEFF, unlike the UTF-8
    // codec, which drops it. Only a unit of two zero bytes ends the text; the zero high byte of an
    // ordinary letter does not.
    EXPECT_EQ(UnitsOf(codec.Decode(ToBuffer({0xFF, 0xFE, 0x41, 0x01, 0x00, 0x00, 0x42, 0x00}))),
              Units(u"\xFEFF\x0141"));
    // An odd last byte is not a unit.
    EXPECT_EQ(UnitsOf(codec.Decode(ToBuffer({0x41, 0x00, 0x42}))), Units(u"A"));
    // The terminator is a whole unit here, two zero bytes.
    EXPECT_EQ(FromBuffer(codec.Encode(FromUnits(u"A\x0141"), true)),
              Bytes({0x41, 0x00, 0x41, 0x01, 0x00, 0x00}));
    EXPECT_EQ(FromBuffer(codec.Encode(TwString("Ab"), false)), Bytes({0x41, 0x00, 0x62, 0x00}));
}

TEST(TwCodecTest, TableCodecDecodesAndEncodesThroughItsPage) {
    const TwEncoding::Codec& codec = TwEncoding::GetCodec("windows-1252");
    // Bytes below 0x80 stand for themselves and the rest go through the page. The 0 ends the text
    // before the second 0x80.
    EXPECT_EQ(UnitsOf(codec.Decode(ToBuffer({0x41, 0x80, 0xE9, 0x00, 0x80}))),
              Units(u"A\x20AC\xE9"));
    // U+0100 is not on the page and is left out.
    EXPECT_EQ(FromBuffer(codec.Encode(FromUnits(u"\x20AC\x0100z"), true)), Bytes({0x80, 'z', 0}));
    EXPECT_EQ(FromBuffer(codec.Encode(TwString(), false)), Bytes());
    // Decoding shows an undefined byte as U+FFFD, whereas encoding leaves an unmappable unit out.
    EXPECT_EQ(UnitsOf(TwEncoding::GetCodec("roman8").Decode(ToBuffer({0x85}))), Units(u"\xFFFD"));
}

TEST(TwCodecTest, EveryDefinedByteOfEveryPageRoundTrips) {
    for (int page = 0; page < TwEncoding::CodePageCount; ++page) {
        const TwEncoding::TableCodec& codec =
            static_cast<const TwEncoding::TableCodec&>(TwEncoding::GetTableCodec(page));
        const char16_t* toUnicode = codec.GetTable().toUnicode;
        // All undefined bytes of a page share U+FFFD, so the reverse lookup can only return one of
        // them, the first. On roman8, where 0x80 to 0x9F are undefined, looking up the unit of
        // 0x9F gives 0x80.
        int firstUndefined = -1;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char16_t unit = toUnicode[byte - 0x80];
            if (unit == 0xFFFD && firstUndefined < 0) {
                firstUndefined = byte;
            }
            const int expected = unit == 0xFFFD ? firstUndefined : byte;
            // For the defined bytes this also proves that no unit occurs twice on a page, since
            // the later byte would then be found as the earlier one.
            EXPECT_EQ(codec.FindByte(unit), expected) << codec.GetName() << " byte " << byte;
        }
        EXPECT_EQ(codec.FindByte(u'A'), 'A');
        // No page contains U+FFFF. The answer for a missing unit is -1, which cannot be confused
        // with a byte.
        EXPECT_EQ(codec.FindByte(0xFFFF), -1) << codec.GetName();
    }
}

} // namespace
