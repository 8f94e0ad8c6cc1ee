// The generator build of the adapter around an effect that records its sub-block lengths: with
// a modulator running no sub-block exceeds MaxLFOBlockSize, without one the host block passes
// whole; the modulator's value reaches the target; a host switching a modulator keeps the
// targets' values as the editor's switch does; the modulators' stored form, automation
// adapters, randomisation with its undo and the modulator buttons' captions.
#include "plugins/modulators/generator_audio_effect_plugin.h"

#include "effect/adapter/deliverables.h"
#include "foundation/string/conversion.h"
#include "plugin/automation_adapter.h"
#include "plugin/library_exports.h"
#include "plugin/plugin.h"
#include "streams/memory_stream.h"
#include "testing/bounded_wait.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One float parameter; records the length of every block it processes.
class RecordingEffect : public TwAudioEffectPlugin {
public:
    // The description points at the member record, so the record lives exactly as long as the
    // effect. The default of 0.5 is the value the tests expect when nothing else has set the
    // level.
    RecordingEffect() {
        parameter.SetFloat("Level", "Level", "", 0.0, 1.0, 0.5);
        GetDescription().records = &parameter;
        GetDescription().recordCount = 1;
    }
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override {
        (void)sync;
        // Recording stops at the reserved capacity instead of growing the vector, so processing
        // never allocates here. Until the fixture reserves room the capacity is 0 and nothing is
        // recorded.
        if (lengths.size() < lengths.capacity()) {
            lengths.push_back(block.GetFrames());
        }
    }
    TwParameterDescription parameter;
    std::vector<int> lengths;
};

// Ties the plug-in interface to this effect type; the fixture hands the function to the factory,
// which is why its cast in Effect() holds.
std::intptr_t RecordingEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<RecordingEffect>(effect, code, message);
}

constexpr int HostBlock = 512;

struct Fixture {
    std::unique_ptr<TwGeneratorAudioEffectPlugin> plugin;
    std::vector<float> left = std::vector<float>(HostBlock);
    std::vector<float> right = std::vector<float>(HostBlock);

    Fixture() {
        // The temporary home is set up before the plug-in is created, so that creation already
        // runs with it in place.
        TwUseTemporaryTestHome();
        plugin.reset(TwCreateGeneratorPluginInstance(TwDeliverableRow("TwOscillator"),
                                                     &RecordingEffectInterface));
        // A constructor cannot use ASSERT to end the test, so a failed creation just leaves the
        // pointer null. Each test checks it before calling anything else on the fixture.
        if (plugin == nullptr) {
            return;
        }
        plugin->SetSampleRate(48000);
        plugin->SetMaximumBlockSize(HostBlock);
        plugin->InitProcessing();
        // Room for 1024 sub-blocks, two for each frame of a host block, so a single Run cannot
        // fill it as long as sub-blocks have at least one frame.
        Effect().lengths.reserve(1024);
    }
    RecordingEffect& Effect() { return *static_cast<RecordingEffect*>(plugin->GetEffect()); }
    // Processes one host block in place, with the same buffers as input and output, and returns a
    // copy of the sub-block lengths. clear() keeps the capacity, so recording still works on the
    // next call.
    std::vector<int> Run() {
        Effect().lengths.clear();
        float* inputs[TwMaxChannelSlots] = {left.data(), right.data()};
        float* outputs[TwMaxChannelSlots] = {left.data(), right.data()};
        plugin->ProcessAudio(TwAudioBlock(inputs, outputs, HostBlock, plugin->GetBlockLayout()),
                             true);
        return Effect().lengths;
    }
};

TEST(TwGeneratorAudioEffectPluginTest, ARunningModulatorBoundsTheSubBlocks) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    EXPECT_TRUE(f.plugin->WantsHostSync());
    // The braces make a vector with the single element 512, not one of 512 elements: the whole
    // host block reached the effect in one call.
    EXPECT_EQ(f.Run(), std::vector<int>{HostBlock});

    TwLFO& modulator = f.plugin->GetModulator(0);
    // The flag is set directly, without Switch, because this test looks only at how the block is
    // divided and binds no target.
    modulator.enabled.switchValues.value = 1;
    const int bound = f.plugin->GetMaxLFOBlockSize();
    const std::vector<int> lengths = f.Run();
    int total = 0;
    for (int length : lengths) {
        EXPECT_LE(length, bound);
        total += length;
    }
    // The pieces have to add up to the host block: a bound kept by dropping or repeating frames
    // would fail here.
    EXPECT_EQ(total, HostBlock);
    // More than one piece shows that the bound really divided the block; without this, a bound of
    // 512 or more would pass the checks above.
    EXPECT_GT(lengths.size(), 1u);

    // Learning stops the bound again.
    modulator.StartLearning(false);
    // The modulator is still enabled, but while it learns it does not modulate, so the block
    // passes whole again.
    EXPECT_EQ(f.Run(), std::vector<int>{HostBlock});
}

TEST(TwGeneratorAudioEffectPluginTest, TheModulatorsValueReachesItsTarget) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    const int level = f.plugin->FindParameterByID(TwString("Level"));
    ASSERT_GE(level, 0);
    TwLFO& modulator = f.plugin->GetModulator(1);
    modulator.BindEntry(modulator.FirstEntry(), level);
    // Both ends of the interval are 0.2, so the target must read 0.2 wherever the modulator is in
    // its cycle. This keeps the expected value independent of shape, speed and phase.
    modulator.FirstEntry().Value.floating.value = 0.2;
    modulator.FirstEntry().FullRange = TwAudioEffectPluginToAudioPluginAdapter::RangeInterval;
    modulator.FirstEntry().MaxValue.floating.value = 0.2;
    modulator.Switch(true);
    f.Run();
    EXPECT_NEAR(f.plugin->GetParameter(level), 0.2, 1e-6);
    modulator.Switch(false);
    // Switch(true) saved the level's default of 0.5 before the modulator moved it to 0.2, and
    // switching off puts that value back.
    EXPECT_NEAR(f.plugin->GetParameter(level), 0.5, 1e-6);
}

// Holds the entries' lock on a thread of its own until released, as an editor command of
// another instance does.
class EntriesHolder {
public:
    // Returns only once the other thread has the lock, so a test that constructs a holder can rely
    // on the entries being held from the next statement on.
    EntriesHolder()
        : thread([this] {
              TwLocker locker(ModulatorLock());
              held = true;
              TwSpinUntil([this] { return released.load(); });
          }) {
        TwSpinUntil([this] { return held.load(); });
    }
    ~EntriesHolder() { Release(); }
    // Lets the thread leave its scope, which frees the lock, and waits for it to end; after this
    // call the lock is no longer held here. A second call, as from the destructor after an
    // explicit release, finds nothing to join.
    void Release() {
        released = true;
        if (thread.joinable()) {
            TwJoin(thread);
        }
    }

private:
    // The flags are declared before the thread because members are initialised in that order, and
    // the thread uses both as soon as it starts.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread thread;
};

// A host's write of "Enabled" keeps the targets' values as the editor's switch does: switching on
// saves each target's value, switching off gives it back. A write that finds the entries held
// elsewhere never waits: the next sub-block saves the values before it modulates, the deferred
// work gives them back.
TEST(TwGeneratorAudioEffectPluginTest, HostWritesOfEnabledSaveAndRestoreTheTargets) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    TwGeneratorAudioEffectPlugin& plugin = *f.plugin;
    const int level = plugin.FindParameterByID(TwString("Level"));
    const int enabled = plugin.FindParameterByID(TwString("LFO 1 Enabled"));
    ASSERT_GE(level, 0);
    ASSERT_GE(enabled, 0);
    TwLFO& modulator = plugin.GetModulator(0);
    modulator.BindEntry(modulator.FirstEntry(), level);
    // The modulator holds its target at 0.2.
    modulator.FirstEntry().FullRange = TwAudioEffectPluginToAudioPluginAdapter::RangeInterval;
    modulator.FirstEntry().Value.floating.value = 0.2;
    modulator.FirstEntry().MaxValue.floating.value = 0.2;

    // 0.7 differs from the default 0.5 and from the modulated 0.2, so the later checks can tell a
    // restored value from either.
    plugin.SetParameter(level, 0.7, 0);
    plugin.SetParameter(enabled, 1.0, 0);
    EXPECT_DOUBLE_EQ(modulator.FirstEntry().valueBackup, 0.7);
    f.Run();
    EXPECT_NEAR(plugin.GetParameter(level), 0.2, 1e-6);
    plugin.SetParameter(enabled, 0.0, 0);
    EXPECT_NEAR(plugin.GetParameter(level), 0.7, 1e-6);
    // A repeated write changes nothing.
    plugin.SetParameter(level, 0.4, 0);
    // The modulator is already off. If this write restored again, the level would jump from 0.4
    // back to the old backup of 0.7.
    plugin.SetParameter(enabled, 0.0, 0);
    EXPECT_NEAR(plugin.GetParameter(level), 0.4, 1e-6);

    {
        // The inner scope bounds the time the lock is held. The write must return while it is
        // held: a write that waited would never come back, since the holder is released only at
        // the end of the scope.
        EntriesHolder holder;
        plugin.SetParameter(enabled, 1.0, 0);
        EXPECT_TRUE(modulator.IsActive());
    }
    // Storing the settings meanwhile leaves the change to be taken.
    TwXMLItem stored("Settings");
    // True makes the context write into the item; the loading tests below pass false to read from
    // one.
    TwStoreContext store(true, &stored);
    plugin.StoreSettings(store);
    f.Run();
    // The backup is 0.4, the level from before the block, and not 0.2: the pending save was done
    // before modulation touched the target, even though settings were stored in between.
    EXPECT_DOUBLE_EQ(modulator.FirstEntry().valueBackup, 0.4);
    EXPECT_NEAR(plugin.GetParameter(level), 0.2, 1e-6);
    {
        EntriesHolder holder;
        plugin.SetParameter(enabled, 0.0, 0);
        // With the entries held the switch takes effect but the old value cannot be put back yet,
        // so the level stays at its modulated 0.2.
        EXPECT_NEAR(plugin.GetParameter(level), 0.2, 1e-6)
            << "restored while the entries were held";
    }
    // Runs after the holder's scope has ended, so the entries are free and the postponed restore
    // to 0.4 can go through.
    plugin.RunDeferredWork();
    EXPECT_NEAR(plugin.GetParameter(level), 0.4, 1e-6);
}

TEST(TwGeneratorAudioEffectPluginTest, SettingsCarryBothModulators) {
    Fixture source;
    ASSERT_NE(source.plugin, nullptr);
    // Only the second modulator is changed, so the checks on the target also show that the two
    // stored forms are not mixed up.
    source.plugin->GetModulator(1).mode = TwLFOModeRandom;
    source.plugin->GetModulator(1).enabled.switchValues.value = 1;
    TwXMLItem item("Settings");
    TwStoreContext store(true, &item);
    source.plugin->StoreSettings(store);
    TwXMLItem* lfos = item.FindSubItem("LFOs");
    ASSERT_NE(lfos, nullptr);
    ASSERT_NE(lfos->FindSubItem("LFO0"), nullptr);
    ASSERT_NE(lfos->FindSubItem("LFO1"), nullptr);

    Fixture target;
    ASSERT_NE(target.plugin, nullptr);
    TwStoreContext load(false, &item);
    target.plugin->StoreSettings(load);
    EXPECT_EQ(target.plugin->GetModulator(1).mode, TwLFOModeRandom);
    EXPECT_TRUE(target.plugin->GetModulator(1).IsActive());
    EXPECT_FALSE(target.plugin->GetModulator(0).IsActive());
}

// The envelopes' reserved values are host parameters the adapters keep: they come back with the
// settings, and a document without them (at their first value) sets them back to it.
TEST(TwGeneratorAudioEffectPluginTest, SettingsCarryTheEnvelopesReservedValues) {
    Fixture source;
    ASSERT_NE(source.plugin, nullptr);
    const int first = source.plugin->FindParameterByID(TwString("LFO 1 Envelope reserved"));
    const int second = source.plugin->FindParameterByID(TwString("LFO 2 Envelope reserved"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Stored before any change, this document stands for settings in which the reserved values are
    // at their first value.
    TwXMLItem fresh("Settings");
    TwStoreContext storeFresh(true, &fresh);
    source.plugin->StoreSettings(storeFresh);
    source.plugin->SetParameter(first, 0.802632, 0);
    // One third has no finite decimal or binary form. The exact comparisons after loading
    // therefore fail if storing rounds the value further than a double does.
    source.plugin->SetParameter(second, 1.0 / 3.0, 0);
    TwXMLItem item("Settings");
    TwStoreContext store(true, &item);
    source.plugin->StoreSettings(store);

    Fixture target;
    ASSERT_NE(target.plugin, nullptr);
    TwStoreContext load(false, &item);
    target.plugin->StoreSettings(load);
    // The indices were looked up in the source plug-in; they hold for the target because both
    // fixtures build the same plug-in with the same effect.
    EXPECT_EQ(target.plugin->GetParameter(first), 0.802632);
    EXPECT_EQ(target.plugin->GetParameter(second), 1.0 / 3.0);

    // Loaded over the values just checked, so reading 0.5 afterwards proves a reset and not merely
    // an untouched default.
    TwStoreContext loadFresh(false, &fresh);
    target.plugin->StoreSettings(loadFresh);
    EXPECT_EQ(target.plugin->GetParameter(first), 0.5);
    EXPECT_EQ(target.plugin->GetParameter(second), 0.5);
    TwXMLItem* lfos = fresh.FindSubItem("LFOs");
    ASSERT_NE(lfos, nullptr);
    TwXMLItem* envelope = lfos->FindSubItem("LFO0")->FindSubItem("MIDIEnvelope");
    ASSERT_NE(envelope, nullptr);
    // The first value is left out of the document, so the load above had to supply it from the
    // missing attribute.
    EXPECT_FALSE(envelope->HasAttribute("Reserved"));
}

// The bytes are copied with an explicit length while the stream still exists, so no terminator is
// needed and the string outlives the stream.
std::string Text(const TwXMLItem& item) {
    TwMemoryStream stream;
    item.Save(stream, true, TwString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// The modulator's stored form as text, to compare whole modulators.
std::string StoredModulator(TwLFO& modulator) {
    TwXMLItem item("Modulator");
    TwStoreContext store(true, &item);
    modulator.Store(store);
    return Text(item);
}

// Whole settings as text, which lets a test compare everything that is stored without naming the
// single values.
std::string StoredSettings(TwGeneratorAudioEffectPlugin& plugin) {
    TwXMLItem item("Settings");
    TwStoreContext store(true, &item);
    plugin.StoreSettings(store);
    return Text(item);
}

TEST(TwGeneratorAudioEffectPluginTest, EveryModulatorSettingIsAnAutomatableParameter) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    TwGeneratorAudioEffectPlugin& plugin = *f.plugin;
    // The effect's own parameter, then 55 values per modulator, in the modulators' sections.
    EXPECT_EQ(plugin.FindParameterByID(TwString("LFO 1 Enabled")), 1);
    EXPECT_EQ(plugin.FindParameterByID(TwString("LFO 2 Enabled")),
              1 + ModulatorAutomationValueCount);
    std::set<std::string> names;
    int modulatorValues = 0;
    for (int index = 0; index < plugin.GetParameterCount(); ++index) {
        const std::string name = Utf8(plugin.GetParameterName(index));
        // The set reports through second whether the name was new, so a name used twice fails with
        // its text.
        EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
        // Searching backwards from position 0 can match only at the start, so this counts names
        // that begin with "LFO ".
        modulatorValues += name.rfind("LFO ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(modulatorValues, 2 * ModulatorAutomationValueCount);

    TwLFO& second = plugin.GetModulator(1);
    // Each case writes a normalised value and reads the modulator's own field through a pointer.
    // The results show that the scales differ: 0.5 on the follower's release gives 0.25, and 1.0
    // on the randomizer's speed gives 10.
    const struct {
        const char* id;
        double normalized;
        const double* setting;
        double expected;
    } cases[] = {
        {"LFO 2 Frequency", 1.0, &second.frequency.floating.value, 1.0},
        {"LFO 2 Range", 0.25, &second.FirstEntry().Range.floating.value, 0.25},
        {"LFO 2 Follower release", 0.5, &second.follower.release.floating.value, 0.25},
        {"LFO 2 Randomizer speed", 1.0, &second.randomizer.speed.floating.value, 10.0},
        {"LFO 2 Pitch auto-tune depth", 0.75, &second.pitch.autoTuneDepth.floating.value, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const int index = plugin.FindParameterByID(TwString(c.id));
        // Greater than 0 rules out both a missing parameter and the effect's own one at index 0.
        ASSERT_GT(index, 0);
        plugin.SetParameter(index, c.normalized, 0);
        EXPECT_NEAR(*c.setting, c.expected, 1e-9);
    }
    const int octaves = plugin.FindParameterByID(TwString("LFO 2 Shift octaves"));
    plugin.SetParameter(octaves, 1.0, 0);
    // The top of the normalised range gives the integer 10.
    EXPECT_EQ(second.pitch.shiftOctaves.integer.value, 10);

    // Automating "Enabled" switches the modulator and its editor switch.
    plugin.SetParameter(plugin.FindParameterByID(TwString("LFO 2 Enabled")), 1.0, 0);
    EXPECT_TRUE(second.IsActive());
    // The editor switch has a field of its own, which must follow a write that did not come from
    // the editor.
    EXPECT_EQ(second.enabledSwitch, 1);
}

TEST(TwGeneratorAudioEffectPluginTest, SlightRandomisationLeavesTheModulatorsAlone) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    const std::string first = StoredModulator(f.plugin->GetModulator(0));
    const std::string second = StoredModulator(f.plugin->GetModulator(1));
    // A fixed seed makes the rounds repeatable, so a failure can be reproduced.
    TwSeedRandom(7);
    for (int round = 0; round < 20; ++round) {
        f.plugin->GenerateRandomSettings(0.1);
    }
    // The comparison covers the stored form as a whole, so a change to any stored setting shows.
    // The effect's own level is not part of it and may move.
    EXPECT_EQ(StoredModulator(f.plugin->GetModulator(0)), first);
    EXPECT_EQ(StoredModulator(f.plugin->GetModulator(1)), second);
}

TEST(TwGeneratorAudioEffectPluginTest, FullRandomisationRollsModulatorsOntoRandomisableTargets) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    TwGeneratorAudioEffectPlugin& plugin = *f.plugin;
    TwSeedRandom(11);
    int switchedOn = 0;
    // Forty rounds over two modulators give 80 rolls, enough for some to be switched on with this
    // seed; the count after the loop checks that.
    for (int round = 0; round < 40; ++round) {
        plugin.GenerateRandomSettings(1.0);
        for (int m = 0; m < TwGeneratorAudioEffectPlugin::ModulatorCount; ++m) {
            TwLFO& modulator = plugin.GetModulator(m);
            // Checked before the inactive ones are skipped, because the two fields have to agree
            // when the modulator is off as well.
            EXPECT_EQ(modulator.enabledSwitch, modulator.enabled.switchValues.value);
            if (!modulator.IsActive()) {
                continue;
            }
            ++switchedOn;
            // An assertion rather than an expectation, since the checks below look only at the
            // first entry and mean little with another number of targets.
            ASSERT_EQ(modulator.GetTargetCount(), 1);
            const TwLFOParameter& entry = modulator.FirstEntry();
            // FindAutomationAdapter takes this as its second argument; the test uses only the
            // adapter it returns.
            int sub = 0;
            TwAudioPlugin::AutomationAdapter* target =
                plugin.FindAutomationAdapter(entry.parameter, sub);
            ASSERT_NE(target, nullptr);
            EXPECT_TRUE(target->CanRandomize());
            EXPECT_EQ(entry.valueBackup, entry.Value.floating.value);
            EXPECT_GE(modulator.frequency.floating.value, 0.001);
            EXPECT_LE(modulator.frequency.floating.value, 1.0);
        }
    }
    // Without this the test would pass even if no modulator were ever switched on and the checks
    // in the loop never ran.
    EXPECT_GT(switchedOn, 0);
}

TEST(TwGeneratorAudioEffectPluginTest, ShiftRandomUndoesTheLastRandomisationOnce) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    TwGeneratorAudioEffectPlugin& plugin = *f.plugin;
    // The second argument asks for the undo. With no earlier randomisation it must do nothing and
    // must not make an undo available.
    plugin.OnRandomButton(false, true); // nothing to undo yet
    EXPECT_FALSE(plugin.IsRandomUndoAvailable());
    const std::string before = StoredSettings(plugin);
    TwSeedRandom(3);
    plugin.OnRandomButton(false, false);
    EXPECT_TRUE(plugin.IsRandomUndoAvailable());
    const std::string randomised = StoredSettings(plugin);
    // Makes sure that the randomisation changed something, as otherwise the comparison after the
    // undo would prove nothing.
    EXPECT_NE(randomised, before);
    plugin.OnRandomButton(false, true);
    EXPECT_FALSE(plugin.IsRandomUndoAvailable());
    EXPECT_EQ(StoredSettings(plugin), before);
    // A second undo changes nothing.
    plugin.GetModulator(0).frequency.floating.value = 0.5;
    const std::string edited = StoredSettings(plugin);
    plugin.OnRandomButton(false, true);
    EXPECT_EQ(StoredSettings(plugin), edited);
}

// Records the captions the adapter hands to the modulator buttons.
struct CaptionShell : TwAdapterEditorShell {
    std::string captions[2];
    bool highlighted[2] = {};
    // Keeps only the latest caption and highlight for each index, so the test reads what the
    // button would show now.
    void SetModulatorCaption(int index, const TwString& caption, bool on) override {
        captions[index] = Utf8(caption);
        highlighted[index] = on;
    }
};

TEST(TwGeneratorAudioEffectPluginTest, ALearningModulatorsButtonReadsRec) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    CaptionShell shell;
    // The plug-in holds a plain pointer to this local shell, which is destroyed before the
    // fixture, so the test clears the pointer at its end.
    f.plugin->GetEditorReferences().shell = &shell;
    f.plugin->UpdateModulatorCaptions();
    EXPECT_EQ(shell.captions[0], "Modulator 1");
    EXPECT_EQ(shell.captions[1], "Modulator 2");
    f.plugin->StartModulatorLearning(1, false);
    // No call to UpdateModulatorCaptions stands in between: starting to learn has to refresh the
    // caption itself, and ending it likewise.
    EXPECT_EQ(shell.captions[1], "REC");
    EXPECT_TRUE(shell.highlighted[1]);
    EXPECT_EQ(shell.captions[0], "Modulator 1");
    f.plugin->EndModulatorLearning(1);
    EXPECT_EQ(shell.captions[1], "Modulator 2");
    EXPECT_FALSE(shell.highlighted[1]);
    f.plugin->GetEditorReferences().shell = nullptr;
}

// Runs audio blocks on one thread while this one changes parameters, learning state and random
// settings. The exact results depend on timing, so the test checks only that the run ends and
// leaves a valid level.
TEST(TwGeneratorAudioEffectPluginThreadTest, ModulatorChangesBesideRunningBlocks) {
    Fixture f;
    ASSERT_NE(f.plugin, nullptr);
    TwGeneratorAudioEffectPlugin& plugin = *f.plugin;
    const int level = plugin.FindParameterByID(TwString("Level"));
    TwLFO& follower = plugin.GetModulator(0);
    follower.mode = TwLFOModeFollower;
    follower.BindEntry(follower.FirstEntry(), level);
    follower.Switch(true);
    TwLFO& pitch = plugin.GetModulator(1);
    pitch.SetMode(TwLFOModePitch);
    pitch.BindEntry(pitch.FirstEntry(), level);
    pitch.Switch(true);
    const int release = plugin.FindParameterByID(TwString("LFO 1 Follower release"));
    const int shape = plugin.FindParameterByID(TwString("LFO 1 Shape"));
    const int envelope = plugin.FindParameterByID(TwString("LFO 2 Envelope"));
    const int enabled = plugin.FindParameterByID(TwString("LFO 2 Enabled"));
    ASSERT_GT(release, 0);
    ASSERT_GT(shape, 0);
    ASSERT_GT(envelope, 0);

    std::atomic<bool> running{true};
    std::thread audio([&] {
        // The count ends the thread by itself after 2000 blocks; otherwise the flag stops it
        // sooner. The effect's length record may fill up here, because nothing clears it.
        for (int block = 0; running && block < 2000; ++block) {
            for (int i = 0; i < HostBlock; ++i) {
                // The buffers are processed in place, so the sine is written afresh for each
                // block; only this thread touches them while it runs. At 48000 frames per second,
                // 0.05 radians per frame is about 382 Hz, a signal for the follower and the pitch
                // mode to work on.
                f.left[i] = f.right[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
            }
            float* inputs[TwMaxChannelSlots] = {f.left.data(), f.right.data()};
            float* outputs[TwMaxChannelSlots] = {f.left.data(), f.right.data()};
            plugin.ProcessAudio(TwAudioBlock(inputs, outputs, HostBlock, plugin.GetBlockLayout()),
                                true);
        }
    });
    for (int round = 0; round < 30; ++round) {
        // Steps through 0, 1/6 and so on up to 1 and then starts over: round 6 gives 1.0 and round
        // 7 gives 0, so both ends of the range are written.
        const double x = (round % 7) / 6.0;
        plugin.SetParameter(release, x, 0);
        plugin.SetParameter(shape, x, 0);
        plugin.SetParameter(envelope + 1, x, 0);
        // Even rounds switch the second modulator on and odd ones off, so its targets are saved
        // and restored again and again beside the running blocks.
        plugin.SetParameter(enabled, round % 2 == 0 ? 1.0 : 0.0, 0);
        plugin.StartModulatorLearning(0, round % 3 == 0);
        plugin.EndModulatorLearning(0);
        plugin.OnRandomButton(round % 2 == 0, false);
        // Undoes the randomisation of the line before at once, so that settings are also put back
        // while blocks may be running.
        plugin.OnRandomButton(false, true);
        plugin.ProcessUpdate();
    }
    running = false;
    // The thread uses the fixture's buffers and plug-in by reference, so it must have ended before
    // the level is read and the fixture is destroyed.
    TwJoin(audio);
    const double value = plugin.GetParameter(level);
    // The finiteness test catches an infinity or a NaN, and the bounds are those of the "Level"
    // parameter.
    EXPECT_TRUE(std::isfinite(value) && value >= 0.0 && value <= 1.0);
}

} // namespace
