// The reverse of a formatting pattern: taking a text apart into the texts of its placeholders.
#include "foundation/format/format.h"

#include "foundation/format/detail/placeholder.h"
#include "foundation/string/conversion.h"

struct TwFormatReader::State {
    struct Record {
        TwString value;
        std::uint8_t flags = 0;
    };

    Record records[TwFormat::MaxArguments];
    TwString text;   // the text taken apart
    int found = 0;   // placeholders met while reading
    int current = 0; // next record to extract

    void Read(const TwString& pattern);
    // The record to extract next, or null when extraction is over.
    const Record* GetCurrentRecord() const {
        if (current >= found || current >= TwFormat::MaxArguments) {
            return nullptr;
        }
        return &records[current];
    }
};

namespace {

constexpr char16_t LastBlank = u' ';

bool IsBlank(char16_t unit) {
    return unit <= LastBlank;
}

} // namespace

void TwFormatReader::State::Read(const TwString& pattern) {
    const int patternEnd = TwPatternEnd(pattern);
    const int textEnd = TwPatternEnd(text);
    int p = 0; // position in the pattern
    int t = 0; // position in the text
    while (p < patternEnd && t < textEnd) {
        char16_t unit = pattern[p++];
        if (unit == u'{' && p < patternEnd && pattern[p] == u'{') {
            if (text[t] != u'{') {
                return;
            }
            ++p;
            ++t;
            continue;
        }
        if (unit == u'{') {
            const int index = TwReadPlaceholderIndex(pattern, patternEnd, p);
            TwPlaceholderFlags settings;
            TwReadPlaceholderFlags(pattern, patternEnd, p, settings);
            records[index].flags |= settings.flags;
            ++found;
            // The value runs up to the unit that follows the placeholder in the pattern, or up
            // to the next blank when a blank or the end of the pattern follows.
            const int start = t;
            const char16_t next = p < patternEnd ? pattern[p] : u'\0';
            if (!IsBlank(next)) {
                while (t < textEnd && text[t] != next) {
                    ++t;
                }
            } else {
                while (t < textEnd && !IsBlank(text[t])) {
                    ++t;
                }
            }
            records[index].value = text.Substring(start, t - start);
            continue;
        }
        if (unit == u'}') {
            // "}" stands for the unit after it; a "}" that ends the pattern ends the reading.
            if (p >= patternEnd) {
                return;
            }
            unit = pattern[p++];
        }
        if (!IsBlank(unit)) {
            if (text[t] != unit) {
                return;
            }
            ++t;
            continue;
        }
        // A blank matches any run of blanks in the text.
        if (!IsBlank(text[t])) {
            return;
        }
        while (p < patternEnd && IsBlank(pattern[p])) {
            ++p;
        }
        while (t < textEnd && IsBlank(text[t])) {
            ++t;
        }
    }
}

TwFormatReader::TwFormatReader(const TwString& pattern, const TwString& text)
    : state(std::make_shared<State>()) {
    state->text = text;
    state->Read(pattern);
}

TwFormatReader::~TwFormatReader() = default;

namespace {

// Parses an integer record; returns false when it holds no digits.
bool ParseRecord(const TwString& value, std::uint8_t flags, std::int64_t& result) {
    int count = 0;
    const int base = (flags & TwPlaceholderHexadecimal) != 0 ? 16 : 10;
    result = ParseInteger(value, base, &count);
    return count > 0;
}

} // namespace

template <typename Integer>
static void ReadNarrowInteger(TwFormatReader::State& state, Integer& target) {
    const TwFormatReader::State::Record* record = state.GetCurrentRecord();
    if (record == nullptr) {
        return;
    }
    std::int64_t value = 0;
    const bool read = ParseRecord(record->value, record->flags, value);
    target = static_cast<Integer>(value);
    if (!read) {
        // A record without digits (the target got 0) ends every later extraction.
        state.found = state.current;
        return;
    }
    ++state.current;
}

TwFormatReader& TwFormatReader::ReadInt32(int& value) {
    ReadNarrowInteger(*state, value);
    return *this;
}

TwFormatReader& TwFormatReader::ReadInt16(short& value) {
    ReadNarrowInteger(*state, value);
    return *this;
}

TwFormatReader& TwFormatReader::ReadInt8(signed char& value) {
    ReadNarrowInteger(*state, value);
    return *this;
}

TwFormatReader& TwFormatReader::ReadInt8(char& value) {
    ReadNarrowInteger(*state, value);
    return *this;
}

TwFormatReader& TwFormatReader::ReadInt64(std::int64_t& value) {
    const State::Record* record = state->GetCurrentRecord();
    if (record != nullptr) {
        ParseRecord(record->value, record->flags, value);
        ++state->current;
    }
    return *this;
}

TwFormatReader& TwFormatReader::ReadDouble(double& value) {
    const State::Record* record = state->GetCurrentRecord();
    if (record != nullptr) {
        value = StringToDouble(record->value);
        ++state->current;
    }
    return *this;
}

int TwFormatReader::GetFound() const {
    return state->found;
}

int TwFormatReader::GetCurrent() const {
    return state->current;
}

TwString TwFormatReader::GetValue(int index) const {
    if (index < 0 || index >= TwFormat::MaxArguments) {
        return TwString();
    }
    return state->records[index].value;
}
