/*
 * Builds a row of two modulator buttons, each with a check box on its left and a menu button on
 * its right, and turns their events into calls on the plug-in. Clicks and menus arrive through one
 * handler per modulator, which passes a fixed index on; the check boxes share one handler that
 * finds its index from the sender. A check box writes into its cell of switchStates, and
 * OnSwitchChanged carries that value to the modulator, the plug-in's parameter and the host. In
 * the other direction RefreshSwitches compares the modulators with shownEnabled, which both paths
 * keep up to date.
 */
#include "plugins/modulators/modulator_panel.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_item.h"
#include "controls/lists/menu_presenters.h"
#include "foundation/string/conversion.h"
#include "foundation/text/translator.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/modulator_editor.h"
#include "xml/values/content.h"
#include "xml/values/name_table_gui.h"

namespace {

// The number follows without a separator and counts from zero: "lfo" and 1 give "lfo1".
TwString Numbered(const char* name, int index) {
    TwString text(name);
    text.Append(Int64ToString(index));
    return text;
}

// Below what the container already holds, or in a column of its own.
TwLayout* Column(TwControl& parent) {
    // The last layout is taken for the column, so the row lands below what that layout already
    // holds. The test for emptiness comes first because back() needs an element.
    return parent.GetLayouts().empty() ? new TwLayoutVertical(&parent) : parent.GetLayouts().back();
}

constexpr const char* SmartLearnHelp =
    "<name>Smart learn</name> opens the menu of the smart learn mode; the right mouse button on "
    "the modulator button does the same. In smart learn mode the modulator does not work, but "
    "records the parameters you change, including their ranges.";

} // namespace

// Both references are kept for later events, so the plug-in and the container must outlive the
// panel.
TwModulatorPanel::TwModulatorPanel(TwGeneratorAudioEffectPlugin& owner, TwControl& container)
    : plugin(owner), parent(container) {
    TwLayout* column = Column(parent);
    auto* row = new TwContainer(&parent, TwString("Modulators"));
    // Only the vertical ratio becomes 0; the horizontal one is read back and kept.
    row->SetLayoutRatio({row->GetLayoutRatio().x, 0});
    column->AddControl(row);
    auto* buttonRow = new TwLayoutHorizontal(row);
    for (int index = 0; index < Count; ++index) {
        // The content stays empty here, since the second loop below sets the captions. The handler
        // is picked by index because the handlers ignore their parameters and could not tell the
        // buttons apart.
        auto* button = new TwButton(row, Numbered("lfo", index), TwContentRef(), this,
                                    index == 0 ? &TwModulatorPanel::OnFirstButtonClick
                                               : &TwModulatorPanel::OnSecondButtonClick);
        button->SetHelp(TranslateText(
            TwString("<name>Modulator button</name> displays settings of the modulator. It also "
                     "contains checkbox which you can use to enable or disable the modulator.")));
        button->GetRightClickEvent().AddHandler(this, index == 0 ? &TwModulatorPanel::OnFirstMenu
                                                                 : &TwModulatorPanel::OnSecondMenu);
        auto* menu = new TwButton(
            button, TwString("Menu"), TwContentRef::FromIcon(TwStdIcon::Pencil, 0), this,
            index == 0 ? &TwModulatorPanel::OnFirstMenu : &TwModulatorPanel::OnSecondMenu);
        menu->SetHelp(TranslateText(TwString(SmartLearnHelp)));
        menu->SetLayoutRatio({0, menu->GetLayoutRatio().y});
        // The menu button is a control of its own on top of the modulator button, so it gets its
        // own right-click handler.
        menu->GetRightClickEvent().AddHandler(this, index == 0 ? &TwModulatorPanel::OnFirstMenu
                                                               : &TwModulatorPanel::OnSecondMenu);
        (new TwLayoutRight(button))->AddControl(menu);
        // Any nonzero value counts as on. Starting from the modulator's value means that the first
        // RefreshSwitches finds nothing to change.
        shownEnabled[index] = plugin.GetModulator(index).enabled.switchValues.value != 0;
        switchStates[index] = shownEnabled[index] ? 1 : 0;
        // The check box refers to this cell of the panel, so the cell is filled first and has to
        // stay at its address while the box uses it; the panel cannot be copied.
        auto* box = new TwCheckBox(button, Numbered("enable", index), TwContentRef(),
                                   TwStateRef<std::int32_t>::Cell(&switchStates[index]));
        box->GetNotifyEvent().AddHandler(this, &TwModulatorPanel::OnSwitchChanged);
        (new TwLayoutLeft(button))->AddControl(box);
        buttonRow->AddControl(button);
        buttons[index] = button;
        menuButtons[index] = menu;
        switches[index] = box;
    }
    // SetCaption skips a button that is still null, so the captions wait until the pointers are
    // stored. The plug-in returns the text and reports the highlight through the second argument.
    for (int index = 0; index < Count; ++index) {
        bool highlighted = false;
        SetCaption(index, plugin.GetModulatorCaption(index, highlighted), highlighted);
    }
}

TwModulatorPanel::~TwModulatorPanel() = default;

void TwModulatorPanel::SetCaption(int index, const TwString& caption, bool highlighted) {
    if (index < 0 || index >= Count || buttons[index] == nullptr) {
        return;
    }
    buttons[index]->SetContent(TwContentRef::FromText(caption, 0));
    buttons[index]->SetFont(highlighted ? TwStdFont::Bold : TwStdFont::Normal);
}

void TwModulatorPanel::RefreshSwitches() {
    for (int index = 0; index < Count; ++index) {
        const bool on = plugin.GetModulator(index).enabled.switchValues.value != 0;
        // The comparison is with shownEnabled, not with the box's own cell. If a click has set the
        // cell to 1 but its event is still pending, the modulator and shownEnabled both say off,
        // so the box is not touched and the click survives.
        if (switches[index] != nullptr && on != shownEnabled[index]) {
            shownEnabled[index] = on;
            switches[index]->SetCheckRef(
                TwStateRef<std::int32_t>::Value(on ? TwCheckBox::On : TwCheckBox::Off));
        }
    }
}

int TwModulatorPanel::IndexOf(const TwObject* sender) const noexcept {
    for (int index = 0; index < Count; ++index) {
        if (sender == switches[index]) {
            return index;
        }
    }
    // No modulator has index -1, so callers can take it as "not one of the switches".
    return -1;
}

void TwModulatorPanel::OnFirstButtonClick(const TwOnClickParams& params) {
    (void)params;
    Click(0);
}

void TwModulatorPanel::OnSecondButtonClick(const TwOnClickParams& params) {
    (void)params;
    Click(1);
}

void TwModulatorPanel::OnFirstMenu(const TwOnClickParams& params) {
    (void)params;
    ShowLearnMenu(0);
}

void TwModulatorPanel::OnSecondMenu(const TwOnClickParams& params) {
    (void)params;
    ShowLearnMenu(1);
}

void TwModulatorPanel::Click(int index) {
    if (index < 0 || index >= Count) {
        return;
    }
    TwRunModulatorEditor(plugin, index, parent.GetRoot());
}

void TwModulatorPanel::ShowLearnMenu(int index) {
    if (index < 0 || index >= Count) {
        return;
    }
    // The last argument of each menu item, 0 or 1, is the choice that comes back. The second
    // lambda copies the index but holds the panel by pointer, so the panel must still exist when a
    // choice arrives.
    TwShowKeptMenu(
        *buttons[index], LearnMenuTag,
        [](TwMenu& menu) {
            menu.AddItem(
                new TwMenuItem(TranslateText(TwString("Learn")),
                               TranslateText(TwString("Records any parameters including ranges.")),
                               TwStdIcon::Pencil, 0));
            menu.AddItem(new TwMenuItem(
                TranslateText(TwString("Clear & Learn")),
                TranslateText(TwString("Clears current parameters and then records parameters.")),
                TwStdIcon::Pencil, 1));
        },
        [this, index](std::int32_t choice) { ChooseLearning(index, choice); });
}

void TwModulatorPanel::ChooseLearning(int index, int choice) {
    // Choices other than 0 and 1 are dropped, so the comparison below means exactly "clear first"
    // or "keep the current targets".
    if (index < 0 || index >= Count || (choice != 0 && choice != 1)) {
        return;
    }
    plugin.StartModulatorLearning(index, choice == 1);
}

int TwModulatorPanel::EnabledParameter(int index) const {
    // Parameter identifiers count modulators from one, unlike the control names: index 0 looks for
    // "LFO 1 Enabled".
    TwString identifier("LFO ");
    identifier.Append(Int64ToString(index + 1));
    identifier.Append(TwString(" Enabled"));
    const int count = plugin.GetParameterCount();
    for (int parameter = 0; parameter < count; ++parameter) {
        if (plugin.GetParameterID(parameter) == identifier) {
            return parameter;
        }
    }
    return -1;
}

void TwModulatorPanel::OnSwitchChanged(const TwOnNotifyParams& params) {
    const int index = IndexOf(params.sender);
    if (index < 0) {
        return;
    }
    const bool on = switchStates[index] != 0;
    // Noted before the modulator changes, so that a later RefreshSwitches does not take the user's
    // own click for a host's write.
    shownEnabled[index] = on;
    // The switch keeps the targets' values to restore when the modulator goes off.
    plugin.GetModulator(index).Switch(on);
    // The Enabled parameter is set through the plug-in, so that its automation keeps the value,
    // and the host records it as the user's edit, as it does a knob's. The adapter's own send is
    // called: a learning modulator does not take its own switch as a target.
    const int parameter = EnabledParameter(index);
    // Without such a parameter the modulator has still been switched; only the parameter write and
    // the automation are left out.
    if (parameter >= 0) {
        const double value = on ? 1.0 : 0.0;
        plugin.SetParameter(parameter, value, 0);
        plugin.TwAudioEffectPluginToAudioPluginAdapter::SendAutomation(parameter, value);
    }
}
