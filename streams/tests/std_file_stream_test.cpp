// Tests of TwStdFileStream and TwConsoleStream, on files in a temporary folder.
#include "streams/std_file_stream.h"

#include "testing/expect_failure.h"
#include "testing/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using Mode = TwStdFileStream::Mode;

class TwStdFileStreamTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    static TwString Text(const std::string& utf8) { return TwString::FromChars(utf8.c_str()); }

    void WriteFile(const std::string& name, const std::string& content) const {
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    TemporaryFolder temporary{"tw_file_stream"};
    const std::filesystem::path& folder = temporary.GetPath();
};

void WriteText(TwStream& stream, const std::string& text) {
    stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string ReadText(TwStream& stream, std::int32_t count) {
    std::string text(static_cast<std::size_t>(count), '\0');
    text.resize(static_cast<std::size_t>(stream.Read(text.data(), count)));
    return text;
}

TEST_F(TwStdFileStreamTest, CreateWriteAndReadBack) {
    const std::string path = PathOf("data.bin");
    {
        TwStdFileStream stream(Text(path), Mode::Write | Mode::Create);
        EXPECT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.GetPath(), Text(path));
        WriteText(stream, "hello world");
        EXPECT_EQ(stream.GetPosition(), 11);
        EXPECT_EQ(stream.GetSize(), 11);
        EXPECT_EQ(stream.GetPosition(), 11); // GetSize keeps the position
        stream.Seek(-5, TwStream::FromEnd);
        EXPECT_EQ(ReadText(stream, 100), "world");
    }
    EXPECT_EQ(ReadFile("data.bin"), "hello world");

    TwStdFileStream reader(Text(path), Mode::Read);
    EXPECT_FALSE(reader.IsEOF());
    char line[80];
    EXPECT_EQ(reader.ReadLine(line, 80), TwStream::LineRead);
    EXPECT_STREQ(line, "hello world");
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_EQ(reader.Read(line, 10), 0);

    // Create empties an existing file.
    TwStdFileStream emptied(Text(path), Mode::Write | Mode::Create);
    EXPECT_EQ(emptied.GetSize(), 0);
}

TEST_F(TwStdFileStreamTest, SwitchingBetweenReadingAndWriting) {
    WriteFile("mixed.bin", "abcdef");
    TwStdFileStream stream(Text(PathOf("mixed.bin")), Mode::Write);
    EXPECT_EQ(ReadText(stream, 2), "ab");
    WriteText(stream, "XY");
    EXPECT_EQ(ReadText(stream, 1), "e");
    WriteText(stream, "Z");
    stream.Seek(0, TwStream::FromStart);
    EXPECT_EQ(ReadText(stream, 100), "abXYeZ");
}

TEST_F(TwStdFileStreamTest, EndOfFileIsTheSizeAtOpening) {
    WriteFile("grow.bin", "1234");
    TwStdFileStream stream(Text(PathOf("grow.bin")), Mode::Write);
    stream.Seek(0, TwStream::FromEnd);
    EXPECT_TRUE(stream.IsEOF());
    WriteText(stream, "5678");
    stream.Seek(2, TwStream::FromStart);
    EXPECT_FALSE(stream.IsEOF());
    stream.Seek(5, TwStream::FromStart);
    EXPECT_TRUE(stream.IsEOF()); // past the 4 bytes the file had, although 8 are there
    EXPECT_EQ(stream.GetSize(), 8);
}

TEST_F(TwStdFileStreamTest, TruncateCutsAtThePosition) {
    TwStdFileStream stream(Text(PathOf("cut.bin")), Mode::Write | Mode::Create);
    WriteText(stream, "0123456789");
    stream.Seek(4, TwStream::FromStart);
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 4);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(ReadFile("cut.bin"), "0123");
}

TEST_F(TwStdFileStreamTest, OpenFailures) {
    const std::string missing = PathOf("missing.bin");
    TwStdFileStream stream;
    ExpectFailure([&] { stream.Open(Text(missing), Mode::Read); },
                  "File \"" + missing + "\" could not be open. Make sure it exists.", 257);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetPath(), Text(missing)); // the failed path stays stored
    ExpectFailure([&] { stream.Open(Text(missing), Mode::Write); },
                  "File \"" + missing + "\" could not be open. Make sure it exists.", 257);

    const std::string unreachable = PathOf("no/such/folder.bin");
    ExpectFailure([&] { TwStdFileStream(Text(unreachable), Mode::Write | Mode::Create); },
                  "File \"" + unreachable +
                      "\" could not be created. Make sure there is no write-protected file "
                      "already existing.",
                  257);
    // A folder is not a file, although the C runtime opens it for reading.
    ExpectFailure([&] { TwStdFileStream(Text(folder.string()), Mode::Read); },
                  "File \"" + folder.string() + "\" could not be open. Make sure it exists.", 257);
    // No flag, and no path at all.
    WriteFile("exists.bin", "x");
    ExpectFailure([&] { TwStdFileStream(Text(PathOf("exists.bin")), Mode{}); },
                  "File \"" + PathOf("exists.bin") + "\" could not be open. Make sure it exists.",
                  257);
    ExpectFailure([&] { TwStdFileStream().Open(TwString(), Mode::Read); },
                  "File \"\" could not be open. Make sure it exists.", 257);

    // An empty path reopens the stored one.
    stream.Open(Text(PathOf("exists.bin")), Mode::Read);
    stream.Close();
    stream.Open(TwString(), Mode::Read);
    EXPECT_EQ(ReadText(stream, 10), "x");
}

TEST_F(TwStdFileStreamTest, OperationsOnAClosedStream) {
    TwStdFileStream stream;
    char buffer[4];
    const std::vector<std::function<void()>> operations = {
        [&] { stream.Write("x", 1); },
        [&] { stream.Read(buffer, 1); },
        [&] { stream.Seek(0, 0); },
        [&] { stream.GetPosition(); },
        [&] { stream.Flush(); },
        [&] { stream.IsEOF(); },
        [&] { stream.Truncate(); },
        [&] { stream.GetSize(); },
        [&] { stream.ReadLine(buffer, 4); },
    };
    for (const auto& operation : operations) {
        ExpectFailure(operation, "File stream is not initialized.", 258);
    }
    EXPECT_FALSE(stream.IsOpen());
    stream.Close(); // closing a closed stream does nothing
}

TEST_F(TwStdFileStreamTest, InputOutputFailures) {
    WriteFile("readonly.bin", "abc");
    const std::string path = PathOf("readonly.bin");
    TwStdFileStream reader(Text(path), Mode::Read);
    ExpectFailure([&] { WriteText(reader, "x"); },
                  "Error writing to file \"" + path + "\". Probably disk full.", 256);
    ExpectFailure([&] { reader.Seek(-10, TwStream::FromStart); }, "Could not perform file seek.",
                  256);

    // Buffered output that cannot reach the disk fails at the flush, not silently.
    TwStdFileStream full(TwString("/dev/full"), Mode::Write);
    WriteText(full, "data");
    ExpectFailure([&] { full.Flush(); }, "Error writing to file \"/dev/full\". Probably disk full.",
                  256);
}

TEST_F(TwStdFileStreamTest, PathsAreUTF8OnDisk) {
    const char16_t name[] = {u'f', 0x00E9, u'.', u't', u'x', u't', 0};
    TwString path = Text(folder.string() + "/");
    path.Append(TwString(name));
    {
        TwStdFileStream stream(path, Mode::Write | Mode::Create);
        WriteText(stream, "utf8");
    }
    EXPECT_EQ(ReadFile("f\xC3\xA9.txt"), "utf8");
}

// Points standard input at a file for the life of the object, then restores it.
class RedirectedInput {
public:
    explicit RedirectedInput(const std::string& path) : saved(dup(STDIN_FILENO)) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        dup2(fileno(file), STDIN_FILENO);
        std::fclose(file);
        std::clearerr(stdin);
    }
    ~RedirectedInput() {
        dup2(saved, STDIN_FILENO);
        close(saved);
        std::clearerr(stdin);
    }
    RedirectedInput(const RedirectedInput&) = delete;
    RedirectedInput& operator=(const RedirectedInput&) = delete;

private:
    int saved;
};

TEST_F(TwStdFileStreamTest, ConsoleReadsLinesFromStandardInput) {
    WriteFile("input.txt", "ab\r\ncdefgh\nlast");
    RedirectedInput input(PathOf("input.txt"));
    TwConsoleStream console;
    EXPECT_TRUE(console.IsOpen());
    char line[5];
    const std::pair<std::string, int> expected[] = {
        {"ab", 0}, {"cdef", 0}, {"gh", 0}, {"last", 0}, {"", 2}};
    for (const auto& [text, status] : expected) {
        EXPECT_EQ(console.ReadLine(line, 5), status);
        EXPECT_EQ(std::string(line), text);
    }
    EXPECT_TRUE(console.IsEOF());
}

TEST_F(TwStdFileStreamTest, ConsoleWritesUTF8AndKeepsTheStandardHandles) {
    ::testing::internal::CaptureStdout();
    {
        TwConsoleStream console;
        const char16_t text[] = {0x00E9, u'!', 0};
        console.WriteLine(TwString(text));
        console.WriteString(TwString("x"));
        console.Write("yz", 2);
        console.Close();
        EXPECT_TRUE(console.IsOpen());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\xC3\xA9!\nxyz");
    EXPECT_NE(std::fputs("", stdout), EOF); // standard output is still open
}

} // namespace
