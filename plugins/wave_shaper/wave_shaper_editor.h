// TwWaveShaperEditor: the wave shaper's own part of its editor, a shape editor in which the
// user draws the transfer curve, and the graph it draws, which lives as long as the effect.
#pragma once

#include "foundation/event/event.h"
#include "graphs/axis_renderers.h"
#include "graphs/envelope/envelope_graph.h"

class TwControl;
class TwGraphEditor;
class TwWaveShaperAudioEffectPlugin;

// GUI thread. The graph edits a copy of the effect's shape that only the GUI thread touches;
// every change is handed to the effect (SetShape), which compiles it here and swaps the result
// in under the processing lock, so a block never sees a half-edited shape.
class TwWaveShaperEditor : public TwEventTarget {
public:
    explicit TwWaveShaperEditor(TwWaveShaperAudioEffectPlugin& effect);
    ~TwWaveShaperEditor() override;
    TwWaveShaperEditor(const TwWaveShaperEditor&) = delete;
    TwWaveShaperEditor& operator=(const TwWaveShaperEditor&) = delete;

    // Adds the shape editor to the container's layout, showing the effect's shape.
    void Build(TwControl& container);
    // The controls are being deleted.
    void Forget() noexcept { shapeEditor = nullptr; }
    // The effect's shape changed elsewhere (settings loaded): the graph shows it again.
    void ShowShape(const TwEnvelope& shape);

    TwGraphEditor* GetShapeEditor() const noexcept { return shapeEditor; }
    TwEnvelopeGraph& GetShapeGraph() noexcept { return shapeGraph; }

private:
    void OnShapeChanged(const TwOnNotifyParams& params);

    TwWaveShaperAudioEffectPlugin& effect;
    TwEnvelopeGraph shapeGraph;
    TwAxisRendererVolumedB axis{0};
    TwGraphEditor* shapeEditor = nullptr; // a child of the editor's tree while it is open
};
