// TwCompressorEditor: the compressor's own part of its editor (the side-chain panel, the shape
// editor with the transfer curve, the custom shape, the level lines, the output and the
// gain-reduction meters) and the graphs and ranges it draws, which live as long as the effect.
#pragma once

#include "foundation/event/event.h"
#include "graphs/axis_renderers.h"
#include "graphs/envelope/envelope_graph.h"
#include "graphs/function_graph.h"
#include "graphs/graph.h"
#include "graphs/meters/bar_meter.h"
#include "plugins/compressor/compressor_curve.h"

#include <cstdint>

class TwCompressorAudioEffectPlugin;
class TwCaptionButton;
class TwControl;
class TwGraphEditor;
class TwPanel;

// What the compressor's editor draws: its own copies of the curve of the published settings and
// of the published level lines (GUI thread).
class TwCompressorDisplay {
public:
    // The transfer-curve graph at the root coordinate u: sqrt(curve(u^2)) held within 0 .. 1.
    double GetCurveGraphValue(double u) const noexcept;
    int GetLevelLines(double* positions, int capacity) const noexcept;

    // Takes the settings; false when they are those shown already.
    bool TakeCurve(const TwCompressorCurve::Settings& settings);
    // Takes the level lines; false when none moved by a ten-thousandth of the axis (within one
    // pixel) and their count stayed.
    bool TakeLevels(const double* levels, int count) noexcept;

private:
    TwCompressorCurve curve;
    TwCompressorCurve::Settings shown;
    bool curveTaken = false;
    double levels[8] = {};
    int levelCount = -1;
};

// GUI thread only: the editor reads what the effect published and draws its own copies; it
// never takes the processing lock, and the audio thread never reaches this object. The custom
// shape graph edits the effect's shape points under the effect's edit lock.
class TwCompressorEditor : public TwEventTarget {
public:
    // The transfer curve sqrt(curve(u^2)) drawn column by column with a fill down to 0.
    using CurveGraph = TwEffectCurveGraphT<TwCompressorDisplay>;
    // One vertical line per detector level (one when the channels are linked).
    using LevelGraph = TwEffectLevelLinesGraphT<TwCompressorDisplay>;

    explicit TwCompressorEditor(TwCompressorAudioEffectPlugin& effect);
    ~TwCompressorEditor() override;
    TwCompressorEditor(const TwCompressorEditor&) = delete;
    TwCompressorEditor& operator=(const TwCompressorEditor&) = delete;

    // Adds the side-chain panel and the shape editor to the container's layout.
    void Build(TwControl& container);
    // The controls are being deleted: the links to them go.
    void Forget() noexcept;
    // GUI side of the recompute: which graph is editable and shown, the meters' ranges from the
    // effect's, and a repaint of what changed since the last one (the shape editor when the
    // curve, the shown graph or a level line moved; a meter when its range did).
    void Refresh();
    const TwCompressorDisplay& GetDisplay() const noexcept { return display; }

    TwGraphEditor* GetShapeEditor() const noexcept { return shapeEditor; }
    TwPanel* GetSideChainPanel() const noexcept { return sideChainPanel; }
    TwEnvelopeGraph& GetCustomShapeGraph() noexcept { return customShapeGraph; }
    CurveGraph& GetCurveGraph() noexcept { return curveGraph; }
    LevelGraph& GetLevelGraph() noexcept { return levelGraph; }
    TwBarMeter* GetOutputMeter() const noexcept { return outputMeter; }
    TwBarMeter* GetGainReductionMeter() const noexcept { return gainReductionMeter; }
    const TwBarMeter::RangeColor& GetGainReductionRange() const noexcept { return reduction; }
    const TwBarMeter::Range2Colors& GetFastRange() const noexcept { return fastLevel; }

private:
    void BuildSideChain(TwControl& container);
    void BuildShapeEditor(TwControl& container);
    void OnShapeChanged(const TwOnNotifyParams& params);
    void OnSideChainChanged(const TwOnNotifyParams& params);
    void OnSideChainButton(const TwOnItemParams<TwCaptionButton*>& params);
    void ApplySideChain();

    TwCompressorAudioEffectPlugin& effect;
    TwCompressorDisplay display;
    CurveGraph curveGraph;
    TwEnvelopeGraph customShapeGraph;
    LevelGraph levelGraph;
    TwAxisRendererVolumedB axis{0};
    TwBarMeter::RangeColor reduction;
    TwBarMeter::Range2Colors fastLevel;
    TwBarMeter::Range2Colors slowLevel;

    // The side-chain cells the panel's controls edit.
    std::uint8_t enableCell = 0;
    std::uint8_t playCell = 0;
    double highPassCell = 20.0;
    double lowPassCell = 20000.0;

    // What the last repaint showed.
    bool customShown = false;
    double metersShown[6] = {};

    // Children of the editor's tree while it is open; null otherwise.
    TwPanel* sideChainPanel = nullptr;
    TwGraphEditor* shapeEditor = nullptr;
    TwBarMeter* outputMeter = nullptr;
    TwBarMeter* gainReductionMeter = nullptr;
};
