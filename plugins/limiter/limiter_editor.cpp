// The limiter's editor contents.
#include "plugins/limiter/limiter_editor.h"

#include "controls/core/layout.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "graphs/graph_editor.h"
#include "plugins/limiter/limiter_audio_effect_plugin.h"
#include "windows/drawer.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

namespace {

// The curve's plot at 100 %: the minimal width of the shape editor's client, and a height that
// shows the bend above the threshold at the editor's default size (the editor grows to it).
constexpr std::int32_t CurveMinimalWidth = 180;
constexpr std::int32_t CurveMinimalHeight = 200;

TwString Decibels(TwGraphEditor&, double value) {
    return FormatDecibels(value);
}

// The shape editor, whose end is the end of the editor's contents: the effect forgets them.
class ShapeEditor final : public TwGraphEditor {
public:
    ShapeEditor(TwControl* parent, TwLimiterAudioEffectPlugin& effect)
        : TwGraphEditor(parent, TwString("shapeeditor")), effect(effect) {}
    // The effect is held by reference, so it must outlive the control tree that deletes this
    // editor.
    ~ShapeEditor() override { effect.OnEditorClosed(nullptr); }

private:
    TwLimiterAudioEffectPlugin& effect;
};

} // namespace

// Positions are amplitudes relative to the top level: with topDb 0 the -6 dB mark sits at
// 10^(-6/20), about 0.501, and the 0 dB mark at 1.0.
TwAxisRendererVolumedBLinear::TwAxisRendererVolumedBLinear(std::int32_t topDb) {
    AddMark(TwString("silence"), 0.0);
    // The steps start at -120, so the top level gets its own mark only when it is a multiple of 6;
    // topDb 0 gives 21 labelled marks.
    for (std::int32_t level = -120; level <= topDb; level += 6) {
        TwFormat text(TwString("{0} dB"));
        text.InsertInt64(level);
        AddMark(text.GetString(), std::pow(10.0, (level - topDb) / 20.0));
    }
}

bool TwLimiterDisplay::TakeCurve(int newMode, double newThreshold) {
    // The mode starts at -1, so the first published mode from 0 up counts as a change and sets the
    // curve up, even with a threshold of 0.0.
    if (newMode == mode && newThreshold == threshold) {
        return false;
    }
    mode = newMode;
    threshold = newThreshold;
    saturationActive = newMode < TwLimiterAudioEffectPlugin::DisabledMode;
    curve.SetupSoftSaturationCurve(newMode, newThreshold);
    return true;
}

bool TwLimiterDisplay::TakeLevel(double value) noexcept {
    if (value == level) {
        return false;
    }
    level = value;
    return true;
}

TwLimiterEditor::TwLimiterEditor(TwLimiterAudioEffectPlugin& effect)
    : effect(effect), curveGraph(display), levelGraph(display) {
    curveGraph.SetGraphFlags(TwGraph::EnabledFlag | TwGraph::VisibleFlag);
    levelGraph.SetGraphFlags(TwGraph::EnabledFlag | TwGraph::VisibleFlag | TwGraph::OverlayFlag);
}

// The container must already have a layout, since the editor goes into the last one.
void TwLimiterEditor::Build(TwControl& container) {
    auto* editor = new ShapeEditor(&container, effect);
    editor->SetMinClientSize({CurveMinimalWidth, CurveMinimalHeight});
    editor->AddGraph(&curveGraph, true);
    editor->AddGraph(&levelGraph, false);
    editor->SetXTextFunction(&Decibels);
    editor->SetYTextFunction(&Decibels);
    editor->SetXRenderer(&axis);
    editor->SetYRenderer(&axis);
    container.GetLayouts().back()->AddControl(editor);
    shapeEditor = editor;
    const TwLimiterAudioEffectPlugin::CurveSettings settings = effect.GetPublishedCurve();
    // Taking the values here, with the results ignored, makes the next Refresh report only what
    // changed after the opening.
    display.TakeCurve(settings.mode, settings.threshold);
    display.TakeLevel(effect.GetInputLevel());
}

void TwLimiterEditor::Refresh() {
    if (shapeEditor == nullptr) {
        return;
    }
    const TwLimiterAudioEffectPlugin::CurveSettings settings = effect.GetPublishedCurve();
    const bool curveChanged = display.TakeCurve(settings.mode, settings.threshold);
    // Both values are taken before either result is tested. Inside the condition below, a changed
    // curve would skip the level, and the next tick would repaint for it again.
    const bool levelMoved = display.TakeLevel(effect.GetInputLevel());
    TwControl* overlay = levelGraph.GetOverlayPainter();
    // Without an overlay control the line can only be repainted with the whole shape editor.
    if (curveChanged || (levelMoved && overlay == nullptr)) {
        shapeEditor->Invalidate();
    } else if (levelMoved) {
        overlay->Invalidate();
    }
}
