// Fuzz target: arbitrary typed texts read back through the value-text search, as every host's
// typed value reaches it. The first byte picks the parameter's texts (frequencies, pan, a list of
// names, a switch, decibels) and whether the parameter's own parser read a number; the rest is the
// text, one byte a unit. The answer must be a normalised value in [0, 1].
#include "plugin/value_text_search.h"
#include "testing/sample_value_texts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

TwString SwitchText(double x) {
    return TwString(x >= 0.5 ? "On" : "Off");
}

TwString DecibelText(double x) {
    const double decibels = -60.0 + 72.0 * x;
    return decibels <= -59.95 ? TwString("-oo dB") : TwSampleText("%+.1f dB", decibels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const TwValueTextSource Sources[] = {
        {TwSampleFrequencyText, 0.5, 0}, {TwSamplePanText, 0.5, 0},
        {TwSampleListText, 0.25, 3},     {SwitchText, 0.0, 1},
        {DecibelText, 0.9, 0},
    };
    constexpr std::size_t SourceCount = sizeof(Sources) / sizeof(Sources[0]);
    const TwValueTextSource& source = Sources[(data[0] >> 1) % SourceCount];
    // Half the inputs come with a parsed number (the parameter's own reading), half without.
    const double parsed = (data[0] & 1) != 0 ? static_cast<double>(size % 7) / 6.0
                                             : std::numeric_limits<double>::quiet_NaN();
    std::vector<char16_t> units(data + 1, data + size);
    const TwString typed = TwString::FromUnits(units.data(), static_cast<int>(units.size()));
    const double found = TwFindValueOfText(source, typed, parsed);
    if (!(found >= 0.0 && found <= 1.0)) {
        std::abort();
    }
    return 0;
}
