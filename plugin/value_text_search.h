// Reading a typed value text back through a parameter's own texts: the normalised value whose
// text is the typed one, for texts that a parameter's parser cannot read (list names, "On",
// "silence", "20.0 kHz", "100% left", compound texts).
#pragma once

#include "foundation/string/string.h"

#include <functional>

// What the search knows of one parameter.
struct TwValueTextSource {
    // The text the parameter shows at a normalised value (0..1).
    std::function<TwString(double)> textAt;
    // The parameter's current normalised value: the answer for a text that cannot be read.
    double current = 0.0;
    // The steps a host is told of (0: continuous).
    int stepCount = 0;
};

// The normalised value a typed text stands for. `parsed` is the parameter's own reading of the
// text (NaN when it has none); it stands when it shows the typed text, and for a text that no
// value of the parameter resembles but that holds a number (a plain "1000" for "1.00 kHz").
// Otherwise, compared without case and surplus blanks: the ends, then each declared step, whose
// text equals the typed one; then, for a text that reads as the parameter's texts do (the same
// words around its numbers, a "k" before a unit read as a factor of 1000), the value whose
// numbers come closest. A text with neither keeps the current value.
// GUI or host thread: formats up to a few thousand texts.
double TwFindValueOfText(const TwValueTextSource& source, const TwString& typed, double parsed);
