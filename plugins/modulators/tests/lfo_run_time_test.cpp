// The modulator's run time against a small plug-in of plain parameters: the range mapping, the
// first entry's range, tempo sync, the MIDI reset window, learning, rebinding and the switch's
// value backup.
#include "plugins/modulators/lfo.h"

#include "plugin/audio_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Target = TwAudioEffectPluginToAudioPluginAdapter;

// Parameters "p0" .. "p<n-1>" holding plain normalised values; a write is recorded.
class PlainPlugin : public TwAudioPlugin {
public:
    explicit PlainPlugin(int count) : values(static_cast<std::size_t>(count), 0.0) {}
    int GetParameterCount() override { return static_cast<int>(values.size()); }
    void SetParameter(int index, double value, int flags) override {
        (void)flags;
        if (index >= 0 && index < GetParameterCount()) {
            values[index] = value;
            ++writes;
        }
    }
    double GetParameter(int index) override {
        return index >= 0 && index < GetParameterCount() ? values[index] : 0.0;
    }
    TwString GetParameterID(int index) override {
        TwString id("p");
        id += TwString(std::to_string(index).c_str());
        return index >= 0 && index < GetParameterCount() ? id : TwString();
    }
    std::vector<double> values;
    int writes = 0;
};

struct MapCase {
    int mode;
    double value;
    double range;
    double low;  // target at x = -1
    double high; // target at x = 1
};

TEST(TwLFORunTimeTest, MapValueSpansTheRangeOfEachMode) {
    const MapCase cases[] = {
        {Target::RangeUpAndDown, 0.1, 1.0, 0.0, 0.2},
        {Target::RangeUpAndDown, 0.5, 0.5, 0.25, 0.75},
        {Target::RangeFull, 0.1, 0.5, 0.0, 0.5},
        {Target::RangeFull, 0.5, 0.5, 0.25, 0.75},
        {Target::RangeFull, 0.9, 1.0, 0.0, 1.0},
        {Target::RangeUpOnly, 0.1, 0.5, 0.1, 0.6},
        {Target::RangeUpOnly, 0.8, 0.5, 0.8, 1.0},
        {Target::RangeDownOnly, 0.6, 0.5, 0.6, 0.1},
        {Target::RangeDownOnly, 0.2, 0.5, 0.2, 0.0},
        {Target::RangeInterval, 0.2, 0.0, 0.2, 0.7},
        {99, 0.3, 1.0, 0.3, 0.3},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_NEAR(TwLFO::MapValue(-1.0, false, c.mode, c.value, 0.7, c.range), c.low, 1e-12);
        EXPECT_NEAR(TwLFO::MapValue(1.0, false, c.mode, c.value, 0.7, c.range), c.high, 1e-12);
        EXPECT_NEAR(TwLFO::MapValue(1.0, true, c.mode, c.value, 0.7, c.range), c.low, 1e-12);
    }
}

struct Fixture {
    PlainPlugin plugin{4};
    TwLFO modulator{&plugin};

    Fixture() {
        modulator.SetSampleRate(48000.0);
        modulator.BindEntry(modulator.FirstEntry(), 0);
    }
    TwLFOParameter& Add(int parameter) {
        TwLFOParameter& entry = *modulator.AppendTarget();
        modulator.BindEntry(entry, parameter);
        return entry;
    }
};

TEST(TwLFORunTimeTest, LaterEntriesMayFollowTheFirstEntrysRange) {
    Fixture f;
    TwLFOParameter& first = f.modulator.FirstEntry();
    first.Value.floating.value = 0.1;
    first.Range.floating.value = 1.0;
    first.ParameterEnabled = false;
    TwLFOParameter& second = f.Add(1);
    second.UseFirstRange = true;
    second.Invert = true;
    f.modulator.ApplyValue(1.0);
    EXPECT_EQ(f.plugin.values[0], 0.0);          // the first entry is off
    EXPECT_NEAR(f.plugin.values[1], 0.0, 1e-12); // first's range, own inversion
    f.modulator.ApplyValue(-1.0);
    EXPECT_NEAR(f.plugin.values[1], 0.2, 1e-12);
}

TEST(TwLFORunTimeTest, LearningModulatorDoesNotRun) {
    Fixture f;
    f.modulator.enabled.switchValues.value = 1;
    f.modulator.Process({}, nullptr, 32, 1);
    EXPECT_EQ(f.plugin.writes, 1);
    f.modulator.StartLearning(false);
    f.modulator.Process({}, nullptr, 32, 1);
    EXPECT_EQ(f.plugin.writes, 1);
}

TEST(TwLFORunTimeTest, TempoSetsTheRateAndThePositionThePhase) {
    Fixture f;
    f.modulator.hostSync.GetSyncOnOff() = 1; // "1 / 4": four cycles per whole note
    // No tempo: the free rate 0.1 Hz.
    f.modulator.ComputeValue({-1.0, -1.0}, nullptr, 48000, 1);
    EXPECT_NEAR(f.modulator.oscillatorPhase, 0.1, 1e-12);
    // 120 bpm, no position: two cycles per second, the phase runs on.
    f.modulator.ComputeValue({120.0, -1.0}, nullptr, 12000, 1);
    EXPECT_NEAR(f.modulator.oscillatorPhase, 0.6, 1e-12);
    // With a position the phase is locked: 2.5 quarter notes x 4 / 4 + 0.25 -> 0.75, then moves.
    f.modulator.ComputeValue({120.0, 2.5}, nullptr, 0, 1);
    EXPECT_NEAR(f.modulator.oscillatorPhase, 0.75, 1e-12);
    // With the MIDI reset the position leaves the phase alone.
    f.modulator.midiResetEnabled = true;
    f.modulator.ComputeValue({120.0, 0.0}, nullptr, 0, 1);
    EXPECT_NEAR(f.modulator.oscillatorPhase, 0.75, 1e-12);
}

TEST(TwLFORunTimeTest, NotesResetThePhaseInsideTheirWindowOnly) {
    Fixture f;
    TwLFO& m = f.modulator;
    m.enabled.switchValues.value = 1;
    m.midiResetEnabled = true;
    m.resetPhase = 0.5;
    m.minVelocity = 0.2;
    m.maxVelocity = 0.8;
    m.midiChannel = 3;
    m.ProcessNote(3, 60, 0.9, true);
    m.ProcessNote(2, 60, 0.5, true);
    m.ProcessNote(3, 60, 0.5, false);
    EXPECT_EQ(m.oscillatorPhase, 0.0);
    m.ProcessNote(3, 60, 0.5, true);
    EXPECT_EQ(m.oscillatorPhase, 0.5);
}

TEST(TwLFORunTimeTest, LearningKeepsWhatMoved) {
    {
        // Adding, nothing moved: the entries stay and are switched on.
        Fixture f;
        f.Add(1).ParameterEnabled = false;
        f.modulator.StartLearning(false);
        f.modulator.EndLearning();
        ASSERT_EQ(f.modulator.GetTargetCount(), 2);
        const TwLFOParameter* second = f.modulator.GetTarget(1);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->ParameterEnabled);
    }
    {
        // Replacing, nothing moved: the single entry stays, switched off.
        Fixture f;
        f.Add(1);
        f.modulator.StartLearning(true);
        f.modulator.EndLearning();
        ASSERT_EQ(f.modulator.GetTargetCount(), 1);
        EXPECT_FALSE(f.modulator.FirstEntry().ParameterEnabled);
    }
    {
        // Replacing, one parameter moved: it becomes the only entry, over the interval moved.
        Fixture f;
        TwLFOParameter* const first = &f.modulator.FirstEntry();
        f.modulator.StartLearning(true);
        f.modulator.LearnParameter(2, 0.3);
        f.modulator.LearnParameter(2, 0.7);
        f.modulator.LearnParameter(3, 0.4); // touched once: no interval
        f.modulator.EndLearning();
        ASSERT_EQ(f.modulator.GetTargetCount(), 1);
        EXPECT_EQ(&f.modulator.FirstEntry(), first);
        EXPECT_EQ(first->parameter, 2);
        EXPECT_EQ(first->FullRange, Target::RangeInterval);
        EXPECT_DOUBLE_EQ(first->Value.floating.value, 0.3);
        EXPECT_DOUBLE_EQ(first->MaxValue.floating.value, 0.7);
        EXPECT_TRUE(first->ParameterEnabled);
    }
}

TEST(TwLFORunTimeTest, SwitchingOffRestoresTheTargetsItTookOver) {
    Fixture f;
    f.plugin.values = {0.2, 0.4, 0.6, 0.8};
    f.modulator.Switch(true);
    EXPECT_TRUE(f.modulator.IsActive());
    TwLFOParameter& later = f.Add(1); // added while running: no backup
    f.modulator.ApplyValue(1.0);
    const double modulated = f.plugin.values[1];
    f.modulator.Switch(false);
    EXPECT_FALSE(f.modulator.IsActive());
    EXPECT_DOUBLE_EQ(f.plugin.values[0], 0.2);
    EXPECT_DOUBLE_EQ(f.plugin.values[1], modulated);

    // Rebinding the first entry to another target drops the old target's backup.
    f.modulator.Switch(true);
    f.modulator.ApplyValue(1.0);
    f.modulator.BindEntry(f.modulator.FirstEntry(), 3);
    f.modulator.ApplyValue(-1.0);
    const double third = f.plugin.values[3];
    f.modulator.Switch(false);
    EXPECT_DOUBLE_EQ(f.plugin.values[3], third);
    (void)later;
}

TEST(TwLFORunTimeTest, RebindingDropsEntriesWhoseParameterIsGone) {
    Fixture f;
    f.Add(2);
    f.Add(3);
    f.plugin.values.resize(3); // "p3" disappears
    f.modulator.RebindParameters();
    ASSERT_EQ(f.modulator.GetTargetCount(), 2);
    const TwLFOParameter* second = f.modulator.GetTarget(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parameter, 2);
    // A lone entry stays even when its parameter is gone.
    f.plugin.values.resize(1);
    f.modulator.RebindParameters();
    f.modulator.RebindParameters();
    EXPECT_EQ(f.modulator.GetTargetCount(), 1);
}

} // namespace
