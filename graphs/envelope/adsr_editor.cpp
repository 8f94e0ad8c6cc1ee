// The ADSR editor: its two pages, the preview and the custom shape editing.
#include "graphs/envelope/adsr_editor.h"

#include "controls/core/caption_button.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/selector.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "graphs/graph_editor.h"
#include "layout/dialog_parts.h"
#include "layout/switch_layout.h"
#include "xml/values/value_scaled.h"

#include <algorithm>

namespace {

// Edits one ADSR through two pages, of which Refresh shows one, with a single graph object that
// moves between the pages' graph editors. The trackers are bound straight to the ADSR's settings,
// so a change needs no copying back. The handlers notify the owner, rebuild the ADSR's curve and
// end in Refresh, which reloads both pages from the ADSR and decides what the graph holds.
// customCell ties the caption button to the ADSR's custom flag: ApplyCustomFlag copies it into the
// flag, Refresh copies the flag back.
constexpr double MaximalTime = 10.0;
constexpr double TimeInc = 0.001;
constexpr double TimeMaxInc = 0.01;
constexpr std::int32_t WideMinimalWidth = 340;
constexpr std::int32_t GraphMinimalWidth = 250;
constexpr std::int32_t GraphRatioY = 100;

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), TwValue::ContentLayout);
}

// A time of 0 to 10 s on a fourth-power scale, so that short times get most of the travel.
std::unique_ptr<TwValue> MakeTime(double* setting, double defaultValue) {
    auto time = std::make_unique<TwValueTimeMS>(TwValueStorage<double>(setting), 0.0, MaximalTime);
    time->defaultValue = defaultValue;
    time->inc = TimeInc;
    time->maxinc = TimeMaxInc;
    // The scale takes ownership of the time, so the number bound to the setting now sits one level
    // inside the returned value. Keep has to unwrap it to find that number.
    return std::make_unique<TwValueScalePower<4>>(std::move(time));
}

// The maximum is 1.0 in either use; the minimum is -1.0 for the shapes, which bend both ways
// around the default 0.0, and 0.0 for the smoothing.
std::unique_ptr<TwValue> MakePercents(double* setting, double minimum) {
    auto value = std::make_unique<TwValuePercents>(TwValueStorage<double>(setting), minimum, 1.0);
    value->defaultValue = 0.0;
    return value;
}

} // namespace

TwADSREditor::TwADSREditor(TwControl* parent, const TwString& name,
                           const TwADSRReference& reference, bool graphBeside, bool compact,
                           TwControl* buttonHolder)
    : TwPanel(parent, name), graph(std::make_unique<TwEnvelopeGraph>()) {
    // The address decides the mode. A default-constructed reference points at its own member and
    // selects the private ADSR; a foreign ADSR is edited in place, so it has to outlive this
    // editor, and the copy flag is then not looked at.
    if (reference.edited != &reference.own) {
        adsr = reference.edited;
    } else {
        adsr = &privateADSR;
        if (reference.copy) {
            privateADSR.timeScale = reference.own.timeScale;
            privateADSR.AssignSettings(reference.own);
        } else {
            // The constructor ends in Refresh, which copies this ADSR's envelope into the preview,
            // so the default settings are turned into a curve first.
            privateADSR.Update();
        }
    }
    // The caption button below gets the address of this cell, so the cell takes the ADSR's mode
    // before the button exists.
    customCell = adsr->custom ? 1 : 0;
    graph->changed.AddHandler(this, &TwADSREditor::OnGraphChanged);

    auto button = std::make_unique<TwCaptionButton>(
        TwString("CustomShape"), TwContentRef::FromIcon(TwStdIcon::Pencil, 0), true, &customCell);
    button->help = Translated(
        "<name><img icon=pencil> button</name> enables custom shape mode, which lets you draw "
        "your own attack and release stages using the envelope system. Both parts are then "
        "automatically connected to form the resulting envelope.");
    // The raw pointer is taken before the button is moved into its caption owner; afterwards the
    // unique_ptr is empty.
    customButton = button.get();
    customButton->clickEvent.AddHandler(this, &TwADSREditor::OnCustomClick);
    (buttonHolder != nullptr ? buttonHolder : this)->AddCaptionButton(std::move(button));

    auto* pages = new TwLayoutSwitch(this);
    normalPage = new TwContainer(this, TwString("EditorNormal"));
    customPage = new TwContainer(this, TwString("EditorCustom"));
    pages->AddControl(normalPage);
    pages->AddControl(customPage);
    if (!compact) {
        // Only the width is raised; the minimal height stays what the panel already had.
        SetMinClientSize(TwPoint{WideMinimalWidth, GetMinClientSize().y});
    }
    // The order counts. BuildNormalPage evens out the box widths of all trackers in the list, so
    // it must run before BuildCustomPage appends its own two. Refresh comes last because it uses
    // the selector and the graph editors of both pages.
    BuildNormalPage(graphBeside, compact);
    BuildCustomPage();
    Refresh();
}

// Members are destroyed before a base class's destructor runs. Children left to the base would
// therefore outlive the graph and the values they point to, so they are deleted here, while both
// still exist.
TwADSREditor::~TwADSREditor() {
    // The graph editors borrow the graph and the trackers the values.
    // DeleteChildren lets the style drop what it attached (the caption panel, a child it
    // owns) before the children go.
    DeleteChildren();
    graph.reset();
}

// The page is the tracker's parent, while the trackers list only borrows it. The list is what
// Refresh, UpdateClipRect and FindTracker walk, so a tracker made without this method would not
// follow the ADSR.
TwTracker* TwADSREditor::AddTracker(TwControl& page, const char* name, TwValue* value) {
    auto* tracker = new TwTracker(&page, TwString(name), value);
    tracker->GetNotifyEvent().AddHandler(this, &TwADSREditor::OnTrackerChanged);
    trackers.push_back(tracker);
    return tracker;
}

TwGraphEditor* TwADSREditor::AddGraphEditor(TwControl& page, bool zoomers) {
    auto* editor = new TwGraphEditor(&page, TwString("envelope"));
    editor->SetMinClientSize(TwPoint{GraphMinimalWidth, editor->GetMinClientSize().y});
    editor->SetLayoutRatio(TwPoint{editor->GetLayoutRatio().x, GraphRatioY});
    editor->SetControlType(TwControlType::NoBackground);
    std::uint32_t cleared =
        TwGraphEditor::XLabelsFlag | TwGraphEditor::YLabelsFlag | TwGraphEditor::AxisLinesFlag;
    // With zoomers set, the zoom bits stay as the editor itself set them; they are not switched on
    // here.
    if (!zoomers) {
        cleared |= TwGraphEditor::ZoomXFlag | TwGraphEditor::ZoomYFlag;
    }
    editor->SetEditorFlags(editor->GetEditorFlags() & ~cleared);
    editor->AddGraph(graph.get(), true);
    return editor;
}

void TwADSREditor::BuildNormalPage(bool graphBeside, bool compact) {
    TwADSR& settings = *adsr;
    normalEditor = AddGraphEditor(*normalPage, false);
    if (graphBeside) {
        (new TwLayoutRight(normalPage))->AddControl(normalEditor);
    }
    gridHolder = new TwContainer(normalPage, TwString("Trackers"));
    (new TwLayoutTop(normalPage))->AddControl(gridHolder);
    if (!graphBeside) {
        normalPage->SetClientControl(normalEditor);
    }
    const int columns = compact ? 2 : 4;
    // A label and its tracker take two cells, so four columns hold two settings in a row (Attack
    // and its shape) and the compact two columns hold one.
    auto* grid = new TwLayoutGrid(gridHolder, columns, 0);
    auto add = [&](const char* name, const char* label, std::unique_ptr<TwValue> value,
                   Setting setting) {
        // The editor owns the value before the tracker borrows it. The move empties the
        // unique_ptr, so the tracker is given the pointer that Keep returns.
        TwValue* raw = Keep(std::move(value), setting);
        AddWithLabel(*gridHolder, Label(label), AddTracker(*gridHolder, name, raw));
    };
    // Delay, Hold and Sustain fill a row alone in the four-column form.
    auto endRow = [&] {
        if (!compact) {
            grid->AddCells(2);
        }
    };
    add("Delay", "Delay", MakeTime(&settings.delay, 0.0), &TwADSR::delay);
    endRow();
    add("Attack", "Attack", MakeTime(&settings.attack, 0.01), &TwADSR::attack);
    // In four columns the shape stands beside its stage and "Shape" is clear; in the compact form
    // it has a row of its own and needs the full label. The tracker's name is the same in both, so
    // FindTracker does not depend on the form.
    add("AttackShape", compact ? "Attack shape" : "Shape",
        MakePercents(&settings.attackShape, -1.0), &TwADSR::attackShape);
    add("Hold", "Hold", MakeTime(&settings.hold, 0.0), &TwADSR::hold);
    endRow();
    add("Decay", "Decay", MakeTime(&settings.decay, 0.01), &TwADSR::decay);
    add("DecayShape", compact ? "Decay shape" : "Shape", MakePercents(&settings.decayShape, -1.0),
        &TwADSR::decayShape);
    auto sustain =
        std::make_unique<TwValueVolume>(TwValueStorage<double>(&settings.sustain), 0.0, 1.0);
    sustain->defaultValue = 0.5;
    add("Sustain", "Sustain", std::move(sustain), &TwADSR::sustain);
    endRow();
    add("Release", "Release", MakeTime(&settings.release, 0.05), &TwADSR::release);
    add("ReleaseShape", compact ? "Release shape" : "Shape",
        MakePercents(&settings.releaseShape, -1.0), &TwADSR::releaseShape);
    add("Smoothing", "Smoothing", MakePercents(&settings.smoothing, 0.0), &TwADSR::smoothing);
    // One box width for the column, holding its widest text ("-12.0 dB" of the sustain).
    std::int32_t widest = 0;
    // Two passes, since the common width is known only after the last tracker has been measured.
    for (TwTracker* tracker : trackers) {
        widest = std::max(widest, tracker->MeasureWidestValueText());
    }
    for (TwTracker* tracker : trackers) {
        tracker->SetValueTextWidth(widest);
    }
}

void TwADSREditor::BuildCustomPage() {
    auto* top = new TwLayoutTop(customPage);
    // These are second values bound to the same attack and release settings as on the normal page,
    // with the same defaults of 0.01 and 0.05. Refresh reloads the trackers of both pages, so
    // neither shows an old time after a switch.
    for (auto [name, setting, defaultValue] : {std::tuple{"Attack", &TwADSR::attack, 0.01},
                                               std::tuple{"Release", &TwADSR::release, 0.05}}) {
        TwValue* value = Keep(MakeTime(&(adsr->*setting), defaultValue), setting);
        TwTracker* tracker = AddTracker(*customPage, name, value);
        tracker->SetCaption(Translated(name), TwCaptionType::Small);
        top->AddControl(tracker);
    }
    selector = new TwSelector(customPage, TwString("Selector"));
    // The order of the items must match ShownPart: Refresh compares the selected index with
    // AttackPart (1) and ReleasePart (2).
    for (const char* item : {"Preview", "Attack", "Release"}) {
        selector->AddItem(TwContentRef::FromText(Translated(item), 0));
    }
    selector->SetHelp(Translated(
        "<name>Selector</name> lets you select current part of the custom envelope. "
        "<value>Preview</value> displays the resulting envelope. <value>Attack</value> lets you "
        "edit attack part of the envelope and <value>Release</value> lets you edit the release "
        "part."));
    selector->GetNotifyEvent().AddHandler(this, &TwADSREditor::OnSelectorChanged);
    top->AddControl(selector);
    customEditor = AddGraphEditor(*customPage, true);
    customPage->SetClientControl(customEditor);
}

// Takes ownership and returns the plain pointer for the tracker. The pointer stays valid when the
// vector grows, because only the unique_ptrs move, not the values.
TwValue* TwADSREditor::Keep(std::unique_ptr<TwValue> value, Setting setting) {
    TwValue* kept = value.get();
    // A time is a number behind its power scale.
    TwValue* number = kept;
    if (auto* scaled = dynamic_cast<TwValueScaleSqr*>(kept)) {
        number = &scaled->GetInner();
    }
    // A value whose number is of another type is still kept but gets no binding, so UpdateClipRect
    // would not point it at the ADSR again.
    if (auto* bound = dynamic_cast<TwValueNumber<double, double, 0, 0>*>(number)) {
        bindings.emplace_back(bound, setting);
    }
    values.push_back(std::move(value));
    return kept;
}

void TwADSREditor::UpdateClipRect() {
    // A binding holds a pointer to member, not an address, so the storage is worked out from the
    // current adsr on each call.
    for (const auto& [number, setting] : bindings) {
        number->storage = TwValueStorage<double>(&(adsr->*setting));
    }
    TwPanel::UpdateClipRect();
    for (TwTracker* tracker : trackers) {
        tracker->Refresh();
    }
}

TwTracker* TwADSREditor::FindTracker(const char* name, bool custom) const {
    // Both pages have an "Attack" and a "Release", so the name alone is ambiguous and the parent
    // decides. The normal page's trackers are children of gridHolder, not of normalPage itself.
    TwControl* page = custom ? customPage : gridHolder;
    for (TwTracker* tracker : trackers) {
        if (tracker->GetParent() == page && tracker->GetName() == TwString(name)) {
            return tracker;
        }
    }
    return nullptr;
}

// Called without the ADSR's lock, which Update takes itself. Only a TwException is absorbed, after
// which the callers go on to notify and refresh as usual.
void TwADSREditor::UpdateADSR() {
    try {
        adsr->Update();
    } catch (const TwException&) {
        // A custom shape that cannot be evaluated leaves the previous curve in place.
    }
}

// The notify event comes before the rebuild here and in OnGraphChanged; ApplyCustomFlag rebuilds
// first.
void TwADSREditor::OnTrackerChanged(const TwOnNotifyParams&) {
    Notify();
    UpdateADSR();
    Refresh();
}

void TwADSREditor::ApplyCustomFlag() {
    {
        // The inner block releases the lock before UpdateADSR, whose Update call takes it again.
        TwLocker locker(adsr->GetLock());
        adsr->custom = customCell != 0;
    }
    UpdateADSR();
    Notify();
    Refresh();
}

void TwADSREditor::OnCustomClick(const TwOnItemParams<TwCaptionButton*>&) {
    ApplyCustomFlag();
}

// A new part leaves the custom flag as the last Refresh found it; what matters here is the Refresh
// at the end, which puts the selected part into the graph.
void TwADSREditor::OnSelectorChanged(const TwOnNotifyParams&) {
    ApplyCustomFlag();
}

void TwADSREditor::OnGraphChanged(const TwOnNotifyParams&) {
    Notify();
    UpdateADSR();
    Refresh();
}

void TwADSREditor::ShowPreview() {
    // The graph gets an envelope of its own, so the scaling below changes a copy and not the
    // ADSR's built curve.
    graph->CreateOwnEnvelope();
    TwEnvelope& preview = *graph->GetEnvelope();
    {
        // The lock covers just the copying; the copy belongs to the graph and is scaled without
        // it.
        TwLocker locker(adsr->GetLock());
        preview = adsr->GetEnvelope();
    }
    const double width = preview.maximumX;
    // Scales the curve to end at x = 1: with a maximumX of 2.5, a point at 0.5 moves to 0.2. A
    // width of zero is left alone, which avoids a division by zero.
    if (width > 0.0) {
        preview.maximumX = 1.0;
        preview.minimumX /= width;
        for (TwEnvelopePoint* point : preview.GetPoints()) {
            point->x /= width;
        }
    }
    // The graph no longer shows the ADSR's data, so it needs no ADSR lock. It is disabled because
    // the next preview would overwrite an edit of the copy.
    graph->SetLock(nullptr);
    graph->SetGraphFlag(TwGraph::EnabledFlag, false);
}

void TwADSREditor::Refresh() {
    TwPanel::Refresh();
    const bool custom = adsr->custom;
    customCell = custom ? 1 : 0;
    normalPage->SetVisible(!custom);
    customPage->SetVisible(custom);
    for (TwTracker* tracker : trackers) {
        tracker->Refresh();
    }
    selector->Refresh();
    const std::int32_t selectedPart = selector->GetSelected();
    // The selector counts only in custom mode. On the normal page the graph shows the preview even
    // if the selector still stands at Attack or Release.
    if (custom && (selectedPart == AttackPart || selectedPart == ReleasePart)) {
        graph->SetEnvelope(selectedPart == AttackPart ? &adsr->customAttackDecayShape
                                                      : &adsr->customReleaseShape,
                           false);
        // The graph now edits a shape inside the ADSR itself, so it works under the ADSR's lock,
        // unlike the preview.
        graph->SetLock(adsr->GetLock());
        graph->SetGraphFlag(TwGraph::EnabledFlag, true);
    } else {
        ShowPreview();
    }
    // A graph is shown by one editor at a time: the shown page's editor takes it.
    TwGraphEditor* shown = custom ? customEditor : normalEditor;
    const std::vector<TwGraph*>& shownGraphs = shown->GetGraphs();
    // Refresh runs after every change, so the graph is added only if the shown editor does not
    // have it yet.
    if (std::find(shownGraphs.begin(), shownGraphs.end(), graph.get()) == shownGraphs.end()) {
        shown->AddGraph(graph.get(), false);
    }
    UpdateLayout();
    shown->Invalidate();
}
