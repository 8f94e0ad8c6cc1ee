// The signal editors in the modulation effects' editor contents, opened through the editor
// shell headless: their names, help texts and placement, and that an edit in them reaches the
// rendered audio and the host.
#include "controls/basic/check_box.h"
#include "controls/core/caption_button.h"
#include "controls/tests/find_control.h"
#include "controls/value/switcher.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "plugin/plugin_description.h"
#include "plugin/special_parameter.h"
#include "plugins/autopan/autopan_audio_effect_plugin.h"
#include "plugins/flanger/flanger_audio_effect_plugin.h"
#include "plugins/frequency_shifter/frequency_shifter_audio_effect_plugin.h"
#include "plugins/modulation/editor_link.h"
#include "plugins/modulation/shape_editor.h"
#include "plugins/modulation/tests/effect_render.h"
#include "plugins/phaser/phaser_audio_effect_plugin.h"
#include "plugins/ring_modulator/ring_modulator_audio_effect_plugin.h"
#include "plugins/tremolo/tremolo_audio_effect_plugin.h"
#include "plugins/vibrato/vibrato_audio_effect_plugin.h"
#include "testing/allocation_counter.h"
#include "testing/held_lock.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Render = TwEffectRender<TwAudioEffectPlugin>;

constexpr double Rate = 44100.0;
constexpr int Frames = 22050;
constexpr int Block = 512;

struct LFOCase {
    const char* name;
    const TwDeliverableInfo& deliverable;
    TwPluginInterfaceFunction function;
    const char* editorName;
    const char* help;
    // A record set in both renders first (null: none); the frequency shifter's carrier stands
    // still at its default shift of 0.
    const char* settingKey = nullptr;
    double settingValue = 0.0;
};

constexpr const char* GraphHelp =
    "<name>Signal graph</name> defines low frequency oscillator shape.";
constexpr const char* EditorHelp =
    "<name>Signal editor</name> defines low frequency oscillator shape.";

const LFOCase LFOCases[] = {
    {"Flanger", TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>,
     "signaleditor", GraphHelp},
    {"Vibrato", TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>,
     "signaleditor", GraphHelp},
    // Realistic shapes read the integrated copy, which the edit must refresh.
    {"VibratoRealistic", TwDeliverableRow("TwVibrato"),
     &TwPluginInterface<TwVibratoAudioEffectPlugin>, "signaleditor", GraphHelp, "ClassicMode", 1.0},
    {"Phaser", TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>,
     "signaleditor", GraphHelp},
    {"Tremolo", TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>,
     "signaleditor", GraphHelp},
    {"Autopan", TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>,
     "SignalEditor", EditorHelp},
    {"FreqShifter", TwDeliverableRow("TwFreqShifter"),
     &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>, "SignalEditor", EditorHelp, "Shift",
     0.3},
};

double Difference(const TwTestAudio& a, const TwTestAudio& b) {
    double largest = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        for (std::size_t i = 0; i < a[c].size(); ++i) {
            largest = std::max(largest, static_cast<double>(std::fabs(a[c][i] - b[c][i])));
        }
    }
    return largest;
}

// A stereo input whose two channels differ, so that panning shows.
TwTestAudio Input() {
    return {TwTestSine(Frames, 440.0, Rate), TwTestSine(Frames, 660.0, Rate, 0.3)};
}

class LFOShapeEditorTest : public ::testing::TestWithParam<LFOCase> {
protected:
    TwHeadlessEditorGui gui;
};

// The editor is built by the shell into its user container, named and helped as each effect
// says; choosing another shape there changes what the effect renders (against a twin whose
// editor is open but untouched), and closing forgets the editor.
TEST_P(LFOShapeEditorTest, ShapeChosenInTheEditorChangesTheRenderedModulation) {
    const LFOCase& c = GetParam();
    Render edited(c.deliverable, c.function, Rate);
    Render untouched(c.deliverable, c.function, Rate);
    ASSERT_TRUE(edited.IsReady() && untouched.IsReady());
    if (c.settingKey != nullptr) {
        edited.Set(c.settingKey, c.settingValue);
        untouched.Set(c.settingKey, c.settingValue);
    }
    ASSERT_NE(TwHeadlessEditorGui::Open(edited.GetPlugin()), nullptr);
    ASSERT_NE(TwHeadlessEditorGui::Open(untouched.GetPlugin()), nullptr);

    auto& effect = dynamic_cast<TwLFOEffectPlugin&>(edited.GetEffect());
    auto* editor = dynamic_cast<TwSignalGeneratorEditor*>(effect.GetSignalEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), TwString(c.editorName));
    EXPECT_EQ(editor->GetHelp(), TwString(c.help));
    ASSERT_NE(editor->GetParent(), nullptr);
    EXPECT_EQ(editor->GetParent()->GetLayouts().front(), editor->GetOwnerLayout())
        << "laid out ahead of the shell's parameter column";
    EXPECT_EQ(&editor->GetGenerator(), &effect.GetShape());
    // The shape's editor slot links to the open editor.
    EXPECT_NE(TwFindControlLink(effect.GetShapeRecord().editorSlot), nullptr);

    // The edit and its handler never wait for a running block.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect.GetLock(), [&] {
        editor->ChooseShape(static_cast<int>(TwSignalGenerator::ShapeRectangle));
        gui.GetWindows().ExecutePendingEvents();
    }));
    EXPECT_NEAR(effect.GetShape().GetValue(0.25), 1.0, 1e-3);
    {
        // The block that takes the edit over allocates nothing.
        std::vector<float> left(Block), right(Block);
        float* slots[TwMaxChannelSlots] = {left.data(), right.data()};
        TwLocker locker(effect.GetLock());
        const TwHeapAllocationCounter counter;
        effect.Process(nullptr, TwAudioBlock(slots, slots, Block, {1, 1, 2, 8}));
        EXPECT_EQ(counter.Allocations(), 0);
    }

    const TwTestAudio input = Input();
    const TwTestAudio rectangle = edited.Render(input, Block);
    const TwTestAudio sine = untouched.Render(input, Block);
    EXPECT_GT(Difference(rectangle, sine), 0.01) << "the drawn shape did not reach the audio";

    edited.GetPlugin().DestroyEditor();
    untouched.GetPlugin().DestroyEditor();
    EXPECT_EQ(effect.GetSignalEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Effects, LFOShapeEditorTest, ::testing::ValuesIn(LFOCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring modulator stacks one captioned editor per oscillator; an edited carrier shape and
// the Enable caption button reach the audio.
TEST(RingModulatorShapeEditorTest, EditorsPerOscillatorChangeTheAudio) {
    TwHeadlessEditorGui gui;
    using Effect = TwRingModulatorAudioEffectPlugin;
    Render edited(TwDeliverableRow("TwRingModulator"), &TwPluginInterface<Effect>, Rate);
    Render untouched(TwDeliverableRow("TwRingModulator"), &TwPluginInterface<Effect>, Rate);
    ASSERT_TRUE(edited.IsReady() && untouched.IsReady());
    ASSERT_NE(TwHeadlessEditorGui::Open(edited.GetPlugin()), nullptr);
    ASSERT_NE(TwHeadlessEditorGui::Open(untouched.GetPlugin()), nullptr);
    auto& effect = dynamic_cast<Effect&>(edited.GetEffect());

    TwSignalGeneratorEditor* editors[Effect::OscillatorCount] = {};
    for (int n = 0; n < Effect::OscillatorCount; ++n) {
        editors[n] = dynamic_cast<TwSignalGeneratorEditor*>(effect.GetShapeEditor(n));
        ASSERT_NE(editors[n], nullptr) << n;
        EXPECT_EQ(editors[n]->GetName(), TwString(("signaleditor" + std::to_string(n)).c_str()));
        EXPECT_EQ(editors[n]->GetCaption(),
                  TwString(("Oscillator " + std::to_string(n + 1) + " shape").c_str()));
        EXPECT_EQ(&editors[n]->GetGenerator(), &effect.GetShape(n));
        ASSERT_EQ(editors[n]->GetCaptionButtons().size(), 1u);
    }

    EXPECT_TRUE(TwReturnsWhileLockHeld(effect.GetLock(), [&] {
        editors[0]->ChooseShape(static_cast<int>(TwSignalGenerator::ShapeRectangle));
        gui.GetWindows().ExecutePendingEvents();
    }));
    const TwTestAudio input = Input();
    EXPECT_GT(Difference(edited.Render(input, Block), untouched.Render(input, Block)), 0.01);

    // The Enable button switches its oscillator's record without waiting for a block; the
    // recompute follows in the next block.
    const int enable = Effect::RecordIndex(0, Effect::EnableOffset);
    TwCaptionButton* button = editors[0]->GetCaptionButtons()[0];
    const bool before = effect.GetParameter(enable).switchValues.value != 0;
    EXPECT_EQ(button->IsSwitched(), before);
    effect.GetParameter(enable).switchValues.value = before ? 0 : 1;
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect.GetLock(), [&] {
        effect.OnEnableClicked({nullptr, button, 0});
    }));
    EXPECT_EQ(button->IsSwitched(), !before);
    edited.Render(input, Block);
    EXPECT_EQ(effect.GetParameter(Effect::RecordIndex(0, Effect::DepthOffset))
                  .HasFlag(TwParameterEnabled),
              !before);

    edited.GetPlugin().DestroyEditor();
    untouched.GetPlugin().DestroyEditor();
    EXPECT_EQ(effect.GetShapeEditor(0), nullptr);
    EXPECT_EQ(effect.GetShapeEditor(1), nullptr);
}

struct GeneratorCase {
    const char* name;
    const TwDeliverableInfo& deliverable;
    TwPluginInterfaceFunction function;
};

const GeneratorCase GeneratorCases[] = {
    {"Tremolo", TwDeliverableRow("TwTremolo"), &TwPluginInterface<TwTremoloAudioEffectPlugin>},
    {"Vibrato", TwDeliverableRow("TwVibrato"), &TwPluginInterface<TwVibratoAudioEffectPlugin>},
    {"Autopan", TwDeliverableRow("TwAutopan"), &TwPluginInterface<TwAutopanAudioEffectPlugin>},
    {"Flanger", TwDeliverableRow("TwFlanger"), &TwPluginInterface<TwFlangerAudioEffectPlugin>},
    {"Phaser", TwDeliverableRow("TwPhaser"), &TwPluginInterface<TwPhaserAudioEffectPlugin>},
    {"FreqShifter", TwDeliverableRow("TwFreqShifter"),
     &TwPluginInterface<TwFrequencyShifterAudioEffectPlugin>},
    {"RingModulator", TwDeliverableRow("TwRingModulator"),
     &TwPluginInterface<TwRingModulatorAudioEffectPlugin>},
};

class GeneratorPanelTest : public ::testing::TestWithParam<GeneratorCase> {
protected:
    TwHeadlessEditorGui gui;
};

// The settings of a generator that a signal editor edits get no control in the automatic panel;
// the signal editor still sets them, and so does the host.
TEST_P(GeneratorPanelTest, SignalEditorAloneShowsItsGeneratorsSettings) {
    const GeneratorCase& c = GetParam();
    Render render(c.deliverable, c.function, Rate);
    ASSERT_TRUE(render.IsReady());
    TwTarvelworkAudioEffectPlugin& plugin = render.GetPlugin();
    TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(plugin);
    ASSERT_NE(root, nullptr);

    const TwPluginDescription& description = render.GetEffect().GetDescription();
    int generators = 0;
    for (int special = 0; special < description.GetSpecialCount(); ++special) {
        const TwSpecialParameterDescription* record = description.GetSpecial(special);
        if (record == nullptr || record->kind != TwSpecialSignalGenerator) {
            continue;
        }
        ++generators;
        auto* generator = static_cast<TwSignalGenerator*>(record->object);
        // The generator's flat parameters, sub-value 0 (the shape position) first.
        std::vector<int> indexes(TwSignalGeneratorValues::ValueCount, -1);
        for (int index = 0; index < plugin.GetParameterCount(); ++index) {
            int sub = 0;
            const auto* adapter = dynamic_cast<const ParameterSpecialBase<TwSignalGenerator>*>(
                plugin.FindAutomationAdapter(index, sub));
            if (adapter != nullptr && adapter->GetObject() == generator) {
                indexes[sub] = index;
            }
        }
        for (int sub = 0; sub < TwSignalGeneratorValues::ValueCount; ++sub) {
            ASSERT_GE(indexes[sub], 0) << Utf8(record->name) << " " << sub;
            EXPECT_EQ(root->FindParameterControl(indexes[sub]), nullptr)
                << Utf8(plugin.GetParameterName(indexes[sub]));
        }

        // The slot holds the effect's fixed link to the open editor.
        ASSERT_NE(record->editorSlot, nullptr);
        auto* link = dynamic_cast<TwEditorLink*>(*record->editorSlot);
        ASSERT_NE(link, nullptr) << Utf8(record->name);
        auto* editor = dynamic_cast<TwSignalGeneratorEditor*>(link->GetTarget());
        ASSERT_NE(editor, nullptr) << Utf8(record->name);
        EXPECT_EQ(&editor->GetGenerator(), generator);
        editor->ChooseShape(static_cast<int>(TwSignalGenerator::ShapeRectangle));
        gui.GetWindows().ExecutePendingEvents();
        EXPECT_DOUBLE_EQ(generator->shapePosition, TwSignalGenerator::ShapeRectangle);
        EXPECT_NEAR(plugin.GetParameter(indexes[0]),
                    TwSignalGeneratorValues::Normalized(0, TwSignalGenerator::ShapeRectangle),
                    1e-6);

        plugin.SetParameter(indexes[0], 0.0, 0);
        EXPECT_DOUBLE_EQ(generator->shapePosition, 0.0) << "the host still automates the shape";
    }
    EXPECT_GT(generators, 0);
    plugin.DestroyEditor();
}

// At 100 % the editor leaves room for a host on a 1920 px screen: the section panels stack beside
// the signal editor, and no choice box takes much more than its texts need.
TEST_P(GeneratorPanelTest, EditorFitsAScreenBesideAHost) {
    const GeneratorCase& c = GetParam();
    Render render(c.deliverable, c.function, Rate);
    ASSERT_TRUE(render.IsReady());
    TwTarvelworkAudioEffectPlugin& plugin = render.GetPlugin();
    TwEffectEditorRoot* root = TwHeadlessEditorGui::Open(plugin);
    ASSERT_NE(root, nullptr);
    constexpr int WidestEditor = 1400;
    EXPECT_LE(plugin.GetEditor()->GetMinimalSize().width, WidestEditor);

    TwWindow& window = *root->GetWindow();
    TwControl* first = TwFindControlByName(window, "Section0");
    TwControl* second = TwFindControlByName(window, "Section1");
    if (dynamic_cast<TwLFOEffectPlugin*>(&render.GetEffect()) != nullptr) {
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetWindowOrigin().x, first->GetWindowOrigin().x);
        EXPECT_GE(second->GetWindowOrigin().y,
                  first->GetWindowOrigin().y + first->GetEffectiveSize().y);
    }
    // Every choice of the panel is checked; the ring modulator's are switches (check boxes).
    int switchers = 0;
    int checkBoxes = 0;
    for (int index = 0; index < plugin.GetParameterCount(); ++index) {
        checkBoxes += dynamic_cast<TwCheckBox*>(root->FindParameterControl(index)) != nullptr;
        auto* box = dynamic_cast<TwSwitcher*>(root->FindParameterControl(index));
        if (box == nullptr) {
            continue;
        }
        ++switchers;
        EXPECT_LE(box->GetEffectiveSize().x, 2 * box->GetMinimalSize().x)
            << Utf8(plugin.GetParameterName(index));
    }
    EXPECT_GT(switchers + checkBoxes, 0);
    plugin.DestroyEditor();
}

INSTANTIATE_TEST_SUITE_P(Effects, GeneratorPanelTest, ::testing::ValuesIn(GeneratorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
