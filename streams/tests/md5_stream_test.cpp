// Tests of the MD5 hash stream: the RFC 1321 vectors, padding boundaries, pieces and life cycle.
#include "streams/md5_stream.h"

#include "streams/memory_stream.h"
#include "testing/expect_failure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Hashes inputs whose digests are known and compares the text form of the results, 32 uppercase
// hexadecimal digits. Input enters through the write methods, Final completes the hash, and only
// then is the digest read; DigestOf runs this sequence on a fresh stream. Pattern and SizeVectors
// serve both the test that writes an input at once and the one that cuts it up, so one table
// proves that the cuts do not matter. The remaining tests cover reuse after Reset, text writes and
// the operations a hash stream refuses.
TwString DigestOf(const void* data, int size) {
    TwMD5Stream stream;
    stream.Write(data, size);
    stream.Final();
    return stream.GetDigestText();
}

struct TextVector {
    const char* input;
    const char* digest;
};

TEST(TwMD5StreamTest, RFC1321Vectors) {
    const TextVector vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const TextVector& vector : vectors) {
        // The length comes from strlen, so the terminating zero is not hashed. For "" the stream
        // gets a write of size 0, and the digest is that of the padding alone.
        EXPECT_EQ(DigestOf(vector.input, static_cast<int>(std::strlen(vector.input))),
                  TwString(vector.digest))
            << "\"" << vector.input << "\"";
    }
}

// Bytes (7i + 3) mod 256; digests from an independent implementation.
std::vector<std::uint8_t> Pattern(int size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (int index = 0; index < size; ++index) {
        // The cast keeps the low 8 bits: index 36 gives 255, index 37 gives 262 and is stored as
        // 6. The values repeat only after 256 bytes, so neighbouring 64-byte blocks differ and a
        // skipped or swapped one changes the digest.
        bytes[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(index * 7 + 3);
    }
    return bytes;
}

struct SizeVector {
    int size;
    const char* digest;
};

// MD5 appends at least one padding byte and an 8-byte length, then hashes blocks of 64. 55 + 1 + 8
// fills one block exactly, while 56 needs a second; 119 and 120 are the same pair one block later.
// The digests belong to the formula in Pattern and must be replaced if it changes.
const SizeVector SizeVectors[] = {
    {55, "52C0E574E1198DE5FE3F8F11440DCB1B"},  {56, "46C9907FC908EE68B1E7B8E71286A518"},
    {57, "1C805DD236C35CAB25FCB1BC73802C51"},  {63, "A62F6D59E837867693F042F5B8F5A236"},
    {64, "7160B8FB5E9E4023D549C3971FBAEEAD"},  {65, "70BD662E7AEFBDA85A0F7244167B7897"},
    {119, "E84905D4214F4D1CA56C2CDCC152B143"}, {120, "E3EB5A6C8669EA01A8C185B8ABC8A5DC"},
    {128, "10B2DA1A82F16D99A81A7203FE9F02CB"}, {1000, "10046F077F2082AC19676B8079F1CB1A"},
};

TEST(TwMD5StreamTest, PaddingBoundaries) {
    for (const SizeVector& vector : SizeVectors) {
        const std::vector<std::uint8_t> bytes = Pattern(vector.size);
        EXPECT_EQ(DigestOf(bytes.data(), vector.size), TwString(vector.digest)) << vector.size;
    }
}

TEST(TwMD5StreamTest, PiecesGiveTheSameDigest) {
    // Pieces of 64 keep every write on a block boundary, 63 and 65 move the boundary by one byte
    // per write, and 200 spans several blocks or takes a short input whole.
    const int pieceSizes[] = {1, 3, 7, 55, 63, 64, 65, 200};
    for (const SizeVector& vector : SizeVectors) {
        const std::vector<std::uint8_t> bytes = Pattern(vector.size);
        for (const int pieceSize : pieceSizes) {
            TwMD5Stream stream;
            for (int offset = 0; offset < vector.size; offset += pieceSize) {
                // The minimum trims the last piece, so 65 bytes in pieces of 64 become writes of
                // 64 and 1. Without it the write would read past the vector.
                stream.Write(bytes.data() + offset, std::min(pieceSize, vector.size - offset));
                stream.Write(bytes.data(), 0); // empty and negative writes add nothing
                stream.Write(bytes.data(), -5);
            }
            stream.Final();
            EXPECT_EQ(stream.GetDigestText(), TwString(vector.digest))
                << vector.size << " in pieces of " << pieceSize;
        }
    }
}

TEST(TwMD5StreamTest, MillionLetters) {
    // 1000 is 15 blocks and 40 bytes, so successive rounds start at different fill levels of a
    // block: 0, 40, 16, 56 and so on.
    const std::string chunk(1000, 'a');
    TwMD5Stream stream;
    for (int round = 0; round < 1000; ++round) {
        stream.Write(chunk.data(), static_cast<std::int32_t>(chunk.size()));
    }
    stream.Final();
    EXPECT_EQ(stream.GetDigestText(), TwString("7707D6AE4E027C70EEA2A935C2296F21"));
}

TEST(TwMD5StreamTest, DigestBytesAndRepeatedReads) {
    TwMD5Stream stream;
    EXPECT_EQ(stream.GetDigestSize(), 16);
    stream.Write("abc", 3);
    stream.Final();

    TwMemoryStream destination;
    // The byte written first shows that WriteDigest adds 16 raw bytes at the current position: the
    // size becomes 17 and the digest starts at offset 1.
    destination.WriteString("x");
    stream.WriteDigest(destination);
    // A shorter result must end the test here, because the memcmp below reads 16 bytes after the
    // first.
    ASSERT_EQ(destination.GetSize(), 17);
    const std::uint8_t expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0,
                                       0xD6, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72};
    EXPECT_EQ(std::memcmp(destination.GetData() + 1, expected, 16), 0);

    const TwString first = stream.GetDigestText();
    EXPECT_EQ(first.GetLength(), 32);
    EXPECT_EQ(stream.GetDigestText(), first);

    // Reset, the same input and Final again give the same digest.
    stream.Reset();
    stream.Write("abc", 3);
    stream.Final();
    EXPECT_EQ(stream.GetDigestText(), first);

    // A reset stream is the empty input.
    stream.Reset();
    stream.Final();
    EXPECT_EQ(stream.GetDigestText(), TwString("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(TwMD5StreamTest, TextWritesHashUTF8Bytes) {
    TwMD5Stream stream;
    // The two characters above 0x7F take two bytes each in UTF-8, so five characters become 7
    // bytes; the line feed from WriteLine makes the 8 passed to the reference.
    const char16_t text[] = {u'G', u'r', 0x00FC, 0x00DF, u'e', 0};
    stream.WriteLine(TwString(text));
    stream.WriteZeros(3000);
    stream.Final();

    TwMD5Stream reference;
    // The literal is split because a hexadecimal escape takes in all hexadecimal digits that
    // follow, and "e" is one.
    reference.Write("Gr\xC3\xBC\xC3\x9F"
                    "e\n",
                    8);
    const std::vector<char> zeros(3000, 0);
    reference.Write(zeros.data(), 3000);
    reference.Final();
    EXPECT_EQ(stream.GetDigestText(), reference.GetDigestText());

    TwMD5Stream line;
    line.WriteString(TwString(text));
    line.WriteString(TwString("\n"));
    line.Final();
    EXPECT_EQ(line.GetDigestText(), TwString("2B754A419483A90E158DF456D3C0FEB5"));
}

TEST(TwMD5StreamTest, WriteOnly) {
    TwMD5Stream stream;
    EXPECT_TRUE(stream.IsOpen());
    char buffer[4];
    ExpectFailure([&] { stream.Read(buffer, 4); },
                  "Service \"read from stream\" is not implemented.", 1);
    ExpectFailure([&] { stream.GetPosition(); },
                  "Service \"get stream position\" is not implemented.", 1);
    ExpectFailure([&] { stream.GetSize(); },
                  "Service \"stream size detection\" is not implemented.", 1);
    ExpectFailure([&] { stream.Flush(); }, "Service \"flush stream\" is not implemented.", 1);
    ExpectFailure([&] { stream.IsEOF(); }, "Service \"end of stream test\" is not implemented.", 1);
    ExpectFailure([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
    ExpectFailure([&] { stream.GetSubstream(); },
                  "Service \"return substream\" is not implemented.", 1);
    // Seek fails through the operation it relies on, so the expected text depends on the origin:
    // the position query from the start, a read when moving forward from the current position.
    ExpectFailure([&] { stream.Seek(0, TwStream::FromStart); },
                  "Service \"get stream position\" is not implemented.", 1);
    ExpectFailure([&] { stream.Seek(10, TwStream::FromCurrent); },
                  "Service \"read from stream\" is not implemented.", 1);
}

} // namespace
