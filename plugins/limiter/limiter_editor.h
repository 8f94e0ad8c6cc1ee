// TwLimiterEditor: the limiter's own part of its editor, a shape editor with the saturation
// curve and the input level line, and the graphs it draws, which live as long as the effect.
#pragma once

#include "dsp/saturation.h"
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

// What the limiter's editor shows: the curve of the mode and threshold in use and the input
// level, its own copies of what the effect published (GUI thread).
class TwLimiterDisplay {
public:
    // The curve graph at a linear amplitude u >= 0 (u itself with the saturation off).
    double GetCurveGraphValue(double u) const noexcept {
        return saturationActive ? curve.Evaluate(u) : u;
    }
    // The input level as the one line (none when capacity is 0).
    int GetLevelLines(double* positions, int capacity) const noexcept {
        if (capacity < 1) {
            return 0;
        }
        positions[0] = level;
        return 1;
    }

    // Takes the curve settings; false when they are those shown already.
    bool TakeCurve(int mode, double threshold);
    // Takes the level; false when it is the one shown already.
    bool TakeLevel(double value) noexcept;

private:
    TwSoftSaturationCurve curve;
    bool saturationActive = true;
    int mode = -1; // none shown yet
    double threshold = 0.0;
    double level = 0.0;
};

// GUI thread only: the editor reads what the effect published (TwLimiterAudioEffectPlugin's
// curve settings and input level) and draws its own copies, so no paint waits for a block.
class TwLimiterEditor {
public:
    // The positive half of the saturation curve with a fill down to 0.
    using CurveGraph = TwEffectCurveGraphT<TwLimiterDisplay>;
    // A full-height line at the displayed input level, painted by its own overlay control.
    using LevelGraph = TwEffectLevelLinesGraphT<TwLimiterDisplay>;

    explicit TwLimiterEditor(TwLimiterAudioEffectPlugin& effect);

    // Adds the shape editor to the container's layout and takes what the effect published.
    void Build(TwControl& container);
    // The controls are being deleted.
    void Forget() noexcept { shapeEditor = nullptr; }
    // Takes what the effect published: a changed curve repaints the shape editor, a moved level
    // only the level line, and nothing changed repaints nothing.
    void Refresh();

    TwGraphEditor* GetShapeEditor() const noexcept { return shapeEditor; }
    CurveGraph& GetCurveGraph() noexcept { return curveGraph; }
    LevelGraph& GetLevelGraph() noexcept { return levelGraph; }
    const TwLimiterDisplay& GetDisplay() const noexcept { return display; }

private:
    TwLimiterAudioEffectPlugin& effect;
    TwLimiterDisplay display;
    CurveGraph curveGraph;
    LevelGraph levelGraph;
    TwAxisRendererVolumedBLinear axis{0};
    TwGraphEditor* shapeEditor = nullptr; // a child of the editor's tree while it is open
};
