// The advanced signal generator dialog: its panels and the forwarding of every change.
#include "graphs/envelope/signal_generator_editor_advanced.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "graphs/envelope/envelope_editor.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/button_rows.h"

#include <string>

namespace {

// The least width of each transformation graph, unscaled.
constexpr std::int32_t TransformMinimalWidth = 440;

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

TwContentRef Label(const TwString& text) {
    return TwContentRef::FromText(text, TwValue::ContentLayout);
}

} // namespace

// Binds each value straight to a field of the caller's generator, so the dialog holds no copy of
// the settings and the generator must outlive it. The values have to exist before the Build
// methods run, because the trackers made there receive pointers to them. Skew, full skew and halve
// all run from -1.0 to 1.0.
TwSignalGeneratorEditorAdvanced::TwSignalGeneratorEditorAdvanced(TwSignalGenerator& generator)
    : TwWindow(nullptr, TwString("AdvancedShapeEditor"), Translated("Advanced settings")),
      generator(generator),
      skewValue(TwValueStorage<double>(&generator.operations.skew), -1.0, 1.0),
      fullSkewValue(TwValueStorage<double>(&generator.operations.fullSkew), -1.0, 1.0),
      halveValue(TwValueStorage<double>(&generator.operations.halve), -1.0, 1.0),
      buttons(std::make_unique<TwOkCancelButtons>(*this, true)) {
    TwSignalGeneratorOperations& operations = generator.operations;
    // Slot i stands for harmonic i + 2, so slot 0 is harmonic 2. An amplitude may be negative,
    // down to -1.0, while a phase is held within 0.0 to 1.0.
    for (int i = 0; i < TwSignalGeneratorOperations::HarmonicCount; ++i) {
        amplitudeValues[i] = std::make_unique<TwValuePercents>(
            TwValueStorage<double>(&operations.harmonicAmplitudes[i]), -1.0, 1.0);
        phaseValues[i] = std::make_unique<TwValueDegreesFrom01>(
            TwValueStorage<double>(&operations.harmonicPhases[i]), 0.0, 1.0);
    }
    // The caption buttons toggle a byte through a pointer, so the two flags are mirrored in byte
    // cells. They are seeded before BuildTransforms hands out their addresses, so that the buttons
    // start out in the generator's current state.
    shapeEnabledCell = operations.shapeTransformEnabled ? 1 : 0;
    amplitudeEnabledCell = operations.amplitudeTransformEnabled ? 1 : 0;
    auto* container = new TwContainer(this, TwString("Container"));
    SetClientControl(container);
    // The two panels stack at the top and the transformation graphs take the rest: side by
    // side the three made a window wider than a laptop screen.
    BuildShapePanel(*container);
    BuildHarmonicsPanel(*container);
    // Comes after both panels, as the row becomes the container's client control and fills what
    // they leave.
    BuildTransforms(*container);
    UpdateLayout();
}

// Members are destroyed before the base class, so leaving the children to the base destructor
// would let trackers outlive the values they point to.
TwSignalGeneratorEditorAdvanced::~TwSignalGeneratorEditorAdvanced() {
    // The trackers borrow the values.
    DeleteChildren();
}

TwButton* TwSignalGeneratorEditorAdvanced::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwButton* TwSignalGeneratorEditorAdvanced::GetCancelButton() const noexcept {
    return buttons->cancelButton;
}

// Creates a tracker under the given parent and routes its notify event to OnChange, so a tracker
// made here needs no further wiring to report edits. Placing it in a layout is left to the caller.
TwTracker* TwSignalGeneratorEditorAdvanced::AddTracker(TwControl& parent, const TwString& name,
                                                       TwValue* value) {
    auto* tracker = new TwTracker(&parent, name, value);
    tracker->GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditorAdvanced::OnChange);
    return tracker;
}

void TwSignalGeneratorEditorAdvanced::BuildShapePanel(TwControl& container) {
    auto* panel = new TwPanel(&container, TwString("Shape"));
    panel->SetCaption(Translated("Shape"), TwCaptionType::Small);
    panel->SetHelp(Translated("<name>Shape panel</name> contains paramters modifying shape of the "
                              "signal."));
    (new TwLayoutTop(&container))->AddControl(panel);
    // The top layout places the panel at its own height: that of its row of trackers.
    panel->GetFlags().SetSizeByStyle(true);
    panel->GetFlags().SetSizeFitsMinimal(true);
    new TwLayoutTop(panel);
    skew = AddTracker(*panel, "Skew", &skewValue);
    AddWithLabel(*panel, Label(Translated("Skew")), skew);
    fullSkew = AddTracker(*panel, "FullSkew", &fullSkewValue);
    AddWithLabel(*panel, Label(Translated("Full skew")), fullSkew);
    halve = AddTracker(*panel, "Halve", &halveValue);
    AddWithLabel(*panel, Label(Translated("Halve")), halve);
}

// Each harmonic contributes a label, an amplitude tracker and a phase tracker, in that order, to
// match the grid's three columns. Changing the order or number of controls added per pass would
// shift the ones that follow.
void TwSignalGeneratorEditorAdvanced::BuildHarmonicsPanel(TwControl& container) {
    auto* panel = new TwPanel(&container, TwString("Harmonics"));
    panel->SetCaption(Translated("Harmonics"), TwCaptionType::Small);
    panel->SetHelp(Translated("<name>Harmonics panel</name> lets you add separate harmonics of "
                              "the original signal."));
    (new TwLayoutTop(&container))->AddControl(panel);
    auto* top = new TwLayoutTop(panel);
    auto* grid = new TwLayoutGrid(panel, 3, 0);
    (void)top;
    for (int i = 0; i < TwSignalGeneratorOperations::HarmonicCount; ++i) {
        // For i = 0 this gives "2", so the trackers are named "2" and "2phase";
        // GetAmplitudeTracker(2) maps back to slot 0.
        const std::string name = std::to_string(i + 2);
        amplitudes[i] =
            AddTracker(*panel, TwString::FromChars(name.c_str()), amplitudeValues[i].get());
        AddWithLabel(*panel, Label(TwString::FromChars(name.c_str())), amplitudes[i]);
        phases[i] =
            AddTracker(*panel, TwString::FromChars((name + "phase").c_str()), phaseValues[i].get());
        // Added without a label of its own, since the harmonic's number already heads the row.
        grid->AddControl(phases[i]);
    }
}

void TwSignalGeneratorEditorAdvanced::BuildTransforms(TwControl& container) {
    auto* row = new TwContainer(&container, TwString("Transforms"));
    container.SetClientControl(row);
    auto* horizontal = new TwLayoutHorizontal(row);
    TwSignalGeneratorOperations& operations = generator.operations;
    // Builds one envelope editor with its "Enabled" caption button. The cell and the button
    // pointer are taken by reference because both must be members: the button keeps using the
    // cell's address long after this method returns.
    auto add = [&](const char* name, TwEnvelope& envelope, const char* caption, const char* help,
                   std::uint8_t& cell, TwCaptionButton*& enabled) {
        auto* editor = new TwEnvelopeEditorControl(row, TwString(name), &envelope);
        // The graph edits an envelope that lives inside the generator, so it shares the
        // generator's lock, the same one OnEnabledClick takes.
        editor->GetGraph().SetLock(&generator.GetLock());
        editor->SetCaption(Translated(caption), TwCaptionType::Small);
        // Room for the caption beside its presets bar and buttons.
        editor->SetMinClientSize({TransformMinimalWidth, editor->GetMinClientSize().y});
        editor->SetHelp(Translated(help));
        editor->GetNotifyEvent().AddHandler(this, &TwSignalGeneratorEditorAdvanced::OnChange);
        auto button = std::make_unique<TwCaptionButton>(
            TwString("Enabled"), TwContentRef::FromIcon(TwStdIcon::Enable, 0), true, &cell);
        // The raw pointer is saved before the move below hands the button to the editor and leaves
        // the unique_ptr empty.
        enabled = button.get();
        enabled->clickEvent.AddHandler(this, &TwSignalGeneratorEditorAdvanced::OnEnabledClick);
        editor->AddCaptionButton(std::move(button));
        horizontal->AddControl(editor);
        return editor;
    };
    shapeTransform = add("Transform", operations.shapeTransform, "Shape transformation",
                         "<name>Shape transformation graph</name> lets you perform arbitrary "
                         "modification on the graph shape. Y axis represents position in the "
                         "source signal attached to position in the target signal.",
                         shapeEnabledCell, shapeEnabled);
    amplitudeTransform =
        add("AmplitudeTransform", operations.amplitudeTransform, "Amplitude transformation",
            "<name>Amplitude transformation graph</name> lets you perform "
            "arbitrary modification on the graph amplitude. X axis represents "
            "original values, Y axis defines resulting values.",
            amplitudeEnabledCell, amplitudeEnabled);
}

// The incoming parameters are dropped and a fresh set is built, so subscribers see the dialog as
// sender and not the control that changed. This also lets OnEnabledClick call it with empty
// parameters.
void TwSignalGeneratorEditorAdvanced::OnChange(const TwOnNotifyParams&) {
    TwOnNotifyParams params;
    params.sender = this;
    changed.Fire(params);
}

// Copies the toggled cells into the generator and then reports the change. The lock covers only
// the copy and is released before the event fires, because a subscriber is expected to update the
// generator, which takes the same lock.
void TwSignalGeneratorEditorAdvanced::OnEnabledClick(const TwOnItemParams<TwCaptionButton*>&) {
    {
        TwLocker locker(generator.GetLock());
        // Both flags are written whichever button was clicked. If only the amplitude cell went
        // from 0 to 1, the shape flag is simply rewritten with the value it had.
        generator.operations.shapeTransformEnabled = shapeEnabledCell != 0;
        generator.operations.amplitudeTransformEnabled = amplitudeEnabledCell != 0;
    }
    Invalidate();
    OnChange({});
}
