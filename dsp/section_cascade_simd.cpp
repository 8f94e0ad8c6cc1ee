// Vector runs of a double-precision section cascade: loading the bindings into lane pairs,
// skipping identity sections, the kernels over chunks of frames and the non-finite guard.
#include "dsp/section_cascade_simd.h"

#include "dsp/detail/section_cascade_lanes.h"
#include "dsp/filter_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>

namespace {

using TwSectionCascadeDetail::LanePairSection;

constexpr int Lanes = 2;
// Frames converted to double and run through the sections at a time (4 KiB of stack).
constexpr int ChunkFrames = 256;
// Sections gathered into lane pairs at a time; longer cascades run in batches, the float
// destination carrying the signal from one batch to the next.
constexpr int SectionsPerBatch = 24;
constexpr double Offset = TwAudioFilters::CoefficientOffset;
// b0 of an identity section as stored, and how far b1 - a1 and b2 - a2 may then stray from 0:
// each of the four taps carries the offset plus half an ulp of a value of magnitude up to 2.
constexpr double IdentityB0 = 1.0 + Offset;
constexpr double IdentityTolerance = 4 * Offset;

struct Channel {
    TwBiquadState* bindings;
    const float* src;
    float* dst;
};

// A skipped section: how many active sections of its batch come before it, and the last two
// samples of its input on each lane.
struct SkippedSection {
    int binding;
    int activeBefore;
    double x1[Lanes];
    double x2[Lanes];
};

bool HasFMA() noexcept {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Taps b0, b1, b2, a1, a2 of a section that passes its input unchanged: 0 dB peaks and shelves,
// and the pass-through the design falls back to.
bool IsIdentity(const double* taps) noexcept {
    return taps[0] == IdentityB0 && std::fabs(taps[1] - taps[3]) <= IdentityTolerance &&
           std::fabs(taps[2] - taps[4]) <= IdentityTolerance;
}

// Interleaves n samples of two float channels into (left, right) double frames.
void LoadFrames(const float* left, const float* right, double* frames, int n) noexcept {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        const __m128 low = _mm_unpacklo_ps(l, r);  // l0 r0 l1 r1
        const __m128 high = _mm_unpackhi_ps(l, r); // l2 r2 l3 r3
        _mm_store_pd(frames + 2 * i, _mm_cvtps_pd(low));
        _mm_store_pd(frames + 2 * i + 2, _mm_cvtps_pd(_mm_movehl_ps(low, low)));
        _mm_store_pd(frames + 2 * i + 4, _mm_cvtps_pd(high));
        _mm_store_pd(frames + 2 * i + 6, _mm_cvtps_pd(_mm_movehl_ps(high, high)));
    }
    for (; i < n; ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = right[i];
    }
}

// True for each lane of a float vector that is NaN or infinite: |v| <= FLT_MAX fails there.
__m128 NonFiniteMask(__m128 values) noexcept {
    const __m128 magnitude = _mm_and_ps(values, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_cmpnle_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()));
}

// Rounds n frames back to float: lane 0 into left, lane 1 into right unless right is null. Sets
// nonFinite[lane] when a stored sample of that lane is NaN or infinite.
void StoreFrames(const double* frames, float* left, float* right, int n,
                 bool (&nonFinite)[Lanes]) noexcept {
    __m128 leftFlags = _mm_setzero_ps();
    __m128 rightFlags = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 first = _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(frames + 2 * i)),
                                           _mm_cvtpd_ps(_mm_load_pd(frames + 2 * i + 2)));
        const __m128 second = _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(frames + 2 * i + 4)),
                                            _mm_cvtpd_ps(_mm_load_pd(frames + 2 * i + 6)));
        const __m128 l = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_ps(left + i, l);
        leftFlags = _mm_or_ps(leftFlags, NonFiniteMask(l));
        if (right != nullptr) {
            const __m128 r = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(right + i, r);
            rightFlags = _mm_or_ps(rightFlags, NonFiniteMask(r));
        }
    }
    bool leftFound = _mm_movemask_ps(leftFlags) != 0;
    bool rightFound = _mm_movemask_ps(rightFlags) != 0;
    for (; i < n; ++i) {
        left[i] = static_cast<float>(frames[2 * i]);
        leftFound = leftFound || !std::isfinite(left[i]);
        if (right != nullptr) {
            right[i] = static_cast<float>(frames[2 * i + 1]);
            rightFound = rightFound || !std::isfinite(right[i]);
        }
    }
    nonFinite[0] = nonFinite[0] || leftFound;
    nonFinite[1] = nonFinite[1] || rightFound;
}

// A skipped section's delay line follows its input: the last two samples of the chunk.
void Follow(SkippedSection& section, const double* frames, int n) noexcept {
    for (int lane = 0; lane < Lanes; ++lane) {
        section.x2[lane] = n >= 2 ? frames[2 * (n - 2) + lane] : section.x1[lane];
        section.x1[lane] = frames[2 * (n - 1) + lane];
    }
}

bool IsFinite(const double (&values)[4]) noexcept {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]) &&
           std::isfinite(values[3]);
}

using LaneKernel = void (*)(LanePairSection*, int, double*, int, double) noexcept;

// Sections first .. first + count - 1 over both lanes; lane 1 is channel 1 when there are two
// channels, else a copy of channel 0. True for each channel whose block stayed finite.
void RunBatch(const TwAudioFilters::Filter<double>* sections, int first, int count,
              const Channel* channels, int channelCount, bool fromSources, int n, LaneKernel kernel,
              bool (&finite)[Lanes]) noexcept {
    LanePairSection active[SectionsPerBatch];
    int activeBinding[SectionsPerBatch];
    int activeCount = 0;
    SkippedSection skipped[SectionsPerBatch];
    int skippedCount = 0;
    for (int k = 0; k < count; ++k) {
        const int index = first + k;
        const double* taps[Lanes];
        const double* line[Lanes];
        for (int lane = 0; lane < Lanes; ++lane) {
            TwBiquadState& binding = channels[std::min(lane, channelCount - 1)].bindings[index];
            InitBiquadIIRState(binding, sections[index]);
            taps[lane] = binding.doubleTaps.biquad.GetTaps();
            line[lane] = binding.doubleTaps.biquad.GetDelayLine();
        }
        if (IsIdentity(taps[0]) && IsIdentity(taps[1])) {
            SkippedSection& section = skipped[skippedCount++];
            section.binding = index;
            section.activeBefore = activeCount;
            for (int lane = 0; lane < Lanes; ++lane) {
                section.x1[lane] = line[lane][0];
                section.x2[lane] = line[lane][1];
            }
            continue;
        }
        LanePairSection& section = active[activeCount];
        activeBinding[activeCount++] = index;
        for (int lane = 0; lane < Lanes; ++lane) {
            section.b0[lane] = taps[lane][0];
            section.b1[lane] = taps[lane][1];
            section.b2[lane] = taps[lane][2];
            section.a1[lane] = taps[lane][3];
            section.a2[lane] = taps[lane][4];
            section.x1[lane] = line[lane][0];
            section.x2[lane] = line[lane][1];
            section.y1[lane] = line[lane][2];
            section.y2[lane] = line[lane][3];
        }
    }

    const Channel& left = channels[0];
    const Channel& right = channels[channelCount - 1];
    const float* leftSrc = fromSources ? left.src : left.dst;
    const float* rightSrc = fromSources ? right.src : right.dst;
    float* rightDst = channelCount == Lanes ? right.dst : nullptr;
    alignas(16) double frames[Lanes * ChunkFrames];
    bool nonFinite[Lanes] = {false, false};
    for (int start = 0; start < n; start += ChunkFrames) {
        const int length = std::min(ChunkFrames, n - start);
        LoadFrames(leftSrc + start, rightSrc + start, frames, length);
        int done = 0;
        for (int s = 0; s < skippedCount; ++s) {
            kernel(active + done, skipped[s].activeBefore - done, frames, length, Offset);
            done = skipped[s].activeBefore;
            Follow(skipped[s], frames, length);
        }
        kernel(active + done, activeCount - done, frames, length, Offset);
        StoreFrames(frames, left.dst + start, rightDst != nullptr ? rightDst + start : nullptr,
                    length, nonFinite);
    }

    for (int lane = 0; lane < channelCount; ++lane) {
        TwBiquadState* bindings = channels[lane].bindings;
        for (int a = 0; a < activeCount; ++a) {
            const LanePairSection& section = active[a];
            const double line[4] = {section.x1[lane], section.x2[lane], section.y1[lane],
                                    section.y2[lane]};
            finite[lane] = IsFinite(line) && finite[lane];
            bindings[activeBinding[a]].doubleTaps.biquad.SetDelayLine(line);
        }
        for (int s = 0; s < skippedCount; ++s) {
            const SkippedSection& section = skipped[s];
            // The identity's output is its input: y1, y2 repeat x1, x2.
            const double line[4] = {section.x1[lane], section.x2[lane], section.x1[lane],
                                    section.x2[lane]};
            finite[lane] = IsFinite(line) && finite[lane];
            bindings[section.binding].doubleTaps.biquad.SetDelayLine(line);
        }
        // A finite delay line can still hand out a float that overflowed.
        if (nonFinite[lane]) {
            TwScrubNonFinite(channels[lane].dst, n);
            finite[lane] = false;
        }
    }
}

void RunCascade(const TwAudioFilters::Filter<double>* sections, int count, const Channel* channels,
                int channelCount, int n, TwSectionCascadeKernel kernel) noexcept {
    if (n <= 0) {
        return;
    }
    if (count <= 0) {
        for (int c = 0; c < channelCount; ++c) {
            if (channels[c].dst != channels[c].src) {
                std::memmove(channels[c].dst, channels[c].src,
                             static_cast<std::size_t>(n) * sizeof(float));
            }
        }
        return;
    }
    const LaneKernel run = kernel == TwSectionCascadeKernel::FMA && HasFMA()
                               ? TwSectionCascadeDetail::RunLanePairsFMA
                               : TwSectionCascadeDetail::RunLanePairsSSE2;
    bool finite[Lanes] = {true, true};
    for (int first = 0; first < count; first += SectionsPerBatch) {
        RunBatch(sections, first, std::min(SectionsPerBatch, count - first), channels, channelCount,
                 first == 0, n, run, finite);
    }
    // As the scalar run: a block that went non-finite starts the next from zero delay lines.
    for (int c = 0; c < channelCount; ++c) {
        if (!finite[c]) {
            for (int i = 0; i < count; ++i) {
                channels[c].bindings[i].doubleTaps.biquad.ClearDelayLine();
            }
        }
    }
}

} // namespace

TwSectionCascadeKernel TwGetSectionCascadeKernel() noexcept {
    return HasFMA() ? TwSectionCascadeKernel::FMA : TwSectionCascadeKernel::SSE2;
}

void TwRunSectionCascadePair(const TwAudioFilters::Filter<double>* sections, int count,
                             TwBiquadState* leftBindings, const float* leftSrc, float* leftDst,
                             TwBiquadState* rightBindings, const float* rightSrc, float* rightDst,
                             int n, TwSectionCascadeKernel kernel) noexcept {
    const Channel channels[Lanes] = {{leftBindings, leftSrc, leftDst},
                                     {rightBindings, rightSrc, rightDst}};
    RunCascade(sections, count, channels, Lanes, n, kernel);
}

void TwRunSectionCascade(const TwAudioFilters::Filter<double>* sections, int count,
                         TwBiquadState* bindings, const float* src, float* dst, int n,
                         TwSectionCascadeKernel kernel) noexcept {
    const Channel channel = {bindings, src, dst};
    RunCascade(sections, count, &channel, 1, n, kernel);
}
