// Tests of presets files: golden files compressed and written back, the compression walk, the
// flat preset order and damaged files kept beside the new ones.
#include "presets/preset_files.h"

#include "presets/preset_manager.h"
#include "presets/tests/presets_test_support.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Supplies the tests with input in two ways. Install copies a golden file into the folder that
// Data() returns, so a save overwrites the copy and the golden file stays usable as the expected
// result. Parse builds an element straight from text for tests that need no file on disk.
class TwPresetFilesTest : public TwPresetsHomeTest {
protected:
    // Copies a data file into the application-data folder and returns its new path.
    fs::path Install(const char* dataName, const char* fileName = "TwAnalyzerpresets.xml") {
        const fs::path path = Data() / fileName;
        WriteFileBytes(path, DataFile(dataName));
        return path;
    }

    // A void function, because ASSERT_TRUE returns from the function it stands in: a failed load
    // ends Parse, not the test that called it. After Write the stream stands at its end, so it is
    // rewound before Load reads it.
    static void Parse(TwXMLItem& item, const std::string& text) {
        TwMemoryStream stream;
        stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
        stream.Seek(0, TwStream::FromStart);
        ASSERT_TRUE(item.Load(stream));
    }
};

TEST_F(TwPresetFilesTest, GoldenFilesCompressAndWriteBackByteForByte) {
    const struct {
        const char* input;
        const char* expected;
        int converted;
    } cases[] = {
        // Named plain presets at every depth are compressed; the compressed one stays as it was.
        {"plain_presets.xml", "compressed_presets.xml", 3},
        {"compressed_presets.xml", "compressed_presets.xml", 0},
        // The first preset has no name: nothing is compressed, the named one after it included.
        {"nameless_presets.xml", "nameless_presets.xml", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input);
        const fs::path path = Install(test.input);
        TwXMLItem document;
        ASSERT_EQ(LoadPresetsFile(PathText(path), document), TwDocumentFileState::Loaded);
        // The count is taken on a copy, so the document handed to SavePresetsFile is still as
        // loaded. The compressed bytes expected for plain_presets.xml therefore prove that the
        // save compresses by itself.
        TwXMLItem copy;
        copy.Assign(document);
        EXPECT_EQ(CompressPresets(copy), test.converted);

        SavePresetsFile(document, PathText(path));
        EXPECT_EQ(ReadFile(path), DataFile(test.expected));
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TwPresetFilesTest, CompressedPresetKeepsNameAndExchangeIndexAndInflatesToTheOldElement) {
    const struct {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {"gain=\"0.5\" name=\"Warm\"", "preset compressed=\"1\" name=\"Warm\": 78DA"},
        // The exchange's mark of a sent or received preset stays readable on the element.
        {"ExchangeIndex=\"4\" gain=\"0.5\" name=\"Warm\"",
         "preset compressed=\"1\" ExchangeIndex=\"4\" name=\"Warm\": 78DA"},
    };
    for (const auto& test : cases) {
        TwXMLItem document;
        // The preset lies in a folder, so the walk has to descend to reach it, and it carries an
        // attribute, a child element and text, so that a loss of any of the three shows after
        // decoding.
        Parse(document, std::string("<presets><Directory Name=\"d\"><preset ") + test.attributes +
                            "><Band f=\"1\"/>note</preset></Directory></presets>");
        // Taken before CompressPresets, which rewrites the element in place and leaves nothing
        // plain to compare with.
        TwXMLItem original;
        original.Assign(*document.GetSubItem(0)->GetSubItem(0));

        ASSERT_EQ(CompressPresets(document), 1);
        const TwXMLItem& preset = *document.GetSubItem(0)->GetSubItem(0);
        // Only the start is compared: the name, the exchange index and the first two bytes of the
        // data are fixed, the remaining compressed bytes are not. The gain attribute is missing
        // here because it has moved into the compressed text.
        const std::string expected = test.expected;
        EXPECT_EQ(Dump(preset).substr(0, expected.size()), expected);
        EXPECT_EQ(preset.GetSubItemCount(), 0);

        TwXMLItem decoded;
        TwDecodeCompressedPreset(preset, decoded);
        EXPECT_EQ(Dump(decoded), Dump(original));
    }
}

TEST_F(TwPresetFilesTest, CompressionStopsAtTheFirstNamelessPreset) {
    TwXMLItem document;
    Parse(document,
          "<p><preset name=\"A\" v=\"1\"/><preset v=\"2\"/><preset name=\"B\" v=\"3\"/></p>");
    // The result is 0 although preset A has been compressed, as the next check shows. A walk cut
    // short by a nameless preset reports no conversions, so 0 does not mean that the document is
    // unchanged.
    EXPECT_EQ(CompressPresets(document), 0);
    EXPECT_NE(document.GetSubItem(0)->FindAttribute("compressed"), nullptr);
    EXPECT_EQ(Dump(*document.GetSubItem(1)), "preset v=\"2\"");
    // B has a name and could be compressed, but it stands after the nameless preset, where the
    // walk has already ended.
    EXPECT_EQ(Dump(*document.GetSubItem(2)), "preset name=\"B\" v=\"3\"");
}

TEST_F(TwPresetFilesTest, FlatOrderIsDocumentOrderThroughFoldersWhateverTheRootName) {
    for (const char* root : {"presets", "TwAnalyzerpresets", "TwAnalyzerpresetspresets"}) {
        const std::string name(root);
        TwXMLItem document;
        // The element names differ in case on purpose; PRESET, Preset and preset are all
        // collected. Folders are entered where they stand: a, then b in x, then c in y, then d
        // after both folders close. Visiting the presets of a level before its folders would give
        // "adbc".
        Parse(document, "<" + name +
                            "><PRESET name=\"a\"/><Directory Name=\"x\"><preset name=\"b\"/>"
                            "<Directory Name=\"y\"><Preset name=\"c\"/></Directory></Directory>"
                            "<preset name=\"d\"/></" +
                            name + ">");
        TwList<TwXMLItem*> presets;
        CollectPresetItems(document, presets);
        std::string order;
        for (TwXMLItem* preset : presets) {
            order += Utf8(preset->GetAttribute("name"));
        }
        EXPECT_EQ(order, "abcd") << root;
    }
}

TEST_F(TwPresetFilesTest, DamagedFileIsReportedAndKeptBesideTheNextSave) {
    const fs::path path = Data() / "TwEqualizerpresets.xml";
    // The text breaks off inside the preset, so the parser has already met the root and preset A
    // when it fails.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<presets><preset name=\"A\">";
    WriteFileBytes(path, damaged);

    // The root name is set beforehand so that the dump after the failed load can show that neither
    // the name nor the content was replaced.
    TwXMLItem document("TwEqualizerpresetspresets");
    TwString failure;
    EXPECT_EQ(LoadPresetsFile(PathText(path), document, &failure), TwDocumentFileState::Damaged);
    EXPECT_FALSE(failure.IsEmpty());
    // An ASSERT, because the next line reads the first report and must not run on an empty list.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find(path.string()), std::string::npos);
    // Nothing partly read reaches the document.
    EXPECT_EQ(Dump(document), "TwEqualizerpresetspresets");

    document.AddSubItem("preset")->SetAttribute("name", "New");
    SavePresetsFile(document, PathText(path));
    // The save must move the unreadable bytes aside unchanged before the new document takes over
    // the path.
    EXPECT_EQ(ReadFile(path.string() + ".damaged"), damaged);
    TwXMLItem reread;
    EXPECT_EQ(LoadPresetsFile(PathText(path), reread), TwDocumentFileState::Loaded);
    EXPECT_EQ(reread.GetSubItemCount(), 1);

    // A good file is simply replaced; a second damaged one takes the next free name.
    SavePresetsFile(document, PathText(path));
    EXPECT_FALSE(fs::exists(path.string() + ".damaged2"));
    // An empty file counts as damaged too. Since ".damaged" is taken by the first copy, this one
    // goes to ".damaged2", and the first copy keeps its bytes.
    WriteFileBytes(path, "");
    SavePresetsFile(document, PathText(path));
    EXPECT_TRUE(fs::exists(path.string() + ".damaged2"));
    EXPECT_EQ(ReadFile(path.string() + ".damaged"), damaged);
}

TEST_F(TwPresetFilesTest, MissingFileLeavesTheDocumentAndSaveCreatesTheFolder) {
    // The test creates neither "new" nor "folder", so the save has to make two levels. A missing
    // file is a normal state, unlike a damaged one: the load files no report.
    const fs::path path = Data() / "new" / "folder" / "twcolorpresets.xml";
    TwXMLItem document("twcolorpresetspresets");
    EXPECT_EQ(LoadPresetsFile(PathText(path), document), TwDocumentFileState::Missing);
    EXPECT_TRUE(Reports().empty());

    SavePresetsFile(document, PathText(path));
    EXPECT_EQ(ReadFile(path),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<twcolorpresetspresets/>\n");
}

} // namespace
