// TwAnalyzerGraphEditor: the graph editor that shows an advanced analyzer: its curves, the
// comparison curve and the sonogram over a logarithmic frequency axis and a dB axis, with the
// handlers of the analyzer buttons and the settings window.
#pragma once

#include "analyzer/spectral_analyzer_advanced.h"
#include "foundation/event/event.h"
#include "graphs/analyzer/analyzer_graphs.h"
#include "graphs/axis_renderers.h"
#include "graphs/graph_editor.h"

#include <memory>
#include <vector>

class TwButton;

// Owns the analyzer's graphs (comparison, kinds 0..3 left and right, then the sonogram, added in
// that order) and its axis renderers; the analyzer is borrowed. While both exist the analyzer's
// graphEditor points at the editor (so the owner's feed runs) and the sonogram listens to the
// left pipeline. Every paint measures the shown curves for the common maximum, reads the
// analyzer's display records and follows its level range. GUI thread.
//
// Either may go first: an editor kept past its analyzer (its owner destroyed the effect before
// the control tree) finds the analyzer gone through the analyzer's lifetime record, drops the
// analyzer's graphs and buttons at its next paint or click, and its destructor leaves the
// analyzer alone.
class TwAnalyzerGraphEditor : public TwGraphEditor {
public:
    TwAnalyzerGraphEditor(TwControl* parent, TwSpectralAnalyzerAdvanced& analyzer,
                          const TwString& name = TwString("Graph"));
    ~TwAnalyzerGraphEditor() override;

    void DrawContents(TwDrawer& drawer) override;

    // The largest value of the shown curves (kinds applied, right ones in "Left and right"
    // mode, the comparison when enabled) into the analyzer's common maximum.
    void UpdateCommonMaximum();
    // The graphs' display fields from the analyzer's records and the level range and axis from
    // its resolution.
    void SyncGraphs();

    // Handlers; each contains its failures (a TwException silently, anything else reported).
    void RefreshGraphs();    // UpdateGraphs, then repaint
    void ReapplyAll();       // UpdateGraphs, ApplySettings with rebuild, repaint
    void OnEnable();         // after the enabled flag changed
    void OnSonogramEnable(); // after the sonogram flag changed
    void OnReset();          // clears averages and maxima
    // Copies kind's left-channel spectrum (kind < 0: the first enabled kind) to the clipboard;
    // nothing for a kind that is not enabled.
    void OnCompareCopy(int kind);
    // Pastes a spectrum from the clipboard as the comparison curve and enables it; a refused
    // paste changes nothing and shows its message.
    void OnComparePaste();
    void OnShowSettings();
    void OnShowSettingsFull();
    // The click handler of the analyzer buttons (graphs/analyzer/analyzer_buttons.h): runs the
    // action of the button by its name.
    void OnAnalyzerButton(const TwOnClickParams& params);
    // A switch button bound to one of the analyzer's flags (AddAnalyzerButtons): it goes back
    // to a state of its own when the analyzer goes first.
    void AddAnalyzerSwitch(TwButton* button);

    // False once the analyzer has been destroyed.
    bool HasAnalyzer() const;

    // Which form the "Settings" button opens (set by AddAnalyzerButtons): true for the full
    // settings window (the default).
    void SetFullSettings(bool full) noexcept { fullSettings = full; }
    bool OpensFullSettings() const noexcept { return fullSettings; }

    TwSpectralAnalyzerAdvanced& GetAnalyzer() const noexcept { return analyzer; }
    TwAnalyzerCurveGraph& GetCurve(int kind, bool right) noexcept {
        return *curves[kind][right ? 1 : 0];
    }
    TwAnalyzerCurveGraph& GetComparisonGraph() noexcept { return *comparison; }
    TwAnalyzerSonogramGraph& GetSonogram() noexcept { return *sonogram; }

private:
    // After the analyzer went: its graphs leave the graph list and its switches their flags.
    // True when the analyzer is gone.
    bool DropGoneAnalyzer();

    TwSpectralAnalyzerAdvanced& analyzer;
    std::shared_ptr<TwSpectralAnalyzerAdvanced::Lifetime> lifetime;
    std::vector<TwButton*> analyzerSwitches;
    bool analyzerDropped = false;
    bool fullSettings = true;
    TwAxisRendererFrequencyLog frequencyAxis;
    TwAxisRendererVolumedBValues levelAxis;
    std::unique_ptr<TwAnalyzerCurveGraph> comparison;
    std::unique_ptr<TwAnalyzerCurveGraph> curves[TwSpectralAnalyzerAdvanced::KindCount][2];
    std::unique_ptr<TwAnalyzerSonogramGraph> sonogram;
    int axisResolution = 0;
    bool sonogramWasShown = false;
};

// What the "Settings" button and OnShowSettings open: by default the analyzer settings window
// (graphs/analyzer/analyzer_settings_window.h), modal, in its short or full form; null opens
// nothing. Returns the previous presenter.
using TwAnalyzerSettingsPresenter = void (*)(TwAnalyzerGraphEditor& editor, bool full);
TwAnalyzerSettingsPresenter
SetAnalyzerSettingsPresenter(TwAnalyzerSettingsPresenter presenter) noexcept;
