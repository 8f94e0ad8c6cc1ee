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
}

void TwAudioFFTProcessor::ProcessSpectrum(int, float*) noexcept {}

void TwAudioFFTProcessor::ProcessFrame() noexcept {
    VectorMultiply(work, inputBuffer, window.GetValues(), size);
    transform.Forward(work);
    VectorAddScalar(work, size, SpectrumGuard);
    ProcessSpectrum(size, work);
    transform.Transform(work);
    if (synthesisWindow) {
        VectorMultiply(work, work, window.GetValues(), size);
    }
    // What is left of the spectrum guard alone (far below any sample resolution) is dropped, so
    // that silence stays exactly silent.
    float* tail = outputBuffer + size;
    int i = 0;
    const __m128 magnitudeBits = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 residue = _mm_set1_ps(GuardResidue);
    for (; i + 4 <= size; i += 4) {
        const __m128 value = _mm_loadu_ps(work + i);
        const __m128 dropped = _mm_cmplt_ps(_mm_and_ps(value, magnitudeBits), residue);
        _mm_storeu_ps(tail + i, _mm_add_ps(_mm_loadu_ps(tail + i), _mm_andnot_ps(dropped, value)));
    }
    for (; i < size; ++i) {
        tail[i] += std::fabs(work[i]) < GuardResidue ? 0.0f : work[i];
    }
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
        for (int i = 0; i < take; ++i) {
            const float x = input[consumed + i];
            inputBuffer[fill + i] = std::isfinite(x) ? x : 0.0f;
        }
        fill += take;
        consumed += take;
        owed += take;
        if (fill < size) {
            break;
        }
        ProcessFrame();
        const int copied = std::min(hop, owed);
        std::memcpy(output, outputBuffer + readPosition,
                    static_cast<std::size_t>(copied) * sizeof(float));
        output += copied;
        owed -= copied;
        // The queue moves down by one hop; the read position follows it.
        std::memmove(outputBuffer, outputBuffer + hop,
                     static_cast<std::size_t>(2 * size - hop) * sizeof(float));
        std::fill(outputBuffer + 2 * size - hop, outputBuffer + 2 * size, 0.0f);
        readPosition += copied - hop;
        std::memmove(inputBuffer, inputBuffer + hop,
                     static_cast<std::size_t>(keep) * sizeof(float));
        fill = keep;
    }
    std::memcpy(output, outputBuffer + readPosition,
                static_cast<std::size_t>(owed) * sizeof(float));
    readPosition += owed;
}
