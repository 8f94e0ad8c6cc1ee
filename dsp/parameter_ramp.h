// TwParameterRamp: turns a jump of a numeric value into a per-sample increment over one block.
#pragma once

// A value's target (the value itself, set by automation between blocks) and its ramp position
// (where the previous block ended). The numeric value classes carry the same two doubles and
// ramp them through the static Advance.
// Audio thread: no allocation, no exceptions.
struct TwParameterRamp {
    double target = 0;
    double position = 0;

    // Differences below this count as no change.
    static constexpr double Epsilon = 1e-50;

    // Over a block of n samples: when |target - position| < 1e-50, start = target, step = 0 and
    // false. Otherwise start = position, step = (target - position) / n, position = target and
    // true: sample i of the block gets start + i step and the next block starts at the target.
    // n <= 0 renders nothing, so the ramp waits: start = position, step = 0, false, position
    // kept.
    static bool Advance(double target, double& position, int n, double& start,
                        double& step) noexcept;

    bool Advance(int n, double& start, double& step) noexcept {
        return Advance(target, position, n, start, step);
    }
};
