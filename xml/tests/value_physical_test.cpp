// Tests of the physical values and their texts: the text functions with their thresholds, the
// note names of frequencies without a note, and each value class's steps, parses, positions and
// layout creation.
#include "xml/values/physical.h"

#include "xml/tests/xml_test_support.h"
#include "xml/values/physical_layout.h"
#include "xml/values/value_degree.h"
#include "xml/values/value_frequency.h"
#include "xml/values/value_pan.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_pitch.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
// The degree sign in UTF-8.
const std::string Degree = "\xc2\xb0";

// One row of a text table. The number is in the unit the value stores, such as a ratio, seconds or
// a fraction of a turn, and the expected text is UTF-8.
struct TextCase {
    double number;
    std::string expected;
};

// Takes a plain function pointer, so one table loop serves each formatter with the signature
// TwString(double). EXPECT_EQ lets the loop go on after a mismatch, and the streamed number tells
// which row failed.
void ExpectTexts(TwString (*format)(double), const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(Utf8(format(c.number)), c.expected) << "for " << c.number;
    }
}

TEST(TwPhysicalTextTest, FrequencyThresholdsAndRounding) {
    // The decimals shrink as the number grows: four at 0.5, two at 5, one at 50, none at 440. The
    // change to kHz looks at the unrounded number, so 9999.6 still gives "10000 Hz" while 10000
    // gives "10.0 kHz". Halves go up, which turns -440.5 into -440.
    ExpectTexts(FormatFrequency, {{0.000001, "0 Hz"},
                                  {0.5, "0.5000 Hz"},
                                  {5, "5.00 Hz"},
                                  {50, "50.0 Hz"},
                                  {440, "440 Hz"},
                                  {999.5, "1000 Hz"},
                                  {9999.6, "10000 Hz"},
                                  {10000, "10.0 kHz"},
                                  {12300, "12.3 kHz"},
                                  {-440, "-440 Hz"},
                                  {-440.5, "-440 Hz"}});
    // The argument is the base-10 exponent of the frequency, so 2.0 stands for 10^2 = 100 Hz.
    EXPECT_EQ(Utf8(FormatLogFrequency(2.0)), "100 Hz");
    EXPECT_EQ(Utf8(FormatLogFrequency(std::log10(20000.0))), "20.0 kHz");
}

TEST(TwPhysicalTextTest, DecibelsAndPercent) {
    // A ratio r reads as 20 * log10(r): 0.5 gives -6.02 and 0.1 gives -20, where one decimal is
    // dropped. Zero has no finite logarithm, and it and tiny ratios such as 1e-51 give the word
    // instead of a huge negative number.
    ExpectTexts(FormatDecibels, {{1, "0.00 dB"},
                                 {0.5, "-6.02 dB"},
                                 {2, "6.02 dB"},
                                 {0.1, "-20.0 dB"},
                                 {10, "20.0 dB"},
                                 {0, "silence"},
                                 {1e-51, "silence"}});
    // The same digits as FormatDecibels without the unit; the word for zero stays as it is.
    ExpectTexts(FormatDecibelNumber, {{0.5, "-6.02"}, {10, "20.0"}, {0, "silence"}});
    // The number of decimals depends on the size and not on the sign: 0.005 shows two, while 0.5
    // and -0.5 both show one.
    ExpectTexts(FormatPercent,
                {{0.5, "50.0%"}, {0.005, "0.50%"}, {0, "0.00%"}, {-0.5, "-50.0%"}, {1, "100.0%"}});
}

TEST(TwPhysicalTextTest, PanMillisecondsAndDegrees) {
    // The percentage is cut towards zero, not rounded, so 0.999 stays at 99%. The side comes from
    // the sign of the number itself, which is why -0.004 is "0% left" and not "center". 1e20 * 100
    // is 1e22, more than a 64-bit integer holds, and must still print all its digits.
    ExpectTexts(FormatPan, {{0, "center"},
                            {-0.5, "50% left"},
                            {0.25, "25% right"},
                            {0.999, "99% right"},
                            {-0.004, "0% left"},
                            {-1, "100% left"},
                            {NaN, "center"},
                            {1e20, "1" + std::string(22, '0') + "% right"}});
    // The input is in seconds. 0.0125 is 12.5 ms, and the half goes up to 13. Exactly zero prints
    // without decimals, although small numbers near it get three.
    ExpectTexts(FormatMilliseconds, {{0, "0 ms"},
                                     {0.00005, "0.050 ms"},
                                     {0.0005, "0.50 ms"},
                                     {0.005, "5.0 ms"},
                                     {0.0125, "13 ms"},
                                     {1, "1000 ms"},
                                     {-0.02, "-20 ms"},
                                     {Infinity, "inf ms"}});
    // A full turn is 1, so 0.25 gives 0.25 * 360 = 90 degrees. The percentage has one decimal
    // except at zero, which prints as "0%".
    ExpectTexts(FormatDegrees, {{0.25, "90" + Degree + " (25.0%)"},
                                {0.5, "180" + Degree + " (50.0%)"},
                                {0, "0" + Degree + " (0%)"},
                                {-0.25, "-90" + Degree + " (-25.0%)"}});
}

TEST(TwPhysicalTextTest, NoteNamesAndCents) {
    // 2^(3/12) = 2^0.25 is three semitones, so the reference is the C above A4, about 523.25 Hz.
    // The comparison is exact: the constant must be the very double this expression gives.
    EXPECT_EQ(NoteFrequencyReference, 440.0 * std::pow(2.0, 0.25));
    // The octave number changes at C and not at A, so 523.2511 Hz is C5 although it lies only
    // three semitones above A4. Octaves below zero keep their sign, as in C-1.
    ExpectTexts(FormatNoteName,
                {{440, "A4"}, {261.63, "C4"}, {8.18, "C-1"}, {523.2511, "C5"}, {27.5, "A0"}});
    // The cents are 1200 * log2(frequency / note), measured from the nearest note. 454 Hz is about
    // 54 cents above A4, which is past the middle, so it is named from A#4 as 54 - 100 = -46. A
    // deviation of zero carries no sign.
    ExpectTexts(FormatNoteWithCents, {{440, "A4 (0 cents)"},
                                      {445, "A4 (+20 cents)"},
                                      {430, "A4 (-40 cents)"},
                                      {454, "A#4 (-46 cents)"},
                                      {1000, "B5 (+21 cents)"},
                                      {27.5, "A0 (0 cents)"}});
}

TEST(TwPhysicalTextTest, FrequenciesWithoutANoteGiveTheEmptyText) {
    // Zero, negative and non-finite inputs have no usable logarithm. The last two are positive and
    // finite, so a check for greater than zero alone would let them through.
    const double noNote[] = {
        0.0,   -0.0, -440.0, NaN, Infinity, -Infinity, std::numeric_limits<double>::denorm_min(),
        1e-200};
    for (double frequency : noNote) {
        EXPECT_EQ(Utf8(FormatNoteName(frequency)), "") << frequency;
        EXPECT_EQ(Utf8(FormatNoteWithCents(frequency)), "") << frequency;
    }
    // The largest finite frequencies still have a note.
    EXPECT_FALSE(FormatNoteName(std::numeric_limits<double>::max()).IsEmpty());
    EXPECT_FALSE(FormatNoteWithCents(std::numeric_limits<double>::max()).IsEmpty());
}

TEST(TwPhysicalTextTest, RoundingTakesHalvesUpAlsoBelowZero) {
    // Halves go towards positive infinity, so -2.5 becomes -2, where std::round would give -3. The
    // texts rely on this: it is why -440.5 Hz reads "-440 Hz".
    EXPECT_EQ(RoundHalfUp(2.5), 3.0);
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(RoundHalfUp(-2.6), -3.0);
    EXPECT_EQ(RoundHalfUp(2.4999), 2.0);
}

TEST(TwPhysicalTextTest, TextsAndParsesIgnoreTheCLocale) {
    // setlocale returns null when the locale is not installed. The test is then skipped, because
    // under a decimal point it would prove nothing.
    if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    // The results are only collected while the comma locale is active. A parse that followed the
    // locale would stop at the point in "12.5" and give 0.012 instead of 0.0125.
    const std::string percent = Utf8(FormatPercent(0.005));
    const std::string frequency = Utf8(FormatFrequency(12300));
    TwValueTimeMS time(TwValueStorage<double>(0.0), 0.0, 1.0);
    time.ParseText("12.5 ms");
    // The locale belongs to the whole process, so it is put back before the checks and before
    // later tests run.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(percent, "0.50%");
    EXPECT_EQ(frequency, "12.3 kHz");
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.0125);
}

// The widened single-precision step constants.
constexpr double Single(float number) {
    // A float such as 0.1F widens to about 0.1000000015, too far from the double 0.1 for
    // EXPECT_DOUBLE_EQ. Expected steps that come from single-precision constants must therefore be
    // built the same way.
    return static_cast<double>(number);
}

TEST(TwPhysicalValueTest, StepSizesFollowTheRange) {
    using Number = TwValueNumber<double, double, 0, 0>;
    // The value classes share the base Number, so one table can hold them and read inc and maxinc
    // through it. A narrow range gets a share of its width: pitch 0.25..4 is 3.75 wide and steps
    // by 3.75 / 100 = 0.0375. For 0..100 that share would be 1, and the fixed 0.1F is used
    // instead.
    const struct {
        const char* label;
        std::unique_ptr<Number> value;
        double inc;
        double maxinc;
    } cases[] = {
        {"volume 0..1", std::make_unique<TwValueVolume>(0.5, 0.0, 1.0), Single(0.0004F),
         Single(0.1F)},
        {"volume 0..0.02", std::make_unique<TwValueVolume>(0.0, 0.0, 0.02), 0.0002, 0.002},
        // d is the double 0.01, not below the widened 0.01.
        {"pan 0..1", std::make_unique<TwValuePan>(0.0, 0.0, 1.0), Single(0.01F), Single(0.1F)},
        {"pan -1..1", std::make_unique<TwValuePan>(0.0, -1.0, 1.0), Single(0.01F), Single(0.1F)},
        {"pitch 0.25..4", std::make_unique<TwValuePitch>(1.0, 0.25, 4.0), 0.0375, 0.375},
        {"pitch 0..100", std::make_unique<TwValuePitch>(1.0, 0.0, 100.0), Single(0.1F), 1.0},
        {"time 0..100", std::make_unique<TwValueTimeMS>(1.0, 0.0, 100.0), Single(0.001F),
         Single(0.01F)},
        {"step 0.25 0..10", std::make_unique<TwValueStepDouble>(0.0, 0.25, 0.0, 10.0), 0.1, 1.0},
        {"step 0.25 0..100", std::make_unique<TwValueStepDouble>(0.0, 0.25, 0.0, 100.0), 0.25, 2.5},
        {"default step double", std::make_unique<TwValueStepDouble>(), 0.1, 1.0},
        {"percents 0..1", std::make_unique<TwValuePercents>(0.0, 0.0, 1.0), 0.001, 0.01},
    };
    for (const auto& c : cases) {
        // Adds the label to each failure message in this pass, since the line number alone is the
        // same for all rows.
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(c.value->inc, c.inc);
        EXPECT_DOUBLE_EQ(c.value->maxinc, c.maxinc);
    }
    // These steps are in Hz. The wide range gets the fixed 1 and 100. The range of 1.0 to 1.5 gets
    // a hundredth and a tenth of its width 0.5, because a step of 1 Hz would leave it at once.
    TwValueFrequency audible(1000.0, 20.0, 20000.0);
    EXPECT_EQ(audible.inc, 1.0);
    EXPECT_EQ(audible.maxinc, 100.0);
    TwValueFrequency narrow(1.0, 1.0, 1.5);
    EXPECT_DOUBLE_EQ(narrow.inc, 0.005);
    EXPECT_DOUBLE_EQ(narrow.maxinc, 0.05);
}

TEST(TwPhysicalValueTest, TypedTextsAreReadInTheirUnits) {
    // Typed numbers are percentages with or without the sign, so "0.5" means half a percent,
    // 0.005, and not one half. The result tells whether the number changed: "50" after "50%" is
    // understood but returns false.
    TwValuePercents percents(0.0, 0.0, 1.0);
    EXPECT_TRUE(percents.ParseText("50%"));
    EXPECT_DOUBLE_EQ(percents.GetValue(), 0.5);
    EXPECT_FALSE(percents.ParseText("50"));
    EXPECT_TRUE(percents.ParseText("0.5"));
    EXPECT_DOUBLE_EQ(percents.GetValue(), 0.005);

    // Typed pan positions are percentages of one side, so -50 is divided by 100 to give -0.5.
    TwValuePan pan(0.0, -1.0, 1.0);
    EXPECT_TRUE(pan.ParseText("-50"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.5);
    // Only the sign of the number chooses the side.
    EXPECT_TRUE(pan.ParseText("30% left"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.3);

    // Typed numbers are milliseconds and the stored number is in seconds: 20 / 1000 = 0.02.
    TwValueTimeMS time(1.0, 0.0, 1.0);
    EXPECT_TRUE(time.ParseText("20 ms"));
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);

    // Typed numbers are decibels and the stored number is a ratio: -6 gives 10^(-6 / 20) =
    // 0.501187, and 0 dB gives 1.
    TwValueVolume volume(0.5, 0.0, 1.0);
    EXPECT_TRUE(volume.ParseText("-6"));
    EXPECT_NEAR(volume.GetValue(), 0.501187, 1e-6);
    EXPECT_TRUE(volume.ParseText("0 dB"));
    EXPECT_DOUBLE_EQ(volume.GetValue(), 1.0);
    // A text without a number is 0 dB.
    volume.SetValue(0.5);
    EXPECT_TRUE(volume.ParseText("loud"));
    EXPECT_DOUBLE_EQ(volume.GetValue(), 1.0);

    // Typed numbers are degrees, so 90 / 360 = 0.25 of a turn.
    TwValueDegreesFrom01 angle(0.0, 0.0, 1.0);
    EXPECT_TRUE(angle.ParseText("90"));
    EXPECT_DOUBLE_EQ(angle.GetValue(), 0.25);

    TwValueFrequency frequency(440.0, 20.0, 20000.0);
    EXPECT_TRUE(frequency.ParseText("1000 Hz"));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 1000.0);
    // "k" before the unit counts thousands, in any case and with or without the blank; a
    // number without it, or before another word, is in Hz.
    struct Typed {
        const char* text;
        double hertz;
    };
    for (const Typed typed :
         {Typed{"2 kHz", 2000.0}, Typed{"2.5khz", 2500.0}, Typed{" 1.5 KHZ", 1500.0},
          Typed{"1e1 kHz", 10000.0}, Typed{"440", 440.0}, Typed{"300 Hz", 300.0},
          Typed{"500 kg", 500.0}, Typed{"12.3 kHz", 12300.0}}) {
        // Starts each row from 1000, which none of the rows expects, so a text that was not read
        // cannot pass on the result of the row before.
        frequency.SetValue(1000.0);
        frequency.ParseText(typed.text);
        EXPECT_DOUBLE_EQ(frequency.GetValue(), typed.hertz) << typed.text;
    }

    // The stored number is the base-10 exponent, while typed texts are still in Hz or kHz: "100"
    // is stored as 2, and "2 kHz" as log10(2000), about 3.301.
    TwValueFrequencyLog logFrequency(3.0, std::log10(20.0), std::log10(20000.0));
    EXPECT_TRUE(logFrequency.ParseText("100"));
    EXPECT_DOUBLE_EQ(logFrequency.GetValue(), 2.0);
    EXPECT_TRUE(logFrequency.ParseText("2 kHz"));
    EXPECT_NEAR(logFrequency.GetValue(), std::log10(2000.0), 1e-12);
    EXPECT_TRUE(logFrequency.ParseText("100.0 Hz"));
    EXPECT_DOUBLE_EQ(logFrequency.GetValue(), 2.0);
    // Cleared by hand so that the last check can see that a refused text does not mark the value
    // as defined. Zero and negative frequencies have no logarithm, so they must leave both the
    // number and this flag alone.
    logFrequency.storage.defined = false;
    EXPECT_FALSE(logFrequency.ParseText("0"));
    EXPECT_FALSE(logFrequency.ParseText("-5"));
    EXPECT_DOUBLE_EQ(logFrequency.GetValue(), 2.0);
    EXPECT_FALSE(logFrequency.IsDefined());
}

TEST(TwPhysicalValueTest, TypedNaNAndInfinityChangeNothing) {
    TwValueVolume volume(0.5, 0.0, 1.0);
    TwValuePercents percents(0.5, 0.0, 1.0);
    TwValueFrequency frequency(440.0, 20.0, 20000.0);
    TwValueFrequencyLog logFrequency(2.0, 1.0, 4.0);
    TwValuePan pan(0.5, -1.0, 1.0);
    TwValueTimeMS time(0.5, 0.0, 1.0);
    TwValueDegreesFrom01 angle(0.5, 0.0, 1.0);
    TwValueStepPercents stepPercents(1.0, 0.1, 0.8, 2.0);
    // The start numbers lie inside their ranges, so an infinity that was clamped to an end instead
    // of refused would show up as a change.
    TwValue* const values[] = {&volume,   &pan,  &frequency, &logFrequency,
                               &percents, &time, &angle,     &stepPercents};
    for (TwValue* value : values) {
        // The base class is all that these values have in common here, so the plain number text
        // stands in for comparing the numbers.
        const std::string before = Utf8(value->GetText());
        // "1e999" looks like an ordinary number but is too large for a double and reads as
        // infinity, so checking for the words alone is not enough.
        for (const char* text : {"nan", "inf", "-infinity", "1e999"}) {
            EXPECT_FALSE(value->ParseText(text)) << text;
            EXPECT_EQ(Utf8(value->GetText()), before) << text;
        }
    }
}

TEST(TwPhysicalValueTest, PatternValuesShowAndReadTheirSigns) {
    // The plus belongs to the number itself, not to its relation to the neutral pitch 1: 0.5 also
    // shows as "+0.50".
    TwValuePitch pitch(1.0, 0.25, 4.0);
    EXPECT_EQ(Utf8(pitch.GetDisplayText()), "+1.00");
    pitch.SetValue(0.5);
    EXPECT_EQ(Utf8(pitch.GetDisplayText()), "+0.50");
    EXPECT_TRUE(pitch.ParseText("+2.25"));
    EXPECT_DOUBLE_EQ(pitch.GetValue(), 2.25);

    // The stored number is already in decibels, unlike TwValueVolume, which stores a ratio. So
    // -3.0 shows as "-3.00 dB" with no logarithm taken.
    TwValueGain gain(-3.0, -24.0, 24.0);
    EXPECT_EQ(Utf8(gain.GetDisplayText()), "-3.00 dB");
    gain.SetValue(3.0);
    EXPECT_EQ(Utf8(gain.GetDisplayText()), "+3.00 dB");
    EXPECT_TRUE(gain.ParseText("+1.50 dB"));
    EXPECT_DOUBLE_EQ(gain.GetValue(), 1.5);
}

TEST(TwPhysicalValueTest, FrequencyPositionsAreLogarithmic) {
    // Position p stands for 20 * 1000^p, since the range spans a factor of 1000. The middle is 20
    // * sqrt(1000) = 632.4555, and 200 Hz, ten times the minimum, lies at log10(10) / 3 = 1/3.
    TwValueFrequency frequency(1000.0, 20.0, 20000.0);
    EXPECT_TRUE(frequency.SetPosition(0.5));
    EXPECT_NEAR(frequency.GetValue(), 632.4555, 1e-4);
    frequency.SetValue(200.0);
    EXPECT_NEAR(frequency.GetPosition(), 1.0 / 3.0, 1e-12);
    frequency.SetValue(2000.0);
    EXPECT_NEAR(frequency.GetPosition(), 2.0 / 3.0, 1e-12);
    // GetContentAt describes the number at the given position and not the current one, which is
    // 2000 Hz here.
    EXPECT_EQ(Utf8(frequency.GetContentAt(0.5).GetText()), "632 Hz");
    EXPECT_EQ(Utf8(frequency.GetContentAt(1.0).GetText()), "20.0 kHz");

    // A step multiplies by 1000^(1/1000); Increment moves in Hz.
    frequency.SetValue(1000.0);
    EXPECT_TRUE(frequency.Step(1));
    EXPECT_NEAR(frequency.GetValue(), 1000.0 * std::pow(1000.0, 0.001), 1e-9);
    frequency.SetValue(1000.0);
    EXPECT_TRUE(frequency.Increment(1, 0));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 1001.0);
    // With 10 as the second argument the move is 100 Hz, the maxinc of this range, instead of the
    // inc of 1 Hz: 1001 + 100 = 1101.
    EXPECT_TRUE(frequency.Increment(1, 10));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 1101.0);

    // A new range from the layout moves the logarithmic ends with it.
    TwXMLItem element("value");
    element.SetAttribute("min", "100");
    element.SetAttribute("max", "1000");
    frequency.LoadAttributes(element);
    EXPECT_DOUBLE_EQ(frequency.logMin, 2.0);
    EXPECT_DOUBLE_EQ(frequency.logMax, 3.0);
    // Halfway between the exponents 2 and 3 is 2.5, which gives about 316.23 Hz, the geometric
    // mean of 100 and 1000. With the old ends the result would not fit this range's middle.
    frequency.SetPosition(0.5);
    EXPECT_NEAR(frequency.GetValue(), std::sqrt(100000.0), 1e-9);

    // A range of a single number has no width, so the usual quotient would be 0 / 0. The position
    // is defined as 1 there, and a NaN position is refused without touching the number.
    TwValueFrequency fixed(50.0, 50.0, 50.0);
    EXPECT_EQ(fixed.GetPosition(), 1.0);
    EXPECT_FALSE(fixed.SetPosition(NaN));
    EXPECT_EQ(fixed.GetValue(), 50.0);
}

TEST(TwPhysicalValueTest, FrequencyWithARangeThatIsNotPositiveStaysANumber) {
    // The logarithm of the minimum 0 is negative infinity, and arithmetic with it easily turns
    // into NaN. Neither the number nor the position may become one.
    TwValueFrequency frequency(0.0, 0.0, 1000.0);
    EXPECT_FALSE(frequency.SetPosition(0.0));
    EXPECT_FALSE(std::isnan(frequency.GetValue()));
    EXPECT_FALSE(std::isnan(frequency.GetPosition()));
}

TEST(TwPhysicalValueTest, LinearAndLogarithmicFrequencies) {
    // The position is proportional to the frequency: 440 Hz lies at 420 / 19980, about 0.021. On
    // the logarithmic TwValueFrequency with the same range it would be at about 0.447.
    TwValueFrequencyLinear linear(1000.0, 20.0, 20000.0);
    EXPECT_EQ(Utf8(linear.GetDisplayText()), "1000 Hz");
    EXPECT_TRUE(linear.ParseText("440"));
    EXPECT_DOUBLE_EQ(linear.GetValue(), 440.0);
    EXPECT_DOUBLE_EQ(linear.GetPosition(), (440.0 - 20.0) / 19980.0);
    // Scale labels come from the number pattern.
    EXPECT_EQ(Utf8(linear.GetContentAt(0.0).GetText()), "20.0000");

    // The exponents are spaced evenly, so the middle is (1.30103 + 4.30103) / 2 = 2.80103, which
    // reads as 632 Hz, the same middle as TwValueFrequency has.
    TwValueFrequencyLog logarithm(2.0, std::log10(20.0), std::log10(20000.0));
    EXPECT_EQ(Utf8(logarithm.GetDisplayText()), "100 Hz");
    EXPECT_EQ(Utf8(logarithm.GetContentAt(0.5).GetText()), "632 Hz");
}

TEST(TwPhysicalValueTest, ContentsAtPositions) {
    // The volume position is linear in the ratio and not in decibels, so the middle of 0..1 is
    // 0.5, or -6.02 dB.
    TwValueVolume volume(1.0, 0.0, 1.0);
    EXPECT_EQ(Utf8(volume.GetContentAt(0.5).GetText()), "-6.02 dB");
    EXPECT_EQ(Utf8(volume.GetContentAt(0.0).GetText()), "silence");
    EXPECT_EQ(volume.GetContentAt(0.5).GetLayout(), TwValue::ContentLayout);

    TwValuePan pan(0.0, -1.0, 1.0);
    EXPECT_EQ(Utf8(pan.GetContentAt(0.25).GetText()), "50% left");
    EXPECT_EQ(Utf8(pan.GetContentAt(0.5).GetText()), "center");
    // The number is rounded to single precision first: 0.3999999999999999 becomes 0.4000000060.
    EXPECT_EQ(Utf8(pan.GetContentAt(0.7).GetText()), "40% right");
    // Without the step through single precision, FormatPan cuts 39.99999999999999 down to 39. This
    // shows that the rounding is done by the value and not by the formatter.
    EXPECT_EQ(Utf8(FormatPan(-1.0 + 2.0 * 0.7)), "39% right");

    TwValuePercents percents(0.0, 0.0, 1.0);
    EXPECT_EQ(Utf8(percents.GetContentAt(0.5).GetText()), "50.0%");
    TwValueTimeMS time(0.0, 0.0, 1.0);
    EXPECT_EQ(Utf8(time.GetContentAt(0.0125).GetText()), "13 ms");
    TwValueDegreesFrom01 angle(0.0, 0.0, 1.0);
    EXPECT_EQ(Utf8(angle.GetContentAt(0.5).GetText()), "180" + Degree + " (50.0%)");
    EXPECT_EQ(Utf8(angle.GetDisplayText()), "0" + Degree + " (0%)");
}

TEST(TwPhysicalValueTest, StepGridRoundsEveryValidatedNumber) {
    // 3.3 / 0.25 = 13.2 goes to 13 steps, which is 3.25.
    TwValueStepDouble value(3.3, 0.25, 0.0, 10.0);
    // The constructor only clamps; Reset validates onto the grid.
    EXPECT_DOUBLE_EQ(value.GetValue(), 3.3);
    value.Reset();
    EXPECT_DOUBLE_EQ(value.GetValue(), 3.25);

    // Position 0.33 is 3.3 and falls back to 3.25, the number the value already had. The result is
    // still true, so here it does not prove that the number moved.
    EXPECT_TRUE(value.SetPosition(0.33));
    EXPECT_DOUBLE_EQ(value.GetValue(), 3.25);
    // 3.375 / 0.25 is exactly 13.5 steps, and the half goes up to 14, which is 3.5.
    EXPECT_TRUE(value.ParseText("3.375"));
    EXPECT_DOUBLE_EQ(value.GetValue(), 3.5);
    EXPECT_TRUE(value.ParseText("12"));
    EXPECT_DOUBLE_EQ(value.GetValue(), 10.0);
    // An end of the range that is off the grid cuts it.
    TwValueStepDouble offGrid(0.0, 0.25, 0.1, 9.9);
    // 9.95 rounds to 40 steps, or 10.0, which is outside the range. The limit must therefore apply
    // after the rounding; clamping only before it would leave 10.0.
    offGrid.ParseText("9.95");
    EXPECT_DOUBLE_EQ(offGrid.GetValue(), 9.9);

    TwValueStepDouble layout;
    EXPECT_DOUBLE_EQ(layout.step, 0.01);
    EXPECT_DOUBLE_EQ(layout.stepInverse, 100.0);
    TwXMLItem element("value");
    element.SetAttribute("step", "0.5");
    element.SetAttribute("value", "7.3");
    layout.LoadAttributes(element);
    // step and stepInverse describe the same grid, so a loaded step must renew both. inc is not
    // derived again from the new step and stays at 0.1.
    EXPECT_DOUBLE_EQ(layout.step, 0.5);
    EXPECT_DOUBLE_EQ(layout.stepInverse, 2.0);
    EXPECT_DOUBLE_EQ(layout.inc, 0.1);
    // Puts the loaded 7.3 on the new grid: 7.3 * 2 = 14.6 goes to 15 steps, and 15 * 0.5 = 7.5.
    layout.Validate();
    EXPECT_DOUBLE_EQ(layout.GetValue(), 7.5);

    TwValueStepPercents percents(1.0, 0.1, 0.8, 2.0);
    // 125 percent is 1.25, or 12.5 steps of 0.1, and rounds up to 13 steps. The result is compared
    // with a tolerance because 0.1 has no exact binary form.
    EXPECT_TRUE(percents.ParseText("125"));
    EXPECT_NEAR(percents.GetValue(), 1.3, 1e-12);
    EXPECT_EQ(Utf8(percents.GetDisplayText()), "130.0%");
    EXPECT_EQ(Utf8(percents.GetContentAt(0.0).GetText()), "80.0%");
}

TEST(TwPhysicalValueTest, StepOfZeroLeavesTheNumberANumber) {
    TwValueStepDouble value(3.3, 0.25, 0.0, 10.0);
    TwXMLItem element("value");
    // A step of zero has no finite inverse, and multiplying by both would end in NaN. Such a step
    // switches the grid off, so 3.3 and 4.2 stay as they are.
    element.SetAttribute("step", "0");
    value.LoadAttributes(element);
    value.Validate();
    EXPECT_DOUBLE_EQ(value.GetValue(), 3.3);
    EXPECT_TRUE(value.ParseText("4.2"));
    EXPECT_DOUBLE_EQ(value.GetValue(), 4.2);

    // The constructor is a second way for a zero step to get in, and needs the same handling as
    // the attribute.
    TwValueStepDouble constructed(3.3, 0.0, 0.0, 10.0);
    constructed.Reset();
    EXPECT_DOUBLE_EQ(constructed.GetValue(), 3.3);
}

TEST(TwPhysicalValueTest, StoredAsThePlainNumber) {
    TwValueVolume volume(0.5, 0.0, 1.0);
    volume.name = "gain";
    TwXMLItem item("settings");
    // Store writes the ratio itself with twelve decimals, not the display text "-6.02 dB". Load
    // reads it back as a ratio too, so "0.25" means 0.25 and not a quarter of a decibel.
    volume.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute("gain")), "0.500000000000");
    EXPECT_EQ(Utf8(volume.GetText()), "0.500000");

    item.SetAttribute("gain", "0.25");
    volume.Load(item);
    EXPECT_DOUBLE_EQ(volume.GetValue(), 0.25);

    TwValueFrequency frequency(1000.0, 20.0, 20000.0);
    frequency.name = "corner";
    frequency.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute("corner")), "1000.000000000000");
}

TEST(TwPhysicalValueTest, LayoutTypeNamesCreateTheirValues) {
    // Each row pins the default number and range of a newly created value through its text and
    // position. For pitch, 1 in the range 0.25..4 lies at 0.75 / 3.75 = 0.2.
    const struct {
        const char* typeName;
        const char* text;
        double position;
    } cases[] = {
        {"percents", "0.00%", 0.0},
        {"stepdouble", "0.0000", 0.0},
        {"frequency", "1000 Hz", (3.0 - std::log10(20.0)) / 3.0},
        {"frequencylinear", "1000 Hz", 980.0 / 19980.0},
        {"frequencylog", "100 Hz", (2.0 - std::log10(20.0)) / 3.0},
        {"volume", "0.00 dB", 1.0},
        {"Panorama", "center", 0.5},
        {"pitch", "+1.00", 0.75 / 3.75},
        {"timems", "1000 ms", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        std::unique_ptr<TwValue> value = TwCreateLayoutValuePhysical(c.typeName);
        // ASSERT_NE leaves the test when no value was created, because the next lines dereference
        // the pointer. The remaining rows are then not run.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Utf8(value->GetDisplayText()), c.text);
        EXPECT_NEAR(value->GetPosition(), c.position, 1e-12);
    }
    // A null result means that this function does not create the type, so a caller has to check
    // for it.
    EXPECT_EQ(TwCreateLayoutValuePhysical("double"), nullptr);
    EXPECT_EQ(TwCreateLayoutValuePhysical("degrees"), nullptr);
}

} // namespace
