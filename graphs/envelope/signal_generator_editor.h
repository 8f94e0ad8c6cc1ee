// TwSignalGeneratorEditor: the control that shapes a TwSignalGenerator: mode buttons over a
// shape page (trackers, sub-editors and the viewer that doubles as the shape menu) and a
// harmonics page (partial count, magnitude and phase bars).
#pragma once

#include "controls/core/control.h"
#include "graphs/bar_graph.h"
#include "graphs/envelope/signal_generator_viewer.h"
#include "layout/xml_control_loader.h"
#include "windows/bitmap.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"

#include <memory>

class TwButton;
class TwContainer;
class TwGraphEditor;
class TwTracker;

// Every change rebuilds the edited generator at once (TwSignalGenerator::Update, under the
// generator's own lock) and posts the editor's notify event, which the owner follows to pass the
// new settings on. A rebuild that fails keeps the previous table. GUI thread.
class TwSignalGeneratorEditor : public TwControl {
public:
    // The page modes.
    static constexpr int ShapeMode = TwSignalGeneratorModeNormal;
    static constexpr int HarmonicsMode = TwSignalGeneratorModeHarmonics;

    // Wide: the trackers in five grid columns (two pairs per row), else three (one per row).
    // The mode buttons form a row at the top left; every tracker's value box holds the widest
    // text of its value.
    TwSignalGeneratorEditor(TwControl* parent, const TwString& name,
                            const TwSignalGeneratorReference& reference, bool wide);
    ~TwSignalGeneratorEditor() override;

    // The base attributes, then "type": a shape name that selects the shape position; any other
    // text throws TwException "Invalid caption type identifier to parse ({0}).".
    void LoadFromXml(TwXMLItem& element) override;
    // Copies the generator's settings into the trackers, updates it and shows its mode.
    void Refresh() override;
    void WriteHelpInfo(TwXMLItem& element) override;
    // The generator under the sub-item "value".
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    TwSignalGenerator& GetGenerator() const noexcept { return *generator; }
    TwButton* GetShapeButton() const noexcept { return shapeButton; }
    TwButton* GetConvertButton() const noexcept { return convertButton; }
    TwButton* GetHarmonicsButton() const noexcept { return harmonicsButton; }
    TwButton* GetAdvancedButton() const noexcept { return advancedButton; }
    TwContainer* GetNormalPage() const noexcept { return normalPage; }
    TwContainer* GetHarmonicsPage() const noexcept { return harmonicsPage; }
    TwControl* GetTrackerGrid() const noexcept;
    TwSignalGeneratorViewer* GetViewer() const noexcept { return viewer; }
    TwTracker* GetShapeTracker() const noexcept { return shapeTracker; }
    TwTracker* GetCountTracker() const noexcept { return countTracker; }
    TwValue& GetShapeValue() noexcept;
    TwValue& GetEnvelopeDepthValue() noexcept { return envelopeDepthValue; }
    TwValue& GetStepDepthValue() noexcept { return stepDepthValue; }
    TwValue& GetSmoothnessValue() noexcept { return smoothnessValue; }
    TwBarGraph& GetMagnitudeBars() noexcept { return magnitudeBars; }
    TwBarGraph& GetPhaseBars() noexcept { return phaseBars; }
    TwGraphEditor* GetMagnitudeEditor() const noexcept { return magnitudeEditor; }
    TwGraphEditor* GetPhaseEditor() const noexcept { return phaseEditor; }

    // Handlers of the controls (public for the owners' key bindings and the tests).
    void OnTrackerChanged(const TwOnNotifyParams& params);
    void OnShapeButton(const TwOnClickParams& params);
    void OnHarmonicsButton(const TwOnClickParams& params);
    void OnConvertButton(const TwOnClickParams& params);
    void OnHarmonicsChanged(const TwOnNotifyParams& params);
    // The modal sub-editors: the custom shape, the step sequence and the advanced settings.
    void OnEditEnvelope(const TwOnClickParams& params);
    void OnEditSteps(const TwOnClickParams& params);
    void OnAdvanced(const TwOnClickParams& params);
    // Click and right-click on the viewer: the signal type menu.
    void OnViewerClick(const TwOnClickParams& params);
    // The signal type menu's choice: the shape position becomes the index (the mode stays).
    void ChooseShape(int index);

private:
    class ShapeValue;

    void BuildModeButtons();
    void BuildNormalPage(bool wide);
    void BuildHarmonicsPage();
    void SetMode(int mode);
    // Updates the generator, repaints and posts the notify event.
    void Changed();
    void UpdateGenerator();
    void ShowMode();

    TwBitmap shapeIcon;
    TwBitmap harmonicsIcon;
    TwSignalGenerator privateGenerator;
    TwSignalGenerator* generator;
    double shapePosition = TwSignalGenerator::ShapeSine;
    double envelopeDepth = 0.0;
    double stepDepth = 0.0;
    double smoothness = 0.0;
    std::unique_ptr<ShapeValue> shapeValue;
    TwValuePercents envelopeDepthValue;
    TwValuePercents stepDepthValue;
    TwValuePercents smoothnessValue;
    TwValueNumber<int, int, 1, 0> countValue;
    TwBarGraph magnitudeBars;
    TwBarGraph phaseBars;
    // Children, owned by the tree.
    TwButton* shapeButton = nullptr;
    TwButton* convertButton = nullptr;
    TwButton* harmonicsButton = nullptr;
    TwButton* advancedButton = nullptr;
    TwContainer* normalPage = nullptr;
    TwContainer* harmonicsPage = nullptr;
    TwContainer* trackers = nullptr;
    TwSignalGeneratorViewer* viewer = nullptr;
    TwTracker* shapeTracker = nullptr;
    TwTracker* envelopeDepthTracker = nullptr;
    TwTracker* stepDepthTracker = nullptr;
    TwTracker* smoothnessTracker = nullptr;
    TwTracker* countTracker = nullptr;
    TwGraphEditor* magnitudeEditor = nullptr;
    TwGraphEditor* phaseEditor = nullptr;
};

// Registers the editor under its class name "TwSignalGeneratorEditor" and its element tag
// "signalgeneratoreditor": a narrow editor of a private generator with the defaults. A second
// call adds nothing. GUI thread.
void RegisterSignalGeneratorEditorCreator(TwControl::TwXmlLoader& loader);
