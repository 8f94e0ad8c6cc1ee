// TwEnumNameTable: the lazily built hash table that turns the name of an enumeration constant back
// into the constant, and TwEnumTraits, through which a TwValueEnum reaches its enumeration.
#pragma once

#include "foundation/string/string.h"

#include <atomic>
#include <mutex>

// The hash table over the names of one enumeration (N names for the constants 0 to N - 1). It
// holds no copy of the names: `names` is an array of N 8-bit literals in constant order (a null
// entry stands for the empty name) that lives as long as the table.
//
// The table starts empty and is built by the first lookup of a non-empty text; it is then never
// rebuilt. Building is safe when several threads make their first lookup at once; a built table
// is read-only. Tables of the enumerations are process-wide statics that are initialised as
// constants (no start-up code runs for them).
//
// The hash reads at most `prefixLength` leading characters of a text, folding only the ASCII
// letters: a text that differs from a name in ASCII letter case only is always found. Names then
// compare with TwString::Compare over their whole length (ASCII case and diacritics ignored),
// so a text that differs from a name in diacritics is found only when both land in the same
// chain. The prefix length changes how fast a lookup is, never which constant it finds.
class TwEnumNameTableBase {
public:
    // FindValue's result for a text that names no constant (and for the empty text).
    static constexpr int NotFound = -1;

    TwEnumNameTableBase(const TwEnumNameTableBase&) = delete;
    TwEnumNameTableBase& operator=(const TwEnumNameTableBase&) = delete;

    // h = 1, then for each of the first min(prefixLength, length) characters c_i (a character
    // of an 8-bit text sign-extended from its byte; 'A'-'Z' plus 32; then the low 8 bits read as
    // a signed byte b): h = h XOR (b x (i + 5)). A prefix length or text length of 0 gives 1.
    static int Hash(const TwString& text, int prefixLength) noexcept;
    // The bucket of the text for this table's prefix length: Hash as an unsigned 32-bit
    // number, modulo the count.
    int GetBucket(const TwString& text) const noexcept;

    // Builds the table unless it is built already (one-time, thread-safe).
    void Build();
    // The constant whose name equals the text, NotFound when there is none. The empty text
    // gives NotFound at once, without building the table.
    int FindValue(const TwString& text);

    // The name of the constant, referring to the literal without copying it; the empty string
    // for a null entry and for a constant outside 0 to count - 1.
    TwString GetName(int value) const noexcept;
    // FindValue, with 0 for the empty text and for a text that names no constant.
    int ParseName(const TwString& text);

    int GetCount() const noexcept { return count; }
    bool IsBuilt() const noexcept { return built.load(std::memory_order_acquire); }
    // Leading characters the hash reads (1 before the table is built).
    int GetPrefixLength() const noexcept { return prefixLength; }
    // The constant in slot s, and the next slot of its chain (count at the chain's end); valid
    // once the table is built, for s in 0 to count - 1.
    int GetSlot(int slot) const noexcept { return slots[slot]; }
    int GetNextSlot(int slot) const noexcept { return next[slot]; }

protected:
    constexpr TwEnumNameTableBase(const char* const* nameArray, int nameCount, int* slotArray,
                                  int* nextArray) noexcept
        : names(nameArray), count(nameCount), slots(slotArray), next(nextArray) {}
    ~TwEnumNameTableBase() = default;

private:
    // Chooses the prefix length and places every constant in a slot.
    void Fill();

    const char* const* names;
    int count;
    // slots[s]: the constant stored in slot s.
    int* slots;
    // next[s]: the next slot of the same chain, or count.
    int* next;
    int prefixLength = 1;
    std::atomic<bool> built{false};
    std::once_flag buildOnce;
};

// The table of an enumeration of N constants, with its slot arrays.
template <int N>
class TwEnumNameTable : public TwEnumNameTableBase {
    static_assert(N >= 1, "an enumeration has at least one constant");

public:
    // names: N literals in constant order, alive as long as the table.
    constexpr explicit TwEnumNameTable(const char* const (&names)[N]) noexcept
        : TwEnumNameTableBase(names, N, slotStorage, nextStorage) {}

private:
    int slotStorage[N] = {};
    int nextStorage[N] = {};
};

// What TwValueEnum<E> needs of an enumeration E: its count, the name of a constant and the
// constant of a name. By default E is a class that carries them as static members:
//   static constexpr int Count;  static TwString GetName(int);  static int ParseName(const
//   TwString&);
// An enumeration that cannot carry them (one nested in a class of its own owner) gets a
// specialisation of this template beside its names.
template <typename E>
struct TwEnumTraits {
    static constexpr int Count = E::Count;
    static TwString GetName(int value) { return E::GetName(value); }
    static int ParseName(const TwString& text) { return E::ParseName(text); }
};
