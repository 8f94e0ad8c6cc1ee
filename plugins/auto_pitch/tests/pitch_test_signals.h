// Test signals and a frequency estimate shared by the pitch shifter and auto-pitch tests.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

inline std::vector<float> TestSine(double hertz, int rate, int frames, double amplitude = 0.5) {
    std::vector<float> values(frames);
    for (int i = 0; i < frames; ++i) {
        values[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate));
    }
    return values;
}

// Frequency from the rising zero crossings (interpolated) of samples [from, end).
inline double TestZeroCrossingFrequency(const std::vector<float>& x, int rate, int from) {
    double first = -1.0;
    double last = -1.0;
    int count = 0;
    for (std::size_t i = from + 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = (i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0) {
                first = t;
            } else {
                ++count;
            }
            last = t;
        }
    }
    return count > 0 ? count * rate / (last - first) : 0.0;
}

inline double TestCents(double hertz, double reference) {
    return 1200.0 * std::log2(hertz / reference);
}
