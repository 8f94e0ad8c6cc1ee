// Numbered-placeholder formatting patterns: the formatter TwFormat, the reverse reader
// TwFormatReader and the printf-style helper FormatPrintf.
#pragma once

#include "foundation/string/string.h"

#include <concepts>
#include <cstdint>
#include <memory>

// Pattern syntax, read unit by unit:
//   "{{"            a literal "{"
//   "}" then c      the literal unit c ("}}" gives "}"); a "}" at the very end is dropped
//   "{n flags}"     placeholder for argument n (0 to 31, up to 3 units read as a decimal number)
//   anything else   itself
// Flags up to the closing "}": "x" hexadecimal, "+" plus sign on positive numbers, "0"/" " pad
// with zeros/spaces followed by up to 2 digits of width (0 to 61), "." followed by up to 2
// digits of precision (decimals of a double, default 4). Any other unit is ignored, so ";" or ":"
// may separate flags: "{0;.2} dB", "{0x;02}".
//
// Failures, all TwException with an empty context and code 0 (messages not translated):
//   "Formatting string ends in an argument specification."  pattern ends inside a placeholder
//   "Formatting string has an argument index out of range."  index below 0 or above 31
//   "Formatting string has a width out of range."            width below 0 or above 61
//   "Formatting string has a precision out of range."        precision below 0
//
// Typical use:
//   TwString text = TwFormat("{0;.2} dB").Insert(gain).GetString();
//   TwString text = TwFormat::Format("Service \"{0}\" is not implemented.", name);
//   TwString text = (TwFormat("{0}:{1}") << a << b).GetString();
//
// A TwFormat is a handle: copies share one compiled pattern and its output. One thread at a time.
class TwFormat {
public:
    // Number of placeholder records; argument indices run from 0 to MaxArguments - 1.
    static constexpr int MaxArguments = 32;
    // Largest pad width a pattern may ask for (the integer printers' digit buffer bound).
    static constexpr int MaxWidth = 61;
    // Decimals of a double placeholder without a "." flag.
    static constexpr int DefaultPrecision = 4;

    // Compiles the pattern; throws as listed above.
    explicit TwFormat(const TwString& pattern);
    explicit TwFormat(const char* pattern);
    explicit TwFormat(const char16_t* pattern);

    TwFormat(const TwFormat& other) = default;
    TwFormat& operator=(const TwFormat& other) = default;
    TwFormat(TwFormat&& other) noexcept = default;
    TwFormat& operator=(TwFormat&& other) noexcept = default;
    ~TwFormat();

    // Each insertion puts its text at the placeholder of the next argument (0, 1, 2 ...) and
    // advances to the following one. An argument whose index has no placeholder in the pattern,
    // or beyond the highest index, is dropped (the argument counter still advances).
    TwFormat& InsertText(const char* text); // 8-bit text widened; null counts as empty
    TwFormat& InsertString(const TwString& text);
    TwFormat& InsertInt64(std::int64_t value);   // "+", base 16 with "x", width and pad apply
    TwFormat& InsertUInt64(std::uint64_t value); // as InsertInt64
    TwFormat& InsertDouble(double value);        // "+" and precision apply; width, pad, "x" not

    // Overloads choosing the insertion by type, for one-line use.
    TwFormat& Insert(const TwString& text) { return InsertString(text); }
    TwFormat& Insert(const char* text) { return InsertText(text); }
    TwFormat& Insert(const char16_t* text);
    template <std::signed_integral T>
    TwFormat& Insert(T value) {
        return InsertInt64(static_cast<std::int64_t>(value));
    }
    template <std::unsigned_integral T>
    TwFormat& Insert(T value) {
        return InsertUInt64(static_cast<std::uint64_t>(value));
    }
    TwFormat& Insert(double value) { return InsertDouble(value); }
    TwFormat& Insert(float value) { return InsertDouble(value); }
    // Characters and booleans are ambiguous (number or text?): convert them explicitly.
    TwFormat& Insert(bool) = delete;
    TwFormat& Insert(char) = delete;
    TwFormat& Insert(char16_t) = delete;
    TwFormat& Insert(char32_t) = delete;

    template <typename T>
    TwFormat& operator<<(const T& value) {
        return Insert(value);
    }

    // The output in its current state (normally after every argument was inserted).
    TwString GetString() const;
    // Highest argument index of the pattern plus 1 (0 without placeholders).
    int GetArgumentCount() const;

    // Moves the placeholders that follow the current argument by `count` units and advances to
    // the next argument. The Insert operations call it; it is public for callers that insert
    // text of their own.
    void NextArgument(int count);

    // Formats the pattern with the arguments in order: Format("{0} of {1}", 3, total).
    template <typename... Args>
    static TwString Format(const TwString& pattern, const Args&... args) {
        TwFormat format(pattern);
        (format.Insert(args), ...);
        return format.GetString();
    }
    template <typename... Args>
    static TwString Format(const char* pattern, const Args&... args) {
        TwFormat format(pattern);
        (format.Insert(args), ...);
        return format.GetString();
    }

    struct Pattern; // the compiled pattern, defined in format.cpp

private:
    std::shared_ptr<Pattern> pattern;
};

// Reads a text against a pattern and takes it apart into the texts of its placeholders, which
// are then extracted in index order 0, 1, 2 ... as numbers.
//
// Matching: literal units must match; a blank in the pattern matches any run of blanks (units
// up to U+0020); a placeholder takes the text up to the unit that follows it in the pattern, or
// up to the next blank when a blank or the end follows. A mismatch stops reading without error;
// GetFound() tells how many placeholders were met. Throws only for the pattern errors listed
// with TwFormat.
//
// A TwFormatReader is a handle: copies share one state. One thread at a time.
class TwFormatReader {
public:
    TwFormatReader(const TwString& pattern, const TwString& text);
    TwFormatReader(const TwFormatReader& other) = default;
    TwFormatReader& operator=(const TwFormatReader& other) = default;
    TwFormatReader(TwFormatReader&& other) noexcept = default;
    TwFormatReader& operator=(TwFormatReader&& other) noexcept = default;
    ~TwFormatReader();

    // Each extraction takes the next record while records remain (else leaves the target alone).
    // The narrow integer reads parse base 16 with "x", else base 10, and cut the value to the
    // target's width; a record without digits gives 0 and ends all further extraction
    // (GetFound() drops to the current record).
    TwFormatReader& ReadInt32(int& value);
    TwFormatReader& ReadInt16(short& value);
    TwFormatReader& ReadInt8(signed char& value);
    TwFormatReader& ReadInt8(char& value);
    // Like the narrow reads, but always advances; a record without digits gives 0.
    TwFormatReader& ReadInt64(std::int64_t& value);
    // atof rules on the record's text (a leading number; no number gives 0); always advances.
    TwFormatReader& ReadDouble(double& value);

    TwFormatReader& operator>>(int& value) { return ReadInt32(value); }
    TwFormatReader& operator>>(short& value) { return ReadInt16(value); }
    TwFormatReader& operator>>(std::int64_t& value) { return ReadInt64(value); }
    TwFormatReader& operator>>(double& value) { return ReadDouble(value); }

    // Placeholders met while reading (lowered when an integer extraction found no digits).
    int GetFound() const;
    // Index of the next record to extract.
    int GetCurrent() const;
    // Text taken for placeholder `index` (empty outside 0 to 31 or when not met).
    TwString GetValue(int index) const;

    struct State; // defined in format_reader.cpp

private:
    std::shared_ptr<State> state;
};

// printf-style formatting into a bounded buffer (at most 8191 characters; longer results are
// cut), widened into a buffer-form string. Independent of the C locale: always the "C" rules
// ('.' as decimal point, no grouping), whatever the host set with setlocale.
TwString FormatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
