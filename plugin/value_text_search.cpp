#include "plugin/value_text_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Steps walked one by one; a parameter with more is searched as a continuous one.
constexpr int MostScannedSteps = 4096;
// The first pass over a continuous parameter, then the narrowing passes around the closest
// value: each looks at ZoomPoints values over two spacings of the pass before, a tenth of it.
constexpr int FirstPassPoints = 1000;
constexpr int ZoomPoints = 20;
constexpr int ZoomPasses = 14;
constexpr double Kilo = 1000.0;

bool IsDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t Lower(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// A text as the search compares it: without case, blanks collapsed to one and trimmed.
std::u16string Normalize(const TwString& text) {
    std::u16string normal;
    bool blank = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (IsBlank(c)) {
            blank = !normal.empty();
            continue;
        }
        if (blank) {
            normal.push_back(u' ');
            blank = false;
        }
        normal.push_back(Lower(c));
    }
    return normal;
}

// A normalised text split into its words (each number replaced by '#', blanks dropped) and its
// numbers; a "k" directly before a unit ("kHz") multiplies the number before it and leaves the
// unit.
struct TextShape {
    std::u16string words;
    std::vector<double> numbers;
};

TextShape ReadShape(const std::u16string& text) {
    TextShape shape;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char16_t c = text[i];
        const bool signedNumber = (c == u'-' || c == u'+') && i + 1 < size &&
                                  (IsDigit(text[i + 1]) || text[i + 1] == u'.') &&
                                  (i == 0 || !(IsLetter(text[i - 1]) || IsDigit(text[i - 1])));
        const bool number = IsDigit(c) || (c == u'.' && i + 1 < size && IsDigit(text[i + 1]));
        if (!signedNumber && !number) {
            if (c != u' ') {
                shape.words.push_back(c);
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (signedNumber) {
            ++i;
        }
        while (i < size && (IsDigit(text[i]) || text[i] == u'.')) {
            ++i;
        }
        std::string digits;
        for (std::size_t k = start; k < i; ++k) {
            digits.push_back(static_cast<char>(text[k]));
        }
        double value = std::strtod(digits.c_str(), nullptr);
        std::size_t unit = i;
        if (unit < size && text[unit] == u' ') {
            ++unit;
        }
        shape.words.push_back(u'#');
        if (unit + 1 < size && text[unit] == u'k' && IsLetter(text[unit + 1])) {
            value *= Kilo;
            i = unit + 1;
        }
        shape.numbers.push_back(value);
    }
    return shape;
}

// How far a text's numbers lie from the typed ones (relative, summed); infinite when its words
// differ.
double Distance(const TextShape& shown, const TextShape& typed) noexcept {
    if (shown.words != typed.words || shown.numbers.size() != typed.numbers.size()) {
        return std::numeric_limits<double>::infinity();
    }
    double distance = 0.0;
    for (std::size_t k = 0; k < typed.numbers.size(); ++k) {
        distance +=
            std::fabs(shown.numbers[k] - typed.numbers[k]) / (1.0 + std::fabs(typed.numbers[k]));
    }
    return distance;
}

// The closest value of a continuous search, or the value whose text is the typed one.
class ClosestValue {
public:
    ClosestValue(const TwValueTextSource& source, const std::u16string& key)
        : source(source), key(key), typed(ReadShape(key)) {}

    bool HasNumbers() const noexcept { return !typed.numbers.empty(); }
    bool Found() const noexcept { return std::isfinite(bestDistance); }
    double Best() const noexcept { return best; }

    // Looks at `points` + 1 values evenly over [low, high]; false once one shows the typed text.
    bool Scan(double low, double high, int points) {
        for (int k = 0; k <= points; ++k) {
            if (!Consider(low + (high - low) * k / points)) {
                return false;
            }
        }
        return true;
    }

    // Takes x when it comes closer than every value before (a tie keeps the earlier one); false
    // when it shows the typed text.
    bool Consider(double x) {
        const std::u16string shown = Normalize(source.textAt(x));
        if (shown == key) {
            best = x;
            bestDistance = 0.0;
            return false;
        }
        const double distance = Distance(ReadShape(shown), typed);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = x;
        }
        return true;
    }

private:
    const TwValueTextSource& source;
    const std::u16string& key;
    TextShape typed;
    double best = 0.0;
    double bestDistance = std::numeric_limits<double>::infinity();
};

double Clamp01(double x) noexcept {
    return std::clamp(x, 0.0, 1.0);
}

} // namespace

double TwFindValueOfText(const TwValueTextSource& source, const TwString& typed, double parsed) {
    const std::u16string key = Normalize(typed);
    if (key.empty() || !source.textAt) {
        return source.current;
    }
    const auto shows = [&](double x) { return Normalize(source.textAt(x)) == key; };
    if (std::isfinite(parsed) && shows(Clamp01(parsed))) {
        return parsed;
    }
    for (double end : {0.0, 1.0}) {
        if (shows(end)) {
            return end;
        }
    }
    if (source.stepCount > 0 && source.stepCount <= MostScannedSteps) {
        for (int k = 1; k < source.stepCount; ++k) {
            const double step = static_cast<double>(k) / source.stepCount;
            if (shows(step)) {
                return step;
            }
        }
    }
    ClosestValue closest(source, key);
    if (!closest.HasNumbers()) {
        return source.current;
    }
    // The parameter's own reading goes first: of values as close (a number beyond the range
    // and the end it is clamped to), it stays.
    if (std::isfinite(parsed)) {
        closest.Consider(Clamp01(parsed));
    }
    if (closest.Scan(0.0, 1.0, FirstPassPoints)) {
        double spacing = 1.0 / FirstPassPoints;
        for (int pass = 0; pass < ZoomPasses && closest.Found(); ++pass) {
            const double centre = closest.Best();
            if (!closest.Scan(Clamp01(centre - spacing), Clamp01(centre + spacing), ZoomPoints)) {
                break;
            }
            spacing /= ZoomPoints / 2;
        }
    }
    if (closest.Found()) {
        return closest.Best();
    }
    return std::isfinite(parsed) ? parsed : source.current;
}
