// The shared LFO pattern: sync factors and host positions, the Rate record's enabled flag, the
// stored shape with its older forms, channel offsets, the value formatters and the sync
// records every tempo-synchronised effect shows its host.
#include "effect/adapter/parameter_formatters.h"
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/modulation/lfo_effect_plugin.h"
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"

#include "plugin/plugin_description.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using Render = TwEffectRender<TwFlangerAudioEffectPlugin>;
// Computed increments in these tests are cycles per sample, so they divide by this rate: a
// free-running 0.2 Hz is 0.2 / 48000, about 4.17e-6.
constexpr double Rate = 48000.0;

// Keeps the low byte of each UTF-16 unit, so U+00B0 becomes the single byte 0xB0 and not its
// two-byte UTF-8 form; expected texts therefore use "\xB0". The space after that escape ends it,
// as a hexadecimal digit there would be read as part of it.
std::string Narrow(const TwString& text) {
    std::string result;
    for (int i = 0; i < text.GetLength(); ++i) {
        result.push_back(static_cast<char>(text.GetAt(i)));
    }
    return result;
}

// The factor doubles with each length index and is 1 at index 7, so index 9 gives 4 and index 0
// gives 1 / 128. Type 1 multiplies by 3 / 2 (4 becomes 6), type 2 by 4 / 3. Indices outside the
// lists end on the nearest valid one: length 99 with type 7 counts as 14 and 2.
TEST(TwLFOPatternTest, SyncFactorsFollowLengthAndType) {
    TwAudioPluginHostSync sync;
    const struct {
        int length;
        int type;
        double factor;
    } cases[] = {{0, 0, 1.0 / 128}, {7, 0, 1.0},        {9, 0, 4.0},        {14, 0, 128.0},
                 {9, 1, 6.0},       {9, 2, 16.0 / 3.0}, {-3, 0, 1.0 / 128}, {99, 7, 128 * 4.0 / 3}};
    for (const auto& c : cases) {
        // The indices go straight into the records, so UpdateFactor has to run before the factor
        // is read.
        sync.GetRecord(TwAudioPluginHostSync::LengthRecord)->enumeration.valueIndex = c.length;
        sync.GetRecord(TwAudioPluginHostSync::TypeRecord)->enumeration.valueIndex = c.type;
        sync.UpdateFactor();
        EXPECT_DOUBLE_EQ(sync.GetFactor(), c.factor) << c.length << " " << c.type;
    }
}

TEST(TwLFOPatternTest, HostTimeSetsIncrementAndPhaseOnlyWhenKnown) {
    TwAudioPluginHostSync sync;
    sync.UpdateFactor(); // "1 / 4": four cycles per whole note
    double phase = 0.7;
    double increment = 0.001;
    TwHostSyncInfo info;
    info.tempo = 120.0;
    info.position = 10.5;
    // With the switch off, Apply refuses even a complete tempo and position, and the caller's own
    // increment stays in force.
    EXPECT_FALSE(sync.Apply(&info, Rate, phase, increment)) << "synchronisation is off";
    EXPECT_DOUBLE_EQ(increment, 0.001);

    sync.GetSyncOnOff() = 1;
    EXPECT_TRUE(sync.Apply(&info, Rate, phase, increment));
    // A whole note lasts 240 / tempo seconds: 2 s at 120, or 96000 samples. Four cycles in that
    // time make one cycle per 24000 samples, an increment of about 4.17e-5.
    EXPECT_DOUBLE_EQ(increment, 120.0 / (Rate * 240.0) * 4.0);
    // 10.5 quarter notes x 4 / 4 = 10.5 cycles, plus the phase 0.25.
    EXPECT_NEAR(phase, 0.75, 1e-12);

    // Unknown tempo (negative, zero or not a number): nothing changes.
    for (double tempo : {-1.0, 0.0, std::nan("")}) {
        info.tempo = tempo;
        phase = 0.5;
        increment = 0.002;
        // NaN needs its own case because every ordered comparison with it is false: a check such
        // as tempo <= 0 alone would let it through into the increment.
        EXPECT_FALSE(sync.Apply(&info, Rate, phase, increment));
        EXPECT_EQ(phase, 0.5);
        EXPECT_EQ(increment, 0.002);
    }
    // Known tempo, unknown position: the increment follows, the phase runs on.
    info.tempo = 90.0;
    info.position = -1.0;
    // False says only that the phase was not set. The increment has still been rewritten, to one
    // cycle per 32000 samples at tempo 90, so a caller must not read false as "nothing changed".
    EXPECT_FALSE(sync.Apply(&info, Rate, phase, increment));
    EXPECT_DOUBLE_EQ(increment, 90.0 / (Rate * 240.0) * 4.0);
    EXPECT_EQ(phase, 0.5);
}

// The trailing underscore decides how a stored number is shifted: 5 becomes index 9 without it and
// 8 with it. 40 and -9 fall outside the list and end on its last index, 14, and its first, 0.
TEST(TwLFOPatternTest, OlderSyncLengthAttributesMapOntoTheList) {
    const struct {
        const char* name;
        const char* value;
        int index;
    } cases[] = {{"parametersynclength", "5", 9},
                 {"parametersynclength_", "5", 8},
                 {"parametersynclength", "40", 14},
                 {"parametersynclength_", "-9", 0}};
    for (const auto& c : cases) {
        // A new object for each case, so an index left by the case before cannot satisfy the
        // check.
        TwAudioPluginHostSync sync;
        TwXMLItem item(TwString("settings"));
        item.SetAttribute(TwString(c.name), TwString(c.value));
        EXPECT_TRUE(sync.LoadOlderLengthAttributes(item));
        EXPECT_EQ(sync.GetRecord(TwAudioPluginHostSync::LengthRecord)->enumeration.valueIndex,
                  c.index)
            << c.name << " " << c.value;
    }
    TwAudioPluginHostSync sync;
    TwXMLItem empty(TwString("settings"));
    // False tells the caller that neither older attribute was present.
    EXPECT_FALSE(sync.LoadOlderLengthAttributes(empty));
}

TEST(TwLFOPatternTest, SynchronisedEffectFollowsTheHostAndDisablesRate) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    TwFlangerAudioEffectPlugin& effect = render.GetEffect();
    // A reference into the effect's own record, so the later checks see the flag change without
    // fetching it again.
    TwParameterDescription& rate = effect.GetParameter(TwFlangerAudioEffectPlugin::RateIndex);
    EXPECT_TRUE(rate.HasFlag(TwParameterEnabled));
    render.Set("sync", 1.0);
    EXPECT_FALSE(rate.HasFlag(TwParameterEnabled));

    // A block with the host at quarter note 3: phase = 3 x 4 / 4 + 0.25, then one block on.
    std::vector<float> samples(64);
    // Both channels, and input and output alike, use the one silent buffer. Only the oscillator's
    // state is checked here, so the samples do not matter.
    float* pointers[TwMaxChannelSlots] = {samples.data(), samples.data()};
    TwHostSyncInfo info;
    info.tempo = 120.0;
    info.position = 3.0;
    effect.Process(&info, TwAudioBlock(pointers, pointers, 64, {1, 1, 2, 8}));
    const double increment = 120.0 / (Rate * 240.0) * 4.0;
    EXPECT_DOUBLE_EQ(effect.GetLFOIncrement(), increment);
    // The phase is read after the block and has already moved past its 64 frames: 64 x 4.17e-5 is
    // about 0.0027, so about 0.2527 is expected.
    EXPECT_NEAR(effect.GetLFOPhase(), 0.25 + 64 * increment, 1e-12);
    // Without a tempo the last increment stays.
    info.tempo = -1.0;
    effect.Process(&info, TwAudioBlock(pointers, pointers, 64, {1, 1, 2, 8}));
    EXPECT_DOUBLE_EQ(effect.GetLFOIncrement(), increment);

    render.Set("sync", 0.0);
    EXPECT_TRUE(rate.HasFlag(TwParameterEnabled));
    // Switching synchronisation off must also bring back the increment of the Rate record, 0.2 Hz
    // here; otherwise the effect would keep running at the host's last tempo.
    EXPECT_DOUBLE_EQ(effect.GetLFOIncrement(), 0.2 / Rate);
}

TEST(TwLFOPatternTest, AdvanceMovesOnlyThePhase) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    TwFlangerAudioEffectPlugin& effect = render.GetEffect();
    const double increment = effect.GetLFOIncrement();
    // 144100 frames at the default 0.2 Hz are about 0.6004 cycles from phase 0. The fmod keeps the
    // expectation right should a faster default take the phase past a full cycle.
    effect.Advance(48000 * 3 + 100);
    EXPECT_NEAR(effect.GetLFOPhase(), std::fmod((48000 * 3 + 100) * increment, 1.0), 1e-9);
    EXPECT_DOUBLE_EQ(effect.GetLFOIncrement(), increment);
}

TEST(TwLFOPatternTest, ShapeIsStoredInItsItemAndOlderFormsLoad) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    TwFlangerAudioEffectPlugin& effect = render.GetEffect();
    effect.GetShape().shapePosition = TwSignalGenerator::ShapeRectangle;
    // The position was written directly into the generator, so Update follows to bring what it
    // derives from its settings into line.
    effect.GetShape().Update();
    TwXMLItem stored(TwString("settings"));
    effect.StoreSettings(stored);
    // The current form is a sub-item named "shape", while the older one below is an attribute of
    // the same name; loading has to tell them apart.
    ASSERT_NE(stored.FindSubItem(TwString("shape")), nullptr);

    Render other(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                 Rate);
    other.GetEffect().LoadSettings(stored);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape().shapePosition, TwSignalGenerator::ShapeRectangle);

    // The older form: the shape position as an attribute, the custom envelope switched off.
    TwXMLItem older(TwString("settings"));
    older.SetAttribute(TwString("shape"), TwString("1.5"));
    // Set to a value other than 0 first, so the 0.0 below can only come from loading the older
    // form.
    other.GetEffect().GetShape().envelopeDepth = 0.7;
    other.GetEffect().LoadSettings(older);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape().shapePosition, 1.5);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape().envelopeDepth, 0.0);
    // Without either the position stays.
    TwXMLItem neither(TwString("settings"));
    // Loading does not fall back to a default: 1.5 is what the previous load left.
    other.GetEffect().LoadSettings(neither);
    EXPECT_DOUBLE_EQ(other.GetEffect().GetShape().shapePosition, 1.5);
}

TEST(TwLFOPatternTest, TheShapeIsTheSpecialParameter) {
    Render render(TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
                  Rate);
    ASSERT_TRUE(render.IsReady());
    const TwPluginDescription& description = render.GetEffect().GetDescription();
    // Fatal on a mismatch, because the next lines index the first special entry.
    ASSERT_EQ(description.specialCount, 1);
    EXPECT_EQ(description.specials[0].kind, TwSpecialSignalGenerator);
    EXPECT_EQ(description.specials[0].name, TwString("Shape"));
    // Compares addresses: the description has to point at the effect's own generator, so that an
    // edit made through it reaches the sound.
    EXPECT_EQ(description.specials[0].object, &render.GetEffect().GetShape());
    // The mask lets other flags be set as well, but requires every bit of TableFlags.
    EXPECT_EQ(description.flags.load() & TwLFOEffectPlugin::TableFlags,
              TwLFOEffectPlugin::TableFlags);
}

TEST(TwLFOPatternTest, ChannelOffsetsKeepTheirDifferences) {
    EXPECT_DOUBLE_EQ(TwModulationChannelOffset(0, 0.25), 0.0);
    EXPECT_DOUBLE_EQ(TwModulationChannelOffset(3, 0.25), 0.75);
    // Negative differences count down from 8 channels: -0.25 gives 2.0 and 1.75.
    EXPECT_DOUBLE_EQ(TwModulationChannelOffset(0, -0.25), 2.0);
    // Channel c gets (8 - c) x 0.25, so 1.75 - 2.0 is the requested -0.25 while offsets up to
    // channel 8 do not go below zero.
    EXPECT_DOUBLE_EQ(TwModulationChannelOffset(1, -0.25), 1.75);
}

TEST(TwLFOPatternTest, FormattersShowAndParseTheirUnits) {
    // The dry/wet depth has two halves. Up to a magnitude of 1 the dry part stays at 100% and the
    // wet part is the value; above that the wet part stays at 100% and the dry part is 2 - value,
    // so 1.5 shows 50% dry. Squared volume shows the gain value x value: sqrt(0.5) gives 0.5,
    // which is -6.02 dB.
    const struct {
        TwParameterDescription::Formatter formatter;
        double value;
        const char* text;
        const char* typed;
        double parsed;
    } cases[] = {
        {&FormatPercentValue, 0.25, "25.0%", "40", 0.4},
        {&FormatMillisecondsValue, 0.0008, "0.80 ms", "5", 0.005},
        {&FormatLogFrequencyValue, std::log10(440.0), "440 Hz", "1000", 3.0},
        {&FormatDegreesValue, 0.25, "90\xB0 (25.0%)", "180", 0.5},
        {&FormatSquaredVolumeValue, std::sqrt(0.5), "-6.02 dB", "0", 1.0},
        {&FormatDryWetDepth, 1.5, "100.0% wet, 50.0% dry", "-50", -0.5},
        {&FormatDryWetDepth, -0.5, "-50.0% wet, 100.0% dry", "200", 2.0},
    };
    for (const auto& c : cases) {
        TwParameterDescription record;
        record.SetFloat("x", "x", TwString(), -10.0, 10.0, c.value);
        TwString text;
        // One function works both ways: an empty last argument formats the record's value into the
        // text, a filled one is parsed into the record and leaves the text empty.
        c.formatter(text, record, TwString());
        EXPECT_EQ(Narrow(text), c.text);
        c.formatter(text, record, TwString(c.typed));
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_NEAR(record.floating.value, c.parsed, 1e-12) << c.text;
    }
    // A frequency of 0 has no logarithm: the value stays.
    TwParameterDescription record;
    record.SetFloat("x", "x", TwString(), 0.0, 5.0, 2.0);
    TwString text;
    // Zero lies inside this record's range of 0 to 5, but as a frequency its logarithm would be
    // minus infinity.
    FormatLogFrequencyValue(text, record, TwString("0"));
    EXPECT_DOUBLE_EQ(record.floating.value, 2.0);
}

// The deliverable is held by reference, so the row has to outlive the table and the copies
// GoogleTest makes of each entry.
struct SyncEffect {
    const char* name;
    const TwDeliverableInfo& deliverable;
    TwPluginInterfaceFunction function;
    bool hasPhase; // the frequency shifter's table holds "Reserved" in the phase's place
};

const SyncEffect SyncEffects[] = {
    {"Flanger", TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
     true},
    {"Vibrato", TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
     true},
    {"Phaser", TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>, true},
    {"FreqShifter", TwDeliverableRow("TwFreqShifter"),
     &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, false},
    {"Tremolo", TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
     true},
    {"Autopan", TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
     true},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// SyncEffect; without it a failure would print the parameter's raw bytes.
void PrintTo(const SyncEffect& effect, std::ostream* stream) {
    *stream << effect.name;
}

class TwLFOSyncRecordsTest : public testing::TestWithParam<SyncEffect> {};

// Renders through the common base type, so one body serves all six effects and only hasPhase
// changes what is expected.
TEST_P(TwLFOSyncRecordsTest, HostSeesHelpTextsAndThePhaseInDegrees) {
    TwEffectRender<TwLFOEffectPlugin> render(GetParam().deliverable, GetParam().function, Rate);
    ASSERT_TRUE(render.IsReady());
    const struct {
        const char* key;
        const char* help;
    } helps[] = {
        {"synclength__", "<name>Length</name> defines note length, therefore speed."},
        {"synctype", "<name>Type</name> defines note type, such as straight notes or triplets."},
        {"syncphase", "<name>Phase</name> defines phase offset of the to-host synchronization."},
    };
    TwPluginDescription& description = render.GetEffect().GetDescription();
    for (const auto& expected : helps) {
        // Counts matches and does not stop at the first, so a record entered twice fails as well
        // as a missing one.
        int found = 0;
        for (int i = 0; i < description.recordCount; ++i) {
            if (description.records[i].key == TwString(expected.key)) {
                EXPECT_EQ(Narrow(description.records[i].help), expected.help) << expected.key;
                ++found;
            }
        }
        const bool shown = GetParam().hasPhase || std::string(expected.key) != "syncphase";
        EXPECT_EQ(found, shown ? 1 : 0) << expected.key;
    }

    TwAudioPlugin& plugin = render.GetPlugin();
    int phase = -1;
    int length = -1;
    for (int i = 0; i < plugin.GetParameterCount(); ++i) {
        // The ID carries the group name in brackets, which keeps these two apart from parameters
        // called "Phase" or "Length" elsewhere in an effect.
        const std::string id = Narrow(plugin.GetParameterID(i));
        phase = id == "Phase (Synchronization)" ? i : phase;
        length = id == "Length (Synchronization)" ? i : length;
    }
    ASSERT_GE(length, 0);
    EXPECT_EQ(Narrow(plugin.GetParameterValueName(length)), "1 / 4");
    if (!GetParam().hasPhase) {
        EXPECT_EQ(phase, -1);
        return;
    }
    ASSERT_GE(phase, 0);
    // The degree sign stays U+00B0 in the framework's UTF-16 text.
    EXPECT_EQ(Narrow(plugin.GetParameterValueName(phase)), "90\xB0 (25.0%)");
    // Narrow drops the high byte and would hide a wrong one, so the unit itself is compared. Index
    // 2 follows the two digits of "90".
    EXPECT_EQ(plugin.GetParameterValueName(phase).GetAt(2), u'\u00B0');
    EXPECT_EQ(Narrow(plugin.GetParameterValueNameFrom01(phase, 0.5)), "180\xB0 (50.0%)");
    // Typed degrees come back as a normalised value: 90 / 360 = 0.25.
    EXPECT_NEAR(plugin.ParseParameterValueName(phase, TwString("90")), 0.25, 1e-12);
    EXPECT_NEAR(plugin.ParseParameterValueName(phase, TwString("270")), 0.75, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Effects, TwLFOSyncRecordsTest, testing::ValuesIn(SyncEffects),
                         [](const testing::TestParamInfo<SyncEffect>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
