// Tests of the resource library and the installer's large resource library.
#include "xml/large_resource_library.h"
#include "xml/resource_library.h"

#include "streams/bzip_stream.h"
#include "streams/md5_stream.h"
#include "streams/memory_stream.h"
#include "streams/std_file_stream.h"
#include "streams/zlib_stream.h"
#include "testing/little_endian.h"
#include "xml_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Finish has to come before the output is read, since a compressor holds back data until the
// stream is ended. The size is passed as a 32-bit number, which bounds the input.
std::string Compress(const std::string& bytes, bool bzip2) {
    TwMemoryStream output;
    if (bzip2) {
        TwBZIPStream compressor(&output, true, TwBZIPStream::BestLevel);
        compressor.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        compressor.Finish();
    } else {
        TwZLibStream compressor(&output, true, TwZLibStream::BestLevel);
        compressor.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        compressor.Finish();
    }
    return ContentOf(output);
}

// Reads from the current position and does not rewind, so callers can tell whether a stream was
// handed out at its start. The small chunk makes longer contents take several reads: 6003 bytes
// need at least seven.
std::string ReadAll(TwStream& stream) {
    std::string bytes;
    char chunk[1000];
    std::int32_t read = 0;
    while ((read = stream.Read(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<size_t>(read));
    }
    return bytes;
}

// Header words, directory and data of a resource library block.
std::string LibraryBytes(const std::string& directory, const std::string& data,
                         std::int64_t directoryLength = -1, std::int64_t dataLength = -1) {
    // The header is 12 bytes: a zero word, the directory length and the data length, each four
    // bytes. A negative argument means the real size, so a negative header length must be passed
    // as a positive number: 0x80000000 is written as the bytes that read back as the smallest
    // 32-bit integer.
    return LittleEndian(0, 4) +
           LittleEndian(static_cast<std::uint64_t>(directoryLength < 0
                                                       ? static_cast<std::int64_t>(directory.size())
                                                       : directoryLength),
                        4) +
           LittleEndian(static_cast<std::uint64_t>(
                            dataLength < 0 ? static_cast<std::int64_t>(data.size()) : dataLength),
                        4) +
           directory + data;
}

// Puts the given elements where the library looks for them, under solution/resources.
std::string Directory(const std::string& resources) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<solution><resources>" + resources +
           "</resources></solution>";
}

// The three item elements cover the data without gaps: 0 to 5 is "HELLO", 5 to 8 "abc" and 8 to 10
// "XY". "logo" and "LOGO" differ only in case, and the xresource element has neither offset nor
// size, so reading it as an item would fail.
const std::string BuiltInDirectory =
    Directory("<xresource id=\"twstyle\" filename=\"twstyle.twrf\" filename2=\"silverstd.twrf\"/>"
              "<resource id=\"logo\" offset=\"0\" size=\"5\"/>"
              "<resourceEq id=\"band\" offset=\"5\" size=\"3\"/>"
              "<resourceMultiBand id=\"LOGO\" offset=\"8\" size=\"2\"/>"
              "<other id=\"ignored\" offset=\"0\" size=\"1\"/>");
const std::string BuiltInData = "HELLOabcXY";

// Gives each test an empty place for files. The process id in the folder name keeps test processes
// that run at the same time apart.
class TwResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tw_resource_library_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed test too, so no files are left behind for the next one.
    void TearDown() override { std::filesystem::remove_all(folder); }

    TwString PathOf(const std::string& name) const {
        return TwString::FromChars((folder / name).string().c_str());
    }

    std::filesystem::path folder;
};

// The library points into the block instead of copying it, so the block has to outlive the
// library.
TEST_F(TwResourceLibraryTest, BuiltInBlockIsUsedInPlace) {
    const std::string block = LibraryBytes(BuiltInDirectory, BuiltInData);
    TwMemoryStream source;
    source.AttachBuffer(block.data(), static_cast<std::int32_t>(block.size()));
    TwResourceLibrary library;
    library.LoadFromMemory(source);

    EXPECT_TRUE(library.IsDataBorrowed());
    EXPECT_EQ(library.GetData(),
              reinterpret_cast<const std::uint8_t*>(block.data()) + 12 + BuiltInDirectory.size());
    // Loading consumes the header and the directory and leaves the source at the first data byte.
    EXPECT_EQ(source.GetPosition(), static_cast<std::int64_t>(12 + BuiltInDirectory.size()));
    ASSERT_EQ(library.GetResources().Count(), 3); // neither "xresource" nor "other" is an item
    // Ids compare without ASCII case, and the first of two equal ids wins.
    TwResourceLibrary::Resource& logo = library.GetResource("Logo");
    EXPECT_EQ(logo.id, TwString("logo"));
    // "HELLO" rather than "XY" shows that the first of the two entries was found.
    EXPECT_EQ(ReadAll(logo.OpenContent()), "HELLO");
    EXPECT_EQ(ReadAll(library.GetResource("band").stream), "abc");
    // The read just before left this stream at position 3; asking for the resource again puts it
    // back to 0.
    EXPECT_EQ(library.GetResource("band").stream.GetPosition(), 0) << "rewound by GetResource";
    EXPECT_NE(library.GetDirectory().GetRequiredSubItem("resources")->FindSubItem("xresource"),
              nullptr);
    // The xresource element stays in the directory tree but cannot be fetched by its id.
    EXPECT_EQ(MessageOf([&] { library.GetResource("twstyle"); }),
              "Cannot find requested resource (twstyle).");
}

// Loads a plain directory from memory, saves it and loads it again from disk. Saving compresses
// the directory, so both directory forms get loaded on the way.
TEST_F(TwResourceLibraryTest, SavedLibraryLoadsBackFromFile) {
    const std::string content(6000, 'z');
    const std::string packed = Compress(content + "end", false);
    const std::string data = "plain" + packed;
    // For a compressed item the size attribute counts the stored zlib bytes, not the 6003 bytes
    // they expand to.
    const std::string directory =
        Directory("<resource id=\"plain\" offset=\"0\" size=\"5\"/>"
                  "<resource id=\"packed\" offset=\"5\" size=\"" +
                  std::to_string(packed.size()) + "\" compressed=\"1\"/>");
    const std::string block = LibraryBytes(directory, data);
    TwMemoryStream source;
    source.AttachBuffer(block.data(), static_cast<std::int32_t>(block.size()));
    TwResourceLibrary original;
    original.LoadFromMemory(source);
    {
        // The inner block closes the file, so the data is written out before it is opened again
        // for reading.
        TwStdFileStream file(PathOf("styles.twrf"),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        original.SaveToStream(file);
    }

    TwMemoryStream saved;
    {
        TwStdFileStream file(PathOf("styles.twrf"), TwStdFileStream::Mode::Read);
        file.CopyStream(saved);
    }
    const std::string bytes = ContentOf(saved);
    // Stops here if the file is too short for the byte positions used below; more than header plus
    // data means that a directory was written.
    ASSERT_GT(bytes.size(), 12u + data.size());
    EXPECT_EQ(bytes.substr(0, 4), LittleEndian(0, 4));
    // Bytes 4 to 7 hold the directory length, which is not known here because it depends on the
    // compression; the data length follows at byte 8.
    EXPECT_EQ(bytes.substr(8, 4), LittleEndian(data.size(), 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), 0x78) << "the directory is a zlib stream";
    // The data block is saved unchanged behind the directory: an item that is already compressed
    // is not compressed again, and offsets stay valid.
    EXPECT_EQ(bytes.substr(bytes.size() - data.size()), data);

    TwResourceLibrary loaded;
    loaded.LoadFromFile(PathOf("styles.twrf"));
    // Unlike the block in memory, a file leaves nothing to point into once it has been read, so
    // the library holds the data itself.
    EXPECT_FALSE(loaded.IsDataBorrowed());
    ASSERT_EQ(loaded.GetResources().Count(), 2);
    EXPECT_EQ(ReadAll(loaded.GetResource("plain").OpenContent()), "plain");
    TwResourceLibrary::Resource& compressed = loaded.GetResource("PACKED");
    EXPECT_TRUE(compressed.compressed);
    // The stream member gives the stored bytes; OpenContent gives the expanded ones.
    EXPECT_EQ(ReadAll(compressed.stream), packed) << "the raw stream holds the zlib bytes";
    EXPECT_EQ(ReadAll(compressed.OpenContent()), content + "end");
    // Reading it twice works: OpenContent rewinds and reopens the inflater.
    EXPECT_EQ(ReadAll(compressed.OpenContent()), content + "end");
}

// A missing resources element is a valid, empty library and no error. The data block is loaded
// even though nothing refers to it.
TEST_F(TwResourceLibraryTest, DirectoryWithoutResourcesIsEmpty) {
    const std::string block = LibraryBytes("<solution><other/></solution>", "abc");
    TwMemoryStream source;
    WriteBytes(source, block);
    TwResourceLibrary library;
    library.LoadFromStream(source);
    EXPECT_EQ(library.GetResources().Count(), 0);
    EXPECT_EQ(library.GetDataLength(), 3);
    EXPECT_EQ(MessageOf([&] { library.GetResource("logo"); }),
              "Cannot find requested resource (logo).");
    // After Clear the accessors still work: the data pointer is null and the directory has no
    // sub-items.
    library.Clear();
    EXPECT_EQ(library.GetData(), nullptr);
    EXPECT_EQ(library.GetDirectory().GetSubItemCount(), 0);
}

// A library block and the message that both ways of loading it must give.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* message;
};

// The attributes go into the element as written, so a case can give values out of range or leave
// one out. The default data is ten bytes long, which the offsets and sizes in the cases refer to.
std::string OneItem(const std::string& attributes, const std::string& data = "0123456789") {
    return LibraryBytes(Directory("<resource id=\"x\" " + attributes + "/>"), data);
}

// The message names the item, so it fits the cases built by OneItem, whose id is "x".
const char* const OutsideData =
    "Resource \"x\" lies outside the data block of the resource library.";
const char* const ShortData = "Could not read required data from stream.";

class TwResourceLibraryDamageTest : public ::testing::TestWithParam<DamagedCase> {};

// Library files come from disk: every damaged one is refused, from a stream and from memory,
// without reading outside what was given.
TEST_P(TwResourceLibraryDamageTest, IsRefused) {
    const DamagedCase& damaged = GetParam();
    TwMemoryStream source;
    WriteBytes(source, damaged.bytes);
    TwResourceLibrary fromStream;
    EXPECT_EQ(MessageOf([&] { fromStream.LoadFromStream(source); }), damaged.message);

    // An exact-size heap copy lets the address checker see any read beyond the block.
    std::vector<char> exact(damaged.bytes.begin(), damaged.bytes.end());
    // Attached rather than written, so the library reads the exact-size copy itself.
    TwMemoryStream memory;
    memory.AttachBuffer(exact.data(), static_cast<std::int32_t>(exact.size()));
    TwResourceLibrary fromMemory;
    EXPECT_EQ(MessageOf([&] { fromMemory.LoadFromMemory(memory); }), damaged.message);
}

// With ten data bytes, offset 11 is past the end even for size 0, and offset 4 with size 7 ends at
// 11. Negative lengths are a format error, while a length that is merely too large shows up as
// data that cannot be read: 0x7FFFFFFF is the largest positive 32-bit value, so it passes the sign
// check and then meets three bytes.
INSTANTIATE_TEST_SUITE_P(
    Libraries, TwResourceLibraryDamageTest,
    ::testing::Values(
        DamagedCase{"ShortHeader", LittleEndian(0, 8), ShortData},
        DamagedCase{"NegativeDirectoryLength",
                    LittleEndian(0, 4) + LittleEndian(0xFFFFFFFF, 4) + LittleEndian(0, 4),
                    "Invalid resource library format."},
        DamagedCase{"NegativeDataLength", LibraryBytes("<a/>", "", -1, 0x80000000),
                    "Invalid resource library format."},
        DamagedCase{"DirectoryPastEnd", LibraryBytes("<a/>", "", 5000, 0), ShortData},
        DamagedCase{"DataPastEnd", LibraryBytes("<a/>", "abc", -1, 0x7FFFFFFF), ShortData},
        DamagedCase{"OffsetPastData", OneItem("offset=\"11\" size=\"0\""), OutsideData},
        DamagedCase{"SizePastData", OneItem("offset=\"4\" size=\"7\""), OutsideData},
        DamagedCase{"NegativeOffset", OneItem("offset=\"-1\" size=\"2\""), OutsideData},
        DamagedCase{"NegativeSize", OneItem("offset=\"2\" size=\"-2\""), OutsideData},
        DamagedCase{"HugeSum", OneItem("offset=\"999999999999999999\" size=\"999999999999999999\""),
                    OutsideData},
        // 2^64 would wrap to offset 0 if digits were accumulated without a bound.
        DamagedCase{"WrappingOffset", OneItem("offset=\"18446744073709551616\" size=\"1\""),
                    OutsideData},
        DamagedCase{"MissingSize", OneItem("offset=\"0\""),
                    "Could not find required attribute (size)."},
        DamagedCase{"MissingId",
                    LibraryBytes(Directory("<resource offset=\"0\" size=\"1\"/>"), "a"),
                    "Could not find required attribute (id)."}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The counterpart of the refused offset 11: offset 10 with size 0 ends at 10, exactly the data's
// length, and is accepted.
TEST(TwResourceLibraryBoundsTest, ItemMayEndExactlyAtTheDataEnd) {
    const std::string block = OneItem("offset=\"10\" size=\"0\"");
    TwMemoryStream source;
    WriteBytes(source, block);
    TwResourceLibrary library;
    library.LoadFromStream(source);
    EXPECT_EQ(library.GetResource("x").stream.GetSize(), 0);
    TwMemoryStream whole;
    WriteBytes(whole, OneItem("offset=\"0\" size=\"10\""));
    // Loading into the same library replaces its contents. If the old items stayed, the empty "x"
    // would be found first and the read would give nothing.
    library.LoadFromStream(whole);
    EXPECT_EQ(ReadAll(library.GetResource("x").stream), "0123456789");
}

// ---- Large resource library ----

struct PackedFile {
    std::string name;
    std::string content;
};

// A large library of the files with the flags; padding goes after the directory's root element.
std::string LargeLibraryBytes(const std::vector<PackedFile>& files, std::int32_t flags,
                              const std::string& padding = "") {
    // The block consists of the stored files, the stored directory and a 28-byte footer: 16 bytes
    // of digest, 8 bytes of directory size and 4 bytes of flags. The reader therefore has to start
    // from the end.
    const bool bzip2 = (flags & TwLargeResourceLibrary::BZip2Flag) != 0;
    std::string stored;
    std::string directory = "<?xml version=\"1.0\" encoding=\"utf-8\"?><setup>";
    for (const PackedFile& file : files) {
        // filestart is the length of the data stored so far, so the element must be written before
        // the file is appended. filesize is the uncompressed size, and the compressed length is
        // not recorded anywhere.
        directory += "<file name=\"" + file.name + "\" filestart=\"" +
                     std::to_string(stored.size()) + "\" filesize=\"" +
                     std::to_string(file.content.size()) + "\"/>";
        stored += (flags & TwLargeResourceLibrary::FilesCompressedFlag) != 0
                      ? Compress(file.content, bzip2)
                      : file.content;
    }
    // Blanks after the root element do not change the parsed tree, but they count in the digest
    // and in the stored size.
    directory += "</setup>" + padding;
    // The digest covers the plain directory text, so it is taken before compression and checked
    // after expansion.
    TwMD5Stream md5;
    md5.Write(directory.data(), static_cast<std::int32_t>(directory.size()));
    md5.Final();
    TwMemoryStream digest;
    md5.WriteDigest(digest);
    const std::string storedDirectory =
        (flags & TwLargeResourceLibrary::DirectoryCompressedFlag) != 0 ? Compress(directory, bzip2)
                                                                       : directory;
    // The size in the footer is that of the directory as stored, which is what the reader needs to
    // find where it begins.
    return stored + storedDirectory + ContentOf(digest) + LittleEndian(storedDirectory.size(), 8) +
           LittleEndian(static_cast<std::uint32_t>(flags), 4);
}

// "readme" is 15 bytes long, which a later test searches for in the directory. "empty" covers a
// file that is at its end from the start, and the 70001 bytes of "plugin" take many reads.
const std::vector<PackedFile> SetupFiles = {
    {"readme", "Read me first.\n"}, {"empty", ""}, {"plugin", std::string(70000, 'p') + "!"}};

class TwLargeResourceLibraryTest : public ::testing::TestWithParam<std::int32_t> {};

// The files lie back to back, so a file that did not stop at its filesize would run into the next
// one.
TEST_P(TwLargeResourceLibraryTest, FilesReadBackWholeAndEndAtTheirSize) {
    const std::string bytes = LargeLibraryBytes(SetupFiles, GetParam());
    TwMemoryStream source;
    WriteBytes(source, bytes);
    TwLargeResourceLibrary library;
    library.Open(source);
    // Bit 1 marks compressed files and bit 4 selects bzip2 instead of zlib; bit 2, covered by the
    // parameter values, compresses the directory.
    EXPECT_EQ(library.AreFilesCompressed(), (GetParam() & 1) != 0);
    EXPECT_EQ(library.IsBZip2(), (GetParam() & 4) != 0);

    TwList<TwXMLItem*> elements;
    library.GetDirectory().CollectSubItems("file", elements);
    ASSERT_EQ(elements.Count(), 3);
    // The elements come in directory order, which is the order of SetupFiles, so one index serves
    // both.
    for (int i = 0; i < elements.Count(); ++i) {
        std::unique_ptr<TwLargeResourceLibraryStream> file = library.OpenFile(*elements[i], false);
        // An empty file reports its end before the first read; the others do so once they have
        // been read.
        EXPECT_EQ(file->IsEOF(), SetupFiles[i].content.empty()) << SetupFiles[i].name;
        EXPECT_EQ(ReadAll(*file), SetupFiles[i].content) << SetupFiles[i].name;
        EXPECT_TRUE(file->IsEOF());
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, TwLargeResourceLibraryTest, ::testing::Values(0, 1, 2, 3, 7),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return "Flags" + std::to_string(info.param);
                         });

// The limit applies to the directory's stored size and includes the limit itself: 2097152 bytes
// open, 2097153 do not.
TEST(TwLargeResourceLibraryLimitTest, DirectoryOfTwoMebibytesOpensOneByteMoreDoesNot) {
    // The stored directory is the plain text; pad it with blanks to the exact sizes.
    const std::size_t unpadded =
        LargeLibraryBytes({}, 0).size() - TwLargeResourceLibrary::FooterSize;
    for (const std::int64_t storedSize : {std::int64_t{2097152}, std::int64_t{2097153}}) {
        // With no files and no flags, the block is just the directory and the footer, so the
        // padding brings the stored directory to exactly storedSize.
        const std::string bytes = LargeLibraryBytes(
            {}, 0, std::string(static_cast<std::size_t>(storedSize) - unpadded, ' '));
        TwMemoryStream source;
        WriteBytes(source, bytes);
        TwLargeResourceLibrary library;
        if (storedSize == TwLargeResourceLibrary::MaxDirectorySize) {
            library.Open(source);
            EXPECT_EQ(library.GetDirectory().name, TwString("setup"));
        } else {
            EXPECT_EQ(MessageOf([&] { library.Open(source); }),
                      "Invalid large resource library format.");
        }
    }
}

// Flag 1 compresses the files but leaves the directory as plain text, so a byte inside it can be
// found and changed.
TEST(TwLargeResourceLibraryFailureTest, DamagedFootersAndDirectoriesAreRefused) {
    const std::string good = LargeLibraryBytes(SetupFiles, 1);
    const std::size_t footer = good.size() - TwLargeResourceLibrary::FooterSize;
    const std::string directoryText = "filesize=\"15\"";
    // The searched text has 13 characters; stepping back 3 from its end lands on the '1'. Writing
    // '6' there turns 15 into 65, which is still valid XML of the same length, so the digest is
    // what reveals the change.
    const std::size_t directoryByte = good.find(directoryText) + directoryText.size() - 3;

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    // The size field starts 16 bytes into the footer. Setting its fifth byte adds 2^32 to the
    // size, which a reader using just the low four bytes would miss. A size equal to the whole
    // stream leaves no room for the footer, and 27 bytes are one short of a footer.
    const Case cases[] = {
        {"directory byte", [&](std::string& b) { b[directoryByte] = '6'; },
         "Resource library file is corrupt."},
        {"digest byte", [&](std::string& b) { b[footer + 3] ^= 1; },
         "Resource library file is corrupt."},
        {"high size bits", [&](std::string& b) { b[footer + 16 + 4] = 1; },
         "Invalid large resource library format."},
        {"size beyond the stream",
         [&](std::string& b) { b.replace(footer + 16, 8, LittleEndian(b.size(), 8)); },
         "Invalid large resource library format."},
        {"shorter than a footer", [&](std::string& b) { b = b.substr(0, 27); },
         "Could not read required data from stream."},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the changes do not add up.
        std::string bytes = good;
        c.damage(bytes);
        TwMemoryStream source;
        WriteBytes(source, bytes);
        TwLargeResourceLibrary library;
        EXPECT_EQ(MessageOf([&] { library.Open(source); }), c.message) << c.name;
    }
}

TEST(TwLargeResourceLibraryFailureTest, FilesMustLieInsideTheDataArea) {
    for (const std::int32_t flags : {0, 3}) {
        const std::string bytes = LargeLibraryBytes(SetupFiles, flags);
        std::uint64_t stored = 0;
        // Reads the directory size back from the 8 bytes that begin 12 before the end, in front of
        // the 4 flag bytes. The lowest byte is stored first, so the loop starts with the highest.
        for (int i = 7; i >= 0; --i) {
            stored = stored << 8 | static_cast<std::uint8_t>(bytes[bytes.size() - 12 + i]);
        }
        // What remains without the footer and the stored directory is the data area, so dataSize
        // is also the offset at which the directory begins.
        const std::int64_t dataSize = static_cast<std::int64_t>(bytes.size()) -
                                      TwLargeResourceLibrary::FooterSize -
                                      static_cast<std::int64_t>(stored);
        TwMemoryStream source;
        WriteBytes(source, bytes);
        TwLargeResourceLibrary library;
        library.Open(source);
        TwXMLItem* readme = library.GetDirectory().FindSubItem("file");
        ASSERT_NE(readme, nullptr);
        // OpenFile takes its range from the element on each call, so changing the attributes in
        // the loaded tree is enough and the bytes need no rebuilding.
        readme->SetAttributeInt64("filestart", dataSize + 1);
        EXPECT_EQ(MessageOf([&] { (void)library.OpenFile(*readme, false); }),
                  "Invalid large resource library format.")
            << flags;
        readme->SetAttributeInt64("filestart", dataSize);
        // A plain file's end is known when it is opened: one byte from dataSize on already lies
        // outside. A compressed file's stored length is unknown, so it opens at the boundary and
        // fails when read. The bytes behind the boundary are a valid zlib stream here, so input
        // that ran on would decode without an error.
        if (flags == 0) {
            readme->SetAttributeInt64("filesize", 1);
            EXPECT_EQ(MessageOf([&] { (void)library.OpenFile(*readme, false); }),
                      "Invalid large resource library format.");
        } else {
            // The compressed directory right behind the data area is never decoded as a file.
            std::unique_ptr<TwLargeResourceLibraryStream> file = library.OpenFile(*readme, false);
            EXPECT_EQ(MessageOf([&] { (void)ReadAll(*file); }),
                      "Source compressed stream has invalid content.");
        }
    }
}

TEST(TwLargeResourceLibraryFailureTest, EmptyDirectoryHasNoElements) {
    // Digest of nothing, plain empty directory.
    TwMD5Stream md5;
    // Finishing without any writes gives the digest of empty input, so the digest check passes and
    // the failure comes from parsing the empty text. The whole stream is just the 28-byte footer.
    md5.Final();
    TwMemoryStream digest;
    md5.WriteDigest(digest);
    TwMemoryStream source;
    WriteBytes(source, ContentOf(digest) + LittleEndian(0, 8) + LittleEndian(0, 4));
    TwLargeResourceLibrary library;
    EXPECT_EQ(MessageOf([&] { library.Open(source); }), "The XML does not contain any elements.");
}

// Borrows the temporary folder of the base fixture, since these streams have to come from a real
// file.
class TwLargeResourceLibraryFileTest : public TwResourceLibraryTest {};

TEST_F(TwLargeResourceLibraryFileTest, DuplicatesReadIndependently) {
    const std::string bytes = LargeLibraryBytes(SetupFiles, 7);
    {
        TwStdFileStream file(PathOf("setup.dat"),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        file.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    TwLargeResourceLibrary library;
    // Opens the library's own file object; OpenFile can duplicate that one, but not a stream
    // passed in from outside.
    library.GetFile().Open(PathOf("setup.dat"), TwStdFileStream::Mode::Read);
    library.Open(library.GetFile());
    TwList<TwXMLItem*> elements;
    library.GetDirectory().CollectSubItems("file", elements);
    ASSERT_EQ(elements.Count(), 3);

    // The long "plugin" file and the 15-byte "readme" are open together. If they shared a file
    // position, each read would disturb the other.
    std::unique_ptr<TwLargeResourceLibraryStream> first = library.OpenFile(*elements[2], true);
    std::unique_ptr<TwLargeResourceLibraryStream> second = library.OpenFile(*elements[0], true);
    std::string a;
    std::string b;
    char chunk[7];
    // Starts at 1 just to enter the loop, which ends when neither stream yields a byte. "readme"
    // is done after five rounds of 3 bytes, while "plugin" needs 10001 rounds of 7, so reads past
    // the end must keep returning 0.
    for (std::int32_t read = 1; read > 0;) {
        read = first->Read(chunk, sizeof chunk);
        a.append(chunk, static_cast<size_t>(read));
        // The chunk is reused, so the first stream's bytes have to be appended before this read
        // overwrites them.
        const std::int32_t other = second->Read(chunk, 3);
        b.append(chunk, static_cast<size_t>(other));
        read += other;
    }
    EXPECT_EQ(a, SetupFiles[2].content);
    EXPECT_EQ(b, SetupFiles[0].content);
}

// The library is opened from a memory stream, so its own file was never opened and a duplicate is
// refused, while plain access to the same element gets as far as checking the attributes.
TEST(TwLargeResourceLibraryFailureTest, DuplicateNeedsTheOwnFile) {
    const std::string bytes = LargeLibraryBytes(SetupFiles, 0);
    TwMemoryStream payload;
    WriteBytes(payload, bytes);
    TwLargeResourceLibrary library;
    library.Open(payload);
    TwXMLItem* element = library.GetDirectory().GetRequiredSubItem("file");
    EXPECT_EQ(MessageOf([&] { (void)library.OpenFile(*element, true); }),
              "Cannot duplicate nonfile stream.");
    element->SetAttribute("filestart", "-5");
    EXPECT_EQ(MessageOf([&] { (void)library.OpenFile(*element, false); }),
              "Invalid large resource library format.");
    element->RemoveAttribute("filesize");
    // Puts back a valid start, so that the missing filesize is the one thing left to report.
    element->SetAttribute("filestart", "0");
    EXPECT_EQ(MessageOf([&] { (void)library.OpenFile(*element, false); }),
              "Could not find required attribute (filesize).");
}

} // namespace
