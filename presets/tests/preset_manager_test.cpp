// Tests of the preset manager: decoding preset elements, the relative step through the presets
// file, the loaded notification and refresh, the preset window and envelope range fitting.
#include "presets/preset_manager.h"

#include "presets/envelope_preset_manager.h"

#include "presets/tests/presets_test_support.h"
#include "streams/memory_stream.h"
#include "testing/exception_message.h"

#include <gtest/gtest.h>

#include <climits>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// An edited type that records the presets it is given.
class FakeEdited : public TwObject {
public:
    bool LoadPreset(TwXMLItem& preset, TwControl* control) {
        loaded.push_back(Dump(preset));
        lastControl = control;
        return accept;
    }

    std::vector<std::string> loaded;
    TwControl* lastControl = nullptr;
    bool accept = true;
};

// A manager inside a test window system that counts the refreshes.
class TestManager : public TwPresetManagerT<FakeEdited> {
public:
    TwEventProcessor windowSystem;
    std::vector<TwControl*> refreshed;

protected:
    TwEventProcessor* GetWindowSystem() const override {
        return const_cast<TwEventProcessor*>(&windowSystem);
    }
    void UpdateRefreshControl(TwControl* control) override { refreshed.push_back(control); }
};

class LoadedListener : public TwEventTarget {
public:
    void OnLoaded(const TwOnNotifyParams& params) { senders.push_back(params.sender); }
    std::vector<TwObject*> senders;
};

// Stand-ins for controls: only their addresses are handed through.
alignas(std::max_align_t) unsigned char controlStorage[2][16];
TwControl* Control(int index) {
    return reinterpret_cast<TwControl*>(controlStorage[index]);
}

std::string UpperHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Deflate(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

class TwPresetManagerTest : public TwPresetsHomeTest {
protected:
    void SetUp() override {
        TwPresetsHomeTest::SetUp();
        manager.name = "TwTest";
        manager.object = &edited;
    }

    fs::path PresetsFile() const { return Data() / "TwTestpresets.xml"; }

    // A presets file of count presets "P0", "P1" ... spread over nested folders in document
    // order: P0 at the root, P1 in a folder, P2 in a folder inside it, the rest at the root.
    void WritePresets(int count, const std::string& root = "TwTestpresetspresets") {
        std::string text = "<" + root + ">";
        auto preset = [](int index) { return "<preset name=\"P" + std::to_string(index) + "\"/>"; };
        if (count > 0) {
            text += preset(0);
        }
        if (count > 1) {
            text += "<Directory Name=\"a\">" + preset(1);
            if (count > 2) {
                text += "<Directory Name=\"b\">" + preset(2) + "</Directory>";
            }
            text += "</Directory>";
        }
        for (int index = 3; index < count; ++index) {
            text += preset(index);
        }
        WriteFileBytes(PresetsFile(), text + "</" + root + ">");
    }

    static TwXMLItem* Parse(TwXMLItem& item, const std::string& text) {
        TwMemoryStream stream;
        stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
        stream.Seek(0, TwStream::FromStart);
        EXPECT_TRUE(item.Load(stream));
        return &item;
    }

    FakeEdited edited;
    TestManager manager;
};

TEST_F(TwPresetManagerTest, PresetsFileLiesInTheApplicationDataFolder) {
    EXPECT_EQ(Utf8(manager.GetPresetsFileName()), "TwTestpresets.xml");
    EXPECT_EQ(Utf8(manager.GetPresetsFilePath()), PresetsFile().string());
}

TEST(TwPresetStepTest, StepsWrapAtBothEnds) {
    const struct {
        int current;
        int delta;
        int count;
        int expected;
    } cases[] = {
        {0, -1, 3, 2},  // previous from the first goes to the last
        {2, 1, 3, 0},   // next from the last goes to the first
        {7, 1, 3, 2},   // an index left behind by a longer file folds into range
        {-1, -1, 4, 2}, // -2 + 400 = 398, 398 mod 4 = 2
        {1, 0, 3, 1},        {-500, 0, 4, 0}, // still negative after 400 added: the first
        {INT_MAX, 1, 3, 2},                   // 2^31 mod 3, without overflow
        {INT_MIN, -1, 3, 0},                  // far below: the first
    };
    for (const auto& test : cases) {
        EXPECT_EQ(TwStepPresetIndex(test.current, test.delta, test.count), test.expected)
            << test.current << " + " << test.delta << " of " << test.count;
    }
}

TEST_F(TwPresetManagerTest, RelativeStepLoadsThroughFoldersAndMovesTheIndex) {
    const struct {
        int presets;
        int current;
        int delta;
        int expected;
    } cases[] = {{3, 0, -1, 2}, {3, 2, 1, 0}, {3, 7, 1, 2}, {4, -1, -1, 2}, {5, 1, 1, 2}};
    for (const auto& test : cases) {
        WritePresets(test.presets);
        edited.loaded.clear();
        manager.currentPresetIndex = test.current;
        ASSERT_TRUE(manager.LoadRelativePreset(Control(0), test.delta));
        EXPECT_EQ(manager.currentPresetIndex, test.expected);
        ASSERT_EQ(edited.loaded.size(), 1u);
        EXPECT_EQ(edited.loaded[0], "preset name=\"P" + std::to_string(test.expected) + "\"");
        EXPECT_EQ(edited.lastControl, Control(0));
    }
    // An older root name reads the same.
    WritePresets(3, "presets");
    manager.currentPresetIndex = 0;
    ASSERT_TRUE(manager.LoadRelativePreset(nullptr, 1));
    EXPECT_EQ(edited.loaded.back(), "preset name=\"P1\"");
}

TEST_F(TwPresetManagerTest, RelativeStepWithoutPresetsChangesNothing) {
    manager.currentPresetIndex = 1;
    EXPECT_FALSE(manager.LoadRelativePreset(nullptr, 1)); // no file
    WritePresets(0);
    EXPECT_FALSE(manager.LoadRelativePreset(nullptr, 1)); // no preset
    WriteFileBytes(PresetsFile(), "<TwTestpresetspresets><preset name=\"x\">");
    EXPECT_FALSE(manager.LoadRelativePreset(nullptr, 1)); // damaged
    WriteFileBytes(PresetsFile(), "");
    EXPECT_FALSE(manager.LoadRelativePreset(nullptr, 1)); // empty
    EXPECT_EQ(manager.currentPresetIndex, 1);
    EXPECT_TRUE(edited.loaded.empty());
    // The damaged and the empty file leave the file untouched: stepping never writes.
    EXPECT_EQ(ReadFile(PresetsFile()), "");
}

TEST_F(TwPresetManagerTest, CompressedAndPlainPresetsBothDecode) {
    const std::string element = "<preset Gain=\"0.5\" name=\"Warm\"><Band f=\"1\"/></preset>";
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + element;
    const std::string expected = "preset Gain=\"0.5\" name=\"Warm\"(Band f=\"1\")";
    const struct {
        const char* label;
        std::string preset;
    } cases[] = {
        {"plain", element},
        {"compressed",
         "<preset compressed=\"1\" name=\"Warm\">" + UpperHex(Deflate(document)) + "</preset>"},
        {"compressed 0",
         "<preset compressed=\"0\" name=\"Warm\">" + UpperHex(Deflate(document)) + "</preset>"},
        {"lower-case hexadecimal around blanks",
         "<preset compressed=\"1\">\n\t\t" +
             [&] {
                 std::string hex = UpperHex(Deflate(document));
                 for (char& digit : hex) {
                     digit = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
                 }
                 return hex;
             }() +
             "\n\t</preset>"},
        {"hexadecimal of plain XML",
         "<preset compressed=\"1\">" + UpperHex(document) + "</preset>"},
    };
    for (const auto& test : cases) {
        edited.loaded.clear();
        TwXMLItem preset;
        EXPECT_TRUE(manager.LoadPresetData(*Parse(preset, test.preset), Control(1))) << test.label;
        ASSERT_EQ(edited.loaded.size(), 1u) << test.label;
        EXPECT_EQ(edited.loaded[0], expected) << test.label;
    }
}

TEST_F(TwPresetManagerTest, UndecodablePresetsAreRefusedAndTheObjectIsUnchanged) {
    const struct {
        const char* text;
        const char* message; // null: any parser message
    } cases[] = {
        {"78DZ00", "Invalid character to be converted to a number."},
        {"78DA 00", "Invalid character to be converted to a number."},
        {"", "The XML does not contain any elements."},
        {"78DA0102030405", nullptr}, // neither inflates nor parses
    };
    WritePresets(3);
    for (const auto& test : cases) {
        TwXMLItem preset;
        Parse(preset,
              std::string("<preset compressed=\"1\" name=\"x\">") + test.text + "</preset>");
        const std::string message = MessageOf([&] { manager.LoadPresetData(preset, nullptr); });
        if (test.message != nullptr) {
            EXPECT_EQ(message, test.message) << test.text;
        } else {
            EXPECT_NE(message, NoException) << test.text;
        }
    }
    EXPECT_TRUE(edited.loaded.empty());

    // The relative step passes the failure on and keeps its index.
    WriteFileBytes(PresetsFile(),
                   "<p><preset name=\"a\"/><preset compressed=\"1\" name=\"b\">XY</preset></p>");
    manager.currentPresetIndex = 0;
    EXPECT_EQ(MessageOf([&] { manager.LoadRelativePreset(nullptr, 1); }),
              "Invalid character to be converted to a number.");
    EXPECT_EQ(manager.currentPresetIndex, 0);
}

TEST_F(TwPresetManagerTest, LoadPostsToHandlersAndRefreshesOnlyWhenApplied) {
    TwXMLItem preset;
    Parse(preset, "<preset name=\"a\"/>");

    // No handler: nothing is queued; no refresh control: nothing refreshed.
    EXPECT_TRUE(manager.LoadPresetData(preset, nullptr));
    EXPECT_EQ(manager.windowSystem.GetQueuedEventCount(), 0);
    EXPECT_TRUE(manager.refreshed.empty());

    LoadedListener listener;
    manager.OnPresetLoaded.AddHandler(&listener, &LoadedListener::OnLoaded);
    manager.refreshControl = Control(0);
    EXPECT_TRUE(manager.LoadPresetData(preset, nullptr));
    EXPECT_EQ(manager.windowSystem.GetQueuedEventCount(), 1);
    EXPECT_EQ(manager.refreshed, std::vector<TwControl*>{Control(0)});
    manager.windowSystem.ExecutePendingEvents();
    EXPECT_EQ(listener.senders, std::vector<TwObject*>{&edited});

    // A preset the object does not apply: no notification, no refresh, but the step moves.
    edited.accept = false;
    EXPECT_FALSE(manager.LoadPresetData(preset, nullptr));
    EXPECT_EQ(manager.windowSystem.GetQueuedEventCount(), 0);
    EXPECT_EQ(manager.refreshed.size(), 1u);
    WritePresets(3);
    manager.currentPresetIndex = 0;
    EXPECT_TRUE(manager.LoadRelativePreset(nullptr, 1));
    EXPECT_EQ(manager.currentPresetIndex, 1);
}

TEST_F(TwPresetManagerTest, OpeningThePresetWindowAgainReplacesTheOwnedWindow) {
    EXPECT_FALSE(manager.OpenPresetWindow(Control(0))); // no window system: nothing shown
    auto* first = manager.presetWindow;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetManager(), &manager);
    EXPECT_EQ(first->GetOwner(), Control(0));

    manager.OpenPresetWindow(Control(1)); // the first is deleted (the leak checker watches)
    ASSERT_NE(manager.presetWindow, nullptr);
    EXPECT_EQ(manager.presetWindow->GetOwner(), Control(1));

    // A window the manager does not own survives the replacement and the manager.
    manager.ownsPresetWindow = false;
    std::unique_ptr<TestManager::PresetWindow> kept(manager.presetWindow);
    {
        TestManager other;
        other.ownsPresetWindow = false;
        other.presetWindow = kept.get();
    }
    manager.OpenPresetWindow(nullptr);
    EXPECT_NE(manager.presetWindow, kept.get());
    manager.ownsPresetWindow = true; // the manager deletes the last one
}

TEST_F(TwPresetManagerTest, EnvelopeManagerBindsToTheSharedEnvelopePresets) {
    TwEnvelopeGraphPresetManager envelopes;
    auto* graph = reinterpret_cast<TwEnvelopeGraph*>(controlStorage[1]);
    envelopes.SetGraph(graph, Control(0));
    EXPECT_EQ(envelopes.object, graph);
    EXPECT_EQ(envelopes.refreshControl, Control(0));
    EXPECT_EQ(Utf8(envelopes.GetPresetsFilePath()), (Data() / "twenvelopepresets.xml").string());
}

TEST(TwEnvelopePresetTest, RangesFitWithinTheTolerance) {
    const struct {
        const char* attributes;
        double minX;
        bool fits;
    } cases[] = {
        {"minx=\"0.000000000000\"", 0, true},
        {"", 0.5, true},        // the own minimum with 6 decimals stands in
        {"", 0.1234567, false}, // "0.123457" differs from the own minimum
        {"minx=\"0.25\"", 0.25, true},
        {"minx=\"0.2500001\"", 0.25, false},
        {"minx=\"nan\"", 0, false},
        {"minx=\"1e400\"", 0, false},
        {"minx=\"abc\"", 0, false},
    };
    for (const auto& test : cases) {
        TwXMLItem preset;
        TwMemoryStream stream;
        const std::string text =
            std::string("<preset ") + test.attributes + " maxx=\"1\" miny=\"-1\" maxy=\"1\"/>";
        stream.Write(text.data(), static_cast<std::int32_t>(text.size()));
        stream.Seek(0, TwStream::FromStart);
        ASSERT_TRUE(preset.Load(stream));
        EXPECT_EQ(TwEnvelopePresetFitsRanges(preset, test.minX, 1, -1, 1), test.fits)
            << test.attributes << " on " << test.minX;
    }
}

} // namespace
