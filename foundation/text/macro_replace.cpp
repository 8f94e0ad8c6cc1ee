// Repeated macro replacement, with which the installer expands its directory macros in paths.
#include "foundation/text/macro_replace.h"

#include "foundation/core/exception.h"

#include <algorithm>

// Works on a copy and assigns it to the text only after a pass without replacements; within a
// pass, later pairs already see the results of earlier ones.
int ReplaceUntilStable(TwString& text, const TwStringList& keys, const TwStringList& values) {
    const int pairs = std::min(keys.Count(), values.Count());
    TwString result = text;
    int total = 0;
    for (int pass = 0;; ++pass) {
        int replaced = 0;
        for (int i = 0; i < pairs; ++i) {
            replaced += result.ReplaceNoCase(keys[i], values[i]);
        }
        if (replaced == 0) {
            break;
        }
        // Passes count from 0, so 64 may replace something and the 65th that does so throws.
        if (pass == MacroReplacePassLimit) {
            TwThrowTranslated("Macro replacement does not end.");
        }
        total += replaced;
    }
    text = result;
    return total;
}
