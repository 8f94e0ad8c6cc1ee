// Test helper: reproducible white noise for signal tests.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

// count samples uniform in [-1, 1) from a Mersenne twister seeded with seed.
inline std::vector<float> Noise(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (float& sample : samples) {
        sample = uniform(random);
    }
    return samples;
}
