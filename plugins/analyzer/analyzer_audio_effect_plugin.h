// TwAnalyzerAudioEffectPlugin, the effect of the TwAnalyzer deliverable: the audio passes through
// untouched while the advanced spectrum analyzer, a peak meter and a loudness meter watch it.
#pragma once

#include "analyzer/spectral_analyzer_advanced.h"
#include "dsp/meter_group.h"
#include "graphs/meters/peak_meter.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/analyzer/analysis_feed.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class TwControl;
class TwGraphEditor;
class TwXMLItem;

// Builds the analyzer's graph editor with its analyzer buttons into `parent` and answers it (null:
// no graph area). The default builds the analyzer graph editor with its buttons;
// CreateEditorContents calls it first.
using TwAnalyzerGraphAreaBuilder = TwGraphEditor* (*)(TwSpectralAnalyzerAdvanced& analyzer,
                                                      TwControl* parent);
// Installs the builder; answers the previous one (tests put it back).
TwAnalyzerGraphAreaBuilder TwSetAnalyzerGraphAreaBuilder(TwAnalyzerGraphAreaBuilder builder);

// Two parameters ("Average length", "Smoothness") after the group "Basic settings"; the engine
// and the meter group held by value.
//
// Threads: Process and Advance run on the audio thread under the processing lock (GetLock()),
// which the engine also takes for its own settings changes. They meter the peaks themselves and
// push the audio for the analysis and the loudness meter into the analysis feed, whose worker
// runs both; the worker reaches the loudness meter under the meter lock, which the editor's
// binding, unbinding and the meters' set-up take too. The editor contents are built and
// closed on the GUI thread; their binding to the engine and the meters is done under the same
// lock, so a block never meets a half-built or half-closed editor. ProcessUpdate and
// RefreshAfterSetup read the meters without the lock and repaint through the invalidator.
//
// The settings window's Averaging and Smoothness are the two parameters: a change there becomes
// the parameter's value (the host is told), and a parameter change or load sets the engine's
// fields the window shows.
class TwAnalyzerAudioEffectPlugin : public TwAudioEffectPlugin,
                                    private TwAnalyzerAnalysisFeed::Consumer,
                                    private TwSpectralAnalyzerAdvanced::ParameterOwner {
public:
    // The table: the group and the two parameters.
    static constexpr int GroupIndex = 0;
    static constexpr int AverageLengthIndex = 1;
    static constexpr int SmoothnessIndex = 2;
    static constexpr int RecordCount = 3;
    // Host parameters (the group carries no value).
    static constexpr int ParameterCount = 2;
    static constexpr std::uint32_t TableFlag = 0x04;
    // Meter items of the group.
    static constexpr int PeakItem = 0;
    static constexpr int LoudnessItem = 1;
    // The meters panel's margin and the gap between the two meters.
    static constexpr int PanelMargin = 4;
    static constexpr int MeterGap = 8;
    // The loudness scale column.
    static constexpr double LoudnessScaleMinimum = -36.0;
    static constexpr double LoudnessScaleMaximum = 18.0;
    static constexpr int LoudnessScaleStep = 6;

    TwAnalyzerAudioEffectPlugin();
    ~TwAnalyzerAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // UpdateAnalyzer, rebuilding the averaging only for "Average length".
    void OnParameterChanged(int index) override;
    // `parent` is the container control: the graph area (through the installed builder), the
    // "Meters" panel on the right with a dB scale, "Peak", a spacer, the loudness scale and "LU";
    // then, under the processing lock, the binding of the graph editor, the meters and the
    // panel, and UpdateAnalyzer with rebuild. A null parent builds nothing.
    void CreateEditorContents(TwControl* parent) override;
    // Under the processing lock: forgets the graph editor, both meters, the panel and the
    // invalidator's control.
    void OnEditorClosed(TwControl* parent) override;
    // The parameters, then the engine's settings on the same item. Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // The parameters and the engine's settings from the item, then UpdateAnalyzer with
    // rebuild. Answers 0.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Keeps channels and rate, starts the analysis feed (once), UpdateAnalyzer with rebuild,
    // then the meters' channels and rate (which resets them). Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // Not locked: the meters panel's minimal size and its window's layout again, when the panel
    // exists and a window system is up.
    void RefreshEditor() override;
    // audio thread: copies inputs to outputs where the buffers differ; pushes the inputs to the
    // analysis feed while the editor is shown or "EnableWhenHidden" is set; while the panel
    // exists, meters the shown channels' peaks and pushes them for the loudness meter. No
    // allocation.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // GUI side, every update tick: repaints the graph editor when analysis arrived since the last
    // tick while the analyzer or its sonogram runs, and the meters panel when the meters were fed
    // since then; an idle tick repaints nothing, and a running one each at most once. Swallows
    // every failure (reporting all but a TwException).
    void ProcessUpdate() override;
    // A pass-through holds no memories.
    bool IsOutputSilent() override { return true; }
    int GetLatency() override { return 0; }
    int GetTailSize() override { return 0; }
    // audio thread: the analysis feed takes `frames` of silence and the shown meter channels as
    // many zeros.
    void Advance(int frames) override;

    // Applies the parameters to the engine (nothing before the first sample rate): the average
    // length and the smoothness, then ApplySettings at the rate, rebuilding the averaging with
    // `rebuild`. Takes the processing lock.
    void UpdateAnalyzer(bool rebuild);

    // ---- parts (the analyzer graphs and the editor draw from these) ----
    TwSpectralAnalyzerAdvanced& GetAnalyzer() noexcept { return analyzer; }
    TwAnalyzerAnalysisFeed& GetAnalysisFeed() noexcept { return analysisFeed; }
    TwAdapterMeterGroup& GetMeterGroup() noexcept { return meterGroup; }
    TwPeakMeter& GetMeters() noexcept { return meters; }
    TwPeakMeter::PeakMeter* GetPeakMeter() const noexcept { return peakMeter; }
    TwPeakMeter::LoudnessMeterITU1770* GetLoudnessMeter() const noexcept { return loudnessMeter; }
    TwControl* GetMetersPanel() const noexcept { return metersPanel; }
    TwParameterDescription& GetRecord(int index) noexcept { return records[index]; }
    // The seconds of "Average length" and the fraction of "Smoothness".
    double GetAverageLength() const noexcept { return records[AverageLengthIndex].floating.value; }
    double GetSmoothness() const noexcept { return records[SmoothnessIndex].floating.value; }

private:
    // The feed's worker: the analysis and the loudness meter.
    void Consume(const float* const* channels, int frames, int channelCount,
                 std::uint8_t purpose) noexcept override;
    // The settings window's changes (GUI thread).
    void OnAverageLengthEdited() override;
    void OnSmoothnessEdited() override;
    // The record takes the value (held in its range) and the effect applies it; the plug-in
    // object that holds the effect, when there is one, refreshes the parameter's control and
    // tells the host.
    void OnParameterEdited(int index, double value);
    void DescribeParameters();
    // The "Meters" panel and its two items, built unbound: CreateEditorContents binds them.
    struct MetersPanel {
        TwControl* panel;
        TwPeakMeter::PeakMeter* peak;
        TwPeakMeter::LoudnessMeterITU1770* loudness;
    };
    MetersPanel BuildMetersPanel(TwControl* parent);
    // The meters' channels and rate, a reset of both items and a repaint.
    void SetMeterChannelsAndSampleRate(int channels, double rate);

    TwParameterDescription records[RecordCount];
    TwSpectralAnalyzerAdvanced analyzer;
    // After the engine: its worker stops before the engine goes.
    TwAnalyzerAnalysisFeed analysisFeed{*this};
    TwAdapterMeterGroup meterGroup;
    TwPeakMeter meters{meterGroup};
    // The editor's (owned by its control tree); null while no editor is open.
    TwPeakMeter::PeakMeter* peakMeter = nullptr;
    TwPeakMeter::LoudnessMeterITU1770* loudnessMeter = nullptr;
    TwControl* metersPanel = nullptr;
    // Guards the loudness meter against the feed's worker.
    std::mutex meterLock;
    // Set when the worker analysed frames or the meters were fed, taken by the next update
    // tick (lone flags: no lock on the audio thread).
    std::atomic<bool> analysisArrived{false};
    std::atomic<bool> metersFed{false};
};
