// Tests of the automation adapter kinds over parameter records: conversions, texts, parsing,
// names, notifications, smoothing and randomisation.
#include "plugin/automation_adapter_kinds.h"

#include "foundation/string/conversion.h"
#include "plugin/plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// An effect that records the parameter-changed messages it receives.
class RecordingEffect : public TwAudioEffectPlugin {
public:
    // Keeps the indexes in order of arrival, so a test can check both how often and for which
    // parameter the effect was told.
    void OnParameterChanged(int index) override { changed.push_back(index); }
    std::vector<int> changed;
};

// A kind bound to a record of a recording effect, without a plug-in object.
template <typename Kind>
struct Bound {
    // The adapter works on the caller's record through a pointer, so the record must outlive this
    // object. Tests use that to read and change the record directly. The index is the number that
    // the effect later receives in OnParameterChanged.
    explicit Bound(TwParameterDescription& record, int index = 3, const TwString& group = {}) {
        adapter.Initialize(nullptr, nullptr, &effect, &effect.GetDescription(), nullptr, &record,
                           index, group);
    }
    // Declared before the adapter, and so destroyed after it, because the adapter is given
    // pointers to the effect and its description.
    RecordingEffect effect;
    Kind adapter;
};

using FloatKind = ParameterFloatT<ParameterBase>;
using IntKind = ParameterIntT<ParameterBase>;
using EnumKind = ParameterEnumT<ParameterBase>;
using BoolKind = ParameterBoolT<ParameterBase>;
using GroupKind = ParameterGroupT<ParameterBase>;

// The curve is set after SetFloat has filled in the record. Tests that need another name or
// section overwrite those fields before they bind an adapter.
TwParameterDescription FloatRecord(double min, double max, double defaultValue, int curve) {
    TwParameterDescription record;
    record.SetFloat("Frequency", "freq", "", min, max, defaultValue);
    record.curve = curve;
    return record;
}

const char* const ThreeItems[] = {"Low", "Mid", "High"};

struct CurveCase {
    int curve;
    double x;
    double stored; // on the range 0 .. 1
};

class TwFloatCurveTest : public testing::TestWithParam<CurveCase> {};

// Curve 0 stores x, curve 1 its square and curve 2 its fourth power: 0.5 gives 0.5, 0.25 and
// 0.0625. GetValue applies the matching root, so a host reads back what it wrote.
TEST_P(TwFloatCurveTest, WritesCurveAndReadsInverse) {
    const CurveCase& c = GetParam();
    TwParameterDescription record = FloatRecord(0.0, 1.0, 0.0, c.curve);
    Bound<FloatKind> bound(record);
    bound.adapter.SetValue(0, c.x, true);
    EXPECT_NEAR(record.floating.value, c.stored, 1e-12);
    EXPECT_NEAR(bound.adapter.GetValue(0), c.x, 1e-12);
}

// The ends 0 and 1 map to themselves on the curves. The unknown curve number 7 acts like the
// linear one.
INSTANTIATE_TEST_SUITE_P(Curves, TwFloatCurveTest,
                         testing::Values(CurveCase{0, 0.5, 0.5}, CurveCase{1, 0.5, 0.25},
                                         CurveCase{2, 0.5, 0.0625}, CurveCase{1, 1.0, 1.0},
                                         CurveCase{2, 0.0, 0.0}, CurveCase{7, 0.3, 0.3}));

TEST(TwAutomationAdapterTest, SquareCurveOnAFrequencyRange) {
    TwParameterDescription record = FloatRecord(20.0, 20000.0, 5015.0, 1);
    Bound<FloatKind> bound(record);
    // The curve is applied before the range: 0.5 squared is 0.25, and 20 + 0.25 * 19980 = 5015.
    // The default takes the way back, (5015 - 20) / 19980 = 0.25, whose root is 0.5.
    bound.adapter.SetValue(0, 0.5, false);
    EXPECT_DOUBLE_EQ(record.floating.value, 5015.0);
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(bound.adapter.GetDefaultValue(0), 0.5);
    EXPECT_EQ(bound.adapter.GetType(0), 1);
}

TEST(TwAutomationAdapterTest, NaNIsIgnoredAndOutOfRangeIsClamped) {
    TwParameterDescription record = FloatRecord(-10.0, 10.0, 0.0, 0);
    Bound<FloatKind> bound(record);
    // The write is not quiet, yet the effect hears nothing: a NaN is dropped before the
    // notification and not just before the store.
    bound.adapter.SetValue(0, std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_DOUBLE_EQ(record.floating.value, 0.0);
    EXPECT_TRUE(bound.effect.changed.empty());
    bound.adapter.SetValue(0, 7.0, true);
    EXPECT_DOUBLE_EQ(record.floating.value, 10.0);
    bound.adapter.SetValue(0, -3.0, true);
    EXPECT_DOUBLE_EQ(record.floating.value, -10.0);
    // Infinity is not treated like a NaN. It is clamped to 1 and lands on the upper end of the
    // range.
    bound.adapter.SetValue(0, std::numeric_limits<double>::infinity(), true);
    EXPECT_DOUBLE_EQ(record.floating.value, 10.0);

    // A value the effect put outside its range still reads as a normalised value.
    record.floating.value = 50.0;
    // Unclamped, this would be (50 + 10) / 20 = 3. Reading clamps its answer but leaves the record
    // alone.
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 1.0);
    record.floating.value = -50.0;
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 0.0);

    TwParameterDescription integer;
    integer.SetInteger("Steps", "steps", "", 0, 10, 5);
    Bound<IntKind> integerBound(integer);
    // The start value 5 lies between the ends, so a NaN that was turned into either end would be
    // noticed. The enumeration below starts at its middle item for the same reason.
    integerBound.adapter.SetValue(0, std::nan(""), false);
    EXPECT_EQ(integer.integer.value, 5);
    integerBound.adapter.SetValue(0, 2.0, false);
    EXPECT_EQ(integer.integer.value, 10);

    TwParameterDescription enumeration;
    enumeration.SetEnumeration("Mode", "mode", "", ThreeItems, 3, 1);
    Bound<EnumKind> enumBound(enumeration);
    enumBound.adapter.SetValue(0, std::nan(""), false);
    EXPECT_EQ(enumeration.enumeration.valueIndex, 1);
    enumBound.adapter.SetValue(0, -1.0, false);
    EXPECT_EQ(enumeration.enumeration.valueIndex, 0);
}

TEST(TwAutomationAdapterTest, EmptyRangesAndSingleItemsReadAsZero) {
    // With equal ends the width is 0 and normalising would divide by it, so the reading is fixed
    // at 0. Writing is harmless: any share of a width of 0 gives 5 again.
    TwParameterDescription record = FloatRecord(5.0, 5.0, 5.0, 1);
    Bound<FloatKind> bound(record);
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 0.0);
    bound.adapter.SetValue(0, 0.7, true);
    EXPECT_DOUBLE_EQ(record.floating.value, 5.0);

    const char* const oneItem[] = {"Only"};
    TwParameterDescription enumeration;
    // One item leaves count - 1 = 0 as the divisor, the same case as the empty range. It also
    // leaves no steps, and each write selects index 0.
    enumeration.SetEnumeration("Mode", "mode", "", oneItem, 1, 0);
    Bound<EnumKind> enumBound(enumeration);
    EXPECT_DOUBLE_EQ(enumBound.adapter.GetValue(0), 0.0);
    EXPECT_DOUBLE_EQ(enumBound.adapter.GetDefaultValue(0), 0.0);
    enumBound.adapter.SetValue(0, 1.0, true);
    EXPECT_EQ(enumeration.enumeration.valueIndex, 0);
    EXPECT_EQ(enumBound.adapter.GetStepCount(0), 0);
}

TEST(TwAutomationAdapterTest, IntegersTruncateAndReadBackExactly) {
    TwParameterDescription record;
    record.SetInteger("Count", "count", "", 0, 10, 0);
    Bound<IntKind> bound(record);
    // 0.99 * 10 = 9.9 is cut to 9 and not rounded to 10, so the top value is reached only at the
    // very end of the range.
    bound.adapter.SetValue(0, 0.99, true);
    EXPECT_EQ(record.integer.value, 9);
    bound.adapter.SetValue(0, 1.0, true);
    EXPECT_EQ(record.integer.value, 10);
    EXPECT_EQ(bound.adapter.GetType(0), 2);

    // Every value written back from its own normalised form stays the same.
    TwParameterDescription wide;
    wide.SetInteger("Wide", "wide", "", -100, 100, 0);
    Bound<IntKind> wideBound(wide);
    // Truncation makes this round trip delicate: a product that comes out a hair below a whole
    // number would lose a full step, 57 turning into 56. The loop therefore tries each of the 201
    // values.
    for (int v = -100; v <= 100; ++v) {
        wide.integer.value = v;
        wideBound.adapter.SetValue(0, wideBound.adapter.GetValue(0), true);
        ASSERT_EQ(wide.integer.value, v);
    }
    // Truncation goes toward zero.
    wideBound.adapter.SetValue(0, 0.476, true); // -100 + 95.2 = -4.8
    // Rounding down would give -5 here. Cutting toward zero treats both signs alike, as the
    // mirrored case shows.
    EXPECT_EQ(wide.integer.value, -4);
    wideBound.adapter.SetValue(0, 0.524, true); // 4.8
    EXPECT_EQ(wide.integer.value, 4);
}

TEST(TwAutomationAdapterTest, EnumerationsUseIndexOverCountMinusOne) {
    TwParameterDescription record;
    record.SetEnumeration("Band", "band", "", ThreeItems, 3, 2);
    Bound<EnumKind> bound(record);
    // count * x - 0.5 rounded: equal bins of 1 / count.
    const double xs[] = {0.0, 0.5, 1.0, 0.32, 0.34, 0.66, 0.67};
    // The samples lie on both sides of the bin edges at 1/3 and 2/3. 3 * 0.32 - 0.5 = 0.46 rounds
    // to 0 and 3 * 0.34 - 0.5 = 0.52 to 1; 0.66 gives 1.48, so 1, and 0.67 gives 1.51, so 2. At
    // 1.0 the result 2.5 must still end at the last index, 2.
    const int expected[] = {0, 1, 2, 0, 1, 1, 2};
    for (int i = 0; i < 7; ++i) {
        bound.adapter.SetValue(0, xs[i], true);
        EXPECT_EQ(record.enumeration.valueIndex, expected[i]) << xs[i];
    }
    EXPECT_DOUBLE_EQ(bound.adapter.GetDefaultValue(0), 1.0);
    // A name is turned into index / (count - 1), so "Mid" is 1 / 2. Case is ignored. An unknown
    // name gives 0.0, the same as the first item.
    EXPECT_EQ(bound.adapter.ParseValueName(0, "Mid"), 0.5);
    EXPECT_EQ(bound.adapter.ParseValueName(0, "high"), 1.0);
    EXPECT_EQ(bound.adapter.ParseValueName(0, "Loudest"), 0.0);
    EXPECT_EQ(bound.adapter.GetValueNameFrom01(0, 0.5), TwString("Mid"));
    EXPECT_EQ(bound.adapter.GetType(0), 3);
    EXPECT_EQ(bound.adapter.GetStepCount(0), 2);

    // Every index comes back from its normalised form, also for larger counts.
    const char* const sevenItems[] = {"a", "b", "c", "d", "e", "f", "g"};
    TwParameterDescription seven;
    seven.SetEnumeration("Seven", "seven", "", sevenItems, 7, 0);
    Bound<EnumKind> sevenBound(seven);
    for (int i = 0; i < 7; ++i) {
        // Reading divides by count - 1 while writing uses bins of 1 / count, so the two scales
        // differ and the round trip needs proof. Index 5 reads as 5 / 6, and 7 * 5 / 6 - 0.5 =
        // 5.33 goes back to 5.
        sevenBound.adapter.SetValue(0, i / 6.0, true);
        EXPECT_EQ(seven.enumeration.valueIndex, i);
    }
}

TEST(TwAutomationAdapterTest, SwitchesAndGroupsUseTheHalfThreshold) {
    TwParameterDescription record;
    record.SetSwitch("Bypass", "bypass", "", false);
    Bound<BoolKind> bound(record);
    bound.adapter.SetValue(0, 0.3, true);
    EXPECT_EQ(record.switchValues.value, 0);
    // The text is made for the value passed in, not for the one in the record.
    EXPECT_EQ(bound.adapter.GetValueNameFrom01(0, 0.3), TwString("Off"));
    // The threshold itself counts as on: 0.5 switches on, while 0.49 in the group case below
    // switches off.
    bound.adapter.SetValue(0, 0.5, true);
    EXPECT_EQ(record.switchValues.value, 1);
    EXPECT_EQ(bound.adapter.GetValueName(0), TwString("On"));
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 1.0);
    // The record's default, not the middle: a host resets the switch to it.
    EXPECT_DOUBLE_EQ(bound.adapter.GetDefaultValue(0), 0.0);
    EXPECT_EQ(bound.adapter.GetStepCount(0), 1);
    EXPECT_EQ(bound.adapter.GetType(0), 4);

    // A group keeps its state outside the record, in this byte, to which the record only points.
    // The byte has to outlive the record's use.
    std::uint8_t onOff = 0;
    TwParameterDescription group;
    group.SetGroup("Modulation", "mod", "", &onOff);
    Bound<GroupKind> groupBound(group);
    groupBound.adapter.SetValue(0, 1.0, true);
    EXPECT_EQ(onOff, 1);
    EXPECT_DOUBLE_EQ(groupBound.adapter.GetValue(0), 1.0);
    groupBound.adapter.SetValue(0, 0.49, true);
    EXPECT_EQ(onOff, 0);
    EXPECT_EQ(groupBound.adapter.GetType(0), 4);
    EXPECT_EQ(groupBound.adapter.GetStepCount(0), 1);

    TwParameterDescription on;
    // The first switch has the default off. This one shows that the answer follows the record and
    // is not a fixed 0.
    on.SetSwitch("Enable", "enable", "", true);
    Bound<BoolKind> onBound(on);
    EXPECT_DOUBLE_EQ(onBound.adapter.GetDefaultValue(0), 1.0);
}

// A formatter showing the value as percent and parsing percent back.
void PercentFormatter(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (!input.IsEmpty()) {
        record.floating.value = StringToDouble(input) * 0.01;
        output.Clear();
        return;
    }
    output = DoubleToString(record.floating.value * 100.0, 1);
    output.AppendLiteral("%");
}

TEST(TwAutomationAdapterTest, ValueTextsAndParsing) {
    // With neither a format nor a formatter, the value is shown with six decimals. Texts hold
    // values in the record's range, so on 0 to 2 the text "1.5" parses to 1.5 / 2 = 0.75.
    TwParameterDescription plain = FloatRecord(0.0, 2.0, 1.0, 0);
    Bound<FloatKind> plainBound(plain);
    EXPECT_EQ(plainBound.adapter.GetValueName(0), TwString("1.000000"));
    EXPECT_EQ(plainBound.adapter.GetValueNameFrom01(0, 0.25), TwString("0.500000"));
    EXPECT_DOUBLE_EQ(plainBound.adapter.ParseValueName(0, "1.5"), 0.75);
    // A parsed value outside the range is clamped; a NaN keeps the current value.
    EXPECT_DOUBLE_EQ(plainBound.adapter.ParseValueName(0, "9"), 1.0);
    // The current value is 1.0, which normalises to 0.5.
    EXPECT_DOUBLE_EQ(plainBound.adapter.ParseValueName(0, "nan"), 0.5);

    TwParameterDescription formatted = FloatRecord(-24.0, 24.0, 0.0, 0);
    formatted.format = "{0;.2} dB";
    Bound<FloatKind> formattedBound(formatted);
    // The normalised value is converted before the format is applied: -24 + 0.75 * 48 = 12.
    EXPECT_EQ(formattedBound.adapter.GetValueNameFrom01(0, 0.75), TwString("12.00 dB"));

    TwParameterDescription percent = FloatRecord(0.0, 1.0, 0.5, 1);
    percent.formatter = PercentFormatter;
    Bound<FloatKind> percentBound(percent);
    EXPECT_EQ(percentBound.adapter.GetValueName(0), TwString("50.0%"));
    // The formatter sees a copy holding the converted value; the record keeps its own.
    EXPECT_EQ(percentBound.adapter.GetValueNameFrom01(0, 0.5), TwString("25.0%"));
    // Asking for the text of another value must not change the parameter, or a host that draws a
    // scale would move it.
    EXPECT_DOUBLE_EQ(percent.floating.value, 0.5);
    // The formatter turns "25" into 0.25, and the square curve takes the root of that, 0.5.
    // Parsing also runs on a copy, although the formatter writes into the record it is given, so
    // the value below is unchanged.
    EXPECT_DOUBLE_EQ(percentBound.adapter.ParseValueName(0, "25"), 0.5);
    EXPECT_DOUBLE_EQ(percent.floating.value, 0.5);

    TwParameterDescription integer;
    integer.SetInteger("Voices", "voices", "", 1, 9, 3);
    Bound<IntKind> integerBound(integer);
    EXPECT_EQ(integerBound.adapter.GetValueName(0), TwString("3"));
    // The range starts at 1, so 5 becomes (5 - 1) / (9 - 1) = 0.5.
    EXPECT_DOUBLE_EQ(integerBound.adapter.ParseValueName(0, "5"), 0.5);
    // The format is set after the adapter was bound and still takes effect, because the adapter
    // reads the record at each call.
    integer.format = "{0} voices";
    EXPECT_EQ(integerBound.adapter.GetValueNameFrom01(0, 1.0), TwString("9 voices"));
}

TEST(TwAutomationAdapterTest, NamesJoinGroupAndSection) {
    TwParameterDescription record = FloatRecord(0.0, 1.0, 0.5, 0);
    record.name = "Gain";
    record.section = "Low";
    Bound<FloatKind> bound(record, 0, "Band");
    // The group goes in brackets behind the name and after a dash behind the section. The
    // identifier puts the record's own section, without the group, in front of the name, so the
    // group appears in it once.
    EXPECT_EQ(bound.adapter.GetName(0), TwString("Gain (Band)"));
    EXPECT_EQ(bound.adapter.GetNameWithoutSection(0), TwString("Gain"));
    EXPECT_EQ(bound.adapter.GetSection(0), TwString("Low - Band"));
    EXPECT_EQ(bound.adapter.GetID(0), TwString("Low Gain (Band)"));

    TwParameterDescription alone = FloatRecord(0.0, 1.0, 0.5, 0);
    alone.name = "Depth";
    Bound<FloatKind> aloneBound(alone, 0, "Modulation");
    // Without a section of its own, the record takes the group as its section. The identifier then
    // starts directly with the name.
    EXPECT_EQ(aloneBound.adapter.GetSection(0), TwString("Modulation"));
    EXPECT_EQ(aloneBound.adapter.GetID(0), TwString("Depth (Modulation)"));
}

TEST(TwAutomationAdapterTest, WritesNotifyUnlessQuiet) {
    TwParameterDescription record = FloatRecord(0.0, 1.0, 0.5, 0);
    // Cleared so that the first part sees the notification alone, without a request for an update.
    record.flags &= ~TwParameterNeedsUpdate;
    Bound<FloatKind> bound(record, 6);
    auto& flags = bound.effect.GetDescription().flags;
    bound.adapter.SetValue(0, 0.2, true);
    EXPECT_TRUE(bound.effect.changed.empty());
    bound.adapter.SetValue(0, 0.3, false);
    // The quiet write left no entry; the second write reports the index given at binding.
    EXPECT_EQ(bound.effect.changed, std::vector<int>{6});
    EXPECT_EQ(flags.load() & TwPluginDescription::FlagUpdatePending, 0u);

    // The record's flag asks for an update, but only a write that is not quiet passes the request
    // on to the plug-in description. Setting the same value again with SetValue still counts as a
    // write.
    record.flags |= TwParameterNeedsUpdate;
    bound.adapter.SetValue(0, 0.4, true);
    EXPECT_EQ(flags.load() & TwPluginDescription::FlagUpdatePending, 0u);
    bound.adapter.SetValue(0, 0.4, false);
    EXPECT_NE(flags.load() & TwPluginDescription::FlagUpdatePending, 0u);

    // An unchanged value calls nothing.
    bound.effect.changed.clear();
    // The value is already 0.4, so this variant skips the message too, unlike the plain SetValue
    // above.
    bound.adapter.SetValueIfChanged(0, 0.4, false);
    EXPECT_TRUE(bound.effect.changed.empty());
    bound.adapter.SetValueIfChanged(0, 0.41, false);
    EXPECT_EQ(bound.effect.changed.size(), 1u);
}

TEST(TwAutomationAdapterTest, SmoothingWritesTheSmoothedValueOnly) {
    TwParameterDescription record = FloatRecord(0.0, 10.0, 0.0, 0);
    record.flags |= TwParameterSmoothed;
    record.floating.value = 4.0;
    Bound<FloatKind> bound(record);
    EXPECT_TRUE(bound.adapter.IsSmoothed(0));
    // Smoothing starts from the present value, so the value in effect does not jump when it is
    // switched on.
    bound.adapter.SetSmoothing(0, true);
    EXPECT_TRUE(record.HasFlag(TwParameterSmoothing));
    EXPECT_DOUBLE_EQ(record.floating.smoothedValue, 4.0);
    // While smoothing is on, a write goes to smoothedValue only. GetValue goes on reading the
    // target, 4 / 10 = 0.4, while FloatInEffect gives the moving value.
    bound.adapter.SetValue(0, 0.5, true);
    EXPECT_DOUBLE_EQ(record.floating.smoothedValue, 5.0);
    EXPECT_DOUBLE_EQ(record.floating.value, 4.0);
    EXPECT_DOUBLE_EQ(record.FloatInEffect(), 5.0);
    EXPECT_DOUBLE_EQ(bound.adapter.GetValue(0), 0.4); // the target
    // Switching off brings back the target at once; the smoothed 5.0 is not copied into the value.
    bound.adapter.SetSmoothing(0, false);
    EXPECT_FALSE(record.HasFlag(TwParameterSmoothing));
    EXPECT_DOUBLE_EQ(record.FloatInEffect(), 4.0);

    TwParameterDescription integer;
    integer.SetInteger("Steps", "steps", "", 0, 10, 2);
    Bound<IntKind> integerBound(integer);
    // The record lacks the smoothed flag, so IsSmoothed says no. SetSmoothing still works on it,
    // since that flag only marks the parameter and does not guard the call.
    EXPECT_FALSE(integerBound.adapter.IsSmoothed(0));
    integerBound.adapter.SetSmoothing(0, true);
    integerBound.adapter.SetValue(0, 1.0, true);
    EXPECT_EQ(integer.IntegerInEffect(), 10);
    EXPECT_EQ(integer.integer.value, 2);
}

TEST(TwAutomationAdapterTest, RandomizeStaysInRangeAndHonoursTheFlag) {
    // A fixed seed makes each run draw the same numbers, so a failure can be repeated.
    TwSeedRandom(12345);
    TwParameterDescription record = FloatRecord(0.0, 1.0, 0.5, 0);
    Bound<FloatKind> bound(record);
    for (int i = 0; i < 50; ++i) {
        const double before = bound.adapter.GetValue(0);
        bound.adapter.Randomize(0.1);
        const double after = bound.adapter.GetValue(0);
        // The amount limits each step on the 0 to 1 scale, and clamping at the ends can only
        // shorten it. The small addition allows for rounding.
        ASSERT_LE(std::fabs(after - before), 0.1 + 1e-12);
        ASSERT_GE(after, 0.0);
        ASSERT_LE(after, 1.0);
    }
    EXPECT_TRUE(bound.effect.changed.empty()); // randomisation writes quietly

    // With amount 1 the value is the draw itself.
    TwSeedRandom(99);
    // Dividing by 32767 brings the draw onto the 0 to 1 scale. Seeding again with the same number
    // repeats that draw, so the match holds only while Randomize uses the first draw for this
    // value.
    const double expected = TwRandomDraw() / 32767.0;
    TwSeedRandom(99);
    bound.adapter.Randomize(1.0);
    EXPECT_NEAR(bound.adapter.GetValue(0), expected, 1e-12);

    record.flags &= ~TwParameterRandomizable;
    record.floating.value = 0.25;
    // The full amount would replace the value outright, so the unchanged 0.25 shows that the
    // cleared flag stops it.
    bound.adapter.Randomize(1.0);
    EXPECT_DOUBLE_EQ(record.floating.value, 0.25);
}

// A custom record with a change callback.
class CallbackCounter : public TwEventTarget {
public:
    // Keeps the sender so that the test can check that the adapter names itself as the source.
    void OnChanged(const TwOnNotifyParams& params) {
        ++calls;
        sender = params.sender;
    }
    int calls = 0;
    TwObject* sender = nullptr;
};

TEST(TwAutomationAdapterTest, CustomFloatCallsItsCallbacksAndNoEffect) {
    TwParameterDescription record = FloatRecord(0.0, 100.0, 50.0, 0);
    // This kind takes its record in the constructor and needs no Initialize call. It has no effect
    // to notify, so changes are reported through its own callback.
    ParameterFloatT<ParameterBaseCustom> adapter(&record);
    adapter.SetNames("Amount", "", "");
    CallbackCounter counter;
    adapter.GetChangeCallback().AddHandler(&counter, &CallbackCounter::OnChanged);
    // The quiet argument does not silence the callback: both writes are counted, this one
    // included.
    adapter.SetValue(0, 0.25, true);
    adapter.SetValue(0, 0.75, false);
    EXPECT_DOUBLE_EQ(record.floating.value, 75.0);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(counter.sender, &adapter);
    // The counter is declared after the adapter and so is destroyed first. Its handler is taken
    // off while both still exist.
    adapter.GetChangeCallback().RemoveTarget(&counter);

    // The adapter owns the object from here on. The user slot holds either an object, kind 2, or a
    // plain number, kind 1, and setting one replaces the other.
    adapter.SetUserObject(std::make_unique<CallbackCounter>());
    EXPECT_EQ(adapter.GetUserKind(), 2);
    adapter.SetUserValue(7); // the owned object is deleted here (LeakSanitizer watches)
    EXPECT_EQ(adapter.GetUserValue(), 7);
    EXPECT_EQ(adapter.GetUserKind(), 1);
}

// An automatic editor that records which controls it was asked to refresh.
class RecordingEditor : public TwObject, public TwParameterControlLink {
public:
    // The adapter is handed the editor as a plain TwObject and has to find the
    // TwParameterControlLink side of it. That is why this class derives from both.
    void RefreshParameterControl(int recordIndex) override { refreshed.push_back(recordIndex); }
    void RelayoutParameterGroup() override { ++relayouts; }
    std::vector<int> refreshed;
    int relayouts = 0;
};

TEST(TwAutomationAdapterTest, UpdateControlReachesTheEditorThroughItsSlot) {
    TwParameterDescription record = FloatRecord(0.0, 1.0, 0.5, 0);
    FloatKind adapter;
    // The adapter gets the address of this pointer, not the editor itself. An editor can thus
    // appear after Initialize, and the adapter sees it on the next call.
    TwObject* editor = nullptr;
    adapter.Initialize(nullptr, nullptr, nullptr, nullptr, &editor, &record, 4, "");
    adapter.UpdateControl(); // no editor: nothing
    RecordingEditor recording;
    editor = &recording;
    adapter.UpdateControl();
    EXPECT_EQ(recording.refreshed, std::vector<int>{4});

    std::uint8_t onOff = 1;
    TwParameterDescription group;
    group.SetGroup("Group", "group", "", &onOff);
    GroupKind groupAdapter;
    groupAdapter.Initialize(nullptr, nullptr, nullptr, nullptr, &editor, &group, 5, "");
    // An editor is present this time, but the group's record has no control yet, so the call must
    // do nothing.
    groupAdapter.UpdateControl(); // no panel yet
    // A group refreshes through the control in its own record and asks for a new layout, where a
    // value asks the editor to refresh the control with its index.
    group.control = &recording;
    groupAdapter.UpdateControl();
    EXPECT_EQ(recording.relayouts, 1);
}

} // namespace
