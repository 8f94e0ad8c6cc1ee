// Tests of the memory-stream transfer to and from the clipboard, against a fake clipboard.
#include "streams/clipboard.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "testing/memory_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Installs a fake as the process's clipboard for one test.
class TwClipboardStreamTest : public ::testing::Test {
protected:
    // The service found here is put back by TearDown; otherwise the process would keep a pointer
    // to a destroyed fixture member.
    void SetUp() override { previous = SetClipboardService(&clipboard); }
    void TearDown() override { SetClipboardService(previous); }

    MemoryClipboard clipboard;
    TwClipboard* previous = nullptr;
};

constexpr std::uint32_t SettingsFormat = 0xC101;
constexpr std::uint32_t ColorFormat = 0xC102;

TEST_F(TwClipboardStreamTest, RoundTripKeepsTheStreamAndExactBytes) {
    TwMemoryStream source;
    // More than the 13 bytes written, so that the capacity check below proves the cut.
    source.Reserve(64);
    // The length is given because the data holds a zero byte: 11 characters, the zero and "x" make
    // 13.
    source.Write("<settings/>\0x", 13);
    CopyStreamToClipboard(SettingsFormat, source);
    EXPECT_EQ(clipboard.contents[SettingsFormat], std::string("<settings/>\0x", 13));
    EXPECT_EQ(source.GetSize(), 13); // the stream keeps its contents, cut to its size
    EXPECT_EQ(source.GetCapacity(), 13);
    EXPECT_GE(clipboard.lastReferenceCount, 2); // handed over shared, not copied

    TwMemoryStream target;
    // Old contents show that reading replaces and does not append: 13 bytes are expected, not 16.
    target.Write("old", 3);
    ReadClipboardToStream(SettingsFormat, target);
    EXPECT_EQ(target.GetSize(), 13);
    EXPECT_EQ(target.GetPosition(), 0);
    char bytes[13] = {};
    EXPECT_EQ(target.Read(bytes, 13), 13);
    EXPECT_EQ(std::string(bytes, 13), std::string("<settings/>\0x", 13));
}

// An empty stream neither throws nor replaces or removes what the clipboard holds under the same
// format.
TEST_F(TwClipboardStreamTest, EmptyStreamLeavesTheClipboard) {
    clipboard.contents[ColorFormat] = "FF0000";
    TwMemoryStream empty;
    CopyStreamToClipboard(ColorFormat, empty);
    EXPECT_EQ(clipboard.contents[ColorFormat], "FF0000");
}

TEST_F(TwClipboardStreamTest, ErrorsPassThrough) {
    TwMemoryStream stream;
    try {
        // The fake is new for each test, so it has no entry of this format yet.
        ReadClipboardToStream(ColorFormat, stream);
        FAIL() << "no exception";
    } catch (const TwException& exception) {
        EXPECT_EQ(exception.GetMessage(), TwString("No data present in clipboard. "));
    }
    // From here the fake refuses access, and its exception must reach the caller of the copy.
    clipboard.failing = true;
    stream.Write("x", 1);
    EXPECT_THROW(CopyStreamToClipboard(ColorFormat, stream), TwException);
}

TEST_F(TwClipboardStreamTest, NoInstalledClipboard) {
    // TearDown sets the earlier service again, so the null does not outlast this test.
    SetClipboardService(nullptr);
    TwMemoryStream stream;
    stream.Write("x", 1);
    const struct {
        bool write;
        const char* message;
    } cases[] = {{true, "Error opening system clipboard. "},
                 {false, "Error accessing clipboard. "}};
    for (const auto& test : cases) {
        try {
            if (test.write) {
                CopyStreamToClipboard(ColorFormat, stream);
            } else {
                ReadClipboardToStream(ColorFormat, stream);
            }
            // Unlike FAIL, this does not leave the test, so the second case runs even when the
            // first does not throw.
            ADD_FAILURE() << "no exception";
        } catch (const TwException& exception) {
            EXPECT_EQ(exception.GetMessage(), TwString(test.message));
        }
    }
    // An explicitly given clipboard works without an installed one.
    CopyStreamToClipboard(clipboard, ColorFormat, stream);
    EXPECT_EQ(clipboard.contents[ColorFormat], "x");
}

} // namespace
