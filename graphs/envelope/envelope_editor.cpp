// The envelope editor control, the envelope editor window and the step-sequencer window.
#include "graphs/envelope/envelope_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "graphs/graph_editor.h"
#include "layout/dialogs/button_rows.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TwPoint GraphSize{300, 200};

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

// The place of the preset controls, which the preset manager fills.
TwPanel* AddPresetBar(TwControl* owner, TwLayoutTop& layout) {
    auto* bar = new TwPanel(owner, TwString("PresetBar"), false);
    layout.AddControl(bar);
    return bar;
}

TwGraphEditor* AddGraphEditor(TwControl* owner, const char* name, TwLayoutTop& layout) {
    auto* editor = new TwGraphEditor(owner, TwString(name));
    editor->SetMinClientSize(GraphSize);
    layout.AddControl(editor);
    return editor;
}

} // namespace

void TwFillEnvelopeWithSteps(TwEnvelope& envelope, int count, const float* values) {
    count = std::clamp(count, 1, TwStepSequencerEditor::MaximalSteps);
    envelope.Clear();
    const double width = envelope.maximumX - envelope.minimumX;
    for (int i = 0; i < count; ++i) {
        const double y = std::isfinite(values[i]) ? values[i] : envelope.minimumY;
        envelope.AddPoint(TwEnvelopePoint(envelope.minimumX + width * i / count, y,
                                          TwEnvelopePoint::LoadFlags, TwEnvelopePointType::Stairs));
    }
}

TwEnvelopeEditorControl::TwEnvelopeEditorControl(TwControl* parent, const TwString& name,
                                                 TwEnvelope* envelope)
    : TwControl(parent, name), graph(std::make_unique<TwEnvelopeGraph>()) {
    auto* top = new TwLayoutTop(this);
    presetBar = AddPresetBar(this, *top);
    graphEditor = AddGraphEditor(this, "Graph", *top);
    graph->changed.AddHandler(this, &TwEnvelopeEditorControl::OnGraphChanged);
    SetEnvelope(envelope);
    graphEditor->AddGraph(graph.get(), true);
}

TwEnvelopeEditorControl::~TwEnvelopeEditorControl() {
    // The editor borrows the graph: it forgets it before the graph goes.
    DeleteChildren();
    graph.reset();
}

void TwEnvelopeEditorControl::SetEnvelope(TwEnvelope* envelope) {
    if (envelope != nullptr) {
        graph->SetEnvelope(envelope, false);
    } else {
        graph->CreateOwnEnvelope();
    }
    SetEnabled(envelope != nullptr);
    graph->SetGraphFlag(TwGraph::EnabledFlag, envelope != nullptr);
    Invalidate();
}

void TwEnvelopeEditorControl::OnGraphChanged(const TwOnNotifyParams&) {
    PostNotify();
}

TwEnvelopeEditor::TwEnvelopeEditor(const TwString& name, const TwString& caption,
                                   TwEnvelope& envelope)
    : TwWindow(nullptr, name, caption), envelope(envelope), backup(envelope),
      graph(std::make_unique<TwEnvelopeGraph>()),
      buttons(std::make_unique<TwOkCancelButtons>(*this, true)) {
    auto* top = new TwLayoutTop(this);
    presetBar = AddPresetBar(this, *top);
    graphEditor = AddGraphEditor(this, "graph", *top);
    graph->SetEnvelope(&envelope, false);
    graph->changed.AddHandler(this, &TwEnvelopeEditor::OnGraphChanged);
    graphEditor->AddGraph(graph.get(), true);
    buttons->cancelButton->clickEvent.AddHandler(this, &TwEnvelopeEditor::OnCancel);
}

TwEnvelopeEditor::~TwEnvelopeEditor() {
    DeleteChildren();
    graph.reset();
}

TwButton* TwEnvelopeEditor::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwButton* TwEnvelopeEditor::GetCancelButton() const noexcept {
    return buttons->cancelButton;
}

void TwEnvelopeEditor::OnCancel(const TwOnClickParams&) {
    {
        TwLocker locker(graph->GetLock());
        envelope = backup;
    }
    PostNotify();
}

void TwEnvelopeEditor::OnGraphChanged(const TwOnNotifyParams&) {
    PostNotify();
}

TwStepSequencerEditor::TwStepSequencerEditor(const TwString& name, const TwString& caption,
                                             int* countPointer, float* valuesPointer)
    : TwWindow(nullptr, name, caption), count(countPointer != nullptr ? countPointer : &ownCount),
      values(valuesPointer != nullptr ? valuesPointer : ownValues.data()), countBackup(*count),
      countValue(TwValueStorage<int>(count), 2, MaximalSteps),
      buttons(std::make_unique<TwOkCancelButtons>(*this, true)) {
    std::copy(values, values + MaximalSteps, valuesBackup.begin());
    auto* top = new TwLayoutTop(this);
    presetBar = AddPresetBar(this, *top);
    countTracker = new TwTracker(this, TwString("Count"), &countValue);
    countTracker->SetCaption(Translated("Number of steps"), TwCaptionType::Small);
    countTracker->GetNotifyEvent().AddHandler(this, &TwStepSequencerEditor::OnCountChanged);
    top->AddControl(countTracker);
    graphEditor = AddGraphEditor(this, "graph", *top);
    graphEditor->SetEditorFlags(graphEditor->GetEditorFlags() &
                                ~(TwGraphEditor::ZoomXFlag | TwGraphEditor::ZoomYFlag));
    bars.values = values;
    bars.count = count;
    bars.minimum = -1.0;
    bars.maximum = 1.0;
    bars.resetValue = 0.0;
    bars.changed.AddHandler(this, &TwStepSequencerEditor::OnBarsChanged);
    graphEditor->AddGraph(&bars, false);
    buttons->cancelButton->clickEvent.AddHandler(this, &TwStepSequencerEditor::OnCancel);
}

TwStepSequencerEditor::~TwStepSequencerEditor() {
    DeleteChildren();
}

TwButton* TwStepSequencerEditor::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwButton* TwStepSequencerEditor::GetCancelButton() const noexcept {
    return buttons->cancelButton;
}

void TwStepSequencerEditor::OnCancel(const TwOnClickParams&) {
    *count = countBackup;
    std::copy(valuesBackup.begin(), valuesBackup.end(), values);
    PostNotify();
}

void TwStepSequencerEditor::OnCountChanged(const TwOnNotifyParams&) {
    graphEditor->Invalidate();
    PostNotify();
}

void TwStepSequencerEditor::OnBarsChanged(const TwOnNotifyParams&) {
    PostNotify();
}
