// Export and import of preset folders: the round trip, damaged and hostile files, a failed save.
#include "presets/preset_folder_files.h"
#include "presets_test_support.h"

#include "foundation/core/exception.h"
#include "presets/factory_presets.h"
#include "presets/preset_files.h"
#include "streams/memory_stream.h"
#include "xml/document_file.h"

#include <filesystem>
#include <string>

namespace {

// Keeps the files of each test in the folder of Data(): Path gives a name there as the TwString
// that the export, import and seeding calls take, and Parse turns literal XML into an element.
class PresetFolderFilesTest : public TwPresetsHomeTest {
protected:
    TwString Path(const char* name) const { return PathText(Data() / name); }

    static void Parse(const std::string& xml, TwXMLItem& item) {
        TwMemoryStream stream;
        stream.Write(xml.data(), static_cast<std::int32_t>(xml.size()));
        stream.Seek(0, TwStream::FromStart);
        item.Load(stream);
    }
};

// The tests address this library by position: sub-item 0 is Drums with one preset and the folder
// Kicks, sub-item 1 is Target with one old preset. The line breaks between the elements do not
// count as sub-items.
const char* const Library = R"(<presets><Directory Name="Drums"><preset Gain="3"/>
<Directory Name="Kicks"><preset Level="1"/></Directory></Directory>
<Directory Name="Target"><preset Old="1"/></Directory></presets>)";

TEST_F(PresetFolderFilesTest, ExportedFolderImportsEqualIntoAnotherFolder) {
    TwXMLItem document;
    Parse(Library, document);
    TwExportPresetFolder(*document.GetSubItem(0), Path("drums.twpresets"));
    TwXMLItem loaded;
    TwReadPresetFolderFile(Path("drums.twpresets"), loaded);
    // The presets of Library have no name attribute, and the equal dumps show that reading the
    // file back gives them none.
    EXPECT_EQ(Dump(loaded), Dump(*document.GetSubItem(0)));

    // A reference into the document, so the import changes the document itself, which is then
    // compared with the stored file.
    TwXMLItem& target = *document.GetSubItem(1);
    TwImportPresetFolder(target, loaded, document, Path("TwTestpresets.xml"));
    EXPECT_EQ(Utf8(target.GetAttribute("Name")), "Target");
    // Import replaces the content and keeps the folder's own name: the old preset is gone, and the
    // two sub-items are the preset and the folder Kicks from Drums. Adding to the content would
    // give three.
    ASSERT_EQ(target.GetSubItemCount(), 2);
    EXPECT_EQ(Utf8(target.GetSubItem(0)->GetAttribute("Gain")), "3");
    EXPECT_EQ(Utf8(target.GetSubItem(1)->GetAttribute("Name")), "Kicks");
    TwXMLItem stored;
    ASSERT_EQ(LoadPresetsFile(Path("TwTestpresets.xml"), stored), TwDocumentFileState::Loaded);
    EXPECT_EQ(Dump(stored), Dump(document));
}

TEST_F(PresetFolderFilesTest, DamagedAndOversizedFilesImportNothingAndSayWhy) {
    std::string deep;
    for (int i = 0; i < 40; ++i) {
        deep += "<Directory Name='d'>";
    }
    for (int i = 0; i < 40; ++i) {
        deep += "</Directory>";
    }
    std::string many = "<r>";
    // With the root element the file holds TwPresetFolderMaxElements + 1 elements, which is
    // refused although the XML is well formed.
    for (int i = 0; i < TwPresetFolderMaxElements; ++i) {
        many += "<preset/>";
    }
    many += "</r>";
    const struct {
        const char* file;
        std::string bytes; // empty: no file
        const char* reason;
    } cases[] = {
        {"missing.twpresets", "", "does not exist"},
        {"cut.twpresets", "<Directory Name='a'><preset name='x'/>", "damaged"},
        {"empty.twpresets", " ", "damaged"},
        {"deep.twpresets", "<r>" + deep + "</r>", "nested too deeply"},
        {"many.twpresets", many, "too many entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The missing file case writes nothing, so the case of a file without content has to carry
        // a blank to be written at all.
        if (!c.bytes.empty()) {
            WriteFileBytes(Data() / c.file, c.bytes);
        }
        TwXMLItem loaded;
        try {
            TwReadPresetFolderFile(Path(c.file), loaded);
            ADD_FAILURE() << "no exception";
        } catch (const TwException& exception) {
            EXPECT_NE(Utf8(exception.GetMessage()).find(c.reason), std::string::npos)
                << Utf8(exception.GetMessage());
        }
        // Holds for the well-formed files as well: a file that is too deep or too long must leave
        // nothing behind in the caller's element.
        EXPECT_EQ(loaded.GetSubItemCount(), 0);
    }
}

TEST_F(PresetFolderFilesTest, EscapingCollidingAndMissingNamesAreRenamed) {
    // The literal is split because a raw string does not translate escapes; the control character
    // needs an ordinary literal between two raw ones.
    WriteFileBytes(Data() / "names.twpresets",
                   R"(<r><Directory Name="../up"/><Directory Name="a/b"/><Directory Name="A/B"/>
<Directory Name=".."/><Directory/><preset name="Bass"/><preset name="bass"/>
<preset name=")"
                   "\x01"
                   R"("/></r>)");
    TwXMLItem loaded;
    TwReadPresetFolderFile(Path("names.twpresets"), loaded);
    std::vector<std::string> names;
    for (int i = 0; i < loaded.GetSubItemCount(); ++i) {
        const TwXMLItem& item = *loaded.GetSubItem(i);
        names.push_back(Utf8(item.GetAttribute(item.FindAttribute("Name") ? "Name" : "name")));
    }
    // Slashes become underscores, so "a/b" gives "a_b" and "A/B" gives "A_B", which collides when
    // case is ignored and gets " (2)". The name ".." shrinks to "_", a folder without a name
    // becomes "Folder", and a preset whose name is only a control character becomes "Preset".
    EXPECT_EQ(names, (std::vector<std::string>{".._up", "a_b", "A_B (2)", "_", "Folder", "Bass",
                                               "bass (2)", "Preset"}));
}

TEST_F(PresetFolderFilesTest, FailedSaveGivesTheFolderItsContentBack) {
    TwXMLItem document;
    Parse(Library, document);
    const std::string before = Dump(document);
    TwXMLItem loaded("r");
    loaded.AddSubItem("preset")->SetAttribute("name", "New");
    // A folder with the name of the presets file occupies the path, so the file cannot be written
    // there and the import fails at its save.
    std::filesystem::create_directories(Data() / "blocked" / "TwTestpresets.xml");
    EXPECT_THROW(TwImportPresetFolder(*document.GetSubItem(1), loaded, document,
                                      PathText(Data() / "blocked" / "TwTestpresets.xml")),
                 TwException);
    EXPECT_EQ(Dump(document), before);
}

} // namespace

namespace {

TEST_F(PresetFolderFilesTest, FactoryPresetsSeedOnlyAMissingUserFile) {
    WriteFileBytes(Data() / "damaged.xml", "<presets><preset name='a'>");
    WriteFileBytes(Data() / "factory.xml", R"(<presets><preset name="Warm"/></presets>)");
    // The order matters: the absent and the damaged candidate come first, so success shows that
    // both are passed over and the third one is used.
    TwStringList candidates;
    candidates.Add(Path("absent.xml"));
    candidates.Add(Path("damaged.xml"));
    candidates.Add(Path("factory.xml"));
    EXPECT_TRUE(TwSeedFactoryPresets(Path("TwTestpresets.xml"), candidates));
    TwXMLItem stored;
    ASSERT_EQ(LoadPresetsFile(Path("TwTestpresets.xml"), stored), TwDocumentFileState::Loaded);
    ASSERT_EQ(stored.GetSubItemCount(), 1);
    EXPECT_EQ(Utf8(stored.GetSubItem(0)->GetAttribute("name")), "Warm");

    // An existing user file blocks seeding even when it cannot be read. The usable factory.xml is
    // still among the candidates, yet the result is false and the cut bytes stay as they are.
    WriteFileBytes(Data() / "TwTestpresets.xml", "<presets><preset name='cut'");
    EXPECT_FALSE(TwSeedFactoryPresets(Path("TwTestpresets.xml"), candidates));
    EXPECT_EQ(ReadFile(Data() / "TwTestpresets.xml"), "<presets><preset name='cut'");
    // The first path is built from the module's folder and the given name followed by
    // "presets.xml"; further paths are allowed but not checked.
    const TwStringList paths = TwFactoryPresetsPaths("/opt/x/TwTest.so", "TwTest");
    ASSERT_GE(paths.Count(), 1);
    EXPECT_EQ(Utf8(paths[0]), "/opt/x/TwTestpresets.xml");
}

} // namespace

namespace {

// Many presets of one name on one level: each gets its own number, without a search per name.
TEST_F(PresetFolderFilesTest, ManyEqualNamesGetRisingNumbers) {
    std::string file = "<r>";
    for (int i = 0; i < 3000; ++i) {
        file += "<preset name=\"Pad\"/>";
    }
    file += "<preset name=\"Pad (2)\"/></r>";
    WriteFileBytes(Data() / "many.twpresets", file);
    TwXMLItem loaded;
    TwReadPresetFolderFile(Path("many.twpresets"), loaded);
    ASSERT_EQ(loaded.GetSubItemCount(), 3001);
    // The first Pad keeps its name and the one at index i gets the number i + 1, so index 1
    // becomes "Pad (2)" and index 2999 becomes "Pad (3000)".
    EXPECT_EQ(Utf8(loaded.GetSubItem(1)->GetAttribute("name")), "Pad (2)");
    EXPECT_EQ(Utf8(loaded.GetSubItem(2999)->GetAttribute("name")), "Pad (3000)");
    // Its own name was already given to index 1. The whole text "Pad (2)" serves as the base for a
    // new number, so it does not continue the row as "Pad (3001)".
    EXPECT_EQ(Utf8(loaded.GetSubItem(3000)->GetAttribute("name")), "Pad (2) (2)");
}

} // namespace
