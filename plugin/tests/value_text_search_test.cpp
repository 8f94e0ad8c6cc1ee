// Typed texts read back through a parameter's own texts: the forms a user or a host types, the
// ends and steps, and texts that cannot be read.
#include "plugin/value_text_search.h"
#include "testing/sample_value_texts.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double NoParse = std::numeric_limits<double>::quiet_NaN();

// The sample parameters' texts under the names the cases use.
constexpr auto FrequencyText = TwSampleFrequencyText;
constexpr auto PanText = TwSamplePanText;
constexpr auto ListText = TwSampleListText;

struct Case {
    const char* typed;
    const char* shown; // the text of the value found
};

TEST(TwValueTextSearchTest, TypedTextsFindTheValueThatShowsThem) {
    struct Source {
        TwValueTextSource source;
        std::vector<Case> cases;
    };
    const Source sources[] = {
        // A "k" before the unit is a factor of 1000; case and blanks do not matter.
        {{FrequencyText, 0.5, 0},
         {{"12.5 kHz", "12.5 kHz"},
          {"12.5khz", "12.5 kHz"},
          {" 440  HZ ", "440 Hz"},
          {"20.0 kHz", "20.0 kHz"},
          {"20 Hz", "20 Hz"},
          {"1000 Hz", "1000 Hz"}}},
        // The words around the number tell the halves apart.
        {{PanText, 0.5, 0},
         {{"100% left", "100% left"},
          {"35% left", "35% left"},
          {"35% right", "35% right"},
          {"Center", "center"}}},
        // List names, in any case, at their steps.
        {{ListText, 0.0, 3},
         {{"High-shelf", "High-shelf"}, {"notch", "Notch"}, {"low-shelf", "Low-shelf"}}},
    };
    for (const Source& entry : sources) {
        for (const Case& c : entry.cases) {
            const double value = TwFindValueOfText(entry.source, TwString(c.typed), NoParse);
            EXPECT_EQ(Utf8(entry.source.textAt(value)), c.shown) << "typed \"" << c.typed << "\"";
        }
    }
}

TEST(TwValueTextSearchTest, StepsAndTheOwnReadingStand) {
    const TwValueTextSource list{ListText, 0.0, 3};
    EXPECT_DOUBLE_EQ(TwFindValueOfText(list, TwString("High-shelf"), NoParse), 2.0 / 3.0);
    // The parameter's own reading stands where it shows the text, and for a plain number that
    // no text resembles.
    const TwValueTextSource frequency{FrequencyText, 0.5, 0};
    EXPECT_DOUBLE_EQ(TwFindValueOfText(frequency, TwString("20 Hz"), 0.0), 0.0);
    EXPECT_DOUBLE_EQ(TwFindValueOfText(frequency, TwString("1000"), 0.42), 0.42);
}

TEST(TwValueTextSearchTest, UnreadableTextsKeepTheCurrentValue) {
    const TwValueTextSource list{ListText, 1.0 / 3.0, 3};
    const TwValueTextSource frequency{FrequencyText, 0.25, 0};
    for (const char* typed : {"", "   ", "Square", "Peak shelf"}) {
        EXPECT_DOUBLE_EQ(TwFindValueOfText(list, TwString(typed), NoParse), 1.0 / 3.0) << typed;
    }
    for (const char* typed : {"loud", "Hz"}) {
        EXPECT_DOUBLE_EQ(TwFindValueOfText(frequency, TwString(typed), NoParse), 0.25) << typed;
    }
}

} // namespace
