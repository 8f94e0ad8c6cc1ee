// The analyzer's graph editor: its graphs, axes, measuring pass and handlers.
#include "graphs/analyzer/analyzer_graph_editor.h"

#include "controls/basic/button.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "graphs/analyzer/analyzer_clipboard.h"
#include "graphs/analyzer/analyzer_settings_window.h"
#include "layout/dialogs/message_dialog.h"
#include "windows/windows.h"
#include "xml/values/physical.h"
#include "xml/values/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// The sign is written for positive values and zero too: 0 gives "+0.00 dB". snprintf cuts off a
// text that would not fit the buffer instead of overrunning it.
TwString DecibelText(double dB) {
    char text[48];
    std::snprintf(text, sizeof text, "%+.2f dB", dB);
    return TwString::FromChars(text);
}

// Runs a handler's body: a TwException ends it silently, anything else is reported.
template <typename Function>
void Contained(const char* name, Function&& function) {
    // The catch has to sit inside the guarded call: a TwException that got out of the inner
    // function would be reported like any other failure.
    TwGuardEntry(name, [&] {
        try {
            function();
        } catch (const TwException&) {
            // The settings stay as far as they were changed.
        }
    });
}

// One pointer shared by all editors of the process and not protected by a lock, so it belongs to
// the GUI thread like the editor itself.
TwAnalyzerSettingsPresenter settingsPresenter = &TwShowAnalyzerSettingsWindow;

} // namespace

TwAnalyzerSettingsPresenter
SetAnalyzerSettingsPresenter(TwAnalyzerSettingsPresenter presenter) noexcept {
    // Returning the old presenter lets a caller install its own for a while and put the former one
    // back.
    const TwAnalyzerSettingsPresenter previous = settingsPresenter;
    settingsPresenter = presenter;
    return previous;
}

// The shared lifetime record is copied because it must outlast the analyzer: it is the one thing
// the editor may still ask after the analyzer has gone. The mainAxes and rightLevelAxis choices of
// the text functions and labels are read here once, so they have to be set on the analyzer
// beforehand.
TwAnalyzerGraphEditor::TwAnalyzerGraphEditor(TwControl* parent,
                                             TwSpectralAnalyzerAdvanced& analyzer,
                                             const TwString& name)
    : TwGraphEditor(parent, name), analyzer(analyzer), lifetime(analyzer.GetLifetime()),
      frequencyAxis(TwAnalyzerLogLowest, TwAnalyzerLogHighest),
      levelAxis(analyzer.resolutiondB, 0.0, 10, true) {
    // The unique_ptr members own the graphs while the base editor works with raw pointers to them;
    // DropGoneAnalyzer later withdraws those pointers.
    comparison = std::make_unique<TwAnalyzerCurveGraph>(analyzer, &analyzer.comparisonGraph,
                                                        analyzer.comparisonSpectrum);
    AddGraph(comparison.get(), false);
    for (int kind = 0; kind < TwSpectralAnalyzerAdvanced::KindCount; ++kind) {
        TwSpectralAnalyzerAdvanced::ProcessorSettings& processor = analyzer.processors[kind];
        // Both channels of each kind get a curve up front, shown or not. SyncFromState then just
        // switches visibility, so the graph list stays the same when settings change.
        curves[kind][0] = std::make_unique<TwAnalyzerCurveGraph>(analyzer, &processor.left,
                                                                 &analyzer.GetLeftPipeline(), kind);
        curves[kind][1] = std::make_unique<TwAnalyzerCurveGraph>(
            analyzer, &processor.right, &analyzer.GetRightPipeline(), kind);
        AddGraph(curves[kind][0].get(), false);
        AddGraph(curves[kind][1].get(), false);
    }
    sonogram = std::make_unique<TwAnalyzerSonogramGraph>(analyzer, analyzer.GetLeftPipeline());
    AddGraph(sonogram.get(), false);

    if (analyzer.mainAxes) {
        SetXRange(TwAnalyzerLogLowest, TwAnalyzerLogHighest);
        SetXTextFunction([](TwGraphEditor&, double x) { return FormatLogFrequency(x); });
        SetXRenderer(&frequencyAxis);
        SetYTextFunction([](TwGraphEditor&, double y) { return DecibelText(y); });
        // The x coordinate is the base-10 logarithm of the frequency, hence the power for the note
        // name: x = 3 is 1000 Hz.
        SetPointTextFunction([](TwGraphEditor&, double x, double y) {
            TwString text = FormatLogFrequency(x);
            text.AppendLineBreak();
            text.Append(FormatNoteWithCents(std::pow(10.0, x)));
            text.AppendLineBreak();
            text.Append(DecibelText(y));
            return text;
        });
    }
    if (analyzer.rightLevelAxis) {
        SetY2TextFunction([](TwGraphEditor&, double y) { return DecibelText(y); });
        SetEditorFlags(GetEditorFlags() | Y2LabelsFlag);
    }
    // Sets ranges, level axis and visibility, so that the editor has valid ones before its first
    // paint.
    SyncGraphs();
    {
        TwLocker lock(analyzer.GetEngineLock());
        analyzer.GetLeftPipeline().AddListener(sonogram.get());
    }
    analyzer.AddExternalGraph(sonogram.get());
    // Comes last because a non-null graphEditor starts the owner's feed; by then the graphs and
    // the listener have to be in place.
    analyzer.graphEditor.store(this);
}

TwAnalyzerGraphEditor::~TwAnalyzerGraphEditor() {
    // The analyzer waits in its destructor while this holds its lifetime lock.
    const std::lock_guard<std::mutex> guard(lifetime->lock);
    // With the analyzer gone, the reference member refers to destroyed memory and nothing below
    // may run.
    if (lifetime->analyzer == nullptr)
        return;
    TwGraphEditor* self = this;
    // Clears the pointer only if it still names this editor: a second editor created for the same
    // analyzer in the meantime keeps its registration.
    analyzer.graphEditor.compare_exchange_strong(self, nullptr);
    // An exception leaving a destructor would end the program, so the locking and list calls run
    // inside the guard. The sonogram still exists here, as members are destroyed after this body,
    // and it must be off both lists before that happens.
    TwGuardEntry("TwAnalyzerGraphEditor::~TwAnalyzerGraphEditor", [&] {
        TwLocker lock(analyzer.GetEngineLock());
        analyzer.GetLeftPipeline().RemoveListener(sonogram.get());
        analyzer.RemoveExternalGraph(sonogram.get());
    });
}

bool TwAnalyzerGraphEditor::HasAnalyzer() const {
    const std::lock_guard<std::mutex> guard(lifetime->lock);
    return lifetime->analyzer != nullptr;
}

void TwAnalyzerGraphEditor::AddAnalyzerSwitch(TwButton* button) {
    if (button != nullptr)
        analyzerSwitches.push_back(button);
}

// Paint and click ask this before they touch the analyzer. The clean-up runs once; afterwards the
// flag answers true at once, without the lifetime lock.
bool TwAnalyzerGraphEditor::DropGoneAnalyzer() {
    if (analyzerDropped)
        return true;
    if (HasAnalyzer())
        return false;
    analyzerDropped = true;
    // The graph objects live on until the editor is destroyed, but they hold references into the
    // gone analyzer, so they must leave the list before anything draws them.
    ForgetGraph(comparison.get());
    for (auto& pair : curves) {
        ForgetGraph(pair[0].get());
        ForgetGraph(pair[1].get());
    }
    ForgetGraph(sonogram.get());
    // These switches read and write bools inside the destroyed analyzer, so each one needs a cell
    // of its own before the next repaint or click.
    for (TwButton* button : analyzerSwitches)
        button->SetSwitchedRef(TwStateRef<std::uint8_t>::Own());
    analyzerSwitches.clear();
    SetY2Renderer(nullptr);
    SetEditorFlags(GetEditorFlags() & ~Y2LabelsFlag);
    Invalidate();
    return true;
}

// DrawContents calls this with the engine lock already held, so the lock has to be one that the
// same thread can take again.
void TwAnalyzerGraphEditor::SyncGraphs() {
    TwLocker lock(analyzer.GetEngineLock());
    comparison->SyncFromState();
    for (auto& pair : curves) {
        pair[0]->SyncFromState();
        pair[1]->SyncFromState();
    }
    // The rows are dropped only on the change from shown to hidden. This frees their memory, and a
    // sonogram switched on again starts empty instead of continuing an old history.
    const bool sonogramShown = analyzer.sonogramShown;
    if (!sonogramShown && sonogramWasShown)
        sonogram->ClearRows();
    sonogramWasShown = sonogramShown;
    sonogram->SetGraphFlag(TwGraph::VisibleFlag, sonogramShown);

    // Keeps the range at least 1 dB high: a resolution of 0 gives -1, while -100 stays -100. An
    // empty range could not be scaled.
    const double floor = std::min(analyzer.resolutiondB, -1);
    if (analyzer.mainAxes) {
        SetYRange(floor, 0.0);
        // This function runs in every paint, so the axis is rebuilt only when the resolution
        // differs from the one it was last built for.
        if (axisResolution != analyzer.resolutiondB) {
            levelAxis.Build(floor, 0.0, 10, true);
            axisResolution = analyzer.resolutiondB;
        }
        SetYRenderer(&levelAxis);
    }
    if (analyzer.rightLevelAxis) {
        SetY2Range(floor, 0.0);
        SetY2Renderer(&levelAxis);
    }
}

void TwAnalyzerGraphEditor::UpdateCommonMaximum() {
    // A state load reconfigures the engine (and reallocates what the spectra are read from)
    // under this lock.
    TwLocker lock(analyzer.GetEngineLock());
    // Right curves count only when both channels are displayed; otherwise a loud hidden channel
    // would lower the normalized visible ones.
    const bool both = analyzer.GetWorkingChannelMode() == TwAnalyzerChannelLeftAndRight;
    float largest = 0.0f;
    for (int kind = 0; kind < TwSpectralAnalyzerAdvanced::KindCount; ++kind) {
        if (!analyzer.processors[kind].active)
            continue;
        // Measure does more than return a number: it leaves the processed spectrum in the graph,
        // and the curve's Draw works from that. This pass therefore has to run before the graphs
        // are drawn.
        largest = std::max(largest, curves[kind][0]->Measure());
        if (both)
            largest = std::max(largest, curves[kind][1]->Measure());
    }
    // An external graph counts only if it is scaled by this same maximum; one that uses another
    // would distort the scale here.
    for (TwSpectralAnalyzerAdvanced::ExternalGraph* external : analyzer.GetExternalGraphs()) {
        if (external->GetExternalState().shown &&
            external->GetNormalizingMaximum() == &analyzer.commonMaximum)
            largest = std::max(largest, external->Measure());
    }
    if (analyzer.comparisonEnable)
        largest = std::max(largest, comparison->Measure());
    // Stays 0 when nothing is shown or all is silent. PrepareDisplay treats anything up to 1e-6 as
    // no maximum and falls back to the curve's own.
    analyzer.commonMaximum = largest;
}

// The order matters: SyncGraphs sets what is shown, UpdateCommonMaximum measures it, and the
// capture then copies the new maximum along with the other settings. The base class draws after
// the lock has been released, so the curves work from those copies and the engine is not held up
// by the painting.
void TwAnalyzerGraphEditor::DrawContents(TwDrawer& drawer) {
    if (!DropGoneAnalyzer()) {
        TwLocker lock(analyzer.GetEngineLock());
        SyncGraphs();
        UpdateCommonMaximum();
        comparison->CaptureDrawSettings();
        for (auto& pair : curves) {
            pair[0]->CaptureDrawSettings();
            pair[1]->CaptureDrawSettings();
        }
        for (TwSpectralAnalyzerAdvanced::ExternalGraph* external : analyzer.GetExternalGraphs())
            external->CaptureDrawSettings();
    }
    TwGraphEditor::DrawContents(drawer);
}

// When UpdateGraphs throws, the remaining steps are skipped; the next paint calls SyncGraphs
// anyway and picks up what did change.
void TwAnalyzerGraphEditor::RefreshGraphs() {
    Contained("RefreshGraphs", [&] {
        analyzer.UpdateGraphs();
        SyncGraphs();
        Invalidate();
    });
}

void TwAnalyzerGraphEditor::ReapplyAll() {
    Contained("ReapplyAll", [&] {
        analyzer.UpdateGraphs();
        analyzer.ApplySettings(analyzer.GetSampleRate(), true);
        SyncGraphs();
        Invalidate();
    });
}

void TwAnalyzerGraphEditor::OnEnable() {
    analyzer.OnEnable();
    SyncGraphs();
    Invalidate();
}

void TwAnalyzerGraphEditor::OnSonogramEnable() {
    analyzer.OnSonogramEnable();
    SyncGraphs();
    Invalidate();
}

void TwAnalyzerGraphEditor::OnReset() {
    analyzer.OnReset();
    Invalidate();
}

void TwAnalyzerGraphEditor::OnCompareCopy(int kind) {
    Contained("OnCompareCopy", [&] {
        TwWindows* windows = GetWindows();
        if (windows == nullptr)
            return;
        // The spectrum is read into a local copy under the engine lock, and the lock is released
        // before the clipboard call, which may have to wait for other programs.
        float values[TwSpectralAnalyzerAdvanced::DisplayBinCount] = {};
        {
            TwLocker lock(analyzer.GetEngineLock());
            // Takes the lowest enabled kind: with 1 and 3 enabled it is 1. With none enabled the
            // kind stays negative and the test below ends the copy.
            if (kind < 0) {
                for (int k = 0; k < TwSpectralAnalyzerAdvanced::KindCount; ++k) {
                    if (analyzer.processors[k].enabled) {
                        kind = k;
                        break;
                    }
                }
            }
            if (kind < 0 || kind >= TwSpectralAnalyzerAdvanced::KindCount ||
                !analyzer.processors[kind].enabled)
                return;
            // The spectrum is copied without the prefilter and post-processing of Measure. The
            // comparison curve runs both on whatever it holds, so copying the processed form would
            // apply them twice after a paste.
            analyzer.ReadSpectrum(analyzer.GetLeftPipeline(), kind, values, analyzer.deharmonize);
        }
        TwCopyAnalyzerSpectrum(windows->GetWindowSystem(), values);
    });
}

void TwAnalyzerGraphEditor::OnComparePaste() {
    Contained("OnComparePaste", [&] {
        TwWindows* windows = GetWindows();
        if (windows == nullptr)
            return;
        TwString message;
        const TwAnalyzerPaste result = TwPasteAnalyzerSpectrum(
            windows->GetWindowSystem(), analyzer.comparisonSpectrum, message);
        // Silent is not an error here: the comparison is still enabled, with a spectrum of zeros.
        if (result == TwAnalyzerPaste::Refused) {
            TwMessageDialogWindow::ShowError(
                TwContentRef::FromText(message, TwValue::ContentLayout), this);
            return;
        }
        analyzer.comparisonEnable = true;
        // False asks for no rebuild, in contrast to ReapplyAll.
        analyzer.ApplySettings(analyzer.GetSampleRate(), false);
        SyncGraphs();
        Invalidate();
    });
}

void TwAnalyzerGraphEditor::OnShowSettings() {
    Contained("OnShowSettings", [&] {
        if (settingsPresenter != nullptr)
            settingsPresenter(*this, false);
    });
}

void TwAnalyzerGraphEditor::OnShowSettingsFull() {
    Contained("OnShowSettingsFull", [&] {
        if (settingsPresenter != nullptr)
            settingsPresenter(*this, true);
    });
}

void TwAnalyzerGraphEditor::OnAnalyzerButton(const TwOnClickParams& params) {
    // The click event carries the clicked control as a pointer in its first word.
    auto* button = reinterpret_cast<TwControl*>(params.word1);
    if (button == nullptr || DropGoneAnalyzer())
        return;
    const TwString& name = button->GetName();
    // "Settings", "Copy", "Paste" and "Reset" are plain actions, whereas "Analyzer" and "Sonogram"
    // run after their bound flag has flipped. "Pause" has no bound flag, so its state is stored
    // here. Any other name ends in the repaint, which is all a bound switch without further work
    // needs.
    if (name == TwString("Analyzer"))
        OnEnable();
    else if (name == TwString("Sonogram"))
        OnSonogramEnable();
    else if (name == TwString("Settings"))
        fullSettings ? OnShowSettingsFull() : OnShowSettings();
    else if (name == TwString("Pause"))
        analyzer.freeze.store(static_cast<TwButton*>(button)->IsSwitched());
    else if (name == TwString("Reset"))
        OnReset();
    else if (name == TwString("Copy"))
        OnCompareCopy(-1);
    else if (name == TwString("Paste"))
        OnComparePaste();
    else
        Invalidate();
}
