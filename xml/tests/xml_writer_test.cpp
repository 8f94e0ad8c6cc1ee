// Tests of the XML writer: both layouts against golden files, escaping, wrapping, encodings,
// atomic file saving, compressed XML and hexadecimal data.
#include "xml/xml_item.h"

#include "streams/memory_stream.h"
#include "testing/read_file.h"
#include "xml/store_context.h"
#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

// Fifteen 9-letter words separated by single blanks: 149 characters.
static std::string FifteenWords() {
    std::string text;
    for (int i = 0; i < 15; ++i) {
        // A blank goes in front of each word but the first, so 15 * 9 letters and 14 blanks make
        // up the length.
        text += (i > 0 ? " " : "") + std::string(9, static_cast<char>('a' + i));
    }
    return text;
}

// The tree of the golden files: escapes, an empty element, a wrapped text, text with
// sub-items, a long blob without blanks and numbers.
static void BuildPreset(TwXMLItem& root) {
    root.name = "preset";
    // The value holds characters that must be escaped and a letter that takes two bytes in UTF-8,
    // so the golden files cover both in one attribute.
    root.SetAttribute("name", FromUtf8("Warm & \"bright\" <\xC3\xA9>"));
    root.SetAttributeFloat("gain", 0.5f);
    root.SetAttributeDouble("mix", 1.0 / 3.0);
    root.SetAttribute("lines", "a\nb\tc'd");
    root.AddSubItem("empty");
    root.AddSubItem("note")->text = FromUtf8(FifteenWords());
    TwXMLItem* group = root.AddSubItem("group");
    group->SetAttributeInt("id", -3);
    group->text = "mixed";
    group->AddSubItem("item")->text = "x";
    group->AddSubItem("item")->SetAttribute("v", "1");
    std::string blob;
    // Forty times four digits give 160 characters without a blank, so wrapping finds no place to
    // break the text.
    for (int i = 0; i < 40; ++i) {
        blob += "0FA0";
    }
    root.AddSubItem("blob")->text = FromUtf8(blob);
}

TEST(TwXMLWriterTest, BothLayoutsMatchTheGoldenFiles) {
    TwXMLItem root;
    BuildPreset(root);
    const std::filesystem::path data(TW_TEST_DATA_DIR);
    // The comparison is byte for byte. A deliberate change of layout, escaping or number format
    // needs new golden files, as does a change to the tree built above.
    EXPECT_EQ(SaveToBytes(root, false), ReadFile(data / "preset_indented.xml"));
    EXPECT_EQ(SaveToBytes(root, true), ReadFile(data / "preset_compact.xml"));
}

TEST(TwXMLWriterTest, SmallTreeInBothLayouts) {
    TwXMLItem root("r");
    root.SetAttribute("b", "1");
    root.AddSubItem("c")->text = "x";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    EXPECT_EQ(SaveToBytes(root, false), declaration + "<r b=\"1\">\n\t<c>\n\t\tx\n\t</c>\n</r>\n");
    // The compact layout adds no line breaks between elements except the one before the root's end
    // tag; the "c" element stays on one line with its text.
    EXPECT_EQ(SaveToBytes(root, true), declaration + "<r b=\"1\"><c>x</c>\n</r>\n");

    TwXMLItem empty("r");
    // Without text and sub-items the root is written as a single closed tag, and the two layouts
    // are then the same.
    EXPECT_EQ(SaveToBytes(empty, false), declaration + "<r/>\n");
    EXPECT_EQ(SaveToBytes(empty, true), declaration + "<r/>\n");

    TwXMLItem nested("r");
    nested.AddSubItem("a")->AddSubItem("b");
    EXPECT_EQ(SaveToBytes(nested, true), declaration + "<r><a><b/></a>\n</r>\n");
}

TEST(TwXMLWriterTest, IndentationStopsAt32Tabs) {
    TwXMLItem root("r");
    TwXMLItem* item = &root;
    // The root has depth 0, so the innermost of the 34 items has depth 34 and would get 34 tabs if
    // the indentation kept growing.
    for (int i = 0; i < 34; ++i) {
        item = item->AddSubItem("n");
    }
    item->text = "t";
    const std::string text = SaveToBytes(root, false);
    // An element gets at most 32 tabs and its text one more, so 33 is the longest run and 34 must
    // not appear anywhere.
    EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<n>\n" + std::string(33, '\t') + "t\n"),
              std::string::npos);
    EXPECT_EQ(text.find(std::string(34, '\t')), std::string::npos);
}

TEST(TwXMLWriterTest, EmptyNamesAndTooDeepTreesAreRefused) {
    TwXMLItem root("r");
    // The empty name lies two levels down, so the writer must check each item it reaches and not
    // just the root.
    root.AddSubItem("a")->AddSubItem("");
    EXPECT_EQ(MessageOf([&] { SaveToBytes(root, false); }), "XML entity cannot have empty name.");
    EXPECT_EQ(MessageOf([&] { SaveToBytes(root, true); }), "XML entity cannot have empty name.");

    TwXMLItem deep("r");
    TwXMLItem* item = &deep;
    // The loop includes the limit itself, so together with the root the chain is one level too
    // long.
    for (int i = 1; i <= TwXMLMaxNesting; ++i) {
        item = item->AddSubItem("n");
    }
    TwMemoryStream stream;
    EXPECT_EQ(MessageOf([&] { deep.Save(stream, false, "utf-8"); }),
              "Invalid file contents. Elements are nested too deeply.");
    // The depth is checked before anything is written, so not even the XML declaration reaches the
    // stream.
    EXPECT_EQ(stream.GetSize(), 0);
}

TEST(TwXMLWriterTest, OutputReadsBackInBothLayouts) {
    TwXMLItem root;
    BuildPreset(root);
    // This text does not come back unchanged: outer blanks go, runs of blanks shrink to one and
    // the carriage return is lost, but the line feed survives. The expected tree therefore gets
    // "spaced \n out".
    root.GetSubItem(0)->text = FromUtf8("  spaced \r\n  out  ");
    for (bool compact : {false, true}) {
        TwXMLItem loaded;
        ASSERT_TRUE(LoadBytes(loaded, SaveToBytes(root, compact))) << compact;
        TwXMLItem expected;
        // Working on a copy keeps the root as it is for the second layout.
        expected.Assign(root);
        expected.GetSubItem(0)->text = "spaced \n out";
        EXPECT_EQ(Dump(loaded), Dump(expected)) << compact;
    }
}

TEST(TwXMLWriterTest, Encodings) {
    TwXMLItem root("r");
    root.text = FromUtf8("\xC5\x81\xC3\xB3\xC5\xBC");
    const std::string latin2 = SaveToBytes(root, true, "ISO-8859-2");
    // Each of the three letters takes one byte in ISO-8859-2, against two in UTF-8, and the
    // declaration names the encoding so that the reader can pick it up.
    EXPECT_EQ(latin2, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<r>\xA3\xF3\xBF</r>\n");
    TwXMLItem loaded;
    ASSERT_TRUE(LoadBytes(loaded, latin2));
    EXPECT_EQ(Utf8(loaded.text), Utf8(root.text));

    const std::string utf16 = SaveToBytes(root, true, "utf-16");
    // The output begins with the byte-order mark FF FE, then "<" with its low byte first. The
    // length 4 is given because the text contains a zero byte, which would otherwise end it.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    EXPECT_EQ(MessageOf([&] { SaveToBytes(root, true, "bogus"); }),
              "No codec found for encoding bogus.");
}

// Gives each test an empty folder of its own in the system's temporary directory. The process id
// in its name keeps programs running side by side apart.
class TwXMLFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tw_xml_file_test_" + std::to_string(::getpid()));
        // A folder left by an earlier run that had the same process id would upset the file
        // counts, so it is removed first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    TwString PathOf(const char* name) const { return FromUtf8((folder / name).string()); }
    // Counts every entry in the folder, so a temporary file left behind by saving shows up as
    // well.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                 std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder;
};

TEST_F(TwXMLFileTest, SavingReplacesTheFileOnlyWhenComplete) {
    TwXMLItem root("settings");
    root.SetAttributeInt("version", 1);
    SaveXmlToFile(root, PathOf("s.xml"), false, "utf-8");
    const std::string first = ReadFile(folder / "s.xml");
    EXPECT_EQ(first, SaveToBytes(root, false));
    // Narrow permissions are set on purpose, to show later that the file replacing this one takes
    // them over.
    std::filesystem::permissions(folder / "s.xml", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);

    // An empty name makes saving fail, and the target already exists. The old content must survive
    // both the plain and the compressed attempt.
    TwXMLItem broken("settings");
    broken.AddSubItem("");
    EXPECT_THROW(SaveXmlToFile(broken, PathOf("s.xml"), false, "utf-8"), TwException);
    EXPECT_THROW(broken.SaveCompressedToFile(PathOf("s.xml"), "utf-8"), TwException);
    EXPECT_EQ(ReadFile(folder / "s.xml"), first);
    // The failed attempts must also clean up after themselves and leave the saved file as the only
    // entry.
    EXPECT_EQ(FileCount(), 1u);

    root.SetAttributeInt("version", 2);
    SaveXmlToFile(root, PathOf("s.xml"), true, "utf-8");
    EXPECT_EQ(ReadFile(folder / "s.xml"), SaveToBytes(root, true));
    // Masking with perms::all leaves just the read, write and execute bits for the comparison.
    EXPECT_EQ(std::filesystem::status(folder / "s.xml").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(FileCount(), 1u);

    TwXMLItem loaded;
    loaded.LoadFromFile(PathOf("s.xml"));
    EXPECT_EQ(Dump(loaded), "settings version=\"2\"");

    const std::string expected =
        "File \"" + Utf8(PathOf("missing/s.xml")) + "\" could not be created. Make sure";
    // Only the beginning of the message is compared, up to the length of the expected text; what
    // follows is left open.
    EXPECT_EQ(MessageOf([&] {
                  SaveXmlToFile(root, PathOf("missing/s.xml"), false, "utf-8");
              }).substr(0, expected.size()),
              expected);
    EXPECT_THROW(loaded.LoadFromFile(PathOf("missing.xml")), TwException);
}

TEST_F(TwXMLFileTest, SavingThroughASymbolicLinkReplacesItsTarget) {
    TwXMLItem root("a");
    SaveXmlToFile(root, PathOf("real.xml"), true, "utf-8");
    std::filesystem::create_symlink(folder / "real.xml", folder / "link.xml");
    root.name = "b";
    // Simply renaming a new file over the link would turn it into a regular file and leave the
    // real one with the old content.
    SaveXmlToFile(root, PathOf("link.xml"), true, "utf-8");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.xml"));
    EXPECT_EQ(ReadFile(folder / "real.xml"), SaveToBytes(root, true));
}

TEST_F(TwXMLFileTest, CompressedFileLoadsWithTheFallbackLoader) {
    TwXMLItem root;
    BuildPreset(root);
    root.SaveCompressedToFile(PathOf("c.xml"), "utf-8");
    const std::string bytes = ReadFile(folder / "c.xml");
    // Guards the index below: on an empty file the test ends here instead of reading past the
    // string.
    ASSERT_GE(bytes.size(), 2u);
    // A plain XML file would begin with "<", so this byte shows that the content was compressed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    TwMemoryStream stream;
    WriteBytes(stream, bytes);
    TwXMLItem loaded;
    loaded.LoadCompressedOrPlain(stream);
    EXPECT_EQ(Dump(loaded), Dump(root));
}

TEST(TwXMLCompressedTest, LoadCompressedOrPlainFromTheSamePosition) {
    TwXMLItem root;
    BuildPreset(root);
    for (bool compressed : {true, false}) {
        TwMemoryStream stream;
        // Four bytes in front make the data start at position 4. If the first attempt fails, the
        // loader must go back there and not to 0, where "junk" would be read as XML.
        stream.Write("junk", 4);
        if (compressed) {
            root.SaveCompressed(stream, "utf-8");
        } else {
            root.Save(stream, false, "utf-8");
        }
        stream.Seek(4, TwStream::FromStart);
        TwXMLItem loaded;
        loaded.LoadCompressedOrPlain(stream);
        EXPECT_EQ(Dump(loaded), Dump(root)) << compressed;
    }
    TwMemoryStream garbage;
    // This is neither compressed data nor valid XML. The caller gets the XML error, not one about
    // decompression.
    WriteBytes(garbage, "<a></b>");
    TwXMLItem loaded;
    EXPECT_EQ(MessageOf([&] { loaded.LoadCompressedOrPlain(garbage); }),
              "Invalid file contents. Invalid closing element name.");
}

TEST(TwXMLCompressedTest, HexadecimalDataRoundTrips) {
    TwMemoryStream source;
    source.Write("\x0F\xA0", 2);
    TwXMLItem item("data");
    item.StoreDataAsText(source, false);
    // Each byte becomes two capital digits, the high half first: 0F and A0 give "0FA0".
    EXPECT_EQ(Utf8(item.text), "0FA0");

    struct ReadCase {
        const char* text;
        std::string bytes;
    };
    // An odd digit at the end is dropped, so "0FA" gives the single byte 0F. Small letters are
    // accepted, and an empty text gives no bytes.
    for (const ReadCase& readCase :
         {ReadCase{"0FA", "\x0F"}, ReadCase{"0fa0", "\x0F\xA0"}, ReadCase{"", ""}}) {
        item.text = readCase.text;
        TwMemoryStream target;
        // Data is written at the current position behind "ab", and the position then returns to 2,
        // so that the caller can read what was added.
        target.Write("ab", 2);
        item.ReadTextAsData(target, false);
        EXPECT_EQ(target.GetPosition(), 2);
        EXPECT_EQ(ContentOf(target), "ab" + readCase.bytes) << readCase.text;
    }
    item.text = "0G";
    TwMemoryStream target;
    EXPECT_EQ(MessageOf([&] { item.ReadTextAsData(target, false); }),
              "Invalid character to be converted to a number.");
}

TEST(TwXMLCompressedTest, CompressedHexadecimalTextRoundTrips) {
    std::string payload;
    for (int i = 0; i < 20000; ++i) {
        // The values repeat after 251 bytes, so the data compresses well while using nearly all
        // byte values.
        payload += static_cast<char>((i * 7) % 251);
    }
    TwMemoryStream source;
    WriteBytes(source, payload);
    TwXMLItem item("data");
    item.StoreDataAsText(source, true);
    const std::string hex = Utf8(item.text);
    EXPECT_EQ(hex.substr(0, 2), "78");
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Without compression the text would have 2 * 20000 = 40000 digits; anything shorter shows
    // that compression took place.
    EXPECT_LT(hex.size(), 2 * payload.size());
    TwMemoryStream target;
    item.ReadTextAsData(target, true);
    EXPECT_EQ(ContentOf(target), payload);

    TwXMLItem preset;
    BuildPreset(preset);
    TwXMLItem holder("default");
    for (bool compress : {true, false}) {
        holder.StoreItemAsText(preset, compress);
        TwMemoryStream xml;
        holder.ReadTextAsData(xml, compress);
        // Either way, the decoded bytes are the indented UTF-8 form of the item.
        EXPECT_EQ(ContentOf(xml), SaveToBytes(preset, false)) << compress;
        TwXMLItem loaded;
        // Loading works without a seek because ReadTextAsData leaves the stream where its data
        // begins.
        loaded.LoadCompressedOrPlain(xml);
        EXPECT_EQ(Dump(loaded), Dump(preset));
    }

    holder.StoreItemAsText(preset, true);
    // Forty digits are just the first 20 bytes of the compressed data, so it starts properly and
    // then breaks off.
    holder.text = holder.text.Substring(0, 40);
    TwMemoryStream truncated;
    EXPECT_EQ(MessageOf([&] { holder.ReadTextAsData(truncated, true); }),
              "Source compressed stream has invalid content.");
}

TEST(TwXMLCompressedTest, FloatTableRoundTripsAndWrongSizesGiveZeros) {
    float table[TwFloatTableSize];
    for (int i = 0; i < TwFloatTableSize; ++i) {
        table[i] = static_cast<float>(i) * 0.5f - 100.0f;
    }
    TwXMLItem item("curve");
    TwStoreContext storing(true, &item);
    StoreOrLoadFloatTable(table, storing);
    // Four bytes per float and two digits per byte make 8192 digits for 1024 values.
    EXPECT_EQ(item.text.GetLength(), 8192);
    // The first value is -100, whose bits are C2C80000. The lowest byte comes first in the text.
    EXPECT_EQ(Utf8(item.text.Substring(0, 8)), "0000C8C2");

    float loaded[TwFloatTableSize] = {};
    TwStoreContext loading(false, &item);
    StoreOrLoadFloatTable(loaded, loading);
    // Comparing memory instead of values demands that each bit survives, with no rounding through
    // decimal text.
    EXPECT_EQ(std::memcmp(loaded, table, sizeof(table)), 0);

    // Two digits fewer give 4095 bytes instead of 4096. The table is then not filled in part but
    // set to zero, replacing the values left by the load before.
    item.text = item.text.Substring(0, 8190);
    StoreOrLoadFloatTable(loaded, loading);
    for (float value : loaded) {
        ASSERT_EQ(value, 0.0f);
    }
}
