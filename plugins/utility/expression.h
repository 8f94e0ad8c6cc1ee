// TwExpressionT: a formula typed by the user, parsed into a tree of nodes and evaluated against a
// table of named variables (C-like operators, named functions, constants, a conditional).
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <memory>
#include <vector>

// Instantiated for double. Parse runs on the GUI or host thread and allocates; evaluation
// allocates nothing, takes no lock and never throws, so it may run once per audio sample.
//
// The text comes from states and shared presets, so it is untrusted: Parse bounds its length
// (MaximumLength units without whitespace) and its nesting (MaximumNesting parenthesised levels,
// MaximumTreeDepth nodes from the root to a leaf), which also bounds the recursion of evaluation
// and of the tree's destruction. Every operator and function is total: undefined arithmetic gives
// the floating-point result (infinity, not-a-number), never a trap.
template <typename Number>
class TwExpressionT {
public:
    static constexpr int MaximumLength = 4096;
    static constexpr int MaximumNesting = 64;
    static constexpr int MaximumTreeDepth = 256;

    // Named variables in 32 buckets chosen by the case-insensitive hash of the name; each bucket
    // is kept sorted by the case-insensitive comparison and searched by binary search. The owner
    // registers its variables once (allocates) and writes their cells directly: a cell stays at
    // its address while the table lives.
    class Variables {
    public:
        static constexpr int BucketCount = 32;

        Variables() = default;
        Variables(const Variables&) = delete;
        Variables& operator=(const Variables&) = delete;

        // The cell of the name, registered with value 0 when it is new.
        Number* Register(const TwString& name);
        // The cell of the name, null when it is not registered. No allocation.
        Number* Find(const TwString& name, std::uint32_t hash) const noexcept;
        Number* Find(const TwString& name) const noexcept { return Find(name, name.GetHash()); }

    private:
        struct Entry {
            TwString name;
            Number value = 0;
        };
        // Index of the first entry not below the name.
        static int LowerBound(const std::vector<std::unique_ptr<Entry>>& bucket,
                              const TwString& name) noexcept;

        std::vector<std::unique_ptr<Entry>> buckets[BucketCount];
    };

    // One row of the operator table.
    struct Operator {
        int arity;      // 0 for the "?" separator, which makes no node
        int precedence; // smaller binds tighter
        bool function;  // written name(arguments)
        const char* name;
        Number (*one)(Number);
        Number (*two)(Number, Number);
        Number (*three)(Number, Number, Number);
    };
    static constexpr int OperatorCount = 43;
    static const Operator* GetOperators() noexcept;

    // A node of the tree; it owns its children.
    class Item {
    public:
        virtual ~Item() = default;
        virtual Number Evaluate(const Variables& variables) const noexcept = 0;
        // Ties every variable of the tree to its cell in the table (null when the name is not
        // registered), so that evaluating against that table skips the name lookups; any other
        // table is still searched by name. Call after the table's variables are registered; the
        // table must outlive every evaluation against it.
        virtual void Bind(const Variables& variables) noexcept { (void)variables; }
        // Nodes from this one down to its deepest leaf, this one included.
        int GetDepth() const noexcept { return depth; }

    protected:
        int depth = 1;
    };
    class Constant;
    class Variable;
    class UnaryOperator;
    class BinaryOperator;
    class TernaryOperator;

    // The tree of the text, owned by the caller. Whitespace is removed first. Failures throw
    // TwException (empty context) with one of the parser's messages; nothing is returned then.
    static std::unique_ptr<Item> Parse(const TwString& text);

    // The rich-text help on the syntax that owners show with the expression.
    static const char* GetSyntaxHelp() noexcept;

private:
    class Parser;
};

extern template class TwExpressionT<double>;
