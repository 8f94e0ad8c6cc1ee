// TwLimiterEditor: the limiter's own part of its editor, a shape editor with the saturation
// curve and the input level line, and the graphs it draws, which live as long as the effect.
#pragma once

#include "graphs/axis_renderers.h"
#include "graphs/function_graph.h"
#include "graphs/graph.h"

#include <cstdint>

class TwControl;
class TwGraphEditor;
class TwLimiterAudioEffectPlugin;

// Marks on a linear amplitude axis: "silence" at 0, then every 6 dB from -120 dB up to the top
// level at 10^((level - top) / 20), labelled "{0} dB".
class TwAxisRendererVolumedBLinear : public TwAxisRendererList {
public:
    explicit TwAxisRendererVolumedBLinear(std::int32_t topDb);
};

// GUI thread. Build and Forget run under the effect's lock (the processing lock); the graphs
// read the effect under it while they draw.
class TwLimiterEditor {
public:
    // The positive half of the saturation curve with a fill down to 0.
    using CurveGraph = TwEffectCurveGraphT<TwLimiterAudioEffectPlugin>;
    // A full-height line at the displayed input level, painted by its own overlay control.
    using LevelGraph = TwEffectLevelLinesGraphT<TwLimiterAudioEffectPlugin>;

    explicit TwLimiterEditor(TwLimiterAudioEffectPlugin& effect);

    // Adds the shape editor to the container's layout.
    void Build(TwControl& container);
    // The controls are being deleted.
    void Forget() noexcept { shapeEditor = nullptr; }
    // Repaints the curve (after a recompute) or only the level line.
    void Repaint(bool levelOnly);

    TwGraphEditor* GetShapeEditor() const noexcept { return shapeEditor; }
    CurveGraph& GetCurveGraph() noexcept { return curveGraph; }
    LevelGraph& GetLevelGraph() noexcept { return levelGraph; }

private:
    TwLimiterAudioEffectPlugin& effect;
    CurveGraph curveGraph;
    LevelGraph levelGraph;
    TwAxisRendererVolumedBLinear axis{0};
    TwGraphEditor* shapeEditor = nullptr; // a child of the editor's tree while it is open
};
