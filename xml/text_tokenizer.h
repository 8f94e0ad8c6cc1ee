// TwTextTokenizer: cuts lines of text into tokens by a table of character classes.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwCodecReader;

// Reads lines from a codec reader (or works on one text held in memory) and hands out tokens.
// Every primitive fetches the next line when the current one is used up, so tokens never span a
// line break and a line break always acts as a separator. Empty lines are passed over.
//
// Character classes: characters 0 to 32 are separators, the characters given to SetClasses
// separators or delimiters; characters from U+0100 up are always ordinary.
class TwTextTokenizer {
public:
    enum CharacterClass : std::uint8_t { Ordinary = 0, Separator = 1, Delimiter = 2 };

    // Reads its lines from the source (borrowed; null means no further lines).
    explicit TwTextTokenizer(TwCodecReader* source) noexcept;
    // Works on the one text; there is no source.
    explicit TwTextTokenizer(const TwString& text) noexcept;

    // All classes ordinary, then characters 0 to 32 and those of separators separators and those
    // of delimiters delimiters (8-bit texts, either may be null).
    void SetClasses(const char* separators, const char* delimiters) noexcept;

    // True when unread characters remain in the line; otherwise reads the next non-empty line.
    // At the end of the input sets the end flag and returns false.
    bool EnsureLine();
    // Skips separators; at the end returns the empty text. A delimiter is returned as a
    // one-character text and not consumed. Otherwise the characters up to the next separator,
    // delimiter or line end; a terminating separator is consumed, a delimiter is not.
    TwString ReadToken();
    // Skips separators; consumes and returns a delimiter, else returns 0 and consumes nothing.
    char16_t NextDelimiter();
    // Skips characters up to U+0020 and consumes and returns the next one; 0 at the end.
    char16_t ReadNonSpace();
    // The text up to the delimiter (consumed, not returned) with white space normalised: words
    // joined by one blank, one leading blank for leading white space and one trailing blank for
    // white space before the delimiter; line breaks count as white space. At the end of the
    // input returns what was collected (the end flag is set).
    TwString ReadUntil(char16_t delimiter);
    // With normalise, ReadUntil; otherwise the characters up to the delimiter unchanged, lines
    // joined with nothing in between. The delimiter is consumed. The end of the input first
    // throws "Invalid file contents. " "No ending delimiter found." (code 256).
    TwString ReadDelimited(char16_t delimiter, bool normalise);
    // Words up to the first word that contains the sequence, joined by single blanks; the part
    // of that word before the sequence is the last piece, the position moves just past the
    // sequence. The sequence is found only inside one word. The end of the input first throws
    // as ReadDelimited does.
    TwString ReadUntilSequence(const TwString& sequence);

    // Set once the input is exhausted.
    bool IsAtEnd() const noexcept { return atEnd; }
    // The codec reader the lines come from, or null.
    TwCodecReader* GetSource() const noexcept { return source; }

private:
    CharacterClass ClassOf(char16_t unit) const noexcept {
        return unit < ClassCount ? static_cast<CharacterClass>(classes[unit]) : Ordinary;
    }
    // EnsureLine that also tells whether a line break was crossed to get there.
    bool EnsureLineNoting(bool& crossedBreak);
    bool SkipSeparators();

    static constexpr int ClassCount = 256;

    TwCodecReader* source;
    std::uint8_t classes[ClassCount];
    TwString line;
    int position = 0;
    bool atEnd = false;
    // A line has been read from the source before (a further line means a line break).
    bool hadLine = false;
};
