// SSE2 block forms of the envelope computer's polynomial and Bezier segments: two samples per
// operation, the same operations in the same order as the plain forms.
#include "envelopes/segment_shape.h"

#include <emmintrin.h>

namespace {

// Converts both doubles to float and writes just the low 8 bytes of the register, so nothing past
// output[1] is touched.
inline void StorePair(float* output, __m128d values) noexcept {
    _mm_storel_pi(reinterpret_cast<__m64*>(output), _mm_cvtpd_ps(values));
}

// The unaligned store lets output begin at any element; the low lane goes to output[0], as in the
// float overload.
inline void StorePair(double* output, __m128d values) noexcept {
    _mm_storeu_pd(output, values);
}

// Horner's scheme on both lanes, from the highest coefficient down, in the distance from the
// origin. With Degree 2, origin 0.5, coefficients 1, 2, 3 and x 2.5, u is 2 and the result runs 3,
// 8, 17.
template <int Degree>
inline __m128d EvaluatePair(const TwSegmentPolynomial<Degree>& polynomial, __m128d x) noexcept {
    const __m128d u = _mm_sub_pd(x, _mm_set1_pd(polynomial.origin));
    __m128d result = _mm_set1_pd(polynomial.coefficients[Degree]);
    for (int power = Degree - 1; power >= 0; --power) {
        result = _mm_add_pd(_mm_mul_pd(result, u), _mm_set1_pd(polynomial.coefficients[power]));
    }
    return result;
}

// Writes count values for x = start, start + step, ... two at a time through evaluate (a pair
// of x in, a pair of values out); an odd last sample goes through the lower lane alone.
template <typename Sample, typename Evaluate>
void EvaluatePairs(Sample* output, double start, double step, int count,
                   Evaluate evaluate) noexcept {
    // x is a running sum, not start + index * step, so rounding accumulates exactly as in a loop
    // that adds step once per sample.
    double x = start;
    int index = 0;
    // A count of 5 stores pairs at 0 and 2 and leaves index 4 for the single sample below; a count
    // of 0 or less writes nothing.
    for (; index + 2 <= count; index += 2) {
        const double next = x + step;
        // _mm_set_pd takes the high lane first, so x sits in the low lane and its value lands at
        // output[index].
        StorePair(output + index, evaluate(_mm_set_pd(next, x)));
        x = next + step;
    }
    if (index < count) {
        // A pair store here would write one element past the end of the block.
        output[index] = static_cast<Sample>(_mm_cvtsd_f64(evaluate(_mm_set1_pd(x))));
    }
}

} // namespace

template <int Degree, typename Sample>
void TwEvaluatePolynomialBlockSSE2(const TwSegmentPolynomial<Degree>& polynomial, Sample* output,
                                   double start, double step, int count) noexcept {
    EvaluatePairs(output, start, step, count,
                  [&polynomial](__m128d x) { return EvaluatePair(polynomial, x); });
}

// The template body is visible only in this source file, so another degree or sample type needs
// its own instantiation here to link.
template void TwEvaluatePolynomialBlockSSE2<2, float>(const TwSegmentPolynomial<2>&, float*, double,
                                                      double, int) noexcept;
template void TwEvaluatePolynomialBlockSSE2<2, double>(const TwSegmentPolynomial<2>&, double*,
                                                       double, double, int) noexcept;
template void TwEvaluatePolynomialBlockSSE2<3, float>(const TwSegmentPolynomial<3>&, float*, double,
                                                      double, int) noexcept;
template void TwEvaluatePolynomialBlockSSE2<3, double>(const TwSegmentPolynomial<3>&, double*,
                                                       double, double, int) noexcept;
template void TwEvaluatePolynomialBlockSSE2<4, float>(const TwSegmentPolynomial<4>&, float*, double,
                                                      double, int) noexcept;
template void TwEvaluatePolynomialBlockSSE2<4, double>(const TwSegmentPolynomial<4>&, double*,
                                                       double, double, int) noexcept;

// ---- ItemQuadraticSSE, ItemFourthOrderSSE, ItemCubicSSE ----

template class TwSegmentItem<TwEnvelopeComputer::ItemQuadraticSSE,
                             TwEnvelopeComputer::ItemQuadratic>;
template class TwSegmentItem<TwEnvelopeComputer::ItemFourthOrderSSE,
                             TwEnvelopeComputer::ItemFourthOrder>;
template class TwSegmentItem<TwEnvelopeComputer::ItemCubicSSE, TwEnvelopeComputer::ItemCubic>;

// ---- ItemBezierSSE ----

namespace {

// The Bezier value of two x at once; the parameter mirrors ItemBezier::GetValue.
struct BezierPair {
    __m128d x0;
    __m128d y0;
    __m128d controlOffset;
    __m128d controlOffsetSquared;
    __m128d gx;
    __m128d inverseDx;
    __m128d a;
    __m128d b;
    bool linearParameter;

    // Solves gx u^2 + 2 controlOffset u = offset for u, then returns (a u + b) u + y0. Dividing
    // offset by root + controlOffset avoids a division by gx, which may then be 0. With
    // controlOffset 1, its square 1, gx 8 and offset 1, root is 3 and u is 0.25; a 4, b 6 and y0 1
    // then give 2.75.
    __m128d Evaluate(__m128d x) const noexcept {
        const __m128d offset = _mm_sub_pd(x, x0);
        __m128d u;
        if (linearParameter) {
            u = _mm_mul_pd(offset, inverseDx);
        } else {
            const __m128d zero = _mm_setzero_pd();
            // Rounding can push the radicand just below 0, where the root would be NaN; the
            // maximum holds it at 0.
            const __m128d root = _mm_sqrt_pd(
                _mm_max_pd(zero, _mm_add_pd(controlOffsetSquared, _mm_mul_pd(gx, offset))));
            const __m128d denominator = _mm_add_pd(root, controlOffset);
            // A negative or NaN denominator fails this comparison too, so such a lane also gets u
            // = 0 and yields y0.
            const __m128d positive = _mm_cmpgt_pd(denominator, zero);
            // Lanes with a denominator of 0 divide by 1 and are then masked to 0.
            const __m128d safe = _mm_or_pd(_mm_and_pd(positive, denominator),
                                           _mm_andnot_pd(positive, _mm_set1_pd(1.0)));
            u = _mm_and_pd(positive, _mm_div_pd(offset, safe));
        }
        return _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(a, u), b), u), y0);
    }
};

} // namespace

template <typename Sample>
void TwEnvelopeComputer::ItemBezierSSE::ComputeBlock(Sample* output, double start, double step,
                                                     int count) const noexcept {
    // The initialisers are positional and must follow the member order of BezierPair; eight
    // members share one type, so a swapped pair would still compile.
    const BezierPair pair{_mm_set1_pd(x0),
                          _mm_set1_pd(y0),
                          _mm_set1_pd(controlOffset),
                          _mm_set1_pd(controlOffsetSquared),
                          _mm_set1_pd(gx),
                          _mm_set1_pd(inverseDx),
                          _mm_set1_pd(a),
                          _mm_set1_pd(b),
                          linearParameter};
    EvaluatePairs(output, start, step, count, [&pair](__m128d x) { return pair.Evaluate(x); });
}

template class TwSegmentItem<TwEnvelopeComputer::ItemBezierSSE, TwEnvelopeComputer::ItemBezier>;
