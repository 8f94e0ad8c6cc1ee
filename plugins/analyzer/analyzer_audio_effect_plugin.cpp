// The analyzer effect: its parameters, the pass-through with the engine and meter feed, the
// editor contents and the settings.
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"

#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/core/control_invalidator.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "graphs/analyzer/analyzer_buttons.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/axis_renderers.h"
#include "graphs/graph_editor.h"
#include "graphs/meters/loudness_meter.h"
#include "graphs/meters/meter_scale.h"
#include "layout/occupy_border_layout.h"
#include "plugin/audio_plugin.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/parameter_table.h"
#include "plugin/plugin_host.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Group record fields the adapter reads.
constexpr std::int32_t GroupColumns = 1;
constexpr std::int32_t GroupKnobColumns = 2;
// Ranges and defaults of the two parameters.
constexpr double DefaultAverageLength = 0.1;
constexpr double MaximumSmoothness = 0.2;
constexpr double DefaultSmoothness = 0.01;
// The spectrum's least size in the editor, room for the frequency and level labels.
constexpr TwPoint GraphMinimalSize{600, 300};

// The analyzer's own graph editor with its full settings, without side-chain or pre-equalizer
// inputs (this effect has neither).
TwGraphEditor* BuildAnalyzerGraphArea(TwSpectralAnalyzerAdvanced& analyzer, TwControl* parent) {
    auto* editor = new TwAnalyzerGraphEditor(parent, analyzer);
    editor->SetMinClientSize(GraphMinimalSize);
    new TwLayoutTop(editor);
    AddAnalyzerButtons(*editor, *editor, true, false, false);
    return editor;
}

// Read once each time editor contents are made, so a new builder affects only editors opened after
// the change. Null is allowed and gives an editor with the meters but no graph.
std::atomic<TwAnalyzerGraphAreaBuilder> graphAreaBuilder{&BuildAnalyzerGraphArea};

TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

// A scale column of the meters panel: the item frame of AxisBase around a static axis that
// draws the column's own renderer.
class TwMeterScaleColumn final : public TwPeakMeter::AxisBase {
public:
    // Takes over ownRenderer, which must come from new because the unique_ptr deletes it. The axis
    // gets only the plain pointer, so the renderer has to be in its member before the
    // constructor's body runs.
    TwMeterScaleColumn(TwControl* parent, bool compact, TwAxisRendererList* ownRenderer)
        : AxisBase(parent, compact), renderer(ownRenderer) {
        SetClientControl(new TwStaticAxis(this, TwString(), renderer.get()));
    }

private:
    std::unique_ptr<TwAxisRendererList> renderer;
};

} // namespace

// Answers the builder that was set before, so that a caller can put it back later.
TwAnalyzerGraphAreaBuilder TwSetAnalyzerGraphAreaBuilder(TwAnalyzerGraphAreaBuilder builder) {
    return graphAreaBuilder.exchange(builder);
}

TwAnalyzerAudioEffectPlugin::TwAnalyzerAudioEffectPlugin() {
    DescribeParameters();
    analyzer.parameterOwner = this;
}

TwAnalyzerAudioEffectPlugin::~TwAnalyzerAudioEffectPlugin() {
    // The worker reaches the engine and the meters: it stops before they go.
    analysisFeed.Stop();
    // Needs no meterLock here: the worker has ended, so Consume can no longer be using the meters.
    meters.Detach();
}

// Fills the records, then hands them to the plug-in description together with their count. A
// further parameter needs an index, a record filled here and a RecordCount that includes it.
void TwAnalyzerAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription& group = records[GroupIndex];
    group.SetGroup("Basic settings", TwString(), TwString(), nullptr);
    group.columns = GroupColumns;
    group.columns2 = GroupKnobColumns;

    // The least and greatest value given here are also the limits OnParameterEdited clamps to, so
    // an edit in the graph editor cannot leave the parameter's range.
    records[AverageLengthIndex].SetFloat(
        "Average length", "average",
        "<name>Averaging</name> makes the analyser show mean values over a specified period of "
        "time, which makes the values \"jump\" less and display more user-friendly value, which "
        "is however not so accurate in the time-domain.",
        0.0, TwSpectralAnalyzerAdvanced::MaximumAverageLength, DefaultAverageLength, TwString(),
        &FormatMillisecondsValue);
    records[SmoothnessIndex].SetFloat(
        "Smoothness", "smooth",
        "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less "
        "buming. It approximates energy in each frequency and resulting graph may be easier to "
        "understand.",
        0.0, MaximumSmoothness, DefaultSmoothness, TwString(), &FormatPercentValue);

    TwPluginDescription& description = GetDescription();
    description.records = records;
    description.recordCount = RecordCount;
    description.flags.fetch_or(TableFlag);
}

// ---- host and GUI threads ----

void TwAnalyzerAudioEffectPlugin::UpdateAnalyzer(bool rebuild) {
    const int rate = GetSampleRate();
    // Before a sample rate is known there is nothing to apply. No change is lost by that:
    // SetChannelsAndSampleRate calls this again, and both values are then fetched anew.
    if (rate <= 0) {
        return;
    }
    // The audio thread never reaches the engine (the feed's worker does, under the engine's
    // lock): the engine's lock alone guards its settings.
    TwLocker engine(analyzer.GetEngineLock());
    // Both values are copied whichever one changed, so the parameters always win over what the
    // engine held, including what LoadSettings has just read into it.
    analyzer.averageLength = GetAverageLength();
    analyzer.SetSmoothness(GetSmoothness());
    analyzer.SetSampleRate(static_cast<double>(rate));
    analyzer.ApplySettings(static_cast<double>(rate), rebuild);
}

void TwAnalyzerAudioEffectPlugin::OnParameterChanged(int index) {
    // Only a new average length asks for a rebuild; a change of the smoothness is applied with
    // rebuild false.
    UpdateAnalyzer(index == AverageLengthIndex);
}

// The engine already holds the new length here. Passing it through OnParameterEdited brings the
// parameter record and the host into line, as OnSmoothnessEdited does for the smoothness.
void TwAnalyzerAudioEffectPlugin::OnAverageLengthEdited() {
    OnParameterEdited(AverageLengthIndex, analyzer.averageLength);
}

void TwAnalyzerAudioEffectPlugin::OnSmoothnessEdited() {
    OnParameterEdited(SmoothnessIndex, analyzer.smoothness);
}

// Carries a value edited in the analyzer to its parameter. The value is clamped and normalised,
// then goes through the automation adapter of the record if the plug-in object has one, and
// otherwise straight into the record. Either way the stored value stems from the normalised one.
void TwAnalyzerAudioEffectPlugin::OnParameterEdited(int index, double value) {
    TwParameterDescription& record = records[index];
    // Clamped first, so that the normalised value stays in range: a smoothness of 0.3 is treated
    // as 0.2, the greatest allowed.
    const double normalized =
        TwFloatToNormalized(record, std::clamp(value, record.floating.min, record.floating.max));
    // The adapter of the record writes it as a host's change does, tells the effect and the
    // automatic editor; the plug-in object passes the value on to the host.
    auto* host = static_cast<TwPluginHost*>(GetHost());
    // The static cast relies on the object under AdapterOwnerKey being a
    // TwParameterNotificationTarget. The dynamic cast after it then tells whether that is a
    // plug-in object, and a null target simply fails it.
    auto* target = host != nullptr ? static_cast<TwParameterNotificationTarget*>(
                                         host->FindOwner(TwPluginHost::AdapterOwnerKey))
                                   : nullptr;
    if (auto* plugin = dynamic_cast<TwAudioPlugin*>(target)) {
        for (int i = 0; i < plugin->GetAutomationAdapterCount(); ++i) {
            auto* adapter = dynamic_cast<ParameterBase*>(plugin->GetAutomationAdapter(i));
            // Matched by the record's address, since an adapter's position in the plug-in need not
            // be the record's index. Adapters of other kinds come out of the cast as null and are
            // passed over.
            if (adapter == nullptr || adapter->GetRecord() != &record)
                continue;
            adapter->SetValue(0, normalized, false);
            plugin->SendAutomation(adapter->GetFirstParameter(), normalized);
            // Leaves here so that the fallback below does not write the record and update the
            // engine a second time.
            return;
        }
    }
    // No plug-in object (the effect alone): the record is written as its adapter would.
    record.floating.value = TwFloatFromNormalized(record, normalized);
    OnParameterChanged(index);
}

// The base class goes first, because the engine and the meters are then set from GetChannelCount
// and GetSampleRate and not from the arguments. The feed must be started before audio arrives, or
// its pushes do nothing.
int TwAnalyzerAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    // Does its work the first time only: a later change of rate or channels keeps the ring and the
    // worker.
    analysisFeed.Start();
    UpdateAnalyzer(true);
    SetMeterChannelsAndSampleRate(GetChannelCount(), static_cast<double>(GetSampleRate()));
    return 0;
}

void TwAnalyzerAudioEffectPlugin::SetMeterChannelsAndSampleRate(int channels, double rate) {
    // Keeps the worker's Consume out while the channel count changes and the meters are reset.
    std::lock_guard<std::mutex> guard(meterLock);
    meters.SetChannelCount(channels);
    // Without a valid rate the meters keep the one they had.
    if (rate > 0.0) {
        meters.SetSampleRate(rate);
    }
    for (TwAdapterPeakMeter* item : meterGroup.meters) {
        if (item != nullptr) {
            item->Reset();
        }
    }
    if (meterGroup.invalidator != nullptr) {
        meterGroup.invalidator->InvalidateAll();
    }
}

// Builds the graph and the meters without holding a lock, then makes them known to the audio
// thread and the worker in one step. The slow creation of controls thus does not hold up audio,
// and neither thread meets a half-built editor.
void TwAnalyzerAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    // In a container that already lays out a column (the editor's parameter panel), the graph
    // and the meters take an area of their own at its end, with the height the panel leaves.
    TwControl* area = parent;
    if (!parent->GetLayouts().empty()) {
        // Runs before the new area is made, so that only the existing children lose their share of
        // the height; the area's 100 then takes all that is shared out.
        for (TwControl* child : parent->GetChildren()) {
            child->SetLayoutRatio({child->GetLayoutRatio().x, 0});
        }
        area = new TwContainer(parent, TwString("Analyzer"));
        area->SetLayoutRatio({area->GetLayoutRatio().x, 100});
        parent->GetLayouts().back()->AddControl(area);
    }
    const TwAnalyzerGraphAreaBuilder builder = graphAreaBuilder.load();
    TwGraphEditor* graphEditor = builder != nullptr ? builder(analyzer, area) : nullptr;
    const MetersPanel built = BuildMetersPanel(area);
    if (graphEditor != nullptr) {
        area->SetClientControl(graphEditor);
    }
    {
        // The audio thread meets the editor only bound whole: its blocks run under this lock.
        TwLocker locker(GetLock());
        // The effect's lock keeps Process out and meterLock keeps Consume out, so binding needs
        // both. OnEditorClosed takes them in the same order; the reverse order in one place could
        // deadlock.
        std::lock_guard<std::mutex> guard(meterLock);
        analyzer.graphEditor.store(graphEditor);
        peakMeter = built.peak;
        loudnessMeter = built.loudness;
        metersPanel = built.panel;
        meters.SetPanel(built.panel);
    }
    // Called after both locks are released, since it takes the engine's lock; it applies the
    // settings with the new graph editor bound.
    UpdateAnalyzer(true);
}

// Creates the panel and answers its parts without storing them, so that the caller can bind them
// under the locks. The row holds the peak scale, the peak meter, a gap, the loudness scale and the
// loudness meter, in this order.
TwAnalyzerAudioEffectPlugin::MetersPanel
TwAnalyzerAudioEffectPlugin::BuildMetersPanel(TwControl* parent) {
    auto* panel = new TwContainer(parent, TwString("Meters"));
    new TwLayoutOccupyBorder(panel, PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    panel->SetHelp(Translated(
        "<name>Meters panel</name> contains a powerful metering system for up to 8 surround "
        "channels. The meter always shows actual channels being processed, thus in M/S mode, it "
        "shows mono and stereo channels. Each of the meters contains a box with maximum value. "
        "Click on the box to reset the value. <p><value>Peak</value> shows an input peak meter. "
        "<p><value>LU</value> meter shows loudness according to ITU-R BS.1770-1 and EBU 3341 "
        "specifications, particularly EBU-18. Units are LU, which essentially equal decibells. "
        "Use loudness meter to compare loudness between multiple audio materials."));
    (new TwLayoutRight(parent))->AddControl(panel);

    auto* row = new TwLayoutHorizontal(panel);
    row->AddControl(new TwMeterScaleColumn(panel, false, new TwAxisRendererVolumedB(0)));
    // The items are created unbound: SetPanel, under the lock, lets the feed reach them.
    TwPeakMeter::PeakMeter* peak = meters.CreatePeakMeter(panel, PeakItem, TwString("Peak"));
    row->AddControl(peak);
    row->AddControl(new TwSpacer(panel, TwString("Spacer"), MeterGap, MeterGap));
    row->AddControl(new TwMeterScaleColumn(
        panel, false,
        new TwAxisRendererVolumedBValues(LoudnessScaleMinimum, LoudnessScaleMaximum,
                                         LoudnessScaleStep, false)));
    TwPeakMeter::LoudnessMeterITU1770* loudness =
        meters.CreateLoudnessMeter(panel, LoudnessItem, TwString("LU"));
    row->AddControl(loudness);
    return {panel, peak, loudness};
}

// Waits for a running block and a running meter pass by taking both locks, then clears the
// pointers. From then on Process and Advance no longer ask for metering, and Consume finds no
// loudness meter.
void TwAnalyzerAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    TwLocker locker(GetLock());
    std::lock_guard<std::mutex> guard(meterLock);
    analyzer.graphEditor.store(nullptr);
    meters.Detach();
    peakMeter = nullptr;
    loudnessMeter = nullptr;
    metersPanel = nullptr;
}

int TwAnalyzerAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    const int answer = TwPlugin::StoreSettings(item);
    TwStoreContext context(true, &item);
    // The same Store call serves saving and loading; the context's first argument, true here and
    // false in LoadSettings, chooses the direction. The answer is that of the base class alone.
    analyzer.Store(context);
    return answer;
}

int TwAnalyzerAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    const int answer = TwPlugin::LoadSettings(item);
    TwStoreContext context(false, &item);
    analyzer.Store(context);
    // Applies what was loaded, with a rebuild. The average length and the smoothness come from the
    // parameters, which the base class has loaded before.
    UpdateAnalyzer(true);
    return answer;
}

// Lays the editor out again from its root. It does nothing while no meters panel is bound or its
// invalidator is not watching.
void TwAnalyzerAudioEffectPlugin::RefreshEditor() {
    TwControl* panel = metersPanel;
    if (panel == nullptr || meterGroup.invalidator == nullptr ||
        !meterGroup.invalidator->IsWatching()) {
        return;
    }
    // Comes before the layout, which should see the panel's new least size.
    panel->UpdateMinimalSize();
    if (TwControl* root = panel->GetRoot()) {
        root->UpdateLayout();
    }
}

// Turns the flags set by the audio thread and the worker into repaints. However many blocks came
// in since the last call, the graph and the meters are each invalidated once at most.
void TwAnalyzerAudioEffectPlugin::ProcessUpdate() {
    TwGuardEntry("TwAnalyzerAudioEffectPlugin::ProcessUpdate", [&] {
        TwGraphEditor* graphEditor = analyzer.graphEditor.load();
        // The exchange stands first in the condition, so the flag is cleared even when no graph is
        // open or the analyzer is off. Otherwise old data would cause a repaint later.
        if (analysisArrived.exchange(false, std::memory_order_acq_rel) && graphEditor != nullptr &&
            (analyzer.IsAppliedEnabled() || analyzer.IsAppliedSonogramEnabled())) {
            graphEditor->Invalidate();
        }
        if (metersFed.exchange(false, std::memory_order_acq_rel) && metersPanel != nullptr &&
            meterGroup.invalidator != nullptr) {
            meterGroup.invalidator->InvalidateAll();
        }
    });
}

// ---- audio thread ----

void TwAnalyzerAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    // Bounds the loops by the size of the inputs array, whatever the channel count is.
    const int channels = std::clamp(GetChannelCount(), 0, TwMaxChannelSlots);
    const float* inputs[TwMaxChannelSlots];
    for (int c = 0; c < channels; ++c) {
        const float* input = block.GetInputSlot(c);
        float* output = block.GetOutputSlot(c);
        // A null input is kept as it is: Push then refuses the whole block if that channel is
        // among those it uses.
        inputs[c] = input;
        // Nothing is copied when the host processes in place, which also keeps memcpy from getting
        // the same buffer twice.
        if (input != nullptr && output != nullptr && input != output) {
            std::memcpy(output, input, static_cast<std::size_t>(frames) * sizeof(float));
        }
    }

    const TwEffectHostData* hostRecord = GetHostData();
    const bool editorShown = hostRecord != nullptr && hostRecord->editorVisible;
    // Stays 0 when the editor is hidden, analysis while hidden is off and no loudness meter is
    // bound; Push then returns without copying or waking the worker.
    std::uint8_t purpose = 0;
    if (editorShown || analyzer.enableWhenHidden.load(std::memory_order_relaxed)) {
        purpose |= TwAnalyzerAnalysisFeed::ForAnalysis;
    }
    if (loudnessMeter != nullptr) {
        purpose |= TwAnalyzerAnalysisFeed::ForMeter;
    }
    // The output equals the input: one push serves the analysis and the loudness meter.
    analysisFeed.Push(inputs, frames, channels, purpose);

    if (peakMeter == nullptr) {
        return;
    }
    const int first = meterGroup.firstShownChannel;
    const int shown = meterGroup.shownChannels;
    for (int c = 0; c < channels; ++c) {
        // With firstShownChannel 2 and shownChannels 2, channels 2 and 3 go to bars 0 and 1, while
        // channel 0 gives -2 and is left out.
        const int bar = c - first;
        const float* output = block.GetOutputSlot(c);
        if (bar >= 0 && bar < shown && output != nullptr) {
            peakMeter->ProcessBlock(bar, output, frames);
        }
    }
    peakMeter->RefreshMeter();
    metersFed.store(true, std::memory_order_release);
}

// Stands in for Process when the host skips frames: the feed gets silence marked as skipped and
// the peak meter gets a peak of 0, so that both move on by the same time.
void TwAnalyzerAudioEffectPlugin::Advance(int frames) {
    if (frames <= 0) {
        return;
    }
    const TwEffectHostData* hostRecord = GetHostData();
    std::uint8_t purpose = 0;
    if ((hostRecord != nullptr && hostRecord->editorVisible) ||
        analyzer.enableWhenHidden.load(std::memory_order_relaxed)) {
        purpose |= TwAnalyzerAnalysisFeed::ForAnalysis;
    }
    if (loudnessMeter != nullptr) {
        purpose |= TwAnalyzerAnalysisFeed::ForMeter;
    }
    const int channels = std::clamp(GetChannelCount(), 0, TwAnalyzerAnalysisFeed::MaximumChannels);
    analysisFeed.PushSkipped(frames, channels, purpose);
    if (peakMeter == nullptr) {
        return;
    }
    // Counts the bars that have a channel behind them: 6 channels with the first shown at 4 and 4
    // shown give 2 bars. When the first shown lies past the last channel, the inner maximum gives
    // 0.
    const int bars = std::min(meterGroup.shownChannels,
                              std::max(0, GetChannelCount() - meterGroup.firstShownChannel));
    for (int bar = 0; bar < bars; ++bar) {
        peakMeter->ProcessPeak(bar, 0.0, frames);
    }
    peakMeter->RefreshMeter();
    metersFed.store(true, std::memory_order_release);
}

// ---- the feed's worker ----

void TwAnalyzerAudioEffectPlugin::Consume(const float* const* channels, int frames,
                                          int channelCount, std::uint8_t purpose) noexcept {
    const bool skipped = (purpose & TwAnalyzerAnalysisFeed::Skipped) != 0;
    if ((purpose & TwAnalyzerAnalysisFeed::ForAnalysis) != 0) {
        // Skipped frames move the engine's time on by their number; the zeros in the ring are not
        // analysed.
        if (skipped) {
            analyzer.AdvanceFrames(frames);
        } else {
            analyzer.AddBlock(channels, frames, channelCount);
        }
        analysisArrived.store(true, std::memory_order_release);
    }
    if ((purpose & TwAnalyzerAnalysisFeed::ForMeter) == 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(meterLock);
    // Checked again under the lock: frames pushed for the meter may still have been waiting in the
    // ring when the editor closed.
    if (loudnessMeter == nullptr) {
        return;
    }
    const int first = meterGroup.firstShownChannel;
    const int shown = meterGroup.shownChannels;
    for (int c = 0; c < channelCount; ++c) {
        // The same mapping as in Process, so a channel has the same bar number in both meters.
        const int bar = c - first;
        if (bar < 0 || bar >= shown) {
            continue;
        }
        if (skipped) {
            loudnessMeter->ProcessPeak(bar, 0.0, frames);
        } else {
            loudnessMeter->ProcessBlock(bar, channels[c], frames);
        }
    }
    loudnessMeter->RefreshMeter();
    // The release pairs with the exchange in ProcessUpdate, which repaints the meters on the GUI
    // thread.
    metersFed.store(true, std::memory_order_release);
}
