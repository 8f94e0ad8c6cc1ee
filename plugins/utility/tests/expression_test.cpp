// The expression evaluator: precedence, unary minus, functions, constants, variables, the parse
// errors, the bounds on untrusted text and allocation-free evaluation.
#include "plugins/utility/expression.h"

#include "foundation/core/exception.h"
#include "testing/allocation_counter.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Expression = TwExpressionT<double>;

// The variables the utility registers, with fixed values.
struct Variables {
    Expression::Variables table;
    // The table is filled once with SR and N in upper case, while the texts below also write sr
    // and n; they find the same cells because lookup ignores case.
    Variables() {
        *table.Register("x") = 0.5;
        *table.Register("x1") = 0.25;
        *table.Register("x2") = -0.5;
        *table.Register("y1") = 0.125;
        *table.Register("y2") = 1.0;
        *table.Register("SR") = 48000.0;
        *table.Register("N") = 12.0;
    }
};

double Evaluate(const char* text) {
    // The table is static, so every call shares it; no test writes its cells after this. The tree
    // is not bound, so these evaluations find each variable by name.
    static Variables variables;
    return Expression::Parse(TwString(text))->Evaluate(variables.table);
}

// Answers the message of the parse failure, or "parsed" when none is thrown, so a text that is
// accepted by mistake fails the comparison with a readable value.
std::string ParseError(const char* text) {
    try {
        (void)Expression::Parse(TwString(text));
    } catch (const TwException& failure) {
        EXPECT_TRUE(failure.GetContext().IsEmpty());
        return Utf8(failure.GetMessage());
    }
    return "parsed";
}

struct ValueCase {
    const char* text;
    double value;
};

constexpr double Pi = 3.141592653589793;

const ValueCase ValueCases[] = {
    {"0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2", 0.15 + 0.05 + 0.15 - 0.0125 + 0.4},
    {"sin(1000 * 2 * pi * n / sr)", std::sin(1000.0 * 2.0 * Pi * 12.0 / 48000.0)},
    {"2-3", -1.0},
    {"2*-3", -6.0},
    {"-x", -0.5},
    {"-x^2", 0.25},  // unary minus binds tightest
    {"2+3*4", 14.0}, // products before sums
    {"2*3^2", 18.0}, // powers before products
    {"8/2/2", 2.0},  // equal precedence groups to the left
    {"sin(x)-1", std::sin(0.5) - 1.0},
    {"max(1,2)", 2.0},
    {"min(1,2)", 1.0},
    {"log(8,2)", 3.0},
    {"sqr(3)+sqrt(16)+abs(-2)", 15.0},
    {"round(2.5)+round(-2.5)+floor(1.5)+ceil(1.5)", 3.0 - 2.0 + 1.0 + 2.0},
    {"sgn(-3)+sgn(0)*10+sgn(2)*100", 99.0},
    {"inv(4)", 0.25},
    {"ln(e)+log10(100)", 3.0},
    {"7%4", 3.0},
    {"max1", 0.0}, // a variable that is not registered
    {"X+SIN(0)", 0.5},
    {"1 == 1.0", 1.0},
    {"0.1+0.2 == 0.3", 0.0},
    {"1 != 2", 1.0},
    {"1 < 2", 1.0},
    {"2 <= 2", 1.0},
    {"1 > 2", 0.0},
    {"2 >= 3", 0.0},
    {"1 && 0", 0.0},
    {"1 || 0", 1.0},
    {"1 ^^ 1", 0.0},
    {"!0", 1.0},
    {"1 ? 5 : 6", 5.0},
    {"0 ? 5 : 6", 6.0},
    {"0 ? 1 : 0 ? 2 : 3", 3.0}, // (0 ? 1 : 0) ? 2 : 3
    {"1+2 < 4 ? 7 : 8", 7.0},
    {"1.2.3", 1.2},
    {"ln2*2 + sqrt2*0", 2.0 * 0.6931471805599453},
    {"x)", 0.5}, // a closing parenthesis at the very end is ignored
};

TEST(TwExpressionTest, EvaluatesTheEdgeCases) {
    for (const ValueCase& test : ValueCases) {
        SCOPED_TRACE(test.text);
        // The tolerance covers rounding in the transcendental functions; comparisons and logical
        // operators give 0 or 1, so a wrong one misses by a whole unit.
        EXPECT_NEAR(Evaluate(test.text), test.value, 1e-12);
    }
}

struct ErrorCase {
    const char* text;
    const char* message;
};

const ErrorCase ErrorCases[] = {
    {"x+", "Not enough arguments for '+' in 'x+'."},
    {"", "Expression '' is empty."},
    {"()", "Expression '()' is empty."},
    {"x)+1", "Expression 'x)+1' terminated before ending."},
    {"max+1", "Invalid function in 'max+1'."},
    {"x(2)", "Expression 'x(2)' could not be completely parsed."},
    {"log(x)", "Expression 'log(x)' is empty."}, // log takes the base as its second argument
};

TEST(TwExpressionTest, ReportsParseErrors) {
    for (const ErrorCase& test : ErrorCases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(ParseError(test.text), test.message);
    }
}

TEST(TwExpressionTest, BoundsLengthAndNestingOfUntrustedText) {
    // One level more than the parser accepts: 65 opening parentheses around a single x.
    const int depth = Expression::MaximumNesting + 1;
    const std::string parentheses = std::string(depth, '(') + "x" + std::string(depth, ')');
    // The message is Expression, a space and a quote (12 characters), then the text, then a quote
    // and a space (2 more). The text has 65 + 1 + 65 = 131 characters, so the searched words begin
    // at 145.
    EXPECT_EQ(ParseError(parentheses.c_str()).find("is nested too deeply."),
              parentheses.size() + 14);
    std::string chain = "x";
    // Without parentheses only the depth of the tree can fail. Sums group to the left, so each
    // "+x" puts one more node above the rest: 256 of them over the first x make 257 levels, one
    // too many, in just 513 characters.
    for (int i = 0; i < Expression::MaximumTreeDepth; ++i) {
        chain += "+x";
    }
    EXPECT_NE(ParseError(chain.c_str()).find("is nested too deeply."), std::string::npos);
    const std::string tooLong(Expression::MaximumLength + 1, '1');
    EXPECT_EQ(ParseError(tooLong.c_str()), "Expression is longer than 4096 characters.");
    // Whitespace does not count.
    const std::string spaced = std::string(Expression::MaximumLength, ' ') + "1";
    // The text has 4097 characters, as many as the rejected one above, but 4096 of them are spaces
    // that are removed before the length is judged.
    EXPECT_EQ(Evaluate(spaced.c_str()), 1.0);
}

TEST(TwExpressionTest, UndefinedArithmeticIsTotal) {
    EXPECT_TRUE(std::isinf(Evaluate("1/0")));
    EXPECT_TRUE(std::isnan(Evaluate("0/0")));
    EXPECT_TRUE(std::isnan(Evaluate("5%0")));
    EXPECT_TRUE(std::isinf(Evaluate("10^100000")));
    EXPECT_TRUE(std::isnan(Evaluate("sqrt(-1)")));
    EXPECT_TRUE(std::isnan(Evaluate("sgn(0/0)")));
    // A literal of 400 nines lies far beyond the largest double, about 1.8e308, so reading the
    // number must itself end in infinity.
    const std::string digits(400, '9');
    EXPECT_TRUE(std::isinf(Evaluate(digits.c_str())));
    // Compared for equality because a difference of two infinities is not-a-number, which no
    // tolerance accepts.
    EXPECT_EQ(Evaluate("round(1/0)"), std::numeric_limits<double>::infinity());
}

TEST(TwExpressionTest, RandomStaysWithinItsScale) {
    for (int i = 0; i < 100; ++i) {
        const double value = Evaluate("rand(2)");
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 2.0);
    }
}

TEST(TwExpressionTest, EvaluationAllocatesNothing) {
    Variables variables;
    const auto tree = Expression::Parse("x1 > 0 ? sin(x * pi) + y1 : max(x2, sqr(n)) % 3");
    // The counter starts after the parse, which allocates. The tree stays unbound, so the name
    // lookups are measured together with the arithmetic.
    TwHeapAllocationCounter counter;
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) {
        // x1 is 0.25, so each pass takes the first branch: sin(0.5 pi) + 0.125 = 1.125.
        sum += tree->Evaluate(variables.table);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(TwExpressionTest, VariablesAreCaseInsensitiveAndKeepTheirCells) {
    Expression::Variables table;
    // The pointer is taken before 100 more names arrive. Spread over 32 buckets, some bucket must
    // hold at least four of them and grow, yet this cell may not move.
    double* rate = table.Register("SR");
    for (int i = 0; i < 100; ++i) {
        *table.Register(TwString::FromChars(("v" + std::to_string(i)).c_str())) = i;
    }
    // Registering a known name again, in other case, must answer the existing cell and not add a
    // second one.
    EXPECT_EQ(table.Register("sr"), rate);
    EXPECT_EQ(table.Find("Sr"), rate);
    EXPECT_EQ(*table.Find("V42"), 42.0);
    EXPECT_EQ(table.Find("w"), nullptr);
}

TEST(TwExpressionTest, BoundTreeReadsItsCellsAndStillServesOtherTables) {
    Expression::Variables bound;
    Expression::Variables other;
    *bound.Register("x") = 2.0;
    *other.Register("X") = 5.0;
    const auto tree = Expression::Parse("x * 10 + y");
    tree->Bind(bound);
    // y is registered in neither table and reads as 0, so 2 * 10 + 0 remains.
    EXPECT_EQ(tree->Evaluate(bound), 20.0);
    *bound.Find("x") = 3.0;
    // The new cell value is seen without another Bind, since the tree holds the cell's address and
    // not a copy of its value.
    EXPECT_EQ(tree->Evaluate(bound), 30.0);
    // The tree is tied to the first table, so here it must fall back to searching by name; reading
    // the bound cell would give 30.
    EXPECT_EQ(tree->Evaluate(other), 50.0);
}

} // namespace
