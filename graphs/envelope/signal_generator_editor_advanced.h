// TwSignalGeneratorEditorAdvanced: the modal dialog that edits a generator's shaping operations
// in place: skew, full skew, halve, harmonics 2 to 8 and the two transformation envelopes.
#pragma once

#include "controls/core/top_window.h"
#include "envelopes/signal_generator.h"
#include "foundation/event/event.h"
#include "xml/values/value_degree.h"
#include "xml/values/value_percent.h"

#include <array>
#include <cstdint>
#include <memory>

class TwButton;
class TwCaptionButton;
class TwEnvelopeEditorControl;
class TwTracker;
struct TwOkCancelButtons;

// The values are bound to the generator's operations, so every tracker writes its field at once;
// every change of a tracker, transformation graph or "Enabled" button fires `changed`, after
// which the owner updates the generator. The owner keeps a copy of the operations and puts it
// back when the run does not end with OK. GUI thread.
class TwSignalGeneratorEditorAdvanced : public TwWindow {
public:
    explicit TwSignalGeneratorEditorAdvanced(TwSignalGenerator& generator);
    ~TwSignalGeneratorEditorAdvanced() override;

    TwTracker* GetSkewTracker() const noexcept { return skew; }
    TwTracker* GetFullSkewTracker() const noexcept { return fullSkew; }
    TwTracker* GetHalveTracker() const noexcept { return halve; }
    // Harmonic n = 2 .. 8.
    TwTracker* GetAmplitudeTracker(int n) const noexcept { return amplitudes[n - 2]; }
    TwTracker* GetPhaseTracker(int n) const noexcept { return phases[n - 2]; }
    TwEnvelopeEditorControl* GetShapeTransform() const noexcept { return shapeTransform; }
    TwEnvelopeEditorControl* GetAmplitudeTransform() const noexcept { return amplitudeTransform; }
    TwCaptionButton* GetShapeEnabledButton() const noexcept { return shapeEnabled; }
    TwCaptionButton* GetAmplitudeEnabledButton() const noexcept { return amplitudeEnabled; }
    TwButton* GetOkButton() const noexcept;
    TwButton* GetCancelButton() const noexcept;

    // Handlers (public for the tests): a control changed; an "Enabled" button was clicked (its
    // toggle cell holds the new state).
    void OnChange(const TwOnNotifyParams& params);
    void OnEnabledClick(const TwOnItemParams<TwCaptionButton*>& params);

    // Fired with the dialog as sender.
    TwOnNotify changed;

private:
    void BuildShapePanel(TwControl& container);
    void BuildHarmonicsPanel(TwControl& container);
    void BuildTransforms(TwControl& container);
    TwTracker* AddTracker(TwControl& parent, const TwString& name, TwValue* value);

    TwSignalGenerator& generator;
    TwValuePercents skewValue;
    TwValuePercents fullSkewValue;
    TwValuePercents halveValue;
    std::array<std::unique_ptr<TwValuePercents>, TwSignalGeneratorOperations::HarmonicCount>
        amplitudeValues;
    std::array<std::unique_ptr<TwValueDegreesFrom01>, TwSignalGeneratorOperations::HarmonicCount>
        phaseValues;
    std::uint8_t shapeEnabledCell = 0;
    std::uint8_t amplitudeEnabledCell = 0;
    std::unique_ptr<TwOkCancelButtons> buttons;
    // Children and caption buttons, owned by the tree.
    TwTracker* skew = nullptr;
    TwTracker* fullSkew = nullptr;
    TwTracker* halve = nullptr;
    std::array<TwTracker*, TwSignalGeneratorOperations::HarmonicCount> amplitudes{};
    std::array<TwTracker*, TwSignalGeneratorOperations::HarmonicCount> phases{};
    TwEnvelopeEditorControl* shapeTransform = nullptr;
    TwEnvelopeEditorControl* amplitudeTransform = nullptr;
    TwCaptionButton* shapeEnabled = nullptr;
    TwCaptionButton* amplitudeEnabled = nullptr;
};
