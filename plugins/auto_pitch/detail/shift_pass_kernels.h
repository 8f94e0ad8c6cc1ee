// The per-bin passes of the peak shifter, in an SSE2 and an AVX kernel that give the same bits
// (the same operations per bin in the same order, no fused multiply-add).
#pragma once

namespace TwShiftPassDetail {

// What the moved-values pass reads: each bin's magnitude, the envelope and, with formants, the
// bin each source bin moves to.
struct MovedValueInputs {
    const float* magnitudes;
    const float* envelope;
    const int* destinations;
    double wet;
    double keepFormants;
    double formantRatio;
    double maxGain;
    int half;
    bool formants;
};

// values[j] for j in from .. to - 1: wet magnitudes[j], with formants times
// min(maxGain, envelope[u] / envelope[j]), u = formantRatio (keep d + (1 - keep) j) truncated and
// held within 0 .. half - 1, d = destinations[j]. Answers the first bin it left undone (the
// kernels stop at a whole number of registers; the caller finishes the rest).
int MovedValuesSSE2(const MovedValueInputs& in, int from, int to, double* values) noexcept;
int MovedValuesAVX(const MovedValueInputs& in, int from, int to, double* values) noexcept;

// What the synthesis pass adds: for each bin d in from .. to - 1 whose magnitude is above 0, its
// phase goes to the accumulators and magnitude times (cosine, sine) is added to the spectrum's
// (re, im) pair. Answers the first bin left undone, as above.
struct Synthesis {
    const double* magnitudes;
    const double* phases;
    const float* cosines;
    const float* sines;
};
int AddSynthesisSSE2(const Synthesis& synthesis, int from, int to, double* accumulators,
                     float* spectrum) noexcept;
int AddSynthesisAVX(const Synthesis& synthesis, int from, int to, double* accumulators,
                    float* spectrum) noexcept;

} // namespace TwShiftPassDetail
