// Fuzzy word matching, used to find a parameter by an approximate name.
#include "foundation/text/fuzzy_match.h"

// Scores how well the words of one text occur in another, ignoring ASCII case. MatchScore cuts the
// text into runs of ASCII letters and adds up what LongestMatch finds for each run. Other letters
// are compared exactly and, like digits, separate words.
static char16_t FoldToUpper(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

static bool IsAsciiLetter(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

int LongestMatch(const TwString& text, int index, const TwString& other, int count) noexcept {
    if (index < 0) {
        return 0;
    }
    // other ends at its first 0 unit, as a 0-terminated text does.
    const int terminator = other.IndexOf(u'\0', 0);
    const int otherLength = terminator >= 0 ? terminator : other.GetLength();
    int longest = 0;
    // Stops early once all count units match, since no later start can do better. "Gain" against
    // "game gain" matches 2 units at start 0 and all 4 at start 5.
    for (int start = 0; start < otherLength && longest < count; ++start) {
        int matched = 0;
        while (matched < count && start + matched < otherLength &&
               index + matched < text.GetLength()) {
            const char16_t otherUnit = other.GetAt(start + matched);
            if (FoldToUpper(otherUnit) != FoldToUpper(text.GetAt(index + matched))) {
                break;
            }
            ++matched;
        }
        if (matched > longest) {
            longest = matched;
        }
    }
    return longest;
}

int MatchScore(const TwString& text, const TwString& other) noexcept {
    const int length = text.GetLength();
    int score = 0;
    int position = 0;
    while (position < length) {
        if (!IsAsciiLetter(text.GetAt(position))) {
            ++position;
            continue;
        }
        const int wordStart = position;
        while (position < length && IsAsciiLetter(text.GetAt(position))) {
            ++position;
        }
        // Each word searches the whole of other again, so one piece can count more than once:
        // "gain gain" against "gain" scores 8.
        score += LongestMatch(text, wordStart, other, position - wordStart);
    }
    return score;
}
