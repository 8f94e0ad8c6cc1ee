// TwString: the framework's text type, a literal view or a shared copy-on-write UTF-16 buffer.
#pragma once

#include "foundation/string/char_buffer.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class TwStringList;

// A small value of three words {data, length, flags}. In literal form data points at a
// 0-terminated 8-bit text the string neither owns nor writes; in buffer form it points 8 bytes
// into a heap block {int capacity in bytes (header included); int reference count; UTF-16 units},
// always 0-terminated. Copies share; a shared buffer is copied before it changes.
//
// Unit values of 8-bit text: each byte is taken as a signed 8-bit value and widened with its
// sign (0x80..0xFF give U+FF80..U+FFFF); narrowing keeps the low byte.
//
// Reference counts are atomic, so strings sharing a buffer may live on different threads; one
// TwString object itself is not guarded. Operations report no errors: positions are clamped,
// searches give -1, out-of-range substrings are empty. Allocation failure throws std::bad_alloc.
class TwString {
public:
    // The count that compares whole strings.
    static constexpr int WholeString = 2147483647;

    // The empty string (literal form, allocates nothing).
    TwString() noexcept;
    // Literal form over the text; nothing is copied, the caller keeps the text alive.
    // Null gives the empty string.
    TwString(const char* text) noexcept;
    TwString(std::nullptr_t) noexcept : TwString() {}
    // Buffer form holding a copy of the 0-terminated UTF-16 text; null gives the empty string.
    TwString(const char16_t* text);
    TwString(const TwString& other) noexcept;
    // Leaves other empty.
    TwString(TwString&& other) noexcept;
    TwString& operator=(const TwString& other) noexcept;
    TwString& operator=(TwString&& other) noexcept;
    TwString& operator=(const char* text) noexcept;
    ~TwString();

    // Buffer form holding the 8-bit text widened unit by unit; null gives the empty string.
    static TwString FromChars(const char* text);
    // Buffer form holding one unit.
    static TwString FromChar(char16_t unit);
    // Buffer form holding count units (count <= 0 gives the empty string).
    static TwString FromUnits(const char16_t* units, int count);
    // Bytes of the block that holds n units, terminator included: 2n + 8, rounded up to a power
    // of two when above 2.
    static int BlockSizeFor(int units) noexcept;

    // Shares the other's buffer (or copies its literal pointer). Self-assignment is safe.
    void Assign(const TwString& other) noexcept;
    // Releases the buffer and points at the literal (null: the empty string).
    void AssignLiteral(const char* text) noexcept;
    // A private buffer holding the bytes up to the first 0 byte or the buffer's size, widened.
    void AssignChars(const TwCharBuffer& buffer);
    // A private buffer holding the units up to the first 0 unit or size / 2 units.
    void AssignWideChars(const TwCharBuffer& buffer);
    // Releases the buffer and becomes the empty string.
    void Clear() noexcept;
    // Drops the reference to the buffer (freeing it at count 0); the string is then empty.
    void Release() noexcept;

    // Makes the text private and writable with room for n units including the terminator
    // (never less than length + 1).
    void Reserve(int units);
    void Append(const TwString& other);
    void AppendLiteral(const char* text);
    // Appends count units (count <= 0 appends nothing).
    void AppendChars(const char16_t* units, int count);
    void AppendRepeated(char16_t unit, int count);
    // Appends U+000A.
    void AppendLineBreak();
    TwString& operator+=(const TwString& other) {
        Append(other);
        return *this;
    }
    // Inserts before position; a position above the length means the length, a negative one 0.
    void Insert(int position, const TwString& other);
    void InsertChar(int position, char16_t unit);
    // Removes up to count units from position; a negative position removes nothing.
    void Remove(int position, int count);
    // Replaces every occurrence of the unit by other; returns the number of replacements.
    int ReplaceChar(char16_t unit, const TwString& other);
    // Replaces every occurrence of find (ASCII letters without case) by replace; returns the
    // count. An empty find replaces nothing.
    int ReplaceNoCase(const TwString& find, const TwString& replace);
    // Remove leading / trailing / both units <= U+0020. They make the buffer private even when
    // nothing is removed.
    void TrimLeft();
    void TrimRight();
    void Trim();
    // Removes every unit <= U+0020.
    void RemoveWhitespace();
    // Removes U+0001..U+0008 and U+000B..U+001F (tab and line feed stay).
    void RemoveControlCharacters();
    // Removes every U+000A.
    void RemoveLineFeeds();
    // Replaces every unit <= U+0020 by U+0020.
    void NormalizeBlanks();

    // count units from index. A negative index or nothing left gives the empty string; the whole
    // string shares this one's buffer or literal.
    [[nodiscard]] TwString Substring(int index, int count) const;
    [[nodiscard]] TwString Concat(const TwString& other) const;
    // ASCII letters only; no other unit changes.
    [[nodiscard]] TwString ToUpper() const;
    [[nodiscard]] TwString ToLower() const;
    [[nodiscard]] TwString Trimmed() const;
    // Appends the pieces between separator units to the list. Leading separators are skipped,
    // adjacent separators give an empty piece, a trailing separator adds nothing.
    void Split(char16_t separator, TwStringList* list) const;
    // Splits at a separator text found without case. A leading separator gives an empty first
    // piece, a trailing one adds nothing; an empty separator gives the whole string.
    void Split(const TwString& separator, TwStringList* list) const;

    // First position >= start holding the unit; -1 when none or start >= length.
    int IndexOf(char16_t unit, int start = 0) const noexcept;
    // Last position <= start holding the unit (start past the end: from the last unit); -1 when
    // none or start < 0.
    int LastIndexOf(char16_t unit, int start = WholeString) const noexcept;
    // First position >= start where text occurs, ASCII letters without case; -1 when none, when
    // text is empty or when start is above the length.
    int FindNoCase(const TwString& text, int start = 0) const;

    // < 0, 0, > 0 over up to count units from the two starts: diacritics removed, A-Z folded to
    // a-z, units compared as unsigned 16-bit values; the end of a text counts as unit 0.
    static int Compare(const TwString& a, int aStart, const TwString& b, int bStart,
                       int count = WholeString) noexcept;
    static int Compare(const TwString& a, const TwString& b) noexcept {
        return Compare(a, 0, b, 0, WholeString);
    }
    // The same with diacritics removed but case kept.
    static int CompareCase(const TwString& a, int aStart, const TwString& b, int bStart,
                           int count = WholeString) noexcept;
    static int CompareCase(const TwString& a, const TwString& b) noexcept {
        return CompareCase(a, 0, b, 0, WholeString);
    }
    // 32-bit hash over at most 15 units (2 units of a string of 16 or more), ASCII case ignored.
    std::uint32_t GetHash() const noexcept;

    // 8-bit buffer: a literal's own bytes (borrowed); a buffer-form string narrowed into an owned
    // buffer (diacritics removed, low byte kept). With the terminator the size counts a 0 byte.
    [[nodiscard]] TwCharBuffer ToChars(bool withTerminator) const;
    // UTF-16 buffer: a buffer-form string's own units (borrowed; valid while the string lives
    // unchanged); a literal widened into an owned buffer.
    [[nodiscard]] TwCharBuffer ToWideChars(bool withTerminator) const;
    // Owned UTF-8 encoding of the units. Unpaired surrogates are dropped; U+10FE01..U+10FEFF
    // (raw bytes) become their low byte.
    [[nodiscard]] TwCharBuffer ToUTF8(bool withTerminator) const;

    int GetLength() const noexcept { return length; }
    bool IsEmpty() const noexcept { return length == 0; }
    bool IsLiteral() const noexcept { return (flags & LiteralFlag) != 0; }
    // The unit at index, 8-bit text widened with its sign; 0 outside 0..length-1.
    char16_t GetAt(int index) const noexcept {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(length)) {
            return 0;
        }
        if (IsLiteral()) {
            return static_cast<char16_t>(static_cast<signed char>(literal[index]));
        }
        return units[index];
    }
    char16_t operator[](int index) const noexcept { return GetAt(index); }
    // The literal text, or null in buffer form.
    const char* GetLiteralText() const noexcept { return IsLiteral() ? literal : nullptr; }
    // The 0-terminated units, or null in literal form.
    const char16_t* GetUnits() const noexcept { return IsLiteral() ? nullptr : units; }
    // Makes the buffer private (Reserve(length + 1)) and returns its units for writing in place.
    char16_t* GetWritableUnits();
    // Makes the buffer private with room for newLength units, sets the length (negative counts as
    // 0) and writes the terminator; units past the old length are the caller's to fill.
    void SetLength(int newLength);
    // Bytes of the block (header included), 0 in literal form.
    int GetBlockSize() const noexcept;
    // References to the block, 0 in literal form.
    int GetReferenceCount() const noexcept;
    // True when both strings point at the same buffer or literal text.
    bool SharesDataWith(const TwString& other) const noexcept { return literal == other.literal; }

    // Exact unit equality (no folding): the C++ value comparison, not TwString::Compare.
    friend bool operator==(const TwString& a, const TwString& b) noexcept;

private:
    static constexpr std::uint8_t LiteralFlag = 1;

    void ReleaseBlock() noexcept;
    void InsertUnits(int position, const char16_t* source, int count);
    void InsertLiteral(int position, const char* source, int count);
    template <typename Predicate>
    void RemoveUnitsIf(Predicate predicate);

    union {
        const char* literal;
        char16_t* units;
    };
    int length;
    std::uint8_t flags;
};

// The literal followed by the string.
[[nodiscard]] TwString ConcatLiteral(const char* text, const TwString& string);

// Writes the UTF-8 form (for test output and logs).
std::ostream& operator<<(std::ostream& stream, const TwString& string);
