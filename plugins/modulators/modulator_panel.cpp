#include "plugins/modulators/modulator_panel.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/core/layout.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "effect/editor/parameter_value.h"
#include "foundation/string/conversion.h"
#include "foundation/text/translator.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/envelope/signal_generator_viewer.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "xml/values/content.h"

namespace {

TwString Numbered(const char* name, int index) {
    TwString text(name);
    text.Append(Int64ToString(index));
    return text;
}

// Below what the container already holds, or in a column of its own.
TwLayout* Column(TwControl& parent) {
    return parent.GetLayouts().empty() ? new TwLayoutVertical(&parent) : parent.GetLayouts().back();
}

void KeepHeight(TwControl& control) {
    control.SetLayoutRatio({control.GetLayoutRatio().x, 0});
}

} // namespace

TwModulatorPanel::TwModulatorPanel(TwGeneratorAudioEffectPlugin& owner, TwControl& container)
    : plugin(owner), parent(container) {
    TwLayout* column = Column(parent);
    auto* row = new TwContainer(&parent, TwString("Modulators"));
    KeepHeight(*row);
    column->AddControl(row);
    auto* buttonRow = new TwLayoutHorizontal(row);
    for (int index = 0; index < Count; ++index) {
        auto* button = new TwButton(row, Numbered("lfo", index), TwContentRef(), this,
                                    index == 0 ? &TwModulatorPanel::OnFirstButtonClick
                                               : &TwModulatorPanel::OnSecondButtonClick);
        button->SetHelp(TranslateText(
            TwString("<name>Modulator button</name> displays settings of the modulator. It also "
                     "contains checkbox which you can use to enable or disable the modulator.")));
        switchStates[index] = plugin.GetModulator(index).enabledSwitch != 0 ? 1 : 0;
        auto* box = new TwCheckBox(button, Numbered("enable", index), TwContentRef(),
                                   TwStateRef<std::int32_t>::Cell(&switchStates[index]));
        box->GetNotifyEvent().AddHandler(this, &TwModulatorPanel::OnSwitchChanged);
        (new TwLayoutLeft(button))->AddControl(box);
        buttonRow->AddControl(button);
        buttons[index] = button;
        switches[index] = box;
    }
    for (int index = 0; index < Count; ++index) {
        BuildEditor(index);
        column->AddControl(editors[index]);
    }
    for (int index = 0; index < Count; ++index) {
        bool highlighted = false;
        SetCaption(index, plugin.GetModulatorCaption(index, highlighted), highlighted);
    }
}

TwModulatorPanel::~TwModulatorPanel() = default;

void TwModulatorPanel::BuildEditor(int index) {
    auto* editor = new TwPanel(&parent, Numbered("ModulatorEditor", index));
    TwString caption = TranslateText(TwString("Modulator "));
    caption.Append(Int64ToString(index + 1));
    editor->SetCaption(caption, TwCaptionType::Small);

    KeepHeight(*editor);
    auto* column = new TwLayoutVertical(editor);
    const TwSignalGeneratorReference reference(plugin.GetModulator(index).signal);
    auto* shape = new TwSignalGeneratorEditor(editor, TwString("SignalGenerator"), reference, true);
    shape->SetHelp(
        TranslateText(TwString("<name>Signal generator</name> defines modulation LFO shape.")));
    column->AddControl(shape);
    auto* knobs = new TwContainer(editor, TwString("LFOParameters"));
    column->AddControl(knobs);
    new TwLayoutGrid(knobs, 6, 0); // pushes itself
    const TwString section = Numbered("LFO ", index + 1);
    for (int parameter = 0; parameter < plugin.GetParameterCount(); ++parameter) {
        if (plugin.GetParameterSection(parameter) == section) {
            TwAddParameterControl(*knobs, plugin, parameter);
        }
    }
    editor->SetVisible(false);
    editors[index] = editor;
    *plugin.GetModulatorShapeEditorSlot(index) = shape;
}

void TwModulatorPanel::SetCaption(int index, const TwString& caption, bool highlighted) {
    if (index < 0 || index >= Count || buttons[index] == nullptr) {
        return;
    }
    (void)highlighted;
    buttons[index]->SetContent(TwContentRef::FromText(caption, 0));
}

void TwModulatorPanel::ToggleEditor(int index) {
    if (index < 0 || index >= Count) {
        return;
    }
    const bool show = !open[index];
    for (int other = 0; other < Count; ++other) {
        open[other] = other == index && show;
        editors[other]->SetVisible(open[other]);
    }
    if (TwControl* root = parent.GetRoot()) {
        root->InvalidateMinimalSize();
    }
    parent.UpdateLayout();
}

int TwModulatorPanel::IndexOf(const TwObject* sender) const noexcept {
    for (int index = 0; index < Count; ++index) {
        if (sender == switches[index]) {
            return index;
        }
    }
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

void TwModulatorPanel::Click(int index) {
    if (plugin.GetModulator(index).learning) {
        plugin.EndModulatorLearning(index);
        return;
    }
    ToggleEditor(index);
}

void TwModulatorPanel::OnSwitchChanged(const TwOnNotifyParams& params) {
    const int index = IndexOf(params.sender);
    if (index >= 0) {
        plugin.GetModulator(index).Switch(switchStates[index] != 0);
    }
}
