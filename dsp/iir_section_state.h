// The running states of cascaded IIR sections as the processing records keep them.
#pragma once

#include "dsp/biquad.h"

// One section of a cascaded IIR filter on one channel: the biquad state of each precision with
// the coefficient version it was loaded from (-1 when none), built with every state absent. The
// same record serves the up- and down-sampling banks of ten and the analyzer's banks of three.
using TwIIRSectionState = TwBiquadState;

// Gives back the states of a bank of three sections (the analyzer's anti-alias chain): every
// created state is released and its delay line zeroed; the versions stay. Absent states are
// skipped.
inline void ReleaseFilterSections(TwIIRSectionState (&bank)[3]) noexcept {
    ReleaseBiquadStates(bank, 3);
}
