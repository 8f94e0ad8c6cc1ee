// The multiparameter row of the editor, the knob panel of its simple page and their handlers.
#include "effect/editor/multiparameter_panel.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/value/rotator.h"
#include "controls/value/tracker.h"
#include "effect/adapter/multi_parameter.h"
#include "effect/editor/windows/multiparameter_editor.h"
#include "effect/editor/windows/shell_menus.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "layout/switch_layout.h"
#include "windows/bitmap.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value_percent.h"

#include <algorithm>
#include <cmath>

using TwAdapter = TwAudioEffectPluginToAudioPluginAdapter;
using TwMultiParameter = TwAdapter::TwMultiParameter;

namespace {

// A new row layout starts at every eighth multiparameter of the row.
constexpr int ButtonsPerRow = 8;
// Vertical share only: the slider keeps its own horizontal ratio, and this value replaces just the
// y part.
constexpr int TrackerVerticalRatio = 100;
// The knob panel's buttons and the gap between its groups.
constexpr int KnobButtonWidth = 120;
constexpr int KnobButtonHeight = 80;
// Used as both the width and the height of the spacer between two groups.
constexpr int GroupSpacing = 8;
// Opacity of the faint copy of a content (the unlit switch, the knob panel's lit button).
constexpr std::uint8_t FaintAlpha = 127;
// Alignment of the knob's label: centred at the top.
constexpr std::uint8_t LabelAlignment = 8;
// Values closer than this count as unchanged between two ticks.
constexpr double ValueMoved = 1e-9;

// Ends with a space because the row's button shows this text followed by PencilHelp. The two are
// translated separately, so the pencil button can show PencilHelp alone.
const char* const ButtonHelp =
    "<name>Multiparameter button</name> displays settings of particular multiparameter, which can "
    "control multiple other parameters at once. ";
const char* const PencilHelp =
    "<name><img icon=Pencil> button</name> shows <reference>smart learn</reference> menu. You can "
    "also use right mouse button. In smart learn mode the modulator/multiparameter does not work "
    "and rather records your actions. You can use every automatable parameter and use it "
    "normally. When you change a parameter, the plugin adds it to the modulator/multiparameter "
    "and also notices the interval of values you set.<p><example>For example, to record a "
    "frequency slider and make a modulator control it from 1Hz to 10Hz, just enable the smart "
    "learn mode, click the slider the move it from 1Hz to 10Hz. Then disable the learning mode by "
    "clicking on the button.</example>";

TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

// A multiparameter's value in percent of its range, shown and typed by its value mode.
class MultiParameterValue : public TwValuePercents {
public:
    // The storage points straight into the multiparameter's record, so a control that edits this
    // value writes the record itself, and the slider and the knob of one multiparameter share a
    // single number. The multiparameter must outlive the control.
    explicit MultiParameterValue(TwMultiParameter& multi)
        : TwValuePercents(TwValueStorage<double>(&multi.ValueRecord.floating.value), 0.0, 1.0),
          multi(multi) {
        // The default is a copy, unlike the value. UpdateMultiParameterControls writes it again
        // when the record's default may have changed.
        defaultValue = multi.ValueRecord.floating.defaultValue;
    }
    TwString FormatText() const override { return multi.GetValueText(); }
    // Positions outside the range are clamped first, so -0.2 gives the text of 0.0 and 1.3 the
    // text of 1.0.
    TwContentRef GetContentAt(double position) const override {
        return TwContentRef::FromText(multi.GetValueTextOf(std::clamp(position, 0.0, 1.0)),
                                      ContentLayout);
    }
    // Applies and sends an accepted text itself.
    bool ParseText(const TwString& text) override {
        // Success is judged by the effect on the record, not by the parser's answer: a text that
        // is refused and a text that means the present value both return false.
        const double before = GetValue();
        multi.ParseValueText(text);
        return GetValue() != before;
    }

private:
    TwMultiParameter& multi;
};

// Decides which multiparameters enter the knob panel: an unnamed one, or one whose name starts
// with an asterisk, is left out. The row of buttons does not use this test and shows those too.
// The empty check comes first so that no character is read from an empty name.
bool IsVisibleMultiParameter(const TwMultiParameter& multi) {
    return !multi.Name.IsEmpty() && multi.Name[0] != u'*';
}

// Adds the flag to those the button already has; setting it alone would drop the others.
void MakeSwitchable(TwButton& button) {
    button.SetClassFlags(button.GetClassFlags() | TwButton::SwitchableFlag);
}

} // namespace

// Creates no controls. The row and the knob panel are built by separate calls, and until then
// their pointers are null, which the refresh methods accept.
TwMultiParameterPanel::TwMultiParameterPanel(TwAdapter& plugin, TwControl& root)
    : plugin(plugin), root(root) {}

TwMultiParameterPanel::~TwMultiParameterPanel() = default;

// Creates slider and switch for each multiparameter whatever its mode, so that a later change of
// mode only swaps which of them is visible and needs no rebuild.
void TwMultiParameterPanel::CreateMultiParameterPanel(TwControl& parent) {
    TwLayout* row = nullptr;
    for (int index = 0; index < Count; ++index) {
        TwMultiParameter* multi = plugin.GetMultiParameter(index);
        if (multi == nullptr) {
            continue;
        }
        if (index % ButtonsPerRow == 0) {
            row = new TwLayoutHorizontal(&parent);
        }
        // The number in the name counts from 0, while the fallback caption counts from 1: index 2
        // is named "multiparam2" and reads "Multiparameter 3" when it has no name.
        TwString name(TwMultiParameterButtonPrefix);
        name.Append(Int64ToString(index));
        auto* button = new TwButton(&parent, name, TwContentRef());
        button->SetHelp(Translated(ButtonHelp).Concat(Translated(PencilHelp)));
        button->clickEvent.AddHandler(this, &TwMultiParameterPanel::OnButton);
        button->GetRightClickEvent().AddHandler(this, &TwMultiParameterPanel::OnButtonRightClick);
        row->AddControl(button);

        auto* menu =
            new TwButton(button, TwString("Menu"), TwContentRef::FromIcon(TwStdIcon::Pencil, 0));
        menu->SetLayoutRatio({0, 0});
        menu->SetHelp(Translated(PencilHelp));
        menu->clickEvent.AddHandler(this, &TwMultiParameterPanel::OnMenuButton);
        // Left and right click on the pencil share one handler, so both open the learn menu.
        menu->GetRightClickEvent().AddHandler(this, &TwMultiParameterPanel::OnMenuButton);
        (new TwLayoutRight(button))->AddControl(menu);
        // The help page describes the buttons once.
        if (index > 0) {
            button->GetFlags().SetInParentHelp(false);
            menu->GetFlags().SetInParentHelp(false);
        }

        auto* editors = new TwContainer(button, TwString("Editors"));
        editors->SetLayoutRatio({editors->GetLayoutRatio().x, 0});
        (new TwLayoutBottom(button))->AddControl(editors);
        // Slider and switch are two pages of one place. Both are added here, and
        // UpdateMultiParameterButtons makes one visible according to the mode.
        auto* pages = new TwLayoutSwitch(editors);
        auto* tracker =
            new TwTracker(editors, TwString("value"), new MultiParameterValue(*multi), true);
        tracker->SetLayoutRatio({tracker->GetLayoutRatio().x, TrackerVerticalRatio});
        tracker->GetNotifyEvent().AddHandler(this, &TwMultiParameterPanel::OnValue);
        pages->AddControl(tracker);
        // The row's switch is faint when off and at full strength when on. The knob panel's
        // buttons do it the other way round.
        TwContentRef unlit = TwContentRef::FromIcon(TwStdIcon::Enable, 0);
        unlit.MakeUnique().imageAlpha = FaintAlpha;
        auto* switchButton = new TwButton(editors, TwString("switch"), unlit);
        MakeSwitchable(*switchButton);
        switchButton->SetSwitchedContent(TwContentRef::FromIcon(TwStdIcon::Enable, 0));
        switchButton->clickEvent.AddHandler(this, &TwMultiParameterPanel::OnSwitch);
        pages->AddControl(switchButton);

        // These entries are how IndexOf finds the multiparameter behind an event. A multiparameter
        // that the adapter does not have keeps null entries.
        buttons[index] = button;
        menuButtons[index] = menu;
        trackers[index] = tracker;
        switches[index] = switchButton;
    }
    rowBuilt = true;
    // Sets the captions, picks slider or switch, and fills the snapshots, so the first timer tick
    // does not take the initial state for a change.
    UpdateMultiParameterButtons();
}

// Filters and sorts the multiparameters, then lays them out in one pass: a change of group opens a
// new captioned panel, and a full row opens a new row in the current panel. The row of buttons is
// not touched, so this may run again on its own.
void TwMultiParameterPanel::BuildMultiParameterPanel(TwControl& editors, TwControl* imageBackground,
                                                     TwControl* image, TwControl* activePresets,
                                                     TwBitmap* background) {
    // The old knobs and buttons are destroyed by DeleteChildren below. Their pointers are dropped
    // first, and those of multiparameters no longer shown stay null, so IndexOf and the refreshes
    // never meet a deleted control.
    std::fill(std::begin(knobs), std::end(knobs), nullptr);
    std::fill(std::begin(knobButtons), std::end(knobButtons), nullptr);
    const bool hasImage =
        background != nullptr && background->GetWidth() > 0 && background->GetHeight() > 0;
    if (imageBackground != nullptr) {
        imageBackground->SetVisible(hasImage);
        if (auto* box = dynamic_cast<TwColorBox*>(imageBackground); box != nullptr && hasImage) {
            box->SetCustomColor(0xff000000); // opaque black
        }
    }
    if (auto* shown = dynamic_cast<TwControlContent*>(image); shown != nullptr && hasImage) {
        shown->SetContent(TwContentRef::FromBitmap(background, 0));
    }

    TwList<TwMultiParameter*> visible;
    for (int index = 0; index < Count; ++index) {
        TwMultiParameter* multi = plugin.GetMultiParameter(index);
        if (multi != nullptr && IsVisibleMultiParameter(*multi)) {
            visible.Append(multi);
        }
    }
    // The loop below compares each group only with the one before it, so equal groups must be
    // neighbours; unsorted, the same group could get several panels.
    TwAdapter::SortPointers(visible, [](const TwMultiParameter* a, const TwMultiParameter* b) {
        return TwString::Compare(a->Group, b->Group);
    });

    editors.DeleteChildren();
    editors.ClearLayouts();
    auto* vertical = new TwLayoutVertical(&editors);
    TwLayout* groupColumn = vertical;
    TwControl* groupParent = &editors;
    // Row for multiparameters without a group, which stand directly in the editors container with
    // no panel around them.
    auto* firstRow = new TwContainer(&editors, TwString());
    vertical->AddControl(firstRow);
    TwLayout* rowLayout = new TwLayoutHorizontal(firstRow);
    TwControl* row = firstRow;
    int rowCount = 0;
    // Counted over all visible multiparameters, not per group: 5 give ceil(2.24) = 3 per row, and
    // a group of two among them still has room for 3. With none visible the result is 0 and the
    // loop does not run.
    const int columns =
        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(visible.Count()))));
    // Starts the count at 1 because the caller places a control in the new row right away. The
    // captures are references, so the row goes into whichever panel is current at the time of the
    // call.
    const auto startRow = [&] {
        auto* made = new TwContainer(groupParent, TwString());
        groupColumn->AddControl(made);
        rowLayout = new TwLayoutHorizontal(made);
        row = made;
        rowCount = 1;
    };
    // Starts empty, so multiparameters without a group match it and go to the first row without
    // opening a panel.
    TwString group;
    for (int position = 0; position < visible.Count(); ++position) {
        TwMultiParameter& multi = *visible[position];
        if (TwString::Compare(multi.Group, group) != 0) {
            if (position == 0) {
                // A group at position 0 means that nothing will use the ungrouped row. The
                // variables row and rowLayout still point to the deleted objects until startRow
                // below replaces them, so neither may be used in between.
                delete firstRow; // leaves its layout
            } else {
                vertical->AddControl(
                    new TwSpacer(&editors, TwString("spacer"), GroupSpacing, GroupSpacing));
            }
            auto* panel = new TwPanel(&editors, multi.Group);
            panel->SetCaption(multi.Group, TwCaptionType::Small);
            vertical->AddControl(panel);
            groupColumn = new TwLayoutVertical(panel);
            groupParent = panel;
            group = multi.Group;
            // Must follow the change of groupColumn and groupParent, otherwise the row would be
            // made in the previous group's panel.
            startRow();
        } else if (++rowCount > columns) {
            startRow();
        }

        // The position in the sorted list is not the multiparameter's index, and the pointer
        // arrays are addressed by the index.
        const int index = multi.GetIndex();
        if (multi.Mode != TwAdapter::MultiParameterNormal) {
            auto* holder = new TwContainer(row, multi.Name);
            rowLayout->AddControl(holder);
            auto* button = new TwButton(holder, multi.Name,
                                        TwContentRef::FromText(multi.Name, TwTextAlignMiddleLine));
            holder->SetClientControl(button);
            TwContentRef lit = TwContentRef::FromText(multi.Name, TwTextAlignMiddleLine);
            lit.MakeUnique().textAlpha = FaintAlpha;
            button->SetSwitchedContent(lit);
            button->SetMinClientSize({KnobButtonWidth, KnobButtonHeight});
            button->SetLayoutRatio({0, 0});
            MakeSwitchable(*button);
            // Nothing refreshes the new controls at the end of this method, so the present state
            // is set here.
            button->SetSwitched(multi.IsSwitchedOn());
            button->clickEvent.AddHandler(this, &TwMultiParameterPanel::OnSwitch);
            button->SetHelp(multi.Info);
            knobButtons[index] = button;
        } else {
            auto* holder = new TwContainer(row, multi.Name);
            rowLayout->AddControl(holder);
            auto* inner = new TwContainer(holder, multi.Name);
            inner->SetLayoutRatio({0, 0});
            holder->SetClientControl(inner);
            auto* column = new TwLayoutVertical(inner);
            TwContentRef caption = TwContentRef::FromText(multi.Name, TwTextAlignMiddleLine);
            caption.MakeUnique().alignment = LabelAlignment;
            auto* label = new TwStatic(inner, TwString("Label"), caption);
            label->SetLayoutRatio({label->GetLayoutRatio().x, 0});
            column->AddControl(label);
            // Works on the same record as the slider of the row; moving either one changes the
            // value the other will show at its next refresh.
            auto* knob = new TwRotator(inner, multi.Name, new MultiParameterValue(multi), true);
            knob->GetNotifyEvent().AddHandler(this, &TwMultiParameterPanel::OnValue);
            knob->SetHelp(multi.Info);
            column->AddControl(knob);
            knobs[index] = knob;
        }
    }
    // The new knobs may need more or less room, so this minimum is worked out before the root is
    // laid out with it.
    if (activePresets != nullptr) {
        activePresets->UpdateMinimalSize();
    }
    root.UpdateLayout();
}

// Full refresh of the row, which also renews the snapshots. It does not lay out the window, so a
// caller whose captions may change width does that itself, as FollowChanges does. The knob panel
// gets new values and states but keeps its labels and its kinds of control until it is rebuilt.
void TwMultiParameterPanel::UpdateMultiParameterButtons() {
    for (int index = 0; index < Count; ++index) {
        TwMultiParameter* multi = plugin.GetMultiParameter(index);
        if (multi == nullptr) {
            continue;
        }
        // The row's controls are created together, so a button stands for its slider and switch as
        // well. Without a row, the knob panel's controls are still refreshed below.
        if (buttons[index] != nullptr) {
            TwString caption;
            // Learning comes before the name, so a named multiparameter also reads "REC" while it
            // records.
            if (multi->IsLearning()) {
                caption = TwString("REC");
            } else if (!multi->Name.IsEmpty()) {
                caption = multi->Name;
            } else {
                caption = TwString("Multiparameter ");
                caption.Append(Int64ToString(index + 1));
            }
            buttons[index]->SetContent(TwContentRef::FromText(caption, TwTextAlignMiddleLine));
            const bool normal = multi->Mode == TwAdapter::MultiParameterNormal;
            trackers[index]->SetVisible(normal);
            switches[index]->SetVisible(!normal);
            // The box holds the widest text of the multiparameter's value mode.
            trackers[index]->FitValueTextWidth();
        }
        UpdateMultiParameterControls(index);
        // Marks this state as shown; otherwise the next tick would find the same difference and
        // refresh again.
        shown[index] = Observe(index);
    }
}

// Does not renew the snapshot; the callers do that after it.
void TwMultiParameterPanel::UpdateMultiParameterControls(int index) {
    TwMultiParameter* multi = plugin.GetMultiParameter(index);
    if (multi == nullptr) {
        return;
    }
    if (multi->Mode != TwAdapter::MultiParameterNormal) {
        const bool on = multi->IsSwitchedOn();
        // Either may be null: the row may not be built, or the knob panel may hold no button for
        // this multiparameter.
        for (TwButton* button : {switches[index], knobButtons[index]}) {
            if (button != nullptr) {
                button->SetSwitched(on);
                button->Invalidate();
            }
        }
        return;
    }
    for (TwControlValue* control : {static_cast<TwControlValue*>(trackers[index]),
                                    static_cast<TwControlValue*>(knobs[index])}) {
        if (control == nullptr) {
            continue;
        }
        if (auto* value = dynamic_cast<TwValuePercents*>(control->GetValue())) {
            value->defaultValue = multi->ValueRecord.floating.defaultValue;
        }
        // No value is handed over: the control reads the record it points to and only has to show
        // it again.
        control->Refresh();
    }
}

// A missing multiparameter gives the defaults each time, so two looks at it compare equal and
// cause no refresh.
TwMultiParameterPanel::Shown TwMultiParameterPanel::Observe(int index) const {
    Shown now;
    const TwMultiParameter* multi = plugin.GetMultiParameter(index);
    if (multi == nullptr) {
        return now;
    }
    now.name = multi->Name;
    now.mode = multi->Mode;
    now.learning = multi->IsLearning();
    now.switchedOn = multi->IsSwitchedOn();
    now.value = multi->GetValue();
    now.switchTime = multi->GetSwitchTime();
    // These three numbers and the switch time are not shown by the row; they are watched for the
    // open multiparameter editor.
    const TwAdapter::TwParameterToEdit& first = multi->First();
    now.firstValue = first.Value.floating.value;
    now.firstMaxValue = first.MaxValue.floating.value;
    now.firstRange = first.Range.floating.value;
    return now;
}

// Compares every multiparameter with its snapshot and does the least that covers the difference:
// its own controls for a value or switch state, the whole row and a layout for a name, mode or
// learning change, and the open editor window for its numbers.
void TwMultiParameterPanel::FollowChanges() {
    bool captions = false;
    bool numbers = false;
    // The tolerance keeps rounding noise from causing repaints: 0.5 against 0.5000000001 counts as
    // unchanged, 0.5 against 0.501 as moved.
    const auto moved = [](double a, double b) { return std::fabs(a - b) > ValueMoved; };
    for (int index = 0; index < Count; ++index) {
        const Shown now = Observe(index);
        Shown& before = shown[index];
        if (moved(now.switchTime, before.switchTime) || moved(now.firstValue, before.firstValue) ||
            moved(now.firstMaxValue, before.firstMaxValue) ||
            moved(now.firstRange, before.firstRange)) {
            numbers = true;
        }
        // A caption change makes the separate value refresh needless, since
        // UpdateMultiParameterButtons below refreshes the controls too.
        if (now.mode != before.mode || now.learning != before.learning || now.name != before.name) {
            captions = true;
        } else if (now.switchedOn != before.switchedOn || moved(now.value, before.value)) {
            UpdateMultiParameterControls(index);
        }
        before = now;
    }
    // Collected over the loop so that the window is refreshed once per tick. The cast gives null
    // when no such window is registered, and nothing happens.
    if (numbers) {
        if (auto* open =
                dynamic_cast<TwControl*>(plugin.GetEditorReferences().multiParameterEditor)) {
            open->Refresh();
        }
    }
    // One refresh and one layout serve all captions changed in this tick; the layout is needed
    // because a new text can change a button's size.
    if (captions) {
        UpdateMultiParameterButtons();
        root.UpdateLayout();
    }
}

void TwMultiParameterPanel::ClickButton(int index) {
    TwMultiParameter* multi = plugin.GetMultiParameter(index);
    if (multi == nullptr) {
        return;
    }
    // While learning, a click only ends the recording; the editor window opens with the next
    // click.
    if (multi->IsLearning()) {
        multi->StopLearning();
        UpdateMultiParameterButtons();
        return;
    }
    // A rebuild of the editor posted meanwhile may run inside the window's modal loop and
    // delete this panel: nothing of it is used after the run, the shell refreshes the panel it
    // has then.
    TwAdapter& owner = plugin;
    OpenMultiParameterEditor(owner, index, &root);
    // Read again after the window has closed, because the editor may have been closed or rebuilt
    // meanwhile; with no shell there is nothing to refresh.
    if (TwAdapterEditorShell* shell = owner.GetEditorReferences().shell) {
        shell->RefreshMultiParameterEditor();
    }
}

void TwMultiParameterPanel::ShowLearnMenuFor(int index, TwControl& anchor) {
    ShowLearnMenu(plugin, index, anchor);
    // Shows or removes "REC" at once instead of at the next tick.
    UpdateMultiParameterButtons();
}

void TwMultiParameterPanel::PressSwitch(int index) {
    TwMultiParameter* multi = plugin.GetMultiParameter(index);
    if (multi == nullptr) {
        return;
    }
    // The press comes first, so that the automation sent next carries its result.
    multi->PressSwitch();
    if (multi->mainAdapter != nullptr) {
        multi->mainAdapter->SendAllAutomation();
    }
    UpdateMultiParameterButtons();
}

// The slider or knob has already written the new value into the record; this carries it on to the
// controlled parameters. The refresh afterwards brings the other control of the same
// multiparameter into line.
void TwMultiParameterPanel::ApplyValue(int index) {
    TwMultiParameter* multi = plugin.GetMultiParameter(index);
    if (multi == nullptr) {
        return;
    }
    // Takes the processing lock: a moved slider never interleaves with an audio block.
    multi->ApplyToParameters(true);
    UpdateMultiParameterControls(index);
    // Keeps the next tick from treating the user's own move as a change that came from outside.
    shown[index] = Observe(index);
}

// ---- handlers ----

int TwMultiParameterPanel::IndexOf(const void* control) const noexcept {
    // Null has to be refused here: controls that do not exist are null in the arrays, and a null
    // argument would match the first of them.
    if (control == nullptr) {
        return -1;
    }
    for (int index = 0; index < Count; ++index) {
        if (control == buttons[index] || control == menuButtons[index] ||
            control == trackers[index] || control == switches[index] || control == knobs[index] ||
            control == knobButtons[index]) {
            return index;
        }
    }
    return -1;
}

namespace {

// Click events carry the clicked control as an integer in word1, whereas value notifications name
// it in sender. The result is only compared with known pointers.
const void* ClickedControl(const TwOnClickParams& params) {
    return reinterpret_cast<const void*>(params.word1);
}

} // namespace

void TwMultiParameterPanel::OnButton(const TwOnClickParams& params) {
    ClickButton(IndexOf(ClickedControl(params)));
}

// Opens the same menu as the pencil, but anchored to the large button that was clicked.
void TwMultiParameterPanel::OnButtonRightClick(const TwOnClickParams& params) {
    const int index = IndexOf(ClickedControl(params));
    if (index >= 0 && buttons[index] != nullptr) {
        ShowLearnMenuFor(index, *buttons[index]);
    }
}

void TwMultiParameterPanel::OnMenuButton(const TwOnClickParams& params) {
    const int index = IndexOf(ClickedControl(params));
    if (index >= 0 && menuButtons[index] != nullptr) {
        ShowLearnMenuFor(index, *menuButtons[index]);
    }
}

// Serves the row's sliders and the panel's knobs alike, since IndexOf maps both to the same index.
void TwMultiParameterPanel::OnValue(const TwOnNotifyParams& params) {
    const int index = IndexOf(params.sender);
    if (index >= 0) {
        ApplyValue(index);
    }
}

// Serves the row's switches and the knob panel's buttons; a sender that belongs to neither gives
// -1 and is ignored.
void TwMultiParameterPanel::OnSwitch(const TwOnClickParams& params) {
    const int index = IndexOf(ClickedControl(params));
    if (index >= 0) {
        PressSwitch(index);
    }
}
