// The expression evaluator: variable table, operator table, nodes and the parser.
#include "plugins/utility/expression.h"

#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "plugin/plugin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Values closer to 0 than this count as 0 (false) and as equal.
constexpr double Zero = 1e-50;
// The strict comparisons leave this margin.
constexpr double StrictMargin = 1e-20;
// Precedence that empties the operator stack at the end of a level.
constexpr int EndPrecedence = 65535;

// NaN is not below the limit, so it counts as nonzero: !NaN is 0, and NaN as a condition selects
// the first branch.
template <typename Number>
bool IsZero(Number a) noexcept {
    return std::fabs(a) < Zero;
}

bool IsDigit(char16_t unit) noexcept {
    return unit >= u'0' && unit <= u'9';
}

bool IsLetter(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// Ends a symbol token without being taken into it.
bool EndsSymbol(char16_t unit) noexcept {
    // "-" and "!" are listed so that a sign or negation after another operator starts its own
    // token: "a&&!b" splits into "&&" and "!", and "2*-x" into "*" and "-".
    return IsLetter(unit) || IsDigit(unit) || unit == u'(' || unit == u'-' || unit == u'!' ||
           unit == u',';
}

[[noreturn]] void ThrowWithText(const char* pattern, const TwString& text) {
    TwThrow(TwFormat(pattern).Insert(text).GetString());
}

// ---- the operator functions ----

template <typename N>
struct Functions {
    static N Negate(N a) { return -a; }
    static N Not(N a) { return IsZero(a) ? 1 : 0; }
    static N Add(N a, N b) { return a + b; }
    static N Subtract(N a, N b) { return a - b; }
    static N Multiply(N a, N b) { return a * b; }
    // Operands are not checked here or in the functions below. With IEEE numbers, division by 0
    // gives an infinity or NaN, and the square root or logarithm of a negative number gives NaN;
    // nothing throws.
    static N Divide(N a, N b) { return a / b; }
    static N Power(N a, N b) { return std::pow(a, b); }
    // fmod keeps the sign of the first operand: -7 % 3 is -1, not 2.
    static N Modulo(N a, N b) { return std::fmod(a, b); }
    // A NaN on either side makes the comparison false, so b is the result; Min behaves the same
    // way.
    static N Max(N a, N b) { return a > b ? a : b; }
    static N Min(N a, N b) { return a < b ? a : b; }
    // The second operand is the base: log(8,2) is 3.
    static N Log(N a, N b) { return std::log(a) / std::log(b); }
    static N Sqrt(N a) { return std::sqrt(a); }
    static N Sqr(N a) { return a * a; }
    static N Abs(N a) { return std::fabs(a); }
    static N Exp(N a) { return std::exp(a); }
    static N Sin(N a) { return std::sin(a); }
    static N Cos(N a) { return std::cos(a); }
    static N Tan(N a) { return std::tan(a); }
    static N Sinh(N a) { return std::sinh(a); }
    static N Cosh(N a) { return std::cosh(a); }
    static N Tanh(N a) { return std::tanh(a); }
    static N Inverse(N a) { return 1 / a; }
    static N Asin(N a) { return std::asin(a); }
    static N Acos(N a) { return std::acos(a); }
    static N Atan(N a) { return std::atan(a); }
    static N Ln(N a) { return std::log(a); }
    static N Log10(N a) { return std::log10(a); }
    // NaN has no sign and stays NaN.
    static N Sign(N a) { return a > 0 ? 1 : a < 0 ? -1 : a == 0 ? 0 : a; }
    static N Floor(N a) { return std::floor(a); }
    static N Ceil(N a) { return std::ceil(a); }
    static N Round(N a) {
        // Comparing the fraction avoids the rounding error of a + 0.5: the largest double below
        // 0.5 gives 0 here, while floor(a + 0.5) would give 1. Halves go up, so -2.5 has down = -3
        // and a fraction of 0.5, and gives -2.
        const N down = std::floor(a);
        return a - down >= static_cast<N>(0.5) ? down + 1 : down;
    }
    // The module's shared random generator: a * r / 32767, r in 0 .. 32767.
    static N Random(N a) { return a * static_cast<N>(TwRandomDraw()) / TwRandomMaximum; }
    static N Equal(N a, N b) { return IsZero(a - b) ? 1 : 0; }
    static N NotEqual(N a, N b) { return IsZero(a - b) ? 0 : 1; }
    // For operands of ordinary size the margin vanishes in rounding (1 - 1e-20 is 1 in a double)
    // and this is a plain comparison. It only acts close to 0: 0 is not less than 1e-21.
    static N Less(N a, N b) { return a < b - StrictMargin ? 1 : 0; }
    static N LessEqual(N a, N b) { return a <= b + Zero ? 1 : 0; }
    static N Greater(N a, N b) { return a - StrictMargin > b ? 1 : 0; }
    static N GreaterEqual(N a, N b) { return a + Zero >= b ? 1 : 0; }
    // Both operands are already computed when this runs, so there is no short circuit as in C++.
    static N And(N a, N b) { return IsZero(a) || IsZero(b) ? 0 : 1; }
    static N Or(N a, N b) { return IsZero(a) && IsZero(b) ? 0 : 1; }
    // Compares truth values, not bits: 2 ^^ 3 is 0 because both count as true.
    static N ExclusiveOr(N a, N b) { return IsZero(a) != IsZero(b) ? 1 : 0; }
    static N Conditional(N a, N b, N c) { return IsZero(a) ? c : b; }
};

template <typename N>
using Row = typename TwExpressionT<N>::Operator;

// Fills only the function slot that fits the arity. The node classes call their slot without a
// null check, so arity and slot must agree in each row.
template <typename N>
constexpr Row<N> Unary(int precedence, bool function, const char* name, N (*one)(N)) {
    return {1, precedence, function, name, one, nullptr, nullptr};
}
template <typename N>
constexpr Row<N> Binary(int precedence, bool function, const char* name, N (*two)(N, N)) {
    return {2, precedence, function, name, nullptr, two, nullptr};
}

// Precedence numbers: unary operators, functions, power and modulo, products, sums,
// comparisons, logic, conditional.
constexpr int UnaryLevel = 0;
// A lower number binds tighter. In "2+3*4" the "*" (30) leaves the waiting "+" (40) alone and is
// applied first; in "2*3+4" the "+" makes the waiting "*" run before it.
constexpr int FunctionLevel = 10;
// A leading sign binds tighter than the power, so "-2^2" is (-2)^2 = 4. Equal levels group from
// the left: "2^3^2" is 8^2 = 64.
constexpr int PowerLevel = 20;
constexpr int ProductLevel = 30;
constexpr int SumLevel = 40;
constexpr int ComparisonLevel = 50;
// "&&", "||" and "^^" share this level and group from the left, so "a||b&&c" is (a||b)&&c.
constexpr int LogicLevel = 60;
constexpr int ConditionalLevel = 100;

// The order of the rows matters: FindOperator takes the first match, so the unary "-" must stand
// before the binary one. The count must equal OperatorCount, since a missing row would be
// zero-filled and have a null name. Nodes keep references to these rows, which is sound because
// the table is static.
template <typename N>
struct OperatorTable {
    using F = Functions<N>;
    static constexpr Row<N> rows[TwExpressionT<N>::OperatorCount] = {
        Unary<N>(UnaryLevel, false, "-", &F::Negate),
        Unary<N>(UnaryLevel, false, "!", &F::Not),
        Binary<N>(SumLevel, false, "+", &F::Add),
        Binary<N>(SumLevel, false, "-", &F::Subtract),
        Binary<N>(ProductLevel, false, "*", &F::Multiply),
        Binary<N>(ProductLevel, false, "/", &F::Divide),
        Binary<N>(PowerLevel, false, "^", &F::Power),
        Binary<N>(PowerLevel, false, "%", &F::Modulo),
        Binary<N>(FunctionLevel, true, "max", &F::Max),
        Binary<N>(FunctionLevel, true, "min", &F::Min),
        Binary<N>(FunctionLevel, true, "log", &F::Log),
        Unary<N>(FunctionLevel, true, "sqrt", &F::Sqrt),
        Unary<N>(FunctionLevel, true, "sqr", &F::Sqr),
        Unary<N>(FunctionLevel, true, "abs", &F::Abs),
        Unary<N>(FunctionLevel, true, "exp", &F::Exp),
        Unary<N>(FunctionLevel, true, "sin", &F::Sin),
        Unary<N>(FunctionLevel, true, "cos", &F::Cos),
        Unary<N>(FunctionLevel, true, "tan", &F::Tan),
        Unary<N>(FunctionLevel, true, "sinh", &F::Sinh),
        Unary<N>(FunctionLevel, true, "cosh", &F::Cosh),
        Unary<N>(FunctionLevel, true, "tanh", &F::Tanh),
        Unary<N>(FunctionLevel, true, "inv", &F::Inverse),
        Unary<N>(FunctionLevel, true, "asin", &F::Asin),
        Unary<N>(FunctionLevel, true, "acos", &F::Acos),
        Unary<N>(FunctionLevel, true, "atan", &F::Atan),
        Unary<N>(FunctionLevel, true, "ln", &F::Ln),
        Unary<N>(FunctionLevel, true, "log10", &F::Log10),
        Unary<N>(FunctionLevel, true, "sgn", &F::Sign),
        Unary<N>(FunctionLevel, true, "floor", &F::Floor),
        Unary<N>(FunctionLevel, true, "ceil", &F::Ceil),
        Unary<N>(FunctionLevel, true, "round", &F::Round),
        Unary<N>(FunctionLevel, true, "rand", &F::Random),
        Binary<N>(ComparisonLevel, false, "==", &F::Equal),
        Binary<N>(ComparisonLevel, false, "!=", &F::NotEqual),
        Binary<N>(ComparisonLevel, false, "<", &F::Less),
        Binary<N>(ComparisonLevel, false, "<=", &F::LessEqual),
        Binary<N>(ComparisonLevel, false, ">", &F::Greater),
        Binary<N>(ComparisonLevel, false, ">=", &F::GreaterEqual),
        Binary<N>(LogicLevel, false, "&&", &F::And),
        Binary<N>(LogicLevel, false, "||", &F::Or),
        Binary<N>(LogicLevel, false, "^^", &F::ExclusiveOr),
        {0, ConditionalLevel, false, "?", nullptr, nullptr, nullptr},
        {3, ConditionalLevel, false, ":", nullptr, nullptr, &F::Conditional},
    };
};

struct NamedConstant {
    const char* name;
    double value;
};
// The parser looks here before the operator table and before it makes a variable, so a variable
// registered under one of these names cannot be reached from an expression.
constexpr NamedConstant Constants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

} // namespace

// ---- variable table ----

template <typename Number>
int TwExpressionT<Number>::Variables::LowerBound(const std::vector<std::unique_ptr<Entry>>& bucket,
                                                 const TwString& name) noexcept {
    // Binary search for the first entry whose name is not below the given one; the result is the
    // bucket size when all are below. It relies on the bucket being sorted, and callers must still
    // compare the name at the returned index.
    int low = 0;
    int high = static_cast<int>(bucket.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (TwString::Compare(bucket[middle]->name, name) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

template <typename Number>
Number* TwExpressionT<Number>::Variables::Register(const TwString& name) {
    auto& bucket = buckets[name.GetHash() % BucketCount];
    const int at = LowerBound(bucket, name);
    // A name that is already present gives back its existing cell with the value untouched, so
    // registering twice is harmless.
    if (at < static_cast<int>(bucket.size()) && TwString::Compare(bucket[at]->name, name) == 0) {
        return &bucket[at]->value;
    }
    // Each entry has its own allocation: an insertion moves only the pointers in the bucket, so
    // cell addresses handed out earlier, and those held by bound Variable nodes, stay valid.
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    Number* cell = &entry->value;
    // Inserting at the lower bound keeps the bucket sorted for the next search.
    bucket.insert(bucket.begin() + at, std::move(entry));
    return cell;
}

template <typename Number>
Number* TwExpressionT<Number>::Variables::Find(const TwString& name,
                                               std::uint32_t hash) const noexcept {
    // The hash must be name.GetHash(), as in Register; any other value would search the wrong
    // bucket.
    const auto& bucket = buckets[hash % BucketCount];
    const int at = LowerBound(bucket, name);
    if (at < static_cast<int>(bucket.size()) && TwString::Compare(bucket[at]->name, name) == 0) {
        return &bucket[at]->value;
    }
    return nullptr;
}

// ---- nodes ----

template <typename Number>
const typename TwExpressionT<Number>::Operator* TwExpressionT<Number>::GetOperators() noexcept {
    return OperatorTable<Number>::rows;
}

template <typename Number>
class TwExpressionT<Number>::Constant final : public Item {
public:
    explicit Constant(Number value) noexcept : value(value) {}
    Number Evaluate(const Variables& variables) const noexcept override {
        (void)variables;
        return value;
    }

private:
    Number value;
};

// Reads the cell of the table it is bound to directly; in any other table it looks its name up
// (the hash is taken once).
template <typename Number>
class TwExpressionT<Number>::Variable final : public Item {
public:
    explicit Variable(const TwString& name) : name(name), hash(name.GetHash()) {}
    Number Evaluate(const Variables& variables) const noexcept override {
        // An unbound node has a null boundTable, which never equals the address of a table, so it
        // takes the lookup.
        const Number* cell = &variables == boundTable ? boundCell : variables.Find(name, hash);
        // An unknown name reads as 0 and is not an error.
        return cell != nullptr ? *cell : 0;
    }
    void Bind(const Variables& variables) noexcept override {
        boundTable = &variables;
        // A name missing at this moment leaves a null cell, and the node then reads 0 from this
        // table even if the name is registered later. Register the variables first, or bind again
        // afterwards.
        boundCell = variables.Find(name, hash);
    }

private:
    TwString name;
    std::uint32_t hash;
    const Variables* boundTable = nullptr;
    const Number* boundCell = nullptr;
};

template <typename Number>
class TwExpressionT<Number>::UnaryOperator final : public Item {
public:
    UnaryOperator(const Operator& row, std::unique_ptr<Item> operand) noexcept
        : row(row), operand(std::move(operand)) {
        // this-> is needed: the parameter of the same name has been moved from and is null by now.
        this->depth = 1 + this->operand->GetDepth();
    }
    Number Evaluate(const Variables& variables) const noexcept override {
        return row.one(operand->Evaluate(variables));
    }
    void Bind(const Variables& variables) noexcept override { operand->Bind(variables); }

private:
    const Operator& row;
    std::unique_ptr<Item> operand;
};

template <typename Number>
class TwExpressionT<Number>::BinaryOperator final : public Item {
public:
    BinaryOperator(const Operator& row, std::unique_ptr<Item> first,
                   std::unique_ptr<Item> second) noexcept
        : row(row), first(std::move(first)), second(std::move(second)) {
        // Reads the members for the same reason as UnaryOperator: the parameters are already
        // empty.
        this->depth = 1 + std::max(this->first->GetDepth(), this->second->GetDepth());
    }
    // The second operand is evaluated before the first.
    Number Evaluate(const Variables& variables) const noexcept override {
        // The order shows when both sides draw from the random generator: in "rand(1)-rand(2)" the
        // right side gets the first draw.
        const Number b = second->Evaluate(variables);
        const Number a = first->Evaluate(variables);
        return row.two(a, b);
    }
    void Bind(const Variables& variables) noexcept override {
        first->Bind(variables);
        second->Bind(variables);
    }

private:
    const Operator& row;
    std::unique_ptr<Item> first;
    std::unique_ptr<Item> second;
};

template <typename Number>
class TwExpressionT<Number>::TernaryOperator final : public Item {
public:
    TernaryOperator(const Operator& row, std::unique_ptr<Item> first, std::unique_ptr<Item> second,
                    std::unique_ptr<Item> third) noexcept
        : row(row), first(std::move(first)), second(std::move(second)), third(std::move(third)) {
        this->depth = 1 + std::max({this->first->GetDepth(), this->second->GetDepth(),
                                    this->third->GetDepth()});
    }
    // All three operands are evaluated, third first.
    Number Evaluate(const Variables& variables) const noexcept override {
        // The branch that is not selected runs too, so a rand in it still advances the shared
        // generator.
        const Number c = third->Evaluate(variables);
        const Number b = second->Evaluate(variables);
        const Number a = first->Evaluate(variables);
        return row.three(a, b, c);
    }
    void Bind(const Variables& variables) noexcept override {
        first->Bind(variables);
        second->Bind(variables);
        third->Bind(variables);
    }

private:
    const Operator& row;
    std::unique_ptr<Item> first;
    std::unique_ptr<Item> second;
    std::unique_ptr<Item> third;
};

// ---- parser ----

// One pass over the stripped text; each level keeps an operand stack and a stack of operator
// rows waiting for their operands.
template <typename Number>
class TwExpressionT<Number>::Parser {
public:
    // Keeps a reference to the text, which must outlive the parser.
    explicit Parser(const TwString& text) : text(text), length(text.GetLength()) {}

    std::unique_ptr<Item> ParseAll() {
        int position = 0;
        std::unique_ptr<Item> root = ParseLevel(position, 0);
        // The outermost level also stops at a ")" or ",", so text can be left over: "1)2" ends
        // after the ")" and is refused here.
        if (position < length) {
            ThrowWithText("Expression '{0}' terminated before ending.", text);
        }
        return root;
    }

private:
    // Each parenthesis and each function argument gets a fresh Level, so a closing bracket can
    // never apply an operator that waits outside it.
    struct Level {
        std::vector<std::unique_ptr<Item>> operands;
        std::vector<const Operator*> operators;
    };

    // Parses up to the end of the text or past the next ")" or ",". The position is shared by
    // reference, so the caller goes on where the inner level stopped. In "2*(3+4)" the outer level
    // holds 2 and a waiting "*", the inner one returns the node for 3+4 as one operand, and the
    // final Reduce joins them.
    std::unique_ptr<Item> ParseLevel(int& position, int nesting) {
        // Bounds the recursion of the parser itself; the depth of the finished tree is limited
        // separately in PushOperand.
        if (nesting > MaximumNesting) {
            ThrowWithText("Expression '{0}' is nested too deeply.", text);
        }
        Level level;
        // Tells a sign from a subtraction. It is false at the start, so the "-" of a leading "-2"
        // goes through the operator table and becomes a unary node around 2.
        bool afterOperator = false;
        while (position < length) {
            const char16_t unit = text[position];
            if (unit == u'(') {
                ++position;
                PushOperand(level, ParseLevel(position, nesting + 1));
                afterOperator = false;
                continue;
            }
            // The delimiter is consumed here, so the caller continues behind it. This is what
            // separates arguments: in "max(1,2)" the first argument ends at the "," and the second
            // at the ")".
            if (unit == u')' || unit == u',') {
                ++position;
                break;
            }
            // Directly after an operator a "-" before a digit belongs to the number: "3*-2" gives
            // the operands 3 and -2. In "3-2" the flag is false and the "-" becomes an operator.
            if (IsDigit(unit) || (unit == u'-' && afterOperator && IsDigit(text[position + 1]))) {
                PushOperand(level, std::make_unique<Constant>(ReadNumber(position)));
                afterOperator = false;
                continue;
            }
            TwString token;
            if (IsLetter(unit)) {
                const int start = position;
                // The whole run of letters and digits is taken before any lookup, so "sinh" is not
                // read as "sin" and "log10" keeps its digits.
                while (position < length && (IsLetter(text[position]) || IsDigit(text[position]))) {
                    ++position;
                }
                token = text.Substring(start, position - start);
                if (const NamedConstant* constant = FindConstant(token)) {
                    PushOperand(level, std::make_unique<Constant>(constant->value));
                    afterOperator = false;
                    continue;
                }
            } else {
                // The first character is taken without a test, so the loop always advances, even
                // on a character that would end a symbol. This also lets "!=" through whole,
                // though "!" ends other tokens.
                const int start = position++;
                while (position < length && !EndsSymbol(text[position])) {
                    ++position;
                }
                token = text.Substring(start, position - start);
            }
            // The second argument is true when an operand stands directly before the token; only
            // then can "-" mean subtraction.
            const Operator* row = FindOperator(token, !level.operands.empty() && !afterOperator);
            if (row == nullptr) {
                // Any name that is neither constant nor operator becomes a variable. The parser
                // does not check that it is registered.
                PushOperand(level, std::make_unique<Variable>(token));
                afterOperator = false;
                continue;
            }
            // Waiting operators that bind at least as tightly are applied before the new one is
            // stacked, which groups from the left: in "8-3-2" the second "-" first turns 8 and 3
            // into 5, and the result is 3.
            Reduce(level, row->precedence);
            afterOperator = true;
            // "?" has arity 0 and is never stacked; its work is the Reduce above, which completes
            // the condition. In "1<2?5:6" it turns 1<2 into one operand, ":" is then stacked, and
            // the end of the level hands it the condition, 5 and 6.
            if (row->arity > 0) {
                level.operators.push_back(row);
            }
            if (row->function) {
                if (text[position] != u'(' || position >= length) {
                    ThrowWithText("Invalid function in '{0}'.", text);
                }
                ++position;
                // Every argument is a level of its own and leaves exactly one operand. The
                // function row stays on the stack until a later Reduce takes these operands: in
                // "sin(0)+1" the "+" does so.
                for (int argument = 0; argument < row->arity; ++argument) {
                    PushOperand(level, ParseLevel(position, nesting + 1));
                }
                // The call now counts as an operand, so a "-" behind it subtracts.
                afterOperator = false;
            }
        }
        // EndPrecedence lies above all levels of the table, so every waiting operator is applied.
        Reduce(level, EndPrecedence);
        return TakeResult(level);
    }

    void PushOperand(Level& level, std::unique_ptr<Item> operand) {
        // Evaluate and Bind recurse through the tree, so its depth needs a limit of its own.
        // Nesting alone would not give one: "1+1+1+1" has no parentheses, yet each "+" puts
        // another node on top of the previous one.
        if (operand->GetDepth() > MaximumTreeDepth) {
            ThrowWithText("Expression '{0}' is nested too deeply.", text);
        }
        level.operands.push_back(std::move(operand));
    }

    std::unique_ptr<Item> TakeResult(Level& level) {
        const int operands = static_cast<int>(level.operands.size());
        const int operators = static_cast<int>(level.operators.size());
        if (operands == 1 && operators == 0) {
            return std::move(level.operands.back());
        }
        // Two operands with no operator between them end here, for example "2a" or "2(3)".
        if (operands > 1 || (operands == 1 && operators > 0)) {
            ThrowWithText("Expression '{0}' could not be completely parsed.", text);
        }
        // Also reached from an inner level, as for "()" or a missing function argument.
        if (operators == 0) {
            ThrowWithText("Expression '{0}' is empty.", text);
        }
        // Reduce leaves no operator behind, so only the empty case is reached in practice.
        ThrowWithText("Expression '{0}' contains multiple subexpressions.", text);
    }

    // Pops every waiting operator whose precedence number is not above p: each takes its
    // operands from the top of the operand stack and becomes an operand itself.
    void Reduce(Level& level, int precedence) {
        auto& operands = level.operands;
        // Stops at the first operator that binds more loosely. "<=" rather than "<" is what makes
        // equal levels group from the left.
        while (!level.operators.empty() && level.operators.back()->precedence <= precedence) {
            const Operator& row = *level.operators.back();
            // Checked before anything is taken off the stacks: "2*" leaves one operand for an
            // operator that needs two, and the indexing below would reach before the first
            // element.
            if (static_cast<int>(operands.size()) < row.arity) {
                TwThrow(TwFormat("Not enough arguments for '{0}' in '{1}'.")
                            .Insert(row.name)
                            .Insert(text)
                            .GetString());
            }
            // row stays valid after the pop, because the stack holds pointers into the static
            // operator table.
            level.operators.pop_back();
            // Operands were pushed in reading order, so the last one is on top: for "8-3", top[-2]
            // is 8, the first operand, and top[-1] is 3.
            const auto top = operands.end();
            std::unique_ptr<Item> node;
            if (row.arity == 1) {
                node = std::make_unique<UnaryOperator>(row, std::move(top[-1]));
            } else if (row.arity == 2) {
                node =
                    std::make_unique<BinaryOperator>(row, std::move(top[-2]), std::move(top[-1]));
            } else {
                node = std::make_unique<TernaryOperator>(row, std::move(top[-3]),
                                                         std::move(top[-2]), std::move(top[-1]));
            }
            // Removes the pointers emptied by the moves before the new node is pushed in their
            // place.
            operands.resize(operands.size() - static_cast<std::size_t>(row.arity));
            PushOperand(level, std::move(node));
        }
    }

    // The digit (or "-" and a digit) at the position and the digits and points after it; the
    // decimal conversion reads as far as the text is a number ("1.2.3" is 1.2).
    Number ReadNumber(int& position) {
        // Parse refuses texts above MaximumLength and each character is stored at most once, so
        // the buffer cannot overflow. No terminator is written, since from_chars gets the end
        // pointer.
        char digits[MaximumLength + 1];
        int count = 0;
        digits[count++] = static_cast<char>(text[position++]);
        while (position < length && (IsDigit(text[position]) || text[position] == u'.')) {
            digits[count++] = static_cast<char>(text[position++]);
        }
        double value = 0.0;
        // from_chars ignores the locale, so the decimal separator is a point on every system. On a
        // range error it leaves value unchanged, which is why the infinity is set by hand.
        const auto [end, error] = std::from_chars(digits, digits + count, value);
        (void)end;
        if (error == std::errc::result_out_of_range) {
            // Too many digits for a double: the conversion's overflow value.
            value = digits[0] == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
        }
        return static_cast<Number>(value);
    }

    static const NamedConstant* FindConstant(const TwString& name) noexcept {
        for (const NamedConstant& constant : Constants) {
            if (TwString::Compare(name, TwString(constant.name)) == 0) {
                return &constant;
            }
        }
        return nullptr;
    }

    // The first row of the token's name; the unary "-" and "!" are passed over after an operand.
    static const Operator* FindOperator(const TwString& token, bool afterOperand) noexcept {
        const Operator* rows = GetOperators();
        for (int i = 0; i < OperatorCount; ++i) {
            const Operator& row = rows[i];
            // Skips only the two sign rows; unary functions have FunctionLevel and stay visible.
            // After an operand "-" therefore passes the first row and finds the subtraction.
            if (row.arity == 1 && row.precedence == UnaryLevel && afterOperand) {
                continue;
            }
            if (TwString::Compare(token, TwString(row.name)) == 0) {
                return &row;
            }
        }
        return nullptr;
    }

    const TwString& text;
    const int length;
};

template <typename Number>
std::unique_ptr<typename TwExpressionT<Number>::Item>
TwExpressionT<Number>::Parse(const TwString& source) {
    TwString text = source;
    // Works on a copy and before the length check, so blanks do not count towards the limit. They
    // do not separate tokens either: "1 2" is read as 12. Error messages quote the stripped text.
    text.RemoveWhitespace();
    if (text.GetLength() > MaximumLength) {
        TwThrow(TwFormat("Expression is longer than {0} characters.")
                    .Insert(MaximumLength)
                    .GetString());
    }
    Parser parser(text);
    // The tree comes back unbound: until Bind is called, its variables look up their names in the
    // table given to Evaluate.
    return parser.ParseAll();
}

template <typename Number>
const char* TwExpressionT<Number>::GetSyntaxHelp() noexcept {
    // The text is markup, so "<", ">" and "&" appear as entities. It is a literal with static
    // lifetime and must not be freed.
    return "Expressions use traditional C/C++ style formating providing arithmetic, logical and "
           "conditional operators. Following terms are supported:<p>Unary operators:<i>- "
           "(negative sign), ! (logical negation)</i><p>Binary arithmetic operators: <i>+, -, *, "
           "/, ^, %, max, min</i><p>Binary logical operators: <i>==, !=, &lt;, &lt;=, &gt;, "
           "&gt;=, &amp;&amp;, ||, ^^</i><p>Unary functions:<i>log, sqrt, sqr, abs, exp, sin, "
           "cos, tan, sinh, cosh, tanh, inv, asin, acos, atan, ln, log10, sgn, floor, ceil, "
           "round, rand</i><p>Ternary logical operator:<i>a ? b : c</i><p>Constants: <i>pi, e, "
           "sqrt2, ln2</i>";
}

// The template members are defined in this source file, so other files can link only the
// instantiations listed here; another number type needs its own line.
template class TwExpressionT<double>;
