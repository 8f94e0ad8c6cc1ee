// The spectrum analyzer engine: processor kinds, feed, display read-out and post-processing.
#include "dsp/spectral_analyzer.h"

#include "dsp/analyzer_enums.h"
#include "dsp/vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace {

// Values at which the holds start: far below every log magnitude (ln 1e-10 = -23.03).
constexpr float HoldStart = -400.0f;
// Attempts of the audio thread's bounded try on a lock (each with a processor pause); the GUI
// thread holds a pipeline lock only while it copies one processor state.
constexpr int LockAttempts = 2048;

// Lock(0) returning 0 counts as acquired. After LockAttempts failures the caller gets false and
// does not own the lock.
bool TryLockBriefly(TwLock& lock) noexcept {
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        if (lock.Lock(0) == 0)
            return true;
        _mm_pause();
    }
    return false;
}

// The engine lock and then a pipeline's lock, each taken by TryLockBriefly, for one feed; both
// are released at scope end. Held is false when either stayed busy, and then neither is held.
class TwFeedLocks {
public:
    // The engine lock is taken first. If the pipeline lock then stays busy, the engine lock is
    // given back at once, so a failed feed leaves nothing locked.
    TwFeedLocks(TwLock& engineLock, TwLock& pipelineLock) noexcept
        : engine(engineLock), pipeline(pipelineLock) {
        if (!TryLockBriefly(engine))
            return;
        if (!TryLockBriefly(pipeline)) {
            engine.Unlock();
            return;
        }
        held = true;
    }
    // Releases in reverse order, and only what the constructor kept.
    ~TwFeedLocks() {
        if (held) {
            pipeline.Unlock();
            engine.Unlock();
        }
    }
    // A copy would unlock the same pair a second time.
    TwFeedLocks(const TwFeedLocks&) = delete;
    TwFeedLocks& operator=(const TwFeedLocks&) = delete;

    bool Held() const noexcept { return held; }

private:
    TwLock& engine;
    TwLock& pipeline;
    bool held = false;
};

} // namespace

// ---- processor kinds ----

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverage::Configure(int averagingFrames,
                                                                                int fftSize,
                                                                                const double*) {
    const int bins = fftSize / 2;
    const int frames = std::max(1, averagingFrames);
    // An unchanged set-up returns early so that the running average survives a repeated Configure;
    // any change starts it again from nothing.
    if (bins == this->binCount && frames == frameCount)
        return;
    this->binCount = bins;
    frameCount = frames;
    sum.assign(bins, 0.0f);
    // One slot of bins values per averaged frame: 1024 bins over 8 frames take 8192 floats.
    ring.assign(static_cast<std::size_t>(bins) * frames, 0.0f);
    position = 0;
    filled = 0;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverage::Reset() noexcept {
    std::fill(sum.begin(), sum.end(), 0.0f);
    std::fill(ring.begin(), ring.end(), 0.0f);
    position = 0;
    filled = 0;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverage::Process(
    const float* frame) noexcept {
    // Without a frame count there is no ring to write to, and the modulo below would divide by
    // zero.
    if (frameCount < 1)
        return;
    const int bins = this->binCount;
    float* slot = ring.data() + static_cast<std::size_t>(position) * bins;
    // The slot at position holds the oldest frame once the ring is full, and zeros before that. It
    // has to leave the sum before the new frame overwrites it. This keeps the cost per frame the
    // same for every averaging length.
    VectorSubtract(sum.data(), slot, bins);
    VectorAdd(sum.data(), frame, bins);
    VectorCopy(slot, frame, bins);
    position = (position + 1) % frameCount;
    filled = std::min(filled + 1, frameCount);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverage::Read(
    float* out) const noexcept {
    // Divides by the frames received so far, not by the ring length, so the level is right from
    // the start: after 2 of 8 frames the sum is scaled by 1/2. With no frame yet the read-out is
    // the floor.
    if (filled > 0)
        VectorScale(out, sum.data(), this->binCount, 1.0f / filled);
    else
        VectorSet(out, this->binCount, LogFloor);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverageInfinite::Configure(
    int, int fftSize, const double*) {
    const int bins = fftSize / 2;
    // The averaging length plays no part here, so only a new bin count restarts the sum.
    if (bins == this->binCount)
        return;
    this->binCount = bins;
    sum.assign(bins, 0.0f);
    count = 0;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverageInfinite::Reset() noexcept {
    std::fill(sum.begin(), sum.end(), 0.0f);
    count = 0;
}

// No frame ever leaves the sum, so no ring is needed; the average covers everything since the last
// Reset or change of bin count.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverageInfinite::Process(
    const float* frame) noexcept {
    VectorAdd(sum.data(), frame, this->binCount);
    ++count;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorAverageInfinite::Read(
    float* out) const noexcept {
    if (count > 0)
        VectorScale(out, sum.data(), this->binCount, static_cast<float>(1.0 / count));
    else
        VectorSet(out, this->binCount, LogFloor);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorHold::ConfigureHeld(int fftSize) {
    const int bins = fftSize / 2;
    // Held peaks survive a repeated Configure with the same FFT length.
    if (bins == this->binCount)
        return;
    this->binCount = bins;
    held.assign(bins, HoldStart);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorHold::Reset() noexcept {
    std::fill(held.begin(), held.end(), HoldStart);
}

// Before the first frame this gives HoldStart in each bin.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorHold::Read(float* out) const noexcept {
    VectorCopy(out, held.data(), this->binCount);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorMaximum::Configure(
    int, int fftSize, const double* framesPerSecond) {
    // ConfigureHeld may return early, but the decay is still worked out again, so a new frame rate
    // takes effect without losing the peaks. At 50 frames per second the decay is -0.02 per frame.
    // A null or non-positive rate gives 0, and the peaks then stay up.
    this->ConfigureHeld(fftSize);
    // One neper per second of frames.
    decay = framesPerSecond && *framesPerSecond > 0.0 ? static_cast<float>(-1.0 / *framesPerSecond)
                                                      : 0.0f;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorMaximum::Process(
    const float* frame) noexcept {
    float* values = this->held.data();
    // The held value falls by one step before the comparison: with -2 held, a decay of -0.02 and a
    // frame value of -5, the bin becomes -2.02; a frame value of -1 would lift it to -1.
    for (int i = 0; i < this->binCount; ++i)
        values[i] = std::max(values[i] + decay, frame[i]);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorMaximumInfinite::Configure(
    int, int fftSize, const double*) {
    this->ConfigureHeld(fftSize);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::BlockProcessorMaximumInfinite::Process(
    const float* frame) noexcept {
    float* values = this->held.data();
    for (int i = 0; i < this->binCount; ++i)
        values[i] = std::max(values[i], frame[i]);
}

// Kinds without a case of their own get the finite average.
template <typename Sample, int DisplayBins>
auto TwSpectralAnalyzerT<Sample, DisplayBins>::CreateBlockProcessor(int kind)
    -> std::unique_ptr<BlockProcessor> {
    switch (kind) {
    case TwAnalyzerKindAverageInfinite:
        return std::make_unique<BlockProcessorAverageInfinite>();
    case TwAnalyzerKindMaximum:
        return std::make_unique<BlockProcessorMaximum>();
    case TwAnalyzerKindMaximumInfinite:
        return std::make_unique<BlockProcessorMaximumInfinite>();
    default:
        return std::make_unique<BlockProcessorAverage>();
    }
}

// ---- engine ----

template <typename Sample, int DisplayBins>
TwSpectralAnalyzerT<Sample, DisplayBins>::TwSpectralAnalyzerT() = default;

template <typename Sample, int DisplayBins>
TwSpectralAnalyzerT<Sample, DisplayBins>::~TwSpectralAnalyzerT() = default;

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ApplyPrefilter(float*) {}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::Feed(ChannelPipeline& pipeline, const float* samples,
                                                    int n) noexcept {
    if (n <= 0)
        return;
    const TwFeedLocks locks(engineLock, pipeline.lock);
    // If a lock stayed busy or the pipeline is not ready, the block is dropped; the audio thread
    // does not wait for it.
    if (locks.Held() && pipeline.IsReady())
        FeedLocked(pipeline, samples, n);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::FeedSilence(ChannelPipeline& pipeline,
                                                           int n) noexcept {
    if (n <= 0)
        return;
    // Both locks are held over all chunks, so the silence goes in whole or not at all.
    const TwFeedLocks locks(engineLock, pipeline.lock);
    if (!locks.Held() || !pipeline.IsReady())
        return;
    // Silence runs through the same decimation as a signal, so n input samples stay n / D
    // analysis samples and the anti-alias filter rings out.
    static constexpr float zeros[ChunkSize] = {};
    while (n > 0) {
        const int chunk = std::min(n, ChunkSize);
        FeedLocked(pipeline, zeros, chunk);
        n -= chunk;
    }
}

// The caller holds the engine lock and the pipeline's lock. The scratch buffer belongs to the
// engine, while the filter states and the decimation phase belong to the pipeline, so channels
// keep separate histories.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::FeedLocked(ChannelPipeline& pipeline,
                                                          const float* samples, int n) noexcept {
    const int factor = decimationFactor;
    if (factor <= 1) {
        pipeline.AppendToLevel0(samples, n);
        return;
    }
    while (n > 0) {
        const int chunk = std::min(n, ChunkSize);
        // The low-pass has to see every input sample before any is dropped; otherwise content
        // above the new Nyquist frequency would fold into the spectrum.
        antiAlias.Process(pipeline.antiAliasStates, samples, decimationScratch, chunk);
        // Every factor-th sample, counted across blocks.
        int kept = 0;
        // With factor 4, phase 0 and a chunk of 10, samples 0, 4 and 8 are kept and index ends at
        // 12. The phase becomes 2, so the next chunk starts at its sample 2, which is sample 12 of
        // the stream.
        int index = pipeline.decimationPhase;
        // Compacting in place works because kept never gets ahead of index.
        for (; index < chunk; index += factor)
            decimationScratch[kept++] = decimationScratch[index];
        pipeline.decimationPhase = index - chunk;
        pipeline.AppendToLevel0(decimationScratch, kept);
        samples += chunk;
        n -= chunk;
    }
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::FeedChannels(ChannelPipeline& left,
                                                            ChannelPipeline* right,
                                                            const float* const* channels, int n,
                                                            int channelCount,
                                                            int channelMode) noexcept {
    if (!channels || n <= 0 || channelCount < 1)
        return;
    // A mono source goes to the left pipeline whatever the mode, as channels[1] does not exist.
    if (channelCount == 1) {
        Feed(left, channels[0], n);
        return;
    }
    switch (channelMode) {
    case TwAnalyzerChannelLeft:
        Feed(left, channels[0], n);
        break;
    case TwAnalyzerChannelRight:
        Feed(left, channels[1], n);
        break;
    case TwAnalyzerChannelLeftAndRight:
        Feed(left, channels[0], n);
        // Without a second pipeline the right channel is left out.
        if (right)
            Feed(*right, channels[1], n);
        break;
    default: // mix
        // The mix is half of each channel, so 0.8 and 0.4 give 0.6. Each chunk is a Feed of its
        // own, and a busy lock costs that chunk only.
        for (int done = 0; done < n;) {
            const int chunk = std::min(n - done, ChunkSize);
            VectorScale(mixScratch, channels[0] + done, chunk, 0.5f);
            VectorMultiplyAdd(mixScratch, channels[1] + done, chunk, 0.5f);
            Feed(left, mixScratch, chunk);
            done += chunk;
        }
        break;
    }
}

// ---- read-out ----

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ReadSpectrum(ChannelPipeline& pipeline, int kind,
                                                            float* out, double deharmonize) {
    // Cleared first, so an early return for a bad kind or a short read buffer leaves a zero
    // spectrum.
    VectorZero(out, DisplayBins);
    if (kind < 0 || kind >= KindCount)
        return;
    const int bins = fft.GetSize() / 2;
    if (static_cast<int>(pipeline.readMagnitudes.size()) < bins)
        return;
    float* values = pipeline.readMagnitudes.data();

    // Copies a band's state under the lock; false when the band has no processor of the kind or
    // the pipeline is not configured for this FFT length.
    const auto readBand = [&](int band) {
        // The lock covers only the checks and the copy. The exponentials and the mapping run on
        // the copy afterwards, which keeps the hold short enough for the bounded try in
        // TryLockBriefly.
        TwLocker locker(pipeline.lock);
        BlockProcessor* processor = pipeline.processors[band][kind].get();
        // The bin count must match because Read writes as many values as the processor has bins,
        // and the size taken from the FFT above may no longer be the processor's.
        if (!processor || !pipeline.IsReady() || processor->GetBinCount() != bins)
            return false;
        processor->Read(values);
        return true;
    };
    // Processors of a logarithmic pipeline hold natural logarithms, while Deharmonize and the
    // display mapping work on linear magnitudes.
    const auto toLinear = [&] {
        if (pipeline.logMagnitudes)
            for (int i = 0; i < bins; ++i)
                values[i] = std::exp(values[i]);
        Deharmonize(values, pipeline.readCopy.data(), bins, deharmonize);
    };

    if (!pipeline.superResolution) {
        if (!readBand(0))
            return;
        toLinear();
        MapToDisplayBins(wholeRange, values, bins, out, true);
        return;
    }
    // Each band is mapped, turned into logarithms, weighted by its fades and added to out. Summing
    // weighted logarithms blends neighbouring bands geometrically: halfway between 0.01 and 1 the
    // result is 0.1.
    for (int band = 0; band < BandCount; ++band) {
        if (!readBand(band))
            continue;
        toLinear();
        float* temporary = pipeline.readBand;
        // Band b covers BandBorders[b + 2] .. BandBorders[b]; band 4 starts at 0 too.
        const int lowest = band + 2 <= BandCount ? BandBorders[band + 2] : 0;
        const int highest = BandBorders[band];
        VectorZero(temporary, DisplayBins);
        MapToDisplayBins(bandMaps[band], values, bins, temporary + lowest, true);
        // A zero magnitude has a logarithm of minus infinity; the floor keeps it finite, since a
        // fade weight of 0 times infinity would be NaN.
        for (int i = 0; i < DisplayBins; ++i)
            temporary[i] = std::max(std::log(temporary[i]), LogFloor);
        CrossfadeBand(band, temporary);
        VectorAdd(out + lowest, temporary + lowest, highest - lowest + 1);
    }
    // Back from summed logarithms to linear magnitudes.
    for (int i = 0; i < DisplayBins; ++i)
        out[i] = std::exp(out[i]);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::MapToDisplayBins(const DisplayBinMap& map,
                                                                const float* m, int count,
                                                                float* out,
                                                                bool maximumMode) noexcept {
    const int points = map.GetCount();
    const float* r = map.GetBinPositions();
    if (count < 1) {
        VectorZero(out, points);
        return;
    }
    // The index carries over from the first loop to the second; the switch comes at the first step
    // wider than one FFT bin.
    int i = 0;
    // Display bins denser than the FFT bins: geometric interpolation.
    for (; i < points; ++i) {
        if (i > 0 && r[i] - r[i - 1] > 1.0f)
            break;
        const int j = std::clamp(static_cast<int>(r[i]), 0, count - 1);
        const int next = std::min(j + 1, count - 1);
        const float f = r[i] - static_cast<float>(j);
        // With r = 3.25, bins 3 and 4 get the exponents 0.75 and 0.25: magnitudes 1 and 16 give 2.
        out[i] = std::pow(m[j], 1.0f - f) * std::pow(m[next], f);
    }
    // Sparser: the maximum or mean of the FFT bins k within half a display step on either side,
    // (r[i - 1] + r[i]) / 2 <= k < (r[i] + r[i + 1]) / 2, so each FFT bin counts once and a
    // display bin shows what lies around its own frequency.
    for (; i < points; ++i) {
        // The first loop cannot stop at i = 0 while points remain, so r[i - 1] exists here. For
        // positions 10, 12, 15 the middle point spans 11 to 13.5 and takes bins 11, 12 and 13; the
        // next point starts at 14.
        const float lower = 0.5f * (r[i - 1] + r[i]);
        // The last point has no right neighbour and reuses its left half step.
        const float upper =
            i + 1 < points ? 0.5f * (r[i] + r[i + 1]) : 1.5f * r[i] - 0.5f * r[i - 1];
        const int a = std::min(static_cast<int>(std::ceil(lower)), count);
        const int b = std::min(static_cast<int>(std::ceil(upper)), count);
        // Where the steps keep widening, an empty range means both ends were clamped to count. The
        // remaining points lie past the last FFT bin and become zero.
        if (a >= b) {
            VectorZero(out + i, points - i);
            return;
        }
        if (maximumMode) {
            float largest = m[a];
            for (int k = a + 1; k < b; ++k)
                largest = std::max(largest, m[k]);
            out[i] = largest;
        } else {
            out[i] = VectorSum(m + a, b - a) / static_cast<float>(b - a);
        }
    }
}

// A band's rising fade lies on the same display bins as the falling fade of the band with the next
// higher index. With length 5 the weights are 0, 0.2 .. 0.8 against 1, 0.8 .. 0.2, so each pair
// sums to 1. The caller passes logarithms.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::CrossfadeBand(int band, float* values) noexcept {
    if (band < 0 || band >= BandCount)
        return;
    // Band 4 reaches down to the lowest bin and has no fade-in; band 0 holds the top of the range
    // and has no fade-out.
    if (band < 4) {
        const int start = BandBorders[band + 2];
        const int length = BandBorders[band + 1] - start + 1;
        VectorMultiplyRamp(values + start, values + start, length, 0.0f, 1.0f / length);
    }
    if (band >= 1) {
        const int start = BandBorders[band + 1];
        const int length = BandBorders[band] - start + 1;
        VectorMultiplyRamp(values + start, values + start, length, 1.0f, -1.0f / length);
    }
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::Deharmonize(float* m, float* copy, int count,
                                                           double amount) noexcept {
    if (amount <= 1e-10 || count < 1)
        return;
    float largest = m[0];
    for (int i = 1; i < count; ++i)
        largest = std::max(largest, m[i]);
    // A spectrum this close to silence is left alone.
    if (largest <= 1e-5f)
        return;
    // The passes change m, so the levels at the multiples are read from this untouched copy.
    VectorCopy(copy, m, count);
    // The factor for a bin with nothing at its multiple: an amount of 0.1 gives about 0.185, and 1
    // gives 0.
    const float keep = static_cast<float>(std::pow(1.0 - amount, 16.0));
    // In each pass bin j is scaled by the level at bin 1 + (j - 1) * harmonic, so bin 5 looks at
    // bins 9, 13 and 17. A fundamental with strong overtones therefore loses less than an overtone
    // with little above it.
    for (int harmonic = 2; harmonic <= 4; ++harmonic) {
        m[0] *= keep;
        int j = 1;
        for (; j < count && 1 + (j - 1) * harmonic < count; ++j)
            m[j] *= (1.0f - keep) * copy[1 + (j - 1) * harmonic] + keep;
        // Bins whose multiple lies past the end count as having none.
        for (; j < count; ++j)
            m[j] *= keep;
    }
    float newLargest = m[0];
    for (int i = 1; i < count; ++i)
        newLargest = std::max(newLargest, m[i]);
    // Brings the peak back to its earlier level, so only the balance between bins changes. A
    // vanished spectrum is skipped to avoid dividing by almost zero.
    if (newLargest > 1e-20f)
        VectorMultiplyScalar(m, count, largest / newLargest);
}

// ---- post-processing ----

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::PostProcessor::Process(float* values) const {
    // Octaves per display bin: 9.9658 octaves (20 Hz to 20 kHz) over 1024 bins.
    constexpr double OctavesPerBin = 0.0097322265625;
    // Null settings switch their stage off. A slope of 3 dB per octave is about 0.029 dB per bin,
    // or nearly 30 dB across the display.
    if (slope && std::fabs(*slope) >= 0.0001)
        ApplySlopeTilt(values, DisplayBins, std::pow(10.0, *slope * OctavesPerBin * 0.05));
    if (gain)
        VectorMultiplyScalar(values, DisplayBins, static_cast<float>(std::pow(10.0, *gain * 0.05)));
    // Smoothing comes last, on the tilted and scaled values, and works in place. A half width of 1
    // or less is skipped.
    if (smoothing && smoothing->GetHalfWidth() > 1) {
        if (analyticalSmoothing && *analyticalSmoothing)
            smoothing->ApplyAnalytical(values, values, DisplayBins);
        else
            smoothing->Apply(values, values, DisplayBins, true);
    }
}

// Multiplies bin i by x to the power i, so bin 0 keeps its value: x = 1.01 gives the factors 1,
// 1.01, 1.0201. The power is kept in double so that rounding does not build up over many bins.
void ApplySlopeTilt(float* values, int count, double x) noexcept {
    if (std::fabs(x - 1.0) < 1e-50)
        return;
    double power = 1.0;
    for (int i = 0; i < count; ++i) {
        values[i] = static_cast<float>(values[i] * power);
        power *= x;
    }
}

// The member definitions are in this source file, so another sample type or display width needs
// its own instantiation here to link.
template class TwSpectralAnalyzerT<float, 1024>;
