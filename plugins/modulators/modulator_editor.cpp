// The modulator editor: its window, the entry commands, the mode pages and the clipboard.
#include "plugins/modulators/modulator_editor.h"
#include "plugins/modulators/modulator_editor_parts.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/containers/scroller.h"
#include "controls/containers/tab_set.h"
#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/list_box.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "foundation/text/translator.h"
#include "graphs/envelope/adsr_editor.h"
#include "graphs/envelope/envelope_editor.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/string_list_with_tree.h"
#include "layout/switch_layout.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/lfo_clipboard.h"
#include "streams/clipboard.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_enum.h"
#include "xml/values/value_number.h"
#include "xml/values/value_percent.h"
#include "xml/values/value_scaled.h"
#include "xml/xml_clipboard.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace tw_modulator_editor {

TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), 0);
}

// Keeps the control at its natural height; the graphs and the list take the room left.
void KeepHeight(TwControl& control) {
    // The width ratio is kept; a height ratio of 0 takes the control out of the sharing of spare
    // height.
    control.SetLayoutRatio({control.GetLayoutRatio().x, 0});
}

// A column of controls in a container of its own: the grid for knobs, then panels below.
TwContainer* GridHolder(TwControl& parent, TwLayout& column, const char* name, int columns) {
    // The returned container is the parent for the controls to come, while the given column only
    // places it.
    auto* holder = new TwContainer(&parent, TwString(name));
    KeepHeight(*holder);
    new TwLayoutGrid(holder, columns, 0); // pushes itself
    column.AddControl(holder);
    return holder;
}

} // namespace tw_modulator_editor

using namespace tw_modulator_editor;

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;

constexpr int ModeCount = TwLFOModeCount;
// The index is the mode number: BuildRight uses it for the tab, the page and its help, then looks
// pages up by the TwLFOMode constants. The order must follow those constants, or a page's controls
// would appear under another tab's caption.
constexpr const char* ModeTabs[ModeCount] = {"Normal", "Follower", "Envelope", "Random", "Pitch"};
constexpr int RangeInterval = Adapter::RangeInterval;
constexpr const char* ModulatorCaption = "Modulator ";
// The mode pages' least visible height: the window then fits a 1366 x 768 screen at 100 %.
constexpr std::int32_t ModePagesMinimalHeight = 300;

// The parameter chooser of the commands (GUI thread).
TwModulatorEditor::ParameterChooser& Chooser() {
    // One chooser is shared by all editors. While it is empty, ChooseTarget falls back to
    // SelectParameter.
    static TwModulatorEditor::ParameterChooser chooser;
    return chooser;
}

// The modal tree window of every plug-in parameter, its section as group under "Global", opened
// on the preselected parameter (none: -1, or an index the plug-in no longer has).
int SelectParameter(TwGeneratorAudioEffectPlugin& plugin, int preselected, TwControl* owner) {
    TwStringListBoxWithTreeWindow selector(TwString("ParameterSelector"),
                                           TranslateText(TwString("Select parameter")),
                                           TranslateText(TwString("Global")));
    const int count = plugin.GetParameterCount();
    for (int index = 0; index < count; ++index) {
        // Values count from 1: the chooser's 0 means no entry.
        selector.Add(plugin.GetParameterSection(index), TwString(" - "),
                     plugin.GetParameterNameWithoutSection(index), index + 1);
    }
    if (preselected >= 0 && preselected < count) {
        selector.SelectValue(preselected + 1);
    }
    // Any result other than 1 counts as cancelled and gives -1, which the callers take as "change
    // nothing".
    if (selector.ShowModal(owner) != 1) {
        return -1;
    }
    // Reverses the + 1 of the list: parameter 4 is listed as 5 and returned as 4. A value of 0, no
    // entry, becomes -1 and so reads like a cancelled window.
    return selector.GetSelectedValue() - 1;
}

// Depth first, a parent before its children. The parameter found is both the result and the stop
// signal, so it must be null at the start; with duplicate names the first one met wins.
void FindByName(TwControl& control, const TwString& name, TwControl*& found) {
    if (found != nullptr) {
        return;
    }
    if (control.GetName() == name) {
        found = &control;
        return;
    }
    for (TwControl* child : control.GetChildren()) {
        FindByName(*child, name, found);
    }
}

// The window system's clipboard under the modulator's format name.
class WindowClipboard final : public TwClipboard {
public:
    void SetClipboardData(std::uint32_t format, const TwCharBuffer& block) override {
        (void)format;
        // A null pointer is replaced by an empty literal. The length is given explicitly, so zero
        // bytes inside the block do not cut the text short.
        const std::string bytes(block.GetChars() != nullptr ? block.GetChars() : "",
                                static_cast<std::size_t>(block.GetSize()));
        if (!System().SetClipboardData(TwString(TwModulatorClipboardFormatName), bytes)) {
            TwThrowTranslated("Error accessing clipboard. ");
        }
    }
    void ReadClipboardData(std::uint32_t format, TwCharBuffer& block) override {
        (void)format;
        std::string bytes;
        // Zero bytes count as no data: the caller gets an exception rather than an empty block to
        // parse.
        if (!System().GetClipboardData(TwString(TwModulatorClipboardFormatName), bytes) ||
            bytes.empty()) {
            TwThrowTranslated("No data present in clipboard. ");
        }
        // Resized before the write pointer is fetched, as resizing may move the storage.
        block.Resize(static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(block.GetWritableData()));
    }

private:
    // Looked up at each use. The throw covers a program without windows, so both transfer methods
    // can use the reference without a test of their own.
    static TwWindowSystem& System() {
        TwWindows* windows = TwGetWindows();
        if (windows == nullptr) {
            TwThrowTranslated("Error opening system clipboard. ");
        }
        return windows->GetWindowSystem();
    }
};

} // namespace

// "Value" and "MaxValue" of the selected entry: a fraction shown and typed as the target
// parameter's own text.
class TwModulatorEditor::EntryValue final : public TwValueNumber<double, double, 0, 0> {
public:
    // The value works straight on the entry's field through a pointer. It must be replaced before
    // that entry goes away or is bound to another parameter, which is why each change of the
    // entries ends in RefreshEntries.
    EntryValue(double* field, TwGeneratorAudioEffectPlugin& plugin, int parameter)
        : TwValueNumber(TwValueStorage<double>(field), 0.0, 1.0), plugin(plugin),
          parameter(parameter) {
        defaultValue = 0.5;
    }
    TwString FormatText() const override {
        return plugin.GetParameterValueNameFrom01(parameter, GetValue());
    }
    bool ParseText(const TwString& text) override {
        // Typed text is translated by the plug-in and then held in 0 to 1, so a text that parses
        // to 1.2 sets the upper end.
        const double parsed = std::clamp(plugin.ParseParameterValueName(parameter, text), 0.0, 1.0);
        return AssignAndValidate(parsed, GetValue());
    }
    // Gives the text for any position of the control, not just for the current value.
    TwContentRef GetContentAt(double position) const override {
        return TwContentRef::FromText(
            plugin.GetParameterValueNameFrom01(parameter, NumberAtPosition(position)), 0);
    }

private:
    TwGeneratorAudioEffectPlugin& plugin;
    // Fixed for the life of the object: after a new choice of parameter RefreshEntries makes a new
    // EntryValue instead of changing this one.
    const int parameter;
};

// Hands back the chooser in use until now, so a caller can put it back later. Setting an empty one
// brings back the built-in tree window. The chooser is shared without a lock, so this belongs on
// the GUI thread as well.
TwModulatorEditor::ParameterChooser
TwModulatorEditor::SetParameterChooser(ParameterChooser chooser) {
    ParameterChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

// An index of 1 gives number 1 and the caption "Modulator 2"; any other index gives number 0 and
// "Modulator 1". The controls are all built before the two refresh calls at the end, because those
// use the list, the knobs and the panels without testing for null.
TwModulatorEditor::TwModulatorEditor(TwGeneratorAudioEffectPlugin& owner, int index)
    : TwWindow(nullptr, TwString("ModulatorEditor"),
               Translated(ModulatorCaption).Concat(Int64ToString((index == 1 ? 1 : 0) + 1))),
      plugin(owner), modulator(owner.GetModulator(index)), number(index == 1 ? 1 : 0) {
    GetFlags().SetSaveSubControlState(false);

    auto copy = std::make_unique<TwCaptionButton>(
        TwString("ModulatorCopy"), TwContentRef::FromIcon(TwStdIcon::ClipboardCopy, 0), false);
    copy->help = Translated("<name>Copy</name> puts the modulator on the clipboard.");
    copy->clickEvent.AddHandler(this, &TwModulatorEditor::OnCopy);
    AddCaptionButton(std::move(copy));
    auto paste = std::make_unique<TwCaptionButton>(
        TwString("ModulatorPaste"), TwContentRef::FromIcon(TwStdIcon::ClipboardPaste, 0), false);
    paste->help = Translated("<name>Paste</name> takes the modulator from the clipboard.");
    paste->clickEvent.AddHandler(this, &TwModulatorEditor::OnPaste);
    AddCaptionButton(std::move(paste));

    auto* row = new TwLayoutHorizontal(this);
    auto* right = new TwContainer(this, TwString("CRight"));
    row->AddControl(right);
    BuildRight(*right);
    // Sets parametersPanel, so it has to run before the panel is added to the row.
    BuildParameters(*this);
    row->AddControl(parametersPanel);

    // The mode is clamped first because it selects one of the pages, and a number outside them
    // would have no tab.
    selectedMode = std::clamp(modulator.mode, 0, ModeCount - 1);
    // The tabs read and write selectedMode through this cell, and OnTabChanged carries it on to
    // the modulator. Binding waits until BuildRight has added the tabs.
    modeTabs->SetSelectedRef(TwStateRef<std::int32_t>::Cell(&selectedMode), false);
    RefreshEntries();
    Refresh();
}

TwModulatorEditor::~TwModulatorEditor() {
    // Comes first, so that no handler of this editor is called while its controls are being taken
    // down.
    DisconnectEvents();
    // Deepest first, while every parent still stands, as the window system's own teardown does.
    DeleteChildren(0);
}

// Returns null when no control has the name. The cast is needed because FindByName hands out a
// changeable control; the search itself changes nothing.
TwControl* TwModulatorEditor::FindControl(const char* name) const {
    TwControl* found = nullptr;
    FindByName(const_cast<TwModulatorEditor&>(*this), TwString(name), found);
    return found;
}

// ---- building ----

TwControl* TwModulatorEditor::AddKnob(TwControl& parent, const char* name, const char* caption,
                                      TwValue* value, double defaultValue, const char* help) {
    // A scaled value wraps the number it shows, so the default belongs to the inner number and is
    // given in its unscaled units. For a value that is neither kind, defaultValue is ignored and
    // the value keeps its own.
    if (auto* scaled = dynamic_cast<TwValueScaleSqr*>(value)) {
        if (auto* inner = dynamic_cast<TwValueNumber<double, double, 0, 0>*>(&scaled->GetInner())) {
            inner->defaultValue = defaultValue;
        }
    } else if (auto* numeric = dynamic_cast<TwValueNumber<double, double, 0, 0>*>(value)) {
        numeric->defaultValue = defaultValue;
    }
    TwControl* knob = AddValueControl(parent, true, Label(caption), TwString(name), value, true);
    if (help != nullptr) {
        knob->SetHelp(Translated(help));
    }
    // The value writes the setting by itself; the handler only brings the dependent controls up to
    // date.
    knob->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnSettingChanged);
    return knob;
}

TwCheckBox* TwModulatorEditor::AddBox(TwControl& parent, const char* name, const char* caption,
                                      bool& flag, const char* help) {
    // The check box keeps a reference to the state inside this slot, so slots must not move once
    // handed out. The index is not checked: boxes needs room for every call of AddBox.
    BoundBox& bound = boxes[boxCount++];
    bound.flag = &flag;
    // The box works on an int state while the setting is a bool. OnBoxChanged copies the state to
    // the flag, and Paste copies the other way.
    bound.state = flag ? TwCheckBox::On : TwCheckBox::Off;
    bound.box = new TwCheckBox(&parent, TwString(name), Label(caption),
                               TwStateRef<std::int32_t>::Cell(&bound.state));
    if (help != nullptr) {
        bound.box->SetHelp(Translated(help));
    }
    bound.box->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnBoxChanged);
    return bound.box;
}

TwCaptionButton* TwModulatorEditor::AddEnableButton(TwControl& panel, std::uint8_t& cell,
                                                    const char* help) {
    // The button switches the given cell, not the setting. The cell has to outlive the button, and
    // OnSettingButton copies the cells it knows into the modulator.
    auto button = std::make_unique<TwCaptionButton>(
        TwString("enabled"), TwContentRef::FromIcon(TwStdIcon::Enable, 0), true, &cell);
    button->help = Translated(help);
    button->clickEvent.AddHandler(this, &TwModulatorEditor::OnSettingButton);
    // Taken before the move: the panel owns the button afterwards and the unique_ptr is empty.
    TwCaptionButton* made = button.get();
    panel.AddCaptionButton(std::move(button));
    return made;
}

void TwModulatorEditor::BuildRight(TwControl& right) {
    auto* column = new TwLayoutVertical(&right);
    // Built on a reference to the modulator's own signal, so edits need no copying back.
    signalEditor = new TwSignalGeneratorEditor(&right, TwString("SignalGenerator"),
                                               TwSignalGeneratorReference(modulator.signal), false);
    signalEditor->SetCaption(Translated("Modulator shape"), TwCaptionType::Normal);
    signalEditor->SetHelp(
        Translated("<name>Signal generator</name> defines modulation LFO shape."));
    KeepHeight(*signalEditor);
    column->AddControl(signalEditor);

    modeTabs = new TwTabSet(&right, TwString("Mode"), true);
    modeTabs->SetFont(TwStdFont::Large1);
    modeTabs->SetHelp(Translated(
        "<name>Mode</name> defines the way the modulator works. <control>Normal</control> mode "
        "uses a standard oscillator to drive the parameters. <control>Follower</control> mode "
        "uses level of input signal and maps it to the oscillator shape. For example, with "
        "low-pass filter effect you can use a modulator in follower mode to create an auto-wah "
        "filter. The higher the input level is, the more right in the oscillator curve you are, "
        "so you can just map the modulator to filter frequency, which is then moved higher with "
        "higher input level. <control>Envelope</control> generates an envelope using MIDI notes "
        "or transients in input signal. <control>Random</control> generates randomized output "
        "which is however the same everytime you render the song."));
    modeTabs->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnTabChanged);
    KeepHeight(*modeTabs);
    column->AddControl(modeTabs);

    // The pages scroll below the signal editor: the tallest is taller than a laptop screen
    // leaves beside the editor's caption, and a taller window shows more of it.
    auto* scroller = new TwScroller(&right, TwString("ModeScroller"), TwScroller::VerticalBar);
    scroller->SetMinClientSize({scroller->GetMinClientSize().x, ModePagesMinimalHeight});
    column->AddControl(scroller);
    TwControl& pagesHolder = *scroller->GetContainer();
    auto* modePanel = new TwContainer(&pagesHolder, TwString("ModePanel"));
    (new TwLayoutVertical(&pagesHolder))->AddControl(modePanel);
    auto* pagesLayout = new TwLayoutSwitch(modePanel);
    static constexpr const char* PageHelps[ModeCount] = {
        "<name>Normal panel</name> configures the normal mode, in which the modulator works as a "
        "standard oscillator.",
        "<name>Follower panel</name> configures the follower mode, in which the level of the "
        "input signal moves the modulator along its shape.",
        "<name>Envelope panel</name> configures the envelope mode, in which MIDI notes or "
        "transients of the input trigger an envelope.",
        "<name>Random panel</name> configures the random mode, in which the modulator follows a "
        "randomized curve that is the same every time the song is rendered.",
        "<name>Pitch panel</name> configures the pitch mode, in which the detected pitch of the "
        "input moves the modulator."};
    // One index ties together the page, its help and its tab, so pages[mode] is the page shown for
    // that mode. The pages are filled after the loop, when all of them exist.
    for (int mode = 0; mode < ModeCount; ++mode) {
        auto* page = new TwContainer(modePanel, TwString(ModeTabs[mode]));
        page->SetHelp(Translated(PageHelps[mode]));
        pagesLayout->AddControl(page);
        modeTabs->AddItem(Label(ModeTabs[mode]), page);
        pages[mode] = page;
    }
    BuildNormalPage(*pages[TwLFOModeNormal]);
    BuildFollowerPage(*pages[TwLFOModeFollower]);
    BuildEnvelopePage(*pages[TwLFOModeEnvelope]);
    BuildRandomPage(*pages[TwLFOModeRandom]);
    BuildPitchPage(*pages[TwLFOModePitch]);
}

void TwModulatorEditor::BuildParameters(TwControl& window) {
    auto* panel = new TwPanel(&window, TwString("LFOParameters"), true);
    panel->SetCaption(Translated("Parameters"), TwCaptionType::Normal);
    panel->SetHelp(Translated("<name>Parameters panel</name> configures how the modulator "
                              "assignes values to the target parameters."));
    // Kept for the constructor, which places the panel, and for RefreshEntries, which lays it out
    // again.
    parametersPanel = panel;
    auto* column = new TwLayoutVertical(panel);

    list = new TwStringListBox(panel, TwString("List"));
    list->SetMinVisibleRows(4);
    // Each target's check box switches it on and off alone.
    list->SetOption(TwListBoxBase::ItemChecks, true);
    list->SelectEvent.AddHandler(this, &TwModulatorEditor::OnListSelect);
    list->ActivateEvent.AddHandler(this, &TwModulatorEditor::OnListActivate);
    list->CheckEvent.AddHandler(this, &TwModulatorEditor::OnListCheck);
    auto* buttons = new TwLayoutTop(list);
    auto* add = new TwButton(list, TwString("add"), TwContentRef::FromIcon(TwStdIcon::Add, 0), this,
                             &TwModulatorEditor::OnAddButton);
    add->SetHelp(Translated("<name>Add</name> adds a parameter to the modulator."));
    buttons->AddControl(add);
    auto* remove =
        new TwButton(list, TwString("delete"), TwContentRef::FromIcon(TwStdIcon::Delete, 0), this,
                     &TwModulatorEditor::OnDeleteButton);
    remove->SetHelp(Translated("<name>Delete</name> removes the selected parameter."));
    buttons->AddControl(remove);
    column->AddControl(list);

    auto* settings = new TwContainer(panel, TwString("ParameterSettings"));
    KeepHeight(*settings);
    column->AddControl(settings);
    auto* settingsColumn = new TwLayoutVertical(settings);
    auto* grid = GridHolder(*settings, *settingsColumn, "EntryGrid", 2);
    // Made without content: RefreshEntries writes the name of the selected entry's parameter on
    // it.
    parameterButton = new TwButton(grid, TwString("Parameter"), TwContentRef(), this,
                                   &TwModulatorEditor::OnParameterButton);
    parameterButton->SetHelp(
        Translated("<name>Parameter</name> defines target parameter being modulated. The set "
                   "contains all automatable parameters."));
    AddWithLabel(*grid, Label("Parameter"), parameterButton);
    rangeMode = new TwSwitcher(grid, TwString("RangeMode"), nullptr, false);
    rangeMode->SetHelp(Translated(
        "<name>Range mode</name> defines from which range are the values taken. <p><value>Up "
        "and down</value> goes above and below the <reference>Value</reference>, compressing the "
        "interval when needed. <value>Full range</value> never compresses it, so the value may "
        "not be the centre. <value>Up/down only</value> goes from the value up or down only. "
        "<value>Interval</value> goes between the value and the maximal value."));
    rangeMode->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnEntryOption);
    AddWithLabel(*grid, Label("Range mode"), rangeMode);

    const bool wide = plugin.GetEditorMode() == 1;
    auto* knobs = GridHolder(*settings, *settingsColumn, "EntryKnobs", wide ? 6 : 2);
    // The three knobs start without a value, since none of them belongs to a fixed entry.
    // RefreshEntries binds them to the fields of the selected one, so they must not be used before
    // its first run.
    valueKnob = dynamic_cast<TwControlValue*>(
        AddValueControl(*knobs, true, Label("Value"), TwString("Value"), nullptr, false));
    maxValueKnob = dynamic_cast<TwControlValue*>(AddValueControl(
        *knobs, true, Label("Maximal value"), TwString("MaxValue"), nullptr, false));
    depthKnob = dynamic_cast<TwControlValue*>(
        AddValueControl(*knobs, true, Label("Depth"), TwString("Depth"), nullptr, false));
    valueKnob->SetHelp(Translated("<name>Value</name> defines center value of the modulation."));
    maxValueKnob->SetHelp(Translated("<name>Maximal value</name> defines limit when "
                                     "<reference>interval mode</reference> is being used."));
    depthKnob->SetHelp(Translated(
        "<name>Depth</name> defines modulation range, size of the interval from which the values "
        "are used. Higher depth causes higher modulation and more audible effect."));

    auto* options = new TwContainer(settings, TwString("EntryOptions"));
    KeepHeight(*options);
    settingsColumn->AddControl(options);
    auto* left = new TwLayoutLeft(options);
    // Bound to a member of the editor, not to the entry. The entry's flag changes only in
    // OnEntryOption, which holds the modulator lock while writing it. The second box works the
    // same way.
    invertBox = new TwCheckBox(options, TwString("Invert"), Label("Invert"),
                               TwStateRef<std::int32_t>::Cell(&invertState));
    invertBox->SetHelp(Translated("<name>Invert</name> checkbox inverts the modulator shape, so "
                                  "minimum becomes maximum etc."));
    invertBox->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnEntryOption);
    left->AddControl(invertBox);
    useFirstRangeBox =
        new TwCheckBox(options, TwString("UseFirstRange"), Label("Use first parameter's range"),
                       TwStateRef<std::int32_t>::Cell(&useFirstRangeState));
    useFirstRangeBox->SetHelp(Translated(
        "<name>Use first parameter's range</name> makes the parameter use the same range as the "
        "first parameter in the list. This is often useful if want to control the range somehow "
        "and apply the range to multiple parameters."));
    useFirstRangeBox->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnEntryOption);
    left->AddControl(useFirstRangeBox);

    // Starts with no envelope; RefreshEntries hands it the shape of the selected entry.
    shapeEditor = new TwEnvelopeEditorControl(panel, TwString("Shape"), nullptr);
    shapeEditor->SetCaption(Translated("Shape"), TwCaptionType::Small);
    shapeEditor->SetHelp(Translated(
        "<name>Shape graph</name> lets you tweak the shape of the curve used to control selected "
        "parameter. X axis shows the original values, Y axis defines the results. Note that this "
        "takes some CPU, therefore you have to enable it using the <img icon=enable> button in "
        "the caption."));
    shapeEditor->GetNotifyEvent().AddHandler(this, &TwModulatorEditor::OnShapeChanged);
    // The button switches shapeEnabledCell, which OnShapeEnabled copies into the entry and
    // RefreshEntries sets again whenever the selection changes.
    auto enable = std::make_unique<TwCaptionButton>(TwString("ShapeEnabled"),
                                                    TwContentRef::FromIcon(TwStdIcon::Enable, 0),
                                                    true, &shapeEnabledCell);
    enable->help = Translated("<name><img icon=enable> button</name> enables or disables the "
                              "shape of the selected parameter.");
    enable->clickEvent.AddHandler(this, &TwModulatorEditor::OnShapeEnabled);
    shapeEnabledButton = enable.get();
    shapeEditor->AddCaptionButton(std::move(enable));
    column->AddControl(shapeEditor);
}

// ---- refreshing ----

void TwModulatorEditor::SetPanelLook(TwControl* panel, bool on) {
    // A null panel is accepted, so callers need not check whether it was built.
    if (panel == nullptr) {
        return;
    }
    // Only the children are switched. The panel itself stays enabled, so a button in its caption
    // can still turn it on again.
    for (TwControl* child : panel->GetChildren()) {
        child->SetEnabled(on);
    }
}

// Works out which controls are usable from the modulator's present settings and keeps nothing of
// its own, so it may be called after any change and any number of times. It needs every page
// built, as most pointers are used untested.
void TwModulatorEditor::Refresh() {
    const bool audio = modulator.envelope.triggerSource == TwLFOEnvelopeAudio;
    thresholdOn->SetEnabled(audio);
    thresholdOff->SetEnabled(audio);
    rmsLength->SetEnabled(true);
    const bool synchronized = modulator.hostSync.IsSynchronized();
    SetPanelLook(syncPanel, synchronized);
    SetPanelLook(midiResetPanel, modulator.midiResetEnabled);
    // projectPanels and projectFlags run in parallel: the flag at a slot decides on the panel at
    // the same slot.
    for (int slot = 0; slot < projectCount; ++slot) {
        SetPanelLook(projectPanels[slot], *projectFlags[slot]);
    }
    SetPanelLook(autoTunePanel, modulator.pitch.autoTuneEnable);
    // The modulator's own frequency and the host sync exclude each other: with sync on, these two
    // controls go off and the sync panel's children go on.
    frequencyKnob->SetEnabled(!synchronized);
    hiSpeedBox->SetEnabled(!synchronized);
    TwWindow::Refresh();
}

// Rebuilds the list and ties the controls to the selected entry. They hold pointers into that
// entry, so this must follow whatever adds, removes or replaces entries. Paste calls it with the
// modulator lock already held, so that lock has to allow being taken again by the same thread.
void TwModulatorEditor::RefreshEntries() {
    TwLocker locker(ModulatorLock());
    list->Clear();
    for (int index = 0; index < modulator.GetTargetCount(); ++index) {
        TwLFOParameter& entry = *modulator.GetTarget(index);
        // An entry without a name takes the parameter's ID and keeps it, so the list row is not
        // blank.
        if (entry.ParameterName.IsEmpty()) {
            entry.ParameterName = plugin.GetParameterID(entry.parameter);
        }
        auto* item = new TwStringListBoxItem(entry.ParameterName);
        item->SetCheck(entry.ParameterEnabled ? 1 : 0);
        list->AddItem(item);
    }
    const int count = modulator.GetTargetCount();
    // Keeps the selection inside the list after a removal: with three entries and the last one (2)
    // deleted, it becomes 1.
    selectedEntry = count > 0 ? std::clamp(selectedEntry, 0, count - 1) : 0;
    list->SetCurrentItem(selectedEntry, false);

    TwLFOParameter& entry = *modulator.GetTarget(selectedEntry);
    parameterButton->SetContent(
        TwContentRef::FromText(plugin.GetParameterName(entry.parameter), 0));
    // A new object each time, since the parameter whose texts it shows is fixed inside.
    valueKnob->SetValue(new EntryValue(&entry.Value.floating.value, plugin, entry.parameter), true);
    auto* maximum = new EntryValue(&entry.MaxValue.floating.value, plugin, entry.parameter);
    maxValueKnob->SetValue(maximum, true);
    auto* depth = new TwValuePercents(&entry.Range.floating.value, 0.0, 1.0);
    depth->defaultValue = 1.0;
    depthKnob->SetValue(depth, true);
    // Bound straight to FullRange, so the switcher changes the entry itself; OnEntryOption then
    // only has to refresh the controls.
    rangeMode->SetValue(new TwValueEnum<Adapter::RangeMode>(TwValueStorage<int>(&entry.FullRange)),
                        true);
    invertState = entry.Invert ? TwCheckBox::On : TwCheckBox::Off;
    useFirstRangeState = entry.UseFirstRange ? TwCheckBox::On : TwCheckBox::Off;
    invertBox->Refresh();
    useFirstRangeBox->Refresh();

    // The first entry has no earlier one whose range it could take over.
    useFirstRangeBox->SetEnabled(selectedEntry > 0);
    // True while the entry uses its own range. For entry 0 it holds even with UseFirstRange set;
    // for entry 2 with the flag set, the range mode and the three knobs are switched off.
    const bool free = !(selectedEntry > 0 && entry.UseFirstRange);
    rangeMode->SetEnabled(free);
    valueKnob->SetEnabled(free);
    // An interval runs from Value to MaxValue and needs no depth, while the other modes need the
    // depth and no maximum, so just one of these two knobs is usable.
    maxValueKnob->SetEnabled(free && entry.FullRange == RangeInterval);
    depthKnob->SetEnabled(free && entry.FullRange != RangeInterval);

    shapeEditor->SetEnvelope(&entry.Shape);
    shapeEnabledCell = entry.ShapeEnabled ? 1 : 0;
    shapeEditor->SetEnabled(entry.ShapeEnabled);
    parametersPanel->UpdateLayout();
}

// ---- commands ----

void TwModulatorEditor::ChangeEntries(const std::function<void()>& change) {
    // The processing lock is taken before the modulator lock here, in Copy and in Paste. Other
    // code that needs both must keep this order, or two threads could wait for each other.
    TwLocker processing(plugin.ProcessingLock());
    TwLocker locker(ModulatorLock());
    // The switch's taken value goes with Enabled, so that no write made meanwhile (a target that
    // is a modulator's Enabled) takes the pause for a switch-off.
    std::uint8_t& enabled = modulator.enabled.switchValues.value;
    std::uint8_t& taken = modulator.enabledSwitch;
    const std::uint8_t saved = enabled;
    const std::uint8_t savedTaken = taken;
    // The modulator counts as off while its entries change. Both bytes go to 0 together and are
    // put back together, so they differ afterwards exactly when they differed before.
    enabled = 0;
    taken = 0;
    const auto restore = [&] {
        enabled = saved;
        taken = savedTaken;
    };
    // The saved state is also put back when the change throws; otherwise a failed command would
    // leave the modulator switched off. The exception then goes on to the caller.
    try {
        change();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

int TwModulatorEditor::ChooseTarget(int preselected) {
    // Both ways of choosing return a parameter index or a negative number for none. The callers
    // still test the upper end, since an installed chooser may return any number.
    const ParameterChooser& chooser = Chooser();
    return chooser ? chooser(plugin, preselected, this)
                   : SelectParameter(plugin, preselected, this);
}

void TwModulatorEditor::SelectEntry(int index) {
    // Stored as given and held in range by RefreshEntries, so a -1 from a list without a current
    // row selects entry 0.
    selectedEntry = index;
    RefreshEntries();
}

void TwModulatorEditor::ChooseParameter() {
    TwLFOParameter* entry = modulator.GetTarget(selectedEntry);
    if (entry == nullptr) {
        return;
    }
    // The window is shown before ChangeEntries takes the locks, so the processing does not wait
    // while the user chooses. A cancelled window or an index out of range ends the command with
    // nothing changed.
    const int chosen = ChooseTarget(entry->parameter);
    if (chosen < 0 || chosen >= plugin.GetParameterCount()) {
        return;
    }
    ChangeEntries([&] {
        // A backup of 0 or more is the value to give back to the old target: with 0.3 held, that
        // parameter returns to 0.3. It has to happen before BindEntry, while entry->parameter
        // still names the old target.
        if (entry->valueBackup >= 0.0) {
            plugin.SetParameter(entry->parameter, entry->valueBackup, 0);
        }
        modulator.BindEntry(*entry, chosen);
    });
    RefreshEntries();
}

void TwModulatorEditor::AddEntry() {
    const int chosen = ChooseTarget(-1);
    if (chosen < 0 || chosen >= plugin.GetParameterCount()) {
        return;
    }
    ChangeEntries([&] {
        // The new entry goes right behind the selected one: with entry 0 of three selected it is
        // inserted at 1.
        TwLFOParameter& entry = modulator.InsertEntry(selectedEntry + 1);
        modulator.BindEntry(entry, chosen);
        // Moves the selection to the new entry. The limit keeps it on an existing row should the
        // list not have grown.
        selectedEntry = std::min(selectedEntry + 1, modulator.GetTargetCount() - 1);
    });
    RefreshEntries();
}

void TwModulatorEditor::DeleteEntry() {
    // The last entry has to stay: RefreshEntries dereferences the selected entry without a test,
    // and the load in Store relies on a first one.
    if (modulator.GetTargetCount() <= 1) {
        TwMessageDialogWindow::ShowInformation(
            TwContentRef::FromText(
                Translated("There must be at least one parameter for each modulator."), 0),
            this);
        return;
    }
    ChangeEntries([&] {
        TwLFOParameter& entry = modulator.GetTargetAt(selectedEntry);
        // The target gets its value back first, because the removal takes both the backup and the
        // parameter index with it.
        if (entry.valueBackup >= 0.0) {
            plugin.SetParameter(entry.parameter, entry.valueBackup, 0);
        }
        // selectedEntry is left alone: the following entry moves up into its place, and after
        // deleting the last row the clamp in RefreshEntries steps back by one.
        modulator.RemoveEntry(selectedEntry);
    });
    RefreshEntries();
}

// The clipboard is used outside the locks: with another client owning the selection, the
// window system's transfer can wait up to a second, and the audio thread would wait with it.
void TwModulatorEditor::Copy() {
    TwXMLItem root;
    {
        TwLocker processing(plugin.ProcessingLock());
        TwLocker locker(ModulatorLock());
        // The element is completed under both locks, so it shows the modulator at one moment. From
        // here on only the local copy is used.
        TwStoreModulatorElement(modulator, root);
    }
    WindowClipboard clipboard;
    SaveXMLToClipboard(clipboard, 0, root);
}

void TwModulatorEditor::Paste() {
    TwXMLItem root;
    {
        WindowClipboard clipboard;
        // Without clipboard data this throws before the modulator is touched, and OnPaste ends the
        // command there.
        LoadXMLFromClipboard(clipboard, 0, root);
    }
    {
        TwLocker processing(plugin.ProcessingLock());
        TwLocker locker(ModulatorLock());
        TwLoadModulatorElement(root, modulator);
        // Follows the load so that it works with the pasted settings; OnTimesChanged makes the
        // same call after an edit of the times.
        modulator.SetSampleRate(plugin.GetSampleRate());
        // Called while the locks are still held: the load has replaced entries, and the controls
        // must stop pointing at the old ones.
        RefreshEntries();
    }
    // The controls bound to the settings show the pasted ones.
    selectedMode = std::clamp(modulator.mode, 0, ModeCount - 1);
    // The tabs read selectedMode by reference, so a refresh is enough to show the pasted mode.
    modeTabs->Refresh();
    // The cells are copies of the settings and have to follow the paste. OnSettingButton writes
    // all of them back at the next click of any such button, so a stale cell would undo a pasted
    // setting.
    midiResetCell = modulator.midiResetEnabled ? 1 : 0;
    autoTuneCell = modulator.pitch.autoTuneEnable ? 1 : 0;
    for (int slot = 0; slot < projectCount; ++slot) {
        projectCells[slot] = *projectFlags[slot] ? 1 : 0;
    }
    // The check boxes too show copies, so each state is taken again from the flag it stands for.
    for (int index = 0; index < boxCount; ++index) {
        boxes[index].state = *boxes[index].flag ? TwCheckBox::On : TwCheckBox::Off;
    }
    signalEditor->Refresh();
    adsrEditor->Refresh();
    Refresh();
    UpdateLayout();
    plugin.UpdateModulatorCaptions();
}

// ---- events ----

void TwModulatorEditor::OnTabChanged(const TwOnNotifyParams& params) {
    (void)params;
    modulator.SetMode(std::clamp(static_cast<int>(selectedMode), 0, ModeCount - 1));
}

void TwModulatorEditor::OnListSelect(const TwOnNotifyParams& params) {
    (void)params;
    // The row already shown needs no rebuild. The test also ends a call that comes from
    // RefreshEntries selecting the current row.
    if (list->GetCurrentIndex() != selectedEntry) {
        SelectEntry(list->GetCurrentIndex());
    }
}

void TwModulatorEditor::OnListCheck(const TwOnItemParams<TwStringListBoxItem*>& params) {
    TwLocker locker(ModulatorLock());
    for (int index = 0; index < list->GetItemCount(); ++index) {
        // RefreshEntries adds one row per target in the same order, so the row's index is also the
        // target's. The item is found by its address, which is unique where names may repeat.
        if (list->GetItem(index) == params.item) {
            if (TwLFOParameter* entry = modulator.GetTarget(index)) {
                entry->ParameterEnabled = params.item->GetCheck() != 0;
            }
        }
    }
}

void TwModulatorEditor::OnListActivate(const TwOnNotifyParams& params) {
    (void)params;
    ChooseParameter();
}

void TwModulatorEditor::OnParameterButton(const TwOnClickParams& params) {
    (void)params;
    ChooseParameter();
}

void TwModulatorEditor::OnAddButton(const TwOnClickParams& params) {
    (void)params;
    AddEntry();
}

void TwModulatorEditor::OnDeleteButton(const TwOnClickParams& params) {
    (void)params;
    DeleteEntry();
}

void TwModulatorEditor::OnEntryOption(const TwOnNotifyParams& params) {
    (void)params;
    {
        // Serves the range mode and both check boxes, so it copies both states without asking
        // which control changed.
        TwLocker locker(ModulatorLock());
        if (TwLFOParameter* entry = modulator.GetTarget(selectedEntry)) {
            entry->Invert = invertState == TwCheckBox::On;
            entry->UseFirstRange = useFirstRangeState == TwCheckBox::On;
        }
    }
    // The range mode and the shared range decide which knobs are usable, so the controls are set
    // up again.
    RefreshEntries();
}

void TwModulatorEditor::OnShapeChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwLocker locker(ModulatorLock());
    if (TwLFOParameter* entry = modulator.GetTarget(selectedEntry)) {
        // The graph edits the entry's shape in place; this brings what the entry derives from it
        // up to date, under the lock.
        entry->RebuildShape();
    }
}

void TwModulatorEditor::OnShapeEnabled(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    {
        TwLocker locker(ModulatorLock());
        if (TwLFOParameter* entry = modulator.GetTarget(selectedEntry)) {
            // Set before RebuildShape, so that the rebuild sees the new state of the switch.
            entry->ShapeEnabled = shapeEnabledCell != 0;
            entry->RebuildShape();
        }
    }
    RefreshEntries();
}

// A clipboard failure (nothing to paste, no clipboard) is dropped: the modulator stays as it was.
void TwModulatorEditor::OnCopy(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    try {
        Copy();
    } catch (const TwException&) {
    }
}

void TwModulatorEditor::OnPaste(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    try {
        Paste();
    } catch (const TwException&) {
    }
}

void TwModulatorEditor::OnSettingButton(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    // One handler serves several caption buttons and copies every cell, whichever button was
    // clicked. This works as long as untouched cells equal their settings, which is why Paste sets
    // them anew.
    modulator.midiResetEnabled = midiResetCell != 0;
    modulator.pitch.autoTuneEnable = autoTuneCell != 0;
    for (int slot = 0; slot < projectCount; ++slot) {
        *projectFlags[slot] = projectCells[slot] != 0;
    }
    // Called for each button, since the handler does not tell them apart.
    modulator.UpdateSyncFactor();
    Refresh();
    UpdateLayout();
}

void TwModulatorEditor::OnSettingChanged(const TwOnNotifyParams& params) {
    (void)params;
    Refresh();
}

void TwModulatorEditor::OnSyncChanged(const TwOnNotifyParams& params) {
    (void)params;
    // The sync controls have changed the host sync already. The factor is worked out from it
    // before Refresh decides between the free frequency and the sync panel.
    modulator.UpdateSyncFactor();
    Refresh();
}

void TwModulatorEditor::OnTimesChanged(const TwOnNotifyParams& params) {
    (void)params;
    // The recalculation must not run beside the audio processing, so this lock is held, unlike in
    // the handlers that only refresh controls.
    TwLocker processing(plugin.ProcessingLock());
    modulator.SetSampleRate(plugin.GetSampleRate());
}

void TwModulatorEditor::OnBoxChanged(const TwOnNotifyParams& params) {
    for (int index = 0; index < boxCount; ++index) {
        // Only the flag of the box that sent the event is written. The other flags stay untouched
        // even where their states are out of date.
        if (params.sender == boxes[index].box) {
            *boxes[index].flag = boxes[index].state == TwCheckBox::On;
        }
    }
}

// ---- the modulator button's command ----

void TwRunModulatorEditor(TwGeneratorAudioEffectPlugin& plugin, int number, TwControl* owner) {
    TwLFO& modulator = plugin.GetModulator(number);
    // During learning the button has another meaning: this press ends the learning and opens
    // nothing, and the next one opens the editor.
    if (modulator.learning) {
        plugin.EndModulatorLearning(number);
        return;
    }
    // Both slots belong to the plug-in and are written under its processing lock. They point at
    // controls owned by the editor, so they must be emptied before the editor is destroyed.
    TwObject** shapeSlot = plugin.GetModulatorShapeEditorSlot(number);
    TwObject** envelopeSlot = plugin.GetModulatorEnvelopeEditorSlot(number);
    // Undoes the announcements made below. It must run while the editor still exists, on the
    // normal way out as well as after an exception.
    const auto clear = [&] {
        plugin.SetOpenModulatorEditor(nullptr);
        TwLocker locker(plugin.ProcessingLock());
        *shapeSlot = nullptr;
        *envelopeSlot = nullptr;
    };
    try {
        TwModulatorEditor editor(plugin, number);
        {
            // Held only for the two assignments; keeping it through ShowModal would stop the
            // processing for as long as the window is open.
            TwLocker locker(plugin.ProcessingLock());
            *shapeSlot = editor.GetSignalEditor();
            *envelopeSlot = editor.GetADSREditor();
        }
        plugin.SetOpenModulatorEditor(&editor);
        // The inner try is needed because the outer handlers run only after the editor has been
        // destroyed. Clearing there would leave a time in which the slots point at deleted
        // controls.
        try {
            editor.ShowModal(owner);
        } catch (...) {
            clear();
            throw;
        }
        clear();
    } catch (const TwException&) {
    } catch (...) {
        // A TwException is dropped silently, while any other exception is reported under this
        // name; neither is passed on to the button that ran the command.
        ReportSystemException("LFOEditor");
    }
}
