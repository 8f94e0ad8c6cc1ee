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

#include <cstdint>

class TwCompressorAudioEffectPlugin;
class TwCaptionButton;
class TwControl;
class TwGraphEditor;
class TwPanel;

// GUI thread. Build and Forget run under the effect's lock (the processing lock); the graphs
// read the effect under that lock while they draw. The audio thread never reaches this object.
class TwCompressorEditor : public TwEventTarget {
public:
    // The transfer curve sqrt(curve(u^2)) drawn column by column with a fill down to 0.
    using CurveGraph = TwEffectCurveGraphT<TwCompressorAudioEffectPlugin>;
    // One vertical line per detector level (one when the channels are linked).
    using LevelGraph = TwEffectLevelLinesGraphT<TwCompressorAudioEffectPlugin>;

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
    // curve, the shown graph or a level line moved; a meter when its range did). Under the
    // effect's lock.
    void Refresh();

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
    unsigned curveShown = 0;
    bool customShown = false;
    int levelCountShown = -1;
    double levelsShown[8] = {};
    double metersShown[6] = {};

    // Children of the editor's tree while it is open; null otherwise.
    TwPanel* sideChainPanel = nullptr;
    TwGraphEditor* shapeEditor = nullptr;
    TwBarMeter* outputMeter = nullptr;
    TwBarMeter* gainReductionMeter = nullptr;
};
