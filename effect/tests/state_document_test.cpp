// Tests of the stored state document: round trips, golden documents, refusal of damaged input,
// foreign values, and the active preset list.
#include "effect/adapter/state_document.h"

#include "effect/adapter/active_presets.h"
#include "effect/tests/test_effect.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "testing/bounded_wait.h"
#include "testing/test_data_folder.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps compressed bytes unaltered. A file that cannot be opened gives an empty string
// rather than an error, so a test that expects a refusal has to check for content first.
std::string ReadDataFile(const char* name) {
    std::ifstream file(std::string(TW_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The explicit length matters: compressed data may contain zero bytes, which would end a string
// built from the pointer alone.
std::string StreamBytes(TwMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// The whole state as plain XML text, for comparisons.
std::string StateText(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    TwXMLItem item(TwStateDocumentRootName);
    // Goes through the same store routine that the tests examine, so two equal texts mean equal
    // stored settings. A setting that is not written to the document cannot show up here.
    TwStoreStateItem(plugin, item);
    TwMemoryStream stream;
    item.Save(stream, true, "UTF-8");
    return StreamBytes(stream);
}

std::string ItemText(const TwXMLItem& item) {
    TwMemoryStream stream;
    item.Save(stream, true, "UTF-8");
    return StreamBytes(stream);
}

// No flag says whether the bytes are plain or compressed; the loader has to find out from the data
// itself.
bool Load(TwAudioEffectPluginToAudioPluginAdapter& plugin, const std::string& bytes) {
    return TwLoadStateDocument(plugin, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The unsigned type keeps the shift from giving a negative table index for bytes of 0x80 and
    // above. Byte 0x78 yields digits[7] and digits[8], the text "78".
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

// Gives each test a freshly created plug-in whose settings are still at their defaults. A failed
// assertion in SetUp keeps the test body from running, so the bodies can use effect without a null
// check.
class TwStateDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.Create());
        effect = plugin.GetTestEffect();
        ASSERT_NE(effect, nullptr);
    }
    // Moves a few settings away from their defaults.
    void Edit(TwTestAdapter& target) {
        // These values differ from the defaults, for example 7 steps instead of 3, so a load that
        // skips one of them is noticed. The current golden documents hold the same settings, and
        // GoldenDocumentsLoad expects the same numbers.
        TwTestEffect* edited = target.GetTestEffect();
        edited->records[TwTestEffect::GainIndex].floating.value = -6.5;
        edited->records[TwTestEffect::StepsIndex].integer.value = 7;
        edited->records[TwTestEffect::ShapeIndex].enumeration.valueIndex = 2;
        edited->records[TwTestEffect::ActiveIndex].switchValues.value = 0;
        target.SetChannelMode(TwChannelModeMidSide);
        target.bypass.store(true);
        target.MaxLFOBlockSize = 8;
        target.presetManager.currentPresetIndex = 3;
        target.currentActivePreset = 2;
        target.activePresetEdited = true;
    }

    // Declared before the plug-in so that it is constructed first and destroyed last; Create looks
    // for preset files below this folder.
    TwTestDataFolder folder;
    TwTestAdapter plugin;
    // Points into the effect held by plugin and is set in SetUp once Create has succeeded. Not
    // owned here.
    TwTestEffect* effect = nullptr;
};

TEST_F(TwStateDocumentTest, FreshPluginStoresTheConstructionValues) {
    TwXMLItem item(TwStateDocumentRootName);
    TwStoreStateItem(plugin, item);
    EXPECT_EQ(item.GetAttribute("Version"), TwString("393216"));
    EXPECT_EQ(item.GetAttribute("ChannelMode"), TwString("Left + Right"));
    // A bypass that is off is left out of the document, not written as a zero. The null result
    // tells a missing attribute from an empty one.
    EXPECT_EQ(item.FindAttribute("Bypass"), nullptr);
    EXPECT_EQ(item.GetAttribute("MaxLFOBlockSize"), TwString("32"));
    EXPECT_EQ(item.GetAttribute("CurrentPresetIndex"), TwString("0"));
    // The element is present even when there is no active preset data to put into it.
    ASSERT_NE(item.FindSubItem("ActivePreset"), nullptr);
    EXPECT_EQ(item.FindSubItem("ActivePreset")->GetAttributeCount(), 0);
}

TEST_F(TwStateDocumentTest, StoreLoadIntoFreshInstanceAndStoreAgainGivesTheSameDocument) {
    Edit(plugin);
    for (bool compressed : {true, false}) {
        TwMemoryStream stream;
        TwSaveStateDocument(plugin, stream, compressed);
        const std::string bytes = StreamBytes(stream);
        if (compressed) {
            // Checked before the first byte is read, since an empty result would make the index
            // below meaningless.
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78); // zlib header
        }
        // A new instance for each form, so nothing loaded in the compressed pass can make the
        // plain pass succeed.
        TwTestAdapter fresh;
        ASSERT_TRUE(fresh.Create());
        ASSERT_TRUE(Load(fresh, bytes));
        // Equal texts alone would miss a setting that is neither stored nor loaded, so the fields
        // are also compared one by one below.
        EXPECT_EQ(StateText(fresh), StateText(plugin));
        EXPECT_EQ(fresh.channelMode.load(), TwChannelModeMidSide);
        EXPECT_TRUE(fresh.bypass.load());
        EXPECT_EQ(fresh.MaxLFOBlockSize, 8);
        EXPECT_EQ(fresh.presetManager.currentPresetIndex, 3);
        EXPECT_EQ(fresh.currentActivePreset, 2);
        EXPECT_TRUE(fresh.activePresetEdited);
        EXPECT_EQ(fresh.GetTestEffect()->records[TwTestEffect::StepsIndex].integer.value, 7);
    }
}

TEST_F(TwStateDocumentTest, StoringReplacesEverySubElementAndIsRepeatable) {
    TwXMLItem item(TwStateDocumentRootName);
    // Two elements of the same name, one with a child, show that storing clears repeated and
    // nested leftovers. The comparison with a document built from an empty item then proves that
    // nothing else remained.
    item.AddSubItem("Stale")->AddSubItem("Deeper");
    item.AddSubItem("Stale");
    TwStoreStateItem(plugin, item);
    EXPECT_EQ(item.FindSubItem("Stale"), nullptr);
    TwXMLItem again(TwStateDocumentRootName);
    TwStoreStateItem(plugin, again);
    EXPECT_EQ(ItemText(item), ItemText(again));
}

TEST_F(TwStateDocumentTest, GoldenDocumentsLoad) {
    // The current form, plain and compressed: both give the same settings.
    for (const char* name : {"state_current.xml", "state_current.xml.z"}) {
        SCOPED_TRACE(name);
        TwTestAdapter loaded;
        ASSERT_TRUE(loaded.Create());
        ASSERT_TRUE(Load(loaded, ReadDataFile(name)));
        TwTestEffect* e = loaded.GetTestEffect();
        // The gain passes through decimal text, so it is compared with a tolerance; the integer
        // settings must match exactly.
        EXPECT_NEAR(e->records[TwTestEffect::GainIndex].floating.value, -6.5, 1e-9);
        EXPECT_EQ(e->records[TwTestEffect::StepsIndex].integer.value, 7);
        EXPECT_EQ(e->records[TwTestEffect::ShapeIndex].enumeration.valueIndex, 2);
        EXPECT_EQ(e->records[TwTestEffect::ActiveIndex].switchValues.value, 0);
        EXPECT_EQ(loaded.channelMode.load(), TwChannelModeMidSide);
        EXPECT_TRUE(loaded.bypass.load());
        EXPECT_EQ(loaded.MaxLFOBlockSize, 8);
        EXPECT_EQ(loaded.currentActivePreset, 2);
        EXPECT_TRUE(loaded.activePresetEdited);
        // Stored again and loaded into another fresh plug-in, the document stays the same.
        const std::string stored = StateText(loaded);
        TwTestAdapter again;
        ASSERT_TRUE(again.Create());
        ASSERT_TRUE(Load(again, stored));
        EXPECT_EQ(StateText(again), stored);
    }
    // An older document: no "Version", "EnableSurroundProcessing" on a plug-in without
    // surround naming, no "ActivePreset", no "MaxLFOBlockSize".
    TwTestAdapter older(TwMakeAdapterFeatures(TwEffectAdapterBuild::WithoutMultiParameters));
    ASSERT_TRUE(older.Create());
    // A value unlike the default, so that the check below can tell "left alone" from "reset": a
    // document without "ActivePreset" keeps the 5.
    older.currentActivePreset = 5;
    ASSERT_TRUE(Load(older, ReadDataFile("state_older.xml")));
    // A missing "Version" is read as 328448, and a missing "MaxLFOBlockSize" as 256, not as the 32
    // of a fresh plug-in.
    EXPECT_EQ(older.hostData.stateVersion, 328448);
    EXPECT_EQ(older.channelMode.load(), TwChannelModeLeftRight);
    EXPECT_EQ(older.MaxLFOBlockSize, 256);
    EXPECT_EQ(older.currentActivePreset, 5);
    EXPECT_NEAR(older.GetTestEffect()->records[TwTestEffect::GainIndex].floating.value, 3.0, 1e-9);
    TwXMLItem stored(TwStateDocumentRootName);
    TwStoreStateItem(older, stored);
    // The version taken from the document is written back, so loading and saving does not raise an
    // older state to 393216.
    EXPECT_EQ(stored.GetAttribute("Version"), TwString("328448"));
    EXPECT_EQ(stored.FindAttribute("MaxLFOBlockSize"), nullptr);
    // That build writes neither multiparameters nor active preset data.
    EXPECT_EQ(stored.FindSubItem("ActivePreset"), nullptr);
    EXPECT_EQ(stored.FindSubItem("MultiParameters"), nullptr);
}

TEST_F(TwStateDocumentTest, GarbageAndTruncatedDocumentsAreRefusedWithoutChange) {
    Edit(plugin);
    const std::string before = StateText(plugin);
    const std::string plain = ReadDataFile("state_current.xml");
    const std::string compressed = ReadDataFile("state_current.xml.z");
    // An unreadable data file would turn the truncated cases into further empty documents, so both
    // files must have content before they are cut.
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(compressed.empty());
    // The garbage entry gives its length because of the zero byte inside it; without the length
    // the string would stop there. The 16 counts 15 written bytes and the literal's terminator.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"binary garbage", std::string("\x01\x02\xff\xfe garbage \x00\x7f", 16)},
        {"plain text", "not a document at all"},
        {"truncated plain", plain.substr(0, plain.size() / 2)},
        {"truncated compressed", compressed.substr(0, compressed.size() / 2)},
        {"zlib header only", compressed.substr(0, 2)},
        {"another root", "<preset Version=\"393216\"/>"},
        {"unclosed root", "<settings Version=\"1\">"},
    };
    // The cases share one plug-in and are each compared with the same text, so a refused document
    // that had already applied some settings would fail here.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Load(plugin, bytes));
        EXPECT_EQ(StateText(plugin), before);
    }
    // A null pointer is refused even though the size claims ten bytes.
    EXPECT_FALSE(TwLoadStateDocument(plugin, nullptr, 10));
}

// A state of 256 MB of blanks inside a settings element, compressed to a few hundred kilobytes.
std::string StateBomb() {
    TwMemoryStream packed;
    TwZLibStream compressor(&packed, true, 20); // the library's fastest level
    // The gain of -3 differs from the -6.5 that Edit sets, so a load that applied the root
    // attributes before giving up would change the state text.
    const std::string open = "<settings Version=\"393216\" parametergain=\"-3\">";
    compressor.Write(open.data(), static_cast<std::int32_t>(open.size()));
    // One block of 1 << 20 = 1,048,576 blanks is written 256 times, 268,435,456 bytes in total,
    // without holding the expanded text in memory here.
    const std::string blanks(1 << 20, ' ');
    for (int megabyte = 0; megabyte < 256; ++megabyte) {
        compressor.Write(blanks.data(), static_cast<std::int32_t>(blanks.size()));
    }
    const std::string close = "</settings>";
    compressor.Write(close.data(), static_cast<std::int32_t>(close.size()));
    // Has to come before the bytes are taken: it ends the compressed stream, and data still held
    // by the compressor would otherwise be missing from packed.
    compressor.Finish();
    return StreamBytes(packed);
}

TEST_F(TwStateDocumentTest, AStateThatInflatesBeyondTheLimitIsRefusedWithoutChange) {
    Edit(plugin);
    const std::string before = StateText(plugin);
    const std::string bomb = StateBomb();
    EXPECT_FALSE(Load(plugin, bomb));
    EXPECT_EQ(StateText(plugin), before);
    // The same bytes as an entry of a "presets.active" file: refused (false or a failure).
    TwXMLItem item;
    // Starts false so that an exception, which skips the assignment, counts as a refusal just like
    // a false result. The item must stay empty either way.
    bool decoded = false;
    try {
        decoded = TwDecodeActivePresetState(TwString::FromChars(ToHex(bomb).c_str()), item);
    } catch (const TwException&) {
    }
    EXPECT_FALSE(decoded);
    EXPECT_EQ(item.GetSubItemCount(), 0);
}

TEST_F(TwStateDocumentTest, ForeignValuesKeepTheDefaults) {
    const std::string document =
        "<settings Version=\"lots\" ChannelMode=\"Mid\" Bypass=\"yes\" MaxLFOBlockSize=\"-5\" "
        "CurrentPresetIndex=\"nan\" EnableSurroundProcessing=\"x\" parametergain=\"nan\">"
        "<ActivePreset Edit=\"maybe\" CurrentActivePreset=\"-3\"/></settings>";
    // Moved away from the defaults first, which separates two outcomes: an unusable channel mode
    // or bypass falls back to its default, while an unusable preset index leaves the 4 in place.
    plugin.SetChannelMode(TwChannelModeLeft);
    plugin.bypass.store(true);
    plugin.presetManager.currentPresetIndex = 4;
    // Unusable values do not make the document invalid; the load succeeds and each setting is
    // handled by itself.
    ASSERT_TRUE(Load(plugin, document));
    EXPECT_EQ(plugin.hostData.stateVersion, 328448);
    EXPECT_EQ(plugin.channelMode.load(), TwChannelModeLeftRight); // "Mid" is no stored name
    EXPECT_FALSE(plugin.bypass.load());
    // The negative size ends up at 256, the same value as when the attribute is absent. The
    // negative active preset number below becomes 0.
    EXPECT_EQ(plugin.MaxLFOBlockSize, 256);
    EXPECT_EQ(plugin.presetManager.currentPresetIndex, 4);
    EXPECT_FALSE(plugin.activePresetEdited);
    EXPECT_EQ(plugin.currentActivePreset, 0);
    const double gain = effect->records[TwTestEffect::GainIndex].floating.value;
    EXPECT_TRUE(std::isfinite(gain));
    EXPECT_EQ(gain, 0.0);
}

TEST_F(TwStateDocumentTest, SurroundDocumentsFollowTheChannelNaming) {
    const std::string surround = "<settings ChannelMode=\"Surround\"/>";
    // Name and flag disagree on purpose: the name alone would give the left mode, but the flag of
    // 0 leads to left plus right.
    const std::string enable = "<settings ChannelMode=\"Left\" EnableSurroundProcessing=\"0\"/>";
    // Two channels per bus: surround cannot be processed and loads as mode 0.
    plugin.channelsPerBus = 2;
    ASSERT_TRUE(Load(plugin, surround));
    EXPECT_EQ(plugin.channelMode.load(), TwChannelModeLeftRight);
    // The same document now takes effect, since the bus has enough channels. The surround mode it
    // leaves behind also makes the last load a visible change.
    plugin.channelsPerBus = 8;
    ASSERT_TRUE(Load(plugin, surround));
    EXPECT_EQ(plugin.channelMode.load(), TwChannelModeSurround);
    // The older flag wins over the name.
    ASSERT_TRUE(Load(plugin, enable));
    EXPECT_EQ(plugin.channelMode.load(), TwChannelModeLeftRight);
}

TEST_F(TwStateDocumentTest, LoadActivePresetTakesTheCurrentEntry) {
    // Empty list: nothing happens.
    effect->records[TwTestEffect::StepsIndex].integer.value = 9;
    // Serves as a marker: a successful load clears it, so finding it still set shows that nothing
    // was loaded.
    plugin.activePresetEdited = true;
    plugin.LoadActivePreset();
    EXPECT_EQ(effect->records[TwTestEffect::StepsIndex].integer.value, 9);
    EXPECT_TRUE(plugin.activePresetEdited);

    TwActivePreset damaged;
    damaged.name = "Damaged";
    // Begins with valid hex digits, but "ZZ" is not hex, so decoding fails partway through the
    // entry.
    damaged.state = "78DAZZ";
    TwActivePreset good;
    good.name = "Golden";
    good.state = TwString::FromChars(ToHex(ReadDataFile("state_current.xml.z")).c_str());
    plugin.activePresets.Append(damaged);
    plugin.activePresets.Append(good);

    plugin.currentActivePreset = 0;
    const std::string before = StateText(plugin);
    plugin.LoadActivePreset();
    // A damaged entry leaves settings, current index and edited flag as they were.
    EXPECT_EQ(StateText(plugin), before);
    EXPECT_TRUE(plugin.activePresetEdited);

    // The loaded document names entry 2 as current; the entry that was loaded stays current.
    plugin.currentActivePreset = 1;
    plugin.LoadActivePreset();
    EXPECT_EQ(effect->records[TwTestEffect::StepsIndex].integer.value, 7);
    EXPECT_EQ(plugin.currentActivePreset, 1);
    EXPECT_FALSE(plugin.activePresetEdited);

    // An index past the list loads nothing.
    effect->records[TwTestEffect::StepsIndex].integer.value = 1;
    plugin.currentActivePreset = 7;
    plugin.LoadActivePreset();
    EXPECT_EQ(effect->records[TwTestEffect::StepsIndex].integer.value, 1);
}

TEST_F(TwStateDocumentTest, ActivePresetsFileIsRead) {
    const std::string path = folder.GetPath() + "/list.active";
    {
        // The inner scope closes the file, which flushes its content before the list is read.
        std::ofstream file(path);
        // This entry is the plain document in hex, while other tests use the compressed one;
        // decoding accepts both forms. The second entry has no name and still counts.
        file << "<ActivePresets><preset Name=\"Warm\">" << ToHex(ReadDataFile("state_current.xml"))
             << "</preset><preset>00</preset>"
             << "</ActivePresets>";
    }
    TwList<TwActivePreset> list;
    ASSERT_EQ(TwReadActivePresetsFile(TwString::FromChars(path.c_str()), list), 2);
    EXPECT_EQ(list[0].name, TwString("Warm"));
    EXPECT_TRUE(list[1].name.IsEmpty());
    TwXMLItem item;
    ASSERT_TRUE(TwDecodeActivePresetState(list[0].state, item));
    EXPECT_EQ(item.GetName(), TwString("settings"));
    // A missing file reads as zero entries, not as a failure.
    EXPECT_EQ(TwReadActivePresetsFile(TwString::FromChars((path + ".missing").c_str()), list), 0);
}

TEST_F(TwStateDocumentTest, LoadingWhileBlocksRunKeepsEveryBlockWhole) {
    // Sample rate and block size are set before InitProcessing, and the audio thread starts only
    // after all three calls.
    plugin.SetSampleRate(48000);
    plugin.SetMaximumBlockSize(256);
    plugin.InitProcessing();
    const std::string golden = ReadDataFile("state_current.xml.z");
    std::atomic<bool> stop{false};
    // The lambda captures by reference, so the thread must be joined before stop and plugin go out
    // of scope.
    std::thread audio([&] {
        std::vector<float> inLeft(256, 0.5f), inRight(256, 0.5f), outLeft(256), outRight(256);
        // The slots after the first two are null, as the initializer fills the rest of the array
        // with zeros.
        float* inputs[TwMaxChannelSlots] = {inLeft.data(), inRight.data()};
        float* outputs[TwMaxChannelSlots] = {outLeft.data(), outRight.data()};
        // Bounded: a few hundred blocks at most, fewer when the loads finish first.
        for (int block = 0; block < 400 && !stop.load(); ++block) {
            plugin.ProcessAudio(TwAudioBlock(inputs, outputs, 256, plugin.GetBlockLayout()), true);
            for (float sample : outLeft) {
                // A failed assertion returns from the lambda, which ends the audio thread but not
                // the test body; the loads below carry on.
                ASSERT_TRUE(std::isfinite(sample));
            }
        }
    });
    // Alternates between two different channel modes so that the running blocks meet real changes.
    // The left document comes last in each round, which fixes the mode expected at the end.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(Load(plugin, golden));
        EXPECT_TRUE(Load(plugin, "<settings ChannelMode=\"Left\"/>"));
    }
    // Set before the join, so the audio thread can leave its loop early instead of working through
    // the remaining blocks.
    stop.store(true);
    TwJoin(audio);
    EXPECT_EQ(plugin.channelMode.load(), TwChannelModeLeft);
}

// Does not use the fixture, because its SetUp calls Create, and here the preset file has to exist
// before that call.
TEST(TwActivePresetCreationTest, CreationLoadsTheFirstEntryWhenNoDefaultsExist) {
    TwTestDataFolder folder;
    const std::string share = folder.GetPath() + "/.local/share";
    std::filesystem::create_directories(share);
    {
        std::ofstream file(share + "/TwTestEffectpresets.active");
        // The root element is "list" here and "ActivePresets" in the test above; the reader
        // accepts either name.
        file << "<list><preset Name=\"First\">" << ToHex(ReadDataFile("state_current.xml.z"))
             << "</preset><preset Name=\"Second\">00</preset></list>";
    }
    TwTestAdapter plugin;
    ASSERT_TRUE(plugin.Create());
    ASSERT_EQ(plugin.activePresets.Count(), 2);
    EXPECT_EQ(plugin.activePresets[1].name, TwString("Second"));
    // The golden document itself names entry 2 as current and marks it edited. Creation keeps
    // index 0 and a clear flag, while the 7 steps show that the entry's settings were applied.
    EXPECT_EQ(plugin.currentActivePreset, 0);
    EXPECT_FALSE(plugin.activePresetEdited);
    EXPECT_EQ(plugin.GetTestEffect()->records[TwTestEffect::StepsIndex].integer.value, 7);

    // The build without active presets reads no list.
    TwTestAdapter plain(TwMakeAdapterFeatures(TwEffectAdapterBuild::WithoutMultiParameters));
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.activePresets.Count(), 0);
    EXPECT_EQ(plain.GetTestEffect()->records[TwTestEffect::StepsIndex].integer.value, 3);
}

} // namespace
