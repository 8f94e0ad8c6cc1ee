// TwSpectralAnalyzerAdvanced: the spectrum analyzer engine as the plug-ins embed it, with its
// settings and their stored form, the four processor kinds per channel, the comparison curve, the
// sonogram settings, the frequency-dependent prefilter and the feed the owning effect calls.
#pragma once

#include "analyzer/analyzer_color.h"
#include "dsp/analyzer_settings.h"
#include "dsp/spectral_analyzer.h"
#include "envelopes/envelope.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TwStoreContext;
class TwGraphEditor;

// The settings fields are public members, written by the settings window and by Store (GUI
// thread, or the owner's state load under its processing lock); ApplySettings carries them into
// the engine under the engine lock. The audio thread only calls AddBlock and AdvanceFrames, which
// read the atomics below and otherwise go through the engine's bounded-try feed.
//
// The graphs are drawn elsewhere: this class keeps, per curve, the display record (GraphState)
// that UpdateGraphs computes and a drawing graph reads.
class TwSpectralAnalyzerAdvanced : public TwSpectralAnalyzer {
public:
    static constexpr int KindCount = TwSpectralAnalyzer::KindCount;
    static constexpr int ColorMapSize = 5;
    // Prefilter curve range: x in log10 Hz over 20 Hz .. 20 kHz, y in dB.
    static constexpr double PrefilterMinimumX = 1.3010299956639813;
    static constexpr double PrefilterMaximumX = 4.301029995663981;
    static constexpr double PrefilterMinimumY = -90.0;
    static constexpr double PrefilterMaximumY = 20.0;
    // Highest analysed frequency.
    static constexpr double MaximumFrequency = 20000.0;
    // The longest averaging the settings window and the analyzer's parameter offer, in seconds.
    static constexpr double MaximumAverageLength = 5.0;

    // What a drawing graph shows of one curve; written by ApplySettings and UpdateGraphs.
    struct GraphState {
        bool shown = false;
        bool fill = false;
        bool peaks = false;
        bool colorStrip = false;
        int stripIndex = 0;
        double alphaFactor = 1.0;
        // Without an own colour the style colour of styleColorIndex is used.
        bool hasOwnColor = false;
        TwAnalyzerColor ownColor;
        int styleColorIndex = 1;
    };

    // One processor kind (0 Average, 1 Average (infinite), 2 Maximum, 3 Maximum (infinite)).
    struct ProcessorSettings {
        bool enabled = false;
        bool fill = false;
        bool overrideColor = true;
        bool peaks = false;
        bool showColorValues = false; // "Show sonogram": the colour strip
        TwAnalyzerColor color;
        bool active = false; // the kind mask last applied
        GraphState left;
        GraphState right;
    };

    // A pipeline of another owner that ApplySettings configures along with the own ones; kind is
    // the processor kind registered with it (negative: all four).
    struct ExternalPipeline {
        ChannelPipeline* pipeline = nullptr;
        int kind = -1;
    };

    // A graph of another owner that the analyzer styles along with its own curves and measures
    // for the common maximum; registered with AddExternalGraph, not owned (GUI thread).
    class ExternalGraph {
    public:
        virtual ~ExternalGraph() = default;
        // Its display record: UpdateGraphs reads shown and colorStrip and writes alphaFactor
        // and stripIndex, under the engine lock.
        virtual GraphState& GetExternalState() noexcept = 0;
        // The common maximum its normalization divides by; it takes part in this analyzer's
        // measuring only when that is this analyzer's.
        virtual const float* GetNormalizingMaximum() const noexcept = 0;
        // Fetch, prefilter and post-processing: its largest value (engine lock held).
        virtual float Measure() = 0;
        // Takes what its next draw reads of the analyzer (engine lock held).
        virtual void CaptureDrawSettings() noexcept = 0;
    };

    // An owner whose parameters carry the averaging length and the smoothness (the analyzer
    // plug-in): the settings window hands it the user's change of either, and the owner makes
    // it its parameter's value, tells the host and applies it. Without one the window applies
    // the change to the analyzer itself. GUI thread.
    class ParameterOwner {
    public:
        virtual ~ParameterOwner() = default;
        // averageLength, or smoothness, holds the value the user chose.
        virtual void OnAverageLengthEdited() = 0;
        virtual void OnSmoothnessEdited() = 0;
    };

    // Shared with what shows the analyzer and may be kept past it (its graph editor): the
    // analyzer's destructor clears `analyzer` under `lock` before anything of it goes, so a
    // holder that takes the lock and finds it set may use the analyzer until it unlocks.
    struct Lifetime {
        std::mutex lock;
        TwSpectralAnalyzerAdvanced* analyzer = nullptr;
    };

    TwSpectralAnalyzerAdvanced();
    ~TwSpectralAnalyzerAdvanced() override;
    TwSpectralAnalyzerAdvanced(const TwSpectralAnalyzerAdvanced&) = delete;
    TwSpectralAnalyzerAdvanced& operator=(const TwSpectralAnalyzerAdvanced&) = delete;

    // GUI thread, or the owner's state load.

    // Under the engine lock: stores the settings into, or loads them from, the context's item
    // (attributes on the item, the sub-items "Prefiltering", "Processor0" .. "Processor3",
    // "Comparison", "Sonogram", "Colors"). Loading never fails on missing keys; a load then runs
    // SetSmoothness(smoothness). Loaded numbers are held within their fields' ranges.
    void Store(TwStoreContext& context);

    // Under the engine lock: configures the engine for the rate (FFT length 2048 with
    // super-resolution, else 1024 * 2^fftSize), rebuilds the prefilter weights and, with rebuild,
    // reconfigures the pipelines (restarting the averaging) and the shown flags; then
    // UpdateGraphs. Allocates; throws what the engine's configuration throws.
    void ApplySettings(double inputRate, bool rebuild);
    // Under the engine lock: the display fields of every graph, the external ones included, from
    // the appearance settings (no allocation).
    void UpdateGraphs();
    // Under the engine lock: smoothness = s and the smoothing kernel's width from it.
    void SetSmoothness(double s);
    // Under the engine lock: clears the accumulated averages and maxima of every pipeline.
    void Reset();

    // spectrum[i] *= weights[i] for the display bins when the prefilter is active and the
    // analyzer or the sonogram was enabled at the last ApplySettings.
    void ApplyPrefilter(float* spectrum) override;

    // The rate the engine was last configured with (44100 before the first ApplySettings).
    double GetAppliedRate() const noexcept { return appliedRate; }
    // The rate the owner reports; ApplySettings is not run by it.
    void SetSampleRate(double rate) noexcept { sampleRate = rate; }
    double GetSampleRate() const noexcept { return sampleRate; }

    // Handlers of the analyzer buttons and the settings window; each swallows a TwException
    // (and reports any other failure) so the GUI goes on.
    void OnEnable();          // ApplySettings(rate, true) after `enabled` changed
    void OnSonogramEnable();  // ApplySettings(rate, true) after `sonogramEnabled` changed
    void OnReset();           // Reset
    void ReapplyQuick();      // ApplySettings(rate, false)
    void ReapplyFull();       // ApplySettings(rate, true)
    void SmoothnessChanged(); // SetSmoothness(smoothness)

    // Graphs and pipelines of other owners; not owned. Each takes the engine lock.
    void AddExternalPipeline(ChannelPipeline* pipeline, int kind);
    void RemoveExternalPipeline(ChannelPipeline* pipeline);
    void AddExternalGraph(ExternalGraph* graph);
    void RemoveExternalGraph(ExternalGraph* graph);
    // The registered graphs, in order (read under the engine lock).
    const std::vector<ExternalGraph*>& GetExternalGraphs() const noexcept { return externalGraphs; }

    // The record that tells a holder whether this analyzer still exists (any thread).
    std::shared_ptr<Lifetime> GetLifetime() const noexcept { return lifetime; }

    // The settings record the engine helpers of dsp/analyzer_settings.h take.
    TwAnalyzerSettings GetEngineSettings() const;

    // True when the prefilter is in use and the weights per display bin.
    bool IsPrefilterActive() const noexcept { return prefilterActive; }
    const float* GetPrefilterWeights() const noexcept { return prefilterWeights; }
    // The smoothing kernel the curves' post-processing uses.
    SmoothingKernel& GetSmoothingKernel() noexcept { return smoothingKernel; }
    // The post-processing shared by every curve (references into this analyzer).
    const PostProcessor& GetPostProcessor() const noexcept { return postProcessor; }
    ChannelPipeline& GetLeftPipeline() noexcept { return leftPipeline; }
    ChannelPipeline& GetRightPipeline() noexcept { return rightPipeline; }
    // Channel mode of the pipelines since the last rebuild.
    int GetWorkingChannelMode() const noexcept { return workingChannelMode.load(); }
    bool IsAppliedEnabled() const noexcept { return appliedEnabled.load(); }
    bool IsAppliedSonogramEnabled() const noexcept { return appliedSonogramEnabled.load(); }

    // Audio thread: noexcept, no allocation, no waiting.

    // One host block of channelCount channels: analysed only while the analyzer or its sonogram
    // runs (as last applied), `freeze` is off, and a graph editor is attached or
    // enableWhenHidden is set. Channels go to the pipelines by the working channel mode.
    void AddBlock(const float* const* channels, int frames, int channelCount) noexcept;
    // Moves the analysis on by frames of silence, under the same conditions.
    void AdvanceFrames(int frames) noexcept;

    // Settings (initial values are those of a new analyzer).
    bool enabled = true;
    bool useSideChain = false;
    bool pre = false;
    bool superResolution = false;
    int resolutiondB = -60;
    int fftSize = TwAnalyzerFFT4096;                // TwSpectralAnalyzerFFTSize
    int overlap = 4;                                // frames per FFT length
    int windowType = TwSignalWindowHann;            // TwSignalWindowType
    double slope = 3.0;                             // dB per octave
    double gain = 0.0;                              // dB
    double deharmonize = 0.0;                       // 0 .. 1
    double averageLength = 0.1;                     // seconds
    double smoothness = 0.01;                       // 0 .. 0.2 of the display bins
    int analyzerChannelMode = TwAnalyzerChannelMix; // TwSpectralAnalyzerChannelMode
    TwEnvelope prefilter;                           // two end points at 0 dB
    double depth = 1.0;                             // prefilter depth, 0 .. 1
    std::atomic<bool> freeze{false};                // the feed is ignored while set
    bool normalize = true;
    // The settings window shows the copy buttons, the comparison group and the paste button.
    bool comparisonOffered = true;
    bool mainAxes = true;
    bool rightLevelAxis = false;
    ProcessorSettings processors[KindCount];
    int styleColorIndex = 1;
    double alpha = 1.0;
    // Comparison curve.
    float comparisonSpectrum[DisplayBinCount] = {};
    bool comparisonEnable = false;
    bool comparisonFill = false;
    bool comparisonOverrideColor = true;
    bool comparisonPeaks = false;
    bool comparisonShowColorValues = false;
    TwAnalyzerColor comparisonColor{172, 0, 0};
    GraphState comparisonGraph;
    // Sonogram.
    bool sonogramEnabled = false;
    double sonogramAlpha = 1.0;
    double sonogramAlphaFactor = 1.0; // sonogramAlpha * alpha, set by UpdateGraphs
    bool sonogramShown = false;
    TwAnalyzerColor colorMap[ColorMapSize] = {
        {0, 0, 0, 0}, {0, 0, 0, 128}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    bool maximizedSmoothing = false;
    // Not stored: the owner keeps feeding the analyzer while no editor is shown.
    std::atomic<bool> enableWhenHidden{false};
    // The owner's editor layout mode, supplied by the owner and read by the settings window to
    // choose its grid (6 columns in the full form when it holds 1); not owned.
    int* layoutMode = nullptr;
    // The owner of the averaging and smoothness parameters, or null; not owned.
    ParameterOwner* parameterOwner = nullptr;
    // Set while a graph editor shows the analyzer (the owner clears it when the editor closes).
    std::atomic<TwGraphEditor*> graphEditor{nullptr};
    // Largest measured value of the shown graphs.
    float commonMaximum = 0.0f;

private:
    void ApplySettingsLocked(double inputRate, bool rebuild);
    void RebuildPrefilterWeights();
    void RebuildPipelines();
    bool IsFeeding() const noexcept;

    ChannelPipeline leftPipeline;
    ChannelPipeline rightPipeline;
    SmoothingKernel smoothingKernel;
    PostProcessor postProcessor;
    std::vector<ExternalPipeline> externalPipelines;
    std::vector<ExternalGraph*> externalGraphs;
    bool prefilterActive = false;
    float prefilterWeights[DisplayBinCount] = {};
    std::atomic<bool> appliedEnabled{false};
    std::atomic<bool> appliedSonogramEnabled{false};
    std::atomic<int> workingChannelMode{TwAnalyzerChannelMix};
    int appliedResolutiondB = 0;
    double appliedRate = 44100.0;
    // FFT length the pipelines were last configured for (0: never).
    int configuredLength = 0;
    double sampleRate = 44100.0;
    std::shared_ptr<Lifetime> lifetime;
};
