// TwParameterRamp: the block ramp of a numeric value.
#include "dsp/parameter_ramp.h"

#include <cmath>

bool TwParameterRamp::Advance(double target, double& position, int n, double& start,
                              double& step) noexcept {
    if (std::fabs(target - position) < Epsilon) {
        start = target;
        step = 0;
        return false;
    }
    // Returning here also keeps a zero n out of the division below.
    if (n <= 0) {
        start = position;
        step = 0;
        return false;
    }
    start = position;
    // Reads the old position, so it must precede the update: 0 to 1 over 4 samples steps by 0.25,
    // and the last sample gets 0.75.
    step = (target - position) / n;
    position = target;
    return true;
}
