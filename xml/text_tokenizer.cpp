// TwTextTokenizer: token, delimiter and text primitives over lines of a codec reader.
#include "xml/text_tokenizer.h"

#include "foundation/encoding/codec_reader.h"
#include "xml/detail/unit_collector.h"
#include "xml/detail/xml_errors.h"

// Units up to this one are white space for the text primitives.
constexpr char16_t LastBlankUnit = u' ';

static const char* const NoEndingDelimiter = "No ending delimiter found.";

// Position of the sequence inside the text (units compared exactly), or -1.
static int FindSequence(const TwString& text, const TwString& sequence) noexcept {
    const int last = text.GetLength() - sequence.GetLength();
    for (int start = 0; start <= last; ++start) {
        int matched = 0;
        while (matched < sequence.GetLength() &&
               text.GetAt(start + matched) == sequence.GetAt(matched)) {
            ++matched;
        }
        if (matched == sequence.GetLength()) {
            return start;
        }
    }
    return -1;
}

TwTextTokenizer::TwTextTokenizer(TwCodecReader* source) noexcept : source(source) {
    SetClasses(nullptr, nullptr);
}

TwTextTokenizer::TwTextTokenizer(const TwString& text) noexcept
    : source(nullptr), line(text), hadLine(true) {
    SetClasses(nullptr, nullptr);
}

void TwTextTokenizer::SetClasses(const char* separators, const char* delimiters) noexcept {
    for (int i = 0; i < ClassCount; ++i) {
        classes[i] = i <= LastBlankUnit ? Separator : Ordinary;
    }
    for (const char* c = separators; c != nullptr && *c != 0; ++c) {
        classes[static_cast<unsigned char>(*c)] = Separator;
    }
    for (const char* c = delimiters; c != nullptr && *c != 0; ++c) {
        classes[static_cast<unsigned char>(*c)] = Delimiter;
    }
}

bool TwTextTokenizer::EnsureLineNoting(bool& crossedBreak) {
    if (position < line.GetLength()) {
        return true;
    }
    if (source != nullptr && !atEnd) {
        while (source->ReadLine(line)) {
            position = 0;
            if (hadLine) {
                crossedBreak = true;
            }
            hadLine = true;
            if (!line.IsEmpty()) {
                return true;
            }
        }
    }
    line.Clear();
    position = 0;
    atEnd = true;
    return false;
}

bool TwTextTokenizer::EnsureLine() {
    bool crossedBreak = false;
    return EnsureLineNoting(crossedBreak);
}

bool TwTextTokenizer::SkipSeparators() {
    while (EnsureLine()) {
        if (ClassOf(line.GetAt(position)) != Separator) {
            return true;
        }
        ++position;
    }
    return false;
}

TwString TwTextTokenizer::ReadToken() {
    if (!SkipSeparators()) {
        return TwString();
    }
    const char16_t first = line.GetAt(position);
    if (ClassOf(first) == Delimiter) {
        return TwString::FromChar(first);
    }
    const int start = position;
    const int length = line.GetLength();
    while (position < length && ClassOf(line.GetAt(position)) == Ordinary) {
        ++position;
    }
    TwString token = line.Substring(start, position - start);
    if (position < length && ClassOf(line.GetAt(position)) == Separator) {
        ++position;
    }
    return token;
}

char16_t TwTextTokenizer::NextDelimiter() {
    if (!SkipSeparators()) {
        return 0;
    }
    const char16_t unit = line.GetAt(position);
    if (ClassOf(unit) != Delimiter) {
        return 0;
    }
    ++position;
    return unit;
}

char16_t TwTextTokenizer::ReadNonSpace() {
    while (EnsureLine()) {
        const char16_t unit = line.GetAt(position++);
        if (unit > LastBlankUnit) {
            return unit;
        }
    }
    return 0;
}

TwString TwTextTokenizer::ReadUntil(char16_t delimiter) {
    TwString result;
    TwUnitCollector collector(result);
    bool pendingBlank = false;
    for (;;) {
        bool crossedBreak = false;
        if (!EnsureLineNoting(crossedBreak)) {
            if (pendingBlank || crossedBreak) {
                collector.Put(u' ');
            }
            collector.Flush();
            return result;
        }
        pendingBlank = pendingBlank || crossedBreak;
        const char16_t unit = line.GetAt(position++);
        if (unit == delimiter) {
            if (pendingBlank) {
                collector.Put(u' ');
            }
            collector.Flush();
            return result;
        }
        if (unit <= LastBlankUnit) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank) {
            collector.Put(u' ');
            pendingBlank = false;
        }
        collector.Put(unit);
    }
}

TwString TwTextTokenizer::ReadDelimited(char16_t delimiter, bool normalise) {
    if (normalise) {
        TwString result = ReadUntil(delimiter);
        if (atEnd) {
            TwThrowInvalidXMLContents(NoEndingDelimiter);
        }
        return result;
    }
    TwString result;
    for (;;) {
        if (!EnsureLine()) {
            TwThrowInvalidXMLContents(NoEndingDelimiter);
        }
        const int found = line.IndexOf(delimiter, position);
        if (found >= 0) {
            result.Append(line.Substring(position, found - position));
            position = found + 1;
            return result;
        }
        result.Append(line.Substring(position, line.GetLength() - position));
        position = line.GetLength();
    }
}

TwString TwTextTokenizer::ReadUntilSequence(const TwString& sequence) {
    TwString result;
    for (;;) {
        if (!EnsureLine()) {
            TwThrowInvalidXMLContents(NoEndingDelimiter);
        }
        if (line.GetAt(position) <= LastBlankUnit) {
            ++position;
            continue;
        }
        const int start = position;
        int end = start;
        while (end < line.GetLength() && line.GetAt(end) > LastBlankUnit) {
            ++end;
        }
        const TwString word = line.Substring(start, end - start);
        const int found = FindSequence(word, sequence);
        if (!result.IsEmpty()) {
            result.AppendLiteral(" ");
        }
        if (found >= 0) {
            result.Append(word.Substring(0, found));
            position = start + found + sequence.GetLength();
            return result;
        }
        result.Append(word);
        position = end;
    }
}
