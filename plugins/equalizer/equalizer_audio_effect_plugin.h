// TwEqualizerAudioEffectPlugin, the effect of the TwEqualizer deliverable, and its exported
// effect interface function.
#pragma once

#include "analyzer/spectral_analyzer_advanced.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/analyzer/analysis_feed.h"
#include "plugins/equalizer/areas.h"
#include "plugins/equalizer/equalizer_processor_plugin.h"

#include <atomic>
#include <cstdint>

class TwXMLItem;

// Six bands (the custom special parameter "Bands", 42 host parameters of the band automation),
// three parameters of its own (Dry/wet, Gain, Soft saturation), the band processor and the
// advanced spectrum analyzer, both held by value.
//
// Threads: Process and Advance run on the audio thread under the effect's processing lock
// (GetLock()), which is also the band processor's update lock, so band updates, state loads and
// editor closing never overlap a block. They push the audio the analyzer looks at into the
// analysis feed, whose worker runs the analysis (framing, windows, FFTs) off the audio thread.
// Everything else runs on the host's or GUI threads.
class TwEqualizerAudioEffectPlugin : public TwAudioEffectPlugin,
                                     private TwAnalyzerAnalysisFeed::Consumer {
public:
    // The effect's parameter indices.
    static constexpr int DryWetIndex = 0;
    static constexpr int GainIndex = 1;
    static constexpr int SoftSaturationIndex = 2;
    static constexpr int ParameterCount = 3;
    // Two special records are kept; only the first ("Bands") is announced.
    static constexpr int SpecialRecordCount = 2;
    static constexpr int AnnouncedSpecialCount = 1;
    // The table flag the equalizer sets together with its table.
    static constexpr std::uint32_t TableFlag = 0x04;
    // Factor of the soft saturation's second-order term.
    static constexpr double SecondOrderFactor = 0.8;
    // The analyzer's curve opacity inside the equalizer's graph.
    static constexpr double AnalyzerAlpha = 0.5;

    // Describes the parameters and "Bands", binds the band processor to this effect and sets up
    // the soft saturation; the analyzer starts switched off.
    TwEqualizerAudioEffectPlugin();
    ~TwEqualizerAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Nothing beyond the base: the editor's controls read the bands when they draw.
    void OnParameterChanged(int index) override;
    // The full recompute: once a sample rate is known, UpdateFromParameters of the band
    // processor under the processing lock.
    void OnParametersChanged() override;
    // GUI thread: builds the equalizer's editor contents (TwEqualizerEditorContents) into the
    // editor's user controls, the TwControl `parent`.
    void CreateEditorContents(TwControl* parent) override;
    // Under the processing lock: forgets the editor contents and the analyzer's graph editor.
    void OnEditorClosed(TwControl* parent) override;
    // GUI thread: the band list, the graph's band points and curves and an open band window
    // show the bands as they now are.
    void OnEditorValuesChanged() override;
    // The parameters, the equalizer settings ("Graph", "Areas", "AutoListenEnabled"), the
    // analyzer in "Analyzer" and "halfgain" 0. Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // Under the processing lock: the equalizer settings, the analyzer, the older three-band
    // attributes and "halfgain"; then the parameters and the recompute. Answers 0.
    int LoadSettings(TwXMLItem& item) override;
    // The parameters' randomisation, then the bands' (which the host hears as automation).
    int Randomize(double amount) override;

    // ---- TwAudioEffectPlugin ----
    // Keeps the channel count and the rate (whole hertz), resets the band runners of every
    // channel (growing the channel states to the count) and hands the rate to the analyzer.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: the bands, the Gain and the soft saturation; while the editor is shown or
    // the analyzer runs hidden, the input (by the analyzer's "Pre" option) or the output goes
    // to the analysis feed. Null buffer arrays or frames <= 0 do nothing. No allocation, no
    // waiting.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // GUI side, every update tick: repaints the analyzer's graph editor when analysis arrived
    // since the last tick while the analyzer or its sonogram runs. Swallows every failure
    // (reporting all but a TwException).
    void ProcessUpdate() override;
    // (active section count + 1) * 1024 samples, read under the processing lock (any thread).
    int GetTailSize() override;
    // audio thread: the analysis feed takes `frames` of silence.
    void Advance(int frames) override;

    // The contents going away leave the effect (under the processing lock).
    void ForgetEditorContents(TwObject* contents) noexcept;
    TwObject* GetEditorContents() const noexcept { return editorContents; }

    // ---- parts ----
    TwEqualizerProcessorPlugin& GetProcessor() noexcept { return processor; }
    TwSpectralAnalyzerAdvanced& GetAnalyzer() noexcept { return analyzer; }
    // Started by the first editor (or a rate with "EnableWhenHidden" on); tests drain it.
    TwAnalyzerAnalysisFeed& GetAnalysisFeed() noexcept { return analysisFeed; }
    // The editor's layout mode (TwEditorModeSliders or TwEditorModeKnobs) as the adapter
    // keeps it; sliders without an adapter.
    int GetEditorMode() const noexcept;
    // The labelled frequency areas the equalizer's graph shows (stored with the bands).
    TwEqualizerAreas& GetAreas() noexcept { return areas; }
    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    TwSpecialParameterDescription& GetSpecialRecord(int index) noexcept {
        return specialRecords[index];
    }

    // The percent text of Dry/wet and Soft saturation: value x 100 through "{0.2}%" below 0.01,
    // else "{0.1}%"; a typed text sets the value to its number / 100 (a typed NaN or infinity
    // keeps the value).
    static void FormatPercentValue(TwString& output, TwParameterDescription& record,
                                   const TwString& input);

private:
    // The feed's worker: the analysis of the pushed audio.
    void Consume(const float* const* channels, int frames, int channelCount,
                 std::uint8_t purpose) noexcept override;
    // The analysis feed's purpose for this block: the analysis while the editor is shown or the
    // analyzer runs hidden, else nothing (audio thread).
    std::uint8_t AnalysisPurpose() const noexcept;
    void DescribeParameters();
    // Applies the analyzer's settings for the current rate when it runs or last ran; a failure is
    // dropped (the analyzer then stays as it was).
    void ApplyAnalyzerSettings() noexcept;

    TwObject* editorContents = nullptr; // the open editor's contents (GUI thread)
    TwParameterDescription parameters[ParameterCount];
    TwSpecialParameterDescription specialRecords[SpecialRecordCount];
    TwEqualizerProcessorPlugin processor;
    TwSpectralAnalyzerAdvanced analyzer;
    TwEqualizerAreas areas;
    // After the analyzer: its worker stops before the analyzer goes.
    TwAnalyzerAnalysisFeed analysisFeed{*this};
    // Set when the feed's worker analysed frames, taken by the next update tick.
    std::atomic<bool> analysisArrived{false};
};
