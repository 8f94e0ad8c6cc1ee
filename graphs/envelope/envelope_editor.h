// The containers that put the envelope graph and the step-sequence bar graph in front of the
// user: an embeddable envelope editor control, a modal envelope editor window and the modal
// step-sequencer window.
#pragma once

#include "controls/core/control.h"
#include "controls/core/top_window.h"
#include "graphs/bar_graph.h"
#include "graphs/envelope/envelope_graph.h"
#include "graphs/envelope/envelope_presets.h"
#include "presets/envelope_preset_manager.h"
#include "xml/values/value_number.h"

#include <array>
#include <cstdint>
#include <memory>

class TwButton;
class TwGraphEditor;
class TwPanel;
class TwTracker;
struct TwOkCancelButtons;

// Fills the envelope with count points of type "Stairs" spread evenly over its x range, point
// i at minimum x + width * i / count with y = values[i]: a staircase whose last step lasts to
// the end of the range. Counts outside 1 to 32 are clamped; non-finite values become the
// envelope's minimum y. The caller holds the owner's lock.
void TwFillEnvelopeWithSteps(TwEnvelope& envelope, int count, const float* values);

// An envelope graph in a graph editor "Graph" (300 x 200); the control's caption holds the bar of
// the shared envelope presets ("twenvelope"). Without an envelope the graph shows an empty one of
// its own and the control is disabled. The graph's change event is re-posted as the control's
// notify event. GUI thread.
class TwEnvelopeEditorControl : public TwControl {
public:
    TwEnvelopeEditorControl(TwControl* parent, const TwString& name, TwEnvelope* envelope);
    ~TwEnvelopeEditorControl() override;

    void SetEnvelope(TwEnvelope* envelope);
    TwEnvelopeGraph& GetGraph() noexcept { return *graph; }
    TwGraphEditor* GetGraphEditor() const noexcept { return graphEditor; }
    TwEnvelopeGraphPresetManager& GetPresetManager() noexcept { return presetManager; }

private:
    void OnGraphChanged(const TwOnNotifyParams& params);

    std::unique_ptr<TwEnvelopeGraph> graph;
    TwEnvelopeGraphPresetManager presetManager;
    TwGraphEditor* graphEditor = nullptr;
};

// A modal window that edits the caller's envelope in place ("graph", 300 x 200) with OK and
// Cancel and the envelope preset bar in its caption; Cancel puts back the points, range and
// settings the envelope had at construction. GUI thread.
class TwEnvelopeEditor : public TwWindow {
public:
    TwEnvelopeEditor(const TwString& name, const TwString& caption, TwEnvelope& envelope);
    ~TwEnvelopeEditor() override;

    // Copies the backup back into the caller's envelope.
    void OnCancel(const TwOnClickParams& params);
    TwEnvelopeGraph& GetGraph() noexcept { return *graph; }
    TwGraphEditor* GetGraphEditor() const noexcept { return graphEditor; }
    TwButton* GetOkButton() const noexcept;
    TwButton* GetCancelButton() const noexcept;
    TwEnvelopeGraphPresetManager& GetPresetManager() noexcept { return presetManager; }

private:
    void OnGraphChanged(const TwOnNotifyParams& params);

    TwEnvelope& envelope;
    TwEnvelope backup;
    std::unique_ptr<TwEnvelopeGraph> graph;
    std::unique_ptr<TwOkCancelButtons> buttons;
    TwEnvelopeGraphPresetManager presetManager;
    TwGraphEditor* graphEditor = nullptr;
};

// A modal window that edits a step sequence of 2 to 32 values as bars, with a "Count" tracker
// ("Number of steps") above the bar graph ("graph", 300 x 200, no zooming) and the place of the
// "StepSequence" preset bar. The count and the values are the caller's and are edited live;
// Cancel restores both from the copies taken at construction. GUI thread.
class TwStepSequencerEditor : public TwWindow, public TwPresetBase {
public:
    static constexpr int MaximalSteps = 32;

    TwStepSequencerEditor(const TwString& name, const TwString& caption, int* count, float* values);
    ~TwStepSequencerEditor() override;

    void OnCancel(const TwOnClickParams& params);
    // Range and reset value of the bars (-1 to 1 and 0 by default), set before the run.
    TwBarGraph& GetBarGraph() noexcept { return bars; }
    TwGraphEditor* GetGraphEditor() const noexcept { return graphEditor; }
    TwTracker* GetCountTracker() const noexcept { return countTracker; }
    TwButton* GetOkButton() const noexcept;
    TwButton* GetCancelButton() const noexcept;
    TwPresetManagerT<TwStepSequencerEditor>& GetPresetManager() noexcept { return presetManager; }

    // The preset operations: the count and the 32 values; a new preset is named through the
    // naming step (false when that is cancelled).
    bool StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);
    bool LoadPreset(TwXMLItem& preset, TwControl* control);

private:
    void OnCountChanged(const TwOnNotifyParams& params);
    void OnBarsChanged(const TwOnNotifyParams& params);

    int ownCount = 8;
    std::array<float, MaximalSteps> ownValues{};
    int* count;
    float* values;
    int countBackup;
    std::array<float, MaximalSteps> valuesBackup{};
    TwValueNumber<int, int, 1, 0> countValue;
    TwBarGraph bars;
    std::unique_ptr<TwOkCancelButtons> buttons;
    TwPresetManagerT<TwStepSequencerEditor> presetManager;
    TwTracker* countTracker = nullptr;
    TwGraphEditor* graphEditor = nullptr;
};
