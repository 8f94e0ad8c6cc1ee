// Tests of the formatter: pattern syntax, insertion order, errors and the one-line forms.
#include "foundation/format/format.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

std::string Ascii(const TwString& text) {
    std::string result;
    for (int i = 0; i < text.GetLength(); ++i) {
        result += static_cast<char>(text[i]);
    }
    return result;
}

using Argument = std::variant<std::int64_t, std::uint64_t, double, const char*>;

struct FormatCase {
    const char* pattern;
    std::vector<Argument> arguments;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* stream) {
    *stream << '"' << c.pattern << '"';
}

TwString FormatArguments(const char* pattern, const std::vector<Argument>& arguments) {
    TwFormat format(pattern);
    for (const Argument& argument : arguments) {
        std::visit([&](const auto& value) { format.Insert(value); }, argument);
    }
    return format.GetString();
}

class TwFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TwFormatTest, FormatsPattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Ascii(FormatArguments(c.pattern, c.arguments)), c.expected);
}

using I = std::int64_t;
using U = std::uint64_t;

const FormatCase FormatCases[] = {
    // Numbers, with their flags.
    {"{0} dB", {3.14159}, "3.1416 dB"},
    {"{0;.1} Hz", {440.0}, "440.0 Hz"},
    {"{0;.2} dB", {-6.0206}, "-6.02 dB"},
    {"{0;.0}", {2.5}, "2"},
    {"{0x;02}{1x;02}{2x;02}{3x;02}", {I{255}, I{0}, I{16}, I{1}}, "FF001001"},
    {"{0x}", {I{-255}}, "-FF"},
    {"{0;+}", {I{5}}, "+5"},
    {"{0;+}", {I{0}}, "0"},
    {"{0;+}", {I{-5}}, "-5"},
    {"{0;+}", {U{5}}, "+5"},
    {"{0;+}", {U{0}}, "0"},
    {"{0;+.2}", {0.0}, "0.00"},
    {"{0;+.2}", {1e-21}, "0.00"},
    {"{0;+.2}", {0.5}, "+0.50"},
    {"{0;+.2}", {-0.001}, "-0.00"},
    {"{0;+05}", {I{42}}, "+00042"},
    {"{0;05}", {I{-42}}, "-00042"},
    {"{0; 5}", {I{42}}, "   42"},
    {"{0;10}", {I{7}}, "7"},     // '1' is ignored, '0' pads with no width
    {"{0;05}", {1.5}, "1.5000"}, // width and pad do not apply to doubles
    {"{0x}", {2.0}, "2.0000"},
    {"{0:02}:{1:02}:{2:02}.{3}", {I{1}, I{2}, I{3}, I{4}}, "01:02:03.4"},
    {"{0}{1} ({2+} cents)", {"A", "4", I{5}}, "A4 (+5 cents)"},
    {"{0;.99}",
     {0.5},
     "0.5000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000"},
    // Escapes.
    {"{{{0}}}", {"x"}, "{x}"},
    {"100%", {}, "100%"},
    {"}}", {}, "}"},
    {"}a}b", {}, "ab"},
    {"a{{b", {}, "a{b"},
    {"end}", {}, "end"}, // a "}" that ends the pattern is dropped
    {"", {}, ""},
    // Order of arguments.
    {"{1} and {0}", {"a", "b"}, "b and a"},
    {"{0}{1}", {"a", "b"}, "ab"},
    {"{1}{0}", {"a", "b"}, "ba"},
    {"{2}{0}{1}", {"a", "b", "c"}, "cab"},
    {"<{0}|{0}>", {"a"}, "<|a>"}, // a repeated index keeps its last position
    {"x{1}y{0}z", {I{10}, I{200}}, "x200y10z"},
    {"{0}{}", {"a", "b"}, "a"}, // no digits: index 0 again, one argument
    // Missing and extra arguments.
    {"{0} of {1}", {"3"}, "3 of "},
    {"{0}", {"a", "b", "c"}, "a"},
    {"{1}", {"a", "b"}, "b"}, // argument 0 has no placeholder and is dropped
    {"none", {"a"}, "none"},
    {"{31}{0}", {"a"}, "a"},
    {"{031}", {"a"}, ""}, // "031" is index 31
};
INSTANTIATE_TEST_SUITE_P(Cases, TwFormatTest, testing::ValuesIn(FormatCases));

struct FormatErrorCase {
    const char* pattern;
    const char* message;
};

class TwFormatErrorTest : public testing::TestWithParam<FormatErrorCase> {};

TEST_P(TwFormatErrorTest, RejectsPattern) {
    const FormatErrorCase& c = GetParam();
    try {
        TwFormat format(c.pattern);
        ADD_FAILURE() << "accepted " << c.pattern;
    } catch (const TwException& e) {
        EXPECT_EQ(Ascii(e.GetMessage()), c.message) << c.pattern;
        EXPECT_EQ(e.GetContext(), TwString());
        EXPECT_EQ(e.GetCode(), 0);
    }
}

const char EndsInside[] = "Formatting string ends in an argument specification.";
const char IndexOutOfRange[] = "Formatting string has an argument index out of range.";
const char WidthOutOfRange[] = "Formatting string has a width out of range.";

const FormatErrorCase FormatErrorCases[] = {
    {"{0;", EndsInside},
    {"{0", EndsInside},
    {"{", EndsInside},
    {"ok {1;.2", EndsInside},
    {"{0;0", EndsInside},
    {"{32}", IndexOutOfRange},
    {"{999}", IndexOutOfRange},
    {"{-1}", IndexOutOfRange},
    {"{-99}", IndexOutOfRange},
    {"{0;062}", WidthOutOfRange},
    {"{0; 99}", WidthOutOfRange},
    {"{0;0-5}", WidthOutOfRange},
    {"{0;.-1}", "Formatting string has a precision out of range."},
};
INSTANTIATE_TEST_SUITE_P(Cases, TwFormatErrorTest, testing::ValuesIn(FormatErrorCases));

TEST(TwFormatTest, WidestAllowedWidth) {
    const TwString text = TwFormat("{0;061}").Insert(-5).GetString();
    EXPECT_EQ(Ascii(text), "-" + std::string(60, '0') + "5");
}

TEST(TwFormatTest, LongLiteralRunsAroundPlaceholders) {
    // Literal text longer than the formatter's runs of 255 units, on both sides of a placeholder.
    const std::string head(600, 'h');
    const std::string tail(300, 't');
    const std::string pattern = head + "{0}" + tail + "{1}";
    EXPECT_EQ(Ascii(FormatArguments(pattern.c_str(), {"A", I{7}})), head + "A" + tail + "7");
}

TEST(TwFormatTest, OneLineForms) {
    const TwString name = TwString::FromChars("Reverb");
    EXPECT_EQ(Ascii(TwFormat("Service \"{0}\" is not implemented.").Insert(name).GetString()),
              "Service \"Reverb\" is not implemented.");
    EXPECT_EQ(Ascii(TwFormat::Format("{0} of {1} ({2;.1}%)", 3, 4u, 75.0)), "3 of 4 (75.0%)");
    EXPECT_EQ(Ascii((TwFormat("{0}:{1}") << "a" << std::int8_t{-3}).GetString()), "a:-3");
    EXPECT_EQ(Ascii(TwFormat(u"{0}\u00e9").Insert(u"\u00e8").GetString()), std::string("\xe8\xe9"));
    EXPECT_EQ(Ascii(TwFormat("[{0}]").InsertText(nullptr).GetString()), "[]");
    EXPECT_EQ(TwFormat("{2}{0}").GetArgumentCount(), 3);
    EXPECT_EQ(TwFormat("plain").GetArgumentCount(), 0);
}

TEST(TwFormatTest, CopiesShareTheOutput) {
    TwFormat first("{0}-{1}");
    TwFormat second = first;
    first.Insert("a");
    second.Insert("b");
    EXPECT_EQ(Ascii(first.GetString()), "a-b");
    // The text taken out stays as it was while the formatter goes on.
    TwFormat format("{0}{1}");
    format.Insert("x");
    const TwString early = format.GetString();
    format.Insert("y");
    EXPECT_EQ(Ascii(early), "x");
    EXPECT_EQ(Ascii(format.GetString()), "xy");
}

TEST(TwFormatTest, NextArgumentMovesLaterPlaceholders) {
    // A caller that skips an argument without inserting text.
    TwFormat format("[{0}][{1}]");
    format.NextArgument(0);
    format.Insert("b");
    EXPECT_EQ(Ascii(format.GetString()), "[][b]");
}

TEST(TwFormatTest, ZeroUnitEndsThePattern) {
    const char16_t units[] = {u'a', u'{', u'0', u'}', 0, u'{', u'1'};
    TwFormat format(TwString::FromUnits(units, 7));
    EXPECT_EQ(format.GetArgumentCount(), 1);
    EXPECT_EQ(Ascii(format.Insert("b").GetString()), "ab");
}

TEST(TwFormatPrintfTest, FormatsIntoBoundedBuffer) {
    EXPECT_EQ(Ascii(FormatPrintf("%.6f|%d|%s", 1.5, -3, "x")), "1.500000|-3|x");
    const std::string big(10000, 'b');
    const TwString cut = FormatPrintf("%s", big.c_str());
    EXPECT_EQ(cut.GetLength(), 8191);
    EXPECT_FALSE(cut.IsLiteral());
}

} // namespace
