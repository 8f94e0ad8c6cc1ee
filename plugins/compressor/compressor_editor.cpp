// The compressor's editor contents.
#include "plugins/compressor/compressor_editor.h"

#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "graphs/function_graph.h"
#include "graphs/graph_editor.h"
#include "layout/dialog_parts.h"
#include "plugins/compressor/compressor_audio_effect_plugin.h"
#include "windows/drawer.h"
#include "xml/values/physical.h"
#include "xml/values/value_frequency.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// The height of the transfer curve's plot at 100 %: enough to read the knee and the ratio at the
// editor's default size; the editor grows to it.
constexpr std::int32_t CurveMinimalHeight = 240;

// Graph coordinates are root amplitudes, so the value is squared before it is formatted: position
// 0.5 stands for amplitude 0.25, about -12 dB.
TwString SquaredDecibels(TwGraphEditor&, double value) {
    return FormatDecibels(value * value);
}

// The shape editor, whose end is the end of the editor's contents: the effect forgets them.
class ShapeEditor final : public TwGraphEditor {
public:
    ShapeEditor(TwControl* parent, TwCompressorAudioEffectPlugin& effect)
        : TwGraphEditor(parent, TwString("shapeeditor")), effect(effect) {}
    // The effect is held by reference and called from here, so it must outlive this control.
    ~ShapeEditor() override { effect.OnEditorClosed(nullptr); }

private:
    TwCompressorAudioEffectPlugin& effect;
};

} // namespace

static_assert(TwCompressorAudioEffectPlugin::MaximumChannels <= TwLevelLinesGraph::MaximumLines,
              "the level graph shows a line for every channel");

// ---- what the editor draws ----

double TwCompressorDisplay::GetCurveGraphValue(double u) const noexcept {
    // The graph works on root amplitudes on both axes: u is squared to reach the curve's linear
    // level and the output is rooted again. With threshold setting 0.5 (T = 0.25), ratio 1.8, a
    // hard knee and no make-up, u = 1 gives 0.25^(1 - 1/1.8) = 0.54 and so about 0.735. The floor
    // at 0 comes before the root because a negative output would give NaN, which the clamp lets
    // through.
    const double value = std::sqrt(std::max(curve.Curve(u * u), 0.0));
    return std::clamp(value, 0.0, 1.0);
}

int TwCompressorDisplay::GetLevelLines(double* positions, int capacity) const noexcept {
    // A negative level count yields no lines, and a count above the capacity is cut, so the
    // caller's array needs room for capacity values only.
    const int count = std::min(std::max(levelCount, 0), capacity);
    std::copy(levels, levels + count, positions);
    return count;
}

// Answers whether the curve was rebuilt, which Refresh uses to decide on a redraw. The curveTaken
// flag forces the first Setup even when the settings equal the initial contents of shown.
bool TwCompressorDisplay::TakeCurve(const TwCompressorCurve::Settings& settings) {
    const bool same = curveTaken && settings == shown;
    if (same) {
        return false;
    }
    curve.Setup(settings);
    shown = settings;
    curveTaken = true;
    return true;
}

// Takes the new levels only if the line count or a level has changed visibly. Otherwise the old
// levels stay as the reference, so slow drift adds up: with steps of 0.00006, the first is ignored
// and the second, 0.00012 from the reference, is taken.
bool TwCompressorDisplay::TakeLevels(const double* values, int count) noexcept {
    count = std::clamp(count, 0, static_cast<int>(std::size(levels)));
    bool moved = count != levelCount;
    for (int i = 0; i < count && !moved; ++i) {
        // Moves below a ten-thousandth of the axis stay within one pixel.
        moved = !(std::fabs(values[i] - levels[i]) < 1e-4);
    }
    if (moved) {
        std::copy(values, values + count, levels);
        levelCount = count;
    }
    return moved;
}

// ---- the editor ----

TwCompressorEditor::TwCompressorEditor(TwCompressorAudioEffectPlugin& effect)
    : effect(effect), curveGraph(display), levelGraph(display) {
    for (TwGraph* graph :
         {static_cast<TwGraph*>(&curveGraph), static_cast<TwGraph*>(&levelGraph)}) {
        graph->colorIndex = 1;
        graph->alphaFactor = 1.0F;
        graph->SetGraphFlags(TwGraph::EnabledFlag | TwGraph::VisibleFlag);
    }
    // The graph edits the effect's own envelope in place, not a copy, so it needs the effect's
    // edit lock to keep the host's access to the same points apart from a drag.
    customShapeGraph.SetEnvelope(&effect.GetCustomShape(), false);
    customShapeGraph.SetLock(&effect.GetEditLock());
    customShapeGraph.minimumPointCount = 2;
    customShapeGraph.pointText = [](const TwEnvelopePoint& point) {
        TwFormat text(TwString("In : {0}\nOut : {1}"));
        text.InsertString(FormatDecibels(point.x * point.x));
        text.InsertString(FormatDecibels(point.y * point.y));
        return text.GetString();
    };
    customShapeGraph.changed.AddHandler(this, &TwCompressorEditor::OnShapeChanged);
    fastLevel.threshold = 1.0;
    slowLevel.threshold = 1.0;
    reduction.colour.styleColor = TwStdColor::Red;
}

TwCompressorEditor::~TwCompressorEditor() = default;

// The container must already have a layout, since both parts are added to its last one, the
// side-chain panel first. Refresh comes last because it sets the graph flags and meter ranges from
// the effect's published state.
void TwCompressorEditor::Build(TwControl& container) {
    BuildSideChain(container);
    BuildShapeEditor(container);
    Refresh();
}

void TwCompressorEditor::BuildSideChain(TwControl& container) {
    const TwCompressorAudioEffectPlugin::SideChainSettings settings = effect.GetSideChain();
    // The buttons and trackers below are given pointers to these cells, so the cells are filled
    // before the controls are created.
    enableCell = settings.enable ? 1 : 0;
    playCell = settings.play ? 1 : 0;
    highPassCell = settings.minimumFrequency;
    lowPassCell = settings.maximumFrequency;

    auto* panel = new TwPanel(&container, TwString("sidechain"));
    container.GetLayouts().back()->AddControl(panel);
    panel->SetCaption(TranslateText(TwString("Side-chain")), TwCaptionType::Small);
    panel->SetHelp(TranslateText(TwString(
        "<name>Side-chain panel</name> provides filtering original signal for RMS detection. "
        "Use it to make the compressor react to one band only: with the high-pass and the "
        "low-pass around the sibilants it works as a de-esser.")));
    auto enable = std::make_unique<TwCaptionButton>(
        TwString("enabled"), TwContentRef::FromIcon(TwStdIcon::Enable, 0), true, &enableCell);
    enable->help = TranslateText(
        TwString("<name><img icon=enable> button</name> enables or disables the side-chain."));
    // The handler takes nothing from the event itself; it reads enableCell and playCell, which the
    // two buttons share with this object.
    enable->clickEvent.AddHandler(this, &TwCompressorEditor::OnSideChainButton);
    panel->AddCaptionButton(std::move(enable));
    auto play = std::make_unique<TwCaptionButton>(
        TwString("SideChainPlay"), TwContentRef::FromIcon(TwStdIcon::Play, 0), true, &playCell);
    play->help = TranslateText(TwString("<name><img icon=play> button</name> toggles playback of "
                                        "the filtered signal instead of real effect output."));
    play->clickEvent.AddHandler(this, &TwCompressorEditor::OnSideChainButton);
    panel->AddCaptionButton(std::move(play));

    // The high-pass corner is the settings' minimumFrequency and the low-pass corner the
    // maximumFrequency. The limits of both trackers, 20 and 20000 Hz, are the defaults at which
    // the filters are off.
    auto* highPass = new TwTracker(panel, TwString("highpass"),
                                   new TwValueFrequency(&highPassCell, 20.0, 20000.0), true);
    AddWithLabel(*panel, TwContentRef::FromText(TranslateText(TwString("High-pass")), 0), highPass);
    auto* lowPass = new TwTracker(panel, TwString("lowpass"),
                                  new TwValueFrequency(&lowPassCell, 20.0, 20000.0), true);
    AddWithLabel(*panel, TwContentRef::FromText(TranslateText(TwString("Low-pass")), 0), lowPass);
    highPass->GetNotifyEvent().AddHandler(this, &TwCompressorEditor::OnSideChainChanged);
    lowPass->GetNotifyEvent().AddHandler(this, &TwCompressorEditor::OnSideChainChanged);
    panel->SetCollapsed(!settings.enable);
    sideChainPanel = panel;
}

void TwCompressorEditor::BuildShapeEditor(TwControl& container) {
    auto* editor = new ShapeEditor(&container, effect);
    // Only the minimum height is replaced; the width the graph editor asks for is kept.
    editor->SetMinClientSize({editor->GetMinClientSize().x, CurveMinimalHeight});
    editor->AddGraph(&curveGraph, true);
    editor->AddGraph(&customShapeGraph, false);
    editor->AddGraph(&levelGraph, false);
    editor->SetXTextFunction(&SquaredDecibels);
    editor->SetYTextFunction(&SquaredDecibels);
    editor->SetPointTextFunction(&TransferCurvePointText);
    // One axis renderer serves both directions and the dB axis below, so all three share a scale.
    editor->SetXRenderer(&axis);
    editor->SetYRenderer(&axis);
    editor->SetHelp(
        TranslateText(TwString("<name>Signal graph</name> defines the compession envelope. ")));
    container.GetLayouts().back()->AddControl(editor);

    auto* dbAxis = new TwStaticAxis(editor, TwString("dBaxis"), &axis);
    (new TwLayoutBottom(editor))->AddControl(dbAxis);
    outputMeter = new TwBarMeter(editor, TwString("output"));
    outputMeter->AddRange(&fastLevel);
    outputMeter->AddRange(&slowLevel);
    (new TwLayoutBottom(editor))->AddControl(outputMeter);
    gainReductionMeter = new TwBarMeter(editor, TwString("gainreduction"));
    gainReductionMeter->AddRange(&reduction);
    (new TwLayoutBottom(editor))->AddControl(gainReductionMeter);
    // These ends are provisional: the Refresh at the end of Build overwrites them with the
    // effect's meter ranges.
    reduction.SetEndValue(1.0);
    fastLevel.SetStartValue(0.0);
    shapeEditor = editor;
}

// Drops only the pointers to controls. The graphs, ranges and display copy are members and stay,
// so Refresh can still run without an open editor and Build can use them again.
void TwCompressorEditor::Forget() noexcept {
    sideChainPanel = nullptr;
    shapeEditor = nullptr;
    outputMeter = nullptr;
    gainReductionMeter = nullptr;
}

// Works from the effect's published snapshots and the GUI-side meters, so it needs no processing
// lock. It invalidates a control only when something it draws has changed.
void TwCompressorEditor::Refresh() {
    const TwCompressorCurve::Settings settings = effect.GetPublishedCurve();
    const bool custom = settings.customShape;
    customShapeGraph.SetGraphFlag(TwGraph::EnabledFlag, custom);
    customShapeGraph.SetGraphFlag(TwGraph::VisibleFlag, custom);
    curveGraph.SetGraphFlag(TwGraph::VisibleFlag, !custom);
    const TwCompressorMeters& meters = effect.GetMeters();
    // The order matters: 0 and 1 are the gain reduction, 2 to 5 the fast and slow output ranges.
    // The moved checks and metersShown use the same indices.
    const double values[6] = {
        meters.GetGainReductionRange().first, meters.GetGainReductionRange().second,
        meters.GetFastRange().first,          meters.GetFastRange().second,
        meters.GetSlowRange().first,          meters.GetSlowRange().second};
    reduction.SetStartValue(values[0]);
    reduction.SetEndValue(values[1]);
    fastLevel.SetStartValue(values[2]);
    fastLevel.SetEndValue(values[3]);
    slowLevel.SetStartValue(values[4]);
    slowLevel.SetEndValue(values[5]);

    const TwCompressorAudioEffectPlugin::Readings readings = effect.GetReadings();
    // Both calls store what they take, so they run as separate statements; inside the || below, a
    // changed curve would skip TakeLevels.
    const bool curveChanged = display.TakeCurve(settings);
    const bool levelsMoved = display.TakeLevels(readings.levels, readings.levelCount);
    const bool shapeChanged = curveChanged || levelsMoved || customShown != custom;
    customShown = custom;
    if (shapeEditor != nullptr && shapeChanged) {
        shapeEditor->Invalidate();
    }
    // One check covers both meters, as BuildShapeEditor sets them together and Forget clears them
    // together.
    if (outputMeter != nullptr) {
        // Tests the half-open index range first .. last - 1 against the previous refresh.
        const auto moved = [&](int first, int last) {
            for (int i = first; i < last; ++i) {
                if (!(std::fabs(values[i] - metersShown[i]) < 1e-4)) {
                    return true;
                }
            }
            return false;
        };
        if (moved(2, 6)) {
            outputMeter->Invalidate();
        }
        if (moved(0, 2)) {
            gainReductionMeter->Invalidate();
        }
    }
    std::copy(values, values + 6, metersShown);
}

// The graph has already changed the envelope's points; the blocks hear the edit only once the
// effect has compiled the shape and handed it over.
void TwCompressorEditor::OnShapeChanged(const TwOnNotifyParams&) {
    effect.EditCustomShape();
}

void TwCompressorEditor::OnSideChainChanged(const TwOnNotifyParams&) {
    ApplySideChain();
}

// The panel folds away when the side-chain is switched off and opens when it is switched on; the
// play button leaves that state as it was.
void TwCompressorEditor::OnSideChainButton(const TwOnItemParams<TwCaptionButton*>&) {
    ApplySideChain();
    if (sideChainPanel != nullptr) {
        sideChainPanel->SetCollapsed(enableCell == 0);
    }
}

// Sends all four settings whichever control changed, since the effect takes them as one set and a
// field left out would fall back to its default.
void TwCompressorEditor::ApplySideChain() {
    TwCompressorAudioEffectPlugin::SideChainSettings settings;
    settings.enable = enableCell != 0;
    settings.play = playCell != 0;
    settings.minimumFrequency = highPassCell;
    settings.maximumFrequency = lowPassCell;
    effect.SetSideChain(settings);
}
