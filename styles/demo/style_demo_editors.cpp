// The style demo's editors page, built in code.
#include "styles/demo/style_demo_editors.h"

#include "controls/basic/static_controls.h"
#include "controls/core/top_window.h"
#include "controls/layouts/client_layout.h"
#include "foundation/core/exception.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "platform/offscreen/window_system_offscreen.h"

namespace {

// The shapes the envelope's segments show, left to right, with their curvatures.
struct DemoPoint {
    double x;
    double y;
    // Type and curvature shape the segment that starts at this point and runs to the next one. The
    // first entry's Mode3 with 0.3 therefore draws the rise from 0.1 at x 0 to 0.85 at x 0.18.
    int type;
    double curvature;
};
// The x values ascend from 0 to 1. Seven points give six segments, so the last entry's type and
// curvature have no segment to shape.
constexpr DemoPoint DemoPoints[] = {
    {0.0, 0.1, TwEnvelopePointType::Mode3, 0.3},    // exponential rise
    {0.18, 0.85, TwEnvelopePointType::Mode2, -0.4}, // fourth-order fall
    {0.34, 0.45, TwEnvelopePointType::Stairs, 0.4}, // ten stairs up
    {0.52, 0.9, TwEnvelopePointType::Smooth1, 0.0}, // cubic through the neighbours' slopes
    {0.66, 0.3, TwEnvelopePointType::Pulses, 0.5},  // sixteen pulses
    {0.82, 0.6, TwEnvelopePointType::Mode1, 0.7},   // quadratic fall
    {1.0, 0.05, TwEnvelopePointType::Mode1, 0.0},
};

// The panel is only made a child of the form here; the caller still has to add it to a layout,
// which it does after filling the panel.
TwPanel* AddPanel(TwWindow& form, const char* name, const char* caption) {
    auto* panel = new TwPanel(&form, TwString(name));
    panel->SetCaption(TwString(caption), TwCaptionType::Small);
    return panel;
}

} // namespace

// Fills the three edited objects first and then builds the controls that point at them.
TwStyleDemoEditorsPage::TwStyleDemoEditorsPage()
    : window(std::make_unique<TwWindow>(nullptr, TwString("StyleDemoEditors"),
                                        TwString("Quillbox style demo: envelope editors"))) {
    TwWindow& form = *window;
    form.GetFlags().SetAutoSaveState(false);
    form.GetFlags().SetEnableSaveState(false);
    form.GetFlags().SetMoveToScreenCenter(false);

    TwEnvelope& envelope = *envelopeGraph.GetEnvelope();
    for (const DemoPoint& point : DemoPoints) {
        // AddPoint gets the position alone, so type and curvature are written through the pointer
        // it returns. That reference is used only until the next AddPoint.
        TwEnvelopePoint& added = *envelope.AddPoint(TwEnvelopePoint(point.x, point.y));
        added.type = point.type;
        added.curvature = point.curvature;
    }
    // Both ends are flagged after the loop, because only then is the last index (6 for the seven
    // points) known. The table must not be empty.
    envelope.GetPoint(0)->flags = TwEnvelopePoint::EndPointFlags;
    envelope.GetPoint(envelope.GetPointCount() - 1)->flags = TwEnvelopePoint::EndPointFlags;
    envelope.Normalize();

    // A sawtooth's partials, 1/n, with every third one turned by a quarter cycle.
    generator.mode = TwSignalGeneratorModeHarmonics;
    generator.harmonicCount = HarmonicCount;
    // n counts from zero, so partial n + 1 has magnitude 1 / (n + 1): 1, 0.5, 0.333 and so on down
    // to 1/12. The phase test picks n = 2, 5, 8 and 11, which are partials 3, 6, 9 and 12.
    for (int n = 0; n < HarmonicCount; ++n) {
        generator.harmonicMagnitudes[n] = 1.0F / static_cast<float>(n + 1);
        generator.harmonicPhases[n] = n % 3 == 2 ? 0.25F : 0.0F;
    }
    generator.Update();

    adsr.attack = 0.08;
    adsr.hold = 0.02;
    adsr.decay = 0.25;
    adsr.sustain = 0.6;
    adsr.release = 0.4;
    adsr.attackShape = 0.5;
    adsr.decayShape = -0.4;
    adsr.releaseShape = -0.5;
    adsr.Update();

    // Three panels in a row: the envelope, the generator and the ADSR.
    auto* row = new TwLayoutHorizontal(&form);
    envelopePanel = AddPanel(form, "Envelope", "Envelope");
    envelopeEditor = new TwGraphEditor(envelopePanel, TwString("Graph"));
    envelopeEditor->SetEditorFlags(TwGraphEditor::AxisLinesFlag);
    envelopeEditor->AddGraph(&envelopeGraph, false);
    (new TwLayoutHorizontal(envelopePanel))->AddControl(envelopeEditor);
    row->AddControl(envelopePanel);

    generatorPanel = AddPanel(form, "Generator", "Signal generator");
    // The editor reaches the page's generator through the reference member, so both members must
    // outlive it.
    generatorEditor = new TwSignalGeneratorEditor(generatorPanel, TwString("SignalGenerator"),
                                                  generatorReference, false);
    (new TwLayoutHorizontal(generatorPanel))->AddControl(generatorEditor);
    row->AddControl(generatorPanel);

    adsrPanel = AddPanel(form, "ADSRPanel", "ADSR");
    adsrEditor = new TwADSREditor(adsrPanel, TwString("ADSR"), adsrReference, true, true, nullptr);
    (new TwLayoutHorizontal(adsrPanel))->AddControl(adsrEditor);
    row->AddControl(adsrPanel);
}

TwStyleDemoEditorsPage::~TwStyleDemoEditorsPage() {
    // The window goes before the graph, the generator and the ADSR its controls borrow.
    window.reset();
}

// Refreshes the two editors before the window appears. Sizes go through ScaleX and ScaleY, so a
// factor of 2 asks for 3120 by 800.
void TwStyleDemoEditorsPage::Show() {
    generatorEditor->Refresh();
    adsrEditor->Refresh();
    window->ShowWindow();
    window->Resize(window->ScaleX(Width), window->ScaleY(Height));
}

// The member order matters: gui is built before page, whose window needs the GUI object, and is
// destroyed after it.
TwStyleDemoEditorsRender::TwStyleDemoEditorsRender(int scalePercent)
    : gui(std::make_unique<TwWindowSystemOffscreen>(), scalePercent) {
    page.Show();
    TwNativeWindow* native = page.GetWindow().GetNativeWindow();
    // The null test comes first, so the copy is tried only on an existing native window. Either
    // failure throws, and no half-made render reaches the caller.
    if (native == nullptr || !native->CopyWindowBitmap(bitmap)) {
        TwThrow("The editors page could not be drawn.");
    }
}

std::string TwStyleDemoEditorsBaseName(int scalePercent) {
    return "style_demo_editors_" + std::to_string(scalePercent);
}
