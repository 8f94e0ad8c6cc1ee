// The physical values that layout elements declare by type name.
#include "xml/values/physical_layout.h"

#include "xml/values/value_frequency.h"
#include "xml/values/value_pan.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_pitch.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"

#include <cmath>

namespace {

// A value of class V holding the number over minimum to maximum in its own storage.
template <typename V>
std::unique_ptr<TwValue> Create(double number, double minimum, double maximum) {
    return std::make_unique<V>(TwValueStorage<double>(number), minimum, maximum);
}

// The audible range the frequency layouts start from, in Hz.
constexpr double LowestFrequency = 20.0;
constexpr double HighestFrequency = 20000.0;
constexpr double DefaultFrequency = 1000.0;
// log10 of 100 Hz.
constexpr double DefaultLogFrequency = 2.0;
constexpr double LowestPitch = 0.25;
constexpr double HighestPitch = 4.0;

} // namespace

std::unique_ptr<TwValue> TwCreateLayoutValuePhysical(const TwString& typeName) {
    auto is = [&typeName](const char* name) {
        return TwString::Compare(typeName, TwString(name)) == 0;
    };
    if (is("percents")) {
        return Create<TwValuePercents>(0.0, 0.0, 1.0);
    }
    if (is("stepdouble")) {
        return std::make_unique<TwValueStepDouble>();
    }
    if (is("frequency")) {
        return Create<TwValueFrequency>(DefaultFrequency, LowestFrequency, HighestFrequency);
    }
    if (is("frequencylinear")) {
        return Create<TwValueFrequencyLinear>(DefaultFrequency, LowestFrequency, HighestFrequency);
    }
    if (is("frequencylog")) {
        return Create<TwValueFrequencyLog>(DefaultLogFrequency, std::log10(LowestFrequency),
                                           std::log10(HighestFrequency));
    }
    if (is("volume")) {
        return Create<TwValueVolume>(1.0, 0.0, 1.0);
    }
    if (is("panorama")) {
        return Create<TwValuePan>(0.0, -1.0, 1.0);
    }
    if (is("pitch")) {
        return Create<TwValuePitch>(1.0, LowestPitch, HighestPitch);
    }
    if (is("timems")) {
        return Create<TwValueTimeMS>(1.0, 0.0, 1.0);
    }
    return nullptr;
}
