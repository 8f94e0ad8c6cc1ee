// Tests of the plug-in object: parameter access over the adapters, lookup by identifier, and the
// defaults and presets kept in files.
#include "plugin/tests/recording_plugin.h"

#include "streams/memory_stream.h"
#include "xml/resource_library.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include "testing/open_audio_plugin.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// A plug-in with three adapters: "Gain" (1 value), a band with section "Band 1" (2 values) and a
// prefixed one, numbered 0, 1-2 and 3.
class ParameterPlugin : public TwRecordingPlugin {
public:
    // The order of the AddAutomationAdapter calls decides the flat indexes that the tests below
    // hard-code. An adapter put in front of another one shifts the index of each value behind it.
    ParameterPlugin() {
        gainParameter = new TwTestParameter({"Gain"});
        band = new TwTestParameter({"Frequency", "Q"});
        band->SetBaseSection("Band 1");
        prefixed = new TwTestParameter({"Depth"});
        prefixed->SetPrefix("MultiParameter 1");
        AddAutomationAdapter(gainParameter);
        AddAutomationAdapter(band);
        AddAutomationAdapter(prefixed);
        UpdateAutomationAdapters();
    }

    // Stores one attribute; loading takes it back.
    void Store(TwStoreContext& context) override {
        // One method serves both directions, and context.storing picks which. The value written is
        // fixed, so a test that later reads "0.750000" knows that the text went through the file
        // and was not left over from a member.
        if (context.storing) {
            context.item->SetAttribute("level", TwString("0.750000"));
        } else {
            loadedLevel = context.item->GetAttribute("level");
        }
    }

    TwTestParameter* gainParameter;
    TwTestParameter* band;
    TwTestParameter* prefixed;
    // Stays empty until a load has called Store, so a test can compare it with "" to show that no
    // settings were taken.
    TwString loadedLevel;
};

// Points the module's data folder at a fresh temporary folder for one test.
class TwAudioPluginDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("tw_audio_plugin_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, because several tests
        // start by expecting that no configuration file exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The callback below captures nothing, so it can reach the path only through a static
        // member. The path is stored before the access is registered.
        currentFolder = folder.string();
        TwAudioPluginModuleAccess access;
        access.getDataFolder = [] { return TwString(currentFolder.c_str()).Substring(0, 4096); };
        TwSetAudioPluginModuleAccess(access);
    }
    void TearDown() override {
        // A default-constructed access takes the folder away again. Tests outside this fixture
        // count on that, such as the one that expects defaults to be neither read nor written.
        TwSetAudioPluginModuleAccess(TwAudioPluginModuleAccess());
        std::filesystem::remove_all(folder);
    }
    // Replaces the whole file. The stream is a temporary that is destroyed at the end of the
    // statement, so the text is flushed and closed before the plug-in reads it.
    void WriteConfiguration(const std::string& xml) {
        std::ofstream(folder / "GlobalConfiguration.xml") << xml;
    }

    std::filesystem::path folder;
    static inline std::string currentFolder;
};

} // namespace

TEST(TwAudioPluginTest, ConstructionDefaults) {
    TwOpenAudioPlugin plugin;
    EXPECT_EQ(Utf8(plugin.vendor), "Tarvelwork");
    EXPECT_TRUE(plugin.name.IsEmpty());
    EXPECT_EQ(plugin.GetParameterCount(), 0);
    EXPECT_EQ(plugin.channelsPerBus, 2);
    EXPECT_EQ(plugin.automationProtectionLength, 256);
    EXPECT_EQ(plugin.GetTailSize(), -1);
    EXPECT_EQ(plugin.GetOutputLimit(), -1.0);
    EXPECT_TRUE(plugin.GetPresetList().IsEmpty()); // no module resources registered
    // Parameter access without adapters answers neutral values.
    EXPECT_EQ(plugin.GetParameter(0), 0.0);
    EXPECT_TRUE(plugin.GetParameterName(5).IsEmpty());
    // Index 0 is also the answer when nothing matches, even here where there are no parameters. A
    // caller cannot tell it from a match on the first parameter.
    EXPECT_EQ(plugin.FindParameterByID("Gain"), 0);
}

TEST(TwAudioPluginTest, FlatIndexesReachTheRightAdapterAndSubIndex) {
    ParameterPlugin plugin;
    // Both counts agree only because no temporary adapter is present.
    // TemporaryAdaptersAreHiddenAndRemoved shows them drift apart.
    EXPECT_EQ(plugin.GetParameterCount(), 4);
    EXPECT_EQ(plugin.totalValueCount, 4);
    plugin.SetParameter(0, 0.1, 0);
    plugin.SetParameter(1, 0.2, 0);
    // Flat index 2 is the second value of the band: the band starts at 1, so the sub-index is 2 -
    // 1 = 1. The flag stores the value without a notification.
    plugin.SetParameter(2, 0.3, TwParameterQuiet);
    plugin.SetParameter(3, 0.4, 0);
    // With four values the valid indexes are 0 to 3. Writes at 4 and -1 are dropped, and the
    // checks below would show a 0.5 if one had landed in an adapter.
    plugin.SetParameter(4, 0.5, 0); // beyond the last adapter
    plugin.SetParameter(-1, 0.5, 0);
    EXPECT_EQ(plugin.gainParameter->values[0], 0.1);
    EXPECT_EQ(plugin.band->values, (std::vector<double>{0.2, 0.3}));
    EXPECT_EQ(plugin.prefixed->values[0], 0.4);
    EXPECT_EQ(plugin.band->notifications, 1); // the quiet write told no one
    EXPECT_DOUBLE_EQ(plugin.GetParameter(2), 0.3);
    EXPECT_EQ(plugin.GetParameterType(1), 2);

    EXPECT_EQ(Utf8(plugin.GetParameterName(0)), "Gain");
    // The full name is the section followed by the value's own name, "Band 1" and "Q".
    // GetParameterNameWithoutSection gives the second part alone. A prefix, as on index 3, goes in
    // front of the name in the same way and is part of the identifier too.
    EXPECT_EQ(Utf8(plugin.GetParameterName(2)), "Band 1 Q");
    EXPECT_EQ(Utf8(plugin.GetParameterShortName(2)), "Band 1 Q");
    EXPECT_EQ(Utf8(plugin.GetParameterNameWithoutSection(2)), "Q");
    EXPECT_EQ(Utf8(plugin.GetParameterSection(1)), "Band 1");
    EXPECT_EQ(Utf8(plugin.GetParameterID(1)), "Band 1 Frequency");
    EXPECT_EQ(Utf8(plugin.GetParameterName(3)), "MultiParameter 1 Depth");
    EXPECT_EQ(Utf8(plugin.GetParameterID(3)), "MultiParameter 1 Depth");
}

TEST(TwAudioPluginTest, HostValuesAreClampedAndNaNIgnored) {
    ParameterPlugin plugin;
    plugin.SetParameter(0, 0.5, 0);
    // A NaN compares false with both limits, so a plain clamp could let it through. The write has
    // to be dropped as a whole, which leaves the earlier 0.5.
    plugin.SetParameter(0, std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(plugin.gainParameter->values[0], 0.5);
    plugin.SetParameter(0, 7.0, 0);
    EXPECT_EQ(plugin.gainParameter->values[0], 1.0);
    // The comparing variant clamps as well: -3.0 becomes 0.0, which differs from the stored 1.0
    // and is therefore written.
    plugin.SetParameterIfChanged(0, -3.0, 0);
    EXPECT_EQ(plugin.gainParameter->values[0], 0.0);
}

TEST(TwAudioPluginTest, SetParameterIfChangedIgnoresDifferencesUpTo1e7) {
    ParameterPlugin plugin;
    plugin.SetParameter(0, 0.5, 0);
    // The first write has already notified, so later counts are measured from here.
    const int before = plugin.gainParameter->notifications;
    // A difference of 0.9e-7 is below the threshold of 1e-7, so the value is neither stored nor
    // announced. The next call is still compared with 0.5, and its 2e-7 is enough to be written.
    plugin.SetParameterIfChanged(0, 0.5 + 0.9e-7, 0);
    EXPECT_EQ(plugin.gainParameter->notifications, before);
    EXPECT_EQ(plugin.gainParameter->values[0], 0.5);
    plugin.SetParameterIfChanged(0, 0.5 + 2e-7, 0);
    EXPECT_EQ(plugin.gainParameter->notifications, before + 1);
}

TEST(TwAudioPluginTest, FindParameterByIDExactBandOneAndBestScore) {
    ParameterPlugin plugin;
    EXPECT_EQ(plugin.FindParameterByID("Gain"), 0);
    EXPECT_EQ(plugin.FindParameterByID("band 1 q"), 2);  // the table ignores ASCII case
    // No parameter has the bare identifier "Frequency". The lookup finds it by trying the first
    // band, so identifiers without a section still resolve.
    EXPECT_EQ(plugin.FindParameterByID("Frequency"), 1); // "Band 1 " + identifier
    EXPECT_EQ(plugin.FindParameterByID("MultiParameter 1 Depth"), 3);
    // Neither an exact match nor the "Band 1 " form fits, so the closest wording wins, here
    // "MultiParameter 1 Depth". An empty identifier and one without any likeness both end at 0.
    EXPECT_EQ(plugin.FindParameterByID("Deep"), 3); // best word score
    EXPECT_EQ(plugin.FindParameterByID(""), 0);
    EXPECT_EQ(plugin.FindParameterByID("zzz"), 0); // nothing scores
}

TEST(TwAudioPluginTest, TemporaryAdaptersAreHiddenAndRemoved) {
    ParameterPlugin plugin;
    auto* temporary = new TwTestParameter({"Extra"}, true);
    plugin.AddTemporaryAutomationAdapter(temporary);
    // The adapter lists are brought up to date after the addition, before the counts are read.
    plugin.UpdateAutomationAdapters();
    // The temporary value is counted in the total, 4 + 1 = 5, but not in GetParameterCount. It can
    // still be reached by its flat index 4, behind the permanent ones.
    EXPECT_EQ(plugin.totalValueCount, 5);
    EXPECT_EQ(plugin.GetParameterCount(), 4);
    // The single entry belongs to the temporary adapter, since the list is empty again once that
    // adapter is gone.
    EXPECT_EQ(plugin.smoothedEntries.Count(), 1);
    EXPECT_EQ(Utf8(plugin.GetParameterName(4)), "Extra");
    // Removal brings the counts and the smoothed list up to date by itself; no further
    // UpdateAutomationAdapters call is needed. The local pointer is not used after this.
    plugin.DestroyTemporaryAutomationAdapters();
    EXPECT_EQ(plugin.GetAutomationAdapterCount(), 3);
    EXPECT_EQ(plugin.totalValueCount, 4);
    EXPECT_TRUE(plugin.smoothedEntries.IsEmpty());
    EXPECT_TRUE(plugin.GetParameterName(4).IsEmpty());
}

TEST_F(TwAudioPluginDefaultsTest, DefaultEditorSizeRoundTripsAndReadsSemicolons) {
    ParameterPlugin plugin;
    // The name becomes part of the attribute name with its space dropped: "Tw Equalizer" is kept
    // under "DefaultSizeTwEqualizer". Plug-ins with different names can thus share one
    // configuration file.
    plugin.name = "Tw Equalizer";
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 0);
    plugin.SetDefaultEditorSize({640, 480});
    const TwEditorSize size = plugin.GetDefaultEditorSize();
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);

    // Reads the file without the plug-in, which pins the stored form: root name, attribute name,
    // and two numbers with six decimals joined by a comma. A change to any of them would lose
    // sizes that are already saved.
    TwXMLItem configuration;
    configuration.LoadFromFile((folder / "GlobalConfiguration.xml").string().c_str());
    EXPECT_EQ(Utf8(configuration.name), "Configuration");
    EXPECT_EQ(Utf8(configuration.GetAttribute("DefaultSizeTwEqualizer")), "640.000000,480.000000");

    // Both separators are accepted on reading, though only the comma is written. The new size
    // shows at once, so each query goes back to the file.
    WriteConfiguration("<Configuration DefaultSizeTwEqualizer=\"700;350\"/>");
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 700);
    EXPECT_EQ(plugin.GetDefaultEditorSize().height, 350);
    // Neither a NaN nor a negative number may become a window size. Each of them reads as 0, the
    // same answer as for a size that was never stored.
    WriteConfiguration("<Configuration DefaultSizeTwEqualizer=\"nan,-5\"/>");
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 0);
    EXPECT_EQ(plugin.GetDefaultEditorSize().height, 0);
}

TEST_F(TwAudioPluginDefaultsTest, EditorModeByName) {
    TwOpenAudioPlugin plugin;
    // Set to 1 so that the fallback can be told from mode 0, which is also the answer for an
    // unknown mode name.
    plugin.defaultEditorMode = 1;
    EXPECT_EQ(plugin.GetEditorMode(), 1); // no file: the default mode
    plugin.SetEditorMode(TwEditorModeSliders);
    EXPECT_EQ(plugin.GetEditorMode(), 0);
    plugin.SetEditorMode(TwEditorModeKnobs);
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    plugin.SetEditorMode(9); // unknown modes are not written
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    // A readable file with an unknown mode name gives 0, not the plug-in's default mode. The
    // default applies when the attribute is missing, as with no file or the broken one below.
    WriteConfiguration("<Configuration EditorMode=\"Wheels\"/>");
    EXPECT_EQ(plugin.GetEditorMode(), 0);
    WriteConfiguration("<Configuration><broken");
    EXPECT_EQ(plugin.GetEditorMode(), 1); // unreadable file: empty configuration
}

TEST_F(TwAudioPluginDefaultsTest, DefaultSettingsAreStoredAndLoadedThroughStore) {
    ParameterPlugin plugin;
    EXPECT_FALSE(plugin.LoadDefaultSettings());
    plugin.SetDefaultSettingsToCurrent();
    // Saving the mode rewrites the same file that holds the settings, so it has to read the file
    // first and keep the sub-item that is already there.
    plugin.SetEditorMode(TwEditorModeKnobs); // other attributes stay beside the settings
    // A second object is used because its loadedLevel can only have come from the file.
    ParameterPlugin other;
    EXPECT_TRUE(other.LoadDefaultSettings());
    EXPECT_EQ(Utf8(other.loadedLevel), "0.750000");
    EXPECT_EQ(other.GetEditorMode(), 1);
}

TEST_F(TwAudioPluginDefaultsTest, DefaultSettingsAreStoredAsCompressedHexadecimal) {
    ParameterPlugin plugin;
    plugin.SetDefaultSettingsToCurrent();
    TwXMLItem configuration;
    configuration.LoadFromFile((folder / "GlobalConfiguration.xml").string().c_str());
    const TwXMLItem* defaults = configuration.FindSubItem("DefaultSettings");
    ASSERT_NE(defaults, nullptr);
    // The settings tree is packed into the element's text, so nothing of it may show up as
    // attributes or sub-items.
    EXPECT_EQ(defaults->GetAttributeCount(), 0);
    EXPECT_EQ(defaults->GetSubItemCount(), 0);
    const std::string text = Utf8(defaults->text);
    // This check has to come first: on an empty text the search below would also return npos and
    // pass.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
    TwMemoryStream bytes;
    // The flag has to match the way the text was written. The decoded bytes are a complete XML
    // document of their own with the root "Settings".
    defaults->ReadTextAsData(bytes, true); // deflated
    TwXMLItem settings;
    settings.Load(bytes);
    EXPECT_EQ(Utf8(settings.name), "Settings");
    EXPECT_EQ(Utf8(settings.GetAttribute("level")), "0.750000");
}

// "DefaultSettings" as the configuration files keep it, as earlier versions wrote it, and broken.
TEST_F(TwAudioPluginDefaultsTest, DefaultSettingsReadInEachStoredForm) {
    TwXMLItem settings("Settings");
    settings.SetAttribute("level", TwString("0.5"));
    TwXMLItem configuration("Configuration");
    // The compressed text is made by the library itself, so the first row does not depend on the
    // exact bytes that one version of the compressor yields.
    configuration.GetOrAddSubItem("DefaultSettings")->StoreItemAsText(settings, true);
    const std::string hexadecimal = Utf8(configuration.FindSubItem("DefaultSettings")->text);
    struct Case {
        const char* form;
        std::string file;
        bool loads;
        const char* level;
    };
    // The two loading rows use different levels, so neither can pass with the other's result. In
    // "ZZ12" the letter Z is no hexadecimal digit. An empty element counts as having no settings.
    const Case cases[] = {
        {"compressed hexadecimal",
         "<Configuration><DefaultSettings>" + hexadecimal + "</DefaultSettings></Configuration>",
         true, "0.5"},
        {"plain sub-tree", "<Configuration><DefaultSettings level=\"0.25\"/></Configuration>", true,
         "0.25"},
        {"text that does not decode",
         "<Configuration><DefaultSettings>ZZ12</DefaultSettings></Configuration>", false, ""},
        {"empty element", "<Configuration><DefaultSettings/></Configuration>", false, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.form);
        WriteConfiguration(row.file);
        // A new plug-in for each row keeps the level loaded by one row from showing in the next.
        ParameterPlugin plugin;
        EXPECT_EQ(plugin.LoadDefaultSettings(), row.loads);
        EXPECT_EQ(Utf8(plugin.loadedLevel), row.level);
    }
}

// A file that does not read is moved aside before a single setting is written in its place.
TEST_F(TwAudioPluginDefaultsTest, DamagedConfigurationIsKeptBesideTheNewFile) {
    // Neither element is closed, so the document does not parse, yet it holds a size that a user
    // may want back. That is why it is kept and not overwritten.
    const std::string broken =
        "<Configuration DefaultSizeTwEqualizer=\"700;350\"><DefaultSettings>";
    WriteConfiguration(broken);
    TwOpenAudioPlugin plugin;
    plugin.defaultEditorMode = 1;
    EXPECT_EQ(plugin.GetEditorMode(), 1); // reads as empty
    plugin.SetEditorMode(TwEditorModeSliders);
    std::ifstream kept(folder / "GlobalConfiguration.xml.damaged");
    ASSERT_TRUE(kept.good());
    std::ostringstream keptText;
    keptText << kept.rdbuf();
    // The copy must match the damaged text byte for byte.
    EXPECT_EQ(keptText.str(), broken);
    // Mode 0 differs from the default mode 1, so it must come from the newly written file.
    EXPECT_EQ(plugin.GetEditorMode(), 0);
    // Once the file is whole again, further saves keep no copy.
    plugin.SetEditorMode(TwEditorModeKnobs);
    EXPECT_FALSE(std::filesystem::exists(folder / "GlobalConfiguration.xml.damaged2"));
}

TEST_F(TwAudioPluginDefaultsTest, PresetsFileReplacesThePresetList) {
    TwOpenAudioPlugin plugin;
    const std::string path = (folder / "presets.xml").string();
    EXPECT_FALSE(plugin.LoadPresetsFile(path.c_str())); // missing: nothing changes
    EXPECT_TRUE(plugin.GetPresetList().IsEmpty());
    // The list takes only the preset elements and keeps their order, so "B" is at index 1 although
    // another element stands between the two.
    std::ofstream(path) << "<presets><preset name=\"A\"/><other/><preset name=\"B\"/></presets>";
    EXPECT_TRUE(plugin.LoadPresetsFile(path.c_str()));
    ASSERT_EQ(plugin.GetPresetList().Count(), 2);
    EXPECT_EQ(Utf8(plugin.GetPresetList()[1]->GetAttribute("name")), "B");
    // The texts end inside a tag, lack the closing root, or are empty. In the second one preset
    // "C" is complete before the error shows, so the old list may be replaced only after the whole
    // file has been read.
    for (const char* damaged : {"<presets><preset", "<presets><preset name=\"C\"/>", ""}) {
        SCOPED_TRACE(damaged);
        std::ofstream(path) << damaged;
        EXPECT_FALSE(plugin.LoadPresetsFile(path.c_str())); // the list stays
        ASSERT_EQ(plugin.GetPresetList().Count(), 2);
        EXPECT_EQ(Utf8(plugin.GetPresetList()[0]->GetAttribute("name")), "A");
    }
}

TEST(TwAudioPluginTest, WithoutDataFolderDefaultsAreNeitherReadNorWritten) {
    // This test does not use the fixture, so no data folder is registered. The setters have
    // nowhere to write and must return quietly.
    TwOpenAudioPlugin plugin;
    plugin.SetDefaultEditorSize({100, 100});
    plugin.SetDefaultSettingsToCurrent();
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 0);
    EXPECT_FALSE(plugin.LoadDefaultSettings());
}

TEST(TwAudioPluginTest, ChannelModeTableAndCounts) {
    // The stored name and the displayed name of a mode can differ, as "Mono" and "Mid" do here, so
    // one must not be used in place of the other.
    EXPECT_STREQ(TwGetChannelModeInfo(TwChannelModeMid).storedName, "Mono");
    EXPECT_STREQ(TwGetChannelModeInfo(TwChannelModeMid).displayName, "Mid");
    EXPECT_STREQ(TwGetChannelModeInfo(TwChannelModeSurround).shortName, "7.1");
    // An unknown mode number gets the "Left + Right" entry, so callers always have a valid entry
    // to read.
    EXPECT_STREQ(TwGetChannelModeInfo(99).storedName, "Left + Right");

    TwRecordingPlugin plugin;
    struct Case {
        int mode;
        int inputsProcessed;
        int outputsHanded;
    };
    // Modes 1 to 4 work on one channel, the others on both. The counts to prepare stay at 2
    // throughout, so they do not follow the mode.
    for (const Case& c : {Case{0, 2, 2}, Case{1, 1, 1}, Case{2, 1, 1}, Case{3, 1, 1}, Case{4, 1, 1},
                          Case{5, 2, 2}, Case{6, 2, 2}, Case{7, 2, 2}}) {
        plugin.SetChannelMode(c.mode);
        EXPECT_EQ(plugin.GetInputChannelsProcessed(), c.inputsProcessed) << c.mode;
        EXPECT_EQ(plugin.GetOutputChannelsProcessed(), c.outputsHanded) << c.mode;
        EXPECT_EQ(plugin.GetInputChannelsToPrepare(), 2);
        EXPECT_EQ(plugin.GetOutputChannelsToPrepare(), 2);
    }
    EXPECT_EQ(plugin.GetInputBusCount(), 1);
    EXPECT_EQ(plugin.GetOutputBusCount(), 1);
    // Without input names there are no inputs, whatever the mode: mode 7, still set from the loop,
    // processed two a moment ago.
    plugin.inputChannelNames.Clear(); // a generator
    EXPECT_EQ(plugin.GetInputChannelsProcessed(), 0);
    EXPECT_EQ(plugin.GetInputBusCount(), 0);
}

namespace {

// A resource library holding one item "twpresets" with the given text.
TwResourceLibrary* presetsLibrary = nullptr;

void LoadPresetsLibrary(TwResourceLibrary& library, const std::string& presets) {
    // The offset counts from the end of the directory, not from the start of the block: the
    // presets follow the directory text and still have offset 0.
    const std::string directory = "<solution><resources><resource id=\"twpresets\" offset=\"0\" "
                                  "size=\"" +
                                  std::to_string(presets.size()) + "\"/></resources></solution>";
    std::string block;
    // The block starts with three 32-bit words, the last two giving the byte lengths of the
    // directory and of the data. The two texts follow in that order.
    for (std::uint32_t word : {0u, static_cast<std::uint32_t>(directory.size()),
                               static_cast<std::uint32_t>(presets.size())}) {
        // Writes the low byte first on any machine. A size of 300, or 0x12C, becomes the bytes 2C
        // 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            block.push_back(static_cast<char>(word >> shift));
        }
    }
    block += directory + presets;
    TwMemoryStream stream;
    stream.Write(block.data(), static_cast<std::int32_t>(block.size()));
    // Writing leaves the position at the end, so the stream is rewound before the library reads
    // it.
    stream.Seek(0, 0);
    library.LoadFromStream(stream);
}

} // namespace

TEST(TwAudioPluginTest, FactoryPresetsComeFromTheModuleResources) {
    TwResourceLibrary library;
    LoadPresetsLibrary(
        library, "<presets><preset name=\"Warm\"/><group/><preset name=\"Bright\"/></presets>");
    // The callback captures nothing and finds the library through this pointer, which is therefore
    // set before the access is registered.
    presetsLibrary = &library;
    TwAudioPluginModuleAccess access;
    access.getResourceLibrary = [] { return presetsLibrary; };
    TwSetAudioPluginModuleAccess(access);
    {
        TwOpenAudioPlugin plugin;
        ASSERT_EQ(plugin.GetPresetList().Count(), 2);
        EXPECT_EQ(Utf8(plugin.GetPresetList()[0]->GetAttribute("name")), "Warm");
    }
    // Loads into the same library, so the callback now leads to the damaged text. The first
    // plug-in has already gone out of scope.
    LoadPresetsLibrary(library, "<presets><preset"); // damaged: no presets, no failure
    {
        TwOpenAudioPlugin plugin;
        EXPECT_TRUE(plugin.GetPresetList().IsEmpty());
    }
    // The library is a local object. Without this reset, plug-ins made by later tests would ask
    // for a library that no longer exists.
    TwSetAudioPluginModuleAccess(TwAudioPluginModuleAccess());
}
