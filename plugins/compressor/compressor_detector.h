// The compressor's per-channel detector loops: one channel in scalar double precision, and two
// channels at once in the lanes of SSE2 registers with numerically identical results.
#pragma once

#include "plugins/compressor/compressor_curve.h"

#include <cmath>

// The detector's coefficients for one block.
struct TwCompressorDetector {
    // Added to every new state value: keeps the recursions away from denormal numbers.
    static constexpr double DenormalGuard = 1e-15;

    double inputGain = 1.0; // Gi
    double keep = 0.0;      // o: the RMS coefficient
    double take = 1.0;      // 1 - o
    double attack = 0.0;    // ca
    double release = 0.0;   // cr
};

// One channel over `frames` samples: s = Gi x; P = o P + (1 - o) s^2 + 1e-15; a = sqrt(P);
// c = ca when a > E else cr; E = a (1 - c) + c E + 1e-15; output = input g(E). `detected` is
// what the detector hears (the input or its side-chain signal); input and output may be the
// same buffer. Audio thread: no allocation.
template <typename Gain>
void TwRunChannelDetector(const TwCompressorDetector& detector, double& power, double& envelope,
                          const float* detected, const float* input, float* output, int frames,
                          Gain gain) noexcept {
    double p = power;
    double e = envelope;
    for (int i = 0; i < frames; ++i) {
        const double s = detector.inputGain * detected[i];
        p = detector.keep * p + detector.take * (s * s) + TwCompressorDetector::DenormalGuard;
        const double a = std::sqrt(p);
        const double coefficient = a > e ? detector.attack : detector.release;
        e = a * (1.0 - coefficient) + coefficient * e + TwCompressorDetector::DenormalGuard;
        output[i] = input[i] * static_cast<float>(gain(e));
    }
    power = p;
    envelope = e;
}

// Two channels at once, channel k of the pair in lane k: the same operations in the same order
// as TwRunChannelDetector with the curve's standard gain (hard, linear or soft pair), so each
// lane's results equal the scalar loop's bit for bit. power and envelope point at the pair's two
// slots. The custom pair is not served (its shape is walked per sample). Audio thread.
void TwRunChannelPairDetectorSse2(const TwCompressorDetector& detector,
                                  const TwCompressorCurve& curve, double* power, double* envelope,
                                  const float* const* detected, const float* const* inputs,
                                  float* const* outputs, int frames) noexcept;
