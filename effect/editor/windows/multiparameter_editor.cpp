// The multiparameter editor window: its layout, the target panel and the handlers.
#include "effect/editor/windows/multiparameter_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/list_box.h"
#include "controls/text/edit.h"
#include "controls/value/switcher.h"
#include "controls/value/tracker.h"
#include "effect/adapter/multi_parameter_storage.h"
#include "effect/editor/windows/modulation_help.h"
#include "effect/editor/windows/parameter_selector.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "graphs/envelope/envelope_editor.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "streams/clipboard.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_scaled.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using TwAdapter = TwAudioEffectPluginToAudioPluginAdapter;
using Editor = TwAdapter::MultiParameterEditor;
using Target = TwAdapter::TwParameterToEdit;

namespace {

// Least sizes in pixels for SetMinClientSize. Each limits one axis only; the other is passed as 0
// or kept as the control already has it.
constexpr int WindowMinimalWidth = 300;
constexpr int PanelMinimalWidth = 150;
constexpr int ListMinimalWidth = 150;
constexpr int InfoMinimalHeight = 80;
// Two label and control pairs to a row. Name and Group fill the first row; the information field
// spans GlobalColumns - 1 = 3 columns, so with its label it takes the second; the mode switchers
// fill the third, and the switch time pair plus the two-column default button fill the last.
constexpr int GlobalColumns = 4;
constexpr int KnobColumns = 6;
// Upper end of the range of switchTimeValue, whose lower end is 0.
constexpr double LongestSwitchTime = 60.0;
// The editor mode that shows knobs (TwAudioPlugin::GetEditorMode).
constexpr int KnobsEditorMode = 1;

const char* const NameHelp =
    "<name>Name</name> specifies name of the parameter, which is shown on the multiparameter "
    "button. The name is also used for active presets - if the name is specified, then the "
    "multiparameter serves as a parameter for the active preset. However if the first character "
    "is *, then the parameter is hidden. This is useful if you need some internal "
    "multiparameters, which you don't want to show.";
const char* const GroupHelp =
    "<name>Group</name> can be used to put some multiparameters into the same group, which "
    "results in placing them in the same panel on the active preset editor.";
const char* const InfoHelp =
    "<name>Info</name> may contain additional information about the multiparameter.";
const char* const ModeHelp =
    "<name>Mode</name> controls the behaviour of the multiparameter. <value>Normal</value> mode "
    "makes the multiparameter work like any other slider. <value>Switch</value> mode hides the "
    "slider and shows a button instead. The button has 2 states. By pushing the button the "
    "multiparameter, the multiparameter value goes from 0% to 100% over a specified time "
    "interval. By unpushing the button the value goes back to 0%. You could do the same thing "
    "having the multiparameter in normal mode and moving the slider from left to right and then "
    "back, but this performs that manually and maintains the time interval. "
    "<value>Trigger</value> mode is similar to switch mode, but the button has only a single "
    "state and when you push it, the value automatically goes from 0% to 100% and then back "
    "without any need to push the button again.";
const char* const ValueModeHelp =
    "<name>Value mode</name> controls units displayed on the multiparameter. "
    "<value>Percents</value> mode lets the plugin display percents from 0% to 100%. <value>By "
    "first parameter</value> mode uses the current value of the first parameter controlled by "
    "the multiparameter. For example, if you want to control a plugin gain, but also in addition "
    "to the changed gain control other parameters, you may still want to call the multiparameter "
    "gain and the units should be decibels as usual, not percents which do not make much sense "
    "for that parameter.";
const char* const SwitchTimeHelp =
    "<name>Switch time</name> defines time needed to switch from the minimum value to the "
    "maximum one, or conversely. It is used only in <value>switch</value> and "
    "<value>trigger</value> modes.";
const char* const SetDefaultHelp =
    "<name>Set current value as defaut</name> stores current value as default one for the "
    "multiparameter.";
const char* const MaxValueHelp =
    "<name>Maximal value</name> defines limit when <reference>interval mode</reference> is "
    "being used.";
const char* const UseFirstRangeHelp =
    "<name>Use first parameter's range</name> makes the parameter use the same range as the "
    "first parameter in the list. This is often useful if want to control the range somehow and "
    "apply the range to multiple parameters.";
const char* const ShapeHelp =
    "<name>Shape graph</name> lets you tweak the shape of the curve used to control selected "
    "parameter. X axis shows the original values, Y axis defines the results. Note that this "
    "takes some CPU, therefore you have to enable it using the <img icon=enable> button in the "
    "caption.";

// Captions, labels and help go through this translation. Control names such as "global" or
// "SwitchTime" are given as plain TwString and stay the same in each language.
TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

TwContentRef Label(const char* text) {
    return TwContentRef::FromText(Translated(text), TwTextAlignMiddleLine);
}

// Skips a null pointer, so callers can pass member controls without checking them first.
void RefreshValueControl(TwControl* control) {
    if (control != nullptr) {
        control->Refresh();
    }
}

// The window system's clipboard under the multiparameter's format name (the one format this
// clipboard knows, number MultiParameterFormat).
class WindowSystemClipboard : public TwClipboard {
public:
    // Both methods ignore the number they are given and use the format name instead; the number
    // only fills the parameter that the shared copy and paste functions ask for.
    static constexpr std::uint32_t MultiParameterFormat = 1;

    explicit WindowSystemClipboard(TwWindowSystem& system) : system(system) {}
    // An empty block returns early and leaves the clipboard as it was. A refusal by the window
    // system becomes an exception, which OnCopy catches.
    void SetClipboardData(std::uint32_t format, const TwCharBuffer& block) override {
        (void)format;
        if (block.GetSize() <= 0) {
            return;
        }
        // Built from pointer and length, so zero bytes inside the block are kept rather than
        // ending the string.
        const std::string bytes(block.GetChars(), static_cast<std::size_t>(block.GetSize()));
        if (!system.SetClipboardData(TwString(TwMultiParameterClipboardFormatName), bytes)) {
            TwThrowTranslated(TwString("Error accessing clipboard. "));
        }
    }
    // Missing and empty data are treated alike: both throw before the block is touched, so the
    // caller never goes on to read a block that was not filled.
    void ReadClipboardData(std::uint32_t format, TwCharBuffer& block) override {
        (void)format;
        std::string bytes;
        if (!system.GetClipboardData(TwString(TwMultiParameterClipboardFormatName), bytes) ||
            bytes.empty()) {
            TwThrowTranslated(TwString("No data present in clipboard. "));
        }
        // The block must have its full size before the raw copy below writes into it.
        block.Resize(static_cast<int>(bytes.size()));
        std::memcpy(block.GetWritableData(), bytes.data(), bytes.size());
    }

private:
    // Borrowed, so the window system must outlive this object. CopyToClipboard and
    // PasteFromClipboard each make one on the stack for a single call.
    TwWindowSystem& system;
};

// The multiparameter's "Enabled" held false while its target list changes.
class EnabledHeldOff {
public:
    // Takes the old value in the initialiser list, before the body overwrites it with 0. Users
    // declare it after their TwLocker, so it is destroyed first and the old value is back before
    // the lock is released.
    explicit EnabledHeldOff(TwAdapter::TwMultiParameter& multi)
        : multi(multi), kept(multi.EnabledRecord.switchValues.value) {
        multi.EnabledRecord.switchValues.value = 0;
    }
    // Puts back the exact stored value, so a multiparameter that was already off stays off. It
    // also runs when the change in between throws.
    ~EnabledHeldOff() { multi.EnabledRecord.switchValues.value = kept; }
    // A copy would write the kept value a second time, at the end of its own lifetime.
    EnabledHeldOff(const EnabledHeldOff&) = delete;
    EnabledHeldOff& operator=(const EnabledHeldOff&) = delete;

private:
    TwAdapter::TwMultiParameter& multi;
    std::uint8_t kept;
};

} // namespace

// ---- the target values ----

Editor::TargetValue::TargetValue(TwAudioPlugin& plugin, double defaultNumber)
    : TwValueNumber(TwValueStorage<double>(defaultNumber), 0.0, 1.0), plugin(plugin) {
    // The base constructor is given the number only as the current value, so the default is set
    // separately.
    defaultValue = defaultNumber;
}

// Moves the value from its own number to one inside a target, and remembers which parameter gives
// it its text. The pointer is borrowed: after targets are added, removed or assigned,
// RefreshTargets has to bind again before the control reads or writes it.
void Editor::TargetValue::Bind(double* number, int parameterIndex) {
    storage = TwValueStorage<double>(number);
    parameter = parameterIndex;
}

// The plug-in turns the normalised number into text, so the control shows the units of the
// target's parameter instead of 0 to 1.
TwString Editor::TargetValue::FormatText() const {
    return plugin.GetParameterValueNameFrom01(parameter, GetValue());
}

// Text for a position that need not be the current one. The number is limited to 0 to 1 first, as
// that is the range the plug-in's naming function expects.
TwContentRef Editor::TargetValue::GetContentAt(double position) const {
    const double number = std::clamp(NumberAtPosition(position), 0.0, 1.0);
    return TwContentRef::FromText(plugin.GetParameterValueNameFrom01(parameter, number),
                                  ContentLayout);
}

// Text that the plug-in parses to infinity or not-a-number is refused and nothing is assigned. A
// finite result outside the range is accepted at the nearest end: 1.2 becomes 1.0 and -0.1 becomes
// 0.0.
bool Editor::TargetValue::ParseText(const TwString& text) {
    const double parsed = plugin.ParseParameterValueName(parameter, text);
    if (!std::isfinite(parsed)) {
        return false;
    }
    return AssignAndValidate(std::clamp(parsed, 0.0, 1.0), GetValue());
}

// ---- the window ----

Editor::MultiParameterEditor(int index, TwMultiParameter& live, Adapter& adapter)
    : TwWindow(nullptr, TwString(TwMultiParameterEditorName), TwString()), index(index),
      copy(nullptr, nullptr, index), live(live), adapter(adapter), buttons(*this, true),
      switchTimeValue(TwValueStorage<double>(&live.SwitchTimeRecord.floating.value), 0.0,
                      LongestSwitchTime),
      targetValue(adapter, 0.5), targetMaxValue(adapter, 0.5),
      depthValue(TwValueStorage<double>(1.0), 0.0, 1.0),
      rangeModeValue(TwValueStorage<int>(static_cast<int>(TwAdapter::RangeUpAndDown))) {
    // The index counts from 0 but the caption from 1: index 0 reads "Multiparameter 1".
    TwString caption = Translated("Multiparameter ");
    caption.Append(Int64ToString(index + 1));
    SetCaption(caption, TwCaptionType::Normal);
    SetMinClientSize({WindowMinimalWidth, 0});
    // The controls show the multiparameter, not a state of their own.
    GetFlags().SetAutoSaveState(false);
    GetFlags().SetEnableSaveState(false);
    GetFlags().SetSaveSubControlState(false);
    // The constructor argument above sets only the depth's current number; this makes full depth
    // the default too.
    depthValue.defaultValue = 1.0;

    // The handler is attached while the button is still held here, because ownership passes to the
    // window in AddCaptionButton.
    auto copyButton = std::make_unique<TwCaptionButton>(
        TwString("Copy"), TwContentRef::FromIcon(TwStdIcon::ClipboardCopy, 0), false);
    copyButton->clickEvent.AddHandler(this, &Editor::OnCopy);
    AddCaptionButton(std::move(copyButton));
    auto pasteButton = std::make_unique<TwCaptionButton>(
        TwString("Paste"), TwContentRef::FromIcon(TwStdIcon::ClipboardPaste, 0), false);
    pasteButton->clickEvent.AddHandler(this, &Editor::OnPaste);
    AddCaptionButton(std::move(pasteButton));

    if (buttons.cancelButton != nullptr) {
        // The click is posted: the run ends from its handler, after the copy is back, instead
        // of before the handler could run.
        buttons.cancelButton->SetModalValue(TwModalValue::NoResult);
        buttons.cancelButton->clickEvent.AddHandler(this, &Editor::OnCancel);
    }
    // The order matters. Both build steps must finish before RefreshTargets, which uses the
    // controls of both without null checks: the list, shape and value controls from BuildTargets,
    // and the switch time tracker from BuildGlobal through FitValueBoxes.
    BuildGlobal();
    BuildTargets();
    // The snapshot that Cancel returns to. The controls write straight into the live
    // multiparameter, so it has to be taken before the user can change anything. It also precedes
    // RefreshTargets, which may fill in empty target names.
    copy.Assign(live);
    RefreshTargets();
}

// Members are destroyed before the base class part of the window, so children left for the base to
// remove would for a while point at value objects that no longer exist.
Editor::~MultiParameterEditor() {
    // The controls borrow the value objects: they go first.
    DeleteChildren();
}

// Builds the settings that belong to the whole multiparameter. The text fields hold copies of the
// texts and need TakeTexts to store them, whereas the switchers and the switch time tracker are
// bound to the live fields and need no copying.
void Editor::BuildGlobal() {
    auto* global = new TwContainer(this, TwString("global"));
    // A vertical ratio of 0 keeps the container at its own height, so the targets panel below
    // receives the remaining space.
    global->SetLayoutRatio({global->GetLayoutRatio().x, 0});
    (new TwLayoutTop(this))->AddControl(global);
    auto* grid = new TwLayoutGrid(global, GlobalColumns, 0);

    nameEdit = new TwEdit(global, TwString("Name"), live.Name);
    nameEdit->SetHelp(Translated(NameHelp));
    nameEdit->GetNotifyEvent().AddHandler(this, &Editor::OnTextChanged);
    AddWithLabel(*global, Label("Name"), nameEdit);
    groupEdit = new TwEdit(global, TwString("Group"), live.Group);
    groupEdit->SetHelp(Translated(GroupHelp));
    groupEdit->GetNotifyEvent().AddHandler(this, &Editor::OnTextChanged);
    AddWithLabel(*global, Label("Group"), groupEdit);
    infoEdit = new TwMultiLineEdit(global, TwString("Info"), live.Info);
    infoEdit->SetHelp(Translated(InfoHelp));
    infoEdit->SetMinClientSize({infoEdit->GetMinClientSize().x, InfoMinimalHeight});
    infoEdit->GetNotifyEvent().AddHandler(this, &Editor::OnTextChanged);
    AddWithLabel(*global, Label("Information"), infoEdit);
    grid->SetColumnSpan(infoEdit, GlobalColumns - 1, true);

    // The value object points at live.Mode, so the new mode is already stored when OnModeChanged
    // runs. The last argument is true for value objects created here with new, and false for those
    // that are members of the window.
    modeSwitcher = new TwSwitcher(
        global, TwString("Mode"),
        new TwValueEnum<TwMultiParameterMode>(TwValueStorage<int>(&live.Mode)), true);
    modeSwitcher->SetHelp(Translated(ModeHelp));
    modeSwitcher->GetNotifyEvent().AddHandler(this, &Editor::OnModeChanged);
    AddWithLabel(*global, Label("Mode"), modeSwitcher);
    valueModeSwitcher = new TwSwitcher(
        global, TwString("ValueMode"),
        new TwValueEnum<TwMultiParameterValueMode>(TwValueStorage<int>(&live.ValueMode)), true);
    valueModeSwitcher->SetHelp(Translated(ValueModeHelp));
    valueModeSwitcher->GetNotifyEvent().AddHandler(this, &Editor::OnModeChanged);
    AddWithLabel(*global, Label("Value mode"), valueModeSwitcher);

    // Two layers: the scaling object is created for this tracker, while the switchTimeValue it
    // wraps is a member of the window and is therefore passed with false.
    switchTimeTracker = new TwTracker(global, TwString("SwitchTime"),
                                      new TwValueScaleSqr(&switchTimeValue, false), true);
    switchTimeTracker->SetHelp(Translated(SwitchTimeHelp));
    AddWithLabel(*global, Label("Switch time"), switchTimeTracker);
    auto* setDefault =
        new TwButton(global, TwString("SetDefault"), Label("Set current value as defaut"), this,
                     &Editor::OnSetDefault);
    setDefault->SetHelp(Translated(SetDefaultHelp));
    grid->AddControl(setDefault);
    grid->SetColumnSpan(setDefault, 2, true);
}

// Builds the part that shows one target at a time: the list on the left, the selected target's
// settings at the top and its shape in the rest. The controls are made once; on a change of
// selection RefreshTargets points them at another target instead of building them anew.
void Editor::BuildTargets() {
    targetsPanel = new TwPanel(this, TwString("MultiParamParameters"));
    targetsPanel->SetCaption(Translated("Parameters"), TwCaptionType::Small);
    targetsPanel->SetMinClientSize({PanelMinimalWidth, 0});
    SetClientControl(targetsPanel);
    TwControl& panel = *targetsPanel;

    // The list at the left with its add and delete buttons above the items.
    auto* listColumn = new TwContainer(&panel, TwString("ListColumn"));
    (new TwLayoutLeft(&panel))->AddControl(listColumn);
    auto* listButtons = new TwContainer(listColumn, TwString("ListButtons"));
    listButtons->SetLayoutRatio({listButtons->GetLayoutRatio().x, 0});
    (new TwLayoutTop(listColumn))->AddControl(listButtons);
    auto* row = new TwLayoutHorizontal(listButtons);
    // One pass per button, so both get the same parent, size rule and place in the row, and differ
    // only in name, icon and handler.
    for (const auto& [name, icon, handler] :
         {std::tuple{"add", TwStdIcon::Add, &Editor::OnAdd},
          std::tuple{"delete", TwStdIcon::Delete, &Editor::OnDelete}}) {
        auto* button = new TwButton(listButtons, TwString(name), TwContentRef::FromIcon(icon, 0),
                                    this, handler);
        // Ratio 0 in both directions keeps the button at its own size instead of stretching it
        // along the row.
        button->SetLayoutRatio({0, 0});
        row->AddControl(button);
    }
    list = new TwListBox(listColumn, TwString("List"));
    // The check mark on an item stands for the target's ParameterEnabled; RefreshTargets sets it
    // and OnListCheck stores it.
    list->SetOption(TwListBoxBase::ItemChecks, true);
    list->SetMinClientSize({ListMinimalWidth, list->GetMinClientSize().y});
    list->SelectEvent.AddHandler(this, &Editor::OnListSelect);
    list->CheckEvent.AddHandler(this, &Editor::OnListCheck);
    list->GetLeftDoubleClickEvent().AddHandler(this, &Editor::OnListDoubleClick);
    listColumn->SetClientControl(list);

    // The selected target's settings above the shape.
    auto* settings = new TwContainer(&panel, TwString("TargetSettings"));
    settings->SetLayoutRatio({settings->GetLayoutRatio().x, 0});
    (new TwLayoutTop(&panel))->AddControl(settings);
    // Each row keeps its own height: the shape below takes the rest of the panel.
    auto* column = new TwLayoutVertical(settings);
    auto* choice = new TwContainer(settings, TwString("TargetChoice"));
    choice->SetLayoutRatio({choice->GetLayoutRatio().x, 0});
    column->AddControl(choice);
    // Two label and control pairs in one row: the parameter button and the range mode.
    new TwLayoutGrid(choice, 2 * 2, 0); // pushes itself
    parameterButton = new TwButton(choice, TwString("Parameter"), TwContentRef(), this,
                                   &Editor::OnParameterButton);
    parameterButton->SetHelp(Translated(TwModulationParameterHelp));
    AddWithLabel(*choice, Label("Parameter"), parameterButton);
    rangeModeSwitcher = new TwSwitcher(choice, TwString("RangeMode"), &rangeModeValue, false);
    rangeModeSwitcher->SetHelp(Translated(TwRangeModeHelp));
    rangeModeSwitcher->GetNotifyEvent().AddHandler(this, &Editor::OnRangeChanged);
    AddWithLabel(*choice, Label("Range mode"), rangeModeSwitcher);

    auto* values = new TwContainer(settings, TwString("TargetValues"));
    values->SetLayoutRatio({values->GetLayoutRatio().x, 0});
    column->AddControl(values);
    // Read once while building: a later change of the editor mode does not alter a window that is
    // already open.
    const bool knobs = adapter.GetEditorMode() == KnobsEditorMode;
    if (knobs) {
        new TwLayoutGrid(values, KnobColumns, 0); // pushes itself
    }
    // A knob or a tracker: both are value controls.
    valueControl = static_cast<TwControlValue*>(
        AddValueControl(*values, knobs, Label("Value"), TwString("Value"), &targetValue, false));
    valueControl->SetHelp(Translated(TwModulationValueHelp));
    maxValueControl = static_cast<TwControlValue*>(AddValueControl(
        *values, knobs, Label("Maximal value"), TwString("MaxValue"), &targetMaxValue, false));
    maxValueControl->SetHelp(Translated(MaxValueHelp));
    depthControl = static_cast<TwControlValue*>(
        AddValueControl(*values, knobs, Label("Depth"), TwString("Depth"), &depthValue, false));
    depthControl->SetHelp(Translated(TwModulationDepthHelp));

    auto* boxes = new TwContainer(settings, TwString("TargetFlags"));
    boxes->SetLayoutRatio({boxes->GetLayoutRatio().x, 0});
    column->AddControl(boxes);
    auto* boxRow = new TwLayoutHorizontal(boxes);
    // The boxes write to integer members of the window, not to the target. OnBoxChanged carries
    // the state over under the lock, and RefreshTargets loads it when the selection changes.
    invertBox = new TwCheckBox(boxes, TwString("Invert"), Label("Invert"),
                               TwStateRef<std::int32_t>::Cell(&invertState));
    useFirstRangeBox =
        new TwCheckBox(boxes, TwString("UseFirstRange"), Label("Use first parameter's range"),
                       TwStateRef<std::int32_t>::Cell(&useFirstRangeState));
    invertBox->SetHelp(Translated(TwModulationInvertHelp));
    useFirstRangeBox->SetHelp(Translated(UseFirstRangeHelp));
    for (TwCheckBox* box : {invertBox, useFirstRangeBox}) {
        box->GetNotifyEvent().AddHandler(this, &Editor::OnBoxChanged);
        boxRow->AddControl(box);
    }

    // The first target's shape only serves to construct the control; RefreshTargets, called at the
    // end of the constructor, replaces it with the selected target's.
    shapeEditor = new TwEnvelopeEditorControl(&panel, TwString("Shape"), &live.First().Shape);
    shapeEditor->SetCaption(Translated("Shape"), TwCaptionType::Small);
    shapeEditor->SetHelp(Translated(ShapeHelp));
    shapeEditor->GetNotifyEvent().AddHandler(this, &Editor::OnShapeChanged);
    auto enable = std::make_unique<TwCaptionButton>(TwString("ShapeEnabled"),
                                                    TwContentRef::FromIcon(TwStdIcon::Enable, 0),
                                                    true, &shapeEnabledState);
    enable->clickEvent.AddHandler(this, &Editor::OnShapeEnabled);
    // The plain pointer must be taken before the move below, which leaves the unique pointer
    // empty.
    shapeEnabledButton = enable.get();
    shapeEditor->AddCaptionButton(std::move(enable));
    panel.SetClientControl(shapeEditor);
}

// Also refreshes the value controls explicitly, because the numbers they show live in the
// multiparameter and can change without passing through these controls.
void Editor::Refresh() {
    TwWindow::Refresh();
    for (TwControl* control :
         {static_cast<TwControl*>(valueControl), static_cast<TwControl*>(maxValueControl),
          static_cast<TwControl*>(depthControl), static_cast<TwControl*>(switchTimeTracker)}) {
        RefreshValueControl(control);
    }
}

// Brings the whole panel in line with the target list: rebuilds the items, corrects the selection,
// binds the value objects to the selected target and sets which controls are usable. It must
// follow each change to the list, since the bindings are raw pointers into targets. It takes the
// lock itself, and callers release theirs first.
void Editor::RefreshTargets() {
    {
        // The inner block ends the lock before the refresh and layout work below, so the lock
        // covers only the part that reads and binds the targets.
        TwLocker locker(MultiParameterLock());
        list->Clear();
        const int count = live.GetTargetCount();
        for (int position = 0; position < count; ++position) {
            Target& target = live.GetTargetAt(position);
            // An empty name is filled from the parameter's ID and stored in the target, so later
            // refreshes find it there.
            if (target.ParameterName.IsEmpty()) {
                target.ParameterName = adapter.GetParameterID(target.parameter);
            }
            auto* item = new TwListBoxItem(
                TwContentRef::FromText(target.ParameterName, TwTextAlignMiddleLine));
            item->SetCheck(target.ParameterEnabled ? TwCheckBox::On : TwCheckBox::Off);
            list->AddItem(item);
        }
        // Needs at least one target, because with a count of 0 the upper bound would lie below the
        // lower one; DeleteTarget refuses to remove the last. If position 2 of three targets was
        // deleted, the count is 2 and the selection becomes 1. An index of -1 becomes 0.
        selectedTarget = std::clamp(selectedTarget, 0, count - 1);
        // Done after the clamp, so the list's current index equals selectedTarget, and
        // OnListSelect would ignore a notification about it.
        list->SetCurrentItem(selectedTarget, false);

        Target& target = live.GetTargetAt(selectedTarget);
        // From here on, edits in the value controls land directly in this target. The parameter
        // index goes along, so that text and units match.
        targetValue.Bind(&target.Value.floating.value, target.parameter);
        targetMaxValue.Bind(&target.MaxValue.floating.value, target.parameter);
        depthValue.storage = TwValueStorage<double>(&target.Range.floating.value);
        rangeModeValue.storage = TwValueStorage<int>(&target.FullRange);
        invertState = target.Invert ? TwCheckBox::On : TwCheckBox::Off;
        useFirstRangeState = target.UseFirstRange ? TwCheckBox::On : TwCheckBox::Off;
        parameterButton->SetContent(
            TwContentRef::FromText(target.ParameterName, TwTextAlignMiddleLine));

        // Only later targets can borrow the first one's range; the first would be borrowing from
        // itself.
        useFirstRangeBox->SetEnabled(selectedTarget > 0);
        // False only for a later target with the flag set. Target 0 keeps its own range even if
        // its flag is set. With target 2 and the flag on, value, range mode, maximal value and
        // depth are all disabled.
        const bool ownRange = !(selectedTarget > 0 && target.UseFirstRange);
        const bool interval = target.FullRange == TwAdapter::RangeInterval;
        valueControl->SetEnabled(ownRange);
        rangeModeSwitcher->SetEnabled(ownRange);
        // With its own range a target uses either the maximal value, in interval mode, or the
        // depth, in the other modes, so exactly one of the two is enabled.
        maxValueControl->SetEnabled(ownRange && interval);
        depthControl->SetEnabled(ownRange && !interval);

        // Edits of the curve go straight into this target's shape; OnShapeChanged then rebuilds
        // what is derived from it.
        shapeEditor->SetEnvelope(&target.Shape);
        shapeEditor->GetFlags().SetEnabled(target.ShapeEnabled);
        // The caption button draws its state from this member, so it has to follow the target when
        // the selection changes.
        shapeEnabledState = target.ShapeEnabled ? 1 : 0;
    }
    for (TwControl* control :
         {static_cast<TwControl*>(valueControl), static_cast<TwControl*>(maxValueControl),
          static_cast<TwControl*>(depthControl), static_cast<TwControl*>(rangeModeSwitcher),
          static_cast<TwControl*>(invertBox), static_cast<TwControl*>(useFirstRangeBox)}) {
        control->Refresh();
        control->Invalidate();
    }
    FitValueBoxes();
    shapeEditor->Invalidate();
    targetsPanel->Invalidate();
}

// Gives the value trackers one common text width, so their boxes line up. It runs at each refresh
// because another parameter can have longer value texts.
void Editor::FitValueBoxes() {
    // The bar keeps room beside the box, so that the style shows the box at all.
    constexpr std::int32_t BarRoom = 64;
    constexpr std::int32_t BoxBorders = 12;
    std::vector<TwTracker*> trackers;
    for (TwControl* control :
         {static_cast<TwControl*>(valueControl), static_cast<TwControl*>(maxValueControl),
          static_cast<TwControl*>(depthControl)}) {
        // In knob mode these controls are not trackers, the cast gives null and the list stays
        // empty. Only the switch time below is then measured.
        if (auto* tracker = dynamic_cast<TwTracker*>(control)) {
            trackers.push_back(tracker);
        }
    }
    std::int32_t widest = 0;
    for (TwTracker* tracker : trackers) {
        // The widest text of the group sets the width for all. With 40, 55 and 30 the result is
        // 55, and each tracker's least width becomes at least 55 + 12 + 64 = 131.
        widest = std::max(widest, tracker->MeasureWidestValueText());
    }
    bool changed = false;
    for (TwTracker* tracker : trackers) {
        // Trackers that already have the width are left alone, so a refresh that changes no width
        // causes no new layout.
        if (tracker->GetValueTextWidth() != widest) {
            tracker->SetValueTextWidth(widest);
            const TwPoint least = tracker->GetMinClientSize();
            // The maximum with the present least width means this step can widen a tracker's
            // minimum but never reduce it.
            tracker->SetMinClientSize({std::max(least.x, widest + BoxBorders + BarRoom), least.y});
            changed = true;
        }
    }
    // Measured apart from the others, since this tracker sits in the upper section and need not
    // line up with them.
    const std::int32_t switchTime = switchTimeTracker->MeasureWidestValueText();
    if (switchTimeTracker->GetValueTextWidth() != switchTime) {
        switchTimeTracker->SetValueTextWidth(switchTime);
        changed = true;
    }
    if (changed) {
        InvalidateMinimalSize();
        UpdateLayout();
    }
}

// The index may be out of range, for example -1 when the list has no current item: RefreshTargets
// clamps it.
void Editor::SelectTarget(int target) {
    selectedTarget = target;
    RefreshTargets();
}

// Points the selected target at another parameter. An index outside the plug-in's range is
// ignored, so ChooseParameter can pass the selector's answer on unchecked.
void Editor::SetSelectedParameter(int parameterIndex) {
    if (parameterIndex < 0 || parameterIndex >= adapter.GetParameterCount()) {
        return;
    }
    {
        TwLocker locker(MultiParameterLock());
        EnabledHeldOff held(live);
        if (Target* target = live.GetTarget(selectedTarget)) {
            target->SetParameter(parameterIndex, adapter);
        }
    }
    RefreshValueControl(valueControl);
    RefreshValueControl(maxValueControl);
    RefreshTargets();
    UpdateLayout();
}

// Adds a target directly after the selected one and selects it. With position 1 selected out of
// three, the new target takes position 2, the former 2 moves to 3, and the selection becomes 2. An
// invalid index adds nothing.
void Editor::InsertTarget(int parameterIndex) {
    if (parameterIndex < 0 || parameterIndex >= adapter.GetParameterCount()) {
        return;
    }
    {
        TwLocker locker(MultiParameterLock());
        EnabledHeldOff held(live);
        Target* added = live.InsertTarget(selectedTarget + 1);
        // The new target gets its parameter while the multiparameter is still held off and locked,
        // so it does not take part before it is set up.
        added->SetParameter(parameterIndex, adapter);
        // The callbacks are connected again after the list has changed, here and in DeleteTarget,
        // still under the lock.
        live.ConnectCallbacks();
        selectedTarget += 1;
    }
    RefreshTargets();
    UpdateLayout();
}

void Editor::ChooseParameter() {
    const Target* target = live.GetTarget(selectedTarget);
    if (target == nullptr) {
        return;
    }
    // No lock while the selector runs: the audio thread's glide and host changes go on.
    SetSelectedParameter(SelectParameter(adapter, this, target->parameter));
}

void Editor::AddTarget() {
    // There is no present parameter to start from, so the selector opens at parameter 0. Its
    // answer is checked in InsertTarget.
    InsertTarget(SelectParameter(adapter, this, 0));
}

void Editor::DeleteTarget() {
    // Keeps the rule that there is always a target to select, which the clamp in RefreshTargets
    // and the controls bound to a target depend on.
    if (live.GetTargetCount() <= 1) {
        TwMessageDialogWindow::ShowInformation(
            Label("There must be at least one parameter for each modulator."), this);
        return;
    }
    {
        TwLocker locker(MultiParameterLock());
        EnabledHeldOff held(live);
        // The selected position is not changed here. The following target moves up into it, and if
        // the last one was removed, RefreshTargets moves the selection back by one.
        live.RemoveAt(selectedTarget);
        live.ConnectCallbacks();
    }
    RefreshTargets();
}

// Takes all three texts whichever field changed, so one handler serves them all. The buttons are
// refreshed after the lock is released.
void Editor::TakeTexts() {
    {
        TwLocker locker(MultiParameterLock());
        live.Name = nameEdit->GetText();
        live.Group = groupEdit->GetText();
        live.Info = infoEdit->GetText();
    }
    RefreshButtons();
}

// Undoes the edits made since the window opened by assigning the snapshot taken in the
// constructor.
void Editor::RestoreCopy() {
    live.Assign(copy);
    // The target values were bound to targets the copy may have removed.
    RefreshTargets();
    // The fields hold their own text, so it has to be set again from the restored multiparameter.
    nameEdit->SetText(live.Name);
    groupEdit->SetText(live.Group);
    infoEdit->SetText(live.Info);
    RefreshButtons();
}

// Uses the clipboard of the window system this window belongs to; without one it falls back on the
// overload that takes no clipboard. Exceptions pass through to OnCopy.
void Editor::CopyToClipboard() {
    if (TwWindows* windows = GetWindows()) {
        WindowSystemClipboard clipboard(windows->GetWindowSystem());
        TwCopyMultiParameterToClipboard(clipboard, WindowSystemClipboard::MultiParameterFormat,
                                        live);
        return;
    }
    TwCopyMultiParameterToClipboard(live);
}

// Replaces the live multiparameter with the one on the clipboard. If there is none, the exception
// leaves before any control is refreshed. Cancel can still undo a paste, since the snapshot is not
// touched.
void Editor::PasteFromClipboard() {
    if (TwWindows* windows = GetWindows()) {
        WindowSystemClipboard clipboard(windows->GetWindowSystem());
        TwPasteMultiParameterFromClipboard(clipboard, WindowSystemClipboard::MultiParameterFormat,
                                           live);
    } else {
        TwPasteMultiParameterFromClipboard(live);
    }
    // Comes first after the paste, because the value objects may still be bound to targets that
    // the paste has replaced.
    RefreshTargets();
    nameEdit->SetText(live.Name);
    groupEdit->SetText(live.Group);
    infoEdit->SetText(live.Info);
    modeSwitcher->Refresh();
    valueModeSwitcher->Refresh();
    switchTimeTracker->Refresh();
    UpdateLayout();
    RefreshButtons();
}

// Lets the editor shell redraw what it shows of the multiparameter, such as its name. Without a
// shell there is nothing to update.
void Editor::RefreshButtons() {
    if (TwAdapterEditorShell* shell = adapter.GetEditorReferences().shell) {
        shell->RefreshMultiParameterEditor();
    }
}

// ---- handlers ----

void Editor::OnCopy(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    try {
        CopyToClipboard();
    } catch (const TwException&) {
        // No clipboard: nothing is copied.
    }
}

void Editor::OnPaste(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    try {
        PasteFromClipboard();
    } catch (const TwException&) {
        // No multiparameter on the clipboard: nothing changes.
    }
}

void Editor::OnTextChanged(const TwOnNotifyParams& params) {
    (void)params;
    TakeTexts();
}

void Editor::OnModeChanged(const TwOnNotifyParams& params) {
    (void)params;
    // The switchers have already written the mode into the multiparameter; only the display
    // outside this window is left to update.
    RefreshButtons();
}

void Editor::OnSetDefault(const TwOnClickParams& params) {
    (void)params;
    // Changes only the default; the current value stays where it is.
    live.ValueRecord.floating.defaultValue = live.GetValue();
    RefreshButtons();
}

void Editor::OnListSelect(const TwOnNotifyParams& params) {
    (void)params;
    // Selecting the target that is already shown is ignored, which spares a rebuild of the list
    // and keeps a notification from the rebuild itself from starting another.
    if (list->GetCurrentIndex() != selectedTarget) {
        SelectTarget(list->GetCurrentIndex());
    }
}

// The changed item is found by its pointer, and its position is used as the target's position.
// This holds because RefreshTargets adds one item per target in the same order.
void Editor::OnListCheck(const TwOnItemParams<TwListBoxItem*>& params) {
    TwLocker locker(MultiParameterLock());
    for (int position = 0; position < list->GetItemCount(); ++position) {
        Target* target = live.GetTarget(position);
        if (list->GetItem(position) == params.item && target != nullptr) {
            target->ParameterEnabled = params.item->GetCheck() != TwCheckBox::Off;
        }
    }
}

void Editor::OnListDoubleClick(const TwOnClickParams& params) {
    (void)params;
    ChooseParameter();
}

void Editor::OnParameterButton(const TwOnClickParams& params) {
    (void)params;
    ChooseParameter();
}

void Editor::OnAdd(const TwOnClickParams& params) {
    (void)params;
    AddTarget();
}

void Editor::OnDelete(const TwOnClickParams& params) {
    (void)params;
    DeleteTarget();
}

void Editor::OnRangeChanged(const TwOnNotifyParams& params) {
    (void)params;
    // The new range mode is already in the target through the bound value; the refresh switches
    // between the maximal value and the depth.
    RefreshTargets();
}

void Editor::OnBoxChanged(const TwOnNotifyParams& params) {
    {
        TwLocker locker(MultiParameterLock());
        if (Target* target = live.GetTarget(selectedTarget)) {
            // Both boxes share this handler, and the sender tells which of the two states to carry
            // over.
            if (params.sender == invertBox) {
                target->Invert = invertState != TwCheckBox::Off;
            } else if (params.sender == useFirstRangeBox) {
                target->UseFirstRange = useFirstRangeState != TwCheckBox::Off;
            }
        }
    }
    // Only this flag decides which controls are enabled, so inverting needs no refresh. The call
    // stands outside the block above because RefreshTargets takes the same lock.
    if (params.sender == useFirstRangeBox) {
        RefreshTargets();
    }
}

void Editor::OnShapeChanged(const TwOnNotifyParams& params) {
    (void)params;
    TwLocker locker(MultiParameterLock());
    if (Target* target = live.GetTarget(selectedTarget)) {
        // The editor has changed the curve's points; the data derived from them is rebuilt under
        // the lock, so that other holders of the lock do not meet it half done.
        target->RebuildShape();
    }
}

void Editor::OnShapeEnabled(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    {
        TwLocker locker(MultiParameterLock());
        if (Target* target = live.GetTarget(selectedTarget)) {
            // The caption button has already changed its state member, which is copied into the
            // target here. The refresh below then enables or disables the shape editor to match.
            target->ShapeEnabled = shapeEnabledState != 0;
        }
    }
    RefreshTargets();
}

// Restores first and ends the modal run afterwards, so whoever opened the window finds the old
// state when ShowModal returns. Accepting needs no counterpart, as the edits are already in the
// live multiparameter.
void Editor::OnCancel(const TwOnClickParams& params) {
    (void)params;
    RestoreCopy();
    EndModal(TwModalValue::Cancel);
}

// Runs the editor modally and returns its modal result, or 0 without opening a window if there is
// no multiparameter at this index.
int OpenMultiParameterEditor(TwAudioEffectPluginToAudioPluginAdapter& adapter, int index,
                             TwControl* owner) {
    TwAdapter::TwMultiParameter* multi = adapter.GetMultiParameter(index);
    if (multi == nullptr) {
        return 0;
    }
    // Lives on the stack for the length of the modal run, and holds references to the
    // multiparameter and the adapter, which must both outlast it.
    Editor editor(index, *multi, adapter);
    TwAdapterEditorReferences& references = adapter.GetEditorReferences();
    references.multiParameterEditor = &editor;
    // The record goes whichever way the run ends.
    struct Forget {
        TwAdapterEditorReferences& references;
        Editor* editor;
        ~Forget() {
            // Clears the record only if it still names this editor, so one that has been
            // registered since is not lost. The guard is declared after the editor and so
            // destroyed before it, which means the record never points at a destroyed window.
            if (references.multiParameterEditor == editor) {
                references.multiParameterEditor = nullptr;
            }
        }
    } forget{references, &editor};
    return editor.ShowModal(owner);
}
