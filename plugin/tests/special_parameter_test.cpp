// Tests of the special adapters over a signal generator and an ADSR envelope, and of the host
// synchronisation records.
#include "plugin/special_parameter.h"

#include "foundation/format/format.h"
#include "plugin/host_sync.h"
#include "plugin/plugin.h"
#include "plugin/tests/recording_plugin.h"
#include "testing/allocation_counter.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

class RecordingEffect : public TwAudioEffectPlugin {
public:
    // Keeps the arguments in call order, so comparing the whole vector checks both how often the
    // effect was told and with which index. The push_back may allocate, so telling the effect
    // straight from an audio-thread write could also show up in the allocation count.
    void OnParameterChanged(int index) override { changed.push_back(index); }
    std::vector<int> changed;
};

// An object editor: counts refreshes and offers a change event.
class RecordingObjectEditor : public TwObject, public TwParameterControlLink {
public:
    void RefreshParameterEditor() override { ++refreshes; }
    TwEvent<TwOnNotifyParams>* GetParameterChangeEvent() override { return &changed; }
    int refreshes = 0;
    TwEvent<TwOnNotifyParams> changed;
};

// Bind receives the addresses of sibling members, so a fixture must stay where it was built; a
// copy's adapter would still refer to the first one. The adapter is declared last and is therefore
// destroyed before the objects it points to.
struct GeneratorFixture {
    GeneratorFixture() { adapter.Bind(&effect, nullptr, &generator, &editorSlot, "LFO"); }
    RecordingEffect effect;
    TwSignalGenerator generator;
    TwObject* editorSlot = nullptr;
    ParameterSignalGeneratorDescribed adapter;
};

// Same layout and lifetime rule as the generator fixture. No owner is set on the adapter, so these
// tests see the result of a write as soon as SetValue returns.
struct ADSRFixture {
    ADSRFixture() { adapter.Bind(&effect, nullptr, &adsr, &editorSlot, "Env"); }
    RecordingEffect effect;
    TwADSR adsr;
    TwObject* editorSlot = nullptr;
    ParameterADSRDescribed adapter;
};

TEST(TwSpecialParameterTest, SignalGeneratorShapeAndTexts) {
    GeneratorFixture f;
    EXPECT_EQ(f.adapter.GetValueCount(), 4);
    f.adapter.SetValue(0, 0.5, true);
    // Sub-value 0 spans shape positions 0 to 15, so 0.5 becomes 0.5 * 15 = 7.5. That is halfway
    // between shapes 7 and 8, which is why the text below gives each of them 50%.
    EXPECT_DOUBLE_EQ(f.generator.shapePosition, 7.5);
    const TwString between =
        (TwFormat("{0}% {1}, {2}% {3}")
         << 50 << TwSignalGenerator::GetShapeName(7) << 50 << TwSignalGenerator::GetShapeName(8))
            .GetString();
    EXPECT_EQ(f.adapter.GetValueName(0), between);
    // 1.0 lands exactly on shape 15, so the text is the bare name without percentages. Formatting
    // a passed value leaves the stored one alone: GetValue still answers 0.5 afterwards.
    EXPECT_EQ(f.adapter.GetValueNameFrom01(0, 1.0), TwString(TwSignalGenerator::GetShapeName(15)));
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(0), 0.5);
    // Typed text is taken as a shape number, not as a percentage: 3 / 15 = 0.2.
    EXPECT_DOUBLE_EQ(f.adapter.ParseValueName(0, "3"), 0.2);

    f.adapter.SetValue(2, 0.004, true);
    EXPECT_DOUBLE_EQ(f.generator.stepDepth, 0.004);
    // Small percentages get two decimals and larger ones a single decimal: 0.004 reads 0.40%,
    // while 0.5 reads 50.0%.
    EXPECT_EQ(f.adapter.GetValueName(2), TwString("0.40%"));
    EXPECT_EQ(f.adapter.GetValueNameFrom01(3, 0.5), TwString("50.0%"));
    EXPECT_DOUBLE_EQ(f.adapter.ParseValueName(1, "25"), 0.25);

    EXPECT_EQ(f.adapter.GetName(0), TwString("LFO"));
    EXPECT_EQ(f.adapter.GetName(1), TwString("LFO custom morph"));
    EXPECT_EQ(f.adapter.GetName(2), TwString("LFO step sequencer"));
    EXPECT_EQ(f.adapter.GetName(3), TwString("LFO smoothness"));
    EXPECT_TRUE(f.adapter.IsSmoothed(3));
    EXPECT_EQ(f.adapter.GetType(0), 1);
    EXPECT_DOUBLE_EQ(f.adapter.GetDefaultValue(0), 0.5);

    // Unknown sub-values answer neutral values.
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(4), 0.0);
    EXPECT_TRUE(f.adapter.GetName(9).IsEmpty());
    EXPECT_TRUE(f.adapter.GetValueName(-1).IsEmpty());
}

TEST(TwSpecialParameterTest, SignalGeneratorChangesTellTheEffectOnce) {
    GeneratorFixture f;
    f.adapter.SetValue(1, 0.3, true); // the quiet flag does not apply to described specials
    EXPECT_EQ(f.effect.changed, std::vector<int>{-1});
    EXPECT_DOUBLE_EQ(f.generator.envelopeDepth, 0.3);
    // NaN is dropped before it reaches the generator: the depth stays at 0.3 and the effect hears
    // nothing. A value out of range is clamped instead, so 4.0 is stored as 1.0 and does notify.
    f.adapter.SetValue(1, std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_DOUBLE_EQ(f.generator.envelopeDepth, 0.3);
    f.adapter.SetValue(1, 4.0, false);
    EXPECT_DOUBLE_EQ(f.generator.envelopeDepth, 1.0);
    // Three writes but two notifications, one for 0.3 and one for the clamped 4.0.
    EXPECT_EQ(f.effect.changed.size(), 2u);
}

TEST(TwSpecialParameterTest, ADSRConversionsAndTexts) {
    ADSRFixture f;
    EXPECT_EQ(f.adapter.GetValueCount(), 11);
    f.adapter.SetValue(1, 0.5, false);
    // The field holds seconds while the text shows milliseconds: normalised 0.5 is stored as 0.625
    // and shown as 625 ms. Parsing 625 and reading the value back must both return to 0.5, so a
    // change to the conversion has to be made in both directions.
    EXPECT_DOUBLE_EQ(f.adsr.attack, 0.625);
    EXPECT_EQ(f.adapter.GetValueName(1), TwString("625 ms"));
    EXPECT_DOUBLE_EQ(f.adapter.ParseValueName(1, "625"), 0.5);
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(1), 0.5);

    EXPECT_EQ(f.adapter.GetValueNameFrom01(5, 0.005), TwString("0.50%"));
    f.adapter.SetValue(7, 0.25, false);
    // Shapes are bipolar: 0.25 maps to 2 * 0.25 - 1 = -0.5, and the text -50 maps back through
    // (-0.5 + 1) / 2 = 0.25.
    EXPECT_DOUBLE_EQ(f.adsr.attackShape, -0.5);
    EXPECT_EQ(f.adapter.GetValueName(7), TwString("-50.0%"));
    EXPECT_DOUBLE_EQ(f.adapter.ParseValueName(7, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(7), 0.25);
    // A negative time typed reads as zero.
    EXPECT_DOUBLE_EQ(f.adapter.ParseValueName(0, "-5"), 0.0);

    EXPECT_EQ(f.adapter.GetName(0), TwString("Env delay"));
    EXPECT_EQ(f.adapter.GetName(9), TwString("Env release shape"));
    EXPECT_EQ(f.adapter.GetName(10), TwString("Env reserved"));
    EXPECT_FALSE(f.adapter.IsSmoothed(1));
    EXPECT_TRUE(f.adapter.CanRandomize());
}

TEST(TwSpecialParameterTest, ADSRReservedValueIsOnlyStored) {
    ADSRFixture f;
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(10), 0.5);
    f.adapter.SetValue(1, 0.5, false);
    const double attackEnd = f.adsr.GetAttackEnd();
    // The attack write above has already told the effect; clearing here makes the final check
    // cover the write to sub-value 10 alone.
    f.effect.changed.clear();
    // Changed behind the adapter's back: only an Update would show it.
    f.adsr.attack = 2.0;
    f.adapter.SetValue(10, 0.125, false);
    EXPECT_DOUBLE_EQ(f.adapter.GetValue(10), 0.125);
    EXPECT_EQ(f.adapter.GetValueName(10), TwString("0.125000"));
    // Had the write to sub-value 10 run an Update, the attack of 2.0 set directly in the field
    // would have moved the attack end.
    EXPECT_DOUBLE_EQ(f.adsr.GetAttackEnd(), attackEnd);
    EXPECT_TRUE(f.effect.changed.empty());
}

TEST(TwSpecialParameterTest, EditorIsReachedOnlyThroughTheSlot) {
    GeneratorFixture f;
    f.adapter.UpdateControl();
    f.adapter.ConnectEvents(); // no editor: nothing happens
    RecordingObjectEditor editor;
    // The adapter was bound to the address of the slot, not to an editor, so an editor that
    // appears later is found without binding again.
    f.editorSlot = &editor;
    f.adapter.UpdateControl();
    EXPECT_EQ(editor.refreshes, 1);
    f.adapter.ConnectEvents();
    f.adapter.ConnectEvents(); // connected once however often
    EXPECT_EQ(editor.changed.GetHandlerCount(), 1);
    // Emptying the slot is enough to detach the editor, and the count stays at 1. It also leaves
    // no pointer to the editor behind, which is destroyed before the fixture.
    f.editorSlot = nullptr;
    f.adapter.UpdateControl();
    EXPECT_EQ(editor.refreshes, 1);
}

TEST(TwSpecialParameterTest, RandomizeFollowsTheDraws) {
    ADSRFixture f;
    f.adsr.delay = 0.3;
    // The same seed is set before each pass, so the scaled draws, the raw draws and Randomize all
    // see one sequence. The expectations below therefore fix the order in which Randomize draws;
    // an added, dropped or swapped draw breaks them.
    TwSeedRandom(2024);
    std::vector<double> draws;
    for (int i = 0; i < 12; ++i) {
        draws.push_back(TwRandomDraw() / 32767.0);
    }
    TwSeedRandom(2024);
    std::vector<int> raw;
    for (int i = 0; i < 12; ++i) {
        raw.push_back(TwRandomDraw());
    }
    TwSeedRandom(2024);
    f.adapter.Randomize(0.2);
    // Squaring pulls the times towards the short end: a draw of 0.5 gives 0.5 * 0.5 * 0.1 = 0.025
    // for the attack.
    EXPECT_DOUBLE_EQ(f.adsr.attack, draws[0] * draws[0] * 0.1);
    EXPECT_DOUBLE_EQ(f.adsr.hold, draws[1] * draws[1] * 0.01);
    EXPECT_DOUBLE_EQ(f.adsr.decay, draws[2] * draws[2] * 0.1);
    EXPECT_DOUBLE_EQ(f.adsr.release, draws[3] * draws[3] * 10.0);
    EXPECT_DOUBLE_EQ(f.adsr.sustain, draws[4]);
    EXPECT_DOUBLE_EQ(f.adsr.smoothing, draws[5] * draws[5]);
    // The sign comes from the lowest bit of the raw draw that follows the magnitude, odd meaning
    // negative. The release shape uses draws 10 and 11, so draws 8 and 9 are consumed in between
    // although nothing here checks them.
    const double attackSign = (raw[7] & 1) != 0 ? -1.0 : 1.0;
    EXPECT_DOUBLE_EQ(f.adsr.attackShape, attackSign * draws[6] * draws[6]);
    const double releaseSign = (raw[11] & 1) != 0 ? -1.0 : 1.0;
    EXPECT_DOUBLE_EQ(f.adsr.releaseShape, releaseSign * draws[10] * draws[10]);
    EXPECT_DOUBLE_EQ(f.adsr.delay, 0.3);
    // The whole batch of changed fields produces a single notification.
    EXPECT_EQ(f.effect.changed, std::vector<int>{-1});

    GeneratorFixture g;
    g.generator.shapePosition = 7.5;
    g.generator.stepDepth = 0.99;
    TwSeedRandom(2024);
    g.adapter.Randomize(0.5);
    // The draw moves the value around its start, 7.5 / 15 = 0.5. With an amount of 0.5 the factor
    // 2 * 0.5 is 1, so a draw of 0.8 gives 15 * (0.3 + 0.5) = 12.
    EXPECT_NEAR(g.generator.shapePosition, 15.0 * (2.0 * 0.5 * (draws[0] - 0.5) + 0.5), 1e-12);
    EXPECT_DOUBLE_EQ(g.generator.envelopeDepth, draws[2]);
    // The step depth moves by a quarter of that range, at most 0.125 either way. Starting from
    // 0.99 the sum can reach 1.115, so the upper clamp matters here, hence the fmin below.
    const double step = 0.99 + 2.0 * 0.5 * (draws[3] - 0.5) * 0.25;
    EXPECT_NEAR(g.generator.stepDepth, std::fmin(step, 1.0), 1e-12);
    EXPECT_GE(g.generator.stepDepth, 0.0);
}

TEST(TwSpecialParameterTest, HostSyncRecordsStartWithTheirValues) {
    TwAudioPluginHostSync sync;
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::SyncRecord),
              &sync.GetEmbeddedRecord(TwAudioPluginHostSync::SyncRecord));
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::LengthRecord)->enumeration.valueIndex, 9);
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::TypeRecord)->enumeration.valueIndex, 0);
    EXPECT_DOUBLE_EQ(sync.GetRecord(TwAudioPluginHostSync::PhaseRecord)->floating.value, 0.25);
    EXPECT_EQ(sync.GetRecord(0)->flags, TwParameterDefaultFlags);
    EXPECT_EQ(sync.GetRecord(4), nullptr);

    // Pointed at a record of an effect's table, the records are filled there.
    static const char* const lengths[15] = {"1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2",
                                            "3",    "4",    "5",    "6",   "7",   "8",   "16"};
    static const char* const types[3] = {"Normal", "Triplet", "Dotted"};
    TwParameterDescription own;
    // From here on DescribeRecords writes into own instead of the embedded record, so own must
    // live as long as it is set.
    sync.SetRecord(TwAudioPluginHostSync::LengthRecord, &own);
    sync.DescribeRecords("2", lengths, types);
    EXPECT_EQ(own.type, TwParameterTypeEnumeration);
    EXPECT_EQ(own.key, TwString("synclength__2"));
    EXPECT_EQ(own.enumeration.count, 15);
    // The default index is filled in along with the texts; entry 9 of lengths is "4".
    EXPECT_EQ(own.enumeration.valueIndex, 9);
    const TwParameterDescription& group = *sync.GetRecord(TwAudioPluginHostSync::SyncRecord);
    EXPECT_EQ(group.type, TwParameterTypeGroup);
    EXPECT_EQ(group.name, TwString("Synchronization"));
    EXPECT_EQ(group.key, TwString("sync2"));
    // The group refers to the switch inside sync itself, so sync must outlive a user of this
    // record.
    EXPECT_EQ(group.group.onOff, &sync.GetSyncOnOff());
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::TypeRecord)->key, TwString("synctype2"));
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::PhaseRecord)->key, TwString("syncphase2"));
    // A null pointer selects the embedded record again and drops the reference to the local own.
    sync.SetRecord(TwAudioPluginHostSync::LengthRecord, nullptr);
    EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::LengthRecord),
              &sync.GetEmbeddedRecord(TwAudioPluginHostSync::LengthRecord));
}

// A plug-in that owns a signal generator's and an ADSR's adapter; its first block makes this
// thread its audio thread.
struct OwnedSpecialsFixture {
    // The adapters are created with new because the plug-in deletes them. Both are bound and owned
    // before they are added, and UpdateAutomationAdapters follows the last addition.
    OwnedSpecialsFixture() {
        auto* generatorAdapter = new ParameterSignalGeneratorDescribed();
        generatorAdapter->Bind(&effect, nullptr, &generator, &editorSlot, "LFO");
        auto* adsrAdapter = new ParameterADSRDescribed();
        adsrAdapter->Bind(&effect, nullptr, &adsr, &editorSlot, "Env");
        // As the parameter table builder makes them: owned by the plug-in.
        generatorAdapter->SetOwner(&plugin);
        adsrAdapter->SetOwner(&plugin);
        plugin.AddAutomationAdapter(generatorAdapter);
        plugin.AddAutomationAdapter(adsrAdapter);
        plugin.UpdateAutomationAdapters();
        generatorParameter = generatorAdapter;
        adsrParameter = adsrAdapter;
        plugin.SetSampleRate(44100);
        plugin.SetMaximumBlockSize(BlockFrames);
        plugin.InitProcessing();
        // Computes the envelope's curve from its starting fields, so the tests have a settled
        // attack end to compare with.
        adsr.Update();
    }
    void ProcessBlock() {
        // Both input slots share one silent buffer, while each output has its own. The remaining
        // slots are null through aggregate initialisation.
        float* inputs[TwMaxChannelSlots] = {input.data(), input.data()};
        float* outputs[TwMaxChannelSlots] = {left.data(), right.data()};
        plugin.ProcessAudio(TwAudioBlock(inputs, outputs, BlockFrames, plugin.GetBlockLayout()),
                            true);
    }

    static constexpr int BlockFrames = 64;
    // Declared before the plug-in, which deletes the adapters that borrow them.
    RecordingEffect effect;
    TwSignalGenerator generator;
    TwADSR adsr;
    TwObject* editorSlot = nullptr;
    TwRecordingPlugin plugin;
    ParameterSignalGeneratorDescribed* generatorParameter = nullptr;
    ParameterADSRDescribed* adsrParameter = nullptr;
    // The explicit vector with parentheses gives 64 zero samples; BlockFrames in braces would give
    // one element holding 64.
    std::vector<float> input = std::vector<float>(BlockFrames);
    std::vector<float> left = std::vector<float>(BlockFrames);
    std::vector<float> right = std::vector<float>(BlockFrames);
};

// Automating a shape on the audio thread allocates nothing: the value is there at once for the
// host, the curve and table keep playing as they were, and the deferred work swaps in the new
// ones and tells the effect, as a write from elsewhere does.
TEST(TwSpecialParameterTest, AudioThreadWritesDeferTheRebuild) {
    OwnedSpecialsFixture f;
    // Without this block the test thread would not count as the audio thread, and the writes below
    // would rebuild at once.
    f.ProcessBlock();
    const float tableBefore = f.generator.GetValue(0.125);
    const double attackEndBefore = f.adsr.GetAttackEnd();
    {
        // The inner scope limits the count to the two writes, so the allocations of the later
        // rebuild stay out of it.
        TwHeapAllocationCounter counter;
        f.generatorParameter->SetValue(0, 11.0 / 15.0, false); // rectangle
        f.adsrParameter->SetValue(1, 0.5, false);              // attack 0.625 s
        EXPECT_EQ(counter.Allocations(), 0);
    }
    EXPECT_DOUBLE_EQ(f.generatorParameter->GetValue(0), 11.0 / 15.0);
    EXPECT_DOUBLE_EQ(f.adsrParameter->GetValue(1), 0.5);
    EXPECT_FLOAT_EQ(f.generator.GetValue(0.125), tableBefore);
    EXPECT_DOUBLE_EQ(f.adsr.GetAttackEnd(), attackEndBefore);
    EXPECT_TRUE(f.effect.changed.empty());

    f.plugin.RunDeferredWork();
    EXPECT_FALSE(f.generatorParameter->IsRebuildPending());
    EXPECT_FALSE(f.adsrParameter->IsRebuildPending());
    // A separate generator, updated directly at position 11, supplies the expected curve, since 11
    // / 15 scaled by 15 is 11.
    TwSignalGenerator expected;
    expected.shapePosition = 11.0;
    expected.Update();
    EXPECT_FLOAT_EQ(f.generator.GetValue(0.125), expected.GetValue(0.125));
    EXPECT_GT(f.adsr.GetAttackEnd(), attackEndBefore);
    // One notification for each adapter, sent by the deferred work and not by the writes.
    EXPECT_EQ(f.effect.changed, (std::vector<int>{-1, -1}));
    f.plugin.RunDeferredWork(); // nothing left
    EXPECT_EQ(f.effect.changed.size(), 2u);
}

// A write from any other thread than the audio thread rebuilds at once, as before.
TEST(TwSpecialParameterTest, OtherThreadsRebuildAtOnce) {
    OwnedSpecialsFixture f;
    // Makes the test thread the audio thread, so the thread started next is certainly a different
    // one.
    f.ProcessBlock();
    std::thread editing([&] { f.generatorParameter->SetValue(0, 11.0 / 15.0, false); });
    // The join must come before the checks: it orders the other thread's writes before these
    // reads.
    TwJoin(editing);
    EXPECT_FALSE(f.generatorParameter->IsRebuildPending());
    TwSignalGenerator expected;
    expected.shapePosition = 11.0;
    expected.Update();
    EXPECT_FLOAT_EQ(f.generator.GetValue(0.125), expected.GetValue(0.125));
    EXPECT_EQ(f.effect.changed, (std::vector<int>{-1}));
}

// The audio thread automates the shape block after block while the deferred work rebuilds beside
// it (run under ThreadSanitizer in its build).
TEST(TwSpecialParameterTest, AudioThreadAndDeferredWorkMeet) {
    OwnedSpecialsFixture f;
    constexpr int Blocks = 200;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int block = 0; block < Blocks; ++block) {
            // Runs on the spawned thread, which thereby becomes the audio thread; the test thread
            // is left to do the deferred work.
            f.ProcessBlock();
            // Steps through the 16 whole shapes, block % 16 giving positions 0 to 15.
            f.generatorParameter->SetValue(0, (block % 16) / 15.0, false);
            f.adsrParameter->SetValue(3, (block % 10) / 10.0, false);
            // Reads the curve while the other thread may be swapping in a new one, which is the
            // overlap this test is after.
            TwSignalGenerator::Reader reader(f.generator);
            (void)reader.GetValue(0.5);
        }
        done.store(true);
    });
    TwSpinUntil([&] {
        if (done.load()) {
            return true;
        }
        // The wait condition does the work itself: each poll runs one deferred pass until the
        // audio thread has finished.
        f.plugin.RunDeferredWork();
        return false;
    });
    TwJoin(audio);
    // The loop ends without a pass once done is seen, so the last writes may still be pending.
    // This run, after the join, settles them.
    f.plugin.RunDeferredWork();
    EXPECT_FALSE(f.generatorParameter->IsRebuildPending());
    // The last write wins: block 199 gives 199 % 16 = 7, so 7 / 15 is expected.
    EXPECT_DOUBLE_EQ(f.generatorParameter->GetValue(0), ((Blocks - 1) % 16) / 15.0);
}

} // namespace
