// Tests of TwCharBuffer: sharing, copy on write, resizing and comparison.
#include "foundation/string/char_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Follows a byte buffer through its forms of storage: empty, shared between copies, borrowed from
// the caller and adopted from a heap block. The tests build buffers from strings with this helper
// and read them back with its counterpart. They then watch reference counts and data addresses to
// tell when storage is shared and when a write has moved a buffer to a private copy.
TwCharBuffer Make(const std::string& bytes) {
    TwCharBuffer buffer;
    buffer.Resize(static_cast<int>(bytes.size()));
    if (!bytes.empty()) {
        std::memcpy(buffer.GetWritableData(), bytes.data(), bytes.size());
    }
    return buffer;
}

// Passes the size explicitly, so zero bytes inside the data are kept. An empty buffer has a null
// data pointer and is turned into an empty string without touching it.
std::string Bytes(const TwCharBuffer& buffer) {
    return buffer.GetSize() > 0 ? std::string(buffer.GetChars(), buffer.GetSize()) : std::string();
}

} // namespace

TEST(TwCharBufferTest, FreshBufferIsEmptyAndOwned) {
    const TwCharBuffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_TRUE(buffer.IsDataOwned());
    EXPECT_EQ(buffer.GetReferenceCount(), 1);
}

TEST(TwCharBufferTest, CopiesShareAndWritesDetach) {
    TwCharBuffer first = Make("abc");
    TwCharBuffer second(first);
    EXPECT_EQ(first.GetReferenceCount(), 2);
    EXPECT_EQ(second.GetData(), first.GetData());

    // Asking for writable data is what separates the two buffers, even before the byte is stored;
    // first then holds its storage alone and its count falls back to 1.
    static_cast<char*>(second.GetWritableData())[0] = 'x';
    EXPECT_EQ(Bytes(first), "abc");
    EXPECT_EQ(Bytes(second), "xbc");
    EXPECT_EQ(first.GetReferenceCount(), 1);

    TwCharBuffer third;
    third.Assign(first);
    // Assigning a buffer to itself, by either form, must neither drop nor add a reference: first
    // and third remain the two holders.
    third.Assign(third);
    third = third;
    EXPECT_EQ(first.GetReferenceCount(), 2);
    third.FreeData(); // leaves the shared data to first
    EXPECT_EQ(Bytes(first), "abc");
    EXPECT_EQ(third.GetSize(), 0);
    EXPECT_EQ(first.GetReferenceCount(), 1);
}

TEST(TwCharBufferTest, BorrowedDataIsNeverWritten) {
    static const char text[] = "borrowed";
    TwCharBuffer buffer;
    // The size of 8 leaves out the terminator. The buffer only points at the array, which
    // therefore has to outlive it; here it is static.
    buffer.BorrowData(text, 8);
    EXPECT_FALSE(buffer.IsDataOwned());
    EXPECT_EQ(buffer.GetChars(), text);
    // A borrowed buffer copies the bytes into storage of its own before it hands out a writable
    // pointer.
    static_cast<char*>(buffer.GetWritableData())[0] = 'B';
    EXPECT_TRUE(buffer.IsDataOwned());
    EXPECT_EQ(Bytes(buffer), "Borrowed");
    EXPECT_STREQ(text, "borrowed");

    TwCharBuffer resized;
    resized.BorrowData(text, 8);
    resized.Resize(3);
    EXPECT_EQ(Bytes(resized), "bor");
    // Whatever the resize did with the storage, freeing must leave the caller's array alone.
    resized.FreeData();
    EXPECT_STREQ(text, "borrowed");
}

TEST(TwCharBufferTest, ResizeKeepsThePrefix) {
    TwCharBuffer buffer = Make("abcdef");
    buffer.Resize(3);
    EXPECT_EQ(Bytes(buffer), "abc");
    buffer.Resize(1000);
    // Only the first three bytes are compared: the content of the 997 added ones is not promised.
    EXPECT_EQ(std::string(buffer.GetChars(), 3), "abc");
    buffer.Resize(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST(TwCharBufferTest, CopyIsPrivateAndAdoptTakesOwnership) {
    const TwCharBuffer original = Make("data");
    const TwCharBuffer copy = original.Copy();
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(Bytes(copy), "data");
    // Copy duplicates the bytes at once and takes no reference, unlike the copy constructor.
    EXPECT_EQ(original.GetReferenceCount(), 1);

    TwCharBuffer adopted;
    void* block = std::malloc(2);
    std::memcpy(block, "hi", 2);
    // Ownership of the block passes to the buffer, so the test does not free it.
    adopted.AdoptData(block, 2);
    EXPECT_EQ(adopted.GetData(), block);
    EXPECT_EQ(Bytes(adopted), "hi");
}

TEST(TwCharBufferTest, Compare) {
    // When one text is a prefix of the other the result is the difference in size, 2 - 4 = -2.
    // Otherwise the first differing byte decides with -1 or 1 and is compared unsigned: 0x80
    // against 0x01 gives 1, neither the difference of 127 nor a negative value.
    const struct {
        std::string a, b;
        int expected;
    } cases[] = {
        {"abc", "abc", 0},  {"ab", "abcd", -2},  {"abcd", "a", 3},
        {"abc", "abd", -1}, {"\x80", "\x01", 1}, {"", "", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Make(testCase.a).Compare(Make(testCase.b)), testCase.expected)
            << testCase.a << " / " << testCase.b;
    }
}
