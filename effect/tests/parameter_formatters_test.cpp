// The shared value formatters: frequency texts with their separator, the parsing rules of the
// frequency, log-frequency, degree and decibel records, and the "Disabled" override.
#include "effect/adapter/parameter_formatters.h"

#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TwParameterDescription Record(double min, double max, double value,
                              TwParameterDescription::Formatter formatter) {
    TwParameterDescription record;
    record.SetFloat("Test", "Test", "", min, max, value, TwString(), formatter);
    return record;
}

// An empty input string asks the formatter for display text, which it writes into output.
std::string Text(TwParameterDescription& record) {
    TwString output;
    record.formatter(output, record, TwString());
    return Utf8(output);
}

// Nonempty input is parsed into the record instead, and output stays empty. Refused text gives no
// other sign, so callers recognise it by the unchanged value.
void Type(TwParameterDescription& record, const char* text) {
    TwString output;
    record.formatter(output, record, TwString(text));
    EXPECT_TRUE(output.IsEmpty());
}

struct FrequencyCase {
    double frequency;
    const char* separator;
    const char* text;
};

TEST(TwParameterFormattersTest, FrequencyTextChoosesItsPatternByMagnitude) {
    // Decimals shrink as the magnitude grows: four at 0.5, two at 5.0, one at 55.56, none at 440.
    // Halves round upwards, so 123.5 gives 124 but -123.5 gives -123.
    const FrequencyCase cases[] = {
        {0.000001, " ", "0 Hz"},  {0.1, " ", "0.1000 Hz"},    {0.5, " ", "0.5000 Hz"},
        {5.0, " ", "5.00 Hz"},    {55.56, " ", "55.6 Hz"},    {123.5, " ", "124 Hz"},
        {440.0, " ", "440 Hz"},   {15000.0, " ", "15.0 kHz"}, {-0.5, " ", "-0.5000 Hz"},
        {-123.5, " ", "-123 Hz"}, {440.0, "", "440Hz"},       {15000.0, "\n", "15.0\nkHz"},
    };
    for (const FrequencyCase& c : cases) {
        EXPECT_EQ(Utf8(FormatFrequencyText(c.frequency, TwString(c.separator))), c.text)
            << c.frequency;
    }
    EXPECT_EQ(Utf8(FormatLogFrequencyText(std::log10(440.0), TwString(" "))), "440 Hz");
}

TEST(TwParameterFormattersTest, FrequencyRecordsTakeOnlyPositiveNumbers) {
    TwParameterDescription linear = Record(0.001, 1.0, 0.1, &FormatFrequencyValue);
    EXPECT_EQ(Text(linear), "0.1000 Hz");
    Type(linear, "0.25");
    EXPECT_DOUBLE_EQ(linear.floating.value, 0.25);
    Type(linear, "-3");
    Type(linear, "0");
    Type(linear, "abc");
    EXPECT_DOUBLE_EQ(linear.floating.value, 0.25);

    // Range and value are base-10 logarithms: 1.3 is about 20 Hz, and typing "1000 Hz" stores
    // log10(1000) = 3.0, unit text accepted. A negative frequency has no logarithm, so 3.0 stays.
    TwParameterDescription log = Record(1.3, 4.3, std::log10(20.0), &FormatLogFrequencyValue);
    EXPECT_EQ(Text(log), "20.0 Hz");
    Type(log, "1000 Hz");
    EXPECT_DOUBLE_EQ(log.floating.value, 3.0);
    Type(log, "-1000");
    EXPECT_DOUBLE_EQ(log.floating.value, 3.0);
}

TEST(TwParameterFormattersTest, DegreesAndDecibelsParseBackWhatTheyShow) {
    // The value is a fraction of a full turn: 0.25 * 360 = 90, and typing 180 stores 180 / 360 =
    // 0.5.
    TwParameterDescription degrees = Record(0.0, 1.0, 0.25, &FormatDegreesValue);
    EXPECT_EQ(Text(degrees), "90\u00B0 (25.0%)");
    Type(degrees, "180");
    EXPECT_DOUBLE_EQ(degrees.floating.value, 0.5);

    // The value is a linear amplitude: 20 * log10(0.5) = -6.02, and typing -20 stores 10^(-20 /
    // 20) = 0.1. Infinity is refused.
    TwParameterDescription decibels = Record(0.0, 1.0, 0.5, &FormatDecibelsValue);
    EXPECT_EQ(Text(decibels), "-6.02 dB");
    Type(decibels, "-20");
    EXPECT_NEAR(decibels.floating.value, 0.1, 1e-12);
    Type(decibels, "inf");
    EXPECT_NEAR(decibels.floating.value, 0.1, 1e-12);
}

TEST(TwParameterFormattersTest, LowestLogFrequencyReadsDisabled) {
    // The value starts equal to the minimum, which is what selects "Disabled"; at 3.0 the ordinary
    // frequency text returns.
    TwParameterDescription record = Record(std::log10(20.0), std::log10(20000.0), std::log10(20.0),
                                           &FormatFrequencyOrDisabledValue);
    EXPECT_EQ(Text(record), "Disabled");
    record.floating.value = 3.0;
    EXPECT_EQ(Text(record), "1000 Hz");
    Type(record, "440");
    EXPECT_DOUBLE_EQ(record.floating.value, std::log10(440.0));
}

} // namespace
