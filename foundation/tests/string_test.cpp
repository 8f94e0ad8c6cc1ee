// Tests of TwString: forms, copy on write, editing, searching, comparing, hashing and buffers.
#include "foundation/string/string.h"

#include "foundation/text/string_list.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Copies the items into a vector so that a whole split result can be compared with the expected
// pieces in one check.
std::vector<TwString> Pieces(const TwStringList& list) {
    std::vector<TwString> pieces;
    for (int i = 0; i < list.Count(); ++i) {
        pieces.push_back(list[i]);
    }
    return pieces;
}

// The explicit size keeps zero bytes inside the data. A null pointer is replaced by "" because
// std::string must not be built from null.
std::string Bytes(const TwCharBuffer& buffer) {
    return std::string(buffer.GetChars() != nullptr ? buffer.GetChars() : "",
                       static_cast<std::size_t>(buffer.GetSize()));
}

} // namespace

TEST(TwStringTest, LiteralFormCopiesNothingUntilChanged) {
    static const char text[] = "abc";
    TwString string(text);
    EXPECT_TRUE(string.IsLiteral());
    // Both sides are char pointers, so this compares addresses and not text: the string refers to
    // the array itself.
    EXPECT_EQ(string.GetLiteralText(), text);
    EXPECT_EQ(string.GetLength(), 3);

    string.AppendLiteral("d");
    EXPECT_FALSE(string.IsLiteral());
    // "abcd" and its terminator need 5 units, one more than a 16-byte block holds, so the next
    // size is taken.
    EXPECT_EQ(string.GetBlockSize(), 32); // room for 12 units
    EXPECT_EQ(string, TwString("abcd"));
    const char16_t* units = string.GetUnits();
    string.Append(TwString::FromChar(u'e'));
    // Six units still fit the block and nobody shares it, so the append works in place and the
    // address stays the same.
    EXPECT_EQ(string.GetUnits(), units);
    EXPECT_EQ(string, TwString("abcde"));
    EXPECT_EQ(string.GetUnits()[5], 0);
}

TEST(TwStringTest, EmptyForms) {
    const TwString empty;
    // The casts pick the constructor, since a bare nullptr has one of its own. Each kind of null
    // must end in the same shared empty literal.
    const TwString fromNull(static_cast<const char*>(nullptr));
    const TwString fromNullUnits(static_cast<const char16_t*>(nullptr));
    const TwString fromNullptr(nullptr);
    for (const TwString* string : {&empty, &fromNull, &fromNullUnits, &fromNullptr}) {
        EXPECT_TRUE(string->IsEmpty());
        EXPECT_TRUE(string->IsLiteral());
        EXPECT_TRUE(string->SharesDataWith(empty));
    }
    TwString cleared = TwString::FromChars("x");
    // Clear drops the string's own buffer and goes back to the literal form, unlike trimming down
    // to nothing, which keeps a buffer.
    cleared.Clear();
    EXPECT_TRUE(cleared.IsLiteral());
    EXPECT_TRUE(cleared.IsEmpty());
    EXPECT_TRUE(TwString::FromChars(nullptr).IsEmpty());
}

TEST(TwStringTest, BlockSizes) {
    // The unit counts include the terminator. The sizes fit 8 bytes plus 2 per unit, rounded up to
    // a power of two: 12 units give 32, while 13 need 34 and so give 64.
    const struct {
        int units;
        int bytes;
    } cases[] = {{1, 16}, {4, 16}, {5, 32}, {12, 32}, {13, 64}, {28, 64}, {29, 128}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(TwString::BlockSizeFor(testCase.units), testCase.bytes) << testCase.units;
    }
    EXPECT_EQ(TwString::FromChars("").GetBlockSize(), 16);
    // Built from empty UTF-16 text: a buffer of its own too, not the shared empty literal.
    const TwString emptyUnits(u"");
    EXPECT_FALSE(emptyUnits.IsLiteral());
    EXPECT_EQ(emptyUnits.GetBlockSize(), 16);
    ASSERT_NE(emptyUnits.GetUnits(), nullptr);
    EXPECT_EQ(emptyUnits.GetUnits()[0], 0);
    EXPECT_EQ(TwString::FromChars("abc").GetBlockSize(), 16);
    EXPECT_EQ(TwString::FromChars("abcd").GetBlockSize(), 32);
}

TEST(TwStringTest, CopiesShareAndChangesCopyFirst) {
    TwString original(u"shared");
    TwString copy(original);
    EXPECT_TRUE(copy.SharesDataWith(original));
    EXPECT_EQ(original.GetReferenceCount(), 2);

    // The shared buffer must be left before the first write. The copy moves to a buffer of its own
    // and gives up its reference, so both counts end at 1.
    copy.AppendLiteral("!");
    EXPECT_EQ(original, TwString("shared"));
    EXPECT_EQ(copy, TwString("shared!"));
    EXPECT_EQ(original.GetReferenceCount(), 1);
    EXPECT_EQ(copy.GetReferenceCount(), 1);

    TwString moved(std::move(copy));
    EXPECT_TRUE(copy.IsEmpty()); // NOLINT: a moved-from string is empty
    EXPECT_EQ(moved, TwString("shared!"));
}

TEST(TwStringTest, SelfAliasingIsSafe) {
    TwString string(u"ab");
    const TwString& alias = string;
    string = alias;
    // Self-assignment has to leave the count at 1. Releasing the old buffer before taking the new
    // one would free the text being assigned.
    string.Assign(alias);
    EXPECT_EQ(string, TwString("ab"));
    EXPECT_EQ(string.GetReferenceCount(), 1);
    // The source is the string being grown, so its old text and length must stay readable until
    // they have been copied.
    string.Append(string);
    EXPECT_EQ(string, TwString("abab"));
    // "abab" goes in after the first a: a + abab + bab. The tail moves inside the same string that
    // supplies the inserted text.
    string.Insert(1, string);
    EXPECT_EQ(string, TwString("aababbab"));
    // The pointer leads into the string's own units, at the final "ab". It would dangle if the
    // buffer were replaced before these two units were copied.
    string.AppendChars(string.GetUnits() + 6, 2);
    EXPECT_EQ(string, TwString("aababbabab"));
    string.ReplaceChar(u'b', string.Substring(0, 1));
    EXPECT_EQ(string, TwString("aaaaaaaaaa"));
}

TEST(TwStringTest, EightBitTextWidensWithSign) {
    // A byte from 0x80 up is widened as a signed value: 0xE9 is -23, which becomes 0xFFE9 and not
    // 0x00E9. Bytes below 0x80 keep their value.
    const TwString literal("\xE9t\x80");
    EXPECT_EQ(literal.GetAt(0), 0xFFE9);
    EXPECT_EQ(literal.GetAt(1), u't');
    EXPECT_EQ(literal.GetAt(2), 0xFF80);
    EXPECT_EQ(literal.GetAt(3), 0); // outside the text
    EXPECT_EQ(literal.GetAt(-1), 0);

    const TwString widened = TwString::FromChars("\xE9t\x80");
    EXPECT_FALSE(widened.IsLiteral());
    EXPECT_EQ(widened, literal);
    // Narrowing keeps the low byte: 8-bit text survives the round trip.
    EXPECT_EQ(Bytes(widened.ToChars(false)), "\xE9t\x80");
}

TEST(TwStringTest, Substring) {
    const TwString text(u"abcdef");
    // A start outside the text, or a count of zero or less, gives an empty result. A count that is
    // too large is cut at the end: from 2, 100 units become "cdef".
    const struct {
        int index, count;
        const char* expected;
    } cases[] = {{-1, 3, ""}, {6, 1, ""},  {2, 100, "cdef"}, {1, 2, "bc"},
                 {0, 0, ""},  {3, -2, ""}, {0, 6, "abcdef"}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(text.Substring(testCase.index, testCase.count), TwString(testCase.expected))
            << testCase.index << "," << testCase.count;
    }
    // Asking for the whole text hands out another reference and copies no units.
    EXPECT_TRUE(text.Substring(0, text.GetLength()).SharesDataWith(text));
    EXPECT_TRUE(text.Substring(0, TwString::WholeString).SharesDataWith(text));
    // A part of a literal gets a buffer: four units and a terminator, so the block is sized for 5.
    const TwString part = TwString("literal").Substring(3, 4);
    EXPECT_EQ(part, TwString("eral"));
    EXPECT_EQ(part.GetBlockSize(), TwString::BlockSizeFor(5));
}

TEST(TwStringTest, InsertRemoveAndClamping) {
    TwString string("ace");
    string.InsertChar(1, u'b');
    string.Insert(3, TwString("d"));
    // Insert positions are clamped to the text, so 100 means the end and -5 below means the start.
    string.Insert(100, TwString(u"f"));
    string.InsertChar(-5, u'>');
    EXPECT_EQ(string, TwString(">abcdef"));

    string.Remove(0, 1);
    // The count is cut at the end: from position 4 of "abcdef" just "ef" goes.
    string.Remove(4, 100);
    EXPECT_EQ(string, TwString("abcd"));
    // Unlike the inserts, Remove does not clamp its start. A start of -1, a start at the length
    // and a count of 0 each leave the text as it is.
    string.Remove(-1, 2);
    string.Remove(4, 1);
    string.Remove(1, 0);
    EXPECT_EQ(string, TwString("abcd"));
    string.AppendRepeated(u'-', 3);
    string.AppendLineBreak();
    string.AppendChars(u"xyz", 2);
    EXPECT_EQ(string, TwString("abcd---\nxy"));
}

TEST(TwStringTest, ChangesMakeTheBufferPrivate) {
    const TwString literal("  ");
    TwString string(literal);
    // Trimming makes the buffer private before it shortens the text. The result is empty here, yet
    // it is no longer in literal form.
    string.TrimRight();
    EXPECT_FALSE(string.IsLiteral());
    TwString spaces("   ");
    spaces.TrimLeft();
    EXPECT_TRUE(spaces.IsEmpty());
    EXPECT_EQ(spaces.GetLength(), 0);
    EXPECT_FALSE(spaces.IsLiteral());
}

TEST(TwStringTest, BlankAndControlRemoval) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // b is one.
    const TwString source(u" \ta\x01"
                          u"b\nc\x1F d\r ");
    TwString trimmed = source.Trimmed();
    EXPECT_EQ(trimmed, TwString(u"a\x01"
                                u"b\nc\x1F d"));
    TwString compact(source);
    // Control characters go together with the blanks: \x01 and \x1F are missing from the result
    // too.
    compact.RemoveWhitespace();
    EXPECT_EQ(compact, TwString("abcd"));
    TwString noControls(source);
    // Tab and line feed are kept here, while \x01, \x1F and the carriage return are dropped.
    noControls.RemoveControlCharacters();
    EXPECT_EQ(noControls, TwString(u" \tab\nc d "));
    TwString normal(source);
    // Each blank or control character turns into one space and runs are not merged, so the text
    // keeps its 12 units.
    normal.NormalizeBlanks();
    EXPECT_EQ(normal, TwString("  a b c  d  "));
    TwString oneLine(u"a\nb\n");
    oneLine.RemoveLineFeeds();
    EXPECT_EQ(oneLine, TwString("ab"));
    EXPECT_EQ(source.GetLength(), 12); // the source is unchanged
}

TEST(TwStringTest, CaseChangesOnlyAscii) {
    // Both accented letters stay as they are in either direction, although Compare treats such
    // letters as equal to their base letters.
    const TwString mixed(u"aZ\u00E9\u00C9!");
    EXPECT_EQ(mixed.ToUpper(), TwString(u"AZ\u00E9\u00C9!"));
    EXPECT_EQ(mixed.ToLower(), TwString(u"az\u00E9\u00C9!"));
    EXPECT_EQ(TwString("Ab").ToLower(), TwString("ab"));
}

TEST(TwStringTest, IndexOfAndLastIndexOf) {
    const TwString text("abcabc");
    EXPECT_EQ(text.IndexOf(u'b'), 1);
    EXPECT_EQ(text.IndexOf(u'b', 2), 4);
    // A start equal to the length is allowed and finds nothing.
    EXPECT_EQ(text.IndexOf(u'b', 6), -1);
    EXPECT_EQ(text.IndexOf(u'x'), -1);
    EXPECT_EQ(text.LastIndexOf(u'a'), 3);
    // The backward search begins at the given position: from 2 the a at 3 is out of reach, so the
    // one at 0 is found. A start beyond the end means the last unit.
    EXPECT_EQ(text.LastIndexOf(u'a', 2), 0);
    EXPECT_EQ(text.LastIndexOf(u'c', 100), 5);
    EXPECT_EQ(text.LastIndexOf(u'a', -1), -1);
}

TEST(TwStringTest, FindAndReplaceWithoutCase) {
    const TwString text("One two ONE");
    EXPECT_EQ(text.FindNoCase(TwString("one")), 0);
    EXPECT_EQ(text.FindNoCase(TwString("oNe"), 1), 8);
    // An empty search text is not found anywhere, not even at 0.
    EXPECT_EQ(text.FindNoCase(TwString("")), -1);
    EXPECT_EQ(text.FindNoCase(TwString("one"), 12), -1);
    // The last ONE ends the text, so a match for four units there would have to read past the end.
    EXPECT_EQ(text.FindNoCase(TwString("ONE!")), -1);

    TwString replaced(text);
    // The replacement contains the search text. Scanning goes on behind the inserted text, so the
    // count stays at 2 and the call ends.
    EXPECT_EQ(replaced.ReplaceNoCase(TwString("one"), TwString("one-one")), 2);
    EXPECT_EQ(replaced, TwString("one-one two one-one"));
    EXPECT_EQ(replaced.ReplaceNoCase(TwString(), TwString("x")), 0);

    TwString path("a/b/c");
    EXPECT_EQ(path.ReplaceChar(u'/', TwString("//")), 2);
    EXPECT_EQ(path, TwString("a//b//c"));
    // An empty replacement deletes the unit, and the result counts the four slashes removed.
    EXPECT_EQ(path.ReplaceChar(u'/', TwString()), 4);
    EXPECT_EQ(path, TwString("abc"));
}

TEST(TwStringTest, CompareFoldsCaseAndDiacritics) {
    // The two sign columns belong to Compare and CompareCase. For a and B they differ: without
    // case a comes first, but with case kept 'a' (0x61) is above 'B' (0x42).
    const struct {
        const char16_t* a;
        const char16_t* b;
        int sign;
        int caseSign;
    } cases[] = {
        {u"\u00C9clair", u"eclair", 0, -1}, // E (after folding the accent) < e with case kept
        {u"a", u"B", -1, 1},
        {u"abc", u"ab", 1, 1},
        {u"", u"", 0, 0},
        {u"\u00C6", u"A", 1, 1}, // no base character
        {u"\u01D5", u"u", 0, -1},
    };
    // Only the sign of a comparison counts, so results are reduced to -1, 0 or 1 before they are
    // checked.
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto& testCase : cases) {
        const TwString a(testCase.a);
        const TwString b(testCase.b);
        EXPECT_EQ(sign(TwString::Compare(a, b)), testCase.sign) << a << " / " << b;
        // Swapping the arguments must flip the sign, otherwise sorting and binary search could not
        // rely on the order.
        EXPECT_EQ(sign(TwString::Compare(b, a)), -testCase.sign) << a << " / " << b;
        EXPECT_EQ(sign(TwString::CompareCase(a, b)), testCase.caseSign) << a << " / " << b;
    }
    // Literals take part as widened units: 0xE9 becomes U+FFE9, which has no base character.
    EXPECT_EQ(TwString::Compare(TwString("ABC"), TwString(u"abc")), 0);
    EXPECT_GT(TwString::Compare(TwString("\xE9"), TwString(u"z")), 0);
    // Starts and counts.
    EXPECT_EQ(TwString::Compare(TwString("xxABCD"), 2, TwString("abcz"), 0, 3), 0);
    // The first three units agree without case. The fourth pair, D against z, decides.
    EXPECT_LT(TwString::Compare(TwString("xxABCD"), 2, TwString("abcz"), 0, 4), 0);
    // Start 5 lies behind "abc" and start 1 at the end of "x". Both ranges are empty and therefore
    // equal.
    EXPECT_EQ(TwString::Compare(TwString("abc"), 5, TwString("x"), 1, 10), 0);
}

TEST(TwStringTest, HashIgnoresAsciiCaseAndReadsFewUnits) {
    // The literal and the UTF-16 form of one text must hash alike because they compare equal.
    EXPECT_EQ(TwString("AB").GetHash(), TwString(u"ab").GetHash());
    EXPECT_EQ(TwString().GetHash(), 0u);
    EXPECT_EQ(TwString("a").GetHash(), static_cast<std::uint32_t>('a'));
    // The second unit is shifted left by one before the XOR, so the order of the units matters.
    EXPECT_EQ(TwString("ab").GetHash(), static_cast<std::uint32_t>('a' ^ ('b' << 1)));
    // A low byte from 0x80 counts as negative and sets the high bits.
    EXPECT_EQ(TwString("\x80").GetHash(), 0xFFFFFF80u);
    EXPECT_NE(TwString("abc").GetHash(), TwString("abd").GetHash());

    // 20 units: only positions 0 and 4 count.
    EXPECT_EQ(TwString("a...b...............").GetHash(),
              TwString("A?x!B-----xxxxxxxxxx").GetHash());
    EXPECT_NE(TwString("a...b...............").GetHash(),
              TwString("a...c...............").GetHash());
    // 16 to 19 units: only position 0.
    EXPECT_EQ(TwString("a...b...........").GetHash(), TwString("a...c...........").GetHash());
}

TEST(TwStringTest, SplitAtUnit) {
    // A separator at the start or the end adds no empty piece, but two in a row inside the text
    // do. Separators alone give no pieces.
    const struct {
        const char* text;
        std::vector<TwString> pieces;
    } cases[] = {
        {",a,,b,", {TwString("a"), TwString(""), TwString("b")}},
        {"a", {TwString("a")}},
        {"a,b", {TwString("a"), TwString("b")}},
        {",,,", {}},
        {"", {}},
    };
    for (const auto& testCase : cases) {
        TwStringList list;
        TwString(testCase.text).Split(u',', &list);
        EXPECT_EQ(Pieces(list), testCase.pieces) << testCase.text;
    }
}

TEST(TwStringTest, SplitAtText) {
    // A leading separator does give an empty piece here, unlike the split at a unit, while a
    // trailing one adds none. Separators match without case, and an empty one leaves the text
    // whole.
    const struct {
        const char* text;
        const char* separator;
        std::vector<TwString> pieces;
    } cases[] = {
        {"--a--b--", "--", {TwString(""), TwString("a"), TwString("b")}},
        {"oneANDtwoandthree", "and", {TwString("one"), TwString("two"), TwString("three")}},
        {"whole", "", {TwString("whole")}},
        {"", "-", {}},
        {"a", "-", {TwString("a")}},
    };
    for (const auto& testCase : cases) {
        TwStringList list;
        TwString(testCase.text).Split(TwString(testCase.separator), &list);
        EXPECT_EQ(Pieces(list), testCase.pieces) << testCase.text;
    }
}

TEST(TwStringTest, ToCharsNarrowsBuffersAndBorrowsLiterals) {
    const TwString angstrom(u"\u00C5ngstr\u00F6m \u20AC");
    const TwCharBuffer narrowed = angstrom.ToChars(true);
    EXPECT_TRUE(narrowed.IsDataOwned());
    // With true, accents are folded first, so Å becomes A. The euro sign U+20AC has no base letter
    // and keeps its low byte 0xAC. Ten characters and the terminator make 11 bytes.
    EXPECT_EQ(Bytes(narrowed), std::string("Angstrom \xAC", 11));

    static const char text[] = "caf\xE9";
    const TwString literal(text);
    const TwCharBuffer own = literal.ToChars(false);
    // The buffer of a literal points at the literal's own bytes. Nothing is folded, and the flag
    // merely decides whether the terminator is counted, 4 or 5.
    EXPECT_EQ(own.GetChars(), text);
    EXPECT_FALSE(own.IsDataOwned());
    EXPECT_EQ(own.GetSize(), 4);
    EXPECT_EQ(literal.ToChars(true).GetSize(), 5);
}

TEST(TwStringTest, ToWideCharsBorrowsBuffersAndWidensLiterals) {
    const TwString buffer(u"ab");
    const TwCharBuffer units = buffer.ToWideChars(true);
    // The units are borrowed, so the string must outlive this buffer. Sizes are in bytes: two
    // units and the terminator make 6.
    EXPECT_EQ(units.GetWideChars(), buffer.GetUnits());
    EXPECT_FALSE(units.IsDataOwned());
    EXPECT_EQ(units.GetSize(), 6);

    // The string is a temporary, but the widened units belong to the buffer and remain valid after
    // it is gone.
    const TwCharBuffer widened = TwString("a\xE9").ToWideChars(false);
    EXPECT_TRUE(widened.IsDataOwned());
    ASSERT_EQ(widened.GetSize(), 4);
    EXPECT_EQ(widened.GetWideChars()[0], u'a');
    EXPECT_EQ(widened.GetWideChars()[1], 0xFFE9);
}

TEST(TwStringTest, AssignFromBuffers) {
    TwString string;
    // The buffer counts the terminator, which must not become part of the text.
    string.AssignChars(TwString("ab\xE9").ToChars(true));
    EXPECT_EQ(string, TwString("ab\xE9"));
    EXPECT_FALSE(string.IsLiteral());

    TwCharBuffer bytes;
    bytes.Resize(4);
    std::memcpy(bytes.GetWritableData(), "x\0yz", 4);
    // The text ends at the first zero byte, so y and z are ignored even though the size is 4.
    string.AssignChars(bytes);
    EXPECT_EQ(string, TwString("x"));

    const TwString source(u"wide");
    TwCharBuffer units = source.ToWideChars(false);
    units.Resize(5); // an odd size: two whole units
    string.AssignWideChars(units);
    EXPECT_EQ(string, TwString("wi"));
    // A string assigned from its own units.
    string.AssignWideChars(string.ToWideChars(true));
    EXPECT_EQ(string, TwString("wi"));

    // Borrowed bytes at an odd address: the units are read without an unaligned access.
    alignas(2) const unsigned char oddBytes[] = {0, 'o', 0, 'k', 0, 0, 0};
    TwCharBuffer odd;
    // The array starts at an even address, so one byte further is odd. The six bytes hold o, k and
    // a zero unit, which ends the text.
    odd.BorrowData(oddBytes + 1, 6);
    string.AssignWideChars(odd);
    EXPECT_EQ(string, TwString("ok"));
}

TEST(TwStringTest, ToUTF8) {
    const struct {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"abc", "abc"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\U0010FE41", "A"},  // raw byte code point
        {{0xDC00, u'a'}, "a"}, // lone low surrogate skipped
        {{0xD800, u'A'}, "A"}, // lone high surrogate dropped, the next unit kept
        {{0xD800, 0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{u'x', 0xD800}, "x"}, // pending at the end
        {{u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const auto& testCase : cases) {
        // The length is passed along because the text may hold a zero unit, as in the last case,
        // where all three units must be encoded.
        const TwString string =
            TwString::FromUnits(testCase.units.data(), static_cast<int>(testCase.units.size()));
        EXPECT_EQ(Bytes(string.ToUTF8(false)), testCase.bytes) << testCase.bytes;
    }
    // The literal is widened to U+FFE9 before encoding, which takes three bytes. The flag adds the
    // terminator as the fourth.
    EXPECT_EQ(Bytes(TwString("\xE9").ToUTF8(true)), std::string("\xEF\xBF\xA9\0", 4));
    EXPECT_EQ(TwString().ToUTF8(false).GetSize(), 0);
}

TEST(TwStringTest, WritableUnitsAndLength) {
    TwString string("abc");
    const TwString copy(string);
    string.SetLength(5);
    // The pointer is fetched after SetLength, which may move the text to another block. The two
    // new units are written before anything reads them.
    char16_t* units = string.GetWritableUnits();
    units[3] = u'd';
    units[4] = u'e';
    EXPECT_EQ(string, TwString("abcde"));
    EXPECT_EQ(copy, TwString("abc"));
    string.SetLength(2);
    EXPECT_EQ(string, TwString("ab"));
    // Shortening also has to put the terminator at the new end.
    EXPECT_EQ(string.GetUnits()[2], 0);
}

TEST(TwStringTest, ConcatAndLiteralConcat) {
    const TwString left("left");
    EXPECT_EQ(left.Concat(TwString(u"+right")), TwString("left+right"));
    EXPECT_EQ(ConcatLiteral(">", left), TwString(">left"));
    EXPECT_TRUE(left.IsLiteral());
}

TEST(TwStringTest, SharedBuffersAcrossThreads) {
    // FromChars gives the text a counted buffer, which is what the threads work on. The workers
    // hold a reference to this variable, so it has to outlive them.
    const TwString shared = TwString::FromChars("shared between threads");
    constexpr int Threads = 4;
    constexpr int Rounds = 20000;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&shared] {
            for (int i = 0; i < Rounds; ++i) {
                // Each round adds two references, by copy and by assignment, and drops both at its
                // end. A count that was not atomic could lose updates over 80000 rounds.
                TwString copy(shared);
                TwString other;
                other = copy;
            }
        });
    }
    for (std::thread& worker : workers) {
        // The count is final only when every worker has ended. A std::thread destroyed while still
        // joinable would also terminate the program.
        TwJoin(worker);
    }
    EXPECT_EQ(shared.GetReferenceCount(), 1);
}
