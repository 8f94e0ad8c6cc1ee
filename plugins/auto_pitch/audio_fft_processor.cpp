// The overlap-add frame loop: framing, windowing, both transforms and the output queue.
#include "plugins/auto_pitch/audio_fft_processor.h"

#include "dsp/vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace {
// Added to every spectrum value (denormal guard).
constexpr float SpectrumGuard = 1e-15f;
constexpr float GuardResidue = 1e-12f;
} // namespace

TwAudioFFTProcessor::TwAudioFFTProcessor() {
    transform.SetNormalise(false);
    TwAudioFFTProcessor::ApplySize();
}

TwAudioFFTProcessor::~TwAudioFFTProcessor() = default;

void TwAudioFFTProcessor::SetFrameSize(int frameSize) {
    if (frameSize < 2 || frameSize > MaxFrameSize ||
        !std::has_single_bit(static_cast<unsigned>(frameSize))) {
        return;
    }
    size = frameSize;
    overlap = std::min(overlap, size);
    ApplySize();
}

void TwAudioFFTProcessor::SetOverlap(int count) noexcept {
    overlap = std::clamp(count, 1, size);
}

void TwAudioFFTProcessor::ApplySize() {
    if (window.GetSize() != size || window.GetType() != TwSignalWindowHann) {
        window.Build(size, TwSignalWindowHann, false);
        transform.SetSize(size);
    }
    Reset();
}

void TwAudioFFTProcessor::Reset() noexcept {
    std::fill_n(inputBuffer, size, 0.0f);
    std::fill_n(outputBuffer, 2 * size, 0.0f);
    fill = 0;
    readPosition = 0;
    inputStart = 0;
    outputStart = 0;
}

void TwAudioFFTProcessor::ProcessSpectrum(int, float*) noexcept {}

namespace {
// to[i] += from[i] for i < n, where what is left of the spectrum guard alone (far below any
// sample resolution) is dropped, so that silence stays exactly silent.
void AddFrameSpan(float* to, const float* from, int n) noexcept {
    int i = 0;
    const __m128 magnitudeBits = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 residue = _mm_set1_ps(GuardResidue);
    for (; i + 4 <= n; i += 4) {
        const __m128 value = _mm_loadu_ps(from + i);
        const __m128 dropped = _mm_cmplt_ps(_mm_and_ps(value, magnitudeBits), residue);
        _mm_storeu_ps(to + i, _mm_add_ps(_mm_loadu_ps(to + i), _mm_andnot_ps(dropped, value)));
    }
    for (; i < n; ++i) {
        to[i] += std::fabs(from[i]) < GuardResidue ? 0.0f : from[i];
    }
}

// Input samples enter finite: a non-finite one as 0 (x - x is 0 exactly when x is finite).
void StoreInputSpan(float* to, const float* from, int n) noexcept {
    int i = 0;
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(from + i);
        _mm_storeu_ps(to + i, _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(x, x), zero), x));
    }
    for (; i < n; ++i) {
        to[i] = std::isfinite(from[i]) ? from[i] : 0.0f;
    }
}
} // namespace

void TwAudioFFTProcessor::ProcessFrame() noexcept {
    // The frame's oldest sample first: the ring from its start, then from its beginning.
    const float* windowValues = window.GetValues();
    const int first = size - inputStart;
    VectorMultiply(work, inputBuffer + inputStart, windowValues, first);
    if (inputStart > 0) {
        VectorMultiply(work + first, inputBuffer, windowValues + first, inputStart);
    }
    transform.Forward(work);
    VectorAddScalar(work, size, SpectrumGuard);
    ProcessSpectrum(size, work);
    transform.Transform(work);
    if (synthesisWindow) {
        VectorMultiply(work, work, windowValues, size);
    }
    // Into queue positions N .. 2 N - 1.
    const int tail = (outputStart + size) & (2 * size - 1);
    const int before = std::min(size, 2 * size - tail);
    AddFrameSpan(outputBuffer + tail, work, before);
    AddFrameSpan(outputBuffer, work + before, size - before);
}

void TwAudioFFTProcessor::ReadOutput(float* output, int from, int count) const noexcept {
    const unsigned mask = 2u * static_cast<unsigned>(size) - 1u;
    const int at =
        static_cast<int>((static_cast<unsigned>(outputStart) + static_cast<unsigned>(from)) & mask);
    const int before = std::min(count, 2 * size - at);
    std::memcpy(output, outputBuffer + at, static_cast<std::size_t>(before) * sizeof(float));
    std::memcpy(output + before, outputBuffer,
                static_cast<std::size_t>(count - before) * sizeof(float));
}

void TwAudioFFTProcessor::Process(float* output, const float* input, int count) noexcept {
    if (count <= 0 || transform.GetSize() != size || window.GetSize() != size) {
        return;
    }
    const int hop = GetHop();
    const int keep = size - hop;
    const float sum = synthesisWindow ? window.GetSumOfSquares() : window.GetSum();
    transform.SetGain(sum > 0.0f ? 1.0f / (static_cast<float>(overlap) * sum) : 0.0f);

    int owed = 0; // output samples this call still has to write
    for (int consumed = 0; consumed < count;) {
        const int take = std::min(count - consumed, size - fill);
        // Into the ring after the samples held, up to its end, then from its beginning.
        const int at = (inputStart + fill) & (size - 1);
        const int before = std::min(take, size - at);
        StoreInputSpan(inputBuffer + at, input + consumed, before);
        StoreInputSpan(inputBuffer, input + consumed + before, take - before);
        fill += take;
        consumed += take;
        owed += take;
        if (fill < size) {
            break;
        }
        ProcessFrame();
        const int copied = std::min(hop, owed);
        ReadOutput(output, readPosition, copied);
        output += copied;
        owed -= copied;
        // The queue moves down by one hop: its first hop positions become its last ones, cleared,
        // and the read position follows. The input keeps its last N - hop samples.
        const int cleared = std::min(hop, 2 * size - outputStart);
        std::fill_n(outputBuffer + outputStart, cleared, 0.0f);
        std::fill_n(outputBuffer, hop - cleared, 0.0f);
        outputStart = (outputStart + hop) & (2 * size - 1);
        readPosition += copied - hop;
        inputStart = (inputStart + hop) & (size - 1);
        fill = keep;
    }
    ReadOutput(output, readPosition, owed);
    readPosition += owed;
}
