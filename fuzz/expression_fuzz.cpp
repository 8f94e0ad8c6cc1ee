// Fuzz target: arbitrary bytes parsed as an expression (each byte one text unit) and, when they
// parse, evaluated against the utility's variables; parsing may fail with TwException only, and
// evaluation must neither trap nor allocate.
#include "foundation/core/exception.h"
#include "plugins/utility/expression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Expression = TwExpressionT<double>;

// The variables the utility registers, with values that reach the odd corners (0, negative,
// huge, tiny).
Expression::Variables& Variables() {
    static Expression::Variables* table = [] {
        auto* made = new Expression::Variables();
        const char* names[] = {"x",  "x1", "x2", "x3", "x4", "y1", "y2",
                               "y3", "y4", "p1", "p2", "SR", "N"};
        const double values[] = {0.5, -1.0,  0.0, 1e300, -1e-300, 2.0,     -0.25,
                                 3.0, 1e-20, 0.0, 1.0,   48000.0, 123456.0};
        for (std::size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) {
            *made->Register(names[i]) = values[i];
        }
        return made;
    }();
    return *table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> units(data, data + size);
    const TwString text = TwString::FromUnits(units.data(), static_cast<int>(units.size()));
    std::unique_ptr<Expression::Item> tree;
    try {
        tree = Expression::Parse(text);
    } catch (const TwException&) {
        return 0;
    }
    if (tree == nullptr) {
        __builtin_trap(); // a parse answers a tree or throws
    }
    // By name first, then through the bound cells, as the utility evaluates.
    volatile double sink = tree->Evaluate(Variables());
    tree->Bind(Variables());
    for (int i = 0; i < 3; ++i) {
        sink = sink + tree->Evaluate(Variables());
    }
    (void)sink;
    return 0;
}
