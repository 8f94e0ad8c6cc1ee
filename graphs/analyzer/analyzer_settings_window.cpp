// The analyzer settings window: its pages, groups and bound controls.
#include "graphs/analyzer/analyzer_settings_window.h"

#include "analyzer/analyzer_value_enums.h"
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/tab_set.h"
#include "controls/editors/color_buttons.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/presets/preset_bar.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/graph_editor.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/button_rows.h"
#include "layout/switch_layout.h"
#include "presets/preset_window.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/physical.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_time.h"
#include "xml/values/value_volume.h"
#include "xml/xml_item.h"

#include <cstdio>

namespace {

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), TwValue::ContentLayout);
}

// Control names go in untranslated, unlike the captions made by Label, so a control keeps the same
// name whatever language the window is shown in.
TwString Name(const std::string& name) {
    return TwString::FromChars(name.c_str());
}

// The control in a strip of its own below the parent's earlier strips.
void Place(TwControl& parent, TwControl* control) {
    (new TwLayoutTop(&parent))->AddControl(control);
}

// The control beside the others of the parent's last strip.
void PlaceInRow(TwControl& parent, TwControl* control) {
    // PlaceInRow needs a strip to append to, so the first control of an empty parent creates one.
    // Constructing the layout with the parent is enough to register it there, which is what makes
    // back() valid on the next step.
    if (parent.GetLayouts().empty())
        new TwLayoutTop(&parent);
    // Only the last strip is extended. A Place on the same parent between two PlaceInRow calls
    // adds a new strip, and the second control lands there instead of beside the first.
    parent.GetLayouts().back()->AddControl(control);
}

// A container placed as a strip of the parent, laid out as a grid.
TwContainer* AddGrid(TwControl& parent, const char* name, int columns) {
    auto* grid = new TwContainer(&parent, TwString(name));
    // Place adds a strip to the parent for the container itself, while the grid layout created
    // next belongs to the container and arranges what is later added to it.
    Place(parent, grid);
    new TwLayoutGrid(grid, columns, 0);
    return grid;
}

// A null caption leaves the panel without one. The name stays untranslated while the caption is
// translated.
TwPanel* AddPanel(TwControl& parent, const char* name, const char* caption) {
    auto* panel = new TwPanel(&parent, TwString(name));
    if (caption != nullptr)
        panel->SetCaption(Translated(caption), TwCaptionType::Small);
    Place(parent, panel);
    return panel;
}

// The prefilter curve's graph editor.
constexpr TwPoint PrefilterEditorSize{500, 300};

// Indexed by the same kind number as analyzer.processors, so the order must match and there must
// be at least KindCount entries. Each text has several uses: translated, it is the switch's
// caption; as it stands, it names the options panel and forms the lookup key, as in
// "Maximum.FillInterior". Changing a text therefore changes what Find accepts.
constexpr const char* KindNames[] = {"Average", "Average (infinite)", "Maximum",
                                     "Maximum (infinite)"};

} // namespace

// The window lives on the stack and is destroyed when ShowModal returns. No result has to be
// collected, because each edit has already reached the analyzer through its binding.
void TwShowAnalyzerSettingsWindow(TwAnalyzerGraphEditor& editor, bool full) {
    TwAnalyzerSettingsWindow window(editor, full);
    window.ShowModal(&editor);
}

// The members are initialized in their declaration order, so analyzer is bound before colorMap is
// built from it. Moving colorMap above analyzer in the class would read an unbound reference.
TwAnalyzerSettingsWindow::TwAnalyzerSettingsWindow(TwAnalyzerGraphEditor& editor, bool full,
                                                   const TwString& name)
    : TwWindow(nullptr, name, Translated("Analyzer settings")), editor(editor),
      analyzer(editor.GetAnalyzer()), full(full), colorMap(TwAnalyzerColorMap(analyzer)),
      prefilterFrequencies(TwAnalyzerLogLowest, TwAnalyzerLogHighest),
      prefilterLevels(TwSpectralAnalyzerAdvanced::PrefilterMinimumY,
                      TwSpectralAnalyzerAdvanced::PrefilterMaximumY, 10, true) {
    buttons = std::make_unique<TwOkCancelButtons>(*this, false);
    auto* switches = new TwContainer(this, TwString("Switches"));
    Place(*this, switches);

    // In this constructor the parameter editor hides the member of the same name, and the lambdas
    // capture only this. Writing this->editor reaches the member, which stays usable after the
    // constructor has returned.
    const auto refresh = [this] { this->editor.RefreshGraphs(); };
    const auto reapplyAll = [this] { this->editor.ReapplyAll(); };
    if (full)
        AddSwitch(*switches, "enabled",
                  TwContentRef::FromTextWithIcon(Translated("Enable"), TwStdIcon::Enable, 0),
                  "<name>Enable button</name> enables the analyzer.", analyzer.enabled, reapplyAll);
    // The freeze flag is atomic for the audio thread: its switch stores it.
    frozenFlag = analyzer.freeze.load();
    // The switch is bound to the plain frozenFlag, because a binding needs a bool& and the
    // analyzer's flag is atomic. No action is passed here; it is set on the binding next, once the
    // button exists.
    TwButton* freeze =
        AddSwitch(*switches, "freeze",
                  TwContentRef::FromTextWithIcon(Translated("Freeze"), TwStdIcon::Pause, 0),
                  "<name>Freeze button</name> stops processing temporarily.", frozenFlag, nullptr);
    // Changed copies the switch cell into frozenFlag before it calls this action, so the value
    // stored here is the new state.
    bindings[freeze].then = [this] { analyzer.freeze.store(frozenFlag); };
    AddSwitch(*switches, "normalize",
              TwContentRef::FromTextWithIcon(Translated("Normalize"), TwStdIcon::Process, 0),
              "<name>Normalize button</name> makes the loudest frequency reach 0dB.",
              analyzer.normalize, refresh);

    auto* values = new TwContainer(this, TwString("Values"));
    Place(*this, values);
    // Six columns need all three conditions: the full form, a layoutMode pointer that is set, and
    // a mode of 1. The pointer is tested before it is read. Any other combination gives two
    // columns.
    const int columns = full && analyzer.layoutMode != nullptr && *analyzer.layoutMode == 1 ? 6 : 2;
    new TwLayoutGrid(values, columns, 0);
    AddValue(*values, "Opacity", "Opacity",
             "<name>Opacity</name> controls opacity of all analyzer graphs.",
             std::make_unique<TwValuePercents>(TwValueStorage<double>(&analyzer.alpha), 0.0, 1.0),
             refresh);
    // The short form skips these two values, so Find returns null for "Averaging" and "Smoothness"
    // there, as it does for "enabled".
    if (full) {
        auto averaging =
            std::make_unique<TwValueTimeMS>(TwValueStorage<double>(&analyzer.averageLength), 0.0,
                                            TwSpectralAnalyzerAdvanced::MaximumAverageLength);
        averaging->inc = 0.001;
        averaging->maxinc = 0.01;
        averaging->defaultValue = 0.1;
        AddValue(*values, "Averaging", "Averaging",
                 "<name>Averaging</name> makes the analyser show mean values over a specified "
                 "period of time, which makes the values \"jump\" less and display more "
                 "user-friendly value, which is however not so accurate in the time-domain.",
                 std::move(averaging), [this] {
                     // With a parameter owner the edit is handed to it, and this window does not
                     // re-apply the analyzer itself. Without one the analyzer is re-applied
                     // directly. Smoothness below follows the same split with its own handlers.
                     if (analyzer.parameterOwner != nullptr)
                         analyzer.parameterOwner->OnAverageLengthEdited();
                     else
                         analyzer.ReapplyFull();
                 });
        auto smoothness = std::make_unique<TwValuePercents>(
            TwValueStorage<double>(&analyzer.smoothness), 0.0, 0.2);
        smoothness->defaultValue = 0.01;
        AddValue(*values, "Smoothness", "Smoothness",
                 "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains "
                 "less buming. It approximates energy in each frequency and resulting graph may be "
                 "easier to understand.",
                 std::move(smoothness), [this] {
                     if (analyzer.parameterOwner != nullptr)
                         analyzer.parameterOwner->OnSmoothnessEdited();
                     else
                         analyzer.SmoothnessChanged();
                     // The redraw follows both branches, so the editor is invalidated whether or
                     // not a parameter owner took the edit.
                     this->editor.Invalidate();
                 });
    }

    auto* tabs = new TwTabSet(this, TwString("Header"));
    Place(*this, tabs);
    // The tabs show one page at a time: the window needs room for the taller page only, not
    // for both stacked (which made it taller than a laptop screen).
    auto* pages = new TwContainer(this, TwString("Pages"));
    Place(*this, pages);
    // Both pages go into the switch layout and are also registered as tab items below. A further
    // page needs both steps, plus a build call like those that follow.
    auto* shownPage = new TwLayoutSwitch(pages);
    auto* settings = new TwContainer(pages, TwString("Settings"));
    auto* prefilter = new TwContainer(pages, TwString("Prefilter"));
    shownPage->AddControl(settings);
    shownPage->AddControl(prefilter);
    tabs->AddItem(Label("Settings"), settings);
    tabs->AddItem(Label("Prefiltering"), prefilter);
    BuildSettingsPage(*settings);
    BuildPrefilterPage(*prefilter);
    // The layout is computed once, after both pages have been filled, so that the sizes take in
    // all their controls.
    UpdateLayout();
}

// Members are destroyed before the base class destructor runs. If the children were left to the
// base, they would for a while hold pointers to values, cells, graphs and axis renderers that are
// already gone, so they are deleted here first.
TwAnalyzerSettingsWindow::~TwAnalyzerSettingsWindow() {
    // The controls borrow the values and cells.
    DeleteChildren();
}

// The keys are the full names given when the controls were added, not always the control's own
// name: a check box named "ShowPeaks" is found as "Average.ShowPeaks". Plain containers and panels
// are not registered, so they yield null.
TwControl* TwAnalyzerSettingsWindow::Find(const std::string& name) const {
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

// Registers a control under its lookup name, sets its action and routes its notify event to
// OnNotify. The name must be unique in the window: a repeated one replaces the earlier entry in
// controls, though the earlier control keeps its binding.
TwControl* TwAnalyzerSettingsWindow::Remember(const std::string& name, TwControl* control,
                                              std::function<void()> then) {
    controls[name] = control;
    // Indexing creates the binding with null cells and fields. Callers that need a cell fill it in
    // afterwards, while value controls leave it at that because their TwValue writes to the
    // analyzer's field through its storage.
    bindings[control].then = std::move(then);
    control->GetNotifyEvent().AddHandler(this, &TwAnalyzerSettingsWindow::OnNotify);
    return control;
}

void TwAnalyzerSettingsWindow::AddValue(TwControl& parent, const std::string& name,
                                        const char* label, const char* help,
                                        std::unique_ptr<TwValue> value,
                                        std::function<void()> then) {
    // The control gets a raw pointer while the window keeps ownership. Moving the unique_ptr into
    // values afterwards does not move the value itself, so the pointer remains valid until the
    // window is destroyed.
    TwControl* control =
        AddValueControl(parent, false, Label(label), Name(name), value.get(), false);
    values.push_back(std::move(value));
    // The value button holds every text of the range ("+36.00 dB", "5000 ms").
    if (auto* tracker = dynamic_cast<TwTracker*>(control)) {
        tracker->FitValueTextWidth();
    }
    control->SetHelp(Translated(help));
    Remember(name, control, std::move(then));
}

void TwAnalyzerSettingsWindow::AddSwitcher(TwControl& parent, const std::string& name,
                                           const char* label, const char* help,
                                           std::unique_ptr<TwValue> value,
                                           std::function<void()> then) {
    // As in AddValue, the switcher borrows the value and the window's list owns it. The text sits
    // in a separate label added by AddWithLabel, which also takes care of placing the control, so
    // there is no Place call here.
    auto* control = new TwSwitcher(&parent, Name(name), value.get(), false);
    values.push_back(std::move(value));
    control->SetHelp(Translated(help));
    AddWithLabel(parent, Label(label), control);
    Remember(name, control, std::move(then));
}

void TwAnalyzerSettingsWindow::AddCheck(TwControl& parent, const std::string& name,
                                        const char* caption, const char* help, bool& field,
                                        std::function<void()> then) {
    // The check box works on a 32-bit state of its own, seeded from the field. Each cell is
    // allocated separately, so its address survives when the vector grows; storing plain integers
    // in the vector would leave earlier boxes with dangling pointers.
    cells.push_back(std::make_unique<std::int32_t>(field ? TwCheckBox::On : TwCheckBox::Off));
    std::int32_t* cell = cells.back().get();
    // Keeps the part after the last dot: "Average.ShowPeaks" has its dot at index 7, so the box is
    // named "ShowPeaks". Without a dot rfind returns npos, and adding 1 wraps to 0, which keeps
    // the whole name, as for "SuperResolution".
    const std::string shortName = name.substr(name.rfind('.') + 1);
    auto* box = new TwCheckBox(&parent, Name(shortName), Label(caption),
                               TwStateRef<std::int32_t>::Cell(cell));
    box->SetHelp(Translated(help));
    Place(parent, box);
    Remember(name, box, std::move(then));
    bindings[box].cell = cell;
    // The address of the field is kept for as long as the window lives. Callers must pass a member
    // of the analyzer or of this window, never a local variable.
    bindings[box].field = &field;
}

// Registers the button by hand instead of calling Remember, because its clicks already reach
// OnClick through the constructor. Remember would also subscribe it to OnNotify, giving Changed a
// second way in.
TwButton* TwAnalyzerSettingsWindow::AddSwitch(TwControl& parent, const std::string& name,
                                              const TwContentRef& content, const char* help,
                                              bool& field, std::function<void()> then) {
    switchCells.push_back(std::make_unique<std::uint8_t>(field ? 1 : 0));
    std::uint8_t* cell = switchCells.back().get();
    auto* button = new TwButton(&parent, Name(name.substr(name.rfind('.') + 1)), content, this,
                                &TwAnalyzerSettingsWindow::OnClick);
    // The switchable flag is added to the flags the button already has, so its other class flags
    // are kept.
    button->SetClassFlags(button->GetClassFlags() | TwButton::SwitchableFlag);
    button->SetSwitchedRef(TwStateRef<std::uint8_t>::Cell(cell));
    button->SetHelp(Translated(help));
    PlaceInRow(parent, button);
    controls[name] = button;
    bindings[button].switchCell = cell;
    bindings[button].field = &field;
    // An empty function is allowed here: Changed tests it before the call, so a switch without an
    // action still copies its cell into the field.
    bindings[button].then = std::move(then);
    return button;
}

void TwAnalyzerSettingsWindow::BuildSettingsPage(TwControl& page) {
    TwPanel* basic = AddPanel(page, "Basic", "Basic settings");
    // Each setting picks the handler for its effect. Super-resolution, channel mode, overlap and
    // FFT size use the full re-application. Slope, deharmonize, gain and window type use the quick
    // one. Resolution and the sonogram's settings only refresh the graphs, and analytical
    // smoothing only invalidates the editor.
    const auto reapplyFull = [this] { analyzer.ReapplyFull(); };
    const auto reapplyQuick = [this] { analyzer.ReapplyQuick(); };
    AddCheck(*basic, "SuperResolution", "Super-resolution mode",
             "<name>Super-resolution mode</name> activates a special processing algorithm, which "
             "provides high resolution even in low frequency spectrum. Using standard FFT "
             "algorithms you can increase FFT size to get better bass resolution, but which also "
             "slows down response. Super-resolution mode performs complicated processing, which "
             "keeps quick response to high frequencies as they are naturally quicker, but also "
             "highly enhances bass spectrum resolution. It may require much more CPU power.",
             analyzer.superResolution, reapplyFull);
    AddCheck(*basic, "MaximizedSmoothing", "Analytical smoothing",
             "<name>Analytical smoothing mode</name> activates a more complicated smoothing "
             "algorithm, which provides more accurate results, however it may require much more "
             "CPU power. Unlike normal smoothing this method doesn't change proportions of "
             "frequencies with higher magnitudes.",
             analyzer.maximizedSmoothing, [this] { editor.Invalidate(); });
    // Atomic for the audio thread: a plain flag here, stored on change.
    hiddenFlag = analyzer.enableWhenHidden.load();
    AddCheck(*basic, "EnableWhenHidden", "Enable when hidden",
             "<name>Enable when hidden</name> causes the engine to process even when GUI is "
             "hidden to spare CPU. Otherwise the sonogram is stopped, therefore will not be "
             "immediately available when the GUI is shown again.",
             hiddenFlag, [this] { analyzer.enableWhenHidden.store(hiddenFlag); });

    auto* grid = new TwContainer(basic, TwString("Values"));
    Place(*basic, grid);
    new TwLayoutGrid(grid, 4, 0);
    AddValue(*grid, "Slope", "Slope",
             "<name>Slope</name> makes the analyser increase magnitude of higher frequencies, "
             "since they are typically lower in energy. 3dB per octave is a typical value, which "
             "makes pink noise horizontal as pink noise contains equal energy in each octave. "
             "Therefore if you set slope to 3dB, the response would be the same for the FFT and "
             "1/3 octave graphs.",
             std::make_unique<TwValueGain>(TwValueStorage<double>(&analyzer.slope), -9.0, 9.0),
             reapplyQuick);
    AddValue(
        *grid, "Deharmonize", "Deharmonize",
        "<name>Deharmonize</name> tries to remove harmonics in the content and leave only "
        "fundamentals. This may help you find the dominant frequencies in the signal.",
        std::make_unique<TwValuePercents>(TwValueStorage<double>(&analyzer.deharmonize), 0.0, 1.0),
        reapplyQuick);
    AddValue(*grid, "Gain", "Gain",
             "<name>Gain</name> makes all frequencies change magnitude by specified amount. This "
             "has no meaning when normalization is enabled.",
             std::make_unique<TwValueGain>(TwValueStorage<double>(&analyzer.gain), -36.0, 36.0),
             reapplyQuick);
    // An integer value, matching the int storage of resolutiondB. The limits run from the more
    // negative one upwards, -180 to -30, and the default of -60 lies between them.
    auto resolution = std::make_unique<TwValueNumber<int, int, 1, 0>>(
        TwValueStorage<int>(&analyzer.resolutiondB), -180, -30);
    resolution->defaultValue = -60;
    resolution->inc = 1;
    resolution->maxinc = 10;
    resolution->format = TwString("{+0.2} dB");
    AddValue(*grid, "Resolution", "Resolution",
             "<name>Resolution</name> defines vertical range on the display.",
             std::move(resolution), [this] { editor.RefreshGraphs(); });
    TwContainer* modes = AddGrid(*basic, "Modes", 2);
    AddSwitcher(*modes, "ChannelMode", "Channel mode",
                "<name>Channel mode</name> defines which channels should be analyzed.",
                std::make_unique<TwValueSpectralAnalyzerChannelMode>(
                    TwValueStorage<int>(&analyzer.analyzerChannelMode)),
                reapplyFull);
    auto overlap = std::make_unique<TwValueNumber<int, int, 1, 0>>(
        TwValueStorage<int>(&analyzer.overlap), 1, 16);
    overlap->format = TwString("{0}x");
    AddSwitcher(*modes, "Overlap", "Overlap",
                "<name>Overlapping</name> makes the analyser perform multiple FFT processing on "
                "the same data which results in better precision at the cost of higher CPU "
                "impact.",
                std::move(overlap), reapplyFull);
    AddSwitcher(
        *basic, "FFTSize", "FFT size", "<name>FFT size</name> defines FFT processing block size.",
        std::make_unique<TwValueSpectralAnalyzerFFTSize>(TwValueStorage<int>(&analyzer.fftSize)),
        reapplyFull);
    AddSwitcher(
        *basic, "WindowType", "Window type",
        "<name>Window type</name> defines type of the window used to preprocess source "
        "samples. This has several consequences in the frequency response, but if you do "
        "not have specific requirements you can just leave this default.",
        std::make_unique<TwValueSignalWindowType>(TwValueStorage<int>(&analyzer.windowType)),
        reapplyQuick);

    TwPanel* appearance = AddPanel(page, "Appearance", "Appearance");
    auto* switches = new TwContainer(appearance, TwString("Kinds"));
    auto* options = new TwContainer(appearance, TwString("Options"));
    Place(*appearance, switches);
    Place(*appearance, options);
    // The two rows are created up front, and AddKindGroup then adds one button to the first and
    // one panel to the second for each kind. Since both are filled in the same order, the position
    // of a button in its row matches that of its panel.
    new TwLayoutTop(switches);
    new TwLayoutTop(options);
    for (int kind = 0; kind < TwSpectralAnalyzerAdvanced::KindCount; ++kind)
        AddKindGroup(*switches, *options, KindNames[kind], kind);
    // The kind -1 selects the analyzer's comparison fields in place of a processor. The group
    // exists only when the analyzer offers comparison.
    if (analyzer.comparisonOffered)
        AddKindGroup(*switches, *options, "Comparison", -1);

    TwPanel* sonogram = AddPanel(page, "Sonogram", "Sonogram settings");
    // The opacity first: the colour map editor takes the height the panel has left.
    AddValue(*AddGrid(*sonogram, "Values", 2), "SonogramOpacity", "Opacity",
             "<name>Opacity</name> controls opacity of the sonogram.",
             std::make_unique<TwValuePercents>(TwValueStorage<double>(&analyzer.sonogramAlpha), 0.0,
                                               1.0),
             [this] { editor.RefreshGraphs(); });
    auto* mapEditor = new TwValueToColor<5>::Editor(sonogram, TwString("Colors"), colorMap);
    Place(*sonogram, mapEditor);
    // The colour map's presets sit in the caption of the panel that holds the map editor.
    CreatePresetBar(mapEditor->GetPresetManager(), sonogram, true, true);
    // The editor works on the window's colorMap, so each change copies all five colours to the
    // analyzer, whichever was edited, before the graphs are refreshed. Refreshing first would draw
    // with the old map.
    Remember("Colors", mapEditor, [this] {
        for (int i = 0; i < 5; ++i) {
            const TwColor& c = colorMap.colors[i];
            analyzer.colorMap[i] = TwAnalyzerColor{c.red, c.green, c.blue, c.alpha};
        }
        editor.RefreshGraphs();
    });
}

// Builds the switch and the options panel of one kind. The comparison reuses the same controls but
// binds them to separate members of the analyzer, so each option below chooses between two fields.
void TwAnalyzerSettingsWindow::AddKindGroup(TwControl& switches, TwControl& panels,
                                            const char* name, int kind) {
    const bool comparison = kind < 0;
    // The sign is tested before the array is indexed, so -1 never reaches processors. The result
    // is a reference to the analyzer's own flag, and AddSwitch keeps its address.
    bool& enabled = comparison ? analyzer.comparisonEnable : analyzer.processors[kind].enabled;
    const std::string group = name;
    AddSwitch(switches, group,
              TwContentRef::FromTextWithIcon(Translated(name), TwStdIcon::Enable, 0),
              "<name>Enable button</name> enables the analyzer.", enabled,
              [this] { editor.ReapplyAll(); });
    auto* panel = new TwPanel(&panels, TwString(name));
    PlaceInRow(panels, panel);
    // Null for the comparison. Each later use sits in the branch of a conditional that is taken
    // only for a real processor, and a new option must keep that guard.
    TwSpectralAnalyzerAdvanced::ProcessorSettings* processor =
        comparison ? nullptr : &analyzer.processors[kind];
    const auto refresh = [this] { editor.RefreshGraphs(); };
    // Both branches of the conditional are bool members, so the expression yields the member
    // itself and not a copy. That is what lets AddCheck take its address and write to it later.
    AddCheck(*panel, group + ".ShowPeaks", "Show peaks",
             "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. "
             "Displayed are those frequencies, which are at most 20dB lower than the maximum, and "
             "there may be at most 8 of them. Note that this takes additional CPU power. ",
             comparison ? analyzer.comparisonPeaks : processor->peaks, refresh);
    AddCheck(*panel, group + ".ShowColorValues", "Show sonogram",
             "<name>Show sonogram</name> displays a small single-state sonogram in the bottom of "
             "the graph. This may help you compare relevant frequencies.",
             comparison ? analyzer.comparisonShowColorValues : processor->showColorValues, refresh);
    AddCheck(*panel, group + ".FillInterior", "Fill interior",
             "<name>Fill interior</name> makes the resulting graph filled. Note that this takes "
             "additional CPU power.",
             comparison ? analyzer.comparisonFill : processor->fill, refresh);
    AddCheck(*panel, group + ".OverrideColor", "Override color",
             "<name>Override color</name> changes color of the graph to the one editable below.",
             comparison ? analyzer.comparisonOverrideColor : processor->overrideColor, refresh);
    // A reference into the analyzer, so the address stored in colorField below stays valid after
    // this method returns.
    TwAnalyzerColor& color = comparison ? analyzer.comparisonColor : processor->color;
    colorCells.push_back(
        std::make_unique<TwColor>(TwColor{color.blue, color.green, color.red, color.alpha}));
    auto* colorButton = new TwColorSelectButton(panel, TwString("Color"),
                                                TwStateRef<TwColor>::Cell(colorCells.back().get()));
    Place(*panel, colorButton);
    Remember(group + ".Color", colorButton, refresh);
    // back() is still this group's cell, because nothing has been added to colorCells since the
    // button was created. Another push in between would bind the wrong colour.
    bindings[colorButton].colorCell = colorCells.back().get();
    bindings[colorButton].colorField = &color;
    // Without comparison the group ends here and has no clipboard button. With it, the comparison
    // group gets a paste button and each processor group a copy button.
    if (!analyzer.comparisonOffered)
        return;
    const char* buttonName = comparison ? "comparepaste" : "comparecopy";
    auto* button =
        new TwButton(panel, TwString(buttonName),
                     TwContentRef::FromIcon(
                         comparison ? TwStdIcon::ClipboardPaste : TwStdIcon::ClipboardCopy, 0),
                     this, &TwAnalyzerSettingsWindow::OnClick);
    button->SetHelp(Translated(
        comparison
            ? "<name><img icon=clipboardpaste> button</name> pastes a comparison from system "
              "clipboard."
            : "<name><img icon=clipboardcopy> button</name> copies current state into a clipboard "
              "so you can paste into another analyzer for comparison."));
    Place(*panel, button);
    // The key carries the group, as in "Average.comparecopy", which keeps the copy buttons of the
    // several kinds apart although they share one control name.
    controls[group + "." + buttonName] = button;
    if (comparison) {
        // The binding has only an action, with no cell or field, so Changed goes straight to it.
        // The window is refreshed and laid out again after the paste has been carried out.
        bindings[button].then = [this] {
            editor.OnComparePaste();
            Refresh();
            UpdateLayout();
        };
    } else {
        // kind is captured by value because the parameter no longer exists when the button is
        // clicked.
        bindings[button].then = [this, kind] { editor.OnCompareCopy(kind); };
    }
}

void TwAnalyzerSettingsWindow::BuildPrefilterPage(TwControl& page) {
    AddValue(*AddGrid(page, "Values", 2), "Depth", "Depth",
             "<name>Depth</name> defines the depth of the prefilter.",
             std::make_unique<TwValuePercents>(TwValueStorage<double>(&analyzer.depth), 0.0, 1.0),
             [this] { analyzer.ReapplyQuick(); });
    // The curve's points change under the engine lock, which a state load and the weights'
    // rebuild take too.
    prefilterGraph.SetEnvelope(&analyzer.prefilter, false);
    prefilterGraph.SetLock(&analyzer.GetEngineLock());
    // Curve edits arrive through the graph's own event, apart from the editor control's notify
    // event. OnPrefilterChanged leads them to the same binding, so both end in ReapplyQuick.
    prefilterGraph.changed.AddHandler(this, &TwAnalyzerSettingsWindow::OnPrefilterChanged);
    auto* graph = new TwGraphEditor(&page, TwString("Prefiltering"));
    graph->SetCaption(Translated("Prefiltering"), TwCaptionType::Small);
    graph->SetMinClientSize(PrefilterEditorSize);
    graph->AddGraph(&prefilterGraph, true);
    // The range uses the same two constants as the prefilterFrequencies renderer. They must stay
    // equal, or the axis would no longer line up with the curve drawn over it.
    graph->SetXRange(TwAnalyzerLogLowest, TwAnalyzerLogHighest);
    graph->SetXTextFunction([](TwGraphEditor&, double x) { return FormatLogFrequency(x); });
    // The sign is always printed, with two decimals: 3.5 gives "+3.50 dB" and -6 gives "-6.00 dB".
    // snprintf limits the text to the buffer and ends it with a null.
    graph->SetYTextFunction([](TwGraphEditor&, double y) {
        char text[48];
        std::snprintf(text, sizeof text, "%+.2f dB", y);
        return TwString::FromChars(text);
    });
    graph->SetXRenderer(&prefilterFrequencies);
    graph->SetYRenderer(&prefilterLevels);
    Place(page, graph);
    prefilterEditor = graph;
    // The prefilter presets are the curve's only preset bar.
    prefilterPresets.name = TwString("TwSpectralAnalyzerPrefilter");
    // The manager is typed on this window and is given it as its object, which ties it to the
    // window's StorePreset and LoadPreset. Both members are set before the preset bar is created
    // from the manager.
    prefilterPresets.object = this;
    CreatePresetBar(prefilterPresets, graph, true, true);
    Remember("Prefiltering", graph, [this] { analyzer.ReapplyQuick(); });
}

void TwAnalyzerSettingsWindow::OnPrefilterChanged(const TwOnNotifyParams&) {
    // The binding is registered under the editor control, not under the graph that raised the
    // event. Before the page is finished the pointer is null, which Changed ignores as an unknown
    // control.
    Changed(prefilterEditor);
}

// The single path for edits: copy the control's cell, if it has one, into the bound field, then
// run the action. A null or unregistered control does nothing.
void TwAnalyzerSettingsWindow::Changed(TwControl* control) {
    const auto found = bindings.find(control);
    if (found == bindings.end())
        return;
    Binding& binding = found->second;
    // Any state other than Off counts as true. A binding has at most one kind of cell, so at most
    // one of the three copies takes effect, and none for value controls.
    if (binding.field != nullptr && binding.cell != nullptr)
        *binding.field = *binding.cell != TwCheckBox::Off;
    if (binding.field != nullptr && binding.switchCell != nullptr)
        *binding.field = *binding.switchCell != 0;
    if (binding.colorField != nullptr && binding.colorCell != nullptr) {
        const TwColor& c = *binding.colorCell;
        *binding.colorField = TwAnalyzerColor{c.red, c.green, c.blue, c.alpha};
    }
    // The action must come after the copies. The freeze and hidden actions read the plain flag
    // just written, and the re-applying ones read the analyzer's fields; run earlier, they would
    // use the previous state.
    if (binding.then)
        binding.then();
}

void TwAnalyzerSettingsWindow::OnNotify(const TwOnNotifyParams& params) {
    // A sender that is not a control gives null from the cast, and Changed finds no binding for
    // it.
    Changed(dynamic_cast<TwControl*>(params.sender));
}

void TwAnalyzerSettingsWindow::OnClick(const TwOnClickParams& params) {
    // word1 is taken as the control's address without a type check, unlike in OnNotify. Changed
    // only compares it with the keys of bindings and does not dereference it.
    Changed(reinterpret_cast<TwControl*>(params.word1));
}

bool TwAnalyzerSettingsWindow::StorePreset(TwXMLItem& preset, int presetCount, TwControl* parent,
                                           bool replacing) {
    // The name is settled before the lock is taken, so the engine is not held up during naming. On
    // false, nothing of the curve has been written to the preset.
    if (!TwEnterPresetName(preset, presetCount, parent, replacing))
        return false;
    TwLocker lock(analyzer.GetEngineLock());
    // The flag gives the direction: true makes StoreSettings write the curve into the item, while
    // LoadPreset passes false to the same method to read it back.
    TwStoreContext context(true, &preset);
    analyzer.prefilter.StoreSettings(context);
    return true;
}

bool TwAnalyzerSettingsWindow::LoadPreset(TwXMLItem& preset, TwControl*) {
    {
        // The inner scope releases the engine lock before ReapplyQuick, because the rebuild of the
        // weights takes that lock itself. Only the change of the curve needs to be covered here.
        TwLocker lock(analyzer.GetEngineLock());
        TwStoreContext context(false, &preset);
        analyzer.prefilter.StoreSettings(context);
    }
    analyzer.ReapplyQuick();
    // Loading bypasses the graph's own editing, so the curve's editor is invalidated explicitly,
    // if the page has created it, and then the analyzer's editor as well.
    if (prefilterEditor != nullptr)
        prefilterEditor->Invalidate();
    editor.Invalidate();
    return true;
}
