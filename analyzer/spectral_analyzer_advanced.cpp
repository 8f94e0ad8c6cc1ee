// The advanced analyzer's construction, the application of its settings to the engine and the
// graphs' display records, the prefilter and the feed.
#include "analyzer/spectral_analyzer_advanced.h"

#include "envelopes/envelope_computer.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"

#include <algorithm>
#include <cmath>

namespace {

// ln(10) / 20: e^(-w * this) = 10^(-w / 20) for a curve value w in dB.
constexpr double DecibelToNeper = 0.115129255;
// Depths at or below this count as no prefiltering.
constexpr double DepthThreshold = 1e-20;
// A curve value within this of 0 dB counts as flat.
constexpr double FlatTolerance = 1e-50;

// Initial per-kind settings: Average shown filled with peaks and colour strip in the style
// colour; the other kinds off, in their own colours.
struct KindDefaults {
    // InitialKinds fills these members by position, so their order here and in its rows must
    // change together.
    bool enabled, fill, overrideColor, peaks, showColorValues;
    TwAnalyzerColor color;
};
// The row number is the processor kind. The three-component colours take alpha 255 from the
// colour's constructor.
constexpr KindDefaults InitialKinds[TwSpectralAnalyzer::KindCount] = {
    {true, true, false, true, true, {0, 0, 172}},
    {false, false, true, false, false, {0, 172, 0}},
    {false, false, true, false, false, {172, 0, 0}},
    {false, false, true, false, false, {172, 0, 172}},
};

} // namespace

// Prepares the settings and their links but configures no pipeline. configuredLength stays 0, so
// the first ApplySettings rebuilds the pipelines even when called without rebuild.
TwSpectralAnalyzerAdvanced::TwSpectralAnalyzerAdvanced()
    : leftPipeline(*this), rightPipeline(*this) {
    for (int kind = 0; kind < KindCount; ++kind) {
        ProcessorSettings& processor = processors[kind];
        const KindDefaults& initial = InitialKinds[kind];
        processor.enabled = initial.enabled;
        processor.fill = initial.fill;
        processor.overrideColor = initial.overrideColor;
        processor.peaks = initial.peaks;
        processor.showColorValues = initial.showColorValues;
        processor.color = initial.color;
        processor.active = initial.enabled;
    }
    comparisonGraph.fill = true;

    // The post-processor holds pointers to these members, not copies, so it follows a changed
    // slope or gain without a rebuild. The pointers also tie it to this object's address, which is
    // one reason the analyzer must not be copied.
    postProcessor.slope = &slope;
    postProcessor.gain = &gain;
    postProcessor.deharmonize = &deharmonize;
    postProcessor.smoothing = &smoothingKernel;
    postProcessor.analyticalSmoothing = &maximizedSmoothing;
    postProcessor.normalize = &normalize;
    postProcessor.commonMaximum = &commonMaximum;

    prefilter.minimumX = PrefilterMinimumX;
    prefilter.maximumX = PrefilterMaximumX;
    prefilter.minimumY = PrefilterMinimumY;
    prefilter.maximumY = PrefilterMaximumY;
    prefilter.AddEndPoints(0.0, 0.0);

    SetSmoothness(smoothness);
    lifetime = std::make_shared<Lifetime>();
    lifetime->analyzer = this;
}

TwSpectralAnalyzerAdvanced::~TwSpectralAnalyzerAdvanced() {
    // A graph editor kept past the analyzer finds it gone and lets it be.
    const std::lock_guard<std::mutex> guard(lifetime->lock);
    lifetime->analyzer = nullptr;
}

// Takes no lock itself; ApplySettingsLocked and RebuildPipelines call it with the engine lock
// held.
TwAnalyzerSettings TwSpectralAnalyzerAdvanced::GetEngineSettings() const {
    TwAnalyzerSettings settings;
    settings.enabled = enabled;
    settings.superResolution = superResolution;
    settings.fftSize = fftSize;
    settings.overlap = overlap;
    settings.windowType = windowType;
    settings.channelMode = analyzerChannelMode;
    settings.averageLength = averageLength;
    settings.slope = slope;
    settings.gain = gain;
    settings.deharmonize = deharmonize;
    settings.smoothness = smoothness;
    settings.maximizedSmoothing = maximizedSmoothing;
    settings.normalize = normalize;
    settings.resolutiondB = resolutiondB;
    for (int kind = 0; kind < KindCount; ++kind)
        settings.kindEnabled[kind] = processors[kind].enabled;
    settings.sonogramEnabled = sonogramEnabled;
    return settings;
}

// Store calls this while it already holds the engine lock, so that lock has to allow nested
// locking by one thread. The value is used as given; Store limits it before calling.
void TwSpectralAnalyzerAdvanced::SetSmoothness(double s) {
    TwLocker lock(GetEngineLock());
    smoothness = s;
    smoothingKernel.SetWidth(GetSmoothingWidth(s));
}

void TwSpectralAnalyzerAdvanced::ApplySettings(double inputRate, bool rebuild) {
    TwLocker lock(GetEngineLock());
    ApplySettingsLocked(inputRate, rebuild);
}

// Expects the engine lock to be held. The order matters: the engine gets its window and length
// first, then the weights and pipelines are built, and the applied flags and display records
// follow last.
void TwSpectralAnalyzerAdvanced::ApplySettingsLocked(double inputRate, bool rebuild) {
    const int length = GetAnalyzerFFTLength(GetEngineSettings());
    // Must be compared before appliedRate is overwritten below, or a new rate would go unnoticed.
    const bool rateChanged = inputRate != appliedRate;
    SetWindowType(std::clamp(windowType, 0, TwSignalWindowTypeCount - 1));
    Configure(inputRate, length, MaximumFrequency);
    appliedRate = inputRate;
    sampleRate = inputRate;

    // With both switched off the old weights may stay, because ApplyPrefilter then returns without
    // using them.
    if (enabled || sonogramEnabled)
        RebuildPrefilterWeights();

    // A new FFT length or rate leaves pipelines that analyse nothing (or average over the wrong
    // frame rate) until they are configured again, so those changes always rebuild.
    if (rebuild || rateChanged || configuredLength != length) {
        TwLocker again(GetEngineLock());
        RebuildPipelines();
        // Recorded only after the rebuild has returned: if a change of length throws, the old
        // length remains and the next call tries the rebuild again.
        configuredLength = length;
    }

    // Stored after the pipelines are configured, so when the analyzer is switched on, IsFeeding
    // lets blocks through only once they are ready.
    appliedEnabled.store(enabled);
    appliedSonogramEnabled.store(sonogramEnabled);
    // The processor curves' shown flags change only in RebuildPipelines; this one follows its
    // setting on a quick apply too.
    comparisonGraph.shown = comparisonEnable;
    UpdateGraphs();
}

void TwSpectralAnalyzerAdvanced::RebuildPrefilterWeights() {
    bool flat = true;
    for (int i = 0; i < prefilter.GetPointCount(); ++i) {
        if (std::fabs(prefilter.GetPoint(i)->y) > FlatTolerance) {
            flat = false;
            break;
        }
    }
    if (depth > DepthThreshold && flat) {
        prefilterActive = false;
        return;
    }
    double curve[DisplayBinCount];
    if (prefilter.GetPointCount() > 0) {
        TwEnvelopeComputer computer(prefilter);
        // x is log10 of the frequency, so the bins are spaced by equal ratios: the first lies at
        // 20 Hz, the middle one near 632 Hz and the last one step below 20 kHz.
        const double step = (prefilter.maximumX - prefilter.minimumX) / DisplayBinCount;
        computer.RenderDouble(curve, prefilter.minimumX, step, DisplayBinCount);
    } else {
        std::fill(std::begin(curve), std::end(curve), 0.0);
    }
    // The minus sign makes the curve an attenuation. A point at +20 dB with depth 1 gives weight
    // 0.1, with depth 0.5 about 0.316, while points below 0 dB amplify.
    for (int i = 0; i < DisplayBinCount; ++i)
        prefilterWeights[i] = static_cast<float>(std::exp(-depth * curve[i] * DecibelToNeper));
    prefilterActive = true;
}

void TwSpectralAnalyzerAdvanced::RebuildPipelines() {
    TwAnalyzerSettings settings = GetEngineSettings();
    const PipelineSettings pipelineSettings = MakePipelineSettings(settings);
    // Records the mask in effect, so active is false for an enabled kind while the whole analyzer
    // is off.
    for (int kind = 0; kind < KindCount; ++kind)
        processors[kind].active = enabled && processors[kind].enabled;
    const int mode = std::clamp(analyzerChannelMode, 0, TwSpectralAnalyzerChannelModeCount - 1);
    // The feed reads this stored mode and not the setting, so a new channel mode takes effect only
    // with the rebuild that also configures the right pipeline for it.
    workingChannelMode.store(mode);
    const bool both = mode == TwAnalyzerChannelLeftAndRight;

    if (enabled || sonogramEnabled) {
        leftPipeline.Configure(pipelineSettings);
        if (both)
            rightPipeline.Configure(pipelineSettings);
    }
    // External pipelines are configured even while the analyzer is off. Their mask ignores the
    // kinds' enabled switches: kind 2 gives only the third entry true, a negative kind gives all
    // of them.
    for (const ExternalPipeline& external : externalPipelines) {
        PipelineSettings own = pipelineSettings;
        for (int kind = 0; kind < KindCount; ++kind)
            own.kindMask[kind] = external.kind < 0 || external.kind == kind;
        external.pipeline->Configure(own);
    }

    for (int kind = 0; kind < KindCount; ++kind) {
        ProcessorSettings& processor = processors[kind];
        processor.left.shown = enabled && processor.enabled;
        processor.right.shown = processor.left.shown && both;
    }
    sonogramShown = sonogramEnabled;
}

// Hands out consecutive strip positions to the graphs that show a colour strip: each kind's left
// then right curve, then the external graphs, then the comparison curve. If Average shows strips
// for both channels they get 0 and 1, and the next strip gets 2.
void TwSpectralAnalyzerAdvanced::UpdateGraphs() {
    TwLocker lock(GetEngineLock());
    int strip = 0;
    const auto appearance = [&](GraphState& graph, bool fill, bool peaks, bool colorStrip) {
        graph.fill = fill;
        graph.alphaFactor = alpha;
        graph.peaks = peaks;
        graph.colorStrip = colorStrip;
        // A hidden graph takes no position and keeps its old index, so the visible strips have no
        // gaps.
        if (graph.shown && graph.colorStrip)
            graph.stripIndex = strip++;
    };
    for (ProcessorSettings& processor : processors) {
        appearance(processor.left, processor.fill, processor.peaks, processor.showColorValues);
        appearance(processor.right, processor.fill, processor.peaks, processor.showColorValues);
        processor.left.hasOwnColor = processor.overrideColor;
        processor.right.hasOwnColor = processor.overrideColor;
        if (processor.overrideColor) {
            processor.left.ownColor = processor.color;
            // The shift keeps the two channels distinguishable: an own colour of {0, 172, 0} on
            // the left gives {0, 108, 0} on the right.
            processor.right.ownColor = processor.color.WithShiftedValue();
        } else {
            processor.left.styleColorIndex = styleColorIndex;
            processor.right.styleColorIndex = styleColorIndex;
        }
    }

    // Fill, peaks and colour stay as the graph's owner set them; only the opacity and strip
    // position come from here.
    for (ExternalGraph* external : externalGraphs) {
        GraphState& graph = external->GetExternalState();
        graph.alphaFactor = alpha;
        if (graph.shown && graph.colorStrip)
            graph.stripIndex = strip++;
    }

    comparisonGraph.fill = comparisonFill;
    comparisonGraph.alphaFactor = alpha;
    comparisonGraph.peaks = comparisonPeaks;
    comparisonGraph.colorStrip = comparisonShowColorValues;
    // This is the last strip handed out, so the counter need not move on.
    if (comparisonShowColorValues)
        comparisonGraph.stripIndex = strip;
    comparisonGraph.hasOwnColor = comparisonOverrideColor;
    if (comparisonOverrideColor)
        comparisonGraph.ownColor = comparisonColor;
    else
        comparisonGraph.styleColorIndex = styleColorIndex;

    // The two opacities multiply: 0.5 for the sonogram and 0.5 overall give 0.25.
    sonogramAlphaFactor = sonogramAlpha * alpha;

    // The floor of the read-out follows the level axis.
    SetFloor(resolutiondB);
    appliedResolutiondB = resolutiondB;
}

void TwSpectralAnalyzerAdvanced::Reset() {
    TwLocker lock(GetEngineLock());
    leftPipeline.ResetProcessors();
    rightPipeline.ResetProcessors();
    for (const ExternalPipeline& external : externalPipelines)
        external.pipeline->ResetProcessors();
}

// Tests the flags of the last apply rather than the settings, since the weights belong to that
// apply too. The spectrum must hold at least DisplayBinCount values and is left unchanged when the
// prefilter is inactive.
void TwSpectralAnalyzerAdvanced::ApplyPrefilter(float* spectrum) {
    if (!(appliedEnabled.load() || appliedSonogramEnabled.load()) || !prefilterActive)
        return;
    for (int i = 0; i < DisplayBinCount; ++i)
        spectrum[i] *= prefilterWeights[i];
}

// The rebuild is required because pipelines are not configured while both the analyzer and the
// sonogram are off.
void TwSpectralAnalyzerAdvanced::OnEnable() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::OnEnable", [&] { ApplySettings(sampleRate, true); });
}

void TwSpectralAnalyzerAdvanced::OnSonogramEnable() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::OnSonogramEnable",
                 [&] { ApplySettings(sampleRate, true); });
}

void TwSpectralAnalyzerAdvanced::OnReset() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::OnReset", [&] { Reset(); });
}

// Keeps the accumulated averages unless the FFT length or the rate has changed, for example
// through superResolution; ApplySettingsLocked then rebuilds anyway.
void TwSpectralAnalyzerAdvanced::ReapplyQuick() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::ReapplyQuick",
                 [&] { ApplySettings(sampleRate, false); });
}

void TwSpectralAnalyzerAdvanced::ReapplyFull() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::ReapplyFull",
                 [&] { ApplySettings(sampleRate, true); });
}

void TwSpectralAnalyzerAdvanced::SmoothnessChanged() {
    TwGuardEntry("TwSpectralAnalyzerAdvanced::SmoothnessChanged",
                 [&] { SetSmoothness(smoothness); });
}

// Only registers the pipeline; it is configured at the next rebuild. The pointer is kept as it is,
// so the owner must remove it before destroying the pipeline.
void TwSpectralAnalyzerAdvanced::AddExternalPipeline(ChannelPipeline* pipeline, int kind) {
    if (pipeline == nullptr)
        return;
    TwLocker lock(GetEngineLock());
    externalPipelines.push_back({pipeline, kind});
}

// Drops every entry of this pipeline, whatever its kind. Because rebuilds and Reset hold the same
// lock, neither can still be using it once this returns.
void TwSpectralAnalyzerAdvanced::RemoveExternalPipeline(ChannelPipeline* pipeline) {
    TwLocker lock(GetEngineLock());
    std::erase_if(externalPipelines,
                  [&](const ExternalPipeline& external) { return external.pipeline == pipeline; });
}

// The graph's strip position and opacity are first set at the next UpdateGraphs. It must be
// removed before it is destroyed, as only its pointer is kept.
void TwSpectralAnalyzerAdvanced::AddExternalGraph(ExternalGraph* graph) {
    if (graph == nullptr)
        return;
    TwLocker lock(GetEngineLock());
    externalGraphs.push_back(graph);
}

void TwSpectralAnalyzerAdvanced::RemoveExternalGraph(ExternalGraph* graph) {
    TwLocker lock(GetEngineLock());
    std::erase(externalGraphs, graph);
}

// Relaxed loads are enough because each flag is just a condition to test, and the editor pointer
// is compared with null but never followed.
bool TwSpectralAnalyzerAdvanced::IsFeeding() const noexcept {
    return (appliedEnabled.load(std::memory_order_relaxed) ||
            appliedSonogramEnabled.load(std::memory_order_relaxed)) &&
           !freeze.load(std::memory_order_relaxed) &&
           (graphEditor.load(std::memory_order_relaxed) != nullptr ||
            enableWhenHidden.load(std::memory_order_relaxed));
}

void TwSpectralAnalyzerAdvanced::AddBlock(const float* const* channels, int frames,
                                          int channelCount) noexcept {
    if (channels == nullptr || frames <= 0 || channelCount <= 0 || !IsFeeding())
        return;
    // Checks the first two channels at most; a mono block needs just one valid pointer.
    for (int channel = 0; channel < std::min(channelCount, 2); ++channel) {
        if (channels[channel] == nullptr)
            return;
    }
    FeedChannels(leftPipeline, &rightPipeline, channels, frames, channelCount,
                 workingChannelMode.load(std::memory_order_relaxed));
}

void TwSpectralAnalyzerAdvanced::AdvanceFrames(int frames) noexcept {
    if (frames <= 0 || !IsFeeding())
        return;
    FeedSilence(leftPipeline, frames);
    // The right pipeline moves on only in the mode that configures it, which keeps both channels
    // at the same point in time.
    if (workingChannelMode.load(std::memory_order_relaxed) == TwAnalyzerChannelLeftAndRight)
        FeedSilence(rightPipeline, frames);
}
