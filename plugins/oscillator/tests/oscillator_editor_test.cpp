// The oscillator's editor contents, headless: the shape editor and the keyboard in the shell's
// contents, a key click setting the note, a MIDI note showing on the keyboard.
#include "plugins/oscillator/oscillator_audio_effect_plugin.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/layouts/grid_layout.h"
#include "controls/tests/control_test_peer.h"
#include "controls/tests/find_control.h"
#include "effect/adapter/deliverables.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "graphs/envelope/signal_generator_editor.h"
#include "graphs/meters/piano.h"
#include "layout/tests/modal_window_driver.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"
#include "plugins/modulators/modulator_editor.h"
#include "plugins/modulators/modulator_panel.h"
#include "styles/base/base_style.h"
#include "styles/textured/default_style.h"
#include "testing/held_lock.h"
#include "testing/hosts/test_home.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::intptr_t Interface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwOscillatorAudioEffectPlugin>(effect, code, message);
}

class TwOscillatorEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TwUseTemporaryTestHome();
        plugin.reset(TwCreateGeneratorPluginInstance(TwDeliverableRow("TwOscillator"), &Interface));
        ASSERT_NE(plugin, nullptr);
        effect = dynamic_cast<TwOscillatorAudioEffectPlugin*>(plugin->GetEffect());
        ASSERT_NE(effect, nullptr);
        effect->SetChannelsAndSampleRate(1, 48000.0);
        root = TwHeadlessEditorGui::Open(*plugin);
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        if (plugin) {
            plugin->DestroyEditor();
        }
    }
    // One block on the audio side, as the runtime runs it.
    void RunBlock() {
        std::vector<float> samples(64);
        float* slots[TwMaxChannelSlots] = {samples.data()};
        TwLocker locker(effect->GetLock());
        effect->Process(nullptr, TwAudioBlock(slots, slots, 64, {1, 1, 1, 8}));
    }
    void Pump() {
        for (int round = 0; round < 5; ++round) {
            gui.GetWindows().ExecutePendingEvents();
            gui.GetWindows().GetWindowSystem().ProcessEvents();
        }
    }

    TwHeadlessEditorGui gui;
    std::unique_ptr<TwGeneratorAudioEffectPlugin> plugin;
    TwOscillatorAudioEffectPlugin* effect = nullptr;
    TwEffectEditorRoot* root = nullptr;
};

TEST_F(TwOscillatorEditorTest, ContentsShowShapeAndKeyboardAndHideModulatorKnobs) {
    TwPiano* piano = effect->GetPiano();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->GetValue(), TwOscillatorAudioEffectPlugin::DefaultNote);
    EXPECT_EQ(piano->GetScrollOffset(), 200);
    // The effect's eight parameters are in the panel, no modulator's and no shape parameter.
    int shown = 0;
    for (int index = 0; index < plugin->GetParameterCount(); ++index) {
        shown += root->FindParameterControl(index) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(shown, TwOscillatorAudioEffectPlugin::ParameterCount);
    plugin->DestroyEditor();
    EXPECT_EQ(effect->GetPiano(), nullptr);
}

// At 200 %, set before the editor opens or by the host afterwards: the keyboard shows the same
// octaves as at 100 %, and the shape editor's mode icons (the sine and the harmonics) grow with
// the standard icon between them.
TEST_F(TwOscillatorEditorTest, AtTwiceTheScaleScrollAndModeIconsFollow) {
    const auto sizes = [&] {
        auto* shape = dynamic_cast<TwSignalGeneratorEditor*>(
            TwFindControlByName(*root->GetWindow(), "signaleditor"));
        EXPECT_NE(shape, nullptr);
        std::vector<TwSize> found;
        if (shape == nullptr) {
            return found;
        }
        TwBitmap* standard =
            shape->GetStyle()->GetIcon(TwStdIcon::Down, shape->GetConvertButton(), 0);
        EXPECT_NE(standard, nullptr);
        found.push_back(standard != nullptr ? TwSize{standard->GetWidth(), standard->GetHeight()}
                                            : TwSize{});
        for (TwButton* button : {shape->GetShapeButton(), shape->GetHarmonicsButton()}) {
            const TwContentRef content = button->GetContent();
            found.push_back(content->bitmap != nullptr
                                ? TwSize{content->bitmap->GetWidth(), content->bitmap->GetHeight()}
                                : TwSize{});
        }
        return found;
    };
    const std::vector<TwSize> atOnce = sizes();
    ASSERT_EQ(atOnce.size(), 3u);
    const int scroll = effect->GetPiano()->GetScrollOffset();
    auto* style = dynamic_cast<TwBaseStyle*>(&TwInstallDefaultStyle(gui.GetWindows()));
    ASSERT_NE(style, nullptr);
    for (const bool beforeOpening : {true, false}) {
        SCOPED_TRACE(beforeOpening ? "set before opening" : "set by the host");
        plugin->DestroyEditor();
        style->SetContentScale(beforeOpening ? 2.0 : 1.0);
        style->Initialize(&gui.GetWindows());
        root = TwHeadlessEditorGui::Open(*plugin);
        ASSERT_NE(root, nullptr);
        if (!beforeOpening) {
            root->SetContentScale(2.0);
        }
        EXPECT_EQ(effect->GetPiano()->GetScrollOffset(), 2 * scroll);
        const std::vector<TwSize> twice = sizes();
        ASSERT_EQ(twice.size(), 3u);
        for (std::size_t icon = 0; icon < twice.size(); ++icon) {
            EXPECT_EQ(twice[icon].width, 2 * atOnce[icon].width) << icon;
            EXPECT_EQ(twice[icon].height, 2 * atOnce[icon].height) << icon;
        }
    }
}

// The shape editor takes its narrow form: one tracker per row in a grid of three columns.
TEST_F(TwOscillatorEditorTest, TheShapeEditorTakesTheNarrowForm) {
    auto* shape = dynamic_cast<TwSignalGeneratorEditor*>(
        TwFindControlByName(*root->GetWindow(), "signaleditor"));
    ASSERT_NE(shape, nullptr);
    TwControl* trackers = shape->GetTrackerGrid();
    ASSERT_NE(trackers, nullptr);
    ASSERT_FALSE(trackers->GetLayouts().empty());
    auto* grid = dynamic_cast<TwLayoutGrid*>(trackers->GetLayouts().back());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 3);
}

TEST_F(TwOscillatorEditorTest, KeyClickSetsTheNoteAndThePitch) {
    TwPiano* piano = effect->GetPiano();
    ASSERT_NE(piano, nullptr);
    // Find a key other than the current one in the visible keyboard.
    const TwRect rect = piano->GetClientRect();
    int target = -1;
    int clickX = 0;
    for (int x = 2; x < rect.right - rect.left - 2 && target < 0; x += 3) {
        const int key = piano->KeyAt(rect.left + x, rect.top + 20);
        if (key >= 0 && key != TwOscillatorAudioEffectPlugin::DefaultNote) {
            target = key;
            clickX = rect.left + x;
        }
    }
    ASSERT_GE(target, 0);
    // The click never waits for a running block; the next block takes the note over.
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] {
        piano->Click(clickX, rect.top + 20);
        Pump();
    }));
    EXPECT_EQ(piano->GetValue(), target);
    RunBlock();
    EXPECT_EQ(effect->GetNoteIndex(), target);
    const double hertz = 440.0 * std::pow(2.0, (target - 69) / 12.0);
    EXPECT_NEAR(effect->GetIncrement(0) * 48000.0, hertz, 1e-6);
}

TEST_F(TwOscillatorEditorTest, MidiNoteMovesTheKeyboardWhenItPaints) {
    TwBitmap pixels;
    ASSERT_TRUE(TwHeadlessEditorGui::Capture(*root, pixels));
    effect->GetMIDIProcessor().ProcessNote(0, 0.0, 0, 60, 1.0, true);
    // The editor's update tick repaints the keyboard, and only then.
    EXPECT_EQ(TwControlTestPeer::GetDirty(*effect->GetPiano()), 0);
    EXPECT_TRUE(TwReturnsWhileLockHeld(effect->GetLock(), [&] { effect->ProcessUpdate(); }));
    EXPECT_NE(TwControlTestPeer::GetDirty(*effect->GetPiano()), 0);
    ASSERT_TRUE(TwHeadlessEditorGui::Capture(*root, pixels));
    EXPECT_EQ(effect->GetPiano()->GetValue(), 60);
    EXPECT_EQ(effect->GetNoteIndex(), 60);
}

TEST_F(TwOscillatorEditorTest, ModulatorButtonsOpenTheEditorAndSwitchTheModulator) {
    TwModulatorPanel* panel = plugin->GetModulatorPanel();
    ASSERT_NE(panel, nullptr);
    // The click runs the modal editor of that modulator; its shape editor is the modulator's
    // while it is open.
    int opened = -1;
    ModalWindowDriver<TwModulatorEditor> driver(gui.GetWindows());
    driver
        .Then([&](TwModulatorEditor& editor) {
            opened = editor.GetNumber();
            EXPECT_NE(*plugin->GetModulatorShapeEditorSlot(1), nullptr);
            editor.EndModal(1);
        })
        .Start();
    panel->Click(1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(*plugin->GetModulatorShapeEditorSlot(1), nullptr);

    TwCheckBox* box = panel->GetSwitch(1);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(plugin->IsModulationActive());
    const TwRect rect = box->GetWindowRect();
    box->Toggle(rect.left + 2, rect.top + 2);
    Pump();
    EXPECT_EQ(plugin->GetModulator(1).enabled.switchValues.value, 1);
    EXPECT_TRUE(plugin->IsModulationActive());
    box->Toggle(rect.left + 2, rect.top + 2);
    Pump();
    EXPECT_FALSE(plugin->IsModulationActive());

    // While the modulator learns, a click ends learning instead of opening the editor.
    plugin->StartModulatorLearning(0, false);
    panel->Click(0);
    EXPECT_FALSE(plugin->GetModulator(0).learning);
    EXPECT_EQ(plugin->GetOpenModulatorEditor(), nullptr);

    plugin->DestroyEditor();
    EXPECT_EQ(plugin->GetModulatorPanel(), nullptr);
    EXPECT_EQ(*plugin->GetModulatorShapeEditorSlot(1), nullptr);
}

} // namespace
