// The analyzer's analysis pipeline: engine configuration, channel pipelines with their band
// decimation and frame step, and the smoothing kernel of the display values.
#include "dsp/spectral_analyzer.h"

#include "dsp/vector.h"
#include "foundation/core/exception.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// Input rates above this are decimated before analysis, to rates of at least DecimatedRate.
constexpr double DecimationThreshold = 100000.0;
// Quotients are truncated and rounded to powers of two against this rate, so it is the lower bound
// that a decimated analysis rate keeps.
constexpr double DecimatedRate = 50000.0;
// The input decimation's anti-alias low-pass: Butterworth of order 2 x 3 at 24.9 kHz.
constexpr double AntiAliasFrequency = 24900.0;
constexpr int AntiAliasOrderIndex = 3;
// Added to the packed spectrum before the magnitudes (denormal guard).
constexpr float SpectrumGuard = 1e-15f;
} // namespace

// ---- engine configuration ----

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::Configure(double rate, int fftSize,
                                                         double maxFrequency) {
    // All checks come before the lock and before the first assignment, so a call that throws
    // leaves the previous configuration as it was.
    if (fftSize < MinFFTSize || fftSize > MaxFFTSize ||
        !std::has_single_bit(static_cast<unsigned>(fftSize)))
        TwThrow("Invalid FFT size.");
    // Written as a negated comparison so that a NaN rate fails it too.
    if (!(rate > 0.0) || !std::isfinite(rate))
        TwThrow("Invalid sample rate.");
    TwLocker locker(engineLock);

    inputRate = rate;
    int factor = 1;
    if (rate > DecimationThreshold) {
        // The factor becomes the largest power of two that keeps the rate at DecimatedRate or
        // above. For 192000 Hz the quotient truncates to 3 and rounds up to 4; 192000 / 4 = 48000
        // is too low, so it is halved to 2 and the analysis runs at 96000 Hz. One halving is
        // enough, because rounding up less than doubles the factor.
        factor = static_cast<int>(rate / DecimatedRate);
        if (factor > 2)
            factor = static_cast<int>(std::bit_ceil(static_cast<unsigned>(factor)));
        if (rate / factor < DecimatedRate)
            factor /= 2;
        antiAlias.SetButterworth(TwAudioFilters::LowPass, static_cast<float>(AntiAliasFrequency),
                                 static_cast<float>(rate), AntiAliasOrderIndex);
    }
    decimationFactor = factor;
    analysisRate = rate / factor;

    fft.SetSize(fftSize);
    // The window is rebuilt only when its length or type changes; the attenuation has to be set
    // before Build for it to count in that build.
    if (window.GetSize() != fftSize || window.GetType() != windowType) {
        window.SetAttenuation(170.0);
        window.Build(fftSize, windowType, false);
    }
    // Dividing by the sum of the window values takes the window's own gain and length out of the
    // magnitudes. A zero sum falls back to 1 to avoid the division by zero.
    magnitudeScale = window.GetSum() != 0.0f ? 1.0f / window.GetSum() : 1.0f;
    // These two work buffers belong to the engine and are shared by its channel pipelines, so two
    // pipelines must not run Step at the same time.
    fftWork.assign(static_cast<std::size_t>(fftSize), 0.0f);
    magnitudes.assign(static_cast<std::size_t>(fftSize / 2), 0.0f);

    // The display ends at half the analysis rate at the latest, in whole hertz, since there are no
    // bins above it.
    const double upper =
        std::min(maxFrequency, static_cast<double>(static_cast<int>(analysisRate) / 2));
    wholeRange.Set(fftSize, analysisRate, 20.0, upper, DisplayBins);
    // Band b covers BandBorders[b + 2] to BandBorders[b], both included, so it shares the stretch
    // from BandBorders[b + 2] to BandBorders[b + 1] with band b + 1. The last band has no border
    // two further on and starts at display bin 0. Each band runs at half the rate of the one
    // before, hence the shift.
    for (int band = 0; band < BandCount; ++band) {
        const int first = band + 2 <= BandCount ? BandBorders[band + 2] : 0;
        const int last = BandBorders[band];
        // A band shows exactly the whole range's display frequencies of its bins, so that the
        // bands agree where they are blended.
        bandMaps[band].SetSection(wholeRange, first, last - first + 1, fftSize,
                                  analysisRate / (1 << band));
    }
    // Cut-off relative to the rate of the level being decimated.
    bandLowPass.SetButterworth(TwAudioFilters::LowPass, BandFilterCutoff, 1.0,
                               BandFilterOrderIndex);
}

// ---- channel pipeline ----

template <typename Sample, int DisplayBins>
TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::ChannelPipeline(
    TwSpectralAnalyzerT& owner)
    : engine(owner) {}

template <typename Sample, int DisplayBins>
TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::~ChannelPipeline() {
    ReleaseBiquadStates(antiAliasStates, TwFilterCascade<float>::MaxSections);
}

// Tells whether this pipeline's buffers still fit the engine. After the engine is configured with
// another FFT size this is false until the pipeline's own Configure has run again.
template <typename Sample, int DisplayBins>
bool TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::IsReady() const noexcept {
    return configuredFFTSize > 0 && configuredFFTSize == engine.fft.GetSize() &&
           engine.window.GetSize() == configuredFFTSize &&
           static_cast<int>(levels[0].samples.size()) >= configuredFFTSize;
}

// Run this after the engine's Configure, because it reads the FFT size and the analysis rate from
// there. Processors are created or dropped first, as ConfigureBand then sets up the ones that
// exist.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::Configure(
    const PipelineSettings& settings) {
    // ConfigureBand and ClearBand take the same lock again while it is held here, so it has to be
    // re-entrant.
    TwLocker locker(lock);
    const int fftSize = engine.GetFFTSize();
    if (fftSize < MinFFTSize)
        TwThrow("Invalid FFT size.");

    averagingTime = settings.averagingTime > 0.0 ? settings.averagingTime : 0.0;
    // The hop stays at least four samples, so a frame always moves on.
    const double largestOverlap = 1.0 - 4.0 / fftSize;
    // A NaN or negative overlap ends up as 0, which means frames that follow each other without
    // sharing samples.
    const double overlap =
        settings.overlapFraction > 0.0 ? std::min(settings.overlapFraction, largestOverlap) : 0.0;
    superResolution = settings.superResolution;
    logMagnitudes = settings.logMagnitudes;
    // Clearing the two lowest bits rounds the kept part down to a multiple of four samples. With
    // 4096 points and an overlap of 0.75, 3072 samples stay and each frame takes in 1024 new ones.
    keptOverlap = static_cast<int>(fftSize * overlap) & ~3;
    configuredFFTSize = fftSize;
    readMagnitudes.assign(static_cast<std::size_t>(fftSize / 2), 0.0f);
    readCopy.assign(static_cast<std::size_t>(fftSize / 2), 0.0f);

    const int usedBands = superResolution ? BandCount : 1;
    // A processor that is still wanted is kept and only configured again; one whose kind is
    // switched off is destroyed here, which ends the life of pointers handed out by GetProcessor.
    for (int kind = 0; kind < KindCount; ++kind)
        for (int band = 0; band < usedBands; ++band) {
            if (!settings.kindMask[kind])
                processors[band][kind].reset();
            else if (!processors[band][kind])
                processors[band][kind] = CreateBlockProcessor(kind);
        }
    for (int band = 0; band < usedBands; ++band) {
        const double bandRate = engine.analysisRate / (1 << band);
        // The averaging time is turned into frames per band, so that all bands average over about
        // the same time. At 44100 Hz, 2048 points, overlap 0.75 and 0.1 s, band 0 gets 86.1 frames
        // per second and averages 8, band 1 gets 43.1 and averages 4. Slow bands still average at
        // least one frame.
        framesPerSecond[band] = bandRate / ((1.0 - overlap) * fftSize);
        const int frames = std::max(1, static_cast<int>(framesPerSecond[band] * averagingTime));
        ConfigureBand(band, frames, fftSize);
    }
    // Bands left over from an earlier super-resolution setup give back their memory and
    // processors.
    for (int band = usedBands; band < BandCount; ++band)
        ClearBand(band);

    ReleaseBiquadStates(antiAliasStates, TwFilterCascade<float>::MaxSections);
    for (auto& states : bandStates)
        ReleaseBiquadStates(states, TwFilterCascade<double>::MaxSections);
    decimationPhase = 0;
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::ConfigureBand(int band,
                                                                              int averagingFrames,
                                                                              int fftSize) {
    if (band < 0 || band >= BandCount)
        return;
    TwLocker locker(lock);
    Level& level = levels[band];
    // Buffers grow but never shrink here, so a buffer can be longer than the frame. Code that
    // needs the frame length has to use configuredFFTSize, not the buffer's size.
    if (static_cast<int>(level.samples.size()) < fftSize)
        level.samples.resize(static_cast<std::size_t>(fftSize), 0.0f);
    level.fill = 0;
    // The last band feeds no further band and therefore needs no low-pass buffer.
    if (superResolution && band < BandCount - 1 &&
        static_cast<int>(level.lowPassed.size()) < fftSize)
        level.lowPassed.resize(static_cast<std::size_t>(fftSize), 0.0f);
    for (auto& processor : processors[band])
        if (processor)
            processor->Configure(averagingFrames, fftSize, &framesPerSecond[band]);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::ClearBand(int band) {
    if (band < 0 || band >= BandCount)
        return;
    TwLocker locker(lock);
    Level& level = levels[band];
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::vector<float>().swap(level.samples);
    std::vector<float>().swap(level.lowPassed);
    level.fill = 0;
    for (auto& processor : processors[band])
        processor.reset();
}

// Only the processors start over; samples already gathered in the levels and the filter states
// stay, so the next frame comes without a gap.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::ResetProcessors() {
    TwLocker locker(lock);
    for (auto& row : processors)
        for (auto& processor : row)
            if (processor)
                processor->Reset();
}

// Null and already registered listeners are ignored, so a listener is called once per frame. The
// pipeline stores the bare pointer and does not own it: remove the listener before it is
// destroyed.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::AddListener(Listener* listener) {
    TwLocker locker(lock);
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::RemoveListener(Listener* listener) {
    TwLocker locker(lock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// The result is null for an index out of range or a kind that is switched off. The pipeline keeps
// ownership, and no lock is taken, so the pointer is good only until Configure or ClearBand drops
// the processor.
template <typename Sample, int DisplayBins>
auto TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::GetProcessor(
    int band, int kind) const noexcept -> BlockProcessor* {
    if (band < 0 || band >= BandCount || kind < 0 || kind >= KindCount)
        return nullptr;
    return processors[band][kind].get();
}

template <typename Sample, int DisplayBins>
int TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::GetLevelFill(
    int level) const noexcept {
    return level >= 0 && level < BandCount ? levels[level].fill : 0;
}

// This is the buffer's length, which can exceed the current FFT size after a change to a smaller
// one.
template <typename Sample, int DisplayBins>
int TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::GetLevelCapacity(
    int level) const noexcept {
    return level >= 0 && level < BandCount ? static_cast<int>(levels[level].samples.size()) : 0;
}

template <typename Sample, int DisplayBins>
double TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::GetFramesPerSecond(
    int band) const noexcept {
    return band >= 0 && band < BandCount ? framesPerSecond[band] : 0.0;
}

// Needs a configured pipeline. Input of any length is cut at frame ends, and Step lowers the fill
// to the kept overlap, which makes room for the rest. With 2048 points, 1536 kept, a fill of 1000
// and 1200 new samples, 1048 complete the frame, Step leaves 1536 and the last 152 bring the fill
// to 1688.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::AppendToLevel0(const float* samples,
                                                                               int n) noexcept {
    Level& level = levels[0];
    const int fftSize = configuredFFTSize;
    while (n > 0) {
        const int take = std::min(n, fftSize - level.fill);
        VectorCopy(level.samples.data() + level.fill, samples, take);
        level.fill += take;
        samples += take;
        n -= take;
        if (level.fill >= fftSize)
            Step(0);
    }
}

// Analyses one full frame of a level: feeds the next band, computes the windowed magnitudes, hands
// them to the processors and slides the frame on.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::ChannelPipeline::Step(int level) noexcept {
    const int fftSize = configuredFFTSize;
    const int kept = keptOverlap;
    const int fresh = fftSize - kept;
    Level& current = levels[level];
    float* frame = current.samples.data();

    // Every second new sample goes on to the next band, after a low-pass that keeps what the
    // half rate would fold back into the band's display range out of it.
    if (superResolution && level < BandCount - 1) {
        // The next band must be fed before this level touches the engine's work buffers: a nested
        // Step uses the same buffers and would overwrite this level's spectrum. The low-passed
        // samples are safe from that, as each level has its own buffer.
        Level& next = levels[level + 1];
        float* lowPassed = current.lowPassed.data();
        // Only the new samples are filtered. The kept ones went through in earlier frames, and
        // passing them again would disturb the filter's running state.
        engine.bandLowPass.Process(bandStates[level], frame + kept, lowPassed, fresh);
        // The number of new samples is even, so taking every second one continues the same
        // alternation from frame to frame. A nested Step lowers next.fill, so the write position
        // stays inside the buffer.
        for (int i = 0; i < fresh; i += 2) {
            next.samples[static_cast<std::size_t>(next.fill++)] = lowPassed[i];
            if (next.fill >= fftSize)
                Step(level + 1);
        }
    }

    float* work = engine.fftWork.data();
    VectorMultiply(work, frame, engine.window.GetValues(), fftSize);
    engine.fft.Forward(work);
    VectorAddScalar(work, fftSize, SpectrumGuard);
    work[1] = 0.0f; // the packed Nyquist value

    const int bins = fftSize / 2;
    float* magnitude = engine.magnitudes.data();
    // The first packed value is the purely real bin 0, so its magnitude is an absolute value; the
    // bins from 1 on are pairs of real and imaginary parts, bin k at 2k and 2k + 1.
    magnitude[0] = std::fabs(work[0]);
    for (int k = 1; k < bins; ++k)
        magnitude[k] = std::sqrt(work[2 * k] * work[2 * k] + work[2 * k + 1] * work[2 * k + 1]);
    // Scaling has to precede the logarithm, after which it would need an addition instead. The
    // lower limit below keeps the logarithm finite for silent bins.
    VectorMultiplyScalar(magnitude, bins, engine.magnitudeScale);
    if (logMagnitudes)
        for (int k = 0; k < bins; ++k)
            magnitude[k] = std::log(std::max(magnitude[k], MinimumMagnitude));

    // A processor set up for another number of bins is passed over, so it does not read a spectrum
    // of the wrong length.
    for (auto& processor : processors[level])
        if (processor && processor->GetBinCount() == bins)
            processor->Process(magnitude);

    // Source and target overlap when more than half the frame is kept, which memmove allows and
    // memcpy does not.
    std::memmove(frame, frame + fresh, static_cast<std::size_t>(kept) * sizeof(float));
    current.fill = kept;

    // Listeners hear about level 0 only, once per hop, after the deeper bands fed by this frame
    // are done. OnFrame must not add or remove listeners, as that would invalidate this loop's
    // iterators.
    if (level == 0)
        for (Listener* listener : listeners)
            listener->OnFrame();
}

// ---- smoothing kernel ----

template <typename Sample, int DisplayBins>
TwSpectralAnalyzerT<Sample, DisplayBins>::SmoothingKernel::SmoothingKernel() {
    SetWidth(1.0);
}

// Builds a Gaussian of 2 half + 1 taps with exp(-(2k / width)^2) at distance k. As half is at
// least the width, the outermost taps are at most exp(-4), about 0.018. Width 1 gives three taps,
// about 0.018, 0.965 and 0.018 once normalised.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::SmoothingKernel::SetWidth(double width, int count) {
    if (!(width > 0.0))
        width = 1.0;
    count = std::max(count, 1);
    const int half = std::max(1, static_cast<int>(std::ceil(width)));
    halfWidth = half;
    taps.assign(static_cast<std::size_t>(2 * half + 1), 0.0f);
    taps[half] = 1.0f;
    double sum = 1.0;
    for (int k = 1; k <= half; ++k) {
        const double x = 2.0 * k / width;
        const double tap = std::exp(-x * x);
        taps[half - k] = taps[half + k] = static_cast<float>(tap);
        sum += 2.0 * tap;
    }
    // The sum before normalising is kept because ApplyAnalytical needs it to get back to a centre
    // tap of 1.
    tapSum = sum;
    // With taps that add up to 1, a constant curve passes unchanged.
    for (float& tap : taps)
        tap = static_cast<float>(tap / sum);

    work.assign(static_cast<std::size_t>(count + 2 * half), 0.0f);
    // Zero keeps Apply on the direct form until a kernel spectrum for a given count is ready.
    preparedCount = 0;
    if (half >= FFTFormMinimumHalfWidth) {
        // The length holds the extended input, so the wrap-around of the circular convolution
        // falls only on the first 2 half values, which Apply skips. A count of 1024 with half 40
        // needs 1104 and gets 2048.
        const int length = static_cast<int>(std::bit_ceil(static_cast<unsigned>(count + 2 * half)));
        fft.SetSize(length);
        kernelSpectrum.assign(static_cast<std::size_t>(length), 0.0f);
        std::copy(taps.begin(), taps.end(), kernelSpectrum.begin());
        fft.Forward(kernelSpectrum.data());
        work.resize(static_cast<std::size_t>(std::max(length, count + 2 * half)), 0.0f);
        preparedCount = count;
    } else {
        fft.Release();
        kernelSpectrum.clear();
    }
}

// Copies the input into the work buffer with its first and last values repeated outwards, so the
// smoothing does not pull the ends towards zero. It needs count of at least 1 and length of at
// least half + count.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::SmoothingKernel::Extend(const float* in, int count,
                                                                       int length) {
    const int half = halfWidth;
    if (static_cast<int>(work.size()) < length)
        work.resize(static_cast<std::size_t>(length));
    float* e = work.data();
    VectorSet(e, half, in[0]);
    VectorCopy(e + half, in, count);
    VectorSet(e + half + count, length - half - count, in[count - 1]);
}

// Both forms read from the extended copy, so out may be the same array as in. The FFT form is used
// only for the count SetWidth prepared; another count takes the direct form with the same taps.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::SmoothingKernel::Apply(float* out, const float* in,
                                                                      int count, bool allowFFT) {
    if (count < 1)
        return;
    const int half = halfWidth;
    if (allowFFT && half >= FFTFormMinimumHalfWidth && count == preparedCount) {
        const int length = fft.GetSize();
        Extend(in, count, length);
        float* e = work.data();
        fft.Forward(e);
        VectorAddScalar(e, length, SpectrumGuard);
        // The first two packed values are two separate real bins, the lowest and the Nyquist one,
        // so they are multiplied singly and not as a complex pair.
        e[0] *= kernelSpectrum[0];
        e[1] *= kernelSpectrum[1];
        VectorComplexMultiply(e + 2, e + 2, kernelSpectrum.data() + 2, length / 2 - 1);
        fft.Transform(e);
        // The result sits 2 half values in: half from the extension in front and half from the
        // kernel's own delay.
        VectorCopy(out, e + 2 * half, count);
        return;
    }
    Extend(in, count, count + 2 * half);
    const float* e = work.data();
    // Each output i sums taps[k] * e[i + k]; the centre tap, k = half, meets in[i]. The loop runs
    // over taps outside and values inside, so each pass is one vector operation.
    VectorScale(out, e, count, taps[0]);
    for (int k = 1; k <= 2 * half; ++k)
        VectorMultiplyAdd(out, e + k, count, taps[static_cast<std::size_t>(k)]);
}

// Takes the largest weighted neighbour where Apply takes the sum, so a lone positive peak keeps
// its height and gains Gaussian flanks.
template <typename Sample, int DisplayBins>
void TwSpectralAnalyzerT<Sample, DisplayBins>::SmoothingKernel::ApplyAnalytical(float* out,
                                                                                const float* in,
                                                                                int count) {
    if (count < 1)
        return;
    const int half = halfWidth;
    Extend(in, count, count + 2 * half);
    const float* e = work.data();
    VectorScale(out, e, count, taps[0]);
    for (int k = 1; k <= 2 * half; ++k) {
        const float tap = taps[static_cast<std::size_t>(k)];
        for (int i = 0; i < count; ++i)
            out[i] = std::max(out[i], tap * e[i + k]);
    }
    // Undoes the normalising of the taps, which gives the centre weight 1 again.
    VectorMultiplyScalar(out, count, static_cast<float>(tapSum));
}

// The template bodies are in this source file, so another sample type or number of display bins
// needs its own instantiations here to link.
template void TwSpectralAnalyzerT<float, 1024>::Configure(double, int, double);
template class TwSpectralAnalyzerT<float, 1024>::ChannelPipeline;
template class TwSpectralAnalyzerT<float, 1024>::SmoothingKernel;
