// Fuzzy word matching, used to find a parameter by an approximate name.
#pragma once

#include "foundation/string/string.h"

// TwString::LongestMatch: for every start position in other, the number of units that text
// (from index) and other (from that start) have in common, ASCII a-z compared as A-Z, stopping
// after count units, at the end of other (or a 0 unit in it), at the end of text or at the first
// difference; the result is the largest such number (0 when other is empty).
int LongestMatch(const TwString& text, int index, const TwString& other, int count) noexcept;

// TwString::MatchScore: the sum over the words of text (maximal runs of ASCII letters; every
// other unit separates) of LongestMatch(word start, other, word length). "Band Gain" against
// "band 1 gain" scores 8; against an empty text 0. A lookup takes the candidate with the highest
// score; the first one wins a tie.
int MatchScore(const TwString& text, const TwString& other) noexcept;
