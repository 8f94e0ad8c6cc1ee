// TwString: literal views, shared copy-on-write UTF-16 buffers and their operations.
#include "foundation/string/string.h"

#include "foundation/string/diacritic.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>

namespace {

// The header in front of the units of a buffer-form string.
struct BlockHeader {
    // Reserve compares this with the size it needs, so it must be rewritten whenever the block is
    // resized.
    int capacity; // bytes of the whole block, header included
    // Number of TwString objects that point at the block. Whoever takes it from 1 to 0 frees the
    // block.
    std::atomic<int> references;
};
static_assert(sizeof(BlockHeader) == 8, "the units start 8 bytes into the block");

constexpr int HeaderSize = 8;
// The largest unit count whose block size still fits an int (2^30 bytes).
constexpr int MaxUnits = (1 << 29) - 4;

// The text of every empty literal-form string. Pointing here instead of at null lets the literal
// pointer be read without a null test.
constinit const char EmptyText[1] = "";

// Steps back from the units to the header. Valid only for a buffer-form pointer: in front of a
// literal there is no header, so callers test IsLiteral first.
BlockHeader* HeaderOf(char16_t* units) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(units) - HeaderSize);
}

const BlockHeader* HeaderOf(const char16_t* units) {
    return reinterpret_cast<const BlockHeader*>(reinterpret_cast<const char*>(units) - HeaderSize);
}

char16_t* UnitsOf(void* block) {
    return reinterpret_cast<char16_t*>(static_cast<char*>(block) + HeaderSize);
}

// A new block of BlockSizeFor(units) bytes with reference count 1; returns its units.
char16_t* AllocateBlock(int units) {
    // Units include the terminator. Testing before BlockSizeFor keeps the rounded size within an
    // int: at MaxUnits it is 2 * (2^29 - 4) + 8 = 2^30, already a power of two.
    if (units > MaxUnits) {
        throw std::bad_alloc();
    }
    const int size = TwString::BlockSizeFor(units);
    // The block comes from malloc because Reserve may grow it with realloc and Unreference gives
    // it back with free. The units are left unset; the caller writes them and the terminator.
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    auto* header = new (block) BlockHeader;
    header->capacity = size;
    header->references.store(1, std::memory_order_relaxed);
    return UnitsOf(block);
}

void Unreference(char16_t* units) noexcept {
    BlockHeader* header = HeaderOf(units);
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other threads' earlier use of the block complete before
    // it is freed.
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~BlockHeader();
        std::free(header);
    }
}

char16_t Widen(char byte) {
    // The cast to signed char fixes the result whatever the platform's plain char is: byte 0xE9 is
    // -23 and becomes U+FFE9, not U+00E9.
    return static_cast<char16_t>(static_cast<signed char>(byte));
}

void WidenInto(char16_t* target, const char* source, int count) {
    for (int i = 0; i < count; ++i) {
        target[i] = Widen(source[i]);
    }
}

// Touches A-Z only, so the result does not depend on a locale; accented letters keep their case
// unless RemoveDiacritic has reduced them first.
char16_t FoldCase(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

char16_t ToUpperUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// Counts U+0000 and all control characters below the space as blank. U+00A0 is not blank, nor are
// widened bytes from 0x80 up, which lie at U+FF80 and above.
bool IsBlank(char16_t unit) {
    return unit <= 0x20;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Walks both texts through GetAt, so a literal and a buffer compare alike. A text that ends first
// supplies 0 against a non-zero unit and sorts lower, which also ends the loop; a count of
// WholeString therefore never runs past the shorter text. A zero unit inside both texts at the
// same place ends the comparison as equal.
template <bool FoldLetters>
int CompareFolded(const TwString& a, int aStart, const TwString& b, int bStart,
                  int count) noexcept {
    for (int i = 0; i < count; ++i) {
        char16_t unitA = a.GetAt(aStart + i);
        char16_t unitB = b.GetAt(bStart + i);
        // Equal units fold alike: the common case needs no table look-up.
        if (unitA == unitB) {
            if (unitA == 0) {
                return 0;
            }
            continue;
        }
        // Diacritics go first because the base can be a capital: U+00C9 becomes 'E', which only
        // then folds to 'e'.
        unitA = RemoveDiacritic(unitA);
        unitB = RemoveDiacritic(unitB);
        if constexpr (FoldLetters) {
            unitA = FoldCase(unitA);
            unitB = FoldCase(unitB);
        }
        if (unitA != unitB) {
            return static_cast<int>(unitA) - static_cast<int>(unitB);
        }
        // Equal zeros: both texts ended (GetAt gives 0 outside a text, so the loop stops there).
        if (unitA == 0) {
            return 0;
        }
    }
    return 0;
}

} // namespace

// --- Construction, assignment and release ---

TwString::TwString() noexcept : literal(EmptyText), length(0), flags(LiteralFlag) {}

TwString::TwString(const char* text) noexcept
    : literal(text != nullptr ? text : EmptyText),
      length(text != nullptr ? static_cast<int>(std::strlen(text)) : 0), flags(LiteralFlag) {}

// Delegating to the default constructor first puts the object in literal form, so if AllocateBlock
// throws, the destructor finds no block to release.
TwString::TwString(const char16_t* text) : TwString() {
    if (text != nullptr) {
        // Buffer form also for the empty text, as every copy of UTF-16 text is.
        const int count = static_cast<int>(std::char_traits<char16_t>::length(text));
        units = AllocateBlock(count + 1);
        flags = 0;
        std::memcpy(units, text, static_cast<std::size_t>(count + 1) * sizeof(char16_t));
        length = count;
    }
}

// The pointer is copied through `literal` for both forms, since the two union members share their
// storage. Relaxed order is enough for the increment: `other` holds a reference already, so the
// count cannot reach 0 meanwhile.
TwString::TwString(const TwString& other) noexcept
    : literal(other.literal), length(other.length), flags(other.flags) {
    if (!IsLiteral()) {
        HeaderOf(units)->references.fetch_add(1, std::memory_order_relaxed);
    }
}

// Takes over the other string's reference without touching the count. The source must be reset to
// the empty literal, or both destructors would release the same reference.
TwString::TwString(TwString&& other) noexcept
    : literal(other.literal), length(other.length), flags(other.flags) {
    other.literal = EmptyText;
    other.length = 0;
    other.flags = LiteralFlag;
}

TwString& TwString::operator=(const TwString& other) noexcept {
    Assign(other);
    return *this;
}

TwString& TwString::operator=(TwString&& other) noexcept {
    // Without this test a self-move would release its own block and then reset itself to the empty
    // string.
    if (this != &other) {
        ReleaseBlock();
        literal = other.literal;
        length = other.length;
        flags = other.flags;
        other.literal = EmptyText;
        other.length = 0;
        other.flags = LiteralFlag;
    }
    return *this;
}

TwString& TwString::operator=(const char* text) noexcept {
    AssignLiteral(text);
    return *this;
}

TwString::~TwString() {
    ReleaseBlock();
}

TwString TwString::FromChars(const char* text) {
    TwString result;
    if (text != nullptr) {
        // An empty but non-null text still gets a block, so the result is in buffer form; only
        // null leaves the literal form.
        const int count = static_cast<int>(std::strlen(text));
        // The flag is cleared after the allocation has succeeded. If it throws, result is still a
        // literal and its destructor frees nothing.
        result.units = AllocateBlock(count + 1);
        result.flags = 0;
        WidenInto(result.units, text, count);
        result.units[count] = 0;
        result.length = count;
    }
    return result;
}

TwString TwString::FromChar(char16_t unit) {
    return FromUnits(&unit, 1);
}

// Copies exactly count units, zeros included, so the source needs no terminator and the length may
// span embedded zeros.
TwString TwString::FromUnits(const char16_t* source, int count) {
    TwString result;
    if (source != nullptr && count > 0) {
        result.units = AllocateBlock(count + 1);
        result.flags = 0;
        std::memcpy(result.units, source, static_cast<std::size_t>(count) * sizeof(char16_t));
        result.units[count] = 0;
        result.length = count;
    }
    return result;
}

// The rounding leaves spare room, so that adding units one by one seldom reallocates. For 5 units,
// 2 * 5 + 8 = 18 becomes 32 bytes, which hold 12 units; a 13th needs 34 and moves up to 64.
int TwString::BlockSizeFor(int units) noexcept {
    const unsigned size = 2u * static_cast<unsigned>(units) + HeaderSize;
    return static_cast<int>(size > 2 ? std::bit_ceil(size) : size);
}

void TwString::Assign(const TwString& other) noexcept {
    // Take the new reference before dropping the old one: other may be this string.
    if (!other.IsLiteral()) {
        HeaderOf(other.units)->references.fetch_add(1, std::memory_order_relaxed);
    }
    ReleaseBlock();
    literal = other.literal;
    length = other.length;
    flags = other.flags;
}

// The length is measured once and the pointer kept, so the text must outlive this string and all
// copies that still point at it, and must not change length.
void TwString::AssignLiteral(const char* text) noexcept {
    ReleaseBlock();
    literal = text != nullptr ? text : EmptyText;
    length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    flags = LiteralFlag;
}

void TwString::AssignChars(const TwCharBuffer& buffer) {
    const char* bytes = buffer.GetChars();
    const int size = bytes != nullptr ? buffer.GetSize() : 0;
    int count = 0;
    // The size is tested before the byte is read because the buffer need not end in 0. Null bytes
    // count as size 0 and give an empty string in buffer form.
    while (count < size && bytes[count] != 0) {
        ++count;
    }
    // Built aside first: the buffer may hold this string's own literal.
    TwString result;
    result.units = AllocateBlock(count + 1);
    result.flags = 0;
    WidenInto(result.units, bytes, count);
    result.units[count] = 0;
    result.length = count;
    *this = std::move(result);
}

void TwString::AssignWideChars(const TwCharBuffer& buffer) {
    // Borrowed bytes need not be aligned for char16_t: the units are read byte-wise.
    const char* source = buffer.GetChars();
    // Halving the size drops an odd last byte: 5 bytes give at most 2 units.
    const int size = source != nullptr ? buffer.GetSize() / 2 : 0;
    int count = 0;
    for (; count < size; ++count) {
        char16_t unit;
        std::memcpy(&unit, source + count * sizeof(char16_t), sizeof(char16_t));
        if (unit == 0) {
            break;
        }
    }
    // Built aside first: the buffer may hold this string's own units.
    TwString result;
    result.units = AllocateBlock(count + 1);
    result.flags = 0;
    // source can be null when count is 0, and memcpy must not be given a null pointer even for no
    // bytes.
    if (count > 0) {
        std::memcpy(result.units, source, static_cast<std::size_t>(count) * sizeof(char16_t));
    }
    result.units[count] = 0;
    result.length = count;
    *this = std::move(result);
}

void TwString::Clear() noexcept {
    ReleaseBlock();
    literal = EmptyText;
    length = 0;
    flags = LiteralFlag;
}

void TwString::Release() noexcept {
    Clear();
}

// Leaves the pointer and the flags as they were. Each caller must overwrite them at once or be the
// destructor, otherwise the same reference would be dropped a second time.
void TwString::ReleaseBlock() noexcept {
    if (!IsLiteral()) {
        Unreference(units);
    }
}

// --- Growth and in-place change ---

void TwString::Reserve(int unitCount) {
    // Every method that writes units passes through here first. Raising the request to length + 1
    // guarantees that the present text and its terminator fit whatever the caller asks for.
    if (unitCount < length + 1) {
        unitCount = length + 1;
    }
    if (unitCount > MaxUnits) {
        throw std::bad_alloc();
    }
    const int size = BlockSizeFor(unitCount);
    // A literal is never written: its bytes are widened into a new block. The allocation comes
    // before any member changes, so a throw leaves the string as it was.
    if (IsLiteral()) {
        char16_t* fresh = AllocateBlock(unitCount);
        WidenInto(fresh, literal, length);
        fresh[length] = 0;
        units = fresh;
        flags &= static_cast<std::uint8_t>(~LiteralFlag);
        return;
    }
    BlockHeader* header = HeaderOf(units);
    // Below 2 this object is the only owner and may write in place. The acquire load pairs with
    // the decrement in Unreference, so a former sharer on another thread has finished with the
    // units before they change.
    if (header->references.load(std::memory_order_acquire) < 2) {
        if (header->capacity < size) {
            // Grows only; a smaller request keeps the larger block. realloc carries the reference
            // count and the units along, so only the capacity is rewritten, but pointers into the
            // old block are no longer valid. On failure the old block remains in place.
            void* grown = std::realloc(header, static_cast<std::size_t>(size));
            if (grown == nullptr) {
                throw std::bad_alloc();
            }
            static_cast<BlockHeader*>(grown)->capacity = size;
            units = UnitsOf(grown);
        }
        return;
    }
    // The buffer is shared: this string moves to a copy of its own and drops its reference to the
    // old one, whose other holders keep their text. The copy is made first because Unreference may
    // free the block if the others have let go meanwhile.
    char16_t* fresh = AllocateBlock(unitCount);
    std::memcpy(fresh, units, static_cast<std::size_t>(length + 1) * sizeof(char16_t));
    Unreference(units);
    units = fresh;
}

// Needs a private block with room for length + count + 1 units, a position from 0 to length and a
// source outside the moved range. The tail moves with its terminator: at length 5, position 2,
// count 3, four units go from index 2 to index 5.
void TwString::InsertUnits(int position, const char16_t* source, int count) {
    std::memmove(units + position + count, units + position,
                 static_cast<std::size_t>(length - position + 1) * sizeof(char16_t));
    std::memcpy(units + position, source, static_cast<std::size_t>(count) * sizeof(char16_t));
    length += count;
}

// The same move as InsertUnits, with the 8-bit source widened into the gap.
void TwString::InsertLiteral(int position, const char* source, int count) {
    std::memmove(units + position + count, units + position,
                 static_cast<std::size_t>(length - position + 1) * sizeof(char16_t));
    WidenInto(units + position, source, count);
    length += count;
}

void TwString::Insert(int position, const TwString& other) {
    // A reference of our own keeps the inserted text unchanged while this buffer is written,
    // also when other is this string.
    const TwString source(other);
    if (position > length) {
        position = length;
    }
    if (position < 0) {
        position = 0;
    }
    // Added as long long because two int lengths could overflow. The bound is >= since the
    // terminator needs one more unit.
    if (static_cast<long long>(length) + source.length >= MaxUnits) {
        throw std::bad_alloc();
    }
    // Runs before the empty test, so inserting an empty text still turns a literal into a private
    // buffer. When other is this string, source holds a second reference, which makes Reserve copy
    // and leaves source's units untouched.
    Reserve(length + source.length + 1);
    if (source.length == 0) {
        return;
    }
    if (source.IsLiteral()) {
        InsertLiteral(position, source.literal, source.length);
    } else {
        InsertUnits(position, source.units, source.length);
    }
}

void TwString::InsertChar(int position, char16_t unit) {
    if (position > length) {
        position = length;
    }
    if (position < 0) {
        position = 0;
    }
    // One unit for the new character and one for the terminator.
    Reserve(length + 2);
    InsertUnits(position, &unit, 1);
}

void TwString::Append(const TwString& other) {
    Insert(length, other);
}

void TwString::AppendLiteral(const char* text) {
    // Wraps the text in a temporary literal, so its bytes are widened only once, straight into
    // this buffer. Null appends nothing.
    Insert(length, TwString(text));
}

void TwString::AppendChars(const char16_t* source, int count) {
    if (source == nullptr || count <= 0) {
        Reserve(length + 1);
        return;
    }
    // The units may lie in this string's own block, which Reserve can move.
    if (!IsLiteral() && std::less_equal<const char16_t*>()(units, source) &&
        std::less<const char16_t*>()(source, units + length + 1)) {
        // The copy has its own block, so it stays valid when Reserve reallocates or releases the
        // one source points into.
        const TwString copy = FromUnits(source, count);
        Append(copy);
        return;
    }
    if (static_cast<long long>(length) + count >= MaxUnits) {
        throw std::bad_alloc();
    }
    Reserve(length + count + 1);
    InsertUnits(length, source, count);
}

void TwString::AppendRepeated(char16_t unit, int count) {
    if (count < 0) {
        count = 0;
    }
    if (static_cast<long long>(length) + count >= MaxUnits) {
        throw std::bad_alloc();
    }
    Reserve(length + count + 1);
    // The first unit written replaces the old terminator, so a new one has to follow after the
    // loop.
    for (int i = 0; i < count; ++i) {
        units[length + i] = unit;
    }
    length += count;
    units[length] = 0;
}

void TwString::AppendLineBreak() {
    InsertChar(length, u'\n');
}

void TwString::Remove(int position, int count) {
    // Comes before the range test, so the string becomes a private buffer even when nothing is
    // removed.
    Reserve(length + 1);
    if (position < 0 || position >= length || count <= 0) {
        return;
    }
    // Comparing with length - position instead of adding position and count keeps a count as large
    // as WholeString from overflowing.
    if (count > length - position) {
        count = length - position;
    }
    // Closes the gap and takes the terminator along: at length 6, position 1, count 2, four units
    // move from index 3 to index 1.
    std::memmove(units + position, units + position + count,
                 static_cast<std::size_t>(length - position - count + 1) * sizeof(char16_t));
    length -= count;
}

int TwString::ReplaceChar(char16_t unit, const TwString& other) {
    // Holds the replacement by a reference of its own, because other may be this string, whose
    // text changes in the loop.
    const TwString replacement(other);
    int replaced = 0;
    int position = IndexOf(unit, 0);
    while (position >= 0) {
        Remove(position, 1);
        Insert(position, replacement);
        ++replaced;
        // The search resumes behind the inserted text, so a replacement that contains the unit is
        // not replaced again and the loop ends: replacing '.' by ".." in "a.b" gives "a..b" and 1.
        position = IndexOf(unit, position + replacement.length);
    }
    return replaced;
}

int TwString::ReplaceNoCase(const TwString& find, const TwString& replace) {
    if (find.IsEmpty()) {
        return 0;
    }
    // Both arguments may be this string; these copies keep their texts and lengths fixed while the
    // loop rewrites it.
    const TwString findText(find);
    const TwString replacement(replace);
    int replaced = 0;
    int position = FindNoCase(findText, 0);
    while (position >= 0) {
        Remove(position, findText.length);
        Insert(position, replacement);
        ++replaced;
        position = FindNoCase(findText, position + replacement.length);
    }
    return replaced;
}

void TwString::TrimLeft() {
    Reserve(length + 1);
    int leading = 0;
    while (leading < length && IsBlank(units[leading])) {
        ++leading;
    }
    if (leading > 0) {
        std::memmove(units, units + leading,
                     static_cast<std::size_t>(length - leading + 1) * sizeof(char16_t));
        length -= leading;
    }
}

void TwString::TrimRight() {
    Reserve(length + 1);
    while (length > 0 && IsBlank(units[length - 1])) {
        --length;
    }
    // The loop only lowers the length, so the terminator must be set again at the new end.
    units[length] = 0;
}

void TwString::Trim() {
    TrimLeft();
    TrimRight();
}

template <typename Predicate>
void TwString::RemoveUnitsIf(Predicate predicate) {
    // Compacts in place in one pass. kept never passes i, so no unit is overwritten before it is
    // read: dropping the blanks of "a b c" moves 'b' from 2 to 1 and 'c' from 4 to 2.
    Reserve(length + 1);
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if (!predicate(units[i])) {
            units[kept++] = units[i];
        }
    }
    length = kept;
    units[length] = 0;
}

void TwString::RemoveWhitespace() {
    RemoveUnitsIf([](char16_t unit) { return IsBlank(unit); });
}

void TwString::RemoveControlCharacters() {
    RemoveUnitsIf([](char16_t unit) {
        // U+0000 stays too, unlike in RemoveWhitespace; the carriage return U+000D goes.
        return (unit >= 0x01 && unit <= 0x08) || (unit >= 0x0B && unit <= 0x1F);
    });
}

void TwString::RemoveLineFeeds() {
    RemoveUnitsIf([](char16_t unit) { return unit == u'\n'; });
}

void TwString::NormalizeBlanks() {
    Reserve(length + 1);
    for (int i = 0; i < length; ++i) {
        if (IsBlank(units[i])) {
            units[i] = u' ';
        }
    }
}

// --- New strings from a string ---

TwString TwString::Substring(int index, int count) const {
    if (index < 0 || index >= length) {
        return TwString();
    }
    // Subtracting avoids an overflow of index + count, so WholeString can stand for "to the end".
    if (count > length - index) {
        count = length - index;
    }
    if (count <= 0) {
        return TwString();
    }
    // The whole text is returned as a sharing copy without allocating; a shorter piece always gets
    // its own block, as it needs its own terminator.
    if (index == 0 && count == length) {
        return *this;
    }
    TwString result;
    result.units = AllocateBlock(count + 1);
    result.flags = 0;
    if (IsLiteral()) {
        WidenInto(result.units, literal + index, count);
    } else {
        std::memcpy(result.units, units + index,
                    static_cast<std::size_t>(count) * sizeof(char16_t));
    }
    result.units[count] = 0;
    result.length = count;
    return result;
}

TwString TwString::Concat(const TwString& other) const {
    // result first shares this string's block or literal; Append then makes it private before
    // writing, so this string does not change.
    TwString result(*this);
    result.Append(other);
    return result;
}

TwString ConcatLiteral(const char* text, const TwString& string) {
    TwString result(text);
    result.Append(string);
    return result;
}

TwString TwString::ToUpper() const {
    TwString result(*this);
    // result shares this string's data until here. Reserve gives it a private buffer, also from a
    // literal, so that units may be written below.
    result.Reserve(length + 1);
    for (int i = 0; i < length; ++i) {
        result.units[i] = ToUpperUnit(result.units[i]);
    }
    return result;
}

TwString TwString::ToLower() const {
    TwString result(*this);
    result.Reserve(length + 1);
    for (int i = 0; i < length; ++i) {
        result.units[i] = FoldCase(result.units[i]);
    }
    return result;
}

TwString TwString::Trimmed() const {
    TwString result(*this);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

// --- Searching and comparing ---

int TwString::IndexOf(char16_t unit, int start) const noexcept {
    if (start < 0) {
        start = 0;
    }
    // A start at or past the length skips the loop and gives -1.
    for (int i = start; i < length; ++i) {
        if (GetAt(i) == unit) {
            return i;
        }
    }
    return -1;
}

int TwString::LastIndexOf(char16_t unit, int start) const noexcept {
    // Brings the default WholeString down to the last unit. On an empty string start becomes -1
    // and the loop does not run.
    if (start >= length) {
        start = length - 1;
    }
    for (int i = start; i >= 0; --i) {
        if (GetAt(i) == unit) {
            return i;
        }
    }
    return -1;
}

int TwString::FindNoCase(const TwString& text, int start) const {
    if (text.IsEmpty() || start > length) {
        return -1;
    }
    if (start < 0) {
        start = 0;
    }
    // ToLower always yields buffer form, which is why lowered.units can be read directly in the
    // loop. Diacritics are not removed here, so U+00E9 does not match 'e', unlike in Compare.
    const TwString lowered = text.ToLower();
    const int textLength = lowered.length;
    // The last start that leaves room for the text: length 5 and text length 2 try positions 0 to
    // 3. A longer text makes the bound negative and nothing is tried.
    for (int position = start; position <= length - textLength; ++position) {
        int matched = 0;
        while (matched < textLength &&
               FoldCase(GetAt(position + matched)) == lowered.units[matched]) {
            ++matched;
        }
        if (matched == textLength) {
            return position;
        }
    }
    return -1;
}

int TwString::Compare(const TwString& a, int aStart, const TwString& b, int bStart,
                      int count) noexcept {
    return CompareFolded<true>(a, aStart, b, bStart, count);
}

int TwString::CompareCase(const TwString& a, int aStart, const TwString& b, int bStart,
                          int count) noexcept {
    return CompareFolded<false>(a, aStart, b, bStart, count);
}

std::uint32_t TwString::GetHash() const noexcept {
    // Short strings hash every unit, long ones only positions 0 and 4 (below min(length/4, 8)).
    constexpr int ShortLimit = 16;
    constexpr int LongStride = 4;
    constexpr int LongPositionLimit = 8;
    std::uint32_t hash = 0;
    auto mix = [&](int position) {
        const char16_t unit = FoldCase(GetAt(position));
        // The low byte is sign-extended before the shift, so a byte from 0x80 up also flips all
        // the bits above it. This is part of the hash value and must stay if hashes are to keep
        // their values.
        const auto lowByte = static_cast<std::int32_t>(static_cast<signed char>(unit & 0xFF));
        hash ^= static_cast<std::uint32_t>(lowByte) << position;
    };
    if (length < ShortLimit) {
        for (int i = 0; i < length; ++i) {
            mix(i);
        }
    } else {
        // At length 16 the limit is 4 and only position 0 is mixed; from length 20 it is at least
        // 5 and position 4 joins in. Long strings that agree in these units and in nothing else
        // still share a hash.
        const int limit = std::min(length / LongStride, LongPositionLimit);
        for (int i = 0; i < limit; i += LongStride) {
            mix(i);
        }
    }
    return hash;
}

bool operator==(const TwString& a, const TwString& b) noexcept {
    if (a.length != b.length) {
        return false;
    }
    // Equal lengths over the same block or literal mean equal text, so the units need no look.
    // Otherwise GetAt lets a literal equal a buffer that holds its widened bytes.
    if (a.literal == b.literal) {
        return true;
    }
    for (int i = 0; i < a.length; ++i) {
        if (a.GetAt(i) != b.GetAt(i)) {
            return false;
        }
    }
    return true;
}

// --- Buffers for outside calls ---

TwCharBuffer TwString::ToChars(bool withTerminator) const {
    TwCharBuffer buffer;
    const int size = length + (withTerminator ? 1 : 0);
    if (IsLiteral()) {
        // Nothing is copied: the terminator, when asked for, is the literal's own 0 byte, and the
        // buffer is valid only as long as the literal text.
        buffer.BorrowData(literal, size);
        return buffer;
    }
    buffer.Resize(size);
    char* bytes = static_cast<char*>(buffer.GetWritableData());
    for (int i = 0; i < length; ++i) {
        // U+00E9 becomes 'e', while U+FFE9, the widened byte 0xE9, lies above the table and
        // returns as 0xE9. Text that came from 8-bit bytes thus gets its bytes back.
        bytes[i] = static_cast<char>(RemoveDiacritic(units[i]) & 0xFF);
    }
    if (withTerminator) {
        bytes[length] = 0;
    }
    return buffer;
}

TwCharBuffer TwString::ToWideChars(bool withTerminator) const {
    TwCharBuffer buffer;
    const int size = 2 * (length + (withTerminator ? 1 : 0));
    if (!IsLiteral()) {
        // The block already ends in a 0 unit, so the terminator only changes the size. A later
        // change of this string can move or free these units.
        buffer.BorrowData(units, size);
        return buffer;
    }
    buffer.Resize(size);
    if (size > 0) {
        auto* target = static_cast<char16_t*>(buffer.GetWritableData());
        WidenInto(target, literal, length);
        if (withTerminator) {
            target[length] = 0;
        }
    }
    return buffer;
}

TwCharBuffer TwString::ToUTF8(bool withTerminator) const {
    // Raw bytes travel as the private code points U+10FE01..U+10FEFF and go out as one byte.
    constexpr char32_t RawByteFirst = 0x10FE01;
    constexpr char32_t RawByteLast = 0x10FEFF;
    constexpr int MaxBytesPerUnit = 3;

    TwCharBuffer buffer;
    // Three bytes per unit cover the worst case, since a surrogate pair yields four bytes from two
    // units. The extra byte is for the terminator, and the final Resize cuts the buffer to what
    // was written.
    buffer.Resize(length * MaxBytesPerUnit + 1);
    auto* out = static_cast<unsigned char*>(buffer.GetWritableData());
    int written = 0;
    auto emit = [&](char32_t value) {
        if (value < 0x80) {
            out[written++] = static_cast<unsigned char>(value);
        } else if (value < 0x800) {
            out[written++] = static_cast<unsigned char>(0xC0 | (value >> 6));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            // U+20AC, for example, goes out as E2 82 AC. Widened bytes also land here: U+FFE9
            // gives EF BF A9.
            out[written++] = static_cast<unsigned char>(0xE0 | (value >> 12));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        } else if (value >= RawByteFirst && value <= RawByteLast) {
            // Must be tested before the general four-byte case, which would otherwise take these
            // values: U+10FE80 gives the single byte 0x80.
            out[written++] = static_cast<unsigned char>(value & 0xFF);
        } else {
            out[written++] = static_cast<unsigned char>(0xF0 | (value >> 18));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 12) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        }
    };

    char16_t pendingHigh = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t unit = GetAt(i);
        if (pendingHigh != 0) {
            const char16_t high = pendingHigh;
            pendingHigh = 0;
            if (IsLowSurrogate(unit)) {
                // Joins the 10 low bits of each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600.
                emit(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
                     (static_cast<char32_t>(unit) - 0xDC00));
                continue;
            }
            // A lone high surrogate is dropped; the unit after it is processed as usual.
        }
        if (IsLowSurrogate(unit)) {
            continue;
        }
        if (IsHighSurrogate(unit)) {
            // Held until the next unit shows whether it is a pair. A high surrogate at the very
            // end is never emitted.
            pendingHigh = unit;
            continue;
        }
        emit(unit);
    }
    if (withTerminator) {
        out[written++] = 0;
    }
    buffer.Resize(written);
    return buffer;
}

// --- Low-level access ---

char16_t* TwString::GetWritableUnits() {
    // Gives a pointer that lasts until the next change of this string. Copies made afterwards
    // share the block, so later writes through the pointer would show in them too.
    Reserve(length + 1);
    return units;
}

void TwString::SetLength(int newLength) {
    if (newLength < 0) {
        newLength = 0;
    }
    // Reserves for the longer of the two lengths, because the old text is still in place at this
    // point. Growing from 3 to 6 leaves units 3 to 5 for the caller, unit 3 still holding the old
    // terminator.
    Reserve((newLength > length ? newLength : length) + 1);
    length = newLength;
    units[length] = 0;
}

int TwString::GetBlockSize() const noexcept {
    return IsLiteral() ? 0 : HeaderOf(static_cast<const char16_t*>(units))->capacity;
}

int TwString::GetReferenceCount() const noexcept {
    // A snapshot: other threads may change the count right after it is read, so it suits
    // inspection, not a decision to write in place.
    return IsLiteral() ? 0
                       : HeaderOf(static_cast<const char16_t*>(units))
                             ->references.load(std::memory_order_relaxed);
}

std::ostream& operator<<(std::ostream& stream, const TwString& string) {
    const TwCharBuffer bytes = string.ToUTF8(false);
    if (bytes.GetSize() > 0) {
        // Written with an explicit size because the bytes carry no terminator and may contain
        // zeros from the text.
        stream.write(bytes.GetChars(), bytes.GetSize());
    }
    return stream;
}
