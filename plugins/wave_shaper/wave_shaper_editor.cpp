// The wave shaper's editor contents.
#include "plugins/wave_shaper/wave_shaper_editor.h"

#include "controls/core/layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "graphs/graph_editor.h"
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"
#include "xml/values/physical.h"

namespace {

// Graph coordinates hold the square root of the level they stand for, so each value is squared
// before formatting: position 0.5 is shown as the decibel text of 0.25.
TwString SquaredDecibels(TwGraphEditor&, double value) {
    return FormatDecibels(value * value);
}

// The shape editor, whose end is the end of the editor's contents: the effect forgets them.
class ShapeEditor final : public TwGraphEditor {
public:
    ShapeEditor(TwControl* parent, TwWaveShaperAudioEffectPlugin& effect)
        : TwGraphEditor(parent, TwString("shapeeditor")), effect(effect) {}
    // Runs before the base class is torn down, so the effect hears of the closing while the
    // TwGraphEditor part still exists.
    ~ShapeEditor() override { effect.OnEditorClosed(nullptr); }

private:
    TwWaveShaperAudioEffectPlugin& effect;
};

} // namespace

// The graph is set up once here and reused by each editor that Build makes. The effect is only
// stored, not called.
TwWaveShaperEditor::TwWaveShaperEditor(TwWaveShaperAudioEffectPlugin& effect) : effect(effect) {
    shapeGraph.minimumPointCount = 2;
    // Squares both coordinates as SquaredDecibels does, so the text of a point agrees with the
    // axes.
    shapeGraph.pointText = [](const TwEnvelopePoint& point) {
        TwFormat text(TwString("In : {0}\nOut : {1}"));
        text.InsertString(FormatDecibels(point.x * point.x));
        text.InsertString(FormatDecibels(point.y * point.y));
        return text.GetString();
    };
    shapeGraph.changed.AddHandler(this, &TwWaveShaperEditor::OnShapeChanged);
}

TwWaveShaperEditor::~TwWaveShaperEditor() = default;

// Attaches the existing graph without asking the effect for its shape: the curve shown is what the
// last ShowShape or user edit left. The container must already have a layout, because the last one
// is used unchecked.
void TwWaveShaperEditor::Build(TwControl& container) {
    auto* editor = new ShapeEditor(&container, effect);
    editor->AddGraph(&shapeGraph, true);
    editor->SetXTextFunction(&SquaredDecibels);
    editor->SetYTextFunction(&SquaredDecibels);
    // The graph and the one renderer shared by both axes are members passed by address, so this
    // object has to outlive the control.
    editor->SetXRenderer(&axis);
    editor->SetYRenderer(&axis);
    editor->SetHelp(TranslateText(
        TwString("<name>Signal graph</name> defines the wave shaping envelope. On the X axis you "
                 "can read source signal values and corresponding Y ones are the results.")));
    container.GetLayouts().back()->AddControl(editor);
    shapeEditor = editor;
}

// Works with no editor open: the graph takes the shape and a later Build shows it. OnShapeChanged
// also uses it to undo a refused edit.
void TwWaveShaperEditor::ShowShape(const TwEnvelope& shape) {
    shapeGraph.GetEnvelope()->Assign(shape);
    if (shapeEditor != nullptr) {
        shapeEditor->Invalidate();
    }
}

void TwWaveShaperEditor::OnShapeChanged(const TwOnNotifyParams&) {
    try {
        effect.EditShape(*shapeGraph.GetEnvelope());
    } catch (const TwException&) {
        // A shape the effect refuses: the graph goes back to the one in use.
        ShowShape(effect.GetShape());
    }
}
