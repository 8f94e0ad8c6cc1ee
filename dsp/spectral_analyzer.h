// TwSpectralAnalyzerT: the spectrum analyzer engine with its channel pipelines, processor kinds,
// display read-out and post-processing.
#pragma once

#include "dsp/fft.h"
#include "dsp/filter_cascade.h"
#include "dsp/frequency_axis.h"
#include "dsp/signal_window.h"
#include "foundation/event/event.h"
#include "foundation/sync/lock.h"

#include <memory>
#include <type_traits>
#include <vector>

// Processor kinds of a pipeline band.
enum TwSpectralAnalyzerProcessorKind : int {
    TwAnalyzerKindAverage = 0,
    TwAnalyzerKindAverageInfinite = 1,
    TwAnalyzerKindMaximum = 2,
    TwAnalyzerKindMaximumInfinite = 3,
};

// Audio comes in per host block into one or two channel pipelines, which frame, window and
// transform it (optionally in five octave-spaced bands, "super-resolution") and feed up to four
// processor kinds per band over natural-log magnitudes. The read-out turns a processor's state
// into DisplayBins linear magnitudes spaced logarithmically from 20 Hz.
//
// Threads: Configure and the pipelines' configuration run on the thread that applies the
// settings (the GUI thread) and allocate. Feed, FeedSilence and FeedChannels run on the audio
// thread: noexcept, no allocation, and no waiting: they take the engine lock and the pipeline
// lock with a short bounded try (a few microseconds) and drop the block from the analysis when a
// lock stays busy (a reconfiguration is running). ReadSpectrum runs on the GUI thread; it holds
// the pipeline lock only while it copies a processor's state.
template <typename Sample, int DisplayBins>
class TwSpectralAnalyzerT : public TwEventTarget {
    static_assert(std::is_same_v<Sample, float> && DisplayBins == 1024,
                  "the engine is built for float samples and 1024 display bins");

public:
    static constexpr int DisplayBinCount = DisplayBins;
    static constexpr int BandCount = 5;
    static constexpr int KindCount = 4;
    // Smallest magnitude and its natural logarithm (ln 1e-10), the lowest log-domain value.
    static constexpr float MinimumMagnitude = 1e-10f;
    static constexpr float LogFloor = -23.02585093f;
    // Display-bin borders of the bands, from band 0 down: band b covers
    // BandBorders[b + 2] .. BandBorders[b] (band 0: 613 .. 1023, band 4: 0 .. 203).
    static constexpr int BandBorders[6] = {1023, 818, 613, 408, 203, 0};
    // Largest and smallest FFT length the engine accepts.
    static constexpr int MaxFFTSize = 65536;
    static constexpr int MinFFTSize = 16;

    using DisplayBinMap = TwFrequencyAxis;

    // Told after each level-0 analysis frame of the pipeline it is registered with; called on the
    // audio thread with the pipeline lock held, so it may take only its own short locks.
    class Listener {
    public:
        virtual void OnFrame() = 0;

    protected:
        Listener() = default;
        ~Listener() = default;
    };

    // One processor over H = N / 2 log magnitudes. Configure allocates; the rest does not.
    class BlockProcessor {
    public:
        virtual ~BlockProcessor() = default;
        // averagingFrames d (moving average), FFT length N, the band's frames per second.
        virtual void Configure(int averagingFrames, int fftSize, const double* framesPerSecond) = 0;
        virtual void Reset() noexcept = 0;
        // frame: GetBinCount() values.
        virtual void Process(const float* frame) noexcept = 0;
        // out: GetBinCount() values.
        virtual void Read(float* out) const noexcept = 0;
        int GetBinCount() const noexcept { return binCount; }

    protected:
        int binCount = 0;
    };

    // Mean of the last d frames (sum / filled, so the first frame already reads its own value).
    class BlockProcessorAverage final : public BlockProcessor {
    public:
        void Configure(int averagingFrames, int fftSize, const double* framesPerSecond) override;
        void Reset() noexcept override;
        void Process(const float* frame) noexcept override;
        void Read(float* out) const noexcept override;
        int GetAveragingFrames() const noexcept { return frameCount; }

    private:
        std::vector<float> sum;
        std::vector<float> ring; // frameCount frames of binCount values
        int frameCount = 0;
        int position = 0;
        int filled = 0;
    };

    // Mean of every frame since the last reset.
    class BlockProcessorAverageInfinite final : public BlockProcessor {
    public:
        void Configure(int averagingFrames, int fftSize, const double* framesPerSecond) override;
        void Reset() noexcept override;
        void Process(const float* frame) noexcept override;
        void Read(float* out) const noexcept override;

    private:
        std::vector<float> sum;
        int count = 0;
    };

    // What both peak holds share: the held values, which start and reset far below every log
    // magnitude, and their read-out (a copy of them).
    class BlockProcessorHold : public BlockProcessor {
    public:
        void Reset() noexcept override;
        void Read(float* out) const noexcept override;

    protected:
        // H = N / 2; the held values start again when H changed. Allocates.
        void ConfigureHeld(int fftSize);

        std::vector<float> held;
    };

    // Peak hold falling by one neper (8.686 dB) per second of analysed frames.
    class BlockProcessorMaximum final : public BlockProcessorHold {
    public:
        void Configure(int averagingFrames, int fftSize, const double* framesPerSecond) override;
        void Process(const float* frame) noexcept override;

    private:
        float decay = 0.0f;
    };

    // Peak hold without decay.
    class BlockProcessorMaximumInfinite final : public BlockProcessorHold {
    public:
        void Configure(int averagingFrames, int fftSize, const double* framesPerSecond) override;
        void Process(const float* frame) noexcept override;
    };

    // Kinds 1, 2, 3 as named; 0 and every other value give the moving average.
    static std::unique_ptr<BlockProcessor> CreateBlockProcessor(int kind);

    // What a pipeline is configured from (built from the analyzer settings).
    struct PipelineSettings {
        double averagingTime = 0.1;    // seconds
        double overlapFraction = 0.75; // 1 - 1 / Overlap, in [0, 1)
        bool superResolution = false;
        bool logMagnitudes = true;
        bool kindMask[KindCount] = {true, false, false, false};
    };

    // The per-channel analysis record: level frames, processors per band and kind, listeners and
    // the read-out scratch, all guarded by its lock.
    class ChannelPipeline {
    public:
        explicit ChannelPipeline(TwSpectralAnalyzerT& engine);
        ~ChannelPipeline();
        ChannelPipeline(const ChannelPipeline&) = delete;
        ChannelPipeline& operator=(const ChannelPipeline&) = delete;

        // Under the lock, with N the engine's FFT length: flags, kept overlap, processors by the
        // kind mask (all five bands with super-resolution, else band 0 and bands 1-4 cleared),
        // and each band configured with its averaging frames. Allocates.
        void Configure(const PipelineSettings& settings);
        // Level band's buffer grows to N (never shrinks), its fill becomes 0, its processors
        // are reconfigured with (d, N) and the band's frames per second.
        void ConfigureBand(int band, int averagingFrames, int fftSize);
        // Frees level band's buffer and deletes its processors.
        void ClearBand(int band);
        // Under the lock, Reset of every existing processor.
        void ResetProcessors();

        // Listeners are not owned; register them while nothing feeds the pipeline.
        void AddListener(Listener* listener);
        void RemoveListener(Listener* listener);

        TwLock& GetLock() noexcept { return lock; }
        int GetKeptOverlap() const noexcept { return keptOverlap; }
        bool IsSuperResolution() const noexcept { return superResolution; }
        bool HasLogMagnitudes() const noexcept { return logMagnitudes; }
        double GetAveragingTime() const noexcept { return averagingTime; }
        // The processor of a band and kind, null when off (or out of range).
        BlockProcessor* GetProcessor(int band, int kind) const noexcept;
        // Samples level `level` holds now and the size of its buffer.
        int GetLevelFill(int level) const noexcept;
        int GetLevelCapacity(int level) const noexcept;
        double GetFramesPerSecond(int band) const noexcept;

    private:
        friend class TwSpectralAnalyzerT;

        struct Level {
            std::vector<float> samples; // the frame being filled
            int fill = 0;
            std::vector<float> lowPassed; // the new part of the frame, low-passed for the next band
        };

        // Appends samples (at the analysis rate) to level 0, stepping at every full frame.
        // Lock held; the pipeline is configured for the engine's FFT length.
        void AppendToLevel0(const float* samples, int n) noexcept;
        // One analysis frame of a level (lock held).
        void Step(int level) noexcept;
        bool IsReady() const noexcept;

        TwSpectralAnalyzerT& engine;
        TwLock lock;
        double averagingTime = 0.0;
        int keptOverlap = 0;
        bool superResolution = false;
        bool logMagnitudes = true;
        int configuredFFTSize = 0; // N the pipeline was configured for; 0 before
        Level levels[BandCount];
        std::unique_ptr<BlockProcessor> processors[BandCount][KindCount];
        double framesPerSecond[BandCount] = {};
        std::vector<Listener*> listeners;
        // Read-out scratch (GUI thread): magnitudes, the deharmonize copy, one band's bins.
        std::vector<float> readMagnitudes;
        std::vector<float> readCopy;
        float readBand[DisplayBins] = {};
        // Anti-alias cascade states of the input decimation and the position of the next kept
        // sample within the decimation factor.
        TwBiquadState antiAliasStates[TwFilterCascade<float>::MaxSections];
        int decimationPhase = 0;
        // Low-pass states of the band decimation (levels 0-3).
        TwBiquadState bandStates[BandCount - 1][TwFilterCascade<double>::MaxSections];
    };

    // The graphs' post-processing steps; every reference is set by the owner and may be null (the
    // step is then skipped). Nothing is owned.
    class SmoothingKernel;
    struct PostProcessor {
        const double* slope = nullptr;       // dB per octave
        const double* gain = nullptr;        // dB
        const double* deharmonize = nullptr; // 0 .. 1, passed to the read-out by the graphs
        SmoothingKernel* smoothing = nullptr;
        const bool* analyticalSmoothing = nullptr;
        const bool* normalize = nullptr;
        float* commonMaximum = nullptr;

        // Slope tilt, gain and smoothing of DisplayBins values in place (GUI thread).
        void Process(float* values) const;
    };

    // Gaussian smoothing of the display values: half-width n = ceil(width), taps
    // e^(-(2k / width)^2) for k = -n .. n, normalised to sum 1 (the sum S before that is kept).
    class SmoothingKernel {
    public:
        // Width 1: half-width 1, which the post-processing treats as no smoothing.
        SmoothingKernel();
        // Builds the taps and prepares the FFT form for `count` values. Allocates.
        void SetWidth(double width, int count = DisplayBins);
        int GetHalfWidth() const noexcept { return halfWidth; }
        const std::vector<float>& GetTaps() const noexcept { return taps; }
        double GetTapSum() const noexcept { return tapSum; }

        // out[i] = sum over k of tap[k] * e[i + k], e = in extended by n copies of its first value
        // before and copies of its last value after; out may be in. The FFT form runs when
        // allowFFT is set and n > 30 and the form is prepared for count. Allocates only when
        // count exceeds what the kernel was prepared for.
        void Apply(float* out, const float* in, int count, bool allowFFT);
        // out[i] = S * max over k of tap[k] * e[i + k], so a constant input stays constant.
        void ApplyAnalytical(float* out, const float* in, int count);

    private:
        static constexpr int FFTFormMinimumHalfWidth = 31;
        void Extend(const float* in, int count, int length);

        int halfWidth = 1;
        std::vector<float> taps;
        double tapSum = 1.0;
        std::vector<float> work;
        TwFFT fft;
        std::vector<float> kernelSpectrum;
        int preparedCount = 0; // count the FFT form was prepared for; 0: none
    };

    TwSpectralAnalyzerT();
    ~TwSpectralAnalyzerT() override;
    TwSpectralAnalyzerT(const TwSpectralAnalyzerT&) = delete;
    TwSpectralAnalyzerT& operator=(const TwSpectralAnalyzerT&) = delete;

    // Sets the input rate (decimating rates above 100 kHz to 50 .. 100 kHz through a 6th-order
    // Butterworth low-pass at 24.9 kHz), the FFT length (a power of two from MinFFTSize to
    // MaxFFTSize, else TwException "Invalid FFT size."), the window, the buffers and the display
    // maps of the whole range (20 Hz to min(maxFrequency, rate / 2)) and of the five bands.
    // Pipelines must be configured again afterwards; until then they analyse nothing.
    void Configure(double inputRate, int fftSize, double maxFrequency);

    // The current spectrum of a pipeline's processor kind as DisplayBins linear magnitudes:
    // zeros when the kind has no processor (GUI thread).
    virtual void ReadSpectrum(ChannelPipeline& pipeline, int kind, float* out, double deharmonize);
    // Frequency-dependent weighting of the display values; nothing in the engine.
    virtual void ApplyPrefilter(float* spectrum);

    // Input at the input rate into one pipeline (through the decimation when D > 1).
    void Feed(ChannelPipeline& pipeline, const float* samples, int n) noexcept;
    // n samples of silence at the input rate.
    void FeedSilence(ChannelPipeline& pipeline, int n) noexcept;
    // One host block by channel mode (TwSpectralAnalyzerChannelMode): one channel goes to the
    // left pipeline; with two or more, 0 left <- channel 0, 1 left <- channel 1, 2 left <- the
    // mean of channels 0 and 1, 3 left <- 0 and right <- 1. right may be null outside mode 3.
    void FeedChannels(ChannelPipeline& left, ChannelPipeline* right, const float* const* channels,
                      int n, int channelCount, int channelMode) noexcept;

    // Display bins from H magnitudes m through the map's fractional bins r: geometric
    // interpolation m[j]^(1 - f) * m[j + 1]^f (j = truncate(r[i])) while r advances by at most one
    // FFT bin, then the maximum (or mean) of the m[k] with (r[i - 1] + r[i]) / 2 <= k <
    // (r[i] + r[i + 1]) / 2 (centred on the display bin); from a display bin whose range is empty
    // on (past Nyquist), 0. Writes map.GetCount() values.
    static void MapToDisplayBins(const DisplayBinMap& map, const float* magnitudes,
                                 int magnitudeCount, float* out, bool maximumMode) noexcept;
    // Log-domain band weights over DisplayBins values: rising over the band's lower overlap,
    // falling over its upper one, complementary with the neighbouring band.
    static void CrossfadeBand(int band, float* values) noexcept;
    // Removes harmonic structure: amount <= 1e-10 or a maximum <= 1e-5 does nothing; scratch
    // holds count floats.
    static void Deharmonize(float* magnitudes, float* scratch, int count, double amount) noexcept;

    double GetInputRate() const noexcept { return inputRate; }
    double GetAnalysisRate() const noexcept { return analysisRate; }
    int GetDecimationFactor() const noexcept { return decimationFactor; }
    int GetFFTSize() const noexcept { return fft.GetSize(); }
    float GetMagnitudeScale() const noexcept { return magnitudeScale; }
    const DisplayBinMap& GetDisplayMap() const noexcept { return wholeRange; }
    const DisplayBinMap& GetBandMap(int band) const noexcept { return bandMaps[band]; }
    const TwSignalWindow& GetWindow() const noexcept { return window; }
    // Type of the analysis window (TwSignalWindowType, Hann in a new engine); the window is
    // rebuilt with it by the next Configure.
    int GetWindowType() const noexcept { return windowType; }
    void SetWindowType(int type) noexcept { windowType = type; }
    // The level shown at the bottom of the graphs, in dB (-120 in a new engine).
    double GetFloor() const noexcept { return floor; }
    void SetFloor(double dB) noexcept { floor = dB; }
    // Guards the configuration; the feed takes it with a bounded try. Re-entrant.
    TwLock& GetEngineLock() noexcept { return engineLock; }

private:
    // Samples handled per pass of the decimation and the channel mix.
    static constexpr int ChunkSize = 512;
    // Band decimation low-pass: Butterworth of order 2 x BandFilterOrderIndex at this fraction of
    // the rate of the level it filters.
    static constexpr int BandFilterOrderIndex = 5;
    static constexpr double BandFilterCutoff = 0.2;

    void FeedLocked(ChannelPipeline& pipeline, const float* samples, int n) noexcept;

    std::vector<Listener*> listeners;
    double analysisRate = 44100.0;
    TwFFT fft;
    TwSignalWindow window;
    int windowType = TwSignalWindowHann;
    float magnitudeScale = 1.0f;
    std::vector<float> fftWork;
    std::vector<float> magnitudes;
    double floor = -120.0;
    DisplayBinMap wholeRange;
    DisplayBinMap bandMaps[BandCount];
    double inputRate = 44100.0;
    int decimationFactor = 1;
    float decimationScratch[ChunkSize] = {};
    float mixScratch[ChunkSize] = {};
    TwFilterCascade<float> antiAlias;
    TwFilterCascade<double> bandLowPass;
    TwLock engineLock;
};

extern template class TwSpectralAnalyzerT<float, 1024>;

using TwSpectralAnalyzer = TwSpectralAnalyzerT<float, 1024>;
// The analyzer's lock-guarded channel record.
using TwAnalyzerChannelRecord = TwSpectralAnalyzer::ChannelPipeline;

// values[i] *= x^i for i = 0 .. count - 1, the power accumulated by repeated multiplication;
// nothing when |x - 1| < 1e-50.
void ApplySlopeTilt(float* values, int count, double x) noexcept;
