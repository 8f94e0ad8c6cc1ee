// The envelope editor control, the envelope editor window and the step-sequencer window.
#include "graphs/envelope/envelope_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/side_layout.h"
#include "controls/presets/preset_bar.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "graphs/graph_editor.h"
#include "layout/dialogs/button_rows.h"
#include "presets/preset_window.h"
#include "presets/step_sequence_preset.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>

namespace {

// Provides an embeddable envelope editor and two windows, one for an envelope and one for a row of
// steps. Each puts one graph into a graph editor, hands itself or its graph to a preset manager,
// and posts a notification when the data changes. The windows work directly on the caller's data
// and take a backup on construction; Cancel writes the backup back, while OK needs no handler here
// because the edits are already in place.
constexpr TwPoint GraphSize{300, 200};

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

TwGraphEditor* AddGraphEditor(TwControl* owner, const char* name, TwLayoutTop& layout) {
    auto* editor = new TwGraphEditor(owner, TwString(name));
    editor->SetMinClientSize(GraphSize);
    layout.AddControl(editor);
    return editor;
}

// The graph editor filling the owner (what its other layouts leave).
TwGraphEditor* AddFillingGraphEditor(TwControl* owner, const char* name) {
    auto* editor = new TwGraphEditor(owner, TwString(name));
    editor->SetMinClientSize(GraphSize);
    owner->SetClientControl(editor);
    return editor;
}

} // namespace

// Replaces the envelope's points with equally wide stairs, each point at the left edge of its
// step. Four steps over 0 to 1 lie at 0, 0.25, 0.5 and 0.75; no point is put at maximumX. The
// values array must hold at least the clamped count: a count of 0 still reads values[0].
void TwFillEnvelopeWithSteps(TwEnvelope& envelope, int count, const float* values) {
    count = std::clamp(count, 1, TwStepSequencerEditor::MaximalSteps);
    envelope.Clear();
    const double width = envelope.maximumX - envelope.minimumX;
    for (int i = 0; i < count; ++i) {
        // NaN or an infinite value becomes the envelope's minimum, so no such number enters a
        // point.
        const double y = std::isfinite(values[i]) ? values[i] : envelope.minimumY;
        // The product with width is formed first and is a double, so dividing by count loses no
        // fraction.
        envelope.AddPoint(TwEnvelopePoint(envelope.minimumX + width * i / count, y,
                                          TwEnvelopePoint::LoadFlags, TwEnvelopePointType::Stairs));
    }
}

TwEnvelopeEditorControl::TwEnvelopeEditorControl(TwControl* parent, const TwString& name,
                                                 TwEnvelope* envelope)
    : TwControl(parent, name), graph(std::make_unique<TwEnvelopeGraph>()) {
    graphEditor = AddFillingGraphEditor(this, "Graph");
    graph->changed.AddHandler(this, &TwEnvelopeEditorControl::OnGraphChanged);
    // The graph has its envelope, the caller's or its own, before the graph editor takes the graph
    // and before the preset manager gets both.
    SetEnvelope(envelope);
    graphEditor->AddGraph(graph.get(), true);
    presetManager.SetGraph(graph.get(), graphEditor);
    CreatePresetBar(presetManager, this, true, false);
}

TwEnvelopeEditorControl::~TwEnvelopeEditorControl() {
    // The editor borrows the graph: it forgets it before the graph goes.
    // DeleteChildren lets the style drop what it attached (the caption panel, a child it
    // owns) before the children go.
    DeleteChildren();
    graph.reset();
}

// Null is allowed: the graph then draws an envelope of its own, and both the control and the graph
// are disabled, so there is nothing to edit. A later call with an envelope enables them again.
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
    graphEditor = AddFillingGraphEditor(this, "graph");
    // In the constructor's body this name means the parameter, so the graph is given the caller's
    // envelope, not a copy. The backup was already taken in the initialiser list, before any edit
    // was possible.
    graph->SetEnvelope(&envelope, false);
    graph->changed.AddHandler(this, &TwEnvelopeEditor::OnGraphChanged);
    graphEditor->AddGraph(graph.get(), true);
    presetManager.SetGraph(graph.get(), graphEditor);
    CreatePresetBar(presetManager, this, true, false);
    buttons->cancelButton->clickEvent.AddHandler(this, &TwEnvelopeEditor::OnCancel);
}

TwEnvelopeEditor::~TwEnvelopeEditor() {
    // The graph editor borrows the graph, so the children go first.
    DeleteChildren();
    graph.reset();
}

TwButton* TwEnvelopeEditor::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwButton* TwEnvelopeEditor::GetCancelButton() const noexcept {
    return buttons->cancelButton;
}

// Brings back the whole envelope as it was when the window was built, which also undoes presets
// loaded since then. The notification follows because the owner has already been told of the
// edited states.
void TwEnvelopeEditor::OnCancel(const TwOnClickParams&) {
    {
        // The block ends the lock before the notification is posted.
        TwLocker locker(graph->GetLock());
        envelope = backup;
    }
    PostNotify();
}

void TwEnvelopeEditor::OnGraphChanged(const TwOnNotifyParams&) {
    PostNotify();
}

// A null pointer selects the window's own count or values. The initialisers of countBackup and
// countValue read the member count, so it must be declared before them: members are initialised in
// the order of their declaration.
TwStepSequencerEditor::TwStepSequencerEditor(const TwString& name, const TwString& caption,
                                             int* countPointer, float* valuesPointer)
    : TwWindow(nullptr, name, caption), count(countPointer != nullptr ? countPointer : &ownCount),
      values(valuesPointer != nullptr ? valuesPointer : ownValues.data()), countBackup(*count),
      countValue(TwValueStorage<int>(count), 2, MaximalSteps),
      buttons(std::make_unique<TwOkCancelButtons>(*this, true)) {
    // Copies MaximalSteps values whatever the count is, so a caller's array must have that full
    // length. Steps beyond the current count are then covered by Cancel too.
    std::copy(values, values + MaximalSteps, valuesBackup.begin());
    presetManager.name = "StepSequence";
    presetManager.object = this;
    CreatePresetBar(presetManager, this, true, false);
    auto* top = new TwLayoutTop(this);
    countTracker = new TwTracker(this, TwString("Count"), &countValue);
    countTracker->SetCaption(Translated("Number of steps"), TwCaptionType::Small);
    countTracker->GetNotifyEvent().AddHandler(this, &TwStepSequencerEditor::OnCountChanged);
    top->AddControl(countTracker);
    graphEditor = AddGraphEditor(this, "graph", *top);
    graphEditor->SetEditorFlags(graphEditor->GetEditorFlags() &
                                ~(TwGraphEditor::ZoomXFlag | TwGraphEditor::ZoomYFlag));
    // The bars and the count tracker share the same count and values through pointers. A new count
    // therefore reaches the bars without being passed on; they only need a repaint.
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
    // The tracker and the graph editor use countValue and bars, which are members, so they are
    // deleted before the members are destroyed.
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
    // Restores the full array, including steps that were hidden by a smaller count.
    std::copy(valuesBackup.begin(), valuesBackup.end(), values);
    PostNotify();
}

bool TwStepSequencerEditor::StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent,
                                        bool replacing) {
    // Without a name, nothing of the steps is written and the caller gets false.
    if (!TwEnterPresetName(preset, presetCount, parent, replacing)) {
        return false;
    }
    TwStoreStepSequencePreset(preset, *count, values);
    return true;
}

// The preset is loaded straight into the shared count and values, past the tracker and the bars.
// Neither learns of it by itself, so the tracker is refreshed and the graph repainted before the
// owner is notified.
bool TwStepSequencerEditor::LoadPreset(TwXMLItem& preset, TwControl* /*control*/) {
    TwLoadStepSequencePreset(preset, *count, values);
    countTracker->Refresh();
    graphEditor->Invalidate();
    PostNotify();
    return true;
}

// The values are not touched: going from 8 steps to 4 and back to 8 shows the last four again as
// they were.
void TwStepSequencerEditor::OnCountChanged(const TwOnNotifyParams&) {
    graphEditor->Invalidate();
    PostNotify();
}

void TwStepSequencerEditor::OnBarsChanged(const TwOnNotifyParams&) {
    PostNotify();
}
