// The equalizer's own part of its editor: the analyzer's graph editor with, over the spectrum,
// the band points, the response curve, the auto-listen graph and the frequency areas; its button
// row (areas, auto-listen and the analyzer's buttons) and the band list.
#pragma once

#include "controls/basic/static_controls.h"
#include "graphs/areas_graph.h"
#include "graphs/axis_renderers.h"
#include "plugins/equalizer/equalizer_graphs.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TwAnalyzerGraphEditor;
class TwButton;
class TwCaptionButton;
class TwEqualizerBandWindow;
class TwGraphEditor;
class TwLayout;
class TwScroller;
class TwEqualizerAudioEffectPlugin;

// Built by the effect into the editor shell's user controls; lives until the editor closes.
// The graphs are members, so they leave the graph editor before it goes, and the destructor ends
// every listening state the editor started. GUI thread.
class TwEqualizerEditorContents : public TwContainer {
public:
    static constexpr const char* Name = "EqualizerEditor";

    TwEqualizerEditorContents(TwControl* parent, TwEqualizerAudioEffectPlugin& effect);
    ~TwEqualizerEditorContents() override;

    // The analyzer's graph editor, which also shows the equalizer's graphs.
    TwAnalyzerGraphEditor& GetGraphEditor() const noexcept { return *graphEditor; }
    TwEqualizerBandGraph& GetBandGraph() noexcept { return bandGraph; }
    // The response curve of channel 0 or 1.
    TwEqualizerResponseGraph& GetResponseGraph(int channel = 0) noexcept {
        return responseGraphs[channel];
    }
    TwEqualizerAutoListenGraph& GetAutoListenGraph() noexcept { return autoListenGraph; }
    TwControl* GetBandsPanel() const noexcept { return bandsPanel; }

    // The open band list as high as it needs, within what the graph's least height leaves.
    void AdjustLayoutAreas() override;

    // Shows the bands' current values: the row controls follow the band's enable and type, and
    // an open band window shows its band.
    void RefreshBandRows();
    // After a change that came from elsewhere (the host, a state, a preset): the band rows with
    // their values, the graph and an open band window show the bands as they now are.
    void RefreshBandControls();
    // The areas editor, modal; its areas go to the effect's stored areas when it closes.
    void OpenAreasEditor();
    // Six default bands (only the fourth on), sent to the host, filters rebuilt.
    void ResetBands();

    // The band's settings window (the right click on a point and the type buttons): replaces
    // the one open before.
    void OpenBandWindow(int band);
    TwEqualizerBandWindow* GetBandWindow() const noexcept { return bandWindow.get(); }

    // Replaces OpenBandWindow as what the point's right click and the type buttons do; empty
    // restores it.
    void SetOpenBandWindowHandler(std::function<void(int)> handler) {
        onOpenBandWindow = std::move(handler);
    }

private:
    std::function<void(int)> onOpenBandWindow;

    // One control of the band list with the band setting it edits (kind as the band automation
    // numbers it; -1 for all of the band's settings).
    struct BandControl {
        TwControl* control = nullptr;
        int band = 0;
        int kind = -1;
    };
    struct BandRow {
        TwButton* enable = nullptr;
        TwButton* type = nullptr;
        TwControl* gain = nullptr;
        TwControl* q = nullptr;
        std::vector<TwControl*> controls; // disabled while the band is off
    };

    void BuildGraphEditor();
    void BuildButtons();
    void BuildBandList(TwControl& panel);
    void OnBandControl(const TwOnNotifyParams& params);
    void OnEnableClicked(const TwOnClickParams& params);
    // A right click on a band's enable button opens the band's window.
    void OnEnableRightClicked(const TwOnClickParams& params);
    void OnTypeClicked(const TwOnClickParams& params);
    void OnResetClicked(const TwOnItemParams<TwCaptionButton*>& params);
    void OnAreasClicked(const TwOnClickParams& params);
    // Every change in the open areas editor shows on the graph at once.
    void OnAreasChanged(const TwOnNotifyParams& params);
    void OnAutoListenClicked(const TwOnClickParams& params);
    void OnBandPointChanged(int band);
    const BandControl* FindBandControl(const TwObject* control) const noexcept;

    TwEqualizerAudioEffectPlugin& effect;
    TwEqualizerBandGraph bandGraph;
    TwEqualizerAutoListenGraph autoListenGraph;
    TwEqualizerResponseGraph responseGraphs[TwEqualizerResponseGraph::ChannelCount];
    TwAreasGraph areasGraph;
    // The analyzer leaves the frequency and gain axes to the equalizer and keeps its level
    // axis on the right.
    TwAxisRendererFrequencyLog frequencyAxis;
    TwAxisRendererVolumedBValues decibelAxis;
    TwAnalyzerGraphEditor* graphEditor = nullptr;
    TwControl* bandsPanel = nullptr;
    TwLayout* bandsLayout = nullptr;
    // The band list's view inside the panel: rows that do not fit scroll.
    TwScroller* bandsScroller = nullptr;
    std::uint8_t autoListenCell = 0;
    // The editor mode as the analyzer's settings window reads it (the editor is built again
    // when the mode changes).
    int analyzerLayoutMode = 0;
    std::vector<BandControl> bandControls;
    BandRow rows[TwEqualizerBase::BandCount];
    std::unique_ptr<TwEqualizerBandWindow> bandWindow;
};
