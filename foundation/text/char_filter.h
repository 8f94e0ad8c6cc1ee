// Character filters that decide which UTF-16 units an edit control or a string filter keeps.
#pragma once

#include "foundation/string/string.h"

// Holder of the filter interface and its standard filters (not instantiated itself). Filters
// have no data; one instance may serve every user.
class TwCharFilter {
public:
    TwCharFilter() = delete;

    // The filter interface: whether a unit is allowed, and the filter's kind value.
    class Interface {
    public:
        virtual ~Interface() = default;
        virtual bool IsAllowed(char16_t unit) const noexcept = 0;
        virtual int Kind() const noexcept = 0;
    };

    // Every unit. Kind 23.
    class AllFilter;
    // 'a'-'z', 'A'-'Z'. Kind 1.
    class LettersFilter;
    // 'a'-'z', 'A'-'Z', '0'-'9'. Kind 3.
    class AlphaStrictFilter;
    // 'a'-'z', 'A'-'Z', '0'-'9', '-', '.', ' '. Kind 7.
    class AlphaFilter;
    // '0'-'9', '-' (anywhere: single units are judged). Kind 2.
    class IntegerFilter;
    // '0'-'9', '-', '.'; no '+' or exponent. Kind 6.
    class FloatFilter;
    // '0'-'9', and every unit whose low 8 bits are 'a'-'f' or 'A'-'F'. Kind 10.
    class IntegerHexaFilter;
};

class TwCharFilter::AllFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::LettersFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::AlphaStrictFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::AlphaFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::IntegerFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::FloatFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

class TwCharFilter::IntegerHexaFilter final : public TwCharFilter::Interface {
public:
    bool IsAllowed(char16_t unit) const noexcept override;
    int Kind() const noexcept override;
};

// TwString::Filter: keeps, in order, only the units of the text that the filter allows; the text
// is changed in place (a shared buffer is copied first, a text that keeps every unit is left
// untouched). A null filter keeps everything.
void FilterString(TwString& text, const TwCharFilter::Interface* filter);
