// The equalizer effect: its parameters, processing, settings and interface function.
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "plugins/equalizer/equalizer_editor.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/core/report.h"
#include "graphs/graph_editor.h"
#include "plugins/equalizer/equalizer_settings.h"
#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Hundredth = 0.01;
// Parameter ranges.
constexpr double MinimumGainDb = -24.0;
constexpr double MaximumGainDb = 24.0;

// The soft saturation curve: a sine curve (kind 0) with hardness 0.
constexpr int SaturationCurveKind = 0;
constexpr double SaturationHardness = 0.0;

} // namespace

TwEqualizerAudioEffectPlugin::TwEqualizerAudioEffectPlugin() {
    processor.SetEffect(this, parameters, ParameterCount);
    processor.SetParameterIndices(DryWetIndex, GainIndex, SoftSaturationIndex);
    DescribeParameters();
    processor.SetupSoftSaturation(SaturationCurveKind, SaturationHardness, SecondOrderFactor);

    // Embedded in the equalizer the analyzer starts off, draws its curves half transparent and
    // leaves the frequency axis to the equalizer's graph while keeping its level axis.
    analyzer.enabled = false;
    analyzer.alpha = AnalyzerAlpha;
    analyzer.mainAxes = false;
    analyzer.rightLevelAxis = true;
}

TwEqualizerAudioEffectPlugin::~TwEqualizerAudioEffectPlugin() {
    // The worker reaches the analyzer: it stops before the analyzer goes.
    analysisFeed.Stop();
}

int TwEqualizerAudioEffectPlugin::GetEditorMode() const noexcept {
    const TwEffectHostData* hostRecord = GetHostData();
    return hostRecord != nullptr && hostRecord->editorMode != nullptr ? *hostRecord->editorMode
                                                                      : TwEditorModeSliders;
}

void TwEqualizerAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription& dryWet = parameters[DryWetIndex];
    dryWet.SetFloat(
        "Dry/wet", "depth",
        "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully "
        "processed, 0% means no processing at all. In normal mode only peak and shelf filters "
        "are affected correctly, other filters are left at 100% unless the ratio is set to 0%, "
        "in which case the equalizer is bypassed.",
        0.0, 1.0, 1.0, TwString(), &FormatPercentValue);
    dryWet.flags |= TwParameterEmphasised;

    TwParameterDescription& gain = parameters[GainIndex];
    gain.SetFloat("Gain", "gain",
                  "<name>Gain</name> defines output gain applied after the equalization.",
                  MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    // The gain stage reads the value every block: no recompute, and randomisation leaves it.
    gain.flags &= ~(TwParameterNeedsUpdate | TwParameterRandomizable);

    TwParameterDescription& saturation = parameters[SoftSaturationIndex];
    saturation.SetFloat("Soft saturation", "SoftSaturation",
                        "<name>Soft saturation</name> defines amount of saturation simulating "
                        "analog equalizers.",
                        0.0, 1.0, 0.0, TwString(), &FormatPercentValue);

    TwSpecialParameterDescription& bands = specialRecords[0];
    bands.kind = TwSpecialCustom;
    bands.name = TwString("Bands");
    bands.object =
        static_cast<TwAudioPlugin::AutomationAdapter*>(&processor.GetAutomationAdapter());

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
    description.specials = specialRecords;
    description.specialCount = AnnouncedSpecialCount;
    description.flags.fetch_or(TableFlag);
}

void TwEqualizerAudioEffectPlugin::FormatPercentValue(TwString& output,
                                                      TwParameterDescription& record,
                                                      const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatPercent(record.floating.value);
        return;
    }
    output.Clear();
    double number = 0.0;
    if (ParseTypedNumber(input, number)) {
        record.floating.value = number * Hundredth;
    }
}

// ---- host and GUI threads ----

void TwEqualizerAudioEffectPlugin::OnParameterChanged(int index) {
    (void)index;
}

void TwEqualizerAudioEffectPlugin::OnParametersChanged() {
    if (GetSampleRate() <= 0) {
        return;
    }
    processor.UpdateFromParameters();
}

void TwEqualizerAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    // The analyzer behind the graph is fed from now on.
    analysisFeed.Start();
    // The band list and the graph edit every band setting: the shell's panels of the band
    // parameters would show them a second time.
    for (TwControl* child : parent->GetChildren()) {
        for (TwControl* panel : child->GetChildren()) {
            const TwString prefix("Equalizer band ");
            if (panel->GetCaption().GetLength() > prefix.GetLength() &&
                TwString::CompareCase(panel->GetCaption(), 0, prefix, 0, prefix.GetLength()) == 0) {
                if (TwLayout* layout = panel->GetOwnerLayout()) {
                    layout->Remove(panel);
                    // The effect's own section is then the only one in its row.
                    if (auto* grid = dynamic_cast<TwLayoutGrid*>(layout)) {
                        grid->SetColumnCount(1);
                    }
                }
                panel->SetVisible(false);
            }
        }
    }
    for (TwControl* child : parent->GetChildren()) {
        // The parameter panel as high as its knobs need; the graph takes the rest.
        child->SetLayoutRatio({child->GetLayoutRatio().x, 0});
    }
    auto* contents = new TwEqualizerEditorContents(parent, *this);
    contents->SetLayoutRatio({contents->GetLayoutRatio().x, 100});
    if (!parent->GetLayouts().empty()) {
        parent->GetLayouts().back()->AddControl(contents);
    } else {
        (new TwLayoutVertical(parent))->AddControl(contents);
    }
    // Only the GUI thread reaches the editor's contents: no lock.
    editorContents = contents;
}

void TwEqualizerAudioEffectPlugin::ForgetEditorContents(TwObject* contents) noexcept {
    if (editorContents == contents) {
        editorContents = nullptr;
    }
}

void TwEqualizerAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    editorContents = nullptr;
    analyzer.graphEditor.store(nullptr);
}

void TwEqualizerAudioEffectPlugin::OnEditorValuesChanged() {
    // Set and cleared on the GUI thread, which runs this too.
    if (auto* contents = dynamic_cast<TwEqualizerEditorContents*>(editorContents)) {
        contents->RefreshBandControls();
    }
}

int TwEqualizerAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    StoreEqualizerEffectSettings(processor, areas, analyzer, item);
    return 0;
}

int TwEqualizerAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    try {
        LoadEqualizerEffectSettings(processor, areas, analyzer, item);
    } catch (...) {
        // A broken record ends the load with the fields read so far; the sections still follow
        // the bands as they now are.
        OnParametersChanged();
        throw;
    }
    // The parameters, then the recompute with the loaded bands.
    TwPlugin::LoadSettings(item);
    ApplyAnalyzerSettings();
    return 0;
}

int TwEqualizerAudioEffectPlugin::Randomize(double amount) {
    TwPlugin::Randomize(amount);
    processor.RandomizeBands(amount);
    return 0;
}

int TwEqualizerAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    // The effect works at whole hertz; a rate that is no positive number leaves it at 0, so
    // the recompute waits for a usable one.
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    const int sampleRate = GetSampleRate();
    processor.SetChannels(GetChannelCount(), static_cast<double>(sampleRate));
    if (sampleRate > 0) {
        analyzer.SetSampleRate(static_cast<double>(sampleRate));
        ApplyAnalyzerSettings();
    }
    if (analyzer.enableWhenHidden.load()) {
        analysisFeed.Start();
    }
    return 0;
}

void TwEqualizerAudioEffectPlugin::ProcessUpdate() {
    TwGuardEntry("TwEqualizerAudioEffectPlugin::ProcessUpdate", [&] {
        // Only new analysis changes the spectrum: an idle tick repaints nothing.
        TwGraphEditor* graphEditor = analyzer.graphEditor.load();
        if (analysisArrived.exchange(false, std::memory_order_acq_rel) && graphEditor != nullptr &&
            (analyzer.enabled || analyzer.sonogramEnabled)) {
            graphEditor->Invalidate();
        }
    });
}

int TwEqualizerAudioEffectPlugin::GetTailSize() {
    // A rebuild counts the sections up from 0: the runtime asks under the processing lock.
    return processor.GetTailSize();
}

void TwEqualizerAudioEffectPlugin::ApplyAnalyzerSettings() noexcept {
    // An analyzer that is off and was off at its last application has nothing to change; one
    // that a load switched off must be applied too, or it would go on analysing.
    const bool wanted = analyzer.enabled || analyzer.sonogramEnabled;
    const bool applied = analyzer.IsAppliedEnabled() || analyzer.IsAppliedSonogramEnabled();
    const int sampleRate = GetSampleRate();
    if (sampleRate <= 0 || !(wanted || applied)) {
        return;
    }
    try {
        analyzer.ApplySettings(static_cast<double>(sampleRate), true);
    } catch (...) {
        // The analyzer keeps its previous configuration; processing is unaffected.
    }
}

// ---- audio thread ----

namespace {

// The analyzer reads channels 0 .. count - 1 as one pointer array.
int GatherChannels(const TwAudioBlock& block, bool inputs, int count,
                   const float* (&channels)[TwMaxChannelSlots]) noexcept {
    count = std::clamp(count, 0, TwMaxChannelSlots);
    for (int c = 0; c < count; ++c) {
        channels[c] = inputs ? block.GetInputSlot(c) : block.GetOutputSlot(c);
    }
    return count;
}

} // namespace

std::uint8_t TwEqualizerAudioEffectPlugin::AnalysisPurpose() const noexcept {
    const TwEffectHostData* hostRecord = GetHostData();
    const bool editorShown = hostRecord != nullptr && hostRecord->editorVisible;
    return editorShown || analyzer.enableWhenHidden.load(std::memory_order_relaxed)
               ? TwAnalyzerAnalysisFeed::ForAnalysis
               : std::uint8_t{0};
}

void TwEqualizerAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    const std::uint8_t purpose = AnalysisPurpose();
    const bool pre = analyzer.pre;
    // Filled by GatherChannels up to the count the analyzer reads.
    const float* channels[TwMaxChannelSlots];
    // The input is copied into the feed before the bands overwrite it in place.
    if (purpose != 0 && pre) {
        analysisFeed.Push(channels, frames,
                          GatherChannels(block, true, GetChannelCount(), channels), purpose);
    }
    processor.ProcessBlock(block, GetChannelCount());
    if (purpose != 0 && !pre) {
        analysisFeed.Push(channels, frames,
                          GatherChannels(block, false, GetChannelCount(), channels), purpose);
    }
}

void TwEqualizerAudioEffectPlugin::Advance(int frames) {
    if (frames <= 0) {
        return;
    }
    analysisFeed.PushSkipped(frames, std::clamp(GetChannelCount(), 0, TwMaxChannelSlots),
                             AnalysisPurpose());
}

// ---- the feed's worker ----

void TwEqualizerAudioEffectPlugin::Consume(const float* const* channels, int frames,
                                           int channelCount, std::uint8_t purpose) noexcept {
    if ((purpose & TwAnalyzerAnalysisFeed::Skipped) != 0) {
        analyzer.AdvanceFrames(frames);
    } else {
        analyzer.AddBlock(channels, frames, channelCount);
    }
    analysisArrived.store(true, std::memory_order_release);
}
