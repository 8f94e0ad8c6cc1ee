// The compressor's two-channel detector in SSE2 lanes.
#include "plugins/compressor/compressor_detector.h"

#include <emmintrin.h>

namespace {

// The lanes of `ifTrue` where mask is set, the lanes of `ifFalse` elsewhere.
inline __m128d Select(__m128d mask, __m128d ifTrue, __m128d ifFalse) noexcept {
    return _mm_or_pd(_mm_and_pd(mask, ifTrue), _mm_andnot_pd(mask, ifFalse));
}

inline __m128d Splat(double value) noexcept {
    return _mm_set1_pd(value);
}

} // namespace

// Reads the curve's constants; a friend of TwCompressorCurve.
struct TwCompressorCurveLanes {
    // g(x) in both lanes, as TwCompressorCurve::StandardGain computes it.
    static __m128d Gain(const TwCompressorCurve& curve, __m128d x) noexcept {
        // Above the line's start: G0 J + G0 N / x (both pairs' upper part and the hard pair).
        const __m128d upper =
            _mm_add_pd(Splat(curve.totalGainSlope), _mm_div_pd(Splat(curve.totalGainIntercept), x));
        const __m128d flat = Splat(curve.totalGain);
        switch (curve.gainPair == TwCompressorCurve::CustomPair ? curve.curvePair
                                                                : curve.gainPair) {
        case TwCompressorCurve::LinearPair: {
            const __m128d b =
                _mm_mul_pd(_mm_sub_pd(x, Splat(curve.kneeStart)), Splat(curve.kneeScale));
            const __m128d chord =
                _mm_add_pd(_mm_mul_pd(_mm_sub_pd(Splat(1.0), b), Splat(curve.kneeStartY)),
                           _mm_mul_pd(b, Splat(curve.kneeEndY)));
            const __m128d knee = _mm_div_pd(_mm_mul_pd(chord, Splat(curve.plainGain)), x);
            return Knee(curve, x, upper, flat, knee);
        }
        case TwCompressorCurve::SoftPair: {
            const __m128d dx = _mm_sub_pd(x, Splat(curve.centreX));
            // max(0, r) answers r for NaN and for either zero, as std::max(r, 0.0) does.
            const __m128d radicand = _mm_max_pd(
                _mm_setzero_pd(), _mm_sub_pd(Splat(curve.radiusSquared), _mm_mul_pd(dx, dx)));
            const __m128d arc = _mm_add_pd(Splat(curve.centreY), _mm_sqrt_pd(radicand));
            const __m128d knee = _mm_div_pd(_mm_mul_pd(arc, flat), x);
            return Knee(curve, x, upper, flat, knee);
        }
        default:
            return Select(_mm_cmpgt_pd(x, Splat(curve.threshold)), upper, flat);
        }
    }

    // x >= ke: upper; x <= ks: flat; else the knee.
    static __m128d Knee(const TwCompressorCurve& curve, __m128d x, __m128d upper, __m128d flat,
                        __m128d knee) noexcept {
        const __m128d above = _mm_cmpge_pd(x, Splat(curve.kneeEnd));
        const __m128d below = _mm_cmple_pd(x, Splat(curve.kneeStart));
        return Select(above, upper, Select(below, flat, knee));
    }
};

void TwRunChannelPairDetectorSse2(const TwCompressorDetector& detector,
                                  const TwCompressorCurve& curve, double* power, double* envelope,
                                  const float* const* detected, const float* const* inputs,
                                  float* const* outputs, int frames) noexcept {
    const __m128d inputGain = Splat(detector.inputGain);
    const __m128d keep = Splat(detector.keep);
    const __m128d take = Splat(detector.take);
    const __m128d attack = Splat(detector.attack);
    const __m128d release = Splat(detector.release);
    const __m128d one = Splat(1.0);
    const __m128d guard = Splat(TwCompressorDetector::DenormalGuard);
    __m128d p = _mm_loadu_pd(power);
    __m128d e = _mm_loadu_pd(envelope);
    const float* first = detected[0];
    const float* second = detected[1];
    for (int i = 0; i < frames; ++i) {
        const __m128d s = _mm_mul_pd(inputGain, _mm_set_pd(second[i], first[i]));
        p = _mm_add_pd(_mm_add_pd(_mm_mul_pd(keep, p), _mm_mul_pd(take, _mm_mul_pd(s, s))), guard);
        const __m128d a = _mm_sqrt_pd(p);
        const __m128d coefficient = Select(_mm_cmpgt_pd(a, e), attack, release);
        e = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(a, _mm_sub_pd(one, coefficient)), _mm_mul_pd(coefficient, e)),
            guard);
        alignas(16) float gains[4];
        _mm_store_ps(gains, _mm_cvtpd_ps(TwCompressorCurveLanes::Gain(curve, e)));
        // Read both inputs before writing: an output may be the other channel's input buffer.
        const float in0 = inputs[0][i];
        const float in1 = inputs[1][i];
        outputs[0][i] = in0 * gains[0];
        outputs[1][i] = in1 * gains[1];
    }
    _mm_storeu_pd(power, p);
    _mm_storeu_pd(envelope, e);
}
