// The formatter: compiling a pattern and inserting arguments at its placeholders.
#include "foundation/format/format.h"

#include "foundation/format/detail/placeholder.h"
#include "foundation/string/conversion.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

struct TwFormat::Pattern {
    struct Slot {
        int position = -1; // offset in output where the argument goes; -1: index not used
        TwPlaceholderFlags settings;
        int order = 0; // placeholders of other indices standing earlier at the same position
    };

    Slot slots[MaxArguments];
    TwString output; // the literal text with the placeholders removed
    int count = 0;   // highest index seen plus 1
    int current = 0; // index of the next argument

    void Compile(const TwString& pattern);
    // The slot that receives the next argument, or null when that argument is dropped.
    const TwPlaceholderFlags* GetCurrentSettings() const;
    // Moves the placeholders after the current argument by length units; next argument.
    void Advance(int length);
};

namespace {

// Literal units are appended to the output in runs of up to this many.
constexpr int StagingUnits = 255;

class LiteralStaging {
public:
    explicit LiteralStaging(TwString& output) : output(output) {}
    void Emit(char16_t unit) {
        if (used == StagingUnits) {
            Flush();
        }
        units[used++] = unit;
    }
    void Flush() {
        output.AppendChars(units, used);
        used = 0;
    }
    // Units emitted so far, staged ones included.
    int GetEmitted() const { return output.GetLength() + used; }

private:
    TwString& output;
    char16_t units[StagingUnits];
    int used = 0;
};

} // namespace

void TwFormat::Pattern::Compile(const TwString& pattern) {
    LiteralStaging staging(output);
    const int end = TwPatternEnd(pattern);
    int position = 0;
    while (position < end) {
        const char16_t unit = pattern[position++];
        if (unit == u'{' && position < end && pattern[position] == u'{') {
            staging.Emit(u'{');
            ++position;
        } else if (unit == u'}') {
            // "}" stands for the unit after it; a "}" that ends the pattern is dropped.
            if (position < end) {
                staging.Emit(pattern[position++]);
            }
        } else if (unit == u'{') {
            const int index = TwReadPlaceholderIndex(pattern, end, position);
            if (index + 1 > count) {
                count = index + 1;
            }
            Slot& slot = slots[index];
            slot.position = staging.GetEmitted();
            for (int other = 0; other < count; ++other) {
                if (other != index && slots[other].position == slot.position) {
                    ++slot.order;
                }
            }
            TwReadPlaceholderFlags(pattern, end, position, slot.settings);
        } else {
            staging.Emit(unit);
        }
    }
    staging.Flush();
}

const TwPlaceholderFlags* TwFormat::Pattern::GetCurrentSettings() const {
    if (current < 0 || current >= count || slots[current].position < 0) {
        return nullptr;
    }
    return &slots[current].settings;
}

void TwFormat::Pattern::Advance(int length) {
    if (GetCurrentSettings() != nullptr) {
        // Arguments at the same position keep the order of their placeholders in the pattern.
        const Slot& inserted = slots[current];
        for (int index = current + 1; index < MaxArguments; ++index) {
            Slot& slot = slots[index];
            if (slot.position > inserted.position ||
                (slot.position == inserted.position && slot.order > inserted.order)) {
                slot.position += length;
            }
        }
    }
    if (current < MaxArguments) {
        ++current;
    }
}

TwFormat::TwFormat(const TwString& pattern) : pattern(std::make_shared<Pattern>()) {
    this->pattern->Compile(pattern);
}

TwFormat::TwFormat(const char* pattern) : TwFormat(TwString(pattern)) {}

TwFormat::TwFormat(const char16_t* pattern) : TwFormat(TwString(pattern)) {}

TwFormat::~TwFormat() = default;

TwFormat& TwFormat::InsertString(const TwString& text) {
    if (pattern->GetCurrentSettings() != nullptr) {
        pattern->output.Insert(pattern->slots[pattern->current].position, text);
    }
    pattern->Advance(text.GetLength());
    return *this;
}

TwFormat& TwFormat::InsertText(const char* text) {
    return InsertString(TwString(text));
}

TwFormat& TwFormat::Insert(const char16_t* text) {
    return InsertString(TwString(text));
}

TwFormat& TwFormat::InsertInt64(std::int64_t value) {
    const TwPlaceholderFlags* settings = pattern->GetCurrentSettings();
    if (settings == nullptr) {
        pattern->Advance(0);
        return *this;
    }
    const int base = (settings->flags & TwPlaceholderHexadecimal) != 0 ? 16 : 10;
    TwString text = Int64ToString(value, base, settings->width, settings->pad);
    if ((settings->flags & TwPlaceholderPlusSign) != 0 && value > 0) {
        text = ConcatLiteral("+", text);
    }
    return InsertString(text);
}

TwFormat& TwFormat::InsertUInt64(std::uint64_t value) {
    const TwPlaceholderFlags* settings = pattern->GetCurrentSettings();
    if (settings == nullptr) {
        pattern->Advance(0);
        return *this;
    }
    const int base = (settings->flags & TwPlaceholderHexadecimal) != 0 ? 16 : 10;
    TwString text = UInt64ToString(value, base, settings->width, settings->pad);
    if ((settings->flags & TwPlaceholderPlusSign) != 0 && value != 0) {
        text = ConcatLiteral("+", text);
    }
    return InsertString(text);
}

TwFormat& TwFormat::InsertDouble(double value) {
    const TwPlaceholderFlags* settings = pattern->GetCurrentSettings();
    if (settings == nullptr) {
        pattern->Advance(0);
        return *this;
    }
    // Values up to 1e-20 print without "+", so a rounded zero never reads "+0.00".
    constexpr double PlusThreshold = 1e-20;
    TwString text = DoubleToString(value, settings->precision);
    if ((settings->flags & TwPlaceholderPlusSign) != 0 && value - PlusThreshold > 0) {
        text = ConcatLiteral("+", text);
    }
    return InsertString(text);
}

TwString TwFormat::GetString() const {
    return pattern->output;
}

int TwFormat::GetArgumentCount() const {
    return pattern->count;
}

void TwFormat::NextArgument(int count) {
    pattern->Advance(count);
}

// Formats in the "C" locale of this thread, so that a host's setlocale never changes the output.
TwString FormatPrintf(const char* format, ...) {
    // At most 8191 characters and the terminator.
    constexpr std::size_t BufferBytes = 8192;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char buffer[BufferBytes];
    const locale_t previous = cLocale != static_cast<locale_t>(0) ? uselocale(cLocale) : 0;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, BufferBytes, format, arguments);
    va_end(arguments);
    if (previous != static_cast<locale_t>(0)) {
        uselocale(previous);
    }
    if (written < 0) {
        buffer[0] = 0;
    }
    return TwString::FromChars(buffer);
}
