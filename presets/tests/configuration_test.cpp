// Tests of the configuration files: defaults without a file, keys kept on save, the root name,
// value parsing and damaged files kept beside the new ones.
#include "presets/configuration.h"

#include "presets/tests/presets_test_support.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Drives the configuration functions against files in the test's data folder and against elements
// built in memory, comparing saved files byte for byte and parsed trees by their dump. A store
// rewrites the whole document, so the checks look at the complete result and not only at the key
// that changed. This prefix opens the saved files, and a change in the writer's formatting
// therefore breaks the comparisons.
constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

class TwConfigurationTest : public TwPresetsHomeTest {
protected:
    fs::path PluginFile() const { return Data() / "TwPluginConfiguration.xml"; }

    static TwXMLItem* WithAttribute(TwXMLItem& item, const char* key, const char* value) {
        item.SetAttribute(key, value);
        return &item;
    }
};

TEST_F(TwConfigurationTest, WithoutAFileEveryKeyReadsItsDefault) {
    // The two defaults differ, off here and on below, so one fixed answer for missing keys could
    // not pass both checks.
    EXPECT_FALSE(LoadSurroundSetting());
    EXPECT_TRUE(LoadConfirmationEnabled());
    TwXMLItem configuration;
    EXPECT_EQ(LoadPluginConfiguration(configuration), TwDocumentFileState::Missing);
    // A missing file still yields a root with the right name, ready to be filled and saved.
    EXPECT_EQ(Dump(configuration), "Configuration");
    EXPECT_FALSE(fs::exists(PluginFile()));

    StoreSurroundSetting(true);
    // Only the stored key is written. The confirmation setting that was read as its default above
    // does not appear in the file.
    EXPECT_EQ(ReadFile(PluginFile()),
              std::string(Declaration) + "<Configuration Surround=\"1\"/>\n");
    EXPECT_TRUE(LoadSurroundSetting());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TwConfigurationTest, StoringOneKeyKeepsEveryOtherKey) {
    // The file holds a key and a child element that the two functions under test do not handle.
    // They must survive because a store replaces the file as a whole.
    WriteFileBytes(PluginFile(), std::string(Declaration) +
                                     "<Configuration OnlinePresetExchange=\"1\" Surround=\"1\" "
                                     "Unknown=\"kept\">\n\t<Extra a=\"b\"/>\n</Configuration>\n");
    StoreConfirmationEnabled(false);
    EXPECT_FALSE(LoadConfirmationEnabled());
    EXPECT_TRUE(LoadSurroundSetting());
    // The new key comes first although it was added last: the expected attributes stand in
    // alphabetical order.
    EXPECT_EQ(ReadFile(PluginFile()),
              std::string(Declaration) +
                  "<Configuration ConfirmationEnabled=\"0\" OnlinePresetExchange=\"1\" "
                  "Surround=\"1\" Unknown=\"kept\">\n\t<Extra a=\"b\"/>\n</Configuration>\n");
}

TEST_F(TwConfigurationTest, GlobalConfigurationLivesInTheModuleDataFolderUnderItsOwnRoot) {
    const TwString path = GetGlobalConfigurationPath(GetModuleDataPath("TwEqualizer"));
    const fs::path file = Data() / "Tarvelwork" / "TwEqualizer" / "GlobalConfiguration.xml";
    EXPECT_EQ(Utf8(path), file.string());

    // The save creates the data folder.
    TwXMLItem configuration;
    EXPECT_EQ(LoadGlobalConfiguration(path, configuration), TwDocumentFileState::Missing);
    WriteEditorModeName(configuration, "Knobs");
    SaveGlobalConfiguration(path, configuration);
    EXPECT_EQ(ReadFile(file), std::string(Declaration) + "<Configuration EditorMode=\"Knobs\"/>\n");

    // Another root name loads; the next save writes "Configuration".
    WriteFileBytes(file, "<Settings EditorMode=\" Sliders \"/>");
    TwXMLItem loaded;
    EXPECT_EQ(LoadGlobalConfiguration(path, loaded), TwDocumentFileState::Loaded);
    // Blanks around the name are trimmed when it is read, not when the file is loaded, which is
    // why the save below still writes them.
    EXPECT_EQ(Utf8(ReadEditorModeName(loaded)), "Sliders");
    SaveGlobalConfiguration(path, loaded);
    EXPECT_EQ(ReadFile(file),
              std::string(Declaration) + "<Configuration EditorMode=\" Sliders \"/>\n");
}

TEST_F(TwConfigurationTest, DamagedFileReadsAsDefaultsAndIsKeptBesideTheNextSave) {
    // The closing "/>" is missing. Both values are the opposite of their defaults, so the checks
    // below would notice anything taken from the damaged text.
    const std::string damaged = "<Configuration Surround=\"1\" ConfirmationEnabled=\"0\"";
    WriteFileBytes(PluginFile(), damaged);
    TwXMLItem configuration;
    // This attribute survives the failed load, so a filled element is no proof of success. Callers
    // have to look at the returned state.
    configuration.SetAttribute("Before", "x");
    EXPECT_EQ(LoadPluginConfiguration(configuration), TwDocumentFileState::Damaged);
    EXPECT_EQ(Dump(configuration), "Configuration Before=\"x\"");
    EXPECT_FALSE(LoadSurroundSetting());
    EXPECT_TRUE(LoadConfirmationEnabled());
    EXPECT_FALSE(Reports().empty());
    EXPECT_EQ(ReadFile(PluginFile()), damaged); // reading never writes

    // The save, not the read, puts the damaged bytes aside under the added suffix. The value
    // equals the default and is written all the same.
    StoreSurroundSetting(false);
    EXPECT_EQ(ReadFile(PluginFile().string() + ".damaged"), damaged);
    EXPECT_EQ(ReadFile(PluginFile()),
              std::string(Declaration) + "<Configuration Surround=\"0\"/>\n");
}

TEST_F(TwConfigurationTest, FlagsReadOnlyNumbers) {
    // Text with no number at its start, leading blanks aside, falls back to the default. Otherwise
    // only zero is false: "1x" and "-1" are on, "00" is off. Rows that use the default ignore
    // their expected value.
    const struct {
        const char* value; // null: no attribute
        bool expected;     // with the default true / with the default false when it applies
        bool usesDefault;
    } cases[] = {
        {nullptr, false, true},
        {"1", true, false},
        {"0", false, false},
        {"00", false, false},
        {"2", true, false},
        {" 1 ", true, false},
        {"-1", true, false},
        {"1x", true, false},
        {"", false, true},
        {"abc", false, true},
        {"-", false, true},
        {"nan", false, true},
        {"18446744073709551616", true, false}, // 2^64: not 0, whatever a 64-bit parse wraps to
    };
    for (const auto& test : cases) {
        TwXMLItem configuration("Configuration");
        if (test.value != nullptr) {
            configuration.SetAttribute("Surround", test.value);
        }
        const char* label = test.value != nullptr ? test.value : "(none)";
        if (test.usesDefault) {
            // Opposite defaults must give opposite results, which shows that the default itself
            // came back and not a fixed answer.
            EXPECT_TRUE(ReadConfigurationFlag(configuration, "Surround", true)) << label;
            EXPECT_FALSE(ReadConfigurationFlag(configuration, "Surround", false)) << label;
        } else {
            // With a readable number the default must have no influence, so both calls expect the
            // same result.
            EXPECT_EQ(ReadConfigurationFlag(configuration, "Surround", true), test.expected)
                << label;
            EXPECT_EQ(ReadConfigurationFlag(configuration, "Surround", false), test.expected)
                << label;
        }
    }
}

TEST_F(TwConfigurationTest, DefaultSizeReadsCommaOrSemicolonAndRefusesOutOfRangeValues) {
    EXPECT_EQ(Utf8(GetDefaultSizeKey("TwEqualizer")), "DefaultSizeTwEqualizer");
    // White space inside the name goes too, not only at its ends, since an XML attribute name
    // cannot contain any.
    EXPECT_EQ(Utf8(GetDefaultSizeKey(" Tw Auto\tPitch\n")), "DefaultSizeTwAutoPitch");

    // A width of 0 is refused while a height of 0 is accepted, and 16384 is still a valid width.
    // 99999999999 does not fit a 32-bit int and has to be refused as well.
    const struct {
        const char* value;
        bool found;
        int width;
        int height;
    } cases[] = {
        {"500,300", true, 500, 300},
        {"500;300", true, 500, 300},
        {" 640 ; 480 ", true, 640, 480},
        {"16384,0", true, 16384, 0},
        {"0,300", false, 0, 0},
        {"-5,300", false, 0, 0},
        {"16385,10", false, 0, 0},
        {"99999999999,1", false, 0, 0},
        {"500", false, 0, 0},
        {"500,x", false, 0, 0},
        {"5e2,300", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& test : cases) {
        TwXMLItem configuration("Configuration");
        configuration.SetAttribute("DefaultSizeTwEqualizer", test.value);
        // Starting at -1 shows that a refused value sets both results to 0 and does not leave the
        // caller's old numbers in place.
        int width = -1;
        int height = -1;
        EXPECT_EQ(ReadDefaultEditorSize(configuration, "TwEqualizer", width, height), test.found)
            << test.value;
        EXPECT_EQ(width, test.width) << test.value;
        EXPECT_EQ(height, test.height) << test.value;
    }

    TwXMLItem configuration("Configuration");
    // The blank in the name leads to the same key as "TwEqualizer", and the negative height is
    // stored as 0.
    WriteDefaultEditorSize(configuration, "Tw Equalizer", 800, -3);
    EXPECT_EQ(Dump(configuration), "Configuration DefaultSizeTwEqualizer=\"800,0\"");
}

TEST_F(TwConfigurationTest, DefaultSettingsRoundTripAsCompressedHexadecimal) {
    TwXMLItem settings("Settings");
    settings.SetAttribute("Gain", "0.500000");
    settings.AddSubItem("Band")->SetAttribute("Frequency", "1000");

    const TwString path = GetGlobalConfigurationPath(GetModuleDataPath("TwEqualizer"));
    TwXMLItem configuration;
    LoadGlobalConfiguration(path, configuration);
    StoreDefaultSettings(configuration, settings);
    // These are the two header bytes of a zlib stream written as hexadecimal text.
    EXPECT_EQ(Utf8(configuration.FindSubItem("DefaultSettings")->text).substr(0, 4), "78DA");
    SaveGlobalConfiguration(path, configuration);

    // Reading from disk into a fresh element takes the text through the XML writer and parser too,
    // not just through memory.
    TwXMLItem reloaded;
    ASSERT_EQ(LoadGlobalConfiguration(path, reloaded), TwDocumentFileState::Loaded);
    TwXMLItem restored;
    ASSERT_TRUE(ReadDefaultSettings(reloaded, restored));
    EXPECT_EQ(Dump(restored), Dump(settings));

    // No defaults, or defaults that do not decode: false, nothing partly read.
    TwXMLItem empty("Configuration");
    EXPECT_FALSE(ReadDefaultSettings(empty, restored));
    // The first text contains letters that are no hexadecimal digits, the second has valid digits
    // but no complete stream, and the third is empty.
    for (const char* text : {"78DAXX", "78DA0102", ""}) {
        TwXMLItem broken("Configuration");
        broken.AddSubItem("DefaultSettings")->text = text;
        EXPECT_FALSE(ReadDefaultSettings(broken, restored)) << text;
        // The target still holds the settings restored earlier, so a failed read must not clear it
        // either.
        EXPECT_EQ(Dump(restored), Dump(settings)) << text;
    }
    // Four reads failed, yet three reports are expected: a configuration that simply has no
    // defaults is nothing to report.
    EXPECT_EQ(Reports().size(), 3u);
}

// Earlier versions kept the settings as the element's own sub-tree: read as it stands, and
// replaced by the text form on the next store.
TEST_F(TwConfigurationTest, DefaultSettingsOfEarlierVersionsAreReadAndReplaced) {
    TwXMLItem configuration("Configuration");
    TwXMLItem* older = configuration.AddSubItem("DefaultSettings");
    older->SetAttribute("Gain", "0.250000");
    older->AddSubItem("Band")->SetAttribute("Frequency", "500");
    TwXMLItem restored;
    ASSERT_TRUE(ReadDefaultSettings(configuration, restored));
    EXPECT_EQ(Utf8(restored.GetAttribute("Gain")), "0.250000");
    ASSERT_NE(restored.FindSubItem("Band"), nullptr);

    TwXMLItem settings("Settings");
    settings.SetAttribute("Gain", "0.500000");
    StoreDefaultSettings(configuration, settings);
    const TwXMLItem* stored = configuration.FindSubItem("DefaultSettings");
    // The old attribute and child must be gone, or the element would carry both forms at once.
    EXPECT_EQ(stored->GetAttributeCount(), 0);
    EXPECT_EQ(stored->GetSubItemCount(), 0);
    ASSERT_TRUE(ReadDefaultSettings(configuration, restored));
    EXPECT_EQ(Dump(restored), Dump(settings));
    // Reading the older form is a normal case and must not be reported as damage.
    EXPECT_TRUE(Reports().empty());
}

} // namespace
