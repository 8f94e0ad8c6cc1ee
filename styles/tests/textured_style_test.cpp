// Tests of the textured style: choosing its pack by name, the built-in pack and the definition
// check.
#include "styles/textured/textured_style.h"

#include "streams/std_file_stream.h"
#include "styles/textured/built_in_pack.h"
#include "testing/expect_failure.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "xml/resource_library.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A style name and whether it may be used as a file name inside the style folder.
struct PlainNameCase {
    const char* name;
    bool plain;
};

class TwStyleNameTest : public ::testing::TestWithParam<PlainNameCase> {};

// A plain name is not empty, holds no slash or backslash and has no two dots in a row; a single
// dot by itself is refused too. Spaces and single dots inside a name are fine, as in "Night blue"
// and "v1.2".
TEST_P(TwStyleNameTest, OnlyPlainFileNamesAreAccepted) {
    EXPECT_EQ(TwIsPlainStyleName(GetParam().name), GetParam().plain) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, TwStyleNameTest,
    ::testing::Values(PlainNameCase{"Default", true}, PlainNameCase{"Night blue", true},
                      PlainNameCase{"v1.2", true}, PlainNameCase{"", false},
                      PlainNameCase{".", false}, PlainNameCase{"..", false},
                      PlainNameCase{"../Default", false}, PlainNameCase{"sub/Default", false},
                      PlainNameCase{"/etc/passwd", false}, PlainNameCase{"sub\\Default", false},
                      PlainNameCase{"a..b", false}));

// A style folder of small packs whose definition roots carry the attribute "marker" with the
// pack's name, so that a test sees which one was loaded.
class TwTexturedStyleSettingsTest : public ::testing::Test {
protected:
    // Point the style at the temporary folder before any test loads settings, so that installed
    // packs play no part.
    TwTexturedStyleSettingsTest() { style.SetFolder(folder.GetPath().c_str()); }

    // Writes a pack with a marker and four main colours but no elements. That is enough for
    // LoadSettings, while Initialize would fail on it for lack of a window element, so these tests
    // do not call it.
    void WritePack(const std::string& fileName) {
        TwResourceLibrary pack;
        pack.GetDirectory().name = "twstyle";
        pack.GetDirectory().SetAttribute("marker", fileName.c_str());
        for (const char* mainColor : {"maincolor0", "maincolor1", "maincolor2", "maincolor3"}) {
            pack.GetDirectory().SetAttribute(mainColor, "336699FF");
        }
        TwStdFileStream file((folder.GetPath() / fileName).c_str(),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        pack.SaveToStream(file);
        // Close the file here, so that the pack is complete on disk before a test loads it.
        file.Close();
    }

    std::string LoadedMarker() {
        return Utf8(style.GetResources().GetDirectory().GetAttribute("marker"));
    }

    // Null leaves the attribute out, while an empty string stores it with an empty value. Both
    // have to lead to the default pack.
    void Load(const char* styleName) {
        TwXMLItem settings;
        if (styleName != nullptr) {
            settings.SetAttribute("Style", styleName);
        }
        style.LoadSettings(settings);
    }

    TemporaryFolder folder{"tw_textured"};
    TwTexturedStyle style;
};

// The loaded pack is named with its extension, as written into the marker, and the current name is
// the same without it.
struct ChoiceCase {
    const char* styleName; // null: no "Style" attribute
    std::vector<std::string> packs;
    const char* loaded;
    const char* currentName;
};

class TwTexturedStyleChoiceTest : public TwTexturedStyleSettingsTest,
                                  public ::testing::WithParamInterface<ChoiceCase> {};

// The choice goes from the pack of the requested name to Default and then to the first pack in
// sorted order. Asking for "Gone" among Blue and amber ends at amber: there is no Default, and
// notes.txt does not count as a pack. A comparison by character codes would put the capital B
// first.
TEST_P(TwTexturedStyleChoiceTest, PicksThePackByNameThenDefaultThenFirst) {
    for (const std::string& pack : GetParam().packs) {
        WritePack(pack);
    }
    Load(GetParam().styleName);
    EXPECT_EQ(LoadedMarker(), GetParam().loaded);
    EXPECT_EQ(Utf8(style.GetCurrentStyleName()), GetParam().currentName);

    // The stored name is the one in use, not the one requested, so after falling back from "Gone"
    // the settings hold "Default".
    TwXMLItem stored;
    style.StoreSettings(stored);
    EXPECT_EQ(Utf8(stored.GetAttribute("Style")), GetParam().currentName);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TwTexturedStyleChoiceTest,
    ::testing::Values(
        ChoiceCase{"Night", {"Default.twrf", "Night.twrf"}, "Night.twrf", "Night"},
        ChoiceCase{nullptr, {"Default.twrf", "Night.twrf"}, "Default.twrf", "Default"},
        ChoiceCase{"", {"Default.twrf", "Night.twrf"}, "Default.twrf", "Default"},
        ChoiceCase{"Gone", {"Default.twrf", "Night.twrf"}, "Default.twrf", "Default"},
        // Sorted without regard to case: "amber" before "Blue".
        ChoiceCase{"Gone", {"Blue.twrf", "amber.twrf", "notes.txt"}, "amber.twrf", "amber"},
        // A name that reaches outside the folder is never opened.
        ChoiceCase{"../Night", {"Default.twrf", "Night.twrf"}, "Default.twrf", "Default"},
        ChoiceCase{"sub/Night", {"Default.twrf", "Night.twrf"}, "Default.twrf", "Default"}));

// Unlike in the cases above, the file named by the path really exists here. Falling back to
// Default therefore shows that the name was refused, not that the file was missing.
TEST_F(TwTexturedStyleSettingsTest, NameWithSeparatorDoesNotOpenAPackInASubfolder) {
    std::filesystem::create_directory(folder.GetPath() / "sub");
    WritePack("Default.twrf");
    WritePack("sub/Night.twrf");
    Load("sub/Night");
    EXPECT_EQ(LoadedMarker(), "Default.twrf");
}

// The loaded pack stays usable after its file is gone. The failed load must change neither the
// resources nor the current name.
TEST_F(TwTexturedStyleSettingsTest, FolderWithoutPacksFailsAndKeepsThePreviousPack) {
    WritePack("Night.twrf");
    Load("Night");
    std::filesystem::remove(folder.GetPath() / "Night.twrf");
    ExpectFailure([&] { Load("Night"); }, "No styles are available. Please reinstall the software.",
                  0);
    EXPECT_EQ(LoadedMarker(), "Night.twrf");
    EXPECT_EQ(Utf8(style.GetCurrentStyleName()), "Night");
}

// A missing pack leads to a fallback, but one that exists and cannot be read throws. The style
// must not switch to the new name before the new pack has been read.
TEST_F(TwTexturedStyleSettingsTest, UnreadablePackKeepsThePreviousPackAndName) {
    WritePack("Night.twrf");
    Load("Night");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream((folder.GetPath() / "Broken.twrf").string()) << "no pack";
    EXPECT_THROW(Load("Broken"), TwException);
    EXPECT_EQ(LoadedMarker(), "Night.twrf");
    EXPECT_EQ(Utf8(style.GetCurrentStyleName()), "Night");
}

TEST(TwTexturedStyleFolderTest, UserFolderWinsOnlyWhenItExists) {
    TemporaryHome home;
    TwTexturedStyle style;
    TwString folder;
    style.GetStyleFolder(folder);
    EXPECT_EQ(Utf8(folder), "/usr/local/share/TwTexturedStyles");

    const std::filesystem::path user = home.GetDataHome() / "TwTexturedStyles";
    // The folder appears between two queries on the same style, so the lookup has to check the
    // disk again and may not remember its first answer.
    std::filesystem::create_directory(user);
    style.GetStyleFolder(folder);
    EXPECT_EQ(Utf8(folder), user.string());

    // A folder set explicitly comes before the user folder, which still exists at this point.
    style.SetFolder("/elsewhere");
    style.GetStyleFolder(folder);
    EXPECT_EQ(Utf8(folder), "/elsewhere");
}

TEST(TwTexturedStyleTest, BuiltInPackHoldsEveryRequiredElement) {
    ASSERT_FALSE(TwGetBuiltInStylePack().empty());
    TwTexturedStyle style;
    // Nothing was loaded before, so Initialize has to bring in the built-in pack by itself. It
    // would throw if a required element were missing.
    style.Initialize(nullptr);
    ASSERT_TRUE(style.HasResources());
    EXPECT_NE(style.GetResources().GetDirectory().FindSubItem("window"), nullptr);
    EXPECT_NE(style.GetRenderer(nullptr), nullptr);

    TwStyleDescription description;
    style.GetDescription(description);
    EXPECT_EQ(Utf8(description.description), "Universal textured style using XML definition");
}

// Loads the built-in pack into a library, removes one element and saves the result to memory,
// which gives a well-formed pack with an incomplete definition. LoadResources accepts it, and the
// lack is reported only by Initialize.
TEST(TwTexturedStyleTest, DefinitionLackingAnElementFailsInitialize) {
    const auto bytes = TwGetBuiltInStylePack();
    TwMemoryStream source;
    source.AttachBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    TwResourceLibrary pack;
    pack.LoadFromMemory(source);
    pack.GetDirectory().RemoveSubItems("window");
    TwMemoryStream stream;
    pack.SaveToStream(stream);
    // Saving leaves the position at the end of the stream, so go back to the start before the
    // style reads from it.
    stream.Seek(0, TwStream::FromStart);

    TwTexturedStyle style;
    style.LoadResources(stream);
    ExpectFailure([&] { style.Initialize(nullptr); }, "Could not find required subitem (window).",
                  0);
}

TEST(TwTexturedStyleTest, AppendExtensionAndConfigurationPath) {
    // The temporary home has to exist before the path is asked for, because the expected path lies
    // in its data folder.
    TemporaryHome home;
    EXPECT_EQ(Utf8(AppendExtension("Default", "twrf")), "Default.twrf");
    EXPECT_EQ(Utf8(GetPluginConfigurationPath()),
              (home.GetDataHome() / "TwPluginConfiguration.xml").string());
}

} // namespace
