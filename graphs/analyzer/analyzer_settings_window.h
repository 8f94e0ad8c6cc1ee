// TwAnalyzerSettingsWindow: the modal "Analyzer settings" window of an analyzer shown in a
// TwAnalyzerGraphEditor, in its short form (the analyzer buttons' "Settings" of the equalizer's
// compact bar) or its full form (with "Enable", Averaging and Smoothness).
#pragma once

#include "analyzer/analyzer_color.h"
#include "controls/core/top_window.h"
#include "foundation/event/event.h"
#include "graphs/axis_renderers.h"
#include "graphs/color_map.h"
#include "graphs/envelope/envelope_graph.h"
#include "presets/preset_manager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TwAnalyzerGraphEditor;
class TwButton;
class TwSpectralAnalyzerAdvanced;
class TwValue;

// The controls edit the analyzer's fields directly; each change runs the analyzer handler the
// setting needs (redraw, quick or full re-application, smoothness). Check boxes and switch
// buttons keep cells of their own that a change copies into the analyzer's flags; the colour map
// editor edits a copy of the engine's map that a change copies back. Closing keeps every change
// (there is no cancel). GUI thread.
class TwAnalyzerSettingsWindow : public TwWindow {
public:
    TwAnalyzerSettingsWindow(TwAnalyzerGraphEditor& editor, bool full,
                             const TwString& name = TwString("AnalyzerSettings"));
    ~TwAnalyzerSettingsWindow() override;

    // A control of the window by its name ("Slope", "Average.ShowPeaks", "comparepaste", ...;
    // the options of a kind group are named after the group, a dot and the option); null when
    // the form has none.
    TwControl* Find(const std::string& name) const;
    // What a user's change of the control does (the notify handler calls it).
    void Changed(TwControl* control);
    TwValueToColor<5>& GetColorMap() noexcept { return colorMap; }
    // The presets of the prefilter curve ("TwSpectralAnalyzerPrefilter"), the one preset bar of
    // the curve's graph editor "Prefiltering".
    TwPresetManagerT<TwAnalyzerSettingsWindow>& GetPrefilterPresets() noexcept {
        return prefilterPresets;
    }
    // The preset operations: a new preset is named (TwEnterPresetName; false when the name is
    // cancelled), and holds the curve as the envelope's stored settings; a load re-applies the
    // analyzer's settings so that the weights follow. The presets list shows them by name.
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

private:
    struct Binding {
        std::int32_t* cell = nullptr;       // the control's own cell (check boxes)
        std::uint8_t* switchCell = nullptr; // switch buttons
        bool* field = nullptr;
        TwColor* colorCell = nullptr; // colour select buttons
        TwAnalyzerColor* colorField = nullptr;
        std::function<void()> then;
    };
    void OnNotify(const TwOnNotifyParams& params);
    void OnClick(const TwOnClickParams& params);
    void OnPrefilterChanged(const TwOnNotifyParams& params);
    TwControl* Remember(const std::string& name, TwControl* control, std::function<void()> then);
    void AddValue(TwControl& parent, const std::string& name, const char* label, const char* help,
                  std::unique_ptr<TwValue> value, std::function<void()> then);
    void AddSwitcher(TwControl& parent, const std::string& name, const char* label,
                     const char* help, std::unique_ptr<TwValue> value, std::function<void()> then);
    void AddCheck(TwControl& parent, const std::string& name, const char* caption, const char* help,
                  bool& field, std::function<void()> then);
    TwButton* AddSwitch(TwControl& parent, const std::string& name, const TwContentRef& content,
                        const char* help, bool& field, std::function<void()> then);
    void AddKindGroup(TwControl& buttons, TwControl& panels, const char* name, int kind);
    void BuildSettingsPage(TwControl& page);
    void BuildPrefilterPage(TwControl& page);

    TwAnalyzerGraphEditor& editor;
    TwSpectralAnalyzerAdvanced& analyzer;
    bool full;
    TwValueToColor<5> colorMap;
    // Copies of the atomic flags the audio thread reads; a change stores them.
    bool frozenFlag = false;
    bool hiddenFlag = false;
    std::vector<std::unique_ptr<TwValue>> values;
    std::vector<std::unique_ptr<std::int32_t>> cells;
    std::vector<std::unique_ptr<std::uint8_t>> switchCells;
    std::vector<std::unique_ptr<TwColor>> colorCells;
    std::map<std::string, TwControl*> controls;
    std::map<TwControl*, Binding> bindings;
    std::unique_ptr<class TwOkCancelButtons> buttons;
    TwPresetManagerT<TwAnalyzerSettingsWindow> prefilterPresets;
    // The axes of the prefilter curve: 20 Hz .. 20 kHz and -90 .. 20 dB.
    TwAxisRendererFrequencyLog prefilterFrequencies;
    TwAxisRendererVolumedBValues prefilterLevels;
    // The analyzer's prefilter curve (borrowed), shown in the graph editor prefilterEditor.
    TwEnvelopeGraph prefilterGraph;
    TwControl* prefilterEditor = nullptr;
};

// Builds the window named "AnalyzerSettings" and shows it modally for the editor; what the
// analyzer buttons' "Settings" opens unless SetAnalyzerSettingsPresenter chose otherwise.
void TwShowAnalyzerSettingsWindow(TwAnalyzerGraphEditor& editor, bool full);
